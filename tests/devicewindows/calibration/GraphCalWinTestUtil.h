#pragma once

#include "GenCalWinGraphForms.h"

#include <functional>
#include <memory>

namespace calwintest {

// What a graph calibration window went through.
struct TGraphCalRecord
{
    int Continued = 0, RemoteEntered = 0, Shows = 0;
    int Result = -1; // the modal result when the window went
    int InstalledAtClosed = -1;
};

// A graph calibration window with the family hooks answered by the test. After
// the opening status read it ends the wait and closes with OK, unless OnContinue
// says otherwise.
class TTestGraphCalWin : public TGenericCalWGraphForm
{
public:
    TTestGraphCalWin(QObject *AOwner, TParameterHolder *aParameters, std::shared_ptr<TGraphCalRecord> aRecord)
        : TGenericCalWGraphForm(AOwner, aParameters), Record(std::move(aRecord))
    {
    }
    ~TTestGraphCalWin() override { Record->Result = result(); }

    std::shared_ptr<TGraphCalRecord> Record;
    std::function<void(TTestGraphCalWin &)> OnContinue = [](TTestGraphCalWin &w) {
        QMetaObject::invokeMethod(
            &w,
            [&w] {
                w.EndWait();
                w.EndModal(devwin::mrOk);
            },
            Qt::QueuedConnection);
    };
    bool Unsaved = false, Incomplete = false, Saved = true, CloseAfterExit = true;

    void SetFirstShow(bool Value) { FFormFirstShow = Value; }
    void Install() { InstallNetworkHandlers(); }
    using TGenericCalWGraphForm::EndWait;

protected:
    void ContinueAfterStatusRead() override
    {
        ++Record->Continued;
        if (OnContinue)
            OnContinue(*this);
    }
    bool CheckCalDataSaved() override { return Saved; }
    bool CanCloseAfterRemoteExit() override { return CloseAfterExit; }
    bool AskBeforeModifiedExit() override { return Unsaved; }
    bool IsCalibrationIncomplete() override { return Incomplete; }
    void DoRemoteModeEntered() override { ++Record->RemoteEntered; }
};

} // namespace calwintest
