// The 3-wire LNG700 engine, the two controllers the registry makes, and the two
// parameter lists they name.

#include "../DeviceRegistryGuard.h"

#include "LNG700EngineTestUtil.h"

#include "DevHartOstLNG700.h"
#include "DevHartWindows.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "HartNetworkTestUtil.h"
#include "MyBaseComboBox.h"
#include "ScriptedDialogService.h"
#include "HARTOstLNG700_3Wire.h"
#include "LNG700Devices.h"
#include "LNG700MeasBlock.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"

#include <gtest/gtest.h>

#include <QIODevice>
#include <QPushButton>
#include <memory>
#include <optional>

using namespace lng700test;
using hartenginetest::ReplyLong;

namespace {

// The fifth value, 19 (0x13), is the device type for which the registry cases below expect the
// 3-wire controller; LngKeyOf puts its argument in the same place.
const TDevice ThreeWireKey{true, 0, 0x004712, 151, 19, 1, 5};

// The device ID has to be set before the engine is used: without it
// RdDeviceVariablesExt_LNG_CMD141 returns false, as the end of BatchesNamesAndInit checks, and
// Answer141 would have no request to answer.
std::unique_ptr<THART_OstLNG700_3Wire> NewThreeWire()
{
    std::unique_ptr<THART_OstLNG700_3Wire> e(NewObject<THART_OstLNG700_3Wire>(nullptr));
    e->SetDeviceIDData(ThreeWireKey);
    return e;
}

// Runs one exchange: the engine is asked for command 141 first and then gets aData as the reply.
// The result is the engine's verdict on that reply, cerr_OK when it was taken. A refused request
// is recorded as a failure but does not stop the helper, so the reply is still handed over.
TComError Answer141(THART_OstLNG700_3Wire &e, const QByteArray &aData)
{
    EXPECT_TRUE(e.RdDeviceVariablesExt_LNG_CMD141());
    return ReplyLong(e, 141, aData);
}

// The reference points into the engine's own measurement block, so it must not outlive the engine.
const TTempSensorItemsMB &SensorsOf(const THART_OstLNG700_3Wire &e) { return *e.GetMeasBlock()->TempSensors(); }

} // namespace

// Readings travel as tenths of a degree Celsius even when the unit code is 33. The engine divides
// by ten and converts only a sensor free of error: 250 gives 25.0, then 25.0 * 9 / 5 + 32 = 77.0.
TEST(LNG700ThreeWire, Cmd141ReadsCelsiusAndConvertsOnlySensorsWithoutError)
{
    struct Case
    {
        const char *Name;
        TReply141 Reply;
        float Value;
        bool Error;
    };
    // The fields used here are the error word first, then the sensor count in fourth place, the
    // unit code and the tenths. The range matters under unit 32 only: 1300 is flagged there but
    // keeps its 130.0, while under unit 33 the same reading becomes 266.0 without an error.
    const Case cases[] = {
        {"unit 33: 25.0 degC shows as 77.0", {0, 0, 0, 1, 33, {250}}, 77.0f, false},
        {"unit 32: 130.0 is beyond the range", {0, 0, 0, 1, 32, {1300}}, 130.0f, true},
        {"unit 32: -55.0 is inside", {0, 0, 0, 1, 32, {-550}}, -55.0f, false},
        {"unit 33: 130.0 degC is not range-checked", {0, 0, 0, 1, 33, {1300}}, 266.0f, false},
        {"unit 33 in error (bit 0) keeps the Celsius value", {0x0001, 0, 0, 1, 33, {250}}, 25.0f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = NewThreeWire();
        // Taken by the last case only. Its first reply leaves one sensor at 0.0 without an error,
        // so the 25.0 and the error flag checked below can only come from the second reply. A new
        // engine has no sensor count yet.
        if (c.Reply.Error & 0x0001) { // a faulted reply keeps the count: give it one sensor first
            ASSERT_EQ(Answer141(*e, Reply141Data({0, 0, 0, 1, 32, {0}})), cerr_OK);
        }
        ASSERT_EQ(Answer141(*e, Reply141Data(c.Reply)), cerr_OK);
        // Stops the test here, because Items(0) is dereferenced in the next lines.
        ASSERT_EQ(SensorsOf(*e).Count(), 1);
        EXPECT_FLOAT_EQ(SensorsOf(*e).Items(0)->Value(), c.Value);
        EXPECT_EQ(SensorsOf(*e).Items(0)->SensErrorOn(), c.Error);
        // The unit code follows the reply even when the value was not converted: the last case
        // reports 33 beside a value of 25.0.
        EXPECT_EQ(SensorsOf(*e).GetTempUnitCode(), c.Reply.Unit);
    }
}

// Bit 11 is 0x0800. It concerns the whole reply, unlike bit 0, which the case table above uses for
// the first sensor.
TEST(LNG700ThreeWire, ErrorBitElevenMarksEverySensorAndKeepsTheCount)
{
    auto e = NewThreeWire();
    // Before a first reply the count is -1, which keeps "not read yet" apart from a device with no
    // sensors.
    EXPECT_EQ(e->GetAktSensorNumber(), -1);
    ASSERT_EQ(Answer141(*e, Reply141Data({0, 0, 0, 3, 32, {100, 200, 300}})), cerr_OK);
    EXPECT_EQ(e->GetAktSensorNumber(), 3);
    // The faulted reply names six sensors where three are known, so a count taken from it would
    // show at once.
    ASSERT_EQ(Answer141(*e, Reply141Data({0x0800, 0, 0, 6, 32, {100, 200, 300, 400, 500, 600}})), cerr_OK);
    EXPECT_EQ(e->GetAktSensorNumber(), 3);
    ASSERT_EQ(SensorsOf(*e).Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SensorsOf(*e).Items(i)->SensErrorOn()) << i;
}

// The 0x0001 stands in the second word, which holds the mode, and not in the error word. The reply
// is therefore a good one with four sensors, and mode 1 still selects none of them.
TEST(LNG700ThreeWire, NoSensorIsEverTheSelectedOne)
{
    auto e = NewThreeWire();
    ASSERT_EQ(Answer141(*e, Reply141Data({0, 0x0001, 0, 4, 32, {10, 20, 30, 40}})), cerr_OK); // mode 1
    EXPECT_EQ(SensorsOf(*e).SelectedSensorIndex(), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(SensorsOf(*e).Items(i)->Selected()) << i;
}

// The refused reply differs from the accepted one in error word, count, unit, readings and
// current. Had the engine stored a field before it checked the length, one of the checks at the
// end would see it.
TEST(LNG700ThreeWire, AShortReplyIsRefusedAndTheValuesAreKept)
{
    auto e = NewThreeWire();
    ASSERT_EQ(Answer141(*e, Reply141Data({0, 0, 0, 2, 32, {215, 220}, 8.5f})), cerr_OK);
    // left(44) cuts off the end of the data, so the length alone is the reason for the refusal.
    EXPECT_EQ(Answer141(*e, Reply141Data({0x0001, 0, 0, 5, 33, {1, 2, 3, 4, 5}, 20.0f}).left(44)),
              cerr_SLAVEERROR);
    EXPECT_EQ(SensorsOf(*e).Count(), 2);
    // 215 tenths from the first reply; the refused one would have given the first sensor a reading
    // of 1 tenth.
    EXPECT_FLOAT_EQ(SensorsOf(*e).Items(0)->Value(), 21.5f);
    EXPECT_FLOAT_EQ(e->GetMeasBlock()->Current(), 8.5f);
    EXPECT_EQ(e->GetMeasBlock()->GetES().error, 0);
}

TEST(LNG700ThreeWire, BatchesNamesAndInit)
{
    auto e = NewThreeWire();
    TFakeLng700 device;
    // The simulated device reports two sensors, which is where the count of 2 after the first walk
    // comes from.
    device.RawTenths = {200, 210};
    e->PrepareMeasBatch();
    // The order is part of the check: 128 goes out before 141. std::ref hands over this very
    // device object, so the walks below share it instead of working on copies.
    EXPECT_EQ(hartenginetest::WalkBatch(*e, std::ref(device)).Sent, (std::vector<uint16_t>{128, 141}));
    EXPECT_EQ(e->GetAktSensorNumber(), 2);
    e->PrepareGetDeviceStatusBatch();
    EXPECT_EQ(hartenginetest::WalkBatch(*e, std::ref(device)).Sent, (std::vector<uint16_t>{141}));
    // Emptied first, so that the list walked next holds nothing but what AddBatchTo_StartInfoBatch
    // puts in.
    e->ClearBatchList();
    e->AddBatchTo_StartInfoBatch();
    EXPECT_EQ(hartenginetest::WalkBatch(*e, std::ref(device)).Sent, (std::vector<uint16_t>{141}));
    EXPECT_EQ(e->GetCommandNameStr(141), QStringLiteral("Read LNG Device variables (EXT)"));
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstLNG700_3Wire"));
    // Init forgets the sensors read so far: the count falls from 2 back to -1.
    e->Init();
    EXPECT_EQ(e->GetAktSensorNumber(), -1);
    // Built without NewThreeWire on purpose, so that no device ID is set and the request has to be
    // refused.
    auto noAddress = std::unique_ptr<THART_OstLNG700_3Wire>(NewObject<THART_OstLNG700_3Wire>(nullptr));
    EXPECT_FALSE(noAddress->RdDeviceVariablesExt_LNG_CMD141());
}

// ================================================================ controllers

namespace {

// A wizard that counts how often it is made and shown.
class TTestWizard : public IDevUserCalWindow
{
public:
    // The counters and the hook are static because the factory function makes the wizards and the
    // tests never hold a pointer to one. They keep their values from test to test, so SetUp resets
    // them.
    static inline int Made = 0;
    static inline int Shown = 0;
    // Runs inside ShowModalForDevice, which lets a test act while the wizard counts as open.
    static inline std::function<void()> DuringShow;
    // Returns at once instead of waiting for a user, so the caller sees a dialog that was opened
    // and ended within one call.
    int ShowModalForDevice(uint8_t) override
    {
        ++Shown;
        if (DuringShow)
            DuringShow();
        return 1;
    }
    void EndModal(int) override {}
    void SetOnWinShow(TDevWinNotify) override {}
    void SetOnWinClose(TDevWinNotify) override {}
    // The only notification that is kept; the show and close ones above are dropped.
    void SetOnWinClosed(TDevWinNotify Value) override { FClosed = std::move(Value); }
    // Deletion is the only place that reports the closing, so a wizard that is never deleted never
    // tells its owner that it is gone.
    ~TTestWizard() override
    {
        if (FClosed)
            FClosed();
    }

private:
    TDevWinNotify FClosed;
};

// Only the type differs between the keys: 0x12 for the 2-wire and 0x13 for the 3-wire.
TDevice LngKeyOf(uint16_t aType) { return TDevice{true, 0, 0x010203, 151, aType, 1, 5}; }

// The family's controller classes registered for the test, and put back at its end.
struct LNG700Controllers : ::testing::Test
{
    hartnettest::TNetFixture Fix{false};
    // Optional, so that the guard can start in SetUp and end in TearDown at chosen points rather
    // than with the fixture object.
    std::optional<devicetest::TRegistrationGuard> Registration;
    void SetUp() override
    {
        // The guard has to exist before RegisterLNG700Devices changes the registry; otherwise the
        // new entries would be part of what it puts back.
        Registration.emplace(QStringList{TDev_HartOstLNG700_2Wire::RegistryClassName(),
                                         TDev_HartOstLNG700_3Wire::RegistryClassName()});
        RegisterLNG700Devices();
        // Starts from an empty factory, so the counting wizard entered next is the only one the
        // tests can get, and only under the 2-wire's window name.
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        TDevWindowFactory::Instance().UserCalWins.insert(
            TDev_HartOstLNG700_2Wire::UserCalWindowName(),
            [](THART_Generic *, int32_t, int32_t, TParameterHolder *) -> IDevUserCalWindow * {
                ++TTestWizard::Made;
                return new TTestWizard;
            });
        TTestWizard::Made = TTestWizard::Shown = 0;
        TTestWizard::DuringShow = nullptr;
    }
    void TearDown() override
    {
        // The hook of a test may hold a reference to its local device, which no longer exists at
        // this point.
        TTestWizard::DuringShow = nullptr;
        Registration.reset();
    }
    // The caller owns the controller. It works on the fixture's network, so it must be destroyed
    // before the fixture; a local variable in the test body sees to that.
    std::unique_ptr<TDev_HartGeneric> Make(uint16_t aType)
    {
        return std::unique_ptr<TDev_HartGeneric>(TDeviceRegistry::Create(LngKeyOf(aType), &Fix.Net, 0, 0));
    }
};

} // namespace

TEST_F(LNG700Controllers, TheRegistryMakesEachVariantsControllerWithItsNames)
{
    struct Case
    {
        uint16_t Type;
        const char *Engine, *ClassName, *List;
        bool Calibration;
        int32_t Parameters;
    };
    // The list names do not follow the type numbers: type 0x12 goes with the V2 list and its 28
    // parameters, type 0x13 with V1 and its 27.
    const Case cases[] = {
        {0x12, "HART_OstLNG700_2Wire", "OstLNG700_2Wire_Device", "DevOstLNG700_V2_ParameterList", true, 28},
        {0x13, "HART_OstLNG700_3Wire", "OstLNG700_3Wire_Device", "DevOstLNG700_V1_ParameterList", false, 27},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ClassName);
        auto device = Make(c.Type);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetClassName(), QString::fromLatin1(c.ClassName));
        EXPECT_EQ(device->GetParameterListResName(), QString::fromLatin1(c.List));
        EXPECT_EQ(device->DeviceCalibrateIsExist(), c.Calibration);
        ASSERT_NE(device->DeviceHARTEngine(), nullptr);
        EXPECT_EQ(device->DeviceHARTEngine()->GetClassName(), QString::fromLatin1(c.Engine));
        EXPECT_EQ(device->DeviceParameterHolder()->Parameters()->Count(), c.Parameters);
    }
}

TEST_F(LNG700Controllers, TheThreeWireNeverOpensAWizard)
{
    auto device = Make(0x13);
    device->ShowDevUserCalWin();
    // Counts the making and not just the showing, so a wizard built and then thrown away would
    // fail as well.
    EXPECT_EQ(TTestWizard::Made, 0);
}

// The outer request makes a wizard, its show runs the hook, and the hook asks again. The inner
// request must end there: if it made a wizard too, that one would run the same hook and the calls
// would nest without end.
TEST_F(LNG700Controllers, ASecondWizardRequestWhileOneIsOpenDoesNothing)
{
    auto device = Make(0x12);
    int closed = 0;
    device->SetOnCalWinClosed([&closed](QObject *, int32_t, int32_t) { ++closed; });
    TTestWizard::DuringShow = [&device] { device->ShowDevUserCalWin(); };
    device->ShowDevUserCalWin();
    EXPECT_EQ(TTestWizard::Made, 1);
    EXPECT_EQ(TTestWizard::Shown, 1);
    // The one wizard has been deleted by the time the outer call returns, and its closing is
    // passed on once.
    EXPECT_EQ(closed, 1);
    // Removed so that the next opening is a plain one without a nested request.
    TTestWizard::DuringShow = nullptr;
    device->ShowDevUserCalWin(); // the first one went: a new one opens
    EXPECT_EQ(TTestWizard::Made, 2);
}

TEST_F(LNG700Controllers, TheOfflineViewerMakesEachVariantsControllerWithItsList)
{
    // Nothing is scripted: the viewer is expected to make both controllers without asking
    // anything.
    TScriptedDialogService dialogs;
    const struct
    {
        const char *Line;
        int32_t Parameters;
        // The number behind the equals sign is the device type in decimal, so 18 is 0x12, the
        // 2-wire, and 19 is 0x13.
        bool TwoWire;
    } rows[] = {{"LNG700_V2=18", 28, true}, {"LNG700_V1=19", 27, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
        const int index = int(viewer->DeviceType_ComboBox->Items().indexOf(QString::fromLatin1(row.Line)));
        // indexOf gives -1 for a missing line, and selecting that would leave the combo box
        // without a choice.
        ASSERT_GE(index, 0);
        viewer->DeviceType_ComboBox->SetItemIndex(index);
        // Qt sends activated for a choice made by the user and not for one set by code, so the
        // test sends it itself.
        emit viewer->DeviceType_ComboBox->activated(index);
        viewer->ApplyGomb->click();
        ASSERT_NE(viewer->Device(), nullptr);
        // Both casts are checked, so a controller of the wrong class fails twice and one of
        // neither class fails too.
        EXPECT_EQ(dynamic_cast<TDev_HartOstLNG700_2Wire *>(viewer->Device()) != nullptr, row.TwoWire);
        EXPECT_EQ(dynamic_cast<TDev_HartOstLNG700_3Wire *>(viewer->Device()) != nullptr, !row.TwoWire);
        EXPECT_EQ(viewer->Device()->DeviceParameterHolder()->Parameters()->Count(), row.Parameters);
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// ================================================================ parameter lists

namespace {

// aLoaded receives the number of items read, or -1 when the resource cannot be opened. A holder
// comes back in both cases, so the caller has to look at aLoaded to tell the two apart. The stream
// lives only until the return.
std::unique_ptr<TParameterHolder> LoadList(const char *aName, int32_t &aLoaded)
{
    auto holder = std::make_unique<TParameterHolder>();
    std::unique_ptr<QIODevice> stream = TParameterListResources::Open(QString::fromLatin1(aName));
    aLoaded = stream ? holder->LoadFromStream(stream.get()) : -1;
    return holder;
}

} // namespace

TEST(LNG700ParameterLists, BothListsLoadAsShipped)
{
    struct Case
    {
        const char *Name;
        int32_t Items;
        qsizetype Messages;
        bool HasP96;
        float P3Value;
        float P1Max;
    };
    // The second number is how many load messages are expected: two for V2 (P3 and P8), one for V1
    // (P8). The 0.0 for P3 in V2 shows that a value below the minimum is reported but still kept
    // as stored.
    const Case cases[] = {
        {"DevOstLNG700_V2_ParameterList", 28, 2, true, 0.0f, 3.0f},
        {"DevOstLNG700_V1_ParameterList", 27, 1, false, 1.0f, 2.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t loaded = 0;
        auto holder = LoadList(c.Name, loaded);
        EXPECT_EQ(loaded, c.Items);
        const TParameterItems *ps = holder->Parameters();
        EXPECT_EQ(ps->Count(), c.Items);
        // On a mismatch the messages themselves are printed, which names the parameter behind the
        // difference.
        EXPECT_EQ(holder->LastLoadMessages().size(), c.Messages) << holder->LastLoadMessages().join('\n').toStdString();
        // The stored values the lists ship below their checked minimums: P3 (V2 only) and P8.
        EXPECT_EQ(holder->LastLoadMessages().filter(QStringLiteral("P3:")).size(), c.Messages - 1);
        EXPECT_EQ(holder->LastLoadMessages().filter(QStringLiteral("P8:")).size(), 1);
        EXPECT_EQ(ps->GetItemIsExist(96), c.HasP96);
        const TParameterItem *p8 = ps->GetItemByPID(8);
        ASSERT_NE(p8, nullptr);
        // Compared as float, because 3.8 has no exact binary form and the float and double nearest
        // to it differ.
        EXPECT_FLOAT_EQ(float(p8->MinValue()), 3.8f);
        EXPECT_EQ(p8->ValueUnitDim(), QStringLiteral("mA"));
        EXPECT_TRUE(p8->ValueUnitDimVisible());
        EXPECT_FLOAT_EQ(float(ps->GetItemByPID(3)->Value()), c.P3Value);
        EXPECT_FLOAT_EQ(float(ps->GetItemByPID(1)->MaxValue()), c.P1Max);
        // The expected flag comes from the list name: P1 is in use in V2 and not in V1.
        EXPECT_EQ(ps->GetItemByPID(1)->Used(), std::string(c.Name).find("V2") != std::string::npos);
        EXPECT_EQ(ps->GetItemByPID(20)->ValueUnitDim(), QStringLiteral("sec"));
        EXPECT_EQ(ps->GetItemByPID(60)->ValueUnitDim(), QStringLiteral("h"));
        EXPECT_FALSE(ps->GetItemByPID(99)->ValueUnitDimVisible());
        EXPECT_FALSE(ps->GetItemByPID(13)->Used());
    }
}
