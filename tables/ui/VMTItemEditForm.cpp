/*
 * Edits one table point in a dialog, modal or not. Both ways of showing it go through Bind, which
 * fills the controls and rewrites the caption; OkClicked later writes the edits to that same
 * point.
 */
#include "VMTItemEditForm.h"

#include "MySpinEdit.h"
#include "VMTContainer.h"

#include <QLabel>

TVMTItemEdit::TVMTItemEdit(QWidget *Parent)
    : TVMTPointEditDialog(Parent, {"VMTValuesGroupBox", "VMTItemName", "SourceGroupBox", "SourceSpinEdit",
                                   "SourceUnitLabel", "OutputGroupBox", "OutputSpinEdit", "OutputUnitLabel", "OkGomb",
                                   "CancelGomb"})
{
    setObjectName(QStringLiteral("VMTItemEdit"));
}

void TVMTItemEdit::Bind(TVMTItem *aVMTItem, TVMTItemEditEditModes aEditMode)
{
    FVMTItem = aVMTItem;
    FEditMode = aEditMode;
    // The number is padded to two digits, so 7 shows as "No. 07".
    ItemNameText()->setText(aVMTItem ? tr("No. %1").arg(QString::asprintf("%02d", aVMTItem->NoIndex())) : QString());
    SourceEdit()->SetValue(aVMTItem ? aVMTItem->InputValue() : 0.0);
    OutputEdit()->SetValue(aVMTItem ? aVMTItem->OutputValue() : 0.0);
    SourceDimText()->setText(aVMTItem ? aVMTItem->InputDimStr() : QString());
    OutputDimText()->setText(aVMTItem ? aVMTItem->OutputDimStr() : QString());
    // The earlier mode's bracketed suffix goes; this mode's follows.
    QString caption = windowTitle();
    // For the caption "Point [Edit]" open is 5 and close is 11, so 7 characters go and "Point" is
    // left. Without a closing bracket the rest of the text goes.
    const int open = caption.indexOf(QStringLiteral(" ["));
    if (open >= 0) {
        const int close = caption.indexOf(QLatin1Char(']'), open);
        caption.remove(open, close < 0 ? caption.size() - open : close - open + 1);
    }
    switch (aEditMode) {
    case vmtEMode_AddNew: caption += QStringLiteral(" [") + tr("Add new") + QStringLiteral("]"); break;
    case vmtEMode_InsertNew: caption += QStringLiteral(" [") + tr("Insert new") + QStringLiteral("]"); break;
    case vmtEMode_Edit: caption += QStringLiteral(" [") + tr("Edit") + QStringLiteral("]"); break;
    case vmtEMode_NoneDef: break;
    }
    setWindowTitle(caption);
}

int TVMTItemEdit::ShowModal(TVMTItem *aVMTItem, TVMTItemEditEditModes aEditMode)
{
    Bind(aVMTItem, aEditMode);
    return exec();
}

void TVMTItemEdit::Show(TVMTItem *aVMTItem, TVMTItemEditEditModes aEditMode)
{
    Bind(aVMTItem, aEditMode);
    show();
}

void TVMTItemEdit::OkClicked()
{
    // The guarded pointer turns null if the point is deleted while the dialog is open; "Ok" then
    // closes the dialog without writing.
    if (TVMTItem *point = FVMTItem.data()) {
        point->BeginUpdate();
        point->SetInputValue(static_cast<float>(SourceEdit()->Value()));
        point->SetOutputValue(static_cast<float>(OutputEdit()->Value()));
        point->SetValueOkValid(true);
        point->EndUpdate();
    }
    accept();
}
