/*
 * Tests the viewer that loads an echo map file and draws it according to the device type stored in
 * the file. The fixture writes a set of good and spoiled files for each test and moves the program
 * settings into the same temporary folder. A load either replaces data, device type and drawing
 * together or, on failure, leaves the three as they were. The later tests change the user level,
 * redraw, export to csv and open the viewer from a parent window or a command line, with dialogs
 * answered by a script.
 */
#include "ListMapViewerForm.h"
#include "ListMapViewerTestData.h"

#include "Chart.h"
#include "EchoInfoParamListView.h"
#include "ModalDialogHelper.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"
#include "TimeOutMsgForms.h"
#include "UserSecurityLevelUnlockForms.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using viewertest::FillKR700Like;
using viewertest::Fill38718;
using viewertest::SaveViewerFile;

// An unreadable file gives an empty array, so a comparison in the caller fails instead of reading
// nonsense.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The void result is needed, because a fatal gtest assertion returns from its function without a
// value. It ends only this helper; the calling test goes on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The level dialog with known test passwords ("alpha1234" super user).
class TTestViewer : public TListMapViewerForm
{
public:
    using TListMapViewerForm::TListMapViewerForm;

protected:
    // The dialog is given digests, not plain texts: for each of the two levels one of the whole
    // password and one of the digits it ends with. The viewer becomes the dialog's parent.
    TUserSecurityLevelUnlockForm *CreateUserLevelDialog() override
    {
        TUserSecurityLevelDigests d;
        d.SuperEntry = UserLevelDigestOf(QStringLiteral("alpha1234"));
        d.SuperTail = UserLevelDigestOf(QStringLiteral("1234"));
        d.ServiceEntry = UserLevelDigestOf(QStringLiteral("gamma54321"));
        d.ServiceTail = UserLevelDigestOf(QStringLiteral("54321"));
        return new TUserSecurityLevelUnlockForm(this, d);
    }
};

} // namespace

// Each test gets its own folder and files, so one test's changes cannot reach another. OldSettings
// takes the previous settings path before the constructor body replaces it, and the destructor
// restores it.
struct TListMapViewerFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs;
    QString OldSettings = SettingsFileNameWithPath();
    QString KR, GL, NoIdent, BadType, Crc, Damaged, DeadZoneOff, Far;

    // Builds the files from two storages. The checks use EXPECT because gtest's fatal assertions
    // cannot be used in a constructor.
    TListMapViewerFixture()
    {
        SetSettingsFileNameWithPath(Dir.filePath(QStringLiteral("settings.ini")));
        KR = Dir.filePath(QStringLiteral("kr.dat"));
        GL = Dir.filePath(QStringLiteral("gl.dat"));
        NoIdent = Dir.filePath(QStringLiteral("noident.dat"));
        BadType = Dir.filePath(QStringLiteral("abc.dat"));
        Crc = Dir.filePath(QStringLiteral("crc.dat"));
        Damaged = Dir.filePath(QStringLiteral("damaged.dat"));
        Far = Dir.filePath(QStringLiteral("far.dat"));
        {
            TEchoInfoStorageHolder h;
            FillKR700Like(h);
            // The same data goes out three times and differs only in the device type: a number,
            // none at all, and a text that is not a number.
            EXPECT_TRUE(SaveViewerFile(h, KR, QStringLiteral("38669")));
            EXPECT_TRUE(SaveViewerFile(h, NoIdent, std::nullopt));
            EXPECT_TRUE(SaveViewerFile(h, BadType, QStringLiteral("abc")));
            // An echo no device can report, under a checksum that holds.
            h.EchoList()->GetItem(1)->SetDistValue(1e300);
            // Written last from this storage, so the impossible distance does not get into the
            // three files above.
            EXPECT_TRUE(SaveViewerFile(h, Far, QStringLiteral("38669")));
        }
        {
            TEchoInfoStorageHolder h;
            Fill38718(h);
            EXPECT_TRUE(SaveViewerFile(h, GL, QStringLiteral("38718")));
        }
        QByteArray bytes = ReadAll(KR);
        const int at = bytes.indexOf("2.509");
        EXPECT_GT(at, 0);
        // Index 4 is the last digit of "2.509", so the value becomes 2.508. The file still parses,
        // and only its checksum can reveal the change.
        bytes[at + 4] = '8'; // one changed value
        WriteAll(Crc, bytes);
        // Cuts the file in half, so it fails as damaged, not as a checksum error.
        WriteAll(Damaged, ReadAll(KR).left(ReadAll(KR).size() / 2));
    }
    ~TListMapViewerFixture() override { SetSettingsFileNameWithPath(OldSettings); }

    // Init is a separate step after construction; tests that build a viewer here get one that has
    // already run it.
    static std::unique_ptr<TTestViewer> NewViewer()
    {
        auto v = std::make_unique<TTestViewer>();
        v->Init();
        return v;
    }
    // Indices used below: 2 is the echo map curve, 3 the threshold, 5 the echoes as triangles.
    // Series 6 to 8 exist only at a higher user level.
    static TChartSeries *S(TListMapViewerForm &v, int index) { return v.EchoListMapChart()->Series(index); }
};

// The state before any file is loaded: device type 38669 is preset and the device id is -1.
TEST_F(TListMapViewerFixture, CreationLayout)
{
    auto v = NewViewer();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Echo Diagram - Diagram Viewer"));
    EXPECT_EQ(v->width(), 907);
    EXPECT_EQ(v->LoadedDevTypeID(), 38669);
    EXPECT_EQ(v->LoadedDevID(), -1);
    EXPECT_FALSE(v->RefreshEnabled());
    EXPECT_FALSE(v->ShowNoiseSeries());
    EXPECT_FALSE(v->EnabledAutoOpenAtStart());
    EXPECT_FALSE(v->EchoListBarSeries()->Active());
    EXPECT_FALSE(v->EchoListBarSeries()->ShowInLegend());
    EXPECT_TRUE(v->ThresholdSeries()->Active());
    EXPECT_TRUE(v->EchoListTriangleSeries()->Active());
    EXPECT_EQ(v->EchoListTriangleSeries()->VertAxis(), v->EchoListMapChart()->LeftAxis());
    EXPECT_EQ(v->EchoListMapChart()->SeriesCount(), TBaseListMapWForm::FixedSeriesCount);
    EXPECT_TRUE(v->PossibleUseRightPanel());
    EXPECT_TRUE(v->PanelVisible(TBaseListMapWForm::PanelButtons));
    EXPECT_EQ(v->LoadFromFileGomb()->text(), QStringLiteral("Load from file..."));
    EXPECT_EQ(v->ActionSaveDataToCSVFile()->text(), QStringLiteral("Save to csv file..."));
    EXPECT_EQ(v->ActionSaveDataToCSVFile()->property("category").toString(), QStringLiteral("FileOperations"));
    EXPECT_EQ(v->FileOperationsMenu()->title(), QStringLiteral("File Operations"));
    EXPECT_EQ(v->FileOperationsMenu()->actions().size(), 2);
    ASSERT_TRUE(v->EchoInfoStorageHolder());
    EXPECT_TRUE(v->EchoInfoStorageHolder()->EchoMapParamInfos()->CheckOnUserSecurityLevel());
    EXPECT_EQ(v->EchoInfoParamLV()->EchoInfoParamHolder(), v->EchoInfoStorageHolder()->EchoMapParamInfos());
    const QList<TListViewColumn> &columns = v->EchoInfoParamLV()->Columns();
    ASSERT_EQ(columns.size(), 3);
    const struct { const char *Caption; int Width; } expected[] = {{"Name", 215}, {"Value", 75}, {"Unit", 45}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(columns[c].Caption, QString::fromLatin1(expected[c].Caption));
        EXPECT_EQ(columns[c].Width, expected[c].Width);
    }
}

// Each case runs one load on a new viewer and checks the result code and the box. The codes are 1
// loaded, -1 cancelled, -2 wrong checksum and -3 not readable.
TEST_F(TListMapViewerFixture, LoadResultsAndBoxes)
{
    struct Case
    {
        const char *Name;
        QString File;        // empty: through the open dialog
        QString Chosen;      // the open dialog's answer
        bool Messages;
        int Result;
        const char *Box;     // the box's text; null: none
    };
    // An empty File sends the load through the open dialog, and an empty Chosen then means that
    // the dialog was cancelled. Some box texts are only the beginning of the message, as in the
    // damaged case, where the reason follows.
    const Case cases[] = {
        {"good file", KR, {}, true, 1, "Load successful!"},
        {"good file through the dialog", {}, KR, true, 1, "Load successful!"},
        {"changed value", Crc, {}, true, -2, "Error loading file :incorrect checksum!\r\nLoading failed!"},
        {"damaged file", Damaged, {}, true, -3, "Error loading file!\r\nLoading failed!\r\nThe file is damaged: "},
        {"an echo off every chart", Far, {}, true, -3,
         "Error loading file!\r\nLoading failed!\r\nThe block EchoListData does not read: item 2: its "
         "distance is out of range (1e+300)."},
        {"dialog cancelled", {}, {}, true, -1, nullptr},
        {"messages off", Crc, {}, false, -2, nullptr},
        {"messages off, damaged", Damaged, {}, false, -3, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto v = NewViewer();
        // A new service for each case, so that Requests() holds only this case's dialogs and its
        // first entry is the open dialog.
        TScriptedDialogService dialogs;
        if (c.File.isEmpty())
            dialogs.ExpectOpenFile(c.Chosen);
        if (c.Box)
            dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.Box));
        EXPECT_EQ(v->LoadDataFromFile(c.File, c.Messages), c.Result);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        if (c.File.isEmpty()) {
            // Guards the two reads of entry 0 below.
            ASSERT_FALSE(dialogs.Requests().empty());
            EXPECT_EQ(dialogs.Requests()[0].FileOptions.Filter, QStringLiteral("Device Echo map data file|*.dat"));
            EXPECT_TRUE(dialogs.Requests()[0].FileOptions.FileMustExist);
        }
        if (c.Box) {
            // Success uses an information box and failures an error box. Cases without a box are
            // left out, as back() could then be the open dialog or nothing at all.
            EXPECT_EQ(dialogs.Requests().back().Type, c.Result == 1 ? mtInformation : mtError);
        }
    }
}

TEST_F(TListMapViewerFixture, FailedLoadKeepsDataAndDrawing)
{
    auto v = NewViewer();
    ASSERT_EQ(v->LoadDataFromFile(KR, false), 1);
    EXPECT_EQ(v->LoadedDevID(), 4660);
    const int mapPoints = S(*v, 2)->Count();
    const int thresholdPoints = S(*v, 3)->Count();
    // Without points in the first drawing, the later comparisons would also hold for a viewer that
    // cleared its chart.
    ASSERT_GT(mapPoints, 0);
    ASSERT_GT(thresholdPoints, 0);
    // Three ways to fail: a wrong checksum, a cut file and an unusable device type. The last has
    // good data, so it shows that nothing is taken over before the type has been accepted.
    for (const QString &bad : {Crc, Damaged, BadType}) {
        SCOPED_TRACE(qPrintable(bad));
        EXPECT_LT(v->LoadDataFromFile(bad, false), 0);
        EXPECT_EQ(v->EchoInfoStorageHolder()->EchoMap(0)->Count(), viewertest::KRSamples);
        EXPECT_DOUBLE_EQ(v->EchoInfoStorageHolder()->EchoList()->GetItem(1)->DistValue(), 2.509);
        EXPECT_EQ(S(*v, 2)->Count(), mapPoints);
        EXPECT_EQ(S(*v, 3)->Count(), thresholdPoints);
        EXPECT_EQ(v->LoadedDevTypeID(), 38669);
    }
}

TEST_F(TListMapViewerFixture, DeviceTypeFromTheFilePicksTheDrawing)
{
    auto v = NewViewer();
    ASSERT_EQ(v->LoadDataFromFile(GL, false), 1);
    EXPECT_EQ(v->LoadedDevTypeID(), 38718);
    // AD increments: the samples after the one at zero distance, the visible threshold points.
    EXPECT_EQ(S(*v, 2)->Count(), 200 - 4);
    // The first drawn sample is the one after zero distance; the four up to and including zero are
    // left out, 200 - 4 = 196.
    EXPECT_EQ(S(*v, 2)->YValue(0), 300);
    ASSERT_EQ(S(*v, 3)->Count(), 3);
    EXPECT_DOUBLE_EQ(S(*v, 3)->XValue(2), 1.6);
    EXPECT_DOUBLE_EQ(S(*v, 3)->YValue(2), 13.0);
    ASSERT_EQ(S(*v, 5)->Count(), 2);
    EXPECT_EQ(S(*v, 5)->YValue(0), 1800);
    EXPECT_TRUE(S(*v, 5)->Label(0).endsWith(QStringLiteral("\rSelected peak")));
    EXPECT_TRUE(v->EchoListMapChart()->LeftAxis()->Title().contains(QStringLiteral("[ADInc.]")));
    ASSERT_FALSE(v->Bottom2Axes()->Items().empty());
    EXPECT_TRUE(v->Bottom2Axes()->Items()[0].Text.startsWith(QStringLiteral("Zero-level Distance (P04=1.900")));
    // The margins are factors: 1.05 * 0.01 = 0.0105 on the left and 1.2 * 1.96 = 2.352 on the
    // right. The 1.96 fits the 196 drawn samples at steps of 0.01.
    EXPECT_NEAR(v->EchoListMapChart()->BottomAxis()->Minimum(), 1.05 * 0.01, 1e-12);
    EXPECT_NEAR(v->EchoListMapChart()->BottomAxis()->Maximum(), 1.2 * 1.96, 1e-12);

    // A later file without an identification keeps the drawing.
    ASSERT_EQ(v->LoadDataFromFile(NoIdent, false), 1);
    // The file names no type, so the one from the previous load stays in force.
    EXPECT_EQ(v->LoadedDevTypeID(), 38718);
    // All samples are drawn, because the data is now shown by the rules of type 38718. Under its
    // own type the same data loses 30 samples, as checked further down.
    EXPECT_EQ(S(*v, 2)->Count(), viewertest::KRSamples);
    // A type that is not a number fails the load; type and drawing stay.
    EXPECT_EQ(v->LoadDataFromFile(BadType, false), -3);
    EXPECT_EQ(v->LoadedDevTypeID(), 38718);
    EXPECT_EQ(S(*v, 2)->Count(), viewertest::KRSamples);
    // Back to a microvolt type.
    ASSERT_EQ(v->LoadDataFromFile(KR, false), 1);
    EXPECT_EQ(v->LoadedDevTypeID(), 38669);
    // The dead zone of 0.300 m at 0.01 m a sample hides 30 samples in the microvolt drawing.
    EXPECT_EQ(S(*v, 2)->Count(), viewertest::KRSamples - 30);
    EXPECT_TRUE(v->EchoListMapChart()->LeftAxis()->Title().contains(QStringLiteral("[uV]")));
}

TEST_F(TListMapViewerFixture, MicroVoltDrawing)
{
    auto v = NewViewer();
    ASSERT_EQ(v->LoadDataFromFile(KR, false), 1);
    ASSERT_EQ(S(*v, 5)->Count(), 3);
    EXPECT_TRUE(S(*v, 5)->Label(1).endsWith(QStringLiteral("\rSelected peak\r(2.509 m)")));
    EXPECT_EQ(S(*v, 5)->PointColor(1), v->SelectedEchoListBarSeries()->Color());
    EXPECT_DOUBLE_EQ(S(*v, 5)->XValue(1), 2.509);
    // Drawing looks this value up in the echo map at the echo's distance and stores it in the
    // echo. The end of this test switches that search off.
    EXPECT_EQ(v->EchoInfoStorageHolder()->EchoList()->GetItem(1)->AmplADValue(), 1400);
    EXPECT_DOUBLE_EQ(v->EchoListMapChart()->BottomAxis()->Minimum(), 0.0);
    // 1.2 * 2.99 = 3.588, the last sample's distance with a fifth added.
    EXPECT_DOUBLE_EQ(v->EchoListMapChart()->BottomAxis()->Maximum(), 1.2 * 2.99);
    EXPECT_TRUE(v->Bottom2Axes()->Items()[0].Text.startsWith(QStringLiteral("Max. Distance (P04=2.900")));
    EXPECT_EQ(v->Bottom2Axes()->Items()[1].Text, QStringLiteral("Dead zone\r(Min. Distance, P05=0.300m)"));

    // The dead-zone parameter unused: no echo map curve, the marks stay.
    v->EchoInfoStorageHolder()->EchoInfoParameters()->GetItem(1)->SetUsedOn(false);
    // The parameter was changed directly in the storage, so the test asks for the redraw itself.
    v->RefreshDiagramFromStorage();
    EXPECT_EQ(S(*v, 2)->Count(), 0);
    EXPECT_EQ(S(*v, 5)->Count(), 3);

    // A sample distance of 0 skips the search and raises nothing.
    v->EchoInfoStorageHolder()->EchoMap(0)->SetOneSampleDistanceValue(0.0);
    // A value the search would not give. If it is still 7 after the redraw, the search was
    // skipped; a sample distance of 0 could not be used as a divisor.
    v->EchoInfoStorageHolder()->EchoList()->GetItem(1)->SetAmplADValue(7);
    EXPECT_NO_THROW(v->RefreshDiagramFromStorage());
    EXPECT_EQ(v->EchoInfoStorageHolder()->EchoList()->GetItem(1)->AmplADValue(), 7);
}

TEST_F(TListMapViewerFixture, ThresholdStaircaseAndCodeTexts)
{
    auto v = NewViewer();
    ASSERT_EQ(v->LoadDataFromFile(KR, false), 1);
    v->SetShowAdoJel(true);
    v->SetThresholdLineLogOrLinMode(0);
    TChartSeries *th = S(*v, 3);
    ASSERT_GT(th->Count(), 0);
    // L0 1250 from the block distance 0.5 m (sample 50), D1 = 2: 12 samples a step.
    EXPECT_DOUBLE_EQ(th->XValue(0), 0.5);
    EXPECT_EQ(th->YValue(0), 1250);
    // Collects the vertical edges of the staircase: two neighbouring points with the same
    // distance, of which the second carries the new level.
    std::vector<std::pair<double, double>> edges;
    for (int i = 1; i < th->Count(); ++i)
        if (th->XValue(i) == th->XValue(i - 1))
            edges.emplace_back(th->XValue(i), th->YValue(i));
    ASSERT_GE(edges.size(), 3u);
    // The first step covers samples 50 to 61, which are 12, and so ends at 0.61. The next edges
    // follow 12 samples apart at 0.73 and 0.85, and each drops the level by 50.
    EXPECT_EQ(edges[0], std::make_pair(0.61, 1200.0));
    EXPECT_EQ(edges[1], std::make_pair(0.73, 1150.0));
    EXPECT_EQ(edges[2], std::make_pair(0.85, 1100.0));
    EXPECT_EQ(th->YValue(th->Count() - 1), 500); // the floor Lmin
    EXPECT_FALSE(v->BalFelsoSarokInfoLabel()->isVisibleTo(v.get()));

    TEchoMapInfoParamItems *p = v->EchoInfoStorageHolder()->EchoInfoParameters();
    p->FindItemByParamNumberID(82)->SetValue(3); // odd: proximity
    v->RefreshDiagramFromStorage();
    // The redraw with the new parameter value starts the threshold at 1093 instead of 1250.
    EXPECT_EQ(th->YValue(0), 1093);
    EXPECT_EQ(v->BalFelsoSarokInfoLabel()->text(), QStringLiteral("Proximity measurement is active."));
    EXPECT_TRUE(v->BalFelsoSarokInfoLabel()->isVisibleTo(v.get()));

    // Both signs of a code the drawing cannot use: the threshold must come out empty and nothing
    // may be thrown.
    for (double code : {241.0, -241.0}) {
        SCOPED_TRACE(code);
        p->GetItem(5)->SetValue(code);
        EXPECT_NO_THROW(v->RefreshDiagramFromStorage());
        EXPECT_EQ(th->Count(), 0);
    }
    // Replaces the code that emptied the curve, so the next check is about the NaN in parameter
    // 68.
    p->GetItem(5)->SetValue(2410);
    p->FindItemByParamNumberID(68)->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NO_THROW(v->RefreshDiagramFromStorage());
    EXPECT_EQ(th->Count(), 0);
}

// Level 51 adds three series in AD increments and switches off the three they replace; level 17
// removes them and switches the old ones on again. The chart therefore has 6 or 9 series, and an
// index above 5 is valid only at the higher level.
TEST_F(TListMapViewerFixture, LevelSwitchesTheADIncrementSeries)
{
    auto v = NewViewer();
    ASSERT_EQ(v->LoadDataFromFile(KR, false), 1);
    v->SetUserSecurityLevel(17);
    EXPECT_EQ(v->EchoListMapChart()->SeriesCount(), 6);
    v->SetUserSecurityLevel(51);
    ASSERT_EQ(v->EchoListMapChart()->SeriesCount(), 9);
    EXPECT_EQ(S(*v, 6)->Name(), QStringLiteral("SeriesEchoMapADInkremens"));
    EXPECT_EQ(S(*v, 7)->Name(), QStringLiteral("SeriesThresholdADInkremens"));
    EXPECT_EQ(S(*v, 8)->Name(), QStringLiteral("SeriesTriangeEchoListADInckremens"));
    // The AD increment curve has every sample, including the 30 of the dead zone that the
    // microvolt curve leaves out.
    EXPECT_EQ(S(*v, 6)->Count(), viewertest::KRSamples);
    EXPECT_EQ(S(*v, 8)->Count(), 3);
    EXPECT_GT(S(*v, 7)->Count(), 0);
    for (int s : {6, 7, 8}) {
        EXPECT_EQ(S(*v, s)->VertAxis()->Title(), QStringLiteral("Amplitude [ADInc.]"));
    }
    for (int s : {2, 3, 5}) {
        EXPECT_FALSE(S(*v, s)->Active()) << s;
    }
    v->SetUserSecurityLevel(17);
    EXPECT_EQ(v->EchoListMapChart()->SeriesCount(), 6);
    for (int s : {2, 3, 5}) {
        EXPECT_TRUE(S(*v, s)->Active()) << s;
    }
}

// Result codes of the export: 1 written, -1 dialog cancelled, -2 no data loaded, -3 existing file
// kept. Each block has its own dialog service, so its requests are counted from zero.
TEST_F(TListMapViewerFixture, CsvExport)
{
    const QString target = Dir.filePath(QStringLiteral("x.csv"));
    {
        auto empty = NewViewer();
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("You must read the data file to save the data!"));
        EXPECT_EQ(empty->SaveDataToCSVFile(QString(), true), -2);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
    auto v = NewViewer();
    ASSERT_EQ(v->LoadDataFromFile(KR, false), 1);
    // The storage's own csv output is the reference that the exported file must match byte for
    // byte.
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    ASSERT_GT(v->EchoInfoStorageHolder()->SaveToStreamCSV(&expected), 0);
    {
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(QString());
        EXPECT_EQ(v->SaveDataToCSVFile(QString(), true), -1);
        EXPECT_EQ(dialogs.Requests()[0].FileOptions.Filter, QStringLiteral("Device Echo map data file csv|*.csv"));
    }
    // A short known content shows whether a refused export touched the file.
    WriteAll(target, "old");
    {
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(target);
        // No ends the export with -3, whereas Cancel, in a later block, brings the file dialog
        // back.
        dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The specified file already exists!\r\nOverwrite?"));
        EXPECT_EQ(v->SaveDataToCSVFile(QString(), true), -3);
        EXPECT_EQ(ReadAll(target), QByteArray("old"));
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
    {
        TScriptedDialogService dialogs;
        // With messages off there is nobody to ask, so an existing file is kept and no dialog
        // appears.
        EXPECT_EQ(v->SaveDataToCSVFile(target, false), -3);
        EXPECT_TRUE(dialogs.Requests().empty());
        EXPECT_EQ(ReadAll(target), QByteArray("old"));
    }
    {
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(target);
        dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("Overwrite?"));
        dialogs.ExpectSaveFile(target);
        dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Overwrite?"));
        dialogs.ExpectShowMessage(QStringLiteral("Save successful!"));
        EXPECT_EQ(v->SaveDataToCSVFile(QString(), true), 1);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(ReadAll(target), expected.data());
    }
    {
        TScriptedDialogService dialogs;
        // The extension is replaced, so "y.txt" is written as "y.csv". That file does not exist
        // yet, and no overwrite question is scripted.
        dialogs.ExpectSaveFile(Dir.filePath(QStringLiteral("y.txt")));
        dialogs.ExpectShowMessage(QStringLiteral("Save successful!"));
        EXPECT_EQ(v->SaveDataToCSVFile(QString(), true), 1);
        EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("y.csv"))));
        EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("y.txt"))));
    }
}

TEST_F(TListMapViewerFixture, CtrlShiftF10OpensTheLevelDialog)
{
    auto v = NewViewer();
    v->SetUserSecurityLevel(17);
    // The flags start at the opposite of the expected values, so the checks hold only if the
    // callback has run and read the form.
    bool super = false, cal = true, service = false;
    // Prepared before the key press, because the dialog is modal and the key click may not return
    // until it is closed. The callback reads the form, enters the password and confirms.
    auto ran = testutil::DriveNextModal(
        [&](QDialog *d) {
            auto *form = qobject_cast<TUserSecurityLevelUnlockForm *>(d);
            ASSERT_TRUE(form);
            super = form->SuperUserEnabled();
            cal = form->CalUserEnabled();
            service = form->ServiceUserEnabled();
            form->PasswordEdit()->setText(QStringLiteral("alpha1234"));
            form->OkClick();
        },
        0);
    QTest::keyClick(v.get(), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(super);
    EXPECT_FALSE(cal);
    EXPECT_TRUE(service);
    // The accepted super user password raises the viewer from level 17 to 51.
    EXPECT_EQ(v->UserSecurityLevel(), 51);

    // Control alone must not open the dialog, so the prepared callback never runs and the level
    // stays.
    auto none = testutil::DriveNextModal([](QDialog *d) { d->reject(); }, 0);
    QTest::keyClick(v.get(), Qt::Key_F10, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(*none);
    EXPECT_EQ(v->UserSecurityLevel(), 51);
}

namespace {

// Records the shows of wait messages.
class TWaitShowSpy : public QObject
{
public:
    int Shown = 0;
    // Installed on the application object, it sees the events of other objects too. It returns
    // false so that the events go on to their receivers and the behaviour under test is unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TTimeOutMsgForm *>(watched))
            ++Shown;
        return false;
    }
};

} // namespace

TEST_F(TListMapViewerFixture, ActionShowsWaitMessageThenTheModalViewerAndFreesIt)
{
    QWidget main;
    TWaitShowSpy spy;
    qApp->installEventFilter(&spy);
    // A QPointer turns null when its object is destroyed, so the test can ask about the viewer
    // after it has gone.
    QPointer<QDialog> seen;
    // Starts as true, so the later check fails if the callback is never reached.
    bool waitOpenDuringModal = true;
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        seen = d;
        waitOpenDuringModal = false;
        // A wait message that still exists but is hidden counts as closed; only a visible one
        // would cover the viewer.
        for (auto *w : main.findChildren<TTimeOutMsgForm *>())
            waitOpenDuringModal = waitOpenDuringModal || w->isVisible();
        d->reject();
    });
    // Returns after the callback has rejected the dialog, so the checks below see the state after
    // closing.
    ShowEchoMapFileViewer(&main);
    qApp->removeEventFilter(&spy);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(spy.Shown, 1);
    EXPECT_FALSE(waitOpenDuringModal);
    EXPECT_TRUE(seen.isNull()); // freed after closing
    EXPECT_EQ(EchoMapFileViewerOf(&main), nullptr);
    EXPECT_TRUE(main.findChildren<TTimeOutMsgForm *>().isEmpty());
    EXPECT_TRUE(Dialogs.Requests().empty());
}

TEST_F(TListMapViewerFixture, CommandLineLoadAnswersWhetherToShow)
{
    {
        QWidget main;
        // Loading creates the viewer as a child of main but does not show it; the answer true
        // tells the caller that there is something to show.
        EXPECT_TRUE(LoadEchoMapFileViewerFromCommandLine(&main, KR));
        TListMapViewerForm *v = EchoMapFileViewerOf(&main);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->EchoInfoStorageHolder()->EchoMap(0)->Count(), viewertest::KRSamples);
        EXPECT_FALSE(v->isVisible());
        // The action then shows that viewer; closed, it is freed.
        ShowEchoMapFileViewer(&main);
        // The call has returned with the viewer still open, so an already loaded viewer is not run
        // as a modal dialog here.
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(EchoMapFileViewerOf(&main), v);
        QPointer<TListMapViewerForm> watched = v;
        v->close();
        // A deferred delete normally waits for the event loop. Sending these events by hand
        // carries it out now, so the next check can see the result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
    }
    {
        QWidget main;
        // A file that fails to load answers false, leaves no viewer behind on main and shows no
        // box.
        EXPECT_FALSE(LoadEchoMapFileViewerFromCommandLine(&main, Crc));
        EXPECT_FALSE(LoadEchoMapFileViewerFromCommandLine(&main, Damaged));
        EXPECT_EQ(EchoMapFileViewerOf(&main), nullptr);
    }
    EXPECT_TRUE(Dialogs.Requests().empty());
}

TEST_F(TListMapViewerFixture, AutoOpenAfterShowOnlyWhileNothingIsLoaded)
{
    auto v = NewViewer();
    v->SetEnabledAutoOpenAtStart(true);
    // Created before the viewer is shown, so the open dialog that follows the show finds its
    // scripted answers.
    TScriptedDialogService dialogs;
    dialogs.ExpectOpenFile(KR);
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Load successful!"));
    v->show();
    QCoreApplication::processEvents(); // the after-show step is queued
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(v->EchoInfoStorageHolder()->EchoMap(0)->Count(), viewertest::KRSamples);
    // Shown again with data: no dialog.
    v->hide();
    v->show();
    QCoreApplication::processEvents();
    // The two requests are the open dialog and the success box of the first show; showing the
    // viewer again added none.
    EXPECT_EQ(dialogs.Requests().size(), 2u);
}

// A redraw has to clear the threshold points before adding them. If it did not, three redraws
// would multiply the three points in series 3 and 7.
TEST_F(TListMapViewerFixture, RedrawsOfTheADIncrementDrawingDoNotPileUpThresholdPoints)
{
    auto v = NewViewer();
    ASSERT_EQ(v->LoadDataFromFile(GL, false), 1);
    // Brings in series 6 to 8, so the redraws cover both threshold series.
    v->SetUserSecurityLevel(51);
    ASSERT_EQ(v->EchoListMapChart()->SeriesCount(), 9);
    for (int i = 0; i < 3; ++i)
        v->RefreshDiagramFromStorage();
    EXPECT_EQ(S(*v, 3)->Count(), 3);
    EXPECT_EQ(S(*v, 7)->Count(), 3);
    EXPECT_EQ(S(*v, 7)->YValue(0), 1200);
    EXPECT_EQ(S(*v, 8)->Count(), 2);
    EXPECT_EQ(S(*v, 8)->YValue(0), 35.0);
}

// At the size the viewer opens with, every button of its button bar shows its whole
// caption ("Diagram settings" last, at the right).
TEST_F(TListMapViewerFixture, AtItsDefaultSizeEveryButtonShowsItsWholeCaption)
{
    auto v = NewViewer();
    v->show();
    // Sizes and positions are final only once the window is on screen, so the measurements must
    // wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    QWidget *bar = v->ButtonsPanel();
    int shown = 0;
    for (QAbstractButton *b : bar->findChildren<QAbstractButton *>()) {
        // Hidden buttons take no part in the layout, and their geometry says nothing.
        if (!b->isVisible())
            continue;
        ++shown;
        // The size hint is the width the style asks for to show the whole caption; anything less
        // would cut it.
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        // Maps the button's right edge into the window, and on the next line into the bar, so a
        // button pushed out of either is found even if it is wide enough.
        EXPECT_LE(b->mapTo(v.get(), QPoint(b->width(), 0)).x(), v->width()) << b->text().toStdString();
        EXPECT_LE(b->mapTo(bar, QPoint(b->width(), 0)).x(), bar->width()) << b->text().toStdString();
    }
    // Keeps the loop from passing because it found no visible button.
    EXPECT_GE(shown, 5);
    // Saves a picture only when the environment variable names a folder; the result of the test
    // does not depend on it.
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty())
        v->grab().save(dir + QStringLiteral("/echo_viewer_default_size.png"));
}
