// Every kind of file the window writes, with writes that fail: the machine
// saved through its menu, each export, each picture of the state diagram and
// of the run. The failure is told with its reason, the old file stays byte
// for byte, and nothing is left beside it.
#include "FailingWrites.h"
#include "MachineFormat.h"
#include "PictureExport.h"
#include "RunRecord.h"
#include "SpaceTimeWindow.h"
#include "StateDiagramWindow.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const QByteArray kOld = "the old file\n";

class FailedSaves : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The machine has a command, so that every picture has an edge.
        form->Document.SetCellText(1, 1, "1>1");
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Saves the machine under its name with the tool bar's Save.
    void SaveMachine(const QString& path)
    {
        form->State.FileName = path.toStdString();
        Click(form->TBSave);
    }

    // The main window's Export with the name typed into its dialog. The
    // dialog's "replace?" comes while the key that typed the name is still
    // being handled, so another timer answers it Yes.
    void ExportMachine(const QString& path)
    {
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
        });
        answer.start();
        AnswerFileDialog(QStringLiteral("ExportDialog"), path, [&] { form->MExport->trigger(); });
    }

    // The state diagram's picture, once the window has drawn it.
    void ExportDiagram(const QString& path)
    {
        auto* window = form->findChild<StateDiagramWindow*>(QStringLiteral("StateDiagramWindow"));
        ASSERT_NE(window, nullptr);
        if (!window->isVisible())
            ClickButton("TBStateDiagram");
        for (int i = 0; i < 500 && (window->LayoutPending() || window->Layout().Nodes.empty()); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QTest::qWait(5);
        }
        window->ExportTo(path, QSize(200, 150));
    }

    // The run's picture: a head walking right over five cells.
    static void ExportRun(const QString& path)
    {
        RunRecord record;
        RunRecord::TapeBytes tape{};
        record.Begin(tape, 10, 2, 0);
        for (int32_t i = 0; i < 5; ++i)
            record.Append(10 + i, RunRecord::Empty, RunRecord::One, 1, 1, 1);
        if (WriteFormatOf(WritePlace::SpaceTime, path.toStdString()).AsksSize())
            SpaceTime::ExportPng(record, path, QSize(200, 150));
        else
            SpaceTime::ExportSvg(record, path, QSize(200, 150));
    }

    struct Kind {
        QString File;
        std::function<void(FailedSaves&, const QString&)> Save;
    };

    std::vector<Kind> Kinds() const
    {
        std::vector<Kind> kinds{{"machine.vx0", &FailedSaves::SaveMachine}};
        // Every file each place writes, by the registry.
        for (const MachineFormat* format : FormatsOfferedIn(WritePlace::Export))
            kinds.push_back({"export." + QString::fromStdString(format->Extension()), &FailedSaves::ExportMachine});
        for (const MachineFormat* format : FormatsOfferedIn(WritePlace::StateDiagram))
            for (const std::string& ext : format->Extensions())
                kinds.push_back({"state." + QString::fromStdString(ext), &FailedSaves::ExportDiagram});
        for (const MachineFormat* format : FormatsOfferedIn(WritePlace::SpaceTime))
            kinds.push_back({"run." + QString::fromStdString(format->Extension()),
                             [](FailedSaves&, const QString& path) { ExportRun(path); }});
        return kinds;
    }

    QByteArray Read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    void WriteOld(const QString& path) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kOld);
    }

    QTemporaryDir dir;
};

// Each kind saves at all, so that a failure below is the limit's doing.
TEST_F(FailedSaves, EveryKindIsSavedWhenNothingFails)
{
    for (const Kind& kind : Kinds()) {
        sink.shown.clear();
        const QString path = Path(kind.File);
        WriteOld(path);
        kind.Save(*this, path);
        EXPECT_TRUE(sink.shown.empty() || sink.shown.back().Id == MessageId::ExportNotes)
            << kind.File.toStdString() << ": " << sink.shown.back().Text;
        const QByteArray now = Read(path);
        EXPECT_NE(now, kOld) << kind.File.toStdString();
        EXPECT_GT(now.size(), 64) << kind.File.toStdString();
        QFile::remove(path);
    }
}

// Under a file-size limit, in a folder that takes new files (the file is
// replaced) and in one that does not (the file is written where it stands,
// growing first): told, with the reason, and the old file whole.
TEST_F(FailedSaves, AWriteThatFailsIsToldAndKeepsTheOldFile)
{
    for (const bool locked : {false, true}) {
        for (const Kind& kind : Kinds()) {
            SCOPED_TRACE(kind.File.toStdString() + (locked ? " in a locked folder" : ""));
            sink.shown.clear();
            const QString path = Path(kind.File);
            WriteOld(path);
            {
                std::optional<LockedFolder> lock;
                if (locked)
                    lock.emplace(dir.path().toStdString(), path.toStdString());
                FileSizeLimit limit(32);
                kind.Save(*this, path);
            }
            ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
            EXPECT_EQ(sink.shown[0].Text, "Не удалось записать файл " + path.toStdString() + ": Файл слишком велик");
            EXPECT_EQ(Read(path), kOld);
            EXPECT_EQ(NamesIn(dir.path().toStdString()), std::set<std::string>{kind.File.toStdString()});
            QFile::remove(path);
        }
    }
}

// A locked folder takes no new file: a save of one is refused and makes none.
TEST_F(FailedSaves, ALockedFolderTakesNoNewFile)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.File.toStdString());
        sink.shown.clear();
        const QString path = Path(kind.File);
        {
            LockedFolder lock(dir.path().toStdString(), std::vector<std::string>{});
            kind.Save(*this, path);
        }
        ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
        EXPECT_EQ(sink.shown[0].Text, "Не удалось записать файл " + path.toStdString() + ": Доступ запрещён");
        EXPECT_TRUE(NamesIn(dir.path().toStdString()).empty());
    }
}

// A full device is written where it stands, never replaced by a file (as
// root a rename would put a file in place of /dev/full).
TEST_F(FailedSaves, AFullDeviceIsToldAndStaysADevice)
{
    SaveMachine(QStringLiteral("/dev/full"));
    ExportDiagram(QStringLiteral("/dev/full"));
    ExportRun(QStringLiteral("/dev/full"));
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>(3, MessageId::FileWriteFailed));
    for (const auto& shown : sink.shown)
        EXPECT_EQ(shown.Text, "Не удалось записать файл /dev/full: Нет свободного места на устройстве");
    struct stat info {};
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A picture is made whole in memory before a byte is written; one that
// could not be made is told, and the old file stays.
TEST_F(FailedSaves, APictureThatCannotBeMadeIsToldAndKeepsTheOldFile)
{
    const QString path = Path("picture.png");
    WriteOld(path);
    EXPECT_FALSE(SaveExport(path, [](QIODevice& device) {
        device.write("half a pict");
        return false;
    }));
    ASSERT_EQ(sink.Ids(), std::vector<MessageId>{MessageId::FileWriteFailed});
    EXPECT_EQ(sink.shown[0].Text, "Не удалось записать файл " + path.toStdString() + ": Невозможно выделить память");
    EXPECT_EQ(Read(path), kOld);
    EXPECT_EQ(NamesIn(dir.path().toStdString()), std::set<std::string>{"picture.png"});
}

}  // namespace
