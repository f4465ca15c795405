#pragma once

#include "MyListViewV2.h"

// The older house list view: the owner-drawn list view with its five styles,
// cut texts and tagged edit-mode menu, with the older menu (no check or move
// entries, "Renumbering" hidden), its own enabling rules, a plain Delete that
// clears the selected rows' contents in edit mode, and the check box (when on)
// always in the first column.
class TMyCustomListView : public TMyCustomListViewV2
{
    Q_OBJECT
public:
    explicit TMyCustomListView(QWidget *Parent = nullptr);

    // Whether the file commands are enabled (En) and shown (On).
    bool SaveModeEn() const { return FSaveModeEn; }
    void SetSaveModeEn(bool Value);
    bool LoadModeEn() const { return FLoadModeEn; }
    void SetLoadModeEn(bool Value);
    bool SaveModeOn() const { return FSaveModeOn; }
    void SetSaveModeOn(bool Value);
    bool LoadModeOn() const { return FLoadModeOn; }
    void SetLoadModeOn(bool Value);

    void BuildEditModePopupMenu() override;
    // In edit mode: edit, add, insert, both deletes, the selection commands and
    // "Delete "Empty" items"; the file commands by their modes; else nothing.
    void UpdatePopupMenuItems() override;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    // The check box stays in the first column.
    using TMyCustomListViewV2::SetCheckBoxColumn;
    void ApplyFileModes();
};
