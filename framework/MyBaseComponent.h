#pragma once

#include "Persistent.h"

// Base of the program's own non-visual components. The owner is the Qt parent.
class TMyBaseComponent : public TPersistent
{
    Q_OBJECT
public:
    explicit TMyBaseComponent(QObject *AOwner = nullptr);
    ~TMyBaseComponent() override;

    QObject *Owner() const { return parent(); }
    QObject *GetOwner() const override { return parent(); }

    // Another TMyBaseComponent is accepted and nothing is copied; any other
    // destination gets the cannot-assign error. Subclasses that copy settings
    // override this and call it for foreign destinations.
    void AssignTo(TPersistent *Dest) override;
};
