/*
 * Edits one row of the sensor offset table in a modal dialog. Prepare binds the row, its
 * collection and the mode; RefreshFields then loads the row into the controls and works out the
 * reading without the saved offset. While automatic calculation is ticked, a change of the target
 * runs CalcNewOffsetValue, which needs that reading. OK goes through ApplySettingsTo, which checks
 * the values first, writes the row and, if asked, passes the result on to the other rows.
 * FRefreshing marks the time in which the code itself fills the edits, so that loading a row is
 * not taken for user input.
 */
#include "LNG700SensorCalItemEditForm.h"

#include "DialogService.h"
#include "HARTOstLNG700_2Wire.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "MySpinEdit.h"
#include "SensorOffsetCalTable.h"
#include "WithinUpdate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The saved offset of a row is taken as degrees Celsius, so RefreshFields converts the reading to
// this unit before subtracting it.
constexpr uint8_t RowCelsiusCode = THART_OstLNG700_2Wire::UnitCelsius;

// Both edits share these settings: steps of 0.1 and limits that are the widest four-digit values
// with one decimal.
TMySpinEdit *NewRowValueEdit(QWidget *parent, const char *name)
{
    auto *edit = new TMySpinEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetValueType(vtFloat);
    edit->SetDecimal(1);
    edit->SetIncrement(0.1);
    edit->SetMinValue(-9999.9);
    edit->SetMaxValue(9999.9);
    edit->setMinimumWidth(100);
    return edit;
}

QLabel *NewRowValueBox(QWidget *parent, const char *name)
{
    auto *box = new QLabel(QStringLiteral("-"), parent);
    box->setObjectName(QLatin1String(name));
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    box->setMinimumWidth(150);
    box->setAutoFillBackground(true);
    return box;
}

// One decimal, a space and the unit: 23.46 with "°C" gives "23.5 °C". The value is not converted.
QString RowValue1(double aValue, const QString &aUnit)
{
    return QString::asprintf("%0.1f ", aValue) + aUnit;
}

// Accepts the main Return key and the keypad's Enter. The keypad modifier is left out of the mask
// on purpose of that second key; with Shift, Ctrl or Alt held the key is not treated as a step.
bool IsRowEnterKey(const QKeyEvent *aKey)
{
    return (aKey->key() == Qt::Key_Return || aKey->key() == Qt::Key_Enter) &&
           !(aKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// Builds the controls, connects them and ends in the state without a row. The event filter loop
// must stay behind the creation of the last control, because findChildren reaches only widgets
// that already exist.
TLNG700_2_Wire_SensorCalOneItemEditForm::TLNG700_2_Wire_SensorCalOneItemEditForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TLNG700_2_Wire_SensorCalOneItemEditForm"));
    setWindowTitle(tr("Temperature Sensor Correction Table Item"));
    FUnitCodeTable = new THARTUnitCodeTableComp(this);
    FValueConverter = new TOstHARTValueConverter(this);
    FValueConverter->SetUnitCodeTable(FUnitCodeTable);

    auto *layout = new QVBoxLayout(this);
    FNameLabel = new QLabel(this);
    FNameLabel->setObjectName(QStringLiteral("SensorNameLabel"));
    QFont bold = FNameLabel->font();
    bold.setBold(true);
    FNameLabel->setFont(bold);
    layout->addWidget(FNameLabel);

    auto *grid = new QGridLayout;
    FMeasuredBox = NewRowValueBox(this, "MeasuredValueBox");
    FMeasuredBox->setToolTip(
        tr("Temperature measured by sensor. If the background color is yellow, the displayed value is not valid"));
    FOffsetBox = NewRowValueBox(this, "OffsetValueBox");
    FTargetValueSPE = NewRowValueEdit(this, "TargetValueSPE");
    FNewOffsetValueSPE = NewRowValueEdit(this, "NewOffsetValueSPE");
    // Matches the automatic calculation box, which starts ticked: the offset can be typed only
    // while that box is unticked.
    FNewOffsetValueSPE->setEnabled(false);
    FTargetUnit = new QLabel(QStringLiteral("°C"), this);
    FTargetUnit->setObjectName(QStringLiteral("TargetValueUnitLabel"));
    FNewOffsetUnit = new QLabel(QStringLiteral("°C"), this);
    FNewOffsetUnit->setObjectName(QStringLiteral("NewOffsetValueUnitLabel"));
    grid->addWidget(new QLabel(tr("Measured temp. value:"), this), 0, 0);
    grid->addWidget(FMeasuredBox, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Offset value:"), this), 1, 0);
    grid->addWidget(FOffsetBox, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Target value:"), this), 2, 0);
    grid->addWidget(FTargetValueSPE, 2, 1);
    grid->addWidget(FTargetUnit, 2, 2);
    grid->addWidget(new QLabel(tr("New Offset value:"), this), 3, 0);
    grid->addWidget(FNewOffsetValueSPE, 3, 1);
    grid->addWidget(FNewOffsetUnit, 3, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    FAutoCalc = new QCheckBox(tr("Automatic offset calculation based on target value"), this);
    FAutoCalc->setObjectName(QStringLiteral("AutoCalcOffsetValueAtTargetValueOnCheckBox"));
    FAutoCalc->setChecked(true);
    FUseAllOther = new QCheckBox(tr("Use this settings all other sensor"), this);
    FUseAllOther->setObjectName(QStringLiteral("UseThisSettingsAllOtherSensorCheckBox"));
    FUseAllOther->setToolTip(tr("Performs the specified operation on all selected items"));
    layout->addWidget(FAutoCalc);
    layout->addWidget(FUseAllOther);

    auto *buttons = new QHBoxLayout;
    FClearOffset = new QPushButton(tr("Clear offset"), this);
    FOk = new QPushButton(tr("Ok"), this);
    FCancel = new QPushButton(tr("Cancel"), this);
    // Without this, QDialog could take Enter as a click on one of these buttons, in competition
    // with the Enter handling in eventFilter.
    for (QPushButton *b : {FClearOffset, FOk, FCancel})
        b->setAutoDefault(false);
    buttons->addWidget(FClearOffset);
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);

    connect(FOk, &QPushButton::clicked, this, [this] { OkGombClick(); });
    connect(FCancel, &QPushButton::clicked, this, [this] { CancelGombClick(); });
    connect(FClearOffset, &QPushButton::clicked, this, [this] { ClearOffsetGombClick(); });
    // The signal is clicked, not toggled, so a setChecked from code does not run the handler.
    // RefreshFields relies on this, and ClearOffsetGombClick has to call the handler itself.
    connect(FAutoCalc, &QCheckBox::clicked, this, [this] { AutoCalcOffsetValueAtTargetValueOnCheckBoxClick(); });
    // Recalculates only for changes by the user in automatic mode. During RefreshFields the stored
    // offset must stay as loaded.
    FTargetValueSPE->SetOnChange([this](QObject *) {
        if (!FRefreshing && FAutoCalc->isChecked())
            CalcNewOffsetValue();
    });

    // The dialog sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // No mode leaves the caption bare and disables copying to the other rows; the refresh then
    // shows the empty state.
    SetEditMode(emNone);
    RefreshFields();
}

TLNG700_2_Wire_SensorCalOneItemEditForm::~TLNG700_2_Wire_SensorCalOneItemEditForm() = default;

// The collection and the checked-only flag are stored for ApplySettingsTo, which uses them when
// the settings go to the other rows.
void TLNG700_2_Wire_SensorCalOneItemEditForm::Prepare(TCalTableItem_V3 *aItem,
                                                      TSensorOffsetCalTableItems *aItemCollection,
                                                      bool aCheckedModeOn, uint8_t aEditMode)
{
    FCheckedModeOn = aCheckedModeOn;
    FSensorsCollection = aItemCollection;
    SetSensorOffsetCalItem(aItem);
    SetEditMode(aEditMode);
}

int TLNG700_2_Wire_SensorCalOneItemEditForm::ShowModal(TCalTableItem_V3 *aItem,
                                                       TSensorOffsetCalTableItems *aItemCollection,
                                                       bool aCheckedModeOn, uint8_t aEditMode)
{
    Prepare(aItem, aItemCollection, aCheckedModeOn, aEditMode);
    // Closing the window by its frame counts as a rejection too and gives 2.
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TLNG700_2_Wire_SensorCalOneItemEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog over the owner's window. An owner at (100, 100) sized 800x600 has its
    // centre at (499, 399); a 400x300 dialog has (199, 149), so it moves to (300, 250).
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->geometry().center() - rect().center());
    // With the whole target selected, the first typed digit replaces the old value.
    FTargetValueSPE->setFocus();
    FTargetValueSPE->selectAll();
}

// The mark is cut out of the present caption before a new one is added, so repeated calls do not
// pile up brackets.
void TLNG700_2_Wire_SensorCalOneItemEditForm::SetEditMode(uint8_t aMode)
{
    QString caption = windowTitle();
    const int open = caption.indexOf(QStringLiteral(" ["));
    if (open >= 0) {
        const int close = caption.indexOf(QLatin1Char(']'), open);
        // For "Item [Edit]" the bracket part starts at 4 and ends at 10, so 7 characters go, the
        // leading space included. Without a closing bracket the rest of the caption goes.
        caption.remove(open, close < 0 ? caption.size() - open : close - open + 1);
    }
    FEditMode = aMode;
    switch (aMode) {
    case emAdd: caption += QStringLiteral(" [") + tr("Add new") + QLatin1Char(']'); break;
    case emInsert: caption += QStringLiteral(" [") + tr("Insert new") + QLatin1Char(']'); break;
    case emEdit: caption += QStringLiteral(" [") + tr("Edit") + QLatin1Char(']'); break;
    default: break;
    }
    // The settings can be offered to the other rows only while an existing row is edited, not for
    // an added or inserted one.
    FUseAllOther->setEnabled(aMode == emEdit);
    setWindowTitle(caption);
}

void TLNG700_2_Wire_SensorCalOneItemEditForm::SetSensorOffsetCalItem(TCalTableItem_V3 *aItem)
{
    // The cast gives null for a null item and for items of another class; these, and the row
    // already bound, leave the dialog as it is.
    auto *row = qobject_cast<TSensorOffsetCalTableItem *>(aItem);
    if (!row || row == FSensorOffsetCalItem)
        return;
    FSensorOffsetCalItem = row;
    // Copying to the other rows has to be chosen again for each newly bound row.
    FUseAllOther->setChecked(false);
    RefreshFields();
}

bool TLNG700_2_Wire_SensorCalOneItemEditForm::Convert(double aValue, uint8_t aFrom, uint8_t aTo,
                                                      double &aResult) const
{
    // Code 0 is a value without a unit: it stays as it is, as in the engine.
    if (aFrom == aTo || aFrom == 0 || aTo == 0) {
        aResult = aValue;
        return std::isfinite(aValue);
    }
    // The result goes through a local, so a failed conversion leaves the caller's value alone.
    // RefreshFields counts on this for its fallback.
    double converted = 0;
    if (!FValueConverter->ConvertValueByUnitCode(aValue, aFrom, aTo, converted, -1) || !std::isfinite(converted))
        return false;
    aResult = converted;
    return true;
}

// Each value is converted before the subtraction because temperature scales differ in their zero
// points; converting the difference would add that shift. Example: 77 °F minus 24 °C in °C is 25 -
// 24 = 1.0.
bool TLNG700_2_Wire_SensorCalOneItemEditForm::ConvertedValueDifference(uint8_t aUnitA, double aA, uint8_t aUnitB,
                                                                       double aB, uint8_t aUnitC,
                                                                       double &aResult) const
{
    double a = 0, b = 0;
    if (!Convert(aA, aUnitA, aUnitC, a) || !Convert(aB, aUnitB, aUnitC, b))
        return false;
    // A tenth computed as 0.19999999 must stay 0.2 for the device's tenths.
    aResult = RoundValueToDecimals(a - b, 6);
    return std::isfinite(aResult);
}

// A valid box gets the dialog's own window colour back, so the yellow of an earlier invalid
// reading disappears.
void TLNG700_2_Wire_SensorCalOneItemEditForm::SetBoxColour(QLabel *aBox, bool aValid)
{
    QPalette p = aBox->palette();
    p.setColor(QPalette::Window, aValid ? palette().color(QPalette::Window) : QColor(Qt::yellow));
    aBox->setPalette(p);
}

// Loads the bound row into the controls, or the empty state when there is none. It also renews
// FSensorTempValueRealWithoutOffset, from which the offset is calculated.
void TLNG700_2_Wire_SensorCalOneItemEditForm::RefreshFields()
{
    // Must be set before the first SetValue and cleared on both ways out; left set, it would stop
    // the automatic calculation.
    FRefreshing = true;
    TSensorOffsetCalTableItem *row = FSensorOffsetCalItem;
    if (!row) {
        FAutoCalc->setChecked(true);
        FNameLabel->clear();
        FMeasuredBox->setText(QStringLiteral("-"));
        SetBoxColour(FMeasuredBox, true);
        FOffsetBox->setText(QStringLiteral("-"));
        FSensorTempValueRealWithoutOffset = 0;
        FTargetValueSPE->SetValue(0);
        FNewOffsetValueSPE->SetValue(0);
        FNewOffsetValueSPE->setEnabled(!FAutoCalc->isChecked());
        FRefreshing = false;
        return;
    }
    FAutoCalc->setChecked(row->Learned());
    FNewOffsetValueSPE->setEnabled(!FAutoCalc->isChecked());
    FNameLabel->setText(tr("Sensor") + QString::asprintf(" %.2d", int(row->NoIndex())));
    // Removes the saved offset from the reading, in Celsius, and converts back. A reading of 77 °F
    // with a saved offset of 1.0 becomes 25 °C, then 24 °C, then 75.2 °F. If a conversion fails,
    // the reading itself is used.
    double celsius = 0, without = row->SourceValue();
    if (Convert(row->SourceValue(), row->SourceUnitCode(), RowCelsiusCode, celsius))
        Convert(celsius - row->SavedOffsetValue(), RowCelsiusCode, row->SourceUnitCode(), without);
    FSensorTempValueRealWithoutOffset = without;
    const QString unit = row->SourceUnitStr();
    // Shows the reading and, in brackets, the reading without the offset, for example "77.0 °F
    // (75.2 °F)".
    FMeasuredBox->setText(RowValue1(row->SourceValue(), unit) + QStringLiteral(" (") + RowValue1(without, unit) +
                          QLatin1Char(')'));
    SetBoxColour(FMeasuredBox, row->SourceValueValid());
    FOffsetBox->setText(RowValue1(row->ExtraValue(), row->ExtraUnitStr()));
    FTargetUnit->setText(row->TargetUnitStr());
    FTargetValueSPE->SetValue(row->TargetValue());
    FNewOffsetUnit->setText(row->ExtraUnitStr());
    FNewOffsetValueSPE->SetValue(row->ExtraValue());
    FRefreshing = false;
}

// New offset = target minus the reading without the saved offset, in the row's offset unit. With a
// target of 25.0 °C and 24.3 °C without the offset it is 0.7. If a unit does not convert, the edit
// keeps its value.
void TLNG700_2_Wire_SensorCalOneItemEditForm::CalcNewOffsetValue()
{
    TSensorOffsetCalTableItem *row = FSensorOffsetCalItem;
    if (!row)
        return;
    double offset = 0;
    if (ConvertedValueDifference(row->TargetUnitCode(), FTargetValueSPE->Value(), row->SourceUnitCode(),
                                 FSensorTempValueRealWithoutOffset, row->ExtraUnitCode(), offset))
        FNewOffsetValueSPE->SetValue(offset);
}

void TLNG700_2_Wire_SensorCalOneItemEditForm::AutoCalcOffsetValueAtTargetValueOnCheckBoxClick()
{
    // After unticking, the last calculated offset stays in the edit as the starting point for
    // manual input.
    FNewOffsetValueSPE->setEnabled(!FAutoCalc->isChecked());
    if (FAutoCalc->isChecked())
        CalcNewOffsetValue();
}

// All checks come before the first write, so a refusal leaves the row as it was.
bool TLNG700_2_Wire_SensorCalOneItemEditForm::ApplySettingsTo(bool aUseThisAllOther)
{
    TSensorOffsetCalTableItem *row = FSensorOffsetCalItem;
    if (!row)
        return false;
    const bool learned = FAutoCalc->isChecked();
    const double target = FTargetValueSPE->Value();
    double offset = FNewOffsetValueSPE->Value();
    // An automatic offset needs a reading to compare with the target. A typed offset does not, so
    // it is accepted without one.
    if (!row->SourceValueValid() && learned)
        return false;
    // The offset is calculated again from the target here; in automatic mode the number in the
    // offset edit is not what gets stored.
    if (row->SourceValueValid() && learned &&
        !ConvertedValueDifference(row->TargetUnitCode(), target, row->SourceUnitCode(),
                                  FSensorTempValueRealWithoutOffset, row->ExtraUnitCode(), offset))
        return false;
    if (!std::isfinite(offset))
        return false;
    WithinUpdate(*row, [&] {
        if (row->SourceValueValid()) {
            row->SetTargetValue(target);
            // With a typed offset the target is stored but marked not valid, since the offset was
            // not derived from it.
            row->SetTargetValueValid(learned);
        } else {
            row->SetTargetValueValid(false);
        }
        row->SetLearned(learned);
        row->SetExtraValue(offset);
        row->SetExtraValueValid(true);
        row->SetItemOk();
    });
    // Comes after the row is written, because the copy takes target, offset and the learned flag
    // from the row and not from the controls.
    if (aUseThisAllOther)
        ApplyToAllOtherSensors(row, FCheckedModeOn);
    RefreshFields();
    return true;
}

// A typed offset is copied as it is; an automatic one is worked out anew for each row from that
// row's own reading and the shared target. Returns false only without an item or a collection;
// rows that cannot be converted are skipped.
bool TLNG700_2_Wire_SensorCalOneItemEditForm::ApplyToAllOtherSensors(TSensorOffsetCalTableItem *aItem,
                                                                     bool aOnlyChecked)
{
    TSensorOffsetCalTableItems *rows = FSensorsCollection;
    if (!aItem || !rows)
        return false;
    WithinUpdate(*rows, [&] {
        for (int32_t i = 0; i < rows->Count(); ++i) {
            TSensorOffsetCalTableItem *x = rows->GetItem(i);
            // The list edits a copy of its row: the row it stands for is the edited one too.
            if (!x || x == aItem || x->NoIndex() == aItem->NoIndex() || (aOnlyChecked && !x->Checked()))
                continue;
            const bool downloaded = x->GetItemStateDownloaded();
            const bool sourceValid = x->SourceValueValid();
            // These two values stand for a typed offset; the learned branch below replaces them
            // where needed.
            double offset = aItem->ExtraValue();
            bool learned = aItem->Learned();
            if (aItem->Learned()) {
                offset = 0;
                if (sourceValid) {
                    // For a downloaded row the reading already contains its offset, which is taken
                    // off first. A reading of 22.0 with offset 0.5 gives 21.5, so a target of 25.0
                    // needs 3.5; if not downloaded, the same reading needs 3.0.
                    double raw = x->SourceValue();
                    double inOffsetUnit = 0;
                    if (downloaded &&
                        (!Convert(x->SourceValue(), x->SourceUnitCode(), x->ExtraUnitCode(), inOffsetUnit) ||
                         !Convert(inOffsetUnit - x->ExtraValue(), x->ExtraUnitCode(), x->SourceUnitCode(), raw)))
                        continue;
                    if (!ConvertedValueDifference(aItem->TargetUnitCode(), aItem->TargetValue(), x->SourceUnitCode(),
                                                  raw, x->ExtraUnitCode(), offset))
                        continue;
                } else {
                    // Without a valid reading nothing can be calculated: the row gets offset 0,
                    // not learned, and the offset is marked not valid.
                    learned = false;
                }
            }
            // The row's reading, units and old offset have all been used by now; the setters
            // overwrite some of them, so the calculation cannot move below this point.
            WithinUpdate(*x, [&] {
                x->SetTargetValue(aItem->TargetValue());
                x->SetTargetValueUnit(aItem->TargetUnitStr(), aItem->TargetUnitCode());
                x->SetTargetValueValid(aItem->TargetValueValid());
                x->SetLearned(learned);
                x->SetExtraValue(offset);
                x->SetExtraValueValid(aItem->Learned() ? sourceValid : aItem->ExtraValueValid());
                x->SetExtraValueUnit(aItem->ExtraUnitStr(), aItem->ExtraUnitCode());
                x->SetItemOk();
            });
        }
    });
    return true;
}

// A refused apply shows the message and leaves the dialog open with the user's values.
void TLNG700_2_Wire_SensorCalOneItemEditForm::OkGombClick()
{
    if (ApplySettingsTo(FUseAllOther->isChecked())) {
        done(QDialog::Accepted);
        return;
    }
    DialogService().MessageDlg(
        tr("One or more of the specified values is incorrect!\r\nCheck the specified values and try again."), mtError,
        {mbOK});
}

void TLNG700_2_Wire_SensorCalOneItemEditForm::CancelGombClick()
{
    done(QDialog::Rejected);
}

// Stores a zero offset in one click. The box is unticked first so that the handler enables the
// edit and does not recalculate; OK then applies the 0 as a typed offset, which also works without
// a valid reading.
void TLNG700_2_Wire_SensorCalOneItemEditForm::ClearOffsetGombClick()
{
    FNewOffsetValueSPE->SetValue(0);
    FAutoCalc->setChecked(false);
    AutoCalcOffsetValueAtTargetValueOnCheckBoxClick();
    FOk->click();
}

// Handles key presses of the dialog's controls; returning true keeps the key from the control and
// from QDialog's own Enter and Escape handling.
bool TLNG700_2_Wire_SensorCalOneItemEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        FCancel->click();
        return true;
    }
    if (IsRowEnterKey(key)) {
        // Enter moves from the target to the offset edit, or straight to OK while the offset is
        // calculated and its edit disabled.
        if (watched == FTargetValueSPE) {
            if (FNewOffsetValueSPE->isEnabled())
                FNewOffsetValueSPE->setFocus();
            else
                FOk->setFocus();
            return true;
        }
        if (watched == FNewOffsetValueSPE) {
            FOk->setFocus();
            return true;
        }
        // A focused button is clicked by Enter, so Enter in the target, again in the offset and
        // once more on OK completes the dialog.
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
