// The GL200's parameter editor on its controller, in a temporary folder with scripted
// dialogs: the volume table travels in the file's pairs, files of either maker's
// GL200 load, other devices' files are refused, and a file whose P21 does not count
// its pairs changes nothing.

#include "DevHartOstGL200.h"
#include "DevHartTestUtil.h"
#include "DevIdentDataHolder.h"
#include "GL200ParameterEditorForm.h"
#include "GL200ParameterFile.h"
#include "GL200Shots.h"
#include "HARTNameTables.h"
#include "HARTOstGL200.h"
#include "HartNetworkTestUtil.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "ParameterListRows.h"
#include "ParameterSaveAndLoaders.h"
#include "ScriptedDialogService.h"
#include "VMTContainer.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace devharttest;

namespace {

// Drives the editor without a line or simulator: values are put straight into a controller's
// parameters and volume table, one editor saves them to a file in the temporary folder, and an
// editor on the same or another controller loads it. Files that the editor would not write itself
// are built with a saver of their own, damaged byte by byte or composed as XML text. A test
// scripts its dialogs before the call that opens them, then compares the return value, the
// parameters and the table size with what they were. Where a device is saved from and then loaded
// into, its values are changed in between, so that a load that took effect would show.
TDevice GL200KeyOf(uint16_t aMaker) { return TDevice{true, 0, 0x000200, aMaker, 236, 1, 5}; }

class GL200ParameterEditor : public ::testing::Test
{
protected:
    // A dialog that no test has scripted becomes a failure showing its text, so an extra message
    // is noticed even if the values come out right.
    void SetUp() override
    {
        Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        };
    }
    void TearDown() override { EXPECT_TRUE(Dialogs.AllAnsweredAsScripted()); }

    // Takes the fixture as an argument so that static helpers and tests with several networks can
    // use it; the overload below adds to the test's own Fix.
    static TDev_HartOstGL200 *AddGL200(TNetFixture &aFix, uint16_t aMaker)
    {
        return aFix.Net.AddController<TDev_HartOstGL200>(GL200KeyOf(aMaker));
    }
    TDev_HartOstGL200 *AddGL200(uint16_t aMaker) { return AddGL200(Fix, aMaker); }
    // The caller owns the editor, and it works on a device that belongs to a network, so declare
    // the network first and let the editor go before it. In a call such as
    // EditorOf(source)->SaveToFile(...) the editor lives until the end of that statement.
    static std::unique_ptr<TDevOstGL200ParameterEditorForm> EditorOf(TDev_HartOstGL200 *aDevice)
    {
        return std::unique_ptr<TDevOstGL200ParameterEditorForm>(
            NewObject<TDevOstGL200ParameterEditorForm>(aDevice->Engine(), aDevice));
    }
    // The result can be null for a number the device lacks. Loops over the whole pair range check
    // for that; calls with a fixed number rely on the parameter being there.
    static TParameterItem *P(TDev_HartOstGL200 *aDevice, int aP)
    {
        return aDevice->DeviceParameterHolder()->Parameters()->GetItemByPID(aP);
    }
    // The table with aPoints points (level 100 (k+1) mm, volume k + 1) and P21 = aP21.
    static void FillTable(TDev_HartOstGL200 *aDevice, int aPoints, float aP21)
    {
        TVMTHolder *table = aDevice->Engine()->VMTTable();
        // The size comes first because GetItem(k) below needs the point to exist.
        table->SetTableSize(aPoints);
        for (int k = 0; k < aPoints; ++k) {
            table->GetItem(k)->SetInputValue(100.0f * (k + 1));
            table->GetItem(k)->SetOutputValue(float(k + 1));
        }
        // P21 is set apart from the table size, so a caller can make the two disagree:
        // FillTable(device, 2, 3) gives two points and a P21 of 3. The pair parameters themselves
        // are not touched here.
        P(aDevice, gl200::VMTPointCountP)->AssignValueFromDevice(aP21);
    }
    // What a file holds: loaded into a fresh GL200 whose P21 and pairs hold -1 before,
    // so what the file did not carry stays -1.
    static std::map<int, float> FileValues(const QString &aFile)
    {
        // A network of its own keeps this load away from the device the test is checking.
        TNetFixture fix(false);
        TDev_HartOstGL200 *fresh = AddGL200(fix, 69);
        P(fresh, gl200::VMTPointCountP)->AssignValueFromDevice(-1);
        for (int p = gl200::VMTPairFirstP; p <= gl200::VMTPairLastP; ++p)
            if (TParameterItem *item = P(fresh, p))
                item->AssignValueFromDevice(-1);
        auto editor = EditorOf(fresh);
        // Failing here does not end the helper. If the load changed nothing, the markers are still
        // in place and the map comes back empty, which the caller's check for P21 then catches.
        EXPECT_EQ(editor->LoadFromFile(false, aFile), 1);
        std::map<int, float> values;
        // A P21 of 0 is reported as a value, unlike a P21 the file did not carry. The marker works
        // because FillTable's levels and volumes are positive and the tests use no negative P21; a
        // stored -1 would look absent.
        if (P(fresh, gl200::VMTPointCountP)->Value() != -1)
            values[gl200::VMTPointCountP] = P(fresh, gl200::VMTPointCountP)->Value();
        for (int p = gl200::VMTPairFirstP; p <= gl200::VMTPairLastP; ++p)
            if (P(fresh, p) && P(fresh, p)->Value() != -1)
                values[p] = P(fresh, p)->Value();
        return values;
    }
    QString Path(const char *aName) const { return Dir.filePath(QString::fromLatin1(aName)); }
    // A file that cannot be opened gives an empty array, the same as an empty file, so callers
    // that need content must check for it.
    static QByteArray Read(const QString &aFile)
    {
        QFile f(aFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed open ends this function but not the calling test, which goes on with whatever the
    // file held before. Emptying the file first matters where one path is reused: a shorter case
    // leaves no tail of a longer one.
    static void Write(const QString &aFile, const QByteArray &aBytes)
    {
        QFile f(aFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(aBytes);
    }
    // With VERIMO_FUZZ_SEED_DIR set, a saved file becomes a seed of the GL200 parameter
    // file target (its steering byte 0 first: a GL200 of maker 69, normal user).
    static void KeepAsFuzzSeed(const QString &aFile, const QString &aName)
    {
        // Without the variable, or with an empty one, nothing is written. The zero byte is built
        // by count and character because a "\0" literal would convert to an empty array and the
        // steering byte would be lost.
        if (const QString dir = qEnvironmentVariable("VERIMO_FUZZ_SEED_DIR"); !dir.isEmpty())
            Write(dir + QLatin1Char('/') + aName, QByteArray(1, '\0') + Read(aFile));
    }

    TScriptedDialogService Dialogs;
    QTemporaryDir Dir;
    TFakeWindows Windows;
    // Declared last and so destroyed first: the network and its controllers go while the dialogs,
    // the folder and the fake windows still exist.
    TNetFixture Fix{false};
};

} // namespace

TEST_F(GL200ParameterEditor, SavingWritesP21AndOnlyTheUsedPairsAndLeavesNoMarkBehind)
{
    struct C
    {
        int Points;
        float P21;
        // The number of pairs expected in the file, given apart from Points because P21 decides
        // it, not the table size.
        int Pairs;
    };
    // A table of 20 points, a shorter one, and one whose three points must stay out of the file
    // because P21 is 0.
    for (const C &c : {C{20, 20, 20}, C{3, 3, 3}, C{3, 0, 0}}) {
        SCOPED_TRACE(c.Points);
        TNetFixture fix(false);
        TDev_HartOstGL200 *device = AddGL200(fix, 69);
        FillTable(device, c.Points, c.P21);
        auto editor = EditorOf(device);
        const QString file = Path("save.par");
        EXPECT_EQ(editor->SaveToFile(file), 1);
        EXPECT_TRUE(editor->LastSaveSucceeded());
        KeepAsFuzzSeed(file, QStringLiteral("save-%1-points-p21-%2").arg(c.Points).arg(c.P21));
        const std::map<int, float> values = FileValues(file);
        ASSERT_TRUE(values.count(gl200::VMTPointCountP));
        EXPECT_FLOAT_EQ(values.at(gl200::VMTPointCountP), c.P21);
        for (int p = gl200::VMTPairFirstP; p <= gl200::VMTPairLastP; ++p) {
            // Two neighbouring numbers form a pair: the even one holds the level and the odd one
            // the volume. For pair 2 FillTable's formula gives 100 * 3 = 300 and 3.
            const int pair = (p - gl200::VMTPairFirstP) / 2;
            // Works in both directions: with a P21 of 3, pairs 0 to 2 must be in the file and pair
            // 3 onwards must be missing from it.
            EXPECT_EQ(values.count(p) == 1, pair < c.Pairs) << p;
            if (pair < c.Pairs) {
                EXPECT_FLOAT_EQ(values.at(p), p % 2 == 0 ? 100.0f * (pair + 1) : float(pair + 1)) << p;
            }
        }
        // Looks at the saving device itself, not at the file: choosing what to save must not leave
        // its parameters selected for a later transfer.
        TParameterItems *items = device->DeviceParameterHolder()->Parameters();
        for (int i = 0; i < items->Count(); ++i)
            EXPECT_FALSE(items->GetItem(i)->CheckedForDownloadUpload()) << items->GetItem(i)->ParameterNumberID();
        for (int p = gl200::VMTPairFirstP; p <= gl200::VMTPairLastP; ++p) {
            if (TParameterItem *item = P(device, p)) {
                EXPECT_FALSE(item->Used()) << p;
                EXPECT_FALSE(item->Checked()) << p;
            }
        }
    }
}

TEST_F(GL200ParameterEditor, AFileOfEitherMakersGL200LoadsTheTableIntoEither)
{
    // Both directions between the two makers, and a file loaded into the same maker's device for
    // comparison.
    for (const auto &[from, into] : {std::pair{69, 151}, std::pair{151, 69}, std::pair{69, 69}}) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(from).arg(into).toStdString());
        TNetFixture sourceNet(false), targetNet(false);
        TDev_HartOstGL200 *source = AddGL200(sourceNet, uint16_t(from));
        FillTable(source, 4, 4);
        EditorOf(source)->SaveToFile(Path("table.par"));
        TDev_HartOstGL200 *target = AddGL200(targetNet, uint16_t(into));
        // Starts from an empty table, so the four points found after the load can only have come
        // from the file.
        target->Engine()->VMTTable()->SetTableSize(0);
        auto editor = EditorOf(target);
        EXPECT_EQ(editor->LoadFromFile(false, Path("table.par")), 1);
        EXPECT_FLOAT_EQ(P(target, gl200::VMTPointCountP)->Value(), 4.0f);
        TVMTHolder *table = target->Engine()->VMTTable();
        ASSERT_EQ(table->GetTableSize(), 4);
        // The last of the four points, index 3, stands for the table: level 100 * (3 + 1) = 400
        // and volume 4.
        EXPECT_FLOAT_EQ(table->GetItem(3)->InputValue(), 400.0f);
        EXPECT_FLOAT_EQ(table->GetItem(3)->OutputValue(), 4.0f);
    }
}

// The service window saves with the factory group as well. Only the service level
// takes those parameters from a file; the normal level skips them, loads the rest and
// names the ones it left out, as every family's load does.
TEST_F(GL200ParameterEditor, AServiceFileCarriesTheFactoryParametersWhichOnlyTheServiceLevelLoads)
{
    // Each value must differ from what a new GL200 holds, or a skipped parameter could not be told
    // from a loaded one. The ASSERT_NE below stops the test if a default ever matches.
    const std::map<int, float> factory{{40, 3},   {42, 100},    {43, 1},    {45, 777}, {46, 600},
                                       {47, 1.25f}, {48, 2.5f}, {49, 2},    {50, -10}};
    TDev_HartOstGL200 *source = AddGL200(69);
    for (const auto &[p, v] : factory)
        P(source, p)->AssignValueFromDevice(v);
    // An ordinary parameter that must arrive in each of the three cases, which shows that the load
    // did run when the factory values stay as they were.
    P(source, 5)->AssignValueFromDevice(2500);
    EditorOf(source)->SaveToFile(Path("user.par"));
    auto service = EditorOf(source);
    // Widens the groups before the save; user.par above was written with the editor's default
    // groups and so carries no factory values.
    service->SetFileGroups(gl200::ServiceParameterFileGroups);
    service->SaveToFile(Path("service.par"));
    struct C
    {
        const char *File;
        uint8_t Level;
        bool Factory;
    };
    // The first case shows that the service level alone adds nothing if the file lacks the group,
    // the second that file and level together load it, the third that the level holds it back.
    for (const C &c : {C{"user.par", UserSecurityLevel_Service, false}, C{"service.par", UserSecurityLevel_Service, true},
                       C{"service.par", UserSecurityLevel_Normal, false}}) {
        SCOPED_TRACE(std::string(c.File) + " at level " + std::to_string(c.Level));
        TNetFixture fix(false);
        TDev_HartOstGL200 *target = AddGL200(fix, 69);
        std::map<int, float> before;
        for (const auto &[p, v] : factory) {
            before[p] = P(target, p)->Value();
            ASSERT_NE(before[p], v) << p;
        }
        auto editor = EditorOf(target);
        editor->SetUserSecurityLevel(c.Level);
        const bool leftOut = c.Level == UserSecurityLevel_Normal;
        if (leftOut)
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Your user level may not change these parameters"));
        // Leaving parameters out still counts as a successful load: the result is 1 at the normal
        // level too.
        EXPECT_EQ(editor->LoadFromFile(false, Path(c.File)), 1);
        EXPECT_FLOAT_EQ(P(target, 5)->Value(), 2500);
        for (const auto &[p, v] : factory)
            EXPECT_FLOAT_EQ(P(target, p)->Value(), c.Factory ? v : before[p]) << p;
        if (leftOut) {
            // Requests pile up over the cases, so the last one belongs to this load. The check
            // comes first because back() on an empty list is undefined.
            ASSERT_FALSE(Dialogs.Requests().empty());
            const QString told = Dialogs.Requests().back().Text;
            for (const auto &[p, v] : factory)
                EXPECT_TRUE(told.contains(P(target, p)->ShortCaption())) << p << " " << told.toStdString();
            EXPECT_FALSE(told.contains(P(target, 5)->ShortCaption())) << told.toStdString();
        }
    }
}

// The refusal has to come from the maker and type in the file's header, before the content
// matters: the single parameter in the file is just there to make it a complete one.
TEST_F(GL200ParameterEditor, AnotherMakersOrAnotherTypesFileIsRefusedWithItsMessage)
{
    TDev_HartOstGL200 *device = AddGL200(69);
    FillTable(device, 2, 2);
    EditorOf(device)->SaveToFile(Path("own.par"));
    struct C
    {
        uint16_t Maker, Type;
    };
    // The first case has the right type from a maker that is not accepted; the second has a maker
    // whose GL200 files do load, but another type.
    for (const C &c : {C{70, 236}, C{151, 10}}) {
        SCOPED_TRACE(c.Maker);
        // A file of another device.
        TParameterHolder content;
        TParameterItem *item = content.Parameters()->AddUsed();
        item->SetParameterNumberID(1);
        item->SetParamGroup(pt_Normal);
        item->SetValueType(t_pvalue_single);
        item->SetValue(1);
        item->SetChecked(true);
        TDeviceIdentData info;
        info.SetFactoryID(c.Maker);
        info.SetTypeID(c.Type);
        TParameterSaveAndLoader saver;
        // The saver is given the addresses of content and info, so both are declared before it and
        // outlive it.
        saver.SetSaveLoadParameterHolder(&content);
        saver.SetDeviceInfo(&info);
        const QString file = Path("other.par");
        ASSERT_EQ(saver.SaveToFile(file, true), 1);
        const float before = P(device, gl200::VMTPointCountP)->Value();
        auto editor = EditorOf(device);
        const QString known = GetDevTypeStrByID(c.Type, c.Maker);
        // Which message is due depends on whether the name tables know this maker and type. The
        // test asks the same table instead of fixing the text, so it holds if a name is added.
        Dialogs.ExpectMessageDlg(mrOk, known.isEmpty()
                                           ? TDevOstGL200ParameterEditorForm::UnknownTypeText(info.TypeName(), c.Type)
                                           : TDevOstGL200ParameterEditorForm::MismatchText(
                                                 editor->DeviceInfo()->TypeName(), known));
        EXPECT_EQ(editor->LoadFromFile(false, file), 0);
        EXPECT_FLOAT_EQ(P(device, gl200::VMTPointCountP)->Value(), before);
        EXPECT_EQ(device->Engine()->VMTTable()->GetTableSize(), 2);
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    }
}

TEST_F(GL200ParameterEditor, AFileWhoseP21DoesNotCountItsPairsFailsAndChangesNothing)
{
    // Loaded without the window and through its "Load from file..." button: either way
    // nothing is left to apply or download.
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "button" : "LoadFromFile");
        TNetFixture fix(false);
        TDev_HartOstGL200 *device = AddGL200(fix, 69);
        FillTable(device, 2, 3); // P21 says 3, the file carries 2 pairs
        EditorOf(device)->SaveToFile(Path("bad.par"));
        // Changed after the save so that a partial load shows: it would leave a P21 of 3 or a
        // table of 2 points instead of 5 and 5.
        FillTable(device, 5, 5);
        auto editor = EditorOf(device);
        // On the button's path the file dialog comes before the message, so it is scripted first.
        if (button)
            Dialogs.ExpectOpenFile(Path("bad.par"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Errors found during the verification of the loaded settings!"));
        if (button) {
            // A click returns no result, so this path is judged by the dialogs, the buttons and
            // the device's values checked below.
            editor->LoadFromFileGomb->click();
        } else {
            EXPECT_EQ(editor->LoadFromFile(true, Path("bad.par")), 0);
        }
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_FALSE(editor->ApplyAllGomb->isEnabled());
        EXPECT_FALSE(editor->DownloadToDeviceGomb->isEnabled());
        if (button) {
            editor->show();
            gl200test::ShotOf(editor.get(), QStringLiteral("gl200_editor_refused_file"));
        }
        EXPECT_FLOAT_EQ(P(device, gl200::VMTPointCountP)->Value(), 5.0f);
        EXPECT_EQ(device->Engine()->VMTTable()->GetTableSize(), 5);
    }
}

TEST_F(GL200ParameterEditor, ADamagedFileIsRefusedWithTheEditorsMessageAndChangesNothing)
{
    TDev_HartOstGL200 *device = AddGL200(69);
    FillTable(device, 3, 3);
    EditorOf(device)->SaveToFile(Path("good.par"));
    const QByteArray good = Read(Path("good.par"));
    ASSERT_FALSE(good.isEmpty());
    QString text = QString::fromUtf8(good);
    // Keeps everything up to the opening quote of P201's value and replaces the value itself,
    // giving Value="x1.5". The [^>]* keeps the match inside that one element.
    text.replace(QRegularExpression(QStringLiteral(R"((ID="201"[^>]*Value=")[^"]*")")), QStringLiteral("\\1x1.5\""));
    const QByteArray notANumber = text.toUtf8();
    // If the pattern stopped matching the file's layout, this case would load an undamaged file;
    // the test ends here instead.
    ASSERT_NE(notANumber, good);
    std::vector<std::pair<std::string, QByteArray>> cases{{"P201 not a number", notANumber}};
    for (int k = 1; k < 12; ++k) {
        // Cuts after 1/12 to 11/12 of the file: 1200 bytes would give 100, 200 and so on up to
        // 1100. The loop stops before 12 because that would be the whole, valid file.
        const qsizetype at = good.size() * k / 12;
        cases.emplace_back("cut at " + std::to_string(at), good.left(at));
    }
    FillTable(device, 5, 5);
    P(device, 5)->AssignValueFromDevice(1234);
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        Write(Path("damaged.par"), bytes);
        auto editor = EditorOf(device);
        // No text is given because the message depends on where the damage lies; the three
        // accepted ones are checked after the load.
        Dialogs.ExpectMessageDlg(mrOk);
        EXPECT_EQ(editor->LoadFromFile(false, Path("damaged.par")), 0);
        ASSERT_TRUE(Dialogs.AllAnsweredAsScripted());
        const QString told = Dialogs.Requests().back().Text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("File load error")) || told.startsWith(QStringLiteral("The file format"))
                    || told.contains(QStringLiteral("Errors found during the verification")))
            << told.toStdString();
        EXPECT_FALSE(editor->ApplyAllGomb->isEnabled());
        EXPECT_FLOAT_EQ(P(device, gl200::VMTPointCountP)->Value(), 5.0f);
        EXPECT_FLOAT_EQ(P(device, 5)->Value(), 1234.0f);
        EXPECT_EQ(device->Engine()->VMTTable()->GetTableSize(), 5);
    }
}


// A file whose tank height is beyond its limit fails the check: the editor's list names
// the value as too large, nothing is left to apply and the device keeps its value.
TEST_F(GL200ParameterEditor, AValueBeyondItsLimitIsNamedInTheEditorsList)
{
    TDev_HartOstGL200 *device = AddGL200(69);
    P(device, 5)->AssignValueFromDevice(3000);
    TParameterHolder content;
    TParameterItem *item = content.Parameters()->AddUsed();
    item->SetParameterNumberID(5);
    item->SetParamGroup(pt_Normal);
    // Takes the type from the device's own P05, so the value's size is the one thing wrong with
    // it.
    item->SetValueType(P(device, 5)->ValueType());
    // Above the 60000 that the refusal messages further down give as the upper limit of P05.
    item->SetValue(99999);
    item->SetChecked(true);
    TDeviceIdentData info;
    info.SetFactoryID(69);
    info.SetTypeID(236);
    TParameterSaveAndLoader saver;
    saver.SetSaveLoadParameterHolder(&content);
    saver.SetDeviceInfo(&info);
    ASSERT_EQ(saver.SaveToFile(Path("wrong.par"), true), 1);

    auto editor = EditorOf(device);
    Dialogs.ExpectOpenFile(Path("wrong.par"));
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Errors found during the verification of the loaded settings!"));
    editor->LoadFromFileGomb->click();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_FALSE(editor->ApplyAllGomb->isEnabled());
    EXPECT_FALSE(editor->DownloadToDeviceGomb->isEnabled());
    editor->resize(1100, 600); // the status column shows the whole text
    editor->show();
    // The row is looked up by parameter number, not by position, and stays null if the list does
    // not show P05; the assertion below then ends the test before the row is used.
    const TParameterListRow *tankHeight = nullptr;
    for (const TParameterListRow *row : editor->ParameterListFrame()->Rows())
        if (row->Number() == 5)
            tankHeight = row;
    ASSERT_NE(tankHeight, nullptr);
    EXPECT_EQ(tankHeight->text(3), QStringLiteral("The parameter is outside the allowable range, the value is too large"));
    gl200test::ShotOf(editor.get(), QStringLiteral("gl200-editor-wrong-value"));
    EXPECT_FLOAT_EQ(P(device, 5)->Value(), 3000.0f);
}

namespace {

// A GL200 parameter file of the older single-file layout (no checksum) with these items.
QByteArray OlderLayoutGL200File(const QByteArray &aItems, int aCount)
{
    // The items go in as they are, and aCount must match their number because nothing here counts
    // them. The header names a comma as the decimal separator, so values in the items are written
    // like "-0,5".
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameter_Settings_File><Header>"
                      "<Title>parameter list</Title><Version>DTM Verimo2.1.2.42 szerint</Version>"
                      "<ModuleVersion>4.7.0</ModuleVersion><LocalSettings DecimalSeparator=\",\" "
                      "ListItemSeparator=\";\" DateFormat=\"yyyy.MM.dd\" DateSeparator=\".\" TimeFormat=\"h:mm:ss\" "
                      "TimeSeparator=\":\" /><Creation Date=\"2019.05.14\" Time=\"9:41:07\" /><DeviceDatas>"
                      "<FactoryInfo FactoryID=\"151\" FactoryName=\"OSTRAND\" /><TypeInfo TypeID=\"236\" "
                      "TypeName=\"GL200\" /><SerialNumber /><Tag /><Descriptor /><Messages /><Date>2019.05.14.</Date>"
                      "</DeviceDatas><Record_Number>")
           + QByteArray::number(aCount) + "</Record_Number><CRC_Checksum /></Header><Parameters_Data>" + aItems
           + "</Parameters_Data></Parameter_Settings_File>";
}

} // namespace

// A refused file says, below the editor's message, which parameter the device refuses,
// the file's value and what the device takes; the device keeps its values.
TEST_F(GL200ParameterEditor, ARefusedFileNamesTheParameterItsValueAndWhatTheDeviceTakes)
{
    const struct {
        const char *Name;
        QByteArray Bytes;
        // One whole line of the message, not a part of it. The value appears as it was read:
        // "-0,5" in the file is told as -0.5, and a text is shown in quotes.
        const char *Told;
    } cases[] = {
        {"an older-layout file with P5 = 9000000",
         OlderLayoutGL200File(R"(<Item ID="5" Type="0" Value="9000000" />)", 1),
         "P05 (Tank height (1.1.1)) = 9000000: the device takes 0 to 60000."},
        {"a negative tank height", OlderLayoutGL200File(R"(<Item ID="5" Type="0" Value="-0,5" />)", 1),
         "P05 (Tank height (1.1.1)) = -0.5: the device takes 0 to 60000."},
        {"a text for the tank height", OlderLayoutGL200File(R"(<Item ID="5" Type="3" Value="high" />)", 1),
         "P05 (Tank height (1.1.1)) = \"high\": the device takes a number."},
        {"a P21 of three points with one pair",
         OlderLayoutGL200File(R"(<Item ID="21" Type="0" Value="3" /><Item ID="200" Type="0" Value="100" />)"
                              R"(<Item ID="201" Type="0" Value="1" />)",
                              3),
         "P21 (VMT point number) = 3: the file carries the pairs of 1 points of the volume table."},
    };
    // One device serves all the cases, so its tank height of 3000 must survive each refusal in
    // turn.
    TDev_HartOstGL200 *device = AddGL200(69);
    P(device, 5)->AssignValueFromDevice(3000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Write(Path("refused.par"), c.Bytes);
        auto editor = EditorOf(device);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Errors found during the verification of the loaded settings!"));
        EXPECT_EQ(editor->LoadFromFile(false, Path("refused.par")), 0);
        ASSERT_TRUE(Dialogs.AllAnsweredAsScripted());
        // Split into lines so that contains() on the list asks for an exact line; a message with
        // extra words around the expected text would fail.
        const QStringList told = Dialogs.Requests().back().Text.split(QLatin1Char('\n'));
        ASSERT_GE(told.size(), 4) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(told.front(), QStringLiteral("Attention!"));
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.Told))) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_FLOAT_EQ(P(device, 5)->Value(), 3000.0f);
    }
}
