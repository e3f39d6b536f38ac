#include "PictureExport.h"

#include "MessageBoxSink.h"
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

#include <cstring>
#include <string>
#include <string_view>

bool SaveExport(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    // Made whole in memory, then saved as a machine is: the old file stays
    // until the new one is complete, and a kill leaves nothing beside it.
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    if (!write(made)) {
        // A picture that could not be made leaves the device without a reason.
        const QString reason = made.errorString().isEmpty() ? QStringLiteral("Unknown error") : made.errorString();
        ShowWriteFailure(path, reason);
        return false;
    }
    const QByteArray& bytes = made.data();
    const SaveOutcome saved =
        ReplaceFile(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (saved.Error != 0) {
        ShowWriteFailure(path, QString::fromLocal8Bit(std::strerror(saved.Error)));
        return false;
    }
    return true;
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
