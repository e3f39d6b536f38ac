// Other simulators' machines and the machine for a paper: Файл → Импорт...
// (and a file dropped on the window), Файл → Экспорт...
#include "Unit1.h"

#include "FileDialogs.h"
#include "ForeignFormat.h"
#include "MachineFormat.h"
#include "InputFile.h"
#include "MachineMapping.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "PictureExport.h"
#include "StateTikz.h"
#include "TextCodec.h"
#include "WindowTexts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

namespace {

QString ImportFilters()
{
    QStringList all;
    QStringList each;
    for (const ForeignFormat* f : ForeignFormats()) {
        each << QString::fromStdString(f->Filter());
        const QString filter = QString::fromStdString(f->Filter());
        all << filter.mid(filter.indexOf('(') + 1).chopped(1);
    }
    return QStringLiteral("Машины других программ (%1)").arg(all.join(' ')) + QStringLiteral(";;")
           + each.join(QStringLiteral(";;")) + QStringLiteral(";;Все файлы (*)");
}

std::string Lines(const std::vector<std::string>& notes)
{
    std::string text;
    for (const std::string& n : notes)
        text += (text.empty() ? "" : "; ") + n;
    return text;
}

// The machine as the main window exports it: a format's own writer, or the
// state diagram laid out for a page by diagram/.
class MachineExport final : public ExportView {
public:
    explicit MachineExport(const MachineDocument& document) : document_(document) {}
    bool SaveMachine(const MachineFormat& format, const std::string& path) override
    {
        return Save(path, format.WriteMachine(document_));
    }
    bool SaveTikz(const std::string& path) override
    {
        return Save(path, {DocumentTikz(document_), {}, TextsLeftOut(document_)});
    }

private:
    static bool Save(const std::string& path, const ForeignWriting& written)
    {
        if (!written.Ok()) {
            Messages().Show(MessageId::ExportFailed, written.Error);
            return false;
        }
        const bool saved = SaveBytes(QString::fromStdString(path), written.Bytes);
        if (saved && !written.Notes.empty())
            Messages().Show(MessageId::ExportNotes, std::string(BaseName(path)) + ": " + Lines(written.Notes));
        return saved;
    }
    const MachineDocument& document_;
};

}  // namespace

bool TForm1::ImportMachineFile(const QString& path) { return OpenMachinePath(path, OpenWay::Import); }

void TForm1::MImportClick()
{
    if (!QuerySaveChanges())
        return;
    QFileDialog* dialog =
        MakeFileDialog(this, QStringLiteral("ImportDialog"), QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    dialog->setWindowTitle(QStringLiteral("Импорт машины другой программы"));
    dialog->setNameFilters(ImportFilters().split(QStringLiteral(";;")));
    RunFileDialog(dialog, ImportDialog, [this](const QString& path) { ImportMachineFile(path); });
}

bool TForm1::ExportMachineFile(const QString& path)
{
    MachineExport view(Document);
    const std::string name = path.toStdString();
    return WriteFormatOf(WritePlace::Export, name).SaveView(view, name);
}

void TForm1::MExportClick()
{
    QFileDialog* dialog =
        MakeFileDialog(this, QStringLiteral("ExportDialog"), QFileDialog::AcceptSave, QFileDialog::AnyFile);
    dialog->setWindowTitle(QStringLiteral("Экспорт машины"));
    QStringList filters;
    QStringList suffixes;
    for (const MachineFormat* f : FormatsOfferedIn(WritePlace::Export)) {
        filters << QString::fromStdString(f->Filter(WritePlace::Export));
        suffixes << QString::fromStdString(f->Extension());
    }
    dialog->setNameFilters(filters);
    const auto choose = [dialog, filters, suffixes](const QString& filter) {
        dialog->setDefaultSuffix(suffixes[std::max<qsizetype>(filters.indexOf(filter), 0)]);
    };
    connect(dialog, &QFileDialog::filterSelected, dialog, choose);
    choose(dialog->selectedNameFilter());
    RunFileDialog(dialog, ExportDialog, [this](const QString& path) { ExportMachineFile(path); });
}

// A file dropped on the window opens as Open or Import would open it, after
// the same question about a changed machine.
void TForm1::dragEnterEvent(QDragEnterEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    e->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    if (State.Running || !QuerySaveChanges())
        return;
    // Named as our file, it opens as Open opens it (its bound, its box);
    // anything else as Импорт... opens it. Either way the registry reads it.
    const bool ours = OwnMachineFormat().TakesName(path.toStdString());
    OpenMachinePath(path, ours ? OpenWay::Open : OpenWay::Import);
}
