// The HR200 controller with its parameter list: the registry row gives it whole, and
// the offline parameter viewer makes it.

#include "../DeviceRegistryGuard.h"

#include "HartNetworkTestUtil.h"

#include "DevHartOstHR200.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "HARTOstHR200.h"
#include "HR200Devices.h"
#include "MyBaseComboBox.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Every parameter the engine and the windows address.
constexpr int HR200Parameters[] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 20, 21, 22, 23, 24, 96, 97, 98};

// Registers the family for one test and puts back what was registered before.
struct TRegisteredHR200 : devicetest::TRegistrationGuard
{
    // The base constructor runs before the body, so the guard is in place before the registration
    // changes the registry.
    TRegisteredHR200() : TRegistrationGuard({TDev_HartOstHR200::RegistryClassName()}, KeepFactory)
    {
        RegisterHR200Devices();
    }
};

} // namespace

TEST(HR200Controller, TheRegistryRowGivesTheControllerWithItsWholeList)
{
    // Declared first, the guard is destroyed last, after the controller and the network fixture
    // are gone.
    TRegisteredHR200 registered;
    TNetFixture fix(false);
    std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(TDevice{true, 1, 0x00C801, 151, 30, 1, 5}, &fix.Net, 0, 0));
    auto *hr200 = dynamic_cast<TDev_HartOstHR200 *>(c.get());
    ASSERT_NE(hr200, nullptr);
    ASSERT_NE(hr200->Engine(), nullptr);
    EXPECT_EQ(c->GetParameterListResName(), QStringLiteral("DevOstHR200_ParameterList"));
    const TParameterItems *items = c->DeviceParameterHolder()->Parameters();
    // The count and the loop belong together: 17 different numbers are all found among 17 items,
    // so the list has no extra and no duplicate parameter.
    EXPECT_EQ(items->Count(), int(std::size(HR200Parameters)));
    for (int p : HR200Parameters)
        EXPECT_NE(items->GetItemByPID(uint16_t(p)), nullptr) << p;
    // A list that cannot be loaded leaves a line in the log, so the log is searched as well as the
    // items.
    for (const QString &line : fix.Line.LogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
}

TEST(HR200Controller, TheOfflineViewerWithHR200ChosenMakesItsControllerWithItsList)
{
    TRegisteredHR200 registered;
    TScriptedDialogService dialogs;
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    const int index = int(viewer->DeviceType_ComboBox->Items().indexOf(QStringLiteral("HR200=30")));
    // indexOf gives -1 when the entry is missing, which must not go on to SetItemIndex.
    ASSERT_GE(index, 0);
    viewer->DeviceType_ComboBox->SetItemIndex(index);
    // Qt sends activated for a choice made by the user, not for an index set from code, so the
    // test emits it to run the viewer's handler. The controller is checked after Apply is clicked.
    emit viewer->DeviceType_ComboBox->activated(index);
    viewer->ApplyGomb->click();
    ASSERT_NE(dynamic_cast<TDev_HartOstHR200 *>(viewer->Device()), nullptr);
    EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QStringLiteral("HR200"));
    EXPECT_EQ(viewer->Device()->DeviceParameterHolder()->Parameters()->Count(), int(std::size(HR200Parameters)));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}
