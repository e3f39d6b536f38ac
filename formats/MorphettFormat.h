#pragma once

#include "ForeignFormat.h"

class MorphettFormat final : public ForeignFormat {
public:
    std::string Id() const override { return "morphett"; }
    std::string Name() const override { return "morphett.info"; }
    std::string FilterTitle() const override { return "Правила morphett.info"; }
    std::vector<std::string> Extensions() const override { return {"txt"}; }
    std::string Described() const override { return "правила " + Name() + " (" + DottedExtensions(", ") + ")"; }
    // Notes of a class folder are .txt too.
    bool SharesExtension() const override { return true; }
    // A .tm is taken too, though not offered.
    bool TakesName(std::string_view fileName) const override;
    bool LooksLike(std::string_view bytes) const override;
    ForeignReading Read(std::string_view bytes) const override;
    ForeignWriting Write(const ForeignMachine& machine) const override;
};
