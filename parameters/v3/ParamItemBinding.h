#pragma once

#include "BaseEventLink.h"
#include "ParameterItemsPHV3.h" // TParamDigitSType

#include <QPointer>
#include <cstdint>
#include <memory>

class TBaseParamItem;
class TParameterHolderV3;

// One item of a V3 holder named by parameter number and digit, watched through a
// link the binding owns. The owner assigns the link's OnChanged; the binding
// itself forgets the item when the item announces its destruction.
//
// Not a QObject: a member of its owner, which passes itself as the link's owner.
// Main thread only.
class TParamItemBinding
{
public:
    explicit TParamItemBinding(QObject *LinkOwner);
    // Leaves the item (when it still exists) and frees the link.
    ~TParamItemBinding();
    TParamItemBinding(const TParamItemBinding &) = delete;
    TParamItemBinding &operator=(const TParamItemBinding &) = delete;

    int32_t ParameterNumberID() const { return FNumberID; }
    // Answers whether the number changed (the owner then resolves again).
    bool SetParameterNumberID(int32_t Value);
    TParamDigitSType ParameterDigit() const { return FDigit; }
    bool SetParameterDigit(TParamDigitSType Value);

    TBaseParamItem *Item() const { return FItem.data(); }
    TParamItemEventLink *Link() const { return FLink.get(); }

    // The item of Number and Digit in Holder's collection; null without a holder,
    // a collection or a match.
    static TBaseParamItem *Lookup(const TParameterHolderV3 *Holder, int32_t Number, TParamDigitSType Digit);
    // Binds the item of the own number and digit in Holder (none without a holder).
    // Answers whether the bound item changed.
    bool Resolve(const TParameterHolderV3 *Holder) { return Bind(Lookup(Holder, FNumberID, FDigit)); }
    // Moves the link from the bound item to Item; answers whether the item changed.
    bool Bind(TBaseParamItem *Item);
    bool Release() { return Bind(nullptr); }
    // Drops the item without touching it (it, or its holder, is going away).
    void Forget() { FItem = nullptr; }

private:
    int32_t FNumberID = -1;
    TParamDigitSType FDigit = pdst_NotSegmented;
    QPointer<TBaseParamItem> FItem;
    std::unique_ptr<TParamItemEventLink> FLink;
};
