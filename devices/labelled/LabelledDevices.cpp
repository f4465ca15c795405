/*
 * Holds the table of partner-labelled devices and registers a controller class for each of its
 * rows. Registration takes the class name from the table by row number, so the table and the calls
 * in RegisterLabelledDevices() must stay in step.
 */
#include "LabelledDevices.h"

#include "DeviceRegistry.h"

const std::vector<TLabelledPartner> &LabelledPartners()
{
    // Built on the first call and shared afterwards. ProgWindowClass repeats the name that the
    // row's controller returns from PartnerProgWindowName(), so a renamed window has to be changed
    // in both places.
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

namespace {

// A partner's controller under the class name of its row in LabelledPartners().
template <class TController> void RegisterPartnerController(size_t aRow)
{
    // at() throws std::out_of_range for a row the table does not have, but a wrong row within it
    // would silently register the class under another device's name.
    TDeviceRegistry::RegisterControllerClass<TController>(LabelledPartners().at(aRow).ControllerClass);
}

} // namespace

void RegisterLabelledDevices()
{
    // The number is the row's position counted from 0. A row inserted in the middle shifts the
    // numbers of those after it.
    RegisterPartnerController<TDev_HartOstBrannickT600>(0);
    RegisterPartnerController<TDev_HartOstBrannickKV800>(1);
    RegisterPartnerController<TDev_HartOstBrannickKR800>(2);
    RegisterPartnerController<TDev_HartOstBrannickHR200>(3);
    RegisterPartnerController<TDev_HartOstBrannickNL700>(4);
    RegisterPartnerController<TDev_HartOstBrannickNOU700>(5);
    RegisterPartnerController<TDev_HartOstCarrowFennKV800>(6);
    RegisterPartnerController<TDev_HartOstCarrowFennKR800>(7);
}
