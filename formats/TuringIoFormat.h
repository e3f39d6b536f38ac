#pragma once

#include "ForeignFormat.h"

class TuringIoFormat final : public ForeignFormat {
public:
    std::string Id() const override { return "yaml"; }
    std::string Name() const override { return "turingmachine.io"; }
    std::string FilterTitle() const override { return "YAML turingmachine.io"; }
    std::vector<std::string> Extensions() const override { return {"yaml", "yml"}; }
    bool LooksLike(std::string_view bytes) const override;
    ForeignReading Read(std::string_view bytes) const override;
    ForeignWriting Write(const ForeignMachine& machine) const override;
};
