#pragma once

#include "EchoDataListView.h"
#include "ThresholdSettings.h"

#include <QList>
#include <functional>

// Optional column groups of the threshold settings view, in column order.
enum TShowColumnsSetting : uint32_t {
    SColSet_ADCValue,
    SColSet_AmplitudeValue,
    SColSet_DistCoarseValue,
    SColSet_WidthCoarse,
    SColSet_WidthCoarseIfTypeIsMaskThItem,
    SColSet_Distance,
    SColSet_DistanceWidth,
    SColSet_DistanceWidthIfTypeIsMaskThItem,
};
using TShowColumnsSettings = QSet<TShowColumnsSetting>;

// Asks the host to fill or change Item; the host sets ModifySuccess to take it.
using TThresholdSettingsLVItemModifyEvent =
    std::function<void(QObject *Sender, TThresholdSettingsItem *Item, bool &ModifySuccess,
                       const TShowColumnsSettings &aAktShowColumnsSettings)>;

// Column tags of the threshold settings view.
namespace thslv {
inline constexpr int Name = 1001, Enabled = 1002, ADCValue = 1003, Amplitude = 1004, AmplitudeUnit = 1005,
                     DistCoarse = 1006, WidthCoarse = 1007, Distance = 1008, DistanceUnit = 1009,
                     DistanceWidth = 1010;
inline constexpr int ColumnMinWidth = 60;
} // namespace thslv

// The items of one threshold settings set (main threshold points or mask items), one
// row per item, fetched on demand: "No.: 01 - <name>", the enabled text, then the
// optional column groups. The row check box stands for the item's Enabled. Edits go
// to the host through OnUserEditItem, OnUserAddItem and OnUserInsertItem.
class TCustomBaseThresholdSettingsListView : public TCustomEchoDataListView
{
    Q_OBJECT
public:
    explicit TCustomBaseThresholdSettingsListView(QWidget *Parent = nullptr);

    TThresholdSettings *ThresholdSettingsHolder() const { return qobject_cast<TThresholdSettings *>(HolderObject()); }
    void SetThresholdSettingsHolder(TThresholdSettings *Value) { SetHolderObject(Value); }
    TThresholdSettingsItems *ThresholdSettingsItems() const { return qobject_cast<TThresholdSettingsItems *>(Collection()); }
    TThresholdSettingsItem *ItemAt(int Row) const;

    TShowColumnsSettings ShowColumnsSettings() const { return FShowColumnsSettings; }
    // A changed set is stored and the columns rebuilt.
    void SetShowColumnsSettings(const TShowColumnsSettings &Value);
    // Removes the columns of the groups that are off and adds the missing ones of the
    // groups that are on after the nearest preceding column.
    void RebuildColumns();

    bool ShowNotValid() const { return FShowNotValid; }
    void SetShowNotValid(bool Value);
    const QString &EnabledValueStr() const { return FEnabledValueStr; }
    void SetEnabledValueStr(const QString &Value);
    const QString &DisabledValueStr() const { return FDisabledValueStr; }
    void SetDisabledValueStr(const QString &Value);
    bool OnlineValueEditModeOn() const { return FOnlineValueEditModeOn; }
    void SetOnlineValueEditModeOn(bool Value) { FOnlineValueEditModeOn = Value; }

    int32_t ImageIndex_ItemOkDownloaded = 0;

    TThresholdSettingsLVItemModifyEvent OnUserAddItem;
    TThresholdSettingsLVItemModifyEvent OnUserEditItem;
    TThresholdSettingsLVItemModifyEvent OnUserInsertItem;

    // ---- rows
    QString ItemText(int Row, int Tag) const override;
    int ItemImageIndex(int Row) const override;
    bool ItemChecked(int Row) const override;
    // The user toggled a row's check box: the item's Enabled, within one update.
    void ItemCheckedChanged(int Row, bool Checked) override;
    // The row check box stands for Enabled: these do nothing.
    void CheckedAll() override {}
    void UnCheckedAll() override {}
    void InvertChecked() override {}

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
    QString ValueText(const TThresholdSettingsItem *Item, int Tag) const;

    TShowColumnsSettings FShowColumnsSettings;
    bool FShowNotValid = true;
    QString FEnabledValueStr;
    QString FDisabledValueStr;
    bool FOnlineValueEditModeOn = false;
    TThresholdSettingsItemsEventLink *FHolderEventLink; // owned (Qt child)
};

class TThresholdSettingsListView : public TCustomBaseThresholdSettingsListView
{
    Q_OBJECT
public:
    using TCustomBaseThresholdSettingsListView::TCustomBaseThresholdSettingsListView;
};
