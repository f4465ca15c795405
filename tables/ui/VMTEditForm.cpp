/*
 * Builds a dialog for one source and output pair and leads the Enter key through its fields. The
 * base class creates the controls under object names chosen by the subclass; TVMTEditForm adds
 * accessors that read and write those controls directly, so the controls themselves hold the
 * values. The form does not write to a table: its caller fills it and fetches the result. A
 * guarded pointer at the end gives access to one shared instance.
 */
#include "VMTEditForm.h"

#include "MySpinEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TVMTPointEditDialog::TVMTPointEditDialog(QWidget *Parent, const TVMTPointEditNames &Names) : QDialog(Parent)
{
    setWindowTitle(tr("Edit VMT values pair"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *values = new QGroupBox(tr("VMT values"), this);
    // setObjectName makes its own string, so the name pointers need to stay valid only during
    // construction.
    values->setObjectName(QLatin1String(Names.ValuesGroup));
    FItemName = new QLabel(tr("No. 00"), values);
    FItemName->setObjectName(QLatin1String(Names.ItemName));
    FItemName->setAlignment(Qt::AlignCenter);
    auto *pair = new QHBoxLayout;
    pair->addWidget(ValueGroup(tr("Source"), Names.SourceGroup, Names.SourceEdit, Names.SourceDim, FSourceEdit,
                               FSourceDim));
    pair->addWidget(ValueGroup(tr("Output"), Names.OutputGroup, Names.OutputEdit, Names.OutputDim, FOutputEdit,
                               FOutputDim));
    // ValueGroup creates each edit as a child of its group box, which is why the parent can be
    // cast back. Both ValueGroup calls must have run by now, as they set the edit pointers.
    FSourceGroup = static_cast<QGroupBox *>(FSourceEdit->parentWidget());
    FOutputGroup = static_cast<QGroupBox *>(FOutputEdit->parentWidget());
    auto *inner = new QVBoxLayout(values);
    inner->addWidget(FItemName);
    inner->addLayout(pair);

    FOk = new QPushButton(tr("Ok"), this);
    FOk->setObjectName(QLatin1String(Names.Ok));
    FCancel = new QPushButton(tr("Cancel"), this);
    FCancel->setObjectName(QLatin1String(Names.Cancel));
    // The lambda calls the virtual OkClicked, so a subclass override runs on the click.
    connect(FOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(values);
    main->addLayout(buttons);
    // The window follows its layout's size hint and cannot be resized by the user.
    main->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns the new group and hands its edit and unit label back through the reference parameters.
// The group starts as a child of the dialog and moves under the values box when the layouts are
// joined.
QGroupBox *TVMTPointEditDialog::ValueGroup(const QString &Caption, const char *GroupName, const char *EditName,
                                           const char *DimName, TMySpinEdit *&Edit, QLabel *&Dim)
{
    auto *group = new QGroupBox(Caption, this);
    group->setObjectName(QLatin1String(GroupName));
    Edit = new TMySpinEdit(group);
    Edit->setObjectName(QLatin1String(EditName));
    Edit->SetValueType(vtFloat);
    Edit->SetDecimal(3);
    // Both limit checks are off, so the dialog itself imposes no range on the values.
    Edit->SetCheckMinValue(false);
    Edit->SetCheckMaxValue(false);
    Edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit->setMinimumWidth(110);
    // Lets eventFilter see Enter before the edit does.
    Edit->installEventFilter(this);
    Dim = new QLabel(group);
    Dim->setObjectName(QLatin1String(DimName));
    Dim->setMinimumWidth(50);
    auto *row = new QHBoxLayout(group);
    row->addWidget(Edit);
    row->addWidget(Dim);
    return group;
}

void TVMTPointEditDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FSourceEdit->setFocus();
    // With the whole text selected, typing replaces the old value at once.
    FSourceEdit->selectAll();
}

// Enter (without modifiers) walks from the source to the output and on to "Ok".
bool TVMTPointEditDialog::eventFilter(QObject *Watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        // Enter on the numeric keypad carries KeypadModifier, so that bit is masked out before
        // testing for modifiers. Ctrl+Enter is not handled here and goes on to the base class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (Watched == FSourceEdit) {
                FOutputEdit->setFocus();
                FOutputEdit->selectAll();
                // Returning true consumes the key; otherwise it could reach the dialog and trigger
                // its default button.
                return true;
            }
            if (Watched == FOutputEdit) {
                // "Ok" only gets the focus, so accepting takes a further key press.
                FOk->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(Watched, e);
}

// ---------------------------------------------------------------- frames' editor
TVMTEditForm::TVMTEditForm(QWidget *Parent)
    : TVMTPointEditDialog(Parent, {"VMTValuesGroupBox", "ItemNameStaticText", "Source_GroupBox", "SourceValueSpinEdit",
                                   "SourceDimLabel", "Output_GroupBox", "OutputValueSpinEdit", "OutputDimLabel",
                                   "EditVMT_OK", "EditVMT_Cancel"})
{
    // The ten names passed to the base are matched by position and must keep the field order of
    // TVMTPointEditNames.
    setObjectName(QStringLiteral("VMTEditForm"));
}

QString TVMTEditForm::SourceName() const
{
    // The group title is the only storage for this name.
    return SourceGroupBox()->title();
}

void TVMTEditForm::SetSourceName(const QString &Value)
{
    SourceGroupBox()->setTitle(Value);
}

QString TVMTEditForm::OutputName() const
{
    return OutputGroupBox()->title();
}

void TVMTEditForm::SetOutputName(const QString &Value)
{
    OutputGroupBox()->setTitle(Value);
}

float TVMTEditForm::SourceValue() const
{
    // The edit's value is narrowed to float, the type this form exchanges with its callers.
    return static_cast<float>(SourceEdit()->Value());
}

void TVMTEditForm::SetSourceValue(float Value)
{
    SourceEdit()->SetValue(Value);
}

float TVMTEditForm::OutputValue() const
{
    return static_cast<float>(OutputEdit()->Value());
}

void TVMTEditForm::SetOutputValue(float Value)
{
    OutputEdit()->SetValue(Value);
}

QString TVMTEditForm::SourceDim() const
{
    return SourceDimText()->text();
}

void TVMTEditForm::SetSourceDim(const QString &Value)
{
    SourceDimText()->setText(Value);
}

QString TVMTEditForm::OutputDim() const
{
    return OutputDimText()->text();
}

void TVMTEditForm::SetOutputDim(const QString &Value)
{
    OutputDimText()->setText(Value);
}

void TVMTEditForm::SetValuesPairName(const QString &Value)
{
    // The field and the label agree only when set through here: at first the label reads "No. 00"
    // while the field is empty.
    FValuesPairName = Value;
    ItemNameText()->setText(Value);
}

namespace {

QPointer<TVMTEditForm> &VMTEditFormShared()
{
    // Created on the first call. QPointer does not own the form and turns null when it is deleted.
    static QPointer<TVMTEditForm> form;
    return form;
}

} // namespace

TVMTEditForm *SharedVMTEditForm()
{
    return VMTEditFormShared().data();
}

void SetSharedVMTEditForm(TVMTEditForm *Form)
{
    // A previously set form is only forgotten, not deleted; passing null ends the sharing.
    VMTEditFormShared() = Form;
}
