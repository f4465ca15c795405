/*
 * Runs the user calibration of a WMZ4xx conductivity device as a wizard, together with the frames
 * it shows. After the device is read and put into calibration mode, the user gives a reference
 * value and the wizard polls until the reading settles. It then computes a correction factor,
 * sends it, measures again with the factor in force, saves everything and compares the read-back
 * with a copy. Polling and command answers arrive as callbacks; a progress number, the calibration
 * mode and a few flags decide what each callback may do. The frames and the engine share one data
 * storage.
 */
#include "OstWMZ4xxUserCalWin.h"

#include "BasePropertyHolderToSubCommandEngine.h"
#include "ChartColors.h"
#include "ComEngine.h"
#include "DateTimeUtils.h"
#include "DialogService.h"
#include "FormatSettings.h"
#include "HARTOstTypes.h"
#include "HARTOstWMZ4xx.h"
#include "IniFile.h"
#include "HARTNetwork.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "MyTriangle.h"
#include "OstWMZ4xxCalibration.h"
#include "OstWMZ4xxSubCommandEngine.h"
#include "StabilizingWaitForms.h"
#include "StringHolder.h"
#include "TimeOutMsgForms.h"
#include "ValueStatisticClass.h"
#include "WaitFormPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Each entry is caption=code: the text before the sign is the cell constant shown to the user, the
// number after it is the code kept in the storage. Choosing 0.1 therefore stores 2, not a tenth.
const QStringList KCodeItems{QStringLiteral("1=1"), QStringLiteral("0.1=2"), QStringLiteral("0.01=3")};

// The calibration data frame and step 1 both get their box here, so the two offer the same
// constants with the same codes.
TMyBaseComboBox *NewKCodeCombo(QWidget *parent)
{
    auto *cb = new TMyBaseComboBox(parent);
    cb->SetCaptionValueMode(true);
    cb->SetItems(KCodeItems);
    return cb;
}

// Writes three decimals with a decimal point whatever the locale is, so 1.5 becomes 1.500.
QString F3(double v)
{
    return QString::asprintf("%0.3f", v);
}

// An empty colour removes the style sheet, which gives the label back its normal background;
// callers use this to take a mark away.
void SetLabelColour(QLabel *l, const QString &colour)
{
    l->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("QLabel { background: %1; }").arg(colour));
}

} // namespace

// ===================================================================== verify form

TSubCmdEngineVerifyForm::TSubCmdEngineVerifyForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Verify..."));
    auto *l = new QVBoxLayout(this);
    FVerifyMemo = new QPlainTextEdit(this);
    FVerifyMemo->setObjectName(QStringLiteral("VerifyMemo"));
    // The wizard writes the differences found after saving into this memo, so the user can read
    // and copy them but not change them.
    FVerifyMemo->setReadOnly(true);
    l->addWidget(FVerifyMemo);
    resize(460, 220);
}

// ===================================================================== calibration data frame

TDevCalDataFrame::TDevCalDataFrame(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    FKCodeCB = NewKCodeCombo(this);
    FKCodeCB->setObjectName(QStringLiteral("DevCalDataKCoefficientValueCB"));
    FKCodeCB->setEnabled(false);
    FKCorrection = new QLabel(this);
    FKCorrection->setObjectName(QStringLiteral("DevCalDataKCorrectiontValueLabel"));
    FPWM4 = new QLabel(this);
    FPWM20 = new QLabel(this);
    FLower = new QLabel(this);
    FUpper = new QLabel(this);
    form->addRow(tr("K coefficient (cell constant):"), FKCodeCB);
    form->addRow(tr("K correction:"), FKCorrection);
    form->addRow(tr("Current loop PWM (4mA):"), FPWM4);
    form->addRow(tr("Current loop PWM (20mA):"), FPWM20);
    form->addRow(tr("Lower range (4mA value):"), FLower);
    form->addRow(tr("Upper range (20mA value):"), FUpper);
    // The box also changes when the frame fills it from the storage. Without the FFilling test
    // such a fill would be written back as if the user had made a choice.
    FKCodeCB->SetOnChange([this](QObject *) {
        if (FFilling || !FEditEnabled || !FDataHolderStorage)
            return;
        FDataHolderStorage->DeviceCalibrationData()->SetKCoefficient0(uint16_t(FKCodeCB->GetCaptionValueInInteger()));
    });
}

void TDevCalDataFrame::SetDataHolderStorage(TOstWMZ4xxSubCommandEngineDataHoldersStorage *Value)
{
    // Null is accepted: the fields then keep their last texts, because the update returns at once
    // without a storage.
    FDataHolderStorage = Value;
    UpdateFieldsFromHolderStorage();
}

void TDevCalDataFrame::UpdateFieldsFromHolderStorage()
{
    if (!FDataHolderStorage)
        return;
    // Raised before the first field is set and lowered after the last one, so that the change
    // handler of the box ignores the whole fill.
    FFilling = true;
    const auto *c = FDataHolderStorage->DeviceCalibrationData();
    FKCodeCB->SetCaptionValueInInteger(c->KCoefficient0());
    // The correction is a fixed-point number in which 1024 stands for 1.000; a stored 1126 is
    // shown as 1.100.
    FKCorrection->setText(F3(c->KCoefficient0_1024Value() / 1024.0));
    FPWM4->setText(QString::number(c->CurrentLoopPWMValue4mA()));
    FPWM20->setText(QString::number(c->CurrentLoopPWMValue20mA()));
    // The range limits are kept in thousandths of a microsiemens: 200000 is shown as 200.000 uS.
    FLower->setText(F3(c->PVLowerRange4mAValue() / 1000.0) + QStringLiteral(" uS"));
    FUpper->setText(F3(c->PVUpperRange20mAValue() / 1000.0) + QStringLiteral(" uS"));
    // Once the screen equals the storage, the storage counts as unmodified. The mark belongs to
    // the whole storage, so a refresh also clears what earlier edits had set.
    FDataHolderStorage->SetModified(false);
    FFilling = false;
}

void TDevCalDataFrame::SetEditEnabled(bool Value)
{
    // The flag is kept besides the state of the box because the change handler tests it: a change
    // made by code while editing is off is not stored.
    FEditEnabled = Value;
    FKCodeCB->setEnabled(Value);
}

// ===================================================================== saving frame

TWMZ4xxSavingCalDataFrame::TWMZ4xxSavingCalDataFrame(QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("SavingCalibrationDatasPageControl"));
    l->addWidget(FPages);
    auto *idPage = new QWidget(FPages);
    auto *form = new QFormLayout(idPage);
    // Adds one captioned line to the identification page. A maxLength of 0 means that no limit is
    // set.
    auto add = [&](const QString &caption, int maxLength) {
        auto *e = new QLineEdit(idPage);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        form->addRow(caption, e);
        return e;
    };
    // Eight digits are enough for the largest 24-bit number, 16777215.
    FIdent = add(tr("Identification number:"), 8);
    FFinal = add(tr("Final assembly number:"), 8);
    FSerial = add(tr("Serial number:"), 7);
    FPart = add(tr("Part number:"), 9);
    FPolling = add(tr("Polling address:"), 2);
    // Tag, descriptor and message are limited to 8, 16 and 32 characters, the sizes of these
    // fields in the HART commands.
    FTag = add(tr("Tag:"), 8);
    FDescriptor = add(tr("Descriptor:"), 16);
    FDate = add(tr("Date:"), 0);
    // The date has no writer below: it comes from the storage, which UpdateFieldsFromHolderStorage
    // may first give today's date.
    FDate->setReadOnly(true);
    FMessage = add(tr("Message:"), 32);
    FPages->addTab(idPage, tr("Device Identification Data"));
    FCalData = new TDevCalDataFrame(FPages);
    FPages->addTab(FCalData, tr("Device Calibration Data"));
    // Connects a line to its setter. textEdited is sent for typing and not for setText, so filling
    // the fields does not come through here; the flags are tested on top of that. The setter is
    // captured by value because the connection outlives this constructor.
    auto bind = [this](QLineEdit *e, auto &&write) {
        connect(e, &QLineEdit::textEdited, this, [this, write](const QString &text) {
            if (!FFilling && FEditEnabled && FDataHolderStorage)
                write(FDataHolderStorage->DeviceIdentification(), text);
        });
    };
    using TId = TDeviceIdentificationHolderToSubCommandEngine;
    // Text that is not a number gives 0, and the mask keeps the 24 bits that these numbers have in
    // HART.
    bind(FIdent, [](TId *h, const QString &t) { h->SetIdentificationNumber(t.toUInt() & 0xFFFFFF); });
    bind(FFinal, [](TId *h, const QString &t) { h->SetFinalAssemblyNumber(t.toUInt() & 0xFFFFFF); });
    bind(FSerial, [](TId *h, const QString &t) { h->SetOstrandSerialNumber(t); });
    bind(FPart, [](TId *h, const QString &t) { h->SetPartNumber(t); });
    // The two-character limit of the line keeps the number at 99 or below, so it fits the byte.
    bind(FPolling, [](TId *h, const QString &t) { h->SetPollingAddress(uint8_t(t.toUInt())); });
    bind(FTag, [](TId *h, const QString &t) { h->SetTag(t); });
    bind(FDescriptor, [](TId *h, const QString &t) { h->SetDestcriptor(t); });
    bind(FMessage, [](TId *h, const QString &t) { h->SetMessage(t); });
    // The frame starts locked. This has to come after all lines and the nested frame are created,
    // since the call touches each of them.
    SetEditEnabled(false);
}

// One list for switching all lines on or off together; a new line has to be added here as well, or
// it stays outside SetEditEnabled.
QList<QLineEdit *> TWMZ4xxSavingCalDataFrame::Edits() const
{
    return {FIdent, FFinal, FSerial, FPart, FPolling, FTag, FDescriptor, FDate, FMessage};
}

void TWMZ4xxSavingCalDataFrame::SetDataHolderStorage(TOstWMZ4xxSubCommandEngineDataHoldersStorage *Value)
{
    FDataHolderStorage = Value;
    // The nested frame must get the same storage, or its tab would show and edit other data than
    // the identification tab.
    FCalData->SetDataHolderStorage(Value);
    UpdateFieldsFromHolderStorage();
}

void TWMZ4xxSavingCalDataFrame::UpdateFieldsFromHolderStorage()
{
    if (!FDataHolderStorage)
        return;
    // Covers the nested frame's update too. That frame raises and lowers a flag of its own, so
    // this one stays up until all the lines are filled.
    FFilling = true;
    auto *id = FDataHolderStorage->DeviceIdentification();
    // A device without a date gets today's, but only when the user may save it.
    if (FEditEnabled && id->Date() == 0)
        id->SetDate(Now());
    FIdent->setText(QString::number(id->IdentificationNumber()));
    FFinal->setText(QString::number(id->FinalAssemblyNumber()));
    FSerial->setText(id->OstrandSerialNumber());
    FPart->setText(id->PartNumber());
    FPolling->setText(QString::number(id->PollingAddress()));
    FTag->setText(id->Tag());
    FDescriptor->setText(id->Destcriptor());
    // A date of 0 means that none is set. It is shown as an empty line, not as the calendar day
    // that the number 0 would give.
    FDate->setText(id->Date() == 0 ? QString() : DateToStr(id->Date(), TFormatSettings::Current()));
    FMessage->setText(id->Message());
    FCalData->UpdateFieldsFromHolderStorage();
    // Comes last, so a date filled in above does not leave the storage marked as modified by the
    // user.
    FDataHolderStorage->SetModified(false);
    FFilling = false;
}

void TWMZ4xxSavingCalDataFrame::SetEditEnabled(bool Value)
{
    FEditEnabled = Value;
    for (QLineEdit *e : Edits())
        e->setEnabled(Value);
    // Must follow the loop, which has just switched this line like the others: the identification
    // number needs general editing and its own permission together.
    FIdent->setEnabled(Value && FDevIDEditabled);
    FCalData->SetEditEnabled(Value);
}

void TWMZ4xxSavingCalDataFrame::SetDevIDEditabled(bool Value)
{
    FDevIDEditabled = Value;
    // Applies the stored general state again, so the new permission takes effect at once and the
    // two setters may be called in either order.
    SetEditEnabled(FEditEnabled);
}

void TWMZ4xxSavingCalDataFrame::SetActiveSCDPCPage(int Index)
{
    // Page 0 holds the identification data and page 1 the calibration data, in the order the
    // constructor added them.
    FPages->setCurrentIndex(Index);
}

// ===================================================================== measurement frame

TWMZ4xxCalMeasFrame::TWMZ4xxCalMeasFrame(QWidget *parent) : QWidget(parent)
{
    FErtekStatisztika = new TValueListStatisticClass(this);
    FVarsLink = new TBPropHEventLink(this);
    // The end of an update of the device variables is the moment when one set of values is
    // complete; each such event gives one sample.
    FVarsLink->SetOnEndUpdate([this](QObject *) { OnVariablesUpdated(); });
    FHARTNetworkLink = new THARTNetworkEventLinks(this);
    // The network reports the polling of all its devices through one link, so progress and errors
    // are compared with the index of this frame's own device. The end of polling concerns the
    // whole network and is not filtered.
    FHARTNetworkLink->FOnPollingProgress = [this](QObject *, int32_t DevIndex, int32_t, int32_t PrState) {
        if (DevIndex == OwnDeviceIndex())
            ShowPollingState(PrState);
    };
    FHARTNetworkLink->FOnPollingError = [this](QObject *, const QString &, int32_t DevIndex) {
        if (DevIndex == OwnDeviceIndex())
            PollingErrorOfDevice();
    };
    FHARTNetworkLink->FOnPollingEnd = [this](QObject *) { ShowPollingState(0); };
    FErtekStatisztika->SetTrendValueMaximum(3000);
    // Needs the statistics object created above, since the sample count is set in it as well.
    SetSampleNum(10);
    auto *outer = new QHBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form, 1);
    // Each value label starts as "-", the same text ClearScreenValues puts back, so an empty
    // measurement looks the same before and after a run.
    auto add = [&](const QString &caption, const char *name) {
        auto *l = new QLabel(QStringLiteral("-"), this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(110);
        form->addRow(caption, l);
        return l;
    };
    FTarget = add(tr("Target value:"), "TargetValueValueLabel");
    FAllowed = add(tr("Allowed deviation:"), "AllowedDeviationLabel");
    FNotKor = add(tr("Measured value:"), "NotKorValueLabel");
    FKor = add(tr("Corrected value:"), "KorValueLabel");
    FDeltaNotKor = add(tr("Deviation (measured):"), "DeltaNotKorLabel");
    FDeltaKor = add(tr("Deviation (corrected):"), "DeltaKorLabel");
    FKorValue = add(tr("Correction factor:"), "KorValueFactorLabel");
    FCurrent = add(tr("Loop current:"), "CurrentValueLabel");
    FDeviceK = add(tr("K correction in the device:"), "DeviceKValueLabel");
    FSettled = add(tr("Settled:"), "SettledLabel");
    // The marks: rising, falling, settled; and the LED of the device's polling.
    auto *marks = new QVBoxLayout;
    outer->addLayout(marks);
    FLed = new QLabel(this);
    FLed->setObjectName(QStringLiteral("PollingLed"));
    FLed->setFixedSize(16, 16);
    FLed->setToolTip(tr("Polling"));
    auto shape = [this](QWidget *w, const char *name, const QString &tip) {
        w->setObjectName(QLatin1String(name));
        w->setFixedSize(28, 22);
        w->setToolTip(tip);
    };
    FUp = new TTriangle(this);
    FUp->SetTriangleDirection(tdTriangleUp);
    shape(FUp, "UpTriangle", tr("Rising"));
    FDown = new TTriangle(this);
    FDown->SetTriangleDirection(tdTriangleDown);
    shape(FDown, "DownTriangle", tr("Falling"));
    FSettledMark = new TRectangle(this);
    shape(FSettledMark, "SettledRectangle", tr("Settled"));
    marks->addWidget(FLed, 0, Qt::AlignHCenter);
    marks->addWidget(FUp, 0, Qt::AlignHCenter);
    marks->addWidget(FSettledMark, 0, Qt::AlignHCenter);
    marks->addWidget(FDown, 0, Qt::AlignHCenter);
    marks->addStretch(1);
    // Gives the LED its idle look; it can be called here because the LED already exists.
    ShowPollingState(0);
}

TWMZ4xxCalMeasFrame::~TWMZ4xxCalMeasFrame()
{
    // Both links are children of this frame and are deleted after this body. The network and the
    // device storage have to drop them first, or they would go on calling deleted objects.
    SetDeviceHARTNetwork(nullptr);
    SetDeviceHART(nullptr);
}

QColor TWMZ4xxCalMeasFrame::PollingLedColour(int32_t State)
{
    return CalPollingLedColour(State, TPollingLedStates::ExchangeAndPass);
}

void TWMZ4xxCalMeasFrame::ShowPollingState(int32_t State)
{
    FLedColour = ShowCalPollingLed(FLed, State, TPollingLedStates::ExchangeAndPass, palette().color(QPalette::Button));
}

int32_t TWMZ4xxCalMeasFrame::OwnDeviceIndex() const
{
    // Without a device the index is -1, which matches no device index of the network's events, so
    // those events are ignored.
    return FDeviceHart ? int32_t(FDeviceHart->Index()) : -1;
}

int32_t TWMZ4xxCalMeasFrame::GetSampleNum() const
{
    return FErtekStatisztika->TrendWindowSize();
}

void TWMZ4xxCalMeasFrame::SetSampleNum(int32_t Value)
{
    // A window without samples can not be judged, so values below 1 leave the old count in place.
    if (Value < 1)
        return;
    // The list size, the trend window and the count passed to the settling check are kept equal;
    // changing one alone would judge settling over another number of samples than the list holds.
    FErtekStatisztika->SetListMaxWindowSize(Value);
    FErtekStatisztika->SetTrendWindowSize(Value);
    FMintaAtlagSzam = Value;
}

void TWMZ4xxCalMeasFrame::SetDeviceHARTNetwork(TBaseHARTNetwork *Value)
{
    // Setting the same network again returns here, so the link is not registered twice.
    if (FHartNetwork == Value)
        return;
    // The old network loses the link before the new one gets it. Null as the new value just
    // detaches the frame.
    if (FHartNetwork)
        FHartNetwork->UnRegisterLink(FHARTNetworkLink);
    FHartNetwork = Value;
    if (FHartNetwork)
        FHartNetwork->RegisterLink(FHARTNetworkLink);
    ShowPollingState(0);
}

QString TWMZ4xxCalMeasFrame::Num(double v) const
{
    // A negative reading stands for no value and is shown as "-", while 0 is shown as 0.000 uS.
    // Deviations do not go through here because they may be negative.
    return v < 0 ? QStringLiteral("-") : F3(v) + QStringLiteral(" uS");
}

void TWMZ4xxCalMeasFrame::SetDeviceHART(THART_OstWMZ4xx *Value)
{
    if (FDeviceHart == Value)
        return;
    // The link must leave the old engine's variables while the pointer still leads to them;
    // afterwards there would be no way back to that storage.
    if (FDeviceHart && FDeviceHart->SubCommandDataStorage())
        FDeviceHart->SubCommandDataStorage()->DeviceVariables()->UnRegisterLink(FVarsLink);
    FDeviceHart = Value;
    if (FDeviceHart && FDeviceHart->SubCommandDataStorage())
        FDeviceHart->SubCommandDataStorage()->DeviceVariables()->RegisterLink(FVarsLink);
    // The network follows from the engine's parent, so setting the device is enough to get polling
    // events too. A null device leaves the network as it is, which is why the destructor detaches
    // both.
    if (FDeviceHart)
        if (auto *n = qobject_cast<TBaseHARTNetwork *>(FDeviceHart->parent()))
            SetDeviceHARTNetwork(n);
}

void TWMZ4xxCalMeasFrame::OnVariablesUpdated()
{
    // An update that arrives without a device or a storage gives no sample.
    if (!FDeviceHart || !FDeviceHart->SubCommandDataStorage())
        return;
    const auto *v = FDeviceHart->SubCommandDataStorage()->DeviceVariables();
    AddSample(v->NotKorPVValue(), v->KorPVValue(), v->CurrentValue(), v->KCoefficient());
}

void TWMZ4xxCalMeasFrame::SetTarget(double Value)
{
    // The target outlives Init, so one call serves the first measurement, the automatic retries
    // and the check after the correction.
    FCelErtek = Value;
    FTarget->setText(Num(Value));
}

void TWMZ4xxCalMeasFrame::SetValueTargetMegengedettElterese(double Value)
{
    // This is a distance in uS and not a percentage; the caller has already converted the
    // tolerance.
    FErtekTargetMegengedettElteres = Value;
    FAllowed->setText(Num(Value));
}

void TWMZ4xxCalMeasFrame::SetKorValueSzinezes(bool Value)
{
    // Chooses which label the next samples colour: the corrected value when true, the measured one
    // when false. Both backgrounds are cleared, or the old mark would stay on the label that is no
    // longer coloured.
    FKorValueSzinezes = Value;
    SetLabelColour(FNotKor, QString());
    SetLabelColour(FKor, QString());
}

void TWMZ4xxCalMeasFrame::Init(bool KeepColour)
{
    // Forgets the earlier samples and both counts, so that a new run can not pass on readings of
    // the previous one. Target, allowed deviation and settling band stay.
    FErtekStatisztika->InitState();
    FBeallasOkState = false;
    FTargetSensorValueOk = false;
    FBeallasOkDBNum = 0;
    FBeallasRealyOkDBNum = 0;
    FLastMNotKorValue = 0;
    FLastMKorValue = 0;
    // The value is set to itself on purpose: the call is made for its side effect of clearing both
    // backgrounds. Repeated runs pass KeepColour and keep the last colour until the next sample.
    if (!KeepColour)
        SetKorValueSzinezes(FKorValueSzinezes);
    ClearScreenValues();
}

void TWMZ4xxCalMeasFrame::ClearScreenValues()
{
    // Target and allowed deviation are left out, since they are settings and not results. The
    // counts and the statistics are not touched either; that is the work of Init.
    for (QLabel *l : {FNotKor, FKor, FDeltaNotKor, FDeltaKor, FKorValue, FSettled, FCurrent, FDeviceK})
        l->setText(QStringLiteral("-"));
    FUp->SetStateOn(false);
    FDown->SetStateOn(false);
    FSettledMark->SetStateOn(false);
}

bool TWMZ4xxCalMeasFrame::IsKorValueBeallasReallyOk() const
{
    // Adds a test of the last corrected value to the settled state. With a target of 200 uS and 20
    // uS allowed, 215 passes and 221 does not.
    return IsBeallasReallyOk() && std::fabs(FLastMKorValue - FCelErtek) <= FErtekTargetMegengedettElteres;
}

void TWMZ4xxCalMeasFrame::AddSample(double NotKorThousandths, double KorThousandths, double CurrentmA,
                                    int KCorrection1024)
{
    // The device values come in thousandths: 190000 becomes 190.0 uS. A value of -1 becomes
    // -0.001, which is still negative and so is shown as "-".
    const double u = NotKorThousandths / 1000.0;
    const double c = KorThousandths / 1000.0;
    FLastMNotKorValue = u;
    FLastMKorValue = c;
    FNotKor->setText(Num(u));
    FKor->setText(Num(c));
    // Settling is judged on the measured value without correction, over the number of samples
    // given by SetSampleNum and within the band set for the cell constant.
    FBeallasOkState =
        FErtekStatisztika->CheckBeallasIsOKSelfAVG(float(u), float(FCelErtekTartomany), FMintaAtlagSzam, 0);
    FDeltaNotKor->setText(F3(u - FCelErtek));
    FDeltaKor->setText(F3(c - FCelErtek));
    // The factor is target over measured value: 200 uS against 190 uS gives 1.053. Zero or
    // negative readings give no factor, which also avoids a division by zero.
    FKorValue->setText(u > 0 ? F3(FCelErtek / u) : QStringLiteral("-"));
    QLabel *marked = FKorValueSzinezes ? FKor : FNotKor;
    FTargetSensorValueOk = std::fabs(u - FCelErtek) <= FErtekTargetMegengedettElteres;
    // Inside the allowed deviation the mark is yellow until the reading has settled and lime
    // afterwards; outside it is red, settled or not.
    if (FTargetSensorValueOk)
        SetLabelColour(marked, FBeallasOkState ? QStringLiteral("lime") : QStringLiteral("yellow"));
    else
        SetLabelColour(marked, QStringLiteral("red"));
    // Both counts are of samples in a row: a single sample that fails sets its count back to 0.
    // The wizard uses the second one to end polling early.
    FBeallasOkDBNum = FBeallasOkState ? FBeallasOkDBNum + 1 : 0;
    FBeallasRealyOkDBNum = IsBeallasReallyOk() ? FBeallasRealyOkDBNum + 1 : 0;
    FSettled->setText(FBeallasOkState ? tr("Yes (%1)").arg(FBeallasOkDBNum) : tr("No"));
    FCurrent->setText(CurrentmA < 0 ? QStringLiteral("-") : F3(CurrentmA) + QStringLiteral(" mA"));
    // A negative correction means none was read. Otherwise 1024 is shown as 1.000.
    FDeviceK->setText(KCorrection1024 < 0 ? QStringLiteral("-") : F3(KCorrection1024 / 1024.0));
    FUp->SetStateOn(FErtekStatisztika->LastValueGrowing());
    FDown->SetStateOn(FErtekStatisztika->LastValueDecreasing());
    FSettledMark->SetStateOn(FBeallasOkState);
}

// ===================================================================== the wizard

TOstWMZ4xxUserCalWin::TOstWMZ4xxUserCalWin(QObject *AOwner, TDev_HartGeneric *ADevice, QWidget *parent)
    : TOstUserCalWizard(AOwner, ADevice, parent)
{
    setObjectName(QStringLiteral("TOstWMZ4xxUserCalWin"));
    setWindowTitle(tr("WMZ400 calibration..."));
    // The pages come first because the callbacks below use their check boxes and the measurement
    // frame.
    BuildPages();
    THARTNetworkEventLinks *link = HARTNetworkLink();
    // The two damping boxes are locked for the time of polling, because the progress handler reads
    // one of them on every event; the end of polling unlocks them.
    link->FOnPollingStart = [this](QObject *, int32_t) {
        AutoDampingCheckOnCheckBox->setEnabled(false);
        AutoDampingStopOnCheckBox->setEnabled(false);
        if (FBeallasFigyelesAktiv) {
            // The wizard waits under the countdown until the reading settles or the time is up.
            setEnabled(false);
            // A form left from an earlier start is removed first, so there is at most one
            // countdown at a time.
            FreeStabilizingForm();
            FStabilizingForm = new TStabilizingWaitForm(this);
            FStabilizingForm->SetAbortGombVisible(false);
            FStabilizingForm->UpdateTimerValue(FBeallasiIdo);
            FStabilizingForm->show();
            FStabilizingForm->FormRepozToOwnerFormPoz(this, FStabilizingFormFormPoz);
        }
        // FCalOn is set by StartMeasuring, so polling begun in another way does not count as a
        // calibration measurement and is not evaluated at its end.
        if (FCalOn)
            FCalProgress = true;
    };
    link->FOnPollingMaxTimerProgress = [this](QObject *, uint32_t RemainingSeconds, uint32_t Elapsed) {
        if (!FBeallasFigyelesAktiv)
            return;
        // A nonzero Elapsed, or no countdown form, gives the wizard back to the user and brings it
        // to the front; otherwise the form shows the seconds that remain.
        if (Elapsed != 0 || !FStabilizingForm) {
            setEnabled(true);
            activateWindow();
            setFocus();
        } else {
            FStabilizingForm->UpdateTimerValue(RemainingSeconds);
        }
    };
    link->FOnPollingProgress = [this](QObject *, int32_t, int32_t, int32_t PrState) {
        // Ends the measurement before the countdown does. The count must be above 3, so the fourth
        // good sample in a row is the earliest that can stop it, and a reading that just passes
        // through the target does not.
        if (FBeallasFigyelesAktiv && AutoDampingStopOnCheckBox->isChecked() && (PrState == 12 || PrState == 13) &&
            FCalProgress && FCalOn && CalMeasFrame->IsBeallasReallyOk() && CalMeasFrame->BeallasRealyOkDBNum() > 3) {
            // Cleared before the stop, so later progress events no longer meet the condition and
            // the stop is asked for once. FCalProgress stays set, because the end handler needs it
            // to evaluate the result.
            FCalOn = false;
            if (HARTNetwork())
                HARTNetwork()->DevicesPollingStopImmediately();
        }
    };
    link->FOnPollingError = [this](QObject *, const QString &ErrorMsg, int32_t) {
        // Only missing answers are counted here; an error of another kind leaves the count
        // unchanged.
        Q_UNUSED(ErrorMsg)
        if (!HARTNetwork() || HARTNetwork()->LastTransportFault() != comf_NoAnswer)
            return;
        // Five missing answers are tolerated and the sixth ends the measurement.
        if (++FPollingNoAnswerErrorDbNum > 5) {
            FPollingNoAnswerErrorDbNum = 0;
            // Both flags are dropped before polling stops, so the end handler takes the branch
            // without evaluation and no factor is computed from a broken run.
            FBeallasFigyelesAktiv = false;
            FCalProgress = false;
            if (HARTNetwork())
                HARTNetwork()->DevicesPollingStopImmediately();
            QueueMessageDlg(this, tr("Error reading the measurement data!\r\nPlease check the device and try again!"),
                            mtError, {mbOK});
        }
    };
    // Answers that come again clear the count, so faults spread over a long measurement do not add
    // up to a stop.
    link->FOnNoMorePollingError = [this](QObject *, int32_t) { FPollingNoAnswerErrorDbNum = 0; };
    link->FOnPollingEnd = [this](QObject *) {
        setEnabled(true);
        AutoDampingCheckOnCheckBox->setEnabled(true);
        AutoDampingStopOnCheckBox->setEnabled(true);
        FreeStabilizingForm();
        // Both flags are needed for an evaluation: the settling watch was on and the run was
        // started as a calibration measurement. With the damping check off, the values are shown
        // but nothing is computed from them.
        if (FBeallasFigyelesAktiv && FCalProgress) {
            FBeallasFigyelesAktiv = false;
            FCalProgress = false;
            FCalOn = false;
            // Queued, so the network finishes its own end of polling first. The evaluation can
            // open dialogs and start the next polling, which StartMeasuring refuses while the old
            // one is still in progress.
            QMetaObject::invokeMethod(this, [this] { EvaluateMeasurement(); }, Qt::QueuedConnection);
        } else {
            // Ends an aborted or unwatched run: the flags are cleared so that the next polling
            // does not inherit them.
            FBeallasFigyelesAktiv = false;
            FCalProgress = false;
            FCalOn = false;
        }
    };
}

TOstWMZ4xxUserCalWin::~TOstWMZ4xxUserCalWin()
{
    // The settings are taken from the check boxes, so they are written while the pages still
    // exist.
    WriteSettings();
    StopPollingAtOnce();
    // The base lets go of the network after this class is gone: its part runs here, or
    // the network keeps this wizard's polling mode, user max timer and wait time-out.
    UnbindNetwork();
    // The engine belongs to the device and not to this window, so its calibration mode has to be
    // switched off here.
    if (THART_OstWMZ4xx *e = Engine())
        e->SubCommandEngine()->SetCalibrationModeOn(false);
    FreeStabilizingForm();
}

void TOstWMZ4xxUserCalWin::FreeStabilizingForm()
{
    if (!FStabilizingForm)
        return;
    FStabilizingForm->Close();
    delete FStabilizingForm;
    // The progress handler tests this pointer, and a second call returns at the top because of it.
    FStabilizingForm = nullptr;
}

bool TOstWMZ4xxUserCalWin::eventFilter(QObject *watched, QEvent *event)
{
    // The filter catches Enter in the two number fields of step 1. Returning true consumes the
    // key, so the dialog does not also press a button with it; Shift with Enter goes on to the
    // base class.
    if (event->type() == QEvent::KeyPress &&
        (watched == CalStep1TargetVezetokepessegValueSP || watched == CalStep1ToleranceValueSP)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            Step1EnterKey();
            return true;
        }
    }
    return TOstUserCalWizard::eventFilter(watched, event);
}

void TOstWMZ4xxUserCalWin::Step1EnterKey()
{
    // With automatic stepping, Enter acts as Next. Without it, or while Next is locked, the focus
    // moves to the button and a second key press is needed.
    if (FAutoStepNextOn && NextGomb()->isEnabled())
        NextGombClick();
    else
        NextGomb()->setFocus();
}

THART_OstWMZ4xx *TOstWMZ4xxUserCalWin::Engine() const
{
    // Null comes back without a device and for an engine of another class, so callers test the
    // result before use.
    return Device() ? qobject_cast<THART_OstWMZ4xx *>(Device()->DeviceHARTEngine()) : nullptr;
}

TOstWMZ4xxSubCommandEngineDataHoldersStorage *TOstWMZ4xxUserCalWin::Storage() const
{
    // Null whenever the engine is; the frames accept that as having no data.
    THART_OstWMZ4xx *e = Engine();
    return e ? e->SubCommandDataStorage() : nullptr;
}

void TOstWMZ4xxUserCalWin::BuildPages()
{
    auto newPage = [this](QWidget *&page, const QString &caption, const char *name) {
        return AddCalPage(page, caption, name);
    };
    // Calibration data & info
    auto *l0 = newPage(CalibrationDataTabSheet, tr("Calibration data && Info"), "CalibrationDataTabSheet");
    InfoLabel = new QLabel(CalibrationDataTabSheet);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FWVersionLabel = new QLabel(CalibrationDataTabSheet);
    CalibrationStatusStatusLabel = new QLabel(QStringLiteral("-"), CalibrationDataTabSheet);
    CalibrationStatusStatusLabel->setObjectName(QStringLiteral("CalibrationStatusStatusLabel"));
    auto *refresh = new QPushButton(tr("Refresh calibration info"), CalibrationDataTabSheet);
    connect(refresh, &QPushButton::clicked, this, [this] { RefreshCalibrationInfoDataGombClick(); });
    AutoStepNextOnCheckBox = new QCheckBox(tr("Automatic step to the next page"), CalibrationDataTabSheet);
    // The box is set before its handler is connected, so this default does not reach
    // FAutoStepNextOn; InitCalWindow copies it from the box.
    AutoStepNextOnCheckBox->setChecked(true);
    connect(AutoStepNextOnCheckBox, &QCheckBox::toggled, this, [this](bool on) { FAutoStepNextOn = on; });
    SaveCalDataAutomaticCheckBox = new QCheckBox(tr("Autosave on"), CalibrationDataTabSheet);
    SaveCalDataAutomaticCheckBox->setChecked(true);
    l0->addWidget(InfoLabel);
    auto *fw = new QFormLayout;
    fw->addRow(tr("FW version:"), FWVersionLabel);
    fw->addRow(tr("Calibration status:"), CalibrationStatusStatusLabel);
    l0->addLayout(fw);
    l0->addWidget(AutoStepNextOnCheckBox);
    l0->addWidget(SaveCalDataAutomaticCheckBox);
    l0->addWidget(refresh, 0, Qt::AlignLeft);
    l0->addStretch(1);
    // Attention
    auto *l1 = newPage(DeviceCalibrationAttentionTabSheet, tr("Device Calibration - Attention!"),
                       "DeviceCalibrationAttentionTabSheet");
    auto *warn = new QLabel(tr("The device is switched into calibration mode: its output does not follow the "
                               "measurement until the calibration ends.\nDo you want to calibrate the device?"),
                            DeviceCalibrationAttentionTabSheet);
    warn->setWordWrap(true);
    YesGomb = new QPushButton(tr("Yes"), DeviceCalibrationAttentionTabSheet);
    NoGomb = new QPushButton(tr("No"), DeviceCalibrationAttentionTabSheet);
    YesGomb->setObjectName(QStringLiteral("YesGomb"));
    NoGomb->setObjectName(QStringLiteral("NoGomb"));
    // The two buttons stay down to show the answer, but Qt does not pair them by itself. PageShown
    // and YesGombClick set both, so exactly one of them is shown down.
    YesGomb->setCheckable(true);
    NoGomb->setCheckable(true);
    connect(YesGomb, &QPushButton::clicked, this, [this] { YesGombClick(); });
    connect(NoGomb, &QPushButton::clicked, this, [this] { NoGombClick(); });
    auto *yn = new QHBoxLayout;
    yn->addWidget(YesGomb);
    yn->addWidget(NoGomb);
    yn->addStretch(1);
    l1->addWidget(warn);
    l1->addLayout(yn);
    l1->addStretch(1);
    // Step 1
    auto *l2 = newPage(CalStep1TabSheet, tr("Calibration Step 1. - Measured values calibration"), "CalStep1TabSheet");
    auto *f2 = new QFormLayout;
    CalStep1TargetKCoefficientValueCB = NewKCodeCombo(CalStep1TabSheet);
    // The choice goes into the storage at once, because step 1 checks the target and step 2 picks
    // the settling band by the code found there.
    CalStep1TargetKCoefficientValueCB->SetOnChange([this](QObject *) {
        if (auto *s = Storage())
            s->DeviceCalibrationData()->SetKCoefficient0(
                uint16_t(CalStep1TargetKCoefficientValueCB->GetCaptionValueInInteger()));
    });
    // Makes a number field from 0 up to the given maximum with three decimals and steps of 0.1.
    // The event filter is what makes Enter work in it.
    auto newSpin = [this](const char *name, double maximum) {
        auto *spin = new TMySpinEdit(CalStep1TabSheet);
        spin->setObjectName(QLatin1String(name));
        spin->SetValueType(vtFloat);
        spin->SetDecimal(3);
        spin->SetIncrement(0.1);
        spin->SetMinValue(0);
        spin->SetMaxValue(maximum);
        spin->setMinimumWidth(110);
        spin->installEventFilter(this);
        return spin;
    };
    CalStep1TargetVezetokepessegValueSP = newSpin("CalStep1TargetVezetokepessegValueSP", 3000);
    CalStep1TargetVezetokepessegValueSP->SetOnChange([this](QObject *) {
        // Next belongs to all the pages, so the value may switch it only while step 1 is shown. A
        // reference of 0 keeps it locked, as no factor can be computed towards 0.
        if (CalibrationPageControl()->currentWidget() == CalStep1TabSheet)
            NextGomb()->setEnabled(CalStep1TargetVezetokepessegValueSP->Value() > 0);
    });
    // The tolerance is fixed.
    CalStep1ToleranceValueSP = newSpin("CalStep1ToleranceValueSP", 100);
    CalStep1ToleranceValueSP->SetValue(10);
    CalStep1ToleranceValueSP->setEnabled(false);
    auto withUnit = [this](QWidget *w, const QString &unit) {
        auto *row = new QHBoxLayout;
        row->addWidget(w);
        row->addWidget(new QLabel(unit, CalStep1TabSheet));
        row->addStretch(1);
        return row;
    };
    f2->addRow(tr("K coefficient (cell constant):"), CalStep1TargetKCoefficientValueCB);
    f2->addRow(tr("Reference conductivity:"), withUnit(CalStep1TargetVezetokepessegValueSP, QStringLiteral("uS")));
    f2->addRow(tr("Tolerance:"), withUnit(CalStep1ToleranceValueSP, QStringLiteral("%")));
    l2->addLayout(f2);
    l2->addStretch(1);
    // Step 2
    auto *l3 = newPage(CalStep2TabSheet, tr("Calibration Step 2. -  Measured values calibration"), "CalStep2TabSheet");
    CalMeasFrame = new TWMZ4xxCalMeasFrame(CalStep2TabSheet);
    CalStep2StartMeresGomb = new QPushButton(tr("Measurement - Calibration Start"), CalStep2TabSheet);
    CalStep2StartMeresGomb->setObjectName(QStringLiteral("CalStep2StartMeresGomb"));
    connect(CalStep2StartMeresGomb, &QPushButton::clicked, this, [this] { CalStep2StartMeresGombClick(); });
    AutoDampingCheckOnCheckBox = new QCheckBox(tr("Auto damping check on"), CalStep2TabSheet);
    // This box turns on the settling watch, and with it the countdown and the evaluation. The next
    // one lets a settled reading end the polling before the time is up.
    AutoDampingCheckOnCheckBox->setChecked(true);
    AutoDampingStopOnCheckBox = new QCheckBox(tr("Auto damping stop on"), CalStep2TabSheet);
    AutoDampingStopOnCheckBox->setChecked(true);
    l3->addWidget(CalMeasFrame);
    l3->addWidget(AutoDampingCheckOnCheckBox);
    l3->addWidget(AutoDampingStopOnCheckBox);
    l3->addWidget(CalStep2StartMeresGomb, 0, Qt::AlignLeft);
    l3->addStretch(1);
    // Step 3
    auto *l4 = newPage(CalStepEndSaveCalDataTabSheet, tr("Calibration Step 3. - Save calibration data"),
                       "CalStepEndSaveCalDataTabSheet");
    SavingCalDataFrame = new TWMZ4xxSavingCalDataFrame(CalStepEndSaveCalDataTabSheet);
    SaveCalDataAutomaticCheckBox2 = new QCheckBox(tr("Autosave on"), CalStepEndSaveCalDataTabSheet);
    SaveCalDataAutomaticCheckBox2->setChecked(true);
    // The box on the saving page drives the one on the first page, which is the one PageShown
    // reads and WriteSettings stores. The connection works in this direction alone; ReadSettings
    // sets both.
    connect(SaveCalDataAutomaticCheckBox2, &QCheckBox::toggled, SaveCalDataAutomaticCheckBox, &QCheckBox::setChecked);
    l4->addWidget(SavingCalDataFrame);
    l4->addWidget(SaveCalDataAutomaticCheckBox2);
    l4->addStretch(1);
    // Finished
    auto *l5 = newPage(EndCalCompletedTabSheet, tr("Calibration Step 4. - Device calibration finished"),
                       "EndCalCompletedTabSheet");
    auto *close = new QPushButton(tr("Close and Exit the calibration program"), EndCalCompletedTabSheet);
    connect(close, &QPushButton::clicked, this, [this] {
        // The button acts in mode 2, which is entered after the device has taken the saved data.
        // FClosingAccepted then lets the window close without a question.
        if (FCalUzemMod == 2) {
            FClosingAccepted = true;
            done(QDialog::Accepted);
        }
    });
    l5->addWidget(new QLabel(tr("The device calibration finished successfully."), EndCalCompletedTabSheet));
    l5->addWidget(close, 0, Qt::AlignLeft);
    l5->addStretch(1);
    // Failed
    auto *l6 = newPage(EndCalFailedTabSheet, tr("Calibration Step 4. -  Measured values calibration failed"),
                       "EndCalFailedTabSheet");
    auto *exitFailed = new QPushButton(tr("Exit the calibration program"), EndCalFailedTabSheet);
    connect(exitFailed, &QPushButton::clicked, this, [this] {
        // The run counts as given up before the dialog is rejected, so no flag of the measurement
        // stays set.
        FDeviceCalIsSuccessFul = false;
        FCalProgress = false;
        FCalOn = false;
        reject();
    });
    l6->addWidget(new QLabel(tr("The calibration of the measured values failed."), EndCalFailedTabSheet));
    l6->addWidget(exitFailed, 0, Qt::AlignLeft);
    l6->addStretch(1);
    // Saved data
    auto *l7 = newPage(SavedCalibrationDataTabSheet, tr("Calibration data - Saved calibration data"),
                       "SavedCalibrationDataTabSheet");
    SavedCalDataFrame = new TDevCalDataFrame(SavedCalibrationDataTabSheet);
    SavedDataExitGomb = new QPushButton(tr("Exit the calibration program"), SavedCalibrationDataTabSheet);
    SavedDataExitGomb->setObjectName(QStringLiteral("SavedDataExitGomb"));
    // Hidden until PageShown finds a successful calibration; before that the page is just a view
    // of the stored data.
    SavedDataExitGomb->setVisible(false);
    connect(SavedDataExitGomb, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    l7->addWidget(SavedCalDataFrame);
    l7->addWidget(SavedDataExitGomb, 0, Qt::AlignLeft);
    l7->addStretch(1);

    // Routes page changes and the Next, Back and Apply buttons to the handlers of this class,
    // which call the base flow for the pages they do not treat themselves.
    UseOwnPageFlow([this](QWidget *page) { PageShown(page); }, [this] { NextGombClick(); },
                   [this] { BackGombClick(); }, [this] { ApplyGombClick(); });
    resize(620, 520);
}

void TOstWMZ4xxUserCalWin::SetCalDevState(uint8_t Value)
{
    // 1 means calibrated, 2 not calibrated, and other values mean not known yet. PageShown opens
    // Next on the first page for any value but 0.
    FCalDevState = Value;
    switch (Value) {
    case 1:
        CalibrationStatusStatusLabel->setText(tr("Ok - calibrated!"));
        SetLabelColour(CalibrationStatusStatusLabel, QStringLiteral("lime"));
        break;
    case 2:
        CalibrationStatusStatusLabel->setText(tr("Not calibrated!"));
        SetLabelColour(CalibrationStatusStatusLabel, QStringLiteral("yellow"));
        break;
    default:
        CalibrationStatusStatusLabel->setText(QStringLiteral("-"));
        SetLabelColour(CalibrationStatusStatusLabel, QString());
    }
}

void TOstWMZ4xxUserCalWin::InitCalWindow()
{
    SetCalDevState(0);
    SetCalUzemMod(0);
    // Taken from the box before the stored settings are read, so the flag starts out equal to what
    // the user sees.
    FAutoStepNextOn = AutoStepNextOnCheckBox->isChecked();
    FExitOnNotSuccessFirstRead = true;
    ReadSettings();
    // Created once and kept when the window is set up again; the window owns it. It holds the copy
    // that the read-back is compared with.
    if (!FAllDataStorageForVerify)
        FAllDataStorageForVerify = NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(this);
    if (!FVerifyForm)
        FVerifyForm = new TSubCmdEngineVerifyForm(this);
    FVerifyError = false;
    FShowVerifyForm = true;
    // The progress runs from 0, idle, through 2, measuring without correction, 3, computing, 4,
    // sending the factor, and 5, measuring with it, to 6, accepted. 7 means saved and verified, 8
    // that the comparison failed, 9 that the user gave up, and 1 that computing or sending the
    // factor failed.
    FCalProgressState = 0;
    SavingCalDataFrame->SetActiveSCDPCPage(1);
}

void TOstWMZ4xxUserCalWin::ReadSettings()
{
    ReadWizardSettings(QLatin1String(SettingsSection), FAutoStepNextOn, AutoStepNextOnCheckBox,
                       [this](TIniFile &ini, const QString &section) {
                           // Without a stored entry autosave is on. Both boxes are set, since a
                           // change of the first does not reach the second.
                           const bool autosave = ini.ReadBool(section, QStringLiteral("AutoSaveCalData"), true);
                           SaveCalDataAutomaticCheckBox->setChecked(autosave);
                           SaveCalDataAutomaticCheckBox2->setChecked(autosave);
                       });
}

void TOstWMZ4xxUserCalWin::WriteSettings()
{
    WriteWizardSettings(QLatin1String(SettingsSection), FAutoStepNextOn, [this](TIniFile &ini, const QString &section) {
        // Reads the first page's box, which follows the one on the saving page, so a change made
        // on either is stored.
        ini.WriteBool(section, QStringLiteral("AutoSaveCalData"), SaveCalDataAutomaticCheckBox->isChecked());
    });
}

void TOstWMZ4xxUserCalWin::DoAfterDeviceChange()
{
    THART_OstWMZ4xx *e = Engine();
    // The storage is null when the new device has another engine; the frames then drop the old
    // storage, so they can not write into a device that is gone.
    SavingCalDataFrame->SetDataHolderStorage(Storage());
    SavedCalDataFrame->SetDataHolderStorage(Storage());
    if (e && Storage())
        Storage()->DeviceIdentification()->SetIdentificationNumber(e->GetLongAddressDevID());
    CalMeasFrame->SetDeviceHART(e);
}

void TOstWMZ4xxUserCalWin::DoAfterNetworkChange()
{
    TBaseHARTNetwork *n = HARTNetwork();
    if (!n)
        return;
    // The sub-command engine writes to the log form of the network's communication engine, which
    // is known only once both the device engine and the network are set.
    if (THART_OstWMZ4xx *e = Engine(); e && n->ComEngine())
        e->SubCommandEngine()->SetLogForm(n->ComEngine()->LogForm());
    CalMeasFrame->SetDeviceHARTNetwork(n);
    EnterOwnDevicePolling(1500);
}

void TOstWMZ4xxUserCalWin::DoBeforeNetworkChange()
{
    UnbindNetwork();
}

void TOstWMZ4xxUserCalWin::UnbindNetwork()
{
    // Runs while the old network is still set, since leaving the own polling mode and detaching
    // the frame both need it. Without a network there is nothing to undo.
    if (!HARTNetwork())
        return;
    LeaveOwnDevicePolling();
    CalMeasFrame->SetDeviceHARTNetwork(nullptr);
}

void TOstWMZ4xxUserCalWin::ReadCalibrationData()
{
    THART_OstWMZ4xx *e = Engine();
    // Without an engine, a network or a connection no read starts, and no message is shown.
    if (!e || !HARTNetwork() || !HARTNetworkConnected())
        return;
    e->PrepareReadAllParametersCmdList();
    // The batch kind given here is what DoOneDeviceCMDEnd looks at when the last command has
    // ended.
    StartCalBatch(sys_stat_ReadCalData);
}

void TOstWMZ4xxUserCalWin::RefreshInfoPage()
{
    auto *s = Storage();
    if (!s)
        return;
    const auto *id = s->DeviceIdentification();
    const auto *u = s->DeviceCalibrationUserInfo();
    const TFormatSettings fs = TFormatSettings::Current();
    // The minor version is filled up to two digits: major 2 and minor 5 give V2.05.
    const QString fw = QString::asprintf("V%d.%02d", id->SWVersionMajor(), id->SWVersionMinor());
    FWVersionLabel->setText(fw);
    // The numbers are filled in separately for the two texts joined here, so the second starts
    // again at %1.
    InfoLabel->setText(tr("Identification number: %1\nPolling address: %2\nMessage: %3\nTag: %4\nDescriptor: %5\n"
                          "Date: %6\nFinal assembly number: %7\nSerial number: %8\nPart number: %9\n")
                           .arg(id->IdentificationNumber())
                           .arg(id->PollingAddress())
                           .arg(id->Message(), id->Tag(), id->Destcriptor(), DateToStr(id->Date(), fs))
                           .arg(id->FinalAssemblyNumber())
                           .arg(id->OstrandSerialNumber(), id->PartNumber()) +
                       tr("Calibration date: %1\nCalibration user: %2\nUser ID: %3")
                           .arg(DateTimeToStr(u->Date(), fs), u->UserName())
                           .arg(u->UserID()));
    SavedCalDataFrame->UpdateFieldsFromHolderStorage();
    CalStep1TargetKCoefficientValueCB->SetCaptionValueInInteger(s->DeviceCalibrationData()->KCoefficient0());
    // The engine's verdict becomes 1 or 2 and not 0, which is also what lets PageShown open Next
    // on the first page.
    if (THART_OstWMZ4xx *e = Engine())
        SetCalDevState(e->SubCommandEngine()->IsCalibratedOk() ? 1 : 2);
    SavingCalDataFrame->UpdateFieldsFromHolderStorage();
}

void TOstWMZ4xxUserCalWin::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    TOstUserCalWizard::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    THART_OstWMZ4xx *e = Engine();
    // The factory functions all travel inside one carrier command. Answers of other devices and to
    // other commands end here, before the sub-command code is read.
    if (!e || ChangedDeviceIndex != DeviceIndex() || e->FCmdReceived != THART_OstWMZ4xx::SubCommandCarrier)
        return;
    TOstWMZ4xxSubCommandEngine *sub = e->SubCommandEngine();
    const uint8_t code = sub->ReceivedCmd();
    const uint16_t error = sub->ErrorAndStatus().Error;
    QWidget *page = CalibrationPageControl()->currentWidget();
    switch (code) {
    // The answer to sub-command 0 brings the firmware version. On the attention page it is also
    // the answer to the Yes button, and there it decides whether the calibration mode was entered.
    case 0:
        if (error == 0 && Storage()) {
            const auto *id = Storage()->DeviceIdentification();
            FWVersionLabel->setText(QString::asprintf("V%d.%02d", id->SWVersionMajor(), id->SWVersionMinor()));
        }
        if (page != DeviceCalibrationAttentionTabSheet)
            break;
        // Gets the failure and the retry mode, which it may change, and returns true when the
        // wizard may go on.
        if (JudgeCalModeEntry(error != 0, RetryReSendMode)) {
            sub->SetCalibrationModeOn(true);
            // Queued, so the handling of this answer is complete before the page changes.
            QMetaObject::invokeMethod(this, [this] { NextGombClick(); }, Qt::QueuedConnection);
        }
        break;
    case 8:
        if (error == 0)
            RefreshInfoPage();
        break;
    case 9:
        // A failed sub-command 9 ends the sending instead of being repeated.
        if (error != 0)
            RetryReSendMode = rt_errMode_End;
        break;
    case 21:
        // Sub-command 21 asks back how an earlier one went. It confirms the correction factor when
        // the question was about 18 and the wizard is in state 4, waiting for exactly that.
        if (error == 0 && sub->LastAskBackCmdNum() == 18 && FCalProgressState == 4)
            FKorValueSendOk = true;
        break;
    default:
        break;
    }
}

void TOstWMZ4xxUserCalWin::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    TOstUserCalWizard::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    THART_OstWMZ4xx *e = Engine();
    // Copied first, because EndFirstRead may change the member and the test below needs the value
    // from before.
    const bool firstRead = FReadFirst;
    if (EndFirstRead(ProgressEnd_EndError))
        return;
    // The first read went through, but the engine does not report a calibrated device, so the
    // wizard closes with a message.
    if (firstRead && !ProgressEnd_EndError && e && !e->SubCommandEngine()->IsCalibratedOk()) {
        CloseAfterError(tr("Memory read error!\r\nThe device can not be calibrated!"));
        return;
    }
    if (ProgressEnd_EndError || !e || !HARTNetwork())
        return;
    QWidget *page = CalibrationPageControl()->currentWidget();
    switch (FRunningBatch) {
    case sys_stat_ReadCalData:
        // The user may have moved on during the read; Next is opened only if the first page is
        // still shown.
        if (page == CalibrationDataTabSheet)
            NextGomb()->setEnabled(true);
        break;
    case sys_stat_SendCalData:
        if (page != CalStepEndSaveCalDataTabSheet)
            break;
        if (e->SubCommandEngine()->IsParametersSavingOkEnd()) {
            // The device has taken the data, so the calibration mode ends before the comparison; a
            // mismatch does not bring it back.
            SetCalUzemMod(2);
            e->SubCommandEngine()->SetCalibrationModeOn(false);
            QString line;
            FVerifyForm->VerifyMemo()->clear();
            // Compares the copy made before sending with the storage as it is now, after the
            // batch. On a mismatch the text in line goes to the verify window and the wizard
            // returns to the first page.
            if (wmz4xxcal::VerifyCalibrationData(*FAllDataStorageForVerify, *Storage(), line)) {
                FDeviceCalIsSuccessFul = true;
                RefreshInfoPage();
                SetActivePage(EndCalCompletedTabSheet);
                FCalProgressState = 7;
            } else {
                FVerifyError = true;
                FVerifyForm->VerifyMemo()->appendPlainText(line);
                if (FShowVerifyForm)
                    FVerifyForm->show();
                SetActivePage(CalibrationDataTabSheet);
                FCalProgressState = 8;
                QueueVerifyErrorMessage();
            }
        } else {
            // The page and the mode stay as they are, so the user can press Apply again.
            QueueSaveFailedMessage();
        }
        break;
    case sys_stat_SendSettings:
        // The end of the factor batch matters only on step 2 in state 4; if the user has left the
        // page, it is ignored.
        if (page != CalStep2TabSheet || FCalProgressState != 4)
            break;
        // A batch that ended without error is not enough: the device must also have confirmed the
        // factor, which DoDeviceChangedPrgWF notes in this flag. It is cleared at once so that it
        // can not serve a later batch.
        if (FKorValueSendOk) {
            FKorValueSendOk = false;
            FCalProgressState = 5;
            // From here on the corrected value is the one that is coloured. Init then drops the
            // samples taken before the factor, so the second run is judged on new readings alone.
            CalMeasFrame->SetKorValueSzinezes(true);
            CalMeasFrame->Init(true);
            QMetaObject::invokeMethod(this, [this] { StartMeasuring(); }, Qt::QueuedConnection);
        } else {
            // State 1 lets the start button begin again with a measurement without correction.
            FCalProgressState = 1;
            QueueMessageDlg(this, tr("Send correction value failed!\r\nTry again!"), mtError, {mbOK});
        }
        break;
    default:
        break;
    }
}

void TOstWMZ4xxUserCalWin::YesGombClick()
{
    THART_OstWMZ4xx *e = Engine();
    // Refused when the calibration mode is already on, or when there is no engine, storage,
    // network or connection to send with.
    if (FCalUzemMod == 1 || !e || !Storage() || !HARTNetwork() || !HARTNetworkConnected()) {
        // A second Yes sends nothing: only "No" is shown down.
        NoGomb->setChecked(true);
        YesGomb->setChecked(false);
        return;
    }
    FCalProgressState = 0;
    FDeviceCalIsSuccessFul = false;
    // Sends sub-command 0 if it could be prepared. Nothing else happens here: the wizard goes on
    // when the answer reaches DoDeviceChangedPrgWF.
    if (e->WMZ4xx_FactoryCalibrationCommands(0))
        HARTNetwork()->SendOneCmd(DeviceIndex());
}

void TOstWMZ4xxUserCalWin::PageShown(QWidget *Page)
{
    // Sets buttons and contents for the page just shown. The three button flags stand for Next,
    // Back and Apply, in this order.
    ShowPageCaption(Page);
    if (Page == CalibrationDataTabSheet) {
        // Nothing is saved from the first page; Next once the device is read.
        SetWizardButtons(FCalDevState != 0, false, false);
    } else if (Page == DeviceCalibrationAttentionTabSheet) {
        SetWizardButtons(FCalUzemMod == 1, true, false);
        YesGomb->setChecked(FCalUzemMod == 1);
        NoGomb->setChecked(FCalUzemMod != 1);
    } else if (Page == CalStep1TabSheet) {
        // Returning to step 1 withdraws an accepted result, since the reference may now change;
        // step 2 then keeps Next locked until a new measurement has passed.
        if (FCalProgressState == 6)
            FCalProgressState = 0;
        SetWizardButtons(CalStep1TargetVezetokepessegValueSP->Value() > 0, true, false);
    } else if (Page == CalStep2TabSheet) {
        SetWizardButtons(FCalProgressState == 6, true, false);
        const double target = CalStep1TargetVezetokepessegValueSP->Value();
        const uint16_t code = Storage() ? Storage()->DeviceCalibrationData()->KCoefficient0() : 0;
        CalMeasFrame->SetTarget(target);
        // Turns the percentage into uS: a reference of 1413 with a tolerance of 10 % allows a
        // deviation of 141.3 uS.
        CalMeasFrame->SetValueTargetMegengedettElterese(target / 100.0 * CalStep1ToleranceValueSP->Value());
        // The settling band depends on the cell constant; 5.0 is used when there is no storage to
        // take the code from.
        CalMeasFrame->SetTargetTartomany(Storage() ? wmz4xxcal::SettlingBandOfKCode(code) : 5.0);
    } else if (Page == CalStepEndSaveCalDataTabSheet) {
        SetWizardButtons(false, true, true);
        SavingCalDataFrame->UpdateFieldsFromHolderStorage();
        // Autosave presses Apply as soon as the page is up. It is queued so the page change is
        // complete first, and it is left out after a successful calibration, so coming back does
        // not save again.
        if (!FDeviceCalIsSuccessFul && SaveCalDataAutomaticCheckBox->isChecked())
            QMetaObject::invokeMethod(this, [this] { ApplyGombClick(); }, Qt::QueuedConnection);
    } else if (Page == EndCalCompletedTabSheet) {
        SetWizardButtons(true, false, false);
    } else if (Page == EndCalFailedTabSheet) {
        SetWizardButtons(false, false, false);
    } else if (Page == SavedCalibrationDataTabSheet) {
        SetWizardButtons(false, true, false);
        SavedCalDataFrame->UpdateFieldsFromHolderStorage();
        if (const TOstWMZ4xxSubCommandEngineDataHoldersStorage *s = Storage())
            CalStep1TargetKCoefficientValueCB->SetCaptionValueInInteger(s->DeviceCalibrationData()->KCoefficient0());
        // The wizard's last page: after a successful calibration its own exit.
        SavedDataExitGomb->setVisible(FDeviceCalIsSuccessFul);
        if (FDeviceCalIsSuccessFul)
            SavedDataExitGomb->setFocus();
    }
}

void TOstWMZ4xxUserCalWin::Step1Next()
{
    // The limit comes from the code in the storage, which the box on this page has already
    // updated.
    const uint16_t code = Storage() ? Storage()->DeviceCalibrationData()->KCoefficient0() : 0;
    const double target = CalStep1TargetVezetokepessegValueSP->Value();
    if (!wmz4xxcal::IsTargetAccepted(target, code)) {
        DialogService().MessageDlg(tr("A specified target value is too big!\r\nChange the target value!\r\nThe "
                                      "maximum possible value: %1")
                                       .arg(F3(wmz4xxcal::FullScaleOfKCode(code))),
                                   mtWarning, {mbOK});
        // The focus returns to the number that has to be changed, and the page stays.
        CalStep1TargetVezetokepessegValueSP->setFocus();
        return;
    }
    SetActivePage(CalStep2TabSheet);
}

void TOstWMZ4xxUserCalWin::NextGombClick()
{
    QWidget *page = CalibrationPageControl()->currentWidget();
    // The wizard may be disabled at this moment. It is enabled for the page change and put back to
    // its former state at the end.
    const bool wasEnabled = isEnabled();
    if (!wasEnabled)
        setEnabled(true);
    // With the calibration mode already on, the attention page is skipped, as its question has
    // been answered.
    if (page == CalibrationDataTabSheet && FCalUzemMod == 1)
        SetActivePage(CalStep1TabSheet);
    else if (page == CalStep1TabSheet)
        Step1Next();
    else if (page == EndCalCompletedTabSheet)
        SetActivePage(SavedCalibrationDataTabSheet);
    else if (page == EndCalFailedTabSheet)
        SetActivePage(CalibrationDataTabSheet);
    else
        TWizardBaseCalWin::NextGombClick();
    if (!wasEnabled)
        setEnabled(false);
}

void TOstWMZ4xxUserCalWin::BackGombClick()
{
    QWidget *page = CalibrationPageControl()->currentWidget();
    // The counterpart of the jump in NextGombClick: in calibration mode, Back from step 1 also
    // passes over the attention page.
    if (page == CalStep1TabSheet && FCalUzemMod == 1)
        SetActivePage(CalibrationDataTabSheet);
    else if (page == EndCalCompletedTabSheet && FCalUzemMod != 1)
        SetActivePage(CalibrationDataTabSheet);
    else if (page == SavedCalibrationDataTabSheet) {
        // Leaving the last page ends the successful run, so a new pass through the wizard can save
        // automatically again and the extra exit button is hidden.
        FDeviceCalIsSuccessFul = false;
        SetActivePage(CalibrationDataTabSheet);
    } else if (page == EndCalFailedTabSheet)
        SetActivePage(CalibrationDataTabSheet);
    else
        TWizardBaseCalWin::BackGombClick();
}

void TOstWMZ4xxUserCalWin::ApplyGombClick()
{
    // Checked again here because autosave calls this from the event queue, when the page, the mode
    // or the connection may have changed.
    if (CalibrationPageControl()->currentWidget() == CalStepEndSaveCalDataTabSheet && FCalUzemMod == 1 &&
        HARTNetworkConnected())
        SaveCalData();
}

void TOstWMZ4xxUserCalWin::SaveCalData()
{
    THART_OstWMZ4xx *e = Engine();
    auto *s = Storage();
    if (!e || !s || !HARTNetwork())
        return;
    auto *u = s->DeviceCalibrationUserInfo();
    // The device keeps the name a byte per character and the date to the second:
    // store what it can hold so the read-back compares equal.
    u->SetUserName(wmz4xxcal::WireSafeUserName(wmz4xxcal::LoginUserName()));
    // Fractions of a second would be lost in the device and make the comparison fail, so they are
    // cut off before the copy is made.
    u->SetDate(TruncateToWholeSeconds(Now()));
    u->SetUserID(int32_t(OstCalibrationUserCode));
    // The copy has to come after the user data is set and before the batch starts: earlier it
    // would miss name and date, later the answers could already have changed the storage.
    FAllDataStorageForVerify->Assign(s);
    e->PrepareLastStepSaveAllCalSettingsCmdList();
    StartCalBatch(sys_stat_SendCalData);
}

void TOstWMZ4xxUserCalWin::CalStep2StartMeresGombClick()
{
    CalMeasFrame->ClearScreenValues();
    // Polling that still runs has to stop first, because StartMeasuring refuses to begin during
    // it.
    StopPollingAtOnce();
    if (FCalUzemMod != 1 || !Storage())
        return;
    CalMeasFrame->Init(false);
    // Nearly every state starts over at 2 with a measurement without correction. State 5 is kept:
    // the factor is already in the device, so the start button repeats the check of the corrected
    // value.
    if (FCalProgressState < 5 || (FCalProgressState >= 6 && FCalProgressState <= 9)) {
        FCalProgressState = 2;
        CalMeasFrame->SetKorValueSzinezes(false);
    }
    // Each press of the button gives the full number of automatic retries again.
    FReTryCalNumAuto = 0;
    StartMeasuring();
}

bool TOstWMZ4xxUserCalWin::StartMeasuring()
{
    TBaseHARTNetwork *n = HARTNetwork();
    // A second start during polling is refused, so the flags of the running measurement are not
    // overwritten.
    if (!Storage() || !n || n->GetPollingStateIsProgress())
        return false;
    n->SetPollingNoWindowModeEnabled(true);
    FBeallasFigyelesAktiv = AutoDampingCheckOnCheckBox->isChecked();
    n->SetDevicePollingUserMaxTimerMode(FBeallasFigyelesAktiv, FBeallasiIdo);
    // The flags are set before polling is switched on, because the polling start handler reads
    // them to show the countdown and to mark the run as a calibration.
    FCalOn = true;
    FPollingNoAnswerErrorDbNum = 0;
    if (!n->DevicePollingOn_ATNoWindowModeEnabled()) {
        // Polling did not start, so no end event will clear these flags; they are taken back here.
        FBeallasFigyelesAktiv = false;
        FCalOn = false;
        return false;
    }
    return true;
}

void TOstWMZ4xxUserCalWin::AskRetryAfterDeviation()
{
    // Yes leaves state and page alone, so the start button repeats the phase that failed. No goes
    // to state 9 and the failure page.
    if (DialogService().MessageDlg(tr("Error, the deviation is greater than allowed!") + QStringLiteral("\r\n") +
                                       tr("Try again?"),
                                   mtError, {mbYes, mbNo}) == mrNo) {
        FCalProgressState = 9;
        SetActivePage(EndCalFailedTabSheet);
    }
}

void TOstWMZ4xxUserCalWin::EvaluateMeasurement()
{
    THART_OstWMZ4xx *e = Engine();
    if (!e || !HARTNetwork())
        return;
    // The reading has settled close enough to the target. The state tells whether that was the run
    // before the correction or the one after it.
    if (CalMeasFrame->IsBeallasReallyOk()) {
        if (FCalProgressState == 2) {
            FKorValueSendOk = false;
            FCalProgressState = 3;
            // Uses the reference of step 1 and the last measured value without correction.
            const auto k = wmz4xxcal::KCorrection1024(CalStep1TargetVezetokepessegValueSP->Value(),
                                                      CalMeasFrame->LastNotKorValue());
            // An empty result means that no usable factor exists. State 1 lets the user start
            // again and nothing is sent.
            if (!k) {
                FCalProgressState = 1;
                DialogService().MessageDlg(tr("The correction value can not be computed from the measured value!"),
                                           mtError, {mbOK});
                return;
            }
            Storage()->DeviceCalibrationData()->SetKCoefficient0_1024Value(*k);
            // Set before the batch starts, since the confirmation and the end of the batch are
            // accepted in state 4 only.
            FCalProgressState = 4;
            e->PrepareSetKCorrectionValueCmdList();
            StartCalBatch(sys_stat_SendSettings);
        } else if (FCalProgressState == 5 && CalMeasFrame->IsKorValueBeallasReallyOk()) {
            FCalProgressState = 6;
            NextGomb()->setEnabled(true);
            if (FAutoStepNextOn)
                NextGombClick();
            else
                NextGomb()->setFocus();
        } else if (FCalProgressState == 5) {
            // The factor is in the device, but the corrected value is still too far from the
            // target, so the user decides.
            AskRetryAfterDeviation();
        }
        return;
    }
    // The reading is steady but too far from the target. Waiting longer would not change that, so
    // the user is asked instead of starting an automatic retry.
    if (CalMeasFrame->IsBeallasOk()) {
        AskRetryAfterDeviation();
        return;
    }
    // The reading is still moving. The count rises only while automatic retry is on; with a
    // maximum of 3, retries 1 to 3 run and the next failure shows the final message.
    if (FReTryCalAutoOn && ++FReTryCalNumAuto <= FMaxReTryBeAllNum) {
        TTimeOutMsgForm msg(this);
        msg.ShowModal(QString(), tr("The measured value is not stable!"), FRetryMessageSeconds,
                      tr("Auto Retry... (%1/%2)").arg(FReTryCalNumAuto).arg(FMaxReTryBeAllNum));
        // Starts with fresh statistics but in the same state, so a retry continues the phase that
        // was not stable.
        CalMeasFrame->Init(true);
        StartMeasuring();
        return;
    }
    DialogService().MessageDlg(tr("The measured value is not stable, try again!"), mtWarning, {mbOK});
}

bool TOstWMZ4xxUserCalWin::FormCloseQuery()
{
    THART_OstWMZ4xx *e = Engine();
    const bool engineCal = e && e->SubCommandEngine()->IsCalibrationModeOn();
    // The engine's mode is looked at besides the wizard's own state, so a device still in
    // calibration mode counts here too.
    if (MayCloseUnasked(engineCal) || FClosingAccepted)
        return true;
    if (!ConfirmQuitUnsavedCalibration())
        return false;
    // The user agreed to lose the calibration, so the engine leaves the calibration mode before
    // the window goes.
    if (e)
        e->SubCommandEngine()->SetCalibrationModeOn(false);
    return true;
}

void TOstWMZ4xxUserCalWin::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        // Ignoring the event keeps the window open when the user does not want to quit.
        event->ignore();
        return;
    }
    TOstUserCalWizard::closeEvent(event);
}
