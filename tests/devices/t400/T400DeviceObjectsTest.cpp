// The T400 device objects: registration, the programming-window choice, the windows they
// ask the factory for, and the echo window's requests on the network.

#include "../echo_common/EchoDeviceObjectTestFixture.h"

#include "DevHartOstT400.h"
#include "DevHartTestUtil.h"
#include "DevHartWindows.h"
#include "DeviceFamilies.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DeviceRegistry.h"
#include "DevIdentDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "HARTOstT400.h"
#include "HartNetworkTestUtil.h"
#include "H7DevAStatusErrorFrame.h"
#include "HartSimConfig.h"
#include "OstGenDeviceStatusANDErrorForm.h"
#include "T400DeviceData.h"
#include "T400Devices.h"
#include "T400EchoListMapWForm.h"
#include "T400UiWindows.h"
#include "T400Windows.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace t400deviceobjectstest {

using namespace hartnettest;

// Builds the device key for a maker and type; the other fields are the same for every test. The
// maker is narrowed to one byte, so it must stay below 256.
TDevice Key(uint16_t aMaker, uint16_t aType) { return TDevice{true, 0, 0x010203, uint8_t(aMaker), aType, 1, 7}; }

// The three registry names of the family. The registration guard, the emptying loop and the
// registration check all use this list, so a new device class has to be added here too.
const QString ClassNames[] = {QStringLiteral("TDev_HARTOstT400"), QStringLiteral("TDev_HARTOstBrannickT400"),
                              QStringLiteral("TDev_HARTOstGranielT400")};

// The registry and the window factory put back at the end of a test.
struct TT400Registration : echodeviceobjecttest::TRegistrationGuard
{
    TT400Registration() : TRegistrationGuard({std::begin(ClassNames), std::end(ClassNames)}) {}
};

TEST(T400DeviceObjects, TheRegistryGivesTheFiveKeysTheirObjectsOnceRegisteredAndOtherTypesTheGenericOne)
{
    TT400Registration registration;
    // Gives each name an empty entry first, so whatever an earlier registration left behind cannot
    // satisfy the rows.
    for (const QString &name : ClassNames)
        TDeviceRegistry::RegisterClass(name, {});
    // Brannick and Graniel each answer to two type codes, which with the single Ostrand code makes
    // five keys. The last row, one above the Brannick codes, has no class name and stands for the
    // generic object.
    const echodeviceobjecttest::TRegistryRow rows[] = {
        {151, 0x973C, "TDev_HARTOstT400"},         {211, 0xD374, "TDev_HARTOstBrannickT400"},
        {211, 0xD375, "TDev_HARTOstBrannickT400"}, {121, 0x7974, "TDev_HARTOstGranielT400"},
        {121, 0x7975, "TDev_HARTOstGranielT400"},  {211, 0xD376, nullptr},
    };
    echodeviceobjecttest::ExpectRegistryRows<TDev_HARTOstT400>(rows, Key, RegisterT400Devices,
                                                               {"OstT400_Device", "DevOstT400_ParameterList"});
}

// Every programming form any variant may choose, and the shared windows.
TEST(T400DeviceObjects, TheFamilyRegistrationNamesTheThreeObjectsAndEveryWindowTheyAskFor)
{
    TT400Registration registration;
    RegisterDeviceFamilies();
    for (const QString &name : ClassNames)
        EXPECT_TRUE(TDeviceRegistry::IsClassRegistered(name)) << name.toStdString();
    const TDevWindowFactory &f = TDevWindowFactory::Instance();
    // Three labels, two sub codes and two sub types give twelve combinations. Several of them lead
    // to the same form, but every name the choice can return here must have an entry in the
    // factory.
    for (TT400Label label : {TT400Label::Ostrand, TT400Label::Brannick, TT400Label::Graniel})
        for (uint16_t subCode : {0x0001, 0x0120})
            for (uint16_t subType : {0, 1})
                EXPECT_TRUE(f.ProgWins.contains(T400ProgWindowClassName(label, true, subCode, subType)))
                    << T400ProgWindowClassName(label, true, subCode, subType).toStdString();
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HARTOstGranielT400>(Key(121, 0x7974));
    echodeviceobjecttest::ExpectFactoryMakesTheWindowsOf(*c);
}

TEST(T400DeviceObjects, WithoutRegisteredWindowsNoWindowIsMade)
{
    TT400Registration registration;
    TNetFixture fix(false);
    // Only the device object exists here; RegisterT400UiWindows is not called, so its window names
    // find nothing in the factory.
    echodeviceobjecttest::ExpectNoWindowWithoutRegisteredOnes(*fix.Net.AddController<TDev_HARTOstT400>(Key(151, 0x973C)));
}

TEST(T400DeviceObjects, TheProgrammingWindowFollowsTheFeatureSubCodeThenTheSubType)
{
    // Only some bits of the sub code decide. 0x0126 differs from 0x0120 in bits 1 and 2, and
    // 0x0926 in bit 11 as well, yet both still choose the TL800 form. 0x0121 differs in bit 0
    // alone and falls through to the sub type, where 1 means the T400 form and 0 the TV400 form.
    // The Brannick label has no TL800 row: even at 0x0120 its sub type decides.
    const struct
    {
        TT400Label Label;
        uint16_t SubCode, SubType;
        const char *Form;
    } rows[] = {
        {TT400Label::Ostrand, 0x0120, 0, "THARTOstTL800PrgWForm"},
        {TT400Label::Ostrand, 0x0120, 1, "THARTOstTL800PrgWForm"},
        {TT400Label::Ostrand, 0x0126, 1, "THARTOstTL800PrgWForm"}, // bits outside the mask
        {TT400Label::Ostrand, 0x0926, 0, "THARTOstTL800PrgWForm"},
        {TT400Label::Ostrand, 0x0121, 1, "THARTOstT400PrgWForm"},
        {TT400Label::Ostrand, 0x0121, 0, "THARTOstTV400PrgWForm"},
        {TT400Label::Ostrand, 0x0001, 1, "THARTOstT400PrgWForm"},
        {TT400Label::Brannick, 0x0120, 1, "THARTOstT400BrannickPrgWForm"},
        {TT400Label::Brannick, 0x0120, 0, "THARTOstTV400BrannickPrgWForm"},
        {TT400Label::Graniel, 0x0120, 0, "THARTOstTL800GranielPrgWForm"},
        {TT400Label::Graniel, 0x0001, 1, "THARTOstT400GranielPrgWForm"},
        {TT400Label::Graniel, 0x0001, 0, "THARTOstTV400GranielPrgWForm"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Form);
        EXPECT_EQ(T400ProgWindowClassName(row.Label, true, row.SubCode, row.SubType), QLatin1String(row.Form));
    }
    // Not a T400 engine: the sub code is not looked at.
    EXPECT_EQ(T400ProgWindowClassName(TT400Label::Ostrand, false, 0x0120, 0), QLatin1String("THARTOstTV400PrgWForm"));

    // The object reads both from its engine.
    TNetFixture fix(false);
    auto *c = fix.Net.AddController<TDev_HARTOstGranielT400>(Key(121, 0x7974));
    // The name is worked out anew at each call, so changing the engine's data is enough to change
    // the answer. The second step needs both values: 0x0001 rules out the TL800 form and sub type
    // 1 then picks the T400 one.
    c->Engine()->FactoryIDTablesHolder()->SetFWFeatureSubCode(0x0120);
    EXPECT_EQ(c->ProgWindowClassName(), QLatin1String("THARTOstTL800GranielPrgWForm"));
    c->Engine()->FactoryIDTablesHolder()->SetFWFeatureSubCode(0x0001);
    c->Engine()->DeviceIdentData()->SetSubTypeID(1);
    EXPECT_EQ(c->ProgWindowClassName(), QLatin1String("THARTOstT400GranielPrgWForm"));
}

// A T400 object on the scripted line, answered by the example file's TR400.
struct TT400OnLine : echodeviceobjecttest::TDeviceOnLine<TDev_HARTOstT400>
{
    TT400OnLine() : TDeviceOnLine({QStringLiteral(T400_EXAMPLE_FILE), 0, 1}) {}
};

TEST(T400DeviceObjects, TheFirstEchoWindowShowReadsTheFirmwareOnceAndALaterShowNothing)
{
    // Declared before the device on the line, and therefore destroyed after it: the registry and
    // the factory are put back only once the device object is gone. The tests below keep the same
    // order.
    TT400Registration registration;
    TT400OnLine f;
    // Must come before the echo window is shown, since the controller gets that window from the
    // factory by name.
    RegisterT400UiWindows();
    auto *w = f.ShowEchoWindow<TT400EchoListMapWForm>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(f.Starts().size(), 1);
    // The recorded start ends in the number of its polling state, so this checks that the one
    // batch was a read of device data.
    EXPECT_TRUE(f.Starts().first().endsWith(QStringLiteral(" %1").arg(int(sys_stat_ReadingDeviceData))));
    // The window works on the engine's own storage, not on a copy, so what the batches read is
    // what it shows.
    EXPECT_EQ(w->EchoInfoStorageHolder(), f.Controller->Engine()->EchoInfoStorageHolder());
    EXPECT_TRUE(w->EnabledSelfFileSaveLoadMethods());
    EXPECT_FALSE(w->VisibleSelfFileLoad());
    EXPECT_TRUE(w->EnabledRefreshAtFirstStart());

    f.Controller->ShowDevEchoMapWin();
    // A start may still be waiting in the event queue. Processing the events and then waiting for
    // an idle line gives an unwanted second batch time to appear before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Fix.WaitIdle(10000));
    EXPECT_EQ(f.Starts().size(), 1);
    f.Controller->CloseDevEchoMapWin(true);
}

// The windows are registered here, so a missing echo window can only come from the page mode. The
// controller refuses before it makes the window or starts a batch.
TEST(T400DeviceObjects, WithoutPageModeThereIsNoEchoWindow)
{
    TT400Registration registration;
    TT400OnLine f;
    RegisterT400UiWindows();
    f.Controller->Engine()->SetFastTableByPageReadWriteModeEnabled(false);
    EXPECT_FALSE(f.Controller->IsDeviceSupportedEchoMapWindow());
    f.Controller->ShowDevEchoMapWin();
    EXPECT_EQ(f.Controller->EchoMapWin(), nullptr);
    EXPECT_TRUE(f.Starts().isEmpty());
}

// The window's four requests and its refresh: on an idle network each starts its batch in
// its state; on a busy one nothing goes out, but the window gets the engine's storage back.
TEST(T400DeviceObjects, EchoRequestsStartTheirBatchWhenIdleAndWhileBusyOnlyRebindTheStorage)
{
    TT400Registration registration;
    // The shared check makes the device on the line itself, which is why it takes the fixture and
    // window types and the registration function instead of objects.
    echodeviceobjecttest::ExpectEchoRequestsStartOnlyWhileIdle<TT400OnLine, TT400EchoListMapWForm>(RegisterT400UiWindows);
}

// Writing the info parameters starts a batch only when one is selected for download.
TEST(T400DeviceObjects, TheInfoParameterWriteStartsOnlyWithAParameterToSend)
{
    TT400Registration registration;
    TT400OnLine f;
    RegisterT400UiWindows();
    auto *w = f.ShowEchoWindow<TT400EchoListMapWForm>();
    ASSERT_NE(w, nullptr);
    // Showing the window has already started a batch of its own, so the count is taken here and
    // only compared for a difference.
    const qsizetype before = f.Starts().size();
    // Nothing has been selected for download since the window opened, so the request must end
    // without a start.
    w->OnWriteEchoInfoParamsToDevice(w);
    EXPECT_EQ(f.Starts().size(), before);
    f.Controller->CloseDevEchoMapWin(true);
}

// Every reply refreshes the programming window's status panel as for any device; a
// simulation reply (command 180) rebuilds it once more.
TEST(T400DeviceObjects, ASimulationReplyRebuildsTheStatusPanelOnceMore)
{
    TT400Registration registration;
    TT400OnLine f;
    QStringList log;
    THART_OstT400 *engine = f.Controller->Engine();
    // Both begin at -1 so that the test cannot pass if the modal part never runs: the final check
    // would then compare -1 with 0.
    int deltaSimulation = -1, deltaOther = -1;
    // Puts a fake window under the name the controller will ask for. The name is read now, so
    // nothing that changes the choice of form may happen between this and ShowDevProgWin.
    TDevWindowFactory::Instance().ProgWins.insert(
        f.Controller->ProgWindowClassName(), [&](THART_Generic *, int32_t, int32_t, TParameterHolder *) {
            auto *w = new devharttest::TFakeProgWin(log);
            // Runs while ShowDevProgWin is inside the modal call. The refresh needs an open
            // programming window, so it has to be driven from here and not after the call returns.
            w->OnModal = [&](devharttest::TFakeProgWin &) {
                const auto panels = [&] { return log.count(QStringLiteral("prog panel")); };
                // Command 1 serves as the ordinary reply to measure against. The check is on the
                // difference, so the number of panel refreshes common to all replies may change
                // without breaking it.
                for (auto [cmd, delta] : {std::pair{uint16_t(180), &deltaSimulation}, std::pair{uint16_t(1), &deltaOther}}) {
                    const qsizetype before = panels();
                    // Setting the received command by hand stands for a reply that has just
                    // arrived; UpdateDevProgWinFields looks at it to decide on the extra rebuild.
                    engine->FCmdReceived = cmd;
                    f.Controller->UpdateDevProgWinFields();
                    *delta = int(panels() - before);
                }
                return devwin::mrOk;
            };
            return static_cast<IDevProgWindow *>(w);
        });
    f.Controller->ShowDevProgWin();
    EXPECT_EQ(deltaSimulation, deltaOther + 1);
}

// Only a T400 status form shows the engine's additional status.
TEST(T400DeviceObjects, TheAdditionalStatusHolderGoesOnlyIntoAT400StatusForm)
{
    TT400Registration registration;
    TT400OnLine f;
    RegisterT400UiWindows();
    f.Controller->ShowDevStatusWin();
    auto *w = dynamic_cast<TOstT400DeviceStatusANDErrorForm *>(f.Controller->DeviceStatusWin());
    ASSERT_NE(w, nullptr);
    // Cleared first, because showing the window may already have set the holder. What is found
    // afterwards must then come from the push.
    w->SetAdditionalStatusHolder(nullptr);
    f.Controller->PushStatusToStatusWin();
    // The cast brings the engine's holder to the base type the frame keeps, so that the two
    // pointers can be compared.
    EXPECT_EQ(w->StatusFrame()->DeviceErrorAndStatus(),
              static_cast<TBaseStatusAndErrorHolder *>(f.Controller->Engine()->AdditionalDevStatusAndError()));
    // Closed before the factory entry is replaced, so that the next show asks the factory again
    // and gets the other form.
    f.Controller->CloseDevStatusWin();

    // Another HART 7 status form registered under the name gets nothing.
    TDevWindowFactory::Instance().StatusWins.insert(
        f.Controller->StatusWindowClassName(), [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
            auto *form = new TOstGenDeviceStatusANDErrorWithAStatusHV7Form(Owner, NodeID, DevID);
            // Called on the finished object before it is handed over, as the form's setup is a
            // separate step from its constructor.
            form->AfterConstruction();
            return form;
        });
    f.Controller->ShowDevStatusWin();
    auto *other = dynamic_cast<TOstGenDeviceStatusANDErrorWithAStatusHV7Form *>(f.Controller->DeviceStatusWin());
    ASSERT_NE(other, nullptr);
    other->SetAdditionalStatusHolder(nullptr);
    f.Controller->PushStatusToStatusWin();
    // This form does have a setter for an additional status holder, so the null shows that the
    // controller goes by the form's class and not by what the form could accept.
    EXPECT_EQ(other->StatusFrame()->DeviceErrorAndStatus(), nullptr);
    f.Controller->CloseDevStatusWin();
}

} // namespace t400deviceobjectstest
