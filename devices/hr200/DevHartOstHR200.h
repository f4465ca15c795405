#pragma once

#include "DevHartGeneric.h"

class THART_OstHR200;

// The controller of the HR200 transmitters: the HR200 engine; its windows are the
// maker-generic ones until the family's window library registers its own.
class TDev_HartOstHR200 : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    // The registry row's class name.
    static QString RegistryClassName() { return QStringLiteral("TDev_HartOstHR200"); }

    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    QString GetParameterListResName() const override { return QStringLiteral("DevOstHR200_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstHR200_Device"); }

    THART_OstHR200 *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
};
