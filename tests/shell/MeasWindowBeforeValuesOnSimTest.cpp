// The measurement windows while polling has not yet brought every value: a field shows
// "-" until an answer has given its value, and for a variable the device's answer does not
// carry. On the example devices, with the simulator holding back the answers that carry
// the other values.

#include "MainFormOnSimRows.h"

#include "EchoMeasWindows.h"
#include "HARTGenericMeasWForm.h"

#include <QLabel>

#include <atomic>
#include <memory>
#include <set>

namespace measwindowbeforevaluesonsimtest {

struct MeasWindowBeforeValues : mainformsim::TMainFormOnSimRows
{
    // The device answers none of aSilent (changed while the test runs).
    void HoldBack(const std::set<int> &aSilent)
    {
        *FSilent = aSilent;
        Sim.SetFaultScript([silent = FSilent](int, const THARTFrame &r, int) -> std::optional<THartSimFault> {
            if (!silent->count(int(r.Command)))
                return std::nullopt;
            THartSimFault quiet;
            quiet.Silent = true;
            return quiet;
        });
    }
    template <class TWindow> TWindow *OpenMeasWindow(int aRow)
    {
        if (!RunRowCommand(QStringLiteral("Measuring window On"), aRow)
            || !PollUntil(aRow, [&] { return Controller(aRow)->DeviceMeasWin() != nullptr; }))
            return nullptr;
        return dynamic_cast<TWindow *>(Controller(aRow)->DeviceMeasWin());
    }
    // Polling until the device has been asked aCommand aTimes more than now, each asking
    // answered or not.
    bool PollWhileAsked(int aRow, int aCommand, int aTimes)
    {
        const int asked = LineAsked.Count(Sim, aRow, aCommand);
        const bool done = PollUntil(aRow, [&] { return LineAsked.Count(Sim, aRow, aCommand) >= asked + aTimes; }, 30000);
        QCoreApplication::processEvents();
        return done;
    }

private:
    std::shared_ptr<std::set<int>> FSilent = std::make_shared<std::set<int>>();
};

// KR-721 polls 128 (values with the error and status words) and 129 (the totalisers).
TEST_F(MeasWindowBeforeValues, TheEchoWindowShowsOnlyWhatTheAnswersHaveGiven)
{
    StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLES_DIR "/kx700pro.json"), 2);
    ASSERT_FALSE(HasFatalFailure());
    constexpr int Row = 0;
    ASSERT_EQ(Sim.Device(Row).Tag, QStringLiteral("KR-721"));
    HoldBack({128, 129});
    auto *w = OpenMeasWindow<TEchoTransmitterMeasWForm>(Row);
    ASSERT_NE(w, nullptr);
    // The values of 128 but the PV, which the device list's identification has read.
    const auto fields = [&] {
        return std::vector<QLabel *>{w->MeasurementModeStaticText, w->CurrentValueStaticText,
                                     w->LevelValueStaticText, w->ERStatusStaticText};
    };
    ASSERT_TRUE(PollWhileAsked(Row, 128, 2));
    // The status may say the device is silent: that is the window's, no value of the device.
    for (QLabel *field : fields())
        if (field != w->ERStatusStaticText || field->text() != TEchoTransmitterMeasWForm::tr("No Answer!"))
            EXPECT_EQ(field->text(), QStringLiteral("-")) << field->objectName().toStdString();
    EXPECT_FALSE(w->TOT1TOT2StaticText->text().contains(QStringLiteral("0.000")))
        << w->TOT1TOT2StaticText->text().toStdString();

    // The answer to 128 gives all but the totalisers.
    HoldBack({129});
    ASSERT_TRUE(PollWhileAsked(Row, 129, 2));
    for (QLabel *field : fields())
        EXPECT_NE(field->text(), QStringLiteral("-")) << field->objectName().toStdString();
    EXPECT_EQ(w->TOT1TOT2StaticText->text(), QStringLiteral("TOT1: -; TOT2: -"));
    StopPolling();
}

// PT-202 is a device of another maker with one device variable: its answer to command 3
// carries the loop current and the PV only.
TEST_F(MeasWindowBeforeValues, TheGenericWindowShowsNoValueForVariablesTheAnswerDoesNotCarry)
{
    StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLE_CONFIG), 2);
    ASSERT_FALSE(HasFatalFailure());
    constexpr int Row = 1;
    ASSERT_EQ(Sim.Device(Row).Tag, QStringLiteral("PT-202"));
    auto *w = OpenMeasWindow<THARTGenericMeasWForm>(Row);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(PollWhileAsked(Row, 3, 2));
    EXPECT_TRUE(w->PrimaryValueLabel->text().startsWith(QStringLiteral("1.013"))) << w->PrimaryValueLabel->text().toStdString();
    for (QLabel *field : {w->SecondaryValueLabel, w->TVValueLabel, w->QVValueLabel})
        EXPECT_EQ(field->text(), QStringLiteral("-")) << field->objectName().toStdString();
    StopPolling();
}

} // namespace measwindowbeforevaluesonsimtest
