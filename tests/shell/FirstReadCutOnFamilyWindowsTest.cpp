// The maker families' programming windows opened a second time on their example devices,
// the first read cut by the device falling silent in its middle: a control of the window's
// own pages whose parameter the read did not bring shows not read, as the Parameters list
// does, not the value of the window's previous opening; a value typed over it is an edit,
// a digit chosen over it is refused; a read that brings it shows it again.

#include "LineLostOnSim.h"
#include "MainFormOnSimRows.h"

#include "DevIdentFrames.h"
#include "EchoFrames.h"
#include "HARTOstGenericPrgWForm.h"
#include "HR200Frames.h"
#include "K700Frames.h"
#include "Kx800Frames.h"
#include "LNG700ParamFrames.h"
#include "LoggerFrames.h"
#include "MyBaseControlForDTM.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NLxxxFrames.h"
#include "OstFrames.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "QL_LLFrames.h"
#include "T400Frames.h"
#include "T400PrgWindows.h"
#include "T600Frames.h"
#include "TankFlowFrames.h"
#include "WVxxxxFrames.h"

#include <QCheckBox>
#include <QLocale>
#include <QStackedWidget>
#include <QTest>
#include <QLabel>

#include <functional>
#include <ostream>

namespace firstreadcutonfamilywindowstest {

using TControlOf = std::function<QWidget *(THARTOstGenericPrgWForm *)>;

struct TCutReadCase
{
    const char *File;    // in tools/hartsim/examples
    int Devices;         // the file's devices
    int Row;             // the device's, in the list and the simulator
    int CutFrom;         // the device falls silent at this parameter's request
    int Parameter;       // left out by the cut read, shown by Control
    TControlOf Control;
    bool UserOver = true; // the user's value over it is tried (the clock's edits clamp each key)
    bool Held = true;     // false: the device does not hold it, and a whole read shows that
};

void PrintTo(const TCutReadCase &aCase, std::ostream *aOut)
{
    *aOut << aCase.File << " row " << aCase.Row << " P" << aCase.Parameter;
}

QWidget *Ost20mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOstOutputsFrame *>();
    return frame ? frame->OutputValueFor20mA_SpinEdit : nullptr;
}

QWidget *OstErrorIndication(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOstOutputsFrame *>();
    return frame ? frame->ErrorIndication_Combobox : nullptr;
}

QWidget *Echo20mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TEchoOutputsFrame *>();
    return frame ? frame->OutputValueFor20mA_SpinEdit() : nullptr;
}

QWidget *HR200ErrorIndication(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_HR200 *>();
    return frame ? frame->ErrorIndication_Combobox() : nullptr;
}

QWidget *HR200OperatingMode(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TApplication_Frame_HR200 *>();
    return frame ? frame->OperatingMode_ComboBox() : nullptr;
}

QWidget *K700Damping(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TMeasureOptimalizeFrameKx700 *>();
    return frame ? frame->Damping_SpinEdit() : nullptr;
}

QWidget *Kx800RelayFunction(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_Kx800 *>();
    return frame ? frame->RelayFunction_Combobox() : nullptr;
}

QWidget *T600SavedBackground(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TMeasureOptimalizeFrame_T600 *>();
    return frame ? frame->UsingSavedBkGImg_CheckBox() : nullptr;
}

QWidget *QL_LLNoise(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TMeasureOptimalizeFrame_QL_LL *>();
    return frame ? frame->Noise_ComboBox : nullptr;
}

QWidget *LNG700Damping(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TMeasureOptimalizeFrame_LNG700_2Wire *>();
    return frame ? frame->DampingEdit() : nullptr;
}

QWidget *WVDamping(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TMeasureOptimalizeFrame_WVxxxx *>();
    return frame ? frame->DampingTime_SpinEdit : nullptr;
}

QWidget *NL700RelayEnergised(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_NL700 *>();
    return frame ? frame->RelayEN_SpinEdit : nullptr;
}

QWidget *LoggerYear(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TLoggerFrame *>();
    return frame ? frame->EvSzamSpinEdit() : nullptr;
}

QWidget *OstUnit4mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOstOutputsFrame *>();
    return frame ? frame->Unit4mALabel : nullptr;
}

QWidget *QL_LLGravityUnit(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TMeasureOptimalizeFrame_QL_LL *>();
    return frame ? frame->GravityUnitLabel : nullptr;
}

QWidget *HR200Unit4mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_HR200 *>();
    return frame ? frame->MertekegysegLabel00() : nullptr;
}

QWidget *WVQ600PressureUnit(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TMeasureOptimalizeFrame_WVQ600 *>();
    return frame ? frame->PressureCorrectionUnitLabel : nullptr;
}

QWidget *WVGeneratorMode(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_WVxxxx *>();
    return frame ? frame->CurrenGeneratorMode_ComboBox : nullptr;
}

QWidget *WVFixCurrent(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_WVxxxx *>();
    return frame ? frame->FixOutputCurrentValue_SpinEdit : nullptr;
}

QWidget *K700Unit4mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrameKx700 *>();
    return frame ? frame->MertekegysegLabel(0) : nullptr;
}

QWidget *Kx800Unit4mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_Kx800 *>();
    return frame ? frame->MertekegysegLabel00() : nullptr;
}

QWidget *T600Unit4mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TOutputsFrame_T600 *>();
    return frame ? frame->MertekegysegLabel00() : nullptr;
}

QWidget *TankDimensionUnit(THARTOstGenericPrgWForm *w)
{
    auto *frame = w->findChild<TTankSiloAlakFrame *>();
    return frame ? frame->UnitLabel(0) : nullptr;
}

QWidget *T400FlumeType(THARTOstGenericPrgWForm *w)
{
    auto *t400 = dynamic_cast<THARTOstT400PrgWForm *>(w);
    return t400 && t400->FlowFrm() ? t400->FlowFrm()->ParshallCsatorna()->ValueObject() : nullptr;
}

QWidget *T400FlowP41(THARTOstGenericPrgWForm *w)
{
    auto *t400 = dynamic_cast<THARTOstT400PrgWForm *>(w);
    return t400 && t400->FlowFrm() ? t400->FlowFrm()->P41SpinEdit()->ValueObject() : nullptr;
}

// The value control of a row of a page built of named rows ("FlowUnits").
QWidget *RowValue(THARTOstGenericPrgWForm *w, const char *aRow)
{
    auto *row = w->findChild<TMyBaseControlForDTM *>(QLatin1String(aRow));
    return row ? row->ValueObject() : nullptr;
}

QWidget *SoftwareVersion(THARTOstGenericPrgWForm *w)
{
    return w->DeviceInfoBox()->findChild<QLabel *>(QStringLiteral("DeviceSWFWVer_StaticText"));
}

QWidget *HardwareVersion(THARTOstGenericPrgWForm *w)
{
    return w->DeviceInfoBox()->findChild<QLabel *>(QStringLiteral("DeviceHWVer_StaticText"));
}

// "-" in an edit or label, nothing chosen in a list, a box partly checked.
bool ShowsNotRead(const QWidget *aControl)
{
    if (const auto *spin = qobject_cast<const TMyBaseSpinEdit *>(aControl))
        return spin->text() == QLatin1String("-");
    if (const auto *combo = qobject_cast<const QComboBox *>(aControl))
        return combo->currentIndex() == -1;
    if (const auto *box = qobject_cast<const QCheckBox *>(aControl))
        return box->checkState() == Qt::PartiallyChecked;
    if (const auto *label = qobject_cast<const QLabel *>(aControl))
        return label->text() == QLatin1String("-");
    return false;
}

// Not read and greyed: the device does not hold the parameter.
bool ShowsNotHeld(const QWidget *aControl) { return ShowsNotRead(aControl) && !aControl->isEnabled(); }

QString Shown(const QWidget *aControl)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(aControl))
        return QStringLiteral("item %1").arg(combo->currentIndex());
    if (const auto *box = qobject_cast<const QCheckBox *>(aControl))
        return QStringLiteral("state %1").arg(int(box->checkState()));
    if (const auto *label = qobject_cast<const QLabel *>(aControl))
        return label->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(aControl))
        return edit->text();
    return QStringLiteral("?");
}

// The user over a control shown not read: a whole value typed into an edit is an edit, also
// the value underneath (the previous opening's); a list's choice of a digit is refused, as
// the other digits underneath were not read either, and the list shows not read again.
void ExpectTheUserOverNotRead(QWidget *aControl, const TParameterItem &aItem)
{
    if (auto *spin = qobject_cast<TMyBaseSpinEdit *>(aControl)) {
        ASSERT_TRUE(spin->isEnabled());
        const float underneath = aItem.Value();
        spin->setFocus();
        spin->selectAll();
        // An integer edit takes no decimal separator (a typed "60.00" reads 6000).
        const int decimals = spin->ValueType() == vtInteger ? 0 : spin->Decimal();
        QTest::keyClicks(spin, QLocale().toString(double(underneath), 'f', decimals));
        QTest::keyClick(spin, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(ShowsNotRead(spin));
        EXPECT_FALSE(ParameterValueNotRead(aItem));
        EXPECT_TRUE(aItem.Checked());
        EXPECT_FLOAT_EQ(aItem.Value(), underneath);
    } else if (auto *combo = qobject_cast<QComboBox *>(aControl)) {
        const float underneath = aItem.Value();
        combo->setCurrentIndex(0);
        Q_EMIT combo->activated(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ShowsNotRead(combo)) << Shown(combo).toStdString();
        EXPECT_TRUE(ParameterValueNotRead(aItem));
        EXPECT_FALSE(aItem.Checked());
        EXPECT_FLOAT_EQ(aItem.Value(), underneath);
    }
}

// Brings the control's page to the front, for a picture.
void ShowPageOf(QWidget *aControl)
{
    for (QWidget *child = aControl; child && child->parentWidget(); child = child->parentWidget())
        if (auto *pages = qobject_cast<QStackedWidget *>(child->parentWidget()))
            pages->setCurrentWidget(child);
    QCoreApplication::processEvents();
}

struct FirstReadCutOnFamilyWindows : mainformsim::TMainFormOnSimRows,
                                     testing::WithParamInterface<TCutReadCase>
{
};

TEST_P(FirstReadCutOnFamilyWindows, AControlTheReadLeftOutShowsNotRead)
{
    const TCutReadCase &c = GetParam();
    const int row = c.Row;
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HARTSIM_EXAMPLES_DIR "/") + QLatin1String(c.File)));
    Create();
    AddNetwork();
    DetectAll(c.Devices);
    ASSERT_FALSE(HasFatalFailure());
    QString software, hardware;
    InPrgWindow<THARTOstGenericPrgWForm>(row, true, [&](THARTOstGenericPrgWForm *w) { // the previous opening
        QWidget *control = c.Control(w);
        ASSERT_NE(control, nullptr);
        if (c.Held)
            EXPECT_FALSE(ShowsNotRead(control)) << Shown(control).toStdString();
        else
            EXPECT_TRUE(ShowsNotHeld(control)) << Shown(control).toStdString();
        software = w->DeviceInfoBox()->DeviceSW_Version();
        hardware = w->DeviceInfoBox()->DeviceHW_Version();
    });
    mainformsim::SilenceFromParameter(*this, row, c.CutFrom);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The read ended early"));
    InPrgWindow<THARTOstGenericPrgWForm>(row, true, [&](THARTOstGenericPrgWForm *w) {
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        const TParameterItem *item = w->ParameterHolder()->Parameters()->GetItemByPID(c.Parameter);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(ParameterValueNotRead(*item));
        QWidget *control = c.Control(w);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(ShowsNotRead(control)) << "shows " << Shown(control).toStdString();
        // The versions come from parameters the read did not bring either (P95..P98).
        if (software.size() > 1) {
            EXPECT_NE(w->DeviceInfoBox()->DeviceSW_Version(), software);
        }
        if (hardware.size() > 1) {
            EXPECT_NE(w->DeviceInfoBox()->DeviceHW_Version(), hardware);
        }

        ShowPageOf(control);
        Shot(w, QStringLiteral("cut_read_%1_row%2.png").arg(QString::fromLatin1(c.File).section(u'.', 0, 0)).arg(c.Row));
        w->SetUserSecurityLevel(127);
        if (c.UserOver)
            ExpectTheUserOverNotRead(control, *item);

        Sim.SetFaultScript({});
        w->ReadAllParamsFromDevice();
        ASSERT_TRUE(Idle(60000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(ParameterValueNotRead(*item));
        EXPECT_EQ(ParameterNotHeld(*item), !c.Held);
        if (c.Held)
            EXPECT_FALSE(ShowsNotRead(control)) << Shown(control).toStdString();
        else
            EXPECT_TRUE(ShowsNotHeld(control)) << Shown(control).toStdString();
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// TT-701 holds neither its unit (P02) nor a hardware code (P98): after a whole read the
// unit labels and the hardware version say so with "-", not a unit or version of the lists'.
struct LabelsOfParametersNotHeld : mainformsim::TMainFormOnSimRows
{
};

TEST_F(LabelsOfParametersNotHeld, ShowADashAfterAWholeRead)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HARTSIM_EXAMPLES_DIR "/lng700.json")));
    Create();
    AddNetwork();
    DetectAll(3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Sim.Device(0).Maker->Parameters.count(2), 0U);
    ASSERT_EQ(Sim.Device(0).Maker->Parameters.count(98), 0U);
    InPrgWindow<THARTOstGenericPrgWForm>(0, true, [&](THARTOstGenericPrgWForm *w) {
        for (const auto &[number, control] : {std::pair{2, OstUnit4mA(w)}, std::pair{98, HardwareVersion(w)}}) {
            const TParameterItem *item = w->ParameterHolder()->Parameters()->GetItemByPID(number);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(ParameterNotHeld(*item)) << "P" << number;
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(ShowsNotRead(control)) << "P" << number << " shows " << Shown(control).toStdString();
        }
    });
    Form.reset();
}

// KV-722 holds no P2: after a whole read the flow units, a record of the window's own beside
// the volume units, say so with "-" as P2's own rows do, not a unit of their list.
TEST_F(LabelsOfParametersNotHeld, TheFlowUnitsOfAnEchoWindowShowADash)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HARTSIM_EXAMPLES_DIR "/kx700pro.json")));
    Create();
    AddNetwork();
    DetectAll(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Sim.Device(1).Maker->Parameters.count(2), 0U);
    InPrgWindow<THARTOstGenericPrgWForm>(1, true, [&](THARTOstGenericPrgWForm *w) {
        const TParameterItem *item = w->ParameterHolder()->Parameters()->GetItemByPID(2);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(ParameterNotHeld(*item));
        QWidget *units = RowValue(w, "FlowUnits");
        ASSERT_NE(units, nullptr);
        EXPECT_TRUE(ShowsNotRead(units)) << "shows " << Shown(units).toStdString();
    });
    Form.reset();
}

// The WMZ4xx keeps no parameters a read brings into its programming window, so nothing
// gives its versions (P97, P98): after a whole read they say so, not an empty field.
TEST_F(LabelsOfParametersNotHeld, TheVersionsOfAWindowWithoutThemShowNotHeld)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HARTSIM_EXAMPLES_DIR "/wmz4xx.json")));
    Create();
    AddNetwork();
    DetectAll(1);
    ASSERT_FALSE(HasFatalFailure());
    InPrgWindow<THARTOstGenericPrgWForm>(0, true, [&](THARTOstGenericPrgWForm *w) {
        for (QWidget *version : {SoftwareVersion(w), HardwareVersion(w)}) {
            ASSERT_NE(version, nullptr);
            EXPECT_TRUE(ShowsNotHeld(version)) << version->objectName().toStdString() << " shows \""
                                               << Shown(version).toStdString() << "\", enabled "
                                               << version->isEnabled();
        }
    });
    Form.reset();
}

// Families that build their software version from other parameters than P97 (the echo
// families from P96 and P95, the NOU700 from P96, the QL/LL from P14) show it after a whole
// read, also where the device holds no P97.
// The GL200: no read brings the probe length a search finds (command 174 only), and the
// device's version text is its hardware version: after a whole read the probe length shows
// "-", the software version not held (greyed "-"), the hardware version the device's text.
TEST_F(LabelsOfParametersNotHeld, TheGL200ProbeLengthFoundAndSoftwareVersionShowADash)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(HARTSIM_EXAMPLES_DIR "/gl200.json")));
    Create();
    AddNetwork();
    DetectAll(1);
    ASSERT_FALSE(HasFatalFailure());
    InPrgWindow<THARTGenericPrgWForm>(0, true, [&](THARTGenericPrgWForm *w) {
        auto *probe = w->findChild<TMyBaseSpinEdit *>(QStringLiteral("ProbeLengthAutoCalc_SpinEdit"));
        auto *software = w->findChild<QLabel *>(QStringLiteral("DeviceSWFWVer_StaticText"));
        auto *hardware = w->findChild<QLabel *>(QStringLiteral("DeviceHWVer_StaticText"));
        ASSERT_TRUE(probe && software && hardware);
        EXPECT_TRUE(ShowsNotRead(probe)) << "probe length shows " << probe->text().toStdString();
        EXPECT_TRUE(ShowsNotHeld(software)) << "SW Ver shows \"" << software->text().toStdString() << "\", enabled "
                                            << software->isEnabled();
        EXPECT_FALSE(hardware->text().isEmpty());
        EXPECT_NE(hardware->text(), QStringLiteral("-"));
    });
    Form.reset();
}

struct TSoftwareVersionCase
{
    const char *File; // in tools/hartsim/examples
    int Devices;
    int Row;
};

void PrintTo(const TSoftwareVersionCase &aCase, std::ostream *aOut) { *aOut << aCase.File << " row " << aCase.Row; }

struct SoftwareVersionOfFamily : mainformsim::TMainFormOnSimRows, testing::WithParamInterface<TSoftwareVersionCase>
{
};

TEST_P(SoftwareVersionOfFamily, ShowsWhatTheDeviceGaveAfterAWholeRead)
{
    const TSoftwareVersionCase &c = GetParam();
    StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLES_DIR "/") + QLatin1String(c.File), c.Devices);
    ASSERT_FALSE(HasFatalFailure());
    InPrgWindow<THARTOstGenericPrgWForm>(c.Row, true, [&](THARTOstGenericPrgWForm *w) {
        QWidget *version = SoftwareVersion(w);
        ASSERT_NE(version, nullptr);
        EXPECT_FALSE(Shown(version).isEmpty() || ShowsNotRead(version) || ShowsNotHeld(version))
            << "shows \"" << Shown(version).toStdString() << "\", enabled " << version->isEnabled();
        EXPECT_EQ(Shown(version), w->DeviceInfoBox()->DeviceSW_Version());
    });
    Form.reset();
}

INSTANTIATE_TEST_SUITE_P(Families, SoftwareVersionOfFamily,
                         testing::Values(TSoftwareVersionCase{"kmq700.json", 1, 0}, TSoftwareVersionCase{"t400.json", 4, 0},
                                         TSoftwareVersionCase{"k700.json", 3, 0}, TSoftwareVersionCase{"nou700.json", 1, 0},
                                         TSoftwareVersionCase{"ql_ll.json", 2, 0}),
                         [](const testing::TestParamInfo<TSoftwareVersionCase> &aInfo) {
                             return QString::fromLatin1(aInfo.param.File).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(
    Families, FirstReadCutOnFamilyWindows,
    testing::Values(TCutReadCase{"ql_ll.json", 2, 0, 10, 12, OstErrorIndication},
                    TCutReadCase{"nlxxx.json", 2, 0, 10, 14, NL700RelayEnergised}, TCutReadCase{"nou700.json", 1, 0, 10, 11, Ost20mA},
                    TCutReadCase{"wvxxxx.json", 3, 0, 10, 11, Ost20mA}, TCutReadCase{"t600.json", 1, 0, 10, 11, Echo20mA},
                    TCutReadCase{"kx800.json", 4, 2, 10, 11, Echo20mA},
                    TCutReadCase{"kx800.json", 4, 2, 10, 37, LoggerYear, false}, TCutReadCase{"k700.json", 3, 0, 10, 11, Echo20mA},
                    TCutReadCase{"hr200.json", 2, 0, 10, 12, HR200ErrorIndication},
                    TCutReadCase{"hr200.json", 2, 0, 10, 10, HR200OperatingMode},
                    TCutReadCase{"lng700.json", 3, 0, 10, 11, Ost20mA},
                    TCutReadCase{"k700.json", 3, 0, 10, 20, K700Damping},
                    TCutReadCase{"kx800.json", 4, 2, 10, 13, Kx800RelayFunction},
                    TCutReadCase{"t600.json", 1, 0, 10, 35, T600SavedBackground},
                    TCutReadCase{"ql_ll.json", 2, 0, 10, 11, QL_LLNoise},
                    TCutReadCase{"lng700.json", 3, 0, 10, 20, LNG700Damping},
                    TCutReadCase{"wvxxxx.json", 3, 0, 10, 20, WVDamping},
                    // Unit labels show the unit parameter's state, not a default unit.
                    TCutReadCase{"hr200.json", 2, 1, 10, 10, HR200Unit4mA, false},
                    TCutReadCase{"lng700.json", 3, 2, 2, 2, OstUnit4mA, false},
                    // TT-701 holds no P2: its unit labels say so as any control of a parameter not held.
                    TCutReadCase{"lng700.json", 3, 0, 2, 2, OstUnit4mA, false, false},
                    TCutReadCase{"wvxxxx.json", 3, 2, 2, 2, WVQ600PressureUnit, false},
                    TCutReadCase{"k700.json", 3, 0, 0, 0, K700Unit4mA, false},
                    TCutReadCase{"kx800.json", 4, 2, 0, 1, Kx800Unit4mA, false},
                    TCutReadCase{"kx800.json", 4, 2, 0, 0, TankDimensionUnit, false},
                    TCutReadCase{"t600.json", 1, 0, 0, 1, T600Unit4mA, false},
                    // The echo windows' records that show a parameter again follow its state.
                    TCutReadCase{"t400.json", 4, 1, 40, 40, T400FlumeType, false},
                    TCutReadCase{"t400.json", 4, 1, 40, 41, T400FlowP41, false},
                    TCutReadCase{"nlxxx.json", 2, 0, 0, 0, OstUnit4mA, false},
                    TCutReadCase{"ql_ll.json", 2, 0, 10, 10, QL_LLGravityUnit, false},
                    // Controls of parameters a read may leave out that said none.
                    TCutReadCase{"wvxxxx.json", 3, 1, 8, 8, WVFixCurrent, false},
                    TCutReadCase{"wvxxxx.json", 3, 1, 10, 12, WVGeneratorMode, false},
                    TCutReadCase{"lng700.json", 3, 0, 10, 97, SoftwareVersion, false},
                    TCutReadCase{"nlxxx.json", 2, 0, 10, 98, HardwareVersion, false},
                    TCutReadCase{"lng700.json", 3, 0, 10, 98, HardwareVersion, false, false},
                    TCutReadCase{"lng700.json", 3, 2, 10, 98, HardwareVersion, false, false}),
    [](const testing::TestParamInfo<TCutReadCase> &aInfo) {
        const QString name = QString::fromLatin1(aInfo.param.File);
        return QStringLiteral("%1_row%2_P%3")
            .arg(name.left(name.indexOf(u'.')))
            .arg(aInfo.param.Row)
            .arg(aInfo.param.Parameter)
            .toStdString();
    });

} // namespace firstreadcutonfamilywindowstest
