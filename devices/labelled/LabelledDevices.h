#pragma once

#include "DevHartGeneric.h"
#include "DevHartOstHR200.h"
#include "DevHartOstKx800.h"
#include "DevHartOstNLxxx.h"
#include "DevHartOstNOU700.h"
#include "DevHartOstT600.h"
#include "DevHartWindows.h"
#include "HARTGeneric.h"

#include <vector>

// A partner-labelled device's controller: the base device's controller (engine,
// parameter list, class name, measurement, trend and status windows) whose programming
// window is the partner's, found by class name in the window factory's maps.
template <class TBase> class TDev_HartOstPartner : public TBase
{
public:
    using TBase::TBase;
    virtual QString PartnerProgWindowName() const = 0;
    QString ProgWindowClassName() const override { return PartnerProgWindowName(); }
};

// One partner device: the registry's class name and the partner window's class name.
struct TLabelledPartner
{
    uint16_t Manufacturer;
    uint16_t DeviceType;
    QString ControllerClass; // "TDev_HartOstBrannickT600"
    QString ProgWindowClass; // "THARTOstT600BrannickPrgWForm"
    QString BaseController;  // "TDev_HartOstT600"
};

// The partner devices in the registry's order.
const std::vector<TLabelledPartner> &LabelledPartners();

class TDev_HartOstBrannickT600 : public TDev_HartOstPartner<TDev_HartOstT600>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstT600BrannickPrgWForm"); }
};

class TDev_HartOstBrannickKV800 : public TDev_HartOstPartner<TDev_HartOstKV800>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstKV800BrannickPrgWForm"); }
};

class TDev_HartOstBrannickKR800 : public TDev_HartOstPartner<TDev_HartOstKR800>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstKR800BrannickPrgWForm"); }
};

class TDev_HartOstBrannickHR200 : public TDev_HartOstPartner<TDev_HartOstHR200>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstHR200BrannickPrgWForm"); }
};

class TDev_HartOstBrannickNL700 : public TDev_HartOstPartner<TDev_HartOstNL700>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstNL700BrannickPrgWForm"); }
};

class TDev_HartOstBrannickNOU700 : public TDev_HartOstPartner<TDev_HartOstNOU700>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstNOU700BrannickPrgWForm"); }
};

class TDev_HartOstCarrowFennKV800 : public TDev_HartOstPartner<TDev_HartOstKV800>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstKV800CarrowFennPrgWForm"); }
};

class TDev_HartOstCarrowFennKR800 : public TDev_HartOstPartner<TDev_HartOstKR800>
{
public:
    using TDev_HartOstPartner::TDev_HartOstPartner;
    QString PartnerProgWindowName() const override { return QStringLiteral("THARTOstKR800CarrowFennPrgWForm"); }
};

// Registers the partner controllers' makers under the registry's class names.
void RegisterLabelledDevices();
