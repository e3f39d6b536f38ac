#include "MessageBoxSink.h"

#include "MessageTexts.h"
#include "WindowHints.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// What every box of the program has beyond its texts.
void Prepare(QMessageBox& box)
{
    // The text as it stands: a path or a reason could pass for markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // Minimised, the box would leave every window blocked and nothing to click.
    AskForNoMinimiseButton(&box);
}

MessageSink* installed = nullptr;
ErrorBoxFunction errorBox;

}  // namespace

void MessageBoxSink::Show(MessageId id, const MessageArgs& args)
{
    const MessageEntry& entry = MessageEntryOf(id);
    QMessageBox box(ToQtIcon(entry.Icon), QString::fromUtf8(entry.Title), QString::fromStdString(FormatMessage(id, args)),
                    QMessageBox::Ok, nullptr);
    Prepare(box);
    box.exec();
}

MessageSink& Messages()
{
    static MessageBoxSink boxes;
    return installed ? *installed : boxes;
}

void SetMessages(MessageSink* sink) { installed = sink; }

void ShowErrorBox(const QString& message)
{
    if (errorBox) {
        errorBox(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    nullptr);
    Prepare(box);
    box.exec();
}

void SetErrorBox(ErrorBoxFunction box) { errorBox = std::move(box); }

void ShowWriteFailure(const QString& path, const QString& reason)
{
    const QString argument =
        QStringLiteral("%1: %2").arg(path, QString::fromStdString(RussianSystemReason(reason.toStdString())));
    Messages().Show(MessageId::FileWriteFailed, argument.toStdString());
}
