#pragma once

// What a programming window shows, as a user reads it: every value control on the
// pages its page tree offers, with the page, the caption beside it, its text, its unit
// label, whether the user could change it, and whether it shows its value as not
// valid. The acceptance checks compare these between readings and openings.

#include "BaseParamItem.h"
#include "HARTGenericPrgWForm.h"
#include "HARTGenericProfilePrgWForm.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyPHCheckBox.h"
#include "MyPHComboBox.h"
#include "ParamHolderComponent.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidgetItem>

#include <map>
#include <string>
#include <vector>

namespace acceptance {

struct TShownValue
{
    QString Page;
    QString Caption;
    QString Text;
    QString Unit;
    bool Enabled = false;
    bool NotValid = false; // the control shows its bound item's value as not valid
    int32_t ParamNumber = -1; // the bound item's parameter number (-1: none)
    QWidget *Control = nullptr;

    // "page / caption".
    QString Key() const { return Page + QStringLiteral(" / ") + Caption; }
    std::string Describe() const
    {
        return (Key() + QStringLiteral(": \"") + Text + QStringLiteral("\"") + (Unit.isEmpty() ? QString() : QStringLiteral(" ") + Unit)
                + (NotValid ? QStringLiteral(" (not valid)") : QString()))
            .toStdString();
    }
};

// The page stack the page tree offers now: the basic pages of a profile window in its
// basic view, the window's pages otherwise.
inline QStackedWidget *OfferedPages(THARTGenericPrgWForm *aWindow)
{
    auto *profile = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
    if (profile && profile->ProfileModeOn() && profile->BasicAdvancedMode())
        return profile->BasicPageControl();
    return aWindow->PageControl();
}

// Each view of a programming window in turn, the basic one first where a profile window
// has one: aVisit(basic, profiled) with the window switched to it. The window is left in
// the advanced view.
template <class F> void ForEachView(THARTGenericPrgWForm *aWindow, F &&aVisit)
{
    auto *profile = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
    const bool profiled = profile && profile->ProfileModeOn();
    for (const bool basic : {true, false}) {
        if (basic && !profiled)
            continue;
        if (profiled && profile->BasicAdvancedMode() != basic)
            profile->ProfileSwitchGomb()->click();
        QCoreApplication::processEvents();
        aVisit(basic, profiled);
    }
}

// The page of the offered stack a widget sits on; null for none.
inline QWidget *PageOf(THARTGenericPrgWForm *aWindow, QWidget *aWidget)
{
    QStackedWidget *pages = OfferedPages(aWindow);
    for (QWidget *w = aWidget; w && w != aWindow; w = w->parentWidget())
        if (w->parentWidget() == pages)
            return w;
    return nullptr;
}

// Whether the page tree offers the page to the user.
inline bool PageOffered(THARTGenericPrgWForm *aWindow, QWidget *aPage)
{
    for (int i = 0; QTreeWidgetItem *item = aWindow->TreeItemAt(i); ++i)
        if (i == THARTGenericPrgWForm::PageTag(aPage))
            return !item->isHidden();
    return false;
}

// Shown on its page: nothing between it and a page of a stack (the window's pages, a
// tab's pages) is hidden.
inline bool ShownOnPage(QWidget *aWidget, QWidget *aPage)
{
    for (QWidget *w = aWidget; w && w != aPage; w = w->parentWidget()) {
        if (qobject_cast<QStackedWidget *>(w->parentWidget()))
            continue;
        if (w->isHidden())
            return false;
    }
    return true;
}

// The caption the user reads beside a control: its row's caption, or the control's name.
inline QString CaptionOf(QWidget *aControl)
{
    if (auto *row = qobject_cast<TMyBaseControlForDTM *>(aControl->parentWidget()))
        if (row->CaptionLabel() && !row->CaptionLabel()->text().isEmpty())
            return row->CaptionLabel()->text();
    // A form row's label: of the control or of the row widget that holds it with its unit.
    for (QWidget *x = aControl; x && x != aControl->window(); x = x->parentWidget()) {
        auto *form = x->parentWidget() ? qobject_cast<QFormLayout *>(x->parentWidget()->layout()) : nullptr;
        if (auto *label = form ? qobject_cast<QLabel *>(form->labelForField(x)) : nullptr)
            return label->text();
        if (x != aControl)
            break;
    }
    auto *bound = dynamic_cast<IParamHolderComponent *>(aControl);
    if (bound && bound->GetParameterItem() && !bound->GetParameterItem()->Caption().isEmpty())
        return bound->GetParameterItem()->Caption();
    return aControl->objectName();
}

// The value controls on every offered page: editors, spin edits, combo boxes, check
// boxes bound to an item. Labels are not values the user edits.
inline std::vector<TShownValue> ShownValues(THARTGenericPrgWForm *aWindow)
{
    std::vector<TShownValue> values;
    std::map<QString, int> seen;
    const QList<QWidget *> widgets = OfferedPages(aWindow)->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const bool edit = qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())
                          && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        const bool spin = qobject_cast<QAbstractSpinBox *>(w) != nullptr;
        const bool combo = qobject_cast<QComboBox *>(w) != nullptr;
        const bool check = dynamic_cast<TMyPHCheckBoxCustom *>(w) != nullptr;
        if (!edit && !spin && !combo && !check)
            continue;
        QWidget *page = PageOf(aWindow, w);
        if (!page || !PageOffered(aWindow, page) || !ShownOnPage(w, page))
            continue;
        TShownValue v;
        v.Page = page->windowTitle();
        v.Caption = CaptionOf(w);
        v.Control = w;
        auto *row = qobject_cast<TMyBaseControlForDTM *>(w->parentWidget());
        // A composite row keeps its own enabled state (an empty combo box stays disabled in an
        // enabled row); a row the window disables as a widget is disabled whatever its state.
        v.Enabled = row ? row->Enabled() && row->isEnabled()
                              && (w->isEnabled() || (combo && qobject_cast<QComboBox *>(w)->count() == 0))
                        : w->isEnabled();
        if (row && row->UnitLabel() && !row->UnitLabel()->isHidden())
            v.Unit = row->UnitLabel()->text();
        // A list of the program's own shows a text of its own with no line chosen (a value
        // not read, a code no line has): the text the user reads.
        if (auto *own = qobject_cast<TMyBaseCustomComboBox *>(w))
            v.Text = own->FieldText();
        else if (combo)
            v.Text = qobject_cast<QComboBox *>(w)->currentText();
        else if (spin)
            v.Text = qobject_cast<QAbstractSpinBox *>(w)->text();
        else if (edit)
            v.Text = qobject_cast<QLineEdit *>(w)->text();
        else
            v.Text = qobject_cast<QAbstractButton *>(w)->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        if (auto *bound = dynamic_cast<IParamHolderComponent *>(w)) {
            if (TBaseParamItem *item = bound->GetParameterItem()) {
                v.NotValid = !item->ValueValid();
                v.ParamNumber = item->ParameterNumberID();
            }
        }
        // Two controls of one caption on a page are told apart by their order.
        const int n = seen[v.Key()]++;
        if (n > 0)
            v.Caption += QStringLiteral(" #%1").arg(n + 1);
        values.push_back(v);
    }
    return values;
}

// By key.
inline std::map<QString, TShownValue> ShownValuesByKey(THARTGenericPrgWForm *aWindow)
{
    std::map<QString, TShownValue> byKey;
    for (const TShownValue &v : ShownValues(aWindow))
        byKey[v.Key()] = v;
    return byKey;
}

} // namespace acceptance
