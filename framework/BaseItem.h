#pragma once

#include "DateTimeUtils.h"
#include "MyCollection.h"

// Data item: an update counter with changed, value-changed and valid-changed flags,
// a value-valid flag and the time stamps of the last change and last value change.
//
// Subclasses that keep observer links deliver OnChanged after Changed only while
// UpdateInProgress() is false, OnValueChanged from ValueChanged, OnValidChanged from
// ValidChanged, OnBeginUpdate/OnEndUpdate from DoBeginUpdate/DoEndUpdate.
// An outermost EndUpdate after a value change gives, in order: the collection's
// Update, the subclass's OnChanged, its OnValueChanged, then OnEndUpdate.
class TBaseItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TBaseItem();
    ~TBaseItem() override;

    // InitValues first (before the item joins), then the join, then the counter and
    // the three changed flags are reset.
    void Create(TMyCollection *Collection) override;
    // Runs FreeValues.
    void BeforeDestruction() override;

    // Dest must be a TBaseItem (else the cannot-assign error): copies the value-valid
    // flag (without ValidChanged on Dest) and both time stamps, then Dest->Changed(false).
    void AssignTo(TPersistent *Dest) override;
    // "Item_03"; "Item_xx" outside a collection.
    QString GetDisplayName() const override;

    // Sets the changed flag and the last-changed stamp; outside an update passes the
    // change on to the collection.
    void Changed(bool AllItems) override;
    // Sets the value-changed flag, Changed(false), then copies the last-changed stamp
    // into the last-value-changed stamp.
    virtual void ValueChanged();
    // Sets the valid-changed flag and Changed(false).
    virtual void ValidChanged();

    virtual void SetValueOkValid(bool Value);
    virtual bool GetValueOkValid() const { return FValueOkValid; }
    bool ValueOkValid() const { return GetValueOkValid(); }

    // Group changes: one change (ValueChanged when a value changed inside, else
    // Changed(false)) at the outermost EndUpdate, then DoEndUpdate. An EndUpdate
    // without BeginUpdate does nothing.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }

    TDateTime LastChangedTimeStamp() const { return FLastChangedTimeStamp; }
    TDateTime LastValueChangedTimeStamp() const { return FLastValueChangedTimeStamp; }
    // Store a stamp without any notification (items read back from stored data).
    void SetLastChangedTimeStamp(TDateTime Value) { FLastChangedTimeStamp = Value; }
    void SetLastValueChangedTimeStamp(TDateTime Value) { FLastValueChangedTimeStamp = Value; }

    bool AnyChanged() const { return FAnyChanged; }
    bool ValueChangedFlag() const { return FValueChanged; }
    bool ValidChangedFlag() const { return FValidChanged; }

protected:
    // Clears the valid flag and both stamps. Subclasses call it, then set their own
    // defaults; it runs before the item is in a collection.
    virtual void InitValues();
    // Empty here; subclasses tell their observers the item goes away and free what
    // they own.
    virtual void FreeValues() {}
    // Empty hooks; the begin hook runs with the counter still at 0.
    virtual void DoBeginUpdate() {}
    virtual void DoEndUpdate() {}

    // True while the outermost EndUpdate reports the bracket's value change again.
    bool ReportingUpdate() const { return FReportingUpdate; }

    int32_t FUpdateCount = 0;
    bool FAnyChanged = false;
    bool FValueChanged = false;
    bool FValidChanged = false;
    bool FValueOkValid = false;
    TDateTime FLastChangedTimeStamp = 0;
    TDateTime FLastValueChangedTimeStamp = 0;

private:
    bool FReportingUpdate = false;
    bool FValuesFreed = false;
};

// Common base of the collections whose items derive from TBaseItem.
class TBaseItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    TBaseItems(QObject *AOwner, TMyCollectionItemClass ItemClass) : TMyOwnedCollection(AOwner, ItemClass) {}
};
