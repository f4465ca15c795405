/*
 * Provides the logic behind four settings pages of a device: application, outputs, measurement
 * optimising and measurement configuration. Setters store a value and bring it to the controls,
 * directly or through an Apply method, while DoChange passes changes on to the owner as pszam,
 * digit_num and a float. Many setters hold a TEventChangeGuard on FEventChangeDisabled, the flag
 * that RaiseChangeEvent is also given. The separate callbacks for unit, calculation system,
 * specific gravity and measure mode do not look at that flag. String tables are held by pointer,
 * so they must stay alive while a frame uses them.
 */
#include "BaseFrames.h"

#include "MyBaseComboBox.h"
#include "PageControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

// ---- TApplication_Frame

namespace {

// A wrapped note that keeps the height its lines need at the width it gets: a page in a
// page stack or a splitter is laid out without asking a label's height for its width, so
// a plain wrapped label there is squeezed to one line.
class TWrappedNoteLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent *aEvent) override
    {
        QLabel::resizeEvent(aEvent);
        // The height depends on the width just received, so it is worked out again at each resize.
        // The comparison with the present minimum ends the cycle, because a resize caused by the
        // new minimum finds nothing left to change.
        const int needed = heightForWidth(width());
        if (needed > 0 && needed != minimumHeight()) {
            setMinimumHeight(needed);
            // Asked in the middle of its parents' layout pass, the new height would stay
            // in their cached sizes: they are told again, up to the window.
            for (QWidget *w = parentWidget(); w && !w->isWindow(); w = w->parentWidget())
                w->updateGeometry();
        }
    }
};

TMyBaseComboBox *BaseFramesGroupCombo(const QString &Title, QWidget *parent, QVBoxLayout *into)
{
    auto *group = new QGroupBox(Title, parent);
    auto *combo = new TMyBaseComboBox(group);
    (new QVBoxLayout(group))->addWidget(combo);
    into->addWidget(group);
    return combo;
}

} // namespace

TApplication_Frame::TApplication_Frame(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *outer = new QGroupBox(this);
    auto *outerLayout = new QVBoxLayout(outer);
    FCalculationSystem = BaseFramesGroupCombo(tr("Calculation system"), outer, outerLayout);
    FCalculationSystem->setObjectName(QStringLiteral("CalculationSystem_ComboBox"));
    FEngineeringUnits = BaseFramesGroupCombo(tr("Engineering units"), outer, outerLayout);
    FEngineeringUnits->setObjectName(QStringLiteral("EngineeringUnits_ComboBox"));
    auto *warning = new QGroupBox(outer);
    auto *warningLayout = new QVBoxLayout(warning);
    auto *attention = new QLabel(tr("Attention!"), warning);
    QFont bold = attention->font();
    bold.setBold(true);
    attention->setFont(bold);
    auto *text = new TWrappedNoteLabel(
        tr("Any change in these parameters will result in resetting of all other user parameters!!"), warning);
    text->setWordWrap(true);
    warningLayout->addWidget(attention);
    warningLayout->addWidget(text);
    outerLayout->addWidget(warning);
    layout->addWidget(outer);
    FOperatingMode = BaseFramesGroupCombo(tr("Operating mode"), this, layout);
    FOperatingMode->setObjectName(QStringLiteral("OperatingMode_ComboBox"));
    layout->addStretch();
    // The activated signal comes only from a choice by the user, so the setters can move the
    // current row without running these handlers.
    connect(FOperatingMode, &QComboBox::activated, this, &TApplication_Frame::OperatingMode_ComboBoxChange);
    connect(FEngineeringUnits, &QComboBox::activated, this, &TApplication_Frame::EngineeringUnits_ComboBoxChange);
    connect(FCalculationSystem, &QComboBox::activated, this, &TApplication_Frame::CalculationSystem_ComboBoxChange);
    // The list is still empty at this point, so the mode starts disabled until a table with at
    // least two lines arrives.
    UpdateOperatingModeEnabled();
}

void TApplication_Frame::UpdateOperatingModeEnabled()
{
    // Needs both a real choice and permission: a list of one mode stays disabled even when changes
    // are allowed. It has to be called again whenever either the list or the flag changes.
    FOperatingMode->setEnabled(FOperatingMode->count() > 1 && FMukodesiModChangeEnabled);
}

void TApplication_Frame::SetMukodesiModChangeEnabled(bool Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMukodesiModChangeEnabled = Value;
    UpdateOperatingModeEnabled();
}

int32_t TApplication_Frame::OperatingMode_ItemIndex() const { return FOperatingMode->currentIndex(); }

void TApplication_Frame::SetOperatingMode_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FOperatingMode, Value, Value);
}

int32_t TApplication_Frame::CalculationSystem_ItemIndex() const { return FCalculationSystem->currentIndex(); }

void TApplication_Frame::SetCalculationSystem_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // Without a table the call has no effect. The fill is handed the unit list as well, so set the
    // system first and the unit after it. Neither the stored unit text nor the callbacks are
    // touched here.
    if (FMERAndME)
        FillCalcSystemAndUnitCombos(Value, FMERAndME, FCalculationSystem, FEngineeringUnits);
}

int32_t TApplication_Frame::EngineeringUnits_ItemIndex() const { return FEngineeringUnits->currentIndex(); }

void TApplication_Frame::SetEngineeringUnits_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FEngineeringUnits, Value, Value);
    // The text must be stored before DoChangeEnUnit, which passes FMertekEgyseg on. That callback
    // does not check the guarded flag, so listeners hear of the unit even when it is set by code.
    StoreMertekegyseg(FEngineeringUnits->currentText());
    DoChangeEnUnit(-1);
}

void TApplication_Frame::SetCalcSystemAndEngUnitsTable(const TMultiStrings *Value)
{
    FMERAndME = Value;
    RefreshCalcSystemAndEngUnitsCombos();
}

void TApplication_Frame::RefreshCalcSystemAndEngUnitsCombos()
{
    // A new table starts at system 0, whatever was chosen before. A null or empty table leaves
    // both lists blank and disabled.
    if (FMERAndME && !FMERAndME->empty()) {
        FillCalcSystemAndUnitCombos(0, FMERAndME, FCalculationSystem, FEngineeringUnits);
        return;
    }
    for (TMyBaseComboBox *combo : {FCalculationSystem, FEngineeringUnits}) {
        combo->clear();
        combo->setCurrentIndex(-1);
        combo->setEnabled(false);
    }
}

void TApplication_Frame::SetOperatingModeTable(const TStringHolder *Value)
{
    FOperatingModeTable = Value;
    if (!Value) {
        FOperatingMode->clear();
        FOperatingMode->setEnabled(false);
        return;
    }
    // The enabled state is worked out after the fill because it depends on the number of lines.
    FillComboFromStringHolder(0, Value, FOperatingMode);
    UpdateOperatingModeEnabled();
}

void TApplication_Frame::ShowsParameter(int aParamNumber)
{
    for (QWidget *list : {static_cast<QWidget *>(FOperatingMode), static_cast<QWidget *>(FCalculationSystem),
                          static_cast<QWidget *>(FEngineeringUnits)})
        pagecontrols::ShowsParameter(list, aParamNumber);
}

void TApplication_Frame::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

void TApplication_Frame::DoChangeCalcSystem(bool Metric)
{
    if (FOnChangeCalcSystem)
        FOnChangeCalcSystem(this, Metric);
}

void TApplication_Frame::DoChangeEnUnit(int32_t Index)
{
    // A negative Index stands for the row now selected, so callers pass -1 after they have moved
    // the list.
    if (FOnChangeEnUnit)
        FOnChangeEnUnit(this, Index < 0 ? FEngineeringUnits->currentIndex() : Index, FMertekEgyseg);
}

void TApplication_Frame::StoreMertekegyseg(const QString &Text)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMertekEgyseg = Text;
}

void TApplication_Frame::OperatingMode_ComboBoxChange()
{
    // All three lists report with pszam 0 and differ in digit_num: 1 is the operating mode, 2 the
    // unit and 3 the calculation system. The value is the chosen row.
    DoChange(0, 1, float(FOperatingMode->currentIndex()));
}

void TApplication_Frame::EngineeringUnits_ComboBoxChange()
{
    const int32_t index = FEngineeringUnits->currentIndex();
    if (index < 0)
        return;
    StoreMertekegyseg(FEngineeringUnits->currentText());
    DoChangeEnUnit(-1);
    DoChange(0, 2, float(index));
}

void TApplication_Frame::CalculationSystem_ComboBoxChange()
{
    // Read before the refill, which is also handed this list, so the reports below carry the row
    // the user chose.
    const int32_t system = FCalculationSystem->currentIndex();
    if (FMERAndME)
        FillCalcSystemAndUnitCombos(system, FMERAndME, FCalculationSystem, FEngineeringUnits);
    // A new system brings a new unit list, so the unit is reported along with it. Choosing system
    // 1 while the unit list stands on row 0 sends digit 2 with 0, then digit 3 with 1, and last
    // the system callback with false.
    if (FEngineeringUnits->currentIndex() >= 0) {
        StoreMertekegyseg(FEngineeringUnits->currentText());
        DoChangeEnUnit(-1);
        // Lives to the end of this block, so it covers the unit report but not the system report
        // after it.
        TEventChangeEnabler enabled(FEventChangeDisabled);
        EngineeringUnits_ComboBoxChange();
    }
    DoChange(0, 3, float(system));
    // Row 0 is the metric system and any other row is not; with no row selected the callback stays
    // silent.
    if (system >= 0)
        DoChangeCalcSystem(system == 0);
}

// ---- TOutputsFrame

void TOutputsFrame::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

void TOutputsFrame::SetCalcSystemType(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // Stored before the Apply call, so code run from there already finds the new value in the
    // field. The other setters of this frame follow the same order.
    FMertekEgysegRendszerTyp = Value;
    ApplyCalcSystemType(Value);
}

void TOutputsFrame::SetMertekegyseg(const QString &Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMertekegysegStr = Value;
    ApplyMertekegyseg(Value);
}

void TOutputsFrame::SetMertekegysegCode(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // Keeps the code that was valid until now. Setting 5 and then 7 leaves 5 as the old code;
    // setting 7 once more makes both 7, so repeating a code loses the earlier one.
    FMertekegysegCodeOld = FMertekegysegCode;
    FMertekegysegCode = Value;
    ApplyMertekegysegCode(Value);
}

void TOutputsFrame::SetOutputValueFor4mA(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FOutputValue4mA = Value;
    ApplyOutputValueFor4mA(Value);
}

void TOutputsFrame::SetOutputMaxValueFor4mA(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FOutputMaxValue4mA = Value;
    ApplyOutputMaxValueFor4mA(Value);
}

void TOutputsFrame::SetOutputValueFor20mA(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FOutputValue20mA = Value;
    ApplyOutputValueFor20mA(Value);
}

void TOutputsFrame::SetOutputMAxValueFor20mA(float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FOutputMaxValue20mA = Value;
    ApplyOutputMAxValueFor20mA(Value);
}

void TOutputsFrame::SetErrorIndication_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FErrorIndicationMod = Value;
    ApplyErrorIndication_ItemIndex(Value);
}

// ---- TMeasureOptimalizeFrame

void TMeasureOptimalizeFrame::Init()
{
    // The flag is cleared first, so the frame starts with its change events on. SetSpecificGravity
    // then calls its callback with 0, which means a listener attached before Init hears of the
    // reset.
    FEventChangeDisabled = false;
    SetCalcSystemType(0);
    SetSpecificGravity(0);
    SetDampingTime(0);
}

void TMeasureOptimalizeFrame::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

void TMeasureOptimalizeFrame::DoSpecificGravityChanged(float Value)
{
    if (FOnSpecificGravityChanged)
        FOnSpecificGravityChanged(this, Value);
}

void TMeasureOptimalizeFrame::SetCalcSystemType(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FCalcSystemTyp = Value;
    // System 0 shows kg/dm3 and system 1 lb/ft3; any other number leaves the unit blank. Only the
    // unit text changes, and the stored gravity is not converted.
    ApplySpecificGravityUnit(Value == 0   ? QStringLiteral("kg/dm3")
                             : Value == 1 ? QStringLiteral("lb/ft3")
                                          : QString());
    ApplyCalcSystemType(Value);
}

void TMeasureOptimalizeFrame::SetMertekegyseg(const QString &Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMertekegysegStr = Value;
    ApplyMertekegyseg(Value);
}

void TMeasureOptimalizeFrame::SetSpecificGravity(float Value)
{
    FSpecificGravity = Value;
    {
        // The inner block ends the guard before the callback, so the listener does not run under
        // it.
        TEventChangeGuard guard(FEventChangeDisabled);
        ApplySpecificGravity(Value);
    }
    DoSpecificGravityChanged(Value);
}

void TMeasureOptimalizeFrame::SetDampingTime(int32_t Value)
{
    FDampingTime = Value;
    // Damping time has no callback of its own, so here the guard can last to the end of the
    // method.
    TEventChangeGuard guard(FEventChangeDisabled);
    ApplyDampingTime(Value);
}

// ---- TMeasureConfigFrame

void TMeasureConfigFrame::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

void TMeasureConfigFrame::DoMeasureModeChange()
{
    if (FOnMeasureModeChange)
        FOnMeasureModeChange(this, FMeasureModeIndex);
}

void TMeasureConfigFrame::SetMeasureModeIndex(int32_t Value)
{
    // The callback runs even when the index is unchanged, so a listener must not set the index
    // again from inside it, or the two would call each other without end.
    FMeasureModeIndex = Value;
    DoMeasureModeChange();
}

void TMeasureConfigFrame::SetMertekEgysegRendszerType(int32_t Value)
{
    // Stored first because the Apply method takes no argument and has to get the type from the
    // field.
    FMertekEgysegRendszerTyp = Value;
    ApplyMertekEgysegRendszerType();
}

void TMeasureConfigFrame::SetMertekegyseg(const QString &Value)
{
    FMertekEgysegUnit = Value;
    ApplyMertekegyseg(FMertekEgysegUnit);
}

void TMeasureConfigFrame::SetSpecificGravity(float Value)
{
    // An equal number is not applied again, so setting 1.0 twice updates the controls once. NaN
    // never equals anything, itself included, and is therefore applied each time.
    if (!std::isnan(Value) && !std::isnan(FSpecificGravity) && Value == FSpecificGravity)
        return;
    FSpecificGravity = Value;
    ApplySpecificGravity(Value);
}

void TMeasureConfigFrame::SetMeresiModAndMeasureUnitItemsTable(const TMultiStrings *Value)
{
    // Only the pointer is kept, and the lists are filled from it at once; if the table's contents
    // change later, it has to be set again.
    FMERModAndME = Value;
    FillMeasureModeAndUnitLists();
}
