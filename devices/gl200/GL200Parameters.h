#pragma once

// The GL200's parameter numbers (P00 to P99) by what they hold, as its parameter list
// names them. Groups that the device sends in one run (the customer and service bytes,
// the pulse information, the identification numbers) are reached from their first
// number plus the position in the run.
namespace gl200 {
constexpr int PEngineeringSystem = 0;
constexpr int PLengthUnit = 1;
constexpr int PVolumeUnit = 2;
constexpr int POptionalUnitName = 3;
constexpr int POptionalUnitFactor = 4;
constexpr int PTankHeight = 5;
constexpr int PDeadZone = 6;
constexpr int PProbeLength = 7;
constexpr int PDetectionDelay = 8;
constexpr int PThresholdAmplitude = 9;
constexpr int PThresholdDistance = 10;
// The first of the three customer bytes (output mode, error mode, error delay).
constexpr int PCurrentOutputMode = 11;
constexpr int PCurrentOutputErrorMode = 12;
constexpr int PErrorDelay = 13;
constexpr int PCustomerProbeType = 15;
constexpr int PValueFor4mA = 16;
constexpr int PValueFor20mA = 17;
constexpr int PDampingTime = 18;
constexpr int PShortAddress = 19;
constexpr int PVolumeTableOn = 20;
constexpr int PVolumeTablePoints = 21;
constexpr int PLevelPulseGain = 22;
constexpr int PLevelPulseAmplitude = 23;
constexpr int PInputDistance = 24;
// The first of the service bytes (probe type, hidden functions, VCO conversion value,
// application type).
constexpr int PProbeType = 40;
constexpr int PVcoConvValue = 42;
constexpr int PApplicationType = 43;
constexpr int POffsetOfMeasure = 45;
constexpr int PPeriodOfMeasure = 46;
constexpr int PElecCalSpeed = 47;
constexpr int PMechCalSpeed = 48;
constexpr int PEpsilon = 49;
constexpr int PElecOffsetValue = 50;
constexpr int PVcoFrequency = 51;
constexpr int PConverterValueCNA = 52;
// The first of the four measured voltages (+3 V, -3 V, VCO2, VCO1).
constexpr int PPlus3VoltValue = 53;
// The pulse information: four numbers for each of the reference, flange and level pulses
// (delay or window, position in the window, amplitude, pulses lost).
constexpr int PReferencePulseDelay = 60;
constexpr int PPulseInfoStride = 4;
constexpr int PReferencePulsePosition = 61;
constexpr int PReferencePulseAmplitude = 62;
constexpr int PReferencePulsesLost = 63;
constexpr int PFlangePulseAmplitude = 66;
constexpr int PLevelPulseInfoAmplitude = 70;
constexpr int PSerialNumber = 72;
constexpr int PNomenclatureNumber = 73;
constexpr int PChecksum = 74;
// The first of the two commission numbers (French, German).
constexpr int PFrenchCommissionNumber = 75;
constexpr int PGermanCommissionNumber = 76;
constexpr int PVersionNumber = 77;
constexpr int PProbeLengthFound = 78;
constexpr int PServiceLengthUnit = 80;
constexpr int PServiceVolumeUnit = 81;
} // namespace gl200
