#pragma once

class TParameterHolderV3;

// What a component bound to several parameters of one V3 holder offers others:
// its holder and whether it uses it. Lifetime stays with the component (no
// reference counting through the interface).
class IParamHolderMultiParamToComponent
{
public:
    virtual TParameterHolderV3 *GetParameterHolder() const = 0;
    virtual void SetParameterHolder(TParameterHolderV3 *Value) = 0;
    virtual bool GetParameterHolderUsedOn() const = 0;
    virtual void SetParameterHolderUsedOn(bool Value) = 0;

protected:
    ~IParamHolderMultiParamToComponent() = default;
};
