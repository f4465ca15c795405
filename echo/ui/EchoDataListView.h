#pragma once

#include "BaseTableListView.h" // TEditModeOnAccessSetting(s)
#include "MyCollection.h"
#include "MyListViewV2.h"
#include "Persistent.h"
#include "WithinUpdate.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// What the popup enabling of the echo data list views depends on.
struct TEchoDataPopupInput
{
    bool EditModeOn = false;
    bool HasCollection = false;
    int ItemCount = 0;
    bool RowSelected = false;
    bool LoadEn = false, LoadOn = false, LoadAccess = false;
    bool SaveEn = false, SaveOn = false, SaveAccess = false;
};

// The popup tags that are enabled; every other tagged entry is disabled. In edit mode
// with a collection: "Edit item" with items and a selected row; loading and saving
// with items when offered and in the access set; the three check commands with
// items. Nothing otherwise.
QSet<int> EchoDataPopupEnabledTags(const TEchoDataPopupInput &In);

// The popup tag of an access setting; -1 for the commands without a popup entry
// (moving items up and down).
int EchoDataAccessSettingTag(TEditModeOnAccessSetting Setting);

// Whether an item's values are shown or replaced, and the replacement text. Changing
// either repaints the owner view.
class TCustomBaseThSetLVShowValueValidSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TCustomBaseThSetLVShowValueValidSettings(QWidget *AOwner);

    // Into another object of this class: both values. Others: the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    bool ShowNotValidValue() const { return FShowNotValidValue; }
    void SetShowNotValidValue(bool Value);
    const QString &NotValidValueReplacmentText() const { return FNotValidValueReplacmentText; }
    void SetNotValidValueReplacmentText(const QString &Value);

protected:
    // Repaints the owner view.
    virtual void Changed();

private:
    QWidget *FOwnerView; // the owner (Qt parent)
    bool FShowNotValidValue = false;
    QString FNotValidValueReplacmentText;
};

// Frees a scratch item that belongs to no collection.
struct TScratchItemFree
{
    void operator()(TMyCollectionItem *Item) const
    {
        if (Item)
            Item->Free();
    }
};
template <class T>
using TScratchItem = std::unique_ptr<T, TScratchItemFree>;

template <class T>
TScratchItem<T> NewScratchItem()
{
    return TScratchItem<T>(TMyCollectionItem::CreateIn<T>(nullptr));
}

// What the threshold settings and echo info parameter views share: a watched holder
// whose collection is observed and shown row by row on demand, the edit-mode access
// set, the number format, the value-valid settings, the enabled state that follows the
// collection, the popup enabling, the search by item number and the frame of the edit
// commands. Subclasses answer the rows and the typed parts of the commands.
//
// The holder is watched, never owned: freed first, it is forgotten and the rows go
// empty. Edits go to the host on a scratch item, taken over only on success.
class TCustomEchoDataListView : public TMyCustomListViewV2
{
    Q_OBJECT
public:
    explicit TCustomEchoDataListView(QWidget *Parent = nullptr);
    ~TCustomEchoDataListView() override;

    int32_t ImageIndex_ItemValueChanged = 3;
    int32_t ImageIndex_ItemOk = 1;
    int32_t ImageIndex_ItemValueWrong = 2;

    TCustomBaseThSetLVShowValueValidSettings *ValueValidVisibilitySettings() const { return FValueValidVisibilitySettings; }
    // Assigns Value into the owned settings.
    void SetValueValidVisibilitySettings(TCustomBaseThSetLVShowValueValidSettings *Value);

    TEditModeOnAccessSettings EditModeOnAccessSettings() const { return FEditModeOnAccessSettings; }
    // A changed set is stored and applied.
    void SetEditModeOnAccessSettings(const TEditModeOnAccessSettings &Value);
    // Shows exactly the popup entries of the set; the item-move flag follows the two
    // move commands.
    virtual void ApplyEditModeOnAccessSettings();
    bool ItemMoveEnabled() const { return FItemMoveEnabled; }

    uint8_t DecimalNum() const { return FDecimalNum; }
    // Taken only from 0 to 9; the number format becomes "%0.<n>f".
    virtual void SetDecimalNum(uint8_t Value);
    const QString &NumberFormat() const { return FNumberFormat; }

    bool CheckEnabledState() const { return FCheckEnabledState; }
    void SetCheckEnabledState(bool Value);
    // Applied only when CheckEnabledState is off or a collection is attached.
    void SetViewEnabled(bool Value) override;

    void UpdatePopupMenuItems() override;

    // The owner-data find: from Start, the first row whose item number, as decimal
    // text, begins with Text (any case); after the last row it goes on at the first
    // when Wrap is on; -1 when none.
    int FindItem(const QString &Text, int Start, bool Wrap) const;
    // Incremental search by item number from the current row, wrapping.
    void keyboardSearch(const QString &Search) override;

    // Rows: the item count, 0 without a collection.
    int ItemCount() const override;

    // The row's check state through ItemCheckedChanged, then a repaint.
    void SetItemChecked(int Row, bool Value) override;

protected:
    // Not pure: the base's construction already asks for the rows.
    virtual std::optional<int> ItemNumber(int Row) const { return std::nullopt; }
    // Whether the attached collection is enabled.
    virtual bool CollectionEnabled() const { return false; }

    QObject *HolderObject() const { return FHolder.data(); }
    TMyCollection *Collection() const { return FCollection.data(); }
    bool HasCollection() const { return FCollection != nullptr; }
    int CollectionCount() const { return FCollection ? FCollection->Count() : 0; }
    // Whether the edit commands may run: edit mode and a collection.
    bool CommandsAllowed() const { return EditModeOn() && FCollection; }

    // Leaves the previous holder's collection and watches Holder; AttachHolder then
    // observes the collection the new holder has. Without a collection the rows go
    // empty.
    void SetHolderObject(QObject *Holder);
    // The subclass observes the collection of HolderObject() through ObserveCollection.
    virtual void AttachHolder() {}
    // Registers Link on Items (until the holder changes, goes or the view goes) and
    // shows its rows and enabled state.
    template <class TItems, class TLink>
    void ObserveCollection(TItems *Items, TLink *Link)
    {
        if (!Items)
            return;
        Items->RegisterLink(Link);
        FCollection = Items;
        FLeaveCollection = [Items = QPointer<TItems>(Items), Link] {
            if (Items)
                Items->UnRegisterLink(Link);
        };
        RefreshAllRows();
        CollectionEnabledChanged();
    }

    // Row count from the collection, repaint, row 0 selected and shown, popup states.
    void RefreshAllRows();
    // After a general change: row count again, the selected row kept while valid.
    void RecountRows();
    // The collection's enabled state, when CheckEnabledState is on.
    void CollectionEnabledChanged();
    // The row of an item that was selected or deselected in the collection.
    void ShowItemSelection(int Row, bool Selected);
    // The same for an item of the shown collection; items of others are ignored.
    template <class TItem>
    void ShowItemSelection(const TItem *Item)
    {
        if (Item && FCollection && Item->Collection() == FCollection.data())
            ShowItemSelection(Item->Index(), Item->Selected());
    }

    // The row an edit or insert command works on: the focused row when selected, else
    // the first selected one; -1 without a selection.
    int CommandRow() const;

    // Each shown row's selection, where Deletable allows it, becomes its item's
    // Selected within one update; then Items deletes its selected items.
    template <class TItems>
    void DeleteSelectedRows(TItems *Items, const std::function<bool(int Row)> &Deletable)
    {
        const QList<int> rows = SelectedRows();
        const QSet<int> chosen(rows.cbegin(), rows.cend());
        const int shown = qMin(Items->Count(), model()->rowCount());
        WithinUpdate(*Items, [&] {
            for (int i = 0; i < shown; ++i)
                Items->GetItem(i)->SetSelected(chosen.contains(i) && (!Deletable || Deletable(i)));
        });
        Items->DelAllSelectedItems();
    }

    // A scratch item (a copy of From when given) that Modify fills; the scratch item
    // when Modify reports success, null otherwise.
    template <class TItem, class TModify>
    static TScratchItem<TItem> ModifiedScratchItem(TItem *From, TModify &&Modify)
    {
        TScratchItem<TItem> scratch = NewScratchItem<TItem>();
        if (From)
            scratch->Assign(From);
        return Modify(scratch.get()) ? std::move(scratch) : TScratchItem<TItem>();
    }

    void DoDeleteItemsContents() override {}
    void DoDeleteEmptyItems() override {}
    void DoRenumbering() override {}
    void DoLoadFromFile() override {}
    void DoSaveToFile() override {}

    TEditModeOnAccessSettings FEditModeOnAccessSettings;
    bool FItemMoveEnabled = false;
    uint8_t FDecimalNum = 3;
    QString FNumberFormat = QStringLiteral("%0.3f");
    bool FCheckEnabledState = true;
    TCustomBaseThSetLVShowValueValidSettings *FValueValidVisibilitySettings; // owned (Qt child)

private:
    void LeaveCollection();
    void HolderDestroyed();

    QString FSearchText;
    QElapsedTimer FSearchTimer;
    QPointer<QObject> FHolder;             // not owned
    QPointer<TMyCollection> FCollection;   // the holder's, where the subclass's link is registered
    std::function<void()> FLeaveCollection;
    QMetaObject::Connection FHolderDestroyed;
};
