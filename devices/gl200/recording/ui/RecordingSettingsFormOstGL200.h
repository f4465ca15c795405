#pragma once

#include "RecordingSettingsForm.h"

// The GL200's recording window: one option, "Add Oscilloscope" (ticked at first),
// which adds the echo curve to every sample and the oscilloscope read to every
// recording cycle of the network.
class TRecordingSettingsFormOstGL200 : public TRecordingSettingsForm
{
    Q_OBJECT
public:
    TRecordingSettingsFormOstGL200(QWidget *AOwner, TDev_HartGeneric *aRecordingDevice);

    // 1 with "Add Oscilloscope" ticked, else 0.
    int32_t OptionsIndex() const override;

protected:
    void InitOptions() override;
    void WriteSampleBlocks(TDateTime aSampleTime) override;
    bool WriteOptionsNode(pugi::xml_node aOptions) override;
};
