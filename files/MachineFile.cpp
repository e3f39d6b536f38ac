#include "MachineFile.h"

#include "CharClass.h"
#include "FileText.h"
#include "ProgramValues.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::string_view kSignature = "Vexmor 01";
constexpr std::string_view kSignature2 = "Vexmor 02";

// What the reader interprets: the data up to the first 0x1A, without any CR.
std::string PrepareData(std::string_view bytes)
{
    const auto end = bytes.find('\x1A');
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    std::string data;
    data.reserve(bytes.size());
    for (char c : bytes)
        if (c != '\r')
            data.push_back(c);
    return data;
}

struct Rejected {
    ReadFailure failure;
    std::string reason;
    int64_t offset = 0;  // where in the data the reading stopped
};

// A cursor over the prepared data. Every read either succeeds or throws
// Rejected, so a damaged file never yields half a record.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    [[noreturn]] void Fail(ReadFailure failure, const std::string& what) const
    {
        throw Rejected{failure, what + " at offset " + std::to_string(at_), static_cast<int64_t>(at_)};
    }

    bool AtEnd() const { return at_ >= data_.size(); }

    char Take(const char* field)
    {
        if (AtEnd())
            Fail(ReadFailure::DataEnded, std::string("data ends in ") + field);
        return data_[at_++];
    }

    void SkipWhite()
    {
        while (!AtEnd() && IsWhite(data_[at_]))
            ++at_;
    }

    // A signed decimal integer after white space; it must fit 32 bits.
    int32_t Number(const char* field)
    {
        SkipWhite();
        bool negative = false;
        if (!AtEnd() && (data_[at_] == '+' || data_[at_] == '-'))
            negative = data_[at_++] == '-';
        if (AtEnd())
            Fail(ReadFailure::DataEnded, std::string("data ends before ") + field);
        if (!IsDigit(data_[at_]))
            Fail(ReadFailure::BadNumber, std::string("no number for ") + field);
        constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
        int64_t value = 0;
        while (!AtEnd() && IsDigit(data_[at_]))
            value = std::min<int64_t>(value * 10 + (data_[at_++] - '0'), kLimit + 1);
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
            Fail(ReadFailure::BadNumber, std::string("number beyond 32 bits for ") + field);
        return static_cast<int32_t>(value);
    }

    // The characters up to the next white space, after white space.
    std::string_view Word(const char* field)
    {
        SkipWhite();
        if (AtEnd())
            Fail(ReadFailure::DataEnded, std::string("data ends before ") + field);
        const size_t start = at_;
        while (!AtEnd() && !IsWhite(data_[at_]))
            ++at_;
        return data_.substr(start, at_ - start);
    }

    // A memo text: its length, one skipped character, then lines by count.
    // A line feed stands for the CR LF the file held and uses up two.
    std::string Memo(const char* field)
    {
        const int32_t length = Number(field);
        if (length < 0)
            Fail(ReadFailure::NegativeCount, std::string("negative length of ") + field);
        Take(field);
        std::string text;
        int64_t used = 0;
        while (used < length) {
            // Each pass reads one line; the data bounds it, not the length.
            for (;;) {
                const char c = Take(field);
                if (c == '\n') {
                    used += 2;
                    break;
                }
                text.push_back(c);
                if (++used >= length)
                    break;
            }
            text += "\r\n";
        }
        return text;
    }

    // A tape: its count, the symbols as one word (one byte each in the first
    // revision, the alphabet's characters read as their codes in the second),
    // and the positions.
    TapeSnapshot Snapshot(const char* field, const TapeAlphabet* alphabet = nullptr)
    {
        TapeSnapshot snapshot;
        const int32_t count = Number(field);
        if (count < 0)
            Fail(ReadFailure::NegativeCount, std::string("negative count of ") + field);
        if (count > TapeLength)
            Fail(ReadFailure::CountTooLarge, std::string("count above the tape length in ") + field);
        if (count == 0)
            return snapshot;
        std::string_view symbols = Word(field);
        const auto shortWord = [&] {
            Fail(ReadFailure::ShortSymbols, std::string("symbols word shorter than its count in ") + field);
        };
        if (!alphabet) {
            if (symbols.size() < static_cast<size_t>(count))
                shortWord();
            snapshot.Symbols.assign(symbols.begin(), symbols.begin() + count);
        }
        for (int32_t i = 0; alphabet && i < count; ++i) {
            if (symbols.empty())
                shortWord();
            const std::string_view one = FirstCharacter(symbols);
            symbols.remove_prefix(one.size());
            char code = alphabet->CodeOfText(one);
            // A byte that is no symbol stands on the tape as a first revision's does.
            if (code == '\0' && one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x80
                && !alphabet->IsSymbolCode(one[0]))
                code = one[0];
            if (code == '\0')
                Fail(ReadFailure::BadSymbol, std::string("no symbol of the alphabet in ") + field);
            snapshot.Symbols.push_back(code);
        }
        snapshot.Positions.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            snapshot.Positions.push_back(Number(field));
        snapshot.Count = count;
        if (!IsValidSnapshot(snapshot))
            Fail(ReadFailure::BadPositions, std::string("positions not strictly ascending on the tape in ") + field);
        return snapshot;
    }

private:
    std::string_view data_;
    size_t at_ = 0;
};

MachineFile ReadFields(std::string_view data)
{
    Reader r(data);
    const bool second = data.substr(0, kSignature2.size()) == kSignature2;
    if (data.substr(0, kSignature.size()) != kSignature && !second)
        throw Rejected{ReadFailure::BadSignature, "no signature"};
    for (size_t i = 0; i < kSignature.size(); ++i)
        r.Take("signature");
    r.Take("signature");

    MachineFile file;
    if (second) {
        const int32_t count = r.Number("symbol count");
        if (count < 1 || count > TapeAlphabet::kMaxSymbols)
            r.Fail(ReadFailure::BadAlphabet, "symbol count outside 1 to " + std::to_string(TapeAlphabet::kMaxSymbols));
        std::vector<std::string> symbols;
        for (int32_t i = 0; i < count; ++i)
            symbols.emplace_back(r.Word("symbol"));
        const int32_t blank = r.Number("blank");
        auto alphabet = TapeAlphabet::Make(symbols, blank);
        if (!alphabet)
            r.Fail(ReadFailure::BadAlphabet, "symbols that make no alphabet");
        file.Alphabet = *alphabet;
        file.TaskText = WellFormedUtf8(r.Memo("task text"));
        file.CommentText = WellFormedUtf8(r.Memo("comments text"));
    } else {
        file.TaskText = Cp1251ToUtf8(r.Memo("task text"));
        file.CommentText = Cp1251ToUtf8(r.Memo("comments text"));
    }
    const TapeAlphabet* symbols = second ? &file.Alphabet : nullptr;
    file.MainTape = r.Snapshot("main tape", symbols);
    file.Buffer = r.Snapshot("buffer", symbols);
    for (bool& enabled : file.TapeButtons)
        enabled = r.Number("button state") != 0;
    file.HeadCell = r.Number("start cell");
    if (file.HeadCell < 0 || file.HeadCell >= TapeLength)
        r.Fail(ReadFailure::BadStartCell, "start cell outside the tape");
    for (int k = 0; k < kStopMarkSlots; ++k) {
        file.StopMarks.Cols[k] = r.Number("stop mark column");
        if (file.StopMarks.Cols[k] != -1)
            file.StopMarks.Rows[k] = r.Number("stop mark row");
    }
    file.StateCount = r.Number("state count");
    if (file.StateCount > kMaxFileStates)
        r.Fail(ReadFailure::TooManyStates, "state count above " + std::to_string(kMaxFileStates));
    const size_t cells = static_cast<size_t>(file.Alphabet.Size()) * static_cast<size_t>(MachineFile::ColumnsOf(file.StateCount));
    file.Cells.reserve(std::min(cells, data.size() / 2));
    for (size_t i = 0; i < cells; ++i) {
        const std::string_view word = r.Word("program cell");
        file.Cells.emplace_back(word.substr(0, 2) == "!!" ? std::string_view() : word);
    }
    return file;
}

// The memo's line breaks, whatever they were, as CR LF; 0x1A left out.
std::string MemoForFile(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else if (c != '\x1A') {
            out.push_back(c);
        }
    }
    return out;
}

class Writer {
public:
    // Every line feed goes out as CR LF.
    void Text(std::string_view text)
    {
        for (char c : text) {
            if (c == '\n')
                out_.push_back('\r');
            out_.push_back(c);
        }
    }
    void Field(std::string_view text)
    {
        Text(text);
        out_.push_back(' ');
    }
    void Number(int32_t value) { Field(std::to_string(value)); }

    void Memo(std::string_view memoText)
    {
        const std::string text = MemoForFile(memoText);
        Number(static_cast<int32_t>(text.size()));
        Field(text);
    }

    void Snapshot(const TapeSnapshot& snapshot, const TapeAlphabet* alphabet = nullptr)
    {
        Number(snapshot.Count);
        if (snapshot.Count <= 0)
            return;
        if (alphabet) {
            std::string symbols;
            for (char c : snapshot.Symbols)
                symbols += alphabet->IsSymbolCode(c) ? alphabet->Text(alphabet->IndexOfCode(c)) : std::string(1, c);
            Field(symbols);
        } else {
            Field(std::string_view(snapshot.Symbols.data(), snapshot.Symbols.size()));
        }
        for (int32_t position : snapshot.Positions)
            Number(position);
    }

    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace

MachineFileReading ReadMachineFile(std::string_view bytes)
{
    MachineFileReading reading;
    // A UTF-8 byte-order mark, as editors put before a text they save, is no
    // part of the signature; offsets still count it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const size_t mark = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    bytes.remove_prefix(mark);
    try {
        reading.File = ReadFields(PrepareData(bytes));
    } catch (const Rejected& rejected) {
        reading.Failure = rejected.failure;
        // PrepareData drops every CR: count them back in.
        int64_t seen = 0;
        size_t at = 0;
        for (; at < bytes.size(); ++at) {
            if (bytes[at] == '\r')
                continue;
            if (seen++ == rejected.offset)
                break;
        }
        reading.Offset = static_cast<int64_t>(at + mark);
        reading.Reason = std::string(FailureName(rejected.failure)) + ": " + rejected.reason;
    }
    return reading;
}

std::string WriteMachineFile(const MachineFile& file)
{
    Writer w;
    const bool second = !file.Alphabet.IsDefault();
    if (second) {
        w.Field(kSignature2);
        w.Number(file.Alphabet.Size());
        for (const std::string& symbol : file.Alphabet.Symbols())
            w.Field(symbol);
        w.Number(file.Alphabet.Blank());
        w.Memo(file.TaskText);
        w.Memo(file.CommentText);
    } else {
        w.Field(kSignature);
        w.Memo(Utf8ToCp1251(file.TaskText));
        w.Memo(Utf8ToCp1251(file.CommentText));
    }
    const TapeAlphabet* symbols = second ? &file.Alphabet : nullptr;
    w.Snapshot(file.MainTape, symbols);
    w.Snapshot(file.Buffer, symbols);
    for (bool enabled : file.TapeButtons)
        w.Number(enabled ? 1 : 0);
    w.Number(file.HeadCell);
    for (int k = 0; k < kStopMarkSlots; ++k) {
        w.Number(file.StopMarks.Cols[k]);
        if (file.StopMarks.Cols[k] != -1)
            w.Number(file.StopMarks.Rows[k]);
    }
    w.Number(file.StateCount);
    for (const std::string& cell : file.Cells)
        w.Field(cell.empty() ? std::string_view("!!") : std::string_view(cell));
    return w.Take();
}

std::string UnsavableCharacter(const MachineFile& file)
{
    if (!file.Alphabet.IsDefault())
        return {};
    std::string bad;
    for (const std::string* text : {&file.TaskText, &file.CommentText}) {
        Utf8ToCp1251(*text, &bad);
        if (!bad.empty())
            return bad;
    }
    return {};
}

TapeSnapshot CopySnapshot(const TapeSnapshot& snapshot)
{
    TapeSnapshot copy;
    copy.Symbols = snapshot.Symbols;
    copy.Positions = snapshot.Positions;
    copy.Count = snapshot.Count;
    return copy;
}

const char* FailureName(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::BadSignature: return "BadSignature";
    case ReadFailure::DataEnded: return "DataEnded";
    case ReadFailure::BadNumber: return "BadNumber";
    case ReadFailure::NegativeCount: return "NegativeCount";
    case ReadFailure::CountTooLarge: return "CountTooLarge";
    case ReadFailure::BadPositions: return "BadPositions";
    case ReadFailure::ShortSymbols: return "ShortSymbols";
    case ReadFailure::BadStartCell: return "BadStartCell";
    case ReadFailure::TooManyStates: return "TooManyStates";
    case ReadFailure::BadAlphabet: return "BadAlphabet";
    case ReadFailure::BadSymbol: return "BadSymbol";
    }
    return "Unknown";
}
