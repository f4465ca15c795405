/*
 * Drives the sound velocity table, the logger, simulation and identification frames and the device
 * info box, and checks their state and what they report. The logger tests collect parameter events
 * with LoggerRecord and compare number, index and value. On the logger and identification frames,
 * writes through the frame's own setters have to stay silent, while changes made in the controls
 * are reported. Modal dialogs are steered by a handler that is registered with DriveNextModal
 * before the dialog opens.
 */
#include "DevIdentFrames.h"
#include "LoggerFrames.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MyBaseEdit.h"
#include "MySpinEdit.h"
#include "SoundVelocitySelectForm.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <cmath>
#include <tuple>

namespace {

using TLoggerEvent = std::tuple<int, int, float>;

// Appends each parameter event in the order it is raised. The handler holds a reference to Events,
// so the vector must still exist whenever the frame reports; the returned pointer is that same
// vector.
std::vector<TLoggerEvent> *LoggerRecord(TLoggerFrame &Frame, std::vector<TLoggerEvent> &Events)
{
    Frame.SetOnChangeParamValue([&Events](QObject *, uint8_t p, uint16_t d, float v) { Events.emplace_back(p, d, v); });
    return &Events;
}

} // namespace

TEST(HangTerjedeseSelectForm, TableUnitsAndRoundTrips)
{
    THangTerjedeseSelectForm form;
    ASSERT_EQ(form.HangTerjedeseListView()->topLevelItemCount(), 23);
    EXPECT_EQ(form.AnyagLista()[11].Formula, QStringLiteral("C2H5OH"));
    EXPECT_EQ(form.HangTerjedeseListView()->headerItem()->text(2), QStringLiteral("Sound Velocity[m/s]"));
    // Selecting by value moves the list to the row with that velocity, here Oxygen with 328.6 m/s.
    form.SetSelectedValue(328.6);
    EXPECT_EQ(form.AnyagLista()[size_t(form.HangTerjedeseListView()->indexOfTopLevelItem(
                  form.HangTerjedeseListView()->currentItem()))].Name, QStringLiteral("Oxygen"));
    form.SetDisplayMeterMode(false);
    EXPECT_EQ(form.HangTerjedeseListView()->headerItem()->text(2), QStringLiteral("Sound Velocity[ft/s]"));
    form.SetSelectedValue(1078); // Oxygen shows 1078.1 ft/s
    // 328.6 m/s is about 1078.08 ft/s and is shown as 1078.1, so 1078 matches no row and the
    // selection falls back to the first one.
    EXPECT_EQ(form.HangTerjedeseListView()->indexOfTopLevelItem(form.HangTerjedeseListView()->currentItem()), 0);
    form.SetSelectedValue(994.5 * THangTerjedeseSelectForm::FeetPerMetre);
    // A single: 3262.795 to its seven significant digits.
    EXPECT_EQ(form.GetSelectedValue(), float(double(994.5f) * THangTerjedeseSelectForm::FeetPerMetre));
    EXPECT_EQ(QString::number(form.GetSelectedValue(), 'g', 7), QStringLiteral("3262.795"));
    for (bool metres : {true, false}) {
        form.SetDisplayMeterMode(metres);
        EXPECT_EQ(form.DisplayMeterMode(), metres);
        // Each row's value has to lead back to the same row, in both units. A new material whose
        // velocity equals that of another row would break this.
        for (int row = 0; row < 23; ++row) {
            form.HangTerjedeseListView()->setCurrentItem(form.HangTerjedeseListView()->topLevelItem(row));
            const float value = form.GetSelectedValue();
            form.SetSelectedValue(value);
            QTreeWidget *list = form.HangTerjedeseListView();
            EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), row) << metres << " " << row;
        }
    }
}

TEST(HangTerjedeseSelectForm, CancelGivesMinusOneAndOkTheValue)
{
    using TAct = std::function<void(THangTerjedeseSelectForm &)>;
    // Pairs a way of leaving the dialog with the value it must give. The accepting ways return the
    // velocity selected beforehand, 340.8.
    const std::pair<TAct, float> cases[] = {
        {[](THangTerjedeseSelectForm &f) { f.CancelGomb()->click(); }, -1.f},
        {[](THangTerjedeseSelectForm &f) { QTest::keyClick(f.HangTerjedeseListView(), Qt::Key_Escape); }, -1.f},
        {[](THangTerjedeseSelectForm &f) { f.OkGomb()->click(); }, 340.8f},
        {[](THangTerjedeseSelectForm &f) {
             QTreeWidget *list = f.HangTerjedeseListView();
             // The signal is sent directly, which spares working out the position of the row for a
             // mouse double click.
             emit list->itemDoubleClicked(list->currentItem(), 0);
         }, 340.8f},
        {[](THangTerjedeseSelectForm &f) {
             QTest::keyClick(&f, Qt::Key_Return); // moves the focus to Ok, ends nothing
             EXPECT_TRUE(f.isVisible());
             f.OkGomb()->click();
         }, 340.8f},
    };
    for (const auto &[act, expected] : cases) {
        THangTerjedeseSelectForm form;
        form.SetSelectedValue(340.8);
        // Only prepares the action; it runs once exec() has opened the dialog.
        testutil::DriveNextModal([&](QDialog *) { act(form); });
        form.exec();
        EXPECT_FLOAT_EQ(form.GetSelectedValue(), expected);
    }
}

TEST(HangTerjedeseSelectForm, CommaLocaleShowsCommas)
{
    // A default-constructed QLocale takes the current default, which is put back at the end.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        // The inner block destroys the form before the locale changes back.
        THangTerjedeseSelectForm form;
        // The separator affects just the shown text; the number in the material list stays 252.8.
        EXPECT_EQ(form.HangTerjedeseListView()->topLevelItem(0)->text(2), QStringLiteral("252,8"));
        EXPECT_FLOAT_EQ(form.AnyagLista()[0].Velocity, 252.8f);
    }
    QLocale::setDefault(old);
}

TEST(LoggerFrame, ModeStates)
{
    struct Case { int mode; bool p35; const char *unit35; bool p36; const char *unit36; int combos; };
    // Each row lists the mode, then enabled state and unit text for P35 and P36, then the index of
    // the status combos. -1 there means nothing is selected and the combo is disabled, as in modes
    // 0 and -1.
    const Case cases[] = {{0, false, "", false, "", -1}, {1, true, "minute", false, "", 0},
                          {2, true, "abs", false, "", 0}, {3, true, "%", false, "", 0},
                          {4, true, "Low", true, "High", 0}, {-1, false, "", false, "", -1}};
    TLoggerFrame frame;
    std::vector<TLoggerEvent> events;
    LoggerRecord(frame, events);
    // One frame goes through the rows in turn, so the last row also checks that -1 clears what
    // mode 4 switched on.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        frame.SetNaplozasMod_ItemIndex(c.mode);
        EXPECT_EQ(frame.P35_SpinEdit()->isEnabled(), c.p35);
        // Entering a mode that uses P35 sets it to 1; a mode without it shows 0.
        EXPECT_EQ(frame.P35_Value(), c.p35 ? 1.f : 0.f);
        EXPECT_EQ(frame.P35_Label()->text(), QLatin1String(c.unit35));
        EXPECT_EQ(frame.P36_SpinEdit()->isEnabled(), c.p36);
        EXPECT_EQ(frame.P36_Label()->text(), QLatin1String(c.unit36));
        EXPECT_EQ(frame.HibakNaplozasa_ItemIndex(), c.combos);
        EXPECT_EQ(frame.StatuszNaplozasa_ComboBox()->isEnabled(), c.combos == 0);
    }
    EXPECT_TRUE(events.empty());
    // Imitates the user's choice in the combo. The two resets have to be reported before the mode
    // itself, which comes last as parameter 34.
    frame.NaplozasMod_ComboBox()->setCurrentIndex(4);
    emit frame.NaplozasMod_ComboBox()->activated(4);
    // The user's mode resets P35 and P36 to 1 on the page, so the window hears of them too.
    EXPECT_EQ(events, (std::vector<TLoggerEvent>{{35, 0, 1.f}, {36, 0, 1.f}, {34, 1, 4.f}}));
    EXPECT_EQ(frame.P36_Label()->text(), QStringLiteral("High"));
    EXPECT_EQ(frame.StatuszNaplozasa_ItemIndex(), 0);
}

TEST(LoggerFrame, DayLimitFollowsMonthAndLeapYear)
{
    struct Case { int year; int limit; };
    // 2000 is divisible by 400 and so a leap year; 1900 is divisible by 100 but not by 400 and is
    // not.
    for (const Case &c : {Case{2024, 29}, Case{2000, 29}, Case{2023, 28}, Case{1900, 28}}) {
        TLoggerFrame frame;
        frame.SetRTC_Value({uint16_t(c.year), 2, 1, 0, 0, 0, 0});
        EXPECT_EQ(frame.NapSpinEdit()->MaxValue(), c.limit) << c.year;
        EXPECT_EQ(LoggerDaysInMonth(c.year, 2), c.limit);
    }
    TLoggerFrame frame;
    frame.SetRTC_Value({2023, 1, 31, 10, 20, 0, 0});
    std::vector<TLoggerEvent> events;
    LoggerRecord(frame, events);
    frame.HonapSpinEdit()->SetValue(4); // the user picks April: day 31 no longer fits
    EXPECT_EQ(frame.NapSpinEdit()->MaxValue(), 30);
    EXPECT_EQ(frame.RTC_Value().Mounth, 4);
    ASSERT_FALSE(events.empty());
    // Just the last event is pinned, the month as 38/1100; what is reported before it is left
    // open.
    EXPECT_EQ(events.back(), TLoggerEvent(38, 1100, 4.f));
}

TEST(LoggerFrame, SystemTimeAndDateDialog)
{
    TLoggerFrame frame;
    frame.SetRTC_Value({2023, 5, 6, 1, 2, 0, 0});
    std::vector<TLoggerEvent> events;
    LoggerRecord(frame, events);
    // A fixed clock makes the time after the click predictable: 14:05:33.
    frame.SetClock([] { return QDateTime(QDate(2026, 1, 2), QTime(14, 5, 33)); });
    frame.SetSystemTimeGomb()->click();
    // Hour and minute are reported, while the seconds reach RTC_Value without an event of their
    // own.
    EXPECT_EQ(events, (std::vector<TLoggerEvent>{{39, 1100, 14.f}, {39, 11, 5.f}}));
    EXPECT_EQ(frame.RTC_Value().Sec, 33);

    events.clear();
    // Picks a date but rejects the dialog, so neither the stored year nor the event list may
    // change.
    testutil::DriveNextModal([](QDialog *d) {
        qobject_cast<QCalendarWidget *>(d->findChild<QCalendarWidget *>())->setSelectedDate(QDate(2024, 2, 29));
        d->reject();
    });
    frame.DatumGomb()->click();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(frame.RTC_Value().Year, 2023);

    auto ran = testutil::DriveNextModal([](QDialog *d) {
        d->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2024, 2, 29));
        // Takes the first push button that is a direct child of the dialog; the date checked below
        // shows that it accepts.
        d->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)->click();
    });
    frame.DatumGomb()->click();
    // Makes sure the handler really ran, so that a dialog that did not open is reported as such.
    ASSERT_TRUE(*ran);
    EXPECT_EQ(frame.RTC_Value().Year, 2024);
    EXPECT_EQ(frame.RTC_Value().Day, 29);
    EXPECT_EQ(frame.NapSpinEdit()->IntegerValue(), 29);
    // The day is the last part of the date to be reported.
    EXPECT_EQ(events.back(), TLoggerEvent(38, 11, 29.f));
}

TEST(LoggerFrame, LoggerBoxVisible)
{
    TLoggerFrame frame;
    frame.SetLoggerBoxVisible(false);
    EXPECT_FALSE(frame.LoggerBoxVisible());
    // Asks isHidden() because the frame is not shown in this test, so isVisible() would be false
    // either way.
    EXPECT_TRUE(frame.NaplozasMod_ComboBox()->parentWidget()->isHidden());
    frame.SetLoggerBoxVisible(true);
    EXPECT_TRUE(frame.LoggerBoxVisible());
}

TEST(SzimulaciosSettingsFrame, SimModeSetsEnabledStates)
{
    TSzimulaciosSettingsFrame frame;
    // Before a mode is set the frame reports -1, which counts as switched off.
    EXPECT_EQ(frame.SimMode(), -1);
    EXPECT_FALSE(frame.IsSimModeOn());
    struct Case { int mode; bool on; };
    // Ends on 0 again, so that switching off is tested after the edits have been enabled.
    for (const Case &c : {Case{0, false}, Case{2, true}, Case{1, true}, Case{0, false}}) {
        frame.SetSimMode(c.mode);
        EXPECT_EQ(frame.SimMode(), c.mode);
        for (TMySpinEdit *spin : {frame.SimCycleTimeValueSPE(), frame.SimLowerValueSPE(), frame.SimUpperValueSPE(),
                                  frame.SimOverAllTimeValueSPE()})
            EXPECT_EQ(spin->isEnabled(), c.on) << c.mode;
    }
    // The test has not set these two values: they are the initial ones and have to survive the
    // mode changes.
    EXPECT_EQ(frame.SimCycleTime(), 60);
    EXPECT_EQ(frame.SimOverAllTime(), 30);
    frame.SetSimParamsUnitsStr(QStringLiteral("mA"));
    EXPECT_EQ(frame.SimParamsUnitsStr(), QStringLiteral("mA"));
    frame.SetOverAllTimeEditVisible(false);
    EXPECT_FALSE(frame.OverAllTimeEditVisible());
}

TEST(DevIDAndInfoFrame, CodeWritesAreSilentTypingReports)
{
    TDevIDAndInfo_Frame frame;
    QStringList tags;
    int addresses = 0, dates = 0;
    frame.SetOnDevTagChanged([&](QObject *, const QString &t) { tags << t; });
    frame.SetOnDevAddressChanged([&](QObject *, uint8_t) { ++addresses; });
    frame.SetOnDevDateChanged([&](QObject *, TDateTime) { ++dates; });
    frame.SetDevTag(QStringLiteral("TANK"));
    frame.SetDevAddress(5);
    frame.SetDevDate(EncodeDate(2020, 3, 4));
    EXPECT_TRUE(tags.isEmpty());
    // Both counters can only grow, so a sum of 0 means that neither handler ran.
    EXPECT_EQ(addresses + dates, 0);
    frame.TagEdit()->setFocus();
    // Places the cursor after TANK, so that the typed 1 is appended.
    frame.TagEdit()->setCursorPosition(4);
    QTest::keyClick(frame.TagEdit(), Qt::Key_1);
    EXPECT_EQ(tags, QStringList{QStringLiteral("TANK1")});

    // The initial highest address is 15, so 63 is cut to 15. Raising the limit does not bring 63
    // back, which is why it is written again below.
    frame.SetDevAddress(63);
    EXPECT_EQ(frame.DevAddress(), 15);
    frame.SetDevMaxPossibleAddress(63);
    frame.SetDevAddress(63);
    EXPECT_EQ(frame.DevAddress(), 63);
    EXPECT_EQ(frame.DevMaxPossibleAddress(), 63);
}

TEST(DevIDAndInfoFrame, RefusedDateLeavesNowSilently)
{
    // Not a number, infinite, and a day count far outside the calendar: three kinds of value that
    // are no usable date.
    for (double bad : {double(NAN), double(INFINITY), 1e9}) {
        TDevIDAndInfo_Frame frame;
        // Starts from a valid old date, so that finding today afterwards shows the refused value
        // did replace it.
        frame.SetDevDate(EncodeDate(2020, 3, 4));
        int dates = 0;
        frame.SetOnDevDateChanged([&](QObject *, TDateTime) { ++dates; });
        frame.SetDevDate(bad);
        EXPECT_EQ(frame.DateTimePicker()->date(), QDate::currentDate()) << bad;
        EXPECT_EQ(dates, 0);
    }
}

TEST(DevIDAndInfoFrame, RefreshButtonsFireEvenDuringACodeWrite)
{
    TDevIDAndInfo_Frame frame;
    int refresh = 0;
    frame.SetOnTagDestrDateRefreshButtonClick([&](QObject *) { ++refresh; });
    frame.SetOnMessageRefreshButtonClick([&](QObject *) { refresh += 10; });
    frame.SetOnLongTagRefreshButtonClick([&](QObject *) { refresh += 100; });
    // textChanged is also emitted for changes made by code, so these clicks happen inside
    // SetDevTag, while the frame holds back its change events.
    QObject::connect(frame.TagEdit(), &QLineEdit::textChanged, [&] {
        frame.ReadTagAndDescriptorGomb()->click();
        frame.ReadMessageGomb()->click();
        frame.ReadDevLongTagGomb()->click();
    });
    frame.SetDevTag(QStringLiteral("X"));
    // 1 + 10 + 100: the sum shows that each of the three handlers ran exactly once.
    EXPECT_EQ(refresh, 111);
    frame.SetDevLongTagUseable(false);
    EXPECT_FALSE(frame.DevLongTagUseable());
}

TEST(DeviceInfoBox, TextsAndDates)
{
    TDeviceInfoBox box;
    box.SetDeviceName(QStringLiteral("Level 300"));
    box.SetDeviceSW_Version(QStringLiteral("1.02"));
    EXPECT_EQ(box.DeviceName_StaticText()->text(), QStringLiteral("Level 300"));
    EXPECT_EQ(box.DeviceSW_Version(), QStringLiteral("1.02"));
    box.SetDeviceDate(EncodeDate(2024, 2, 29));
    EXPECT_FALSE(box.DeviceDate().isEmpty());
    // NaN stands for no date: the text becomes empty instead of keeping the earlier date.
    box.SetDeviceDate(TDateTime(NAN));
    EXPECT_TRUE(box.DeviceDate().isEmpty());
    // NaN does not compare equal to itself, so isnan is needed here.
    EXPECT_TRUE(std::isnan(box.GetDeviceDate()));
    // The text overload shows what it is given, even when it is not a date.
    box.SetDeviceDate(QStringLiteral("soon"));
    EXPECT_EQ(box.DeviceDate(), QStringLiteral("soon"));
}
