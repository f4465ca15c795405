#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// A push button of the modem dialogs: never a default button, so Enter stays
// with the edit or choice that has the focus.
QPushButton *ModemDialogButton(QWidget *aParent, const QString &aText, const QString &aHint = QString());

// The right-aligned OK and Cancel row of a small modem dialog; Cancel rejects.
QHBoxLayout *ModemDialogOkCancelRow(QDialog *aDialog, const QString &aOkText, const QString &aCancelText,
                                    QPushButton *&aOk, QPushButton *&aCancel);
