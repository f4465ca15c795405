/*
 * Builds the ML400's configuration, outputs and damping pages on the NL frames and supplies the
 * value lists and the unit rule that go with them. Edits on the configuration page leave through
 * DoChange as parameter number, digit and float, and the setters carry values the other way, into
 * the controls. ML400MemberTables and ML400UnitRefresh share one mode numbering, 0 to 4, so a
 * change of order in one must be made in the other.
 */
#include "ML400Frames.h"

#include "ML400Parameters.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NLxxxParameters.h"
#include "PageControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace pagecontrols;

// ================================================================ measurement configuration

TMeasureConfigFrame_ML400::TMeasureConfigFrame_ML400(QWidget *parent) : TModeUnitConfigFrame(parent)
{
    setObjectName(QStringLiteral("MeasureConfigFrm"));
    FRounding = NLRoundingCombo(this);
    QWidget *left = GroupColumn(
        this, {{tr("Measurement mode"), FMode}, {tr("Engineering units"), FUnit}, {tr("Rounding"), FRounding}});
    auto *range = new QGroupBox(tr("Operating range"), this);
    auto *form = new QFormLayout(range);
    FP5 = AddLengthRow(form, tr("Lower level (P5):"), "P5_SpinEdit", tr("Operating range Lower Level"));
    FP6 = AddLengthRow(form, tr("Upper level (P6):"), "P6_SpinEdit", tr("Operating range Upper Level"));
    TwoColumns(this, left, {range});
    ShowsParameter(FRounding, nlxxx::PRounding);
    ShowsParameter(FP5, ml400::PLowerLevel);
    ShowsParameter(FP6, ml400::PUpperLevel);

    // activated is emitted for a user's choice only, not when code sets the index, so filling the
    // page does not come back as an edit.
    connect(FRounding, &QComboBox::activated, this,
            [this] { DoChange(nlxxx::PRounding, 1, float(FRounding->currentIndex())); });
    // Digit 0 marks a whole value, unlike the rounding, which is digit 1 of its parameter.
    FP5->SetOnChange([this](QObject *) { DoChange(ml400::PLowerLevel, 0, float(FP5->Value())); });
    FP6->SetOnChange([this](QObject *) { DoChange(ml400::PUpperLevel, 0, float(FP6->Value())); });
}

int32_t TMeasureConfigFrame_ML400::Rounding_ItemIndex() const { return FRounding->currentIndex(); }
void TMeasureConfigFrame_ML400::SetRounding_ItemIndex(int32_t Value) { SetCombo(FRounding, Value); }
float TMeasureConfigFrame_ML400::P5_Value() const { return float(FP5->Value()); }
void TMeasureConfigFrame_ML400::SetP5_Value(float Value) { SetSpin(FP5, Value); }
float TMeasureConfigFrame_ML400::P6_Value() const { return float(FP6->Value()); }
void TMeasureConfigFrame_ML400::SetP6_Value(float Value) { SetSpin(FP6, Value); }

// ================================================================ outputs

TOutputsFrame_ML400::TOutputsFrame_ML400(QWidget *parent) : TOutputsFrame_NLx00(parent)
{
    // Every later line moves up by one, which the class's digit mapping relies on: digit 1 is
    // index 0 and digit 2 is index 1.
    ErrorIndication_Combobox->removeItem(0); // no hold
    ErrorIndication_Combobox->setCurrentIndex(-1);
    auto *form = static_cast<QFormLayout *>(CurrentGroup()->layout());
    // The form's field is the widget around the spin box, hence parentWidget. The row is hidden,
    // not removed, so the spin box still exists for the inherited code.
    form->setRowVisible(FixOutputCurrentValue_SpinEdit->parentWidget(), false);
    const std::pair<QWidget *, QString> captions[] = {
        {OutputValueFor4mA_SpinEdit->parentWidget(), tr("Assignment of 4 mA (P10):")},
        {OutputValueFor20mA_SpinEdit->parentWidget(), tr("Assignment of 20 mA (P11):")}};
    // A field the form has no label for gives null and is passed over.
    for (const auto &[field, caption] : captions)
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(field)))
            label->setText(caption);
}

// ================================================================ optimisation

TMeasureOptimalizeFrame_ML400::TMeasureOptimalizeFrame_ML400(QWidget *parent)
    : TMeasureOptimalizeFrame_NL800(parent, tr("Density of the medium"),
                                    {tr("No damping"), tr("3 sec"), tr("6 sec"), tr("10 sec"), tr("30 sec"),
                                     tr("60 sec"), tr("100 sec"), tr("300 sec")})
{
}

// ================================================================ tables

const TNLxxxMemberTables &ML400MemberTables()
{
    static const TNLxxxMemberTables tables = [] {
        const QStringList fix = {QString(EmptyFixText)};
        // The second group holds the mode names, then five unit lists for metric and five for
        // imperial, one per mode. The list of a mode is at 1 + 5 * system + mode: volume (3) is at
        // 4 in metric and at 9 in imperial.
        return TNLxxxMemberTables{
            5,
            {{QStringLiteral("Metric (EU)"), QStringLiteral("Imperial (US)")},
             {QStringLiteral("m"), QStringLiteral("cm")},
             {QStringLiteral("ft"), QStringLiteral("inch")}},
            {{QStringLiteral("Relative %"), QStringLiteral("Level"), QStringLiteral("Level percentage"),
              QStringLiteral("Volume"), QStringLiteral("Volume percentage")},
             {}, fix, {}, {QStringLiteral("m3"), QStringLiteral("litre")}, {},
             {}, fix, {}, {QStringLiteral("ft3"), QStringLiteral("gallon")}, {}},
            {QStringLiteral("Liquid level measurement")},
        };
    }();
    return tables;
}

TNLxxxUnitRefresh ML400UnitRefresh(int32_t aMode, const QString &aEngineeringUnit, const QString &aVolumeUnit)
{
    // Mode 3 with "m" and "litre" gives "litre", nothing, "litre". A mode outside 0 to 4, such as
    // -1 for no selection, gives an empty result.
    switch (aMode) {
    case 0:
    case 2:
    case 4: return {QStringLiteral("%"), std::nullopt, std::nullopt};
    case 1: return {aEngineeringUnit, aEngineeringUnit, std::nullopt};
    case 3: return {aVolumeUnit, std::nullopt, aVolumeUnit};
    default: return {};
    }
}
