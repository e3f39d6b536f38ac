// Other simulators' machines and the machine for a paper: Файл → Импорт...
// (and a file dropped on the window), Файл → Экспорт...
#include "Unit1.h"

#include "FileDialogs.h"
#include "ForeignFormat.h"
#include "InputFile.h"
#include "MachineMapping.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "PaperTables.h"
#include "PictureExport.h"
#include "StateTikz.h"
#include "TextCodec.h"
#include "WindowTexts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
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

// The document's texts are UTF-8; a machine over "0" and "1" is saved in
// Windows-1251, so what that cannot hold is written as near as it can be.
std::string InDocumentText(QString text, const TapeAlphabet& alphabet)
{
    text.replace(QStringLiteral("→"), QStringLiteral("->"));
    if (!alphabet.IsDefault())
        return text.toStdString();
    return FromCp1251(ToCp1251(text)).toStdString();
}

std::string Lines(const std::vector<std::string>& notes)
{
    std::string text;
    for (const std::string& n : notes)
        text += (text.empty() ? "" : "; ") + n;
    return text;
}

// The exports that are no other simulator's machine, by extension.
enum class PaperKind { None, LatexTable, MarkdownTable, Tikz };
PaperKind PaperKindOf(const QString& suffix)
{
    if (suffix == QStringLiteral("tex"))
        return PaperKind::LatexTable;
    if (suffix == QStringLiteral("md"))
        return PaperKind::MarkdownTable;
    if (suffix == QStringLiteral("tikz"))
        return PaperKind::Tikz;
    return PaperKind::None;
}

}  // namespace

bool TForm1::ImportMachineFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only a regular file: a pipe would hold the window until something wrote to it.
    const FileReading file = ReadRegularFile(std::filesystem::path(path.toStdString()), kMaxForeignFileBytes);
    if (!file.Bytes) {
        Messages().Show(MessageId::ImportFailed,
                        name.toStdString() + ": " + FileProblemText(file.Problem, "машины", kMaxForeignFileBytes));
        return false;
    }
    const std::string_view view(*file.Bytes);
    const ForeignFormat* format = DetectForeignFormat(name.toStdString(), view);
    const ForeignReading reading = ReadForeignFile(name.toStdString(), view);
    if (!reading.Machine) {
        Messages().Show(MessageId::ImportFailed, name.toStdString() + ": " + reading.Error.Message());
        return false;
    }
    const ImportMapping mapped = MapForeignMachine(*reading.Machine, format->Name(), name.toStdString());
    if (!mapped.Machine) {
        Messages().Show(MessageId::ImportFailed, name.toStdString() + ": " + mapped.Error);
        return false;
    }
    NewMachine(false);
    LoadImportedMachine(*mapped.Machine, Document,
                        InDocumentText(QString::fromUtf8(CommentHeadingText()) + u'\n' + QString::fromStdString(mapped.Machine->Comment),
                                       mapped.Machine->Alphabet),
                        InDocumentText(QString::fromUtf8(TaskHeadingText()) + u'\n', mapped.Machine->Alphabet));
    // Unnamed until saved: Save asks for a .vx0 of its own.
    State.FileName.clear();
    UpdateCaption();
    ShowDocument();
    StartNewHistory();
    emit MachineReplaced();
    if (!mapped.Machine->Notes.empty())
        Messages().Show(MessageId::ImportNotes, Lines(mapped.Machine->Notes));
    return true;
}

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
    const QString suffix = QFileInfo(path).suffix().toLower();
    std::string bytes;
    std::vector<std::string> notes;
    switch (PaperKindOf(suffix)) {
    case PaperKind::LatexTable: bytes = ProgramTableLatex(Document); notes = TextsLeftOut(Document); break;
    case PaperKind::MarkdownTable: bytes = ProgramTableMarkdown(Document); notes = TextsLeftOut(Document); break;
    case PaperKind::Tikz: bytes = DocumentTikz(Document); notes = TextsLeftOut(Document); break;
    case PaperKind::None: {
        const ForeignFormat* format = DetectForeignFormat(path.toStdString(), {});
        if (!format)
            format = DefaultForeignFormat();
        const ForeignMachine machine = ForeignOfDocument(Document);
        const ForeignWriting written = format->Write(machine);
        if (!written.Ok()) {
            Messages().Show(MessageId::ExportFailed, written.Error);
            return false;
        }
        bytes = written.Bytes;
        notes = machine.Notes;
        notes.insert(notes.end(), written.Notes.begin(), written.Notes.end());
        break;
    }
    }
    const bool saved = SaveBytes(path, bytes);
    if (saved && !notes.empty())
        Messages().Show(MessageId::ExportNotes, QFileInfo(path).fileName().toStdString() + ": " + Lines(notes));
    return saved;
}

void TForm1::MExportClick()
{
    QFileDialog* dialog =
        MakeFileDialog(this, QStringLiteral("ExportDialog"), QFileDialog::AcceptSave, QFileDialog::AnyFile);
    dialog->setWindowTitle(QStringLiteral("Экспорт машины"));
    QStringList filters;
    QStringList suffixes;
    for (const ForeignFormat* f : ForeignFormats()) {
        filters << QString::fromStdString(f->Filter());
        suffixes << QString::fromStdString(f->Extension());
    }
    filters << QStringLiteral("Таблица LaTeX (*.tex)") << QStringLiteral("Таблица Markdown (*.md)")
            << QStringLiteral("Диаграмма состояний TikZ (*.tikz)");
    suffixes << QStringLiteral("tex") << QStringLiteral("md") << QStringLiteral("tikz");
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
    if (QFileInfo(path).suffix().compare(QStringLiteral("vx0"), Qt::CaseInsensitive) == 0)
        OpenDialog1CanClose(path);
    else
        ImportMachineFile(path);
}
