#pragma once

#include "ForeignFormat.h"

class JflapFormat final : public ForeignFormat {
public:
    std::string Id() const override { return "jflap"; }
    std::string Name() const override { return "JFLAP"; }
    std::string FilterTitle() const override { return "JFLAP"; }
    std::vector<std::string> Extensions() const override { return {"jff"}; }
    bool LooksLike(std::string_view bytes) const override;
    ForeignReading Read(std::string_view bytes) const override;
    ForeignWriting Write(const ForeignMachine& machine) const override;
};
