/*
 * Builds a tank settings page in its constructor and keeps two derived views in step with it: the
 * tank picture and the VMT notice. A change in either shape combo runs UpdateTankPicture, which
 * turns both selections into one number through GetTankShapeCode, looks up a name with
 * TankPictureName and loads it into the image label. The first two steps are virtual, so a
 * subclass can change the code or the names without touching the loading. The check box and
 * FMsgLabelVisible together decide whether the notice shows.
 */
#include "DevTankSiloFrame.h"

#include "CheckOnOffSettings.h"
#include "CompPHSettings.h"
#include "MyBaseControlForDTM.h"
#include "MyPHCheckBox.h"
#include "StringHolder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <map>

namespace {

// A row of caption, value control and unit. The caption and value widths line a group's
// rows up; the row reaches as far as its parts do, also when a family widens the value
// control for its longest line or the unit changes.
void DevTankSiloSetCaption(TMyBaseControlForDTM *Row, const QString &Caption, int CaptionWidth, int ValueWidth)
{
    Row->CaptionLabel()->SetUsedParamItemCaption(false);
    Row->CaptionLabel()->SetCaption(Caption);
    Row->CaptionLabel()->setFixedWidth(CaptionWidth);
    Row->ValueObject()->setFixedWidth(ValueWidth);
    Row->setFixedHeight(26);
    KeepDTMRowWidthToParts(Row);
}

// Reads the number behind the selected line: " 3 " gives 3, while empty or non-numeric text gives
// -1. GetTankShapeCode relies on the negative result to leave a missing bottom out.
int32_t DevTankSiloComboValue(TMyPHComboBoxForDTM *Row)
{
    bool ok = false;
    const int32_t value = Row->ValueComboBox()->GetCaptionValue().trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

TDevTankSiloFrame::TDevTankSiloFrame(QWidget *parent) : QWidget(parent)
{
    auto *shapeGroup = new QGroupBox(tr("Tank / Silo Shape settings"), this);
    FShape = new TMyPHComboBoxForDTM(shapeGroup);
    FShape->setObjectName(QStringLiteral("TartalyAlakzat"));
    DevTankSiloSetCaption(FShape, tr("Tank Shape:"), 150, 280);
    FShape->CPHSettings()->SetParameterDigit(pdst_DigitA);
    FShape->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitOff);
    FBottom = new TMyPHComboBoxForDTM(shapeGroup);
    FBottom->setObjectName(QStringLiteral("TartalyAlakzatBValue"));
    DevTankSiloSetCaption(FBottom, tr("Bottom Shape (P40-b):"), 150, 280);
    FBottom->CPHSettings()->SetParameterDigit(pdst_DigitB);
    FBottom->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitOff);
    auto *shapeLayout = new QVBoxLayout(shapeGroup);
    // Both hooks end in UpdateTankPicture, which uses FImage, and that pointer has no value until
    // it is created below. Nothing may change a combo before then.
    for (TMyPHComboBoxForDTM *row : {FShape, FBottom}) {
        shapeLayout->addWidget(row);
        row->ValueComboBox()->SetOnChange([this](QObject *) { UpdateTankPicture(); });
        row->ValueComboBox()->SetOnCaptionValueChanged([this](QObject *) { UpdateTankPicture(); });
    }

    auto *diagram = new QGroupBox(tr("Diagram"), this);
    FImage = new QLabel(diagram);
    FImage->setObjectName(QStringLiteral("TartalyAlakzatImage"));
    FImage->setAlignment(Qt::AlignCenter);
    FImage->setMinimumSize(200, 160);
    (new QVBoxLayout(diagram))->addWidget(FImage);

    auto *right = new QWidget(this);
    auto *dimGroup = new QGroupBox(tr("Tank / silo dimensions"), right);
    auto *dimLayout = new QVBoxLayout(dimGroup);
    // The index fixes both numbers: 0 gives DIM1 and P41, 4 gives DIM5 and P45. TartalyDimenzio
    // takes the same index, which must stay within 0 to 4.
    for (int i = 0; i < 5; ++i) {
        auto *row = new TMyPHSpinEditForDTM(dimGroup);
        row->setObjectName(QStringLiteral("TartalyDimenzioP%1").arg(41 + i));
        DevTankSiloSetCaption(row, tr("DIM%1 (P%2):").arg(i + 1).arg(41 + i), 90, 100);
        row->CPHSettings()->SetCustomFormatSettings(QStringLiteral("%0.3f"));
        row->CPHSettings()->SetCustomFormatModeOn(true);
        row->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitAuto);
        dimLayout->addWidget(row);
        FDims[size_t(i)] = row;
    }
    FMsgGroup = new QGroupBox(right);
    FMsgGroup->setObjectName(QStringLiteral("Top0MsgGroupBox"));
    auto *msg = new QLabel(tr("VMT mode is activated! These settings are ignored."), FMsgGroup);
    msg->setWordWrap(true);
    (new QVBoxLayout(FMsgGroup))->addWidget(msg);
    FMsgGroup->hide();
    FVMTOn = new TMyPHCheckBox(right);
    FVMTOn->setObjectName(QStringLiteral("VMTOnStateCheckBox"));
    FVMTOn->CPHSettings()->SetParameterDigit(pdst_DigitD);
    TCheckOnOffMaxMinEqSettingsItem *checked = FVMTOn->ParameterCheckedValueSettings();
    checked->SetMinValue(1);
    checked->SetMaxValue(2);
    checked->SetMinValueCheckOn(true);
    checked->SetMaxValueCheckOn(true);
    checked->SetLimitCheckOn(true);
    // stateChanged also fires between partly checked and checked, where toggled stays silent
    // because Qt counts both as checked. The notice depends on that step.
    connect(FVMTOn, &QCheckBox::stateChanged, this, &TDevTankSiloFrame::VMTOnStateCheckBoxClick);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(dimGroup);
    rightLayout->addWidget(FVMTOn);
    rightLayout->addWidget(FMsgGroup);
    rightLayout->addStretch();

    auto *layout = new QGridLayout(this);
    layout->addWidget(shapeGroup, 0, 0, 1, 2);
    layout->addWidget(diagram, 1, 0);
    layout->addWidget(right, 1, 1);
    layout->setColumnStretch(0, 1);
}

// The flag only permits the notice; the box must be checked as well. Running the click handler
// applies the new flag at once instead of at the next click.
void TDevTankSiloFrame::SetMsgLabelVisible(bool Value)
{
    FMsgLabelVisible = Value;
    VMTOnStateCheckBoxClick();
}

// Only listed codes have a picture: 12 finds one but 21 does not, since shapes 2, 3 and 5 appear
// with bottom 0 only.
QString TDevTankSiloFrame::TankPictureName(int32_t Code) const
{
    static const std::map<int32_t, QString> names{
        {10, QStringLiteral("allo_hengeres_domboru_b0")}, {11, QStringLiteral("allo_hengeres_domboru_b1")},
        {12, QStringLiteral("allo_hengeres_domboru_b2")}, {13, QStringLiteral("allo_hengeres_domboru_b3")},
        {20, QStringLiteral("allo_hengeres_kupos")},      {30, QStringLiteral("allo_hasab_gula")},
        {40, QStringLiteral("fekvo_hengeres_b0")},        {41, QStringLiteral("fekvo_hengeres_b1")},
        {42, QStringLiteral("fekvo_hengeres_b2")},        {43, QStringLiteral("fekvo_hengeres_b3")},
        {50, QStringLiteral("gomb")}};
    const auto it = names.find(Code);
    return it == names.end() ? QString() : it->second;
}

int32_t TDevTankSiloFrame::GetTankShapeCode() const
{
    // An unreadable shape gives -10, and a bottom of 3 raises that to -7. Any one-digit bottom
    // leaves such a code negative, so it matches no entry in the picture table.
    int32_t code = 10 * DevTankSiloComboValue(FShape);
    const int32_t bottom = DevTankSiloComboValue(FBottom);
    if (bottom >= 0)
        code += bottom;
    return code;
}

bool TDevTankSiloFrame::LoadPngFromResource(QLabel *Image, const QString &Name)
{
    return Image && !Name.isEmpty() && LoadBitmapFromResource(Image, Name);
}

void TDevTankSiloFrame::UpdateTankPicture()
{
    // An unlisted code or a failed load must empty the label, or the previous shape's picture
    // would stay beside the new selection.
    if (!LoadPngFromResource(FImage, TankPictureName(GetTankShapeCode())))
        FImage->clear();
}

void TDevTankSiloFrame::VMTOnStateCheckBoxClick()
{
    // A box partly checked shows a VMT mode not read: no mode to warn of.
    FMsgGroup->setVisible(FVMTOn->checkState() == Qt::Checked && FMsgLabelVisible);
}
