// The first-generation linearisation table: unit texts, the check, notifications
// and the table node.
#include "VMTContainer.h"

#include "HARTUnitCodeTable.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <memory>

namespace {

using TVMTPairs = std::vector<std::pair<float, float>>;

// Builds a heap table whose points stand in list order, so a test can take the n-th pair as
// GetItem(n). The points go in through AddNewItem, which also numbers them from 1 upwards and
// gives them the table's units.
std::unique_ptr<TVMTHolder> VMTHolderWith(const TVMTPairs &aPoints)
{
    auto holder = std::make_unique<TVMTHolder>();
    for (const auto &[in, out] : aPoints)
        holder->AddNewItem(in, out, QString());
    return holder;
}

// Records the table's events as short words, links first as the table calls them.
struct TVMTHolderRecorder
{
    // Member order matters here: Observer must be built before Link, whose initialiser takes its
    // address, and Log is destroyed after both, so the handlers never outlive the list they write
    // to.
    QStringList Log;
    QObject Observer;
    TVMTHolderEventsLink *Link = new TVMTHolderEventsLink(&Observer);

    // The handlers capture this, so a recorder must stay where it was built; a copy or a moved one
    // would leave them writing into the old object. Points added to the table before this runs
    // leave no trace in Log.
    explicit TVMTHolderRecorder(TVMTHolder &aHolder)
    {
        Link->SetOnChanged([this](QObject *) { Log << QStringLiteral("changed"); });
        Link->SetOnItemChanged([this](QObject *, int32_t i, TVMTItem *) { Log << QStringLiteral("item %1").arg(i); });
        Link->SetOnAddItem([this](QObject *, int32_t i, TVMTItem *) { Log << QStringLiteral("add %1").arg(i); });
        Link->SetOnInsertItem([this](QObject *, int32_t i, TVMTItem *) { Log << QStringLiteral("insert %1").arg(i); });
        Link->SetOnDelItem([this](QObject *, int32_t i) { Log << QStringLiteral("del %1").arg(i); });
        Link->SetOnSelectedItem([this](QObject *, TVMTItem *) { Log << QStringLiteral("selected"); });
        // Registering comes last, when every handler is in place, so no event can reach a
        // half-filled link.
        aHolder.RegisterLink(Link);
    }
};

} // namespace

TEST(VMTHolder, UnitTextsAreTheTablesOwn)
{
    EXPECT_EQ(UnitCodeToUnitStr(244), QStringLiteral("dB"));
    EXPECT_EQ(UnitCodeToUnitStr(1), QString());
    EXPECT_EQ(UnitCodeToUnitStr(45), QStringLiteral("m"));
    EXPECT_EQ(UnitCodeToUnitStr(240), QStringLiteral("liter/day"));
    EXPECT_EQ(UnitCodeToUnitStr(250), QString());
    int withText = 0;
    // An entry may be present with an empty text, so the size of 135 and the 67 entries with text
    // are pinned separately. The test reads the first character, which means that Text must point
    // to a string and not be null.
    for (const VMTContainer::TUnitCodeText &e : VMTContainer::UnitCodeTexts)
        withText += *e.Text ? 1 : 0;
    EXPECT_EQ(VMTContainer::UnitCodeTexts.size(), 135u);
    EXPECT_EQ(withText, 67);

    // Entry by entry against the HART unit table of the newer tables (the special
    // codes from 250 aside): 33 codes differ, 244 among them as it has no entry here.
    THARTUnitCodeTableComp hart;
    QStringList differing;
    for (uint16_t code = 0; code < 250; ++code) {
        // Declared inside the loop, so a code for which the call writes nothing is compared as an
        // empty text and not with the previous code's text.
        QString text;
        hart.GetUnitStrByUnitCode(code, text);
        const auto own = std::find_if(VMTContainer::UnitCodeTexts.begin(), VMTContainer::UnitCodeTexts.end(),
                                      [code](const VMTContainer::TUnitCodeText &e) { return e.Code == code; });
        // A code with no entry counts as an empty text, so a missing entry differs only where the
        // HART table does have a text.
        const QString ownText = own == VMTContainer::UnitCodeTexts.end() ? QString() : QString::fromLatin1(own->Text);
        if (text != ownText)
            differing << QString::number(code);
    }
    // The joined list is printed on failure and names the codes that differ, which the bare count
    // would not.
    EXPECT_EQ(differing.size(), 33) << differing.join(QLatin1Char(' ')).toStdString();
    // The count alone would still be 33 if one code began to agree and another stopped, so single
    // codes are pinned on both sides.
    for (const int same : {7, 35, 15, 45}) {
        EXPECT_FALSE(differing.contains(QString::number(same))) << same;
    }
    for (const int other : {3, 4, 6, 11, 12, 28, 29, 42, 43, 46, 238, 244}) {
        EXPECT_TRUE(differing.contains(QString::number(other))) << other;
    }
}

TEST(VMTHolder, CheckFindsTheFirstWrongPoint)
{
    struct CheckCase
    {
        const char *Name;
        TVMTPairs Points;
        bool Ok;
        VMTContainer::TTableCheckError Error;
        int32_t Selected; // -1: none selected
    };
    // In the first row the third input 1 is not greater than the second input 1, so index 2 is the
    // point to select. A row of {0, 0}, {1, 0} gives the output error, so the order tests come
    // before the all-zero test. The all-zero error means that no point has both values non-zero,
    // which {0, -5}, {3, 0} meets too. A single good point fails with tce_NoError, so a caller
    // must look at the result and not only at the error. NaN must fail because comparisons with it
    // are false.
    const CheckCase cases[] = {
        {"input not increasing", {{0, 0}, {1, 2}, {1, 3}}, false, VMTContainer::tce_TableInputFieldsNotMonotonIncrescen, 2},
        {"output not increasing", {{0, 0}, {1, 0}}, false, VMTContainer::tce_TableOutputFieldsNotMonotonIncrescen, 1},
        {"no point both non-zero", {{0, -5}, {3, 0}}, false, VMTContainer::tce_TableItemsIsAllZero, 0},
        {"one point at zero input", {{0, 5}}, false, VMTContainer::tce_TableItemsIsAllZero, 0},
        {"one point", {{2, 5}}, false, VMTContainer::tce_NoError, 0},
        {"empty", {}, false, VMTContainer::tce_TableIsEmpty, -1},
        {"increasing", {{0, 0}, {1, 2}, {2, 3}}, true, VMTContainer::tce_NoError, -1},
        {"NaN fails", {{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 2}}, false,
         VMTContainer::tce_TableInputFieldsNotMonotonIncrescen, 1},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto holder = VMTHolderWith(c.Points);
        // Starts at a value that no row expects, so a check that forgets to write the error is
        // caught even in the rows that expect tce_NoError.
        VMTContainer::TTableCheckError error = VMTContainer::tce_TableIsWrongErrorNotDefined;
        EXPECT_EQ(holder->TableCheckIsOk(error, true), c.Ok);
        EXPECT_EQ(error, c.Error);
        // Walks the whole table, so a second selected point fails as well, and with -1 a selection
        // anywhere fails.
        for (int32_t i = 0; i < holder->GetTableSize(); ++i) {
            EXPECT_EQ(holder->GetItem(i)->Selected(), i == c.Selected) << i;
        }
    }
}

TEST(VMTHolder, CheckRemovesInvalidPointsAndTheEventHasTheLastWord)
{
    auto holder = VMTHolderWith({{0, 0}, {1, 2}, {5, 5}, {2, 3}});
    // Leaves the inputs 0, 1, 2 and the outputs 0, 2, 3 once the invalid {5, 5} is gone. If it
    // stayed, the input 2 after 5 would break the order and the check would fail.
    holder->GetItem(2)->SetValueOkValid(false);
    EXPECT_TRUE(holder->TableCheckIsOk(false));
    EXPECT_EQ(holder->GetTableSize(), 3);

    // The table itself still passes here, so the failure and its error come from the handler
    // alone, through its reference arguments. The handler names no point, and the first one ends
    // up selected.
    holder->SetOnTableCheckIsOk([](QObject *, bool &ok, VMTContainer::TTableCheckError &error, TVMTItem *&) {
        ok = false;
        error = VMTContainer::tce_TableFirstItemIsZero;
    });
    VMTContainer::TTableCheckError error = VMTContainer::tce_NoError;
    EXPECT_FALSE(holder->TableCheckIsOk(error, true));
    EXPECT_EQ(error, VMTContainer::tce_TableFirstItemIsZero);
    EXPECT_TRUE(holder->GetItem(0)->Selected());
}

TEST(VMTHolder, PointBracketSendsOneChangeButSelectionAtOnce)
{
    auto holder = VMTHolderWith({{1, 2}});
    TVMTHolderRecorder rec(*holder);
    int pointEvents = 0;
    TVMTItem *p = holder->GetItem(0);
    p->SetOnChanged([&](QObject *, TVMTItemChangedList) { ++pointEvents; });
    // From here to EndUpdate the three value setters are held back and come out as one
    // notification.
    p->BeginUpdate();
    p->SetInputValue(3);
    p->SetOutputValue(4);
    p->SetStatus(QStringLiteral("x"));
    EXPECT_TRUE(rec.Log.isEmpty());
    // Selection does not wait for the bracket: it reports "selected" and then "item 0" while the
    // update is still open.
    p->SetSelected(true);
    EXPECT_EQ(rec.Log, QStringList({"selected", "item 0"}));
    p->EndUpdate();
    // The second "item 0" stands for the input, output and status changes together.
    EXPECT_EQ(rec.Log, QStringList({"selected", "item 0", "item 0"}));
    // The point's own handler ran once over the three setters, the selection and the closing of
    // the bracket.
    EXPECT_EQ(pointEvents, 1);
    EXPECT_GT(holder->ValuesChangedTimeStamp(), 0.0);
}

TEST(VMTHolder, TableBracketHoldsBackAddDeleteAndChange)
{
    auto holder = VMTHolderWith({{1, 2}, {2, 3}});
    TVMTHolderRecorder rec(*holder);
    int own = 0;
    holder->SetOnChanged([&](QObject *) { ++own; });
    holder->BeginUpdate();
    // Brackets nest: two BeginUpdate calls need two EndUpdate calls, and the first of these must
    // still stay silent.
    holder->BeginUpdate();
    holder->AddNewItem(3, 4, QString());
    // After the add and this delete the table holds {2, 3} and {3, 4}, so the next two lines work
    // on the former second point.
    holder->DelItem(0);
    holder->GetItem(0)->SetInputValue(7);
    holder->MoveItemDown(holder->GetItem(0), 1);
    holder->EndUpdate();
    EXPECT_TRUE(rec.Log.isEmpty());
    holder->EndUpdate();
    // One "changed" replaces the separate events for the add, the delete, the edit and the move,
    // so a listener must reread the whole table on it.
    EXPECT_EQ(rec.Log, QStringList({"changed"}));
    EXPECT_EQ(own, 1);

    rec.Log.clear();
    holder->AddNewItem(5, 6, QString());
    holder->InsertNewItem(0, 0, 0, QString());
    holder->DelItem(1);
    // Without a bracket an add or insert sends its own event and then an item event with the same
    // index, while a delete sends only "del". The added point gets index 2 because two points were
    // left after the bracket.
    EXPECT_EQ(rec.Log, QStringList({"add 2", "item 2", "insert 0", "item 0", "del 1"}));
}

TEST(VMTHolder, PointsAreNumberedAndMovedWithinTheTable)
{
    auto holder = VMTHolderWith({{1, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(holder->GetItem(2)->NoIndex(), 3);
    EXPECT_EQ(holder->GetItem(1)->GetDisplayName(), QStringLiteral("VMT_Item_01"));
    // The argument 3 is the point's number, found at index 2, and not an index. Ten steps are
    // asked for but only two are possible, which leaves the inputs in the order 3, 1, 2.
    EXPECT_TRUE(holder->MoveItemUp(3, 10)); // by point number, clamped to the top
    EXPECT_EQ(holder->GetItem(0)->InputValue(), 3.0f);
    // A point already at the top cannot move, and the call reports that with false.
    EXPECT_FALSE(holder->MoveItemUp(holder->GetItem(0), 1));
    // Moving keeps the old numbers; only this call sets them by position again. Number 2 then
    // belongs to the point with input 1, which stands second.
    holder->ReNumbering();
    EXPECT_EQ(holder->GetItem(0)->NoIndex(), 1);
    EXPECT_EQ(holder->FoundItem(2)->InputValue(), 1.0f);

    // Lowering the maximum below the present size cuts the table from three points to two at once.
    holder->SetTableMaxSize(2);
    EXPECT_EQ(holder->GetTableSize(), 2);
    EXPECT_TRUE(holder->TableIsFull());
    // A full table refuses the point and returns null, so callers must test the result before
    // using it.
    EXPECT_EQ(holder->AddNewItem(9, 9, QString()), nullptr);
    holder->SetTableMaxSize(0);
    holder->SetTableSize(1);
    EXPECT_EQ(holder->GetTableSize(), 2); // a maximum of 0 takes no size change
    // With -1 the size may grow again. The three points added by SetTableSize do not count as
    // valid, hence five points but two valid ones.
    holder->SetTableMaxSize(-1);
    holder->SetTableSize(5);
    EXPECT_EQ(holder->GetTableSize(), 5);
    EXPECT_EQ(holder->GetValidItemNum(), 2);

    TVMTItem outside;
    outside.SetInputValue(42);
    // SetItem takes over the values and not the object: the outside point still has no table
    // afterwards and stays with the caller.
    holder->SetItem(4, &outside);
    EXPECT_EQ(holder->GetItem(4)->InputValue(), 42.0f);
    EXPECT_EQ(outside.VMTHolder(), nullptr);
    delete holder->GetItem(0); // a freed point leaves its table
    EXPECT_EQ(holder->GetTableSize(), 4);
}

TEST(VMTHolder, UnitsFollowTheFirstPointAndTheCodesWhenAuto)
{
    auto holder = std::make_unique<TVMTHolder>();
    holder->SetInputAndOutputDimUnit(QStringLiteral("m"), 45, QStringLiteral("l"), 41);
    // A new point takes the units that the table has at that moment, so the table's units are set
    // first.
    holder->AddNewItem(1, 2, QString());
    EXPECT_EQ(holder->GetItem(0)->InputDimStr(), QStringLiteral("m"));
    EXPECT_EQ(holder->GetItem(0)->OutputDimCode(), 41);
    // The way back works too: a unit set on the first point becomes the table's unit.
    holder->GetItem(0)->SetInputDimUnit(QStringLiteral("cm"), 48);
    EXPECT_EQ(holder->InputDimStr(), QStringLiteral("cm"));
    holder->SetAutoUnitDimByUnitCode(true);
    // With the automatic mode on, setting the code alone also replaces the text, in the table and
    // in its points.
    holder->SetInputDimCode(240);
    EXPECT_EQ(holder->GetItem(0)->InputDimStr(), QStringLiteral("liter/day"));
    // In automatic mode the text follows the code, so a text set by hand is dropped.
    holder->GetItem(0)->SetInputDimStr(QStringLiteral("refused"));
    EXPECT_EQ(holder->InputDimStr(), QStringLiteral("liter/day"));

    TVMTHolder copy;
    copy.Assign(holder.get());
    EXPECT_EQ(copy.GetTableSize(), 1);
    EXPECT_EQ(copy.InputDimCode(), 240);
    EXPECT_TRUE(copy.AutoUnitDimByUnitCode());
}

TEST(VMTHolder, NodeWritesValidPointsAndReadsBackWithEitherSeparator)
{
    // Values such as 0.1f and 123456.7f come back equal only if enough digits are written, which
    // the exact comparisons below rely on.
    auto holder = VMTHolderWith({{0.1f, 1.5f}, {2, 3}, {1e-7f, 123456.7f}});
    holder->SetInputAndOutputDimUnit(QStringLiteral("m"), 45, QStringLiteral("cum"), 43);
    holder->GetItem(1)->SetValueOkValid(false);
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("VolumeMassTable");
    ASSERT_TRUE(holder->GetValuesInXmlNode(node));
    // The count covers the points written and not the table's size: one of the three is invalid
    // and is left out.
    EXPECT_STREQ(node.attribute("Record_Number").value(), "2");
    EXPECT_STREQ(node.attribute("InputUnitCode").value(), "45");
    EXPECT_EQ(std::distance(node.children("Item").begin(), node.children("Item").end()), 2);
    EXPECT_STREQ(node.child("Item").attribute("OutputValue").value(), "1.5");

    TVMTHolder back;
    ASSERT_TRUE(back.LoadValuesFromXmlNode(node));
    ASSERT_EQ(back.GetTableSize(), 2);
    EXPECT_EQ(back.GetItem(0)->InputValue(), 0.1f);
    EXPECT_EQ(back.GetItem(1)->OutputValue(), 123456.7f);
    // Points keep their own numbers in the node, so the gap left by the skipped second point is
    // still there after reading.
    EXPECT_EQ(back.GetItem(1)->NoIndex(), 3);
    EXPECT_EQ(back.OutputDimStr(), QStringLiteral("cum"));

    // The node is edited in place to show that a decimal comma reads as 0.25, like a point would.
    node.child("Item").attribute("InputValue").set_value("0,25");
    ASSERT_TRUE(back.LoadValuesFromXmlNode(node));
    EXPECT_EQ(back.GetItem(0)->InputValue(), 0.25f);
}

TEST(VMTHolder, NodeReadingKeepsTheTableUnlessPointsRead)
{
    struct NodeCase
    {
        const char *Name;
        const char *Xml;
        bool Result;
        int32_t Size; // -1: the table stays
    };
    // A false result does not mean that the table is unchanged. With three points announced and
    // two found, the two replace the old content. An empty ID ends the reading, so the good third
    // child is not taken either and one point remains. The table stays as it was when the count is
    // missing, a unit code is 256, or no point can be read, as with 1e400, which is beyond the
    // range of a float.
    const NodeCase cases[] = {
        {"three said, two good", "<T Record_Number=\"3\"><Item ID=\"1\" InputValue=\"1\" OutputValue=\"2\"/>"
                                 "<Item ID=\"2\" InputValue=\"2\" OutputValue=\"3\"/></T>", false, 2},
        {"bad child ends the read", "<T Record_Number=\"2\"><Item ID=\"1\" InputValue=\"1\" OutputValue=\"2\"/>"
                                    "<Item ID=\"\" InputValue=\"2\" OutputValue=\"3\"/><Item ID=\"3\" InputValue=\"4\" "
                                    "OutputValue=\"5\"/></T>", false, 1},
        {"no count", "<T><Item ID=\"1\" InputValue=\"1\" OutputValue=\"2\"/></T>", false, -1},
        {"code out of range", "<T Record_Number=\"1\" InputUnitCode=\"256\"><Item ID=\"1\" InputValue=\"1\" "
                              "OutputValue=\"2\"/></T>", false, -1},
        {"no good point", "<T Record_Number=\"1\"><Item ID=\"1\" InputValue=\"1e400\" OutputValue=\"2\"/></T>", false, -1},
        {"empty", "<T Record_Number=\"0\"/>", false, -1},
    };
    for (const NodeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh table with the one point {9, 9}, which makes an untouched table
        // easy to tell from a reloaded one.
        auto holder = VMTHolderWith({{9, 9}});
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.Xml));
        EXPECT_EQ(holder->LoadValuesFromXmlNode(doc.first_child()), c.Result);
        if (c.Size < 0) {
            ASSERT_EQ(holder->GetTableSize(), 1);
            EXPECT_EQ(holder->GetItem(0)->InputValue(), 9.0f);
        } else {
            EXPECT_EQ(holder->GetTableSize(), c.Size);
        }
    }
    TVMTHolder empty;
    pugi::xml_document doc;
    // Writing an empty table fails before anything is put into the node, so not even a count of 0
    // appears.
    EXPECT_FALSE(empty.GetValuesInXmlNode(doc.append_child("T")));
    EXPECT_FALSE(doc.first_child().attribute("Record_Number"));
}
