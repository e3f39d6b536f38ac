#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

// The program's file dialogs are Qt's own, each made for one use and gone
// when it ends: none is built at start-up or watches a folder between uses,
// and no file chosen in an earlier use stays selected beside a name typed
// now (the dialog would then return both and choose neither).

// A new dialog over parent, named, in the mode given; DontUseNativeDialog is
// set before any other setting, as Qt asks.
QFileDialog* MakeFileDialog(QWidget* parent, const QString& name, QFileDialog::AcceptMode accept,
                            QFileDialog::FileMode mode);

// Runs a dialog of MakeFileDialog modally, `shown` pointing at it meanwhile,
// and deletes it. chosen, when given, is the close query: it runs when the
// user confirms a file, before the dialog closes. The dialog comes back at
// the size the user gave the last one of its name. The files confirmed, or
// none on Cancel.
QStringList RunFileDialog(QFileDialog* dialog, QFileDialog*& shown,
                          const std::function<void(const QString&)>& chosen = {});
