/*
 * Builds the page controls with common defaults and switches them between a real value, "not read"
 * and "not held". What a control is showing is remembered on the control itself, as a dynamic
 * property or a guard child, so no separate bookkeeping has to follow its lifetime. ShowNotHeld
 * builds on ShowNotRead and adds the greying; ShowHeldAgain takes back only the greying, and the
 * dash stays until a fill sets a value.
 */
#include "PageControls.h"

#include "HeldValueList.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "ShownValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Set on controls that ShowNotHeld disabled, so that ShowHeldAgain leaves alone a control that is
// disabled for another reason.
constexpr const char *GreyedNotHeldProperty = "greyedNotHeld";

// Eats the clicks and keys of a box shown partly checked as not read; once a fill has
// checked or cleared it, the box is two-state again.
class TNotReadBoxGuard : public QObject
{
public:
    // The box is the parent as well as the watched object, so the guard is deleted with it and
    // FBox stays valid for the guard's life.
    explicit TNotReadBoxGuard(QCheckBox *aBox) : QObject(aBox), FBox(aBox) { aBox->installEventFilter(this); }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        switch (aEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (FBox->checkState() == Qt::PartiallyChecked)
                return true;
            // Showing the partial state switched tristate on, and it stays on after a fill.
            // Switching it off before the box handles the click keeps the user from cycling back
            // to partly checked.
            FBox->setTristate(false);
            break;
        default: break;
        }
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    QCheckBox *FBox;
};

} // namespace

namespace pagecontrols {

TMyBaseComboBox *Combo(QWidget *aParent, const char *aName, const QStringList &aItems)
{
    auto *combo = new TMyBaseComboBox(aParent);
    combo->setObjectName(QString::fromLatin1(aName));
    combo->addItems(aItems);
    // Qt selects the first line when items are added to an empty combo box, so the selection is
    // cleared after addItems.
    combo->setCurrentIndex(-1);
    return combo;
}

TMySpinEdit *Spin(QWidget *aParent, const char *aName, bool aFloat)
{
    auto *spin = new TMySpinEdit(aParent);
    spin->setObjectName(QString::fromLatin1(aName));
    spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 36);
    if (aFloat) {
        spin->SetValueType(vtFloat);
        spin->SetDecimal(3);
        spin->SetIncrement(0.1);
    } else {
        // Only whole numbers get limits here; a float edit that needs a range must be given one by
        // its page.
        spin->SetValueType(vtInteger);
        spin->SetMinValue(0);
        spin->SetMaxValue(65535);
        spin->SetCheckMaxValue(true);
    }
    return spin;
}

QLabel *UnitLabel(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("mmmmmm")));
    return label;
}

// Adding the value and the label to the layout makes the row their parent. The value takes the
// spare width and the label keeps its own.
QWidget *WithUnit(QWidget *aParent, QWidget *aValue, QLabel *aUnit)
{
    auto *row = new QWidget(aParent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aValue, 1);
    layout->addWidget(aUnit);
    return row;
}

void ChooseLineOrShowHeld(TMyBaseComboBox *aList, int aIndex, int aHeld)
{
    heldvaluelist::ChooseLineOrShowHeld(aList, aIndex, aHeld);
}

bool ListShowsHeldWithoutLine(const TMyBaseComboBox *aList) { return heldvaluelist::ShowsHeldWithoutLine(aList); }

int HeldWithoutLine(const TMyBaseComboBox *aList) { return heldvaluelist::HeldWithoutLine(aList); }

void MarkAsEngineeringUnit(QLabel *aLabel)
{
    // The tag the programming window looks for.
    aLabel->setProperty("tag", 666);
}

QWidget *GroupColumn(QWidget *aParent, const QList<QPair<QString, QWidget *>> &aGroups)
{
    auto *column = new QWidget(aParent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, control] : aGroups) {
        auto *group = new QGroupBox(caption, column);
        (new QVBoxLayout(group))->addWidget(control);
        layout->addWidget(group);
    }
    layout->addStretch();
    return column;
}

// The page must not have a layout yet, because Qt does not replace an existing one. Equal stretch
// factors share the width, and the stretch at the end of the right column pushes its widgets up.
void TwoColumns(QWidget *aPage, QWidget *aLeft, const QList<QWidget *> &aRight)
{
    auto *right = new QWidget(aPage);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : aRight)
        rightLayout->addWidget(widget);
    rightLayout->addStretch();
    auto *layout = new QHBoxLayout(aPage);
    layout->addWidget(aLeft, 1);
    layout->addWidget(right, 1);
}

TMySpinEdit *AddLengthRow(QFormLayout *aForm, const QString &aCaption, const char *aName, const QString &aHint)
{
    // The form must already be set on a widget, since that widget becomes the parent of the new
    // edit and label.
    QWidget *group = aForm->parentWidget();
    TMySpinEdit *spin = Spin(group, aName, true);
    spin->setToolTip(aHint);
    QLabel *unit = UnitLabel(group, "", QStringLiteral("m"));
    MarkAsEngineeringUnit(unit);
    aForm->addRow(aCaption, WithUnit(group, spin, unit));
    return spin;
}

void ShowsParameter(QWidget *aControl, int aParamNumber)
{
    shownvalue::ShowsParameter(aControl, aParamNumber);
}

int ShownParameter(const QWidget *aControl)
{
    return shownvalue::ShownParameter(aControl);
}

// The control's type decides how it is shown; a control of a type not tested here stays as it was.
// Signals are blocked for lists, boxes and line edits, so that their change handlers do not take
// the placeholder for an edit.
void ShowNotRead(QWidget *aControl)
{
    const QString dash = QStringLiteral("-");
    if (auto *spin = qobject_cast<TMyBaseSpinEdit *>(aControl)) {
        spin->ShowTextWithoutValue(dash);
    } else if (auto *label = qobject_cast<QLabel *>(aControl)) {
        label->setText(dash);
    } else if (auto *combo = qobject_cast<QComboBox *>(aControl)) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(-1);
        // A held value left behind would come back with the next refill, because
        // TModeUnitConfigFrame::FillLists restores whatever HeldWithoutLine returns.
        if (auto *list = qobject_cast<TMyBaseCustomComboBox *>(combo))
            heldvaluelist::ForgetHeldWithoutLine(list);
        // Blank would read as a list the device left empty: "-" as every other control.
        if (auto *own = qobject_cast<TMyBaseCustomComboBox *>(combo))
            own->SetEmptyValue(dash);
        else
            combo->setPlaceholderText(dash);
    } else if (auto *box = qobject_cast<QCheckBox *>(aControl)) {
        // The guard has no meta-object of its own: findChild would take any child for it.
        const QObjectList children = box->children();
        // The search keeps repeated calls from stacking up guards: a box gets one at its first
        // "not read" and keeps it.
        if (std::none_of(children.begin(), children.end(),
                         [](QObject *c) { return dynamic_cast<TNotReadBoxGuard *>(c) != nullptr; }))
            new TNotReadBoxGuard(box);
        const QSignalBlocker quiet(box);
        box->setCheckState(Qt::PartiallyChecked);
    } else if (auto *edit = qobject_cast<QLineEdit *>(aControl)) {
        const QSignalBlocker quiet(edit);
        edit->setText(dash);
    }
}

void ShowNotHeld(QWidget *aControl)
{
    ShowNotRead(aControl);
    aControl->setProperty(GreyedNotHeldProperty, true);
    aControl->setEnabled(false);
}

void ShowHeldAgain(QWidget *aControl)
{
    if (!aControl->property(GreyedNotHeldProperty).toBool())
        return;
    // Setting an invalid QVariant removes the dynamic property, so a second call does nothing.
    aControl->setProperty(GreyedNotHeldProperty, QVariant());
    aControl->setEnabled(true);
}

} // namespace pagecontrols
