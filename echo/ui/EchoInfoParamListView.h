#pragma once

#include "EchoDataListView.h"
#include "EchoMapInfoParameters.h"

#include <functional>

// Asks the host to fill or change Item; the host sets ModifySuccess to take it.
using TEchoInfoParamLVItemModifyEvent =
    std::function<void(QObject *Sender, TEchoMapInfoParamItem *Item, bool &ModifySuccess)>;

// Column tags of the echo info parameter view.
namespace eiplv {
inline constexpr int Name = 1001, Value = 1002, Unit = 1003;
inline constexpr int ColumnMinWidth = 60;
} // namespace eiplv

// The echo info parameters of a TEchoMapInfoParameters, one row per parameter, fetched
// on demand: "P04 - <caption>", the value and its unit. While the view and the holder
// both check the user's level, a parameter the level may not read shows an empty row,
// and one it may not write cannot be edited or deleted.
class TCustomBaseEchoInfoParamListView : public TCustomEchoDataListView
{
    Q_OBJECT
public:
    explicit TCustomBaseEchoInfoParamListView(QWidget *Parent = nullptr);

    TEchoMapInfoParameters *EchoInfoParamHolder() const { return qobject_cast<TEchoMapInfoParameters *>(HolderObject()); }
    void SetEchoInfoParamHolder(TEchoMapInfoParameters *Value) { SetHolderObject(Value); }
    TEchoMapInfoParamItems *EchoInfoParamItems() const { return qobject_cast<TEchoMapInfoParamItems *>(Collection()); }
    TEchoMapInfoParamItem *ItemAt(int Row) const;

    bool CheckUserSecurityLevel() const { return FCheckUserSecurityLevel; }
    void SetCheckUserSecurityLevel(bool Value);

    int32_t ImageIndex_ItemInsecure = 0;

    TEchoInfoParamLVItemModifyEvent OnUserAddItem;
    TEchoInfoParamLVItemModifyEvent OnUserEditItem;
    TEchoInfoParamLVItemModifyEvent OnUserInsertItem;

    QString ItemText(int Row, int Tag) const override;
    int ItemImageIndex(int Row) const override;
    bool ItemChecked(int Row) const override;
    // The user toggled a row's check box: the parameter's Checked.
    void ItemCheckedChanged(int Row, bool Checked) override;
    void CheckedAll() override;
    void UnCheckedAll() override;
    void InvertChecked() override;

    // Whether the user's level lets the row be shown, resp. its parameter be changed:
    // always unless the view and the holder both check the level.
    bool RowReadable(int Row) const;
    bool RowWriteable(int Row) const;

protected:
    virtual void CreateDefaultColumns();

    void AttachHolder() override;
    std::optional<int> ItemNumber(int Row) const override;
    bool CollectionEnabled() const override;

    void DoEditItem() override;
    void DoAddNewItem() override;
    void DoInsertNewItem() override;

public:
    // Each row's selection becomes its item's Selected; then the collection deletes
    // its selected items (keeping its minimum count).
    void DoDeleteItems() override;

private:
    bool LevelChecked() const;

    bool FCheckUserSecurityLevel = true;
    TEchoMapInfoParamItemsEventLink *FHolderEventLink; // owned (Qt child)
};

class TEchoInfoParamListView : public TCustomBaseEchoInfoParamListView
{
    Q_OBJECT
public:
    using TCustomBaseEchoInfoParamListView::TCustomBaseEchoInfoParamListView;
};
