#pragma once

#include "CompFeFlagsSettings.h"
#include "FeaturesFlagsHolder.h"
#include "FlagItemRef.h"
#include "FlagsComponent.h"
#include "MyBaseComboBox.h"

#include <QPointer>

// A caption=value combo box that shows one feature digit of a feature-flags
// holder as a choice among the digit's value names and writes the chosen value
// back into the digit (never to the device).
//
// Binding: the holder (DevFeaturesFlagsHolder, watched: when it goes the box is
// unbound and stays as shown) and the settings (CFeatureFlagsSettings: DigitID,
// BitID, checks, saved-value mode, immediate writes). The digit and bit are
// found again at every change of the holder or its collections, so an item the
// collection deletes is never read. Life: construct, set the settings and the
// holder (inside BeginLoading()/Loaded() when building a form). GUI thread only.
class TFeFHCustomComboBox : public TMyBaseCustomComboBox, public IFeaturesFlagsComponentRW
{
    Q_OBJECT
public:
    explicit TFeFHCustomComboBox(QWidget *parent = nullptr);
    ~TFeFHCustomComboBox() override;

    TDevFeatureFlagsHolder *DevFeaturesFlagsHolder() const { return FFeaturesFlagsHolder.data(); }
    void SetDevFeaturesFlagsHolder(TDevFeatureFlagsHolder *Value);
    // The control's own settings.
    TCompFeFlagsSettings *CFeatureFlagsSettings() const { return FCFeFSettings; }
    // Copies Value into the own settings (none is ignored); their change
    // notification resolves and refreshes.
    void SetCFeatureFlagsSettings(TCompFeFlagsSettings *Value);
    bool UseValueNameList() const { return FUseValueNameList; }
    // On from off rebuilds the lines at once; off keeps the current lines.
    void SetUseValueNameList(bool Value);

    void BindFeatureDigitsItem(TFeatureDigitsItem *Item) override;
    TFeatureDigitsItem *FeatureDigitsItem() const { return FDigit.Item(); }
    void ResolveFeatureDigitsItem() override;
    // Bound and observed, not shown.
    void BindFeatureBitsItem(TFeatureBitsItem *Item) override { FBit.Bind(Item); }
    TFeatureBitsItem *FeatureBitsItem() const { return FBit.Item(); }
    void ResolveFeatureBitsItem() override;
    bool EventLocked() const { return FEventLocked; }

    // IFeaturesFlagsComponentRW
    TDevFeatureFlagsHolder *GetFeaturesFlagsHolder() const override { return DevFeaturesFlagsHolder(); }
    void SetFeaturesFlagsHolder(TDevFeatureFlagsHolder *Value) override { SetDevFeaturesFlagsHolder(Value); }
    TFeatureDigitsItem *GetFeatureDigitsItem() const override { return FeatureDigitsItem(); }
    TFeatureBitsItem *GetFeatureBitsItem() const override { return FeatureBitsItem(); }
    bool GetEventLocked() const override { return FEventLocked; }
    void SetEventLocked(bool Value) override { FEventLocked = Value; }

    // Form building: no refreshes until Loaded, which resolves the items and
    // refreshes when InitAtLoad is on.
    void BeginLoading() { FLoading = true; }
    void Loaded();

    // Shows the digit: state, bold while Modified, the lines, the selection (a
    // value without a line leaves the selection as it was).
    virtual void UpdateFromFeatureDigit();
    // The selected line's value into the digit; never in the saved-value mode.
    void WriteToFeatureDigit();
    bool NeedsValueNameListReload() const;
    // One line per value name, "caption=value" (an empty caption as a blank);
    // the selection kept when the new lines have the value.
    void LoadItemsFromValueNameList();
    int32_t LoadedValueNameListIndex() const { return FLoadedValueNameListIndex; }

protected:
    void Change() override;
    void FocusLost(QFocusEvent *e) override;

private:
    // Both items found again, then refreshed.
    void HolderChanged();
    void SettingsChanged();
    bool WritesImmediately() const;
    TFeatureDigitsItems *DigitItems() const;
    TFeatureBitsItems *BitItems() const;
    void WatchCollections();

    QPointer<TDevFeatureFlagsHolder> FFeaturesFlagsHolder;
    TBaseDevFeatureFlagsEventLink *FFeFHLink = nullptr; // owned (child)
    TFlagItemRef<TFeatureDigitsItem> FDigit;
    TFlagItemRef<TFeatureBitsItem> FBit;
    // The holder's collections, watched for items deleted without notice.
    QPointer<TFeatureDigitsItems> FWatchedDigits;
    TFeatureDigitsItemsEventLink *FDigitsLink = nullptr; // owned (child)
    QPointer<TFeatureBitsItems> FWatchedBits;
    TFeatureBitsItemsEventLink *FBitsLink = nullptr; // owned (child)
    bool FEventLocked = false;
    TCompFeFlagsSettings *FCFeFSettings = nullptr; // owned (child)
    TCompFeFlagsSettingsEventLink *FCFeFSettingsEventLink = nullptr; // owned (child)
    bool FUseValueNameList = true;
    int32_t FLoadedValueNameListIndex = -1;
    bool FLoading = false;
};

class TMyFeFHComboBox : public TFeFHCustomComboBox
{
    Q_OBJECT
public:
    explicit TMyFeFHComboBox(QWidget *parent = nullptr) : TFeFHCustomComboBox(parent) {}
};
