// The Kx800 controllers, their registration, and the members' measurement and status
// windows.

#include "../DeviceRegistryGuard.h"
#include "../MeasWindowTestUtil.h"

#include "ChartColors.h"
#include "DevHartOstKx800.h"
#include "DevHartWindows.h"
#include "DevIdentFrames.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "HARTOstKx800PrgWForms.h"
#include "HARTOstKx800.h"
#include "HARTOstKx800MBlock.h"
#include "HARTOstKx800Windows.h"
#include "HartNetworkTestUtil.h"
#include "Kx800Devices.h"
#include "Kx800UiWindows.h"
#include "MyBaseComboBox.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"
#include "StringHolder.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Only the type differs between the keys of the tests, so it alone decides which of the four
// controllers the registry makes.
TDevice Kx800Key(uint16_t aType)
{
    return TDevice{true, 0, 0x010203, 151, aType, 1, 5};
}

// The family's controller classes registered for the test, and removed again at its end.
struct TKx800Registration : devicetest::TRegistrationGuard
{
    // The base class is set up first and the controllers are registered in the body after it, so
    // the guard is in place before anything is added.
    TKx800Registration() : TRegistrationGuard(devicetest::MemberClassNames<TDev_HartOstKx800>(), KeepFactory)
    {
        RegisterKx800Devices();
    }
};

struct TUiRegistration : devicetest::TRegistrationGuard
{
    // The guard starts from an empty factory, so the windows found in it during a test are those
    // registered here.
    TUiRegistration() : TRegistrationGuard(EmptyFactoryAndHooks) { RegisterKx800UiWindows(); }
};

} // namespace

TEST(Kx800Controllers, TheRegistryRowsGiveTheFourControllersWithTheirEnginesNamesAndLists)
{
    // Must outlive the loop, since each round asks the registry for a controller.
    TKx800Registration registration;
    const struct
    {
        uint16_t Type;
        const char *ClassName;
        const char *List;
        const char *EngineClass;
    } rows[] = {
        {1, "OstKL800_Device", "DevOstKL800_ParameterList", "HART_OstKL800"},
        {2, "OstKM800_Device", "DevOstKM800_ParameterList", "HART_OstKM800"},
        {3, "OstKV800_Device", "DevOstKV800_ParameterList", "HART_OstKV800"},
        {4, "OstKR800_Device", "DevOstKR800_ParameterList", "HART_OstKR800"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Type);
        // A fresh fixture for each row keeps the log checked at the end to the messages of this
        // controller alone.
        TNetFixture fix(false);
        // Declared after the fixture, so the controller is destroyed while the network it was
        // given still exists.
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(Kx800Key(row.Type), &fix.Net, 0, 0));
        ASSERT_NE(c, nullptr);
        // The registry hands out the generic type. The cast proves that the controller belongs to
        // the family and gives access to its engine.
        auto *kx = dynamic_cast<TDev_HartOstKx800 *>(c.get());
        ASSERT_NE(kx, nullptr);
        ASSERT_NE(kx->Engine(), nullptr);
        EXPECT_EQ(kx->Engine()->GetClassName(), QString::fromLatin1(row.EngineClass));
        EXPECT_EQ(c->GetClassName(), QString::fromLatin1(row.ClassName));
        EXPECT_EQ(c->GetParameterListResName(), QString::fromLatin1(row.List));
        EXPECT_TRUE(c->IsDeviceHasStatusWindow());
        // The name of the list alone would not show that it was loaded, so the parameters are
        // counted too.
        EXPECT_GT(c->DeviceParameterHolder()->Parameters()->Count(), 0);
        // A list name without a resource behind it would show up in the log of the line, so each
        // entry is searched for that message.
        for (const QString &line : fix.Line.LogLines())
            EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
    }
}

TEST(Kx800Controllers, EveryMembersProgrammingWindowShowsTheFamilysDevicePicture)
{
    TKx800Registration registration;
    TUiRegistration ui;
    const QImage picture = PictureFromResource(QStringLiteral("Kx800Device")).toImage();
    // Two null images compare equal, so without this check the comparison below would pass even if
    // no picture were found anywhere.
    ASSERT_FALSE(picture.isNull());
    for (uint16_t type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        TNetFixture fix(false);
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(Kx800Key(type), &fix.Net, 0, 0));
        auto *kx = dynamic_cast<TDev_HartOstKx800 *>(c.get());
        ASSERT_NE(kx, nullptr);
        // The window is looked up under a name built from the member's name, so a member without
        // its own entry fails here. Being declared after the controller, the window goes before
        // the engine and the parameter holder it was given.
        std::unique_ptr<IDevProgWindow> w(TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins,
                                                                  TDev_HartOstKx800::ProgWindowName(kx->MemberName()),
                                                                  kx->Engine(), 0, 0, kx->DeviceParameterHolder()));
        auto *form = dynamic_cast<THARTOstKx800PrgWForm *>(w.get());
        ASSERT_NE(form, nullptr);
        // Compared as images, so the content counts and not the pixmap object.
        EXPECT_EQ(form->DeviceInfoBox()->DevicePicture().toImage(), picture);
    }
}

TEST(Kx800Controllers, WithoutTheirWindowsRegisteredNoWindowIsMadeAndTheTrendIsTheMakers)
{
    TNetFixture fix(false);
    // Throws out all makers, so that the measurement window below has none to be made by.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    auto *c = fix.Net.AddController<TDev_HartOstKV800>(Kx800Key(3));
    EXPECT_EQ(c->ShowDevMeasWin(0, 0, 300, 200), nullptr);
    int trendMade = 0;
    // Emptied again before the count the trend maker writes to goes.
    const devicetest::TRegistrationGuard windows(devicetest::TRegistrationGuard::EmptyFactory);
    // The maker only counts its calls and returns no window, so the test shows who is asked
    // without needing a trend window. It holds a reference to the counter, which is why the guard
    // is declared after the counter and destroyed before it.
    TDevWindowFactory::Instance().OstGenericTrendWin = [&](THART_Generic *, int32_t, int32_t) -> IDevTrendWindow * {
        ++trendMade;
        return nullptr;
    };
    c->ShowDevTrendWin();
    // Exactly one call: the KV800 goes to the generic trend maker, and asks it once.
    EXPECT_EQ(trendMade, 1);
}

TEST(Kx800Controllers, TheOfflineViewerWithKV800ChosenMakesTheKV800ControllerWithItsList)
{
    TKx800Registration registration;
    // No answer is scripted here; the check at the end asks whether the dialogs went as scripted.
    TScriptedDialogService dialogs;
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    const QStringList lines = viewer->DeviceType_ComboBox->Items();
    // The line is found by its full text of name and type. Its position in the box need not be 3,
    // so the index is searched for and not assumed.
    const int index = int(lines.indexOf(QStringLiteral("KV800=3")));
    ASSERT_GE(index, 0);
    viewer->DeviceType_ComboBox->SetItemIndex(index);
    // A choice made from code does not count as the user's in Qt, so the signal for it is emitted
    // by hand.
    emit viewer->DeviceType_ComboBox->activated(index);
    // Choosing a line is not enough for this test: the device is looked at only after the button
    // has been pressed.
    viewer->ApplyGomb->click();
    ASSERT_NE(viewer->Device(), nullptr);
    // The exact class is checked, since a controller of another member would also be a valid
    // generic device.
    EXPECT_NE(dynamic_cast<TDev_HartOstKV800 *>(viewer->Device()), nullptr);
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("KV800"));
    // The controller carries the member's list; the viewer's list shows a file once loaded.
    EXPECT_GT(viewer->Device()->DeviceParameterHolder()->Parameters()->Count(), 0);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// ---------------------------------------------------------------- measurement windows

namespace {

// Adds the family's windows to the common measurement window fixture, so each test can open the
// window of the member it needs and then work on its engine.
struct Kx800MeasWindow : devicetest::TMeasWindowTest<TDev_HartOstKx800, THARTOstKx800MeasWForm>
{
    // As a member of this class it is set up after the base fixture and goes before it.
    TUiRegistration Ui;

    // The controller class and the type number must belong together, as in
    // Open<TDev_HartOstKL800>(1); nothing here checks that they do.
    template <class TCtrl> THARTOstKx800MeasWForm *Open(uint16_t aType)
    {
        // The values are set in a callback, because Engine() is evaluated only when the callback
        // runs and not when Open is called.
        return OpenMeasWindow<TCtrl>(Kx800Key(aType), [this] {
            auto *b = Engine()->GetMeasBlock();
            b->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
            b->SetLEV(2.5f);
            b->SetTOT1(12.0);
            b->SetTOT2(3.25);
            b->SetTOTUnitANDUnitCode(QStringLiteral("m3"), 43);
            Engine()->FCmdReceived = 129;
        });
    }
};

} // namespace

TEST_F(Kx800MeasWindow, TheLevelPercentSetsTheBarAndTheMarkers)
{
    THARTOstKx800MeasWForm *w = Open<TDev_HartOstKL800>(1);
    // Open returns the common base type, so the cast shows that the KL800 got the window of its
    // own.
    ASSERT_NE(dynamic_cast<THARTOstKL800MeasWForm *>(w), nullptr);
    // The columns are the percentage, the bar value expected for it and the two markers. The bar
    // stops at its ends: 100.01 stays at 100 and sets the first marker, -0.01 stays at 0 and sets
    // the second. Halves go to the even neighbour, so 49.5 and 50.5 both give 50, where rounding
    // up would make the latter 51.
    const devicetest::TLevelBarCase cases[] = {
        {100.0f, 100, false, false}, {100.01f, 100, true, false}, {-0.01f, 0, false, true},
        {49.5f, 50, false, false},   {50.5f, 50, false, false},
    };
    devicetest::ExpectLevelBar(w, [this](float p) { Engine()->GetMeasBlock()->SetLEVPercent(p); }, cases);
    // Both totals get three decimals and share one unit: 12.0 and 3.25 read 12.000 and 3.250.
    EXPECT_EQ(w->TotaliserValueLabel->text(), QStringLiteral("TOT1: 12.000; TOT2: 3.250 m3"));
    // The relay shows once the device's hardware code has told it.
    EXPECT_FALSE(w->RelayBoxOn());
    // The new state reaches the window only with the next update, so the update must come before
    // the check.
    Engine()->GetMeasBlock()->SetRelayPresentState(true);
    w->UpdateMeasValueInWindow();
    EXPECT_TRUE(w->RelayBoxOn());
    // The label is compared with the block's own text, so the test does not depend on its wording.
    EXPECT_EQ(w->RelayStateLabel->text(), Engine()->GetMeasBlock()->RelayStateInStr());
}

TEST_F(Kx800MeasWindow, TheKV800NoticeBlinksWhileTheDeviceSimulatesAndGoesAtTheNextValueAfter)
{
    auto *w = dynamic_cast<THARTOstKV800MeasWForm *>(Open<TDev_HartOstKV800>(3));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->SimModeOnBlinkingInfoMsgLabel->isHidden());
    // The interval is already set while the timer stands still; only simulation starts it.
    EXPECT_EQ(w->BlinkingTimer->interval(), 800);
    EXPECT_FALSE(w->BlinkingTimer->isActive());

    // The status is written straight into the engine, as no device answers here. The window takes
    // notice of it in the update that follows.
    Engine()->FErrStat.status = hartost::stSimulation;
    w->UpdateMeasValueInWindow();
    EXPECT_FALSE(w->SimModeOnBlinkingInfoMsgLabel->isHidden());
    EXPECT_EQ(w->SimModeOnBlinkingInfoMsgLabel->text(), QStringLiteral("Simulation mode active!"));
    // The same hint hangs on the notice and on the primary value, so it can still be read while
    // the notice is blinked away.
    EXPECT_EQ(w->SimModeOnBlinkingInfoMsgLabel->toolTip(), THARTOstKV800MeasWForm::SimulationHint());
    EXPECT_EQ(w->PrimaryValueLabel->toolTip(), THARTOstKV800MeasWForm::SimulationHint());
    EXPECT_TRUE(w->PrimaryValueMarkedSimulated());
    // The yellow is looked for in the background role of the label, not in its text colour.
    EXPECT_EQ(w->PrimaryValueLabel->palette().color(QPalette::Window), ColorToQColor(clYellow));
    EXPECT_TRUE(w->BlinkingTimer->isActive());
    // The picture is saved only when the variable names a directory, so an ordinary run writes no
    // file.
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/kx800_kv800_meas_window.png"));

    // Each tick toggles the notice.
    ASSERT_TRUE(QMetaObject::invokeMethod(w->BlinkingTimer, "timeout", Qt::DirectConnection));
    // The timeout is raised by hand through a direct connection, so its slots have run before the
    // call returns and nobody waits 800 ms. The first tick hides the notice and the second brings
    // it back.
    EXPECT_TRUE(w->SimModeOnBlinkingInfoMsgLabel->isHidden());
    ASSERT_TRUE(QMetaObject::invokeMethod(w->BlinkingTimer, "timeout", Qt::DirectConnection));
    EXPECT_FALSE(w->SimModeOnBlinkingInfoMsgLabel->isHidden());

    // Leaving simulation: the notice stays until the next value.
    Engine()->FErrStat.status = 0;
    // Clearing the status does nothing by itself; the window looks at it again only when it is
    // updated.
    EXPECT_FALSE(w->SimModeOnBlinkingInfoMsgLabel->isHidden());
    w->UpdateMeasValueInWindow();
    EXPECT_TRUE(w->SimModeOnBlinkingInfoMsgLabel->isHidden());
    // The timer has to stop as well, or its next tick would show the hidden notice again.
    EXPECT_FALSE(w->BlinkingTimer->isActive());
    EXPECT_TRUE(w->PrimaryValueLabel->toolTip().isEmpty());
    EXPECT_FALSE(w->PrimaryValueMarkedSimulated());
}

TEST_F(Kx800MeasWindow, AnErrorRecoloursTheMeasurementsOfAllMembersButTheKV800)
{
    auto *kl = Open<TDev_HartOstKL800>(1);
    ASSERT_NE(kl, nullptr);
    // The error colour itself is left open; it only has to differ from the normal clBtnFace.
    kl->DeviceErrorModeRefresh(true);
    EXPECT_NE(kl->MeasurementsColor(), clBtnFace);
    // A second controller on the same network, so both windows are open together and get the same
    // call with opposite results.
    auto *kvController = Fix.Net.AddController<TDev_HartOstKV800>(Kx800Key(3));
    auto *kv = dynamic_cast<THARTOstKV800MeasWForm *>(kvController->ShowDevMeasWin(0, 0, 320, 300));
    ASSERT_NE(kv, nullptr);
    kv->DeviceErrorModeRefresh(true);
    EXPECT_EQ(kv->MeasurementsColor(), clBtnFace);
    // This window was opened by hand and not through Open, so the test closes it itself.
    kvController->CloseDevMeasWin();
}

// ---------------------------------------------------------------- status windows

TEST(Kx800StatusWindows, EachMemberPaintsAndNamesItsBits)
{
    TUiRegistration ui;
    // The position is the bit number. A bit without a meaning for the member still has a line,
    // shown as "-", so the list always has 16 entries.
    const QStringList klStatus = {
        "Calc. Mode 0", "Calc. Mode 1", "Calc. Mode 2", "Manual Programming mode", "Remote Programming mode",
        "Simulation mode is active", "User Secret Code is present", "Relay state", "Device is locked by USC",
        "Factory Locked", "SAP detected", "-", "-", "-", "Measured value stable", "-"};
    // Takes bits 0 to 11 from the KL800 list and adds four texts for bits 12 to 15, which makes 16
    // again.
    QStringList kvStatus = klStatus.mid(0, 12);
    kvStatus << "On board logger open for read" << "Device is in Calibration mode" << "Measured value stable"
             << "Com mode3 is active";
    // These eight errors fill bits 0 to 7, the red ones, and are the same for all members.
    const QStringList common = {"No Echo",
                                "Hardware failure (EEPROM Com. Err.)",
                                "Incorrect checksum (EEPROM CRC Err.)",
                                "VMT Input Error",
                                "VMT Output Error",
                                "VMT Size Error",
                                "VMT Input over range",
                                "Hardware failure (AC COM. Err.)"};
    // Five errors for bits 8 to 12, used by three members; the KV800 brings its own texts from bit
    // 8 on.
    const QStringList band = {"Signal in F.D.B.", "Signal in N.D.B. (Level in the dead band)", "Sub0",
                              "Pt. Error (Break in the temperature sensor circuit)", "Overflow"};
    const struct
    {
        const char *Member;
        QStringList Status;
        QStringList Errors;
        // The lowest error bit without a colour. The KL800 has 8 common and 5 band errors, so bits
        // 8 to 12 are yellow and 13 is the first without; the KR800 has one error more and starts
        // at 14.
        int FirstUncoloured;
    } members[] = {
        {"KL800", klStatus, common + band + QStringList{"-", "-", "-"}, 13},
        {"KM800", klStatus, common + band + QStringList{"-", "-", "-"}, 13},
        {"KR800", kvStatus, common + band + QStringList{"Range adjustment failure", "-", "-"}, 14},
        {"KV800", kvStatus,
         common + QStringList{"Long fall, Long finish", "Echo in blocking range", "Echo in far blocking",
                              "Pt. Error (Break in the temperature sensor circuit)", "Overflow",
                              "Relay state update error, Interanl comm. error", "Parameter integrity error", "-"},
         15},
    };
    for (const auto &m : members) {
        SCOPED_TRACE(m.Member);
        TNetFixture fix(false);
        // The form is made by its registered name and without a controller, so the network stands
        // in as the object it is given.
        IDevStatusWindow *made = TDevWindowFactory::Make(
            TDevWindowFactory::Instance().StatusWins,
            TDev_HartOstKx800::StatusWindowName(QString::fromLatin1(m.Member)), static_cast<QObject *>(&fix.Net), 0,
            0);
        // The result is owned as soon as it has been cast. If the form is of another type the
        // pointer is null and the check below ends the test.
        std::unique_ptr<TOstKx800DeviceStatusANDErrorForm> owned(dynamic_cast<TOstKx800DeviceStatusANDErrorForm *>(made));
        auto *w = owned.get();
        ASSERT_NE(w, nullptr);
        // Asks Qt for the real class, because the cast above succeeds for each form of the family
        // and would not notice that one member got the form of another.
        EXPECT_EQ(w->metaObject()->className(),
                  QStringLiteral("TOst%1DeviceStatusANDErrorForm").arg(QString::fromLatin1(m.Member)));
        for (int bit = 0; bit < 16; ++bit) {
            SCOPED_TRACE(bit);
            // Reads the colour tables themselves, so the colours are checked for all 16 bits
            // without setting any of them.
            EXPECT_EQ(w->FDeviceStatusArrayColor[size_t(bit)], clLime);
            // For the KV800 bit 14 is still yellow and only bit 15 has no colour; for the KL800
            // and KM800 this begins at bit 13.
            const TColor error = bit < 8 ? clRed : bit < m.FirstUncoloured ? clYellow : clNone;
            EXPECT_EQ(w->FDeviceErrorArrayColor[size_t(bit)], error);
            EXPECT_EQ(w->StatusList()->item(bit)->text(), m.Status[bit]);
            EXPECT_EQ(w->ErrorList()->item(bit)->text(), m.Errors[bit]);
        }
        // A set error bit is painted in its colour.
        w->ShowDeviceStatusAndErrors(THART_ERRSTAT{0x0101, 0});
        // 0x0101 sets bits 0 and 8, one from the red group and one from the yellow, so a single
        // call shows that both colours get from the table to the list.
        EXPECT_EQ(w->ErrorList()->PaintedColor(0), clRed);
        EXPECT_EQ(w->ErrorList()->PaintedColor(8), clYellow);
        if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
            w->grab().save(dir + QStringLiteral("/kx800_status_%1.png").arg(QString::fromLatin1(m.Member)));
    }
}
