/*
 * Checks a table of source, target and extra values, first on bare TCalTableItems_V3 objects and
 * then through the holder, which adds parameter binding, XML and CSV. The bare tests add, update,
 * sort and check rows and follow their units. The holder tests write a table out and read it into
 * a fresh holder, or feed in damaged input. Where a load or save is expected to fail, the table or
 * file is filled beforehand, so that a loss would show. CSV calls answer with a count, 0 when
 * nothing was taken or written, or a negative code.
 */
#include "CalTableContainer3.h"
#include "TestUtil.h"

#include "FileSizeLimit.h"
#include "HARTUnitCodeTable.h"
#include "ParameterHolderV3.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

namespace {

// The caller owns the holder, so a test can destroy it early with reset() and look at what it
// leaves behind.
std::unique_ptr<TCalTableHolder_V3> NewCalHolder()
{
    return std::unique_ptr<TCalTableHolder_V3>(NewObject<TCalTableHolder_V3>());
}

// Three points with targets 10, 20, 30 and sources 1, 2, 3.
void FillCal(TCalTableItems_V3 &aTable)
{
    // Counting from 1 makes row i - 1 hold source i and target 10 * i; no number is passed, so the
    // table numbers the rows itself.
    for (int i = 1; i <= 3; ++i)
        aTable.AddNewItem(double(i), 10.0 * i, 0.0, QString());
}

} // namespace

TEST(CalTable, DuplicateTargetsAreRefusedOnAddOnly)
{
    struct DupCase
    {
        TDuplicates Mode;
        double Range;
        double Existing;
        double Target;
        bool Added;
    };
    // The range is a distance between targets: 10.3 lies 0.3 from 10 and is refused at range 0.5,
    // while 10.3 against 9.4 differs by 0.9 and goes in. With range 0 an equal target is still a
    // duplicate. NAN has no distance to compare, yet dupError refuses it.
    const DupCase cases[] = {{dupIgnore, 0, 10, 10, false}, {dupError, 0, 10, 10, false}, {dupAccept, 0, 10, 10, true},
                             {dupIgnore, 0.5, 10, 10.3, false}, {dupIgnore, 0.5, 9.4, 10.3, true},
                             {dupError, 0.5, 10, NAN, false}};
    for (const DupCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Mode) << " " << c.Target);
        TCalTableItems_V3 table;
        table.SetDuplicatesRange(c.Range);
        table.AddNewItem(1.0, c.Existing, 0.0, QString());
        // The mode is set after the existing row went in, so that the rule decides about the
        // second row alone.
        table.SetDuplicates(c.Mode);
        EXPECT_EQ(table.AddNewItemIsSuccess(2.0, c.Target, 0.0, QString()), c.Added);
        // Inserting skips the duplicate rule, so the very target that was just refused has to go
        // in here.
        EXPECT_TRUE(table.InsertNewItemIsSuccess(0, 2.0, c.Target, 0.0, QString()));
    }
}

TEST(CalTable, PointFamiliesNumberAndFillAsGiven)
{
    TCalTableItems_V3 table;
    // Set while the table is empty; a row added later with unit code 0 still reports 32 for this
    // value.
    table.SetExtra2ValueUnit(QStringLiteral("degC"), 32);
    FillCal(table);
    TCalTableItem_V3 *six = table.AddNewItem(4.0, 40.0, 0.0, QString());
    EXPECT_EQ(six->NoIndex(), 4);
    EXPECT_EQ(six->ItemNumber(), 4);
    // Index 3 is the fourth row. With three rows left, the next one gets NoIndex 4 again, because
    // numbers come from the count and not from a running counter.
    table.Delete(3);
    TCalTableItem_V3 *seven = table.AddNewItem(4.0, 40.0, 0.0, 7.0, QString());
    EXPECT_EQ(seven->NoIndex(), 4);
    // The overload with a fourth double stores the zero-based position, 3, as ItemNumber, where
    // the shorter overload above stored 4, the same as NoIndex. Both results are pinned, so the
    // overloads can't be merged without changing one.
    EXPECT_EQ(seven->ItemNumber(), 3);
    // The third group of this overload lands in Extra2 and marks it valid, while Extra3 keeps its
    // 0.0.
    TCalTableItem_V3 *three = table.AddNewItem(9, {1, QString(), 0}, {50, QString(), 0}, {5.0, QString(), 0}, QString());
    EXPECT_EQ(three->Extra2Value(), 5.0);
    EXPECT_TRUE(three->Extra2ValueValid());
    EXPECT_EQ(three->Extra2UnitCode(), 32);
    EXPECT_EQ(three->Extra3Value(), 0.0);
    TCalTableItem_V3 *inserted = table.InsertNewItem(0, 0.5, 5.0, 0.0, QString());
    EXPECT_EQ(table.GetItem(0), inserted);
    // Five rows stood before the insert, so NoIndex is 5 + 1 = 6 and ItemNumber is 5, although the
    // row sits at position 0.
    EXPECT_EQ(inserted->NoIndex(), 6);
    EXPECT_EQ(inserted->ItemNumber(), 5);
}

TEST(CalTable, UpdateFillsAndMovesTheRow)
{
    TCalTableItems_V3 table;
    FillCal(table);
    TCalTableItem_V3 *row = table.GetItem(0);
    // The first argument picks the row and the second is the position it moves to. The row object
    // itself moves from 0 to 2 and keeps NoIndex 1, so pointers held by callers stay good.
    EXPECT_TRUE(table.UpdateItem(0, 2, 1.5, 15.0, 0.0, QString()));
    EXPECT_EQ(table.GetItem(2), row);
    EXPECT_EQ(row->NoIndex(), 1);
    EXPECT_EQ(row->TargetValue(), 15.0);
    // Index 7 is beyond the three rows; the update reports this with false.
    EXPECT_FALSE(table.UpdateItem(7, 0, 1.0, 1.0, 1.0, QString()));
}

TEST(CalTable, RowValidityAndCopies)
{
    TCalTableItems_V3 table;
    TCalTableItem_V3 *row = table.AddNewItem(1.0, 10.0, 0.0, QString());
    row->SetExtra3Value(8.0);
    // With this switch on, an invalid extra value is enough to make the whole row count as not
    // valid.
    row->SetCheckExtraValueValidStateOn(true);
    row->SetExtraValueValid(false);
    EXPECT_FALSE(row->GetValueOkValid());
    TCalTableItem_V3 copy;
    // The copy belongs to no table, so Assign has to work on a row that stands alone.
    copy.Create(nullptr);
    copy.Assign(row);
    EXPECT_EQ(copy.Extra3Value(), 8.0);
    // Assign carries the values over but not the check switch, which was on in the source row.
    EXPECT_FALSE(copy.CheckExtraValueValidStateOn());
    // The check never finds an ordering error.
    table.AddNewItem(0.5, 5.0, 0.0, QString());
    // The extra value is still marked invalid. Switching its check off keeps that out of the
    // result, so the falling order, target 10 before 5, is what the table check gets to judge.
    row->SetCheckExtraValueValidStateOn(false);
    EXPECT_TRUE(table.TableCheckIsOk(false));
}

TEST(CalTable, SortingFollowsTheSetting)
{
    // Targets 30, 10, 20 under numbers 1, 2, 3 make target order, number order and order of adding
    // differ, so no sort can pass by leaving the rows alone.
    TCalTableItems_V3 table;
    table.AddNewItem(1, {1, QString(), 0}, {30, QString(), 0}, {0, QString(), 0}, QString());
    table.AddNewItem(2, {2, QString(), 0}, {10, QString(), 0}, {0, QString(), 0}, QString());
    table.AddNewItem(3, {3, QString(), 0}, {20, QString(), 0}, {0, QString(), 0}, QString());
    // Reads the table anew at each call, so the result shows the row order after the latest sort.
    auto targets = [&] {
        std::vector<double> v;
        for (int32_t i = 0; i < table.Count(); ++i)
            v.push_back(table.GetItem(i)->TargetValue());
        return v;
    };
    table.SortByTargetValueInc();
    EXPECT_EQ(targets(), (std::vector<double>{10, 20, 30}));
    table.SortByTargetValueDesc();
    EXPECT_EQ(targets(), (std::vector<double>{30, 20, 10}));
    // The row numbered 3 has target 20, which is first in neither target order; finding it on top
    // proves that the sort went by number. The sort also leaves its own kind in SortSettings.
    table.SortByNoIndexDesc();
    EXPECT_EQ(table.GetItem(0)->NoIndex(), 3);
    EXPECT_EQ(table.SortSettings(), tcSort_ByNoNumberDesc);
}

TEST(CalTable, TableUnitsFollowTheFirstRowAndTheUnitTable)
{
    // Declared before the table that gets its address, so it is destroyed after it.
    THARTUnitCodeTableComp units;
    TCalTableItems_V3 table;
    table.SetUnitCodeTableComp(&units);
    table.SetAutoUnitDimByUnitCode(true);
    // Without rows the table's own text follows the code: 45 reads as "m".
    table.SetSourceUnitCode(45);
    EXPECT_EQ(table.SourceUnitStr(), QStringLiteral("m"));
    table.AddNewItem(1, {1, QStringLiteral("x"), 49}, {10, QString(), 0}, {0, QString(), 0}, QString());
    EXPECT_EQ(table.SourceUnitCode(), 49); // the first row's
    table.SetSourceUnitCode(48);           // rows present: the table text does not follow
    // The setter passes the code on to existing rows, so the row's 49 becomes 48.
    EXPECT_EQ(table.GetItem(0)->SourceUnitCode(), 48);
    // Switching a row's flag on replaces the texts of the groups with a code.
    TCalTableItem_V3 row;
    row.Create(nullptr);
    row.SetUnitCodeTableComp(&units);
    row.SetSourceValueUnit(QStringLiteral("x"), 45);
    // Code 0 stands for no code, so "y" has to survive the switch, while "x" with code 45 turns
    // into "m".
    row.SetTargetValueUnit(QStringLiteral("y"), 0);
    row.SetAutoUnitStrByUnitCodeOn(true);
    EXPECT_EQ(row.SourceUnitStr(), QStringLiteral("m"));
    EXPECT_EQ(row.TargetUnitStr(), QStringLiteral("y"));
}

TEST(CalTable, BoundUnitsReachEveryRowAndLeaveNoLink)
{
    auto params = std::make_unique<TParameterHolderV3>();
    TBaseParamItem *unit = params->Parameters()->Add(1, ptype_Float, 10, pst_NotSegmented);
    unit->SetValueUnit(QStringLiteral("mA"));
    unit->SetValueUnitCode(39);
    // Taken before the table is bound, as the collection may have links of its own; the end of the
    // test compares with this number and not with zero.
    const int32_t collectionLinks = params->Parameters()->LinkCount();
    auto holder = NewCalHolder();
    FillCal(*holder->CalTable());
    // The ID is stored first and looked up when the parameter holder arrives, which is when the
    // rows take over "mA".
    holder->CalTable()->SetTargetUnitParamID(10);
    holder->SetParameterHolder(params.get());
    for (int32_t i = 0; i < holder->CalTable()->Count(); ++i) {
        EXPECT_EQ(holder->CalTable()->GetItem(i)->TargetUnitStr(), QStringLiteral("mA"));
    }
    // Changing the parameter after binding must reach the rows through the link, without another
    // call on the table.
    unit->SetValueUnitCode(40);
    EXPECT_EQ(holder->CalTable()->GetItem(2)->TargetUnitCode(), 40);
    // One link serves the whole table, not one per row: three rows, count 1.
    EXPECT_EQ(unit->LinkCount(), 1);
    // Switching the use off removes the link but keeps the holder known, so switching it on again
    // binds without a new SetParameterHolder.
    holder->SetParameterHolderUsedOn(false);
    EXPECT_EQ(unit->LinkCount(), 0);
    holder->SetParameterHolderUsedOn(true);
    EXPECT_EQ(unit->LinkCount(), 1);
    // The parameter outlives the table here, so a link left registered would point to a destroyed
    // object.
    holder.reset();
    EXPECT_EQ(unit->LinkCount(), 0);
    EXPECT_EQ(params->Parameters()->LinkCount(), collectionLinks);

    auto second = NewCalHolder();
    second->CalTable()->SetTargetUnitParamID(10);
    second->SetParameterHolder(params.get());
    params.reset(); // the V3 holder goes first
    // The V3 holder was known in three places: the table holder, the table and the bound unit
    // parameter. Each has to be null, or a later call would follow a dead pointer.
    EXPECT_EQ(second->GetParameterHolder(), nullptr);
    EXPECT_EQ(second->CalTable()->ParameterHolder(), nullptr);
    EXPECT_EQ(second->CalTable()->UnitParamItem(calg_Target), nullptr);
}

// ---------------------------------------------------------------- XML element

TEST(CalTable, ElementRoundTripsWithAndWithoutExtras)
{
    for (const bool extras : {false, true}) {
        SCOPED_TRACE(extras);
        auto source = NewCalHolder();
        source->CalTable()->SetSourceTargetAndExtraUnit(QStringLiteral("pH"), 59, QStringLiteral("mA"), 39,
                                                        QStringLiteral("degC"), 32);
        FillCal(*source->CalTable());
        // 0.125 is exact in binary, so the value read back can be compared with equality; it also
        // differs from the 0.0 of a row without extras.
        source->CalTable()->GetItem(1)->SetExtra3Value(0.125);
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("Cal");
        ASSERT_TRUE(source->GetValuesInXmlNode(node, false, extras));
        EXPECT_EQ(bool(node.attribute("ExtraUnit")), extras);
        // This is the first row, whose Extra3 was not set. The attribute depends on the flag, not
        // on whether a row has a value worth writing.
        EXPECT_EQ(bool(node.child("Item").attribute("Extra3Value")), extras);
        auto target = NewCalHolder();
        ASSERT_TRUE(target->LoadValuesFromXmlNode(node));
        ASSERT_EQ(target->CalTable()->Count(), 3);
        EXPECT_EQ(target->CalTable()->GetItem(1)->TargetValue(), 20.0);
        // Without extras the reader finds no attribute, and the fresh row and table keep 0.0 and
        // code 0.
        EXPECT_EQ(target->CalTable()->GetItem(1)->Extra3Value(), extras ? 0.125 : 0.0);
        EXPECT_EQ(target->CalTable()->TargetUnitStr(), QStringLiteral("mA"));
        EXPECT_EQ(target->CalTable()->ExtraUnitCode(), extras ? 32 : 0);
    }
}

TEST(CalTable, ElementReadEdgeCases)
{
    auto holder = NewCalHolder();
    FillCal(*holder->CalTable());
    int events = 0;
    holder->SetOnLoadStart([&](QObject *) { ++events; });
    pugi::xml_document doc;
    // A record number that can't be read is refused before loading starts: no start event fires
    // and the three old rows stay.
    ASSERT_TRUE(doc.load_string("<Cal Record_Number=\"abc\" SourceUnit=\"pH\"/>"));
    EXPECT_FALSE(holder->LoadValuesFromXmlNode(doc.child("Cal")));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(holder->CalTable()->Count(), 3);

    // Three records are announced and two follow. The load returns false but keeps what it read.
    // "1,5" reads as 1.5 despite the comma, and the unit of the element, "pH", wins over the row's
    // own "xx".
    ASSERT_TRUE(doc.load_string("<Cal Record_Number=\"3\" SourceUnit=\"pH\" TargetUnit=\"mA\">"
                                "<Item ID=\"1\" SourceValue=\"1,5\" SourceUnit=\"xx\" TargetValue=\"2\"/>"
                                "<Item ID=\"2\" SourceValue=\"2\" TargetValue=\"3\"/></Cal>"));
    EXPECT_FALSE(holder->LoadValuesFromXmlNode(doc.child("Cal"))); // fewer than said
    ASSERT_EQ(holder->CalTable()->Count(), 2);
    EXPECT_EQ(holder->CalTable()->GetItem(0)->SourceValue(), 1.5);
    EXPECT_EQ(holder->CalTable()->GetItem(0)->SourceUnitStr(), QStringLiteral("pH"));

    // The row after the foreign element is not reached, so one row remains, and the two rows of
    // the previous load are gone.
    ASSERT_TRUE(doc.load_string("<Cal Record_Number=\"2\"><Item ID=\"1\" TargetValue=\"2\"/><Other/>"
                                "<Item ID=\"2\" TargetValue=\"3\"/></Cal>"));
    EXPECT_FALSE(holder->LoadValuesFromXmlNode(doc.child("Cal"))); // stops at the other child
    EXPECT_EQ(holder->CalTable()->Count(), 1);
}

// ---------------------------------------------------------------- text export

TEST(CalTable, TextExportIsExactBytes)
{
    QTemporaryDir dir;
    auto holder = NewCalHolder();
    holder->CalTable()->SetSourceAndTargetUnit(QStringLiteral("pH"), QStringLiteral("mA"));
    holder->CalTable()->AddNewItem(1, {3.25, QStringLiteral("pH"), 0}, {12.5, QStringLiteral("mA"), 0},
                                   {0, QString(), 0}, QString());
    const QString path = dir.filePath(QStringLiteral("cal.csv"));
    ASSERT_EQ(holder->SaveToCSVFile(path, false, false, false, false), 1);
    // The target column comes before the source column, numbers have a decimal comma and four
    // places (12.5 becomes 12,5000), and lines end in CR LF. Other readers depend on these bytes,
    // so a change of format has to be deliberate.
    EXPECT_EQ(testutil::readFile(path), QByteArray("Target value [mA];Source value [pH]\r\n12,5000;3,2500\r\n"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(holder->SaveToCSVStream(&buffer, false, false, true), 1);
    // Three separators in the header line mean four columns; the last flag adds two to the pair
    // seen above.
    EXPECT_EQ(buffer.data().split('\n').first().count(';'), 3); // four columns
}

TEST(CalTable, TextExportNeverTouchesAnOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.csv"));
    ASSERT_TRUE(testutil::writeFile(path, "old"));
    auto holder = NewCalHolder();
    // Overwriting is allowed here, but an empty table returns 0 before the old file is opened for
    // writing.
    EXPECT_EQ(holder->SaveToCSVFile(path, true, false, false, false), 0); // nothing to write
    FillCal(*holder->CalTable());
    EXPECT_EQ(holder->SaveToCSVFile(path, false, false, false, false), 0); // no overwrite
    {
        // Makes the write itself fail. The inner block ends the object's life before the next
        // save, which must fail for its own reason; Ok() is asserted because without the limit the
        // save would replace the file.
        const TFileSizeLimit limit(2);
        ASSERT_TRUE(limit.Ok());
        EXPECT_EQ(holder->SaveToCSVFile(path, true, false, false, false), -1);
    }
    // Missing directories are not created; the save fails with -1, as a failed write does, while 0
    // above meant that no write was tried.
    EXPECT_EQ(holder->SaveToCSVFile(dir.filePath(QStringLiteral("no/dir/x.csv")), true, false, false, false), -1);
    EXPECT_EQ(testutil::readFile(path), QByteArray("old"));
}

TEST(CalTable, TextExportRoundTripsUnderEitherSeparator)
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        // The named object lives to the end of the loop body, so that saving and loading run under
        // the same locale.
        const testutil::TLocaleGuard guard(locale);
        QTemporaryDir dir;
        auto source = NewCalHolder();
        FillCal(*source->CalTable());
        const QString path = dir.filePath(QStringLiteral("cal.csv"));
        ASSERT_EQ(source->SaveToCSVFile(path, false, false, true, true), 3);
        auto target = NewCalHolder();
        // Turns on the check after changes before loading, so the loaded rows also have to pass
        // through it and remain.
        target->CalTable()->AutoTableCheckSettings()->SetMode(tacMode_CheckOnAfterChanged);
        EXPECT_EQ(target->LoadFromCSVFile(path), 3);
        TCalTableItems_V3 *t = target->CalTable();
        ASSERT_EQ(t->Count(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(t->GetItem(i)->NoIndex(), i + 1);
            EXPECT_EQ(t->GetItem(i)->TargetValue(), 10.0 * (i + 1));
            EXPECT_TRUE(t->GetItem(i)->GetValueOkValid());
        }
        EXPECT_TRUE(t->TableCheckIsOk(false)); // remove-empty on: the rows stay
        EXPECT_EQ(t->Count(), 3);
    }
}

TEST(CalTable, TextImportOfOddFiles)
{
    struct ImportCase
    {
        const char *Name;
        QByteArray Content;
        // Rows read, 0 when the header was accepted but no row was, or -3 when the content is not
        // taken as a table.
        int32_t Result;
        int32_t Rows; // -1: the table as it was (2 rows)
    };
    // "Target value" in any letter case is enough for a header, but "Source" without it is not. A
    // row needs a separator, so "12" is skipped, and 1e400 overflows a double and is dropped. The
    // binary case passes its length, as it begins with a zero byte that would otherwise end the
    // text.
    const ImportCase cases[] = {
        {"header only", "Target value [mA];Source value [pH]\r\n", 0, -1},
        {"binary", QByteArray("\x00\x01\x02\xFF", 4), -3, -1},
        {"wrong header", "target VALUE? no: Source;x\r\n1;2\r\n", 1, 1},
        {"no header", "Source;x\r\n1;2\r\n", -3, -1},
        {"truncated", "Target value [mA];Source val", 0, -1},
        {"not finite", "Target value [mA]\r\n1e400;x\r\n", 0, -1},
        {"no separator", "Target value [mA]\r\n12\r\n", 0, -1},
        {"mixed", "Target value [mA]\r\n1,5;;3\r\n", 1, 1},
    };
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.csv"));
        ASSERT_TRUE(testutil::writeFile(path, c.Content));
        auto holder = NewCalHolder();
        // Two old rows tell the outcomes apart: a successful import replaces them with one row,
        // and a refused one leaves two.
        holder->CalTable()->AddNewItem(1.0, 10.0, 0.0, QString());
        holder->CalTable()->AddNewItem(2.0, 20.0, 0.0, QString());
        EXPECT_EQ(holder->LoadFromCSVFile(path), c.Result);
        EXPECT_EQ(holder->CalTable()->Count(), c.Rows < 0 ? 2 : c.Rows);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    // Fields go by position, even when the header names one column: 1,5 is the target, the empty
    // field the source and 3 the extra value. The empty field gives 0.0 marked invalid, so callers
    // have to ask for validity and not compare with zero.
    ASSERT_TRUE(testutil::writeFile(path, "Target value [mA]\r\n1,5;;3\r\n"));
    auto holder = NewCalHolder();
    ASSERT_EQ(holder->LoadFromCSVFile(path), 1);
    const TCalTableItem_V3 *row = holder->CalTable()->GetItem(0);
    EXPECT_EQ(row->TargetValue(), 1.5);
    EXPECT_TRUE(row->TargetValueValid());
    EXPECT_EQ(row->SourceValue(), 0.0);
    EXPECT_FALSE(row->SourceValueValid());
    EXPECT_EQ(row->ExtraValue(), 3.0);
    EXPECT_TRUE(row->ExtraValueValid());
    // An empty path gives -1 and a missing file -2, apart from the -3 for unusable content.
    EXPECT_EQ(holder->LoadFromCSVFile(QString()), -1);
    EXPECT_EQ(holder->LoadFromCSVFile(dir.filePath(QStringLiteral("none.csv"))), -2);
}

TEST(CalTable, FullTableCountsEveryLineRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    ASSERT_TRUE(testutil::writeFile(path, "Target value [mA];Source value [pH]\r\n1;1\r\n2;2\r\n3;3\r\n4;4\r\n5;5\r\n"));
    auto holder = NewCalHolder();
    // The limit stops rows from being stored but not lines from being counted: five lines give
    // result 5 and Count() 2. Use Count() to learn how many rows exist.
    holder->CalTable()->SetTableMaxSize(2);
    EXPECT_EQ(holder->LoadFromCSVFile(path), 5);
    EXPECT_EQ(holder->CalTable()->Count(), 2);
}

TEST(CalTable, FieldSplitRecordsElevenSeparatorsAtMost)
{
    const QString line = QStringLiteral("a;b;c;d;e;f;g;h;i;j;k;l;m;n");
    struct FieldCase
    {
        QString Line;
        int Index;
        QString Field;
    };
    // The line has 14 fields and 13 separators. With eleven recorded, index 10 gives "k", index 11
    // the whole rest "l;m;n", and index 12 the full line. A line without a separator has no field
    // 0 and gives empty text, so a result equal to the line means the index was out of reach.
    const FieldCase cases[] = {{line, 0, "a"},        {line, 1, "b"},   {line, 10, "k"},
                               {line, 11, "l;m;n"},    {line, 12, line}, {QStringLiteral("abc"), 0, ""},
                               {QStringLiteral("x;"), 1, ""}, {QStringLiteral("x;y"), 3, "x;y"}};
    for (const FieldCase &c : cases) {
        EXPECT_EQ(TCalTableHolder_V3::GetCSVField(c.Line, c.Index), c.Field) << c.Line.toStdString() << " " << c.Index;
    }
}
