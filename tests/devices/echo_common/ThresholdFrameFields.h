#pragma once

// A threshold set as a device's frame carries it (command 154 after its code byte, page 12
// of the page tables after its unit byte), compared field by field: what a written frame
// holds otherwise than the frame read, one line a field; and threshold files as saved, edited
// by hand.

#include "HartSimK700.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace thresholdframe {

// The set a frame's bytes carry from aFrom (the code or unit byte); false when too short.
inline bool SetOfFrame(const QByteArray &aBytes, int aFrom, THartSimK700ThresholdSet &aSet)
{
    aSet = THartSimK700ThresholdSet{};
    return aFrom >= 0 && Kx700ProTakeSetBody(aBytes.mid(aFrom), aSet);
}

// "field: read → written" for every field in which aWritten differs from aRead.
inline std::vector<std::string> FieldsChanged(const THartSimK700ThresholdSet &aRead,
                                              const THartSimK700ThresholdSet &aWritten)
{
    std::vector<std::string> changed;
    const auto field = [&changed](const std::string &aName, auto aFrom, auto aTo) {
        if (aFrom == aTo)
            return;
        std::ostringstream line;
        line << aName << ": " << +aFrom << " -> " << +aTo;
        changed.push_back(line.str());
    };
    field("InitedValue", aRead.InitedValue, aWritten.InitedValue);
    field("Enabled", aRead.Enabled, aWritten.Enabled);
    field("Fix", aRead.Fix, aWritten.Fix);
    field("TxPkAmplitude", aRead.TxPkAmplitude, aWritten.TxPkAmplitude);
    field("Gain", aRead.Gain, aWritten.Gain);
    for (size_t k = 0; k < aRead.GainMultipliers.size(); ++k)
        field("GainMultipliers[" + std::to_string(k) + "]", aRead.GainMultipliers[k], aWritten.GainMultipliers[k]);
    field("AutWidthRel", aRead.AutWidthRel, aWritten.AutWidthRel);
    field("AutHeightRel", aRead.AutHeightRel, aWritten.AutHeightRel);
    field("AutWidthAbs", aRead.AutWidthAbs, aWritten.AutWidthAbs);
    field("AutHeightAbs", aRead.AutHeightAbs, aWritten.AutHeightAbs);
    for (size_t k = 0; k < aRead.Points.size(); ++k) {
        const std::string point = "Points[" + std::to_string(k) + "].";
        field(point + "Distance", aRead.Points[k].Distance, aWritten.Points[k].Distance);
        field(point + "AD", aRead.Points[k].AD, aWritten.Points[k].AD);
    }
    for (size_t m = 0; m < aRead.Masks.size(); ++m) {
        const std::string mask = "Masks[" + std::to_string(m) + "].";
        field(mask + "Distance", aRead.Masks[m].Distance, aWritten.Masks[m].Distance);
        field(mask + "AD", aRead.Masks[m].AD, aWritten.Masks[m].AD);
        field(mask + "Width", aRead.Masks[m].Width, aWritten.Masks[m].Width);
    }
    return changed;
}

// A threshold settings file as saved, edited by hand: aName's value replaced by aValue.
inline QByteArray WithAttribute(QByteArray aBytes, const char *aName, const char *aValue)
{
    const QByteArray key = QByteArray(" ") + aName + "=\"";
    const qsizetype at = aBytes.indexOf(key);
    if (at < 0) {
        ADD_FAILURE() << "the saved file has no " << aName;
        return aBytes;
    }
    const qsizetype end = aBytes.indexOf('"', at + key.size());
    return aBytes.replace(at + key.size(), end - at - key.size(), aValue);
}

// The values a device reports of itself, edited far out of range: a load must not take them.
inline QByteArray WithDeviceReportedValuesEdited(QByteArray aBytes)
{
    for (const auto &[name, value] : {std::pair{"Fix", "65535"}, std::pair{"TxPkAmplitude", "65535"},
                                      std::pair{"InitedValue", "65535"}, std::pair{"Aut_width_rel", "65535"},
                                      std::pair{"Aut_height_rel", "65535"}, std::pair{"Aut_height_abs", "65535"},
                                      std::pair{"Aut_width_abs", "-3e38"}})
        aBytes = WithAttribute(aBytes, name, value);
    return aBytes;
}

struct TRefusedEdit
{
    std::string Name;
    QByteArray Bytes;
    QString Reason;
};

// Settings-level edits that refuse the file: a gain code the device does not have and a
// distance unit (aUnitCode) it is not sent.
inline std::vector<TRefusedEdit> RefusedSettingsEdits(const QByteArray &aSaved, const char *aUnitCode)
{
    return {
        {"a gain code of 9", WithAttribute(aSaved, "Gain", "9"),
         QStringLiteral("The value Gain=\"9\" of ThCDSettingsData lies outside the gain codes the device has (0 to 3).")},
        {std::string("a distance unit of ") + aUnitCode, WithAttribute(aSaved, "DistUnitCode", aUnitCode),
         QStringLiteral("The value DistUnitCode=\"%1\" of ThCDSettingsData lies outside the distance units the device is sent.")
             .arg(QString::fromLatin1(aUnitCode))},
    };
}

} // namespace thresholdframe
