/*
 * Builds the GL200's engine and windows, hands device replies to the programming window and turns
 * oscilloscope events into device commands. Showing the oscilloscope makes it on first use, binds
 * its four events and attaches the engine's data; closing detaches the data but keeps the object.
 * Requests go out only while the network is idle. A threshold write sets
 * FOsciloFormThresholModifyVolt, and the command's end event consumes that flag to decide whether
 * the curve is read again.
 */
#include "DevHartOstGL200.h"

#include "DevHartWindows.h"
#include "GL200Windows.h"
#include "HARTNetwork.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"

TDev_HartOstGL200::TDev_HartOstGL200(QObject *AOwner, int32_t NodeID, int32_t DevID)
    : TDev_HartGeneric(AOwner, NodeID, DevID)
{
    // The end event comes for whatever single command has finished, so DoOneDeviceCMDEnd tells a
    // threshold write apart by the flag.
    FHARTNetworkEventsLinks->FOnOneDeviceCMDEnd = [this](QObject *, bool aEndedWithError) {
        DoOneDeviceCMDEnd(aEndedWithError);
    };
    // A cancelled command only clears the flag: the curve is not read again, since the write did
    // not complete.
    FHARTNetworkEventsLinks->FOnOneDeviceCMDEndCancel = [this](QObject *, uint8_t, uint8_t, uint8_t) {
        DoOneDeviceCMDEndCancel();
    };
}

// The oscilloscope's events call this class: it goes before the base takes the rest.
TDev_HartOstGL200::~TDev_HartOstGL200()
{
    // With true the window is unbound and deleted while this object's members still exist. In a
    // destructor the call resolves to this class's own version.
    CloseDevEchoMapWin(true);
}

void TDev_HartOstGL200::AfterConstruction()
{
    TDev_HartGeneric::AfterConstruction();
    // Made at once and kept hidden, so the status bits are recorded before the user
    // first opens it.
    CreateDevMarkersWin();
    // The pointer is dropped once the window reports its closing, so nothing here goes on using
    // it.
    if (FMarkersWindow)
        FMarkersWindow->SetOnWinClosed([this] { FMarkersWindow = nullptr; });
    FDeviceParametersData->Parameters()->SetLastChangedTimeStampMode(tsm_ExceptManualPValue);
}

THART_OstGL200 *TDev_HartOstGL200::Engine() const
{
    // Gives null both when there is no engine and when the engine is of another type, so callers
    // test the result before use.
    return qobject_cast<THART_OstGL200 *>(FDeviceHARTEngine.data());
}

bool TDev_HartOstGL200::HasNetworkAndEngine() const
{
    return Network() && Engine();
}

// ============================================================ window makers

void TDev_HartOstGL200::CreateDeviceHARTEngine(QObject *AOwner)
{
    // The engine and the programming window work on the same FDeviceParametersData, so a value
    // read by one is visible to the other.
    auto *engine = NewObject<THART_OstGL200>(AOwner);
    engine->SetParameterData(FDeviceParametersData);
    FDeviceHARTEngine = engine;
}

// Until the GL200's own programming window is registered, the generic one serves.
void TDev_HartOstGL200::CreateDevProgWin()
{
    const TDevWindowFactory &factory = TDevWindowFactory::Instance();
    // Looks the name up first instead of trying Make: once a GL200 maker is registered its result
    // stands, and the generic window is not tried after it. With neither maker present FProgWindow
    // stays as it was.
    if (factory.ProgWins.contains(ProgWindowName())) {
        FProgWindow = TDevWindowFactory::Make(factory.ProgWins, ProgWindowName(), FDeviceHARTEngine.data(), FMyNodeID,
                                              FMyDevID, FDeviceParametersData);
        return;
    }
    if (factory.GenericProgWin)
        FProgWindow = factory.GenericProgWin(FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstGL200::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HartOstGL200::CreateDevStatusWin()
{
    // Unlike the programming and measuring windows, which get the engine, the status, markers and
    // echo map windows get this controller.
    FStatusWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins, StatusWindowName(), this,
                                            FMyNodeID, FMyDevID);
}

void TDev_HartOstGL200::CreateDevMarkersWin()
{
    FMarkersWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MarkersWins, MarkersWindowName(), this,
                                             FMyNodeID, FMyDevID);
}

// A maker that gives some other echo map window than the oscilloscope makes nothing.
void TDev_HartOstGL200::CreateDevEchoMapWin()
{
    IDevEchoMapWindow *window = TDevWindowFactory::Make(TDevWindowFactory::Instance().EchoMapWins,
                                                        OscilloscopeWindowName(), this, FMyNodeID, FMyDevID);
    // The cast goes from one window interface to another and gives null when the made object lacks
    // the oscilloscope's one. The object is then deleted here, because no pointer to it is kept.
    FOscilloscopeForm = dynamic_cast<IGL200OscilloscopeWindow *>(window);
    if (!FOscilloscopeForm)
        delete window;
    // Both pointers name the same object, so they must be set and cleared together; a failed make
    // leaves both null.
    FEchoMapWindow = FOscilloscopeForm;
}

// ============================================================ replies

void TDev_HartOstGL200::UpdateDevProgWinFields()
{
    TDev_HartGeneric::UpdateDevProgWinFields();
    if (!FProgWindow)
        return;
    // The generic programming window may stand here too. If it lacks the GL200 interface the cast
    // gives null, and it gets only the base class update above.
    auto *window = dynamic_cast<IGL200ProgWindowUpdates *>(FProgWindow);
    const THART_OstGL200 *engine = Engine();
    const uint8_t cmd = LastReceivedCmd();
    if (cmd == 48) {
        // The additional status reached the holder.
        PushStatusToStatusWin();
        return;
    }
    if (!window || !engine)
        return;
    // A read and its write command share a case, since both leave new values to show. After 134 or
    // 135 only the pair named by LastRDWRIndex is refreshed.
    switch (cmd) {
    case 15: window->UpdateOutputinfoCMD015(); break;
    case 54: window->UpdateTransVarInfoCMD054(); break;
    case 132:
    case 133: window->UpdateCustomerParamters(); break;
    case 134:
    case 135: window->UpdateCustomerParamtersPairs(engine->LastRDWRIndex()); break;
    case 142:
    case 143: window->UpdateVMTItemNumberFields(); break;
    case 148: window->UpdateDynamicMagnitudesGainsFields(); break;
    case 160:
    case 161: window->UpdateIdentificationFields(engine->LastTransNum()); break;
    case 162:
    case 163: window->UpdateNonFloatServiceItemsFields(); break;
    case 164:
    case 165: window->UpdateFactoryPairs(engine->LastRDWRIndex()); break;
    default: break; // 140 and 141 among them: the volume table refreshes itself
    }
}

// ============================================================ oscilloscope

void TDev_HartOstGL200::SetDevEchoMapWinRefreshEnabled(bool Value)
{
    // The window's setter takes the opposite sense, hence the negation: enabled true means
    // disabled false.
    if (FOscilloscopeForm)
        FOscilloscopeForm->SetRefreshGombDisabled(!Value);
}

void TDev_HartOstGL200::BindOscilloscopeEvents(bool aBind)
{
    // Empty functions replace the lambdas, which capture this. The caller makes sure
    // FOscilloscopeForm is not null.
    if (!aBind) {
        FOscilloscopeForm->SetOnWinShow({});
        FOscilloscopeForm->SetOnWinClosed({});
        FOscilloscopeForm->SetOnRefreshRequest({});
        FOscilloscopeForm->SetOnThresholdRequest({});
        return;
    }
    FOscilloscopeForm->SetOnWinShow([this] { OscilloscopeWinShow(); });
    FOscilloscopeForm->SetOnWinClosed([this] { OscilloscopeWinClosed(); });
    FOscilloscopeForm->SetOnRefreshRequest([this](uint8_t aGain) { OscilloscopeRefreshRequest(aGain); });
    FOscilloscopeForm->SetOnThresholdRequest([this](int &aRequest) { OscilloscopeThresholdModify(aRequest); });
}

// A window that cannot be made is a log line; no exception leaves the GUI handler.
void TDev_HartOstGL200::ShowDevEchoMapWin()
{
    if (!IsDeviceHasEchoMapWindow())
        return;
    if (!FOscilloscopeForm) {
        try {
            CreateDevEchoMapWin();
        } catch (...) {
            // Both pointers are reset so that the failure is reported below and the next call
            // tries to make the window again.
            FOscilloscopeForm = nullptr;
            FEchoMapWindow = nullptr;
        }
        if (!FOscilloscopeForm) {
            LogWindowError(EchoMapWinCreateErrorText());
            return;
        }
        // With a network and an engine the button follows the idle state. Without them it starts
        // enabled, though a refresh request is then dropped.
        SetDevEchoMapWinRefreshEnabled(HasNetworkAndEngine() ? NetworkIsIdle() : true);
        // Bound before Show, so that the first show event can already reach OscilloscopeWinShow
        // and attach the data.
        BindOscilloscopeEvents(true);
    }
    if (FOscilloscopeForm->IsMinimized())
        FOscilloscopeForm->ShowNormal();
    FOscilloscopeForm->Show();
}

void TDev_HartOstGL200::CloseDevEchoMapWin(bool aFreeAndDestroyWindow)
{
    if (!FOscilloscopeForm)
        return;
    // A modal window is ended through its result, a visible one through Close; a hidden one needs
    // neither. Close may call back into OscilloscopeWinClosed, which calls this method again with
    // false.
    if (FOscilloscopeForm->IsModal())
        FOscilloscopeForm->SetModalResult(devwin::mrOk);
    else if (FOscilloscopeForm->Showing())
        FOscilloscopeForm->Close();
    // The pointer is tested again because handlers may have run during the close. Events are
    // unbound before the delete, so the dying window cannot call this controller, and both
    // pointers are null by the time the destructor runs.
    if (aFreeAndDestroyWindow && FOscilloscopeForm) {
        BindOscilloscopeEvents(false);
        FEchoMapWindow = nullptr;
        delete std::exchange(FOscilloscopeForm, nullptr);
    }
}

void TDev_HartOstGL200::OscilloscopeWinShow()
{
    THART_OstGL200 *engine = Engine();
    if (!Network() || !engine || !FOscilloscopeForm)
        return;
    // Attached on every show, because OscilloscopeWinClosed takes the data and parameter holders
    // away again.
    FOscilloscopeForm->SetOscDataHolder(engine->OscilloscopeDORVEX());
    FOscilloscopeForm->SetParameterReadQuery(engine->ParameterFromDeviceQuery());
    FOscilloscopeForm->SetParameterHolder(engine->ParameterData());
}

// The window object stays for the next show; it holds no holder while hidden.
void TDev_HartOstGL200::OscilloscopeWinClosed()
{
    CloseDevEchoMapWin(false);
    if (!HasNetworkAndEngine() || !FOscilloscopeForm)
        return;
    FOscilloscopeForm->SetOscDataHolder(nullptr);
    FOscilloscopeForm->SetParameterHolder(nullptr);
}

// Without a network (the offline viewer), or while it is busy, the request is dropped
// and the button keeps its state.
void TDev_HartOstGL200::OscilloscopeRefreshRequest(uint8_t aAskedGainIndex)
{
    THART_OstGL200 *engine = Engine();
    TBaseHARTNetwork *network = Network();
    if (!network || !engine || network->GetSystemStatus() != sys_stat_IDLE)
        return;
    if (FOscilloscopeForm) {
        FOscilloscopeForm->SetRefreshGombDisabled(true);
        FOscilloscopeForm->RebindOscDataEvents();
    }
    // The asked gain goes into the same holder the window draws from, and must be there before the
    // batch is prepared and started.
    engine->OscilloscopeDORVEX()->SetAskedGainValue(aAskedGainIndex);
    engine->PrepareOscDataReadWithNeededParamsBatch();
    network->StartSingleBatchCommandList(engine->Index(), sys_stat_ReadingDeviceData);
}

void TDev_HartOstGL200::OscilloscopeThresholdModify(int &aRequest)
{
    THART_OstGL200 *engine = Engine();
    TBaseHARTNetwork *network = Network();
    if (!network || !engine || aRequest != gl200::OscThresholdSave || network->GetSystemStatus() != sys_stat_IDLE)
        return;
    // Set before sending, so that the end event finds it. If the pair cannot be prepared no
    // command goes out, and the flag is cleared at once; otherwise the end of some later command
    // would be taken for this write.
    FOsciloFormThresholModifyVolt = true;
    // Customer pair 3: threshold amplitude and threshold distance.
    if (!engine->WrParamPairs(3)) {
        FOsciloFormThresholModifyVolt = false;
        return;
    }
    network->SendOneCmd(engine->Index());
}

void TDev_HartOstGL200::DoOneDeviceCMDEnd(bool aEndedWithError)
{
    // The flag is copied and cleared before the early return, so a write that ends with the window
    // hidden leaves nothing pending. Example: flag true and no error gives reRead true; flag true
    // with an error gives false.
    const bool reRead = FOsciloFormThresholModifyVolt && !aEndedWithError;
    FOsciloFormThresholModifyVolt = false;
    if (!IsDeviceShowingEchoMapWindow())
        return;
    FOscilloscopeForm->SetRefreshGombDisabled(false);
    FOscilloscopeForm->FocusWindow();
    // The network is idle only after its end event: the curve is asked for once it is.
    if (reRead)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because the window may have been closed before the queued call
                // runs. With this as the context object, Qt drops the call if the controller is
                // destroyed first.
                if (IsDeviceShowingEchoMapWindow())
                    FOscilloscopeForm->AutoRefreshOscilloDiagramData();
            },
            Qt::QueuedConnection);
}
