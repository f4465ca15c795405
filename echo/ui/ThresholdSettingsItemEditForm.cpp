/*
 * Shows a modal dialog that edits one threshold settings item. EditItem builds the form, chooses
 * how many fields are visible, fills the controls from the item and runs the dialog. The item
 * stays unchanged while the user types; on Ok the control values are gathered and handed to
 * WriteThresholdItemEdits, and the dialog closes as accepted only if that succeeds. Escape is
 * routed to the Cancel button from whichever control has the focus.
 */
#include "ThresholdSettingsItemEditForm.h"

#include "MySpinEdit.h"
#include "ThresholdSettingsItemEditFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// FillFields enables the width controls only for items of this group; for other groups they are
// greyed out, yet still filled and read back on Ok.
constexpr int32_t ThsFormMaskGroupID = 2;
} // namespace

TThresholdSettingsItemEditForm::TThresholdSettingsItemEditForm(QWidget *AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(tr("Threshold settings item... [Edit]"));
    setMinimumWidth(475);
    // Has to run first, because the calls after it use the panels and the check box it creates.
    CreateControls();
    SetEditAllFieldsEnabled(false);
    EnabledCheckBox->setFocus();
}

// The form only borrows the item, so it drops the pointer and deletes nothing.
TThresholdSettingsItemEditForm::~TThresholdSettingsItemEditForm()
{
    FThresholdSettingsItem = nullptr;
}

void TThresholdSettingsItemEditForm::CreateControls()
{
    TopPanel1 = new QWidget(this);
    EnabledCheckBox = new QCheckBox(tr("Enabled"), TopPanel1);
    NameCaptionLabel = new QLabel(tr("Name:"), TopPanel1);
    NameValueEdit = new QLineEdit(TopPanel1);
    NameValueEdit->setObjectName(QStringLiteral("NameValueEdit"));
    LockedOnCheckBox = new QCheckBox(tr("Locked"), TopPanel1);
    LockedOnCheckBox->setToolTip(tr("The specified item cannot be moved in any direction when it is locked."));
    auto *top1 = new QHBoxLayout(TopPanel1);
    top1->setContentsMargins(0, 0, 0, 0);
    top1->addWidget(EnabledCheckBox);
    top1->addWidget(NameCaptionLabel);
    top1->addWidget(NameValueEdit, 1);
    top1->addWidget(LockedOnCheckBox);

    TopPanel2 = new QWidget(this);
    DistanceCaptionLabel = new QLabel(tr("Distance:"), TopPanel2);
    DistanceSPE = NewThresholdValueSpinEdit(TopPanel2, "DistanceSPE", true, 0, 0.1);
    DistanceUnitLabel = new QLabel(TopPanel2);
    ADCValueCaptionLabel = new QLabel(tr("ADC value:"), TopPanel2);
    ADCValueSPE = NewThresholdValueSpinEdit(TopPanel2, "ADCValueSPE", false, 4095);
    DistWidthCaptionLabel = new QLabel(tr("Width:"), TopPanel2);
    DistWidthSPE = NewThresholdValueSpinEdit(TopPanel2, "DistWidthSPE", true, 0, 0.01);
    DistWidthUnitLabel = new QLabel(TopPanel2);
    auto *top2 = new QGridLayout(TopPanel2);
    top2->setContentsMargins(0, 0, 0, 0);
    top2->addWidget(DistanceCaptionLabel, 0, 0);
    top2->addWidget(DistanceSPE, 0, 1);
    top2->addWidget(DistanceUnitLabel, 0, 2);
    top2->addWidget(ADCValueCaptionLabel, 1, 0);
    top2->addWidget(ADCValueSPE, 1, 1);
    top2->addWidget(DistWidthCaptionLabel, 2, 0);
    top2->addWidget(DistWidthSPE, 2, 1);
    top2->addWidget(DistWidthUnitLabel, 2, 2);
    // Column 3 holds no widget and takes up the spare width, which keeps the edits and unit labels
    // together on the left.
    top2->setColumnStretch(3, 1);

    TopPanel3 = new QWidget(this);
    DistCoarseCaptionLabel = new QLabel(tr("Dist coarse:"), TopPanel3);
    DistCoarseValueSPE = NewThresholdValueSpinEdit(TopPanel3, "DistCoarseValueSPE", false, 65535);
    AmplitudeCaptionLabel = new QLabel(tr("Amplitude:"), TopPanel3);
    AmplitudeSPE = NewThresholdValueSpinEdit(TopPanel3, "AmplitudeSPE", true);
    AmplitudeUnitLabel = new QLabel(TopPanel3);
    WidthCoarseValueCaptionLabel = new QLabel(tr("Width coarse:"), TopPanel3);
    WithCoarseValueSPE = NewThresholdValueSpinEdit(TopPanel3, "WithCoarseValueSPE", false, 65535);
    auto *top3 = new QGridLayout(TopPanel3);
    top3->setContentsMargins(0, 0, 0, 0);
    top3->addWidget(DistCoarseCaptionLabel, 0, 0);
    top3->addWidget(DistCoarseValueSPE, 0, 1);
    top3->addWidget(AmplitudeCaptionLabel, 1, 0);
    top3->addWidget(AmplitudeSPE, 1, 1);
    top3->addWidget(AmplitudeUnitLabel, 1, 2);
    top3->addWidget(WidthCoarseValueCaptionLabel, 2, 0);
    top3->addWidget(WithCoarseValueSPE, 2, 1);
    top3->setColumnStretch(3, 1);

    BottomPanel = new QWidget(this);
    ApplyGomb = new QPushButton(tr("Ok"), BottomPanel);
    ApplyGomb->setObjectName(QStringLiteral("ApplyGomb"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in an edit could click one of
    // them and end the dialog; this is switched off for both buttons.
    ApplyGomb->setAutoDefault(false);
    CancelGomb = new QPushButton(tr("Cancel"), BottomPanel);
    CancelGomb->setObjectName(QStringLiteral("CancelGomb"));
    CancelGomb->setAutoDefault(false);
    connect(ApplyGomb, &QPushButton::clicked, this, [this] { ApplyGombClick(); });
    connect(CancelGomb, &QPushButton::clicked, this, [this] { CancelGombClick(); });
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    bottom->addWidget(ApplyGomb);
    bottom->addWidget(CancelGomb);

    auto *layout = new QVBoxLayout(this);
    for (QWidget *panel : {TopPanel1, TopPanel2, TopPanel3, BottomPanel})
        layout->addWidget(panel);
    // Must come after all controls are created, since findChildren returns only widgets that exist
    // by now, nested ones included. A control added later would not pass its keys through
    // eventFilter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TThresholdSettingsItemEditForm::SetEditAllFieldsEnabled(bool Value)
{
    FEditAllFieldsEnabled = Value;
    TopPanel2->setVisible(true);
    // Hiding the panel only hides its fields: FillFields still loads them and ApplyGombClick still
    // reads them. The window is then resized to fit what remains visible.
    TopPanel3->setVisible(Value);
    adjustSize();
}

void TThresholdSettingsItemEditForm::SetThresholdSettingsItem(TThresholdSettingsItem *Value)
{
    // Setting the same item again does not reload the controls, so entries in progress survive. A
    // null item is stored, but the controls keep their contents.
    if (FThresholdSettingsItem == Value)
        return;
    FThresholdSettingsItem = Value;
    if (Value)
        FillFields();
}

// Reads through the item pointer without testing it, so an item must be set first;
// SetThresholdSettingsItem ensures this.
void TThresholdSettingsItemEditForm::FillFields()
{
    const TThresholdSettingsItem *item = FThresholdSettingsItem;
    EnabledCheckBox->setChecked(item->Enabled());
    LockedOnCheckBox->setChecked(item->Locked());
    NameValueEdit->setText(item->CaptionName());
    DistCoarseValueSPE->SetValue(item->DistCoarse());
    ADCValueSPE->SetValue(item->ADCValue());
    WithCoarseValueSPE->SetValue(item->WidthCoarse());
    DistanceSPE->SetValue(item->DistValue());
    AmplitudeSPE->SetValue(item->AmplValue());
    DistWidthSPE->SetValue(item->DistWidthValue());
    DistanceUnitLabel->setText(item->DistValueUnitStr());
    // The width is a distance as well and shares the distance's unit text.
    DistWidthUnitLabel->setText(item->DistValueUnitStr());
    AmplitudeUnitLabel->setText(item->AmplValueUnitStr());
    const bool mask = item->ThGroupID() == ThsFormMaskGroupID;
    WidthCoarseValueCaptionLabel->setEnabled(mask);
    DistWidthCaptionLabel->setEnabled(mask);
    WithCoarseValueSPE->setEnabled(mask);
    DistWidthSPE->setEnabled(mask);
}

void TThresholdSettingsItemEditForm::ApplyGombClick()
{
    TThresholdItemEditValues v;
    v.Enabled = EnabledCheckBox->isChecked();
    v.Locked = LockedOnCheckBox->isChecked();
    v.DistCoarse = DistCoarseValueSPE->Value();
    v.ADCValue = ADCValueSPE->Value();
    v.WidthCoarse = WithCoarseValueSPE->Value();
    v.DistValue = DistanceSPE->Value();
    v.AmplValue = AmplitudeSPE->Value();
    v.DistWidthValue = DistWidthSPE->Value();
    const QString name = NameValueEdit->text();
    // When the write reports failure the dialog stays open with the entries intact, so the user
    // can correct them or cancel.
    if (WriteThresholdItemEdits(FThresholdSettingsItem, v, &name))
        accept();
}

bool TThresholdSettingsItemEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Catches Escape before the focused child sees it, because an edit might consume the key
    // itself. Returning true ends the handling here, so the key does not also travel up to
    // keyPressEvent and click Cancel twice.
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
        CancelGomb->click();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Covers the case where the dialog itself has the focus, as the event filter is installed on its
// children only.
void TThresholdSettingsItemEditForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        CancelGomb->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Blocks until the dialog is closed, so Item has to stay alive for the whole call. The result is
// true only after a successful Ok; Cancel and closing the window both give false.
bool TThresholdSettingsItemEditForm::EditItem(QWidget *AOwner, TThresholdSettingsItem *Item, bool aEditAllFields)
{
    TThresholdSettingsItemEditForm form(AOwner);
    form.SetEditAllFieldsEnabled(aEditAllFields);
    form.SetThresholdSettingsItem(Item);
    return form.exec() == QDialog::Accepted;
}
