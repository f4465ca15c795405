/*
 * Builds two device pages, one for a tank or silo shape and one for an open-channel flow method,
 * and turns edits in their controls into a change callback with parameter number, digit number and
 * value. On both pages the main combo drives the rest: a table row picked by its index decides
 * which spin edits are enabled, and a picture follows. User choices arrive through the activated
 * signal and end in DoChange, while the index setters run the same Apply step under a guard on
 * FEventChangeDisabled, the flag DoChange hands to RaiseChangeEvent. Set the tank shape before
 * "b", because applying a shape resets "b".
 */
#include "TankFlowFrames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"
#include "StringHolder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TMySpinEdit *NewDeviceFloatSpinEdit(QWidget *parent, const QString &Name)
{
    auto *spin = new TMySpinEdit(parent);
    spin->setObjectName(Name);
    spin->SetValueType(vtFloat);
    spin->SetDecimal(3);
    spin->SetIncrement(0.1);
    spin->setMinimumWidth(90);
    return spin;
}

namespace {

// The group goes back through the reference because the page places the group in its layout, while
// the returned label is what later receives the pictures. The label is a child of the group, so it
// is destroyed with it.
QLabel *TankFlowDiagram(QWidget *parent, QGroupBox *&group)
{
    group = new QGroupBox(QObject::tr("Diagram"), parent);
    auto *image = new QLabel(group);
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(200, 160);
    (new QVBoxLayout(group))->addWidget(image);
    return image;
}

// Shape table: enabled dimensions (bit i = P41+i) and whether "b" applies.
struct TTankShapeState
{
    // Bit 0 stands for P41 and bit 4 for P45: 0x0D is binary 01101, which enables P41, P43 and
    // P44.
    uint8_t Dims;
    bool Bottom;
};
// Rows follow the item order of the shape combo, so an item added or moved there needs the same
// change here. Row 3, the lying cylinder, enables P41, P42 and "b".
constexpr std::array<TTankShapeState, 5> TankShapeStates{{
    {0x01, true}, {0x0D, false}, {0x1F, false}, {0x03, true}, {0x01, false}}};

// Flow methods 9..21: whether P41 and P42 are enabled (0..8 have neither).
constexpr std::array<std::pair<bool, bool>, 13> FlowMethodEdits{{{false, true}, {true, false}, {true, false},
    {true, true}, {false, true}, {false, true}, {true, true}, {true, true}, {false, true}, {false, true},
    {false, false}, {true, false}, {true, true}}};

} // namespace

// ---- TTankSiloAlakFrame

TTankSiloAlakFrame::TTankSiloAlakFrame(QWidget *parent) : QWidget(parent)
{
    auto *shapeGroup = new QGroupBox(tr("Tank/silo shape"), this);
    FShape = new TMyBaseComboBox(shapeGroup);
    FShape->setObjectName(QStringLiteral("TartalyAlak_Combobox"));
    FShape->addItems({tr("Standing cylindrical tank / silo domed shape bottom"),
                      tr("Standing cylindrical tank / silo with conical bottom"),
                      tr("Standing rectangular tank / silo (with chute)"), tr("Lying cylindrical tank /silo shape"),
                      tr("Spherical tank")});
    FBottom = new TMyBaseComboBox(shapeGroup);
    FBottom->setObjectName(QStringLiteral("TartalyAlak_b_Combobox"));
    FBottom->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    auto *shapeLayout = new QHBoxLayout(shapeGroup);
    shapeLayout->addWidget(FShape, 1);
    shapeLayout->addWidget(new QLabel(tr("b:"), shapeGroup));
    shapeLayout->addWidget(FBottom);
    QGroupBox *diagram = nullptr;
    FImage = TankFlowDiagram(this, diagram);
    FImage->setObjectName(QStringLiteral("TartalyImage"));

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("TankSiloJobb_Panel"));
    auto *dimGroup = new QGroupBox(tr("Tank / silo dimensions:"), right);
    auto *grid = new QGridLayout(dimGroup);
    for (int i = 0; i < 5; ++i) {
        FDims[size_t(i)] = NewDeviceFloatSpinEdit(dimGroup, QStringLiteral("TartalyAlak_P%1_SpinEdit").arg(41 + i));
        FUnits[size_t(i)] = new QLabel(QStringLiteral("m"), dimGroup);
        FUnits[size_t(i)]->setObjectName(QStringLiteral("MertekegysegLabel0%1").arg(i));
        grid->addWidget(new QLabel(QStringLiteral("P%1:").arg(41 + i), dimGroup), i, 0);
        grid->addWidget(FDims[size_t(i)], i, 1);
        grid->addWidget(FUnits[size_t(i)], i, 2);
        // The pointer and i are captured by value because the handler outlives this loop pass.
        // Dimensions use digit 0, so changing the third one to 2.5 calls DoChange(43, 0, 2.5).
        TMySpinEdit *spin = FDims[size_t(i)];
        pagecontrols::ShowsParameter(spin, 41 + i);
        spin->SetOnChange([this, i, spin](QObject *) { DoChange(uint8_t(41 + i), 0, float(spin->Value())); });
    }
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(dimGroup);
    rightLayout->addStretch();

    auto *layout = new QGridLayout(this);
    layout->addWidget(shapeGroup, 0, 0, 1, 2);
    layout->addWidget(diagram, 1, 0);
    layout->addWidget(right, 1, 1);
    layout->setColumnStretch(0, 1);
    // Both combos belong to parameter 40; the digit number, 1 for the shape and 2 for "b", tells
    // their changes apart.
    pagecontrols::ShowsParameter(FShape, 40);
    pagecontrols::ShowsParameter(FBottom, 40);
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex, so the
    // reset of "b" in ApplyShape does not come back through these slots.
    connect(FShape, &QComboBox::activated, this, &TTankSiloAlakFrame::TartalyAlak_ComboboxChange);
    connect(FBottom, &QComboBox::activated, this, &TTankSiloAlakFrame::TartalyAlak_b_ComboboxChange);
}

void TTankSiloAlakFrame::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

void TTankSiloAlakFrame::SetCalcSystemType(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // Stored before the hook runs, so an override of ApplyCalcSystemType can already read the new
    // value through CalcSystemType().
    FMertekEgysegRendszerTyp = Value;
    ApplyCalcSystemType(Value);
}

void TTankSiloAlakFrame::SetMertekegyseg(const QString &Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMertekegysegStr = Value;
    ApplyMertekegyseg(Value);
}

void TTankSiloAlakFrame::ApplyMertekegyseg(const QString &Value)
{
    for (QLabel *label : FUnits)
        label->setText(Value);
}

int32_t TTankSiloAlakFrame::TartalyAlak_ItemIndex() const { return FShape->currentIndex(); }

// Passes Value itself to ApplyShape instead of reading the combo back, so a number outside the
// table reaches the out-of-range branch there. Any "b" set earlier is lost in this call.
void TTankSiloAlakFrame::SetTartalyAlak_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FShape, Value, Value);
    ApplyShape(Value);
}

int32_t TTankSiloAlakFrame::TartalyAlak_b_ItemIndex() const { return FBottom->currentIndex(); }

void TTankSiloAlakFrame::SetTartalyAlak_b_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FBottom, Value, Value);
}

// Index must be 0..4, as the array access does not check it; the same holds for the setter.
float TTankSiloAlakFrame::TartalySiloMeret(int Index) const { return float(FDims[size_t(Index)]->Value()); }

void TTankSiloAlakFrame::SetTartalySiloMeret(int Index, float Value)
{
    // The spin edit's change handler leads to DoChange, so the guard has to span the write.
    TEventChangeGuard guard(FEventChangeDisabled);
    FDims[size_t(Index)]->SetValue(Value);
}

// Brings "b", the dimension edits and the picture in line with a shape. It reports nothing itself;
// the user path does that afterwards, once the controls have their new state.
void TTankSiloAlakFrame::ApplyShape(int32_t Shape)
{
    // Without a table row only "b" is emptied and disabled; the dimension edits and the picture
    // stay as the last valid shape left them.
    if (Shape < 0 || Shape >= int32_t(TankShapeStates.size())) {
        FBottom->setEnabled(false);
        FBottom->setCurrentIndex(-1);
        return;
    }
    const TTankShapeState &state = TankShapeStates[size_t(Shape)];
    FBottom->setEnabled(state.Bottom);
    // A shape that uses "b" starts again at item 0, whatever was chosen before; for the others -1
    // leaves nothing selected.
    FBottom->setCurrentIndex(state.Bottom ? 0 : -1);
    // For shape 1 (0x0D), i = 1 gives 6 & 1 = 0 and disables P42, while i = 2 gives 3 & 1 = 1 and
    // enables P43.
    for (size_t i = 0; i < FDims.size(); ++i)
        FDims[i]->setEnabled((state.Dims >> i) & 1);
    LoadBitmapFromResource(FImage, TankPictureResourceName(Shape)); // a failed load keeps the old picture
}

// ApplyShape has just changed "b" without a signal, so its slot is called by hand to report the
// new index before the shape. Picking item 3 leads to DoChange(40, 2, 0) and then DoChange(40, 1,
// 3).
void TTankSiloAlakFrame::TartalyAlak_ComboboxChange()
{
    ApplyShape(FShape->currentIndex());
    {
        // The inner block ends the enabler's lifetime before the shape itself is reported.
        TEventChangeEnabler enabled(FEventChangeDisabled);
        TartalyAlak_b_ComboboxChange();
    }
    DoChange(40, 1, float(FShape->currentIndex()));
}

void TTankSiloAlakFrame::TartalyAlak_b_ComboboxChange()
{
    DoChange(40, 2, float(FBottom->currentIndex()));
}

// ---- TAramlasMeresFrame

TAramlasMeresFrame::TAramlasMeresFrame(QWidget *parent) : QWidget(parent)
{
    auto *methodGroup = new QGroupBox(tr("Open channel flow measurement methods"), this);
    FMethod = new TMyBaseComboBox(methodGroup);
    FMethod->setObjectName(QStringLiteral("AramlasMeresModszerei_Combobox"));
    // These nine items take indexes 0..8, which puts the general flume at 9 and the general
    // formula at 21. ApplyMethod and MethodPictureName depend on this order.
    for (int i = 1; i <= 9; ++i)
        FMethod->addItem(tr("Parshall flume - P%1").arg(i));
    FMethod->addItems({tr("General PARSHALL flume"), tr("Palmer-Bowlus (D/2)"), tr("Palmer-Bowlus (D/3)"),
                       tr("Palmer-Bowlus (Rectangular)"), tr("Khafagi Venturi"), tr("Bottom-step weir"),
                       tr("Suppressed rectangular or BAZIN weir"), tr("Trapezoidal weir"),
                       tr("Special trapezoidal (4:1) weir"), tr("V-notch weir"), tr("THOMSON (90°-notch) weir"),
                       tr("Circular weir"), tr("General flow formula: Q[l/s]=1000*P41*h^P42, h[m]")});
    (new QVBoxLayout(methodGroup))->addWidget(FMethod);
    QGroupBox *diagram = nullptr;
    FImage = TankFlowDiagram(this, diagram);
    FImage->setObjectName(QStringLiteral("PharshallCsatornaKepekImage"));

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("AramlasmeresJobb_Panel"));
    auto *params = new QGroupBox(tr("Parameters"), right);
    auto *grid = new QGridLayout(params);
    FP41 = NewDeviceFloatSpinEdit(params, QStringLiteral("AramlasMeresModszerei_P41_SpinEdit"));
    FP42 = NewDeviceFloatSpinEdit(params, QStringLiteral("AramlasMeresModszerei_P42_SpinEdit"));
    FP46 = NewDeviceFloatSpinEdit(params, QStringLiteral("AramlasMeresModszerei_P46_SpinEdit"));
    auto *p46Caption = new QLabel(tr("P46:"), params);
    p46Caption->setObjectName(QStringLiteral("P46CaptionLabel"));
    auto *star = new QLabel(QStringLiteral("*"), params);
    star->setObjectName(QStringLiteral("P46CsillagLabel"));
    FUnitLabel = new QLabel(QStringLiteral("m"), params);
    FUnitLabel->setObjectName(QStringLiteral("MertekegysegLabel00"));
    auto *distance = new QLabel(tr("Distance between transducer face and level of Q=0"), params);
    distance->setWordWrap(true);
    auto *msg = new QLabel(tr("* don't forget to set P04 too!"), params);
    msg->setObjectName(QStringLiteral("P46MsgLabel"));
    grid->addWidget(new QLabel(tr("P41:"), params), 0, 0);
    grid->addWidget(FP41, 0, 1);
    grid->addWidget(new QLabel(tr("P42:"), params), 1, 0);
    grid->addWidget(FP42, 1, 1);
    grid->addWidget(distance, 2, 0, 1, 4);
    grid->addWidget(p46Caption, 3, 0);
    grid->addWidget(FP46, 3, 1);
    grid->addWidget(FUnitLabel, 3, 2);
    grid->addWidget(star, 3, 3);
    grid->addWidget(msg, 4, 0, 1, 4);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(params);
    rightLayout->addStretch();

    auto *layout = new QGridLayout(this);
    layout->addWidget(methodGroup, 0, 0, 1, 2);
    layout->addWidget(diagram, 1, 0);
    layout->addWidget(right, 1, 1);
    layout->setColumnStretch(0, 1);
    using pagecontrols::ShowsParameter;
    ShowsParameter(FMethod, 40);
    ShowsParameter(FP41, 41);
    ShowsParameter(FP42, 42);
    ShowsParameter(FP46, 46);
    connect(FMethod, &QComboBox::activated, this, &TAramlasMeresFrame::AramlasMeresModszerei_ComboboxChange);
    FP41->SetOnChange([this](QObject *) { DoChange(41, 0, float(FP41->Value())); });
    FP42->SetOnChange([this](QObject *) { DoChange(42, 0, float(FP42->Value())); });
    FP46->SetOnChange([this](QObject *) { DoChange(46, 0, float(FP46->Value())); });
}

void TAramlasMeresFrame::DoChange(uint8_t pszam, uint16_t digit_num, float pvalue)
{
    RaiseChangeEvent(FOnChange, FEventChangeDisabled, this, pszam, digit_num, pvalue);
}

void TAramlasMeresFrame::SetCalcSystemType(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FMertekEgysegRendszerTyp = Value;
    ApplyCalcSystemType(Value);
}

void TAramlasMeresFrame::SetMertekegyseg(const QString &Value)
{
    // Only a label text changes here, and no control that reports through DoChange is touched, so
    // this setter takes no guard.
    FMertekegysegStr = Value;
    FUnitLabel->setText(Value);
}

int32_t TAramlasMeresFrame::AramlasMeresModszerei_ItemIndex() const { return FMethod->currentIndex(); }

void TAramlasMeresFrame::SetAramlasMeresModszerei_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    pagecontrols::ChooseLineOrShowHeld(FMethod, Value, Value);
    ApplyMethod(Value);
}

// Methods 0..8 share one picture. From 9 to 20 the number is padded to two digits, so 9 gives
// "PharshallCsatornaKepek_09".
QString TAramlasMeresFrame::MethodPictureName(int32_t Method)
{
    if (Method >= 0 && Method <= 8)
        return QStringLiteral("PharshallCsatornaKepek_00_08");
    if (Method >= 9 && Method <= 20)
        return QStringLiteral("PharshallCsatornaKepek_%1").arg(Method, 2, 10, QLatin1Char('0'));
    return {};
}

void TAramlasMeresFrame::ApplyMethod(int32_t Method)
{
    // A method outside the list leaves both edits enabled or disabled as they were; only the
    // picture is cleared below.
    if (Method >= 0 && Method <= 21) {
        // The table starts at method 9, hence the offset: method 12 reads row 3 and enables both
        // edits, method 19 reads row 10 and enables neither.
        const auto edits = Method < 9 ? std::pair{false, false} : FlowMethodEdits[size_t(Method - 9)];
        FP41->setEnabled(edits.first);
        FP42->setEnabled(edits.second);
    }
    // A failed load leaves the label unchanged, so without the clear method 21, which has no
    // picture name, would still show the previous method's drawing.
    if (!LoadBitmapFromResource(FImage, MethodPictureName(Method)))
        FImage->clear();
}

void TAramlasMeresFrame::AramlasMeresModszerei_ComboboxChange()
{
    const int32_t method = FMethod->currentIndex();
    // This slot is public and can be called with nothing selected; -1 is then neither applied nor
    // reported.
    if (method < 0)
        return;
    ApplyMethod(method);
    // The index goes out whole under digit 11, so item 15 is reported as DoChange(40, 11, 15).
    DoChange(40, 11, float(method));
}

// Common path of the three value setters, which keeps the guard around each programmatic write in
// one place.
void TAramlasMeresFrame::SetSpin(TMySpinEdit *Spin, float Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    Spin->SetValue(Value);
}

float TAramlasMeresFrame::P41_Value() const { return float(FP41->Value()); }
void TAramlasMeresFrame::SetP41_Value(float Value) { SetSpin(FP41, Value); }
float TAramlasMeresFrame::P42_Value() const { return float(FP42->Value()); }
void TAramlasMeresFrame::SetP42_Value(float Value) { SetSpin(FP42, Value); }
float TAramlasMeresFrame::P46_Value() const { return float(FP46->Value()); }
void TAramlasMeresFrame::SetP46_Value(float Value) { SetSpin(FP46, Value); }
