#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QLineEdit;
class QSpinBox;

// Pictures saved from the diagram windows: the file written whole or not at
// all, a failure told to the user, and the size a user may ask for.

// The biggest side of an exported picture, in pixels: a PNG of 6000 by 6000
// takes about 140 MB while it is painted and a few seconds to write.
constexpr int kMaxExportSide = 6000;

// Writes the file through write, which returns false when the device failed;
// the old file stays whole until the new one is complete. A failure is told
// in the error box with the system's reason, and the result is false.
bool SaveExport(const QString& path, const std::function<bool(QIODevice&)>& write);

// Asks the size of a picture, and its file when no file was chosen before.
class PictureSizeDialog : public QDialog {
public:
    // With askPath, a row for the file with a browse button filtered by filter.
    PictureSizeDialog(const QString& title, QSize size, bool askPath, const QString& filter, QWidget* parent);
    QSize Size() const;
    QString Path() const;

    QSpinBox* Width = nullptr;
    QSpinBox* Height = nullptr;
    QLineEdit* PathEdit = nullptr;
};
