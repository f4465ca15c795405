/*
 * Adds a mode switch and a warning above the user-data frame. Ticking the box enables the list and
 * may show the warning; unticking reverses both. The check box and the mode combo are bound to the
 * same parameter holder as the panel below them.
 */
#include "VMTOnOffFramesV3.h"

#include "MyBaseControlForDTM.h"
#include "MyPHCheckBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

TVMT_OnOffListWTP_FrameV3::TVMT_OnOffListWTP_FrameV3(QWidget *Parent) : TVMTListWTPanel_FrameV3(Parent)
{
    FOnOffGroup = new QGroupBox(this);
    FOnOffGroup->setObjectName(QStringLiteral("VMTOnOffGroupBox"));
    FCalculationMode = new TMyPHComboBoxForDTM(FOnOffGroup);
    FCalculationMode->setObjectName(QStringLiteral("CalculationModeVMTOnOff"));
    FCalculationMode->CaptionLabel()->SetCaption(tr("Calculation Mode:"));
    FCalculationMode->CPHSettings()->SetParameterDigit(pdst_DigitD);
    FCalculationMode->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitOff);
    // Has to follow SetCaption, because the caption's width is measured from its text.
    FitDTMCaption(FCalculationMode, 320);
    FOnState = new TMyPHCheckBox(FOnOffGroup);
    FOnState->setObjectName(QStringLiteral("VMTOnStateCheckBox"));
    FOnState->setText(tr("VMT mode On"));
    FOnState->CPHSettings()->SetParameterDigit(pdst_DigitD);
    // Checked for 1 and 2; unticking writes 0.
    for (auto [rule, low, high] : {std::tuple{FOnState->ParameterCheckedValueSettings(), 1.0, 2.0},
                                   std::tuple{FOnState->ParameterUnCheckedValueSettings(), 0.0, 0.0}}) {
        rule->SetMinValue(low);
        rule->SetMaxValue(high);
        rule->SetMinValueCheckOn(true);
        rule->SetMaxValueCheckOn(true);
    }
    // clicked comes from the user's action; a state set by code does not run OnStateClicked.
    connect(FOnState, &QCheckBox::clicked, this, &TVMT_OnOffListWTP_FrameV3::OnStateClicked);
    auto *onOff = new QHBoxLayout(FOnOffGroup);
    onOff->addWidget(FOnState);
    onOff->addWidget(FCalculationMode, 1);

    FMsgGroup = new QGroupBox(this);
    FMsgGroup->setObjectName(QStringLiteral("Top0MsgGroupBox"));
    FMsgLabel = new QLabel(
        tr("Attention!\r\nThe VMT mode is activated, the device will be ignored the tank shape settings!"), FMsgGroup);
    FMsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    FMsgLabel->setAlignment(Qt::AlignCenter);
    FMsgLabel->setWordWrap(true);
    (new QVBoxLayout(FMsgGroup))->addWidget(FMsgLabel);
    // Hidden warning and disabled list match an unticked box, the state the frame starts in.
    FMsgGroup->setVisible(false);

    ListPanelLayout()->insertWidget(0, FOnOffGroup);
    ListPanelLayout()->insertWidget(1, FMsgGroup);
    SetListEnabled(false);
}

void TVMT_OnOffListWTP_FrameV3::BindPanelControls()
{
    // The base binds its own controls first. These two receive only the holder, so the parameter
    // number and digit set on them stay untouched.
    TVMTListWTPanel_FrameV3::BindPanelControls();
    FCalculationMode->SetParameterHolder(ParameterHolder());
    FOnState->SetParameterHolder(ParameterHolder());
}

void TVMT_OnOffListWTP_FrameV3::OnStateClicked()
{
    const bool on = FOnState->GetIsChecked();
    // FMsgLabelVisible is read only here, so changing it takes effect at the next click and does
    // not hide a warning already shown.
    FMsgGroup->setVisible(on && FMsgLabelVisible);
    SetListEnabled(on);
}
