#pragma once

#include "ThresholdSettingsItem.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMySpinEdit;

// The modal editor of one threshold settings item: the fields are filled from the item
// and written into it only on Ok. Escape cancels. The item is watched, never owned.
class TThresholdSettingsItemEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TThresholdSettingsItemEditForm(QWidget *AOwner = nullptr);
    ~TThresholdSettingsItemEditForm() override;

    TThresholdSettingsItem *ThresholdSettingsItem() const { return FThresholdSettingsItem.data(); }
    // A different item is stored and, when not null, the fields filled from it.
    void SetThresholdSettingsItem(TThresholdSettingsItem *Value);
    bool EditAllFieldsEnabled() const { return FEditAllFieldsEnabled; }
    void SetEditAllFieldsEnabled(bool Value);

    // Writes the fields into the item and closes with Ok; stays open without an item.
    void ApplyGombClick();
    void CancelGombClick() { reject(); }

    // Edits Item in a modal form; true when the user confirmed with Ok.
    static bool EditItem(QWidget *AOwner, TThresholdSettingsItem *Item, bool aEditAllFields);

    QWidget *TopPanel1 = nullptr;
    QCheckBox *EnabledCheckBox = nullptr;
    QLabel *NameCaptionLabel = nullptr;
    QLineEdit *NameValueEdit = nullptr;
    QCheckBox *LockedOnCheckBox = nullptr;
    QWidget *TopPanel2 = nullptr;
    QLabel *DistanceCaptionLabel = nullptr;
    TMySpinEdit *DistanceSPE = nullptr;
    QLabel *DistanceUnitLabel = nullptr;
    QLabel *ADCValueCaptionLabel = nullptr;
    TMySpinEdit *ADCValueSPE = nullptr;
    QLabel *DistWidthCaptionLabel = nullptr;
    TMySpinEdit *DistWidthSPE = nullptr;
    QLabel *DistWidthUnitLabel = nullptr;
    QWidget *TopPanel3 = nullptr;
    QLabel *DistCoarseCaptionLabel = nullptr;
    TMySpinEdit *DistCoarseValueSPE = nullptr;
    QLabel *AmplitudeCaptionLabel = nullptr;
    TMySpinEdit *AmplitudeSPE = nullptr;
    QLabel *AmplitudeUnitLabel = nullptr;
    QLabel *WidthCoarseValueCaptionLabel = nullptr;
    TMySpinEdit *WithCoarseValueSPE = nullptr;
    QWidget *BottomPanel = nullptr;
    QPushButton *ApplyGomb = nullptr;
    QPushButton *CancelGomb = nullptr;

protected:
    // Escape is taken before the controls see it and acts as Cancel.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void CreateControls();
    void FillFields();

    QPointer<TThresholdSettingsItem> FThresholdSettingsItem; // not owned
    bool FEditAllFieldsEnabled = false;
};
