// The NL700 and NL800 controllers: the registry rows give them with their engines, names
// and parameter lists, and the offline parameter viewer makes them.

#include "../DeviceRegistryGuard.h"

#include "HartNetworkTestUtil.h"

#include "DevHartOstNLxxx.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "HARTOstNLxxx.h"
#include "MyBaseComboBox.h"
#include "NLxxxDevices.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// One row holds what both tests expect of a member. The registration guard takes its class names
// from the same rows, so a member added here is also registered, restored and checked in both
// tests.
struct TNLMember
{
    // The other texts are built from this one: for "NL700" the tests expect the class name
    // "OstNL700_Device", the list name "DevOstNL700_ParameterList" and the viewer entry
    // "NL700=11".
    const char *Name;
    uint8_t DeviceType;
    const char *EngineClass;
    // The exact length of the parameter list: 22 parameters shared by both members, plus 13 to 16
    // on the member with a relay, which gives 26.
    int ListCount;
    bool Relay;
};

const TNLMember kMembers[] = {
    {"NL700", 11, "HART_OstNL700", 26, true},
    {"NL800", 6, "HART_OstNL800", 22, false},
};

// Registers the family for one test and puts back what was registered before.
class TRegisteredNLxxx : public devicetest::TRegistrationGuard
{
public:
    // The base class is built first, so it receives the class names before RegisterNLxxxDevices
    // changes any registration. That order is what lets the guard keep the earlier state.
    TRegisteredNLxxx() : TRegistrationGuard(ClassNames(), KeepFactory) { RegisterNLxxxDevices(); }
    static QString ClassName(const TNLMember &m)
    {
        return TDev_HartOstNLxxx::RegistryClassName(QString::fromLatin1(m.Name));
    }

private:
    // Static because it is called for the base class constructor's argument, when this object does
    // not exist yet.
    static QStringList ClassNames()
    {
        QStringList names;
        for (const TNLMember &m : kMembers)
            names << ClassName(m);
        return names;
    }
};

} // namespace

TEST(NLxxxController, EachRegistryRowGivesItsControllerWithItsEngineNamesAndWholeList)
{
    TRegisteredNLxxx registered;
    for (const TNLMember &m : kMembers) {
        SCOPED_TRACE(m.Name);
        const QString name = QString::fromLatin1(m.Name);
        TNetFixture fix(false);
        // Between the rows only the type differs in the device data, 11 or 6, so the type alone
        // has to select the controller. The controller gets a pointer to the fixture's network and
        // is declared after the fixture, so it is destroyed first.
        std::unique_ptr<TDev_HartGeneric> c(
            TDeviceRegistry::Create(TDevice{true, 1, 0x000700, 151, m.DeviceType, 1, 5}, &fix.Net, 0, 0));
        ASSERT_NE(c, nullptr);
        auto *nl = dynamic_cast<TDev_HartOstNLxxx *>(c.get());
        ASSERT_NE(nl, nullptr);
        EXPECT_EQ(nl->MemberName(), name);
        ASSERT_NE(nl->Engine(), nullptr);
        EXPECT_EQ(nl->Engine()->GetClassName(), QString::fromLatin1(m.EngineClass));
        EXPECT_EQ(c->GetClassName(), QStringLiteral("Ost%1_Device").arg(name));
        EXPECT_EQ(c->GetParameterListResName(), QStringLiteral("DevOst%1_ParameterList").arg(name));

        const TParameterItems *items = c->DeviceParameterHolder()->Parameters();
        EXPECT_EQ(items->Count(), m.ListCount);
        // These are the 22 parameters that both members must have. Together with the exact count
        // above they leave no room for an unexpected entry.
        for (int p : {0, 1, 2, 3, 4, 5, 8, 10, 11, 12, 20, 32, 40, 41, 42, 43, 44, 45, 47, 96, 97, 98})
            EXPECT_NE(items->GetItemByPID(uint16_t(p)), nullptr) << p;
        // The relay parameters must be there on the NL700 and absent on the NL800, so both
        // directions are checked.
        for (int p : {13, 14, 15, 16})
            EXPECT_EQ(items->GetItemByPID(uint16_t(p)) != nullptr, m.Relay) << p;
        for (const QString &line : fix.Line.LogLines())
            EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
    }
}

TEST(NLxxxController, TheOfflineViewerWithAMemberChosenMakesItsControllerWithItsList)
{
    TRegisteredNLxxx registered;
    for (const TNLMember &m : kMembers) {
        SCOPED_TRACE(m.Name);
        const QString name = QString::fromLatin1(m.Name);
        TScriptedDialogService dialogs;
        std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
        const QStringList lines = viewer->DeviceType_ComboBox->Items();
        // The entry is looked up by its text, for example "NL800=6", so its position in the list
        // does not matter. A missing entry gives -1 and stops the test before an invalid index is
        // set.
        const int index = int(lines.indexOf(QStringLiteral("%1=%2").arg(name).arg(m.DeviceType)));
        ASSERT_GE(index, 0);
        viewer->DeviceType_ComboBox->SetItemIndex(index);
        // Qt raises "activated" only for a user's choice, not for an index set by code, so the
        // test raises it itself before pressing the button.
        emit viewer->DeviceType_ComboBox->activated(index);
        viewer->ApplyGomb->click();
        ASSERT_NE(viewer->Device(), nullptr);
        auto *nl = dynamic_cast<TDev_HartOstNLxxx *>(viewer->Device());
        ASSERT_NE(nl, nullptr);
        EXPECT_EQ(nl->MemberName(), name);
        EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), name);
        EXPECT_EQ(viewer->Device()->DeviceParameterHolder()->Parameters()->Count(), m.ListCount);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}
