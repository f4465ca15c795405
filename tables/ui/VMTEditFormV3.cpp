/*
 * Edits one table row that holds two value pairs, device data and user data, one of them shown at
 * a time. FVMTDataMode selects the pair, and FillControls loads it and remembers the displayed
 * texts. OkClicked compares the controls with those texts and writes just the edited values
 * straight into the row. Row and mode may be set in either order, since both setters refill the
 * controls.
 */
#include "VMTEditFormV3.h"

#include "MySpinEdit.h"
#include "VMTContainerV3.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TV3VMTEditForm::TV3VMTEditForm(QWidget *Parent) : QDialog(Parent)
{
    Q_INIT_RESOURCE(tables_ui); // a static library's resources need an explicit start
    setWindowTitle(tr("Edit VMT values pair"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *values = new QGroupBox(tr("VMT values"), this);
    values->setObjectName(QStringLiteral("VMTValuesGroupBox"));
    FItemNameValueLabel = new QLabel(values);
    FItemNameValueLabel->setObjectName(QStringLiteral("ItemNameValueLabel"));
    FItemNameValueLabel->setAlignment(Qt::AlignCenter);
    FItemNameValueLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    FNyilImage = new QLabel(values);
    FNyilImage->setObjectName(QStringLiteral("NyilImage"));
    FNyilImage->setPixmap(QIcon(QStringLiteral(":/tables_ui/Arrow.svg")).pixmap(32, 16));
    FDevValueEditModeOnCheckBox = new QCheckBox(tr("Device data edit mode On"), values);
    FDevValueEditModeOnCheckBox->setObjectName(QStringLiteral("DevValueEditModeOnCheckBox"));
    // The clicked signal is used because it fires on user action only; setting the box from code
    // does not switch the pair.
    connect(FDevValueEditModeOnCheckBox, &QCheckBox::clicked, this, &TV3VMTEditForm::DevModeClicked);

    auto *pair = new QHBoxLayout;
    pair->addWidget(ValueGroup(tr("Source"), FSourceValueSpE, FSourceDimLabel));
    pair->addWidget(FNyilImage, 0, Qt::AlignVCenter);
    pair->addWidget(ValueGroup(tr("Output"), FOutputValueSpE, FOutputDimLabel));
    // ValueGroup takes no object names, so they are assigned once it has created the edits.
    FSourceValueSpE->setObjectName(QStringLiteral("SourceValueSpE"));
    FOutputValueSpE->setObjectName(QStringLiteral("OutputValueSpE"));
    auto *inner = new QVBoxLayout(values);
    inner->addWidget(FItemNameValueLabel);
    inner->addLayout(pair);
    inner->addWidget(FDevValueEditModeOnCheckBox);

    FOkGomb = new QPushButton(tr("Ok"), this);
    FOkGomb->setObjectName(QStringLiteral("OkGomb"));
    FCancelGomb = new QPushButton(tr("Cancel"), this);
    FCancelGomb->setObjectName(QStringLiteral("CancelGomb"));
    connect(FOkGomb, &QPushButton::clicked, this, &TV3VMTEditForm::OkClicked);
    connect(FCancelGomb, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOkGomb);
    buttons->addWidget(FCancelGomb);
    auto *main = new QVBoxLayout(this);
    main->addWidget(values);
    main->addLayout(buttons);
    // The box stays hidden until SetVMTDataMode switches to tvmtd_UserData.
    FDevValueEditModeOnCheckBox->setVisible(false);
    main->setSizeConstraint(QLayout::SetFixedSize);
}

// Creates one labelled value field and returns the edit and the unit label through the references,
// which the constructor binds to its member fields.
QGroupBox *TV3VMTEditForm::ValueGroup(const QString &Caption, TMySpinEdit *&Edit, QLabel *&Dim)
{
    auto *group = new QGroupBox(Caption, this);
    Edit = new TMySpinEdit(group);
    Edit->SetValueType(vtFloat);
    // Three decimals also set how finely OkClicked can notice a change, as it compares displayed
    // texts.
    Edit->SetDecimal(3);
    Edit->SetCheckMinValue(false);
    Edit->SetCheckMaxValue(false);
    Edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit->setMinimumWidth(110);
    // Needed for the Enter handling in eventFilter.
    Edit->installEventFilter(this);
    Dim = new QLabel(group);
    Dim->setMinimumWidth(40);
    auto *row = new QHBoxLayout(group);
    row->addWidget(Edit);
    row->addWidget(Dim);
    return group;
}

void TV3VMTEditForm::SetEditItem(TVMTableItem_V3 *Value)
{
    // A null row is accepted, but FillControls then leaves the controls as they were.
    FVMTItem = Value;
    FillControls();
}

void TV3VMTEditForm::SetVMTDataMode(TVMTDataMode Value)
{
    if (FVMTDataMode == Value)
        return;
    FVMTDataMode = Value;
    // Only a form put into user mode offers the switch to device data.
    FDevValueEditModeOnCheckBox->setVisible(Value == tvmtd_UserData);
    FillControls();
}

void TV3VMTEditForm::FillControls()
{
    if (!FVMTItem)
        return;
    // One flag picks both value kinds, so source and output come from the same pair. OkClicked
    // must use the same mapping when it writes back.
    const bool dev = FVMTDataMode == tvmtd_DevData;
    const TVMTValueKind in = dev ? vmtv_Input : vmtv_UserInput;
    const TVMTValueKind out = dev ? vmtv_Output : vmtv_UserOutput;
    // The number is padded to two digits: point 7 in user mode reads "No. 07 [User data]".
    FItemNameValueLabel->setText(tr("No. %1").arg(FVMTItem->NoIndex(), 2, 10, QLatin1Char('0')) + QStringLiteral(" [")
                                 + (dev ? tr("Device data") : tr("User data")) + QStringLiteral("]"));
    FSourceValueSpE->SetValue(FVMTItem->Value(in));
    FOutputValueSpE->SetValue(FVMTItem->Value(out));
    // The texts are taken after SetValue, as the edits display them. A stored value with more than
    // three decimals therefore does not count as edited merely because its display is shorter.
    FFilledSourceText = FSourceValueSpE->text();
    FFilledOutputText = FOutputValueSpE->text();
    FSourceDimLabel->setText(FVMTItem->UnitStr(in));
    FOutputDimLabel->setText(FVMTItem->UnitStr(out));
}

// The box stays visible while it switches between the two pairs.
void TV3VMTEditForm::DevModeClicked(bool Checked)
{
    // The mode is set directly because SetVMTDataMode would hide the box when changing to device
    // data. Refilling replaces typed text that was not yet stored with "Ok".
    FVMTDataMode = Checked ? tvmtd_DevData : tvmtd_UserData;
    FillControls();
}

void TV3VMTEditForm::OkClicked()
{
    // Without a row nothing is stored and the dialog stays open.
    TVMTableItem_V3 *row = FVMTItem.data();
    if (!row)
        return;
    const bool dev = FVMTDataMode == tvmtd_DevData;
    const bool sourceEdited = FSourceValueSpE->text() != FFilledSourceText;
    const bool outputEdited = FOutputValueSpE->text() != FFilledOutputText;
    // With both texts unchanged the dialog closes as accepted, and the row keeps its values and
    // status.
    if (!sourceEdited && !outputEdited) {
        accept();
        return;
    }
    // The values, the status and the ok mark are changed inside one update bracket, which must be
    // closed before the dialog is accepted.
    row->BeginUpdate();
    // Each value is written on its own. If only the output was edited, the source keeps its stored
    // precision.
    if (sourceEdited)
        row->SetValue(dev ? vmtv_Input : vmtv_UserInput, FSourceValueSpE->Value());
    if (outputEdited)
        row->SetValue(dev ? vmtv_Output : vmtv_UserOutput, FOutputValueSpE->Value());
    // An edited row loses its earlier status text and is marked ok, whichever of the two values
    // changed.
    row->SetStatus(QString());
    row->SetItemOk();
    row->EndUpdate();
    accept();
}

void TV3VMTEditForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus is set on each showing, so a reused form starts at the source value again.
    FSourceValueSpE->setFocus();
}

// Enter walks from the source value to the output value and on to "Ok".
bool TV3VMTEditForm::eventFilter(QObject *Watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Modifiers are not examined, so Enter moves on with or without them, from the main keys
        // or the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (Watched == FSourceValueSpE) {
                FOutputValueSpE->setFocus();
                // The key is consumed here so that it does not also reach the dialog's default
                // button.
                return true;
            }
            if (Watched == FOutputValueSpE) {
                // This moves the focus without storing anything; OkClicked runs only when the
                // button is pressed.
                FOkGomb->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(Watched, e);
}
