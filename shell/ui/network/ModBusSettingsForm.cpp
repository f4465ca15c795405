/*
 * Edits the Modbus settings kept in a holder object, which is either handed in by the caller or
 * created by the dialog itself. Showing the dialog fills the fields from the holder, and OK takes
 * over typed text, writes the fields back and only then closes. Cancel leaves the holder as it
 * was. Values therefore have to be in the holder before the dialog is shown, because anything put
 * straight into the fields earlier is overwritten.
 */
#include "ModBusSettingsForm.h"

#include "MyBaseComboBox.h"
#include "MyPLModbusSettings.h"
#include "MySpinEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TMySpinEdit *ModBusSettingsFormSpin(QWidget *parent, int32_t aMin, int32_t aMax, int32_t aValue)
{
    auto *spin = new TMySpinEdit(parent);
    spin->SetMinValue(aMin);
    spin->SetMaxValue(aMax);
    spin->SetIntegerValue(aValue);
    return spin;
}

TMyBaseComboBox *ModBusSettingsFormCombo(QWidget *parent, const QStringList &aLines)
{
    auto *combo = new TMyBaseComboBox(parent);
    // Each line has the form caption=value: the user sees the caption, and the code reads and sets
    // the integer after the equals sign. Choosing the line "9600=7" thus yields 7, not 9600 or the
    // row number.
    combo->SetCaptionValueMode(true);
    combo->SetItems(aLines);
    return combo;
}

} // namespace

// Delegates with a null holder, so the controls exist before the holder does. That works because
// building them never reads the holder; it is first needed when the dialog is shown.
TModBusSettingsForm::TModBusSettingsForm(QWidget *AOwner)
    : TModBusSettingsForm(AOwner, nullptr)
{
    FPLModbusSettings = NewObject<TMyPLModbusSettings>(this);
    FInnerHolderUse = true;
}

TModBusSettingsForm::TModBusSettingsForm(QWidget *AOwner, TMyPLModbusSettings *aPLModbusSettings)
    : QDialog(AOwner), FPLModbusSettings(aPLModbusSettings)
{
    CreateControls();
}

// The inner holder is a child of the dialog; a given one belongs to the caller.
TModBusSettingsForm::~TModBusSettingsForm() = default;

void TModBusSettingsForm::CreateControls()
{
    setWindowTitle(tr("ModBUS settings..."));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("ModBUS settings"), this);
    auto *form = new QFormLayout(group);
    // The upper limit of 255 matters to ApplyTo, which narrows this value to uint8_t; a larger one
    // would be cut off there.
    FAddressSPE = ModBusSettingsFormSpin(group, 1, 255, 1);
    form->addRow(tr("Address:"), FAddressSPE);
    // The values are the serial port's baud rate codes.
    FBaudRateComboBox = ModBusSettingsFormCombo(
        group, {QStringLiteral("110=1"), QStringLiteral("300=2"), QStringLiteral("600=3"), QStringLiteral("1200=4"),
                QStringLiteral("2400=5"), QStringLiteral("4800=6"), QStringLiteral("9600=7"), QStringLiteral("14400=8"),
                QStringLiteral("19200=9"), QStringLiteral("38400=10"), QStringLiteral("57600=12"),
                QStringLiteral("115200=13")});
    // This and the other starting values remain only while there is no holder, since showing the
    // dialog replaces them with the holder's.
    FBaudRateComboBox->SetCaptionValueInInteger(br9600);
    form->addRow(tr("Baud rate:"), FBaudRateComboBox);
    FParityComboBox = ModBusSettingsFormCombo(group, {tr("None") + "=0", tr("Odd") + "=1", tr("Even") + "=2"});
    FParityComboBox->SetCaptionValueInInteger(prOdd);
    form->addRow(tr("Parity:"), FParityComboBox);
    // The values are cast straight to TStopBits in ApplyTo, so they must be that type's codes.
    // They are not row numbers: the second row carries 2.
    FStopBitsComboBox = ModBusSettingsFormCombo(group, {tr("One Stop Bit") + "=0", tr("Two Stop Bits") + "=2"});
    form->addRow(tr("Stop bits:"), FStopBitsComboBox);
    FTimeoutTimeSPE = ModBusSettingsFormSpin(group, 0, 5000, 0);
    form->addRow(tr("Timeout time:"), FTimeoutTimeSPE);
    FGapTimeSPE = ModBusSettingsFormSpin(group, 0, 800, 0);
    form->addRow(tr("Gap time:"), FGapTimeSPE);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // Makes Enter in a field act as OK, which is why accept has to deal with text still being
    // typed.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TModBusSettingsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TModBusSettingsForm::reject);
    layout->addWidget(buttons);
}

// Without a holder this returns false and the fields keep what they show.
bool TModBusSettingsForm::UpdateFieldsFromHolder()
{
    if (!FPLModbusSettings)
        return false;
    FAddressSPE->SetIntegerValue(FPLModbusSettings->DeviceMBusAddress());
    FBaudRateComboBox->SetCaptionValueInInteger(FPLModbusSettings->BaudRate());
    FParityComboBox->SetCaptionValueInInteger(FPLModbusSettings->Parity()->Bits());
    FStopBitsComboBox->SetCaptionValueInInteger(FPLModbusSettings->StopBits());
    FTimeoutTimeSPE->SetIntegerValue(FPLModbusSettings->TimeOutTimeInMiliSec());
    FGapTimeSPE->SetIntegerValue(FPLModbusSettings->GapTimeInMiliSec());
    return true;
}

bool TModBusSettingsForm::ApplyTo()
{
    if (!FPLModbusSettings)
        return false;
    TMyPLModbusSettings *holder = FPLModbusSettings;
    // Brackets the setters so that the holder gets them as one group. The two calls must stay
    // paired, so no return may be added between them.
    holder->BeginUpdate();
    holder->SetDeviceMBusAddress(uint8_t(FAddressSPE->IntegerValue()));
    // A negative value means the combo box has no usable choice. The setter is then skipped and
    // the holder keeps its present baud rate; parity and stop bits are handled the same way.
    if (FBaudRateComboBox->GetCaptionValueInInteger() >= 0)
        holder->SetBaudRate(TBaudRate(FBaudRateComboBox->GetCaptionValueInInteger()));
    if (FParityComboBox->GetCaptionValueInInteger() >= 0) {
        TComParity parity;
        // The parity object carries more than the bits edited here. Starting from a copy of the
        // holder's parity and changing only the bits keeps the rest as it was.
        parity.Assign(holder->Parity());
        parity.SetBits(TParityBits(FParityComboBox->GetCaptionValueInInteger()));
        holder->SetParity(&parity);
    }
    if (FStopBitsComboBox->GetCaptionValueInInteger() >= 0)
        holder->SetStopBits(TStopBits(FStopBitsComboBox->GetCaptionValueInInteger()));
    holder->SetTimeOutTimeInMiliSec(FTimeoutTimeSPE->IntegerValue());
    holder->SetGapTimeInMiliSec(FGapTimeSPE->IntegerValue());
    holder->EndUpdate();
    return true;
}

void TModBusSettingsForm::showEvent(QShowEvent *event)
{
    // Runs before the base class handler, on each show, so entries left over from a cancelled
    // round are replaced by the holder's values.
    UpdateFieldsFromHolder();
    QDialog::showEvent(event);
}

void TModBusSettingsForm::accept()
{
    // OK by a key leaves the focus in a field: what was typed there is taken first.
    if (!TakeTypedSpinValues(this))
        return;
    // The dialog closes only after the values have been written. Without a holder ApplyTo returns
    // false and the dialog stays open.
    if (ApplyTo())
        QDialog::accept();
}
