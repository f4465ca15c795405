#pragma once

#include <QWidget>
#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;
class TMyBaseCustomComboBox;
class TMySpinEdit;

// A loop current chosen by the engineer, in mA (0 switches the forced current off).
using TOnAramKiadChangeEvent = std::function<void(QObject *Sender, float aAramValue)>;

// The current-output test frame: the engineer picks off, 4, 12 or 20 mA or a manual
// value; a choice other than the manual one is output at once, the manual value on
// "Output selected current value" or Enter. The owner turns each output into the
// device's fixed-current commands.
class TCurrentOutTesztSettingsFrame : public QWidget
{
    Q_OBJECT
public:
    // The combo's value of the manual entry.
    static constexpr int ManualValue = 255;

    explicit TCurrentOutTesztSettingsFrame(QWidget *aParent = nullptr);

    // Back to "Off" without an output.
    virtual void InitState();

    TOnAramKiadChangeEvent FOnAramKiadChangedEvent;

    TMyBaseCustomComboBox *KimenetiAramValasztoCB() const { return FCombo; }
    TMySpinEdit *KimenetiAramManualValueSPE() const { return FManual; }
    QPushButton *TesztAramKiadGomb() const { return FOutputButton; }
    void ComboChange();
    void OutputButtonClick();

protected:
    virtual void DoAramKiadChanged(float aValue);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Button and manual edit as the combo's value allows.
    void UpdateControlsFromCombo();
    int ComboValue() const;
    void SetComboValue(int aValue);

    bool FDisableEvent = false;
    QWidget *FComboPanel = nullptr;

private:
    TMyBaseCustomComboBox *FCombo = nullptr;
    TMySpinEdit *FManual = nullptr;
    QLabel *FManualLabel = nullptr;
    QPushButton *FOutputButton = nullptr;
};

// The same choice as four buttons: "Select 4.0 mA", "Select 12.0 mA", "Select 20.0 mA"
// (exclusive, tagged in µA) and "Reset current generator to default mode". The button
// of the current output stays down.
class TCurrentOutTesztSettingsWButtonsFrame : public TCurrentOutTesztSettingsFrame
{
    Q_OBJECT
public:
    explicit TCurrentOutTesztSettingsWButtonsFrame(QWidget *aParent = nullptr);

    void InitState() override;

    // The button tagged with aMicroAmps (-1 the reset button); null when none.
    QToolButton *SpeedButton(int aMicroAmps) const;

protected:
    void DoAramKiadChanged(float aValue) override;

private:
    void SpeedButtonClick(QToolButton *aButton);
    void ReleaseAll();

    QButtonGroup *FGroup = nullptr;
    QList<QToolButton *> FButtons;
    QToolButton *FReset = nullptr;
};
