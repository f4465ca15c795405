/*
 * Lets the user edit the value of one parameter item in a dialog. Binding an item fills one of
 * three stacked pages (float, integer or text), picked by the item's value type, and shows its
 * name and unit. Ok writes the entry back to the item and closes the dialog only when the entry
 * was accepted. The context menu resets change the item directly and then reload the page from it.
 */
#include "EditParameterForms.h"

#include "DialogService.h"
#include "MySpinEdit.h"
#include "ParameterItem.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TEditParameterForm::TEditParameterForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Edit parameter value"));
    auto *group = new QGroupBox(tr("Parameters value"), this);
    ParameterNevLabel = new QLabel(tr("Parameters:"), group);
    // Must exist before the pages, because NewNumberPage uses it as their parent and adds each
    // page to it.
    ParameterItemDigitType_PageList = new QStackedWidget(group);
    SingleValue_SPage = NewNumberPage(tr("Single Value Type"), ParameterValueSingle_SpinEdit, ParameterValueUnit_Label);
    IntegerValue_SPage =
        NewNumberPage(tr("Integer Value Type"), ParameterValueInteger_SpinEdit, ParameterValueUnit_Label2);
    // Possible only now, since NewNumberPage creates the spin edits and hands them back through
    // its reference parameters.
    ParameterValueInteger_SpinEdit->SetValueType(vtInteger);
    ParameterValueSingle_SpinEdit->SetValueType(vtFloat);

    StringValue_SPage = new QWidget(ParameterItemDigitType_PageList);
    StringValue_SPage->setWindowTitle(tr("StringValue value type"));
    StringValue_Edit = new QLineEdit(StringValue_SPage);
    auto *stringLayout = new QHBoxLayout(StringValue_SPage);
    stringLayout->setContentsMargins(0, 0, 0, 0);
    stringLayout->addWidget(StringValue_Edit);
    ParameterItemDigitType_PageList->addWidget(StringValue_SPage);

    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(ParameterNevLabel);
    groupLayout->addWidget(ParameterItemDigitType_PageList, 1);

    OkGomb = new QPushButton(tr("Ok"), this);
    CancelGomb = new QPushButton(tr("Cancel"), this);
    // As the default button, Ok is pressed by Enter in the text field; the number fields handle
    // Enter in eventFilter.
    OkGomb->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkGomb);
    buttons->addWidget(CancelGomb);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    Action_SetDefaultValue = new QAction(tr("Set to default value"), this);
    Action_SetLastValue = new QAction(tr("Set to last value"), this);
    group->setContextMenuPolicy(Qt::ActionsContextMenu);
    group->addActions({Action_SetDefaultValue, Action_SetLastValue});
    connect(Action_SetDefaultValue, &QAction::triggered, this, [this] { ResetItem(true); });
    connect(Action_SetLastValue, &QAction::triggered, this, [this] { ResetItem(false); });
    connect(OkGomb, &QPushButton::clicked, this, [this] {
        if (ApplyEntry())
            accept();
    });
    connect(CancelGomb, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TEditParameterForm::NewNumberPage(const QString &aTitle, TMySpinEdit *&aSpin, QLabel *&aUnit)
{
    auto *page = new QWidget(ParameterItemDigitType_PageList);
    page->setWindowTitle(aTitle);
    aSpin = new TMySpinEdit(page);
    aSpin->setMinimumWidth(120);
    aSpin->installEventFilter(this);
    aUnit = new QLabel(page);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aSpin, 1);
    layout->addWidget(aUnit);
    ParameterItemDigitType_PageList->addWidget(page);
    return page;
}

// Binding the same item again does nothing, so text typed so far stays. A null item is stored but
// leaves the old contents on screen; ApplyEntry then returns false and Ok does not close the
// dialog.
void TEditParameterForm::SetParameterItem(TParameterItem *aItem)
{
    if (aItem == FParamItem)
        return;
    FParamItem = aItem;
    LoadFromItem();
}

void TEditParameterForm::LoadFromItem()
{
    if (!FParamItem)
        return;
    ParameterNevLabel->setText(FParamItem->NumStr() + QStringLiteral(" ="));
    ParameterValueUnit_Label->setText(FParamItem->ValueUnitDim());
    ParameterValueUnit_Label2->setText(FParamItem->ValueUnitDim());
    FParamOldVal = FParamItem->Value();
    switch (FParamItem->ValueType()) {
    case t_pvalue_single:
        LoadNumberPage(ParameterValueSingle_SpinEdit, false);
        ParameterItemDigitType_PageList->setCurrentWidget(SingleValue_SPage);
        break;
    case t_pvalue_integer:
        LoadNumberPage(ParameterValueInteger_SpinEdit, true);
        ParameterItemDigitType_PageList->setCurrentWidget(IntegerValue_SPage);
        break;
    case t_pvalue_string4:
    case t_pvalue_string:
        StringValue_Edit->setToolTip(FParamItem->Name());
        // The limit has to precede the text, because QLineEdit cuts text to its current maximum:
        // with 4 left from an earlier item, a 10-character value would lose 6. An item length of 0
        // or less means no limit of its own, so 32767 applies.
        StringValue_Edit->setMaxLength(FParamItem->ValueInStrMaxLength() > 0 ? FParamItem->ValueInStrMaxLength() : 32767);
        StringValue_Edit->setText(FParamItem->ValueInStr());
        ParameterItemDigitType_PageList->setCurrentWidget(StringValue_SPage);
        break;
    }
}

void TEditParameterForm::LoadNumberPage(TMySpinEdit *aSpin, bool aInteger)
{
    aSpin->setToolTip(FParamItem->Name());
    if (!aInteger)
        aSpin->SetDecimal(FParamItem->ValueDecimalNum());
    // Limits are set wide first so the old limits never clamp the new ones.
    aSpin->SetCheckMinValue(false);
    aSpin->SetCheckMaxValue(false);
    aSpin->SetMinValue(FParamItem->MinValue());
    aSpin->SetMaxValue(FParamItem->MaxValue());
    aSpin->SetCheckMinValue(FParamItem->MinValueCheck());
    aSpin->SetCheckMaxValue(FParamItem->MaxValueCheck());
    // Comes last, when the decimals and limits already belong to this item and not to the one
    // edited before.
    aSpin->SetValue(FParamItem->Value());
}

// Returns true when the dialog may close, which includes an unchanged entry. False means there is
// no item or the number was refused.
bool TEditParameterForm::ApplyEntry()
{
    if (!FParamItem)
        return false;
    bool set = false;
    if (!IsTextValueType(FParamItem->ValueType())) {
        TMySpinEdit *spin = FParamItem->ValueType() == t_pvalue_integer ? ParameterValueInteger_SpinEdit
                                                                        : ParameterValueSingle_SpinEdit;
        // Narrowed before the exact comparison below, since 0.1 as a double does not equal 0.1 as
        // a float.
        const float value = static_cast<float>(spin->Value());
        // Tested before looking for a change, so even an untouched value that the item refuses
        // keeps the dialog open.
        if (!FParamItem->ThisValueIsPossibleAssignIn(value)) {
            DialogService().MessageDlg(tr("The entered parameter value is not correct!"), mtWarning, {mbOK});
            return false;
        }
        if (value != FParamItem->Value()) {
            FParamItem->SetValue(value);
            set = true;
        }
    } else if (StringValue_Edit->text() != FParamItem->ValueInStr()) {
        FParamItem->SetValueInStr(StringValue_Edit->text());
        set = true;
    }
    // An entry equal to the item's value leaves the status index as it was.
    if (set)
        FParamItem->SetStatusIndex(-1);
    return true;
}

// Takes effect on the item at once, so Cancel does not undo it. The reload also replaces whatever
// was typed but not yet applied.
void TEditParameterForm::ResetItem(bool aToDefault)
{
    if (!FParamItem)
        return;
    if (aToDefault)
        FParamItem->ResetValueDefault();
    else
        FParamItem->ResetValueToLastOkValue();
    LoadFromItem();
}

bool TEditParameterForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool spin = watched == ParameterValueSingle_SpinEdit || watched == ParameterValueInteger_SpinEdit;
    if (spin && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in a number field only moves the focus to Ok, and the event stops here so that the
        // default button is not pressed as well. A second Enter then confirms.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkGomb->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEditParameterForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus follows the current page, so the item should be bound before the dialog is shown.
    // Without one, the float page is current because it was added first.
    if (QWidget *page = ParameterItemDigitType_PageList->currentWidget())
        (page == StringValue_SPage ? static_cast<QWidget *>(StringValue_Edit)
         : page == IntegerValue_SPage ? static_cast<QWidget *>(ParameterValueInteger_SpinEdit)
                                      : static_cast<QWidget *>(ParameterValueSingle_SpinEdit))
            ->setFocus();
}
