#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>
#include <string_view>

class QIODevice;
class QLineEdit;
class QSpinBox;

// Files saved from the windows (machines, exports, pictures): the file
// written whole or not at all, a failure told to the user, and the size a
// user may ask for a picture.

// The biggest side of an exported picture, in pixels: a PNG of 6000 by 6000
// takes about 140 MB while it is painted and a few seconds to write.
constexpr int kMaxExportSide = 6000;

// Saves the bytes as path through ReplaceFile: the old file stays whole until
// the new one is complete. A failure is told in the error box with the
// system's reason (a file written where it stands and cut, as damaged), and
// the result is false.
bool SaveBytes(const QString& path, std::string_view bytes);

// Makes the file in memory through make, which returns false when it could
// not, and saves it as SaveBytes does. A file not made is told too.
bool SaveExport(const QString& path, const std::function<bool(QIODevice&)>& make);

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
