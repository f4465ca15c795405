/*
 * Drives the scanning window and the Modbus settings window through their own methods and checks
 * what they show and hand back. The scanning tests call InitState first, which lays out the cells
 * and the progress bar, and then report positions with a state number. The settings tests move
 * values between the form's fields and a TMyPLModbusSettings holder, once with a holder passed in
 * and once with the form's own. The last test only saves pictures.
 */
#include "ModBusSettingsForm.h"
#include "MyBaseComboBox.h"
#include "MyPLModbusSettings.h"
#include "MySpinEdit.h"
#include "ScanningNetworkForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

TEST(ScanningNetworkForm, CellsFollowPositionAndState)
{
    TScanningNetworkForm form;
    form.InitState(15);
    // InitState takes the last position, not a count: 15 gives the cells 0 to 15, each three
    // characters wide, so the text holds 48. The cell of position 3 therefore starts at 9 and that
    // of position 4 at 12.
    EXPECT_EQ(form.FoundDeviceStr().size(), 16 * 3);
    EXPECT_EQ(form.ProgressBar()->maximum(), 15);
    form.UpdateLabelsAndProgressBar(QStringLiteral("Address 3"), 3, 2);
    EXPECT_EQ(form.FoundDeviceStr().mid(9, 2), QStringLiteral("03"));
    EXPECT_EQ(form.ProgressBar()->value(), 3);
    form.UpdateLabelsAndProgressBar(QStringLiteral("Address 4"), 4, 1);
    EXPECT_EQ(form.FoundDeviceStr().mid(12, 2), QStringLiteral("xx"));
    form.UpdateLabelsAndProgressBar(QStringLiteral("Address 4"), 4, 7);
    EXPECT_EQ(form.FoundDeviceStr().mid(12, 2), QStringLiteral("__"));
    // A position beyond the cells changes no cell.
    const QString before = form.FoundDeviceStr();
    // Position 16 is the first one past the cells; its cell would start at 48, the very length of
    // the text.
    form.UpdateLabelsAndProgressBar(QStringLiteral("x"), 16, 2);
    EXPECT_EQ(form.FoundDeviceStr(), before);
    EXPECT_EQ(form.FoundDeviceMsgLabel()->text(), before);
}

TEST(ScanningNetworkForm, AbortAndEscRaiseTheHandler)
{
    TScanningNetworkForm form;
    form.InitState(3);
    form.show();
    int aborts = 0;
    QTest::mouseClick(form.AbortGomb(), Qt::LeftButton); // without a handler: nothing
    EXPECT_TRUE(form.MessageScanningLabel()->text().isEmpty());
    form.SetOnAbortScanning([&](QObject *) { ++aborts; });
    QTest::mouseClick(form.AbortGomb(), Qt::LeftButton);
    // Escape takes the same way as the button, so the count reaches 2, and the window stays open
    // while the abort runs.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(aborts, 2);
    EXPECT_EQ(form.MessageScanningLabel()->text(), QStringLiteral("The aborting in progress..."));
    EXPECT_TRUE(form.isVisible());
}

TEST(ModBusSettingsForm, FillsFromAndAppliesToHolderInOneChange)
{
    // Declared before the form, so it is destroyed after it: the form works on this holder by
    // address.
    std::unique_ptr<TMyPLModbusSettings> owned(NewObject<TMyPLModbusSettings>());
    TMyPLModbusSettings &holder = *owned;
    holder.SetDeviceMBusAddress(17);
    holder.SetBaudRate(br19200);
    holder.SetStopBits(sbTwoStopBits);
    holder.SetTimeOutTimeInMiliSec(700);
    holder.SetGapTimeInMiliSec(40);
    TModBusSettingsForm form(nullptr, &holder);
    ASSERT_TRUE(form.UpdateFieldsFromHolder());
    EXPECT_EQ(form.AddressSPE()->IntegerValue(), 17);
    EXPECT_EQ(form.BaudRateComboBox()->Caption(), QStringLiteral("19200"));
    EXPECT_EQ(form.StopBitsComboBox()->Caption(), QStringLiteral("Two Stop Bits"));
    EXPECT_EQ(form.TimeoutTimeSPE()->IntegerValue(), 700);

    form.AddressSPE()->SetIntegerValue(5);
    form.BaudRateComboBox()->SetItemIndex(-1); // unselected: left alone
    form.ParityComboBox()->SetCaptionValueInInteger(prEven);
    form.GapTimeSPE()->SetIntegerValue(60);
    int changes = 0;
    // Set only after the holder was filled, so the count covers ApplyTo alone. Address, parity and
    // gap time all differ by then, yet one notification is expected.
    holder.SetOnChanged([&](QObject *) { ++changes; });
    ASSERT_TRUE(form.ApplyTo());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(holder.DeviceMBusAddress(), 5);
    EXPECT_EQ(holder.BaudRate(), br19200);
    EXPECT_EQ(holder.Parity()->Bits(), prEven);
    EXPECT_EQ(holder.StopBits(), sbTwoStopBits);
    EXPECT_EQ(holder.GapTimeInMiliSec(), 60);
}

TEST(ModBusSettingsForm, InnerHolderAndDefaults)
{
    TModBusSettingsForm form(nullptr);
    ASSERT_NE(form.PLModbusSettings(), nullptr);
    EXPECT_EQ(form.BaudRateComboBox()->Caption(), QStringLiteral("9600"));
    EXPECT_EQ(form.ParityComboBox()->Caption(), QStringLiteral("Odd"));
    // An entry carries its text and a number joined by an equals sign, while Caption gives the
    // text alone.
    EXPECT_EQ(form.BaudRateComboBox()->Items().first(), QStringLiteral("110=1"));
}

// Saves pictures of the two windows when VERIMO_SHOT_DIR is set (a look under xvfb).
TEST(ScanningModBusForms, Screenshots)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP();
    TScanningNetworkForm scan;
    scan.InitState(15);
    scan.show();
    scan.UpdateLabelsAndProgressBar(QStringLiteral("Polling address 5..."), 5, 1);
    scan.UpdateLabelsAndProgressBar(QStringLiteral("Polling address 3..."), 3, 2);
    scan.adjustSize();
    // Runs the event loop for a moment, so that the window is laid out and painted before it is
    // grabbed.
    QTest::qWait(50);
    scan.grab().save(dir + "/scanning.png");
    TModBusSettingsForm mb(nullptr);
    mb.show();
    QTest::qWait(50);
    mb.grab().save(dir + "/modbus.png");
}
