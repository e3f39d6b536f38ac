#include "TapeAlphabet.h"

#include "Utf8.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

std::optional<std::vector<std::string>> SplitCharacters(std::string_view utf8)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < utf8.size();) {
        const Utf8Char c = Utf8At(utf8, at);
        if (!c.Code)
            return std::nullopt;
        out.emplace_back(utf8.substr(at, c.Length));
        at += c.Length;
    }
    return out;
}

bool IsUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        // ASCII runs are most of any text: skip them without decoding.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char c = Utf8At(text, at);
        if (!c.Code)
            return false;
        at += c.Length;
    }
    return true;
}

std::string_view FirstCharacter(std::string_view utf8)
{
    return utf8.empty() ? utf8 : utf8.substr(0, Utf8At(utf8, 0).Length);
}

bool IsPrintableCharacter(std::string_view character)
{
    const auto cp = CodePointOf(character);
    if (!cp)
        return false;
    // A symbol is seen on its cell by itself: no control, space, format
    // character, combining mark (it would join the character before it),
    // variation selector or filler, nothing Unicode keeps out.
    struct Range {
        char32_t First, Last;
    };
    static constexpr Range kInvisible[] = {
#include "InvisibleCharacters.inc"
    };
    const char32_t c = *cp;
    if (c >= 0xE0000)
        return false;
    const Range* after = std::upper_bound(std::begin(kInvisible), std::end(kInvisible), c,
                                          [](char32_t v, const Range& r) { return v < r.First; });
    return after == std::begin(kInvisible) || c > (after - 1)->Last;
}

std::shared_ptr<const TapeAlphabet::Data> TapeAlphabet::Build(std::vector<std::string> texts, int32_t blank)
{
    auto d = std::make_shared<Data>();
    d->Texts = std::move(texts);
    d->Blank = blank;
    d->Default = blank < 0 && d->Texts == std::vector<std::string>{"0", "1"};
    d->IndexOfCode.fill(-1);
    // ASCII symbols first take their own bytes; the others the free bytes from 0x80 on.
    d->Codes.assign(d->Texts.size(), '\0');
    for (size_t i = 0; i < d->Texts.size(); ++i)
        if (d->Texts[i].size() == 1 && static_cast<unsigned char>(d->Texts[i][0]) < 0x80)
            d->Codes[i] = d->Texts[i][0];
    unsigned next = 0x80;
    for (size_t i = 0; i < d->Texts.size(); ++i)
        if (d->Codes[i] == '\0')
            d->Codes[i] = static_cast<char>(next++);
    for (size_t i = 0; i < d->Codes.size(); ++i)
        d->IndexOfCode[static_cast<unsigned char>(d->Codes[i])] = static_cast<int16_t>(i);
    const auto empty = static_cast<int16_t>(blank >= 0 ? blank : 0);
    d->IndexOfCode[0] = empty;
    d->IndexOfCode[static_cast<unsigned char>(' ')] = empty;
    for (int b = 1; b < 256; ++b)
        d->CellTexts[static_cast<size_t>(b)] = std::string(1, static_cast<char>(b));
    d->CellTexts[static_cast<unsigned char>(' ')].clear();
    for (size_t i = 0; i < d->Codes.size(); ++i)
        d->CellTexts[static_cast<unsigned char>(d->Codes[i])] = static_cast<int32_t>(i) == blank ? std::string() : d->Texts[i];
    return d;
}

TapeAlphabet::TapeAlphabet()
{
    static const std::shared_ptr<const Data> kDefault = Build({"0", "1"}, -1);
    d_ = kDefault;
}

std::optional<TapeAlphabet> TapeAlphabet::Make(const std::vector<std::string>& symbols, int32_t blank,
                                               AlphabetProblem* problem, std::string* culprit)
{
    const auto refuse = [&](AlphabetProblem why, const std::string& who) -> std::optional<TapeAlphabet> {
        if (problem)
            *problem = why;
        if (culprit)
            *culprit = who;
        return std::nullopt;
    };
    if (symbols.empty())
        return refuse(AlphabetProblem::NoSymbols, {});
    if (symbols.size() > static_cast<size_t>(kMaxSymbols))
        return refuse(AlphabetProblem::TooManySymbols, {});
    for (size_t i = 0; i < symbols.size(); ++i) {
        const std::string& s = symbols[i];
        const auto split = SplitCharacters(s);
        if (!split)
            return refuse(AlphabetProblem::NotPrintable, s);
        if (split->size() != 1)
            return refuse(AlphabetProblem::NotOneCharacter, s);
        if (!IsPrintableCharacter(s))
            return refuse(AlphabetProblem::NotPrintable, s);
        if (std::find(symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(i), s)
            != symbols.begin() + static_cast<std::ptrdiff_t>(i))
            return refuse(AlphabetProblem::Repeated, s);
    }
    if (blank < -1 || blank >= static_cast<int32_t>(symbols.size()))
        return refuse(AlphabetProblem::BlankNotSymbol, {});
    if (problem)
        *problem = AlphabetProblem::None;
    return TapeAlphabet(Build(symbols, blank));
}

std::optional<TapeAlphabet> TapeAlphabet::FromText(std::string_view symbols, std::string_view blank,
                                                   AlphabetProblem* problem, std::string* culprit)
{
    const auto refuse = [&](AlphabetProblem why, std::string who) -> std::optional<TapeAlphabet> {
        if (problem)
            *problem = why;
        if (culprit)
            *culprit = std::move(who);
        return std::nullopt;
    };
    const auto split = SplitCharacters(symbols);
    if (!split)
        return refuse(AlphabetProblem::NotPrintable, {});
    std::vector<std::string> list;
    for (const std::string& c : *split)
        if (c != " ")
            list.push_back(c);
    int32_t blankIndex = -1;
    std::string_view b = blank;
    while (!b.empty() && b.front() == ' ')
        b.remove_prefix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);
    // A space typed as the blank is no symbol, and taking it for "no blank"
    // would leave empty cells reading as the first symbol without a word.
    if (b.empty() && !blank.empty())
        return refuse(AlphabetProblem::BlankIsSpace, std::string(blank));
    if (!b.empty()) {
        const auto at = std::find(list.begin(), list.end(), b);
        if (at == list.end())
            return refuse(AlphabetProblem::BlankNotSymbol, std::string(b));
        blankIndex = static_cast<int32_t>(at - list.begin());
    }
    return Make(list, blankIndex, problem, culprit);
}

TapeAlphabet TapeAlphabet::OfBytes(std::string_view bytes, int32_t blank)
{
    std::vector<std::string> symbols;
    for (char c : bytes)
        symbols.emplace_back(1, c);
    auto made = Make(symbols, blank);
    if (!made)
        throw std::invalid_argument("no alphabet of these bytes");
    return *made;
}

int32_t TapeAlphabet::IndexOfText(std::string_view text) const
{
    const auto& t = d_->Texts;
    const auto at = std::find(t.begin(), t.end(), text);
    return at == t.end() ? -1 : static_cast<int32_t>(at - t.begin());
}

char TapeAlphabet::CodeOfText(std::string_view text) const
{
    // An ASCII symbol is its own code: no search.
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80)
        return IsSymbolCode(text[0]) ? text[0] : '\0';
    const int32_t i = IndexOfText(text);
    return i < 0 ? '\0' : Code(i);
}

std::string TapeAlphabet::SymbolsText() const
{
    std::string out;
    for (const std::string& s : d_->Texts) {
        if (!out.empty())
            out += ' ';
        out += s;
    }
    return out;
}


