#pragma once

// Echo data files for the offline viewer, written by the echo storage's own writer.

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "ThresholdMapItems.h"

#include <QFile>
#include <QString>
#include <optional>

namespace viewertest {

inline constexpr int KRSamples = 300;
inline constexpr double KRSampleDist = 0.01;

// A KR700-like storage: 300 samples of 0.01 m in metres with a peak at sample
// 252, three echoes (the one at 2.509 m selected), the info parameters the
// threshold line needs (code 2410, P67 200, P68 4000, P82 2, block 0.5 m) and a
// measured distance of 2.509 m. No hardware code (P98), so no gain correction.
inline void FillKR700Like(TEchoInfoStorageHolder &h)
{
    TEchoListItems *list = h.EchoList();
    list->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    const double echoes[3][2] = {{1.2, 20.5}, {2.509, 41.25}, {4.0, 12.0}};
    for (const auto &e : echoes)
        list->AddNewItem(e[0], e[1], QString());
    list->GetItem(1)->SetSelectedPeak(true);
    TEchoMapItems *map = h.EchoMap(0);
    map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    map->SetOneSampleDistanceValue(KRSampleDist);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetOneSampleDistValid(true);
    for (int k = 0; k < KRSamples; ++k) {
        uint16_t ad = uint16_t(200 + (k % 10) * 5);
        if (k >= 248 && k <= 256)
            ad = uint16_t(1000 + 100 * (4 - std::abs(k - 252)));
        if (k >= 118 && k <= 122)
            ad = uint16_t(700 - 50 * std::abs(k - 120));
        map->AddNewItem(ad, KRSampleDist * k, -20.0 + 0.1 * (k % 50));
    }
    TEchoMapInfoParamItems *p = h.EchoInfoParameters();
    const double values[13] = {2.9, 0.3, 0.1, 0, 2.9, 2410, 3, 2.5, 40, 1, 30, 0.5, 343};
    for (int i = 0; i < 13; ++i) {
        p->GetItem(i)->SetValue(values[i]);
        p->GetItem(i)->SetValueUnit(i == 5 || i == 6 || i >= 8 ? QString() : QStringLiteral("m"));
        p->GetItem(i)->SetValueValid(true);
    }
    p->AddNew(67, pdst_NotSegmented, true, nullptr, QStringLiteral("Threshold minimum"), 1, 0xC0FF)->SetValue(200);
    p->AddNew(68, pdst_NotSegmented, true, nullptr, QStringLiteral("Threshold maximum"), 1, 0xC0FF)->SetValue(4000);
    p->AddNew(82, pdst_NotSegmented, true, nullptr, QStringLiteral("Gain"), 1, 0xC0FF)->SetValue(2);
    h.SetMDistValue(2.509);
    h.SetMDistValueValid(true);
    h.SetMDistValueUnitStr(QStringLiteral("m"));
    h.SetMDistValueUnitCode(45);
}

// A GL900-like storage (device type 38718): 200 samples in metres, the sample at
// zero distance at index 3, two echoes and a threshold map of four points, the
// third invisible.
inline void Fill38718(TEchoInfoStorageHolder &h)
{
    TEchoListItems *list = h.EchoList();
    list->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    list->AddNewItem(0.8, 35.0, QString())->SetAmplADValue(1800);
    list->AddNewItem(1.6, 22.0, QString())->SetAmplADValue(900);
    list->GetItem(0)->SetSelectedPeak(true);
    TEchoMapItems *map = h.EchoMap(0);
    map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    map->SetOneSampleDistanceValue(0.01);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetIndexOfSampleAtZeroDistance(3);
    for (int k = 0; k < 200; ++k)
        map->AddNewItem(uint16_t(k < 4 ? 3000 : 300 + (k == 80 ? 1500 : 0) + (k == 160 ? 600 : 0)), 0.01 * (k - 3),
                        -30.0 + 0.1 * k);
    TThresholdMapItems *th = h.ThresholdMap();
    for (int k = 0; k < 4; ++k)
        th->AddNewItem(0.4 * (k + 1), QStringLiteral("m"), 45, 10.0 + k, QStringLiteral("dB"), 244,
                       uint16_t(1200 - 100 * k), nullptr, 1, k, false, false)
            ->SetVisible(k != 2);
    TEchoMapInfoParamItems *p = h.EchoInfoParameters();
    p->GetItem(0)->SetValue(1.9);
    p->GetItem(0)->SetValueUnit(QStringLiteral("m"));
    p->GetItem(1)->SetValue(0.2);
    p->GetItem(1)->SetValueUnit(QStringLiteral("m"));
}

// Saves h to path with a DeviceIdentifyInfo carrying the given texts (none: no
// identification element at all).
inline bool SaveViewerFile(TEchoInfoStorageHolder &h, const QString &path, std::optional<QString> devType,
                           const QString &devID = QStringLiteral("4660"))
{
    if (devType)
        h.SetOnAddExtendedDataToXMLHeader([devType, devID](QObject *, pugi::xml_node node) {
            pugi::xml_node info = node.append_child("DeviceIdentifyInfo");
            info.append_child("DevTypeID").text().set(devType->toUtf8().constData());
            info.append_child("DevSubTypeID").text().set("0");
            info.append_child("DevID").text().set(devID.toUtf8().constData());
            return true;
        });
    else
        h.SetOnAddExtendedDataToXMLHeader(nullptr);
    return h.SaveToFile(path, true, false) > 0;
}

// Changes a digit of the first item data of a saved .dat file, so that the file still
// reads but its checksum no longer holds; false when it has no such digit.
inline bool SpoilDatChecksum(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    const qsizetype items = bytes.indexOf("ItemsData");
    const qsizetype at = items < 0 ? -1 : bytes.indexOf('1', items);
    if (at < 0)
        return false;
    bytes[at] = '2';
    f.seek(0);
    return f.write(bytes) == bytes.size();
}

} // namespace viewertest
