/*
 * Runs tables of rows through size limits, order checks, row states, event order, update brackets
 * and saved copies, comparing counts, error codes and logged words with fixed expectations.
 * Scripted tables take a Relation function that answers for a row and its successor, or for a lone
 * row when the second index is negative, so a case can force any verdict without real values. Rows
 * start out not valid, and a check drops such rows, so the tests mark them ok through AddValidRows
 * first. The case loops build a fresh table for each case, so no limit, selection or handler leaks
 * into the next one.
 */
#include "TableTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using tabletest::TScriptedTableItems;
using tabletest::TTableRecorder;

namespace {

// Rows go in first, then Max is set, then Act runs; the last three fields describe the table after
// that.
struct SizeCase
{
    const char *Name;
    int32_t Max;
    int32_t Rows;
    std::function<void(TScriptedTableItems &)> Act;
    int32_t Count;
    bool Full;
    // Expected TableIsEmpty, which means "at the minimum" rather than "no rows": three rows at
    // minimum 3 give true, while no rows at minimum 3 give false.
    bool Empty;
};

// Add returns null when the table is full, so a refused row is skipped and the table may end up
// with fewer than aCount rows.
void AddValidRows(TScriptedTableItems &aTable, int32_t aCount)
{
    for (int32_t i = 0; i < aCount; ++i)
        if (TBaseTableItem *row = aTable.Add())
            row->SetItemOk();
}

} // namespace

TEST(BaseTable, SizeRulesHoldForMaximumAndMinimum)
{
    // A refused resize leaves the count alone instead of filling up to the limit: 2 rows asked to
    // become 7 under maximum 5 stay 2. A minimum pads a table only once it holds a row, so 1 row
    // grows to 3 but 0 rows stay 0.
    const SizeCase cases[] = {
        {"max 0 refuses Add", 0, 0, [](auto &t) { EXPECT_EQ(t.Add(), nullptr); }, 0, true, true},
        {"max 0 blocks resize", 0, 0, [](auto &t) { t.SetTableSize(2); }, 0, true, true},
        {"max -1 never full", -1, 0, [](auto &t) { AddValidRows(t, 50); }, 50, false, false},
        {"max 5 refuses resize above", 5, 2, [](auto &t) { t.SetTableSize(7); }, 2, false, false},
        {"max 5 resizes below", 5, 2, [](auto &t) { t.SetTableSize(4); }, 4, false, false},
        {"lower max shrinks", -1, 4, [](auto &t) { t.SetTableMaxSize(2); }, 2, true, false},
        {"min 3 refuses Delete", -1, 3, [](auto &t) { t.SetTableMinSize(3); EXPECT_FALSE(t.Delete(0)); }, 3, false, true},
        {"min 3 refuses DelItem", -1, 3, [](auto &t) { t.SetTableMinSize(3); EXPECT_FALSE(t.DelItem(1)); }, 3, false, true},
        {"min 3 stops DelAllItems", -1, 5, [](auto &t) { t.SetTableMinSize(3), t.DelAllItems(); }, 3, false, true},
        {"min 3 keeps an empty table empty", -1, 0, [](auto &t) { t.SetTableMinSize(3); }, 0, false, false},
        {"min 3 grows one row to 3", -1, 1, [](auto &t) { t.SetTableMinSize(3); }, 3, false, true},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedTableItems table;
        AddValidRows(table, c.Rows);
        // Set after filling, so the case's maximum cannot cut down the starting rows unnoticed;
        // "lower max shrinks" needs its 4 rows in place before Act.
        table.SetTableMaxSize(c.Max);
        c.Act(table);
        EXPECT_EQ(table.Count(), c.Count);
        EXPECT_EQ(table.TableIsFull(), c.Full);
        EXPECT_EQ(table.TableIsEmpty(), c.Empty);
    }
}

TEST(BaseTable, AddNumbersRowsAndInsertLeavesThemUnnumbered)
{
    TScriptedTableItems table;
    table.SetTableMaxSize(2);
    EXPECT_EQ(table.Add()->NoIndex(), 1);
    EXPECT_EQ(table.Add()->NoIndex(), 2);
    // Numbers from Add start at 1, positions at 0. The inserted row takes the count to 3 although
    // the maximum is 2.
    TBaseTableItem *inserted = table.Insert(0); // no size check
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->NoIndex(), -1);
    EXPECT_EQ(table.Count(), 3);
    // Position 9 lies beyond the 3 rows, so nothing is inserted and the count must not move.
    EXPECT_EQ(table.Insert(9), nullptr);
    EXPECT_EQ(table.Count(), 3);
}

namespace {

// Ok and Error are separate expectations, because a check can fail without naming an error: a
// single row gives false together with tce_NoError.
struct CheckCase
{
    const char *Name;
    int32_t Rows;
    std::function<int32_t(int32_t, int32_t)> Relation;
    bool Ok;
    TTableCheckError Error;
    int32_t WrongRow; // -1: none selected
};

} // namespace

TEST(BaseTable, CheckVerdictsAndTheSelectedWrongRow)
{
    // Builds a Relation from one code per neighbouring pair, so 3 rows need 2 codes. A lone row
    // answers 0. The codes are captured by value because the initializer list ends with the call,
    // and at() throws if a pair without a code is asked for.
    auto pairs = [](std::initializer_list<int32_t> codes) {
        std::vector<int32_t> v(codes);
        return [v](int32_t row, int32_t next) { return next < 0 ? 0 : v.at(size_t(row)); };
    };
    // The wrong row is the second of the failing pair: {0, 7} fails between rows 1 and 2 and
    // selects row 2, {11, 0} selects row 1. A 1 from the first pair leaves the verdict to the lone
    // rows: all answering 10 means all zero, while row 2 answering 0 is enough to pass.
    const CheckCase cases[] = {
        {"empty", 0, nullptr, false, tce_TableIsEmpty, -1},
        {"one row", 1, nullptr, false, tce_NoError, 0},
        {"one zero row", 1, [](int32_t, int32_t) { return 2; }, false, tce_TableItemsIsAllZero, 0},
        {"ordered", 3, pairs({0, 0}), true, tce_NoError, -1},
        {"7 input", 3, pairs({0, 7}), false, tce_TableInputFieldsNotMonotonIncrescen, 2},
        {"8 input decreasing", 3, pairs({0, 8}), false, tce_TableInputFieldsNotMonotonDecreasing, 2},
        {"11 output", 3, pairs({11, 0}), false, tce_TableOutputFieldsNotMonotonIncrescen, 1},
        {"12 output decreasing", 3, pairs({0, 12}), false, tce_TableOutputFieldsNotMonotonDecreasing, 2},
        {"14 show code", 3, pairs({0, 14}), false, tce_TableIsWrongShowErrorCode, 2},
        {"3 undefined", 3, pairs({0, 3}), false, tce_TableIsWrongErrorNotDefined, 2},
        {"6 zero pair", 3, pairs({6, 0}), false, tce_TableIsWrongErrorNotDefined, 1},
        {"masked to 7 bits", 3, pairs({0, 0x80 | 7}), false, tce_TableInputFieldsNotMonotonIncrescen, 2},
        {"1 after order passes", 3, pairs({0, 1}), true, tce_NoError, -1},
        {"1 first, all zero", 3, [](int32_t r, int32_t n) { return n < 0 ? 10 : (r == 0 ? 1 : 0); }, false,
         tce_TableItemsIsAllZero, 0},
        {"1 first, not all zero", 3, [](int32_t r, int32_t n) { return n < 0 ? (r == 2 ? 0 : 2) : 1; }, true,
         tce_NoError, -1},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedTableItems table;
        AddValidRows(table, c.Rows);
        table.Relation = c.Relation;
        // The first row is selected beforehand, so a case with wrong row 2 also proves that the
        // check clears an older selection. An empty table has no first row to select.
        if (c.Rows > 0)
            table.FirstItem()->SetSelected(true);
        // Starts with a value other than tce_NoError, so the cases that expect no error show that
        // the check writes its result.
        TTableCheckError error = tce_TableIsEmpty;
        EXPECT_EQ(table.TableCheckIsOk(error, true), c.Ok);
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(table.TableCheckError(), c.Error);
        // With "show code" the number is free for a handler to choose, as 4711 is further down, so
        // it need not equal the error value.
        if (c.Error != tce_TableIsWrongShowErrorCode) {
            EXPECT_EQ(table.TableCheckErrorCode(), int32_t(c.Error));
        }
        // With WrongRow -1 the loop body does not run, and the selection is not compared.
        for (int32_t i = 0; i < table.Count() && c.WrongRow >= 0; ++i) {
            EXPECT_EQ(table.GetItem(i)->Selected(), i == c.WrongRow) << "row " << i;
        }
    }
}

TEST(BaseTable, BeforeHandlerReplacesTheRulesAndAfterHandlerStillRuns)
{
    TScriptedTableItems table;
    AddValidRows(table, 3);
    // Would fail the first pair with code 7; the check can pass only if the handler below takes
    // the place of the rules.
    table.Relation = [](int32_t, int32_t) { return 7; };
    table.SetOnCheckTableBeforeSelfCheck(
        [](QObject *, bool &ok, TTableCheckError &, int32_t &, TBaseTableItem *&) { ok = true; });
    int after = 0;
    table.SetOnCheckTableAfterSelfCheck(
        [&](QObject *, bool &ok, TTableCheckError &error, int32_t &code, TBaseTableItem *&) {
            ++after;
            EXPECT_TRUE(ok);
            error = tce_TableIsWrongShowErrorCode;
            code = 4711;
        });
    // The after handler changes the error and the code but leaves ok alone, so the result stays
    // true.
    EXPECT_TRUE(table.TableCheckIsOk(false));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(table.TableCheckErrorCode(), 4711); // the code a handler set stays with "show code"
}

TEST(BaseTable, CheckRemovesInvalidRowsFirst)
{
    TScriptedTableItems table;
    AddValidRows(table, 2);
    table.Add(); // not valid
    // The verdict does not matter here; the call is made for its side effect of dropping the third
    // row.
    table.TableCheckIsOk(false);
    EXPECT_EQ(table.Count(), 2);
}

namespace {

struct StateCase
{
    const char *Name;
    std::function<void(TVMTableItem_V3 &)> Act;
    TBaseTableItemItemState State;
    // The number GetItemState gives for the same state, compared separately so that a renumbering
    // shows up.
    int32_t Code;
};

} // namespace

TEST(BaseTable, RowStatesFollowEditingDownloadAndRefusal)
{
    // What a new value does depends on the state before it: a fresh row becomes "new, changed"
    // (1), a downloaded or wrong row "changed" (2), and an ok row stays ok (4).
    const StateCase cases[] = {
        {"fresh", [](auto &) {}, BTItemS_UnInitialized, 0},
        {"first value", [](auto &r) { r.SetInputValue(1); }, BTItemS_NewItemValueChanged, 1},
        {"ok", [](auto &r) { r.SetItemOk(); }, BTItemS_ItemValueOk, 4},
        {"ok then value", [](auto &r) { r.SetItemOk(), r.SetInputValue(2); }, BTItemS_ItemValueOk, 4},
        {"downloaded", [](auto &r) { r.SetItemOkDownloaded(); }, BTItemS_ItemValueDownloadedOk, 3},
        {"downloaded then value", [](auto &r) { r.SetItemOkDownloaded(), r.SetInputValue(2); },
         BTItemS_ItemValueChanged, 2},
        {"wrong", [](auto &r) { r.SetItemValueWrong(); }, BTItemS_ItemValueWrong, 5},
        {"wrong then value", [](auto &r) { r.SetItemValueWrong(), r.SetOutputValue(3); }, BTItemS_ItemValueChanged,
         2},
        {"ok then cleared", [](auto &r) { r.SetItemOk(), r.ClearItemValue(); }, BTItemS_UnInitialized, 0},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVMTableItems_V3 table;
        TVMTableItem_V3 *row = table.Add();
        c.Act(*row);
        EXPECT_EQ(row->ItemState(), c.State);
        EXPECT_EQ(row->GetItemState(), c.Code);
    }
}

TEST(BaseTable, SetItemOkTwiceAndEqualValuesFireNothing)
{
    TVMTableItems_V3 table;
    TVMTableItem_V3 *row = table.Add();
    int changes = 0;
    row->SetOnChanged([&](QObject *, int32_t) { ++changes; });
    row->SetItemOk();
    // The first SetItemOk may fire any number of events; only what follows is measured against
    // this count.
    const int afterFirst = changes;
    row->SetItemOk();
    // Zero equals the value a new row already holds, so setting it is no change.
    row->SetInputValue(0);
    EXPECT_EQ(changes, afterFirst);
    // NaN compares unequal even to itself, so both calls count as changes, one event each, and the
    // value still counts as valid.
    row->SetInputValue(NAN);
    row->SetInputValue(NAN); // a NaN always differs
    EXPECT_EQ(changes, afterFirst + 2);
    EXPECT_TRUE(row->InputValueValid());
}

TEST(BaseTable, LinksHearEventsInRegistrationOrderBeforeTheTable)
{
    TScriptedTableItems table;
    QStringList log;
    // A registers before B, and the expected logs depend on that order.
    TTableRecorder a(table, log, QStringLiteral("A"));
    TTableRecorder b(table, log, QStringLiteral("B"));
    table.SetOnEnabledStateChanged([&](QObject *) { log << QStringLiteral("own enabled"); });
    table.SetOnChanged([&](QObject *) { log << QStringLiteral("own changed"); });
    table.SetOnEndUpdate([&](QObject *) { log << QStringLiteral("own end"); });
    table.SetEnabled(false);
    EXPECT_EQ(log, QStringList({"A enabled", "B enabled", "own enabled"}));

    log.clear();
    // Two nested brackets: the inner EndUpdate must release nothing, the outer one releases a
    // single change.
    table.BeginUpdate();
    table.BeginUpdate();
    table.Add();
    table.EndUpdate();
    EXPECT_FALSE(log.contains(QStringLiteral("own changed"))); // held back by the outer bracket
    table.EndUpdate();
    // Only the last six entries are compared, since Add may log others before the bracket closes.
    const QStringList tail = log.mid(log.size() - 6);
    EXPECT_EQ(tail, QStringList({"A changed", "B changed", "own changed", "A end", "B end", "own end"}));
    EXPECT_EQ(log.count(QStringLiteral("own changed")), 1);
}

namespace {

// A table that counts its checks; rows are ordered unless a test says otherwise.
struct AutoCheckFixture
{
    TScriptedTableItems Table;
    int Checks = 0;
    // The handler captures this, so a fixture must stay where it was built and not be copied or
    // moved.
    AutoCheckFixture()
    {
        Table.AutoTableCheckSettings()->SetMode(tacMode_CheckOnAfterChanged);
        Table.SetOnCheckTableAfterSelfCheck(
            [this](QObject *, bool &, TTableCheckError &, int32_t &, TBaseTableItem *&) { ++Checks; });
    }
};

} // namespace

TEST(BaseTable, AutomaticCheckRunsOnceAtTheOutermostEndAndNeverOnInvalidRows)
{
    AutoCheckFixture f;
    f.Table.Add(); // not valid: no check
    EXPECT_EQ(f.Checks, 0);

    f.Table.BeginUpdate();
    // Makes the row added above valid; left as it was, it would keep the automatic check from
    // running at EndUpdate.
    f.Table.FirstItem()->SetItemOk();
    AddValidRows(f.Table, 2);
    f.Table.EndUpdate();
    EXPECT_EQ(f.Checks, 1);
    EXPECT_TRUE(f.Table.TableCheckIsOkATAutoTableChecking());
}

TEST(BaseTable, AutomaticCheckSelectingTheWrongRowDoesNotRunItAgain)
{
    AutoCheckFixture f;
    f.Table.AutoTableCheckSettings()->SetSelectFirstWrongItem(true);
    // Rows 0 and 1 are in order, rows 1 and 2 give code 7, so row 2 gets selected.
    f.Table.Relation = [](int32_t row, int32_t next) { return next < 0 ? 0 : (row == 1 ? 7 : 0); };
    f.Table.BeginUpdate();
    AddValidRows(f.Table, 3);
    f.Table.EndUpdate();
    // Selecting a row is itself a change to the table, and must not start a second check.
    EXPECT_EQ(f.Checks, 1);
    EXPECT_TRUE(f.Table.GetItem(2)->Selected());
    EXPECT_FALSE(f.Table.TableCheckIsOkATAutoTableChecking());
    EXPECT_FALSE(f.Table.GetTableItemsValidState());
    // With the mode off the query answers true, although the rows are still out of order.
    f.Table.AutoTableCheckSettings()->SetMode(tacMode_CheckOff);
    EXPECT_TRUE(f.Table.TableCheckIsOkATAutoTableChecking());
}

TEST(BaseTable, ComparisonNeedsBothTablesAndEmptyTablesAreEqual)
{
    TScriptedTableItems a;
    TScriptedTableItems b;
    EXPECT_FALSE(a.TablesCompareIsOk()); // no saved copy
    EXPECT_TRUE(a.TablesCompareIsOk(&b));
    a.SetSavedTableItems(&b);
    a.Add();
    EXPECT_FALSE(a.TablesCompareIsOk());
    EXPECT_TRUE(a.GetTableItemsChangedState());
    // Carries the rows over to the saved table, so b grows from 0 to 1 row and the two compare
    // equal again.
    EXPECT_TRUE(a.SetTableAllItemsValueOkSaved());
    EXPECT_EQ(b.Count(), 1);
    EXPECT_TRUE(a.TablesCompareIsOk());
    EXPECT_FALSE(a.GetModified());
}

TEST(BaseTable, SavedTableGoingFirstDetachesTheCopy)
{
    auto saved = std::make_unique<TScriptedTableItems>();
    TScriptedTableItems table;
    table.SetSavedTableItems(saved.get());
    EXPECT_EQ(saved->LinkCount(), 1);
    // The saved table dies while still linked; the pointer to it must become null, or the
    // comparison below would read freed memory.
    saved.reset();
    EXPECT_EQ(table.SavedTableItems(), nullptr);
    table.Add();
    EXPECT_FALSE(table.TablesCompareIsOk());
}

TEST(BaseTable, TableGoingFirstLeavesNoLinkOnTheSavedCopy)
{
    // Declared before the table, so it outlives it and its link count can be read afterwards.
    TScriptedTableItems saved;
    auto table = std::make_unique<TScriptedTableItems>();
    table->SetSavedTableItems(&saved);
    QStringList log;
    TTableRecorder watcher(*table, log, QStringLiteral("W"));
    int beforeDestroy = 0;
    watcher.Link()->SetOnBeforeDestroy([&](QObject *) { ++beforeDestroy; });
    table.reset();
    EXPECT_EQ(saved.LinkCount(), 0);
    EXPECT_EQ(beforeDestroy, 1);
}
