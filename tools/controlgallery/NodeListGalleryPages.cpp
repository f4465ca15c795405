/*
 * Fills the device list window with four invented devices and puts its rows into different states
 * without any communication. TGalleryNetwork creates the controllers through the device registry
 * and appends them to the network. The page then hands that network to the form, adds a list row
 * for each device index and finally overrides single rows and the status bar texts.
 */
#include "DevHartGeneric.h"
#include "DeviceRegistry.h"
#include "GalleryPages.h"
#include "HARTNetwork.h"
#include "NodeListForm.h"
#include "NodeStatusBar.h"

#include "DateTimeUtils.h"

#include <QTreeWidget>

namespace {

// A network whose devices the page adds as detection would.
class TGalleryNetwork : public THARTNetwork
{
public:
    using THARTNetwork::THARTNetwork;
    void AddDevice(const TDevice &aId, const char *aTag, const char *aMessage)
    {
        // The current device count serves as the new device's index, here and in SetIndex.
        // Devices_Append must therefore stay last: the first device gets index 0, the second index
        // 1.
        TDev_HartGeneric *controller = TDeviceRegistry::Create(aId, this, FMyID, GetDeviceCount());
        THART_Generic *engine = controller->DeviceHARTEngine();
        engine->SetDeviceIDData(aId);
        engine->SetIndex(uint8_t(GetDeviceCount()));
        engine->SetTag(QString::fromLatin1(aTag));
        engine->SetDescriptor(QStringLiteral("LEVEL TANK %1").arg(aId.Saddress));
        engine->SetMessage(QString::fromLatin1(aMessage));
        engine->SetDate(EncodeDate(2024, 5, 17));
        Devices_Append(controller);
    }
};

// The device list of network 1 with a row in every state the user meets: usable,
// device id 0, an address conflict and a deleted row; the transport state "RX".
QWidget *GalleryNodeListPage()
{
    auto *form = new TNodeListForm(nullptr, 1);
    auto *network = new TGalleryNetwork(nullptr, 1);
    network->AddDevice(TDevice{false, 0, 0x100001, 151, 0x0A, 1, 5}, "LT101", "TANK 1");
    network->AddDevice(TDevice{false, 1, 0x100002, 151, 0x0B, 1, 5}, "LT102", "TANK 2");
    // The 0 in third place is the device id, which makes this the row with id 0.
    network->AddDevice(TDevice{false, 2, 0, 151, 0x0C, 1, 5}, "", "");
    network->AddDevice(TDevice{false, 3, 0x100004, 38, 0x05, 1, 5}, "PT104", "PUMP");
    form->SetFormTitleComName(QStringLiteral("ttyUSB0"));
    // The rows are added by device index, so the form needs the network before the loop.
    form->SetHartNetwork(network);
    for (int i = 0; i < network->GetDeviceCount(); ++i) {
        form->AddDeviceToListView(i);
        form->RefreshDeviceInListView(i);
    }
    // Set after the loop, so no later refresh touches these states. Index 1 is LT102 and index 3
    // is PT104.
    form->SetRowState(1, TNodeListForm::rsAddressConflict);
    form->SetDeviceStatusStr(1, QStringLiteral("Error! \"Polling Address\" conflict!"));
    form->SetRowState(3, TNodeListForm::rsDeleted);
    form->Row(0)->setCheckState(0, Qt::Checked);
    form->NodeStatusBar->SetPanelText(0, QStringLiteral("Port opened"));
    form->NodeStatusBar->SetPanelText(1, QStringLiteral("RX"));
    form->NodeStatusBar->SetPanelText(2, QStringLiteral("Polling progress...  LT101, 1"));
    return form;
}

const bool registered = AddGalleryPages({{QStringLiteral("NodeDeviceList"), GalleryNodeListPage}});

} // namespace
