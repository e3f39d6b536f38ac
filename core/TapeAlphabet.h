#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why an alphabet was refused.
enum class AlphabetProblem {
    None,
    NoSymbols,        // not one symbol
    TooManySymbols,   // more than TapeAlphabet::kMaxSymbols
    NotOneCharacter,  // a symbol of several characters (or none)
    NotPrintable,     // a space, a control character, a broken UTF-8 sequence
    Repeated,         // the same symbol twice
    BlankNotSymbol,   // the blank named is none of the symbols
    BlankIsSpace,     // a space named as the blank: it would read as no blank at all
};

// The symbols of a tape, in the order of the table's rows, each one printable
// Unicode character held as UTF-8, and at most one of them the blank.
//
// The machine does not carry the texts around: a tape cell, a command and the
// compiled program hold a symbol's code, one byte. A symbol that is one ASCII
// character is its own code, so the symbols "0" and "1" are the bytes '0' and
// '1' everywhere, as they always were; any other symbol gets a byte from 0x80
// on, in the alphabet's order. '\0' is a cell with nothing written and ' ' the
// blank of a move-only command; neither is ever a symbol's code.
//
// An empty cell reads as the blank, or as the first symbol when there is none.
// Writing the blank leaves the cell empty.
//
// Copies share their tables.
class TapeAlphabet {
public:
    static constexpr int32_t kMaxSymbols = 100;

    // "0", "1", no blank: the alphabet of a new machine.
    TapeAlphabet();

    // Nothing when the symbols break a rule above; *problem then says which,
    // *culprit the symbol at fault (UTF-8).
    static std::optional<TapeAlphabet> Make(const std::vector<std::string>& symbols, int32_t blank = -1,
                                            AlphabetProblem* problem = nullptr, std::string* culprit = nullptr);
    // From texts as a user types them: every character of `symbols` but the
    // spaces is a symbol, in order; `blank` is empty (no blank) or one of them.
    static std::optional<TapeAlphabet> FromText(std::string_view symbols, std::string_view blank,
                                                AlphabetProblem* problem = nullptr, std::string* culprit = nullptr);

    // Symbols of one ASCII character each, given as their bytes ("01");
    // throws std::invalid_argument for bytes that make no alphabet.
    static TapeAlphabet OfBytes(std::string_view bytes, int32_t blank = -1);

    int32_t Size() const { return static_cast<int32_t>(d_->Texts.size()); }
    const std::vector<std::string>& Symbols() const { return d_->Texts; }
    const std::string& Text(int32_t index) const { return d_->Texts[static_cast<size_t>(index)]; }
    // The codes in the alphabet's order: the string the compiled program takes.
    const std::string& Codes() const { return d_->Codes; }
    char Code(int32_t index) const { return d_->Codes[static_cast<size_t>(index)]; }

    // -1 for none.
    int32_t Blank() const { return d_->Blank; }
    bool HasBlank() const { return d_->Blank >= 0; }
    // The code of the blank, or '\0' when there is none.
    char BlankCode() const { return HasBlank() ? Code(d_->Blank) : '\0'; }
    // The symbol an empty cell reads as.
    int32_t EmptyIndex() const { return HasBlank() ? d_->Blank : 0; }

    // The symbol of a code: '\0' and ' ' read as EmptyIndex(); -1 for a code
    // that is no symbol's.
    int32_t IndexOfCode(char code) const { return d_->IndexOfCode[static_cast<unsigned char>(code)]; }
    bool IsSymbolCode(char code) const { return code != '\0' && code != ' ' && IndexOfCode(code) >= 0; }
    // -1 when the text is no symbol.
    int32_t IndexOfText(std::string_view text) const;
    // '\0' when the text is no symbol.
    char CodeOfText(std::string_view text) const;
    // What a tape cell shows: nothing for an empty cell and the blank, the
    // symbol's text, and for a code that is no symbol's its byte as it stands
    // (a machine file may put one on the tape).
    const std::string& CellText(char code) const { return d_->CellTexts[static_cast<unsigned char>(code)]; }
    // The code a tape cell stores for a code written: '\0' for the blank.
    char Stored(char code) const { return code == BlankCode() || code == ' ' ? '\0' : code; }

    // The symbols one after another with a space between: "0 1".
    std::string SymbolsText() const;
    // "0", "1" without a blank.
    bool IsDefault() const { return d_->Default; }

    friend bool operator==(const TapeAlphabet& a, const TapeAlphabet& b)
    {
        return a.d_ == b.d_ || (a.d_->Texts == b.d_->Texts && a.d_->Blank == b.d_->Blank);
    }

private:
    struct Data {
        std::vector<std::string> Texts;
        std::string Codes;
        int32_t Blank = -1;
        bool Default = false;
        std::array<int16_t, 256> IndexOfCode{};
        std::array<std::string, 256> CellTexts;
    };
    explicit TapeAlphabet(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
    static std::shared_ptr<const Data> Build(std::vector<std::string> texts, int32_t blank);

    std::shared_ptr<const Data> d_;
};

// The characters of a UTF-8 text, each as its own UTF-8 text; nothing when
// the text is no valid UTF-8.
std::optional<std::vector<std::string>> SplitCharacters(std::string_view utf8);
// Whether a text is valid UTF-8, checked where it stands (a file of many
// megabytes is not split into characters to know).
bool IsUtf8(std::string_view text);
// Whether one character (UTF-8) may be a symbol: visible on its own, so no
// space, control or format character, combining mark, variation selector or filler.
bool IsPrintableCharacter(std::string_view character);
// The first character of a UTF-8 text, or the first byte when it is broken.
std::string_view FirstCharacter(std::string_view utf8);
