#include "QuestionBox.h"

#include "MessageTexts.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QuestionSink* installed = nullptr;

}  // namespace

SaveAnswer QuestionBoxSink::Ask(MessageId id, const MessageArgs& args)
{
    const MessageEntry& entry = MessageEntryOf(id);
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(entry.Title), QString::fromStdString(FormatMessage(id, args)),
                    QMessageBox::NoButton, nullptr);
    box.setObjectName(id == MessageId::SaveChanges ? QStringLiteral("SaveChangesBox")
                                                   : QStringLiteral("SaveLosesCharactersBox"));
    // A file name could pass for markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
    // Only the question about a changed machine has a choice to drop it.
    QPushButton* discard = id == MessageId::SaveChanges
                               ? box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole)
                               : nullptr;
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("SaveButton"));
    if (discard)
        discard->setObjectName(QStringLiteral("DontSaveButton"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (discard && box.clickedButton() == discard)
        return SaveAnswer::DontSave;
    return SaveAnswer::Cancel;
}

QuestionSink& Questions()
{
    static QuestionBoxSink boxes;
    return installed ? *installed : boxes;
}

void SetQuestions(QuestionSink* sink) { installed = sink; }
