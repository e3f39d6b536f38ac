#include "MachineFormat.h"

#include "ForeignFormat.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineMapping.h"
#include "MessageTexts.h"
#include "Messages.h"
#include "PaperTables.h"
#include "StateGraph.h"
#include "WindowTexts.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The .vx0 file of this program, both revisions (files/MachineFile.h).
class OwnFileFormat final : public MachineFormat {
public:
    std::string Id() const override { return "vx0"; }
    std::string Name() const override { return "Машина Тьюринга"; }
    std::string FilterTitle() const override { return "Машина Тьюринга"; }
    std::vector<std::string> Extensions() const override { return {"vx0"}; }
    bool LooksLike(std::string_view bytes) const override { return bytes.substr(0, 8) == "Vexmor 0"; }
    bool Reads() const override { return true; }

    MachineOpening ReadMachine(std::string_view, std::string_view bytes) const override
    {
        MachineOpening out;
        out.Format = this;
        if (bytes.size() > static_cast<size_t>(kMaxMachineFileBytes)) {
            out.Failure = OpenFailure::Damaged;
            out.Why = MessageEntryOf(MessageId::BadFileFormat).Text;
            out.Detail = "too large";
            return out;
        }
        MachineFileReading reading = ReadMachineFile(bytes);
        if (!reading.File) {
            out.Failure = reading.Failure == ReadFailure::BadSignature ? OpenFailure::NotMachineFile : OpenFailure::Damaged;
            // The words of the window's box.
            out.Why = MessageEntryOf(MessageId::BadFileFormat).Text;
            out.Detail = reading.Reason;
            if (out.Failure == OpenFailure::Damaged)
                out.DamagedAt = reading.Offset;
            return out;
        }
        out.Load = [file = std::make_shared<const MachineFile>(std::move(*reading.File))](MachineDocument& document,
                                                                                          MessageSink& sink) {
            LoadMachineDocument(*file, document, sink);
        };
        return out;
    }

    ForeignWriting WriteMachine(const MachineDocument& document) const override
    {
        return {WriteMachineFile(CaptureMachineFile(document)), {}, {}};
    }
};

// The program table for a paper: written, never read.
class PaperTableFormat final : public MachineFormat {
public:
    using Writer = std::string (*)(const MachineDocument&);
    PaperTableFormat(std::string id, std::string title, std::string extension, Writer writer)
        : id_(std::move(id)), title_(std::move(title)), extension_(std::move(extension)), writer_(writer)
    {
    }
    std::string Id() const override { return id_; }
    std::string Name() const override { return title_; }
    std::string FilterTitle() const override { return title_; }
    std::vector<std::string> Extensions() const override { return {extension_}; }
    bool Exported() const override { return true; }
    ForeignWriting WriteMachine(const MachineDocument& document) const override
    {
        return {writer_(document), {}, TextsLeftOut(document)};
    }

private:
    std::string id_;
    std::string title_;
    std::string extension_;
    Writer writer_;
};

// The state diagram as a graph for Graphviz: the machine alone makes it.
class GraphFormat final : public MachineFormat {
public:
    std::string Id() const override { return "dot"; }
    std::string Name() const override { return "DOT"; }
    std::string FilterTitle() const override { return "Граф DOT"; }
    std::vector<std::string> Extensions() const override { return {"gv", "dot"}; }
    bool OfferedIn(WritePlace place) const override { return place == WritePlace::StateDiagram; }
    ForeignWriting WriteMachine(const MachineDocument& document) const override
    {
        return {StateGraphDot(BuildStateGraph(document)), {}, {}};
    }
};

// A format drawn by a window: written only through its view.
class DrawnFormat : public MachineFormat {
public:
    bool WritesMachine() const override { return false; }
    ForeignWriting WriteMachine(const MachineDocument&) const override { return {{}, DrawnFormatText(), {}}; }
};

// The state diagram in TikZ: needs diagram/'s layout. The main window's
// Export lays the machine out for a page; the diagram's window writes it
// as it shows it.
class TikzFormat final : public DrawnFormat {
public:
    std::string Id() const override { return "tikz"; }
    std::string Name() const override { return "TikZ"; }
    std::string FilterTitle() const override { return "Диаграмма состояний TikZ"; }
    std::string FilterTitle(WritePlace place) const override
    {
        return place == WritePlace::StateDiagram ? "Рисунок TikZ для LaTeX" : FilterTitle();
    }
    std::vector<std::string> Extensions() const override { return {"tikz"}; }
    bool Exported() const override { return true; }
    bool OfferedIn(WritePlace place) const override
    {
        return place == WritePlace::Export || place == WritePlace::StateDiagram;
    }
    bool SaveView(ExportView& view, const std::string& path) const override { return view.SaveTikz(path); }
};

// A picture of either diagram, painted by its window (ui/).
class PictureFormat final : public DrawnFormat {
public:
    PictureFormat(std::string id, std::string name, bool raster) : id_(std::move(id)), name_(std::move(name)), raster_(raster) {}
    std::string Id() const override { return id_; }
    std::string Name() const override { return name_; }
    std::string FilterTitle() const override { return "Рисунок " + name_; }
    std::vector<std::string> Extensions() const override { return {id_}; }
    bool Picture() const override { return true; }
    bool AsksSize() const override { return raster_; }
    bool OfferedIn(WritePlace place) const override
    {
        return place == WritePlace::StateDiagram || place == WritePlace::SpaceTime;
    }
    bool SaveView(ExportView& view, const std::string& path) const override
    {
        return raster_ ? view.SaveRasterPicture(path) : view.SaveVectorPicture(path);
    }

private:
    std::string id_;
    std::string name_;
    bool raster_;
};

}  // namespace

bool ExportView::SaveMachine(const MachineFormat&, const std::string&) { return false; }
bool ExportView::SaveTikz(const std::string&) { return false; }
bool ExportView::SaveVectorPicture(const std::string&) { return false; }
bool ExportView::SaveRasterPicture(const std::string&) { return false; }

std::string MachineFormat::Filter(WritePlace place) const
{
    const std::string own = Filter();
    return FilterTitle(place) + own.substr(FilterTitle().size());
}

std::string MachineFormat::Filter() const
{
    std::string patterns;
    for (const std::string& ext : Extensions())
        patterns += (patterns.empty() ? "*." : " *.") + ext;
    return FilterTitle() + " (" + patterns + ")";
}

std::string MachineFormat::DottedExtensions(std::string_view between) const
{
    std::string out;
    for (const std::string& ext : Extensions())
        out += (out.empty() ? std::string() : std::string(between)) + "." + ext;
    return out;
}

std::string MachineFormat::Described() const { return DottedExtensions(" или ") + " (" + Name() + ")"; }

bool MachineFormat::TakesName(std::string_view fileName) const
{
    const std::string ext = LowerExtension(fileName);
    const std::vector<std::string> all = Extensions();
    return std::find(all.begin(), all.end(), ext) != all.end();
}

MachineOpening MachineFormat::ReadMachine(std::string_view, std::string_view) const
{
    MachineOpening out;
    out.Format = this;
    out.Failure = OpenFailure::Unrecognised;
    out.Why = UnrecognisedFormatText();
    out.Detail = out.Why;
    return out;
}

const MachineFormat& OwnMachineFormat()
{
    static const OwnFileFormat own;
    return own;
}

const std::vector<const MachineFormat*>& MachineFormats()
{
    static const PaperTableFormat latex("latex", "Таблица LaTeX", "tex", &ProgramTableLatex);
    static const PaperTableFormat markdown("markdown", "Таблица Markdown", "md", &ProgramTableMarkdown);
    static const PictureFormat svg("svg", "SVG", false);
    static const PictureFormat png("png", "PNG", true);
    static const GraphFormat graph;
    static const TikzFormat tikz;
    static const std::vector<const MachineFormat*> all = [] {
        std::vector<const MachineFormat*> formats{&OwnMachineFormat()};
        for (const ForeignFormat* f : ForeignFormats())
            formats.push_back(f);
        formats.push_back(&latex);
        formats.push_back(&markdown);
        formats.push_back(&svg);
        formats.push_back(&png);
        formats.push_back(&graph);
        formats.push_back(&tikz);
        return formats;
    }();
    return all;
}

std::vector<const MachineFormat*> FormatsOfferedIn(WritePlace place)
{
    std::vector<const MachineFormat*> out;
    for (const MachineFormat* f : MachineFormats())
        if (f->OfferedIn(place))
            out.push_back(f);
    return out;
}

const MachineFormat& WriteFormatOf(WritePlace place, std::string_view fileName)
{
    const std::vector<const MachineFormat*> offered = FormatsOfferedIn(place);
    for (const MachineFormat* f : offered)
        if (f->TakesName(fileName))
            return *f;
    return *offered.front();
}

const MachineFormat* MachineFormatById(std::string_view id)
{
    for (const MachineFormat* f : MachineFormats())
        if (f->Id() == id)
            return f;
    return nullptr;
}

const MachineFormat* ReadFormatOf(std::string_view fileName, std::string_view bytes, bool byContent)
{
    // Our file's signature is certain, whatever the name: a machine saved
    // under another extension opens as it always has.
    if (OwnMachineFormat().LooksLike(bytes))
        return &OwnMachineFormat();
    for (const MachineFormat* f : MachineFormats())
        if (f->Reads() && f->TakesName(fileName))
            return f;
    if (!byContent)
        return nullptr;
    for (const MachineFormat* f : MachineFormats())
        if (f->Reads() && f->LooksLike(bytes))
            return f;
    return nullptr;
}

MachineOpening OpenMachine(std::string_view fileName, std::string_view bytes, MachineDocument& document,
                           MessageSink& sink, OpenWay way, const std::function<void()>& replacing)
{
    const MachineFormat* format = ReadFormatOf(fileName, bytes, way != OpenWay::Open);
    if (!format && way != OpenWay::Import)
        format = &OwnMachineFormat();
    MachineOpening opening;
    if (format) {
        opening = format->ReadMachine(fileName, bytes);
    } else {
        opening.Failure = OpenFailure::Unrecognised;
        opening.Why = UnrecognisedFormatText();
        opening.Detail = opening.Why;
    }
    if (!opening.Opened())
        return opening;
    if (replacing)
        replacing();
    opening.Load(document, sink);
    opening.Load = {};
    return opening;
}

void ShowOpenFailure(const MachineOpening& opening, std::string_view fileName, MessageSink& sink)
{
    if (opening.Format && !opening.Format->Foreign())
        sink.Show(MessageId::BadFileFormat, {});
    else
        sink.Show(MessageId::ImportFailed, std::string(BaseName(fileName)) + ": " + opening.Why);
}

std::string_view BaseName(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string LowerExtension(std::string_view fileName)
{
    const std::string_view base = BaseName(fileName);
    const size_t dot = base.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    std::string ext(base.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}
