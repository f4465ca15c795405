/*
 * Exercises a collection of parameters and the holder around it: lookup by parameter number,
 * counts, bulk operations, time stamps and change notifications. Changes made on a single
 * parameter travel up to the collection, which tells its registered links first and then its own
 * events; TItemsRecorder writes both into one ordered log. Parameters are usually added before the
 * recorder is attached, so the log starts with the step under test. A recurring rule is that
 * counts and bulk selections pass over parameters not marked as used.
 */
#include "Exceptions.h"
#include "ParameterHolder.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

// Records the collection's notifications: links first, then own events.
class TItemsRecorder
{
public:
    // Begin and end of an update are logged from the link alone. The delete handlers get a
    // position but no parameter, so they cannot use the Item helper, which looks the parameter up.
    explicit TItemsRecorder(TParameterItems *Items) : FItems(Items), FLink(new TParameterHolderEventLinks(&FOwner))
    {
        FLink->SetOnItemChanged([this](QObject *s, int32_t i, TParameterItem *p) { Item("link.changed", s, i, p); });
        FLink->SetOnAddItem([this](QObject *s, int32_t i, TParameterItem *p) { Item("link.add", s, i, p); });
        FLink->SetOnInsertItem([this](QObject *s, int32_t i, TParameterItem *p) { Item("link.insert", s, i, p); });
        FLink->SetOnDelItem([this](QObject *s, int32_t i) { Check(s); Log << QStringLiteral("link.del %1").arg(i); });
        FLink->SetOnChanged([this](QObject *s) { Check(s); Log << QStringLiteral("link.coll"); });
        FLink->SetOnBeginUpdate([this](QObject *s) { Check(s); Log << QStringLiteral("link.begin"); });
        FLink->SetOnEndUpdate([this](QObject *s) { Check(s); Log << QStringLiteral("link.end"); });
        Items->RegisterLink(FLink);
        Items->RegisterLink(FLink); // once only
        Items->SetOnItemChanged([this](QObject *s, int32_t i, TParameterItem *p) { Item("own.changed", s, i, p); });
        Items->SetOnItemAdd([this](QObject *s, int32_t i, TParameterItem *p) { Item("own.add", s, i, p); });
        Items->SetOnItemInsert([this](QObject *s, int32_t i, TParameterItem *p) { Item("own.insert", s, i, p); });
        Items->SetOnItemDel([this](QObject *s, int32_t i) { Check(s); Log << QStringLiteral("own.del %1").arg(i); });
        Items->SetOnChanged([this](QObject *s) { Check(s); Log << QStringLiteral("own.coll"); });
    }
    QStringList Take()
    {
        QStringList l = Log;
        Log.clear();
        return l;
    }
    QStringList Log;

private:
    void Check(QObject *s) const { EXPECT_EQ(s, FItems); }
    // Looks the position up while the event is running, so a parameter must already be in its
    // announced place when observers hear of it.
    void Item(const char *What, QObject *s, int32_t i, TParameterItem *p)
    {
        Check(s);
        EXPECT_EQ(FItems->Items(i), p);
        Log << QStringLiteral("%1 %2").arg(QLatin1String(What)).arg(i);
    }
    TParameterItems *FItems;
    QObject FOwner;
    TParameterHolderEventLinks *FLink;
};

// The number is set after the parameter has joined the collection, so with a recorder attached
// this would log a change after the add.
TParameterItem *AddParam(TParameterItems &Items, int32_t Number, bool Used = true)
{
    TParameterItem *p = Used ? Items.AddUsed() : Items.Add();
    p->SetParameterNumberID(Number);
    return p;
}

} // namespace

// Several parameters may share a number, and the first one wins: reads and writes for 5 go to
// position 1 and leave position 3 at 2. A failed read leaves the caller's variable alone, here 42.
TEST(ParameterItems, LookupsByNumberFindTheFirstAndNeverRaise)
{
    TParameterItems items(nullptr);
    float v = 42;
    EXPECT_EQ(items.GetItemIndexByPID(3), -1);
    EXPECT_FALSE(items.GetPValue(3, v));
    EXPECT_EQ(v, 42);

    AddParam(items, -1);
    AddParam(items, 5)->SetValue(1);
    AddParam(items, 9)->SetValue(9);
    AddParam(items, 5)->SetValue(2);

    EXPECT_EQ(items.GetItemIndexByPID(5), 1);
    EXPECT_EQ(items.GetItemByPID(5), items.Items(1));
    EXPECT_TRUE(items.GetItemIsExist(9));
    EXPECT_FALSE(items.GetItemIsExist(4));
    // The parameter at position 0 has the number -1, yet asking for -1 finds nothing: it stands
    // for "no number".
    EXPECT_EQ(items.GetItemByPID(-1), nullptr);
    EXPECT_EQ(items.GetItemByPID(4), nullptr);
    EXPECT_TRUE(items.GetPValue(5, v));
    EXPECT_EQ(v, 1);

    // The setters for value, status and text return the position they wrote to, or -1 for an
    // unknown number.
    EXPECT_EQ(items.SetPValue(5, 7), 1);
    EXPECT_EQ(items.Items(1)->Value(), 7);
    EXPECT_EQ(items.Items(3)->Value(), 2);
    EXPECT_EQ(items.SetPValue(4, 7), -1);
    EXPECT_EQ(items.SetPStatus(9, QStringLiteral("OK")), 2);
    EXPECT_EQ(items.Items(2)->Status(), "OK");
    EXPECT_EQ(items.SetPStatus(4, QStringLiteral("OK")), -1);
    EXPECT_EQ(items.SetPStrValue(4, QStringLiteral("x")), -1);
    EXPECT_TRUE(items.SetPCheckedState(5, true));
    EXPECT_TRUE(items.GetPCheckedState(5));
    EXPECT_FALSE(items.SetPCheckedState(4, true));
    EXPECT_FALSE(items.GetPCheckedState(4));
    EXPECT_TRUE(items.SetPDwlUplCheckedState(9, true));
    EXPECT_TRUE(items.GetPDwlUplCheckedState(9));
    EXPECT_FALSE(items.GetPDwlUplCheckedState(4));
    EXPECT_TRUE(items.SetPChangedOKAndClearCheckedState(5));
    EXPECT_FALSE(items.GetPCheckedState(5));
    EXPECT_FALSE(items.SetPChangedOK(4));
    EXPECT_EQ(items.GetPValueATDigitSingle(9), 9);
    EXPECT_EQ(items.GetPValueATDigitSingle(4), 0);
    EXPECT_EQ(items.GetPValueATString(4), QString());

    // Access by position is strict, unlike the lookups by number: with four parameters, 4 and -1
    // both raise.
    EXPECT_THROW(items.Items(4), EListError);
    EXPECT_THROW(items.GetItem(-1), EListError);
}

TEST(ParameterItems, DigitsAreReadAndWrittenByParameterNumber)
{
    TParameterItems items(nullptr);
    TParameterItem *p = AddParam(items, 12);
    p->SetValue(5678);

    int32_t digits = 0;
    EXPECT_TRUE(items.GetPValueATDigit(12, 1100, digits));
    EXPECT_EQ(digits, 56);
    // An unknown number also overwrites the output with -1, replacing the 56 from the read before.
    // The integer form returns that same -1, so it cannot tell an unknown number from a bad
    // selector.
    EXPECT_FALSE(items.GetPValueATDigit(13, 1, digits));
    EXPECT_EQ(digits, -1);
    EXPECT_EQ(items.GetPValueATDigitInteger(12, 11), 78);
    EXPECT_EQ(items.GetPValueATDigitInteger(12, 5), -1);
    EXPECT_EQ(items.GetPValueATDigitInteger(13, 1), -1);

    // The 5678 is accepted first; otherwise ValueChanged would be true already and could not show
    // that the refused write left no mark.
    p->ValueChangeOK();
    EXPECT_FALSE(items.SetPValueATDigit(12, 2, -3));
    EXPECT_EQ(p->Value(), 5678);
    EXPECT_FALSE(p->ValueChanged());
    EXPECT_TRUE(items.SetPValueATDigit(12, 4, 9));
    EXPECT_EQ(p->Value(), 9678);
    EXPECT_FALSE(items.SetPValueATDigit(13, 4, 9));
}

// Three of the counts answer -1 for an empty collection, which differs from 0, meaning that there
// are parameters but none match. The used count is plain 0 when empty.
TEST(ParameterItems, CountsConsiderUsedParametersOnly)
{
    TParameterItems items(nullptr);
    EXPECT_EQ(items.GetParamCheckedNum(), -1);
    EXPECT_EQ(items.GetParamChangedNum(), -1);
    EXPECT_EQ(items.GetDownloadUploadCheckedNum(), -1);
    EXPECT_EQ(items.GetUsedParamNum(), 0);

    TParameterItem *unused = AddParam(items, 1, false);
    unused->SetChecked(true);
    EXPECT_EQ(items.GetParamCheckedNum(), 0);

    AddParam(items, 2)->SetChecked(true);
    AddParam(items, 3)->SetReadOnlyParameter(true);
    AddParam(items, 4)->SetValue(8);
    items.Items(3)->SetCheckedForDownloadUpload(true);
    EXPECT_EQ(items.GetParamCheckedNum(), 1);
    EXPECT_EQ(items.GetParamChangedNum(), 1);
    EXPECT_EQ(items.GetDownloadUploadCheckedNum(), 1);
    EXPECT_EQ(items.GetUsedParamNum(), 3);
    // Numbers 2 and 4 count. Number 1 is writable too but unused, and number 3 is read-only.
    EXPECT_EQ(items.GetNotReadOnlyItemNum(), 2);
}

TEST(ParameterItems, AddInsertAndDeleteAreAnnouncedWithTheirPositions)
{
    TParameterItems items(nullptr);
    TItemsRecorder rec(&items);
    TParameterItem *a = items.Add();
    TParameterItem *b = items.AddUsed();
    EXPECT_EQ(rec.Take(), QStringList({"link.add 0", "own.add 0", "link.add 1", "own.add 1"}));
    EXPECT_FALSE(a->Used());
    EXPECT_TRUE(b->Used());
    EXPECT_EQ(b->IndexID_SetByUser(), 1);

    // Insert is announced twice: as an add at the end, position 2, and then as an insert at the
    // requested place. The id set on creation is 2, the number of parameters present before, and
    // does not follow the move to position 0.
    TParameterItem *c = items.Insert(0);
    EXPECT_EQ(items.Items(0), c);
    EXPECT_EQ(c->IndexID_SetByUser(), 2);
    EXPECT_EQ(rec.Take(), QStringList({"link.add 2", "own.add 2", "link.insert 0", "own.insert 0"}));

    items.Delete(1);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(1), b);
    EXPECT_EQ(rec.Take(), QStringList({"link.del 1", "own.del 1"}));
    EXPECT_THROW(items.Delete(2), EListError);

    // Changes of a parameter reach the collection's observers with its position.
    b->SetName(QStringLiteral("x"));
    EXPECT_EQ(rec.Take(), QStringList({"link.changed 1", "own.changed 1"}));
}

// Just the outermost bracket is announced. Changes made inside it are not replayed with their
// positions, so observers have to refresh everything on the collection change, which arrives
// before the end event.
TEST(ParameterItems, ItemChangesAreDroppedInsideAnUpdateAndEndUpdateSendsOneChange)
{
    TParameterItems items(nullptr);
    TParameterItem *p = AddParam(items, 1);
    TItemsRecorder rec(&items);

    items.BeginUpdate();
    items.BeginUpdate();
    p->SetValue(1);
    p->SetValue(2);
    items.EndUpdate();
    p->SetChecked(true);
    EXPECT_EQ(rec.Take(), QStringList({"link.begin"}));
    items.EndUpdate();
    EXPECT_EQ(rec.Take(), QStringList({"link.coll", "own.coll", "link.end"}));
    // An EndUpdate without a matching begin sends the same three events again.
    items.EndUpdate();
    EXPECT_EQ(rec.Take(), QStringList({"link.coll", "own.coll", "link.end"}));

    // A parameter inside its own update reaches the collection once, at its end.
    p->BeginUpdate();
    p->SetValue(3);
    p->SetName(QStringLiteral("n"));
    EXPECT_TRUE(rec.Log.isEmpty());
    p->EndUpdate();
    EXPECT_EQ(rec.Take(), QStringList({"link.changed 0", "own.changed 0"}));
}

TEST(ParameterItems, TimeStampFollowsItsMode)
{
    TParameterItems items(nullptr);
    TParameterItem *ro = AddParam(items, 1);
    ro->SetReadOnlyParameter(true);
    TParameterItem *manual = AddParam(items, 2);
    manual->SetLastChangedExcludedOn(true);
    TParameterItem *plain = AddParam(items, 3);

    // Appending a character makes each status differ from the last, since setting an equal text
    // would not notify. The pause gives the clock time to move on, so that a new stamp can be told
    // from the old one.
    auto changed = [&](TParameterItem *p) {
        const TDateTime before = items.LastChangedTimeStamp();
        QThread::msleep(2);
        p->SetStatus(p->Status() + QLatin1Char('x'));
        return items.LastChangedTimeStamp() != before;
    };
    struct Case
    {
        TTimeStampMode Mode;
        bool Ro, Manual, Plain;
    };
    const Case cases[] = {
        {tsm_All, true, true, true},
        {tsm_ExceptReadOnly, false, true, true},
        {tsm_ExceptManual, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        items.SetLastChangedTimeStampMode(c.Mode);
        EXPECT_EQ(changed(ro), c.Ro);
        EXPECT_EQ(changed(manual), c.Manual);
        EXPECT_EQ(changed(plain), c.Plain);
    }

    // The value modes take the parameter's value-change time.
    items.SetLastChangedTimeStampMode(tsm_AllPValue);
    // The later status change moves LastChanged but not ValueChangedTime. The pause between them
    // keeps the two times apart, so the last two checks show which one the collection took.
    plain->SetValue(5);
    QThread::msleep(2);
    plain->SetStatus(QStringLiteral("later"));
    EXPECT_EQ(items.LastChangedTimeStamp(), plain->ValueChangedTime());
    EXPECT_NE(items.LastChangedTimeStamp(), plain->LastChanged());
}

TEST(ParameterItems, GroupSelectionsTouchOnlyUsedParameters)
{
    TParameterItems items(nullptr);
    const TParamItemBesorolasType groups[] = {pt_Normal, pt_Info, pt_Calibrate, pt_Service};
    for (int i = 0; i < 4; ++i)
        AddParam(items, i)->SetParamGroup(groups[i]);
    items.Items(1)->SetReadOnlyParameter(true);
    TParameterItem *unused = AddParam(items, 10, false);
    unused->SetParamGroup(pt_Normal);
    unused->SetChecked(true);
    items.Items(3)->SetChecked(true);

    // Selecting by group also clears: the parameter at position 3 was checked but is outside the
    // groups, so it loses its mark. Position 4 is unused and keeps its own.
    items.CheckedAllByGroups({pt_Normal, pt_Info});
    QList<bool> checked;
    for (int i = 0; i < items.Count(); ++i)
        checked << items.Items(i)->Checked();
    EXPECT_EQ(checked, QList<bool>({true, true, false, false, true}));

    // Read-only parameters are unchecked even when their group matches, so position 1 loses the
    // mark it got from the call before.
    items.CheckedAllNotReadOnlyByGroups({pt_Normal, pt_Info});
    EXPECT_FALSE(items.Items(1)->Checked());
    EXPECT_TRUE(items.Items(0)->Checked());

    items.CheckAllDwnlUplNotReadOnlyByGroups({pt_Info, pt_Calibrate});
    EXPECT_FALSE(items.Items(1)->CheckedForDownloadUpload());
    EXPECT_TRUE(items.Items(2)->CheckedForDownloadUpload());
    items.CheckAllDwlUplByGroups(TParamItemBesorolasTypes::FromBits(0xFFFF));
    EXPECT_EQ(items.GetDownloadUploadCheckedNum(), 4);
    EXPECT_FALSE(unused->CheckedForDownloadUpload());

    items.UnCheckedAll();
    EXPECT_TRUE(unused->Checked());
    items.CheckedAllNOTReadOnly();
    EXPECT_EQ(items.GetParamCheckedNum(), 3);
}

// The conditional variants act on different marks: clearing statuses looks at the checked state,
// while the selective accept further down looks at the download/upload state.
TEST(ParameterItems, BulkOperationsClearStatusesAndAcceptOrRestoreValues)
{
    TParameterItems items(nullptr);
    for (int i = 0; i < 3; ++i) {
        TParameterItem *p = AddParam(items, i);
        p->SetStatus(QStringLiteral("s"));
        p->SetStatusIndex(4);
        p->SetDefaultValue(float(10 + i));
    }
    items.Items(0)->SetChecked(true);
    items.ClearAllStatusStrAndIndexWhenChecked();
    EXPECT_TRUE(items.Items(0)->Status().isEmpty());
    EXPECT_EQ(items.Items(0)->StatusIndex(), -1);
    EXPECT_EQ(items.Items(1)->Status(), "s");

    TItemsRecorder rec(&items);
    items.ClearAllStatusStrAndIndex();
    // Three parameters times two channels make six. Text and index are cleared under one change,
    // and position 0 reports too although it was already cleared.
    EXPECT_EQ(rec.Take().size(), 6); // one change per parameter, links and own

    items.ResetValueToDefault();
    EXPECT_EQ(items.GetParamChangedNum(), 3);
    items.Items(2)->SetCheckedForDownloadUpload(true);
    items.Items(2)->SetChecked(true);
    // Position 2 has the download/upload mark, so its value is accepted and its check cleared;
    // position 0 is checked but lacks that mark and stays as it is.
    items.AllValuesChangedOKAndClearCheckedStateWhenDownloadUploadStateChecked();
    EXPECT_EQ(items.GetParamChangedNum(), 2);
    EXPECT_FALSE(items.Items(2)->Checked());
    EXPECT_TRUE(items.Items(0)->Checked());
    items.ValuesChangedOK();
    items.Items(1)->SetValue(99);
    // The last accepted value of position 1 is its default, 10 + 1 = 11, so the 99 is dropped.
    items.ResetValueToLastOkValue();
    EXPECT_EQ(items.Items(1)->Value(), 11);
    items.ClearAll_DownloadUploadCheckedState();
    EXPECT_EQ(items.GetDownloadUploadCheckedNum(), 0);
}

// Without the load flag, Loaded changes nothing and raises no event. With it, the defaults become
// values and are accepted at once, so LastValue is 4 and no parameter counts as changed.
TEST(ParameterHolder, LoadedSetsDefaultsAcceptsThemAndReportsOnce)
{
    TParameterHolder holder;
    AddParam(*holder.Parameters(), 1)->SetDefaultValue(3);
    AddParam(*holder.Parameters(), 2)->SetDefaultValue(4);
    int completed = 0;
    holder.SetOnLoadInitDefaultValueComplete([&](QObject *s) {
        EXPECT_EQ(s, &holder);
        ++completed;
    });
    holder.Loaded();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(holder.Parameters()->Items(0)->Value(), 0);

    holder.SetLoadDefaultValueATInit(true);
    holder.Loaded();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(holder.Parameters()->Items(0)->Value(), 3);
    EXPECT_EQ(holder.Parameters()->Items(1)->LastValue(), 4);
    EXPECT_EQ(holder.Parameters()->GetParamChangedNum(), 0);
}

TEST(ParameterHolder, AssignedParametersReportTheirChanges)
{
    TParameterHolder source;
    AddParam(*source.Parameters(), 7)->SetName(QStringLiteral("seven"));
    AddParam(*source.Parameters(), 8);

    TParameterHolder holder;
    // The parameters are copied into the holder's own collection, and the copies must report
    // there: writing number 8 logs position 1.
    holder.SetParameters(source.Parameters());
    ASSERT_EQ(holder.Parameters()->Count(), 2);
    EXPECT_EQ(holder.Parameters()->GetItemByPID(7)->Name(), "seven");

    TItemsRecorder rec(holder.Parameters());
    holder.Parameters()->SetPValue(8, 1);
    EXPECT_EQ(rec.Take(), QStringList({"link.changed 1", "own.changed 1"}));
    holder.SetParameters(holder.Parameters()); // its own: nothing
    EXPECT_EQ(holder.Parameters()->Count(), 2);
}
