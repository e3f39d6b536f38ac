// JFLAP and turingmachine.io on the page: the files are known by their names
// (the registry's test, from their extensions) and their look, and refused
// with the reason; the desktop program reads them.
#include "JflapFormat.h"
#include "TuringIoFormat.h"

namespace {

constexpr const char* kDesktopOnly = "этот формат читает и пишет программа на компьютере, страница — нет";

ForeignReading Refused()
{
    ForeignReading r;
    r.Error.Text = kDesktopOnly;
    // Not a damaged file: one the page has no reader for.
    r.Error.NoCounterpart = true;
    return r;
}

ForeignWriting NotWritten()
{
    ForeignWriting w;
    w.Error = kDesktopOnly;
    return w;
}

}  // namespace

bool JflapFormat::LooksLike(std::string_view bytes) const
{
    return bytes.substr(0, 4096).find("<structure") != std::string_view::npos;
}
ForeignReading JflapFormat::Read(std::string_view) const { return Refused(); }
ForeignWriting JflapFormat::Write(const ForeignMachine&) const { return NotWritten(); }

bool TuringIoFormat::LooksLike(std::string_view) const { return false; }
ForeignReading TuringIoFormat::Read(std::string_view) const { return Refused(); }
ForeignWriting TuringIoFormat::Write(const ForeignMachine&) const { return NotWritten(); }
