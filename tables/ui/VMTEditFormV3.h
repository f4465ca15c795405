#pragma once

#include "VMTContainerV3.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TMySpinEdit;

// Which pair of a linearisation row the pair editor edits.
enum TVMTDataMode : uint8_t { tvmtd_DevData, tvmtd_UserData };

// The modal editor of one value pair of a linearisation row: the device pair or
// the user pair, with a switch to the device pair while the user pair is shown.
// "Ok" writes the pair into the row and marks it OK; the row is not owned.
class TV3VMTEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TV3VMTEditForm(QWidget *Parent = nullptr);

    TVMTableItem_V3 *EditItem() const { return FVMTItem.data(); }
    // Stores the row and fills the controls.
    void SetEditItem(TVMTableItem_V3 *Value);
    TVMTDataMode VMTDataMode() const { return FVMTDataMode; }
    // A change refills; the device-mode switch shows only over the user pair.
    void SetVMTDataMode(TVMTDataMode Value);

    TMySpinEdit *SourceValueSpE() const { return FSourceValueSpE; }
    TMySpinEdit *OutputValueSpE() const { return FOutputValueSpE; }
    QLabel *ItemNameValueLabel() const { return FItemNameValueLabel; }
    QLabel *SourceDimLabel() const { return FSourceDimLabel; }
    QLabel *OutputDimLabel() const { return FOutputDimLabel; }
    QCheckBox *DevValueEditModeOnCheckBox() const { return FDevValueEditModeOnCheckBox; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QPushButton *CancelGomb() const { return FCancelGomb; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *e) override;

private:
    void FillControls();
    void DevModeClicked(bool Checked);
    void OkClicked();
    QGroupBox *ValueGroup(const QString &Caption, TMySpinEdit *&Edit, QLabel *&Dim);

    TVMTDataMode FVMTDataMode = tvmtd_DevData;
    // The texts the edits were filled with: an edit still showing its text was not
    // edited, and its value stays as it was (the edits show 3 decimals).
    QString FFilledSourceText;
    QString FFilledOutputText;
    QPointer<TVMTableItem_V3> FVMTItem; // not owned
    QLabel *FItemNameValueLabel;        // children
    TMySpinEdit *FSourceValueSpE = nullptr;
    TMySpinEdit *FOutputValueSpE = nullptr;
    QLabel *FSourceDimLabel = nullptr;
    QLabel *FOutputDimLabel = nullptr;
    QLabel *FNyilImage;
    QCheckBox *FDevValueEditModeOnCheckBox;
    QPushButton *FOkGomb;
    QPushButton *FCancelGomb;
};
