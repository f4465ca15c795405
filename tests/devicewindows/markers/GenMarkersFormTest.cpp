/*
 * Checks the window that draws a device's marker bits as stacked step curves over time, counts the
 * samples, drops the oldest past a limit and saves them to a file. The test form defines three
 * markers in its constructor, and the chart is built from them afterwards, while NewObject
 * finishes the form. Samples then take the path of a family window: points are added inside an
 * update, the record size is set and the sample is counted. File and message dialogs are answered
 * by a scripted service, in the order in which the answers were queued.
 */
#include "Chart.h"
#include "DevHartGeneric.h"
#include "GenDiagramSettingsForm.h"
#include "GenMarkersForm.h"
#include "HARTGeneric.h"
#include "HARTNetwork.h"
#include "SavingProgressForm.h"
#include "ScriptedDialogService.h"

#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The chart's time axis counts in days, so one second is 1/86400.
constexpr double MarkersTestSecond = 1.0 / 86400.0;

// A family window with three markers: (byte, bit) (0, 0), (1, 3) and (0, 5).
class TTestMarkersForm : public TGenMarkersForm
{
public:
    // The markers have to be defined here: the chart is already complete when NewObject returns,
    // so definitions added after that would come too late for it.
    TTestMarkersForm(QObject *AOwner, int32_t NodeID, int32_t DevID) : TGenMarkersForm(AOwner, NodeID, DevID)
    {
        struct { const char *Caption, *Series; uint8_t Byte, Bit; } defs[] = {
            {"Echo lost", "EchoLost", 0, 0}, {"Relay 1 state", "Relay1", 1, 3}, {"Fill", "Filling", 0, 5}};
        // The order of the definitions is the order of the bands: item 0 gets custom axis 0, item
        // 1 axis 1 and item 2 axis 2.
        for (const auto &d : defs) {
            TSeriesAndAxisSettingsItem *item = SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings()->Add();
            item->AxisSettings()->SetCaption(QString::fromLatin1(d.Caption));
            item->SeriesSettings()->SetName(QString::fromLatin1(d.Series));
            item->SeriesSettings()->SetTitle(QString::fromLatin1(d.Caption));
            item->SetByteID(d.Byte);
            item->SetBitID(d.Bit);
        }
    }

    // One sample as a family window adds it.
    void AddSample(double Time, const QByteArray &Record)
    {
        BeginUpdate();
        const TSeriesAndAxisSettingsItems *items = SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings();
        for (int i = 0; i < items->Count(); ++i) {
            const TSeriesAndAxisSettingsItem *item = items->GetItem(i);
            // A marker whose byte lies beyond the record reads as 0, so a one-byte record is
            // accepted although "Relay1" sits in byte 1. For the record 01 08, "EchoLost" gives 01
            // >> 0 = 1, "Relay1" gives 08 >> 3 = 1 and "Filling" gives 01 >> 5 = 0.
            const bool set = item->ByteID() < Record.size() && (Record[item->ByteID()] >> item->BitID()) & 1;
            // A cleared bit gets a point too, so the three series stay equally long and lose the
            // same sample when the oldest is dropped.
            MarkersChart()->SeriesByName(item->SeriesSettings()->Name())->AddXY(Time, set ? 1 : 0);
        }
        EndUpdate();
        // Counting comes last and once per sample, not once per point: the three points added
        // above raise AktElemSzam by one.
        SetOneRecordSizeInByte(int32_t(Record.size()));
        CountAddedElement();
    }
};

class TMarkersTestController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
    // The cast holds because CreateDevMarkersWin below makes no other kind of window.
    TTestMarkersForm *Form() const { return static_cast<TTestMarkersForm *>(MarkersWin()); }

protected:
    bool IsDeviceHasMarkersWindow() const override { return true; }
    // The controller is passed as the owner, which is how the window comes to show the device's
    // identification and tag in its caption and to write the device's data into the file.
    void CreateDevMarkersWin() override { FMarkersWindow = NewObject<TTestMarkersForm>(this, MyNodeID(), MyDevID()); }
};

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed
// content check in the caller.
QByteArray MarkersTestFile(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(GenMarkersForm, TheChartStacksOneBandPerMarker)
{
    std::unique_ptr<TTestMarkersForm> form(NewObject<TTestMarkersForm>(nullptr, 0, 0));
    TChart *chart = form->MarkersChart();
    ASSERT_EQ(chart->CustomAxisCount(), 3);
    const double bands[][2] = {{0, 100.0 / 3}, {100.0 / 3, 200.0 / 3}, {200.0 / 3, 100}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(chart->CustomAxis(i)->StartPosition(), bands[i][0], 1e-9) << i;
        EXPECT_NEAR(chart->CustomAxis(i)->EndPosition(), bands[i][1], 1e-9) << i;
    }
    EXPECT_EQ(chart->SeriesByName(QStringLiteral("EchoLost"))->Tag(), 0);
    // The tag is byte * 8 + bit: 1 * 8 + 3 = 11 here, and 0 * 8 + 5 = 5 for "Filling".
    EXPECT_EQ(chart->SeriesByName(QStringLiteral("Relay1"))->Tag(), 11);
    EXPECT_EQ(chart->SeriesByName(QStringLiteral("Filling"))->Tag(), 5);
    EXPECT_EQ(chart->SeriesByName(QStringLiteral("Relay1"))->VertAxis(), chart->CustomAxis(1));
    // A bit keeps its value until the next sample; a sloping line would show values between 0 and
    // 1 that never existed.
    EXPECT_TRUE(chart->SeriesByName(QStringLiteral("Relay1"))->Stairs());

    // The left margin has to hold the widest caption in bold, the axis label "-1" in the normal
    // font and 20 pixels more. "Relay 1 state" is the longest of the three captions.
    QFont bold = chart->font();
    bold.setBold(true);
    EXPECT_EQ(chart->MarginLeft(), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Relay 1 state"))
                                       + QFontMetrics(chart->font()).horizontalAdvance(QStringLiteral("-1")) + 20);

    ASSERT_NE(form->SelectSeries(), nullptr);
    // Three markers and the selection series. The selection is no marker, so the settings window
    // lists three entries and must not offer it.
    EXPECT_EQ(chart->SeriesCount(), 4);
    EXPECT_EQ(form->DiagramSettingsForm()->SeriesItems().size(), 3u);
    for (const auto &entry : form->DiagramSettingsForm()->SeriesItems()) {
        EXPECT_NE(entry->ChartSeries(), form->SelectSeries());
    }
}

TEST(GenMarkersForm, BadOrDuplicateSeriesNamesLeaveTheirMarkerOut)
{
    class TBadNames : public TTestMarkersForm
    {
    public:
        // The base constructor has already added the three items, so this one can rename two of
        // them before the chart is built: item 1 repeats the name of item 0, and "1 bad" starts
        // with a digit and contains a space.
        TBadNames() : TTestMarkersForm(nullptr, -1, -1)
        {
            auto *items = SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings();
            items->GetItem(1)->SeriesSettings()->SetName(QStringLiteral("EchoLost"));
            items->GetItem(2)->SeriesSettings()->SetName(QStringLiteral("1 bad"));
        }
    };
    std::unique_ptr<TBadNames> form(NewObject<TBadNames>());
    EXPECT_EQ(form->MarkersChart()->SeriesCount(), 2); // one marker and the selection
    // A marker that is left out takes no axis either, so no empty band remains.
    EXPECT_EQ(form->MarkersChart()->CustomAxisCount(), 1);
}

TEST(GenMarkersForm, SamplesAreCountedDroppedAndSelected)
{
    std::unique_ptr<TTestMarkersForm> form(NewObject<TTestMarkersForm>(nullptr, 0, 0));
    TChart *chart = form->MarkersChart();
    EXPECT_FALSE(form->Action_SaveToFile->isEnabled());
    form->SelectedTimeIntervalum(1, 2);
    // A new interval replaces the one before it: two points remain, at 3 and 4, not four.
    form->SelectedTimeIntervalum(3, 4);
    ASSERT_EQ(form->SelectSeries()->Count(), 2);
    EXPECT_EQ(form->SelectSeries()->XValue(0), 3);
    EXPECT_EQ(form->SelectSeries()->YValue(1), 1);

    for (int i = 0; i < 1000; ++i)
        form->AddSample(100 + i * MarkersTestSecond, QByteArray(2, '\0'));
    EXPECT_TRUE(form->Action_SaveToFile->isEnabled());
    // Sample 1001 exceeds the default limit of 1000, so the sample at time 100 goes and the one a
    // second later becomes the first.
    form->AddSample(200, QByteArray("\x01\x08", 2));
    EXPECT_EQ(form->AktElemSzam(), 1000);
    for (const char *name : {"EchoLost", "Relay1", "Filling"}) {
        const TChartSeries *s = chart->SeriesByName(QString::fromLatin1(name));
        ASSERT_EQ(s->Count(), 1000) << name;
        EXPECT_DOUBLE_EQ(s->XValue(0), 100 + MarkersTestSecond) << name;
    }
    // The selection keeps its two points: dropping old samples touches the marker series alone.
    EXPECT_EQ(form->SelectSeries()->Count(), 2);

    form->ClearMarkersData();
    EXPECT_FALSE(form->Action_SaveToFile->isEnabled());
    // A limit of 0 means no limit, so none of the 1005 samples is dropped.
    form->SetMaxElemSzam(0);
    for (int i = 0; i < 1005; ++i)
        form->AddSample(100 + i * MarkersTestSecond, QByteArray(1, '\0'));
    EXPECT_EQ(form->AktElemSzam(), 1005);
    EXPECT_EQ(chart->Series(0)->Count(), 1005);
    // A count of 0 shows that each BeginUpdate met its EndUpdate; one left over would keep the
    // chart in its update state.
    EXPECT_EQ(form->UpdateCount(), 0);
}

// A file's samples added within one update drop what they count out past the limit when
// it ends, and leave what adding them one at a time leaves: a series that got no point
// for some samples (empty meanwhile) among them.
TEST(GenMarkersForm, SamplesAddedWithinOneUpdateLeaveWhatAddingThemOneAtATimeLeaves)
{
    // Adds six samples under a limit of 3. With aOneUpdate an outer update encloses the loop, so
    // the inner EndUpdate calls do not end the update and the dropping waits for the last one.
    const auto fill = [](TTestMarkersForm &aForm, bool aOneUpdate) {
        aForm.SetMaxElemSzam(3);
        if (aOneUpdate)
            aForm.BeginUpdate();
        for (int i = 0; i < 6; ++i) {
            aForm.BeginUpdate();
            // "Relay1" gets two points from the last sample only (none while samples are
            // dropped before it), "Filling" some.
            aForm.MarkersChart()->SeriesByName(QStringLiteral("EchoLost"))->AddXY(i, i % 2, QString::number(i));
            for (double x : i == 5 ? std::vector<double>{5, 5.5} : std::vector<double>{})
                aForm.MarkersChart()->SeriesByName(QStringLiteral("Relay1"))->AddXY(x, 1);
            if (i != 1 && i != 3)
                aForm.MarkersChart()->SeriesByName(QStringLiteral("Filling"))->AddXY(i, 0);
            aForm.EndUpdate();
            aForm.CountAddedElement();
        }
        if (aOneUpdate) {
            // Still six points although the limit is 3: nothing is dropped while the outer update
            // is open.
            EXPECT_EQ(aForm.MarkersChart()->SeriesByName(QStringLiteral("EchoLost"))->Count(), 6);
            aForm.EndUpdate();
        }
    };
    std::unique_ptr<TTestMarkersForm> each(NewObject<TTestMarkersForm>(nullptr, 0, 0));
    std::unique_ptr<TTestMarkersForm> once(NewObject<TTestMarkersForm>(nullptr, 0, 0));
    fill(*each, false);
    fill(*once, true);
    // Samples 3, 4 and 5 each exceed the limit and take the first point of every series that has
    // one then. "Filling" gets 0, 2, 4 and 5 and loses 0, 2 and 4. "Relay1" is empty at the first
    // two drops and loses just the 5, keeping 5.5. Taking three points from each series at the end
    // would empty "Relay1".
    const struct
    {
        const char *Name;
        std::vector<double> X;
    } cases[] = {{"EchoLost", {3, 4, 5}}, {"Relay1", {5.5}}, {"Filling", {5}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (TTestMarkersForm *form : {each.get(), once.get()}) {
            const TChartSeries *s = form->MarkersChart()->SeriesByName(QString::fromLatin1(c.Name));
            ASSERT_EQ(s->Count(), int(c.X.size()));
            for (int i = 0; i < s->Count(); ++i) {
                EXPECT_EQ(s->XValue(i), c.X[size_t(i)]);
                if (c.Name == std::string("EchoLost")) {
                    // The labels must be dropped together with their points, or the remaining
                    // points would carry the labels of older ones.
                    EXPECT_EQ(s->Label(i), QString::number(c.X[size_t(i)]));
                }
            }
        }
    }
    EXPECT_EQ(once->AktElemSzam(), each->AktElemSzam());
    EXPECT_EQ(once->UpdateCount(), 0);
}

TEST(GenMarkersForm, ZoomScrollAndKeys)
{
    std::unique_ptr<TTestMarkersForm> form(NewObject<TTestMarkersForm>(nullptr, 0, 0));
    form->show();
    TChart *chart = form->MarkersChart();
    TChartAxis *bottom = chart->BottomAxis();
    for (int i = 0; i < 10; ++i)
        form->AddSample(1000 + i * MarkersTestSecond, QByteArray(2, '\0'));
    chart->FitAxes();
    const double lo = bottom->Minimum(), hi = bottom->Maximum();

    QTest::keyClick(chart, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_GT(bottom->Minimum(), lo);
    EXPECT_LT(bottom->Maximum(), hi);
    const double zoomedSpan = bottom->Maximum() - bottom->Minimum();
    QTest::keyClick(chart, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_GT(bottom->Maximum() - bottom->Minimum(), zoomedSpan);
    QTest::keyClick(chart, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_FALSE(chart->Zoomed());

    // The axis now spans 2 seconds. An arrow key moves it by 1 % of that, 0.02 s: one step right
    // gives 2.02, two steps left from there give 1.98.
    bottom->SetMinMax(1000 + 2 * MarkersTestSecond, 1000 + 4 * MarkersTestSecond);
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_NEAR(bottom->Minimum(), 1000 + 2.02 * MarkersTestSecond, 1e-9);
    QTest::keyClick(chart, Qt::Key_Left);
    QTest::keyClick(chart, Qt::Key_Left);
    EXPECT_NEAR(bottom->Minimum(), 1000 + 1.98 * MarkersTestSecond, 1e-9);
    EXPECT_TRUE(form->HorizScrollBar()->isEnabled());

    form->AutoHorizontalScrollGomb()->setChecked(true);
    EXPECT_TRUE(form->AutoScrollHorizOn());
    form->AddSample(1000 + 20 * MarkersTestSecond, QByteArray(2, '\0'));
    // Automatic scrolling keeps the span of 2 seconds and puts the newest sample, at 20 s, in its
    // middle: 19 to 21.
    EXPECT_NEAR(bottom->Minimum(), 1000 + 19 * MarkersTestSecond, 1e-9);
    EXPECT_NEAR(bottom->Maximum(), 1000 + 21 * MarkersTestSecond, 1e-9);
    form->AutoHorizontalScrollGomb()->setChecked(false);
    EXPECT_TRUE(bottom->Automatic());
}

TEST(GenMarkersForm, ZoomOutDoesNothingAtAMinimumNotAboveZero)
{
    std::unique_ptr<TTestMarkersForm> form(NewObject<TTestMarkersForm>(nullptr, 0, 0));
    TChartAxis *bottom = form->MarkersChart()->BottomAxis();
    // Zero and a negative minimum are both tried, so the limit itself is covered. Zoomed() stays
    // false as well: setting the axis range by hand does not count as zooming.
    for (double min : {0.0, -1.0}) {
        bottom->SetMinMax(min, 5);
        form->ZoomOut();
        EXPECT_EQ(bottom->Minimum(), min);
        EXPECT_EQ(bottom->Maximum(), 5);
        EXPECT_FALSE(form->MarkersChart()->Zoomed());
    }
}

TEST(GenMarkersForm, SavingAsksForANameAndWritesAtOnce)
{
    QTemporaryDir dir;
    TScriptedDialogService dialogs;
    std::unique_ptr<TTestMarkersForm> form(NewObject<TTestMarkersForm>(nullptr, 0, 0));
    form->SaveToFile(); // no sample: nothing asked
    EXPECT_TRUE(dialogs.Requests().empty());
    // The length has to be given because the first byte is zero; without it the text would end
    // there. The record appears in the file as the hex digits 0008.
    form->AddSample(1000, QByteArray("\x00\x08", 2));

    // "x.txt" becomes "x.dat".
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("x.txt")), 2);
    form->SaveToFile();
    const QByteArray saved = MarkersTestFile(dir.filePath(QStringLiteral("x.dat")));
    EXPECT_TRUE(saved.contains("Values=\"0008\""));
    // This form has no owner, so there is no controller to supply device data.
    EXPECT_FALSE(saved.contains("DeviceDatas"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.txt"))));
    // A single request means that a name not yet in use is written without a further question.
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].FileOptions.Filter, QStringLiteral("Markers data files|*.dat|All files|*.*"));
    EXPECT_EQ(dialogs.Requests()[0].FileOptions.DefaultExt, QStringLiteral("dat"));

    // An existing name asks; Cancel asks for a name again, Yes writes.
    QFile old(dir.filePath(QStringLiteral("x.dat")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("x.dat")));
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!\r\nOverwrite?"));
    // An empty name stands for a cancelled file dialog. It ends the loop that Cancel at the
    // overwrite question started, and the old content must survive.
    dialogs.ExpectSaveFile(QString());
    form->SaveToFile();
    EXPECT_EQ(MarkersTestFile(dir.filePath(QStringLiteral("x.dat"))), QByteArray("old"));
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("x.dat")));
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("already exists"));
    form->SaveToFile();
    EXPECT_TRUE(MarkersTestFile(dir.filePath(QStringLiteral("x.dat"))).startsWith("<?xml"));

    // A folder that does not exist: the error is shown, nothing is written, the window is back.
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("missing/y.dat")));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("y.dat"));
    form->SaveToFile();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/y.dat"))));
    // The window has to become usable again after a failed write too, and no progress window may
    // be left among its children.
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->findChildren<TSavingProgressForm *>().isEmpty());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(dialogs.Requests().back().Type, mtError);
}

TEST(GenMarkersForm, CaptionsFollowTheOwnerAndTheIds)
{
    std::unique_ptr<TTestMarkersForm> plain(NewObject<TTestMarkersForm>(nullptr, 2, 5));
    // The node is padded to two digits and the device number is not: 2 and 5 give [02] and [5].
    plain->RefreshCaption();
    EXPECT_EQ(plain->windowTitle(), QStringLiteral("Markers Diagram ( Node [02] [5] )"));
    // A negative node means that there is no device to name, so the device number 5 is ignored.
    std::unique_ptr<TTestMarkersForm> none(NewObject<TTestMarkersForm>(nullptr, -1, 5));
    none->RefreshCaption();
    EXPECT_EQ(none->windowTitle(), QStringLiteral("Markers Diagram"));

    TBaseHARTNetwork net(nullptr, 0);
    // Declared after the network, so the controller is destroyed before the network it belongs to.
    std::unique_ptr<TMarkersTestController> c(NewObject<TMarkersTestController>(&net, 0, 0));
    c->DeviceHARTEngine()->SetDeviceIDData(TDevice{true, 0, 0x123456, 0x97, 0x970D, 2, 5});
    c->DeviceHARTEngine()->SetTag(QStringLiteral("LT-101"));
    c->ShowDevMarkersWin();
    ASSERT_NE(c->Form(), nullptr);
    EXPECT_TRUE(c->Form()->isVisible());
    EXPECT_EQ(c->Form()->windowTitle(), QStringLiteral("Markers Diagram ( Node [00] Device: [97.970D.123456] - LT-101 )"));

    // Under a controller the file carries the device's data.
    QTemporaryDir dir;
    TScriptedDialogService dialogs;
    c->Form()->AddSample(1000, QByteArray(1, '\0'));
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("d.dat")));
    c->Form()->SaveToFile();
    const QByteArray saved = MarkersTestFile(dir.filePath(QStringLiteral("d.dat")));
    EXPECT_TRUE(saved.contains("<Tag>LT-101</Tag>"));
    // The file holds the type in decimal, 38669, where the caption shows it in hex as 970D.
    EXPECT_TRUE(saved.contains("TypeID=\"38669\""));
}

TEST(GenMarkersForm, ShowEventsAndClosedLast)
{
    QStringList order;
    auto *form = NewObject<TTestMarkersForm>(nullptr, 0, 0);
    TGenMarkersForm *alive = form;
    form->OnWinShow = [&] { order << "show"; };
    form->OnWinAfterShow = [&] { order << "after show"; };
    form->OnWinClose = [&] { order << "close"; };
    // The signal shows when the form's child widgets go, so the order against "closed" can be
    // checked.
    QObject::connect(form->MarkersChart(), &QObject::destroyed, [&] { order << "chart gone"; });
    form->SetOnWinClosed([&] {
        order << "closed";
        alive = nullptr;
    });
    form->Show();
    EXPECT_EQ(order, QStringList({"show"}));
    // "after show" arrives through the event loop, so it is absent until events have been
    // processed.
    QTest::qWait(1);
    QCoreApplication::processEvents();
    form->Close();
    EXPECT_FALSE(form->Showing());
    // Close() only hides the window. "closed" comes during the deletion, after the chart is gone,
    // so its handler must not use the form's widgets; clearing a pointer to the form is what it is
    // good for.
    delete form;
    EXPECT_EQ(order, QStringList({"show", "after show", "close", "chart gone", "closed"}));
    EXPECT_EQ(alive, nullptr);
}
