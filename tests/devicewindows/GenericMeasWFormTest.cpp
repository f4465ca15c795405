/*
 * Checks the behaviour shared by device measurement windows and device status windows, using
 * subclasses that record the hook calls they receive. The measurement tests run on a fixture with
 * an engine whose identity is already filled in, and swap in a recording switch where the status
 * box needs a controller. The status window tests cover captions, refresh requests and the
 * deferred close. The last test joins both windows through a real controller. Forms get an
 * explicit AfterConstruction() call after the constructor, and steps that depend on queued events
 * must let the event loop run first.
 */
#include "ChartColors.h"
#include "DevHartGeneric.h"
#include "GenDeviceStatusANDErrorForm.h"
#include "GenericMeasWForm.h"
#include "HARTGeneric.h"
#include "HARTNetwork.h"
#include "StatusLed.h"
#include "TrendWindowLogic.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// A family window that counts its display calls.
class TTestMeasWForm : public TGenericMeasWFormGenGraphic
{
public:
    using TGenericMeasWFormGenGraphic::TGenericMeasWFormGenGraphic;
    void UpdateMeasValueInWindow() override
    {
        DoBeforeMeasValueUpdate();
        ++Updates;
        DoAfterMeasValueUpdate();
    }
    // The call is counted and then passed on, so the base class still does its own error display
    // work and a test can check both.
    void DeviceErrorModeRefresh(bool error_on) override
    {
        ++ErrorRefreshes;
        TGenericMeasWFormGenGraphic::DeviceErrorModeRefresh(error_on);
    }
    void RelayBoxChanged(bool on) override { RelayChanges << on; }
    int Updates = 0;
    int ErrorRefreshes = 0;
    QList<bool> RelayChanges;
};

// The controller's status window switch.
class TFakeStatusSwitch : public IDevStatusWinSwitch
{
public:
    void StatusWinSwitch(int32_t aShowOrClose) override
    {
        // Only the value 1 means show; anything else leaves the switch reporting a closed window.
        Calls << aShowOrClose;
        Showing = aShowOrClose == 1;
    }
    int32_t StatusWinShowingQuery() override
    {
        ++Queries;
        return Showing ? 1 : 0;
    }
    bool IsDeviceHasStatusWindow() const override { return HasWindow; }
    QList<int32_t> Calls;
    int Queries = 0;
    // Tests also write this directly, to change the window's state without an entry appearing in
    // Calls.
    bool Showing = false;
    bool HasWindow = true;
};

struct TMeasWinFixture : public ::testing::Test
{
    TMeasWinFixture()
    {
        // The identity, tag and descriptor go into the engine before the form exists, because the
        // tests expect the caption and fields to show them without any later update call.
        Engine->SetDeviceIDData(TDevice{true, 0, 0x123456, 0x97, 0x970D, 2, 5});
        Engine->SetTag(QStringLiteral("LT-101"));
        Engine->SetDescriptor(QStringLiteral("TANK 3"));
        Form.reset(new TTestMeasWForm(Engine.get(), 0, 0, 10, 20, 300, 200));
        Form->AfterConstruction();
    }
    // Declared before Form, so it is destroyed after it: the form is built on a raw pointer to
    // this engine.
    std::unique_ptr<THART_Generic> Engine{NewObject<THART_Generic>()};
    std::unique_ptr<TTestMeasWForm> Form;
};

TEST_F(TMeasWinFixture, CaptionAndDeviceFields)
{
    // The ids appear in hex and the node number is padded to two digits: node 0 gives [00], and
    // 0x97, 0x970D and 0x123456 give 97.970D.123456.
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Node [00] - [97.970D.123456] LT-101"));
    EXPECT_TRUE(Form->EszkozInfo->isHidden());
    Form->SetDeviceInfoBoxOn(true);
    EXPECT_FALSE(Form->EszkozInfo->isHidden());
    EXPECT_TRUE(Form->ShowDeviceInfoCheckBox->isChecked());
    EXPECT_EQ(Form->DeviceIDValueLabel->text(), QStringLiteral("123456"));
    // The same id that the caption shows as 97 is padded to four digits in this field.
    EXPECT_EQ(Form->FactoryIDValueLabel->text(), QStringLiteral("0097"));
    EXPECT_EQ(Form->DeviceTypeValueLabel->text(), QStringLiteral("970D"));
    EXPECT_EQ(Form->TagValueLabel->text(), QStringLiteral("LT-101"));
    EXPECT_EQ(Form->DescriptorValueLabel->text(), QStringLiteral("TANK 3"));
    EXPECT_EQ(Form->y(), 20);
    // The box is checked at this point, so the click unchecks it and tests the user's path to
    // hiding the group, as opposed to the setter used above.
    Form->ShowDeviceInfoCheckBox->click();
    EXPECT_FALSE(Form->DeviceInfoBoxOn());
    EXPECT_TRUE(Form->EszkozInfo->isHidden());
}

TEST_F(TMeasWinFixture, BoxesAndErrorMode)
{
    EXPECT_FALSE(Form->DevieStatusANDErrorBoxOn());
    Form->SetDeviceErrorBoxOn(true);
    // The combined getter needs both boxes on; one alone still reads false. The combined setter
    // below switches off both.
    EXPECT_FALSE(Form->DevieStatusANDErrorBoxOn());
    Form->SetDevieStatusBoxOn(true);
    EXPECT_TRUE(Form->DevieStatusANDErrorBoxOn());
    Form->SetDevieStatusANDErrorBoxOn(false);
    EXPECT_FALSE(Form->DeviceErrorBoxOn());
    EXPECT_FALSE(Form->DevieStatusBoxOn());

    Form->SetDeviceErrorModeAndRefresh(true, QStringLiteral("Echo lost"));
    EXPECT_EQ(Form->ErrorRefreshes, 1);
    EXPECT_EQ(Form->MeasurementsColor(), clRed);
    EXPECT_EQ(Form->MeresiErtek->palette().color(QPalette::Window), ColorToQColor(clRed));
    // These three calls repeat the current mode and message, so the refresh count stays at 1. Only
    // a real change, such as a new message or leaving error mode, redraws.
    Form->SetDeviceErrorModeAndRefresh(true, QStringLiteral("Echo lost"));
    Form->SetDeviceErrorModeOn(true);
    Form->SetDeviceErrorMsg(QStringLiteral("Echo lost"));
    EXPECT_EQ(Form->ErrorRefreshes, 1);
    Form->SetDeviceErrorMsg(QStringLiteral("Other"));
    EXPECT_EQ(Form->ErrorRefreshes, 2);
    Form->SetDeviceErrorModeOn(false);
    EXPECT_EQ(Form->ErrorRefreshes, 3);
    EXPECT_EQ(Form->MeasurementsColor(), clBtnFace);
}

TEST_F(TMeasWinFixture, StatusBoxAsksTheController)
{
    TFakeStatusSwitch sw;
    // No controller: nothing asked, reads off.
    Form->ShowDeviceStatusCheckBox->click();
    // The click would normally check the box, but with no controller behind it the box falls back
    // to unchecked.
    EXPECT_FALSE(Form->ShowDeviceStatusCheckBox->isChecked());
    EXPECT_FALSE(Form->DeviceStatusWinOn());

    Form->SetMyDevHandleID(&sw);
    EXPECT_EQ(sw.Queries, 1); // the box set from the controller's answer
    Form->ShowDeviceStatusCheckBox->click();
    EXPECT_EQ(sw.Calls, QList<int32_t>{1});
    EXPECT_TRUE(Form->ShowDeviceStatusCheckBox->isChecked());
    EXPECT_TRUE(Form->DeviceStatusWinOn());
    // One query came from attaching the controller; the click and the DeviceStatusWinOn() read
    // together add just one more.
    EXPECT_EQ(sw.Queries, 2);
    sw.Showing = false; // closed by the user
    // The switch changed without telling the form. Asking again through this getter also brings
    // the check box into line with the answer.
    Form->GetDeviceStatusWinOn();
    EXPECT_FALSE(Form->ShowDeviceStatusCheckBox->isChecked());
    Form->SetDeviceStatusWinOn(true);
    Form->ShowDeviceStatusCheckBox->click();
    // The first 1 is the earlier click, the second 1 is the setter, and the 0 is the last click,
    // which unchecks the box.
    EXPECT_EQ(sw.Calls, (QList<int32_t>{1, 1, 0}));
}

// A device without a status window: the box is not offered, and nothing is asked of the
// controller whatever sets it.
TEST_F(TMeasWinFixture, TheStatusBoxIsOfferedOnlyForADeviceWithAStatusWindow)
{
    TFakeStatusSwitch sw;
    sw.HasWindow = false;
    Form->SetMyDevHandleID(&sw);
    EXPECT_FALSE(Form->ShowDeviceStatusCheckBox->isEnabled());
    // Qt ignores click() on a disabled button, so the setter on the next line is what tests the
    // path that bypasses the box.
    Form->ShowDeviceStatusCheckBox->click();
    Form->SetDeviceStatusWinOn(true);
    EXPECT_TRUE(sw.Calls.isEmpty());
    EXPECT_FALSE(Form->ShowDeviceStatusCheckBox->isChecked());

    TFakeStatusSwitch with;
    // Attaching another controller evaluates the box again, so a form that had it disabled can
    // offer it once more.
    Form->SetMyDevHandleID(&with);
    EXPECT_TRUE(Form->ShowDeviceStatusCheckBox->isEnabled());
    Form->ShowDeviceStatusCheckBox->click();
    EXPECT_EQ(with.Calls, QList<int32_t>{1});
}

TEST_F(TMeasWinFixture, AFreedControllerCountsAsNone)
{
    // Declared before the controller, which is built on it, so the network is destroyed last.
    TBaseHARTNetwork net(nullptr, 0);
    std::unique_ptr<TDev_HartGeneric> controller(NewObject<TDev_HartGeneric>(&net, 0, 0));
    Form->SetMyDevHandleID(controller->MyHandle());
    EXPECT_NE(Form->MyDevHandle(), nullptr);
    controller.reset();
    // The form must notice that the controller has gone and report null instead of keeping the old
    // pointer.
    EXPECT_EQ(Form->MyDevHandle(), nullptr);
    EXPECT_FALSE(Form->DeviceStatusWinOn());
}

TEST_F(TMeasWinFixture, LedFollowsTheTrendWindowsTableAndRelayBox)
{
    // The largest value becomes -1 in the cast to int, so the list also covers a state outside the
    // small positive range.
    for (uint32_t state : {1u, 2u, 3u, 4u, 5u, 6u, 12u, 0xFFFFFFFFu}) {
        Form->RefreshPollingState(state);
        EXPECT_EQ(Form->LedColor(), PollingStateToLedColor(int(state))) << state;
    }
    EXPECT_EQ(Form->PollingLed->toolTip(), QStringLiteral("Polling status"));
    EXPECT_FALSE(Form->RelayBoxOn());
    Form->SetRelayBoxOn(true);
    EXPECT_TRUE(Form->RelayBoxOn());
    EXPECT_EQ(Form->RelayChanges, QList<bool>{true});
}

TEST(GenericMeasWForm, AFreedEngineLeavesTheCaption)
{
    std::unique_ptr<THART_Generic> engine(NewObject<THART_Generic>());
    TTestMeasWForm form(engine.get(), 3, 1, 0, 0, 0, 0);
    form.setWindowTitle(QStringLiteral("kept"));
    // The engine goes away between the constructor and AfterConstruction(), which must then leave
    // the title alone instead of building one from a freed object.
    engine.reset();
    form.AfterConstruction();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("kept"));
}

// ---------------------------------------------------------------- status window

class TTestStatusForm : public TGenDeviceStatusANDErrorForm
{
public:
    using TGenDeviceStatusANDErrorForm::TGenDeviceStatusANDErrorForm;
    void ShowDeviceStatusAndErrors(const THART_ERRSTAT &aWord) override { Shown << aWord; }
    void RefreshEnabledChanged(bool aEnabled) override { RefreshChanges << aEnabled; }
    void InitWindow() override { ++Inits; }
    QList<THART_ERRSTAT> Shown;
    QList<bool> RefreshChanges;
    int Inits = 0;
};

class TStatusTestController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
};

TEST(GenDeviceStatusANDErrorForm, CaptionsByOwnerAndIds)
{
    // With no owner and both ids at -1 the caption stays plain. With ids only, it shows the node
    // padded to two digits and the device id as it is: 2 and 5 give [02] [5].
    TTestStatusForm none(nullptr, -1, -1);
    none.AfterConstruction();
    EXPECT_EQ(none.windowTitle(), QStringLiteral("Device status..."));
    TTestStatusForm ids(nullptr, 2, 5);
    ids.AfterConstruction();
    EXPECT_EQ(ids.windowTitle(), QStringLiteral("Device Status... ( Node [02] [5] )"));

    TBaseHARTNetwork net(nullptr, 0);
    std::unique_ptr<TStatusTestController> c(NewObject<TStatusTestController>(&net, 0, 0));
    // With an owning controller the caption takes the identity from its engine, so this data has
    // to be set before the form is constructed.
    c->DeviceHARTEngine()->SetDeviceIDData(TDevice{true, 0, 0x123456, 0x97, 0x970D, 2, 5});
    TTestStatusForm owned(c.get(), 0, 0);
    owned.AfterConstruction();
    EXPECT_EQ(owned.windowTitle(), QStringLiteral("Device Status... ( Node [00] - [97.970D.123456] )"));
}

TEST(GenDeviceStatusANDErrorForm, CreationRefreshAndWord)
{
    TTestStatusForm form(nullptr, 1, 2);
    form.AfterConstruction();
    // Creation itself reports refresh as enabled, exactly once.
    EXPECT_EQ(form.RefreshChanges, QList<bool>{true});
    EXPECT_EQ(form.Inits, 1);
    // 0x00200001 splits into status 0x0020 and error 0x0001, the same pair as the structure in the
    // next call. That second call is therefore a repeat and is not shown again.
    form.SetDeviceErrorAndStatus(0x00200001); // status word high, error word low
    form.SetDeviceStatusAndErrors(THART_ERRSTAT{1, 0x20});
    ASSERT_EQ(form.Shown.size(), 1);
    EXPECT_EQ(form.Shown[0], (THART_ERRSTAT{1, 0x20}));
    // One differing status bit, 0x21 against 0x20, is enough for a new display.
    form.SetDeviceStatusAndErrors(THART_ERRSTAT{1, 0x21});
    EXPECT_EQ(form.Shown.size(), 2);
}

TEST(GenDeviceStatusANDErrorForm, RefreshAtTheFirstShowOnlyAndNeverWhileDisabled)
{
    // Lives outside the inner block because both forms' callbacks append to it, so the counts
    // below run on across the two forms.
    QList<std::pair<int32_t, int32_t>> requests;
    {
        TTestStatusForm form(nullptr, 1, 2);
        form.AfterConstruction();
        form.OnRefreshEvent = [&](QObject *, int32_t Node, int32_t Dev) { requests << std::make_pair(Node, Dev); };
        form.show();
        EXPECT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0], std::make_pair(1, 2));
        form.hide();
        form.show();
        EXPECT_EQ(requests.size(), 1);
        form.SetRefreshEnabled(false);
        form.DoRefresh();
        EXPECT_EQ(requests.size(), 1);
        // Enabling and the DoRefresh() after it add one request between them, taking the count
        // from 1 to 2.
        form.SetRefreshEnabled(true);
        form.DoRefresh();
        EXPECT_EQ(requests.size(), 2);
    }
    TTestStatusForm disabled(nullptr, 1, 2);
    disabled.AfterConstruction();
    disabled.SetOnRefreshEvent([&](int32_t Node, int32_t Dev) { requests << std::make_pair(Node, Dev); });
    // Disabled before its first show, so even the automatic first request is held back and the
    // total stays at 2.
    disabled.SetRefreshEnabled(false);
    disabled.show();
    EXPECT_EQ(requests.size(), 2);
    EXPECT_EQ(disabled.RefreshChanges, (QList<bool>{true, false}));
}

TEST(GenDeviceStatusANDErrorForm, CloseingAfterTheCloseAndClosedAtDestruction)
{
    QStringList log;
    // A plain pointer, because the close callback below deletes the form.
    auto *form = new TTestStatusForm(nullptr, 0, 0);
    form->AfterConstruction();
    form->SetOnCloseEvent([&] {
        log << QStringLiteral("closeing");
        delete form; // the owner frees it outside the close handling
    });
    form->SetOnClosedEvent([&] { log << QStringLiteral("closed"); });
    form->show();
    form->Close();
    // Close() hides the form at once, but the callbacks wait for the event loop, so the log is
    // still empty here.
    EXPECT_FALSE(form->Showing());
    EXPECT_TRUE(log.isEmpty());
    // Waiting here runs the event loop: the first callback logs and deletes the form, and its
    // destruction logs the second entry. The form must not be touched after this.
    QTRY_COMPARE(log.size(), 2);
    EXPECT_EQ(log, (QStringList{"closeing", "closed"}));
}

// A maker controller whose measurement and status windows are the test windows.
class TMeasAndStatusController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

protected:
    // The form is stored in the controller's field only once it is fully set up. It is built on
    // the engine, while the status window below takes the controller itself as owner.
    void CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight) override
    {
        auto *form = new TTestMeasWForm(DeviceHARTEngine(), MyNodeID(), MyDevID(), mwLeft, mwTop, mwWidth, mwHeight);
        form->AfterConstruction();
        FMeasWindow = form;
    }
    void CreateDevStatusWin() override
    {
        auto *form = new TTestStatusForm(this, MyNodeID(), MyDevID());
        form->AfterConstruction();
        FStatusWindow = form;
    }
};

TEST(GenDeviceStatusANDErrorForm, TheMeasurementWindowBoxShowsAndClosesIt)
{
    TBaseHARTNetwork net(nullptr, 0);
    std::unique_ptr<TMeasAndStatusController> c(NewObject<TMeasAndStatusController>(&net, 0, 0));
    // The cast holds only because CreateDevMeasWin() above creates exactly this type.
    auto *meas = static_cast<TTestMeasWForm *>(c->ShowDevMeasWin(0, 0, 0, 0));
    ASSERT_NE(meas, nullptr);
    meas->show();
    meas->ShowDeviceStatusCheckBox->click();
    ASSERT_NE(c->DeviceStatusWin(), nullptr);
    EXPECT_TRUE(c->DeviceStatusWin()->Showing());
    EXPECT_TRUE(meas->DeviceStatusWinOn());
    // Closed by the user: the box follows once the close is taken up.
    c->DeviceStatusWin()->Close();
    // The box is still checked right after the user's close, since the controller learns of it
    // only when events are processed; the wait on the next line lets that happen.
    EXPECT_TRUE(meas->ShowDeviceStatusCheckBox->isChecked());
    QTRY_VERIFY(!meas->ShowDeviceStatusCheckBox->isChecked());
    meas->ShowDeviceStatusCheckBox->click();
    EXPECT_TRUE(c->DeviceStatusWin()->Showing());
    meas->ShowDeviceStatusCheckBox->click();
    // Unchecking the box removes the window within the click itself, unlike the user's close,
    // which needs the event loop.
    EXPECT_EQ(c->DeviceStatusWin(), nullptr);
    EXPECT_FALSE(meas->ShowDeviceStatusCheckBox->isChecked());
    QTest::qWait(1); // the close queued by the freed window is dropped with it
}
