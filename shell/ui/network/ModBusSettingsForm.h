#pragma once

#include <QDialog>

class TMyBaseComboBox;
class TMyPLModbusSettings;
class TMySpinEdit;

// Edits the Modbus gateway link settings of a network: the holder given, or one
// of its own.
class TModBusSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TModBusSettingsForm(QWidget *AOwner);
    TModBusSettingsForm(QWidget *AOwner, TMyPLModbusSettings *aPLModbusSettings);
    ~TModBusSettingsForm() override;

    // False without a holder.
    bool UpdateFieldsFromHolder();
    // Writes the fields in one change of the holder; a combo box without a
    // choice leaves its value alone. False without a holder.
    bool ApplyTo();

    TMyPLModbusSettings *PLModbusSettings() const { return FPLModbusSettings; }
    TMySpinEdit *AddressSPE() const { return FAddressSPE; }
    TMyBaseComboBox *BaudRateComboBox() const { return FBaudRateComboBox; }
    TMyBaseComboBox *ParityComboBox() const { return FParityComboBox; }
    TMyBaseComboBox *StopBitsComboBox() const { return FStopBitsComboBox; }
    TMySpinEdit *TimeoutTimeSPE() const { return FTimeoutTimeSPE; }
    TMySpinEdit *GapTimeSPE() const { return FGapTimeSPE; }

protected:
    void showEvent(QShowEvent *event) override;
    void accept() override;

private:
    void CreateControls();

    TMyPLModbusSettings *FPLModbusSettings = nullptr;
    bool FInnerHolderUse = false;
    TMySpinEdit *FAddressSPE = nullptr;
    TMyBaseComboBox *FBaudRateComboBox = nullptr;
    TMyBaseComboBox *FParityComboBox = nullptr;
    TMyBaseComboBox *FStopBitsComboBox = nullptr;
    TMySpinEdit *FTimeoutTimeSPE = nullptr;
    TMySpinEdit *FGapTimeSPE = nullptr;
};
