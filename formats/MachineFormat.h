#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class MachineDocument;
class MessageSink;

// What a writer made: the file's bytes, or why the machine cannot be written
// in that format; notes say what the format could not keep.
struct ForeignWriting {
    std::string Bytes;
    std::string Error;  // Russian; empty when written
    std::vector<std::string> Notes;
    bool Ok() const { return Error.empty(); }
};

// Why a file gives no machine.
enum class OpenFailure {
    None,
    Unrecognised,    // no format takes it by its name or its content
    NotMachineFile,  // our file's name without its signature
    Damaged,         // breaks off or breaks its format's rules
    Unsupported,     // well-formed, with no counterpart here (two tapes, a choice of moves)
};

class MachineFormat;

// Where the program offers to write a format: the main window's Export
// (the machine), the state diagram's window, the space-time diagram's.
enum class WritePlace { Export, StateDiagram, SpaceTime };

// What a window writes from: the machine, the state diagram as it is laid
// out, the run's picture. A format that needs more than the machine (a
// layout, a painting) is written by the one of these its entry names; the
// layer that can write it (diagram/, ui/) implements them, and a view with
// no such writer says no. Each saves the file at path (UTF-8), tells a
// failure itself and gives whether it saved.
class ExportView {
public:
    virtual ~ExportView() = default;
    // A format written from the machine alone (WriteMachine).
    virtual bool SaveMachine(const MachineFormat& format, const std::string& path);
    // The state diagram as TikZ, laid out.
    virtual bool SaveTikz(const std::string& path);
    virtual bool SaveVectorPicture(const std::string& path);
    virtual bool SaveRasterPicture(const std::string& path);
};

// A file read whole and checked, ready to load; or why it is not.
struct MachineOpening {
    const MachineFormat* Format = nullptr;  // the format it was read as; null when none took it
    OpenFailure Failure = OpenFailure::None;
    std::string Why;                 // Russian, never empty on failure
    std::string Detail;              // the reader's own words, for a log or the page's answer
    int64_t DamagedAt = -1;          // the byte where our damaged file stops reading
    std::vector<std::string> Notes;  // what an import could not keep
    // Puts the machine into a document (its New first), telling the cells'
    // messages; empty on failure and once loaded.
    std::function<void(MachineDocument&, MessageSink&)> Load;
    bool Opened() const { return Failure == OpenFailure::None; }
};

// One file format of a machine: its names, the files it is offered for,
// whether some bytes look like it, and what the program does with it (opens
// it, imports it, exports to it), with a reader and a writer over bytes.
class MachineFormat {
public:
    virtual ~MachineFormat() = default;
    virtual std::string Id() const = 0;           // "vx0", "jflap", "latex"; for tests and fuzzers only
    virtual std::string Name() const = 0;         // "JFLAP"
    virtual std::string FilterTitle() const = 0;  // a file dialog's words for it
    std::string Filter() const;                   // "JFLAP (*.jff)"
    // The extensions its files are offered under, without the dot, the
    // first the one it writes ("yaml", "yml").
    virtual std::vector<std::string> Extensions() const = 0;
    std::string Extension() const { return Extensions().front(); }
    // How the "not recognised" message names it: ".jff (JFLAP)".
    virtual std::string Described() const;
    // Its extensions with the dot, joined: ".yaml или .yml".
    std::string DottedExtensions(std::string_view between) const;
    // Whether its extension is one other files share (a class folder's notes
    // in .txt), so that only the content tells a machine among them.
    virtual bool SharesExtension() const { return false; }
    // Whether a file of this name (its extension) is this format's.
    virtual bool TakesName(std::string_view fileName) const;
    // Whether the bytes look like this format, for a file whose name says nothing.
    virtual bool LooksLike(std::string_view) const { return false; }

    // Another simulator's: imported as a new, unnamed machine, offered by Import.
    virtual bool Foreign() const { return false; }
    // A machine can be read from it.
    virtual bool Reads() const { return false; }
    // Offered by Export (our own file is written by Save).
    virtual bool Exported() const { return false; }
    // A picture, offered by the diagrams' windows.
    virtual bool Picture() const { return false; }
    // Whether the program offers to write it there.
    virtual bool OfferedIn(WritePlace place) const { return place == WritePlace::Export && Exported(); }
    // The filter's words there, where a window names it otherwise.
    virtual std::string FilterTitle(WritePlace) const { return FilterTitle(); }
    std::string Filter(WritePlace place) const;
    // Whether its picture's size is asked before it is written (a raster).
    virtual bool AsksSize() const { return false; }
    // Whether WriteMachine writes it from the machine alone; false for a
    // format whose writer is a view's (the page, which has no layout and
    // no painting, lists it as not available).
    virtual bool WritesMachine() const { return true; }
    // Saves what the view shows in this format, through the view's writer
    // for it.
    virtual bool SaveView(ExportView& view, const std::string& path) const { return view.SaveMachine(*this, path); }
    // Reads the bytes of a file of this name whole and checks them; nothing
    // is loaded yet.
    virtual MachineOpening ReadMachine(std::string_view fileName, std::string_view bytes) const;
    // The document as a file of this format.
    virtual ForeignWriting WriteMachine(const MachineDocument& document) const = 0;
};

// Every format once, in the order the dialogs offer them: our machine file,
// the other simulators', the tables for a paper, the pictures, the graph,
// the state diagram in TikZ.
const std::vector<const MachineFormat*>& MachineFormats();
// The formats offered in a place, in the registry's order.
std::vector<const MachineFormat*> FormatsOfferedIn(WritePlace place);
// The format a file of this name is written in there: the one offered there
// whose extension it has, else the first offered there.
const MachineFormat& WriteFormatOf(WritePlace place, std::string_view fileName);
// One format by its id, for a fuzzer or a test that takes one format; the
// program itself asks the registry for properties, never for an id.
const MachineFormat* MachineFormatById(std::string_view id);
// The format a file is read as: ours when it has our signature, else a
// reader's by the name's extension, else (byContent) by content; null when
// none says.
const MachineFormat* ReadFormatOf(std::string_view fileName, std::string_view bytes, bool byContent = true);
// The format a machine is saved in, and read as when a file it is opened
// from names no format: the first of the registry that reads and is no
// other simulator's.
const MachineFormat& OwnMachineFormat();

// How a machine comes in, for a file whose name names no format: Open
// reads it as our own, which then tells whether it is one; Import knows it
// by its content, else it is not recognised; AnyFile (the page's one Open,
// the checker) by its content, else as our own.
enum class OpenWay { Open, Import, AnyFile };

// The one way a machine comes in, from every front end: the format chosen by
// the registry, the file read whole and checked, then, only when it reads,
// `replacing` run and the machine loaded into the document, which starts a
// new history. A file that does not read leaves the document untouched.
MachineOpening OpenMachine(std::string_view fileName, std::string_view bytes, MachineDocument& document,
                           MessageSink& sink, OpenWay way = OpenWay::Open,
                           const std::function<void()>& replacing = {});
// Tells why a file did not open, as the window tells it: our file's box, or
// the import's box with the file's name and the reason.
void ShowOpenFailure(const MachineOpening& opening, std::string_view fileName, MessageSink& sink);
// The last part of a path.
std::string_view BaseName(std::string_view path);
// The lower-case extension of a file name, without the dot.
std::string LowerExtension(std::string_view fileName);
