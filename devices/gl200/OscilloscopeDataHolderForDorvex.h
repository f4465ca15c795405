#pragma once

#include "MyComponent.h"
#include "Persistent.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

using TPoints_OscFncDorvex = std::array<uint8_t, 20>;

// One block of a GL200 echo curve: 20 raw samples (volts = byte / 102.4).
// A plain value: a week's recording holds a quarter of a million of them.
struct TBlock_DORVEX
{
    uint8_t BlockIndexNum = 0; // as the device counts it, 1 = first
    TPoints_OscFncDorvex Points{};
    static constexpr uint8_t BlockSize = 20;
};

// Pulse information of command 156 (P60..P71).
struct TPulsesInfoValues
{
    uint8_t DelayOfRefPulse = 0;
    uint8_t RefPozInWindow = 0;
    float RefAmplitude = 0;
    uint8_t NumOfRefATLStart = 0;
    uint8_t FlangeWinNumber = 0;
    uint8_t FlangePozInWin = 0;
    float FlangeAmplitude = 0;
    uint8_t NumOfFlangeATLStart = 0;
    uint8_t LevelWinNum = 0;
    uint8_t LevelPozInWin = 0; // 255: no level pulse
    float LevelAmplitude = 0;
    uint8_t NumOfLevATLStart = 0;
};

class TPulsesInfo : public TPersistent, public TPulsesInfoValues
{
    Q_OBJECT
public:
    explicit TPulsesInfo(QObject *AOwner = nullptr) : TPersistent(AOwner) {}
};

// The settings a curve is drawn with, each tied to its parameter.
struct TOtherParamInfoValues
{
    float ThresholdAmplitude_P9 = 0;
    float ThresholdDistance_P10 = 0;
    float AmplitudeOfLevelPulse_P23 = 0;
    uint8_t GainOfLevelPulse_P22 = 0;
    float OffsetOfMeasure_P45 = 0;
    float PeriodOfMeasure_P46 = 0;
    float ProbeLength_P7 = 0;
    float TankHeight_P5 = 0;
};

class TOtherParamInfo : public TPersistent, public TOtherParamInfoValues
{
    Q_OBJECT
public:
    explicit TOtherParamInfo(QObject *AOwner = nullptr) : TPersistent(AOwner) {}
};

// One GL200 echo curve (command 184) with its pulse and threshold information: converts
// millimetres into the device's length unit, tells its observers about each change and
// keeps the curve as an XML node.
class TOscilloscopeDataHolderForDorvex : public TMyComponent
{
    Q_OBJECT
public:
    // What OnDataChangedH reports.
    enum TChangeType : uint8_t {
        ctAskedGain = 0,
        ctForcedGain = 1,
        ctStepInBetweenPoints = 2,
        ctThresholdValue = 3,
        ctLevelAmplitude = 4,
        ctNumberOfBlocks = 5,
        ctDistanceBetween2Point = 6,
        ctLengthUnit = 7,
    };
    using TDataChangedEvent = std::function<void(QObject *Sender, uint8_t ChangeType)>;
    using TBlockChangedEvent = std::function<void(QObject *Sender, int ListPosition)>;
    using TSenderEvent = std::function<void(QObject *Sender)>;

    explicit TOscilloscopeDataHolderForDorvex(QObject *AOwner = nullptr);
    ~TOscilloscopeDataHolderForDorvex() override;

    // --- values; each setter fires its change type only on a change ---
    uint8_t AskedGainValue() const { return FAskedGainValue; }
    void SetAskedGainValue(uint8_t Value);
    uint8_t ForcedGainValue() const { return FForcedGainValue; }
    void SetForcedGainValue(uint8_t Value);
    float StepInBetweenPoints() const { return FStepInBetweenPoints; }
    void SetStepInBetweenPoints(float Value);
    float ThresholdValue() const { return FThresholdValue; }
    void SetThresholdValue(float Value);
    float LevelAmplitude() const { return FLevelAmplitude; }
    void SetLevelAmplitude(float Value);
    uint8_t NumberOfBlocks() const { return FNumberOfBlocks; }
    void SetNumberOfBlocks(uint8_t Value);
    float DistanceBetween2Point() const { return FDistanceBetween2Point; }
    void SetDistanceBetween2Point(float Value);
    float DistanceBetween2PointInMM() const { return FDistanceBetween2PointInMM; }
    uint8_t LengthUnitCode() const { return FLengthUnitCode; }
    void SetLengthUnitCode(uint8_t Value);
    QString LengthUnit() const { return FLengthUnit; }
    void SetLengthUnit(const QString &Value);
    float LengthUnitFactor() const { return FLengthUnitFactor; }
    // Millimetres of one length unit: by the code, the factor for the optional unit (one
    // that is not above 0 counting as 1), 1 for millimetres and unknown codes.
    double LengthUnitInMM() const;
    void SetLengthUnitFactor(float Value);
    double DistanceThresholdLepcso() const { return FDistanceThresholdLepcso; }
    float CalSpeed() const { return FCalSpeed; }
    void SetCalSpeed(float Value);
    float ElecCalSpeed() const { return FElecCalSpeed; }
    void SetElecCalSpeed(float Value);
    float MechCalSpeed() const { return FMechCalSpeed; }
    void SetMechCalSpeed(float Value);
    uint8_t LastRefreshedBlockIndex() const { return FLastRefreshedBlockIndex; }

    TPulsesInfo *PulseInfo() const { return FPulseInfo; }
    TOtherParamInfo *OtherParamInfo() const { return FOtherParamInfo; }

    // Millimetres in the length unit; also sets DistanceThresholdLepcso (2000 mm in the
    // unit). A factor of the optional unit that is not above 0 counts as 1.
    double ConvertDistanceInMMTo(double aDistanceInMM);

    // --- blocks ---
    // Replaces the block at list position aBlockIndex, or appends a new one.
    void AddOneBlockData(uint8_t aBlockIndex, const TPoints_OscFncDorvex &aData);
    void ClearAllBlocksData();
    int BlocksNumber() const { return int(FBlocks.size()); }
    const TBlock_DORVEX *GetBlocks(int i) const;
    void SetBlocks(int i, const TBlock_DORVEX &aBlock);

    // --- refresh bracket and validity ---
    void StartRefreshing();
    void EndRefreshing();
    bool IsRefreshingProgress() const { return FRefreshing; }
    bool Valid() const { return FValid; }
    void SetValidState(bool aValid) { FValid = aValid; }

    // --- the XML node ---
    bool GetOscDataInXmlNode(pugi::xml_node aNode) const;
    bool LoadOscDataFromXmlNode(pugi::xml_node aNode);

    TDataChangedEvent OnDataChangedH;
    TBlockChangedEvent OnBlockDataChanged;
    TSenderEvent OnStartRefreshingData;
    TSenderEvent OnEndRefreshingData;

private:
    void Fire(uint8_t aType);
    // The millimetre distance between points in the unit again (no event).
    void ReconvertDistance();
    // Step / CalSpeed when CalSpeed is above 0, with change type 6.
    void RecomputeDistance();
    bool LoadChildren(pugi::xml_node aNode);

    uint8_t FAskedGainValue = 3;
    uint8_t FForcedGainValue = 0;
    float FStepInBetweenPoints = 0;
    float FThresholdValue = 0;
    float FLevelAmplitude = 0;
    uint8_t FNumberOfBlocks = 0;
    float FDistanceBetween2Point = 1.0f;
    float FDistanceBetween2PointInMM = 1.0f;
    uint8_t FLastRefreshedBlockIndex = 255;
    uint8_t FLengthUnitCode = 0;
    QString FLengthUnit;
    float FLengthUnitFactor = 1.0f;
    double FDistanceThresholdLepcso = 2000.0;
    float FCalSpeed = 0;
    float FElecCalSpeed = 0;
    float FMechCalSpeed = 0;
    bool FValid = false;
    bool FRefreshing = false;
    TPulsesInfo *FPulseInfo = nullptr;          // owned (child)
    TOtherParamInfo *FOtherParamInfo = nullptr; // owned (child)
    std::vector<TBlock_DORVEX> FBlocks;
};
