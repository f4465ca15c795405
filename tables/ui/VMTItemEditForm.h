#pragma once

#include "VMTEditForm.h"

#include <QPointer>

class TVMTItem;

enum TVMTItemEditEditModes : uint8_t { vmtEMode_NoneDef, vmtEMode_AddNew, vmtEMode_InsertNew, vmtEMode_Edit };

// The point editor of the older table list view: bound to one point (not
// owned), which "Ok" writes in one update bracket (making it valid). The
// caption carries the mode in square brackets.
class TVMTItemEdit : public TVMTPointEditDialog
{
    Q_OBJECT
public:
    explicit TVMTItemEdit(QWidget *Parent = nullptr);

    // Binds the point, sets the caption by the mode and runs the dialog.
    int ShowModal(TVMTItem *aVMTItem, TVMTItemEditEditModes aEditMode);
    // The same, shown without waiting.
    void Show(TVMTItem *aVMTItem, TVMTItemEditEditModes aEditMode);

    TVMTItem *VMTItem() const { return FVMTItem.data(); }
    TVMTItemEditEditModes EditMode() const { return FEditMode; }

protected:
    void OkClicked() override;

private:
    void Bind(TVMTItem *aVMTItem, TVMTItemEditEditModes aEditMode);

    QPointer<TVMTItem> FVMTItem; // not owned
    TVMTItemEditEditModes FEditMode = vmtEMode_NoneDef;
};
