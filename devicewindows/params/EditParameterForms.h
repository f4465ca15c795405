#pragma once

#include "ParameterItem.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TMySpinEdit;

// Edits the value of one parameter and writes it straight into the parameter.
// "Ok" ends the dialog only when the entry was accepted.
class TEditParameterForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEditParameterForm(QWidget *parent = nullptr);

    TParameterItem *ParameterItem() const { return FParamItem; }
    void SetParameterItem(TParameterItem *aItem);
    // Applies the entry to the parameter; false (the dialog stays open) when
    // there is no parameter or the value is refused.
    bool ApplyEntry();

    QLabel *ParameterNevLabel = nullptr;
    QStackedWidget *ParameterItemDigitType_PageList = nullptr;
    QWidget *SingleValue_SPage = nullptr;
    QWidget *IntegerValue_SPage = nullptr;
    QWidget *StringValue_SPage = nullptr;
    TMySpinEdit *ParameterValueSingle_SpinEdit = nullptr;
    TMySpinEdit *ParameterValueInteger_SpinEdit = nullptr;
    QLabel *ParameterValueUnit_Label = nullptr;
    QLabel *ParameterValueUnit_Label2 = nullptr;
    QLineEdit *StringValue_Edit = nullptr;
    QPushButton *OkGomb = nullptr;
    QPushButton *CancelGomb = nullptr;
    QAction *Action_SetDefaultValue = nullptr;
    QAction *Action_SetLastValue = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *NewNumberPage(const QString &aTitle, TMySpinEdit *&aSpin, QLabel *&aUnit);
    void LoadFromItem();
    void LoadNumberPage(TMySpinEdit *aSpin, bool aInteger);
    void ResetItem(bool aToDefault);

    QPointer<TParameterItem> FParamItem;
    float FParamOldVal = 0;
};
