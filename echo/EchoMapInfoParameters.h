#pragma once

#include "EchoMapInfoParamItems.h"
#include "ItemSecurityCode.h"
#include "MyComponent.h"
#include "ParameterHolderV3.h"

#include <QPointer>
#include <cstdint>
#include <memory>

// The echo info values shown beside a device's echo maps, with the V3 parameter
// holder whose items they link to, and the current user's level the views check
// them against.
//
// Linking: every item is linked to the holder's item of its number and digit (or
// to none) when the holder is set, when the holder's list changes, when an item's
// number or digit changes, and on every change of the collection. Setting another
// holder (or none) unlinks every item from the old one; a freed holder is
// forgotten and every item unlinked, reading its own values again.
//
// The constructor fills the thirteen default items (MaxDistance ... SoundVelocity
// at positions 0..12); device engines then renumber, rename, switch off and add
// items. Main thread only.
class TEchoMapInfoParameters : public TMyComponent, public TEchoMapInfoParamItemsOwnerIntf
{
    Q_OBJECT
public:
    explicit TEchoMapInfoParameters(QObject *AOwner = nullptr);
    // Sets the holder to none, then frees the collection.
    ~TEchoMapInfoParameters() override;

    // From another component: its holder (through the setter, so the link is
    // registered) and its collection. Anything else: the component's copy.
    void Assign(TPersistent *Source) override;

    void BeginUpdate();
    void EndUpdate();

    // Not owned; none once the holder is freed.
    TParameterHolderV3 *ParameterHolder() const { return FParameterHolder.data(); }
    void SetParameterHolder(TParameterHolderV3 *Value);
    TEchoMapInfoParamItems *EchoMapInfoParameters() const { return FEchoMapInfoParameters; }
    // Copies the given collection into the owned one.
    void SetEchoMapInfoParameters(TEchoMapInfoParamItems *Value);
    // The collection's Enabled; false without one.
    virtual bool GetEnabled() const;
    virtual void SetEnabled(bool Value);
    bool Enabled() const { return GetEnabled(); }

    // Links the item to the holder's item of its number and digit; none without
    // a holder.
    void ReLinkParamItem(TEchoMapInfoParamItem *aItem) override;
    void ReLinkAllParamItems();

    // ---- the indexed items (write: the given item is copied into the item at the
    // position, when both exist and differ)
    TEchoMapInfoParamItem *GetParamItem(int32_t aPosition) const;
    TEchoMapInfoParamItem *GetByIndex(int32_t aPosition) const { return GetParamItem(aPosition); }
    void SetParamItem(int32_t aPosition, TEchoMapInfoParamItem *aValue);
    TEchoMapInfoParamItem *MaxDistance() const { return GetParamItem(0); }
    void SetMaxDistance(TEchoMapInfoParamItem *aValue) { SetParamItem(0, aValue); }
    TEchoMapInfoParamItem *BlockingValue1() const { return GetParamItem(1); }
    void SetBlockingValue1(TEchoMapInfoParamItem *aValue) { SetParamItem(1, aValue); }
    TEchoMapInfoParamItem *BlockingValue2() const { return GetParamItem(2); }
    void SetBlockingValue2(TEchoMapInfoParamItem *aValue) { SetParamItem(2, aValue); }
    TEchoMapInfoParamItem *Assigned4mAValue() const { return GetParamItem(3); }
    void SetAssigned4mAValue(TEchoMapInfoParamItem *aValue) { SetParamItem(3, aValue); }
    TEchoMapInfoParamItem *Assigned20mAValue() const { return GetParamItem(4); }
    void SetAssigned20mAValue(TEchoMapInfoParamItem *aValue) { SetParamItem(4, aValue); }
    TEchoMapInfoParamItem *TresholdValue() const { return GetParamItem(5); }
    void SetTresholdValue(TEchoMapInfoParamItem *aValue) { SetParamItem(5, aValue); }
    TEchoMapInfoParamItem *EchoNumber() const { return GetParamItem(6); }
    void SetEchoNumber(TEchoMapInfoParamItem *aValue) { SetParamItem(6, aValue); }
    TEchoMapInfoParamItem *MeasureWindowPlace() const { return GetParamItem(7); }
    void SetMeasureWindowPlace(TEchoMapInfoParamItem *aValue) { SetParamItem(7, aValue); }
    TEchoMapInfoParamItem *EchoSizeInWindow() const { return GetParamItem(8); }
    void SetEchoSizeInWindow(TEchoMapInfoParamItem *aValue) { SetParamItem(8, aValue); }
    TEchoMapInfoParamItem *EchoPlaceInWindow() const { return GetParamItem(9); }
    void SetEchoPlaceInWindow(TEchoMapInfoParamItem *aValue) { SetParamItem(9, aValue); }
    TEchoMapInfoParamItem *SignalNosieRatio() const { return GetParamItem(10); }
    void SetSignalNosieRatio(TEchoMapInfoParamItem *aValue) { SetParamItem(10, aValue); }
    TEchoMapInfoParamItem *BlockingValueP75() const { return GetParamItem(11); }
    void SetBlockingValueP75(TEchoMapInfoParamItem *aValue) { SetParamItem(11, aValue); }
    TEchoMapInfoParamItem *SoundVelocity() const { return GetParamItem(12); }
    void SetSoundVelocity(TEchoMapInfoParamItem *aValue) { SetParamItem(12, aValue); }

    // ---- user level (the V3 holder's rules)
    TUserTypeAccessLevel ActualUserTypeAccessLevel() const { return FActualUser.UserType; }
    // A different class is stored; every class but uALev_Special brings its mask.
    void SetActualUserTypeAccessLevel(TUserTypeAccessLevel Value);
    uint16_t ActualUserSecurityLevel() const { return FActualUser.SecurityLevel; }
    // Only under uALev_Special, for a different value.
    void SetActualUserSecurityLevel(uint16_t Value);
    bool CheckOnUserSecurityLevel() const { return FCheckOnUserSecurityLevel; }
    void SetCheckOnUserSecurityLevel(bool Value);

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnUserSecurityLevelChanged() const { return FOnUserSecurityLevelChanged; }
    void SetOnUserSecurityLevelChanged(TNotifyEvent Value) { FOnUserSecurityLevelChanged = std::move(Value); }

private:
    void CreateDefaultItems();
    void UnLinkAllParamItems();
    // The collection changed: re-link all, mark, then the component's change.
    void ItemsChanged();
    // Marks the change; outside an update OnChanged.
    void DoChanged();
    // The collection's links hear it, then OnUserSecurityLevelChanged.
    void UserSecurityLevelChanged();
    // The holder's collection is going away.
    void HolderFreed();

    QPointer<TParameterHolderV3> FParameterHolder;                // not owned
    std::unique_ptr<TParameterItemsPHV3EventLink> FHolderLink;     // registered with the holder
    TEchoMapInfoParamItemsEventLink *FItemsLink = nullptr;         // owned (Qt child)
    TEchoMapInfoParamItems *FEchoMapInfoParameters = nullptr;      // owned (Qt child)
    int32_t FUpdateCount = 0;
    bool FChanged = false;
    bool FParamInfoChanged = false;
    TNotifyEvent FOnChanged;
    TActualUserSecurity FActualUser;
    bool FCheckOnUserSecurityLevel = false;
    TNotifyEvent FOnUserSecurityLevelChanged;
};
