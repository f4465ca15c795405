/*
 * Checks how settings objects mirror a serial port: made for a port they start as a copy of it,
 * LoadFromComport pulls its values again, and ApplyToComport pushes them back. TFixture prepares
 * the port before a test makes its settings object, because the copy is taken at creation. Its
 * fake backend keeps a trace that shows what reached the line, while TChangeCounter counts the
 * notifications of a settings object. Settings made for the port belong to it and are not deleted
 * by the tests; those made without one are held in a unique_ptr.
 */
#include "RQJ2xxxPortSettings.h"
#include "SLComportSettings.h"

#include "Exceptions.h"
#include "FakeComPortBackend.h"

#include <gtest/gtest.h>

namespace {

// A port whose name setter is overridden, as the modem port's is: the
// settings must go through it.
class TRecordingPort : public TComPort
{
public:
    // Names in call order, repeats included. A name that reached the port without going through
    // the virtual setter would be missing here.
    QStringList PortSets;
    void SetPort(const QString &name) override
    {
        // Recorded before forwarding, so the call is logged whatever the base setter then does
        // with the name.
        PortSets << name;
        TComPort::SetPort(name);
    }
};

// The rate, data bits and port name set here differ from the bare defaults (brCustom, dbFive,
// empty name), so a real copy can be told from an object that copied nothing.
struct TFixture
{
    TRecordingPort Port;
    // Not owned: the port takes over the backend in the constructor, so this pointer is good only
    // while the port keeps that backend.
    TFakeComPortBackend *Fake;

    TFixture()
    {
        auto fake = std::make_unique<TFakeComPortBackend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        Fake = fake.get();
        Port.SetBackend(std::move(fake));
        Port.BeginUpdate();
        Port.SetPort(QStringLiteral("/dev/ttyUSB0"));
        Port.SetBaudRate(br1200);
        Port.SetDataBits(dbEight);
        Port.Parity()->SetBits(prOdd);
        Port.SetStopBits(sbOneStopBit);
        Port.Buffer()->SetInputSize(4096);
        Port.FlowControl()->SetControlDTR(dtrDisable);
        Port.FlowControl()->SetControlRTS(rtsToggle);
        Port.SetEvents(TComEvents(evRxChar) | evTxEmpty);
        Port.EndUpdate();
        // The SetPort call above was recorded too. Clearing the list leaves only the names a test
        // causes itself.
        Port.PortSets.clear();
    }
    // Counts the trace entries that begin with "line ", from index from onwards. A test stores
    // Trace.size() before an action and passes it in: with 3 old entries and an open and a line
    // entry added at 3 and 4, the result is 1. If nothing was added the loop does not run and the
    // result is 0.
    qsizetype LineApplications(qsizetype from = 0) const
    {
        qsizetype n = 0;
        for (qsizetype i = from; i < Fake->Trace.size(); ++i)
            n += Fake->Trace[i].startsWith(QLatin1String("line ")) ? 1 : 0;
        return n;
    }
};

// The handler installed by Attach holds a pointer to this counter, so the counter must not be
// moved or copied in its place, and the holder must not notify after the counter is gone.
struct TChangeCounter
{
    int Count = 0;
    QObject *LastSender = nullptr;
    void Attach(TCustomPropertyHolder *h)
    {
        h->SetOnChanged([this](QObject *s) {
            ++Count;
            LastSender = s;
        });
    }
};

} // namespace

TEST(SLComportSettings, ObjectMadeForAPortStartsAsACopyOfThePort)
{
    TFixture f;
    // The port becomes the owner, so the test must not delete the object or wrap it in a
    // unique_ptr.
    auto *s = NewObject<TSLComportSettings>(&f.Port);
    EXPECT_EQ(s->ComPort(), &f.Port);
    EXPECT_EQ(s->Owner(), &f.Port);
    EXPECT_EQ(s->parent(), &f.Port); // freed with the port
    EXPECT_EQ(s->BaudRate(), br1200);
    EXPECT_EQ(s->DataBits(), dbEight);
    EXPECT_EQ(s->Parity()->Bits(), prOdd);
    EXPECT_EQ(s->StopBits(), sbOneStopBit);
    EXPECT_EQ(s->Buffer()->InputSize(), 4096);
    EXPECT_EQ(s->FlowControl()->ControlRTS(), rtsToggle);
    EXPECT_EQ(s->Events(), TComEvents(evRxChar) | evTxEmpty);
    EXPECT_EQ(s->Port(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(s->PortAutoApplyOn());
}

TEST(SLComportSettings, ObjectWithoutAPortHasTheBareDefaults)
{
    // Without a port there is no owner to free the object, hence the unique_ptr.
    std::unique_ptr<TCommandEComportSettings> s(NewObject<TCommandEComportSettings>());
    EXPECT_EQ(s->ComPort(), nullptr);
    EXPECT_EQ(s->BaudRate(), brCustom);
    EXPECT_EQ(s->CustomBaudRate(), 0);
    EXPECT_EQ(s->StopBits(), sbOneStopBit);
    EXPECT_EQ(s->DataBits(), dbFive);
    EXPECT_EQ(s->Events(), TComEvents());
    EXPECT_TRUE(s->Port().isEmpty());
    EXPECT_TRUE(s->PortAutoApplyOn());
    EXPECT_FALSE(s->UseUserComportSettings());
}

// Each case pairs a call that sets the value already held with one that sets a different value,
// and expects no notification from the first and one from the second.
TEST(SLComportSettings, SettersNotifyOnlyWhenTheValueDiffers)
{
    TFixture f;
    auto *s = NewObject<TSLComportSettings>(&f.Port);
    TChangeCounter changes;
    changes.Attach(s);
    // The "same" calls rely on the values copied from the fixture. Each case touches a property of
    // its own, so a case does not disturb the starting value of a later one.
    const struct { const char *what; std::function<void()> same, other; } cases[] = {
        {"baud", [&] { s->SetBaudRate(br1200); }, [&] { s->SetBaudRate(br38400); }},
        {"custom", [&] { s->SetCustomBaudRate(s->CustomBaudRate()); }, [&] { s->SetCustomBaudRate(230400); }},
        {"stop", [&] { s->SetStopBits(sbOneStopBit); }, [&] { s->SetStopBits(sbTwoStopBits); }},
        {"data", [&] { s->SetDataBits(dbEight); }, [&] { s->SetDataBits(dbSeven); }},
        {"events", [&] { s->SetEvents(s->Events()); }, [&] { s->SetEvents(TComEvents(evRxChar)); }},
        {"port", [&] { s->SetPort(QStringLiteral("/dev/ttyUSB0")); },
         [&] { s->SetPort(QStringLiteral("/dev/TTYUSB0")); }}, // names compare case-sensitively
        {"parity bits", [&] { s->Parity()->SetBits(prOdd); }, [&] { s->Parity()->SetBits(prEven); }},
        {"flow", [&] { s->FlowControl()->SetControlRTS(rtsToggle); },
         [&] { s->FlowControl()->SetControlRTS(rtsDisable); }},
    };
    for (const auto &c : cases) {
        // Reset once per case and not between the two calls, so the 1 expected after other() is
        // the total of both.
        changes.Count = 0;
        c.same();
        EXPECT_EQ(changes.Count, 0) << c.what;
        c.other();
        EXPECT_EQ(changes.Count, 1) << c.what;
    }
    // The last case changed the flow control sub-object, yet the sender is the settings object:
    // changes in sub-objects are reported through their holder.
    EXPECT_EQ(changes.LastSender, s);
    changes.Count = 0;
    s->SetPortAutoApplyOn(false); // stored without a notification
    EXPECT_EQ(changes.Count, 0);
}

// Brackets nest by depth. Here it goes 1, 2, back to 1 and then 0, and the three changes made on
// the way are reported together when it reaches 0.
TEST(SLComportSettings, UpdateBracketGivesOneNotificationAtTheOutermostEnd)
{
    TFixture f;
    auto *s = NewObject<TSLComportSettings>(&f.Port);
    TChangeCounter changes;
    changes.Attach(s);

    s->BeginUpdate();
    s->SetBaudRate(br9600);
    s->BeginUpdate();
    s->SetDataBits(dbSeven);
    s->Parity()->SetBits(prNone);
    // Closes the inner bracket only. The outer one is still open, so the changes stay unreported.
    s->EndUpdate();
    EXPECT_TRUE(s->IsUpdating());
    EXPECT_EQ(changes.Count, 0);
    s->EndUpdate();
    EXPECT_EQ(changes.Count, 1);
    EXPECT_FALSE(s->IsUpdating());

    s->EndUpdate(); // without BeginUpdate: nothing
    s->BeginUpdate();
    // br9600 was already set in the first bracket. A bracket in which no value differs ends
    // without a notification, so the count stays at 1.
    s->SetBaudRate(br9600); // no change
    s->EndUpdate();
    EXPECT_EQ(changes.Count, 1);
}

TEST(SLComportSettings, CopyingAnotherSubObjectIsOneChange)
{
    TFixture f;
    auto *s = NewObject<TSLComportSettings>(&f.Port);
    TChangeCounter changes;
    changes.Attach(s);
    // Bits and check are both set on the source, but taking over the whole sub-object must count
    // as one change, not one per property.
    TComParity parity;
    parity.SetBits(prEven);
    parity.SetCheck(true);
    s->SetParity(&parity);
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(s->Parity()->Bits(), prEven);
    EXPECT_TRUE(s->Parity()->Check());

    TComFlowControl flow;
    flow.SetControlDTR(dtrEnable);
    flow.SetXonXoffIn(true);
    s->SetFlowControl(&flow);
    EXPECT_EQ(changes.Count, 2);
    EXPECT_TRUE(s->FlowControl()->XonXoffIn());

    s->SetParity(nullptr); // ignored
    EXPECT_EQ(changes.Count, 2);
    // Null is handled differently by the three setters: SetParity ignores it, while SetBuffer and
    // SetFlowControl throw EAssignError. None of them notifies.
    EXPECT_THROW(s->SetBuffer(nullptr), EAssignError);
    EXPECT_THROW(s->SetFlowControl(nullptr), EAssignError);
    EXPECT_EQ(changes.Count, 2);
}

TEST(SLComportSettings, LoadFromComportIsOneNotificationAndNullChangesNothing)
{
    TFixture f;
    auto *s = NewObject<TSLComportSettings>(&f.Port);
    TChangeCounter changes;
    changes.Attach(s);

    // Rate, custom rate, parity and name all change on the port, so the single notification
    // expected below covers four differing values.
    f.Port.BeginUpdate();
    f.Port.SetBaudRate(brCustom);
    f.Port.SetCustomBaudRate(460800);
    f.Port.Parity()->SetBits(prNone);
    f.Port.SetPort(QStringLiteral("/dev/ttyACM3"));
    f.Port.EndUpdate();
    EXPECT_TRUE(s->LoadFromComport());
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(s->BaudRate(), brCustom);
    EXPECT_EQ(s->CustomBaudRate(), 460800);
    EXPECT_EQ(s->Parity()->Bits(), prNone);
    EXPECT_EQ(s->Port(), QStringLiteral("/dev/ttyACM3"));

    // An explicit null port makes the three calls return false and leaves values and count alone.
    // The call without an argument above worked with the port the object was made for.
    EXPECT_FALSE(s->LoadFromComport(nullptr));
    EXPECT_FALSE(s->ApplyToComport(nullptr));
    EXPECT_FALSE(s->ApplyPortNameToComport(nullptr));
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(s->Port(), QStringLiteral("/dev/ttyACM3"));
}

TEST(SLComportSettings, ApplyToAnOpenPortSetsTheLineOnce)
{
    TFixture f;
    // The port must be open before the apply, since the test is about how often a live line is
    // set.
    f.Port.Open();
    ASSERT_TRUE(f.Port.Connected());
    auto *s = NewObject<TCommandEComportSettings>(&f.Port);
    s->BeginUpdate();
    s->SetBaudRate(br38400);
    s->Parity()->SetBits(prNone);
    s->FlowControl()->SetControlRTS(rtsDisable);
    s->SetEvents(TComEvents(evRxChar));
    s->EndUpdate();

    // Taken after Open, so that whatever opening the port traced is not counted.
    const qsizetype start = f.Fake->Trace.size();
    EXPECT_TRUE(s->ApplyToComport());
    EXPECT_EQ(f.LineApplications(start), 1);
    // 38400 and N come from the changes above, 8 data bits and 1 stop bit from the values copied
    // at creation. As this is the first new entry, the port is not closed or reopened before the
    // line is set.
    EXPECT_EQ(f.Fake->Trace.mid(start).first(), QStringLiteral("line 38400,8,N,1"));
    EXPECT_EQ(f.Port.BaudRate(), br38400);
    EXPECT_EQ(f.Port.Parity()->Bits(), prNone);
    EXPECT_EQ(f.Port.Events(), TComEvents(evRxChar));
    EXPECT_TRUE(f.Port.Connected());
}

TEST(SLComportSettings, PortAutoApplyDecidesWhetherThePortTakesTheName)
{
    TFixture f;
    auto *s = NewObject<TSLComportSettings>(&f.Port);
    s->SetPort(QStringLiteral("/dev/ttyUSB7"));

    // With the flag off the other values may be applied but the name stays behind: the port keeps
    // /dev/ttyUSB0 and its name setter is not called at all.
    s->SetPortAutoApplyOn(false);
    s->ApplyToComport();
    EXPECT_EQ(f.Port.Port(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(f.Port.PortSets.isEmpty());

    s->SetPortAutoApplyOn(true);
    f.Port.Open();
    // Opening the port under its old name is already in the trace. Starting here leaves only the
    // move to the new name.
    const qsizetype start = f.Fake->Trace.size();
    s->ApplyToComport();
    EXPECT_EQ(f.Port.Port(), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_EQ(f.Port.PortSets, QStringList{QStringLiteral("/dev/ttyUSB7")}); // through the port's own setter
    // The open port moved over once, with its line set once.
    EXPECT_EQ(f.Fake->Trace.mid(start).filter(QStringLiteral("open ")),
              QStringList{QStringLiteral("open /dev/ttyUSB7")});
    EXPECT_EQ(f.LineApplications(start), 1);
}

TEST(SLComportSettings, AssignBetweenCommandSetsCopiesTheUserFlagToo)
{
    std::unique_ptr<TCommandEComportSettings> a(NewObject<TCommandEComportSettings>());
    std::unique_ptr<TCommandEComportSettings> b(NewObject<TCommandEComportSettings>());
    // Has no user flag. It serves first as a target that must do without the flag, later as a
    // source that cannot supply it.
    std::unique_ptr<TSLComportSettings> plain(NewObject<TSLComportSettings>());
    a->SetBaudRate(br38400);
    a->SetDataBits(dbEight);
    a->Parity()->SetBits(prOdd);
    a->Buffer()->SetOutputSize(2048);
    a->FlowControl()->SetControlRTS(rtsToggle);
    a->SetEvents(TComEvents(evRxChar));
    a->SetPort(QStringLiteral("/dev/rfcomm0"));
    a->SetPortAutoApplyOn(false);
    a->SetUseUserComportSettings(true);

    TChangeCounter bChanges, plainChanges;
    bChanges.Attach(b.get());
    plainChanges.Attach(plain.get());
    b->Assign(a.get());
    plain->Assign(a.get());

    // The shared properties are checked through the common base class for both targets. The user
    // flag exists only in the command settings, so it is checked after the loop.
    for (TSLComportSettingsCustom *d : {static_cast<TSLComportSettingsCustom *>(b.get()),
                                        static_cast<TSLComportSettingsCustom *>(plain.get())}) {
        EXPECT_EQ(d->BaudRate(), br38400);
        EXPECT_EQ(d->DataBits(), dbEight);
        EXPECT_EQ(d->Parity()->Bits(), prOdd);
        EXPECT_EQ(d->Buffer()->OutputSize(), 2048);
        EXPECT_EQ(d->FlowControl()->ControlRTS(), rtsToggle);
        EXPECT_EQ(d->Events(), TComEvents(evRxChar));
        EXPECT_EQ(d->Port(), QStringLiteral("/dev/rfcomm0"));
        EXPECT_FALSE(d->PortAutoApplyOn());
    }
    EXPECT_TRUE(b->UseUserComportSettings());
    // Nine values were copied into b and eight into plain, each time with one notification.
    EXPECT_EQ(bChanges.Count, 1);
    EXPECT_EQ(plainChanges.Count, 1);

    // The other way round the flag has nothing to come from and stays.
    std::unique_ptr<TCommandEComportSettings> c(NewObject<TCommandEComportSettings>());
    // Set to true beforehand, because a fresh object has false and could not show that the value
    // survived the Assign.
    c->SetUseUserComportSettings(true);
    c->Assign(plain.get());
    EXPECT_TRUE(c->UseUserComportSettings());
}

TEST(SLComportSettings, AssignIntoAnotherKindOfObjectIsRefused)
{
    std::unique_ptr<TSLComportSettings> s(NewObject<TSLComportSettings>());
    std::unique_ptr<TBasePropertyHolder> other(NewObject<TBasePropertyHolder>());
    // The refusal depends on the target: a plain TBasePropertyHolder cannot take these settings
    // and throws EAssignError. A null source throws the same exception.
    EXPECT_THROW(other->Assign(s.get()), EAssignError);
    EXPECT_THROW(s->Assign(nullptr), EAssignError);
}

// Of the values checked here, only the custom rate differs from the command settings' defaults:
// brCustom goes with 921600 instead of 0.
TEST(RQJ2xxxPortSettings, ObjectWithoutAPortStartsOnTheCustomRate921600)
{
    std::unique_ptr<TRQJ2xxxPortSettings> s(NewObject<TRQJ2xxxPortSettings>());
    EXPECT_EQ(s->ComPort(), nullptr);
    EXPECT_EQ(s->BaudRate(), brCustom);
    EXPECT_EQ(s->CustomBaudRate(), 921600);
    EXPECT_EQ(s->StopBits(), sbOneStopBit);
    EXPECT_EQ(s->DataBits(), dbFive);
    EXPECT_EQ(s->Events(), TComEvents());
    EXPECT_TRUE(s->Port().isEmpty());
    EXPECT_TRUE(s->PortAutoApplyOn());
}

TEST(RQJ2xxxPortSettings, LoadIsOneChangeTheSamePortNameNoneAndApplyKeepsTheNameWithoutAutoApply)
{
    TFixture f;
    auto *s = NewObject<TRQJ2xxxPortSettings>(&f.Port);
    // The port's own rate wins over the 921600 default when the object is made for a port.
    EXPECT_EQ(s->BaudRate(), br1200) << "made for a port: a copy of it";
    EXPECT_EQ(s->Buffer()->InputSize(), 4096);
    TChangeCounter changes;
    changes.Attach(s);

    f.Port.BeginUpdate();
    f.Port.SetBaudRate(brCustom);
    f.Port.SetCustomBaudRate(921600);
    f.Port.SetPort(QStringLiteral("/dev/ttyUSB3"));
    f.Port.EndUpdate();
    EXPECT_TRUE(s->LoadFromComport());
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(changes.LastSender, s);
    EXPECT_EQ(s->CustomBaudRate(), 921600);
    // The load has just stored this name, so setting it again is no change and the count stays at
    // 1.
    s->SetPort(QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(changes.Count, 1);

    s->SetPort(QStringLiteral("/dev/ttyUSB9"));
    s->SetBaudRate(br115200);
    s->SetPortAutoApplyOn(false);
    EXPECT_TRUE(s->ApplyToComport());
    EXPECT_EQ(f.Port.BaudRate(), br115200);
    EXPECT_EQ(f.Port.Port(), QStringLiteral("/dev/ttyUSB3"));
    // Applying the name explicitly works even though auto apply is still off. The flag only
    // governs whether ApplyToComport includes the name.
    EXPECT_TRUE(s->ApplyPortNameToComport());
    EXPECT_EQ(f.Port.Port(), QStringLiteral("/dev/ttyUSB9"));
}

TEST(RQJ2xxxPortSettings, AssignCopiesWithinTheFamilyOnlyWithOneChange)
{
    std::unique_ptr<TRQJ2xxxPortSettings> a(NewObject<TRQJ2xxxPortSettings>());
    // A different class from the source on purpose: Assign has to work between the members of the
    // family, not just between objects of one class.
    std::unique_ptr<TCustomRQJ2xxxPortSettings> b(NewObject<TCustomRQJ2xxxPortSettings>());
    a->SetCustomBaudRate(460800);
    a->SetDataBits(dbEight);
    a->Parity()->SetBits(prEven);
    a->Buffer()->SetInputSize(8192);
    a->FlowControl()->SetControlDTR(dtrEnable);
    a->SetEvents(TComEvents(evRxChar));
    a->SetPort(QStringLiteral("/dev/ttyUSB2"));
    a->SetPortAutoApplyOn(false);
    TChangeCounter changes;
    changes.Attach(b.get());
    b->Assign(a.get());
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(b->CustomBaudRate(), 460800);
    EXPECT_EQ(b->DataBits(), dbEight);
    EXPECT_EQ(b->Parity()->Bits(), prEven);
    EXPECT_EQ(b->Buffer()->InputSize(), 8192);
    EXPECT_EQ(b->FlowControl()->ControlDTR(), dtrEnable);
    EXPECT_EQ(b->Events(), TComEvents(evRxChar));
    EXPECT_EQ(b->Port(), QStringLiteral("/dev/ttyUSB2"));
    EXPECT_FALSE(b->PortAutoApplyOn());

    // The modem ports' settings are another family: neither way is taken.
    std::unique_ptr<TCommandEComportSettings> command(NewObject<TCommandEComportSettings>());
    std::unique_ptr<TSLComportSettings> plain(NewObject<TSLComportSettings>());
    EXPECT_THROW(command->Assign(a.get()), EAssignError);
    EXPECT_THROW(a->Assign(plain.get()), EAssignError);
    // The refused calls left their targets as they were: 0 is still the default, and 460800 is the
    // value set at the top of the test.
    EXPECT_EQ(command->CustomBaudRate(), 0);
    EXPECT_EQ(a->CustomBaudRate(), 460800);
}
