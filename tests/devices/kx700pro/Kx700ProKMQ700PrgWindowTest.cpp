// The Kx700Pro (with its KR700 Pro and KV700 Pro texts) and KMQ700 programming windows
// over the scripted line answered by the simulator's devices: their form data, pages
// and lists, the table conversion, the version text, the simulation group and the
// calibration set button by level, the speed conversion, the bridge that keeps
// parameters above 255 to the model, and the relay box from the flat item.

#include "ParameterDeviceReply.h"
#include "HARTOstGenMBlock.h"
#include "KMQ700PrgWindows.h"
#include "../echo_common/EchoPrgWindowTestFixture.h"

#include "KMQ700Frames.h"

#include "DevIdentFrames.h"
#include "EchoParamFrames.h"
#include "EchoPrgRules.h"
#include "EchoTotalizerSimulationGroups.h"
#include "HARTOstKMQ700.h"
#include "HARTOstKx700Pro.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "ManufacturerUnitTable.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyEMHCheckBox.h"
#include "MyPHComboBox.h"
#include "MySpinEdit.h"
#include "PHV3BindingSettings.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"
#include "RealParamItems.h"
#include "ScriptedDialogService.h"
#include "ThresholdSettingsItemEditForm.h"
#include "VMTContainer.h"
#include "VMTFrame.h"
#include "VMTFrameV3.h"
#include "VMTOnOffFramesV3.h"
#include "VMTableListView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace kx700prokmq700prgwindowtest {

// The protected reactions a test calls directly.
template <class TBase> class TOpen : public TBase
{
    friend class THARTGenericPrgWForm;

public:
    using TBase::TBase;
    using TBase::SetVMTInputUnit;
    using TBase::RefreshAllParameterItems;
    using TBase::HwCodeParameterChanged;
    using TBase::UpdateFieldsFromParameter;
};

// An engine on the scripted line whose simulation state the test decides.
template <class TEngine> class TSimulating : public TEngine
{
public:
    using TEngine::TEngine;
};

struct TKx700ProWindow : echoprgwindowtest::TEchoPrgWindowFixture<THART_OstKx700Pro>
{
    TKx700ProWindow() : TEchoPrgWindowFixture(K700_EXAMPLE_FILE, 2, "DevOstKx700Pro_ParameterList") {}
};

struct TKMQ700Window : echoprgwindowtest::TEchoPrgWindowFixture<THART_OstKMQ700>
{
    TKMQ700Window() : TEchoPrgWindowFixture(KMQ700_EXAMPLE_FILE, 0, "DevOstKMQ700_ParameterList") {}
};

using echoprgwindowtest::V3;

TMyPHComboBoxForDTM *ListRow(THARTOstKx700ProPrgWForm *w, const char *aName)
{
    return qobject_cast<TMyPHComboBoxForDTM *>(w->ProfileRow(QString::fromLatin1(aName)));
}

// ------------------------------------------------------------ form data and pages

template <class TForm> void CheckTexts(TKx700ProWindow &f, const char *aClass)
{
    SCOPED_TRACE(aClass);
    auto w = f.Make<TForm>();
    const TKx700ProFormData &row = Kx700ProFormData(aClass);
    EXPECT_STREQ(w->Form().ClassName, aClass);
    EXPECT_EQ(w->windowTitle(), row.Caption);
    EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), row.DevicePageCaption);
    EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), row.DeviceName);
    EXPECT_TRUE(w->EnabledAutoValueConvertByUnitCodeVMT());
    EXPECT_EQ(w->MakerUnitTable()->UnitCodeTable()->Caption(), QStringLiteral("Kx700 Pro specific units"));
}

TEST(Kx700ProPrgWindow, EachFormShowsItsOwnTexts)
{
    TKx700ProWindow f;
    CheckTexts<THARTOstKx700ProPrgWForm>(f, "THARTOstKx700ProPrgWForm");
    CheckTexts<THARTOstKR700ProPrgWForm>(f, "THARTOstKR700ProPrgWForm");
    CheckTexts<THARTOstKV700ProPrgWForm>(f, "THARTOstKV700ProPrgWForm");
    const TKx700ProFormData &kr = Kx700ProFormData("THARTOstKR700ProPrgWForm");
    EXPECT_EQ(kr.Caption, QStringLiteral("Ostrand - KR700 Pro"));
    EXPECT_EQ(kr.DevicePageCaption, QStringLiteral("Device (KR700 Pro - CalderVane)"));
    EXPECT_EQ(Kx700ProFormData("THARTOstKV700ProPrgWForm").DeviceName, QStringLiteral("KV700 Pro - SorrelVane"));
}

TEST(Kx700ProPrgWindow, TheModelTheUnitTableAndThePagesAreTheKx700Pros)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    EXPECT_EQ(w->ParameterHolderV3()->Parameters()->Count(), 119);
    THMSUnitCodeTItems *units = w->MakerUnitTable()->UnitCodeTable()->TableItems();
    QList<int> codes;
    for (int32_t i = 0; i < units->Count(); ++i)
        codes << units->GetItem(i)->UnitCode();
    EXPECT_EQ(codes, (QList<int>{240, 241, 242, 243, 244, 245, 246}));
    EXPECT_EQ(w->MakerUnitTable()->UnitCodeTable()->DevTypeID(), 38669);
    ASSERT_NE(w->ErrorMaskPage(), nullptr);
    EXPECT_EQ(w->ErrorMaskBoxesP39().size(), 16);
    EXPECT_EQ(w->ErrorMaskBoxesP39().front()->objectName(), QStringLiteral("ErrorMaskValueSPEBit15"));
    EXPECT_NE(w->FlowFrm(), nullptr);
    EXPECT_EQ(w->ThresholdPage()->windowTitle(), QStringLiteral("Threshold settings"));
    EXPECT_LT(w->PageControl()->indexOf(w->ThresholdPage()), w->PageControl()->indexOf(w->EchoMapPage()));
    EXPECT_TRUE(w->ResetThresholdSettingsGomb()->isHidden());
    // No totaliser, factory reset or identification editor.
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("FactoryResetGroup")), nullptr);
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("IdentificationEditor")), nullptr);
    EXPECT_EQ(w->OCTableFrm()->TotalVolumeValueParamSettings()->ParameterNumberID(), 747);
}

TEST(KMQ700PrgWindow, TheModelTheUnitTableAndThePagesAreTheKMQ700s)
{
    TKMQ700Window f;
    auto w = f.Make<THARTOstKMQ700PrgWForm>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - KMQ700"));
    EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), QStringLiteral("Device (KMQ700)"));
    EXPECT_FALSE(w->EnabledAutoValueConvertByUnitCodeVMT());
    EXPECT_EQ(w->MakerUnitTable()->UnitCodeTable()->Caption(), QStringLiteral("KMQ700 Pro specific units"));
    EXPECT_EQ(w->MakerUnitTable()->UnitCodeTable()->DevTypeID(), 38672);
    EXPECT_EQ(w->ErrorMaskPage(), nullptr);
    EXPECT_EQ(w->FlowFrm(), nullptr);
    EXPECT_EQ(w->ThresholdPage()->windowTitle(), QStringLiteral("Threshold Settings"));
    EXPECT_GT(w->PageControl()->indexOf(w->ThresholdPage()), w->PageControl()->indexOf(w->EchoMapPage()));
    EXPECT_EQ(w->ProfileRow(QStringLiteral("TimeUnits")), nullptr);
    EXPECT_EQ(w->ProfileRow(QStringLiteral("FlowUnits")), nullptr);
}

// The Kx700Pro form fixes the operating mode at liquid level; the KMQ700's model offers
// only solid level and no flow measurement.
TEST(Kx700ProKMQ700PrgWindow, OperatingAndMeasurementModesFollowTheForm)
{
    {
        TKx700ProWindow f;
        auto w = f.Make<THARTOstKx700ProPrgWForm>();
        TMyPHComboBoxForDTM *mode = ListRow(w.get(), "OperatingMode");
        ASSERT_NE(mode, nullptr);
        EXPECT_FALSE(mode->isEnabled());
        EXPECT_FALSE(mode->ValueComboBox()->UseValueNameList());
        EXPECT_EQ(mode->ValueComboBox()->Items(), QStringList{QStringLiteral("Liquid level measurement=0")});
        EXPECT_EQ(ListRow(w.get(), "MeasurementMode")->ValueComboBox()->Items().last(), QStringLiteral("Flow=4"));
        EXPECT_FALSE(ListRow(w.get(), "VolumeMassUnits")->isEnabled());
    }
    {
        TKMQ700Window f;
        auto w = f.Make<THARTOstKMQ700PrgWForm>();
        TMyPHComboBoxForDTM *mode = ListRow(w.get(), "OperatingMode");
        ASSERT_NE(mode, nullptr);
        EXPECT_TRUE(mode->ValueComboBox()->UseValueNameList());
        EXPECT_EQ(mode->ValueComboBox()->Items(), QStringList{QStringLiteral("Solid level measurement=1")});
        const QStringList modes = ListRow(w.get(), "MeasurementMode")->ValueComboBox()->Items();
        EXPECT_EQ(modes.size(), 4);
        EXPECT_FALSE(modes.join(QLatin1Char(',')).contains(QStringLiteral("Flow")));
    }
}

// The control table of both forms: the Kx700Pro's fixed lists (F), form lists (L) and
// disabled rows; the KMQ700 shows the model's value names everywhere.
TEST(Kx700ProKMQ700PrgWindow, ProfileRowsFollowTheControlTable)
{
    constexpr int List = -1;
    constexpr int FrameDecimals = -2; // a number row whose decimals the form leaves alone
    const struct
    {
        const char *Row;
        bool KxFixed;
        bool KxEnabled;
        int KxDecimals;
    } rows[] = {
        {"OperatingMode", true, false, List},      {"CalculationSystem", true, true, List},
        {"EngineeringUnits", false, true, List},   {"MaximumP4", false, true, 3},
        {"MinimumP05", false, true, 3},             {"FarEndP06", false, true, 3},
        {"MeasurementMode", true, true, List},     {"VolumeMassUnits", false, false, List},
        {"Temperature", false, true, List},        {"DomeTopTankCompensation", true, true, List},
        {"Repose", true, true, List},              {"TargetTrackingSpeed", true, true, List},
        {"EchoLossHandling", true, true, List},    {"EchoSelectionMode", true, true, List},
        {"TemperatureCompensationMode", true, true, List},
        {"TemperatureCompensationValue", false, false, FrameDecimals},
        {"CalculationMode", true, true, List},
    };
    TKx700ProWindow kxFix;
    auto kx = kxFix.Make<THARTOstKx700ProPrgWForm>();
    TKMQ700Window kmqFix;
    auto kmq = kmqFix.Make<THARTOstKMQ700PrgWForm>();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Row);
        QWidget *a = kx->ProfileRow(QString::fromLatin1(r.Row));
        QWidget *b = kmq->ProfileRow(QString::fromLatin1(r.Row));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->isEnabled(), r.KxEnabled);
        EXPECT_TRUE(b->isEnabled());
        if (r.KxDecimals == List) {
            EXPECT_EQ(qobject_cast<TMyPHComboBoxForDTM *>(a)->ValueComboBox()->UseValueNameList(), !r.KxFixed);
            EXPECT_TRUE(qobject_cast<TMyPHComboBoxForDTM *>(b)->ValueComboBox()->UseValueNameList());
        } else if (r.KxDecimals >= 0) {
            EXPECT_EQ(int(qobject_cast<TMyPHSpinEditForDTM *>(a)->ValueSpinEdit()->Decimal()), r.KxDecimals);
        }
    }
    // The KMQ700 frame gives its three distances two decimals; the model's items have three.
    for (int32_t param : {4, 5, 6})
        kmq->ParameterHolderV3()->Parameters()->GetItemByParamNumberID(param)->SetValueAsFloat(1.25);
    for (const char *row : {"MaximumP4", "MinimumP05", "FarEndP06"}) {
        SCOPED_TRACE(row);
        auto *spin = qobject_cast<TMyPHSpinEditForDTM *>(kmq->ProfileRow(QString::fromLatin1(row)));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(int(spin->ValueSpinEdit()->Decimal()), 2);
        EXPECT_DOUBLE_EQ(spin->ValueSpinEdit()->Value(), 1.25);
    }
    EXPECT_EQ(ListRow(kx.get(), "CalculationMode")->ValueComboBox()->Items(),
              (QStringList{QStringLiteral("Formula (P40-46)=0"), QStringLiteral("OCT=1")}));
    // The outputs: the Kx700Pro's relay lists are its frame's own and disabled; the
    // KMQ700 lists the model's relay functions.
    for (TMyPHComboBoxForDTM *relay : {kx->OutputsFrm()->RelayModeValue(), kx->OutputsFrm()->RelayFunctionValue()}) {
        EXPECT_FALSE(relay->isEnabled());
        EXPECT_FALSE(relay->ValueComboBox()->UseValueNameList());
    }
    EXPECT_EQ(kx->OutputsFrm()->RelayFunctionValue()->ValueComboBox()->Items(),
              QStringList{QStringLiteral("Hysteresis=0")});
    EXPECT_FALSE(kx->OutputsFrm()->RelayPulseFactorValue()->isEnabled());
    EXPECT_FALSE(kx->OutputsFrm()->FixOutputCurrent()->isEnabled());
    EXPECT_TRUE(kmq->OutputsFrm()->RelayModeValue()->ValueComboBox()->UseValueNameList());
    EXPECT_TRUE(kmq->OutputsFrm()->RelayFunctionValue()->isEnabled());
    EXPECT_TRUE(kmq->OutputsFrm()->RelayFunctionValue()->ValueComboBox()->Items().join(QLatin1Char(','))
                    .contains(QStringLiteral("Window comparator")));
    EXPECT_EQ(kmq->OutputsFrm()->RelayPulseFactorValue(), nullptr);
    EXPECT_FALSE(kx->TankSiloFrm()->TartalyDimenzio(1)->isEnabled());
    EXPECT_FALSE(kx->FlowFrm()->isEnabled());
}

// Both windows show the family frames: the Kx700Pro's, and the KMQ700's where it has its
// own.
TEST(Kx700ProKMQ700PrgWindow, ThePagesHoldTheFamilyFrames)
{
    TKx700ProWindow kxFix;
    auto kx = kxFix.Make<THARTOstKx700ProPrgWForm>();
    EXPECT_NE(qobject_cast<TOutputsFrameKx700Pro *>(kx->OutputsFrm()), nullptr);
    EXPECT_STREQ(kx->MeasureOptimalizeFrm()->metaObject()->className(), "TMeasureOptimalizeFrameKx700Pro");
    EXPECT_STREQ(kx->TankSiloFrm()->metaObject()->className(), "TKx700ProDevTankSiloFrame");
    EXPECT_NE(qobject_cast<TDevKx700ProFlowMeasFrame *>(kx->FlowFrm()), nullptr);
    TKMQ700Window kmqFix;
    auto kmq = kmqFix.Make<THARTOstKMQ700PrgWForm>();
    EXPECT_NE(qobject_cast<TOutputsFrameKMQ700 *>(kmq->OutputsFrm()), nullptr);
    EXPECT_NE(qobject_cast<TMeasureOptimalizeFrameKMQ700 *>(kmq->MeasureOptimalizeFrm()), nullptr);
    EXPECT_NE(qobject_cast<TKMQ700DevTankSiloFrame *>(kmq->TankSiloFrm()), nullptr);
    // The frames' rows are bound to the window's model.
    for (THARTOstKx700ProPrgWForm *w : {static_cast<THARTOstKx700ProPrgWForm *>(kx.get()),
                                        static_cast<THARTOstKx700ProPrgWForm *>(kmq.get())})
        for (QWidget *frame : {static_cast<QWidget *>(w->OutputsFrm()), static_cast<QWidget *>(w->MeasureOptimalizeFrm()),
                               static_cast<QWidget *>(w->TankSiloFrm())})
            for (auto *bound : frame->findChildren<TMyBaseControlWithPHForDTM *>())
                EXPECT_EQ(bound->GetParameterHolder(), w->ParameterHolderV3()) << bound->objectName().toStdString();
    // The measurement configuration's "Diagram" group is the range picture with its six
    // captions over it.
    for (THARTOstKx700ProPrgWForm *w : {static_cast<THARTOstKx700ProPrgWForm *>(kx.get()),
                                        static_cast<THARTOstKx700ProPrgWForm *>(kmq.get())}) {
        auto *image = w->findChild<QLabel *>(QStringLiteral("MeasureSettingsDiagramImage"));
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->pixmap().isNull());
        QStringList captions;
        for (const QLabel *label : image->findChildren<QLabel *>())
            captions << label->text();
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Level"), QStringLiteral("Measured distance"),
                                         QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6"),
                                         QStringLiteral("Programmed measuring range of the applications")}));
    }
}

// At the window's normal size the outputs and optimisation pages keep their rows and
// groups apart, and every list shows its longest text whole.
TEST(Kx700ProKMQ700PrgWindow, TheOutputsAndOptimisationPagesFitTheNormalWindow)
{
    TKx700ProWindow kxFix;
    auto kx = kxFix.Make<THARTOstKx700ProPrgWForm>();
    TKMQ700Window kmqFix;
    auto kmq = kmqFix.Make<THARTOstKMQ700PrgWForm>();
    for (THARTOstKx700ProPrgWForm *w : {static_cast<THARTOstKx700ProPrgWForm *>(kx.get()),
                                        static_cast<THARTOstKx700ProPrgWForm *>(kmq.get())}) {
        w->resize(1100, 860);
        w->SetBasicAdvancedMode(true);
        w->show();
        for (QWidget *frame : {static_cast<QWidget *>(w->OutputsFrm()), static_cast<QWidget *>(w->MeasureOptimalizeFrm())}) {
            QStackedWidget *pages = w->BasicPageControl();
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(frame))
                    pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            ASSERT_TRUE(frame->isVisible()) << frame->metaObject()->className();
            QList<QWidget *> blocks;
            for (auto *row : frame->findChildren<TMyBaseControlForDTM *>())
                if (row->isVisible())
                    blocks << row;
            for (auto *group : frame->findChildren<QGroupBox *>())
                if (group->isVisible())
                    blocks << group;
            const auto place = [frame](QWidget *aWidget) { return QRect(aWidget->mapTo(frame, QPoint()), aWidget->size()); };
            for (QWidget *a : blocks)
                for (QWidget *b : blocks)
                    if (a < b && !a->isAncestorOf(b) && !b->isAncestorOf(a)) {
                        EXPECT_FALSE(place(a).intersects(place(b)))
                            << a->objectName().toStdString() << " / " << b->objectName().toStdString() << " on "
                            << frame->metaObject()->className();
                    }
            for (auto *row : frame->findChildren<TMyPHComboBoxForDTM *>()) {
                if (!row->isVisible())
                    continue;
                QComboBox *combo = row->ValueComboBox();
                QStyleOptionComboBox option;
                option.initFrom(combo);
                const int room =
                    combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
                for (int i = 0; i < combo->count(); ++i) {
                    // The list shows the caption part of "caption=value".
                    const QString shown = combo->itemText(i).section(QLatin1Char('='), 0, 0);
                    EXPECT_LE(combo->fontMetrics().horizontalAdvance(shown), room)
                        << row->objectName().toStdString() << ": " << shown.toStdString();
                }
            }
        }
    }
}

// The table page is the output conversion table; the Kx700Pro's frames name their
// groups after it, the KMQ700's keep theirs; the OC-Table lists the user values.
TEST(Kx700ProKMQ700PrgWindow, TheOutputConversionTablePagesCaptions)
{
    const auto captions = [](THARTOstKx700ProPrgWForm *w) {
        if (TVMT_FrameV3 *frame = w->VMTFrame())
            return QStringList{frame->VMTListJobbPanel()->DeviceGroupBox()->title(), frame->VMTList_GroupBox()->title()};
        TVMT_Frame *old = w->OldVMTFrame();
        return old ? QStringList{old->VMTJobb_Panel()->DeviceGroupBox()->title(), old->VMTList_GroupBox()->title()}
                   : QStringList();
    };
    const auto userColumns = [](THARTOstKx700ProPrgWForm *w) {
        QStringList seen;
        for (const TListViewColumn &c : w->OCTableFrm()->VMTableListView()->Columns())
            if (c.Caption.endsWith(QStringLiteral("(User)")))
                seen << QStringLiteral("%1 %2").arg(c.Caption).arg(c.Width);
        return seen;
    };
    const QStringList user = {QStringLiteral("Source (User) 80"), QStringLiteral("Output (User) 80")};
    TKx700ProWindow kxFix;
    auto kx = kxFix.Make<THARTOstKx700ProPrgWForm>();
    EXPECT_EQ(kx->VMTPage()->windowTitle(), QStringLiteral("Output Conversion Table (OCT)"));
    EXPECT_EQ(captions(kx.get()), (QStringList{QStringLiteral("OCT"), QStringLiteral("OCT list")}));
    EXPECT_EQ(userColumns(kx.get()), user);
    TKMQ700Window kmqFix;
    auto kmq = kmqFix.Make<THARTOstKMQ700PrgWForm>();
    EXPECT_EQ(kmq->VMTPage()->windowTitle(), QStringLiteral("Output Conversion Table (OCT)"));
    TVMT_FrameV3 plain;
    TVMT_Frame plainOld;
    const QStringList base = kmq->VMTFrame()
                                 ? QStringList{plain.VMTListJobbPanel()->DeviceGroupBox()->title(), plain.VMTList_GroupBox()->title()}
                                 : QStringList{plainOld.VMTJobb_Panel()->DeviceGroupBox()->title(),
                                               plainOld.VMTList_GroupBox()->title()};
    EXPECT_EQ(captions(kmq.get()), base);
    EXPECT_EQ(userColumns(kmq.get()), user);
}

// A CSV imported into the OC-Table lists the points it holds with their units (the list
// showed 0.000 without a unit for every point, though a save wrote them right).
TEST(Kx700ProPrgWindow, ACsvImportedIntoTheOCTableListsItsPointsWithTheirUnits)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("oct.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Source [m];Output [m3]\r\n0;0\r\n1.5;10\r\n3;25\r\n4.5;47.5\r\n");
    }
    f.Dialogs.ExpectOpenFile(csv);
    ASSERT_TRUE(w->OCTableFrm()->VMTLoadFromFile(true));
    QCoreApplication::processEvents();
    const TVMTableListView *list = w->OCTableFrm()->VMTableListView();
    const double points[][2] = {{0, 0}, {1.5, 10}, {3, 25}, {4.5, 47.5}};
    ASSERT_EQ(list->ItemCount(), 4);
    using TableColumnTag::Unit;
    using TableColumnTag::Value;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        bool sourceRead = false;
        bool outputRead = false;
        EXPECT_DOUBLE_EQ(list->ItemText(row, Value(vmtv_UserInput)).toDouble(&sourceRead), points[row][0]);
        EXPECT_DOUBLE_EQ(list->ItemText(row, Value(vmtv_UserOutput)).toDouble(&outputRead), points[row][1]);
        EXPECT_TRUE(sourceRead && outputRead) << list->ItemText(row, Value(vmtv_UserInput)).toStdString();
        EXPECT_EQ(list->ItemText(row, Unit(vmtv_UserInput)), QStringLiteral("m"));
        EXPECT_EQ(list->ItemText(row, Unit(vmtv_UserOutput)), QStringLiteral("m3"));
    }
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// ------------------------------------------------------------ conversions and texts

// Metres to centimetres multiplies the older table's inputs on the Kx700Pro window as
// created; the KMQ700's changes only the unit; Ctrl+Alt+Shift+V swaps them.
TEST(Kx700ProKMQ700PrgWindow, TableConversionByUnitAsCreatedAndSwappedByTheKey)
{
    const auto run = [](auto &f, auto w, float aExpected) {
        echoprgwindowtest::ExpectTableInputAfterTheUnitGoesToCm(f.Engine->VMT_Table(), w, aExpected);
    };
    {
        TKx700ProWindow f;
        run(f, f.Make<TOpen<THARTOstKx700ProPrgWForm>>(), 150);
        auto w = f.Make<TOpen<THARTOstKx700ProPrgWForm>>();
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("VMT Auto value convert disabled!"));
        w->ToggleAutoValueConvertVMT();
        run(f, w.get(), 1.5f);
    }
    {
        TKMQ700Window f;
        run(f, f.Make<TOpen<THARTOstKMQ700PrgWForm>>(), 1.5f);
        auto w = f.Make<TOpen<THARTOstKMQ700PrgWForm>>();
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("VMT Auto value convert enabled!"));
        w->ToggleAutoValueConvertVMT();
        run(f, w.get(), 150);
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    }
}

// P95 shows all four digits "c1.c2 : c3.c4" behind the main version; outside 0..9999 or
// not finite it leaves the text as it was.
TEST(Kx700ProPrgWindow, TheCoProcessorVersionShowsItsFourDigits)
{
    TKx700ProWindow f;
    auto w = f.Make<TOpen<THARTOstKx700ProPrgWForm>>();
    TDeviceInfoBox *info = w->DeviceInfoBox();
    const auto show = [&](double aValue) {
        THART_OstGenericParamItem record;
        record.Value = aValue;
        w->UpdateFieldsFromParameter(95, record);
        return info->DeviceSW_Version();
    };
    info->SetDeviceSW_Version(QStringLiteral("1:2.05 (x)"));
    EXPECT_EQ(show(3815), QStringLiteral("1:2.05 (3.8 : 1.5)"));
    EXPECT_EQ(show(57), QStringLiteral("1:2.05 (0.0 : 5.7)"));
    for (double bad : {-1.0, 10000.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_EQ(show(bad), QStringLiteral("1:2.05 (0.0 : 5.7)")) << bad;
    info->SetDeviceSW_Version(QString());
    EXPECT_EQ(show(3815), QStringLiteral(" (3.8 : 1.5)"));
}

TEST(Kx700ProPrgWindow, OnlyTheSpeedTableConvertsAndOtherCodesAreLeftAlone)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    double value = -7;
    bool ok = false;
    w->NHValueConverterManufacturerSpecificValueConvert(3.6, 120, 243, value, ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(value, 11.811, 0.001);
    for (const auto &[from, to] : std::initializer_list<std::pair<uint16_t, uint16_t>>{{245, 41}, {41, 245}, {45, 48}}) {
        value = -7;
        ok = false;
        w->NHValueConverterManufacturerSpecificValueConvert(3.6, from, to, value, ok);
        EXPECT_FALSE(ok) << from << "->" << to;
        EXPECT_EQ(value, -7) << from << "->" << to;
    }
}

// ------------------------------------------------------------ levels

TEST(Kx700ProKMQ700PrgWindow, TheSimulationGroupFollowsTheLevelAndAFullRefresh)
{
    TKx700ProWindow f;
    auto w = f.Make<TOpen<THARTOstKx700ProPrgWForm>>();
    const echoprgwindowtest::TSimulationGroupStep steps[] = {
        {16, false, true}, {17, false, false}, {-1, true, true}, {51, true, false}};
    echoprgwindowtest::ExpectSimulationGroupSteps(*w, steps);
}

// The calibration set button sends the thresholds as "Send Threshold settings" does:
// only once they are read.
TEST(Kx700ProKMQ700PrgWindow, TheCalibrationSetButtonIsForTheServiceLevelAndStartsItsWrite)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    w->SetUserSecurityLevel(126);
    EXPECT_TRUE(w->SendThresholdSettingsToCalDataGomb()->isHidden());
    w->SetUserSecurityLevel(127);
    EXPECT_FALSE(w->SendThresholdSettingsToCalDataGomb()->isHidden());
    EXPECT_EQ(w->SendThresholdSettingsToCalDataGomb()->text(), QStringLiteral("Send Threshold settings to cal. data"));
    EXPECT_FALSE(w->SendThresholdSettingsToCalDataGomb()->isEnabled());
    w->SendThresholdSettingsToCalDataGombClick();
    EXPECT_TRUE(f.Fix.WaitIdle());
    EXPECT_EQ(f.Count(154), 0);
    w->RefreshThresholdSettingsGombClick();
    ASSERT_TRUE(f.Fix.WaitIdle(10000));
    const int read = f.Count(154);
    ASSERT_TRUE(w->SendThresholdSettingsToCalDataGomb()->isEnabled());
    w->SendThresholdSettingsToCalDataGomb()->click();
    EXPECT_TRUE(f.Fix.WaitIdle(10000));
    EXPECT_GT(f.Count(154), read);
}

// Before the threshold sets are read, "Send Threshold settings" cannot send their zeros.
TEST(Kx700ProKMQ700PrgWindow, ThresholdsAreSentOnlyOnceReadOrLoadedFromAFile)
{
    {
        SCOPED_TRACE("Kx700Pro");
        TKx700ProWindow f;
        auto w = f.Make<THARTOstKx700ProPrgWForm>();
        echoprgwindowtest::ExpectThresholdSendWaitsForTheSet(f, w, 154);
    }
    {
        SCOPED_TRACE("KMQ700");
        TKMQ700Window f;
        auto w = f.Make<THARTOstKMQ700PrgWForm>();
        echoprgwindowtest::ExpectThresholdSendWaitsForTheSet(f, w, 154);
    }
}

// A distance typed in the item editor far beyond what a single holds would have gone out
// as infinity: "Send Threshold settings" writes nothing and says which value the device
// cannot take.
template <class TFixture, class TWindowPtr>
void ExpectADistanceTooLargeForASingleIsNotSentAndSaysWhy(TFixture &f, const TWindowPtr &w)
{
    THART_OstEchoTransmitter *e = w->EchoEngine();
    ASSERT_NE(e, nullptr);
    w->RefreshThresholdSettingsGombClick();
    ASSERT_TRUE(f.Fix.WaitIdle(10000));
    ASSERT_TRUE(e->ThresholdSetKnown());
    TThresholdSettingsItem *mid = e->ThresholdCurveDescriptorSettings()
                                      ->UserSettingsSet()
                                      ->MainThresholdSettings()
                                      ->ThresholdSettingsItems()
                                      ->FoundItemByTSItemID(2);
    ASSERT_NE(mid, nullptr);
    {
        TThresholdSettingsItemEditForm form;
        form.SetThresholdSettingsItem(mid);
        form.DistanceSPE->SetValue(1e300);
        form.ApplyGombClick();
    }
    ASSERT_EQ(mid->DistValue(), 1e300);
    const qsizetype sent = f.Fix.Line.Written.size();
    f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The threshold settings were not sent!\r\nThe distance of \"%1\" "
                                                    "(1e+300) cannot be sent")
                                         .arg(mid->CaptionName()));
    w->SendThresholdSettingsGomb()->click();
    EXPECT_TRUE(f.Fix.WaitIdle(10000));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    QByteArray infinity(4, '\0');
    qToLittleEndian(std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity()), infinity.data());
    for (qsizetype i = sent; i < f.Fix.Line.Written.size(); ++i) {
        THARTFrame frame;
        ASSERT_EQ(ParseHARTFrame(f.Fix.Line.Written[i], frame), hferr_NONE);
        EXPECT_NE(frame.Command, 154);
        EXPECT_FALSE(frame.Data.contains(infinity));
    }
}

TEST(Kx700ProKMQ700PrgWindow, ADistanceTooLargeForASingleIsNotSentAndTheWindowSaysWhy)
{
    {
        SCOPED_TRACE("Kx700Pro");
        TKx700ProWindow f;
        auto w = f.Make<THARTOstKx700ProPrgWForm>();
        ExpectADistanceTooLargeForASingleIsNotSentAndSaysWhy(f, w);
    }
    {
        SCOPED_TRACE("KMQ700");
        TKMQ700Window f;
        auto w = f.Make<THARTOstKMQ700PrgWForm>();
        ExpectADistanceTooLargeForASingleIsNotSentAndSaysWhy(f, w);
    }
}

// Command 154 without an edit: "Send Threshold settings" after "Refresh Threshold settings"
// (and after the set was saved to a file and loaded back) writes the active set as the
// device sent it, byte for byte, whatever its items hold: marked not valid (masks that are
// off but hold values), a multiplier in use, values only their bytes tell.
TEST(Kx700ProKMQ700PrgWindow, ASendWithoutAnEditWritesTheSetAsTheDeviceSentIt)
{
    for (const echoprgwindowtest::TPlantedThresholdSet &planted : echoprgwindowtest::PlantedThresholdSets()) {
        for (const bool kmq : {false, true}) {
            SCOPED_TRACE(std::string(kmq ? "KMQ700, " : "Kx700Pro, ") + planted.Name);
            const auto check = [&](auto &f, auto w) {
                echoprgwindowtest::ExpectThresholdSendWritesTheSetRead(
                    f, w, planted,
                    [&f]() -> THartSimK700ThresholdSet & { return f.Fix.Sim.template State<THartSimK700State>()->ActiveSet; },
                    QByteArray(1, char(16)), false);
            };
            if (kmq) {
                TKMQ700Window f;
                check(f, f.Make<THARTOstKMQ700PrgWForm>());
            } else {
                TKx700ProWindow f;
                check(f, f.Make<THARTOstKx700ProPrgWForm>());
            }
        }
    }
}

// A threshold file whose start point was edited to 26.25 ft: command 154 carries metres
// without a unit, so the load converts the point to 8.001 m, the list shows it so, and Send
// writes 8.001; a point in degrees Celsius refuses the file.
TEST(Kx700ProKMQ700PrgWindow, AThresholdFileDistanceInFeetLoadsInMetresAndIsSentSo)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    echoprgwindowtest::ExpectAThresholdFileInAnotherUnitLoadsConverted(f, w, "26.25", "44", "ft", 8.001f,
                                                                       QStringLiteral("8.001"));
}

TEST(Kx700ProKMQ700PrgWindow, ThresholdsAreSavedOnlyOnceReadAndAFileOfSetsNotValidIsRefused)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    echoprgwindowtest::ExpectThresholdSaveWaitsForTheSetAndAnInvalidFileIsRefused(f, w);
}

// The echo page's reset asks the device to take its thresholds from the calibration
// set; the threshold page's own reset does nothing.
TEST(Kx700ProKMQ700PrgWindow, TheEchoPageResetInitialisesFromTheCalibrationSet)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    w->ResetThresholdSettingsGombClick();
    EXPECT_TRUE(f.Fix.WaitIdle());
    EXPECT_EQ(f.Count(154), 0);
    w->EchoFrame()->EchoDiagramResetThresholdSettings(nullptr);
    EXPECT_TRUE(f.Fix.WaitIdle());
    EXPECT_GT(f.Count(154), 0);
}

// ------------------------------------------------------------ bridge and relay

TEST(Kx700ProPrgWindow, AV3ChangeAbove255LeavesTheFlatParametersAlone)
{
    TKx700ProWindow f;
    auto w = f.Make<THARTOstKx700ProPrgWForm>();
    QList<float> before;
    for (int32_t i = 0; i < f.Holder->Parameters()->Count(); ++i)
        before << f.Holder->Parameters()->GetItem(i)->Value();
    ASSERT_TRUE(V3(w.get(), 154)->SetValueAsFloat(123.5));
    for (int32_t i = 0; i < f.Holder->Parameters()->Count(); ++i)
        EXPECT_EQ(f.Holder->Parameters()->GetItem(i)->Value(), before[i]) << i;
}

TEST(Kx700ProPrgWindow, TheRelayBoxFollowsTheFlatHardwareCodeOnly)
{
    TKx700ProWindow f;
    auto w = f.Make<TOpen<THARTOstKx700ProPrgWForm>>();
    TParameterItem *hw = f.Flat(98);
    ASSERT_NE(hw, nullptr);
    hw->SetValue(2030); // digit 2 (the tens) is 3
    w->HwCodeParameterChanged(hw);
    EXPECT_TRUE(w->OutputsFrm()->RelayBoxVisible());
    hw->SetValue(2300);
    w->HwCodeParameterChanged(hw);
    EXPECT_FALSE(w->OutputsFrm()->RelayBoxVisible());
    // Without a flat item nothing changes, whatever the model says.
    w->OutputsFrm()->SetRelayBoxVisible(true);
    V3(w.get(), 70)->SetValueAsFloat(0);
    w->HwCodeParameterChanged(nullptr);
    EXPECT_TRUE(w->OutputsFrm()->RelayBoxVisible());
}

// The measured values' relay presence is the device's: a hardware code the device has
// not given (the list's default as the window opens, a code set by hand) moves the relay
// box but leaves the block as the device told it; the code a reply brings sets it.
TEST(Kx700ProPrgWindow, OnlyAHardwareCodeTheDeviceGaveSetsTheBlocksRelayPresence)
{
    const struct
    {
        const char *Name;
        bool Told;     // the block's relay presence before the window opens
        float Default; // the code the window opens with; its relay is !Told
    } cases[] = {
        {"relay unknown, a default code with a relay", false, 2030},
        {"a relay told, a default code without one", true, 2300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TKx700ProWindow f;
        TParameterItem *hw = f.Flat(98);
        ASSERT_NE(hw, nullptr);
        hw->SetValue(c.Default);
        hw->ValueChangeOK();
        THART_OstGenericMeasBlock *block = f.Engine->GetMeasBlock();
        block->SetRelayPresentState(c.Told);
        auto w = f.Make<TOpen<THARTOstKx700ProPrgWForm>>();
        w->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->OutputsFrm()->RelayBoxVisible(), !c.Told);
        EXPECT_EQ(block->GetRelayPresent(), c.Told);

        THART_OstGenericParamItem reply;
        reply.Value = c.Told ? 2030 : 2300; // the device's own code agrees with what it told
        ApplyDeviceReplyToItem(*hw, reply);
        EXPECT_EQ(w->OutputsFrm()->RelayBoxVisible(), c.Told);
        EXPECT_EQ(block->GetRelayPresent(), c.Told);
        reply.Value = c.Told ? 2300 : 2030; // a changed hardware, read again
        ApplyDeviceReplyToItem(*hw, reply);
        EXPECT_EQ(block->GetRelayPresent(), !c.Told);

        hw->SetValue(c.Told ? 2030 : 2300); // by hand: the box follows, the block stays the device's
        EXPECT_EQ(w->OutputsFrm()->RelayBoxVisible(), c.Told);
        EXPECT_EQ(block->GetRelayPresent(), !c.Told);
        w->close();
    }
}

} // namespace kx700prokmq700prgwindowtest

namespace kx700prokmq700prgwindowtest {

// Screenshots of every profile page and of the Special, threshold, echo map and error
// mask pages of both windows, to look at.
TEST(Kx700ProKMQ700PrgWindow, GrabsEveryPageWhenAskedTo)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_SHOT_DIR not set";
    const auto shoot = [&dir](THARTOstKx700ProPrgWForm *w, const QString &aName) {
        // Shown, so that the layouts hold every page at least at its minimum size.
        w->resize(1100, 860);
        w->show();
        w->SetUserSecurityLevel(127);
        int shot = 0;
        for (bool basic : {true, false}) {
            w->SetBasicAdvancedMode(basic);
            QStackedWidget *pages = basic ? w->BasicPageControl() : w->PageControl();
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QCoreApplication::processEvents();
                w->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, aName).arg(shot++, 2, 10, QLatin1Char('0')));
            }
        }
    };
    TKx700ProWindow kx;
    shoot(kx.Make<THARTOstKR700ProPrgWForm>().get(), QStringLiteral("kr700pro"));
    TKMQ700Window kmq;
    shoot(kmq.Make<THARTOstKMQ700PrgWForm>().get(), QStringLiteral("kmq700"));
}

} // namespace kx700prokmq700prgwindowtest

namespace kx700prokmq700prgwindowtest {

// What each bound profile row shows after the window's read: the text the user reads (a
// chosen line's caption, or "-" for a value the device did not give) and whether its item
// holds a valid value; and the row's first line.
template <class TForm, class TFix>
std::map<QString, std::pair<QString, bool>> ShownAfterRead(TFix &f, std::map<QString, QString> *aFirstLines = nullptr)
{
    std::map<QString, std::pair<QString, bool>> shown;
    auto w = f.template Make<TForm>();
    w->show();
    EXPECT_TRUE(f.Fix.WaitIdle(20000));
    QCoreApplication::processEvents();
    for (auto *row : w->template findChildren<TMyPHComboBoxForDTM *>()) {
        TBaseParamItem *item = row->ValueComboBox()->GetParameterItem();
        shown[row->objectName()] = {row->ValueComboBox()->FieldText(), item && item->ValueValid()};
        if (aFirstLines)
            (*aFirstLines)[row->objectName()] = row->ValueComboBox()->Items().value(0);
    }
    w->close();
    return shown;
}

// A window opened again over the same device shows what the first opening showed.
template <class TForm, class TFix> void CheckReopening()
{
    TFix f;
    const auto first = ShownAfterRead<TForm>(f);
    std::map<QString, QString> firstLines;
    const auto second = ShownAfterRead<TForm>(f, &firstLines);
    for (const auto &[name, value] : first) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(second.count(name));
        EXPECT_EQ(second.at(name).first, value.first);
        EXPECT_EQ(second.at(name).second, value.second);
    }
    // The example devices measure level and hold no volume unit (P2): the unit shows "-", not
    // a line the device never gave, and its lines are the level list's.
    EXPECT_EQ(second.at(QStringLiteral("VolumeMassUnits")).first, QStringLiteral("-"));
    EXPECT_EQ(firstLines.at(QStringLiteral("VolumeMassUnits")), QStringLiteral("m3=0"));
    EXPECT_TRUE(second.at(QStringLiteral("VolumeMassUnits")).second);
    EXPECT_TRUE(second.at(QStringLiteral("OperatingMode")).second);
}

TEST(Kx700ProKMQ700PrgWindow, AWindowOpenedAgainShowsWhatTheFirstShowed)
{
    CheckReopening<THARTOstKx700ProPrgWForm, TKx700ProWindow>();
    CheckReopening<THARTOstKMQ700PrgWForm, TKMQ700Window>();
}

// The volume/mass unit (item 9, P2 digit B) names its units by the measurement mode
// (item 4, P1 digit A): each mode finds its own list.
TEST(Kx700ProKMQ700PrgWindow, TheVolumeMassUnitsFollowEveryMeasurementMode)
{
    struct TRow
    {
        int Mode;
        const char *FirstUnit;
    };
    const std::vector<TRow> rows = {{0, "m3"}, {1, "m3"}, {2, "m3"}, {3, "tonne"}, {4, "m3/time"}};
    TKx700ProWindow kxFix;
    auto kx = kxFix.Make<THARTOstKx700ProPrgWForm>();
    TKMQ700Window kmqFix;
    auto kmq = kmqFix.Make<THARTOstKMQ700PrgWForm>();
    for (THARTOstKx700ProPrgWForm *w : {static_cast<THARTOstKx700ProPrgWForm *>(kx.get()),
                                        static_cast<THARTOstKx700ProPrgWForm *>(kmq.get())})
        for (const TRow &r : rows) {
            if (r.Mode == 4 && w == kmq.get())
                continue; // the KMQ700 has no flow mode
            SCOPED_TRACE(std::string(w->metaObject()->className()) + " mode " + std::to_string(r.Mode));
            V3(w, 4)->SetValueAsFloat(r.Mode); // false for the mode it holds already
            double mode = -1;
            ASSERT_TRUE(V3(w, 4)->GetValueAsFloat(mode));
            ASSERT_EQ(mode, r.Mode);
            EXPECT_EQ(V3(w, 9)->GetNameFromSelectedVNListByValue(0), QString::fromUtf8(r.FirstUnit));
        }
}

} // namespace kx700prokmq700prgwindowtest
