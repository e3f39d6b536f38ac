#include "FileDialogs.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QCompleter>
#include <QHash>

#include <memory>

namespace {

// Each dialog's last size, by name, for the program's lifetime.
QHash<QString, QByteArray>& Geometries()
{
    static QHash<QString, QByteArray> geometries;
    return geometries;
}

}  // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const QString& name, QFileDialog::AcceptMode accept,
                            QFileDialog::FileMode mode)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(accept);
    dialog->setFileMode(mode);
    return dialog;
}

QStringList RunFileDialog(QFileDialog* dialog, QFileDialog*& shown, const std::function<void(const QString&)>& chosen)
{
    const std::unique_ptr<QFileDialog> owned(dialog);
    if (const auto geometry = Geometries().constFind(dialog->objectName()); geometry != Geometries().cend())
        dialog->restoreGeometry(*geometry);
    if (chosen)
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, chosen);
    shown = dialog;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    shown = nullptr;
    Geometries().insert(dialog->objectName(), dialog->saveGeometry());
    // Enter on a typed name closes the dialog with its completion list still
    // the open popup, which would swallow the next key typed in the window
    // until the dialog is gone.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
        if (completer->popup()->isVisible())
            completer->popup()->hide();
    return accepted ? dialog->selectedFiles() : QStringList();
}
