/*
 * Puts a parameter's value into a label as text, taken from one of two sources.
 * ResolveParameterItem picks the source: a V3 item held by FBinding, or a device parameter held by
 * FRealParameterItem, whose sub-items then carry the label's item link. A change arrives through
 * that link or through the binding's callbacks and ends in UpdateFromParameter, which sets font
 * and state and then builds the text. Where both sources are set, the V3 item wins.
 */
#include "MyPHLabel.h"

#include "MyHintWindow.h"
#include "PHValueText.h"
#include "RealParamItems.h"

#include <QScopeGuard>

namespace {

// The value text of a V3 item or a device parameter with the unit as the
// settings ask; built into Text step by step, so a failure leaves what was built.
template <class TItem>
void PHLabelBuildText(TCompPHSettings *Settings, TItem *Item, QString &Text)
{
    // Without settings there is no unit rule to follow, so the bare value text is shown.
    if (!Settings) {
        Text = Item->ValueInStr();
        return;
    }
    const TParamDimUnitMode mode = Settings->DimUnitShowMode();
    if (mode == pdum_ShowOnlyUnitOn) {
        Text = Item->ValueUnit();
        return;
    }
    Text = Item->ValueInStr();
    if (Settings->CustomFormatModeOn())
        Text = Settings->ExecuteCustomFormatFunction(Text, Item);
    Text += PHUnitSuffix(mode, Item->ValueUnitVisible(), Item->ValueUnit(), Item->GetValueUnitForced(), false);
}

} // namespace

TMyPHLabelCustom::TMyPHLabelCustom(QWidget *parent) : TMyBaseLabel(parent), FBinding(this)
{
    FBinding.OnRefresh = [this] { UpdateFromParameter(); };
    FBinding.OnResolve = [this] { ResolveParameterItem(); };
    FBinding.OnUnbind = [this] { BindRealParameterItem(nullptr); };
}

TMyPHLabelCustom::~TMyPHLabelCustom()
{
    // Release comes first so that no refresh can start any more. The sub-items hold a plain
    // pointer to the link inside FBinding, so they must let go of it before the member is
    // destroyed.
    FBinding.Release();
    UnhookRealSubItems();
}

void TMyPHLabelCustom::BindParameterItem(TBaseParamItem *Item)
{
    FBinding.BindItem(Item);
}

void TMyPHLabelCustom::ResolveParameterItem()
{
    TParameterHolderV3 *holder = FBinding.Holder();
    const TCompPHSettings *settings = CPHSettings();
    if (!holder || !settings)
        return;
    TBaseParamItem *item = FBinding.LookupItem();
    // A segmented digit never falls back to the device parameter: if its item is missing, null is
    // bound and the label shows "-".
    if (settings->ParameterDigit() != pdst_NotSegmented || item) {
        UnhookRealSubItems();
        FRealParameterItem = nullptr;
        FBinding.BindItem(item);
        return;
    }
    // Dropped without a refresh: BindRealParameterItem refreshes when the device parameter
    // changes, and SetHolder and SettingsChanged refresh after resolving in any case.
    FBinding.BindItem(nullptr, false);
    TParameterItemsPHV3 *items = holder->Parameters();
    BindRealParameterItem(items ? items->RealParameterItems()->GetItemByParamNumberID(settings->ParameterNumberID())
                                : nullptr);
}

void TMyPHLabelCustom::UnhookRealSubItems()
{
    for (const QPointer<TBaseParamItem> &sub : FRealSubItems)
        if (sub)
            sub->UnRegisterLink(FBinding.ItemLink());
    FRealSubItems.clear();
}

void TMyPHLabelCustom::BindRealParameterItem(TRealParamItem *Item)
{
    // A destroyed device parameter turns the QPointer null, so a null Item can look unchanged
    // while sub-items are still hooked. The second condition lets that case through to the
    // cleanup.
    if (Item == FRealParameterItem.data() && (Item || FRealSubItems.empty()))
        return;
    UnhookRealSubItems();
    FRealParameterItem = Item;
    if (Item)
        for (int32_t i = 0; i < 4; ++i)
            if (TBaseParamItem *sub = Item->GetParamSubItem(i)) {
                sub->RegisterLink(FBinding.ItemLink());
                FRealSubItems.emplace_back(sub);
            }
    FBinding.Refresh();
}

void TMyPHLabelCustom::Invalidate()
{
    update();
    UpdateFromParameter();
}

void TMyPHLabelCustom::UpdateFromParameter()
{
    if (!FBinding.Holder())
        return;
    QString text;
    // Runs on every way out, also when building the text throws, so the label then shows the part
    // built so far. It must stay below the declaration of text, which it holds by reference.
    const auto assign = qScopeGuard([this, &text] { setText(text); });
    TCompPHSettings *settings = CPHSettings();
    if (TBaseParamItem *item = FBinding.Item()) {
        FBinding.ApplyFont(item->ValueValid());
        FBinding.ApplyStateRules(item, false);
        PHLabelBuildText(settings, item, text);
        if (item->ValueNotRead())
            text = QStringLiteral("-");
    } else if (TRealParamItem *real = FRealParameterItem.data()) {
        FBinding.ApplyFont(real->ValueValid());
        FBinding.ApplyStateRules(real);
        PHLabelBuildText(settings, real, text);
        if (real->ValueNotRead())
            text = QStringLiteral("-");
    } else {
        text = QStringLiteral("-");
    }
}

void TMyPHLabelCustom::MouseEntered()
{
    TMyBaseLabel::MouseEntered();
    FBinding.ShowNotValidHint();
}

void TMyPHLabelCustom::MouseLeft()
{
    TMyBaseLabel::MouseLeft();
    FBinding.HideNotValidHint();
}

void TMyPHLabelCustom::changeEvent(QEvent *e)
{
    TMyBaseLabel::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange)
        FBinding.HintWindow()->setLayoutDirection(layoutDirection());
}
