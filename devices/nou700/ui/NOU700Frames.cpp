/*
 * Narrows the NL pages to what the NOU700 offers and supplies the lists that fill them. The
 * configuration page adds a level offset field that reports its own edits, while the output and
 * damping pages keep the inherited controls, hide what does not apply and set new limits. The
 * value lists are built once and shared by reference.
 */
#include "NOU700Frames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NLxxxParameters.h"
#include "PageControls.h"
#include "StringHolder.h"

#include <QFormLayout>
#include <QGroupBox>

using namespace pagecontrols;

TMeasureConfigFrame_NOU700::TMeasureConfigFrame_NOU700(QWidget *parent) : TModeUnitConfigFrame(parent)
{
    setObjectName(QStringLiteral("MeasureConfigFrm"));
    QWidget *left = GroupColumn(this, {{tr("Measurement mode"), static_cast<QWidget *>(FMode)},
                                       {tr("Engineering units"), static_cast<QWidget *>(FUnit)}});
    auto *offsets = new QGroupBox(tr("Offset"), this);
    auto *form = new QFormLayout(offsets);
    FP4 = AddLengthRow(form, tr("Level offset (P4):"), "P4_SpinEdit",
                       tr("Zero point distance from the tank bottom (H) (Zero offset of the unit)"));
    FP4->SetDecimal(3);
    TwoColumns(this, left, {offsets});
    ShowsParameter(FP4, nlxxx::PLevelOffset);
    // The offset is reported whole, with digit 0, under the same parameter number that the field
    // is marked with above.
    FP4->SetOnChange([this](QObject *) { DoChange(nlxxx::PLevelOffset, 0, float(FP4->Value())); });
}

float TMeasureConfigFrame_NOU700::P4_Value() const { return float(FP4->Value()); }
void TMeasureConfigFrame_NOU700::SetP4_Value(float Value) { SetSpin(FP4, Value); }

TOutputsFrame_NOU700::TOutputsFrame_NOU700(QWidget *parent) : TOutputsFrame_NL700(parent)
{
    // The relay group is hidden, not deleted, so the inherited members that point to its controls
    // stay valid.
    RelayGroupBox->hide();
    FixOutputCurrentValue_SpinEdit->SetMinValue(0);
    FixOutputCurrentValue_SpinEdit->SetMaxValue(22);
}

TMeasureOptimalizeFrame_NOU700::TMeasureOptimalizeFrame_NOU700(QWidget *parent)
    : TMeasureOptimalizeFrame_NL700(parent)
{
    // The NOU700 has no density setting.
    if (auto *gravity = qobject_cast<QGroupBox *>(SpecificGravity_SpinEdit->parentWidget()->parentWidget()))
        gravity->hide();
    Damping_SpinEdit->SetMinValue(0);
    Damping_SpinEdit->SetMaxValue(99);
}

const TNLxxxMemberTables &NOU700MemberTables()
{
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    static const TNLxxxMemberTables tables = [] {
        const QStringList fix = {QString(EmptyFixText)};
        // The leading 2 is the number of modes and must agree with the two names in the mode list,
        // Distance and Level.
        TNLxxxMemberTables t{
            2,
            {{QStringLiteral("Metric (EU)"), QStringLiteral("Imperial (US)")},
             {QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("mm")},
             {QStringLiteral("ft"), QStringLiteral("inch")}},
            {{QStringLiteral("Distance"), QStringLiteral("Level")}, fix, fix, fix, fix},
            {QStringLiteral("Liquid level measurement")},
        };
        t.TankPages = false;
        return t;
    }();
    return tables;
}

// A value of 105 gives "1.05" and 110 gives "1.10", the trailing zero being kept.
QString NOU700SoftwareVersionText(double aValue)
{
    // asprintf formats with "." whatever the locale.
    return QString::asprintf("%0.2f", aValue / 100.0);
}
