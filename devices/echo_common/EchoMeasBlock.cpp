/*
 * Mirrors the values of a bound holder into the block and turns the mode and status into texts.
 * SetVariablesExtHolder places a handler on the holder; when it fires, TakeOverFromHolder copies
 * the values within one BeginUpdate and EndUpdate pair. The text getters read the block's own
 * state, not the holder. The handler refers to the block, so it has to be taken off before the
 * block or the binding goes.
 */
#include "EchoMeasBlock.h"

#include "EchoVariablesExtHolder.h"
#include "OstErrorTextTable.h"

#include <QCoreApplication>
#include <array>
#include <cmath>

namespace {

struct TModeText
{
    const char *Long;
    const char *Short;
};

// By the mode bits of the status word; 5..7 have no text.
constexpr std::array<TModeText, 5> ModeTexts{{
    {QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Distance"), QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Dist")},
    {QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Level"), QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Lev")},
    {QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Volume"), QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Vol")},
    {QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Mass"), QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Mass")},
    {QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Flow"), QT_TRANSLATE_NOOP("THART_OstEchoMeasBlock", "Flow")},
}};

} // namespace

THART_OstEchoMeasBlock::~THART_OstEchoMeasBlock()
{
    // The handler captures this pointer; left on a holder that outlives the block, it would call
    // into a destroyed object.
    SetVariablesExtHolder(nullptr);
}

QString THART_OstEchoMeasBlock::GetModeStateInStr() const
{
    const uint8_t mode = GetModeState();
    return mode < ModeTexts.size() ? QCoreApplication::translate("THART_OstEchoMeasBlock", ModeTexts[mode].Long)
                                   : QString();
}

QString THART_OstEchoMeasBlock::GetShortModeStateInStr() const
{
    const uint8_t mode = GetModeState();
    return mode < ModeTexts.size() ? QCoreApplication::translate("THART_OstEchoMeasBlock", ModeTexts[mode].Short)
                                   : QString();
}

QString THART_OstEchoMeasBlock::GetStatusStateInStr() const
{
    return ErrorTexts().LongText(Fes.error);
}

QString THART_OstEchoMeasBlock::GetShortStatusStateInStr() const
{
    return ErrorTexts().ShortText(Fes.error);
}

void THART_OstEchoMeasBlock::SetVariablesExtHolder(TOstEchoVariablesExtHolder *Value)
{
    if (FVariablesExtHolder == Value)
        return;
    // FVariablesExtHolder is a QPointer and turns null when the holder is destroyed first, so
    // there is then nothing to unhook.
    if (FVariablesExtHolder)
        Hook(FVariablesExtHolder, false);
    // The old holder is unhooked before this point because FHookedOn still describes it; hooking
    // the new one overwrites that field.
    FVariablesExtHolder = Value;
    if (Value)
        Hook(Value, true);
}

void THART_OstEchoMeasBlock::Hook(TOstEchoVariablesExtHolder *aHolder, bool aOn)
{
    // Unhooking may run from the destructor, where the family's choice is gone: the
    // place of the handler is the one it was hooked at.
    TNotifyEvent handler;
    // When unhooking, the handler stays empty and setting it clears the slot. The virtual
    // TakeOverOn is asked only when hooking, as during destruction it would no longer reach the
    // family's override.
    if (aOn) {
        handler = [this](QObject *) { TakeOverFromHolder(); };
        FHookedOn = TakeOverOn();
    }
    if (FHookedOn == TTakeOverOn::Changed)
        aHolder->SetOnChanged(handler);
    else
        aHolder->SetOnEndUpdate(handler);
}

void THART_OstEchoMeasBlock::TakeOverFromHolder()
{
    const TOstEchoVariablesExtHolder *h = FVariablesExtHolder.data();
    if (!h)
        return;
    BeginUpdate();
    SetES(h->ErrorAndStatusBits());
    SetPVUnitANDUnitCode(h->PVValueUnitStr(), h->PVValueUnitCode());
    // The holder keeps doubles and the block floats, so precision beyond a float is dropped here.
    SetPV(float(h->PVValue()));
    SetCurrent(float(h->OutputCurrentValue()));
    SetLEVDISTUnitANDUnitCode(h->LevDistValueUnitStr(), h->LevDistValueUnitCode());
    StoreFloat(FLEV, float(h->LevelValue()));
    StoreFloat(FDIST, float(h->DistValue()));
    SetSensorTempUnitANDUnitCode(h->SensorTempValueUnitStr(), h->SensorTempValueUnitCode());
    SetSensorTemp(float(h->SensorTempValue()));
    // Called whether or not a value differed, so each take-over gives notice.
    NotifyChanged();
    EndUpdate();
}

void THART_OstEchoMeasBlock::SetLEVDISTUnitANDUnitCode(const QString &aNewUnit, uint8_t aNewUnitCode)
{
    // Level and distance are both compared, so if either differs from the new unit both are set to
    // it. Text and code are handled apart, and a change of both notifies twice.
    if (FLEVUnit != aNewUnit || FDISTUnit != aNewUnit) {
        FLEVUnit = aNewUnit;
        FDISTUnit = aNewUnit;
        NotifyChanged();
    }
    if (FLEVUnitCode != aNewUnitCode || FDISTUnitCode != aNewUnitCode) {
        FLEVUnitCode = aNewUnitCode;
        FDISTUnitCode = aNewUnitCode;
        NotifyChanged();
    }
}

void THART_OstEchoMeasBlock::SetSensorTemp(float aValue)
{
    SetQV(aValue);
}

void THART_OstEchoMeasBlock::SetSensorTempUnitANDUnitCode(const QString &aNewUnit, uint8_t aNewUnitCode)
{
    if (SensorTemperatureUnit() != aNewUnit)
        SetQVUnit(aNewUnit);
    if (SensorTemperatureUnitCode() != aNewUnitCode)
        SetQVUnitCode(aNewUnitCode);
}

QString THART_OstEchoMeasBlock::SensorTemperatureUnit() const
{
    // The code comes from the virtual getter, so a family that keeps its temperature elsewhere
    // still gets the matching text for 32 and 33; other codes fall back to the block's QV text.
    switch (SensorTemperatureUnitCode()) {
    case 32: return QStringLiteral("°C");
    case 33: return QStringLiteral("°F");
    default: return FQVUnit;
    }
}

float THART_OstEchoMeasBlock::LevelByMode(float aOtherModes) const
{
    const TOstEchoVariablesExtHolder *h = FVariablesExtHolder.data();
    // Equal times count as up to date and go on to the mode, as does a block without a holder.
    if (h && FLastUpdateTime < h->LastUpdateTime())
        return FLEV;
    // In mode 3 with SV at 2.5 the result is 2.5; modes 0, 2, 4 and 7 return the caller's value.
    switch (GetModeState()) {
    case 1: return FPV;
    case 3:
    case 5: return FSV;
    case 6: return FTV;
    default: return aOtherModes;
    }
}
