// The older echo map holder: sizes, notices, record changes, units, the add and
// update families and the parameter infos.
#include "EchoMapHolder.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {


// Records what the holder tells a link and its own events, in order.
struct TOldMapRecorder
{
    // Owner is declared before Link, so it is already constructed when the initialiser passes its
    // address on. Entries that come through the link begin with "link" and the holder's own events
    // go without it, so one log shows both listeners and the order between them. Notices sent
    // before the recorder exists are not logged, so a test that wants a quiet start fills its
    // holder first.
    explicit TOldMapRecorder(EchoMapHolder::TEchoMapHolder &Holder) : Link(new EchoMapHolder::TEchomapEventsLink(&Owner))
    {
        Link->SetOnChanged([this](QObject *) { Log << "link changed"; });
        Link->SetOnItemChanged([this](QObject *, int32_t i, EchoMapHolder::TEchoMapItem *) { Log << QStringLiteral("link item %1").arg(i); });
        Link->SetOnItemAdd([this](QObject *, int32_t i, EchoMapHolder::TEchoMapItem *) { Log << QStringLiteral("link add %1").arg(i); });
        Link->SetOnItemInsert([this](QObject *, int32_t i, EchoMapHolder::TEchoMapItem *) { Log << QStringLiteral("link insert %1").arg(i); });
        Link->SetOnItemDel([this](QObject *, int32_t i) { Log << QStringLiteral("link del %1").arg(i); });
        Link->SetOnItemSelected([this](QObject *, EchoMapHolder::TEchoMapItem *) { Log << "link selected"; });
        Link->SetOnParamInfoChanged([this](QObject *, int32_t id) { Log << QStringLiteral("link param %1").arg(id); });
        Link->SetOnEnabledStateChanged([this](QObject *) { Log << "link enabled"; });
        Link->SetOnRefreshFlagChanged([this](QObject *, bool on) { Log << QStringLiteral("link flag %1").arg(on); });
        Link->SetOnSetRefreshFlag([this](QObject *) { Log << "link set"; });
        Link->SetOnClearRefreshFlag([this](QObject *) { Log << "link clear"; });
        Holder.RegisterLink(Link);
        // Three of the holder's own events are wired. An added or inserted record therefore shows
        // up as a link entry alone.
        Holder.SetOnChanged([this](QObject *) { Log << "changed"; });
        Holder.SetOnItemDel([this](QObject *, int32_t i) { Log << QStringLiteral("del %1").arg(i); });
        Holder.SetOnParamInfoChanged([this](QObject *, int32_t id) { Log << QStringLiteral("param %1").arg(id); });
    }
    // The whole entry has to match, so counting "changed" does not pick up "link changed".
    int Count(const QString &Entry) const { return int(Log.count(Entry)); }

    QObject Owner;
    EchoMapHolder::TEchomapEventsLink *Link;
    QStringList Log;
};

// Record i gets distance i, amplitude -i, peak index -1 and, in an empty table, the number i + 1.
// Three records thus hold distances 0, 1, 2, amplitudes 0, -1, -2 and numbers 1, 2, 3, which the
// expectations below count on.
void OldMapFill(EchoMapHolder::TEchoMapHolder &Holder, int Count)
{
    for (int i = 0; i < Count; ++i)
        Holder.AddNewItem(float(i), QStringLiteral("m"), 45, float(-i), QStringLiteral("dB"), 244, -1, QString());
}

TEST(OldEchoMapHolder, MaximumSizeZeroRefusesEveryRecordAndMinusOneNever)
{
    struct TCase
    {
        int32_t Max;
        int Adds;
        int32_t Size;
    };
    // With a maximum of 2, five calls of Add leave two records and the surplus calls change
    // nothing. -1 stands for no limit, so fifty calls leave fifty.
    for (const TCase c : {TCase{0, 3, 0}, TCase{-1, 50, 50}, TCase{2, 5, 2}}) {
        EchoMapHolder::TEchoMapHolder h;
        h.SetTableMaxSize(c.Max);
        for (int i = 0; i < c.Adds; ++i)
            h.Add();
        EXPECT_EQ(h.GetTableSize(), c.Size) << c.Max;
        // Both limited tables are full by now (0 of 0, 2 of 2), so Insert has to return null and
        // the family call false. The size is checked before, since with -1 these two calls grow
        // the table.
        EXPECT_EQ(h.Insert(0) == nullptr, c.Max >= 0) << c.Max;
        EXPECT_EQ(h.AddNewItemIsSuccess(1, QString(), 0, 2, QString(), 0, -1, QString()), c.Max < 0) << c.Max;
    }
}

TEST(OldEchoMapHolder, TableSizeFollowsTheMaximumRules)
{
    struct TCase
    {
        int32_t Max;
        int32_t Asked;
        int32_t Size; // from 3 records
    };
    // A size that cannot be taken is ignored, not clamped: asking for 5 with a maximum of 4 leaves
    // 3 records, not 4, and so does asking for -2 without a limit. The last case also shows that
    // setting the maximum to 0 keeps the records already there.
    for (const TCase c : {TCase{-1, 5, 5}, TCase{-1, 1, 1}, TCase{-1, -2, 3}, TCase{4, 5, 3}, TCase{4, 4, 4},
                          TCase{0, 1, 3}}) {
        EchoMapHolder::TEchoMapHolder h;
        OldMapFill(h, 3);
        h.SetTableMaxSize(c.Max);
        // Attached after SetTableMaxSize, so the count below covers the notices of SetTableSize
        // alone.
        TOldMapRecorder rec(h);
        h.SetTableSize(c.Asked);
        EXPECT_EQ(h.GetTableSize(), c.Size) << c.Max << " " << c.Asked;
        EXPECT_EQ(rec.Count("changed"), c.Size != 3 ? 1 : 0) << c.Max << " " << c.Asked;
    }
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 5);
    // Lowering the maximum below the size cuts from the end: of distances 0 to 4 the records 0 and
    // 1 stay, so the last one has distance 1.
    h.SetTableMaxSize(2);
    EXPECT_EQ(h.GetTableSize(), 2);
    EXPECT_EQ(h.GetLastItem()->DistValue(), 1.0f);
}

TEST(OldEchoMapHolder, AddedInsertedAndDeletedRecordsDoNotMarkTheTableChanged)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 3);
    TOldMapRecorder rec(h);
    EXPECT_EQ(h.Add()->NoIndex(), 4);
    // Inserted at position 1, the record still gets the next number, 5; the place in the table
    // does not decide it.
    EXPECT_EQ(h.Insert(1)->NoIndex(), 5);
    h.DelItem(0);
    delete h.GetItem(0); // a record freed elsewhere leaves its table
    // Five records less two deletions leave three. The explicit delete gives the same two notices
    // as DelItem, link first and holder second, and no entry says "changed".
    EXPECT_EQ(rec.Log, QStringList({"link add 3", "link insert 1", "link del 0", "del 0", "link del 0", "del 0"}));
    EXPECT_EQ(h.GetTableSize(), 3);

    rec.Log.clear();
    h.BeginUpdate();
    h.DelItem(0);
    h.Add();
    h.EndUpdate();
    // Inside an update the single notices are dropped, and as adding and deleting do not mark the
    // table changed, EndUpdate has nothing to send for them.
    EXPECT_EQ(rec.Count("changed"), 0);
    EXPECT_EQ(rec.Count("del 0"), 0);
}

TEST(OldEchoMapHolder, DeleteAllInsideAnUpdateSendsOneChangedAtItsEnd)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 3);
    TOldMapRecorder rec(h);
    h.BeginUpdate();
    h.DelAllItems();
    // Unlike DelItem, DelAllItems marks the table changed. Nothing goes out until EndUpdate, which
    // then tells the link before the holder's own event.
    EXPECT_TRUE(rec.Log.isEmpty());
    h.EndUpdate();
    EXPECT_EQ(rec.Log, QStringList({"link changed", "changed"}));
    EXPECT_TRUE(h.TableIsEmpty());
}

TEST(OldEchoMapHolder, RecordChangesReachTheHolderAndTheRecordEventOnlyOutsideItsUpdate)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 2);
    EchoMapHolder::TEchoMapItem *r = h.GetItem(1);
    QList<int32_t> dataChanged;
    r->SetOnDataChanged([&](QObject *, int32_t i) { dataChanged << i; });
    TOldMapRecorder rec(h);

    // This update belongs to the record, not to the holder. It holds back the record's own data
    // event, while the link still hears of both setters at once.
    r->BeginUpdate();
    r->SetDistValue(7);
    r->SetStatus(QStringLiteral("x"));
    EXPECT_EQ(rec.Count("link item 1"), 2);
    EXPECT_TRUE(dataChanged.isEmpty());
    r->EndUpdate();
    // Two setters and the end of the update make three link notices, but the record's event fires
    // a single time, with the record's position 1.
    EXPECT_EQ(rec.Count("link item 1"), 3); // the end reports once
    EXPECT_EQ(dataChanged, QList<int32_t>({1}));

    r->SetSelected(true);
    EXPECT_EQ(rec.Count("link selected"), 1);
    EXPECT_EQ(dataChanged.size(), 2);
    r->SetSelected(true); // unchanged
    EXPECT_EQ(dataChanged.size(), 2);
    EXPECT_GT(h.LastChanged(), 0);
}

TEST(OldEchoMapHolder, ItemNoticesWaitForTheEndOfAnUpdate)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 2);
    TOldMapRecorder rec(h);
    h.BeginUpdate();
    h.GetItem(0)->SetAmplValue(3);
    h.GetItem(1)->SetStatus(QStringLiteral("s"));
    EXPECT_TRUE(rec.Log.isEmpty());
    h.EndUpdate();
    // Here the holder itself is being updated, so the two record changes shrink to one changed
    // notice per listener and no "link item" entry follows later.
    EXPECT_EQ(rec.Log, QStringList({"link changed", "changed"}));
}

TEST(OldEchoMapHolder, AutomaticUnitTextFollowsTheCode)
{
    EchoMapHolder::TEchoMapItem r;
    r.SetDistUnit(QStringLiteral("metre"), 45);
    // No amplitude code is set on this record. It reads "dB" once the automatic text is on, so the
    // code it starts with already stands for that unit.
    r.SetAmplUnitStr(QStringLiteral("level"));
    r.SetAutoUnitDimByUnitCode(true);
    EXPECT_EQ(r.DistUnitStr(), QStringLiteral("m"));
    EXPECT_EQ(r.AmplUnitStr(), QStringLiteral("dB"));
    // While the automatic text is on, a text set by hand has no effect on what is read; a new code
    // has, as 44 turning the text into "ft" shows.
    r.SetDistUnitStr(QStringLiteral("yard"));
    EXPECT_EQ(r.DistUnitStr(), QStringLiteral("m"));
    r.SetDistUnitCode(44);
    EXPECT_EQ(r.DistUnitStr(), QStringLiteral("ft"));
    r.SetAmplUnit(QStringLiteral("ignored"), 244);
    EXPECT_EQ(r.AmplUnitStr(), QStringLiteral("dB"));

    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 2);
    h.SetAutoUnitDimByUnitCode(true);
    // The casts to uint8_t pick the form that takes unit codes without texts. The switch on the
    // holder covers this new record as well as those already in the table.
    EchoMapHolder::TEchoMapItem *added = h.AddNewItem(1.f, uint8_t(49), 2.f, uint8_t(244), -1, QString());
    EXPECT_EQ(added->DistUnitStr(), QStringLiteral("mm"));
    EXPECT_TRUE(h.GetItem(0)->AutoUnitDimByUnitCode());
}

TEST(OldEchoMapHolder, FamiliesNumberWriteAndMarkValid)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 2);
    EchoMapHolder::TEchoMapItem *a = h.AddNewItem(1.5f, QStringLiteral("ft"), 2.5f, QStringLiteral("dB"), 4, QStringLiteral("ok"));
    EXPECT_EQ(a->NoIndex(), 3);
    // The form with unit texts alone does not look up a code: both codes are 0, although "ft" and
    // "dB" have codes of their own.
    EXPECT_EQ(a->DistUnitCode(), 0);
    EXPECT_EQ(a->AmplUnitCode(), 0);
    EXPECT_EQ(a->IndexSPeak(), 4);
    EXPECT_EQ(a->Status(), QStringLiteral("ok"));
    EXPECT_TRUE(a->ValueValidOk());
    // The form with a leading integer sets the record's number, here 40, in place of the next one.
    EchoMapHolder::TEchoMapItem *b = h.AddNewItem(40, 1, QStringLiteral("m"), 45, 2, QStringLiteral("dB"), 244, -1, QString());
    EXPECT_EQ(b->NoIndex(), 40);
    EchoMapHolder::TEchoMapItem *c = h.InsertNewItem(0, 9.f, uint8_t(45), 8.f, uint8_t(244), -1, QString());
    EXPECT_EQ(h.GetItem(0), c);
    // The number comes from the table size, not from the highest number in use: four records were
    // there, one of them numbered 40, and the new one gets 5, not 41.
    EXPECT_EQ(c->NoIndex(), 5);

    EXPECT_EQ(h.UpdateItem(0, 3.f, QStringLiteral("cm"), 48, 4.f, QStringLiteral("dB"), 244, 2, QString()), 1);
    EXPECT_EQ(c->NoIndex(), 5); // the short forms keep the number
    EXPECT_EQ(c->DistUnitStr(), QStringLiteral("cm"));
    EXPECT_EQ(h.UpdateItem(0, 77, 3.f, QStringLiteral("cm"), 48, 4.f, QStringLiteral("dB"), 244, 2, QString()), 1);
    EXPECT_EQ(c->NoIndex(), 77);
    // The size itself is the first position past the end. Update reports 0 there, against 1 for a
    // record it wrote.
    EXPECT_EQ(h.UpdateItem(h.GetTableSize(), 1.f, uint8_t(45), 2.f, uint8_t(244), -1, QString()), 0);
    EXPECT_EQ(h.FoundItem(77), c);
}

TEST(OldEchoMapHolder, SelectedPeakIsTheRecordWhoseIndexItCarries)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 3);
    EXPECT_EQ(h.GetSelectedPeakIndex(), -1);
    EXPECT_EQ(h.GetSelectedPeakNoIndex(), -1);
    h.GetItem(2)->SetSelectedPeak(true);
    // Selecting the peak writes the record's present position into it. The record counts as
    // selected as long as it stands at that position.
    EXPECT_EQ(h.GetItem(2)->IndexSPeak(), 2);
    EXPECT_EQ(h.GetSelectedPeakItem(), h.GetItem(2));
    EXPECT_EQ(h.GetSelectedPeakNoIndex(), 3);
    // From position 2 a move of 5 stops at 0. The record still carries 2, and the record now at 2
    // carries -1, so the holder finds no selected peak.
    EXPECT_TRUE(h.MoveItemUp(h.GetItem(2), 5)); // clamped at the top: no longer where its index points
    EXPECT_EQ(h.GetItem(0)->NoIndex(), 3);
    EXPECT_EQ(h.GetSelectedPeakIndex(), -1);
    // These forms take the record's number: a table of three has no position 3. Number 3 is
    // already at the top, so moving it up reports false; moving it down by 9 stops at position 2,
    // where its index fits again.
    EXPECT_FALSE(h.MoveItemUp(3, 1));
    EXPECT_TRUE(h.MoveItemDown(3, 9));
    EXPECT_EQ(h.GetSelectedPeakNoIndex(), 3);
}

TEST(OldEchoMapHolder, ClearSelectAndDeleteOperations)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFill(h, 4);
    h.GetItem(1)->SetValueValidOk(false);
    h.GetItem(3)->SetSelected(true);
    // Record 3 was the selected one, so inverting selects 0, 1 and 2.
    h.SelectInvert();
    EXPECT_EQ(h.GetItem(3)->Selected(), false);
    TOldMapRecorder rec(h);
    h.ClearAllSelectedItemsValue(); // 0, 1, 2
    EXPECT_EQ(rec.Log, QStringList({"link changed", "changed"}));
    // Clearing takes away the valid mark but leaves units and numbers. Records 0, 1 and 2 are now
    // not valid, so record 3 alone counts, and DelEmptyItems removes the other three.
    EXPECT_EQ(h.CountValidItems(), 1);
    EXPECT_EQ(h.GetItem(0)->AmplUnitStr(), QStringLiteral("dB"));
    EXPECT_EQ(h.GetItem(0)->NoIndex(), 1);
    h.DelEmptyItems();
    EXPECT_EQ(h.GetTableSize(), 1);
    h.SelectAll();
    h.DelAllSelectedItems();
    EXPECT_TRUE(h.TableIsEmpty());
    EXPECT_EQ(h.GetDistUnitStr(), QString());
    // An empty table has no record to ask: the distance text is then empty, while the amplitude
    // code falls back to 244.
    EXPECT_EQ(h.GetAmplUnitCode(), 244);
}

TEST(OldEchoMapHolder, AssignCopiesSizeRecordsAndState)
{
    EchoMapHolder::TEchoMapHolder a;
    OldMapFill(a, 3);
    a.SetValidState(true);
    a.GetItem(1)->SetSelectedPeak(true);
    EchoMapHolder::TEchoMapHolder b;
    b.SetTableMaxSize(10);
    OldMapFill(b, 5);
    b.Assign(&a);
    EXPECT_EQ(b.GetTableSize(), 3);
    // The source's settings replace the target's own: the maximum of 10 becomes -1 and five
    // records become three. LastChanged is taken over as well and not set anew by the copying.
    EXPECT_EQ(b.GetTableMaxSize(), -1);
    EXPECT_TRUE(b.Valid());
    EXPECT_EQ(b.GetSelectedPeakNoIndex(), 2);
    EXPECT_EQ(b.LastChanged(), a.LastChanged());
    EXPECT_EQ(b.GetItem(2)->AmplValue(), -2.0f);
    EchoMapHolder::TEchoMapItem loose;
    // A record cannot take its values from a holder, so Assign throws. A record in no table has
    // its class name as its path; one in a table has the holder's object name and its position.
    EXPECT_ANY_THROW(loose.Assign(&a));
    EXPECT_EQ(loose.GetNamePath(), QStringLiteral("TEchoMapItem"));
    b.setObjectName(QStringLiteral("Map"));
    EXPECT_EQ(b.GetItem(1)->GetNamePath(), QStringLiteral("Map[1]"));
}

TEST(OldEchoMapHolder, RefreshAndEnabledNoticesAlwaysGo)
{
    EchoMapHolder::TEchoMapHolder h;
    TOldMapRecorder rec(h);
    h.BeginUpdate();
    h.SetRefreshFlag();
    h.SetRefreshFlag();
    h.SetEnabled(false);
    h.ClearRefreshFlag();
    h.EndUpdate();
    // The second SetRefreshFlag sends "link set" again but no flag notice, as the flag was already
    // on. None of these calls marks the table changed, so EndUpdate adds no entry.
    EXPECT_EQ(rec.Log, QStringList({"link flag 1", "link set", "link set", "link enabled", "link flag 0",
                                    "link clear"}));
}

// ---------------------------------------------------------------- parameter infos

TEST(OldEchoMapParamInfos, ValueByIdTakesTheFirstMatchInOrder)
{
    EchoMapHolder::TEchoMapHolder h;
    EchoMapHolder::TEchoMapParametersInfos *p = h.EchoMapParamInfos();
    QList<int32_t> changed;
    p->SetOnChanged([&](QObject *, int32_t id) { changed << id; });
    struct TCase
    {
        uint16_t ID;
        float Value;
        std::function<double()> Read;
    };
    const TCase cases[] = {
        {4, 12.5f, [p] { return p->MaxDistance(); }},       {5, 0.4f, [p] { return p->BlockingValue1(); }},
        {6, 0.6f, [p] { return p->BlockingValue2(); }},     {10, 1.f, [p] { return p->Assigned4mAValue(); }},
        {11, 9.f, [p] { return p->Assigned20mAValue(); }},  {29, -60.f, [p] { return p->TresholdValue(); }},
        {70, 3.9f, [p] { return p->EchoNumber(); }},        {71, 12.99f, [p] { return p->MeasureWindowPlace(); }},
        {72, 1.5f, [p] { return p->EchoSizeInWindow(); }}, {73, -2.f, [p] { return p->EchoPlaceInWindow(); }},
        {74, 17.f, [p] { return p->SignalNosieRatio(); }},  {75, 0.25f, [p] { return p->BlockingValueP75(); }},
    };
    for (const TCase &c : cases) {
        p->SetValueByParamID(c.ID, c.Value);
        // The values 70 to 73 are kept as whole numbers from 0 up: 3.9 reads as 3, 12.99 as 12,
        // and -2 as 0. The others read back exactly as the float that was given.
        const double expected = c.ID >= 70 && c.ID <= 73 ? std::max(0.0, std::trunc(double(c.Value))) : c.Value;
        EXPECT_EQ(c.Read(), expected) << c.ID;
    }
    // Twelve values were written but eleven reported: -2 for 73 became 0, the value it had, and an
    // unchanged value sends nothing. An unknown id such as 99 is ignored in the same silent way.
    EXPECT_EQ(changed, QList<int32_t>({4, 5, 6, 10, 11, 29, 70, 71, 72, 74, 75})); // 73 stayed 0
    p->SetValueByParamID(99, 1.f);
    EXPECT_EQ(changed.size(), 11);
    p->SetValueByParamID(70, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p->EchoNumber(), 0u);

    // Two values now answer to id 4. The write stops at the first match, so the distance takes 30
    // and the threshold keeps the -60 from the table above.
    p->SetTresholdValueID(4); // the maximum distance comes first
    p->SetValueByParamID(4, 30.f);
    EXPECT_EQ(p->MaxDistance(), 30.f);
    EXPECT_EQ(p->TresholdValue(), -60.f);
}

TEST(OldEchoMapParamInfos, UnitSettersReportTheirValueIds)
{
    EchoMapHolder::TEchoMapHolder h;
    TOldMapRecorder rec(h);
    EchoMapHolder::TEchoMapParametersInfos *p = h.EchoMapParamInfos();
    QList<int32_t> changed;
    p->SetOnChanged([&](QObject *, int32_t id) { changed << id; });
    p->SetDistanceUnit(45, QStringLiteral("m"));
    EXPECT_EQ(rec.Log, QStringList({"link param 4", "param 4"}));
    rec.Log.clear();
    p->SetAssigned4And20mAValueUnit(57, QStringLiteral("%"));
    // One unit serves both current values, so a single call reports ids 10 and 11, each to the
    // link and then to the holder. The infos' own event gets -1 in its place, once per call.
    EXPECT_EQ(rec.Log, QStringList({"link param 10", "param 10", "link param 11", "param 11"}));
    EXPECT_EQ(changed, QList<int32_t>({-1, -1}));
    rec.Log.clear();
    p->SetDistanceUnit(45, QStringLiteral("m"));
    EXPECT_TRUE(rec.Log.isEmpty());
}

TEST(OldEchoMapParamInfos, OneChangedPerOuterUpdateWhileTheHolderEventFiresAtOnce)
{
    EchoMapHolder::TEchoMapHolder h;
    TOldMapRecorder rec(h);
    EchoMapHolder::TEchoMapParametersInfos *p = h.EchoMapParamInfos();
    QList<int32_t> changed;
    p->SetOnChanged([&](QObject *, int32_t id) { changed << id; });
    h.BeginUpdate();
    p->BeginUpdate();
    p->BeginUpdate();
    p->SetMaxDistance(5);
    p->SetSignalNosieRatio(3);
    p->EndUpdate();
    EXPECT_TRUE(changed.isEmpty());
    // The holder's own event ignores both the update of the holder and the two nested ones of the
    // infos. The link entries and the infos' event wait.
    EXPECT_EQ(rec.Log, QStringList({"param 4", "param 74"}));
    p->EndUpdate();
    EXPECT_EQ(changed, QList<int32_t>({-1}));
    h.EndUpdate();
    EXPECT_EQ(rec.Log, QStringList({"param 4", "param 74", "link param -1", "param -1"}));
    p->SetMaxDistance(std::numeric_limits<float>::quiet_NaN());
    // NaN compares unequal to itself, so setting it twice counts as two changes and id 4 is
    // reported twice.
    p->SetMaxDistance(std::numeric_limits<float>::quiet_NaN()); // a NaN always changes
    EXPECT_EQ(changed, QList<int32_t>({-1, 4, 4}));
}

} // namespace
