#include "LabelledDevices.h"

#include "DeviceRegistry.h"

namespace {

template <class T> TDeviceControllerMaker Maker()
{
    return [](QObject *AOwner, int32_t NodeID, int32_t DevID) { return NewObject<T>(AOwner, NodeID, DevID); };
}

} // namespace

const std::vector<TLabelledPartner> &LabelledPartners()
{
    static const std::vector<TLabelledPartner> partners{
        {211, 0x70, QStringLiteral("TDev_HartOstBrannickT600"), QStringLiteral("THARTOstT600BrannickPrgWForm"),
         QStringLiteral("TDev_HartOstT600")},
        {211, 0x71, QStringLiteral("TDev_HartOstBrannickKV800"), QStringLiteral("THARTOstKV800BrannickPrgWForm"),
         QStringLiteral("TDev_HartOstKV800")},
        {211, 0x72, QStringLiteral("TDev_HartOstBrannickKR800"), QStringLiteral("THARTOstKR800BrannickPrgWForm"),
         QStringLiteral("TDev_HartOstKR800")},
        {211, 0x73, QStringLiteral("TDev_HartOstBrannickHR200"), QStringLiteral("THARTOstHR200BrannickPrgWForm"),
         QStringLiteral("TDev_HartOstHR200")},
        {211, 0x85, QStringLiteral("TDev_HartOstBrannickNL700"), QStringLiteral("THARTOstNL700BrannickPrgWForm"),
         QStringLiteral("TDev_HartOstNL700")},
        {211, 0x86, QStringLiteral("TDev_HartOstBrannickNOU700"), QStringLiteral("THARTOstNOU700BrannickPrgWForm"),
         QStringLiteral("TDev_HartOstNOU700")},
        {14, 0xD1, QStringLiteral("TDev_HartOstCarrowFennKV800"), QStringLiteral("THARTOstKV800CarrowFennPrgWForm"),
         QStringLiteral("TDev_HartOstKV800")},
        {14, 0xD2, QStringLiteral("TDev_HartOstCarrowFennKR800"), QStringLiteral("THARTOstKR800CarrowFennPrgWForm"),
         QStringLiteral("TDev_HartOstKR800")},
    };
    return partners;
}

void RegisterLabelledDevices()
{
    const TDeviceControllerMaker makers[] = {
        Maker<TDev_HartOstBrannickT600>(),    Maker<TDev_HartOstBrannickKV800>(),
        Maker<TDev_HartOstBrannickKR800>(),   Maker<TDev_HartOstBrannickHR200>(),
        Maker<TDev_HartOstBrannickNL700>(),   Maker<TDev_HartOstBrannickNOU700>(),
        Maker<TDev_HartOstCarrowFennKV800>(), Maker<TDev_HartOstCarrowFennKR800>(),
    };
    const std::vector<TLabelledPartner> &partners = LabelledPartners();
    for (size_t i = 0; i < partners.size(); ++i)
        TDeviceRegistry::RegisterClass(partners[i].ControllerClass, makers[i]);
}
