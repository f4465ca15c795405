#pragma once

// What the soak's devices answer to commands 1, 2 and 3, and how a stored value tells
// where it came from. Every value names the request it answers (its number on the
// line), the device that gave it and its field; a variable's unit code names the
// device, the variable and the request's number modulo 16. A value of another
// request, device or field never passes for the right one.

#include "HARTEncoding.h"
#include "HARTFrame.h"
#include "HARTGenMBlock.h"
#include "HARTGeneric.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace soak {

// The fields of a measured-value block that commands 1, 2 and 3 store; the first four
// have a unit.
enum TField : int { fPV, fSV, fTV, fQV, fCurrent, fPercent, FieldCount };
constexpr int VariableCount = 4;
constexpr int MaxDevices = 4;

inline QString FieldName(int aField)
{
    static const char *const names[FieldCount] = {"PV", "SV", "TV", "QV", "loop current", "percent of range"};
    return QString::fromLatin1(names[aField]);
}

// Exact in a float up to request 2^19.
inline float Value(qsizetype aSerial, int aDevice, int aField)
{
    return float(aSerial * 32 + aDevice * 8 + aField);
}

inline uint8_t Unit(qsizetype aSerial, int aDevice, int aVariable)
{
    return uint8_t(aSerial % 16 * 16 + aDevice * 4 + aVariable);
}

// Where a value came from; Serial is -1 when no device answered it.
struct TOrigin
{
    qsizetype Serial = -1;
    int Device = -1;
    int Field = -1;
};

inline TOrigin OriginOf(float aValue)
{
    if (!(aValue >= 32 && aValue < float(1 << 24)))
        return {};
    const auto n = qint64(aValue);
    if (float(n) != aValue || n % 8 >= FieldCount)
        return {};
    return {qsizetype(n / 32), int(n / 8 % 4), int(n % 8)};
}

// "1234 (the SV of device 1 to request 38)".
inline QString Describe(float aValue)
{
    const TOrigin o = OriginOf(aValue);
    const QString number = QString::number(double(aValue), 'g', 9);
    if (o.Serial < 0)
        return number + QStringLiteral(" (no answer's)");
    return number
           + QStringLiteral(" (the %1 of device %2 to request %3)").arg(FieldName(o.Field)).arg(o.Device).arg(o.Serial);
}

// "226 (the TV unit of device 0)".
inline QString DescribeUnit(uint8_t aCode)
{
    return QStringLiteral("%1 (the %2 unit of device %3)").arg(int(aCode)).arg(FieldName(aCode % 4)).arg(aCode / 4 % 4);
}

inline void AppendFloat(QByteArray &aData, float aValue)
{
    uint8_t b[4];
    WriteFloat(b, aValue);
    aData.append(reinterpret_cast<const char *>(b), 4);
}

// The data of a device's answer to command 1, 2 or 3 (empty for another command).
inline QByteArray ReplyData(uint16_t aCommand, qsizetype aSerial, int aDevice)
{
    QByteArray data;
    switch (aCommand) {
    case 1:
        data.append(char(Unit(aSerial, aDevice, fPV)));
        AppendFloat(data, Value(aSerial, aDevice, fPV));
        break;
    case 2:
        AppendFloat(data, Value(aSerial, aDevice, fCurrent));
        AppendFloat(data, Value(aSerial, aDevice, fPercent));
        break;
    case 3:
        AppendFloat(data, Value(aSerial, aDevice, fCurrent));
        for (int v = fPV; v < VariableCount; ++v) {
            data.append(char(Unit(aSerial, aDevice, v)));
            AppendFloat(data, Value(aSerial, aDevice, v));
        }
        break;
    default: break;
    }
    return data;
}

// The fields an answer to the command stores, and the variables whose unit it stores.
inline std::vector<int> StoredFields(uint16_t aCommand)
{
    switch (aCommand) {
    case 1: return {fPV};
    case 2: return {fCurrent, fPercent};
    case 3: return {fCurrent, fPV, fSV, fTV, fQV};
    default: return {};
    }
}

inline std::vector<int> StoredUnits(uint16_t aCommand)
{
    switch (aCommand) {
    case 1: return {fPV};
    case 3: return {fPV, fSV, fTV, fQV};
    default: return {};
    }
}

// What a device's block holds of the fields above.
struct TBlock
{
    std::array<float, FieldCount> Values{};
    std::array<uint8_t, VariableCount> Units{};
    std::array<QString, VariableCount> UnitTexts;
};

inline TBlock ReadBlock(const THART_Generic &aEngine)
{
    const THART_GenericMeasBlock *m = aEngine.MeasBlock();
    TBlock b;
    b.Values = {m->PV(), m->SV(), m->TV(), m->QV(), m->Current(), m->Percent()};
    b.Units = {m->PVUnitCode(), m->SVUnitCode(), m->TVUnitCode(), m->QPVUnitCode()};
    b.UnitTexts = {m->PVUnit(), m->SVUnit(), m->TVUnit(), m->QVUnit()};
    return b;
}

// The answer a good reply frame to command 1, 2 or 3 carries; Serial -1 for any other
// frame (damaged, an error code, another command, no answer of the soak's devices).
struct TAnswer
{
    qsizetype Serial = -1;
    int Device = -1;
    uint16_t Command = 0;
};

inline TAnswer AnswerIn(const QByteArray &aFrame)
{
    THARTFrame f;
    if (ParseHARTFrame(aFrame, f) != hferr_NONE || f.Kind != THARTFrameKind::Reply || f.ResponseCode != 0
        || f.Command < 1 || f.Command > 3 || f.Data.size() < ReplyData(f.Command, 0, 0).size())
        return {};
    // The answer's first value: command 1's PV after its unit, the others' loop current.
    const auto *d = reinterpret_cast<const uint8_t *>(f.Data.constData());
    const TOrigin o = OriginOf(SwapFloat(f.Command == 1 ? d + 1 : d));
    if (o.Serial < 0)
        return {};
    return {o.Serial, o.Device, f.Command};
}

} // namespace soak
