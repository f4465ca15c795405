#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TMySpinEdit;

// Edits one number value for the flat parameter list frame. "Ok" ends with
// Accepted when the value differs from the old one (a NaN counts as different)
// and with ResultUnchanged otherwise.
class TParameterEditForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultUnchanged = 2;

    explicit TParameterEditForm(QWidget *parent = nullptr);

    // The label shows the first three characters and " =", the hint the whole text.
    void SetParameterName(const QString &aName);
    QString GetParameterName() const { return Fparameter_name; }
    // Also becomes the old value.
    void SetParameterValue(float aValue);
    float GetParameterValue() const { return FParameterValue; }
    void SetParameterDim(const QString &aDim);
    QString GetParameterDim() const { return Fparameter_dim; }
    // Integer mode shows "Hexadecimal"; float mode hides it.
    void SetParameterIsIntNum(bool aInt);
    void OkClick();

    QLabel *ParameterNevLabel = nullptr;
    TMySpinEdit *ParameterValueSpinEdit = nullptr;
    QLabel *ParameterDim_Label = nullptr;
    QCheckBox *EditHexadecimalModeCheckBox = nullptr;
    QPushButton *ParameterEditBitBtn_OK = nullptr;
    QPushButton *ParameterEditBitBtn_Cancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ApplyHexMode();

    QString Fparameter_name;
    QString Fparameter_dim;
    float FParameterValue = 0;
    float FParameterOldValue = 0;
    bool FParamIsInt = false;
};

// Asks before a calibration parameter is changed by a service-level user.
// "Yes" accepts; "No" and Escape reject.
class TUserFigyKritikusParamChangeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserFigyKritikusParamChangeForm(QWidget *parent = nullptr);

    QPushButton *YesGomb = nullptr;
    QPushButton *NoGomb = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
