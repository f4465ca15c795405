#pragma once

#include "CompFlagsSettingsBase.h"
#include "FeaturesFlagsHolder.h"

#include <QPointer>

// Which feature digit (DigitID) or bit (BitID) a control shows, which item states
// it follows and whether it shows the saved value.
class TCompFeFlagsSettingsBase : public TCompFlagsSettingsBase
{
    Q_OBJECT
public:
    explicit TCompFeFlagsSettingsBase(QObject *AOwner = nullptr);

    // Into other feature-flag settings: DigitID, BitID, InitAtLoad, both checks and
    // SavedValueModeOn, then Changed on the destination. Any other destination:
    // the component's assignment.
    void AssignTo(TPersistent *Dest) override;

    void RegisterLink(TCompFeFlagsSettingsEventLink *Link) { RegisterAnyLink(Link); }
    void UnRegisterLink(TCompFeFlagsSettingsEventLink *Link) { UnRegisterAnyLink(Link); }

    // -1: none.
    int32_t DigitID() const { return FSelDigitID; }
    void SetDigitID(int32_t Value) { Store(FSelDigitID, Value); }

    // Item references a control may keep here; nothing in the settings uses them.
    TFeatureDigitsItem *SelDigitItem() const { return FSelDigitItem.data(); }
    void SetSelDigitItem(TFeatureDigitsItem *Value);
    TFeatureBitsItem *SelBitsItem() const { return FSelBitsItem.data(); }
    void SetSelBitsItem(TFeatureBitsItem *Value);

protected:
    int32_t FSelDigitID = -1;
    QPointer<TFeatureDigitsItem> FSelDigitItem;
    QPointer<TFeatureBitsItem> FSelBitsItem;
};

class TCompFeFlagsSettingsVisualCustom : public TCompFeFlagsSettingsBase
{
    Q_OBJECT
public:
    explicit TCompFeFlagsSettingsVisualCustom(QObject *AOwner = nullptr) : TCompFeFlagsSettingsBase(AOwner) {}

    // Not copied by AssignTo.
    bool ImmediatelyRefreshFromEdit() const { return FImmediatelyRefreshFromEdit; }
    void SetImmediatelyRefreshFromEdit(bool Value) { Store(FImmediatelyRefreshFromEdit, Value); }

protected:
    bool FImmediatelyRefreshFromEdit = true;
};

// The settings object a feature-flag control owns.
class TCompFeFlagsSettings : public TCompFeFlagsSettingsVisualCustom
{
    Q_OBJECT
public:
    explicit TCompFeFlagsSettings(QObject *AOwner = nullptr) : TCompFeFlagsSettingsVisualCustom(AOwner) {}
};
