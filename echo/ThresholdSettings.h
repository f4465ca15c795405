#pragma once

#include "MyComponent.h"
#include "ThresholdSettingsItems.h"

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

// One set of threshold settings (main threshold or mask): the owned item collection,
// a validity flag, the AD amplitude range, and the XML values of a collection.
//
// Changes of the collection and of the component's own values reach OnChanged at
// once outside an update, and once at the outermost EndUpdate inside one.
class TThresholdSettings : public TMyComponent
{
    Q_OBJECT
public:
    explicit TThresholdSettings(QObject *AOwner = nullptr);
    ~TThresholdSettings() override;

    // Into another TThresholdSettings: Valid, the items and MaxADAmplValue (its
    // MinADAmplValue stays), as one change. Other destinations as the base.
    void AssignTo(TPersistent *Dest) override;

    TThresholdSettingsItems *ThresholdSettingsItems() const { return FThresholdSettingsItems; }
    // Assigns Value into the owned collection, which is never replaced.
    void SetThresholdSettingsItems(TThresholdSettingsItems *Value);
    bool Valid() const { return FValid; }
    void SetValid(bool Value);
    int32_t MinADAmplValue() const { return FMinADAmplValue; }
    void SetMinADAmplValue(int32_t Value);
    int32_t MaxADAmplValue() const { return FMaxADAmplValue; }
    void SetMaxADAmplValue(int32_t Value);
    // The item count of the last collection load; -1 while one runs or failed early.
    int32_t AktLoadedItemCount() const { return FAktLoadedItemCount; }
    bool Enabled() const { return FThresholdSettingsItems->Enabled(); }
    void SetEnabled(bool Value) { FThresholdSettingsItems->SetEnabled(Value); }

    void BeginUpdate();
    // Does nothing without a matching BeginUpdate.
    void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

    // Within one update, each item's ADCValue plus the offset, held within
    // MinADAmplValue..MaxADAmplValue, through the item's checked setter (so a value
    // outside the item's own limits leaves it). False for an empty collection.
    bool AddOffsetValueToAllItemADAmpl(int32_t aNewOffsetValue);

    // Writes "RecordNumber", "Valid", "MaxADAmplValue", "MinADAmplValue" on
    // aXmlRootItem and one "Item" per item of aSaveItems under a new "ItemsData".
    // When only some items could be written "RecordNumber" says how many. False
    // without node or collection, when a non-empty collection wrote no item, and on
    // any failure.
    bool GetThresholdSettingsItemsValuesInXmlNode(pugi::xml_node aXmlRootItem, TThresholdSettingsItems *aSaveItems);
    // Reads what the writer wrote into aLoadItems: cleared first and appended to, or,
    // with aCopyDataToDirect, copied into the items of the same TSItemID. The walk
    // stops at the first "Item" that cannot be read (items read before it stay); the
    // component then takes Valid and the amplitude range read. True when every item
    // was read and taken and their number is "RecordNumber". Unlike the reader of one
    // item, an item value or limit that is there but does not read, or a value outside
    // the item's own limits, stops the walk: a file is not taken with a value replaced.
    bool LoadThresholdSettingsItemsValuesFromXmlNode(const pugi::xml_node &aXmlRootItem,
                                                     TThresholdSettingsItems *aLoadItems, bool aCopyDataToDirect);
    // Why the last collection load answered false, naming the element; empty after one
    // that answered true.
    const QString &LastLoadError() const { return FLastLoadError; }

    // One "Item" child of aParent with every value attribute and a "LimitSettings"
    // child; false (nothing left behind) when it cannot be written.
    virtual bool SaveItemToXmlNode(pugi::xml_node aParent, TThresholdSettingsItem *aItem);
    // Reads an "Item" node into aTarget through its setters (so its own limits still
    // apply). False, aTarget untouched, for a missing node or target, another node
    // name, or an "ID" that is missing or not an integer. Unreadable values fall back
    // to defaults; the limits are read up to the first missing or unreadable one.
    static bool LoadItemFromXmlNode(const pugi::xml_node &aNode, TThresholdSettingsItem *aTarget);

protected:
    void Changed();

private:
    void ItemsChanged();
    bool ReadItems(const pugi::xml_node &aItemsData, TThresholdSettingsItems *aLoadItems, bool aCopyDataToDirect,
                   int32_t &aLoaded);

    TThresholdSettingsItems *FThresholdSettingsItems = nullptr; // owned (child)
    TThresholdSettingsItemsEventLink *FItemsLink = nullptr;     // owned (child)
    bool FValid = false;
    int32_t FUpdateCount = 0;
    bool FChanged = false;
    TNotifyEvent FOnChanged;
    bool FSettingsChanged = false;
    int32_t FMinADAmplValue = 0;
    int32_t FMaxADAmplValue = 4096;
    int32_t FAktLoadedItemCount = 0;
    QString FLastLoadError;
};
