/*
 * Builds the buttons that the modem dialogs share, singly or as a row.
 */
#include "ModemDialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QPushButton *ModemDialogButton(QWidget *aParent, const QString &aText, const QString &aHint)
{
    auto *b = new QPushButton(aText, aParent);
    b->setToolTip(aHint);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *ModemDialogOkCancelRow(QDialog *aDialog, const QString &aOkText, const QString &aCancelText,
                                    QPushButton *&aOk, QPushButton *&aCancel)
{
    // The row has no parent yet, so the caller must add it to a layout. Cancel is connected here,
    // but aOk is not: the caller must connect it.
    auto *row = new QHBoxLayout;
    row->addStretch();
    aOk = ModemDialogButton(aDialog, aOkText);
    aCancel = ModemDialogButton(aDialog, aCancelText);
    row->addWidget(aOk);
    row->addWidget(aCancel);
    QObject::connect(aCancel, &QPushButton::clicked, aDialog, &QDialog::reject);
    return row;
}
