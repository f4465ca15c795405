#pragma once

#include "SensorOffsetCalTable.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class THARTUnitCodeTableComp;
class TMySpinEdit;
class TOstHARTValueConverter;

// "Temperature Sensor Correction Table Item": one row of the LNG700 sensor offset
// table. The user gives the temperature the sensor should read (the offset follows
// from the reading without the offset the device applied) or the offset itself, and
// may copy the settings to the other rows, each recomputed from its own reading.
// The row and the rows are not owned; they change only through ApplySettingsTo.
// Every key passes the dialog first: Enter steps through the edits, Esc cancels.
class TLNG700_2_Wire_SensorCalOneItemEditForm : public QDialog
{
    Q_OBJECT
public:
    enum TEditMode : uint8_t { emNone = 0, emAdd = 1, emInsert = 2, emEdit = 3 };

    explicit TLNG700_2_Wire_SensorCalOneItemEditForm(QWidget *parent = nullptr);
    ~TLNG700_2_Wire_SensorCalOneItemEditForm() override;

    // Binds the row and the rows, sets the mode and runs the dialog: 1 OK, 2 Cancel.
    int ShowModal(TCalTableItem_V3 *aItem, TSensorOffsetCalTableItems *aItemCollection, bool aCheckedModeOn,
                  uint8_t aEditMode);
    // What ShowModal does before it runs the dialog.
    void Prepare(TCalTableItem_V3 *aItem, TSensorOffsetCalTableItems *aItemCollection, bool aCheckedModeOn,
                 uint8_t aEditMode);

    uint8_t EditMode() const { return FEditMode; }
    // Replaces the caption's bracketed part with the mode's.
    void SetEditMode(uint8_t aMode);
    TSensorOffsetCalTableItem *SensorOffsetCalItem() const { return FSensorOffsetCalItem; }
    // Only another offset row is taken: "Use this settings all other sensor" unticked,
    // the fields refreshed.
    void SetSensorOffsetCalItem(TCalTableItem_V3 *aItem);
    double SensorTempValueRealWithoutOffset() const { return FSensorTempValueRealWithoutOffset; }

    void RefreshFields();
    void CalcNewOffsetValue();
    // a (unit A) converted into C minus b (unit B) converted into C; false when a pair
    // of units does not convert (aResult then untouched).
    bool ConvertedValueDifference(uint8_t aUnitA, double aA, uint8_t aUnitB, double aB, uint8_t aUnitC,
                                  double &aResult) const;
    // The dialog's values into the row (and, asked, into the other rows); false, with
    // nothing changed, without a row, for automatic calculation on a row without a
    // valid reading, or when a unit pair does not convert.
    bool ApplySettingsTo(bool aUseThisAllOther);
    bool ApplyToAllOtherSensors(TSensorOffsetCalTableItem *aItem, bool aOnlyChecked);

    void OkGombClick();
    void CancelGombClick();
    void ClearOffsetGombClick();

    QLabel *SensorNameLabel() const { return FNameLabel; }
    QLabel *MeasuredValueBox() const { return FMeasuredBox; }
    QLabel *OffsetValueBox() const { return FOffsetBox; }
    TMySpinEdit *TargetValueSPE() const { return FTargetValueSPE; }
    TMySpinEdit *NewOffsetValueSPE() const { return FNewOffsetValueSPE; }
    QLabel *TargetUnitLabel() const { return FTargetUnit; }
    QLabel *NewOffsetUnitLabel() const { return FNewOffsetUnit; }
    QCheckBox *AutoCalcOffsetCheckBox() const { return FAutoCalc; }
    QCheckBox *UseThisAllOtherCheckBox() const { return FUseAllOther; }
    QPushButton *ClearOffsetGomb() const { return FClearOffset; }
    QPushButton *OkGomb() const { return FOk; }
    QPushButton *CancelGomb() const { return FCancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool Convert(double aValue, uint8_t aFrom, uint8_t aTo, double &aResult) const;
    void AutoCalcOffsetValueAtTargetValueOnCheckBoxClick();
    void SetBoxColour(QLabel *aBox, bool aValid);

    uint8_t FEditMode = emNone;
    QPointer<TSensorOffsetCalTableItem> FSensorOffsetCalItem; // not owned
    double FSensorTempValueRealWithoutOffset = 0;
    bool FCheckedModeOn = false;
    QPointer<TSensorOffsetCalTableItems> FSensorsCollection; // not owned
    bool FRefreshing = false;
    THARTUnitCodeTableComp *FUnitCodeTable = nullptr;    // child
    TOstHARTValueConverter *FValueConverter = nullptr;    // child

    QLabel *FNameLabel = nullptr;
    QLabel *FMeasuredBox = nullptr;
    QLabel *FOffsetBox = nullptr;
    TMySpinEdit *FTargetValueSPE = nullptr;
    TMySpinEdit *FNewOffsetValueSPE = nullptr;
    QLabel *FTargetUnit = nullptr;
    QLabel *FNewOffsetUnit = nullptr;
    QCheckBox *FAutoCalc = nullptr;
    QCheckBox *FUseAllOther = nullptr;
    QPushButton *FClearOffset = nullptr;
    QPushButton *FOk = nullptr;
    QPushButton *FCancel = nullptr;
};
