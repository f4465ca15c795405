#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TMySpinEdit;

// Edits one calibration point: the target (buffer) value always, the source value
// in manual mode. The owning frame sets the caption, limits and values and reads
// them back after OK. Enter in a value moves on to the next field and never
// confirms by itself; Escape cancels. ShowModal answers 1 for OK, 2 otherwise.
class TCalItemEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCalItemEditForm(QWidget *AOwner = nullptr);

    float CalItemTargetValue() const;
    void SetCalItemTargetValue(float Value);
    QString CalItemTargetValueUnit() const;
    void SetCalItemTargetValueUnit(const QString &Value);
    float CalItemSourceValue() const;
    void SetCalItemSourceValue(float Value);
    QString CalItemSourceValueUnit() const;
    void SetCalItemSourceValueUnit(const QString &Value);
    bool ManualEditMode() const { return FManualEditMode; }
    // Shows the source group exactly in manual mode.
    void SetManualEditMode(bool Value);
    float CalItemTargetValueMax() const;
    void SetCalItemTargetValueMax(float Value);
    float CalItemTargetValueMin() const;
    void SetCalItemTargetValueMin(float Value);
    float CalItemSourceValueMax() const;
    void SetCalItemSourceValueMax(float Value);
    float CalItemSourceValueMin() const;
    void SetCalItemSourceValueMin(float Value);

    int ShowModal() { return exec(); }
    // Any result but 1 (OK) and 2 (Cancel) closes as 2.
    void done(int r) override;

    TMySpinEdit *BufferValueSpinEdit() const { return FBufferValueSpinEdit; }
    TMySpinEdit *SourceValueSpinEdit() const { return FSourceValueSpinEdit; }
    QGroupBox *EditCalItemSource_GroupBox() const { return FSourceGroupBox; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QPushButton *CancelGomb() const { return FCancelGomb; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *FTargetGroupBox = nullptr;       // child
    TMySpinEdit *FBufferValueSpinEdit = nullptr; // child
    QLabel *FBufferValueUnitLabel = nullptr;     // child
    QGroupBox *FSourceGroupBox = nullptr;       // child
    TMySpinEdit *FSourceValueSpinEdit = nullptr; // child
    QLabel *FSourceValueUnitLabel = nullptr;     // child
    QPushButton *FOkGomb = nullptr;             // child
    QPushButton *FCancelGomb = nullptr;         // child
    bool FManualEditMode = false;
};
