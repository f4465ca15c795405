/*
 * Builds test data for echo storage and turns a holder's content into comparable text. The fixture
 * joins a holder to a descriptor, the fill functions write values derived from a base number, and
 * State serialises the result through the holder's own XML writers. A test can fill one holder,
 * copy or reload it into another and compare the two strings; different bases give different
 * content, so stale values show up. State leaves out attributes that legitimately differ after a
 * reload.
 */
#pragma once

// A filled echo info storage holder with its descriptor, and its content as text,
// shared by the holder and the echo data file tests.

#include "EchoInfoStorageHolder.h"
#include "ThresholdCurveDescriptor.h"

#include <memory>
#include <sstream>
#include <string>

namespace echostoretest {

using TDescriptorPtr = std::unique_ptr<TThresholdCurveDescriptorSettings>;

// The descriptor is declared first, so it is built before the holder and destroyed after it. The
// holder gets a plain pointer while the fixture keeps ownership, which lets a test reset
// Descriptor early to see how the holder copes.
struct TFixture
{
    TDescriptorPtr Descriptor{NewObject<TThresholdCurveDescriptorSettings>()};
    std::unique_ptr<TEchoInfoStorageHolder> Holder{new TEchoInfoStorageHolder()};

    TFixture() { Holder->SetThresholdCurveDescriptorSettings(Descriptor.get()); }
};

// Distinct values in every part of the holder and the descriptor.
inline void FillDescriptor(TBaseThresholdCurveDescriptorSettings &d, double aBase)
{
    d.SetGain(2);
    d.SetThresholdOffsetValue(aBase + 0.25);
    // Saving the thresholds can be refused for a descriptor that is not valid, so tests that write
    // files rely on this line.
    d.SetValid(true);
    // The set number goes into the values so that mixed-up sets are noticed. With base 3.0, set 2
    // gets gain multiplier 5.0, ADC value 102 and mask distance 7.5.
    for (int32_t s = 0; s < 4; ++s) {
        TTHSettingsType *set = d.Set(TSetType(s));
        set->SetGainMultiplier(2, aBase + s);
        set->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->SetADCValue(uint16_t(100 + s));
        set->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->SetDistValue(aBase + 2.5 + s);
    }
}

// Rows, samples and points are appended, so the sizes that tests expect (three list rows, four
// points per threshold map) hold for a holder that was empty before.
inline void FillHolder(TEchoInfoStorageHolder &h, double aBase = 1.0)
{
    TEchoListItems *list = h.EchoList();
    list->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    for (int32_t i = 0; i < 3; ++i) {
        // With base 2.0 the rows start as (2, 20), (3, 21) and (4, 22).
        TEchoListItem *row = list->AddNewItem(aBase + i, aBase * 10 + i, QString());
        row->SetExtraValue(0.5 * i);
        row->SetExtraValue2(aBase + 7);
        row->SetAmplADValue(uint16_t(300 + i));
        row->SetIndexSPeak(-1);
    }
    list->GetItem(1)->SetSelectedPeak(true);
    for (int32_t m = 0; m < 4; ++m) {
        TEchoMapItems *map = h.EchoMap(m);
        map->SetDistAndAmplUnit(QStringLiteral("ft"), 44, QStringLiteral("dB"), 244);
        map->SetSampleTimeInUSec(aBase + m);
        map->SetOneSampleDistanceValue(0.125 * (m + 1));
        map->SetOneSampleDistanceValueUnitCode(44);
        map->SetOneSampleDistValid(true);
        map->SetIndexOfSampleAtZeroDistance(m + 2);
        map->SetUplDwlChecked(m % 2 == 0);
        TEchoMapWinInfo *w = map->EchoMapWinInfo();
        w->SetValueOkValid(true);
        w->SetStartPozIndex(m + 1);
        w->SetWidthItemCount(10 + m);
        w->SetStartPozDist(aBase + 0.5);
        w->SetHeight(3.25);
        w->SetHeightUnitCode(7);
        // The maps get 5, 6, 7 and 8 samples, so content landing in the wrong map already shows in
        // its count.
        for (int32_t k = 0; k < 5 + m; ++k) {
            TEchoMapItem *sample = map->AddNewItem(uint16_t(100 * m + k), aBase + 0.1 * k, -20.0 + k);
            sample->SetDistValueValid(k % 2 == 0);
            sample->SetNegativ(k == 1);
        }
    }
    // Both threshold maps receive the same points; id and caption are what tell them apart if they
    // are swapped.
    for (TThresholdMapItems *map : {h.ThresholdMap(), h.InterfaceThresholdMap()}) {
        map->SetTresholdMapID(map == h.ThresholdMap() ? 1 : 2);
        map->SetCaptionName(map == h.ThresholdMap() ? QStringLiteral("TH") : QStringLiteral("IF"));
        map->SetShowInhibitItems(false);
        map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("ADinc"), 0);
        // Points 0 and 1 get kind 1, points 2 and 3 kind 2, and the last flag is set just for
        // point 3. They have no settings item and are not editable.
        for (int32_t k = 0; k < 4; ++k)
            map->AddNewItem(aBase + k, QStringLiteral("m"), 45, 50.0 + k, QStringLiteral("ADinc"), 0,
                            uint16_t(500 + k), nullptr, k < 2 ? 1 : 2, k, false, k == 3);
    }
    TEchoMapInfoParamItems *infos = h.EchoInfoParameters();
    // The holder creates these items itself, so values are written into the existing ones and none
    // are added.
    for (int32_t i = 0; i < infos->Count(); ++i) {
        TEchoMapInfoParamItem *item = infos->GetItem(i);
        item->SetValue(aBase * 100 + i);
        item->SetValueInStr(QStringLiteral("v%1").arg(aBase * 100 + i));
        item->SetValueUnit(QStringLiteral("m"));
        item->SetValueUnitCode(45);
        item->SetValueValid(true);
    }
    h.SetMDistValue(aBase + 4.5);
    h.SetMDistValueUnitStr(QStringLiteral("m"));
    h.SetMDistValueUnitCode(45);
    h.SetMDistValueValid(true);
    // A holder without a descriptor is still filled in its other parts.
    if (TBaseThresholdCurveDescriptorSettings *d = h.ThresholdCurveDescriptorSettings())
        FillDescriptor(*d, aBase);
}

// Everything the file carries, as XML text; collection ids of samples and points
// (running numbers that a reload renumbers) are left out.
inline std::string State(TEchoInfoStorageHolder &h)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("State");
    h.GetEchoListValuesInXmlNode(root.append_child("List"), false);
    for (int32_t i = 0; i < 4; ++i)
        h.GetEchoMapsItemValuesInXmlNode(i, root.append_child("Map"), false);
    h.GetThreholdMapValuesInXmlNode(root.append_child("TH"), false);
    h.GetInterfaceThreholdMapValuesInXmlNode(root.append_child("IF"), false);
    h.GetEchoMapParamInfosValuesInXmlNode(root.append_child("Info"), false);
    pugi::xml_node other = root.append_child("Other");
    other.append_attribute("MDist").set_value(h.MDistValue());
    other.append_attribute("MDistValid").set_value(h.MDistValueValid());
    other.append_attribute("MDistUnit").set_value(h.MDistValueUnitStr().toUtf8().constData());
    other.append_attribute("MDistCode").set_value(h.MDistValueUnitCode());
    // Sibling pointers differ between two holders, so each is replaced by the index of the map it
    // points to. A new holder gives 2, 3, 0, 1; a sibling outside the four maps, or none, gives
    // -1.
    for (int32_t i = 0; i < 4; ++i) {
        int32_t sibling = -1;
        for (int32_t k = 0; k < 4; ++k)
            if (h.EchoMap(i)->SiblingEchoMapItems() == h.EchoMap(k))
                sibling = k;
        other.append_child("Sibling").text().set(sibling);
    }
    if (TBaseThresholdCurveDescriptorSettings *d = h.ThresholdCurveDescriptorSettings())
        d->GetThresholdCurveDescriptorSettingsInXmlNode(root.append_child("Descriptor"), TSetTypes(0x0F));
    // Runs after the writers, since it strips what they produced. The List and Info items are not
    // selected here, so their ids, if written, stay part of the comparison.
    for (pugi::xpath_node n : root.select_nodes("Map/ItemsData/Item | TH/ItemsData/Item | IF/ItemsData/Item | "
                                                 "Descriptor//Item"))
        n.node().remove_attribute("ID");
    // Not read back by design.
    for (pugi::xpath_node n : root.select_nodes("Info/ItemsData/Item"))
        n.node().remove_attribute("ValueChanged");
    std::ostringstream out;
    root.print(out, " ", pugi::format_indent);
    return out.str();
}

} // namespace echostoretest
