/*
 * Holds one parameter item and keeps the owned link registered with that item alone. Storing a
 * number or digit moves nothing by itself; the owner then looks the item up and passes it to Bind,
 * which moves the link. An item that announces its destruction is just forgotten.
 */
#include "ParamItemBinding.h"

#include "BaseParamItem.h"
#include "ParameterHolderV3.h"

TParamItemBinding::TParamItemBinding(QObject *LinkOwner) : FLink(std::make_unique<TParamItemEventLink>(LinkOwner))
{
    FLink->SetOnBeforeDestroy([this](QObject *Sender) {
        // The item goes away with its registration; only forget it.
        if (Sender == FItem.data())
            FItem = nullptr;
    });
}

TParamItemBinding::~TParamItemBinding()
{
    // The item must drop the link before the members go, because FLink is freed right after this
    // body.
    if (TBaseParamItem *item = FItem.data())
        item->UnRegisterLink(FLink.get());
}

bool TParamItemBinding::SetParameterNumberID(int32_t Value)
{
    if (Value == FNumberID)
        return false;
    FNumberID = Value;
    return true;
}

bool TParamItemBinding::SetParameterDigit(TParamDigitSType Value)
{
    if (Value == FDigit)
        return false;
    FDigit = Value;
    return true;
}

TBaseParamItem *TParamItemBinding::Lookup(const TParameterHolderV3 *Holder, int32_t Number, TParamDigitSType Digit)
{
    if (!Holder)
        return nullptr;
    TParameterItemsPHV3 *items = Holder->Parameters();
    return items ? items->GetItemByParamNumberIDAndParamDigitSType(Number, Digit) : nullptr;
}

bool TParamItemBinding::Bind(TBaseParamItem *Item)
{
    if (Item == FItem.data())
        return false;
    if (TBaseParamItem *old = FItem.data())
        old->UnRegisterLink(FLink.get());
    FItem = Item;
    if (Item)
        Item->RegisterLink(FLink.get());
    return true;
}
