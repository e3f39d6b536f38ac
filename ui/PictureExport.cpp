#include "PictureExport.h"

#include "MessageBoxSink.h"
#include "MessageTexts.h"
#include "Messages.h"
#include "SaveFile.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace {

QString InRussian(const QString& reason) { return QString::fromStdString(RussianSystemReason(reason.toStdString())); }

}  // namespace

bool SaveBytes(const QString& path, std::string_view bytes)
{
    const SaveOutcome saved = ReplaceFile(QFile::encodeName(path).toStdString(), bytes);
    if (saved.Error == 0)
        return true;
    const QString reason = QString::fromLocal8Bit(std::strerror(saved.Error));
    if (saved.Cut) {
        const QString argument = QStringLiteral("%1: %2").arg(path, InRussian(reason));
        Messages().Show(MessageId::FileWriteIncomplete, argument.toStdString());
    } else {
        ShowWriteFailure(path, reason);
    }
    return false;
}

bool SaveExport(const QString& path, const std::function<bool(QIODevice&)>& make)
{
    // Made whole in memory first: a picture is written only once it is all
    // there, and in the one save with the machines.
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    if (!make(made)) {
        // Qt's writers give no reason; what fails them in memory is memory.
        ShowWriteFailure(path, QString::fromLocal8Bit(std::strerror(ENOMEM)));
        return false;
    }
    const QByteArray& bytes = made.data();
    return SaveBytes(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

namespace {

// As wide as a dialog must be for a window manager to show its whole title:
// the title drawn bold beside the frame's icon and its three buttons.
int TitleWidth(const QWidget& dialog)
{
    constexpr int kFrameButtons = 4 * 24;
    QFont bold = dialog.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + kFrameButtons + 24;
}

} // namespace

PictureSizeDialog::PictureSizeDialog(const QString& title, QSize size, bool askPath, const QString& filter,
                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(title);
    setMinimumWidth(TitleWidth(*this));
    Width = new QSpinBox(this);
    Width->setObjectName(QStringLiteral("ExportWidth"));
    Height = new QSpinBox(this);
    Height->setObjectName(QStringLiteral("ExportHeight"));
    for (QSpinBox* box : {Width, Height}) {
        box->setRange(16, kMaxExportSide);
        box->setSuffix(QStringLiteral(" пикс."));
    }
    Width->setValue(size.width());
    Height->setValue(size.height());
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Ширина:"), Width);
    form->addRow(QStringLiteral("Высота:"), Height);
    if (askPath) {
        PathEdit = new QLineEdit(this);
        PathEdit->setObjectName(QStringLiteral("ExportPath"));
        auto* browse = new QPushButton(QStringLiteral("Обзор..."), this);
        browse->setObjectName(QStringLiteral("ExportBrowse"));
        connect(browse, &QPushButton::clicked, this, [this, filter] {
            const QString name = QFileDialog::getSaveFileName(this, windowTitle(), PathEdit->text(), filter, nullptr,
                                                              QFileDialog::DontUseNativeDialog);
            if (!name.isEmpty())
                PathEdit->setText(name);
        });
        auto* pathRow = new QHBoxLayout;
        pathRow->addWidget(PathEdit, 1);
        pathRow->addWidget(browse);
        form->addRow(QStringLiteral("Файл:"), pathRow);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ExportButtons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Сохранить"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!PathEdit || !PathEdit->text().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QSize PictureSizeDialog::Size() const { return {Width->value(), Height->value()}; }

QString PictureSizeDialog::Path() const { return PathEdit ? PathEdit->text() : QString(); }
