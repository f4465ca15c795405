#pragma once

#include "MyComponent.h"

// Base of the settings objects with which a control or a non-visual user binds
// itself to data: a sub-component of its owner (the Qt parent) with one OnChanged.
class TCompSettingsPBase : public TMyComponent
{
    Q_OBJECT
public:
    explicit TCompSettingsPBase(QObject *AOwner = nullptr) : TMyComponent(AOwner) {}

    // Calls OnChanged (sender: the settings) when assigned.
    virtual void Changed();

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
    TNotifyEvent FOnChanged;
};
