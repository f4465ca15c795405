#pragma once

#include "DeviceParameterEditorForms.h"
#include "GL200ParameterFile.h"

class THART_OstGL200;

// The parameter editor of a GL200: its files carry the volume table as the hidden
// pairs P200..P239 beside P21, belong to a GL200 of either maker, and are checked
// by the GL200's own rules; a file of another device type is refused outright. A
// load that finds errors never shows the window by itself, and a refused file leaves
// nothing to apply. It reads and writes through the GL200's own batches: a download
// from the window learns the device's status first and, on a write-protected device,
// offers to unlock it with the customer password before it writes.
//
// Create it with NewObject<TDevOstGL200ParameterEditorForm>(owner, device, parent).
class TDevOstGL200ParameterEditorForm : public TDeviceParameterEditorForm
{
    Q_OBJECT
public:
    using TDeviceParameterEditorForm::TDeviceParameterEditorForm;
    void AfterConstruction() override;

    int LoadFromFile(bool aDownloadMode, const QString &aFileName) override;
    // Saves every setting of the file groups with the volume table's pairs in use; 1
    // (the messages tell the outcome).
    int SaveToFile(const QString &aFileName) override;
    // The groups a save writes (gl200::ParameterFileGroups unless set).
    void SetFileGroups(TParamItemBesorolasTypes aGroups) { FFileGroups = aGroups; }
    // Rebuilds the engine's volume table from P21 and the pairs; false when P21
    // holds no table.
    bool FillVMTFromParameters();

    // Reads every setting of the device (the start-info batch).
    void ReadParametersFromDevice();
    // Writes what was loaded (the table with it, or the table cleared when the image
    // holds none); see WriteCheckedParameters.
    void DownloadParametersToDevice();
    // A download waits for the batch before it (the status, a password) to end.
    bool DownloadPending() const { return StartDownloadSettingsToDeviceOn(); }

    static QString MismatchText(const QString &aSelected, const QString &aLoaded);
    static QString UnknownTypeText(const QString &aName, int aTypeId);
    static QString UnlockQuestionText();
    static QString UnlockFailedText();

protected:
    void ReadCheckedParameters() override;
    void WriteCheckedParameters() override;
    void HandleDeviceError(uint8_t aIndex, TSystemStatus aState, TRetryErrorMode &aMode) override;
    void HandleBatchEnd(bool aEndError) override;
    bool FailedFileMayBeCorrected() const override { return false; }
    void MatchLoadedDeviceInfo(TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded, bool &aMatch) override;
    void LoadedDeviceInfoMismatch(TDeviceIdentData *aSelected, TDeviceIdentData *aLoaded,
                                  bool &aLoadingContinue) override;
    void EndCheckParametersMatching(bool aSuccess) override;

private:
    THART_OstGL200 *GL200Engine() const;
    bool CanExchange() const;
    // After the status (or password) batch: unlock or write.
    void ContinueDownload();
    // Marks what goes to the device and starts the write; false when nothing is marked.
    bool StartParameterWrite();
    void CheckAfterLoad(TParameterHolder *aDevice, TParameterHolder *aLoaded, bool &aOk);

    TParamItemBesorolasTypes FFileGroups = gl200::ParameterFileGroups;
    // What the last check of a loaded file found wrong, as the user is told it.
    QStringList FRefusals;
};
