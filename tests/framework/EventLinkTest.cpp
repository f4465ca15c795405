/*
 * Checks how an observable hands events to the links registered with it, how links copy their
 * callbacks to each other, and how a handler set takes back the handlers it put on a target. Most
 * cases build a small observable around a link list, register links owned by observer objects,
 * trigger a change and compare a string log or a counter with the expected delivery. The order of
 * the log carries the result: links come in registration order and the observable's own event
 * comes last. Destroying an observer also destroys the links it owns, so the order in which locals
 * end matters in several cases.
 */
#include "BaseEventLink.h"
#include "EventLinkList.h"
#include "HandlerLinkSet.h"
#include "Exceptions.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A minimal observable: what every observable of the program does with its links.
class TTestObservable : public QObject
{
public:
    // Before-destroy goes out first, while the list still holds its links. Free comes second
    // because the list takes and delivers nothing after it.
    ~TTestObservable() override
    {
        FEventLinks.DeliverBeforeDestroy(this);
        FEventLinks.Free();
    }
    void RegisterLink(TBaseEventLink *l) { FEventLinks.Register(l); }
    void UnRegisterLink(TBaseEventLink *l) { FEventLinks.Unregister(l); }
    void Change()
    {
        // The list gets a pointer to the getter and calls what that getter yields for each link.
        // The own event follows, so it runs after the links, and an unset one is skipped.
        FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
        if (OnChanged)
            OnChanged(this);
    }
    TNotifyEvent OnChanged;
    TEventLinkList<TBaseEventLink> FEventLinks;
};

struct TObserver : QObject
{
};

} // namespace

TEST(EventLinkList, RegisteringTwiceDeliversOnce)
{
    TTestObservable o;
    TObserver obs;
    // The link is on the heap because obs frees it. obs is declared after o and so ends first,
    // which means the destructor of o must find the link already gone from its list.
    auto *link = new TBaseEventLink(&obs);
    int calls = 0;
    link->SetOnChanged([&](QObject *s) { ++calls; EXPECT_EQ(s, &o); });
    o.RegisterLink(link);
    // A second registration of the same link must leave one entry; two entries would make calls 2
    // below.
    o.RegisterLink(link);
    EXPECT_EQ(o.FEventLinks.Count(), 1);
    o.Change();
    EXPECT_EQ(calls, 1);
}

TEST(EventLinkList, UnregisteringUnknownLinkOrNullDoesNothing)
{
    TTestObservable o;
    TObserver obs;
    // Both links are on the stack and owned by obs. Being declared after it, they are destroyed
    // first and leave their owner before it would free its children.
    TBaseEventLink a(&obs), b(&obs);
    o.RegisterLink(&a);
    o.UnRegisterLink(&b);
    o.UnRegisterLink(nullptr);
    o.RegisterLink(nullptr);
    // Comparing the whole list shows that neither the unknown link nor the null changed it, which
    // a count alone would not prove.
    EXPECT_EQ(o.FEventLinks.Links(), QList<TBaseEventLink *>{&a});
}

TEST(EventLinkList, LinksInRegistrationOrderThenOwnEventAndUnassignedSkipped)
{
    TTestObservable o;
    TObserver obs;
    QStringList log;
    TBaseEventLink a(&obs), silent(&obs), b(&obs);
    a.SetOnChanged([&](QObject *) { log << "a"; });
    b.SetOnChanged([&](QObject *) { log << "b"; });
    o.OnChanged = [&](QObject *) { log << "own"; };
    // Registered in another order than declared, so the log "b", "a" can only come from the
    // registration order. The link without a callback sits in the middle to show that delivery
    // passes over it and goes on.
    o.RegisterLink(&b);
    o.RegisterLink(&silent);
    o.RegisterLink(&a);
    o.Change();
    EXPECT_EQ(log, (QStringList{"b", "a", "own"}));
}

// What a callback does to the links while one event is delivered; the expected log
// is that delivery: every link of the starting set once, none twice, none added.
struct TReentryCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // Runs inside the callback of a, during the first delivery only. It gets the observable and
    // all three links, of which extra is not registered at the start.
    std::function<void(TTestObservable &, TBaseEventLink *a, TBaseEventLink *b, TBaseEventLink *extra)> inA;
    QStringList expectedFirst;
    // Log of a second Change, which starts from whatever set the action left behind.
    QStringList expectedSecond;
};

class EventLinkReentry : public ::testing::TestWithParam<TReentryCase>
{
};

TEST_P(EventLinkReentry, DeliversToTheStartingSetOnce)
{
    const TReentryCase &c = GetParam();
    TTestObservable o;
    TObserver obs;
    QStringList log;
    // Heap links, since some cases delete one in the middle of a delivery. Those still alive at
    // the end go with obs.
    auto *a = new TBaseEventLink(&obs);
    auto *b = new TBaseEventLink(&obs);
    auto *extra = new TBaseEventLink(&obs);
    bool acted = false;
    a->SetOnChanged([&](QObject *) {
        log << "a";
        if (!acted) {
            // Set before the action, because the action may delete the link whose callback is
            // running. Without the flag the second Change would repeat the action, and the case
            // that deletes b would delete it twice.
            acted = true;
            c.inA(o, a, b, extra);
        }
    });
    b->SetOnChanged([&](QObject *) { log << "b"; });
    extra->SetOnChanged([&](QObject *) { log << "x"; });
    o.RegisterLink(a);
    o.RegisterLink(b);
    o.Change();
    EXPECT_EQ(log, c.expectedFirst);
    log.clear();
    // No action runs this time, so the log shows the plain contents and order of the list after
    // the first round.
    o.Change();
    EXPECT_EQ(log, c.expectedSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventLinkReentry,
    ::testing::Values(
        TReentryCase{"FirstUnregistersItself",
                     [](TTestObservable &o, TBaseEventLink *a, TBaseEventLink *, TBaseEventLink *) { o.UnRegisterLink(a); },
                     {"a", "b"}, {"b"}},
        TReentryCase{"FirstUnregistersSecond",
                     [](TTestObservable &o, TBaseEventLink *, TBaseEventLink *b, TBaseEventLink *) { o.UnRegisterLink(b); },
                     {"a", "b"}, {"a"}},
        TReentryCase{"FirstRegistersAnother",
                     [](TTestObservable &o, TBaseEventLink *, TBaseEventLink *, TBaseEventLink *x) { o.RegisterLink(x); },
                     {"a", "b"}, {"a", "b", "x"}},
        TReentryCase{"FirstReregistersItself",
                     [](TTestObservable &o, TBaseEventLink *a, TBaseEventLink *, TBaseEventLink *) {
                         // The running delivery works on the starting set {a, b}, so a is not
                         // called again although it is registered anew. The list is then {b, a},
                         // which gives "b", "a" on the second Change.
                         o.UnRegisterLink(a);
                         o.RegisterLink(a);
                     },
                     {"a", "b"}, {"b", "a"}},
        TReentryCase{"FirstFreesSecondWithoutUnregistering",
                     [](TTestObservable &, TBaseEventLink *, TBaseEventLink *b, TBaseEventLink *) { delete b; },
                     {"a"}, {"a"}},
        TReentryCase{"FirstFreesItself",
                     [](TTestObservable &o, TBaseEventLink *a, TBaseEventLink *, TBaseEventLink *) {
                         // Here a leaves the list before it is deleted, and the delivery in
                         // progress must still reach b.
                         o.UnRegisterLink(a);
                         delete a;
                     },
                     {"a", "b"}, {"b"}}),
    [](const ::testing::TestParamInfo<TReentryCase> &info) { return std::string(info.param.name); });

TEST(EventLinkList, LinkOfAGoneObserverIsNeverCalled)
{
    TTestObservable o;
    int calls = 0;
    {
        TObserver obs;
        auto *link = new TBaseEventLink(&obs); // goes with its observer
        link->SetOnChanged([&](QObject *) { ++calls; });
        o.RegisterLink(link);
    }
    // Nobody unregistered the link, so the list itself has to know that it was destroyed.
    // Otherwise this would call through a dangling pointer.
    o.Change();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(o.FEventLinks.Count(), 0);
}

TEST(EventLinkList, BeforeDestroyReachesEveryLinkOnceAndNoneAfterItsObserverIsGone)
{
    QStringList log;
    // One observer per link, so that a callback can free a single link by resetting its owner.
    auto observerA = std::make_unique<TObserver>();
    auto observerB = std::make_unique<TObserver>();
    auto observerC = std::make_unique<TObserver>();
    auto *o = new TTestObservable;
    auto *a = new TBaseEventLink(observerA.get());
    auto *b = new TBaseEventLink(observerB.get());
    auto *c = new TBaseEventLink(observerC.get());
    // a unregisters itself (as a dependence setting does) and frees observer C with its link.
    a->SetOnBeforeDestroy([&](QObject *s) {
        log << "a";
        // The cast holds because delivery runs from the destructor's body, where the object is
        // still a TTestObservable.
        static_cast<TTestObservable *>(s)->UnRegisterLink(a);
        // At this moment c is registered but not yet reached. Freeing its owner must take it out
        // of the running delivery, hence no "c" in the log.
        observerC.reset();
    });
    // Asks for before-destroy again from inside before-destroy. If the list repeated the round, b
    // would log a second time and call itself without end.
    b->SetOnBeforeDestroy([&](QObject *s) {
        log << "b";
        // Registration during destruction is still possible, delivery is not repeated.
        static_cast<TTestObservable *>(s)->FEventLinks.DeliverBeforeDestroy(s);
    });
    c->SetOnBeforeDestroy([&](QObject *) { log << "c"; });
    o->RegisterLink(a);
    o->RegisterLink(b);
    o->RegisterLink(c);
    delete o;
    EXPECT_EQ(log, (QStringList{"a", "b"}));
}

TEST(EventLinkList, AfterFreeNothingIsRegisteredOrDelivered)
{
    TEventLinkList<TBaseEventLink> list;
    TBaseEventLink link;
    int calls = 0;
    link.SetOnChanged([&](QObject *) { ++calls; });
    list.Register(&link);
    list.Free();
    EXPECT_FALSE(list.Exists());
    // After Free the list answers false to a registration instead of starting to fill again, and
    // both kinds of delivery below reach nobody.
    EXPECT_FALSE(list.Register(&link));
    list.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(nullptr));
    list.DeliverBeforeDestroy(nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(EventLinkList, CallbackMayReplaceItselfWhileRunning)
{
    TTestObservable o;
    TBaseEventLink link;
    int calls = 0;
    link.SetOnChanged([&](QObject *) {
        ++calls;
        link.SetOnChanged(nullptr); // destroys the stored callback while it runs
    });
    o.RegisterLink(&link);
    o.Change();
    // The first call removed the callback, so this change finds none and the count stays at 1.
    o.Change();
    EXPECT_EQ(calls, 1);
}

TEST(BaseEventLink, AssignToCopiesAllNineCallbacksAndKeepsTheOwner)
{
    TObserver ownerA, ownerB;
    // Source and destination have different owners, so an Assign that copied the owner too would
    // show in the checks below.
    TParamItemEventLink src(&ownerA), dst(&ownerB);
    QStringList log;
    // Each callback writes its own two-letter tag, so two callbacks swapped while copying would
    // show as a wrong order in the log. The tag pointer is captured by value because n ends with
    // the call.
    auto named = [&](const char *n) { return TNotifyEvent([&log, n](QObject *) { log << n; }); };
    src.SetOnBeforeDestroy(named("bd"));
    src.SetOnChanged(named("ch"));
    src.SetOnBeginUpdate(named("bu"));
    src.SetOnEndUpdate(named("eu"));
    src.SetOnEnabledStateChanged(named("en"));
    src.SetOnValidChanged(named("va"));
    src.SetOnValueChanged(named("vc"));
    src.SetOnValueUnitChanged(named("un"));
    src.SetOnSelectedChanged(named("se"));
    dst.Assign(&src);
    EXPECT_EQ(dst.Owner(), &ownerB);
    EXPECT_EQ(dst.GetOwner(), &ownerB);
    // The getters are listed in the order of the setters above. SetOnEnabledStateChanged pairs
    // with OnEnabledChanged, both standing for "en".
    for (const TNotifyEvent &e : {dst.OnBeforeDestroy(), dst.OnChanged(), dst.OnBeginUpdate(), dst.OnEndUpdate(),
                                  dst.OnEnabledChanged(), dst.OnValidChanged(), dst.OnValueChanged(),
                                  dst.OnValueUnitChanged(), dst.OnSelectedChanged()}) {
        // Stops the test here, as calling an empty function would throw instead of naming the
        // missing copy.
        ASSERT_TRUE(e);
        e(nullptr);
    }
    EXPECT_EQ(log, (QStringList{"bd", "ch", "bu", "eu", "en", "va", "vc", "un", "se"}));
}

TEST(BaseEventLink, AssignBetweenLinkClassesCopiesWhatBothHave)
{
    TParamItemEventLink param;
    TBaseItemEventLink item;
    int calls = 0;
    item.SetOnValueChanged([&](QObject *) { ++calls; });
    item.SetOnChanged([&](QObject *) { ++calls; });
    param.SetOnValueUnitChanged([&](QObject *) {});
    param.Assign(&item); // the item link has no unit callback: the destination keeps its own
    EXPECT_TRUE(param.OnValueChanged());
    EXPECT_TRUE(param.OnChanged());
    EXPECT_TRUE(param.OnValueUnitChanged());

    TBaseEventLink base;
    // The other direction: the plain link takes over the callback it has itself, and the
    // additional ones of the source raise no error.
    base.Assign(&param);
    EXPECT_TRUE(base.OnChanged());
}

TEST(BaseEventLink, AssigningToANonLinkRaisesTheAssignError)
{
    TBaseEventLink link;
    TPersistent other;
    try {
        // AssignTo is called directly to check the text, which names the class of the source first
        // and that of the destination second.
        link.AssignTo(&other);
        FAIL() << "no error";
    } catch (const EAssignError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TBaseEventLink to a TPersistent"));
    }
    // Assign on a destination that does not know the source ends in the same error, and so does a
    // null source.
    EXPECT_THROW(other.Assign(&link), EAssignError);
    EXPECT_THROW(link.Assign(nullptr), EAssignError);
}

namespace {
// A link of another observable, with a callback of its own signature as a plain field.
struct TIndexedLink : TBaseEventLink
{
    std::function<void(QObject *, int32_t)> FOnAddItem;
};
} // namespace

TEST(EventLinkList, DeliversCallbacksOfAnySignatureReadFromFieldsOrGetters)
{
    TEventLinkList<TIndexedLink> list;
    TIndexedLink a, b;
    QStringList log;
    a.FOnAddItem = [&](QObject *, int32_t i) { log << "a" + QString::number(i); };
    b.FOnAddItem = [&](QObject *, int32_t i) { log << "b" + QString::number(i); };
    b.SetOnChanged([&](QObject *) { log << "bc"; });
    list.Register(&a);
    list.Register(&b);
    QObject sender;
    // A pointer to a field works like a pointer to a getter. The 4 is passed on after the sender,
    // giving "a4" and "b4".
    list.Deliver(&TIndexedLink::FOnAddItem, &sender, int32_t(4));
    // A getter of the base class serves a list of derived links. Only b has this callback, so one
    // entry, "bc", is added.
    list.Deliver(&TBaseEventLink::OnChanged, &sender);
    EXPECT_EQ(log, (QStringList{"a4", "b4", "bc"}));
}

namespace {

// A target with two handlers of different signature. The fields are public so that the tests can
// call a handler and see whether it has been emptied.
class THandlerTarget : public QObject
{
public:
    void SetOnA(std::function<void(int)> v) { OnA = std::move(v); }
    void SetOnB(std::function<void()> v) { OnB = std::move(v); }
    std::function<void(int)> OnA;
    std::function<void()> OnB;
};

} // namespace

TEST(HandlerLinkSet, ReleaseAndDestructionClearEveryHandlerTheSetPut)
{
    THandlerTarget target;
    int got = 0;
    {
        THandlerLinkSet links;
        links.Set(&target, &THandlerTarget::SetOnA, [&](int v) { got = v; });
        links.Set(&target, &THandlerTarget::SetOnB, [&] { ++got; });
        EXPECT_FALSE(links.Empty());
        // Calls the handler through the target, as its owner would; 5 arrives in got.
        target.OnA(5);
        EXPECT_EQ(got, 5);
        links.Release();
        EXPECT_FALSE(bool(target.OnA));
        EXPECT_FALSE(bool(target.OnB));
        EXPECT_TRUE(links.Empty());
        // A released set can be used again. This handler is left in place on purpose, for the
        // set's destructor to clear.
        links.Set(&target, &THandlerTarget::SetOnB, [&] { ++got; });
    }
    EXPECT_FALSE(bool(target.OnB)); // the set went: so did its handler
}

TEST(HandlerLinkSet, ATargetGoneFirstIsSkipped)
{
    THandlerLinkSet links;
    {
        THandlerTarget target;
        // The target ends with this block while the set still has an entry for it.
        links.Set(&target, &THandlerTarget::SetOnB, [] {});
    }
    links.Release(); // no access to the freed target (the sanitizer would tell)
    EXPECT_TRUE(links.Empty());
}
