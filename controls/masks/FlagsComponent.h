#pragma once

class TDevErrorMasksHolder;
class TDevFeatureFlagsHolder;
class TErrorMasksBitsItem;
class TFeatureBitsItem;
class TFeatureDigitsItem;

// A control bound to a feature digit (and a bit) of a feature-flags holder.
// Lifetime stays with the control (no reference counting through the interface).
class IFeaturesFlagsComponent
{
public:
    virtual TDevFeatureFlagsHolder *GetFeaturesFlagsHolder() const = 0;
    virtual void SetFeaturesFlagsHolder(TDevFeatureFlagsHolder *Value) = 0;
    virtual void BindFeatureDigitsItem(TFeatureDigitsItem *Item) = 0;
    virtual TFeatureDigitsItem *GetFeatureDigitsItem() const = 0;
    // Finds and binds the digit the control's settings name.
    virtual void ResolveFeatureDigitsItem() = 0;
    virtual void BindFeatureBitsItem(TFeatureBitsItem *Item) = 0;
    virtual TFeatureBitsItem *GetFeatureBitsItem() const = 0;
    virtual void ResolveFeatureBitsItem() = 0;
    // True while the control writes its own display or the item.
    virtual bool GetEventLocked() const = 0;
    virtual void SetEventLocked(bool Value) = 0;

protected:
    ~IFeaturesFlagsComponent() = default;
};

// The same for a control that also writes.
class IFeaturesFlagsComponentRW : public IFeaturesFlagsComponent
{
protected:
    ~IFeaturesFlagsComponentRW() = default;
};

// A control bound to an error-masks holder.
class IBaseErrorMasksComponent
{
public:
    virtual TDevErrorMasksHolder *GetErrorMasksHolder() const = 0;
    virtual void SetErrorMasksHolder(TDevErrorMasksHolder *Value) = 0;
    virtual bool GetEventLocked() const = 0;
    virtual void SetEventLocked(bool Value) = 0;

protected:
    ~IBaseErrorMasksComponent() = default;
};

// ... and to one bit of it.
class IErrorMasksComponentBitsItem : public IBaseErrorMasksComponent
{
public:
    virtual void BindErrorMasksBitsItem(TErrorMasksBitsItem *Item) = 0;
    virtual TErrorMasksBitsItem *GetErrorMasksBitsItem() const = 0;
    virtual void ResolveErrorMasksBitsItem() = 0;

protected:
    ~IErrorMasksComponentBitsItem() = default;
};

class IErrorMasksComponentRWBitsItem : public IErrorMasksComponentBitsItem
{
protected:
    ~IErrorMasksComponentRWBitsItem() = default;
};
