/*
 * Exercises one parameter through its public calls: assignment against limits, digit and text
 * access, user rights, defaults, acceptance and copying. Apart from one test, the item under test
 * is the one the fixture adds to a fresh collection. Where notifications matter, a recorder turns
 * them into text lines from two channels, the registered link and the item's own events, and the
 * expected lists fix both content and order, link before own. The usual sequence is to configure
 * the item, attach or drain the recorder, act, then compare.
 */
#include "Exceptions.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

QString Num(float v)
{
    // The default format keeps six significant digits, so 1e6f reads "1e+06" and 10.5f reads
    // "10.5"; the expected logs are written in that form.
    return QString::number(double(v));
}

// Records what a parameter tells its link and its own events, in order.
class TItemRecorder
{
public:
    // FOwner is declared before FLink, so it is already constructed when its address goes to the
    // link. The lambdas hold this, so the recorder has to live as long as the item may still raise
    // events.
    explicit TItemRecorder(TParameterItem *Item) : FItem(Item), FLink(new TParamEventsLink(&FOwner))
    {
        FLink->SetOnChanged([this](QObject *s, int32_t i) { Check(s); Log << QStringLiteral("link.changed %1").arg(i); });
        FLink->SetOnValueChange([this](QObject *s, float n, float o) {
            Check(s);
            Log << QStringLiteral("link.value %1 %2").arg(Num(n), Num(o));
        });
        FLink->SetOnValueTooBig([this](QObject *s, float max, float x) {
            Check(s);
            Log << QStringLiteral("link.big %1 %2").arg(Num(max), Num(x));
        });
        FLink->SetOnValueTooSmall([this](QObject *s, float min, float x) {
            Check(s);
            Log << QStringLiteral("link.small %1 %2").arg(Num(min), Num(x));
        });
        Item->RegisterLink(FLink);
        Item->SetOnItemChanged([this](QObject *s, int32_t i) { Check(s); Log << QStringLiteral("own.changed %1").arg(i); });
        Item->SetOnItemValueChange([this](QObject *s, float n, float o) {
            Check(s);
            Log << QStringLiteral("own.value %1 %2").arg(Num(n), Num(o));
        });
        Item->SetOnItemValueTooBig([this](QObject *s, float max, float x) {
            Check(s);
            Log << QStringLiteral("own.big %1 %2").arg(Num(max), Num(x));
        });
        Item->SetOnItemValueTooSmall([this](QObject *s, float min, float x) {
            Check(s);
            Log << QStringLiteral("own.small %1 %2").arg(Num(min), Num(x));
        });
    }
    // Empties the log as it hands it over, so an expectation sees just the events since the
    // previous call, and a bare call discards those of the setup.
    QStringList Take()
    {
        QStringList l = Log;
        Log.clear();
        return l;
    }
    QStringList Log;

private:
    void Check(QObject *Sender) const { EXPECT_EQ(Sender, FItem); }
    TParameterItem *FItem;
    QObject FOwner;
    TParamEventsLink *FLink;
};

// The single parameter sits at position 0, which is the index in expected texts such as
// "link.changed 0".
class ParameterItemTest : public ::testing::Test
{
protected:
    ParameterItemTest() : Items(nullptr) { Item = Items.Add(); }
    TParameterItems Items;
    TParameterItem *Item = nullptr;
};

// Restores the default locale after a test that formats display texts.
class TLocaleScope
{
public:
    // FSaved is default-constructed and so copies the current default locale. As a member it is
    // ready before this body replaces that default.
    explicit TLocaleScope(const QLocale &Locale) { QLocale::setDefault(Locale); }
    ~TLocaleScope() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

// The limits are inclusive, so 10 and 0 pass, and a limit whose check is off does not count: with
// just the upper check on, -100 is taken. A refusal names the limit first and the offered value
// second, as in "big 10 10.5", and leaves the 5 in place.
TEST_F(ParameterItemTest, GuardedAssignmentFollowsTheEnforcedLimitsAndNamesTheRejectedSide)
{
    struct Case
    {
        bool MaxCheck, MinCheck;
        float X;
        bool Accepted;
        QStringList Events;
    };
    // Limits 0..10; the item starts at 5, accepted.
    const Case cases[] = {
        {true, true, 10.0f, true, {"link.changed 0", "link.value 10 5", "own.changed 0", "own.value 10 5"}},
        {true, true, 0.0f, true, {"link.changed 0", "link.value 0 5", "own.changed 0", "own.value 0 5"}},
        {true, true, 10.5f, false, {"link.big 10 10.5", "own.big 10 10.5"}},
        {true, true, -1.0f, false, {"link.small 0 -1", "own.small 0 -1"}},
        {true, false, -100.0f, true, {"link.changed 0", "link.value -100 5", "own.changed 0", "own.value -100 5"}},
        {true, false, 11.0f, false, {"link.big 10 11", "own.big 10 11"}},
        {false, true, 1000.0f, true, {"link.changed 0", "link.value 1000 5", "own.changed 0", "own.value 1000 5"}},
        {false, true, -0.5f, false, {"link.small 0 -0.5", "own.small 0 -0.5"}},
        {false, false, 1e6f, true, {"link.changed 0", "link.value 1e+06 5", "own.changed 0", "own.value 1e+06 5"}},
    };
    TItemRecorder rec(Item);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.X);
        // The checks go off so that nothing the previous case enforced affects the return to 5.
        // ValueChangeOK then accepts the 5; without it ValueChanged would already be true and a
        // refused case could not show false.
        Item->SetMaxValueCheck(false);
        Item->SetMinValueCheck(false);
        Item->SetValue(5);
        Item->ValueChangeOK();
        Item->SetMaxValue(10);
        Item->SetMinValue(0);
        Item->SetMaxValueCheck(c.MaxCheck);
        Item->SetMinValueCheck(c.MinCheck);
        rec.Take();

        // Asking must be silent: the log compared below holds one set of events although the value
        // is judged twice.
        EXPECT_EQ(Item->ThisValueIsPossibleAssignIn(c.X), c.Accepted);
        EXPECT_EQ(Item->AssignValueChecked(c.X), c.Accepted);
        EXPECT_EQ(Item->Value(), c.Accepted ? c.X : 5.0f);
        EXPECT_EQ(Item->ValueChanged(), c.Accepted);
        EXPECT_EQ(Item->ValueChangedAtLastAssign(), c.Accepted);
        EXPECT_EQ(rec.Take(), c.Events);
    }
}

// A fresh item already holds 0, yet the first SetValue(0) raises all four events and marks the
// value as changed. ValueChangedAtLastAssign stays false because the number did not differ.
TEST_F(ParameterItemTest, TheSameValueCountsAsAChangeOnlyOnceUntilAccepted)
{
    TItemRecorder rec(Item);
    Item->SetValue(0);
    EXPECT_EQ(rec.Take(), QStringList({"link.changed 0", "link.value 0 0", "own.changed 0", "own.value 0 0"}));
    EXPECT_TRUE(Item->ValueChanged());
    EXPECT_FALSE(Item->ValueChangedAtLastAssign());

    Item->SetValue(0);
    EXPECT_TRUE(rec.Take().isEmpty());

    Item->ValueChangeOK();
    // Accepting sends the general change but no value event. With the mark cleared, the same 0
    // counts as new again.
    EXPECT_EQ(rec.Take(), QStringList({"link.changed 0", "own.changed 0"}));
    EXPECT_FALSE(Item->ValueChanged());
    Item->SetValue(0);
    EXPECT_EQ(rec.Take().size(), 4);
}

// Update brackets nest: after the first EndUpdate the item is still in update mode and observers
// stay quiet until the second. The SetOnSpecChange handler is told of each assignment at once,
// with its in-update flag set.
TEST(ParameterItem, UpdateBracketHoldsObserversButNotTheCollectionReport)
{
    TParameterItem item; // outside a collection: position -1
    TItemRecorder rec(&item);
    QStringList reports;
    item.SetOnSpecChange([&](QObject *, int32_t, TParamChangedState state, bool inUpdate) {
        reports << QStringLiteral("%1 %2").arg(int(state)).arg(inUpdate);
    });
    item.BeginUpdate();
    item.BeginUpdate();
    item.SetValue(1);
    item.SetValue(2);
    item.EndUpdate();
    item.SetValue(3);
    EXPECT_TRUE(rec.Log.isEmpty());
    EXPECT_TRUE(item.UpdateModeOn());
    item.EndUpdate();
    EXPECT_FALSE(item.UpdateModeOn());
    // The old value sent is the one before the last assignment, 2, and not the 0 held before
    // BeginUpdate.
    EXPECT_EQ(rec.Take(), QStringList({"link.changed -1", "link.value 3 2", "own.changed -1", "own.value 3 2"}));
    EXPECT_EQ(reports, QStringList({"2 1", "2 1", "2 1", "0 0"}));

    // An unbalanced EndUpdate still reports the whole parameter once.
    item.EndUpdate();
    EXPECT_EQ(rec.Take().size(), 4);
}

// The log is read before EndUpdate and already holds both events. The refused 11 is not stored, so
// a report at the end of the bracket could not be built from the value.
TEST_F(ParameterItemTest, RefusedValuesAreReportedEvenInsideAnUpdate)
{
    Item->SetMaxValue(10);
    Item->SetMaxValueCheck(true);
    TItemRecorder rec(Item);
    Item->BeginUpdate();
    EXPECT_FALSE(Item->AssignValueChecked(11));
    EXPECT_EQ(rec.Take(), QStringList({"link.big 10 11", "own.big 10 11"}));
    Item->EndUpdate();
}

// A device value is kept even when the limits forbid it, and the result just tells whether it lay
// inside: 50 against a maximum of 10 returns false, but Value is 50.
TEST_F(ParameterItemTest, DeviceValuesAreStoredOutsideTheLimits)
{
    Item->SetMaxValue(10);
    Item->SetMaxValueCheck(true);
    Item->SetMinValue(-5);
    Item->SetMinValueCheck(true);
    struct Case { float x; bool within; };
    for (const Case c : {Case{50, false}, Case{-6, false}, Case{3, true}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Item->AssignValueFromDevice(c.x), c.within);
        EXPECT_FLOAT_EQ(Item->Value(), c.x);
        EXPECT_TRUE(Item->ValueChanged());
    }
    // For a text parameter false means that nothing was stored. The 3 is left over from the last
    // table row, so the order of the rows matters.
    Item->SetValueType(t_pvalue_string);
    EXPECT_FALSE(Item->AssignValueFromDevice(1));
    EXPECT_FLOAT_EQ(Item->Value(), 3);
}

// Ten setter calls yield nine kinds, because the second SetName repeats the same name. SetUsed is
// reported as pChangeAny. The second block of setters changes settings without any report or
// change mark.
TEST_F(ParameterItemTest, SettersNotifyOnlyRealChangesAndSilentOnesNever)
{
    TItemRecorder rec(Item);
    QList<int> kinds;
    Item->SetOnSpecChange([&](QObject *, int32_t, TParamChangedState s, bool) { kinds << int(s); });

    Item->SetName(QStringLiteral("Damping"));
    Item->SetName(QStringLiteral("Damping"));
    Item->SetDescription(QStringLiteral("d"));
    Item->SetUsed(true);
    Item->SetMaxValue(3);
    Item->SetMinValue(-3);
    Item->SetChecked(true);
    Item->SetStatus(QStringLiteral("OK"));
    Item->SetStatusIndex(2);
    Item->SetDefaultValue(1.5f);
    EXPECT_EQ(kinds, QList<int>({pChangedName, pChangedDescriptor, pChangeAny, pChangedMaxValue, pChangedMinValue,
                                 pChangedCheckedState, pChangedStatusStr, pChangedStatusStateIndex,
                                 pChangedDefaultValue}));
    kinds.clear();
    rec.Take();

    Item->SetCheckedForDownloadUpload(true);
    Item->SetAttrib(17);
    Item->SetParamGroup(pt_Service);
    Item->SetMaxValueCheck(true);
    Item->SetMinValueCheck(true);
    Item->SetValueUnitDimVisible(false);
    Item->SetLastChangedExcludedOn(true);
    Item->SetSecurityLevel(72);
    Item->SetReadOnlyParameter(true);
    Item->SetValueDecimalNum(2);
    Item->SetValueType(t_pvalue_integer);
    EXPECT_TRUE(kinds.isEmpty());
    EXPECT_TRUE(rec.Log.isEmpty());
    EXPECT_FALSE(Item->ValueChanged());
}

// A number builds its text with at least two digits: 7 gives P07 and 123 gives P123. In the other
// direction the digits stay as typed, so p5 becomes P5 and not P05.
TEST_F(ParameterItemTest, NumberSetsTheNumberTextAndOnlyPNumberTextsAreTaken)
{
    Item->SetParameterNumberID(7);
    EXPECT_EQ(Item->NumStr(), "P07");
    EXPECT_EQ(Item->GetDisplayName(), "P07");
    Item->SetParameterNumberID(123);
    EXPECT_EQ(Item->NumStr(), "P123");

    // Refused texts such as x12 and P-4 leave the number 123 in place. An empty text is not
    // refused: it removes the number, giving -1 and the display name Pxx.
    Item->SetNumStr(QStringLiteral("x12"));
    EXPECT_EQ(Item->NumStr(), "P123");
    Item->SetNumStr(QStringLiteral("P-4"));
    EXPECT_EQ(Item->ParameterNumberID(), 123);
    Item->SetNumStr(QStringLiteral("p5"));
    EXPECT_EQ(Item->NumStr(), "P5");
    EXPECT_EQ(Item->ParameterNumberID(), 5);
    Item->SetNumStr(QString());
    EXPECT_EQ(Item->ParameterNumberID(), -1);
    EXPECT_EQ(Item->GetDisplayName(), "Pxx");

    Item->SetParameterNumberID(9);
    Item->SetParameterNumberID(-1);
    EXPECT_TRUE(Item->NumStr().isEmpty());
}

// A selector from 1 to 4 names one position counted from the right, while a pattern of ones and
// zeros marks a run: 110 on 5678 gives 67. Selectors 0 and 1111 take four positions, so 123456
// gives 3456. Fractions are cut and short numbers padded, so 7.9 has a 0 at position 4.
TEST_F(ParameterItemTest, DigitsAreReadFromTheRightOfTheIntegerText)
{
    struct Case
    {
        uint8_t Attrib;
        float Value;
        uint16_t Selector;
        bool Ok;
        int32_t Digits;
    };
    // With attribute 17 the positions are hexadecimal: 6699 is 0x1A2B, so selector 1 gives 0xB,
    // which is 11, and 1100 gives 0x1A.
    const Case cases[] = {
        {0, 5678, 1, true, 8},       {0, 5678, 2, true, 7},    {0, 5678, 3, true, 6},
        {0, 5678, 4, true, 5},       {0, 5678, 11, true, 78},  {0, 5678, 110, true, 67},
        {0, 5678, 111, true, 678},   {0, 5678, 1100, true, 56}, {0, 5678, 1110, true, 567},
        {0, 5678, 0, true, 5678},    {0, 5678, 1111, true, 5678}, {0, 5678, 5, false, -1},
        {0, 5678, 12, false, -1},    {0, 7.9f, 4, true, 0},    {0, 123456, 0, true, 3456},
        {17, 6699, 1, true, 11},     {17, 6699, 11, true, 0x2B}, {17, 6699, 0, true, 6699},
        {17, 6699, 1100, true, 0x1A},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.Attrib).arg(double(c.Value)).arg(c.Selector).toStdString());
        Item->SetAttrib(c.Attrib);
        Item->SetValue(c.Value);
        // Starts at 0, so the -1 expected after a refused selector shows that the failing call
        // wrote it.
        int32_t digits = 0;
        EXPECT_EQ(Item->GetValueATDigit(c.Selector, digits), c.Ok);
        EXPECT_EQ(digits, c.Digits);
    }
}

// The new number fills the marked run, padded with zeros: 5 into selector 11 of 5678 gives 5605. A
// two-digit number at a single position also takes the one to its right, so 42 at position 3 gives
// 5428, while 10 at position 1 has no room and is refused.
TEST_F(ParameterItemTest, DigitsAreWrittenIntoTheValue)
{
    struct Case
    {
        float Start;
        uint16_t Selector;
        float NewValue;
        bool Ok;
        float Result;
    };
    // A negative number is refused both as new and as stored value. 261 must not pass as 5, its
    // low eight bits. A stored value beyond sixteen bits wraps first: 70000 - 65536 = 4464, and 9
    // at position 1 makes 4469.
    const Case cases[] = {
        {5678, 11, 5, true, 5605},    {5678, 4, 9, true, 9678},    {5678, 3, 100, false, 5678},
        {5678, 1, 7, true, 5677},     {5678, 11, 34, true, 5634},  {5678, 1100, 12, true, 1278},
        {5678, 1100, 3, true, 378},   {5678, 3, 42, true, 5428},   {5678, 1111, 12.7f, true, 12},
        {5678, 0, 3.5f, true, 3.5f},  {5678, 7, 1, false, 5678},   {5678, 2, -3, false, 5678},
        {5678, 1, 10, false, 5678},   {5678, 1, 261, false, 5678}, {-5, 1, 3, false, -5},
        {70000, 1, 9, true, 4469},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(double(c.Start)).arg(c.Selector).arg(double(c.NewValue)).toStdString());
        Item->SetValue(c.Start);
        EXPECT_EQ(Item->SetValueATDigit(c.Selector, c.NewValue), c.Ok);
        EXPECT_EQ(Item->Value(), c.Result);
    }
    // The digit write form: no second position below position 1.
    Item->SetValue(5678);
    // In this form the number comes first and the position second, and two positions are written:
    // 4 at position 3 puts 04 into the hundreds and tens, turning 5678 into 5048.
    EXPECT_FALSE(Item->SetValueATDigit(4, 1, true));
    EXPECT_TRUE(Item->SetValueATDigit(4, 3, true));
    EXPECT_EQ(Item->Value(), 5048);

    // A digit write that leaves the limits is refused like any assignment.
    Item->SetValue(100);
    Item->SetMaxValue(500);
    Item->SetMaxValueCheck(true);
    // The limit is applied to the composed value: a 9 at position 3 of 0100 makes 900, which
    // exceeds 500.
    EXPECT_FALSE(Item->SetValueATDigit(3, 9.0f));
    EXPECT_EQ(Item->Value(), 100);
}

// Seeing and editing use separate bits and can disagree: 72 is 0x48, which shows the parameter to
// the service level alone yet lets calibration edit it. A right extends to the later levels of the
// list, so 34 bars just the normal user. Zero bars nobody.
TEST_F(ParameterItemTest, SecurityByteAgainstTheFourUserLevels)
{
    const uint8_t levels[] = {UserSecurityLevel_Normal, UserSecurityLevel_Super, UserSecurityLevel_Calibration,
                              UserSecurityLevel_Service};
    struct Case
    {
        uint8_t Byte;
        std::array<bool, 4> Visible;
        std::array<bool, 4> Editable;
    };
    // 143 and 0x84 have bit 7 set, which stops editing for all four levels while visibility still
    // follows the low bits.
    const Case cases[] = {
        {0, {true, true, true, true}, {true, true, true, true}},
        {143, {true, true, true, true}, {false, false, false, false}},
        {72, {false, false, false, true}, {false, false, true, true}},
        {17, {true, true, true, true}, {true, true, true, true}},
        {34, {false, true, true, true}, {false, true, true, true}},
        {0x84, {false, false, true, true}, {false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Byte));
        Item->SetSecurityLevel(c.Byte);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Item->IsVisibleMe(levels[i]), c.Visible[i]) << int(levels[i]);
            EXPECT_EQ(Item->IsEditableMe(levels[i]), c.Editable[i]) << int(levels[i]);
        }
    }
}

// The byte sets the flag, and the flag writes bit 7 back: 0xC9 makes the parameter read-only, and
// clearing the flag leaves 0x49.
TEST_F(ParameterItemTest, SecurityByteSetAndReadOnlyFlagMoveTogether)
{
    Item->SetSecurityLevel(0xC9); // bits 0, 3, 6, 7
    EXPECT_TRUE(Item->ReadOnlyParameter());
    EXPECT_EQ(Item->SecurityLevelAttribute(),
              TParamAttributeType({ptAttrAllUser_ReadOnlyParam, ptAttrCalUser_EditParam,
                                   ptAttrServiceUser_VisibleParamANDEdit, ptAttrNormalUser_VisibleParam}));
    EXPECT_EQ(Item->GetParamUserVisibilityLevel(), 0x09);
    EXPECT_EQ(Item->GetParamUserEditLevel(), 0x01);

    Item->SetReadOnlyParameter(false);
    EXPECT_EQ(Item->SecurityLevel(), 0x49);
    EXPECT_FALSE(Item->SecurityLevelAttribute().Contains(ptAttrAllUser_ReadOnlyParam));

    // The set writes the byte, not the read-only flag.
    Item->SetSecurityLevelAttribute({ptAttrAllUser_ReadOnlyParam, ptAttrSuperUser_EditParam, ptAttrSuperUser_VisibleParam});
    EXPECT_EQ(Item->SecurityLevel(), 0xA2);
    EXPECT_FALSE(Item->ReadOnlyParameter());
}

// The characters live in the bits of the float, the first one in the lowest byte: ABCDEF is cut to
// ABCD and stored as 0x44434241, where 0x41 is the A.
TEST_F(ParameterItemTest, FourCharacterTextsArePackedLowestByteFirst)
{
    TItemRecorder rec(Item);
    Item->SetValueType(t_pvalue_string4);
    EXPECT_EQ(Item->ValueInStr(), QString()); // a value of 0 has no characters
    EXPECT_EQ(Item->ValueInStrMaxLength(), 4);

    Item->SetValueInStr(QStringLiteral("ABCDEF"));
    EXPECT_EQ(Bits(Item->Value()), 0x44434241u);
    EXPECT_EQ(Item->ValueInStr(), "ABCD");
    EXPECT_EQ(rec.Take().size(), 4);

    Item->SetValueInStr(QStringLiteral("AB"));
    EXPECT_EQ(Bits(Item->Value()), 0x4241u);
    // Unused bytes read back as null characters, so the length is 4. The explicit 4 is needed
    // because fromLatin1 would otherwise stop at the first null.
    EXPECT_EQ(Item->ValueInStr(), QString::fromLatin1("AB\0\0", 4));
    EXPECT_EQ(Item->ValueInStr().size(), 4);

    // Same text again still notifies; an empty text changes nothing.
    rec.Take();
    Item->SetValueInStr(QStringLiteral("AB"));
    EXPECT_EQ(rec.Take().size(), 4);
    Item->SetValueInStr(QString());
    EXPECT_TRUE(rec.Take().isEmpty());

    // The value form notifies only a different bit pattern while the type stays.
    const float packed = TParameterItem::String4ToSingle(QStringLiteral("WXYZ"));
    // Selector 9999 takes the number as packed characters, not as digits. Unlike SetValueInStr,
    // storing the same pattern again succeeds silently.
    EXPECT_TRUE(Item->SetValueATDigit(9999, packed));
    EXPECT_EQ(Item->ValueInStr(), "WXYZ");
    EXPECT_EQ(rec.Take().size(), 4);
    EXPECT_TRUE(Item->SetValueAsString4(packed));
    EXPECT_TRUE(rec.Take().isEmpty());

    // A numeric assignment turns it back into a number.
    EXPECT_TRUE(Item->AssignValueChecked(2));
    EXPECT_EQ(Item->ValueType(), t_pvalue_single);
    EXPECT_EQ(TParameterItem::SingleToString4(0), QString());
}

// Numbers are refused without a limit event. The maximum length cuts a new text (Tank one keeps
// five characters, the last a blank), the stored text as soon as the length shrinks, and a default
// when it is applied, unit becoming un.
TEST_F(ParameterItemTest, TextParametersTakeTextsOnlyAndKeepTheirMaximumLength)
{
    Item->SetValueType(t_pvalue_string);
    Item->SetValueInStrMaxLength(5);
    TItemRecorder rec(Item);
    EXPECT_FALSE(Item->AssignValueChecked(3));
    EXPECT_FALSE(Item->ThisValueIsPossibleAssignIn(3));
    EXPECT_TRUE(rec.Log.isEmpty());

    Item->SetValueInStr(QStringLiteral("Tank one"));
    EXPECT_EQ(Item->ValueInStr(), "Tank ");
    EXPECT_EQ(rec.Take().size(), 4);
    Item->SetValueInStrMaxLength(2);
    EXPECT_EQ(Item->ValueInStr(), "Ta");
    EXPECT_EQ(rec.Take().size(), 4);

    Item->SetDefaultValueInStr(QStringLiteral("unit"));
    Item->ResetValueDefault();
    EXPECT_EQ(Item->ValueInStr(), "un");
}

// Three decimals are the default and a request for 9 is held at 4, which rounds 0.123456 to
// 0,1235. The locale is replaced before the first value is set, so the texts are formed under it.
TEST_F(ParameterItemTest, ValueTextFollowsTypeDecimalsAndTheUsersNumberFormat)
{
    TLocaleScope locale{QLocale(QLocale::German, QLocale::Germany)};
    Item->SetValue(1234.5f);
    EXPECT_EQ(Item->ValueInStr(), "1.234,500");
    Item->SetValueDecimalNum(9);
    EXPECT_EQ(Item->ValueDecimalNum(), 4);
    Item->SetValue(0.123456f);
    EXPECT_EQ(Item->ValueInStr(), "0,1235");

    // Integers are cut toward zero and padded to four digits with the sign in front, so -5.9 gives
    // -0005.
    Item->SetValueType(t_pvalue_integer);
    Item->SetValue(7);
    EXPECT_EQ(Item->ValueInStr(), "0007");
    Item->SetValue(-5.9f);
    EXPECT_EQ(Item->ValueInStr(), "-0005");
    Item->SetDefaultValue(12);
    EXPECT_EQ(Item->DefaultValueInStr(), "0012");
}

// Minus zero equals zero, so storing it is no change, and the text read before the type switch
// stays. Comparison cannot see the sign, hence signbit. NaN differs even from itself, so a plain
// comparison would report the second call as well.
TEST_F(ParameterItemTest, AZeroDefaultOfEitherSignIsTheSameDefault)
{
    QList<int> kinds;
    Item->SetOnSpecChange([&](QObject *, int32_t, TParamChangedState s, bool) { kinds << int(s); });
    const QString text = Item->DefaultValueInStr();
    Item->SetValueType(t_pvalue_integer);
    Item->SetDefaultValue(-0.0f);
    EXPECT_EQ(Item->DefaultValueInStr(), text);
    EXPECT_FALSE(std::signbit(Item->DefaultValue()));
    EXPECT_TRUE(kinds.isEmpty());
    Item->SetDefaultValue(std::numeric_limits<float>::quiet_NaN());
    Item->SetDefaultValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(kinds, QList<int>({pChangedDefaultValue}));
}

TEST_F(ParameterItemTest, DigitTypeIsForcedForSinglesAndRefusedBeyondTheTable)
{
    Item->SetDigitSegmentedType(pdst_digit4);
    EXPECT_EQ(Item->DigitSegmentedType(), pdst_single_not_segmented);
    EXPECT_EQ(Item->DigitSegmentedTypeUsedFree().Bits(), 15);

    Item->SetValueType(t_pvalue_integer);
    const std::pair<TParamDigitSegmentedType, uint8_t> table[] = {
        {pdst_digit_C, 4}, {pdst_digit2Lower, 12}, {pdst_digit2LowerUSegmented, 3}, {pdst_digit2Center, 9},
        {pdst_digit3LowerUSegmented, 7}, {pdst_digit3UpperUSegmented, 14}, {pdst_digit2Lower2Upper, 0},
    };
    for (const auto &[type, bits] : table) {
        Item->SetDigitSegmentedType(type);
        EXPECT_EQ(Item->DigitSegmentedType(), type);
        EXPECT_EQ(Item->DigitSegmentedTypeUsedFree().Bits(), bits) << int(type);
    }
    // 18 is refused and changes nothing, so the type from the last table row remains; reordering
    // the table affects this expectation.
    Item->SetDigitSegmentedType(static_cast<TParamDigitSegmentedType>(18));
    EXPECT_EQ(Item->DigitSegmentedType(), pdst_digit2Lower2Upper);
}

// Accepting moves LastValue to BeforeLastValue and the current value to LastValue. A reset to the
// last accepted value clears the change mark, whereas a reset to the default sets it and still
// needs accepting.
TEST_F(ParameterItemTest, AcceptingShiftsTheLastValuesAndResetsReturnToThem)
{
    Item->SetDefaultValue(4);
    Item->SetValue(1);
    Item->ValueChangeOK();
    Item->SetValue(2);
    Item->ValueChangeOK();
    EXPECT_EQ(Item->LastValue(), 2);
    EXPECT_EQ(Item->BeforeLastValue(), 1);

    Item->SetValue(3);
    Item->SetStatus(QStringLiteral("Written"));
    Item->ResetValueToLastOkValue();
    EXPECT_EQ(Item->Value(), 2);
    EXPECT_FALSE(Item->ValueChanged());
    EXPECT_TRUE(Item->Status().isEmpty());

    Item->SetChecked(true);
    Item->ResetValueDefault();
    EXPECT_EQ(Item->Value(), 4);
    EXPECT_TRUE(Item->ValueChanged());
    Item->ValueChangeOKAndClearCheckedState();
    EXPECT_FALSE(Item->Checked());
    EXPECT_EQ(Item->LastValue(), 4);
}

// Number, number text, used mark, status text and read-only flag survive Init. The status index
// does not: it returns to -1 although the text stays.
TEST_F(ParameterItemTest, InitKeepsIdentityAndStatusText)
{
    Item->SetParameterNumberID(12);
    Item->SetUsed(true);
    Item->SetStatus(QStringLiteral("Read"));
    Item->SetReadOnlyParameter(true);
    Item->SetName(QStringLiteral("n"));
    Item->SetValue(9);
    Item->SetParamGroup(pt_Calibrate);
    Item->Init();
    EXPECT_EQ(Item->ParameterNumberID(), 12);
    EXPECT_EQ(Item->NumStr(), "P12");
    EXPECT_TRUE(Item->Used());
    EXPECT_EQ(Item->Status(), "Read");
    EXPECT_TRUE(Item->ReadOnlyParameter());
    EXPECT_TRUE(Item->Name().isEmpty());
    EXPECT_EQ(Item->Value(), 0);
    EXPECT_EQ(Item->ParamGroup(), pt_Normal);
    EXPECT_EQ(Item->ValueDecimalNum(), 3);
    EXPECT_EQ(Item->StatusIndex(), -1);
}

// The recorder is attached to the target before Assign, so its empty log shows that copying is
// silent. The security level keeps one byte: 0x1248 arrives as 0x48.
TEST_F(ParameterItemTest, AssignCopiesDataButNotEventsOrLinks)
{
    Item->SetParameterNumberID(31);
    Item->SetUsed(true);
    Item->SetName(QStringLiteral("Sound velocity"));
    Item->SetMaxValue(400);
    Item->SetMaxValueCheck(true);
    Item->SetValue(343.5f);
    Item->SetValueUnitDim(QStringLiteral("m/s"));
    Item->SetValueUnitDimCode(21);
    Item->SetValueUnitDimVisible(false);
    Item->SetSecurityLevel(0x1248);
    Item->SetParamGroup(pt_Calibrate);
    Item->SetCheckedForDownloadUpload(true);

    TParameterItem *copy = Items.Add();
    TItemRecorder rec(copy);
    copy->Assign(Item);
    EXPECT_TRUE(rec.Log.isEmpty());
    EXPECT_EQ(copy->ParameterNumberID(), 31);
    EXPECT_EQ(copy->NumStr(), "P31");
    EXPECT_EQ(copy->Name(), "Sound velocity");
    EXPECT_EQ(copy->Value(), 343.5f);
    EXPECT_EQ(copy->ValueInStr(), Item->ValueInStr());
    EXPECT_TRUE(copy->MaxValueCheck());
    EXPECT_EQ(copy->SecurityLevel(), 0x48);
    EXPECT_EQ(copy->ParamGroup(), pt_Calibrate);
    EXPECT_TRUE(copy->CheckedForDownloadUpload());
    // A hidden unit is copied as its getters answer it.
    copy->SetValueUnitDimVisible(true);
    // The source's unit was hidden during the copy, so its getters gave an empty text and 0;
    // making the unit visible afterwards does not bring back m/s.
    EXPECT_TRUE(copy->ValueUnitDim().isEmpty());
    EXPECT_EQ(copy->ValueUnitDimCode(), 0);
    // The id is taken from the source, the first parameter added to the collection.
    EXPECT_EQ(copy->IndexID_SetByUser(), 0);

    EXPECT_THROW(Item->AssignTo(&Items), EAssignError);
}
