/*
 * Supplies its own edit-mode menu in place of the base view's and decides which entries can be
 * used. The constructor fills the menu; after that, four file flags inherited from the base drive
 * the file entries. Each setter stores its flag and calls ApplyFileModes, which sets visibility
 * and then has UpdatePopupMenuItems set enabling. Clicks and shortcuts are carried out by the base
 * class.
 */
#include "MyListView.h"

#include <QKeyEvent>

// The base constructor leaves the menu empty, so it is filled here. Virtual calls made in a
// constructor stop at this class, so overrides in a further subclass don't run yet.
TMyCustomListView::TMyCustomListView(QWidget *Parent) : TMyCustomListViewV2(Parent)
{
    SetCheckBoxColumn(0);
    BuildEditModePopupMenu();
    UpdatePopupMenuItems();
}

void TMyCustomListView::BuildEditModePopupMenu()
{
    QMenu *m = EditModePopupMenu();
    using namespace lvtag;
    const QString sep = QStringLiteral("-");
    AddMenuItem(m, Edit, tr("Edit item"), QKeySequence(Qt::Key_Return), true, false);
    AddMenuItem(m, Add, tr("Add new item"), QKeySequence(Qt::CTRL | Qt::Key_Insert), true, false);
    AddMenuItem(m, Insert, tr("Insert new item"), QKeySequence(Qt::SHIFT | Qt::Key_Insert), true, false);
    AddMenuItem(m, DelItems, tr("Delete item(s)"), QKeySequence(Qt::CTRL | Qt::Key_Delete), true, false);
    AddMenuItem(m, DelContents, tr("Delete the item(s) contents"), QKeySequence(Qt::SHIFT | Qt::Key_Delete), true,
                false);
    AddMenuItem(m, Sep105, sep, {}, true, true);
    AddMenuItem(m, SelAll, tr("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A), true, false);
    AddMenuItem(m, DeSelAll, tr("Deselect all"), {}, true, false);
    AddMenuItem(m, SelInvert, tr("Select invert"), {}, true, false);
    AddMenuItem(m, Sep109, sep, {}, true, true);
    AddMenuItem(m, DelEmpty, tr("Delete \"Empty\" items"), {}, true, false);
    AddMenuItem(m, Renumbering, tr("Renumbering"), {}, false, false);
    AddMenuItem(m, Sep112, sep, {}, false, true);
    AddMenuItem(m, LoadFromFile, tr("Load from file..."), {}, false, false);
    AddMenuItem(m, SaveToFile, tr("Save to file..."), {}, false, false);
    ApplyFileModes();
}

void TMyCustomListView::ApplyFileModes()
{
    using namespace lvtag;
    // On decides whether an entry is seen, and En together with On whether it can be used: load On
    // with En off shows a greyed entry.
    ShowMenuItem(Sep112, FSaveModeOn || FLoadModeOn);
    ShowMenuItem(LoadFromFile, FLoadModeOn);
    ShowMenuItem(SaveToFile, FSaveModeOn);
    UpdatePopupMenuItems();
}

void TMyCustomListView::SetSaveModeEn(bool Value)
{
    FSaveModeEn = Value;
    ApplyFileModes();
}

void TMyCustomListView::SetLoadModeEn(bool Value)
{
    FLoadModeEn = Value;
    ApplyFileModes();
}

void TMyCustomListView::SetSaveModeOn(bool Value)
{
    FSaveModeOn = Value;
    ApplyFileModes();
}

void TMyCustomListView::SetLoadModeOn(bool Value)
{
    FLoadModeOn = Value;
    ApplyFileModes();
}

void TMyCustomListView::UpdatePopupMenuItems()
{
    // Starting from all disabled keeps Renumbering off, since nothing below enables it.
    DisableAllMenuItems();
    if (!EditModeOn())
        return;
    using namespace lvtag;
    for (int tag : {Edit, Add, Insert, DelItems, DelContents, SelAll, DeSelAll, SelInvert, DelEmpty})
        EnableMenuItem(tag, true);
    EnableMenuItem(LoadFromFile, FLoadModeEn && FLoadModeOn);
    EnableMenuItem(SaveToFile, FSaveModeEn && FSaveModeOn);
}

// A plain Delete in edit mode clears the selected rows' contents.
void TMyCustomListView::keyPressEvent(QKeyEvent *Event)
{
    // Unlike the base handler, this doesn't look at the menu entry's state.
    if (EditModeOn() && Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::NoModifier) {
        DoDeleteItemsContents();
        Event->accept();
        return;
    }
    TMyCustomListViewV2::keyPressEvent(Event);
}
