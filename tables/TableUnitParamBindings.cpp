/*
 * Keeps the units of numbered groups in step with the parameter items they are bound to. A new
 * holder, a change in the holder and a changed number or digit all lead to Resolve, which calls
 * FApplyUnit when the binding reports success and has an item. Leaving a holder that still exists
 * goes through Release, its destruction through Forget.
 */
#include "TableUnitParamBindings.h"

#include "ParameterHolderV3.h"

TTableUnitParamBindings::TTableUnitParamBindings(QObject *Owner, int GroupCount, TApplyUnit ApplyUnit)
    : FHolderLink(std::make_unique<TParameterItemsPHV3EventLink>(Owner)), FApplyUnit(std::move(ApplyUnit))
{
    FHolderLink->SetOnChanged([this](QObject *) { ResolveAll(); });
    FHolderLink->SetOnBeforeDestroy([this](QObject *) { Forget(); });
    for (int g = 0; g < GroupCount; ++g) {
        FBindings.push_back(std::make_unique<TParamItemBinding>(Owner));
        // The group number is captured by value because g changes with the loop, and the binding
        // is fetched anew at each call.
        FBindings.back()->Link()->SetOnChanged([this, g](QObject *) {
            if (TBaseParamItem *item = FBindings.at(g)->Item())
                FApplyUnit(g, item);
        });
    }
}

TTableUnitParamBindings::~TTableUnitParamBindings()
{
    // The hooks are cleared first because SetHolder(nullptr) can reach Release, which would call
    // into an owner already being destroyed.
    OnResolveAll = nullptr;
    OnRelease = nullptr;
    OnForget = nullptr;
    SetHolder(nullptr);
}

void TTableUnitParamBindings::SetHolder(TParameterHolderV3 *Holder)
{
    if (Holder == FHolder.data())
        return;
    if (TParameterHolderV3 *old = FHolder.data()) {
        old->UnRegisterLink(FHolderLink.get());
        Release();
    }
    FHolder = Holder;
    if (Holder) {
        // The link is not registered yet, so a notice from the new holder during this lookup
        // cannot start a second one.
        ResolveAll();
        Holder->RegisterLink(FHolderLink.get());
    }
}

void TTableUnitParamBindings::ResolveAll()
{
    for (int g = 0; g < int(FBindings.size()); ++g)
        Resolve(g);
    if (OnResolveAll)
        OnResolveAll();
}

void TTableUnitParamBindings::Resolve(int Group)
{
    TParamItemBinding &binding = *FBindings.at(Group);
    if (binding.Resolve(FHolder.data()) && binding.Item())
        FApplyUnit(Group, binding.Item());
}

void TTableUnitParamBindings::SetParamID(int Group, int32_t Value)
{
    // A group outside the list makes at() throw std::out_of_range.
    if (FBindings.at(Group)->SetParameterNumberID(Value))
        Resolve(Group);
}

void TTableUnitParamBindings::SetParamDigit(int Group, TParamDigitSType Value)
{
    if (FBindings.at(Group)->SetParameterDigit(Value))
        Resolve(Group);
}

void TTableUnitParamBindings::Release()
{
    for (auto &binding : FBindings)
        binding->Release();
    if (OnRelease)
        OnRelease();
}

void TTableUnitParamBindings::Forget()
{
    // The holder's collection goes, and its items with it: nothing is called.
    FHolder = nullptr;
    for (auto &binding : FBindings)
        binding->Forget();
    if (OnForget)
        OnForget();
}
