// The T400 programming windows end to end: after Detect All the device list's own
// identification reads each device's factory table, and each variant opens the window
// of its model and label from the device list, reads, writes a parameter and reads it
// back; the echo diagram opens from the window's "Echo Map" page; a silent device or a
// short reply leaves what the windows show.

#include "T400FamilyOnSim.h"
#include "../echo_common/EchoPrgWindowTestFixture.h"

#include "LineLostOnSim.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoDevErrorMasksHolders.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "EchoParamFrames.h"
#include "HARTOstT400.h"
#include "HartSimT400.h"
#include "DevIdentFrames.h"
#include "LoggerFrames.h"
#include "MyBaseControlForDTM.h"
#include "MyEMHCheckBox.h"
#include "MyPHSpinEdit.h"
#include "PageControls.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "RealParamItems.h"
#include "T400EchoListMapWForm.h"
#include "T400PrgWindows.h"
#include "T400Windows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <algorithm>
#include <atomic>
#include <memory>

namespace t400prgwindowsonmainformtest {

using namespace t400familyonsim;

constexpr int32_t P4Item = 12; // the zero-level distance of the window's model

struct T400PrgWindowsOnMainForm : T400FamilyOnSim
{
    // Detect All; the device list then identifies every device by itself.
    void OpenIdentified()
    {
        Open();
        for (int row = 0; row < 4; ++row) {
            ASSERT_NE(T400(row), nullptr) << row;
            THART_OstT400 *e = T400(row)->Engine();
            ASSERT_TRUE(testutil::waitFor([e] { return e->FactoryIDTables()->Valid(); }, 30000)) << row;
        }
        ASSERT_TRUE(Idle(30000));
    }
    void InWindow(int aRow, bool aByDoubleClick, const std::function<void(THARTOstT400PrgWForm *)> &aBody)
    {
        InPrgWindow<THARTOstT400PrgWForm>(aRow, aByDoubleClick, aBody);
    }
    static double ModelP4(THARTOstT400PrgWForm *w) { return echoprgwindowtest::ModelValue(w, P4Item); }
    static TValueSpinEdit *P4Edit(THARTOstT400PrgWForm *w)
    {
        auto *row = qobject_cast<TMyPHSpinEditForDTM *>(w->ProfileRow(QStringLiteral("ZeroLevelDist")));
        EXPECT_NE(row, nullptr);
        return row ? row->ValueSpinEdit() : nullptr;
    }
    // The user types a zero-level distance on the Measurement configuration page.
    static void TypeP4(THARTOstT400PrgWForm *w, double aValue)
    {
        TValueSpinEdit *edit = P4Edit(w);
        ASSERT_NE(edit, nullptr);
        echoprgwindowtest::TypeValue(edit, aValue);
    }
    double DeviceP4(int aRow) const { return Sim.Device(aRow).Maker->Parameters.at(4).Value; }
    // Every request of the row's device goes unanswered while aSilent holds.
    void SilenceWhile(int aRow, std::shared_ptr<std::atomic<bool>> aSilent)
    {
        Sim.SetFaultScript([aRow, aSilent](int aIndex, const THARTFrame &, int) -> std::optional<THartSimFault> {
            if (aIndex != aRow || !*aSilent)
                return std::nullopt;
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
    }
};

// Each variant's own window: the model by the factory table's sub code and sub type,
// the label by the device object. The window reads the device, a P4 typed on the
// Measurement configuration page goes to the device with Send, and the window opened
// again by the other way reads it back.
TEST_F(T400PrgWindowsOnMainForm, EachVariantOpensItsOwnWindowWritesP4AndReadsItBack)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        int Row;
        const char *Class;
        const char *Caption;
        double P4;
    } variants[] = {
        {TR400Row, "THARTOstT400PrgWForm", "Ostrand - TR400 BrambleVANE", 7.25},
        {TV800Row, "THARTOstTL800PrgWForm", "Ostrand - TV800 BrambleVANE", 8.5},
        {BrannickRow, "THARTOstTV400BrannickPrgWForm", "Brannick - HBV-2", 9.75},
        {GranielRow, "THARTOstT400GranielPrgWForm", "Graniel - K50 Non-Contact Radar", 11.0},
    };
    for (const auto &v : variants) {
        SCOPED_TRACE(v.Class);
        EXPECT_EQ(T400(v.Row)->ProgWindowClassName(), QLatin1String(v.Class));
        const double before = DeviceP4(v.Row);
        ASSERT_NE(before, v.P4);
        const int writes = Asked(v.Row, 132);
        InWindow(v.Row, false, [&](THARTOstT400PrgWForm *w) {
            EXPECT_STREQ(w->metaObject()->className(), v.Class);
            EXPECT_EQ(w->windowTitle(), QLatin1String(v.Caption));
            EXPECT_NEAR(ModelP4(w), before, 1e-4);
            w->SetUserSecurityLevel(127);
            TypeP4(w, v.P4);
            EXPECT_NEAR(ModelP4(w), v.P4, 1e-4);
            ASSERT_TRUE(w->SendGomb()->isEnabled());
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(30000));
            QCoreApplication::processEvents();
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            Shot(w, QStringLiteral("t400-prg-%1.png").arg(QLatin1String(v.Class)));
        });
        EXPECT_GT(Asked(v.Row, 132), writes);
        EXPECT_NEAR(DeviceP4(v.Row), v.P4, 1e-4);
        InWindow(v.Row, true, [&](THARTOstT400PrgWForm *w) {
            EXPECT_STREQ(w->metaObject()->className(), v.Class);
            EXPECT_NEAR(ModelP4(w), v.P4, 1e-4);
            EXPECT_NEAR(P4Edit(w)->Value(), v.P4, 1e-4);
        });
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
}

// A TR400 without the radar bit of its feature sub code is a TV400: its sub type is 0.
TEST_F(T400PrgWindowsOnMainForm, ADeviceOfSubTypeZeroOpensTheTV400Window)
{
    Sim.ModifyDevice(TR400Row, [](THartSimDevice &d) { d.State<THartSimT400State>()->FWFeatureSubCode = 0; });
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    InWindow(TR400Row, true, [&](THARTOstT400PrgWForm *w) {
        EXPECT_STREQ(w->metaObject()->className(), "THARTOstTV400PrgWForm");
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - TV400 BrambleVANE"));
        EXPECT_NEAR(ModelP4(w), DeviceP4(TR400Row), 1e-4);
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The settings file of the TR400's window: saved, the value changed, loaded again.
TEST_F(T400PrgWindowsOnMainForm, TheSettingsFileSavedAndLoadedBringsBackTheValues)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = Folder.filePath(QStringLiteral("tr400.par"));
    InWindow(TR400Row, false, [&](THARTOstT400PrgWForm *w) {
        w->SetUserSecurityLevel(127);
        const double read = ModelP4(w);
        Dialogs.ExpectSaveFile(file);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("saved successfully"));
        w->SaveToFileAction()->trigger();
        ASSERT_TRUE(Dialogs.AllAnsweredAsScripted());
        TypeP4(w, read + 2);
        ASSERT_NEAR(ModelP4(w), read + 2, 1e-4);
        Dialogs.ExpectOpenFile(file);
        w->LoadFromFileAction()->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->GetLastDevSettingsLoadFromFileIsOk());
        EXPECT_NEAR(ModelP4(w), read, 1e-4);
        EXPECT_NEAR(P4Edit(w)->Value(), read, 1e-4);
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
}

// One parameter, one value: a rate the device gives without a unit shows with the
// model's unit, a rate it does not report (P27 left out) shows the parameter list's value
// on the page too, and a settings file loaded back, whose parameters carry no units,
// leaves every unit label as it was.
TEST_F(T400PrgWindowsOnMainForm, EveryParameterShowsOneValueWithItsUnitAfterAReadAndAFileLoad)
{
    Sim.ModifyDevice(TR400Row, [](THartSimDevice &d) {
        d.Maker->Parameters[26] = {3.5, 0, 2};
        d.Maker->Parameters.erase(27);
    });
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = Folder.filePath(QStringLiteral("tr400-units.par"));
    const QStringList rows = {QStringLiteral("LevelElevationRate"), QStringLiteral("LevelDescentRate"),
                              QStringLiteral("DampingTime"), QStringLiteral("ZeroLevelDist"),
                              QStringLiteral("TotalTankVolume")};
    InWindow(TR400Row, false, [&](THARTOstT400PrgWForm *w) {
        const auto unitOf = [w](const QString &aRow) {
            const auto *row = qobject_cast<TMyBaseControlForDTM *>(w->ProfileRow(aRow));
            return row && row->UnitLabel() ? row->UnitLabel()->text() : QStringLiteral("(no row)");
        };
        QStringList units;
        for (const QString &row : rows)
            units << unitOf(row);
        EXPECT_EQ(units, (QStringList{QStringLiteral("m/h"), QStringLiteral("m/h"), QStringLiteral("sec"),
                                      QStringLiteral("m"), QStringLiteral("litre")}));
        EXPECT_DOUBLE_EQ(echoprgwindowtest::Record(w, 26)->Value(), 3.5);
        float flat = -1;
        ASSERT_TRUE(w->ParameterHolder()->Parameters()->GetPValue(27, flat));
        EXPECT_DOUBLE_EQ(echoprgwindowtest::Record(w, 27)->Value(), double(flat));
        w->SetUserSecurityLevel(127);
        Dialogs.ExpectSaveFile(file);
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("saved successfully"));
        w->SaveToFileAction()->trigger();
        Dialogs.ExpectOpenFile(file);
        w->LoadFromFileAction()->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->GetLastDevSettingsLoadFromFileIsOk());
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(unitOf(rows[i]), units[i]) << rows[i].toStdString();
        EXPECT_DOUBLE_EQ(echoprgwindowtest::Record(w, 26)->Value(), 3.5);
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
}

// The "Echo Map" page reads the echo and opens the echo diagram, which draws it and
// reads it again with its Refresh.
TEST_F(T400PrgWindowsOnMainForm, TheEchoMapPageReadsTheEchoAndOpensTheEchoDiagram)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    TEchoInfoStorageHolder *storage = T400(TR400Row)->Engine()->EchoInfoStorageHolder();
    InWindow(TR400Row, true, [&](THARTOstT400PrgWForm *w) {
        w->SetBasicAdvancedMode(false);
        w->PageControl()->setCurrentWidget(w->EchoMapPage());
        QCoreApplication::processEvents();
        TT400EchoListMapFrame *frame = w->EchoListMapFrame();
        frame->Action(QStringLiteral("Action_GetEchoFromDev"))->trigger();
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(storage->EchoList()->Count(), 2);
        ASSERT_GT(storage->EchoMap(0)->Count(), 0);
        QAction *show = frame->Action(QStringLiteral("Action_ShowDiagram"));
        ASSERT_TRUE(show->isEnabled());
        show->trigger();
        QCoreApplication::processEvents();
        auto *diagram = dynamic_cast<TT400EchoListMapWForm *>(frame->GetEchoListMapDiagramForm());
        ASSERT_NE(diagram, nullptr);
        EXPECT_TRUE(diagram->isVisible());
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(diagram->EchoListMapChart()->Series(2)->Count(), storage->EchoMap(0)->Count());
        Shot(w, QStringLiteral("t400-prg-echo-map-page.png"));
        Shot(diagram, QStringLiteral("t400-prg-echo-diagram.png"));

        const int before = Asked(TR400Row);
        diagram->ExecuteRefresh();
        ASSERT_TRUE(testutil::waitFor([&] { return Asked(TR400Row) > before; }, 10000));
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(diagram->EchoListMapChart()->Series(2)->Count(), storage->EchoMap(0)->Count());
        diagram->close();
    });
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
}

// A device that falls silent during the window's read: the read ends with the
// window's error message, the values shown stay, and the next read fills them again.
TEST_F(T400PrgWindowsOnMainForm, ASilentDeviceDuringTheReadLeavesTheValuesShown)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    const auto silent = std::make_shared<std::atomic<bool>>(false);
    SilenceWhile(TR400Row, silent);
    InWindow(TR400Row, false, [&](THARTOstT400PrgWForm *w) {
        const double shown = ModelP4(w);
        const QString text = P4Edit(w)->text();
        *silent = true;
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: No answer!"));
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(Idle(60000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_NEAR(ModelP4(w), shown, 1e-4);
        EXPECT_EQ(P4Edit(w)->text(), text);

        *silent = false;
        Sim.ModifyDevice(TR400Row, [](THartSimDevice &d) { d.Maker->Parameters.at(4).Value = 5.5; });
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(Idle(60000));
        QCoreApplication::processEvents();
        EXPECT_NEAR(ModelP4(w), 5.5, 1e-4);
    });
    Sim.SetFaultScript({});
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// TR400's window opened again after the device's P4 changed, its first read cut by the
// device falling silent after P0..P9: the pages' rows of P0..P9 show the device's values
// (P4 the new one), the rows whose parameters the read did not bring show "-" as the
// Parameters list does, not the values of the window's previous opening, and the window
// says that the read ended early. A read that brings some of them shows those again.
// The user types into a row that shows "-" the value held underneath (the previous opening's):
// it is an edit all the same: the row and the Parameters list show it, and it is marked to send.
static void ExpectTypingTheValueUnderneathIsAnEdit(THARTOstT400PrgWForm *w)
{
    TParameterItems *flat = w->ParameterHolder()->Parameters();
    for (TMyPHSpinEditForDTM *row : w->findChildren<TMyPHSpinEditForDTM *>()) {
        TBaseParamItem *item = row->GetParameterItem();
        TParameterItem *parameter = item ? flat->GetItemByPID(item->ParameterNumberID()) : nullptr;
        TValueSpinEdit *edit = row->ValueSpinEdit();
        if (!parameter || !ParameterValueNotRead(*parameter) || !edit->isEnabled() || edit->isReadOnly() ||
            !parameter->IsWritableMe(w->UserSecurityLevel()) || edit->text() != QLatin1String("-"))
            continue;
        double underneath = 0;
        const QString typed = item->GetValueAsFloat(underneath) ? QLocale().toString(underneath, 'f', edit->Decimal())
                                                                : QString();
        if (typed.isEmpty() || QLocale().toDouble(typed) != underneath)
            continue;
        SCOPED_TRACE(testing::Message() << "P" << parameter->ParameterNumberID() << " " << typed.toStdString());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NE(edit->text(), QStringLiteral("-"));
        EXPECT_FALSE(ParameterValueNotRead(*parameter));
        EXPECT_TRUE(parameter->Checked());
        EXPECT_FLOAT_EQ(parameter->Value(), float(underneath));
        return;
    }
    ADD_FAILURE() << "no row to type into shows \"-\"";
}

// The simulation group's controls that show a parameter (the mode, the values, their units).
static QList<QWidget *> SimulationControls(THARTOstT400PrgWForm *w)
{
    QList<QWidget *> controls;
    auto *frame = w->findChild<TSzimulaciosSettingsFrame *>();
    EXPECT_NE(frame, nullptr);
    if (frame)
        for (QWidget *control : frame->findChildren<QWidget *>())
            if (pagecontrols::ShownParameter(control) >= 0)
                controls << control;
    EXPECT_EQ(controls.size(), 7);
    return controls;
}

// Those of them that show a value, by name: a line chosen, a text other than "-".
static QStringList SimulationControlsShowingAValue(THARTOstT400PrgWForm *w)
{
    QStringList showing;
    for (QWidget *control : SimulationControls(w)) {
        const auto *list = qobject_cast<QComboBox *>(control);
        const auto *edit = qobject_cast<QLineEdit *>(control);
        const auto *label = qobject_cast<QLabel *>(control);
        const QString text = (edit ? edit->text() : label ? label->text() : QString()).trimmed();
        if (list ? list->currentIndex() >= 0 : !text.isEmpty() && text != QLatin1String("-"))
            showing << control->objectName() + QStringLiteral(" \"") + (list ? list->currentText() : text) + '"';
    }
    return showing;
}

TEST_F(T400PrgWindowsOnMainForm, AFirstReadCutInTheMiddleShowsWhatItDidNotBringAsNotRead)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    QString hardware, software;
    InWindow(TR400Row, false, [&](THARTOstT400PrgWForm *w) { // the previous opening
        hardware = w->DeviceInfoBox()->DeviceHW_Version();
        software = w->DeviceInfoBox()->DeviceSW_Version();
    });
    ASSERT_FALSE(hardware.isEmpty());
    ASSERT_FALSE(software.isEmpty());
    Sim.ModifyDevice(TR400Row, [](THartSimDevice &d) { d.Maker->Parameters.at(4).Value = 5.5; });
    mainformsim::SilenceFromParameter(*this, TR400Row, 10);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early"));
    InWindow(TR400Row, false, [&](THARTOstT400PrgWForm *w) {
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_NEAR(ModelP4(w), 5.5, 1e-4);
        EXPECT_NE(P4Edit(w)->text(), QStringLiteral("-"));
        const auto [notRead, read] = echoprgwindowtest::ExpectRowsShowWhatTheReadLeftOut(w);
        EXPECT_GT(notRead, 0);
        EXPECT_GT(read, 0);
        // Nor do the error mask boxes (P38, P39) and the device information box's versions
        // (P95, P96, P98) show what the previous opening read.
        for (const auto *boxes : {&w->ErrorMaskBoxesP38(), &w->ErrorMaskBoxesP39()})
            for (TMyErrorMasksCheckBox *box : *boxes)
                EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << box->objectName().toStdString();
        const uint32_t p38 = w->ErrorMasksP38()->ErrorMasksValue();
        w->ErrorMaskBoxesP38().first()->Toggle(); // a click over a mask not read sends nothing
        EXPECT_EQ(w->ErrorMasksP38()->ErrorMasksValue(), p38);
        EXPECT_FALSE(w->ParameterHolder()->Parameters()->GetItemByPID(38)->Checked());
        EXPECT_EQ(w->DeviceInfoBox()->DeviceHW_Version(), QString());
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QString());
        // Nor does the Special page's simulation group (P84..P88, the units of P86 and P87).
        EXPECT_EQ(SimulationControlsShowingAValue(w), QStringList());
        // A VMT mode not read warns of nothing on the tank page.
        const auto *vmtWarning = w->TankSiloFrm()->findChild<QWidget *>(QStringLiteral("Top0MsgGroupBox"));
        ASSERT_NE(vmtWarning, nullptr);
        EXPECT_FALSE(vmtWarning->isVisibleTo(w->TankSiloFrm()));
        ExpectTypingTheValueUnderneathIsAnEdit(w);

        Sim.SetFaultScript({});
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(Idle(60000));
        QCoreApplication::processEvents();
        EXPECT_LT(echoprgwindowtest::ExpectRowsShowWhatTheReadLeftOut(w).first, notRead);
        EXPECT_EQ(w->ErrorMasksP38()->ErrorMasksValue(), uint32_t(Sim.Device(TR400Row).Maker->Parameters.at(38).Value));
        for (TMyErrorMasksCheckBox *box : w->ErrorMaskBoxesP38())
            EXPECT_NE(box->checkState(), Qt::PartiallyChecked) << box->objectName().toStdString();
        EXPECT_EQ(w->DeviceInfoBox()->DeviceHW_Version(), hardware);
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), software);
        EXPECT_EQ(SimulationControlsShowingAValue(w).size(), SimulationControls(w).size());
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The line lost while TR400's window reads at its opening (Device Settings): one box, the
// device list's in English, as while polling; none of the window's own with the line's text.
TEST_F(T400PrgWindowsOnMainForm, TheLineLostDuringTheFirstReadIsToldOnceInEnglish)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    mainformsim::TLineLoss line(*this);
    auto ran = line.LoseTheLineInTheNextWindowsRead([](int aIndex, const THARTFrame &) { return aIndex == TR400Row; });
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), TR400Row));
    ASSERT_TRUE(*ran);
    line.ExpectOneBoxInEnglish(0);
}

// P04 and P05 typed on the Measurement configuration page and sent; the line lost right
// after the device acknowledged P04: one box, the device list's in English; P04 is the
// device's and no longer marked, P05 stays marked in the model and for the next Send.
TEST_F(T400PrgWindowsOnMainForm, TheLineLostDuringASendKeepsWhatTheDeviceDidNotAcknowledgeMarked)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    const double p05 = Sim.Device(TR400Row).Maker->Parameters.at(5).Value;
    mainformsim::TLineLoss line(*this);
    InWindow(TR400Row, false, [&](THARTOstT400PrgWForm *w) {
        w->SetUserSecurityLevel(127);
        TypeP4(w, 7.25);
        auto *minimum = qobject_cast<TMyPHSpinEditForDTM *>(w->ProfileRow(QStringLiteral("MinimumP05")));
        ASSERT_NE(minimum, nullptr);
        echoprgwindowtest::TypeValue(minimum->ValueSpinEdit(), p05 + 0.5);
        line.HoldNext([](int aIndex, const THARTFrame &r) {
            return aIndex == TR400Row && r.Command == 132 && !r.Data.isEmpty() && uint8_t(r.Data[0]) == 5;
        });
        const size_t before = Dialogs.Requests().size();
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(mainformsim::PortLostText));
        w->SendGomb()->click();
        line.LoseTheLineWhileHeld();
        line.ExpectOneBoxInEnglish(before + 1);
        QCoreApplication::processEvents();
        TParameterItems *flat = w->ParameterHolder()->Parameters();
        EXPECT_FALSE(flat->GetItemByPID(4)->ValueChanged());
        EXPECT_FALSE(flat->GetItemByPID(4)->CheckedForDownloadUpload());
        EXPECT_FALSE(echoprgwindowtest::Record(w, 4)->ValueChanged());
        EXPECT_TRUE(flat->GetItemByPID(5)->ValueChanged());
        EXPECT_TRUE(flat->GetItemByPID(5)->CheckedForDownloadUpload());
        EXPECT_TRUE(echoprgwindowtest::Record(w, 5)->ValueChanged());
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
    });
    EXPECT_NEAR(DeviceP4(TR400Row), 7.25, 1e-4);
    EXPECT_NEAR(Sim.Device(TR400Row).Maker->Parameters.at(5).Value, p05, 1e-4);
}

// A short reply to command 141 during polling: the cycle is an error, the values the
// measurement window shows stay, and the next good cycle shows the device again.
TEST_F(T400PrgWindowsOnMainForm, AShortPollingReplyLeavesTheMeasurementWindowsValues)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    TDev_HARTOstT400 *tr = T400(TR400Row);
    ASSERT_NE(tr, nullptr);
    StopPolling();
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), TR400Row));
    // Once a whole good reply to 141 is shown: the cycle asks the next one only after it.
    ASSERT_TRUE(PollUntil(TR400Row, [this, tr] {
        auto *m = dynamic_cast<THARTOstT400MeasWForm *>(tr->DeviceMeasWin());
        return m && m->PrimaryValueStaticText->text() == QStringLiteral("6.400 m") && Asked(TR400Row, 141) >= 2;
    }));
    auto *meas = dynamic_cast<THARTOstT400MeasWForm *>(tr->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    const QString status = meas->ERStatusStaticText->text();
    const QString totals = meas->TOT1TOT2StaticText->text();

    THartSimFault shortReply;
    shortReply.TruncateBytes = 30;
    const int before = Asked(TR400Row, 141);
    Sim.SetFault(TR400Row, 141, shortReply);
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(TR400Row, 141) >= before + 2; }, 20000));
    QCoreApplication::processEvents();
    // The device list's log names the refused reply.
    const QStringList log = NodeLogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString &aLine) {
        return aLine.contains(QLatin1String("HART: LENGTH")) && aLine.contains(QLatin1String("Cmd: 141"));
    }));
    EXPECT_EQ(meas->PrimaryValueStaticText->text(), QStringLiteral("6.400 m"));
    EXPECT_EQ(meas->TOT1TOT2StaticText->text(), totals);

    Sim.ClearFault(TR400Row, 141);
    Sim.ModifyDevice(TR400Row, [](THartSimDevice &d) {
        d.PV().Value = 5.2f;
        d.Maker->Level = 5.2f;
    });
    EXPECT_TRUE(testutil::waitFor([meas] { return meas->PrimaryValueStaticText->text() == QStringLiteral("5.200 m"); },
                                  20000))
        << meas->PrimaryValueStaticText->text().toStdString();
    EXPECT_EQ(meas->ERStatusStaticText->text(), status);
    StopPolling();
    Form.reset();
}

} // namespace t400prgwindowsonmainformtest
