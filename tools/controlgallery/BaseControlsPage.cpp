/*
 * Builds the "base" gallery page, a form of spin edits, a line edit and a check box with sample
 * values, and registers its factory. The last row pairs a spin edit with a parameter item whose
 * value breaks its own limits, and a hint window tied to that item is shown and released with the
 * page. GalleryDistanceItem makes the item and also serves the device tank page, which binds five
 * such items to its fields.
 */
#include "GalleryPages.h"
#include "GalleryParams.h"

#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "MyHintWindow.h"
#include "MySpinEdit.h"
#include "MyStdCtrls.h"
#include "ParameterHolderV3.h"
#include "ParameterItemsPHV3.h"
#include "TypedParamItems.h"

#include <QFormLayout>
#include <QTimer>
#include <QVBoxLayout>

// The cast relies on ptype_Float making Add return a TFloatParamItem. Value and limits share unit
// code 45, so they can be read on one scale. The value is not clamped or checked here, so a caller
// may pass one outside 0 to 100.
TFloatParamItem *GalleryDistanceItem(TParameterHolderV3 *holder, int32_t id, int32_t number, double value)
{
    auto *units = new THARTUnitCodeTableComp(holder);
    auto *converter = NewObject<THARTValueConverter>(holder);
    auto *item = static_cast<TFloatParamItem *>(holder->Parameters()->Add(id, ptype_Float, number, pst_NotSegmented));
    item->BeginUpdate();
    item->SetCaption(QStringLiteral("Max. measuring distance"));
    item->SetUnitCodeTableComp(units);
    item->SetValueConverterComp(converter);
    item->SetValueUnitCode(45);
    item->SetDecimalNum(2);
    TFloatParamMaxMinLimitItem *range = item->MaxMinValueLimit1();
    range->SetMinValueCheckOn(true);
    range->SetMaxValueCheckOn(true);
    range->SetMinValue(0.0);
    range->SetMaxValue(100.0);
    range->SetMinValueUnitCode(45);
    range->SetMaxValueUnitCode(45);
    item->SetValue(value);
    item->EndUpdate();
    return item;
}

namespace {

TMySpinEdit *GallerySpinEdit(TMySpinButtonKind kind, double value, QWidget *parent)
{
    auto *edit = new TMySpinEdit(parent);
    edit->SetValueType(vtFloat);
    edit->SetButtonKind(kind);
    edit->SetValue(value);
    return edit;
}

} // namespace

QWidget *CreateBaseControlsPage(QWidget *parent)
{
    auto *page = new TGalleryShowPage(parent);
    auto *holder = new TParameterHolderV3(page);
    // 150 lies above the upper limit of 100 set in GalleryDistanceItem, which gives the hint an
    // invalid value to show.
    TFloatParamItem *item = GalleryDistanceItem(holder, 12, 4, 150);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Diagonal spin button"), GallerySpinEdit(mysbkDiagonal, 12.5, page));
    form->addRow(QStringLiteral("Classic spin button"), GallerySpinEdit(mysbkClassic, 3, page));
    form->addRow(QStringLiteral("Up-down"), GallerySpinEdit(mysbkStandard, 7.25, page));
    auto *hex = new TMySpinEdit(page);
    hex->SetValueType(vtHex);
    hex->SetValue(255);
    form->addRow(QStringLiteral("Hexadecimal"), hex);
    auto *edit = new TMyCustomEditEx(page);
    edit->SetDotNetHighlighting(true);
    edit->setText(QStringLiteral("Highlighted edit"));
    form->addRow(QStringLiteral("Edit"), edit);
    auto *check = new TMyBaseCheckBox(page);
    check->setText(QStringLiteral("Check box"));
    check->setTristate(true);
    check->setCheckState(Qt::PartiallyChecked);
    form->addRow(QString(), check);
    // Takes the item's value once; nothing here links later edits back to the item.
    auto *distance = GallerySpinEdit(mysbkDiagonal, item->Value(), page);
    form->addRow(QStringLiteral("Not valid (hint)"), distance);

    auto *hint = new TMyParamItemHintWindow(distance);
    hint->SetAlignToOwner(Qt::AlignLeft);
    hint->SetMaxWidth(260);
    hint->SetParameterItem(item);
    // Both callbacks keep a raw pointer to the hint, so it must live as long as the page can call
    // them.
    page->OnShown = [hint] { hint->ShowOwnerParamHint(); };
    page->OnHidden = [hint] { hint->ReleaseOwnerParamHint(); };

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(90); // room for the hint under the last row
    layout->addStretch();
    return page;
}

// The flag exists so that registration runs during static initialisation. Widgets need a running
// QApplication, so the lambda puts off building the page until it is called.
static const bool BaseControlsPageRegistered =
    AddGalleryPages({{QStringLiteral("base"), [] { return CreateBaseControlsPage(nullptr); }}});
