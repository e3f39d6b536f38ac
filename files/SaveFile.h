#pragma once

// Replacing a file whole, so that a crash or a kill at any instant leaves
// either the old file or the new one, and nothing that outlives the save.

#include <string>
#include <string_view>

struct SaveOutcome {
    int Error = 0;  // errno of the step that failed; 0 when the file was replaced
    // False when nothing could be written beside the file (a folder that
    // takes no new file): the caller may still write the file in place.
    bool Began = false;
};

// Writes the bytes to an unnamed file in the target's folder, puts them on
// the disk, gives them the name SaveLeftoverName(path) and renames that over
// the target; a target that exists keeps its permissions, and a link the file
// it points to. A target that may not be written is refused, untouched. Where the system
// has no unnamed files the named one is written instead. Leftovers of saves
// that a kill cut between naming and renaming are removed first.
SaveOutcome ReplaceFile(const std::string& path, std::string_view bytes);

// "NAME.vx0.saving-PID": the temporary of a save by the process PID.
std::string SaveLeftoverName(const std::string& path, long pid);

// Removes the temporaries of saves of path whose process is gone: a save
// killed after its temporary got its name and before the rename leaves a
// whole copy beside the file. A live process's temporary, and any other
// file, are left as they are.
void RemoveSaveLeftovers(const std::string& path);
