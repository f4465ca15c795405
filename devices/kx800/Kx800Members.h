#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TParameterItems;

// The four Kx800 members as bits, for the rows that hold for some members only.
enum TKx800MemberBit : uint8_t
{
    kmKL800 = 0x01,
    kmKM800 = 0x02,
    kmKV800 = 0x04,
    kmKR800 = 0x08,
    kmAll = 0x0F,
};

// What tells the members' programming windows apart.
struct TKx800MemberDescription
{
    QString Name;               // "KL800"
    TKx800MemberBit Bit;
    QString Caption;            // the window's caption
    QString DeviceName;         // the device-info box's device name
    bool KMKROutputs;           // the outputs frame without bargraph and rounding
    bool DataLogger;            // the "Data logger" page
    bool SimulationGroup;       // the "Simulation settings" group
    QStringList OperatingModes; // the application frame's operating modes
    QStringList VolumeMetric;   // the metric volume units, "unit\mass unit"
    QStringList FlowMetric;     // the metric flow units
    // "Device (<device name>)", the device-info page's caption.
    QString DeviceTabCaption() const { return QStringLiteral("Device (%1)").arg(DeviceName); }
};

// The members in device-type order (types 1 to 4); null for an unknown name.
const std::vector<TKx800MemberDescription> &Kx800Members();
const TKx800MemberDescription *Kx800Member(const QString &aName);

// The controls of the programming window that show a parameter or a digit of it.
enum class TKx800Control : uint8_t
{
    OperatingMode,
    CalculationSystem,
    EngineeringUnits,
    MeasurementMode,
    BargraphMode,
    TemperatureMode,
    MeasuringUnit,
    TimeMode,
    Rounding,
    P4Value,
    P5Value,
    P6Value,
    FixedOutputCurrent,
    Value4mA,
    Value20mA,
    CurrentErrorIndication,
    RelayFunction,
    RelayOperateValue,
    RelayReleaseValue,
    RelayPulseRate,
    DampingTime,
    DomeTopCompensation,
    SlopeAngle,
    TargetTrackingSpeed,
    EchoException,
    LevelRiseRate,
    LevelDescentRate,
    EchoLossHandling,
    Object1Distance,
    Object2Distance,
    SoundVelocity,
    SpecificGravity,
    ManualEchoSelection,
    LoggingMode,
    ErrorLogging,
    StatusLogging,
    LoggerP35,
    LoggerP36,
    TankShape,
    TankShapeVariant,
    TankP41,
    TankP42,
    TankP43,
    TankP44,
    TankP45,
    FlowMethod,
    FlowP41,
    FlowP42,
    FlowP46,
    Linearisation,
};

// One row of the parameter-to-control map. Digit is the parameter list's digit
// selector: 0 the whole value, 1-3 the units, tens and hundreds digit, 11 the two
// lowest digits read as one number.
struct TKx800MapRow
{
    uint16_t Param;
    uint16_t Digit;
    uint8_t Members; // TKx800MemberBit
    TKx800Control Control;
};

const std::vector<TKx800MapRow> &Kx800ParameterMap();
// The rows of one member, in the map's order.
std::vector<TKx800MapRow> Kx800ParameterMapOf(TKx800MemberBit aMember);

// A row's value in the container: the digit as an integer or the whole value; false
// when the parameter is missing or its digit cannot be read.
bool Kx800MapRead(const TParameterItems &aItems, const TKx800MapRow &aRow, double &aValue);
