// The GL200 controller with fake windows: its registration, the windows it makes
// through the factory's maps, the oscilloscope's holders, refresh and threshold
// requests, and the reply routing into the programming window; offline and on the
// simulator's GL200 through the real network.

#include "../DeviceRegistryGuard.h"

#include "DevHartOstGL200.h"
#include "DevHartTestUtil.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "GL200Devices.h"
#include "GL200Windows.h"
#include "HARTOstGL200.h"
#include "HartNetworkTestUtil.h"
#include "HartSimGL200.h"
#include "HartSimPersonality.h"
#include "MyBaseComboBox.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "ScriptedDialogService.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace hartnettest;
using namespace devharttest;

namespace {

// Runs the GL200 controller against fake windows that record what it does to them.
// TGL200FakeWindows registers the device class and puts makers for the fakes into the window
// factory, so it must exist before a controller is made; each maker leaves a pointer to its window
// for the test. User actions are played by calling the callbacks the controller set in the
// oscilloscope. The first tests work without a running line or without a network;
// GL200ControllerOnSim sends real requests to a simulated device and waits for their end.
const TDevice GL200Key{true, 0, 0x000200, 69, 236, 1, 5};

// The oscilloscope as the controller sees it: showing and closing fire the window's
// events as the real window does.
class TFakeOscilloscope : public IGL200OscilloscopeWindow
{
public:
    void Show() override
    {
        // Set before the event, so a handler that asks Showing gets the new state. The handler may
        // be unset, hence the check.
        Shown = true;
        if (OnShow)
            OnShow();
    }
    void Close() override
    {
        Shown = false;
        // The controller takes its data holders back in this event, so a Close that did not fire
        // it would leave the pointers set.
        if (OnClosed)
            OnClosed();
    }
    bool Showing() const override { return Shown; }
    bool IsMinimized() const override { return false; }
    void ShowNormal() override {}
    bool IsModal() const override { return false; }
    void SetModalResult(int) override {}
    void SetOnWinShow(TDevWinNotify Value) override { OnShow = std::move(Value); }
    void SetOnWinClosed(TDevWinNotify Value) override { OnClosed = std::move(Value); }
    void SetUserSecurityLevel(uint8_t) override {}
    void SetCaption(const QString &) override {}
    void SetOnRefreshGomb(TDevWinNotify) override {}
    void SetOscDataHolder(TOscilloscopeDataHolderForDorvex *aHolder) override { OscHolder = aHolder; }
    void SetParameterHolder(TParameterHolder *aHolder) override { Params = aHolder; }
    void SetParameterReadQuery(TOscParameterRead Value) override { ParameterRead = std::move(Value); }
    void SetRefreshGombDisabled(bool Value) override { RefreshDisabled = Value; }
    void RebindOscDataEvents() override { ++Rebinds; }
    void AutoRefreshOscilloDiagramData() override { ++AutoRefreshes; }
    void SetOnRefreshRequest(TOscRefreshRequest Value) override { OnRefresh = std::move(Value); }
    void SetOnThresholdRequest(TOscThresholdRequest Value) override { OnThreshold = std::move(Value); }
    void FocusWindow() override { ++Focused; }

    // The user's threshold request; answers the request code as the controller left it.
    int Threshold(int aRequest)
    {
        // A save request is expected back unchanged whether it was accepted or dropped, so tests
        // read the acceptance from the controller's OsciloFormThresholModifyVolt instead.
        if (OnThreshold)
            OnThreshold(aRequest);
        return aRequest;
    }

    TOscParameterRead ParameterRead;
    bool Shown = false, RefreshDisabled = false;
    // Set and cleared by the controller and not owned here; null means the window has nothing to
    // show data from.
    TOscilloscopeDataHolderForDorvex *OscHolder = nullptr;
    TParameterHolder *Params = nullptr;
    int Rebinds = 0, AutoRefreshes = 0, Focused = 0;
    TDevWinNotify OnShow, OnClosed;
    TOscRefreshRequest OnRefresh;
    TOscThresholdRequest OnThreshold;
};

class TFakeMarkers : public IDevMarkersWindow
{
public:
    ~TFakeMarkers() override
    {
        // Destruction reports the closing, while Close merely hides. Whoever set the handler must
        // therefore still exist when the window is deleted, or have cleared it first.
        if (OnClosed)
            OnClosed();
    }
    void Show() override { Shown = true; }
    void Close() override { Shown = false; }
    bool Showing() const override { return Shown; }
    void SetOnWinClosed(TDevWinNotify Value) override { OnClosed = std::move(Value); }
    bool Shown = false;
    TDevWinNotify OnClosed;
};

// A GL200 programming window: the generic fake with the GL200 refreshes logged.
class TFakeGL200ProgWin : public TFakeProgWin, public IGL200ProgWindowUpdates
{
public:
    using TFakeProgWin::TFakeProgWin;
    void UpdateOutputinfoCMD015() override { Log << QStringLiteral("gl200 output"); }
    void UpdateCustomerParamtersPairs(uint8_t aIndex) override
    {
        // The index goes into the log line, so a reply for pairs 2 can be told from one for
        // another index.
        Log << QStringLiteral("gl200 pairs %1").arg(aIndex);
    }
    void UpdateIdentificationFields(uint8_t aTransNum) override
    {
        Log << QStringLiteral("gl200 ident %1").arg(aTransNum);
    }
};

// The GL200 windows as fakes in the factory's maps, and the GL200 class registered, for
// the test's life.
struct TGL200FakeWindows : TFakeWindows, devicetest::TRegistrationGuard
{
    // Null until the maker has run, then the window made last. The windows pass to the maker's
    // caller and are not deleted here, so a pointer must not be used once the controller has
    // dropped its window.
    TFakeOscilloscope *Osc = nullptr;
    TFakeMarkers *Markers = nullptr;
    TFakeStatusWin *GL200Status = nullptr;
    TFakeGL200ProgWin *GL200Prog = nullptr;
    // Copied into the programming window when that is made, so it must be set before
    // ShowDevProgWin.
    std::function<int(TFakeProgWin &)> OnGL200Modal;
    int OscMade = 0;

    explicit TGL200FakeWindows(bool aWithProgWindow = false)
        : TRegistrationGuard({TDev_HartOstGL200::RegistryClassName()}, KeepFactory)
    {
        // The guard is a base class and thus built first, so the registration falls within its
        // life.
        RegisterGL200Devices();
        TDevWindowFactory &f = TDevWindowFactory::Instance();
        // The makers capture this object, so it has to outlive each controller that can still open
        // a window.
        f.EchoMapWins.insert(TDev_HartOstGL200::OscilloscopeWindowName(),
                             [this](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * {
                                 ++OscMade;
                                 return Osc = new TFakeOscilloscope;
                             });
        f.MarkersWins.insert(TDev_HartOstGL200::MarkersWindowName(),
                             [this](QObject *, int32_t, int32_t) -> IDevMarkersWindow * {
                                 return Markers = new TFakeMarkers;
                             });
        f.StatusWins.insert(TDev_HartOstGL200::StatusWindowName(),
                            [this](QObject *, int32_t, int32_t) -> IDevStatusWindow * {
                                return GL200Status = new TFakeStatusWin;
                            });
        // Left out by default: without this maker the controller falls back to the generic
        // programming window.
        if (aWithProgWindow)
            f.ProgWins.insert(TDev_HartOstGL200::ProgWindowName(),
                              [this](THART_Generic *, int32_t, int32_t, TParameterHolder *) -> IDevProgWindow * {
                                  Log << QStringLiteral("prog gl200");
                                  GL200Prog = new TFakeGL200ProgWin(Log);
                                  GL200Prog->OnModal = OnGL200Modal;
                                  return GL200Prog;
                              });
    }
};

} // namespace

TEST(GL200Controller, TheRegistryGivesBothGL200RowsThisControllerAndOtherTypesTheirOwn)
{
    TGL200FakeWindows windows;
    TNetFixture fix(false);
    struct C
    {
        uint16_t Maker, Type;
        bool GL200;
    };
    // Makers 69 and 151 share type 236 and must both give this class, while type 31 of maker 69
    // shows that the maker alone does not decide.
    for (const C &c : {C{69, 236, true}, C{151, 236, true}, C{69, 31, false}}) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.Maker).arg(c.Type).toStdString());
        TDevice key = GL200Key;
        key.DevFactID = c.Maker;
        key.DevTypeID = c.Type;
        std::unique_ptr<TDev_HartGeneric> controller(TDeviceRegistry::Create(key, &fix.Net, 0, 0));
        ASSERT_NE(controller, nullptr);
        auto *gl200 = dynamic_cast<TDev_HartOstGL200 *>(controller.get());
        EXPECT_EQ(gl200 != nullptr, c.GL200);
        // For the other type the pointer is null, so the GL200 checks below are skipped after
        // making sure the class name differs too.
        if (!gl200) {
            EXPECT_NE(controller->GetClassName(), QStringLiteral("OstGL200_Device"));
            continue;
        }
        EXPECT_EQ(gl200->GetClassName(), QStringLiteral("OstGL200_Device"));
        ASSERT_NE(gl200->Engine(), nullptr);
        // Controller and engine share one parameter holder, so a value set through either is seen
        // by the other.
        EXPECT_EQ(gl200->Engine()->ParameterData(), gl200->DeviceParameterHolder());
        EXPECT_GT(gl200->DeviceParameterHolder()->Parameters()->Count(), 0);
        EXPECT_EQ(gl200->DeviceParameterHolder()->Parameters()->LastChangedTimeStampMode(), tsm_ExceptManualPValue);
        EXPECT_TRUE(gl200->IsDeviceHasStatusWindow());
        EXPECT_TRUE(gl200->IsDeviceHasMarkersWindow());
        EXPECT_TRUE(gl200->IsDeviceHasRecordingMode());
        EXPECT_TRUE(gl200->IsDeviceHasEchoMapWindow());
    }
}

TEST(GL200Controller, TheMarkersWindowExistsHiddenFromConstructionOn)
{
    // Declared ahead of the network and so destroyed after it: the makers and the log still exist
    // while the network goes down.
    TGL200FakeWindows windows;
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HartOstGL200>(GL200Key);
    // No show call came before, so the window was made while the controller was being added.
    ASSERT_NE(windows.Markers, nullptr);
    EXPECT_EQ(c->MarkersWin(), windows.Markers);
    EXPECT_FALSE(c->IsDeviceShowingMarkersWindow());
    c->ShowDevMarkersWin();
    EXPECT_TRUE(c->IsDeviceShowingMarkersWindow());
    EXPECT_EQ(c->MarkersWin(), windows.Markers);
}

TEST(GL200Controller, WithoutItsWindowsRegisteredNothingOpensButTheGenericProgrammingWindow)
{
    TFakeWindows windows;
    const devicetest::TRegistrationGuard registration({TDev_HartOstGL200::RegistryClassName()},
                                                      devicetest::TRegistrationGuard::KeepFactory);
    // Registers the controller class without any GL200 window maker, so each request below meets a
    // missing name in the factory.
    RegisterGL200Devices();
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HartOstGL200>(GL200Key);
    EXPECT_EQ(c->MarkersWin(), nullptr);
    c->ShowDevEchoMapWin();
    EXPECT_EQ(c->OscilloscopeForm(), nullptr);
    EXPECT_FALSE(c->IsDeviceEchoMapCreatedOk());
    c->ShowDevStatusWin();
    EXPECT_EQ(c->DeviceStatusWin(), nullptr);
    // The one request with a fallback: the others end with a null pointer, this one opens the
    // generic window.
    c->ShowDevProgWin();
    EXPECT_TRUE(windows.Log.contains(QStringLiteral("prog generic 7 0"))) << windows.Log.join('|').toStdString();
}

TEST(GL200Controller, WithoutANetworkRefreshAndThresholdRequestsAreDropped)
{
    TGL200FakeWindows windows;
    // The null pointer is the network. The window itself still opens, but gets no oscilloscope
    // holder.
    std::unique_ptr<TDev_HartOstGL200> c(NewObject<TDev_HartOstGL200>(nullptr, 0, 0));
    c->ShowDevEchoMapWin();
    ASSERT_NE(windows.Osc, nullptr);
    EXPECT_TRUE(windows.Osc->Shown);
    EXPECT_FALSE(windows.Osc->RefreshDisabled);
    EXPECT_EQ(windows.Osc->OscHolder, nullptr);
    // Read before the request, so the check does not depend on the gain the engine starts with.
    const uint8_t gain = c->Engine()->OscilloscopeDORVEX()->AskedGainValue();
    windows.Osc->OnRefresh(1);
    EXPECT_FALSE(windows.Osc->RefreshDisabled);
    EXPECT_EQ(c->Engine()->OscilloscopeDORVEX()->AskedGainValue(), gain);
    // The code comes back as it went in, and the flag checked next stays false, which shows that
    // no write is pending.
    EXPECT_EQ(windows.Osc->Threshold(gl200::OscThresholdSave), gl200::OscThresholdSave);
    EXPECT_FALSE(c->OsciloFormThresholModifyVolt());
    EXPECT_EQ(windows.Osc->Threshold(gl200::OscThresholdStartEdit), gl200::OscThresholdStartEdit);
}

TEST(GL200Controller, TheOscilloscopeHoldsTheEnginesHoldersOnlyWhileShown)
{
    TGL200FakeWindows windows;
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HartOstGL200>(GL200Key);
    c->ShowDevEchoMapWin();
    ASSERT_NE(windows.Osc, nullptr);
    EXPECT_EQ(c->EchoMapWin(), windows.Osc);
    EXPECT_TRUE(c->IsDeviceShowingEchoMapWindow());
    EXPECT_EQ(windows.Osc->OscHolder, c->Engine()->OscilloscopeDORVEX());
    EXPECT_EQ(windows.Osc->Params, c->DeviceParameterHolder());
    // Closing clears both holders through the fake's event, yet the window object stays: it exists
    // but is no longer showing.
    windows.Osc->Close();
    EXPECT_EQ(windows.Osc->OscHolder, nullptr);
    EXPECT_EQ(windows.Osc->Params, nullptr);
    EXPECT_TRUE(c->IsDeviceEchoMapCreatedOk());
    EXPECT_FALSE(c->IsDeviceShowingEchoMapWindow());
    c->ShowDevEchoMapWin();
    // The second show used the same window; a new one would have made the count 2.
    EXPECT_EQ(windows.OscMade, 1);
    EXPECT_EQ(windows.Osc->OscHolder, c->Engine()->OscilloscopeDORVEX());
    // Unlike the window's own Close, this call makes the controller give up the window, so
    // windows.Osc is not touched after it.
    c->CloseDevEchoMapWin(true);
    EXPECT_EQ(c->OscilloscopeForm(), nullptr);
    EXPECT_EQ(c->EchoMapWin(), nullptr);
}

TEST(GL200Controller, AFailingOscilloscopeMakerShowsNothingAndLogsTheCreateError)
{
    TGL200FakeWindows windows;
    // Replaces the maker that the fixture stored under the same name, so it must come after the
    // fixture.
    TDevWindowFactory::Instance().EchoMapWins.insert(
        TDev_HartOstGL200::OscilloscopeWindowName(),
        [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * { throw std::runtime_error("no window"); });
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HartOstGL200>(GL200Key);
    // The maker's exception has to be caught inside this call; if it came out, the test would fail
    // here.
    c->ShowDevEchoMapWin();
    EXPECT_FALSE(c->IsDeviceEchoMapCreatedOk());
    EXPECT_TRUE(fix.Line.LogLines().join('\n').contains(TDev_HartGeneric::EchoMapWinCreateErrorText()))
        << fix.Line.LogLines().join('\n').toStdString();
}

TEST(GL200Controller, TheOfflineViewerWithGL200ChosenMakesThisControllerWithTheGL200List)
{
    TGL200FakeWindows windows;
    TScriptedDialogService dialogs;
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    const int index = int(viewer->DeviceType_ComboBox->Items().indexOf(QStringLiteral("GL200=236")));
    // A missing entry would give -1 and the first entry 0, so this also shows that GL200 is not
    // the first choice in the list.
    ASSERT_GT(index, 0);
    viewer->DeviceType_ComboBox->SetItemIndex(index);
    // Setting the index in code does not count as a choice by the user, so the signal is sent by
    // hand for the form to take the new type.
    emit viewer->DeviceType_ComboBox->activated(index);
    viewer->ApplyGomb->click();
    auto *c = dynamic_cast<TDev_HartOstGL200 *>(viewer->Device());
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->DeviceParameterHolder()->Parameters()->Count(), 0);
    // No network here: the oscilloscope's requests are dropped.
    c->ShowDevEchoMapWin();
    ASSERT_NE(windows.Osc, nullptr);
    // A dropped request leaves the button enabled; an accepted one disables it at once, as the
    // simulator test shows.
    windows.Osc->OnRefresh(gl200::OscAutoGainIndex);
    EXPECT_FALSE(windows.Osc->RefreshDisabled);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// ============================================================ on the simulator

namespace {

struct GL200ControllerOnSim : TSimLineNetworkTest
{
    // Held by pointer so that Start can choose the programming window and TearDown the moment of
    // release.
    std::unique_ptr<TGL200FakeWindows> Windows;
    TDev_HartOstGL200 *Controller = nullptr;
    int SimIndex = -1;

    // The order matters: the makers before the controller, the simulated device before the line
    // starts. aSetUp runs last on the device, so it can override the personality and the block
    // count. Each caller must check HasFatalFailure, because an ASSERT in here ends Start alone.
    void Start(bool aWithProgWindow = false, const std::function<void(THartSimDevice &)> &aSetUp = {})
    {
        Windows = std::make_unique<TGL200FakeWindows>(aWithProgWindow);
        THartSimDevice d;
        ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("gl200")));
        d.DeviceID = GL200Key.DevID;
        // The refresh test expects the engine to end up with the same 3 blocks.
        d.State<THartSimGL200State>()->EchoBlocks = 3;
        if (aSetUp)
            aSetUp(d);
        SimIndex = Sim.AddDevice(d);
        StartLine();
        if (HasFatalFailure())
            return;
        Controller = Net->AddController<TDev_HartOstGL200>(GL200Key);
        // Ends at the first error instead of trying again, so a refused command leads to one end
        // that can be waited for.
        Rec.OnErrorDecision = [](const QString &, TRetryErrorMode) { return rt_errMode_EndError; };
    }
    void TearDown() override
    {
        // The base takes its line down first, while the fake windows and their makers still exist.
        TSimLineNetworkTest::TearDown();
        Windows.reset();
    }
    THART_OstGL200 *Engine() const { return Controller->Engine(); }
    // Returns a copy of the state at this moment, so it must be called again to see later changes.
    THartSimGL200State SimState() const { return *Sim.Device(SimIndex).State<THartSimGL200State>(); }
    // aEnds has to be read before the request is sent; counted afterwards, a quick end could be
    // missed and the wait would run its full 60 seconds. The idle check follows because an end
    // alone does not show that the line is free.
    bool WaitEnd(int aEnds) { return testutil::waitFor([&] { return Rec.Ends > aEnds; }, 60000) && WaitIdle(); }

    // The user saves threshold amplitude aAmplitude in the open oscilloscope; the
    // command's end is awaited.
    void SaveThreshold(float aAmplitude)
    {
        Controller->ShowDevEchoMapWin();
        TFakeOscilloscope *osc = Windows->Osc;
        ASSERT_NE(osc, nullptr);
        // The new amplitude goes into P9 first, since the save request carries nothing but its
        // code.
        Controller->DeviceParameterHolder()->Parameters()->GetItemByPID(9)->SetValue(aAmplitude);
        const int ends = Rec.Ends;
        EXPECT_EQ(osc->Threshold(gl200::OscThresholdSave), gl200::OscThresholdSave);
        // The flag is up from the request until the command's end and must be down again
        // afterwards, whether the device accepted the value or not.
        EXPECT_TRUE(Controller->OsciloFormThresholModifyVolt());
        ASSERT_TRUE(WaitEnd(ends));
        EXPECT_FALSE(Controller->OsciloFormThresholModifyVolt());
        EXPECT_FALSE(osc->RefreshDisabled);
        EXPECT_GE(osc->Focused, 1);
        EXPECT_TRUE(Rec.Events.join('|').contains(QStringLiteral("sent 135"))) << Rec.Events.join('|').toStdString();
    }
};

} // namespace

TEST_F(GL200ControllerOnSim, RefreshStoresTheAskedGainAndKeepsTheButtonDisabledUntilTheBatchEnds)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Controller->ShowDevEchoMapWin();
    TFakeOscilloscope *osc = Windows->Osc;
    ASSERT_NE(osc, nullptr);
    ASSERT_FALSE(osc->RefreshDisabled);
    const int ends = Rec.Ends;
    osc->OnRefresh(2);
    // Checked straight after the call, before any waiting: the button, the gain and the busy state
    // must change within the request itself.
    EXPECT_TRUE(osc->RefreshDisabled);
    EXPECT_EQ(osc->Rebinds, 1);
    EXPECT_EQ(Engine()->OscilloscopeDORVEX()->AskedGainValue(), 2);
    EXPECT_NE(Net->GetSystemStatus(), sys_stat_IDLE);
    // Opened again while the network is busy: the button stays disabled.
    osc->Close();
    // Showing the window again sets the button from the state of the network, so it must not come
    // back enabled in the middle of the batch.
    Controller->ShowDevEchoMapWin();
    EXPECT_TRUE(osc->RefreshDisabled);
    ASSERT_TRUE(WaitEnd(ends));
    EXPECT_EQ(Rec.Only(QStringLiteral("end")).last(), QStringLiteral("end 0"));
    EXPECT_FALSE(osc->RefreshDisabled);
    // The gain reached the device and not just the engine's holder.
    EXPECT_EQ(SimState().CurveGain, 2);
    EXPECT_EQ(Engine()->OscilloscopeDORVEX()->NumberOfBlocks(), 3);
}

TEST_F(GL200ControllerOnSim, ASavedThresholdIsWrittenWith135AndTheCurveReRead)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    SaveThreshold(777.0f);
    ASSERT_FALSE(HasFailure());
    // Waited for separately, because the end of the write does not mean that the new reading of
    // the curve has been asked for yet.
    EXPECT_TRUE(testutil::waitFor([this] { return Windows->Osc->AutoRefreshes == 1; }, 5000));
    EXPECT_FLOAT_EQ(SimState().Params.at(9), 777.0f);
}

TEST_F(GL200ControllerOnSim, AThresholdWriteTheDeviceRefusesLeavesTheCurveUnread)
{
    // The simulated device answers command 135 with response code 7, so the write is sent but not
    // carried out.
    Start(false, [](THartSimDevice &d) { d.Faults[135].ResponseCode = 7; });
    ASSERT_FALSE(HasFatalFailure());
    // All checks in the helper hold for a refusal too: the flag is cleared, the button enabled and
    // the window focused.
    SaveThreshold(777.0f);
    ASSERT_FALSE(HasFailure());
    // Lets waiting events run first, so a refresh already queued would be counted before the check
    // for 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(Windows->Osc->AutoRefreshes, 0);
    EXPECT_NE(SimState().Params.at(9), 777.0f);
}

TEST_F(GL200ControllerOnSim, RepliesReachTheGL200ProgrammingWindowsRefreshes)
{
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    // Runs as the window's modal loop, so both replies arrive while the programming window is
    // open, which is what their routing needs.
    Windows->OnGL200Modal = [this](TFakeProgWin &) {
        // The plus sign turns each lambda into a plain function pointer, giving both the one type
        // that the list in the loop requires.
        for (auto build : {+[](THART_OstGL200 *e) { return e->RdParamPairs(2); },
                           +[](THART_OstGL200 *e) { return e->RdIdentificationNumbers(1); }}) {
            const int ends = Rec.Ends;
            // Builds the command; the next line sends it. Waiting for its end inside the loop
            // keeps the second request from overlapping the first.
            EXPECT_TRUE(build(Engine()));
            Net->SendOneCmd(Engine()->Index());
            EXPECT_TRUE(WaitEnd(ends));
        }
        return devwin::mrOk;
    };
    Controller->ShowDevProgWin();
    EXPECT_TRUE(Windows->Log.contains(QStringLiteral("prog gl200")));
    // The numbers match the arguments above: pairs were read with index 2, the identification with
    // 1.
    EXPECT_TRUE(Windows->Log.contains(QStringLiteral("gl200 pairs 2"))) << Windows->Log.join('|').toStdString();
    EXPECT_TRUE(Windows->Log.contains(QStringLiteral("gl200 ident 1"))) << Windows->Log.join('|').toStdString();
}
