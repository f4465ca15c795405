/*
 * Shows the GL200's additional status as seven collapsible check lists, one per status byte.
 * Groups() fixes the order, and the constructor builds parallel vectors of sections, lists and
 * alarm colours from it, so one index means the same group in all three. A holder attached with
 * SetAdditionalStatus is followed by FStatusANDErrorFields, whose callbacks fill or clear the
 * lists. Filling, clearing and collapse changes all end in SetRollOutColor.
 */
#include "OstGL200DeviceStatusANDErrorForm.h"

#include "GL200AdditionalStatus.h"
#include "RollOutSection.h"
#include "ShownValue.h"
#include "StatusBitCheckList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// A group's position is its byte in RefreshAllFields and a text's position is its bit: "Reference
// Lost" is second in the fifth group, so it stands for bit 1 of the measure error byte. The
// markers window numbers its bytes and bits from the same table, so a reordering shifts both
// windows.
QVector<TOstGL200DeviceStatusANDErrorForm::TGroup> TOstGL200DeviceStatusANDErrorForm::Groups()
{
    return {
        {tr("Hardware error"),
         {tr("EEPROM Error"), tr("RAM Error"), tr("ROM Error"), tr("Digitising Error"), tr("Gain Error"),
          tr("Offset Error")},
         clRed},
        {tr("Voltage error"),
         {tr("Positive Voltage Error"), tr("Negative Voltage Error"), tr("VCO1 Voltage Error"),
          tr("VCO2 Voltage Error")},
         clRed},
        {tr("Param error"),
         {tr("Checksum Error Bank Customer 0"), tr("Checksum Error Bank Factory 0"),
          tr("Checksum Error Bank Customer 1"), tr("Checksum Error Bank Factory 1")},
         clRed},
        {tr("Search Pulses error"), {tr("Delay out of limits"), tr("Reference Not Found"), tr("Flange Not Found")}, clRed},
        {tr("Measure error"), {tr("Delay out of limits"), tr("Reference Lost")}, clRed},
        {tr("Warnings"), {tr("First Start")}, clYellow},
        {tr("Level status"), {tr("Tank Full"), tr("Tank Empty"), tr("Level Lost")}, clGreen},
    };
}

TOstGL200DeviceStatusANDErrorForm::TOstGL200DeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID,
                                                                     int32_t aDeviceID)
    : TGenDeviceStatusANDErrorForm(AOwner, aNodeID, aDeviceID)
{
    FCollapseAll = new QCheckBox(tr("Collapse all"), this);
    FCollapseAll->setObjectName(QStringLiteral("CollapseAllCheckBox"));
    shownvalue::ShowsNoDeviceValue(FCollapseAll, QStringLiteral("folds the window's lists for the user"));
    FCollapseAllLogic = std::make_unique<TRollOutCollapseAll>(FCollapseAll, this);
    // A section that is not in the vector gives index -1, which SetRollOutColor ignores.
    FCollapseAllLogic->OnAfterChange = [this](TRollOutSection *aSection) {
        SetRollOutColor(int(FRollOuts.indexOf(aSection)));
    };
    FRefreshButton = new QPushButton(tr("Refresh"), this);
    FRefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    connect(FRefreshButton, &QPushButton::clicked, this, [this] { DoRefresh(); });

    auto *layout = new QVBoxLayout(this);
    for (const TGroup &group : Groups()) {
        AddGroup(group);
        layout->addWidget(FRollOuts.last());
    }
    layout->addStretch(1);
    auto *strip = new QHBoxLayout;
    strip->addWidget(FCollapseAll);
    strip->addStretch(1);
    strip->addWidget(FRefreshButton);
    layout->addLayout(strip);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

TOstGL200DeviceStatusANDErrorForm::~TOstGL200DeviceStatusANDErrorForm()
{
    // Detached while the lists still exist: the follower is declared before the vectors and so
    // destroyed after them, and its callbacks use them.
    FStatusANDErrorFields.Set(nullptr);
}

void TOstGL200DeviceStatusANDErrorForm::AddGroup(const TGroup &aGroup)
{
    auto *section = new TRollOutSection(aGroup.Caption, this);
    auto *list = new TStatusBitCheckList(aGroup.Items, section->Content());
    list->SetBitColors(QVector<TColor>(aGroup.Items.size(), aGroup.AlarmColor));
    section->ContentLayout()->addWidget(list);
    FRollOuts << section;
    FCheckLists << list;
    FAlarmColors << aGroup.AlarmColor;
    // Joins the collapse logic only after all three vectors have grown, so a change reported from
    // here on finds its list and colour under the same index.
    FCollapseAllLogic->Add(section);
}

void TOstGL200DeviceStatusANDErrorForm::SetAdditionalStatus(TBaseStatusAndErrorHolder *aHolder)
{
    // The cast turns a holder of another kind into null, so the window then follows none.
    FStatusANDErrorFields.Set(qobject_cast<TAdditionalTransmitterStatusAndErrorGL200 *>(aHolder));
}

void TOstGL200DeviceStatusANDErrorForm::RefreshAllFields()
{
    const auto *holder = qobject_cast<const TAdditionalTransmitterStatusAndErrorGL200 *>(StatusANDErrorFields());
    if (!holder) {
        ClearAllFields();
        return;
    }
    // One byte per group, in the order of Groups(). The loop below runs over the lists, so a new
    // group needs its byte here too, or the index would pass the end of the array.
    const uint8_t bytes[] = {holder->HardwareErrors().HW_Errors,    holder->VoltageErrors().Voltage_Errors,
                             holder->ParamErrors().ParamErrors,     holder->SearchPulseErrors().SearchPulseErrors,
                             holder->MeasureErrors().MeasureErrors, holder->Warnings().Warnings,
                             holder->LevelStatus().LevelStatus};
    for (int i = 0; i < FCheckLists.size(); ++i) {
        FCheckLists[i]->SetBits(bytes[i]);
        SetRollOutColor(i);
    }
}

void TOstGL200DeviceStatusANDErrorForm::ClearAllFields()
{
    for (int i = 0; i < FCheckLists.size(); ++i) {
        FCheckLists[i]->SetBits(0);
        SetRollOutColor(i);
    }
}

// A collapsed roll-out must not hide a ticked item: its header takes the alarm colour.
void TOstGL200DeviceStatusANDErrorForm::SetRollOutColor(int aGroup)
{
    if (aGroup < 0 || aGroup >= FRollOuts.size())
        return;
    TRollOutSection *section = FRollOuts[aGroup];
    // With a measure error byte of 0x02 "Reference Lost" is ticked: collapsed, the header turns
    // clRed; expanded, it goes back to clBtnFace, as the tick itself can be seen.
    const bool alarm = section->Collapsed() && FCheckLists[aGroup]->Bits() != 0;
    section->SetHeaderColor(alarm ? FAlarmColors[aGroup] : clBtnFace);
}

void TOstGL200DeviceStatusANDErrorForm::RefreshEnabledChanged(bool aEnabled)
{
    FRefreshButton->setEnabled(aEnabled);
}
