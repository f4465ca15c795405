// The device controllers with scripted windows, a map translator and the fake line.

#include "DevHartTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "DevHartGeneric.h"
#include "Exceptions.h"
#include "HARTOstGeneric.h"
#include "HartTextStore.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <gtest/gtest.h>

using namespace hartnettest;
using namespace devharttest;

namespace {

// A controller with a list of its own.
class TListController : public TDev_HartGeneric
{
public:
    // The list name can be replaced through the last argument, so that a test can ask for a list
    // that does not exist.
    TListController(QObject *AOwner, int32_t NodeID, int32_t DevID, QString aList = ListName())
        : TDev_HartGeneric(AOwner, NodeID, DevID), FList(std::move(aList))
    {
    }
    static QString ListName() { return QStringLiteral("DevOstT400_ParameterList"); }
    // FList is set only after the base constructor has finished, and a virtual call made from that
    // constructor would not reach this override. The list can therefore be loaded only once
    // construction is over.
    QString GetParameterListResName() const override { return FList; }
    int Applied = 0;
    // Counts the calls and ignores the level, so a test can tell a real change of level from
    // setting the same one again.
    void ApplyUserSecurityLevel(uint8_t) override { ++Applied; }

private:
    QString FList;
};

// The map translator installed for one test.
struct TTextStoreScope
{
    std::shared_ptr<TMapHartTextStore> Store = std::make_shared<TMapHartTextStore>();
    TTextStoreScope(uint32_t native, uint32_t current)
    {
        // Both locales are set before the store is installed. A controller translates its list
        // while it is being created, so this object has to exist, and hold its texts, before
        // AddController is called.
        Store->SetNativeLocaleID(native);
        Store->SetCurrentLocaleID(current);
        SetHartTextStore(Store);
    }
    // Takes the map out again, so that its texts do not reach the tests that follow.
    ~TTextStoreScope() { SetHartTextStore(nullptr); }
};

// The engine builds a request and parses the simulated device's reply to it.
void DevHartReply(THART_Generic &engine, THartSimDevice &device, const std::function<bool()> &build)
{
    // The request has to be built first, because the outgoing frame is what the simulated device
    // answers. A failed ASSERT leaves only this helper: the calling test goes on.
    ASSERT_TRUE(build());
    ASSERT_EQ(engine.Process(SimReplyTo(device, engine.GetOutgoingFrame())), cerr_OK);
}

} // namespace

// Each test gets a new network and new fake windows. Controllers added to Fix.Net get their
// windows from Windows, which keeps a pointer for each kind and a shared Log of what was made,
// shown and freed.
struct DevController : public ::testing::Test
{
    TNetFixture Fix{false};
    TFakeWindows Windows;
};

TEST_F(DevController, CreationBindsTheChangeEventAfterInitAndRegistersTheLink)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart7Key);
    // The default options include the programming window's fields, which need the engine's
    // replies, so the event is bound as soon as the controller exists.
    EXPECT_TRUE(bool(c->DeviceHARTEngine()->OnChange()));
    EXPECT_EQ(c->DeviceHARTEngine()->parent(), &Fix.Net);
    EXPECT_EQ(c->GetUpdateSettingOptions(), TUpdateOptions({uAutoUpdateProgWinFields, uAutoUpdateStatusWinFields}));
    EXPECT_EQ(c->UserSecurityLevel(), 17);
    EXPECT_EQ(c->DeviceParameterHolder()->Parameters()->Count(), 0); // the generic one has no list
    EXPECT_FALSE(c->IsDevicePossibleSaveANDLoadSettings());
    EXPECT_EQ(c->GetDeviceLibVersion(), QLatin1String("1.0.0.0"));

    // The registered link carries the network's state to the status window.
    c->ShowDevStatusWin();
    ASSERT_NE(Windows.Status, nullptr);
    EXPECT_TRUE(Windows.Status->Refresh);
    // Refreshing is offered only while the network is idle: the flag is true when the window
    // opens, false during polling and true again afterwards.
    Fix.Net.SetSystemStatus(sys_stat_NetworkPolling);
    EXPECT_FALSE(Windows.Status->Refresh);
    Fix.Net.SetSystemStatus(sys_stat_IDLE);
    EXPECT_TRUE(Windows.Status->Refresh);

    // Only the status refresh on: the change event is unbound.
    c->SetUpdateSettingOptions({uAutoUpdateStatusWinFields});
    EXPECT_FALSE(bool(c->DeviceHARTEngine()->OnChange()));
    // The options passed replace the earlier set and are not added to it. That is why the status
    // option alone unbound the event, although the default set also had the programming window's
    // option, and why the trend option binds it again.
    c->SetUpdateSettingOptions({uAutoUpdateTrendWinFields});
    EXPECT_TRUE(bool(c->DeviceHARTEngine()->OnChange()));
}

TEST_F(DevController, TheParameterListLoadsAndTranslatesByKey)
{
    // Native locale 1 and current locale 2 differ, so the list is translated during creation. The
    // texts must be in the store before AddController.
    TTextStoreScope texts(1, 2);
    const QString name = TListController::ListName();
    // A key is the list name, ".P", the number padded to two digits and the field: number 5 gives
    // DevOstT400_ParameterList.P05_Name.
    texts.Store->SetText(name + QStringLiteral(".P05_Name"), QStringLiteral("Fünf"));
    texts.Store->SetText(name + QStringLiteral(".P05_Description"), QStringLiteral("Die fünfte"));
    texts.Store->SetText(name + QStringLiteral(".P06_Description"), QStringLiteral("Nur Beschreibung"));
    auto *c = Fix.Net.AddController<TListController>(Hart5Key);
    TParameterItems *items = c->DeviceParameterHolder()->Parameters();
    ASSERT_GT(items->Count(), 10);
    EXPECT_TRUE(c->IsDevicePossibleSaveANDLoadSettings());
    EXPECT_EQ(c->LoadedLanguageID(), 2u);
    EXPECT_EQ(items->GetItemByPID(5)->Name(), QStringLiteral("Fünf"));
    EXPECT_EQ(items->GetItemByPID(5)->Description(), QStringLiteral("Die fünfte"));
    TParameterItem *six = items->GetItemByPID(6);
    // Number 6 has a text for its description only. Each field is looked up by itself, so the
    // missing name leaves the list's own name standing instead of emptying it.
    EXPECT_NE(six->Name(), QString());
    EXPECT_EQ(six->Description(), QLatin1String("Nur Beschreibung"));
    EXPECT_EQ(c->Applied, 1); // creation applies the normal user's level once
    // 17 is already the level in force, so nothing is applied and the count stays at 1. The change
    // to 51 raises it to 2.
    c->SetUserSecurityLevel(17);
    EXPECT_EQ(c->Applied, 1);
    c->SetUserSecurityLevel(51);
    EXPECT_EQ(c->Applied, 2);
}

TEST_F(DevController, TranslationSkipsUnnumberedAndUntranslatedItemsAndRunsOnlyOnANewLocale)
{
    // The current locale equals the native one, so creation records language 1 and leaves the
    // list's own texts alone.
    TTextStoreScope texts(1, 1);
    const QString name = TListController::ListName();
    auto *c = Fix.Net.AddController<TListController>(Hart5Key);
    EXPECT_EQ(c->LoadedLanguageID(), 1u); // native texts: nothing translated
    TParameterItems *items = c->DeviceParameterHolder()->Parameters();
    TParameterItem *unnumbered = items->Add();
    // -1 marks an item without a number. The text stored below under ".P-1_Name" is bait: it would
    // show up in this item if the number were turned into a key without a check.
    unnumbered->SetParameterNumberID(-1);
    unnumbered->SetName(QStringLiteral("Own"));
    unnumbered->SetDescription(QStringLiteral("Own text"));
    // Number 7 gets no texts at all. Its present name and description are kept to show later that
    // a translation run does not touch them.
    const QString sevenName = items->GetItemByPID(7)->Name();
    const QString sevenDescription = items->GetItemByPID(7)->Description();
    texts.Store->SetText(name + QStringLiteral(".P-1_Name"), QStringLiteral("X"));
    texts.Store->SetText(name + QStringLiteral(".P05_Name"), QStringLiteral("Cinq"));

    c->RefreshResourceStringValues(); // same locale: nothing
    EXPECT_NE(items->GetItemByPID(5)->Name(), QLatin1String("Cinq"));

    // The loaded language is 1, so changing to 3 is what starts a run. The text for number 5 was
    // in the store before, but had no effect until now.
    texts.Store->SetCurrentLocaleID(3);
    c->RefreshResourceStringValues();
    EXPECT_EQ(items->GetItemByPID(5)->Name(), QLatin1String("Cinq"));
    EXPECT_EQ(unnumbered->Name(), QLatin1String("Own"));
    EXPECT_EQ(unnumbered->Description(), QLatin1String("Own text"));
    EXPECT_EQ(items->GetItemByPID(7)->Name(), sevenName);
    EXPECT_EQ(items->GetItemByPID(7)->Description(), sevenDescription);

    // A changed text alone does not start a run: with locale 3 already loaded, number 5 keeps
    // "Cinq". The change back to 1 picks up "Cinque", so a return to the native locale reads the
    // store as well.
    texts.Store->SetText(name + QStringLiteral(".P05_Name"), QStringLiteral("Cinque"));
    c->RefreshResourceStringValues(); // still locale 3
    EXPECT_EQ(items->GetItemByPID(5)->Name(), QLatin1String("Cinq"));
    texts.Store->SetCurrentLocaleID(1);
    c->RefreshResourceStringValues();
    EXPECT_EQ(items->GetItemByPID(5)->Name(), QLatin1String("Cinque"));
    EXPECT_EQ(c->LoadedLanguageID(), 1u);
}

TEST_F(DevController, AMissingParameterListIsALogLineAndAnEmptyContainer)
{
    // Made directly and not through AddController, since the test has to pass its own list name.
    // The test therefore also deletes the controller itself, while the network still exists.
    auto *c = NewObject<TListController>(&Fix.Net, 7, 0, QStringLiteral("DevNoSuch_ParameterList"));
    EXPECT_EQ(c->DeviceParameterHolder()->Parameters()->Count(), 0);
    EXPECT_TRUE(Fix.Line.LogLines().contains(
        QStringLiteral("ERR Parameters data Resource not found! (DevNoSuch_ParameterList)")));
    delete c;
}

TEST_F(DevController, TheMakerControllerLoadsItsPlaceholderList)
{
    auto *c = Fix.Net.AddController<TDev_HartOstGeneric>(Hart5Key);
    EXPECT_EQ(c->GetParameterListResName(), QLatin1String("DevOstGeneric_ParameterList"));
    // The authored placeholder: the numbered parameters the example maker device answers.
    const TParameterItems *items = c->DeviceParameterHolder()->Parameters();
    ASSERT_EQ(items->Count(), 3);
    // Items are looked up by parameter number and not by position: 12 is the number of one of just
    // three items.
    for (int number : {0, 3, 12}) {
        const TParameterItem *item = items->GetItemByPID(number);
        ASSERT_NE(item, nullptr) << number;
        EXPECT_TRUE(item->Used());
        EXPECT_EQ(item->ValueType(), t_pvalue_single);
        EXPECT_EQ(item->ValueDecimalNum(), 3);
        EXPECT_EQ(item->SecurityLevel(), 0);
        EXPECT_FALSE(item->MaxValueCheck());
        EXPECT_FALSE(item->MinValueCheck());
        // The caption is "P" and the number padded with zeros to two digits: 0 gives P00, 3 gives
        // P03 and 12 gives P12.
        EXPECT_EQ(item->ShortCaption(), QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(c->GetClassName(), QLatin1String("OstGeneric_Device"));
    // Filtering by part of the line catches a missing list of whatever name.
    EXPECT_TRUE(Fix.Line.LogLines().filter(QStringLiteral("Resource not found")).isEmpty());
}

TEST_F(DevController, ASecondProgWinShowDoesNothingAndTheLevelSurvivesTheWindow)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart5Key);
    QStringList events;
    c->SetOnPrgWinShow([&](QObject *, int32_t n, int32_t d) { events << QStringLiteral("show %1 %2").arg(n).arg(d); });
    // OnProgMade runs when the controller makes the window, before the modal show. It is the place
    // to install OnModal, which plays the user's part while ShowDevProgWin is still waiting.
    Windows.OnProgMade = [&](TFakeProgWin &w) {
        w.OnModal = [&](TFakeProgWin &win) {
            c->ShowDevProgWin(); // already shown: nothing
            // The level is changed in the window only. The controller has to read it back before
            // the window is freed, or the 51 would be lost.
            win.Level = 51;
            return devwin::mrOk;
        };
    };
    c->ShowDevProgWin();
    // One window made, shown and freed: the nested show would have added a second "prog generic"
    // line. The controller hands its level, 17, to the window before the modal show.
    EXPECT_EQ(Windows.Log, QStringList({"prog generic 7 0", "prog modal 0 level 17", "prog freed"}));
    EXPECT_EQ(events, QStringList({"show 7 0"}));
    EXPECT_EQ(c->UserSecurityLevel(), 51);
    EXPECT_EQ(c->DeviceProgWin(), nullptr);

    Windows.Log.clear();
    // The handler is removed so that the second show changes nothing. It makes a new window, and
    // the level of 51 in its log line can only come from the controller.
    Windows.OnProgMade = {};
    c->ShowDevProgWin();
    EXPECT_EQ(Windows.Log, QStringList({"prog generic 7 0", "prog modal 0 level 51", "prog freed"}));
}

TEST_F(DevController, ParametersEndUnchangedAndUncheckedAfterTheModalShowEvenWhenItThrows)
{
    // The controller with a list is used here because the generic one has no parameters to mark.
    auto *c = Fix.Net.AddController<TListController>(Hart5Key);
    TParameterItems *items = c->DeviceParameterHolder()->Parameters();
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        // Both marks are set again in each pass, because the show in the first pass has already
        // cleared them.
        items->GetItemByPID(5)->SetValueChanged(true);
        items->SetPCheckedState(5, true);
        Windows.OnProgMade = [&](TFakeProgWin &w) {
            w.OnModal = [throws](TFakeProgWin &) -> int {
                // The exception must not leave ShowDevProgWin. It ends as an error line in the
                // log, and the marks are cleared and the window is dropped just as after a normal
                // end.
                if (throws)
                    throw Exception(QStringLiteral("window broke"));
                return devwin::mrOk;
            };
        };
        c->ShowDevProgWin();
        EXPECT_FALSE(items->GetItemByPID(5)->ValueChanged());
        EXPECT_FALSE(items->GetPCheckedState(5));
        EXPECT_EQ(c->DeviceProgWin(), nullptr);
    }
    EXPECT_TRUE(Fix.Line.LogLines().contains(QStringLiteral("ERR window broke")));
}

TEST_F(DevController, ClosingTheProgWinDuringItsModalShowEndsItAndFreesItOnce)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart5Key);
    Windows.OnProgMade = [&](TFakeProgWin &w) {
        w.OnModal = [&](TFakeProgWin &) {
            // The close comes while ShowDevProgWin is still on the stack and has yet to use the
            // window. It may only end the modal state here, which the log shows as "prog end 2".
            c->CloseDevProgWin();
            return devwin::mrCancel;
        };
    };
    c->ShowDevProgWin();
    EXPECT_EQ(Windows.Log.filter(QStringLiteral("prog end")), QStringList({"prog end 2"}));
    // Both the close and the end of the modal show lead to the window's release, so exactly one
    // "freed" line is allowed.
    EXPECT_EQ(Windows.Log.filter(QStringLiteral("freed")).size(), 1);
    EXPECT_EQ(c->DeviceProgWin(), nullptr);
}

TEST_F(DevController, RepliesRefreshTheProgWinByCommand)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart5Key);
    THART_Generic *e = c->DeviceHARTEngine();
    Windows.OnProgMade = [&](TFakeProgWin &w) {
        w.OnModal = [&](TFakeProgWin &) {
            // The replies are fed inside the modal show because the window exists only that long.
            DevHartReply(*e, Fix.Sim, [e] { return e->RdMessage(); });
            DevHartReply(*e, Fix.Sim, [e] { return e->RdTagDescDate(); });
            DevHartReply(*e, Fix.Sim, [e] { return e->RdPrimaryVariable(); });
            return devwin::mrOk;
        };
    };
    c->ShowDevProgWin();
    // The first two lines, the making and the modal show, are skipped. Every reply refreshes the
    // panel, and the message and tag replies also refresh their own fields: 2 + 2 + 1 = 5 lines.
    // The final "prog freed" is left out.
    EXPECT_EQ(Windows.Log.mid(2, 5),
              QStringList({"prog panel", "prog message", "prog panel", "prog tag", "prog panel"}));
}

TEST_F(DevController, WithTheMeasOptionOnlyMeasuredValueRepliesRefreshTheMeasWindow)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart7Key);
    // The simulated device takes over the address, revision, type and number from the key, so that
    // it answers as the device this controller was added for.
    Fix.Sim.PollingAddress = Hart7Key.Saddress;
    Fix.Sim.HARTRevision = 7;
    Fix.Sim.DeviceType = Hart7Key.DevTypeID;
    Fix.Sim.DeviceID = Hart7Key.DevID;
    THART_Generic *e = c->DeviceHARTEngine();
    ASSERT_EQ(c->ShowDevMeasWin(10, 20, 0, 0), Windows.Meas);
    EXPECT_EQ(Windows.Meas->Switch, c->MyHandle());
    c->SetUpdateSettingOptions({uAutoUpdateMeasWinFields});
    // A status reply carries no measured values, so it leaves the count at 0 even with the option
    // on. The current and variables reply then raises it to 1.
    DevHartReply(*e, Fix.Sim, [e] { return e->RdAllAdditionalTransmitteStatus(); });
    EXPECT_EQ(Windows.Meas->Refreshes, 0);
    DevHartReply(*e, Fix.Sim, [e] { return e->RdCurrAndFourDVar(); });
    EXPECT_EQ(Windows.Meas->Refreshes, 1);
    // Without the option an explicit call refreshes whatever came last.
    c->SetUpdateSettingOptions({uAutoUpdateProgWinFields});
    // With the option off the reply itself refreshes nothing. The count goes from 1 to 2 through
    // the explicit call alone, although the last reply was a status one.
    DevHartReply(*e, Fix.Sim, [e] { return e->RdAllAdditionalTransmitteStatus(); });
    c->UpdateDevMeasWinFields();
    EXPECT_EQ(Windows.Meas->Refreshes, 2);

    // The error mode follows the exchange's state, whatever its text says.
    c->UpdateDevMeasWinErrorMode(THARTExchangeFault()); // no reply
    EXPECT_TRUE(Windows.Meas->ErrorMode);
    c->UpdateDevMeasWinErrorMode(e->LastReplyFault()); // the good reply above
    EXPECT_FALSE(Windows.Meas->ErrorMode);
    // Starts from the good reply and changes one field, so the response code alone must turn the
    // error mode on. The damaged copy below does the same with the frame error.
    THARTExchangeFault refused = e->LastReplyFault();
    refused.Codes.ResponsesCMD = HART_RC_WriteProtected;
    c->UpdateDevMeasWinErrorMode(refused);
    EXPECT_TRUE(Windows.Meas->ErrorMode);
    THARTExchangeFault damaged = e->LastReplyFault();
    damaged.FrameError = hferr_CRC;
    c->UpdateDevMeasWinErrorMode(damaged);
    EXPECT_TRUE(Windows.Meas->ErrorMode);
    c->CloseDevMeasWin();
    EXPECT_EQ(c->DeviceMeasWin(), nullptr);
}

TEST_F(DevController, Hart5HasAStatusWindowOnlyUnderTheMakerController)
{
    auto *generic = Fix.Net.AddController<TDev_HartGeneric>(Hart5Key);
    EXPECT_FALSE(generic->IsDeviceHasStatusWindow());
    // Without a status window for this class and revision the switch does nothing: no window, and
    // no attempt at making one in the log.
    generic->StatusWinSwitch(1);
    EXPECT_EQ(generic->DeviceStatusWin(), nullptr);
    EXPECT_TRUE(Windows.Log.filter(QStringLiteral("status")).isEmpty());

    auto *maker = Fix.Net.AddController<TDev_HartOstGeneric>(Hart5Key);
    EXPECT_TRUE(maker->IsDeviceHasStatusWindow());
    maker->StatusWinSwitch(1);
    ASSERT_NE(maker->DeviceStatusWin(), nullptr);
    EXPECT_EQ(Windows.Log.filter(QStringLiteral("status")), QStringList({"status ost"}));
    // Opening the window fills it at once. For HART 5 under the maker controller this is one maker
    // status push and no additional status push.
    EXPECT_EQ(Windows.Status->ErrStatPushes, 1);
    EXPECT_EQ(Windows.Status->AdditionalPushes, 0);
    EXPECT_EQ(maker->StatusWinShowingQuery(), 1);
    Windows.Status->Shown = false; // hidden, still there
    // The query answers whether the window is showing, not whether it exists.
    EXPECT_EQ(maker->StatusWinShowingQuery(), 0);
    // Only 1 and 0 act on the window here: 1 shows it and 0 removes it. Another value, such as 7,
    // leaves it as it is.
    maker->StatusWinSwitch(7);
    EXPECT_NE(maker->DeviceStatusWin(), nullptr);
    maker->StatusWinSwitch(0);
    EXPECT_EQ(maker->DeviceStatusWin(), nullptr);
    EXPECT_EQ(maker->StatusWinShowingQuery(), 0);
}

TEST_F(DevController, AStatusWindowThatCannotBeMadeIsALogLine)
{
    // The fake factory now returns no status window. The switch must turn this into a log line and
    // leave the controller without a window, with no exception reaching the caller.
    Windows.MakeStatus = false;
    auto *c = Fix.Net.AddController<TDev_HartOstGeneric>(Hart5Key);
    EXPECT_NO_THROW(c->StatusWinSwitch(1));
    EXPECT_EQ(c->DeviceStatusWin(), nullptr);
    EXPECT_TRUE(Fix.Line.LogLines().contains(QStringLiteral("ERR Device Status Window Create Error!")));
}

TEST_F(DevController, TheStatusWindowsCloseMakesTheMeasWindowRereadItsSwitch)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart7Key);
    c->ShowDevMeasWin(0, 0, 0, 0);
    c->ShowDevStatusWin();
    ASSERT_NE(Windows.Status, nullptr);
    EXPECT_EQ(Windows.Status->AdditionalPushes, 1);
    // The window gets the engine's own status object, so later replies change what the window
    // reads.
    EXPECT_EQ(Windows.Status->Holder, c->DeviceHARTEngine()->GetAdditionalTransmitterStatusAndError());
    // Closing hides the window but does not free it. The controller hears of it and has the
    // measured value window read its switch again, which clears the status box.
    Windows.Status->Close(); // the user closes it
    EXPECT_EQ(Windows.Meas->SwitchReads, 1);
    EXPECT_FALSE(Windows.Meas->StatusBox);
    // The window announces its own end, and the controller must drop its pointer, or it would go
    // on using a deleted window.
    delete Windows.Status; // it goes by itself: the controller forgets it
    EXPECT_EQ(c->DeviceStatusWin(), nullptr);
}

TEST_F(DevController, TheTrendWindowHidesOrGoesUnlessTheUserKeepsARecording)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart5Key);
    QStringList events;
    c->SetOnTrendWinShow([&](QObject *, int32_t, int32_t) { events << "show"; });
    c->SetOnTrendWinHide([&](QObject *, int32_t, int32_t) { events << "hide"; });
    c->SetOnTrendWinClosed([&](QObject *, int32_t, int32_t) { events << "closed"; });
    // With no window yet there is nothing to close: the answer is false and no event is sent.
    EXPECT_FALSE(c->CloseDevTrendWin(false));
    ASSERT_EQ(c->ShowDevTrendWin(), Windows.Trend);
    EXPECT_EQ(Windows.Trend->Setting, twcs_WinCloseHide);
    // With false the window is only hidden and still belongs to the controller. With true, further
    // down, it is freed.
    EXPECT_TRUE(c->CloseDevTrendWin(false));
    EXPECT_FALSE(Windows.Trend->Shown);
    Windows.Trend->Recording = true;
    // While a recording runs, the user is asked first. Without a yes the call returns false, the
    // window stays and no event is sent, so the list at the end holds just one "closed".
    EXPECT_FALSE(c->CloseDevTrendWin(true));
    EXPECT_EQ(c->DeviceTrendWin(), Windows.Trend);
    Windows.Trend->AnswerYes = true;
    EXPECT_TRUE(c->CloseDevTrendWin(true));
    EXPECT_EQ(c->DeviceTrendWin(), nullptr);
    EXPECT_EQ(events, QStringList({"show", "hide", "closed"}));
}

TEST_F(DevController, StatusRefreshIsOneCommand128OnlyWhileTheNetworkIsIdle)
{
    Fix.Rec.Attach(Fix.Net);
    Fix.Sim = hartosttest::OstSimDevice();
    auto *c = Fix.Net.AddController<TDev_HartOstGeneric>(Hart5Key);
    c->ShowDevStatusWin();
    ASSERT_NE(Windows.Status, nullptr);
    ASSERT_TRUE(Windows.Status->OnRefresh);
    // The request names node 7 and device index 1, but this controller has index 0, so it is not
    // its own.
    Windows.Status->OnRefresh(7, 1); // another device's request
    Fix.Net.SetSystemStatus(sys_stat_NetworkPolling);
    Windows.Status->OnRefresh(7, 0);
    Fix.Net.SetSystemStatus(sys_stat_IDLE);
    // Covers both refused requests: the one for another device and the one made during polling.
    // Neither may put a byte on the line or wait there for the network to become idle.
    EXPECT_TRUE(Fix.Line.Written.isEmpty());

    // Opening the window has already pushed once, so the later check compares with this number and
    // not with zero.
    const int pushes = Windows.Status->ErrStatPushes;
    Windows.Status->OnRefresh(7, 0);
    ASSERT_TRUE(Fix.WaitIdle());
    EXPECT_EQ(Fix.Line.WrittenCommands(), QList<uint16_t>({128}));
    EXPECT_EQ(Fix.Rec.Only(QStringLiteral("start")),
              QStringList({QStringLiteral("start 0 1 %1").arg(int(sys_stat_GetDevSTATUS))}));
    EXPECT_GT(Windows.Status->ErrStatPushes, pushes);
}

TEST_F(DevController, FreeingTheControllerFreesItsWindowsWithoutTheTrendEvents)
{
    auto *c = Fix.Net.AddController<TDev_HartGeneric>(Hart7Key);
    int closed = 0;
    c->SetOnTrendWinClosed([&](QObject *, int32_t, int32_t) { ++closed; });
    c->ShowDevTrendWin();
    c->ShowDevMeasWin(0, 0, 0, 0);
    c->ShowDevStatusWin();
    Fix.Net.Devices_FreeAll();
    // The closed event belongs to closing the window. Freeing the controller takes the window away
    // without it, so a listener is not called during the teardown.
    EXPECT_EQ(closed, 0);
    // The network's state change no longer reaches a freed controller's link.
    Fix.Net.SetSystemStatus(sys_stat_NetworkPolling);
    // No value is checked here: a link left registered would be called on a deleted controller.
    Fix.Net.SetSystemStatus(sys_stat_IDLE);
}

namespace {

// Close only hides this fake; its destructor is what reports the end. This lets a test delete the
// window from outside and see whether the controller forgets it.
class TFakeMarkersWin : public IDevMarkersWindow
{
public:
    ~TFakeMarkersWin() override
    {
        // The handler is empty until the controller sets one, and calling an empty std::function
        // throws, which a destructor must not do.
        if (OnClosed)
            OnClosed();
    }
    void Show() override { Shown = true; }
    void Close() override { Shown = false; }
    bool Showing() const override { return Shown; }
    void SetOnWinClosed(TDevWinNotify Value) override { OnClosed = std::move(Value); }
    bool Shown = false;
    TDevWinNotify OnClosed;
};

// Unlike the markers fake, this one never calls OnClosed itself, so the test calls the handler by
// hand. It starts minimized to make a missing ShowNormal visible.
class TFakeEchoWin : public IDevEchoMapWindow
{
public:
    void Show() override { Shown = true; }
    void Close() override
    {
        Shown = false;
        ++Closes;
    }
    bool Showing() const override { return Shown; }
    bool IsMinimized() const override { return Minimized; }
    void ShowNormal() override { Minimized = false; }
    bool IsModal() const override { return false; }
    void SetModalResult(int) override {}
    void SetOnWinShow(TDevWinNotify) override {}
    void SetOnWinClosed(TDevWinNotify Value) override { OnClosed = std::move(Value); }
    void SetRefreshEnabled(bool Value) override { Refresh = Value; }
    void SetUserSecurityLevel(uint8_t) override {}
    void SetCaption(const QString &Value) override { Caption = Value; }
    void SetOnRefreshGomb(TDevWinNotify Value) override { OnRefreshGomb = std::move(Value); }
    bool Shown = false, Minimized = true, Refresh = false;
    int Closes = 0;
    QString Caption;
    TDevWinNotify OnClosed, OnRefreshGomb;
};

// A family with a markers and an echo map window.
class TEchoFamilyController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    bool IsDeviceHasMarkersWindow() const override { return true; }
    bool IsDeviceHasEchoMapWindow() const override { return true; }
    void ReadDevEchoMapData() override { ++Reads; }
    // These pointers give the test the fake's own type. They are not reset when a window is freed,
    // so after that only the controller may be asked.
    TFakeMarkersWin *Markers = nullptr;
    TFakeEchoWin *Echo = nullptr;
    int Reads = 0;

protected:
    // One object goes into both fields: the base class works through FMarkersWindow, the test
    // through Markers.
    void CreateDevMarkersWin() override { FMarkersWindow = Markers = new TFakeMarkersWin; }
    void CreateDevEchoMapWin() override { FEchoMapWindow = Echo = new TFakeEchoWin; }
};

} // namespace

TEST_F(DevController, FamilyMarkersAndEchoMapWindowsFollowTheirLifeCycles)
{
    TDevice key = Hart5Key;
    auto *c = Fix.Net.AddController<TEchoFamilyController>(key);
    // The tag is set before the window is shown because it becomes the end of the echo map's
    // caption.
    c->DeviceHARTEngine()->SetTag(QStringLiteral("TANK1"));
    c->ShowDevMarkersWin();
    ASSERT_NE(c->Markers, nullptr);
    EXPECT_TRUE(c->IsDeviceShowingMarkersWindow());
    c->CloseDevMarkersWin(); // closed, not freed
    EXPECT_EQ(c->MarkersWin(), c->Markers);
    EXPECT_FALSE(c->IsDeviceShowingMarkersWindow());
    delete c->Markers; // it goes by itself
    EXPECT_EQ(c->MarkersWin(), nullptr);

    c->ShowDevEchoMapWin();
    ASSERT_NE(c->Echo, nullptr);
    // The node is padded to two digits, so 7 becomes [07]. The device's numbers follow in
    // brackets, and then the tag.
    EXPECT_EQ(c->Echo->Caption, QStringLiteral("Echo map - Node [07] - [97.10.123456] TANK1"));
    EXPECT_TRUE(c->Echo->Refresh);
    EXPECT_FALSE(c->Echo->Minimized);
    EXPECT_TRUE(c->IsDeviceShowingEchoMapWindow());
    Fix.Net.SetSystemStatus(sys_stat_NetworkPolling);
    EXPECT_FALSE(c->Echo->Refresh);
    Fix.Net.SetSystemStatus(sys_stat_IDLE);
    EXPECT_TRUE(c->Echo->Refresh);
    c->Echo->OnRefreshGomb();
    EXPECT_EQ(c->Reads, 1);
    // The handler is called while the window still shows. The controller answers by closing it
    // once and keeps the object; only CloseDevEchoMapWin(true) below gives it up.
    c->Echo->OnClosed(); // still showing: closed, kept
    EXPECT_EQ(c->Echo->Closes, 1);
    EXPECT_TRUE(c->IsDeviceEchoMapCreatedOk());
    c->CloseDevEchoMapWin(true);
    EXPECT_FALSE(c->IsDeviceEchoMapCreatedOk());
}

namespace {

// A family that finds its markers and echo map windows by class name.
class TByNameFamilyController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    bool IsDeviceHasMarkersWindow() const override { return true; }
    bool IsDeviceHasEchoMapWindow() const override { return true; }

protected:
    void CreateDevMarkersWin() override
    {
        // Make looks for a creator under the class name and passes it the remaining arguments.
        // With none registered the field stays null, which the show call reports as an error. The
        // cast gives the owner the creators' parameter type.
        FMarkersWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MarkersWins,
                                                 QStringLiteral("TByNameMarkersForm"), static_cast<QObject *>(this),
                                                 FMyNodeID, FMyDevID);
    }
    void CreateDevEchoMapWin() override
    {
        FEchoMapWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().EchoMapWins,
                                                 QStringLiteral("TByNameEchoForm"), static_cast<QObject *>(this),
                                                 FMyNodeID, FMyDevID);
    }
};

} // namespace

TEST_F(DevController, FamilyWindowsAreFoundByClassNameAndNoneRegisteredIsTheWindowError)
{
    auto *c = Fix.Net.AddController<TByNameFamilyController>(Hart5Key);
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    // Nothing under the names (another name does not count): no window, the error line.
    factory.EchoMapWins.insert(QStringLiteral("TOtherEchoForm"), [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * {
        // Fails the test if the lookup falls back to another class's creator.
        ADD_FAILURE() << "another class's window was made";
        return nullptr;
    });
    c->ShowDevMarkersWin();
    c->ShowDevEchoMapWin();
    EXPECT_EQ(c->MarkersWin(), nullptr);
    EXPECT_EQ(c->EchoMapWin(), nullptr);
    EXPECT_TRUE(Fix.Line.LogLines().contains(QStringLiteral("ERR Device Markers Window Create Error!")));
    EXPECT_TRUE(Fix.Line.LogLines().contains(QStringLiteral("ERR Device EchoMap Window Create Error!")));

    // Registered: made for the controller, its node and its device index, and shown.
    QObject *owner = nullptr;
    // The start values of -1 match neither the node, 7, nor the device index, 0, so the checks
    // below pass only if the creator really received both.
    int32_t node = -1, device = -1;
    factory.MarkersWins.insert(QStringLiteral("TByNameMarkersForm"),
                               [&](QObject *o, int32_t n, int32_t d) -> IDevMarkersWindow * {
                                   owner = o, node = n, device = d;
                                   return new TFakeMarkersWin;
                               });
    factory.EchoMapWins.insert(QStringLiteral("TByNameEchoForm"),
                               [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * { return new TFakeEchoWin; });
    // The earlier failure must not stick: the same controller tries again and now finds the
    // creators.
    c->ShowDevMarkersWin();
    c->ShowDevEchoMapWin();
    EXPECT_EQ(owner, c);
    EXPECT_EQ(node, c->MyNodeID());
    EXPECT_EQ(device, c->MyDevID());
    auto *markers = dynamic_cast<TFakeMarkersWin *>(c->MarkersWin());
    ASSERT_NE(markers, nullptr);
    EXPECT_TRUE(markers->Shown);
    auto *echo = dynamic_cast<TFakeEchoWin *>(c->EchoMapWin());
    ASSERT_NE(echo, nullptr);
    EXPECT_TRUE(echo->Shown);
}

namespace {

// A family that names its programming and status windows and leaves the others to the
// maker's windows.
class TNamedWindowsController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    // A class that gives a name here gets its window from the factory entry of that name or not at
    // all.
    QString ProgWindowClassName() const override { return QStringLiteral("TNamedPrgWForm"); }
    QString StatusWindowClassName() const override { return QStringLiteral("TNamedStatusForm"); }
};

} // namespace

TEST_F(DevController, NamedWindowsComeOnlyFromTheirNamesAndUnnamedOnesAreTheMakersWindows)
{
    auto *c = Fix.Net.AddController<TNamedWindowsController>(Hart5Key);
    TDevWindowFactory &factory = TDevWindowFactory::Instance();

    // Nothing registered under the names: no window, and not the maker's one instead.
    c->ShowDevProgWin();
    c->StatusWinSwitch(1);
    EXPECT_EQ(c->DeviceStatusWin(), nullptr);
    // The maker's fake window writes a "prog" line when made, so an empty list proves that it did
    // not step in for the missing name.
    EXPECT_TRUE(Windows.Log.filter(QStringLiteral("prog")).isEmpty());
    EXPECT_TRUE(Windows.Log.filter(QStringLiteral("status")).isEmpty());
    EXPECT_TRUE(Fix.Line.LogLines().contains(QStringLiteral("ERR Device Status Window Create Error!")));

    // The unnamed windows are the maker's.
    IDevMeasWindow *meas = c->ShowDevMeasWin(10, 20, 0, 0);
    EXPECT_EQ(meas, Windows.Meas);
    // The meas and trend windows have no name of their own here, so the maker's fakes are used:
    // node 7, device index 0, at the position 10,20 passed in.
    EXPECT_EQ(Windows.Log.filter(QStringLiteral("meas")), QStringList({"meas ost 7 0 at 10,20"}));
    IDevTrendWindow *trend = c->ShowDevTrendWin();
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend, Windows.Trend);

    // Registered: made from the name for the controller's engine, node and device index.
    QObject *owner = nullptr;
    // A programming window's creator receives the engine as owner, while a status window's creator
    // receives the controller. The fake writes to the shared log, so its modal show and release
    // can be followed there.
    factory.ProgWins.insert(QStringLiteral("TNamedPrgWForm"),
                            [&](THART_Generic *o, int32_t n, int32_t d, TParameterHolder *) -> IDevProgWindow * {
                                owner = o;
                                Windows.Log << QStringLiteral("prog named %1 %2").arg(n).arg(d);
                                return new TFakeProgWin(Windows.Log);
                            });
    factory.StatusWins.insert(QStringLiteral("TNamedStatusForm"), [&](QObject *o, int32_t, int32_t) -> IDevStatusWindow * {
        EXPECT_EQ(o, c);
        return new TFakeStatusWin;
    });
    c->ShowDevProgWin();
    EXPECT_EQ(owner, c->DeviceHARTEngine());
    EXPECT_EQ(Windows.Log.filter(QStringLiteral("prog")),
              QStringList({"prog named 7 0", "prog modal 0 level 17", "prog freed"}));
    c->StatusWinSwitch(1);
    EXPECT_NE(dynamic_cast<TFakeStatusWin *>(c->DeviceStatusWin()), nullptr);
    // The named creator logs nothing, so a "status" line could only come from the maker's window.
    EXPECT_TRUE(Windows.Log.filter(QStringLiteral("status")).isEmpty());
}

TEST(HartTextStore, TheProgramStoreAnswersEmptyForAnUntranslatedKey)
{
    TQtHartTextStore store;
    // An empty answer means that there is no translation. The controllers rely on this to keep the
    // list's own text, so the store must not return the key instead.
    EXPECT_EQ(store.Text(QStringLiteral("DevOstT400_ParameterList.P05_Name")), QString());
    // No map is installed at this point, since each test that installs one removes it at its end.
    // The default store must answer in the same way.
    EXPECT_EQ(HartTextStore().Text(QStringLiteral("anything")), QString());
}
