/*
 * Runs one set of checks against three property holder base classes, each wrapped in the same
 * holder template with an integer and a float value. A short script of letters drives a holder
 * through updates and setters, while two links and the holder's own events write a log that is
 * compared with the expected sequence. Small overloads hide that the holders name their
 * registration methods differently and take different link classes. Holders are made with
 * NewObject, which also runs Init, so each test starts from the defaults set there.
 */
#include "BasePropertyHolder.h"
#include "BasePropertyHolderObj.h"
#include "BasePropertyHolderToSubCommandEngine.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A holder as the program's holders are written: defaults in Init, setters that store
// a differing value and call Changed, AssignTo for its own class.
template <class TBase>
class THolder : public TBase
{
public:
    using TBase::TBase;

    int32_t Count() const { return FCount; }
    void SetCount(int32_t Value)
    {
        // An equal value returns before Changed, which is why writing the current value sends
        // nothing and leaves the modified flag alone.
        if (Value == FCount)
            return;
        FCount = Value;
        // The base is a template parameter, so this-> is needed for the compiler to look Changed
        // up there.
        this->Changed();
    }
    float Level() const { return FLevel; }
    void SetLevel(float Value)
    {
        if (Value == FLevel) // NaN never equal: always a change
            return;
        FLevel = Value;
        this->Changed();
    }
    // Counts the runs of Init, so that a test can tell one run from none or two.
    int InitCalls = 0;

    void AssignTo(TPersistent *Dest) override
    {
        // Copies the fields directly and calls Changed once at the end. Going through the setters
        // would send one notification for each value that differs.
        if (auto *d = dynamic_cast<THolder *>(Dest)) {
            d->FCount = FCount;
            d->FLevel = FLevel;
            d->Changed();
            return;
        }
        // A destination of another class is left to the base, which ends in the assign error.
        TBase::AssignTo(Dest);
    }

protected:
    // Gives the values a new holder starts with: Count goes from 0 to 7, so a test that writes 1
    // or 42 makes a real change.
    void Init() override
    {
        ++InitCalls;
        FCount = 7;
        FLevel = 1.5f;
    }

private:
    int32_t FCount = 0;
    float FLevel = 0;
};

using TPHolder = THolder<TBasePropertyHolder>;
using TSHolder = THolder<TBasePropertyHolderToSubCommandEngine>;
using TOHolder = THolder<TBasePropertyHolderObj>;

// Maps a holder to the link class that its registration takes. The general form has no body, so a
// holder without an entry here fails to compile.
template <class H> struct TLinkOf;
template <> struct TLinkOf<TPHolder> { using type = TBasePropetyHolderEventLink; };
template <> struct TLinkOf<TSHolder> { using type = TBPropHEventLink; };
template <> struct TLinkOf<TOHolder> { using type = TBasePropertyHolderEventLink; };

// Overloads chosen by the holder's type, which let the typed tests register and unregister in one
// way for all three.
void Register(TPHolder *h, TBasePropetyHolderEventLink *l) { h->RegisterEventLink(l); }
void Register(TSHolder *h, TBPropHEventLink *l) { h->RegisterLink(l); }
void Unregister(TPHolder *h, TBasePropetyHolderEventLink *l) { h->UnregisterEventLink(l); }
void Unregister(TSHolder *h, TBPropHEventLink *l) { h->UnRegisterLink(l); }
void Register(TOHolder *h, TBasePropertyHolderEventLink *l) { h->RegisterLink(l); }
void Unregister(TOHolder *h, TBasePropertyHolderEventLink *l) { h->UnRegisterLink(l); }

// Runs a script on a holder with two links and its own events and answers the log.
// Script letters: B BeginUpdate, E EndUpdate, c a changing setter, s a setter with the
// current value.
template <class H>
QStringList RunScript(const char *script)
{
    // Owns the holder and both links, so nothing has to be deleted here.
    QObject owner;
    H *h = NewObject<H>(&owner);
    using L = typename TLinkOf<H>::type;
    QStringList log;
    L *links[2] = {new L(&owner), new L(&owner)};
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        // Besides logging, this checks that the sender is the holder itself.
        links[i]->SetOnChanged([&log, n, h](QObject *s) { EXPECT_EQ(s, h); log << "L" + n + ":C"; });
        links[i]->SetOnBeginUpdate([&log, n](QObject *) { log << "L" + n + ":B"; });
        links[i]->SetOnEndUpdate([&log, n](QObject *) { log << "L" + n + ":E"; });
        Register(h, links[i]);
    }
    h->SetOnChanged([&log](QObject *) { log << "own:C"; });
    h->SetOnBeginUpdate([&log](QObject *) { log << "own:B"; });
    h->SetOnEndUpdate([&log](QObject *) { log << "own:E"; });
    for (const char *p = script; *p; ++p) {
        switch (*p) {
        case 'B': h->BeginUpdate(); break;
        case 'E': h->EndUpdate(); break;
        // Adding one makes the value differ each time, from 7 to 8 on the first 'c'. The 's' case
        // below writes back what it read.
        case 'c': h->SetCount(h->Count() + 1); break;
        case 's': h->SetCount(h->Count()); break;
        }
    }
    return log;
}

// One round of each event: both links in registration order, then the holder's own event.
const QStringList kChanged{"L1:C", "L2:C", "own:C"};
const QStringList kBegin{"L1:B", "L2:B", "own:B"};
const QStringList kEnd{"L1:E", "L2:E", "own:E"};

struct TBracketCase
{
    const char *name;
    const char *script;
    QStringList expected;
};

// Trace of "BBcEcE": the first B sends begin, the second only goes one level deeper, the first c
// is noted, the inner E sends nothing, the second c adds nothing new, and the last E sends one
// change and then end. In "BEEc" the second E has no open update. It must not push the level below
// zero, or the c after it would not notify at once.
const TBracketCase kBracketCases[] = {
    {"SetterOutsideUpdateNotifiesAtOnceLinksFirst", "c", kChanged},
    {"ThreeSettersOutsideAnUpdateSendThreeChanges", "ccc", kChanged + kChanged + kChanged},
    {"EqualValueSendsNothing", "s", {}},
    {"ThreeSettersInOneUpdateSendOneChange", "Bccc", kBegin},
    {"ThreeSettersInOneUpdateEndWithOneChangeBetweenBeginAndEnd", "BcccE", kBegin + kChanged + kEnd},
    {"NestedUpdatesNotifyOnlyAtTheOutermostLevel", "BBcEcE", kBegin + kChanged + kEnd},
    {"InnerEndUpdateSendsNothing", "BBccE", kBegin},
    {"UpdateWithoutChangeSendsOnlyBeginAndEnd", "BsE", kBegin + kEnd},
    {"EndUpdateWithoutBeginSendsNothing", "E", {}},
    {"UnbalancedEndUpdateIsIgnoredAfterwards", "BEEc", kBegin + kEnd + kChanged},
    {"TwoUpdatesTwoNotifications", "BcEBcE", kBegin + kChanged + kEnd + kBegin + kChanged + kEnd},
};

template <class H>
class HolderBracket : public ::testing::Test
{
};
using HolderTypes = ::testing::Types<TPHolder, TSHolder, TOHolder>;
TYPED_TEST_SUITE(HolderBracket, HolderTypes);

TYPED_TEST(HolderBracket, ScriptsGiveTheEventSequence)
{
    for (const TBracketCase &c : kBracketCases) {
        // The case name is printed on failure, because all scripts run inside one test.
        EXPECT_EQ(RunScript<TypeParam>(c.script), c.expected) << c.name;
    }
}

TYPED_TEST(HolderBracket, InitRunsOnceInTheSecondPhaseAndOwnerIsKept)
{
    QObject owner;
    TypeParam *h = NewObject<TypeParam>(&owner);
    EXPECT_EQ(h->InitCalls, 1);
    EXPECT_EQ(h->Count(), 7);
    EXPECT_EQ(h->Owner(), &owner);
    EXPECT_EQ(h->GetOwner(), &owner);
    EXPECT_EQ(h->parent(), &owner); // freed with its owner
}

TYPED_TEST(HolderBracket, LinkRegisteredTwiceGetsEachEventOnceAndUnregisteredGetsNone)
{
    TypeParam *h = NewObject<TypeParam>(nullptr);
    // Without an owner object nobody else frees the holder, so the guard does.
    std::unique_ptr<TypeParam> guard(h);
    typename TLinkOf<TypeParam>::type link, never;
    int calls = 0;
    link.SetOnChanged([&](QObject *) { ++calls; });
    Register(h, &link);
    Register(h, &link);
    // This link was never registered, so removing it must leave the other one in place.
    Unregister(h, &never);
    h->SetCount(1);
    EXPECT_EQ(calls, 1);
    Unregister(h, &link);
    h->SetCount(2);
    EXPECT_EQ(calls, 1);
}

TYPED_TEST(HolderBracket, NaNAlwaysCountsAsAChange)
{
    std::unique_ptr<TypeParam> h(NewObject<TypeParam>(nullptr));
    int calls = 0;
    h->SetOnChanged([&](QObject *) { ++calls; });
    // Both NaN writes count, as NaN differs even from itself. The step to 1.0 counts too and the
    // repeated 1.0 does not, which makes 3.
    h->SetLevel(std::nanf(""));
    h->SetLevel(std::nanf(""));
    h->SetLevel(1.0f);
    h->SetLevel(1.0f);
    EXPECT_EQ(calls, 3);
}

TYPED_TEST(HolderBracket, AssignCopiesAndNotifiesOnceForeignDestinationRaises)
{
    std::unique_ptr<TypeParam> a(NewObject<TypeParam>(nullptr)), b(NewObject<TypeParam>(nullptr));
    a->SetCount(42);
    int calls = 0;
    b->SetOnChanged([&](QObject *) { ++calls; });
    // Assign ends in the AssignTo of the source, whose single Changed gives exactly one call.
    b->Assign(a.get());
    EXPECT_EQ(b->Count(), 42);
    EXPECT_EQ(calls, 1);
    TPersistent other;
    // Fails in both directions, whether the source is asked to write or the destination to read.
    EXPECT_THROW(a->AssignTo(&other), EAssignError);
    EXPECT_THROW(other.Assign(a.get()), EAssignError);
}

// The holders that publish a modified flag share its rule.
template <class H>
class ModifiedHolder : public ::testing::Test
{
};
using ModifiedHolderTypes = ::testing::Types<TSHolder, TOHolder>;
TYPED_TEST_SUITE(ModifiedHolder, ModifiedHolderTypes);

TYPED_TEST(ModifiedHolder, ModifiedFlag)
{
    std::unique_ptr<TypeParam> h(NewObject<TypeParam>(nullptr));
    EXPECT_FALSE(h->Modified());
    h->SetCount(h->Count()); // equal value
    EXPECT_FALSE(h->Modified());

    h->BeginUpdate();
    h->SetCount(100);
    EXPECT_FALSE(h->Modified()) << "a change inside an open bracket counts when it closes";
    h->EndUpdate();
    EXPECT_TRUE(h->Modified());

    h->SetModified(false);
    EXPECT_FALSE(h->Modified()) << "a cleared flag stays cleared";
    h->SetCount(101);
    EXPECT_TRUE(h->Modified());

    h->SetModified(false);
    h->BeginUpdate();
    // The flag is written inside an update in which no value changes. Closing the update must
    // neither clear it nor need a change to keep it.
    h->SetModified(true); // writing sends nothing
    h->EndUpdate();
    EXPECT_TRUE(h->Modified());
}

TYPED_TEST(ModifiedHolder, WritingModifiedSendsNothing)
{
    std::unique_ptr<TypeParam> h(NewObject<TypeParam>(nullptr));
    int calls = 0;
    h->SetOnChanged([&](QObject *) { ++calls; });
    // Both directions are written, since a notification could hang on setting or on clearing.
    h->SetModified(true);
    h->SetModified(false);
    EXPECT_EQ(calls, 0);
}

TEST(BasePropertyHolder, HolderGoingAwaySendsNothingAndLeavesLinksToTheirObservers)
{
    QObject observer;
    auto *link = new TBasePropetyHolderEventLink(&observer);
    int calls = 0;
    link->SetOnChanged([&](QObject *) { ++calls; });
    link->SetOnEndUpdate([&](QObject *) { ++calls; });
    {
        std::unique_ptr<TPHolder> h(NewObject<TPHolder>(nullptr));
        h->RegisterEventLink(link);
        h->BeginUpdate();
        // Leaves a change waiting in an open update when the holder is destroyed. Neither that
        // change nor the end event may still go out.
        h->SetCount(3);
    }
    EXPECT_EQ(calls, 0);
    // The link is still alive and still belongs to its observer; the holder only referred to it.
    EXPECT_EQ(link->parent(), &observer);
}

} // namespace
