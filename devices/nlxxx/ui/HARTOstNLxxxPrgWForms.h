#pragma once

#include "HARTOstGenericPrgWForm.h"
#include "NLxxxFrames.h"
#include "OstProfilePages.h"
#include "StringHolder.h"

#include <optional>

class TApplication_Frame;
class TParameterItems;
class TTankSiloAlakFrame;
class TVMTOnOffWithRightPanel;

// The texts a member's programming window shows.
struct TNLxxxWindowTexts
{
    QString Member;  // "NL700"
    QString Product; // "HALVERIN"
    QString Caption() const { return QStringLiteral("Ostrand - %1 %2").arg(Member, Product); }
    QString DeviceTabCaption() const { return QStringLiteral("Device (%1 - %2)").arg(Member, Product); }
    QString DeviceName() const { return QStringLiteral("%1 - %2").arg(Member, Product); }
};

// The programming window of the NL700 and NL800 and of the devices built on their
// pattern: in profile mode the pages "Application", "Measurement configuration",
// "Outputs", "Measurement optimalization", "Tank parameters" and "Linearization curve"
// beside the maker-generic pages. Each page control writes one parameter digit; the
// outputs unit and the linearisation units follow the measurement mode. A member gives
// its texts, tables and frames, the rows of the map only it has, and its units per
// mode. Create one with THARTGenericPrgWForm::Create<T>(engine, parameters, index).
class THARTOstNLxxxPrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    // Sets the outputs unit and the linearisation units for the current mode.
    void RefreshUnitsByMeasurementMode();

    TApplication_Frame *ApplicationFrm() const { return FApplicationFrm; }
    TModeUnitConfigFrame *MeasureConfigFrm() const { return FMeasureConfigFrm; }
    TOutputsFrame *OutputsFrm() const { return FOutputsFrm; }
    TMeasureOptimalizeFrame *MeasureOptimalizeFrm() const { return FMeasureOptimalizeFrm; }
    // Null for a member without the tank and linearisation pages.
    TTankSiloAlakFrame *TankSiloAlakFrm() const { return FTankSiloAlakFrm; }
    TVMTOnOffWithRightPanel *VMTOnOffFrm() const { return FVMTOnOffFrm; }
    QList<QWidget *> BasicPages() const { return FBasicPages; }

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    // The frames become the window's; the tables are copied.
    THARTOstNLxxxPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder, const TNLxxxWindowTexts &aTexts,
                          const TNLxxxMemberTables &aTables, TModeUnitConfigFrame *aMeasureConfig,
                          TOutputsFrame *aOutputs, TMeasureOptimalizeFrame *aOptimalize);
    void Init() override;
    void UpdateProfileFields() override;

    // The rows of the map that only the member has.
    virtual void UpdateMemberFields(const TParameterItems &aItems) = 0;
    // What a mode sets, with the engineering unit and the page's volume or mass unit.
    virtual TNLxxxUnitRefresh UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                           const QString &aVolumeMassUnit) const = 0;

private:
    void BuildPages(const TNLxxxWindowTexts &aTexts, bool aTankPages);
    void BindFrames();
    void CalcSystemChanged(bool aMetric) { FProfile->CalcSystemChanged(aMetric); }

    TMultiStrings FMERAndME;
    TMultiStrings FMeasureModAndME;
    int32_t FModeCount;
    TStringHolder *FOperatingMode = nullptr; // child
    TApplication_Frame *FApplicationFrm = nullptr;
    TModeUnitConfigFrame *FMeasureConfigFrm = nullptr;
    TOutputsFrame *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrame *FMeasureOptimalizeFrm = nullptr;
    TTankSiloAlakFrame *FTankSiloAlakFrm = nullptr;
    TVMTOnOffWithRightPanel *FVMTOnOffFrm = nullptr;
    QList<QWidget *> FBasicPages;
    std::optional<TOstProfileBinding> FProfile;
};

// The NL700: fixed current, generator mode and relay on the outputs page, damping in
// whole seconds, and its version texts from P96-P98.
class THARTOstNL700PrgWForm : public THARTOstNLxxxPrgWForm
{
    Q_OBJECT
public:
    TMeasureConfigFrame_NLx00 *NLConfigFrm() const;
    TOutputsFrame_NL700 *NL700OutputsFrm() const;
    TMeasureOptimalizeFrame_NL700 *NL700OptimalizeFrm() const;

protected:
    friend class THARTGenericPrgWForm;
    THARTOstNL700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void UpdateMemberFields(const TParameterItems &aItems) override;
    TNLxxxUnitRefresh UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                   const QString &aVolumeMassUnit) const override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;
};

// The NL800: fixed current on the outputs page and damping chosen from a list.
class THARTOstNL800PrgWForm : public THARTOstNLxxxPrgWForm
{
    Q_OBJECT
public:
    TMeasureConfigFrame_NLx00 *NLConfigFrm() const;
    TOutputsFrame_NLx00 *NL800OutputsFrm() const;
    TMeasureOptimalizeFrame_NL800 *NL800OptimalizeFrm() const;

protected:
    friend class THARTGenericPrgWForm;
    THARTOstNL800PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void UpdateMemberFields(const TParameterItems &aItems) override;
    TNLxxxUnitRefresh UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                   const QString &aVolumeMassUnit) const override;
};
