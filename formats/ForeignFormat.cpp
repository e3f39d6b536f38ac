#include "ForeignFormat.h"

#include "JflapFormat.h"
#include "MorphettFormat.h"
#include "TuringIoFormat.h"

#include "FileText.h"
#include "MachineDocument.h"
#include "MachineMapping.h"
#include "MessageTexts.h"
#include "Messages.h"
#include "WindowTexts.h"

#include <algorithm>

const std::vector<const ForeignFormat*>& ForeignFormats()
{
    static const JflapFormat jflap;
    static const TuringIoFormat yaml;
    static const MorphettFormat morphett;
    static const std::vector<const ForeignFormat*> all{&jflap, &yaml, &morphett};
    return all;
}

const ForeignFormat* ForeignFormatById(std::string_view id)
{
    for (const ForeignFormat* f : ForeignFormats())
        if (f->Id() == id)
            return f;
    return nullptr;
}

std::string UnrecognisedFormatText()
{
    const std::vector<const ForeignFormat*>& all = ForeignFormats();
    std::string out = "формат файла не узнан: нужен ";
    for (size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            out += i + 1 == all.size() ? " или " : ", ";
        out += all[i]->Described();
    }
    return out;
}

namespace {

bool TooLarge(std::string_view bytes) { return bytes.size() > static_cast<size_t>(kMaxForeignFileBytes); }
std::string TooLargeText() { return "файл больше " + std::to_string(kMaxForeignFileBytes / (1024 * 1024)) + " МБ"; }

// Reads with the size bound checked first.
ForeignReading ReadBounded(const ForeignFormat& format, std::string_view bytes)
{
    if (!TooLarge(bytes))
        return format.Read(bytes);
    ForeignReading out;
    out.Error = {0, {}, TooLargeText()};
    return out;
}

}  // namespace

MachineOpening ForeignFormat::ReadMachine(std::string_view fileName, std::string_view bytes) const
{
    MachineOpening out;
    out.Format = this;
    const ForeignReading reading = ReadBounded(*this, bytes);
    const auto fail = [&](OpenFailure failure, std::string why) {
        out.Failure = failure;
        // A reader that gives no reason still leaves the words of the window's box.
        out.Why = why.empty() ? MessageEntryOf(MessageId::BadFileFormat).Text : std::move(why);
        out.Detail = out.Why;
        return out;
    };
    if (!reading.Machine)
        return fail(reading.Error.NoCounterpart ? OpenFailure::Unsupported : OpenFailure::Damaged,
                    reading.Error.Message());
    ImportMapping mapped = MapForeignMachine(*reading.Machine, Name(), std::string(BaseName(fileName)));
    if (!mapped.Machine)
        return fail(OpenFailure::Unsupported, mapped.Error);
    out.Notes = mapped.Machine->Notes;
    out.Load = [machine = std::move(*mapped.Machine)](MachineDocument& document, MessageSink&) {
        // The arrow of the comments has no Windows-1251 character: "->".
        std::string comment = machine.Comment;
        for (size_t at; (at = comment.find("→")) != std::string::npos;)
            comment.replace(at, std::string_view("→").size(), "->");
        // A machine over "0" and "1" is saved in Windows-1251: what that
        // lacks is written as near as it can be.
        if (machine.Alphabet.IsDefault())
            comment = Cp1251ToUtf8(Utf8ToCp1251(comment));
        LoadImportedMachine(machine, document, CommentHeadingText() + ("\n" + comment),
                            std::string(TaskHeadingText()) + "\n");
    };
    return out;
}

ForeignWriting ForeignFormat::WriteMachine(const MachineDocument& document) const
{
    const ForeignMachine machine = ForeignOfDocument(document);
    ForeignWriting written = Write(machine);
    if (!written.Ok())
        return written;
    written.Notes.insert(written.Notes.begin(), machine.Notes.begin(), machine.Notes.end());
    return written;
}
