#include "GalleryPages.h"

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

namespace {

// A float item in metres, allowed 0..100 m, holding 150 m (not valid).
TFloatParamItem *GalleryDistanceItem(TParameterHolderV3 *holder)
{
    auto *units = new THARTUnitCodeTableComp(holder);
    auto *converter = NewObject<THARTValueConverter>(holder);
    auto *item = static_cast<TFloatParamItem *>(holder->Parameters()->Add(12, ptype_Float, 4, pst_NotSegmented));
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
    item->SetValue(150);
    item->EndUpdate();
    return item;
}

TMySpinEdit *GallerySpinEdit(TMySpinButtonKind kind, double value, QWidget *parent)
{
    auto *edit = new TMySpinEdit(parent);
    edit->SetValueType(vtFloat);
    edit->SetButtonKind(kind);
    edit->SetValue(value);
    return edit;
}

// Shows the item's hint beside its spin edit whenever the page is shown.
class TGalleryBasePage : public QWidget
{
public:
    explicit TGalleryBasePage(QWidget *parent) : QWidget(parent) {}
    TMyParamItemHintWindow *Hint = nullptr;

protected:
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        QTimer::singleShot(100, this, [this] { Hint->ShowOwnerParamHint(); });
    }
    void hideEvent(QHideEvent *e) override
    {
        Hint->ReleaseOwnerParamHint();
        QWidget::hideEvent(e);
    }
};

} // namespace

QWidget *CreateBaseControlsPage(QWidget *parent)
{
    auto *page = new TGalleryBasePage(parent);
    auto *holder = new TParameterHolderV3(page);
    TFloatParamItem *item = GalleryDistanceItem(holder);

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
    auto *distance = GallerySpinEdit(mysbkDiagonal, item->Value(), page);
    form->addRow(QStringLiteral("Not valid (hint)"), distance);

    page->Hint = new TMyParamItemHintWindow(distance);
    page->Hint->SetAlignToOwner(Qt::AlignLeft);
    page->Hint->SetMaxWidth(260);
    page->Hint->SetParameterItem(item);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(90); // room for the hint under the last row
    layout->addStretch();
    return page;
}

static const bool BaseControlsPageRegistered =
    AddGalleryPages({{QStringLiteral("base"), [] { return CreateBaseControlsPage(nullptr); }}});
