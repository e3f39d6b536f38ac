// JFLAP and turingmachine.io on the page: the formats are the registry's
// own (their names, extensions and content tests are built from formats/),
// and only their reader and writer are refused here with the reason; the
// desktop program reads them.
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

ForeignReading JflapFormat::Read(std::string_view) const { return Refused(); }
ForeignWriting JflapFormat::Write(const ForeignMachine&) const { return NotWritten(); }

ForeignReading TuringIoFormat::Read(std::string_view) const { return Refused(); }
ForeignWriting TuringIoFormat::Write(const ForeignMachine&) const { return NotWritten(); }
