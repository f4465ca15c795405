#pragma once

#include "MyBaseComponent.h"

// The common base the program's components derive from; adds nothing.
class TMyComponent : public TMyBaseComponent
{
    Q_OBJECT
public:
    explicit TMyComponent(QObject *AOwner = nullptr) : TMyBaseComponent(AOwner) {}
};
