// The NL700 and NL800 measurement window (second value, sensor-range bar and markers)
// and the members' status windows.

#include "../MeasWindowTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "ChartColors.h"
#include "DevHartOstNLxxx.h"
#include "DevHartWindows.h"
#include "HARTOstNLxxx.h"
#include "HARTOstNLxxxMBlock.h"
#include "HARTOstNLxxxWindows.h"
#include "NLxxxUiWindows.h"
#include "StatusBitCheckList.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// The fourth and fifth values are the maker (151) and the device type. The type is the only part
// that differs between the members here.
TDevice NLKey(uint16_t aType) { return TDevice{true, 0, 0x070809, 151, aType, 1, 5}; }

struct TNLUiRegistration
{
    TNLUiRegistration() { RegisterNLxxxUiWindows(); }
    // The factory is a singleton that outlives the test, so it is reset to an empty one. Otherwise
    // these window registrations would still be there for later tests in the same program.
    ~TNLUiRegistration() { TDevWindowFactory::Instance() = TDevWindowFactory{}; }
};

struct NLxxxMeasWindow : devicetest::TMeasWindowTest<TDev_HartOstNLxxx, THARTOstNLxxxMeasWForm>
{
    // As a member it registers the windows while the fixture is constructed, before a test body
    // can call Open, and withdraws them when the fixture is destroyed.
    TNLUiRegistration Ui;

    // The controller class and the type number have to belong together: the tests use 11 with the
    // NL700 and 6 with the NL800.
    template <class TCtrl> THARTOstNLxxxMeasWForm *Open(uint16_t aType)
    {
        // The callback puts a known measurement into the block: 1.25 with the unit "m". It also
        // sets 128 as the last command received, as though the values had come from a reply.
        return OpenMeasWindow<TCtrl>(NLKey(aType), [this] {
            THART_OstNLxxxMeasBlock *b = Engine()->GetMeasBlock();
            b->SetTempUnitANDUnitCode(QStringLiteral("m"), 45);
            b->SetTempValue(1.25f);
            Engine()->FCmdReceived = 128;
        });
    }
};

} // namespace

TEST_F(NLxxxMeasWindow, TheSensorRangeSetsTheLevelLineTheBarAndTheMarkers)
{
    THARTOstNLxxxMeasWForm *w = Open<TDev_HartOstNL700>(11);
    // Open returns the common base class, so the cast is what proves that the factory chose the
    // NL700's own window.
    ASSERT_NE(dynamic_cast<THARTOstNL700MeasWForm *>(w), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row gives the sensor range, the expected bar position and the markers for above 100 and
    // below 0. The bar is clamped, so 100.01 stays at 100 with the upper marker set. Halves round
    // to the even number: both 49.5 and 50.5 give 50. NaN has no position, so the bar goes to 0
    // and both markers are set.
    const devicetest::TLevelBarCase cases[] = {
        {100.0f, 100, false, false}, {100.01f, 100, true, false}, {-0.01f, 0, false, true},
        {0.0f, 0, false, false},     {49.5f, 50, false, false},   {50.5f, 50, false, false},
        {nan, 0, true, true},        {inf, 100, true, false},     {-inf, 0, false, true},
    };
    devicetest::ExpectLevelBar(w, [this](float p) { Engine()->GetMeasBlock()->SetSensPRange(p); }, cases);
    Engine()->GetMeasBlock()->SetSensPRange(42.5f);
    w->UpdateMeasValueInWindow();
    // The value is shown with four decimals and the sensor range with two, so 1.25 becomes 1.2500
    // and 42.5 becomes 42.50.
    EXPECT_EQ(w->LevelValueLabel->text(), QStringLiteral("1.2500 m; 42.50%"));
    EXPECT_EQ(w->LevelBar->format(), QStringLiteral("42.50%"));
    EXPECT_TRUE(w->TotaliserValueLabel->text().isEmpty());
    // The NL700 has a relay.
    EXPECT_TRUE(w->RelayBoxOn());
}

TEST_F(NLxxxMeasWindow, TheNL800WindowHasNoRelay)
{
    THARTOstNLxxxMeasWForm *w = Open<TDev_HartOstNL800>(6);
    ASSERT_NE(dynamic_cast<THARTOstNL800MeasWForm *>(w), nullptr);
    EXPECT_FALSE(w->RelayBoxOn());
    // Compared with the block's own text, so the test does not depend on what an untouched block
    // reports.
    EXPECT_EQ(w->StatusValueLabel->text(), Engine()->GetMeasBlock()->GetStatusStateInStr());
}

TEST(NLxxxStatusWindow, EachMembersColoursAndBitNames)
{
    // Each row sets a single error bit: 0x0400 is bit 10, which has the name "-" and must stay
    // unpainted.
    const struct
    {
        uint16_t Error;
        int Bit;
        TColor Colour;
    } nl700[] = {{0x0001, 0, clRed}, {0x0100, 8, clYellow}, {0x0400, 10, clNone}, {0x1000, 12, clYellow},
                 {0x8000, 15, clRed}};
    {
        TOstNL700DeviceStatusANDErrorForm form(nullptr, 0, 0);
        // The forms are created directly here, so AfterConstruction is called by hand before their
        // lists are read.
        form.AfterConstruction();
        for (int bit = 0; bit < 16; ++bit) {
            EXPECT_EQ(form.FDeviceStatusArrayColor[size_t(bit)], clLime) << bit;
            EXPECT_EQ(form.StatusList()->item(bit)->text(), TOstNL700DeviceStatusANDErrorForm::StatusBitNames()[bit]);
            EXPECT_EQ(form.ErrorList()->item(bit)->text(), TOstNL700DeviceStatusANDErrorForm::ErrorBitNames()[bit]);
        }
        for (const auto &c : nl700) {
            THART_ERRSTAT word;
            // Status bit 7 is set along with each error bit, to show that the status list keeps
            // its own colour, lime, whatever the errors are.
            word.status = 0x0080;
            word.error = c.Error;
            form.ShowDeviceStatusAndErrors(word);
            EXPECT_EQ(form.ErrorList()->PaintedColor(c.Bit), c.Colour) << c.Bit;
            EXPECT_EQ(form.StatusList()->PaintedColor(7), clLime);
        }
        EXPECT_EQ(form.StatusList()->item(7)->text(), QStringLiteral("Relay state"));
        EXPECT_EQ(form.StatusList()->item(15)->text(), QStringLiteral("Com mode3 is active"));
        EXPECT_EQ(form.ErrorList()->item(0)->text(), QStringLiteral("No input signal"));
        EXPECT_EQ(form.ErrorList()->item(10)->text(), QStringLiteral("-"));
    }
    // The members differ in the same bit: 0x0100 is red here but yellow on the NL700. Bit 11 has a
    // name, "Pt. Error", and still gets no colour.
    const struct
    {
        uint16_t Error;
        int Bit;
        TColor Colour;
    } nl800[] = {{0x0001, 0, clRed},     {0x0100, 8, clRed},  {0x0200, 9, clNone}, {0x0800, 11, clNone},
                 {0x1000, 12, clYellow}, {0x2000, 13, clNone}};
    {
        TOstNL800DeviceStatusANDErrorForm form(nullptr, 0, 0);
        form.AfterConstruction();
        for (int bit = 0; bit < 16; ++bit) {
            EXPECT_EQ(form.FDeviceStatusArrayColor[size_t(bit)], clLime) << bit;
            EXPECT_EQ(form.StatusList()->item(bit)->text(), TOstNL800DeviceStatusANDErrorForm::StatusBitNames()[bit]);
            EXPECT_EQ(form.ErrorList()->item(bit)->text(), TOstNL800DeviceStatusANDErrorForm::ErrorBitNames()[bit]);
        }
        for (const auto &c : nl800) {
            THART_ERRSTAT word;
            word.error = c.Error;
            form.ShowDeviceStatusAndErrors(word);
            EXPECT_EQ(form.ErrorList()->PaintedColor(c.Bit), c.Colour) << c.Bit;
        }
        EXPECT_EQ(form.StatusList()->item(7)->text(), QStringLiteral("-"));
        EXPECT_EQ(form.ErrorList()->item(11)->text(), QStringLiteral("Pt. Error"));
        EXPECT_EQ(form.ErrorList()->item(2)->text(), QStringLiteral("Incorrect checksum (EEPROM CRC Err.)"));
    }
}

// Pictures of the NL700 measurement window and both status windows for a look by eye:
// only with VERIMO_GRAB_DIR set (run under xvfb-run for real fonts).
TEST_F(NLxxxMeasWindow, GrabTheWindows)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    // Creates the directory with its parents if needed, since saving a picture does not.
    QDir().mkpath(dir);
    const auto save = [&dir](QWidget *w, const char *name) {
        w->show();
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    };
    THARTOstNLxxxMeasWForm *w = Open<TDev_HartOstNL700>(11);
    ASSERT_NE(w, nullptr);
    // The same window is saved twice, first with NaN, where both markers show, and then with a
    // normal 63 %.
    Engine()->GetMeasBlock()->SetSensPRange(std::numeric_limits<float>::quiet_NaN());
    w->UpdateMeasValueInWindow();
    save(w, "nl700_meas_nan");
    Engine()->GetMeasBlock()->SetSensPRange(63.0f);
    w->UpdateMeasValueInWindow();
    save(w, "nl700_meas");
    THART_ERRSTAT word;
    // Status 0x4080 sets bits 7 and 14, error 0x0901 sets bits 0, 8 and 11. Both status windows
    // get the same word, so the pictures show how each member colours it.
    word.status = 0x4080;
    word.error = 0x0901;
    TOstNL700DeviceStatusANDErrorForm nl700(nullptr, 0, 0);
    nl700.AfterConstruction();
    nl700.ShowDeviceStatusAndErrors(word);
    save(&nl700, "nl700_status");
    TOstNL800DeviceStatusANDErrorForm nl800(nullptr, 0, 0);
    nl800.AfterConstruction();
    nl800.ShowDeviceStatusAndErrors(word);
    save(&nl800, "nl800_status");
}
