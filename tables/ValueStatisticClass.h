#pragma once

#include "Persistent.h"

#include <cstdint>
#include <vector>

// One reading of the value statistic.
struct TOneValueListItem
{
    float FValue = 0;
};

// The last readings of a device value in a ring (at most 20), their average, the
// short-term trend as a percentage of a full-scale value, rising and falling marks
// and the check whether the readings have settled in a band around a target. The
// calibration windows feed one reading per poll; the logger reader uses only the
// ring and the average. No timer; GUI thread.
//
// Sizes that do not fit are refused and leave the old value; after changing the
// sizes the caller runs InitState (the ring is not trimmed).
class TValueListStatisticClass : public TPersistent
{
    Q_OBJECT
public:
    static constexpr int32_t MaxListWindowSize = 20;

    explicit TValueListStatisticClass(QObject *AOwner = nullptr);

    // Empties the ring; the trend keeps its last value until the next reading.
    void InitState();
    void AddORRefreshValue(float value);

    int32_t TrendWindowSize() const { return FTrendWSize; }
    // Refused above ListMaxWindowSize and below 1.
    void SetTrendWindowSize(int32_t Value);
    int32_t ListMaxWindowSize() const { return FStatisticListMaxSize; }
    // Refused below TrendWindowSize; 20 and above store 20.
    void SetListMaxWindowSize(int32_t Value);
    float TrendValueMaximum() const { return FTrendElviMaxValue; }
    // 0, NaN and infinity are refused: the trend is a ratio to this value.
    void SetTrendValueMaximum(float Value);

    float GetTrendPercentValue() const { return FAktTrendPercentValue; }
    float Average() const { return FAtlag; }
    bool LastValueGrowing() const { return FValueGrowUp; }
    bool LastValueDecreasing() const { return FValueDroppedDown; }

    // Whether the N newest readings (the newest included) lie in target +- band
    // with at most the allowed number outside; a NaN reading counts as outside.
    // Too few readings (or N below 1) is false.
    bool CheckBeallasIsOK();
    bool CheckBeallasIsOK(float cel_ertek, float cel_tartomany, int32_t t_szelesseg_m_szam, int32_t out_values_num);
    // Adds akt_ertek first.
    bool CheckBeallasIsOK(float akt_ertek, float cel_ertek, float cel_tartomany, int32_t t_szelesseg_m_szam,
                          int32_t out_values_num);
    // Adds akt_ertek, then checks against the new average.
    bool CheckBeallasIsOKSelfAVG(float akt_ertek, float cel_tartomany, int32_t t_szelesseg_m_szam,
                                 int32_t out_values_num);
    // The band is cel_szazalek_tartomany percent of the target's magnitude; adds no reading.
    bool CheckBeallasIsOK_Szazalek(float cel_ertek, float cel_szazalek_tartomany, int32_t t_szelesseg_m_szam,
                                   int32_t out_values_num);

    // --- state, for the windows and the tests ---
    int32_t Count() const { return int32_t(FValuesList.size()); }
    // The reading at ring position aIndex (storage order).
    float Value(int32_t aIndex) const { return FValuesList.at(size_t(aIndex)).FValue; }
    int32_t WriteIndex() const { return FValueListWRIndex; }
    int32_t LastValueIndex() const { return FLastValueIndex; }
    int32_t TrendStartIndex() const { return FTrendRDIndex; }
    int32_t TrendActualWindowSize() const { return FTrendAktWSize; }
    float TargetValue() const { return FCelErtek; }
    float TargetBand() const { return FCelTartomany; }
    int32_t OutsideCount() const { return FAktHibaSzam; }

private:
    void Recompute();
    // Ring position aSteps before aIndex, wrapping over the readings held.
    int32_t Back(int32_t aIndex, int32_t aSteps) const;

    int32_t FTrendWSize = 4;
    int32_t FTrendAktWSize = 0;
    float FTrendElviMaxValue = 14.0f;
    int32_t FTrendRDIndex = 0;
    bool FValueGrowUp = false;
    bool FValueDroppedDown = false;
    int32_t FStatisticListMaxSize = 10;
    int32_t FValueListWRIndex = 0;
    int32_t FValueListRDIndex = 0;
    int32_t FLastValueIndex = 0;
    float FAktTrendPercentValue = 0;
    float FCelErtek = 0;
    float FCelTartomany = 0;
    int32_t FFigylendoMinMintaSzam = 0;
    int32_t FMegengedettHibaSzam = 0;
    int32_t FAktHibaSzam = 0;
    float FAtlag = 0;
    std::vector<TOneValueListItem> FValuesList;
};
