#pragma once

#include "BaseEventLink.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

// One flag item a control is bound to, and the link the control registers with
// it. Collections delete items without telling anyone, so the item is watched:
// a freed item reads as none and is never called or unregistered from.
template <class TItem>
class TFlagItemRef
{
public:
    // The link belongs to Owner (Qt child).
    explicit TFlagItemRef(QObject *Owner) : FLink(new TBaseItemEventLink(Owner)) {}
    TFlagItemRef(const TFlagItemRef &) = delete;
    TFlagItemRef &operator=(const TFlagItemRef &) = delete;

    TItem *Item() const { return FItem.data(); }
    TBaseItemEventLink *Link() const { return FLink; }

    // Moves the link from the old item (when it still lives) to Item; false when
    // Item is the bound one.
    bool Bind(TItem *Item)
    {
        if (Item == FItem.data())
            return false;
        if (TItem *old = FItem.data())
            old->UnRegisterLink(FLink);
        FItem = Item;
        if (Item)
            Item->RegisterLink(FLink);
        return true;
    }

private:
    QPointer<TItem> FItem;
    TBaseItemEventLink *FLink; // owned (child of the control)
};

// Bold added or removed, the other font styles kept.
inline void SetFlagControlBold(QWidget *Control, bool Bold)
{
    QFont font = Control->font();
    if (font.bold() == Bold)
        return;
    font.setBold(Bold);
    Control->setFont(font);
}
