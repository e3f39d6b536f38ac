#pragma once

// Writing a file whole, so that a failed write, a crash or a kill at any
// instant leaves either the old file or the new one, and nothing that
// outlives the save. Every file the programs write goes through ReplaceFile.

#include <string>
#include <string_view>

struct SaveOutcome {
    int Error = 0;  // errno of the step that failed; 0 when the file was written
    // False when the save was refused before anything was opened for
    // writing (a folder that is not there, a file the user made read-only).
    bool Began = false;
    // The file was being written where it stands (see ReplaceFile) and the
    // failure left it neither old nor new: it is damaged, and must be told so.
    bool Cut = false;
};

// Writes the bytes to an unnamed file in the target's folder, puts them on
// the disk, gives them the name SaveLeftoverName(path) and renames that over
// the target; a target that exists keeps its permissions, and a link the file
// it points to. A target that may not be written is refused, untouched. Where the system
// has no unnamed files the named one is written instead. Leftovers of saves
// that a kill cut between naming and renaming are removed first.
// Two targets cannot be replaced and are written where they stand: a device
// or a pipe (/dev/stdout), and a writable file in a folder that takes no new
// file (a class folder of students' files). Such a file first grows to the
// new length, so a full disk or a size limit stops the save before an old
// byte is touched; a failure after that is Cut.
SaveOutcome ReplaceFile(const std::string& path, std::string_view bytes);

// "NAME.vx0.saving-HOST-PID": the temporary of a save by the process PID on
// the computer HOST (this one when not given). A folder may be shared by
// several computers, and a process number means something only on its own.
// Where the whole name would pass 255 bytes, HOST is a digest of it.
std::string SaveLeftoverName(const std::string& path, long pid);
std::string SaveLeftoverName(const std::string& path, long pid, const std::string& host);

// Removes the temporaries of saves of path whose process is gone: a save
// killed after its temporary got its name and before the rename leaves a
// whole copy beside the file. Only this computer's processes can be asked
// whether they are gone: another computer's temporary, a live process's, and
// any other file, are left as they are. A temporary of the older name
// "NAME.saving-PID" tells no computer; it is taken for a leftover only once
// it has not changed for an hour.
void RemoveSaveLeftovers(const std::string& path);
