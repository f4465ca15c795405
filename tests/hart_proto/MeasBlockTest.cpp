/*
 * Checks a block of measured values: its setters, nested updates, registered links, validity,
 * clearing and XML form. TBlock owns one block with one link and logs what the link and the
 * block's own handlers report, in order. Fill gives a block known values, which the XML tests
 * write into a pugixml tree and read back into a second block. Tests that look at one step clear
 * the log just before it. The last test follows the flags that tell whether a value has come since
 * they were reset.
 */
#include "DateTimeUtils.h"
#include "HARTGenMBlock.h"

#include "HartTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A NaN compares unequal to itself, so the tests look for it with std::isnan and not with
// EXPECT_EQ.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A block with one registered link; every notification goes into Log in order.
struct TBlock
{
    QObject owner;
    // Block and link get owner as parent and are not deleted here; owner has to be declared first
    // so that it exists when they are created.
    THART_GenericMeasBlock *block = NewObject<THART_GenericMeasBlock>(&owner);
    TMeasBlockEventsLink *link = new TMeasBlockEventsLink(&owner);
    QStringList Log;

    TBlock()
    {
        link->SetOnBeginUpdate([this](QObject *s) { Note(s, "link begin"); });
        link->SetOnEndUpdate([this](QObject *s) { Note(s, "link end"); });
        link->SetOnChanged([this](QObject *s) { Note(s, "link changed"); });
        block->RegisterLink(link);
        // Unlike the link, which must be registered, these handlers sit on the block itself. The
        // expected logs show the link entry ahead of the block's entry for each event.
        block->SetOnBeginUpdate([this](QObject *s) { Note(s, "begin"); });
        block->SetOnEndUpdate([this](QObject *s) { Note(s, "end"); });
        block->SetOnChanged([this](QObject *s) { Note(s, "changed"); });
    }
    void Note(QObject *sender, const char *what)
    {
        EXPECT_EQ(sender, block);
        Log << QString::fromLatin1(what);
    }
    int Changes() const { return int(Log.count(QStringLiteral("changed"))); }
    THART_GenericMeasBlock *operator->() const { return block; }
};

// A block with distinct values everywhere, PV class 0.
void Fill(THART_GenericMeasBlock *b)
{
    b->SetPV(1.5f);
    b->SetPVUnitANDUnitCode(QStringLiteral("m"), 45);
    b->SetSV(-2.25f);
    b->SetSVUnitANDUnitCode(QStringLiteral("°C"), 32);
    b->SetSVClass(64);
    // 0.1 has no exact binary form, so this value shows whether the XML text keeps enough digits
    // to give back the same float.
    b->SetTV(0.1f);
    b->SetTVUnitANDUnitCode(QStringLiteral("ft"), 44);
    b->SetTVClass(65);
    b->SetQV(4096.5f);
    b->SetQVUnitANDUnitCode(QStringLiteral("m/s"), 21);
    b->SetQVClass(66);
    b->SetCurrent(12.5f);
    b->SetPercent(53.125f);
}

QString Attr(const pugi::xml_node &n, const char *name)
{
    // pugixml returns an empty text for an absent attribute, so this cannot tell absent from
    // empty. Tests for absence convert the attribute to bool instead.
    return QString::fromUtf8(n.attribute(name).value());
}

} // namespace

TEST(MeasBlock, EqualValueNotifiesOnceAndNaNEveryTime)
{
    TBlock b;
    b->SetPV(3.0f);
    b->SetPV(3.0f);
    EXPECT_EQ(b.Log, QStringList({"link changed", "changed"}));
    b->SetPV(NaN);
    b->SetPV(NaN);
    // One change from the value 3 and one from each of the two NaN calls, since a NaN never equals
    // the stored value.
    EXPECT_EQ(b.Changes(), 3);
    EXPECT_TRUE(std::isnan(b->PV()));

    b.Log.clear();
    b->SetPVUnitANDUnitCode(QStringLiteral("m"), 45); // text and code: two changes
    b->SetPVUnitANDUnitCode(QStringLiteral("m"), 45);
    b->SetPVUnit(QStringLiteral("M")); // texts compare exactly
    // Two changes from the first call, none from the repeat and one from "M", as only the text
    // differs there.
    EXPECT_EQ(b.Changes(), 3);
}

TEST(MeasBlock, OneChangedNotificationAfterTheOutermostEndUpdate)
{
    TBlock b;
    b->BeginUpdate();
    b->BeginUpdate();
    b->SetPV(1);
    b->SetSV(2);
    b->SetCurrent(4);
    b->EndUpdate();
    EXPECT_EQ(b.Log, QStringList({"link begin", "begin"}));
    // Values stored inside the bracket do not move the time stamp; it is still zero while the
    // outer update is open.
    EXPECT_EQ(b->LastUpdateTime(), 0.0);
    b->SetTVClass(3);
    b->SetQVUnit(QStringLiteral("mm"));
    b->EndUpdate();
    // Five values changed in two nesting levels give one change notification, sent after the end
    // notifications.
    EXPECT_EQ(b.Log, QStringList({"link begin", "begin", "link end", "end", "link changed", "changed"}));
    // 1.0 / 86400 is one second as a fraction of a day, so the stamp may differ from the present
    // time by five seconds.
    EXPECT_NEAR(b->LastUpdateTime(), Now(), 1.0 / 86400 * 5);
    EXPECT_FALSE(b->IsUpdatingProgress());
}

TEST(MeasBlock, UpdateWithoutChangeSendsNoChangedNotification)
{
    TBlock b;
    b->SetPV(7);
    b.Log.clear();
    b->BeginUpdate();
    // The same 7 again is no change, so the bracket reports its begin and end alone.
    b->SetPV(7);
    b->EndUpdate();
    b->EndUpdate(); // unmatched: ignored
    EXPECT_EQ(b.Log, QStringList({"link begin", "begin", "link end", "end"}));
}

TEST(MeasBlock, LinkRegisteredTwiceIsNotifiedOnce)
{
    TBlock b;
    b->RegisterLink(b.link);
    TMeasBlockEventsLink stranger;
    // Removing a link that was never registered must leave the registered one in place.
    b->UnRegisterLink(&stranger);
    b->SetPercent(50);
    EXPECT_EQ(b.Log.count(QStringLiteral("link changed")), 1);
    b->UnRegisterLink(b.link);
    b->SetPercent(51);
    EXPECT_EQ(b.Log.count(QStringLiteral("link changed")), 1);
    // The block's own handler hears both values, while the link hears only the first because it
    // was removed before the second.
    EXPECT_EQ(b.Changes(), 2);
}

TEST(MeasBlock, NaNPrimaryValueLeavesTheBlockNotValid)
{
    // What the command 3 parser does with a NaN PV.
    TBlock b;
    // Set to true first, so that the false result below can only come from the NaN handling.
    b->SetValidState(true);
    b->SetPV(NaN);
    b->SetPVValidStateNonNAN(!std::isnan(b->PV()));
    b->SetSV(5);
    b->SetCurrent(12);
    // Storing a good SV and current afterwards does not make the block valid again.
    EXPECT_FALSE(b->Valid());
    EXPECT_EQ(b->SV(), 5.0f);
    EXPECT_EQ(b->Current(), 12.0f);
}

TEST(MeasBlock, ClearValuesResetsValuesButKeepsObservers)
{
    TBlock b;
    Fill(b.block);
    b->SetValidState(true);
    b.Log.clear();
    // Clearing changes many values but sends nothing, so an observer does not learn of it from a
    // notification.
    b->ClearValues();
    EXPECT_TRUE(b.Log.isEmpty());
    EXPECT_FALSE(b->Valid());
    EXPECT_EQ(b->PV(), 0.0f);
    EXPECT_TRUE(b->SVUnit().isEmpty());
    // Reads the code that SetQVUnitANDUnitCode stores, which Fill had set to 21.
    EXPECT_EQ(b->QPVUnitCode(), 0);
    EXPECT_EQ(b->TVClass(), 0);
    // Differs from the cleared 0, so a notification is due; it shows that link and handler
    // survived the clearing.
    b->SetPV(1);
    EXPECT_EQ(b.Log, QStringList({"link changed", "changed"}));
}

TEST(MeasBlock, XmlFormHasSixElementsInOrderAndOmitsClassCodeZero)
{
    TBlock b;
    Fill(b.block);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Record");
    ASSERT_TRUE(b->GetMeasValuesInXmlNode(root));

    QStringList names;
    for (pugi::xml_node n : root.children())
        names << QString::fromUtf8(n.name());
    EXPECT_EQ(names, QStringList({"PV", "SV", "TV", "QV", "Current", "Percent"}));

    const pugi::xml_node pv = root.child("PV");
    QStringList attrs;
    for (pugi::xml_attribute a : pv.attributes())
        attrs << QString::fromUtf8(a.name());
    // PV has class 0 here, so no ClassCode follows the three attributes.
    EXPECT_EQ(attrs, QStringList({"Value", "Unit", "UnitCode"}));
    EXPECT_EQ(Attr(pv, "Value"), "1.5");
    EXPECT_EQ(Attr(pv, "Unit"), "m");
    EXPECT_EQ(Attr(pv, "UnitCode"), "45");

    const pugi::xml_node sv = root.child("SV");
    EXPECT_EQ(Attr(sv, "Value"), "-2.25");
    EXPECT_EQ(Attr(sv, "Unit"), QStringLiteral("°C"));
    EXPECT_EQ(Attr(sv, "ClassCode"), "64");
    EXPECT_EQ(Attr(root.child("TV"), "Value"), "0.100000001490116"); // reads back as the same single
    EXPECT_EQ(Attr(root.child("QV"), "Value"), "4096.5");

    const pugi::xml_node current = root.child("Current");
    EXPECT_EQ(Attr(current, "Value"), "12.5");
    // Fill sets no unit for the current or the percent value; the writer supplies "mA" with 39 and
    // "%" with 57 itself.
    EXPECT_EQ(Attr(current, "Unit"), "mA");
    EXPECT_EQ(Attr(current, "UnitCode"), "39");
    EXPECT_FALSE(current.attribute("ClassCode"));
    const pugi::xml_node percent = root.child("Percent");
    EXPECT_EQ(Attr(percent, "Value"), "53.125");
    EXPECT_EQ(Attr(percent, "Unit"), "%");
    EXPECT_EQ(Attr(percent, "UnitCode"), "57");
    EXPECT_FALSE(percent.attribute("ClassCode"));

    // A null node has nowhere to take children, and the writer reports that by returning false.
    EXPECT_FALSE(b->GetMeasValuesInXmlNode(pugi::xml_node()));
}

TEST(MeasBlock, XmlFormReadsBackInOneUpdate)
{
    TBlock source;
    Fill(source.block);
    // Shows that a NaN survives the way through text; it is looked for with isnan below.
    source->SetQV(NaN);
    pugi::xml_document doc;
    ASSERT_TRUE(source->GetMeasValuesInXmlNode(doc.append_child("Record")));

    TBlock b;
    // A class that differs from the expected 0 shows that the load really resets it and does not
    // leave the old one.
    b->SetPVClass(9); // absent ClassCode reads as 0
    b.Log.clear();
    ASSERT_TRUE(b->LoadMeasValuesFromXmlNode(doc.child("Record")));
    EXPECT_EQ(b.Log, QStringList({"link begin", "begin", "link end", "end", "link changed", "changed"}));
    // Neither block was marked valid before, so the load itself sets the flag, and the NaN in QV
    // does not prevent it.
    EXPECT_TRUE(b->Valid());
    EXPECT_EQ(b->PV(), 1.5f);
    EXPECT_EQ(b->PVUnit(), "m");
    EXPECT_EQ(b->PVUnitCode(), 45);
    EXPECT_EQ(b->PVClass(), 0);
    EXPECT_EQ(b->SV(), -2.25f);
    EXPECT_EQ(b->SVUnit(), QStringLiteral("°C"));
    EXPECT_EQ(b->SVClass(), 64);
    EXPECT_EQ(b->TV(), 0.1f);
    EXPECT_EQ(b->TVClass(), 65);
    EXPECT_TRUE(std::isnan(b->QV()));
    EXPECT_EQ(b->QPVUnitCode(), 21);
    EXPECT_EQ(b->Current(), 12.5f);
    EXPECT_EQ(b->Percent(), 53.125f);
}

TEST(MeasBlock, IncompleteOrUnreadableXmlIsRefusedAndKeepsTheValues)
{
    struct TCase
    {
        const char *what;
        const char *element;   // element to alter
        const char *attribute; // attribute to alter (null: remove the element)
        const char *text;      // new text (null: remove the attribute)
    };
    // Each row spoils one thing in an otherwise complete record. "1,5" has a comma where a point
    // is needed, 1E300 is far above the largest float of about 3.4E38, and 256 is one more than a
    // byte holds.
    const TCase cases[] = {
        {"TV missing", "TV", nullptr, nullptr},
        {"Percent missing", "Percent", nullptr, nullptr},
        {"Value not a number", "SV", "Value", "1,5"},
        {"Value beyond the single range", "QV", "Value", "1E300"},
        {"Unit missing", "Current", "Unit", nullptr},
        {"UnitCode missing", "PV", "UnitCode", nullptr},
        {"UnitCode beyond a byte", "TV", "UnitCode", "256"},
        {"ClassCode not a number", "QV", "ClassCode", "x"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TBlock source;
        Fill(source.block);
        // The source's PV and SV differ from the 1 and 2 stored in the target, so a load that
        // applied values before finding the fault would show.
        source->SetPV(99);
        source->SetSV(98);
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Record");
        ASSERT_TRUE(source->GetMeasValuesInXmlNode(root));
        pugi::xml_node element = root.child(c.element);
        if (!c.attribute)
            root.remove_child(element);
        else if (!c.text)
            element.remove_attribute(c.attribute);
        else {
            // The writer leaves ClassCode out for class 0, so a row that alters it on such an
            // element needs the attribute added before its text is set.
            if (!element.attribute(c.attribute))
                element.append_attribute(c.attribute);
            element.attribute(c.attribute).set_value(c.text);
        }

        TBlock b;
        b->SetPV(1);
        b->SetSV(2);
        b->SetTV(3);
        b->SetCurrent(4);
        b->SetValidState(true);
        b.Log.clear();
        // A fault in the last element must also leave the first one untouched, so the values may
        // be stored only after the whole record has been read.
        EXPECT_FALSE(b->LoadMeasValuesFromXmlNode(root));
        EXPECT_FALSE(b->Valid());
        // The valid flag falls from true to false here without any notification.
        EXPECT_TRUE(b.Log.isEmpty());
        EXPECT_EQ(b->PV(), 1.0f);
        EXPECT_EQ(b->SV(), 2.0f);
        EXPECT_EQ(b->TV(), 3.0f);
        EXPECT_EQ(b->Current(), 4.0f);
        EXPECT_TRUE(b->PVUnit().isEmpty());
    }

    TBlock b;
    b->SetValidState(true);
    // A null node is refused like an incomplete record and clears the valid flag too.
    EXPECT_FALSE(b->LoadMeasValuesFromXmlNode(pugi::xml_node()));
    EXPECT_FALSE(b->Valid());
}

// A window opened now shows only what answers give from now on: each value counts as come
// once an answer sets it, and the SV not when the answer carried none.
TEST(MeasBlock, AValueCountsAsComeOnlyOnceAnAnswerGaveIt)
{
    TBlock b;
    b.block->SetPV(1);
    b.block->SetSV(2);
    b.block->SetCurrent(4);
    // Takes back the three flags that the setters above raised; the values themselves are not
    // checked here.
    b.block->ForgetWhatCame();
    EXPECT_FALSE(b.block->PVCame() || b.block->SVCame() || b.block->CurrentCame());
    // The same 1 as before. The flag must rise even when the number is not new, so it cannot
    // depend on a change of value.
    b.block->SetPV(1);
    EXPECT_TRUE(b.block->PVCame());
    EXPECT_FALSE(b.block->SVCame()) << "the PV alone brings no SV";
    b.block->SetSV(0);
    EXPECT_TRUE(b.block->SVCame()) << "a zero the device gave is a value";
    // Withdraws only the mark that an SV came; the SV still reads 0 afterwards.
    b.block->SetSVNotCarried();
    EXPECT_FALSE(b.block->SVCame());
    EXPECT_EQ(b.block->SV(), 0.0f);
}
