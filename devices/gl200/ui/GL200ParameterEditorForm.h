#pragma once

#include "DeviceParameterEditorForms.h"

class THART_OstGL200;

// The parameter editor of a GL200: its files carry the volume table as the hidden
// pairs P200..P239 beside P21, belong to a GL200 of either maker, and are checked
// by the GL200's own rules; a file of another device type is refused outright. A
// load that finds errors never shows the window by itself.
//
// Create it with NewObject<TDevOstGL200ParameterEditorForm>(owner, device, parent).
class TDevOstGL200ParameterEditorForm : public TDeviceParameterEditorForm
{
    Q_OBJECT
public:
    using TDeviceParameterEditorForm::TDeviceParameterEditorForm;
    void AfterConstruction() override;

    int LoadFromFile(bool aDownloadMode, const QString &aFileName) override;
    // Saves every setting with the volume table's pairs in use; 1 (the messages
    // tell the outcome).
    int SaveToFile(const QString &aFileName) override;
    // Rebuilds the engine's volume table from P21 and the pairs; false when P21
    // holds no table.
    bool FillVMTFromParameters();

    static QString MismatchText(const QString &aSelected, const QString &aLoaded);
    static QString UnknownTypeText(const QString &aName, int aTypeId);

protected:
    void MatchLoadedDeviceInfo(TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded, bool &aMatch) override;
    void LoadedDeviceInfoMismatch(TDeviceIdentData *aSelected, TDeviceIdentData *aLoaded,
                                  bool &aLoadingContinue) override;
    void EndCheckParametersMatching(bool aSuccess) override;

private:
    THART_OstGL200 *GL200Engine() const;
    void CheckAfterLoad(TParameterHolder *aDevice, TParameterHolder *aLoaded, bool &aOk);
};
