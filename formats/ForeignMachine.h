#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A machine as other simulators write it, before it becomes one of ours:
// states by their names, symbols as UTF-8 texts, moves L, R and S. Every
// reader gives this and every writer takes it, so the mapping onto our table
// is written once.
//
// The blank is the symbol kBlank (an empty text) in every transition and in
// the input; BlankName says how the file wrote it.

inline const std::string kBlank;

enum class ForeignMove : char { Left = 'L', Right = 'R', Stay = 'S' };

struct ForeignTransition {
    std::string From;
    std::string Read;   // kBlank for the blank
    std::string Write;  // kBlank for the blank
    ForeignMove Move = ForeignMove::Stay;
    std::string To;
    int Line = 0;       // where the file gave it (1-based), 0 when unknown

    friend bool operator==(const ForeignTransition& a, const ForeignTransition& b)
    {
        return a.From == b.From && a.Read == b.Read && a.Write == b.Write && a.Move == b.Move && a.To == b.To;
    }
};

// How a state ends a run when it is entered.
enum class ForeignEnd {
    None,    // an ordinary state
    Halt,    // halts without a verdict (Morphett's "halt")
    Accept,  // JFLAP's final state, Morphett's "halt-accept"
    Reject,  // Morphett's "halt-reject"
};

struct ForeignState {
    std::string Name;
    ForeignEnd End = ForeignEnd::None;
    friend bool operator==(const ForeignState&, const ForeignState&) = default;
};

struct ForeignMachine {
    // In the order the file names them; the start state among them.
    std::vector<ForeignState> States;
    std::string Start;
    // The symbols other than the blank, in the order the file names them.
    std::vector<std::string> Symbols;
    // The blank as the file writes it: "" for JFLAP's empty cell, "_" for
    // Morphett, whatever `blank:` says in YAML (" " by default).
    std::string BlankName;
    // Where the machine has no blank of its own (one of ours without one),
    // the symbol an empty cell reads as: the blank reads as it does. Empty
    // otherwise.
    std::string EmptyReadsAs;
    // Deterministic, wildcards expanded: one transition at most per state
    // and symbol, none out of a state that ends a run.
    std::vector<ForeignTransition> Transitions;
    // The tape at the start, from the head's cell to the right (kBlank for
    // an empty cell between symbols).
    std::vector<std::string> Input;
    // What the reading left out or changed, one line each, in Russian.
    std::vector<std::string> Notes;

    const ForeignState* FindState(std::string_view name) const;
    // Adds the state when it is not there yet; returns it.
    ForeignState& AddState(std::string_view name);
    // Adds a symbol other than the blank when it is new.
    void AddSymbol(std::string_view symbol);
    const ForeignTransition* Find(std::string_view state, std::string_view symbol) const;

private:
    // The place of each state in States, kept by AddState and rebuilt when
    // States was filled by hand: a file of thousands of states is read in
    // time proportional to its size.
    mutable std::unordered_map<std::string, size_t> index_;
    size_t IndexOf(std::string_view name) const;
};

// Why a file gives no machine: what, and where in the file.
struct ForeignError {
    int Line = 0;         // 1-based; 0 when the problem has no line
    std::string Element;  // the element or key, when the format has them
    std::string Text;     // Russian
    // A well-formed file of a machine with no counterpart here (several
    // tapes, a choice of moves, building blocks), not a damaged one.
    bool NoCounterpart = false;

    // "строка 12, <transition>: ...": the whole message of the problem.
    std::string Message() const;
};

struct ForeignReading {
    std::optional<ForeignMachine> Machine;
    ForeignError Error;
};

// The bounds of every reader: beyond them a file is refused before it can
// hold the window (or a checker's batch) for long.
constexpr int64_t kMaxForeignFileBytes = 8 * 1024 * 1024;
constexpr int32_t kMaxForeignStates = 10000;
constexpr int32_t kMaxForeignSymbols = 250;
constexpr int32_t kMaxForeignTransitions = 200000;
constexpr int32_t kMaxForeignInput = 100000;
constexpr int32_t kMaxForeignNameBytes = 256;
// Nesting of the YAML's collections; a machine needs four.
constexpr int32_t kMaxForeignDepth = 32;

// Whether the text is one printable character of UTF-8, as a symbol of a
// tape must be (TapeAlphabet's rule).
bool IsOneCharacter(std::string_view text);
// Whether a text can name a state: UTF-8 of 1 to kMaxForeignNameBytes bytes
// without a control character.
bool IsStateName(std::string_view name);
// The symbol as a message shows it: «a», «пустая клетка» for the blank.
std::string ShownSymbol(std::string_view symbol);

// Whether the machine reads the symbol as it reads the blank in every state:
// the same symbol written, the same move and next state, or neither read (as
// our own first symbol is written out where the alphabet has no blank).
bool ReadsAsBlank(const ForeignMachine& machine, std::string_view symbol);
// Where a format spells its blank as the machine's EmptyReadsAs, that symbol
// is written as the blank: its transitions go (the blank's are the same), and
// what wrote or held it writes and holds the blank. The note says that a
// written one is lost.
void FoldIntoBlank(ForeignMachine& machine, std::vector<std::string>& notes);

// Completes a reading: every state the transitions name, the start state
// and the symbols are known; the transitions are checked to be
// deterministic (the second of two for one state and symbol is the error,
// with its line); transitions out of a state that ends a run are dropped
// with a note. Returns the error, if any.
// The element a transition's error names: "<transition>", "table.q0".
std::optional<ForeignError> FinishReading(ForeignMachine& machine,
                                          const std::function<std::string(const ForeignTransition&)>& elementOf = {});
