#pragma once

#include "BaseEventLink.h"
#include "CompSettingsPBase.h"
#include "ParamItemBinding.h"
#include "ParameterItemsPHV3.h" // TParamDigitSType

#include <QPointer>
#include <cstdint>

class TBaseParamItem;
class TFloatParamItem;
class TIntegerParamItem;
class TByteParamItem;
class TStringParamItem;
class TParameterHolderV3;

// Common part of the settings that bind a non-visual user to one item of a V3
// holder: the item is resolved by parameter number and digit in the holder's
// collection, watched through an own link, and every change of the item runs the
// subclass's refresh (RefreshFromItem).
//
// States: unbound (no holder), bound without item (the number does not resolve),
// bound with item (the link is registered with the item). The holder and the item
// are watched: when either is freed it is forgotten.
//
// An owner that is a TParameterHolderV3 is bound at once (no item resolves yet:
// the number is -1). Main thread only.
class TParameterHolderItemBindingCustom : public TCompSettingsPBase
{
    Q_OBJECT
public:
    // Frees the link: BeforeDestroy, then the holder is released (the link leaves
    // the item).
    ~TParameterHolderItemBindingCustom() override;

    // Into settings of the same class: number, item id, digit and InitAtLoad, then
    // Changed on the destination. Any other destination: the component's assignment.
    void AssignTo(TPersistent *Dest) override;
    // The own OnChanged, then the item is resolved again and refreshed.
    void Changed() override;
    // Resolves the item again; with InitAtLoad also refreshes.
    virtual void Loaded();
    virtual void BeforeDestroy() { FDestroyProgressing = true; }
    bool DestroyProgressing() const { return FDestroyProgressing; }

    TParameterHolderV3 *ParameterHolder() const { return FParameterHolder.data(); }
    // A different holder: the old item is released, the new holder stored and the
    // item of the number and digit looked up in its collection.
    void SetParameterHolder(TParameterHolderV3 *Value);
    // The resolved item (null when none).
    TBaseParamItem *ParameterItem() const { return FBinding.Item(); }
    TParamItemEventLink *ParameterItemLink() const { return FBinding.Link(); }

    int32_t ParameterNumberID() const { return FBinding.ParameterNumberID(); }
    void SetParameterNumberID(int32_t Value)
    {
        if (FBinding.SetParameterNumberID(Value))
            Changed();
    }
    int32_t ParameterItemID() const { return FSParameterID; }
    void SetParameterItemID(int32_t Value) { Store(FSParameterID, Value); }
    TParamDigitSType ParameterDigit() const { return FBinding.ParameterDigit(); }
    void SetParameterDigit(TParamDigitSType Value)
    {
        if (FBinding.SetParameterDigit(Value))
            Changed();
    }
    bool InitAtLoad() const { return FSInitAtLoad; }
    void SetInitAtLoad(bool Value) { Store(FSInitAtLoad, Value); }

protected:
    explicit TParameterHolderItemBindingCustom(QObject *AOwner);

    // What the subclass does when its item changed or was bound.
    virtual void RefreshFromItem() = 0;
    // Looks the item up in the holder's collection and binds it.
    void ResolveParameterItem();
    // Moves the link to Item and refreshes (nothing when it is the bound item).
    void BindParameterItem(TBaseParamItem *Item);
    // Copies this class's fields into Dest (same kind) without notification.
    virtual void CopyFieldsTo(TParameterHolderItemBindingCustom *Dest) const;
    // The kind of binding (version or one parameter); assignment stays within a kind.
    virtual const QMetaObject *Kind() const = 0;

    int32_t FSParameterID = -1;
    bool FSInitAtLoad = false;
    bool FDestroyProgressing = false;
    QPointer<TParameterHolderV3> FParameterHolder;
    TParamItemBinding FBinding; // number, digit, the item and its owned link
    bool FEventLocked = false;

private:
    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
};

// Takes a numeric parameter of a V3 holder (typically the firmware version) and
// publishes it as ActualVersion; the holder's ActualVersionCPHSettings is one.
// Every change of the derived version calls Changed (the holder's version
// notification hangs on its OnChanged).
class TParameterHolderCompPHSettingsCustom : public TParameterHolderItemBindingCustom
{
    Q_OBJECT
public:
    explicit TParameterHolderCompPHSettingsCustom(QObject *AOwner = nullptr);

    // The version taken from the item while one is resolved, else the fixed value.
    int32_t ActualVersion() const { return FBinding.Item() ? FVersionValueFromParam : FActualVersionValue; }
    // A different fixed value is stored, then Changed.
    void SetActualVersion(int32_t Value);
    int32_t VersionValueFromParam() const { return FVersionValueFromParam; }

    // The version from the item's value: floats cut toward zero, negatives 0, bytes
    // as they are, strings give none. A different version is stored, then Changed.
    void RefreshVersionFromParam();

protected:
    void RefreshFromItem() override { RefreshVersionFromParam(); }
    const QMetaObject *Kind() const override { return &TParameterHolderCompPHSettingsCustom::staticMetaObject; }
    void CopyFieldsTo(TParameterHolderItemBindingCustom *Dest) const override;

    int32_t FVersionValueFromParam = 0;
    int32_t FActualVersionValue = 0;
};

class TParameterHolderCompPHSettings : public TParameterHolderCompPHSettingsCustom
{
    Q_OBJECT
public:
    explicit TParameterHolderCompPHSettings(QObject *AOwner = nullptr) : TParameterHolderCompPHSettingsCustom(AOwner) {}
};

// Keeps one item of a V3 holder resolved and runs DoParameterItemChanged whenever
// it changes; device frames and programming windows derive from it.
class TParameterHolderOneParamSettingsCustom : public TParameterHolderItemBindingCustom
{
    Q_OBJECT
public:
    explicit TParameterHolderOneParamSettingsCustom(QObject *AOwner = nullptr);

    // The resolved item when it has that value type, else null.
    TFloatParamItem *FloatParamItem() const;
    TIntegerParamItem *IntegerParamItem() const;
    TByteParamItem *ByteParamItem() const;
    TStringParamItem *StringParamItem() const;

protected:
    // Runs DoParameterItemChanged with a holder and an item, never re-entered.
    void RefreshFromItem() override;
    const QMetaObject *Kind() const override { return &TParameterHolderOneParamSettingsCustom::staticMetaObject; }
    // The hook subclasses fill; the base does nothing.
    virtual void DoParameterItemChanged() {}
};

class TParameterHolderOneParamSettings : public TParameterHolderOneParamSettingsCustom
{
    Q_OBJECT
public:
    explicit TParameterHolderOneParamSettings(QObject *AOwner = nullptr)
        : TParameterHolderOneParamSettingsCustom(AOwner)
    {
    }
};
