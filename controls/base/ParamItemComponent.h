#pragma once

class QObject;
class TBaseParamItem;

// An object that shows or explains one V3 parameter item.
class IParamItemComponent
{
public:
    virtual TBaseParamItem *GetParameterItem() const = 0;
    virtual void SetParameterItem(TBaseParamItem *Value) = 0;
    // The object that implements the interface.
    virtual QObject *GetComponent() = 0;

protected:
    ~IParamItemComponent() = default;
};
