#pragma once

#include "ForeignMachine.h"

#include <string>
#include <string_view>
#include <vector>

// What a writer made: the file's bytes, or why the machine cannot be written
// in that format; notes say what the format could not keep.
struct ForeignWriting {
    std::string Bytes;
    std::string Error;  // Russian; empty when written
    std::vector<std::string> Notes;
    bool Ok() const { return Error.empty(); }
};

// One other simulator's file format: its name, the files it is offered for,
// whether some bytes look like it, and its reader and writer. A new format
// is one more of these and its case folder.
class ForeignFormat {
public:
    virtual ~ForeignFormat() = default;
    virtual std::string Id() const = 0;         // "jflap", "yaml", "morphett"
    virtual std::string Name() const = 0;       // "JFLAP"
    virtual std::string FilterTitle() const = 0;  // "JFLAP", a file dialog's words for it
    std::string Filter() const;                   // "JFLAP (*.jff)"
    // The extensions its files are offered under, without the dot, the
    // first the one it writes ("yaml", "yml"); every list of formats a user
    // reads is made of these.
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
    virtual bool LooksLike(std::string_view bytes) const = 0;
    virtual ForeignReading Read(std::string_view bytes) const = 0;
    virtual ForeignWriting Write(const ForeignMachine& machine) const = 0;
};

// The formats, in the order a file dialog offers them.
const std::vector<const ForeignFormat*>& ForeignFormats();
// One format by its id, for a fuzzer or a test that takes one format; the
// program itself asks the registry for properties, never for an id.
const ForeignFormat* ForeignFormatById(std::string_view id);
// The format a machine is exported in when the file's name names none.
const ForeignFormat* DefaultForeignFormat();
// The format of a file: by its extension first, else by its content; null
// when neither says.
const ForeignFormat* DetectForeignFormat(std::string_view fileName, std::string_view bytes);

// The format whose files are named so (by the extension alone), or null.
const ForeignFormat* ForeignFormatOfName(std::string_view fileName);

// Reads a file of any of the formats, the size bound checked first.
ForeignReading ReadForeignFile(std::string_view fileName, std::string_view bytes);

// The formats' extensions with the dot, in the registry's order, each after
// `before` and joined by `between` (".jff, .yaml, .yml, .txt").
std::string ForeignExtensionList(std::string_view before, std::string_view between);
// The "not recognised" message, naming every format.
std::string UnrecognisedFormatText();

// The lower-case extension of a file name, without the dot.
std::string LowerExtension(std::string_view fileName);
