/*
 * Puts an on/off combo above the table list and turns its index into the list's visibility and
 * enabled state. A write by code and a choice by the user both pass through ApplyIndex and then
 * report the index; only the user's choice also reports a parameter value. The second class adds
 * the button panel beside the list.
 */
#include "VMTOnOffFrame.h"

#include "HeldValueList.h"
#include "MyBaseComboBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TVMTOnOffList_Frame::TVMTOnOffList_Frame(QWidget *Parent) : TVMTList_Frame(Parent)
{
    FOnOffGroup = new QGroupBox(tr("Linearization:"), this);
    FOnOffGroup->setObjectName(QStringLiteral("Linearization_GroupBox"));
    FCombo = new TMyBaseComboBox(FOnOffGroup);
    FCombo->setObjectName(QStringLiteral("LinearizalasEnabled_Combobox"));
    FCombo->addItems({tr("Linearization off"), tr("Linearization on")});
    // The list starts shown and enabled, so the switch starts on.
    FCombo->setCurrentIndex(1);
    auto *row = new QHBoxLayout(FOnOffGroup);
    row->addWidget(FCombo);
    row->addStretch();
    TopLayout()->insertWidget(0, FOnOffGroup);
    // activated comes from the user only: code writes raise no parameter change.
    connect(FCombo, &QComboBox::activated, this, &TVMTOnOffList_Frame::UserChanged);
}

QComboBox *TVMTOnOffList_Frame::LinearizalasEnabled_Combobox() const { return FCombo; }

int32_t TVMTOnOffList_Frame::Linearizalas_ItemIndex() const
{
    return FCombo->currentIndex();
}

void TVMTOnOffList_Frame::SetLinearizalas_ItemIndex(int32_t Value)
{
    // The combo's index is read back afterwards and used in place of Value, since a value without
    // a line of its own need not equal the index shown.
    heldvaluelist::ChooseLineOrShowHeld(FCombo, Value, Value);
    ApplyIndex(FCombo->currentIndex());
    if (OnChangeLinItemIndex)
        OnChangeLinItemIndex(this, FCombo->currentIndex());
}

bool TVMTOnOffList_Frame::Linearizalas_Enabled() const
{
    return FCombo->isEnabled();
}

void TVMTOnOffList_Frame::SetLinearizalas_Enabled(bool Value)
{
    // Locks only the combo itself; the list keeps its state.
    FCombo->setEnabled(Value);
}

void TVMTOnOffList_Frame::ApplyIndex(int32_t Index)
{
    // Only index 1 is on; 0 and -1 (no selection) both count as off. An effect missing from
    // FDisabledSetings is skipped, so that property keeps its last state.
    const bool on = Index == 1;
    if (FDisabledSetings.contains(dset_Visible))
        VMTList_GroupBox()->setVisible(on);
    if (FDisabledSetings.contains(dset_Enabled))
        SetVMTEnabled(on);
}

void TVMTOnOffList_Frame::UserChanged(int Index)
{
    // The list is switched before the callbacks run, so owners already see the new state.
    ApplyIndex(Index);
    if (OnChangeLinItemIndex)
        OnChangeLinItemIndex(this, Index);
    if (OnChangeParamValue)
        OnChangeParamValue(this, 47, 1, static_cast<float>(Index));
}

TVMTOnOffWithRightPanel::TVMTOnOffWithRightPanel(QWidget *Parent)
    : TVMTOnOffList_Frame(Parent), FPanel(NewVMTListFramePanel(this, [this] { return VMTEnabled(); }, true))
{
    // The panel asks VMTEnabled() through the lambda, so it gets the state at the time of each
    // call.
    ListPanelRow()->addWidget(FPanel);
}
