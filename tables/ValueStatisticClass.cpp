/*
 * Keeps recent readings in a ring and derives from them an average, a trend and a verdict on
 * whether they have settled. A reading enters through AddORRefreshValue, which stores it and
 * recomputes the figures; the checks then walk back from the newest reading. The band of the last
 * check stays stored and is also the threshold for the rising and falling marks, so a check
 * affects what the next reading reports.
 */
#include "ValueStatisticClass.h"

#include <cmath>

TValueListStatisticClass::TValueListStatisticClass(QObject *AOwner) : TPersistent(AOwner)
{
    InitState();
}

void TValueListStatisticClass::InitState()
{
    FValuesList.clear();
    FValueListWRIndex = 0;
    FValueListRDIndex = 0;
    FTrendAktWSize = 0;
    FTrendRDIndex = 0;
    FLastValueIndex = 0;
    FAtlag = 0;
    FValueGrowUp = false;
    FValueDroppedDown = false;
}

void TValueListStatisticClass::SetTrendWindowSize(int32_t Value)
{
    if (Value != FTrendWSize && Value >= 1 && Value <= FStatisticListMaxSize)
        FTrendWSize = Value;
}

void TValueListStatisticClass::SetListMaxWindowSize(int32_t Value)
{
    if (Value >= MaxListWindowSize)
        Value = MaxListWindowSize;
    if (Value != FStatisticListMaxSize && Value >= FTrendWSize && Value >= 1)
        FStatisticListMaxSize = Value;
}

void TValueListStatisticClass::SetTrendValueMaximum(float Value)
{
    if (Value != FTrendElviMaxValue && Value != 0 && std::isfinite(Value))
        FTrendElviMaxValue = Value;
}

int32_t TValueListStatisticClass::Back(int32_t aIndex, int32_t aSteps) const
{
    // Adding n before the second modulo corrects a negative remainder: with 10 readings, 5 steps
    // before position 2 gives -3, then 7. At least one reading must be held, as n is the divisor.
    const int32_t n = Count();
    return ((aIndex - aSteps) % n + n) % n;
}

void TValueListStatisticClass::AddORRefreshValue(float value)
{
    // While the ring fills, the write index stays 0, which is where the oldest reading lies once
    // it is full. From then on each new reading overwrites the oldest.
    if (Count() < FStatisticListMaxSize) {
        FValuesList.push_back({value});
        FValueListRDIndex = 0;
        FLastValueIndex = Count() - 1;
    } else {
        FValuesList[size_t(FValueListWRIndex)].FValue = value;
        FLastValueIndex = FValueListWRIndex;
        FValueListWRIndex = FValueListWRIndex + 1 >= FStatisticListMaxSize ? 0 : FValueListWRIndex + 1;
    }
    Recompute();
}

void TValueListStatisticClass::Recompute()
{
    // After InitState the window grows by one per reading up to the set size, so the trend never
    // reaches back past the reset.
    if (FTrendAktWSize < FTrendWSize)
        ++FTrendAktWSize;
    const int32_t window = std::min(FTrendAktWSize, Count());
    FTrendRDIndex = Back(FLastValueIndex, window - 1);
    double trend = 0;
    // Averages the steps between neighbours as percentages of full scale: readings 1, 2, 3, 4 with
    // full scale 14 give three steps of about 7.14, so the trend is about 7.14 percent per
    // reading.
    for (int32_t i = 1; i < window; ++i) {
        const float older = FValuesList[size_t(Back(FLastValueIndex, window - i))].FValue;
        const float newer = FValuesList[size_t(Back(FLastValueIndex, window - i - 1))].FValue;
        trend += (newer - older) / FTrendElviMaxValue * 100.0;
    }
    FAktTrendPercentValue = window >= 2 ? float(trend / (window - 1)) : 0.0f;

    double sum = 0;
    for (const TOneValueListItem &item : FValuesList)
        sum += item.FValue;
    FAtlag = float(sum / Count());

    const float newest = FValuesList[size_t(FLastValueIndex)].FValue;
    // Comparisons with NaN are false, so without this neither mark would be set; a NaN reading
    // sets both.
    const bool bad = std::isnan(newest);
    FValueGrowUp = bad || newest > FAtlag + FCelTartomany;
    FValueDroppedDown = bad || newest < FAtlag - FCelTartomany;
}

bool TValueListStatisticClass::CheckBeallasIsOK()
{
    FAktHibaSzam = 0;
    if (FFigylendoMinMintaSzam < 1 || Count() < FFigylendoMinMintaSzam)
        return false;
    const float high = FCelErtek + FCelTartomany;
    const float low = FCelErtek - FCelTartomany;
    for (int32_t i = 0; i < FFigylendoMinMintaSzam; ++i) {
        const float v = FValuesList[size_t(Back(FLastValueIndex, i))].FValue;
        if (std::isnan(v) || v > high || v < low) {
            // Stops at the first reading over the allowance: with 1 allowed, the second one
            // outside ends the check and OutsideCount stays at 2, even if older readings are
            // outside too.
            if (++FAktHibaSzam > FMegengedettHibaSzam)
                return false;
        }
    }
    return true;
}

bool TValueListStatisticClass::CheckBeallasIsOK(float cel_ertek, float cel_tartomany, int32_t t_szelesseg_m_szam,
                                                int32_t out_values_num)
{
    FCelErtek = cel_ertek;
    FCelTartomany = cel_tartomany;
    FFigylendoMinMintaSzam = t_szelesseg_m_szam;
    FMegengedettHibaSzam = out_values_num;
    return CheckBeallasIsOK();
}

bool TValueListStatisticClass::CheckBeallasIsOK(float akt_ertek, float cel_ertek, float cel_tartomany,
                                                int32_t t_szelesseg_m_szam, int32_t out_values_num)
{
    AddORRefreshValue(akt_ertek);
    return CheckBeallasIsOK(cel_ertek, cel_tartomany, t_szelesseg_m_szam, out_values_num);
}

bool TValueListStatisticClass::CheckBeallasIsOKSelfAVG(float akt_ertek, float cel_tartomany,
                                                       int32_t t_szelesseg_m_szam, int32_t out_values_num)
{
    AddORRefreshValue(akt_ertek);
    return CheckBeallasIsOK(FAtlag, cel_tartomany, t_szelesseg_m_szam, out_values_num);
}

bool TValueListStatisticClass::CheckBeallasIsOK_Szazalek(float cel_ertek, float cel_szazalek_tartomany,
                                                         int32_t t_szelesseg_m_szam, int32_t out_values_num)
{
    // A negative target would give a negative band that no reading fits.
    const float band = std::fabs(cel_ertek / 100.0f * cel_szazalek_tartomany);
    // A target of -50 with 10 percent gives a band of 5, so readings from -55 to -45 fit.
    return CheckBeallasIsOK(cel_ertek, band, t_szelesseg_m_szam, out_values_num);
}
