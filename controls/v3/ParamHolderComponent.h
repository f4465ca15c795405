#pragma once

#include <QEvent>
#include <QString>

class TBaseParamItem;
class TParameterHolderV3;

// A control that shows one item of a V3 parameter holder. Lifetime stays with
// the control (no reference counting through the interface).
class IParamHolderComponent
{
public:
    virtual TParameterHolderV3 *GetParameterHolder() const = 0;
    virtual void SetParameterHolder(TParameterHolderV3 *Value) = 0;
    virtual void BindParameterItem(TBaseParamItem *Item) = 0;
    virtual TBaseParamItem *GetParameterItem() const = 0;
    // Finds and binds the item the control's settings name.
    virtual void ResolveParameterItem() = 0;
    // True while the control writes its own display or the item.
    virtual bool GetEventLocked() const = 0;
    virtual void SetEventLocked(bool Value) = 0;

protected:
    ~IParamHolderComponent() = default;
};

// A control that also writes into its item: it reports whether the last value
// typed or chosen was refused or the item's value is not valid.
class IParamHolderComponentRW : public IParamHolderComponent
{
public:
    virtual bool GetAssigmentValueWrong() const = 0;
    // Stores the flag and sends TPHValueWrongEvent to the control's parent.
    virtual void SetAssigmentValueWrong(bool Value) = 0;
    // Ends what the user is typing as confirming it does (what a window runs before it
    // sends the items, as the focus may still be in the control). False when the item
    // refused the typed text (it keeps its value from before the typing), and as long as
    // the control holds such a text.
    virtual bool TakeTypedValue() { return true; }
    // What the user is told of the refused text the control holds: the field, the text
    // and what the field takes (PHRefusedValueText). Empty when it holds none.
    virtual QString RefusedValueText() const { return QString(); }
    // The user has been told (a window's Send): the control tells it again only when
    // the user ends another typing refused.
    virtual void SetRefusalTold() {}

protected:
    ~IParamHolderComponentRW() = default;
};

// Sent synchronously to the parent of a bound editor whenever the editor sets
// its value-wrong flag: Wrong is true when the value typed or chosen was refused
// or the item's value is not valid, false when it was accepted and is valid.
// Parents that show the state (the composite parameter row) handle it; others
// ignore it.
class TPHValueWrongEvent : public QEvent
{
public:
    explicit TPHValueWrongEvent(bool Wrong) : QEvent(EventType()), FWrong(Wrong) {}
    bool Wrong() const { return FWrong; }
    // Registered once per process.
    static QEvent::Type EventType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType(QEvent::User + 3011));
        return type;
    }

private:
    bool FWrong;
};

class QWidget;
// Every bound control of the window ends what the user typed (TakeTypedValue); false
// when an item refused a typed text, aRefused (when given) then the first control that
// holds one.
bool TakeTypedPHValues(QWidget *aWindow, QWidget **aRefused = nullptr);
// The field a bound control is to the user: its accessible name, the caption of its
// composite row, the label that names it or the item's caption, without a closing colon,
// and " (P<number>)" after it for a device parameter the name does not number.
QString PHFieldName(const QWidget *aControl, const TBaseParamItem *aItem);
// What the user is told of Text typed into aControl that its item does not take: the
// field, the text, and the possible values (the item's limits, or its type's range).
QString PHRefusedValueText(const QWidget *aControl, TBaseParamItem *aItem, const QString &Text);
