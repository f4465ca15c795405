#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TMySpinEdit;

// The object names a point editor gives its parts.
struct TVMTPointEditNames
{
    const char *ValuesGroup, *ItemName, *SourceGroup, *SourceEdit, *SourceDim, *OutputGroup, *OutputEdit, *OutputDim,
        *Ok, *Cancel;
};

// The modal editor of one point of a first-generation linearisation table: the
// point's number, its source and output value with their unit texts, "Ok" and
// "Cancel". Showing it focuses the source; Enter walks to the output and on to
// "Ok"; Escape cancels.
class TVMTPointEditDialog : public QDialog
{
    Q_OBJECT
public:
    TVMTPointEditDialog(QWidget *Parent, const TVMTPointEditNames &Names);

    QLabel *ItemNameText() const { return FItemName; }
    QGroupBox *SourceGroupBox() const { return FSourceGroup; }
    QGroupBox *OutputGroupBox() const { return FOutputGroup; }
    TMySpinEdit *SourceEdit() const { return FSourceEdit; }
    TMySpinEdit *OutputEdit() const { return FOutputEdit; }
    QLabel *SourceDimText() const { return FSourceDim; }
    QLabel *OutputDimText() const { return FOutputDim; }
    QPushButton *OkButton() const { return FOk; }
    QPushButton *CancelButton() const { return FCancel; }

protected:
    // "Ok": the subclass stores what it needs, then the dialog closes with OK.
    virtual void OkClicked() { accept(); }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *e) override;

private:
    QGroupBox *ValueGroup(const QString &Caption, const char *GroupName, const char *EditName, const char *DimName,
                          TMySpinEdit *&Edit, QLabel *&Dim);

    QLabel *FItemName; // children
    QGroupBox *FSourceGroup = nullptr, *FOutputGroup = nullptr;
    TMySpinEdit *FSourceEdit = nullptr, *FOutputEdit = nullptr;
    QLabel *FSourceDim = nullptr, *FOutputDim = nullptr;
    QPushButton *FOk, *FCancel;
};

// The point editor of the first-generation linearisation table frames: the
// frame fills it, shows it and reads the values back after "Ok". One instance,
// owned by the main window, serves every frame (SharedVMTEditForm).
class TVMTEditForm : public TVMTPointEditDialog
{
    Q_OBJECT
public:
    explicit TVMTEditForm(QWidget *Parent = nullptr);

    QString SourceName() const;
    void SetSourceName(const QString &Value);
    QString OutputName() const;
    void SetOutputName(const QString &Value);
    float SourceValue() const;
    void SetSourceValue(float Value);
    float OutputValue() const;
    void SetOutputValue(float Value);
    QString SourceDim() const;
    void SetSourceDim(const QString &Value);
    QString OutputDim() const;
    void SetOutputDim(const QString &Value);
    QString ValuesPairName() const { return FValuesPairName; }
    // Stored and shown as the point's number text.
    void SetValuesPairName(const QString &Value);

private:
    QString FValuesPairName;
};

// The one point editor the first-generation frames share; the main window
// creates and owns it and sets it here. Null until then (and after it is
// freed): frames then use an editor of their own.
TVMTEditForm *SharedVMTEditForm();
void SetSharedVMTEditForm(TVMTEditForm *Form);
