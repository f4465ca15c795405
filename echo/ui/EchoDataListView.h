#pragma once

#include "BaseTableListView.h" // TEditModeOnAccessSetting(s)
#include "MyCollection.h"
#include "MyListViewV2.h"
#include "Persistent.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <cstdint>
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

// The same settings for the echo info parameter view.
class TCustomBaseEIPLVShowValueValidSettings : public TCustomBaseThSetLVShowValueValidSettings
{
    Q_OBJECT
public:
    using TCustomBaseThSetLVShowValueValidSettings::TCustomBaseThSetLVShowValueValidSettings;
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

// What the threshold settings and echo info parameter views share: an observed
// collection shown row by row on demand, the edit-mode access set, the number format,
// the enabled state that follows the collection, the popup enabling and the search by
// item number. Subclasses answer the rows and run the commands.
class TCustomEchoDataListView : public TMyCustomListViewV2
{
    Q_OBJECT
public:
    explicit TCustomEchoDataListView(QWidget *Parent = nullptr);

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

protected:
    // Not pure: the base's construction already asks for the rows.
    virtual bool HasCollection() const { return false; }
    virtual int CollectionCount() const { return 0; }
    virtual std::optional<int> ItemNumber(int Row) const { return std::nullopt; }
    // Whether the attached collection is enabled.
    virtual bool CollectionEnabled() const { return false; }

    // Row count from the collection, repaint, row 0 selected and shown, popup states.
    void RefreshAllRows();
    // After a general change: row count again, the selected row kept while valid.
    void RecountRows();
    // The collection's enabled state, when CheckEnabledState is on.
    void CollectionEnabledChanged();
    // The row of an item that was selected or deselected in the collection.
    void ShowItemSelection(int Row, bool Selected);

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

private:
    QString FSearchText;
    QElapsedTimer FSearchTimer;
};
