/*
 * Init drives the whole build of the window. It first makes the simulation, reset, threshold, echo
 * and error mask parts, then BuildProfilePages makes the profile frames, and after the base Init
 * has run BindFrames connects their rows to the parameter model. The frame pointers are null until
 * BuildProfilePages has run, so binding and the relay box methods need it first. Afterwards the
 * window reacts to refreshes, a threshold reset and unit conversions, reading the engine or the
 * model anew at each call.
 */
#include "GL900PrgWindows.h"

#include "CompPHSettings.h"
#include "DevIdentFrames.h"
#include "DevTankSiloFrame.h"
#include "DevWindowRegistration.h"
#include "EchoDevErrorMasksHolders.h"
#include "EchoPrgRules.h"
#include "EchoTotalizerSimulationGroups.h"
#include "FastPageRWMode.h"
#include "DevErrorMasksHolder.h"
#include "GL900EchoWindows.h"
#include "GL900Frames.h"
#include "HARTOstGL900.h"
#include "HARTUnitCodeTable.h"
#include "LoggerFrames.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyEMHCheckBox.h"
#include "MyPHCheckBox.h"
#include "MyPHComboBox.h"
#include "ParameterHolderV3.h"
#include "VMTOnOffFramesV3.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QTreeWidget>
#include <algorithm>

using echoprgpages::Lines;

namespace {

const QString Caption = QStringLiteral("Ostrand - GL900 QuillonVANE");
const QString DevicePageCaption = QStringLiteral("Device (GL900 - QuillonVANE)");
const QString DeviceName = QStringLiteral("GL900 - QuillonVANE");
const QString MakerName = QStringLiteral("Ostrand");
constexpr uint16_t GL900UnitTableTypeID = 38718;
constexpr int32_t ParCustomUnitFactor = 7;
constexpr int32_t ParOptionalUnitName = 510;
// BindFrames uses this limit only when the parameter item brings none of its own.
constexpr uint16_t OptionalUnitNameMaxLength = 4;

// A frame on a scrolling page.
void ScrollFramePage(QWidget *aPage, QWidget *aFrame)
{
    // The frame goes into the page's inner scrolled widget, whose layout becomes responsible for
    // its size and makes it a child there; callers can therefore create the frame without a
    // parent.
    QWidget *inner = echoprgpages::ScrollPage(aPage);
    inner->layout()->addWidget(aFrame);
    echoprgpages::Finish(inner);
}

// Gives a list its lines as text=value. The value after the equals sign need not be the position:
// in the relay mode list "Alarm (Error indication)=4" is the fourth line, at index 3, and "Relay
// Off=9" is the fifth.
void FixedList(TMyPHComboBoxForDTM *aRow, const QStringList &aLines)
{
    aRow->ValueComboBox()->SetUseValueNameList(false);
    aRow->ValueComboBox()->SetItems(aLines);
}

} // namespace

THARTOstGL900PrgWForm::THARTOstGL900PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstEchoTransmitterPrgWForm(AOwner, aParameterHolder)
{
}

// Null when there is no engine or it is of another class, so callers test the result before using
// it.
THART_OstGL900 *THARTOstGL900PrgWForm::GL900Engine() const { return qobject_cast<THART_OstGL900 *>(Engine()); }

TGL900EchoListMapFrame *THARTOstGL900PrgWForm::EchoListMapFrame() const
{
    // The cast is unchecked. It holds because Init passes a TGL900EchoListMapFrame to
    // BuildEchoMapPage; before that call there is no such frame to return.
    return static_cast<TGL900EchoListMapFrame *>(EchoFrame());
}

THARTOstEchoV3PrgWForm::TMakerUnits THARTOstGL900PrgWForm::MakerUnits() const
{
    return {QStringLiteral("GL900 specific units"), GL900UnitTableTypeID, true};
}

// These lines serve two lists, the table page's calculation mode and the tank page's shape, both
// set in BindFormLists. The numbers are the stored digit's values, so a line may be reworded but
// not renumbered.
QStringList THARTOstGL900PrgWForm::TankShapes()
{
    return Lines({"Output Conversion Table - On (OCT - On)=0", "Standing cylindrical tank with dome bottom=1",
                  "Standing cylindrical tank with conical bottom=2",
                  "Standing rectangular tank with or without chute=3", "Lying cylindrical tank=4",
                  "Spherical tank=5"});
}

// An empty result means that the bit keeps the text it already has. Bit 5 gives "OC Table: Item
// count <2", while bit 2 gives nothing and Init passes over its box.
QString THARTOstGL900PrgWForm::OCTableBitText(int aBit)
{
    switch (aBit) {
    case 3: return tr("OC Table: L values monotonicity error");
    case 4: return tr("OC Table: R values monotonicity error");
    case 5: return tr("OC Table: Item count <2");
    case 6: return tr("OC Table: Table overloaded");
    default: return {};
    }
}

void THARTOstGL900PrgWForm::Init()
{
    SetEnabledAutoValueConvertByUnitCodeVMT(false);
    BuildSimulationGroup(PageTableSimulationModes());
    SimulationGroup()->Frame()->SetOverAllTimeEditVisible(false);
    BuildFactoryResetGroup(tr("Send factory Reset"));
    BuildThresholdPage(tr("Threshold settings"));
    BuildEchoMapPage(new TGL900EchoListMapFrame);
    // The mask boxes must exist before the loop below can walk through both groups and change
    // their texts.
    BuildErrorMaskPage();
    AddPageTableErrorMaskGroups();
    // The GL900's table is the output conversion table: bits 3 to 6 say so.
    for (size_t g = 0; g < 2; ++g)
        for (TMyErrorMasksCheckBox *box : MaskGroup(g).Boxes) {
            // The bit number comes from the box's own settings, not from its place in the list, so
            // the order of the boxes does not matter.
            const QString text = OCTableBitText(box->CEMHSettings()->BitID());
            if (text.isEmpty())
                continue;
            // The caption is kept twice, in the holder's bit item and on the check box. Both are
            // changed so that they agree; if the holder has no item for the bit, the box alone
            // gets the text.
            if (TErrorMasksBitsItem *item = MaskGroup(g).Holder->ErrorMasksBits()->FoundItemByByteBitID(
                    box->CEMHSettings()->BitID()))
                item->SetCaptionName(text);
            box->setText(text);
        }
    BuildProfilePages();
    THARTOstEchoTransmitterPrgWForm::Init();
    // The titles and device names are written after the base Init, so the GL900's own are the last
    // ones set.
    setWindowTitle(Caption);
    Page(pg_Device)->setWindowTitle(DevicePageCaption);
    PageTree()->setMinimumWidth(250);
    SetLeastHeightWhereRoom(840);
    DeviceInfoBox()->SetDeviceName(DeviceName);
    DeviceInfoBox()->SetDeviceFactoryName(MakerName);
    // Binding dereferences the frames made by BuildProfilePages, so it cannot move above that
    // call.
    BindFrames();
    THART_OstGL900 *e = GL900Engine();
    if (e)
        e->SetUserFastTableByPageReadWriteModeEnabled(IsFastPageRWModeEnabled());
    // Hidden by default: shown for a device that simulates, and later by level.
    SimulationGroup()->setVisible(e && e->SimulationIsActive());
    FinishProfileWindowSetup();
}

// ------------------------------------------------------------ profile pages

void THARTOstGL900PrgWForm::BuildProfilePages()
{
    // The frames in this method get object names so that they can be found by name among the
    // window's children.
    FApplicationFrm = new TApplication_Frame_GL900;
    FApplicationFrm->setObjectName(QStringLiteral("ApplicationFrm"));
    ScrollFramePage(AddBasicPage(tr("Application")), FApplicationFrm);

    FConfigFrm = new TMeasureConfigFrameGL900;
    FConfigFrm->setObjectName(QStringLiteral("MeasureConfigFrm"));
    ScrollFramePage(AddBasicPage(tr("Measurement configuration")), FConfigFrm);

    FOutputsFrm = new TOutputsFrameGL900;
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);

    FOutputs2Frm = new TOutputs2FrameGL900;
    FOutputs2Frm->setObjectName(QStringLiteral("Outputs2Frm"));
    ScrollFramePage(AddBasicPage(tr("Outputs - SV")), FOutputs2Frm);

    FOptimalizeFrm = new TMeasureOptimalizeFrameGL900;
    FOptimalizeFrm->setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    ScrollFramePage(AddBasicPage(tr("Measurement optimization")), FOptimalizeFrm);

    // This page is laid out by hand because it holds two parts: the tank frame has stretch 1 and
    // takes the spare height, and the total volume group stays below it.
    QWidget *tankPage = AddBasicPage(tr("Tank/Silo parameters"), tr("Volume measurement"));
    auto *tankLayout = new QVBoxLayout(tankPage);
    FTankFrm = new TDevTankSiloFrame(tankPage);
    FTankFrm->setObjectName(QStringLiteral("TankSiloFrm"));
    tankLayout->addWidget(FTankFrm, 1);
    auto *volumeGroup = new QGroupBox(tr("Total tank volume"), tankPage);
    FTotalVolume = echoparamframes::EchoSpinRow(volumeGroup, "TotalTankVolume", tr("Total tank volume"), 47);
    FTotalVolume->ValueSpinEdit()->SetDecimal(3);
    // The total volume is for display; the row is disabled so that the user cannot type into it.
    FTotalVolume->setEnabled(false);
    (new QVBoxLayout(volumeGroup))->addWidget(FTotalVolume);
    tankLayout->addWidget(volumeGroup);

    FOCTFrm = new TVMT_OnOffWitRPanelListWTP_FrameV3;
    FOCTFrm->setObjectName(QStringLiteral("OCTableFrm"));
    FramePage(AddBasicPage(tr("OC-Table")), FOCTFrm);
}

// ------------------------------------------------------------ binding

void THARTOstGL900PrgWForm::BindFrames()
{
    // The lists get their lines and digits before the rows receive the parameter model, so the
    // rows already know which digit they stand for when the model is attached.
    BindFormLists();
    TParameterHolderV3 *v3 = ParameterHolderV3();
    // The unit name is at most four characters; its edit takes the limit from the item.
    if (TBaseParamItem *name = v3->Parameters()->GetItemByParamNumberID(ParOptionalUnitName);
        name && name->StrMaxLength() == 0)
        name->SetStrMaxLength(OptionalUnitNameMaxLength);
    // The casts give the braced list one common element type. The table frame is left out because
    // BindEchoPages below takes it.
    for (QWidget *frame : {static_cast<QWidget *>(FApplicationFrm), static_cast<QWidget *>(FConfigFrm),
                           static_cast<QWidget *>(FOutputsFrm), static_cast<QWidget *>(FOutputs2Frm),
                           static_cast<QWidget *>(FOptimalizeFrm), static_cast<QWidget *>(FTankFrm)})
        for (auto *bound : frame->findChildren<TMyBaseControlWithPHForDTM *>())
            bound->SetParameterHolder(v3);
    // The total volume row lies beside the tank frame, not inside it, so the search through the
    // frames' children does not reach it and it is bound by itself.
    FTotalVolume->SetParameterHolder(v3);
    BindEchoPages(FOCTFrm);
}

void THARTOstGL900PrgWForm::BindFormLists()
{
    // The shared binding comes first, and the lines below then replace what differs on the GL900;
    // in the reverse order the shared settings would have the last word.
    BindTankAndTableFrames(FTankFrm, FOCTFrm, true);
    // The GL900 has no calculation mode digit: shape 0 of P40 is the output conversion table.
    TMyPHComboBoxForDTM *mode = FOCTFrm->CalculationModeVMTOnOff();
    mode->CPHSettings()->SetParameterDigit(pdst_DigitA);
    FixedList(mode, TankShapes());
    mode->ValueObject()->setMinimumWidth(340); // the longest shape whole

    FixedList(FTankFrm->TartalyAlakzat(), TankShapes());
    FTankFrm->TartalyAlakzat()->ValueObject()->setMinimumWidth(340);
    // The check box looks at the same digit A as the calculation mode list, since the table is on
    // exactly when that digit is 0. With digit 1 the tank is a standing cylinder with dome bottom
    // and the table is off.
    FTankFrm->VMTOnStateCheckBox()->CPHSettings()->SetParameterDigit(pdst_DigitA);
    // The second shape digit and the five dimensions, indexes 0 to 4, start disabled.
    FTankFrm->TartalyAlakzatBValue()->setEnabled(false);
    for (int i = 0; i < 5; ++i)
        FTankFrm->TartalyDimenzio(i)->setEnabled(false);

    // The relay lists are the window's own, and "inverted" is digit D of P13 here.
    TOutputsFrameGL900 *o = FOutputsFrm;
    FixedList(o->RelayModeValue(), Lines({"Controlled by PV=0", "C1 if no echo=1", "C2 if no echo=2",
                                          "Alarm (Error indication)=4", "Relay Off=9"}));
    FixedList(o->RelayFunctionValue(), Lines({"Hysteresis=0", "Window comparator=1"}));
    FixedList(o->RelayInvertedValue(), Lines({"Non-inverted relay mode=0", "Inverted relay mode =1"}));
    o->RelayInvertedValue()->CPHSettings()->SetParameterDigit(pdst_DigitD);
}

// ------------------------------------------------------------ reactions

void THARTOstGL900PrgWForm::ResetThresholdSettingsGombClick()
{
    // The batch starts only if there is a GL900 engine and it reports that the reset was prepared;
    // otherwise nothing is sent.
    if (THART_OstGL900 *e = GL900Engine(); e && e->PrepareFactoryResetWithOverwriteUserThresholdWithCalTh())
        StartDeviceBatch(sys_stat_SendSettings);
}

bool THARTOstGL900PrgWForm::RelayShownForHwDigit(int32_t aDigit) const
{
    // Digit 7 is accepted here in addition to the digits the base class accepts; the base is asked
    // about the others.
    return aDigit == 7 || THARTOstEchoTransmitterPrgWForm::RelayShownForHwDigit(aDigit);
}

void THARTOstGL900PrgWForm::SetRelayBoxVisible(bool aVisible) { FOutputsFrm->SetRelayBoxVisible(aVisible); }
bool THARTOstGL900PrgWForm::RelayBoxVisible() const { return FOutputsFrm->RelayBoxVisible(); }

void THARTOstGL900PrgWForm::RefreshAllParameterItems()
{
    THARTOstEchoTransmitterPrgWForm::RefreshAllParameterItems();
    THART_OstGL900 *e = GL900Engine();
    // The base refresh runs first, then the visibility is decided again. At level 18 the group
    // shows even with an idle device; at level 17 it shows only while the device simulates.
    SimulationGroup()->setVisible(UserSecurityLevel() > 17 || (e && e->SimulationIsActive()));
}

// Gives no value when the model, the item or a readable number is missing. A stored 0 is still
// returned as 0, so callers must not take a present value for a usable one.
std::optional<double> THARTOstGL900PrgWForm::CustomUnitFactor() const
{
    TParameterHolderV3 *v3 = ParameterHolderV3();
    TBaseParamItem *item = v3 ? v3->Parameters()->GetItemByParamNumberID(ParCustomUnitFactor) : nullptr;
    double factor = 0;
    if (!item || !item->GetValueAsFloat(factor))
        return std::nullopt;
    return factor;
}

void THARTOstGL900PrgWForm::NHValueConverterManufacturerSpecificValueConvert(double aOldValue, uint16_t aOldCode,
                                                                            uint16_t aNewCode, double &aNewValue,
                                                                            bool &aConverted)
{
    // The factor is read from the model at each conversion, so a changed P7 counts from the next
    // call on without any cached copy to renew.
    echoprg::MakerSpecificConvertWithCustomUnit(UnitCodeTable(), CustomUnitFactor(), aOldValue, aOldCode, aNewCode,
                                                aNewValue, aConverted);
}
