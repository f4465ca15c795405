/*
 * Supplies this window's single option as a checkable list entry and turns its tick into the flag
 * that decides whether the sample blocks and the header's options are written with the
 * oscilloscope part.
 */
#include "RecordingSettingsFormOstGL200.h"

#include "GL200SampleBlocks.h"

#include <QListWidget>

TRecordingSettingsFormOstGL200::TRecordingSettingsFormOstGL200(QWidget *AOwner, TDev_HartGeneric *aRecordingDevice)
    : TRecordingSettingsForm(AOwner, aRecordingDevice)
{
    setObjectName(QStringLiteral("RecordingSettingsFormOstGL200"));
    auto *item = new QListWidgetItem(tr("Add Oscilloscope"), OptionsCheckListBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // A list item shows its box only once it has a check state, so one is set here before
    // InitOptions ticks it.
    item->setCheckState(Qt::Unchecked);
    // The base window's constructor cannot reach this override: it runs here.
    InitOptions();
}

void TRecordingSettingsFormOstGL200::InitOptions()
{
    TRecordingSettingsForm::InitOptions();
    if (OptionsCheckListBox->count() > 0)
        OptionsCheckListBox->item(0)->setCheckState(Qt::Checked);
}

int32_t TRecordingSettingsFormOstGL200::OptionsIndex() const
{
    return OptionsCheckListBox->count() > 0 && OptionsCheckListBox->item(0)->checkState() == Qt::Checked ? 1 : 0;
}

void TRecordingSettingsFormOstGL200::WriteSampleBlocks(TDateTime aSampleTime)
{
    WriteGL200SampleBlocks(Schedule().Writer(), RecordingDevice(), OptionsIndex() == 1, aSampleTime);
}

bool TRecordingSettingsFormOstGL200::WriteOptionsNode(pugi::xml_node aOptions)
{
    // A null node or an empty list returns false, so nothing is written into the element.
    if (!aOptions || OptionsCheckListBox->count() == 0)
        return false;
    return WriteGL200OptionsNode(aOptions, OptionsIndex() == 1);
}
