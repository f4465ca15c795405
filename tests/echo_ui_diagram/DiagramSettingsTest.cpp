/*
 * Checks the diagram settings dialog against a real chart: which entries it builds, how edits
 * travel to the chart, and how a look is stored in an ini file and read back. The fixture's tests
 * start from the chart of DiagramTestChart and mostly bind a dialog to it through Form, which also
 * loads the settings file when one is named. The round trip saves with one dialog, loads with a
 * second one on a fresh chart and compares both charts with ExpectSameLook. The expected entry
 * ids, the section numbers and the indexes in the helpers all depend on the order in which
 * DiagramTestChart adds axes and series. The last two tests use the axis frame alone, without
 * chart or dialog.
 */
#include "Chart.h"
#include "DiagramAxisSettingsFrame.h"
#include "DiagramSeriesSettingsFrame.h"
#include "ColorComboBox.h"
#include "EchoMapDiagramSettingsForm.h"
#include "FileSizeLimit.h"
#include "IniFile.h"
#include "MySpinEdit.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A trend-like chart: left, right and two custom axes (one hidden horizontal
// helper), line, bar and shape series and one internal series.
std::unique_ptr<TChart> DiagramTestChart()
{
    auto chart = std::make_unique<TChart>();
    chart->SetTitleText(QStringLiteral("Measured values - Trend Diagram"));
    // Entry names are cut from titles: this one is expected to come out as Level, without the unit
    // and the text after it.
    chart->LeftAxis()->SetTitle(QStringLiteral("Level [m] - (Lev)"));
    chart->RightAxis()->SetVisible(true);
    chart->RightAxis()->SetTitle(QStringLiteral("Current [mA]"));
    // Takes custom index 0, so Temperature is 1 and Echo is 2. No entry and no Axis_00 section are
    // expected for it.
    chart->AddCustomAxis(true)->SetTitle(QStringLiteral("NO_VISIBLE_AXES"));
    chart->AddCustomAxis()->SetTitle(QStringLiteral("Temperature"));
    chart->AddCustomAxis(false, true)->SetTitle(QStringLiteral("Echo [dB]"));
    TChartSeries *pv = chart->AddSeries(TSeriesKind::Line);
    pv->SetTitle(QStringLiteral("PV"));
    pv->AddXY(0, 1);
    pv->AddXY(10, 5);
    chart->AddSeries(TSeriesKind::Bar)->SetTitle(QStringLiteral("Echo list"));
    TChartSeries *selected = chart->AddSeries(TSeriesKind::Bar);
    selected->SetTitle(QStringLiteral("Selected Echo"));
    // The tag marks this series, index 2, for the echo variant of the form; the plain form is
    // expected to list no entry for it.
    selected->SetTag(TEchoMapDiagramSettingsForm::SelectedEchoSeriesTag);
    chart->AddSeries(TSeriesKind::Shape)->SetTitle(QStringLiteral("Noise"));
    TChartSeries *hidden = chart->AddSeries(TSeriesKind::Shape);
    hidden->SetTitle(QStringLiteral("Select"));
    // Series index 4: taken out of the editor, so it must not turn up among the entries.
    hidden->SetShowInEditor(false);
    return chart;
}

// Gives each test its own temporary directory and its own scripted dialog answers. File() is just
// a path: nothing exists there until a test writes it or a form saves to it.
struct TDiagramFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs;
    QString File() const { return Dir.filePath(QStringLiteral("settings.ini")); }
    // File and section go in before SetChart because setting the chart is what loads the stored
    // look: the reading tests check the chart right after this call. An empty file name gives a
    // dialog without stored settings. The caller keeps ownership of the chart and declares it
    // before the form, so that it is destroyed after it.
    static std::unique_ptr<TGenDiagramSettingsForm> Form(TChart *chart, const QString &file)
    {
        auto form = std::make_unique<TGenDiagramSettingsForm>();
        form->SetSaveLoadSettingsFileName(file);
        form->SetSaveLoadSettingsSectionName(QStringLiteral("TrendDiagram"));
        form->SetChart(chart);
        return form;
    }
    // Runs after each test body, so a departure from the dialog script fails the test even when
    // its own checks passed.
    void TearDown() override { EXPECT_TRUE(Dialogs.AllAnsweredAsScripted()); }
};

// Flattens the axis entries and then the series entries to name:id strings, so that one comparison
// covers names, ids and order. The left axis gives axis_name_Level:101, for example.
QStringList ItemNames(const TGenDiagramSettingsForm &form)
{
    QStringList names;
    for (const auto &a : form.AxisItems())
        names << QStringLiteral("%1:%2").arg(a->FName).arg(a->FAxisIndexID);
    for (const auto &s : form.SeriesItems())
        names << QStringLiteral("%1:%2").arg(s->FName).arg(s->FSeriesIndexID);
    return names;
}

// Puts a look on the chart that differs from every default.
void DiagramTestLook(TChart &chart)
{
    chart.SetTitleText(QStringLiteral("My trend"));
    chart.SetTitleColor(clBtnFace);
    chart.SetGradientVisible(true);
    chart.SetGradientMiddleColor(clNone);
    chart.SetLegendTransparent(true);
    chart.BottomAxis()->SetTitleColor(clNavy);
    // Both ends have a fraction, so the stored text shows which decimal separator was used.
    chart.LeftAxis()->SetMinMax(-1.5, 7.25);
    chart.LeftAxis()->SetLabelsColor(clTeal);
    chart.RightAxis()->SetTitleColor(clGreen);
    TChartAxis *temp = chart.CustomAxis(1);
    // A half automatic axis: the minimum follows the data while the maximum is fixed at 50. The
    // round trip expects no stored minimum for it.
    temp->SetAutomatic(false);
    temp->SetAutomaticMinimum(true);
    temp->SetAutomaticMaximum(false);
    temp->SetMaximum(50);
    // -80.125 is exact in binary and fits the three decimals an axis edit shows, so rounding
    // cannot upset the comparison.
    chart.CustomAxis(2)->SetMinMax(-80.125, 12.5);
    chart.Series(0)->SetColor(clFuchsia);
    chart.Series(0)->SetPenWidth(3);
    chart.Series(0)->SetPointerVisible(true);
    chart.Series(0)->SetPointerSize(7);
    chart.Series(1)->SetMarks({true});
    // Index 3 is the Noise shape. Index 2 is skipped because the selected echo is not stored with
    // the other series.
    chart.Series(3)->SetBrushPattern(TBrushPattern::DiagCross);
    chart.Series(3)->SetBrushColor(clAqua);
    chart.Series(3)->SetTransparency(35);
}

// Compares what DiagramTestLook changes, and on the paired axes and series also the neighbouring
// properties. It uses EXPECT throughout, so one run reports every difference. A property added to
// DiagramTestLook needs a line here, or its loss in the file goes unnoticed.
void ExpectSameLook(const TChart &a, const TChart &b)
{
    EXPECT_EQ(a.TitleText(), b.TitleText());
    EXPECT_EQ(a.TitleColor(), b.TitleColor());
    EXPECT_EQ(a.GradientVisible(), b.GradientVisible());
    EXPECT_EQ(a.GradientMiddleColor(), b.GradientMiddleColor());
    EXPECT_EQ(a.LegendTransparent(), b.LegendTransparent());
    EXPECT_EQ(a.BottomAxis()->TitleColor(), b.BottomAxis()->TitleColor());
    // Custom axis 0 is left out because it has no entry and so is not stored. The axis title or
    // series index is added to most messages to tell the loop passes apart.
    for (const auto &[x, y] : {std::pair{a.LeftAxis(), b.LeftAxis()}, std::pair{a.RightAxis(), b.RightAxis()},
                               std::pair{a.CustomAxis(1), b.CustomAxis(1)}, std::pair{a.CustomAxis(2), b.CustomAxis(2)}}) {
        EXPECT_EQ(x->Automatic(), y->Automatic()) << x->Title().toStdString();
        EXPECT_EQ(x->AutomaticMinimum(), y->AutomaticMinimum()) << x->Title().toStdString();
        EXPECT_EQ(x->AutomaticMaximum(), y->AutomaticMaximum()) << x->Title().toStdString();
        EXPECT_EQ(x->TitleColor(), y->TitleColor());
        EXPECT_EQ(x->LabelsColor(), y->LabelsColor());
        // An end that follows the data gets its number from the series and not from the file, so
        // just the fixed ends are compared.
        if (!x->MaximumFollowsData()) {
            EXPECT_DOUBLE_EQ(x->Maximum(), y->Maximum()) << x->Title().toStdString();
        }
        if (!x->MinimumFollowsData()) {
            EXPECT_DOUBLE_EQ(x->Minimum(), y->Minimum()) << x->Title().toStdString();
        }
    }
    // Series 2 and 4 have no entry in the form and therefore no stored look.
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(a.Series(i)->Color(), b.Series(i)->Color()) << i;
        EXPECT_EQ(a.Series(i)->PenWidth(), b.Series(i)->PenWidth()) << i;
        EXPECT_EQ(a.Series(i)->Marks().Visible, b.Series(i)->Marks().Visible) << i;
        EXPECT_EQ(a.Series(i)->PointerVisible(), b.Series(i)->PointerVisible()) << i;
        EXPECT_EQ(a.Series(i)->PointerSize(), b.Series(i)->PointerSize()) << i;
        EXPECT_EQ(a.Series(i)->BrushPattern(), b.Series(i)->BrushPattern()) << i;
        EXPECT_EQ(a.Series(i)->BrushColor(), b.Series(i)->BrushColor()) << i;
        EXPECT_EQ(a.Series(i)->Transparency(), b.Series(i)->Transparency()) << i;
    }
}

} // namespace

TEST_F(TDiagramFixture, EntriesComeFromTheChartsVisibleNamedAxesAndEditableSeries)
{
    auto chart = DiagramTestChart();
    auto form = Form(chart.get(), QString());
    // The left and right axes have ids 101 and 102, while custom axes and series use their index
    // in the chart. The gaps are the point: no custom axis 0 (the helper) and no series 2 or 4.
    EXPECT_EQ(ItemNames(*form), (QStringList{QStringLiteral("axis_name_Level:101"),
                                             QStringLiteral("axis_name_Current:102"),
                                             QStringLiteral("axis_name_Temperature:1"),
                                             QStringLiteral("axis_name_Echo:2"), QStringLiteral("series_name_PV:0"),
                                             QStringLiteral("series_name_Echo list:1"),
                                             QStringLiteral("series_name_Noise:3")}));
    EXPECT_EQ(form->AxisItems()[0]->FNode->text(0), QStringLiteral("Level Axis"));
    EXPECT_EQ(form->SeriesItems()[0]->FNode->text(0), QStringLiteral("PV Series"));
    ASSERT_TRUE(form->SelectNode(QStringLiteral("Level Axis")));
    EXPECT_EQ(form->HeaderPanel()->text(), QStringLiteral("Diagram - Level Axis Settings"));
    // Without the suffix the first node reads Level instead of Level Axis once the refresh has
    // run.
    form->SetAxisCaptionAddAllMenuItem(false);
    form->RefreshFromChart();
    EXPECT_EQ(form->AxisItems()[0]->FNode->text(0), QStringLiteral("Level"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Diagram Settings"));
}

TEST_F(TDiagramFixture, ApplyOkAndCancel)
{
    auto chart = DiagramTestChart();
    auto form = Form(chart.get(), QString());
    int applied = 0;
    form->OnSettingsApplyTo = [&](QObject *) { ++applied; };
    form->show();
    EXPECT_FALSE(form->ApplyButton()->isEnabled());
    // Typed with key clicks because QLineEdit::setText does not emit textEdited, and the Apply
    // button has to react to a user's edit.
    QTest::keyClicks(form->TitleEdit(), QStringLiteral(" 2"));
    EXPECT_TRUE(form->ApplyButton()->isEnabled());
    form->ApplyButton()->click();
    EXPECT_EQ(chart->TitleText(), QStringLiteral("Measured values - Trend Diagram 2"));
    EXPECT_FALSE(form->ApplyButton()->isEnabled());
    EXPECT_EQ(applied, 1);

    QTest::keyClicks(form->TitleEdit(), QStringLiteral("x"));
    form->CancelButton()->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(chart->TitleText(), QStringLiteral("Measured values - Trend Diagram 2"));
    form->show(); // the next show starts from the chart again
    EXPECT_EQ(form->TitleEdit()->text(), chart->TitleText());

    // The clicks below toggle, so they depend on the axis starting as automatic; a different start
    // would turn the checks the wrong way.
    ASSERT_TRUE(chart->LeftAxis()->Automatic());
    TDiagramAxisSettingsFrame *left = form->AxisItems()[0]->FAxisFrameItem;
    // The common check goes off first, then the check of each end, so that the two typed values
    // count as fixed ends.
    left->AutomaticCheck()->click(); // off
    left->MinimumAutoCheck()->click();
    left->MaximumAutoCheck()->click();
    left->MinimumEdit()->SetValue(-2);
    left->MaximumEdit()->SetValue(8);
    form->OkButton()->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(chart->LeftAxis()->Automatic());
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), -2);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 8);
    // One call came from Apply and one from OK; the cancelled edit in between added none.
    EXPECT_EQ(applied, 2);
}

TEST_F(TDiagramFixture, ClosingWithPendingChangesAsks)
{
    auto chart = DiagramTestChart();
    auto form = Form(chart.get(), QString());
    const QString question = QStringLiteral("The settings changed!\r\nSave the new settings?");
    struct TCase { TModalResult Answer; bool StaysOpen; const char *Title; };
    // The rows share one form and one chart, so their order matters. Cancel keeps the form open,
    // No drops the edit and must still find the original title, and Yes comes last because it
    // overwrites that title with "applied".
    for (const TCase &c : {TCase{mrCancel, true, "kept"}, TCase{mrNo, false, "Measured values - Trend Diagram"},
                           TCase{mrYes, false, "applied"}}) {
        form->show();
        form->TitleEdit()->setText(QString::fromLatin1(c.Title));
        // setText alone does not count as a user's edit, so the signal that makes the change
        // pending is sent by hand.
        emit form->TitleEdit()->textEdited(form->TitleEdit()->text());
        // The answer has to be scripted before close(), because the question is asked inside that
        // call.
        Dialogs.ExpectMessageDlg(c.Answer, question);
        form->close();
        EXPECT_EQ(form->isVisible(), c.StaysOpen) << c.Title;
        if (!c.StaysOpen) {
            EXPECT_EQ(chart->TitleText(), QString::fromLatin1(c.Title));
        }
        // Puts the form away after the Cancel row without asking again, so that the next show()
        // starts from the chart.
        form->hide();
    }
    EXPECT_EQ(Dialogs.Requests().back().Type, mtConfirmation);
    form->show(); // nothing pending: closes without asking
    form->close();
    EXPECT_FALSE(form->isVisible());
    // Closing with nothing pending counts as accepted, not as cancelled.
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(TDiagramFixture, AllSeriesChangesReachEverySeriesFrame)
{
    auto chart = DiagramTestChart();
    auto form = Form(chart.get(), QString());
    form->show();
    // QSpinBox reports a value set by code as well, so no typing is needed to spread the width.
    form->AllSeriesFrame()->WidthEdit()->setValue(6);
    // The series frames hold the new width before Apply; the chart is checked after it.
    for (const auto &s : form->SeriesItems()) {
        EXPECT_EQ(s->FSeriesFrameItem->SeriesWidth(), 6);
    }
    EXPECT_TRUE(form->SettingsChanged());
    form->ApplyButton()->click();
    EXPECT_EQ(chart->Series(3)->PenWidth(), 6);
    EXPECT_EQ(chart->Series(2)->PenWidth(), 1); // the selected-echo series has no entry
}

TEST_F(TDiagramFixture, LookRoundTripsThroughTheSettingsFileUnderEitherDecimalSeparator)
{
    // Saving and loading run under the same locale in each pass, once with a decimal point and
    // once with a comma.
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        QFile::remove(File());
        // The seed holds a comment and a foreign section that must survive the save, and an old
        // right axis minimum that must disappear because that axis follows its data.
        ASSERT_TRUE(testutil::writeFile(File(), "; kept\n[MainForm]\nLeft=10\n[TrendDiagram.Right_Axis]\nAxis_Minimum=3\n"));
        auto source = DiagramTestChart();
        DiagramTestLook(*source);
        auto form = Form(source.get(), File());
        ASSERT_TRUE(form->SaveSettings());
        // Opened after the save, so it sees what was really written.
        const TIniFile ini(File());
        EXPECT_EQ(ini.ReadString(QStringLiteral("MainForm"), QStringLiteral("Left"), QString()), QStringLiteral("10"));
        EXPECT_EQ(ini.GetStrings().first(), QStringLiteral("; kept"));
        // clBtnFace is the system colour 0x8000000F. As a signed 32-bit number that is 2147483663
        // - 4294967296 = -2147483633, so the stored text is negative.
        EXPECT_EQ(ini.ReadString(QStringLiteral("TrendDiagram"), QStringLiteral("Title_Color"), QString()),
                  QStringLiteral("-2147483633"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("TrendDiagram.Left_Axis"), QStringLiteral("Axis_Minimum"), QString()),
                  locale.language() == QLocale::German ? QStringLiteral("-1,5") : QStringLiteral("-1.5"));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("TrendDiagram.Right_Axis"), QStringLiteral("Axis_Minimum")));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("TrendDiagram.Axis_01"), QStringLiteral("Axis_Minimum")));
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("TrendDiagram.Axis_02"), QStringLiteral("Axis_Maximum")));
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("TrendDiagram.Series_03"), QStringLiteral("Series_Pattern_Type")));
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("TrendDiagram.Series_00"), QStringLiteral("Series_Point_Size")));
        // Section numbers are chart indexes, so items without an entry leave gaps instead of
        // shifting the later ones.
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("TrendDiagram.Series_02")));
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("TrendDiagram.Axis_00")));

        auto target = DiagramTestChart();
        // Building the form loads the file into the target chart, so the reader needs no further
        // call.
        auto reader = Form(target.get(), File());
        ExpectSameLook(*source, *target);
    }
    // The default locale belongs to the whole process, so it is set back for the tests that run
    // later.
    QLocale::setDefault(QLocale::c());
}

TEST_F(TDiagramFixture, UnreadableValuesGiveTheFallbacksAndMissingKeysKeepTheAxis)
{
    // Colours are stored as numbers, so a word such as red is as unreadable as abc, and 1.0.0 is
    // no number either. The right axis gets a label colour but no range keys, which is the
    // missing-key case.
    ASSERT_TRUE(testutil::writeFile(File(), "[TrendDiagram]\nTitle_Color=abc\nBackground_Color=?\nLegends_Visible=x\n"
                                            "[TrendDiagram.Left_Axis]\nAxis_Color=red\nAxis_Automatic=0\n"
                                            "Axis_AutomaticMinimum=0\nAxis_AutomaticMaximum=0\nAxis_Minimum=1.0.0\n"
                                            "[TrendDiagram.Right_Axis]\nAxis_LabelFontColor=255\n"
                                            "[TrendDiagram.Series_00]\nSeries_Color=xyz\nSeries_Width=wide\n"
                                            "Series_Point_Visible=maybe\n"));
    auto chart = DiagramTestChart();
    chart->LeftAxis()->SetMinMax(2, 9);
    chart->RightAxis()->SetMinMax(0, 22);
    // Blue and a visible pointer differ from the fallbacks, red and hidden, so a value that was
    // merely left alone cannot pass the checks below.
    chart->Series(0)->SetColor(clBlue);
    chart->Series(0)->SetPointerVisible(true);
    auto form = Form(chart.get(), File());
    EXPECT_EQ(chart->TitleColor(), clBtnText);
    EXPECT_EQ(chart->Color(), clWhite);
    EXPECT_TRUE(chart->LegendVisible());
    EXPECT_EQ(chart->LeftAxis()->TitleColor(), clBtnText);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 2); // unreadable: the axis' own value
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Maximum(), 22);
    EXPECT_FALSE(chart->RightAxis()->Automatic()); // no range keys: the right axis keeps its own
    // 255 is 0x0000FF, and TColor keeps red in the lowest byte.
    EXPECT_EQ(chart->RightAxis()->LabelsColor(), clRed);
    EXPECT_EQ(chart->Series(0)->Color(), clRed);
    EXPECT_EQ(chart->Series(0)->PenWidth(), 1);
    EXPECT_FALSE(chart->Series(0)->PointerVisible());
}

TEST_F(TDiagramFixture, StoredEndsBeyondTheOtherEndAreIgnoredUnlessBothComeAsAPair)
{
    // The left axis gets a single fixed end: -5 lies below its current minimum 0, so its maximum
    // stays 10. The right axis gets 30 to 40 against a current 0 to 22; 30 alone would lie above
    // the old maximum, so the two ends have to be applied together.
    ASSERT_TRUE(testutil::writeFile(File(), "[TrendDiagram.Left_Axis]\nAxis_Automatic=0\nAxis_AutomaticMinimum=1\n"
                                            "Axis_AutomaticMaximum=0\nAxis_Maximum=-5\n"
                                            "[TrendDiagram.Right_Axis]\nAxis_Automatic=0\nAxis_AutomaticMinimum=0\n"
                                            "Axis_AutomaticMaximum=0\nAxis_Minimum=30\nAxis_Maximum=40\n"));
    auto chart = DiagramTestChart();
    chart->LeftAxis()->SetMinMax(0, 10);
    chart->RightAxis()->SetMinMax(0, 22);
    auto form = Form(chart.get(), File());
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 10); // at or below the current minimum: ignored
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Minimum(), 30); // a manual pair applies as a pair
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Maximum(), 40);
}

TEST_F(TDiagramFixture, AFailedWriteLeavesTheFileAsItWas)
{
    // 19 bytes, well under the limit of 64 used below, so it is the added settings that do not
    // fit.
    const QByteArray before = "[MainForm]\nLeft=10\n";
    ASSERT_TRUE(testutil::writeFile(File(), before));
    auto chart = DiagramTestChart();
    auto form = Form(chart.get(), File());
    {
        // The limit lasts for this block and is gone before the file is read back for the
        // comparison.
        const TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(form->SaveSettings());
    }
    EXPECT_EQ(testutil::readFile(File()), before);
    // Two more ways to fail without writing: no file name, and below, no chart.
    EXPECT_FALSE(form->WriteSettingsToIni(QString(), QStringLiteral("TrendDiagram")));
    form->SetChart(nullptr);
    EXPECT_FALSE(form->SaveSettings());
}

TEST_F(TDiagramFixture, EchoVariantKeepsTheSelectedEchoColour)
{
    auto chart = DiagramTestChart();
    // Coloured before SetChart, so that the form has to pick the colour up from the tagged series.
    chart->Series(2)->SetColor(clRed);
    TEchoMapDiagramSettingsForm form;
    form.SetSaveLoadSettingsFileName(File());
    form.SetSaveLoadSettingsSectionName(QStringLiteral("EchoListMapDiagram"));
    form.SetChart(chart.get());
    form.show();
    EXPECT_EQ(form.SelectedEchoColor_ColorComboBox()->Selected(), clRed);
    Dialogs.ExpectColor(QColor(0, 0, 255));
    // The last combo entry opens the colour dialog, which answers with the blue scripted above.
    // Changing the index by code would not emit activated, so the signal is sent directly.
    emit form.SelectedEchoColor_ColorComboBox()->activated(form.SelectedEchoColor_ColorComboBox()->count() - 1);
    form.ApplyButton()->click();
    EXPECT_EQ(chart->Series(2)->Color(), clBlue);
    // Apply alone has stored the colour here, with no SaveSettings call. It sits in a section of
    // its own, as the number 0xFF0000 = 16711680 for clBlue.
    const TIniFile ini(File());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("EchoListMapDiagram.SelectedItemProperties"),
                              QStringLiteral("Selected_Item_Color"), 0),
              clBlue);
}

TEST(DiagramAxisSettingsFrame, LimitsHoldOnlyWhileTheirCheckIsOn)
{
    TDiagramAxisSettingsFrame frame;
    frame.SetScalesMinimumMin(5);
    frame.SetScalesMinimumMax(-5); // crossing limits, both open: nothing clamps
    frame.SetScalesMaximumMin(-20);
    frame.SetScalesMaximumMax(20);
    struct TCase { double Typed; bool MinOn; bool MaxOn; double Kept; };
    // Each row gives the typed value, the two checks and the value kept, with limits -20 and 20.
    // With the lower check on, -1e6 becomes -20 while 1e6 passes, because the upper limit is still
    // open.
    for (const TCase &c : {TCase{-1e6, false, false, -1e6}, TCase{1e6, false, false, 1e6}, TCase{2, false, false, 2},
                           TCase{-1e6, true, false, -20}, TCase{1e6, true, false, 1e6}, TCase{1e6, false, true, 20},
                           TCase{-1e6, false, true, -1e6}, TCase{7.25, true, true, 7.25}}) {
        // The checks are set before the value, so the value setter already works with this row's
        // limits and not those of the row before.
        frame.SetScalesMaximumMinCheckOn(c.MinOn);
        frame.SetScalesMaximumMaxCheckOn(c.MaxOn);
        frame.SetScalesMaximumValue(c.Typed);
        EXPECT_DOUBLE_EQ(frame.ScalesMaximumValue(), c.Kept) << c.Typed << ' ' << c.MinOn << c.MaxOn;
    }
    // Switching a check on clamps the value already there; off again keeps it.
    frame.SetScalesMinimumValue(-3);
    // -3 lies above the upper limit -5, so turning the check on moves it to -5. The lower limit 5
    // is still open and has no say.
    frame.SetScalesMinimumMax(-5);
    frame.SetScalesMinimumMaxCheckOn(true);
    EXPECT_DOUBLE_EQ(frame.ScalesMinimumValue(), -5);
    frame.SetScalesMinimumMaxCheckOn(false);
    frame.SetScalesMinimumValue(-3);
    EXPECT_DOUBLE_EQ(frame.ScalesMinimumValue(), -3);
}

TEST(DiagramAxisSettingsFrame, EditsShowThreeDecimalsWithTheUsersSeparator)
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        TDiagramAxisSettingsFrame frame;
        // 1.23456 is rounded to the three decimals shown, and reading the value gives the rounded
        // 1.235, not the number passed in.
        frame.SetScalesMinimumValue(1.23456);
        EXPECT_EQ(frame.MinimumEdit()->text(), QStringLiteral("1") + locale.decimalPoint() + QStringLiteral("235"));
        EXPECT_DOUBLE_EQ(frame.ScalesMinimumValue(), 1.235);
    }
    QLocale::setDefault(QLocale::c());
}
