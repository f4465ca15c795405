/*
 * Builds one gallery page showing parameter-bound fields and combo boxes in several states, such
 * as read-only, disabled and empty. Four float items live in one holder, and each bound control is
 * tied to its item by parameter number, not by item id. The not-valid hint and the open list are
 * windows of their own, so callbacks for showing and hiding the page open and close them.
 * Registration runs during static initialisation, but the page itself is built later, when its
 * stored function is called.
 */
#include "GalleryPages.h"
#include "GalleryParams.h"

#include "MyBaseComboBox.h"
#include "MyBaseEdit.h"
#include "MyHintWindow.h"
#include "MyPHEdit.h"
#include "MyPHLabel.h"
#include "MyPHSpinEdit.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A float item open to every user, its unit text following its unit code.
TFloatParamItem *GalleryV3Distance(TParameterHolderV3 *holder, int32_t id, int32_t number, double value)
{
    TFloatParamItem *item = GalleryDistanceItem(holder, id, number, value);
    item->SetAutoValueUnitByValueUnitCodeOn(true);
    item->SetUsed(true);
    item->SetSecurityLevel(0xC000);
    return item;
}

// T must offer CPHSettings() and SetParameterHolder(). The style, hint and number are set before
// the holder is attached, so the control is fully configured when it first meets its data.
template <class T>
T *GalleryV3Bound(TParameterHolderV3 *holder, int32_t number, QWidget *parent)
{
    auto *control = new T(parent);
    TCompPHSettings *s = control->CPHSettings();
    TFontInfo red;
    red.Color = Qt::red;
    s->StyleSettings()->NotValid()->SetFont(red);
    s->NotValidHintSettings()->SetShowNotValidHint(true);
    s->NotValidHintSettings()->SetAlignTo(Qt::AlignRight);
    s->SetParameterNumberID(number);
    control->SetParameterHolder(holder);
    return control;
}

// The combo box's list opened with its second line hovered.
void GalleryV3OpenList(TMyBaseComboBox *combo)
{
    // The popup has to be shown first, because the line's rectangle is read from the view and
    // needs a laid-out list.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    // No real pointer is involved: a move without buttons, at the centre of row 1 in viewport
    // coordinates, stands in for hovering. sendEvent delivers it before returning, so the event
    // may live on the stack.
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
}

TMyBaseComboBox *GalleryV3Combo(QWidget *parent)
{
    auto *combo = new TMyBaseComboBox(parent);
    // Each entry is written as caption=value, and the hints below match the entries by position,
    // so both lists must keep the same length and order.
    combo->SetItems({QStringLiteral("Off=0"), QStringLiteral("On=1"), QStringLiteral("Both=1;2")});
    combo->SetCaptionValueMode(true);
    combo->SetItemsHints({QStringLiteral("The output is switched off"),
                          QStringLiteral("The output follows the measured value"), QString()});
    combo->SetShowItemHint(true);
    combo->SetCaptionValue(QStringLiteral("1"));
    return combo;
}

QWidget *CreateV3ControlsPage()
{
    auto *page = new TGalleryShowPage(nullptr);
    // The page is the holder's parent, so the items' holder lasts as long as the controls bound to
    // it.
    auto *holder = new TParameterHolderV3(page);
    GalleryV3Distance(holder, 12, 4, 12.5);
    GalleryV3Distance(holder, 13, 5, 150);
    GalleryV3Distance(holder, 14, 6, 8.25)->SetReadOnly(true);
    GalleryV3Distance(holder, 15, 7, 30)->SetEnabled(false);

    auto *form = new QFormLayout;
    // Items are picked by number, the third argument above: 4 is the item with id 12. Two controls
    // share number 4 and so show the same 12.5.
    form->addRow(QStringLiteral("Label"), GalleryV3Bound<TMyPHLabel>(holder, 4, page));
    form->addRow(QStringLiteral("Valid"), GalleryV3Bound<TMyPHEditCustom>(holder, 4, page));
    auto *notValid = GalleryV3Bound<TMyPHSpinEditCustom>(holder, 5, page);
    form->addRow(QStringLiteral("Not valid (hint)"), notValid);
    form->addRow(QStringLiteral("Read-only"), GalleryV3Bound<TMyPHEditCustom>(holder, 6, page));
    auto *disabled = GalleryV3Bound<TMyPHEditCustom>(holder, 7, page);
    disabled->SetDisabledTextColor(QColor(160, 0, 0));
    form->addRow(QStringLiteral("Disabled"), disabled);
    auto *empty = new TMyBaseEdit(page);
    empty->SetEmptyValue(QStringLiteral("Tag of the device"));
    form->addRow(QStringLiteral("Empty value"), empty);
    auto *readOnlyCombo = GalleryV3Combo(page);
    readOnlyCombo->SetReadOnly(true);
    form->addRow(QStringLiteral("Read-only list"), readOnlyCombo);
    form->addItem(new QSpacerItem(0, 40));
    auto *combo = GalleryV3Combo(page);
    form->addRow(QStringLiteral("Open list"), combo);
    // The list opens only when the page is a window of its own (the screenshot run).
    page->OnShown = [page, notValid, combo] {
        notValid->ShowNotValidHint();
        if (page->isWindow())
            GalleryV3OpenList(combo);
    };
    // The hint and the list are separate windows, so they are closed explicitly when the page is
    // hidden.
    page->OnHidden = [notValid, combo] {
        notValid->HideNotValidHint();
        combo->hidePopup();
    };
    // Narrow fields: the not-valid hint shows to their right.
    for (QWidget *field : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (form->indexOf(field) >= 0 && !qobject_cast<QLabel *>(field))
            field->setFixedWidth(220);

    // The form has no parent until addLayout hands it to this layout, which is already installed
    // on the page.
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(160); // room for the open list and its hint
    layout->addStretch();
    page->resize(560, 520);
    return page;
}

} // namespace

// The initialiser runs before main, when no QApplication exists yet. Only the lambda is stored
// here; creating a widget at this point would abort the program.
static const bool V3ControlsPageRegistered =
    AddGalleryPages({{QStringLiteral("v3-controls"), [] { return CreateV3ControlsPage(); }}});
