#include "Replication.h"

#include "Command.h"
#include "MachineDocument.h"
#include "Messages.h"

#include <string>

namespace {

// "%c%c%d": a blank symbol gives the move-only text with its leading blank;
// a symbol of several bytes stands as the alphabet spells it.
std::string CommandText(const Command& command, const TapeAlphabet& alphabet)
{
    const int32_t symbol = command.Symbol == ' ' ? -1 : alphabet.IndexOfCode(command.Symbol);
    const std::string text = symbol >= 0 ? alphabet.Text(symbol) : std::string(1, command.Symbol);
    return text + command.Move + std::to_string(command.NextState);
}

void ReplicateInto(MachineDocument& document, int32_t state, int32_t symbol, const Command& sample,
                   const ReplicationOptions& options)
{
    // The command the cell's text reads as, checked or not.
    const auto& current = document.CommandAt(state, symbol);
    Command written;
    if (current) {
        written.Symbol = options.CSymb ? sample.Symbol : current->Symbol;
        written.Move = options.CRot ? sample.Move : current->Move;
        // The cell's own next state stays even when it names a removed state.
        written.NextState = options.CStat ? sample.NextState : current->NextState;
    } else if (options.CB1) {
        written = sample;
    } else {
        return;
    }
    document.SetCellText(state, symbol, CommandText(written, document.Alphabet()));
}

}  // namespace

bool ReplicateCommand(MachineDocument& document, int32_t state, int32_t symbol, std::string_view sampleText,
                      const ReplicationOptions& options, MessageSink& sink)
{
    const auto sample = ParseCommand(sampleText, document.Alphabet());
    if (!sample) {
        sink.Show(MessageId::SyntaxError, {});
        return false;
    }
    const int32_t states = document.StateCount();
    if (sample->NextState >= states) {
        sink.Show(MessageId::UndefinedState, {});
        return false;
    }
    const int32_t symbols = document.SymbolCount();
    if (options.AllTable) {
        for (int32_t y = 0; y < symbols; ++y)
            for (int32_t s = 0; s < states; ++s)
                ReplicateInto(document, s, y, *sample, options);
    } else if (options.AllCol) {
        for (int32_t y = 0; y < symbols; ++y)
            ReplicateInto(document, state, y, *sample, options);
    } else if (options.AllRow) {
        for (int32_t s = 0; s < states; ++s)
            ReplicateInto(document, s, symbol, *sample, options);
    }
    return true;
}
