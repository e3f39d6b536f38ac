#include "ForeignFormat.h"

#include "JflapFormat.h"
#include "MorphettFormat.h"
#include "TuringIoFormat.h"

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

const ForeignFormat* DefaultForeignFormat() { return ForeignFormats().front(); }

std::string ForeignFormat::Filter() const
{
    std::string patterns;
    for (const std::string& ext : Extensions())
        patterns += (patterns.empty() ? "*." : " *.") + ext;
    return FilterTitle() + " (" + patterns + ")";
}

std::string ForeignFormat::DottedExtensions(std::string_view between) const
{
    std::string out;
    for (const std::string& ext : Extensions())
        out += (out.empty() ? std::string() : std::string(between)) + "." + ext;
    return out;
}

std::string ForeignFormat::Described() const { return DottedExtensions(" или ") + " (" + Name() + ")"; }

bool ForeignFormat::TakesName(std::string_view fileName) const
{
    const std::string ext = LowerExtension(fileName);
    const std::vector<std::string> all = Extensions();
    return std::find(all.begin(), all.end(), ext) != all.end();
}

std::string ForeignExtensionList(std::string_view before, std::string_view between)
{
    std::string out;
    for (const ForeignFormat* f : ForeignFormats())
        for (const std::string& ext : f->Extensions()) {
            if (!out.empty())
                out += between;
            out += std::string(before) + "." + ext;
        }
    return out;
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

std::string LowerExtension(std::string_view fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    std::string ext(base.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

const ForeignFormat* ForeignFormatOfName(std::string_view fileName)
{
    for (const ForeignFormat* f : ForeignFormats())
        if (f->TakesName(fileName))
            return f;
    return nullptr;
}

const ForeignFormat* DetectForeignFormat(std::string_view fileName, std::string_view bytes)
{
    for (const ForeignFormat* f : ForeignFormats())
        if (f->TakesName(fileName))
            return f;
    for (const ForeignFormat* f : ForeignFormats())
        if (f->LooksLike(bytes))
            return f;
    return nullptr;
}

ForeignReading ReadForeignFile(std::string_view fileName, std::string_view bytes)
{
    ForeignReading out;
    if (bytes.size() > static_cast<size_t>(kMaxForeignFileBytes)) {
        out.Error = {0, {}, "файл больше " + std::to_string(kMaxForeignFileBytes / (1024 * 1024)) + " МБ"};
        return out;
    }
    const ForeignFormat* format = DetectForeignFormat(fileName, bytes);
    if (!format) {
        out.Error = {0, {}, UnrecognisedFormatText()};
        return out;
    }
    return format->Read(bytes);
}
