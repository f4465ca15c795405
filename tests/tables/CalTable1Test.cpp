// The first-generation calibration table.
#include "CalTableContainer.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

// Records link events of a calibration table as short words.
struct TCal1Recorder
{
    QStringList Log;
    QObject Observer;
    // Declared after Observer, because members are initialised in that order and the link needs a
    // constructed observer.
    TCalTableEventsLink *Link = new TCalTableEventsLink(&Observer);

    // Tests build the recorder after filling the holder, which keeps the setup out of the log. The
    // handlers capture this, so a recorder must not be copied or moved.
    explicit TCal1Recorder(TCalTableHolder &aHolder)
    {
        Link->SetOnChanged([this](QObject *) { Log << QStringLiteral("changed"); });
        Link->SetOnItemChanged([this](QObject *, int32_t i, TCalTableOneItem *) { Log << QStringLiteral("item %1").arg(i); });
        Link->SetOnAddItem([this](QObject *, int32_t i, TCalTableOneItem *) { Log << QStringLiteral("add %1").arg(i); });
        Link->SetOnInsertItem([this](QObject *, int32_t i, TCalTableOneItem *) { Log << QStringLiteral("insert %1").arg(i); });
        Link->SetOnDelItem([this](QObject *, int32_t i) { Log << QStringLiteral("del %1").arg(i); });
        aHolder.RegisterLink(Link);
    }
};

// Points A, B, C with sources 1, 2, 3.
void FillCal1(TCalTableHolder &aHolder)
{
    // Targets are ten times the sources, giving 10, 20 and 30.
    for (const float v : {1.0f, 2.0f, 3.0f})
        aHolder.AddNewItem(v, v * 10, 0);
}

QList<float> Cal1Sources(const TCalTableHolder &aHolder)
{
    QList<float> out;
    for (int32_t i = 0; i < aHolder.Count(); ++i)
        out << aHolder.GetItem(i)->SourceValue();
    return out;
}

} // namespace

TEST(CalTable1, SizeLimitsAndResizing)
{
    // Start points are added under Max but before Min is set, and Log holds only what SetTableSize
    // itself fires.
    struct SizeCase
    {
        const char *Name;
        int32_t Max;
        int32_t Min;
        int32_t Start;
        int32_t Target;
        int32_t Size;
        QStringList Log;
    };
    // A target above the maximum is refused as a whole: asking for 3 under maximum 2 adds nothing
    // and logs nothing. Shrinking 3 points to 0 with minimum 2 removes just the last one, hence
    // the single "del 2". Growing reports "changed" but no "add" words.
    const SizeCase cases[] = {
        {"grow empty", -1, 0, 0, 4, 4, {"changed", "changed"}},
        {"full at maximum 0", 0, 0, 0, 3, 0, {}},
        {"beyond maximum", 2, 0, 0, 3, 0, {}},
        {"stops at the minimum", -1, 2, 3, 0, 2, {"del 2", "changed", "changed"}},
        {"same size", -1, 0, 2, 2, 2, {}},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCalTableHolder holder;
        holder.SetTableMaxSize(c.Max);
        for (int32_t i = 0; i < c.Start; ++i)
            holder.AddNewItem(float(i), 0, 0);
        holder.SetTableMinSize(c.Min);
        TCal1Recorder rec(holder);
        holder.SetTableSize(c.Target);
        EXPECT_EQ(holder.Count(), c.Size);
        EXPECT_EQ(rec.Log, c.Log);
    }
    TCalTableHolder holder;
    holder.SetTableSize(4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(holder.GetItem(i)->ItemState(), CalItemStateNew);
    }
    // A maximum below the count blocks new points but keeps the 4 already there; the index 5
    // checked below relies on that.
    holder.SetTableMaxSize(0);
    EXPECT_FALSE(holder.AddNewItem(1, 2, 3));
    holder.SetTableMaxSize(-1);
    EXPECT_TRUE(holder.AddNewItem(1, 2, 3));
    // An insertion must land before an existing point; the position just past the end is refused,
    // and only AddNewItem appends.
    EXPECT_FALSE(holder.InsertNewItem(holder.Count(), 1, 2, 3));
    EXPECT_TRUE(holder.InsertNewItem(0, 7, 8, 9));
    // 4 points from the resize plus 1 added make 5, so MyIndex does not follow the point's
    // position, which is 0.
    EXPECT_EQ(holder.GetItem(0)->MyIndex(), 5); // the count before the insertion
}

TEST(CalTable1, UpdateItemNewPozMovesWithoutLosingAPoint)
{
    struct MoveCase
    {
        int32_t From;
        int32_t To;
        QList<float> Order; // sources after; the moved point's source becomes 9
    };
    // To is the position in the finished list: moving 0 to 2 in {1, 2, 3} closes the gap first and
    // gives {2, 3, 9}.
    const MoveCase cases[] = {{0, 2, {2, 3, 9}}, {2, 0, {9, 1, 2}}, {1, 1, {1, 9, 3}}};
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << "->" << c.To);
        TCalTableHolder holder;
        FillCal1(holder);
        // Held across the move to show that the same object ends up at To, not a new one with
        // copied values.
        TCalTableOneItem *moved = holder.GetItem(c.From);
        TCal1Recorder rec(holder);
        ASSERT_TRUE(holder.UpdateItemNewPoz(c.From, c.To, 9, QStringLiteral("mV"), 90, QStringLiteral("pH"), 0,
                                            QString()));
        EXPECT_EQ(Cal1Sources(holder), c.Order);
        EXPECT_EQ(holder.GetItem(c.To), moved);
        EXPECT_EQ(moved->TargetUnitStr(), QStringLiteral("pH"));
        // Staying in place is reported as a change of that one point, a real move as a single
        // change of the table.
        EXPECT_EQ(rec.Log, c.From == c.To ? QStringList{QStringLiteral("item %1").arg(c.To)} : QStringList{"changed"});
    }
    TCalTableHolder holder;
    FillCal1(holder);
    // With 3 points the last valid position is 2, so a target of 3 is refused, and so is a source
    // of -1 below.
    EXPECT_FALSE(holder.UpdateItemNewPoz(0, 3, 1, {}, 1, {}, 1, {}));
    EXPECT_FALSE(holder.UpdateItemValueNewPoz(-1, 0, 1, 1, 1));
}

TEST(CalTable1, UpdatedPointsBecomeOkWhenDownloaded)
{
    TCalTableHolder holder;
    // Resizing creates the point without values, in the "new" state.
    holder.SetTableSize(1);
    TCal1Recorder rec(holder);
    ASSERT_TRUE(holder.UpdateItem(0, 4, QStringLiteral("mV"), 7, QStringLiteral("pH"), 0, QString()));
    TCalTableOneItem *p = holder.GetItem(0);
    EXPECT_TRUE(p->ValueOkValid());
    EXPECT_EQ(p->ItemState(), CalItemStateChanged);
    // Values and unit texts set in one call give one event, not one per field.
    EXPECT_EQ(rec.Log, QStringList({"item 0"}));
    // Valid values are not enough: a changed point counts as ok only after it is marked as
    // downloaded.
    EXPECT_FALSE(holder.TableAllItemsOk());
    p->SetItemOkDownloaded();
    EXPECT_TRUE(holder.TableAllItemsOk());
    EXPECT_TRUE(p->IsItemDownloadedItem());
    p->SetSourceValue(5); // a change after the download
    EXPECT_EQ(p->ItemState(), CalItemStateChanged);
    EXPECT_FALSE(holder.TableAllItemsOk());
    // Index 1 lies just past the only point.
    EXPECT_FALSE(holder.UpdateItemValue(1, 1, 2, 3));
}

TEST(CalTable1, PointBracketGivesOneChange)
{
    TCalTableHolder holder;
    FillCal1(holder);
    TCal1Recorder rec(holder);
    int own = 0;
    // The holder's own handler is counted beside the link, to show that the bracket merges events
    // for both.
    holder.SetOnItemChanged([&](QObject *, int32_t, TCalTableOneItem *) { ++own; });
    TCalTableOneItem *p = holder.GetItem(1);
    p->BeginUpdate();
    p->SetSourceValue(11);
    p->SetTargetValue(12);
    p->SetStatus(QStringLiteral("s"));
    // Three setters have run by now; their events wait for the point's EndUpdate.
    EXPECT_TRUE(rec.Log.isEmpty());
    p->EndUpdate();
    EXPECT_EQ(rec.Log, QStringList({"item 1"}));
    EXPECT_EQ(own, 1);

    rec.Log.clear();
    holder.BeginUpdate();
    p->SetSourceValue(13); // ignored while the holder's bracket is open
    // The holder's bracket reports the table as a whole, so the log has "changed" and no "item 1".
    holder.EndUpdate();
    EXPECT_EQ(rec.Log, QStringList({"changed"}));
}

TEST(CalTable1, SetItemCopiesAndTheCallerKeepsItsPoint)
{
    TCalTableHolder holder;
    FillCal1(holder);
    // SetItem writes into the point already in the table, so pointers to it held elsewhere stay
    // good.
    TCalTableOneItem *inside = holder.GetItem(1);
    // Stays owned here after SetItem; if the holder kept this pointer too, the point would be
    // freed twice.
    auto outside = std::make_unique<TCalTableOneItem>();
    outside->SetSourceValue(42);
    outside->SetTargetUnitStr(QStringLiteral("pH"));
    TCal1Recorder rec(holder);
    holder.SetItem(1, outside.get());
    EXPECT_EQ(holder.GetItem(1), inside);
    EXPECT_EQ(inside->SourceValue(), 42.0f);
    EXPECT_EQ(inside->TargetUnitStr(), QStringLiteral("pH"));
    EXPECT_EQ(rec.Log, QStringList({"item 1"}));
    outside->SetSourceValue(43); // still the caller's, and no longer tied to the table
    EXPECT_EQ(inside->SourceValue(), 42.0f);
    EXPECT_EQ(rec.Log.size(), 1);
}

TEST(CalTable1, UnitTextsAndDeletion)
{
    TCalTableHolder holder;
    holder.AddNewItem(1, 2, 3);
    holder.AddNewItem(4, 5, 6);
    TCal1Recorder rec(holder);
    // Two texts on two points still give a single table event.
    holder.InitSourceAndTargetUnitStr(QStringLiteral("mV"), QStringLiteral("pH"));
    EXPECT_EQ(rec.Log, QStringList({"changed"}));
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(holder.GetItem(i)->SourceUnitStr(), QStringLiteral("mV"));
        EXPECT_EQ(holder.GetItem(i)->TargetUnitStr(), QStringLiteral("pH"));
    }
    // The unit texts also reach points added later, not just those present at the call.
    holder.AddNewItem(7, 8, 9);
    EXPECT_EQ(holder.GetItem(2)->TargetUnitStr(), QStringLiteral("pH"));

    holder.GetItem(0)->SetSelected(true);
    holder.GetItem(2)->SetSelected(true);
    // The selected points sit on both sides of the one that stays, so positions shift during the
    // deletion and source 4 must survive it.
    holder.DelAllSelectedItems();
    ASSERT_EQ(holder.Count(), 1);
    EXPECT_EQ(holder.GetItem(0)->SourceValue(), 4.0f);

    holder.AddNewItem(1, 1, 1);
    holder.SetTableMinSize(1);
    rec.Log.clear();
    // With true the minimum holds and one of the 2 points stays, yet the call reports success;
    // with false, further down, the last one goes too.
    EXPECT_TRUE(holder.DelAllItems(true));
    EXPECT_EQ(holder.Count(), 1);
    EXPECT_EQ(rec.Log, QStringList({"changed"}));
    EXPECT_FALSE(holder.DelItem(0));
    // At the minimum of 1 the table counts as empty although a point is left, which is also why
    // DelItem refuses.
    EXPECT_TRUE(holder.TableIsEmpty());
    EXPECT_TRUE(holder.DelAllItems(false));
    EXPECT_EQ(holder.Count(), 0);

    // A holder freed with points at its minimum size frees them all (ASan checks).
    auto owned = std::make_unique<TCalTableHolder>();
    owned->AddNewItem(1, 2, 3);
    owned->AddNewItem(4, 5, 6);
    // Both points lie within the minimum, so a cleanup that obeyed it would leave them behind.
    owned->SetTableMinSize(2);
    TCal1Recorder late(*owned);
    // Freeing the holder must not send the recorder any of the events it logs.
    owned.reset();
    EXPECT_TRUE(late.Log.isEmpty());
}
