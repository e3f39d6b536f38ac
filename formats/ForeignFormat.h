#pragma once

#include "ForeignMachine.h"
#include "MachineFormat.h"

#include <string>
#include <string_view>
#include <vector>

// Another simulator's file format: a format of the registry whose reader
// and writer go through ForeignMachine, and whose machine is mapped onto
// ours. A new one is one more of these and its case folder.
class ForeignFormat : public MachineFormat {
public:
    bool Foreign() const override { return true; }
    bool Reads() const override { return true; }
    bool Exported() const override { return true; }
    MachineOpening ReadMachine(std::string_view fileName, std::string_view bytes) const override;
    ForeignWriting WriteMachine(const MachineDocument& document) const override;

    virtual ForeignReading Read(std::string_view bytes) const = 0;
    virtual ForeignWriting Write(const ForeignMachine& machine) const = 0;
};

// The other simulators' formats of the registry, in its order.
const std::vector<const ForeignFormat*>& ForeignFormats();
// One format by its id, for a fuzzer or a test that takes one format; the
// program itself asks the registry for properties, never for an id.
const ForeignFormat* ForeignFormatById(std::string_view id);
// The "not recognised" message, naming every format.
std::string UnrecognisedFormatText();
