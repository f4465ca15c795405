/*
 * Exercises the exchange of parameter values between holders as XML, either as text or below a
 * given pugixml node. Source is written out, the XML is sometimes edited or built by hand, and
 * Target reads it and is compared with its snapshots. The boolean argument of a load chooses the
 * mode: false is strict and holds the items against Record_Number, true skips items that cannot be
 * taken. Numbers use a decimal point whatever the user's locale, unit codes travel beside the
 * values, and the receiving holder must not convert what it reads.
 */
#include "V3ValuesTestUtil.h"

#include "HARTValueConverter.h"
#include "UnitCodeTableComp.h"

#include <gtest/gtest.h>

#include <QSet>
#include <memory>
#include <pugixml.hpp>

using namespace v3values;

namespace {

// Two holders with the same parameters and different values. Source also gets unit codes on
// parameters 1 and 2, set before its snapshot is taken.
struct TExchangeDevice
{
    TParameterHolderV3 Source;
    TParameterHolderV3 Target;
    TSnapshot Written;
    TSnapshot Before;

    TExchangeDevice()
    {
        FillDevice(Source);
        SetSampleValues(Source);
        P(Source, 1)->SetValueUnitCode(45);
        P(Source, 2)->SetValueUnitCode(39);
        FillDevice(Target);
        SetOtherValues(Target);
        Written = Snapshot(Source);
        Before = Snapshot(Target);
    }
};

// Builds the text around the given items. The declared count is passed separately so that a case
// can make it disagree with them. The items are inserted last, so a percent sign in them would not
// be taken for a place marker.
QString Wrap(int32_t aRecords, const QString &aItems)
{
    return QStringLiteral("<PHSMainRoot><ParamHSettingsInXMLStr Record_Number=\"%1\">%2</ParamHSettingsInXMLStr>"
                          "</PHSMainRoot>")
        .arg(aRecords)
        .arg(aItems);
}

} // namespace

TEST(V3ValueExchange, TextFormCarriesValuesAndUnitCodesWithAPoint)
{
    // A comma as the user's separator shows that the point in 12.5 comes from the format.
    TLocaleGuard locale(UserLocale(QLatin1Char(',')));
    TParameterHolderV3 holder;
    TParameterItemsPHV3 *items = holder.Parameters();
    items->AddNewParameters(1, ptype_Float, {});
    items->AddNewParameters(4, ptype_String, {});
    // Only the digits A and C are in use, so the expected text has no DigB and no DigD.
    items->AddNewParameters(5, ptype_Segmented_DC_BA, v3values::Digits("AC"));
    P(holder, 1)->SetCaptionName(QStringLiteral("Distance"));
    P(holder, 1)->SetValue(12.5);
    P(holder, 1)->SetValueUnitCode(45);
    P(holder, 4)->SetCaptionName(QStringLiteral("Tag"));
    P(holder, 4)->SetValueInStr(QStringLiteral("a<b"));
    P(holder, 5)->SetCaptionName(QStringLiteral("Mode"));
    P(holder, 5)->SetValue(1205);
    // The holder assigns the ids of the digits, so the expected text takes them from there instead
    // of fixing numbers.
    const int32_t idA = P(holder, 5)->Parameter_A_Segment()->ParameterID();
    const int32_t idC = P(holder, 5)->Parameter_C_Segment()->ParameterID();

    // The text is compared exactly, including the order of attributes. The segmented value 1205
    // splits into 12 for C and 05 for A, and both are written beside the combined value.
    const QString expected =
        QStringLiteral("<PHSMainRoot><ParamHSettingsInXMLStr Record_Number=\"3\">"
                       "<Item PID=\"1\" CaptionName=\"Distance\" Type=\"0\" Value=\"12.5\" UnitCode=\"45\"/>"
                       "<Item PID=\"4\" CaptionName=\"Tag\" Type=\"3\" Value=\"a&lt;b\" UnitCode=\"0\"/>"
                       "<Item PID=\"5\" CaptionName=\"Mode\" Type=\"5\" Value=\"1205\" UnitCode=\"0\"><SubItems>"
                       "<DigA ID=\"%1\" Value=\"5\" UnitCode=\"0\"/><DigC ID=\"%2\" Value=\"12\" UnitCode=\"0\"/>"
                       "</SubItems></Item></ParamHSettingsInXMLStr></PHSMainRoot>")
            .arg(idA)
            .arg(idC);
    EXPECT_EQ(holder.GetParameterValuesInXmlStr().toStdString(), expected.toStdString());
    // Empty names stand for the default ones.
    EXPECT_EQ(holder.GetParameterValuesInXmlStr(QString(), QString()).toStdString(), expected.toStdString());
    // The first name is that of the inner element, the second that of the root.
    EXPECT_TRUE(holder.GetParameterValuesInXmlStr(QStringLiteral("V"), QStringLiteral("R"))
                    .startsWith(QStringLiteral("<R><V Record_Number=\"3\"><Item PID=\"1\"")));

    TParameterHolderV3 empty;
    // A holder without parameters still gives a complete document with a count of 0, not an empty
    // text.
    EXPECT_EQ(empty.GetParameterValuesInXmlStr().toStdString(),
              "<PHSMainRoot><ParamHSettingsInXMLStr Record_Number=\"0\"/></PHSMainRoot>");
}

class ValueExchangeRoundTrip : public ::testing::TestWithParam<std::pair<char, char>>
{
};

// The text is written under one separator and read under another; its numbers keep the point, as
// the check on 0.3 shows.
TEST_P(ValueExchangeRoundTrip, ReloadsEveryValueWhateverTheUserSeparator)
{
    TExchangeDevice d;
    QString text;
    {
        TLocaleGuard locale(UserLocale(QLatin1Char(GetParam().first)));
        text = d.Source.GetParameterValuesInXmlStr();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Value=\"0.3\"")));
    TLocaleGuard locale(UserLocale(QLatin1Char(GetParam().second)));
    EXPECT_TRUE(d.Target.LoadParameterValuesFromXmlStr(text, false));
    EXPECT_EQ(Snapshot(d.Target), d.Written);
}

INSTANTIATE_TEST_SUITE_P(V3ValueExchange, ValueExchangeRoundTrip,
                         ::testing::Values(std::make_pair('.', '.'), std::make_pair(',', ','),
                                           std::make_pair('.', ','), std::make_pair(',', '.')));

// One load of handwritten items into a device whose values are known.
struct WalkCase
{
    const char *Name;
    // The declared Record_Number; a negative number leaves the attribute out.
    int32_t Records;
    QString Items;
    // True passes over items that cannot be taken, false stops at the first of them.
    bool Skip;
    // The result the load must return.
    bool Accepted;
    QSet<int32_t> Changed; // device parameters whose value the load sets
};

class ValueExchangeWalk : public ::testing::TestWithParam<WalkCase>
{
};

// The values in the good items must differ from those SetOtherValues gives, because the test
// recognises a parameter that was set by its changed snapshot entry.
const QString Good1 = QStringLiteral("<Item PID=\"1\" Type=\"0\" Value=\"2.25\" UnitCode=\"45\"/>");
const QString Good2 = QStringLiteral("<Item PID=\"2\" Type=\"1\" Value=\"-9\" UnitCode=\"0\"/>");
const QString Good3 = QStringLiteral("<Item PID=\"3\" Type=\"2\" Value=\"77\" UnitCode=\"0\"/>");
// The comma is part of a text value and has to survive as it is.
const QString Good4 = QStringLiteral("<Item PID=\"4\" Type=\"3\" Value=\"4,5\" UnitCode=\"0\"/>");
const QString Good6 = QStringLiteral("<Item PID=\"6\" Type=\"4\" Value=\"43\" UnitCode=\"0\"/>");
// The device has no parameter 9.
const QString UnknownNumber = QStringLiteral("<Item PID=\"9\" Type=\"0\" Value=\"1\" UnitCode=\"0\"/>");
// Parameter 2 is known to the device, but with type code 1, as in Good2.
const QString OtherLayout = QStringLiteral("<Item PID=\"2\" Type=\"0\" Value=\"5\" UnitCode=\"0\"/>");
// A comma is not accepted as the decimal separator in this form, whatever the locale.
const QString BadValue = QStringLiteral("<Item PID=\"1\" Type=\"0\" Value=\"2,25\" UnitCode=\"45\"/>");
// A unit code of 300 does not fit into one byte. The value 8 is readable, but it must not be taken
// without its code.
const QString BadUnitCode = QStringLiteral("<Item PID=\"1\" Type=\"0\" Value=\"8\" UnitCode=\"300\"/>");

// Compares parameter by parameter, so both a value that was wrongly set and one that was wrongly
// left are named in the failure.
TEST_P(ValueExchangeWalk, TakesTheValuesOnlyWhenTheModeAccepts)
{
    const WalkCase &c = GetParam();
    TExchangeDevice d;
    const QString text = c.Records < 0 ? QStringLiteral("<PHSMainRoot><ParamHSettingsInXMLStr>%1"
                                                        "</ParamHSettingsInXMLStr></PHSMainRoot>")
                                             .arg(c.Items)
                                       : Wrap(c.Records, c.Items);
    EXPECT_EQ(d.Target.LoadParameterValuesFromXmlStr(text, c.Skip), c.Accepted);

    const TSnapshot after = Snapshot(d.Target);
    // Both snapshots come from the same holder with the same parameters, so equal indexes mean the
    // same parameter.
    for (size_t i = 0; i < after.size(); ++i) {
        const int32_t number = std::get<0>(after[i]);
        if (c.Changed.contains(number))
            EXPECT_NE(after[i], d.Before[i]) << "P" << number << " should have been set";
        else
            EXPECT_EQ(after[i], d.Before[i]) << "P" << number << " should be as it was";
    }
    // In the case where a bad second item for parameter 1 follows the good one, these values must
    // still be those of the good item.
    if (c.Changed.contains(1)) {
        EXPECT_DOUBLE_EQ(P(d.Target, 1)->Value(), 2.25);
        EXPECT_EQ(P(d.Target, 1)->ValueUnitCode(), 45);
    }
    if (c.Changed.contains(4)) {
        EXPECT_EQ(P(d.Target, 4)->ValueInStr(), QStringLiteral("4,5"));
    }
}

// Strict mode accepts when the items read before the first bad one equal Record_Number: two good,
// one bad and a count of 2 is accepted, five good and a count of 6 is not. Skip mode needs at
// least one item taken and ignores the count, so one of a declared 9 is enough. Without
// Record_Number even skip mode refuses. After a refusal no parameter has changed, not even those
// read before the bad item. Nodes not named Item set nothing.
INSTANTIATE_TEST_SUITE_P(
    V3ValueExchange, ValueExchangeWalk,
    ::testing::Values(
        WalkCase{"StrictFiveOfFive", 5, Good1 + Good2 + Good3 + Good4 + Good6, false, true, {1, 2, 3, 4, 6}},
        WalkCase{"StrictUnknownNumber", 5, Good1 + Good2 + UnknownNumber + Good4 + Good6, false, false, {}},
        WalkCase{"SkipUnknownNumber", 5, Good1 + Good2 + UnknownNumber + Good4 + Good6, true, true, {1, 2, 4, 6}},
        WalkCase{"StrictCountMismatch", 6, Good1 + Good2 + Good3 + Good4 + Good6, false, false, {}},
        WalkCase{"StrictStopsAtABadLastItemWhileTheCountsAgree", 2, Good1 + Good2 + BadValue, false, true, {1, 2}},
        WalkCase{"StrictZeroOfZero", 0, QString(), false, true, {}},
        WalkCase{"SkipZeroItems", 0, QString(), true, false, {}},
        WalkCase{"SkipOtherLayoutAndBadUnitCode", 9, OtherLayout + BadUnitCode + Good3, true, true, {3}},
        WalkCase{"SkipNothingReadable", 2, UnknownNumber + BadValue, true, false, {}},
        WalkCase{"SkipNodeNotNamedItem", 1,
                 QStringLiteral("<Entry PID=\"3\" Type=\"2\" Value=\"77\" UnitCode=\"0\"/>") + Good1, true, true, {1}},
        WalkCase{"NoRecordNumber", -1, Good1, true, false, {}}),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.Name); });

TEST(V3ValueExchange, SegmentedValueTravelsWithItsDigitsAndReadsBackFromValue)
{
    TExchangeDevice d;
    pugi::xml_document doc;
    pugi::xml_node top = doc.append_child("Top");
    // The values are added as a child with the given name below the node that was passed in.
    ASSERT_TRUE(d.Source.GetParameterValuesInXmlNode(top, QStringLiteral("Values")));
    const pugi::xml_node values = top.child("Values");
    EXPECT_STREQ(values.attribute("Record_Number").value(), "7");
    const pugi::xml_node p5 = values.find_child_by_attribute("Item", "PID", "5");
    const pugi::xml_node sub = p5.child("SubItems");
    ASSERT_TRUE(sub);
    EXPECT_STREQ(sub.child("DigA").attribute("Value").value(), "5");
    EXPECT_STREQ(sub.child("DigC").attribute("Value").value(), "12");
    // Digits that the parameter does not use are left out, and so is SubItems for a parameter
    // without digits.
    EXPECT_FALSE(sub.child("DigB"));
    EXPECT_FALSE(sub.child("DigD"));
    EXPECT_FALSE(values.find_child_by_attribute("Item", "PID", "1").child("SubItems"));

    // The digits written beside the value are not what the load follows.
    sub.child("DigA").attribute("Value").set_value("9");
    // The node handles refer to the same document, so this load sees the altered DigA. Only the
    // combined value counts: 1205 gives digit A as 5, not 9.
    EXPECT_TRUE(d.Target.LoadParameterValuesFromXmlNode(top, QStringLiteral("Values"), false));
    EXPECT_DOUBLE_EQ(P(d.Target, 5)->Value(), 1205);
    uint8_t digit = 0;
    // Index 0 is digit A.
    ASSERT_TRUE(P(d.Target, 5)->GetValueATDigit(0, digit));
    EXPECT_EQ(digit, 5);
    EXPECT_EQ(Snapshot(d.Target), d.Written);
}

// Value and unit code belong together in the text. If the code change from 32 to 33 triggered a
// conversion after 25 was set, the result would be 25 * 9 / 5 + 32 = 77 instead of 25.
TEST(V3ValueExchange, ValuesAreTakenWithoutUnitConversion)
{
    TExchangeDevice d;
    P(d.Source, 1)->SetValue(25);
    P(d.Source, 1)->SetValueUnitCode(33); // degF
    const QString text = d.Source.GetParameterValuesInXmlStr();

    auto converter = std::unique_ptr<THARTValueConverter>(NewObject<THARTValueConverter>());
    d.Target.SetValueConverterComp(converter.get());
    d.Target.SetUnitCodeTableComp(converter->UnitCodeTable());
    d.Target.SetAutoValueConvertByUnitCodeEnabled(true);
    TBaseParamItem *item = P(d.Target, 1)->Parameter();
    // The starting unit and value are set before the item's own conversion is switched on, so they
    // are stored as given.
    P(d.Target, 1)->SetValueUnitCode(32); // degC
    P(d.Target, 1)->SetValue(10);
    item->SetAutoValueConvertOnByUnitCode(true);
    item->SetDisabledAutoValueConvertAtUpdateInProgress(false);
    P(d.Target, 1)->SetValueUnitCode(33);
    // Proves that conversion is really active: 10 degC becomes 50 degF. Without this the test
    // could pass with a converter that does nothing.
    ASSERT_DOUBLE_EQ(P(d.Target, 1)->Value(), 50) << "the receiving item converts on its own";
    // Back to 32, so that the load has to change the unit code, which is the very step that
    // converted above.
    P(d.Target, 1)->SetValueUnitCode(32);

    EXPECT_TRUE(d.Target.LoadParameterValuesFromXmlStr(text, false));
    EXPECT_DOUBLE_EQ(P(d.Target, 1)->Value(), 25);
    EXPECT_EQ(P(d.Target, 1)->ValueUnitCode(), 33);
    // The load must leave the conversion setting and the components of each item as it found them.
    EXPECT_TRUE(d.Target.AutoValueConvertByUnitCodeEnabled());
    for (int32_t i = 0; i < d.Target.Parameters()->Count(); ++i) {
        EXPECT_EQ(d.Target.Parameters()->GetItem(i)->ValueConverterComp(), converter.get());
        EXPECT_EQ(d.Target.Parameters()->GetItem(i)->UnitCodeTableComp(), converter->UnitCodeTable());
    }
    // The converter is declared after the device and is destroyed before it, so the holder has to
    // let go of both pointers first.
    d.Target.SetValueConverterComp(nullptr);
    d.Target.SetUnitCodeTableComp(nullptr);
}

// Separates two kinds of failure: text that cannot be parsed throws, while an empty text or
// well-formed XML without the expected elements returns false.
TEST(V3ValueExchange, RefusesMissingPartsAndReportsTextThatIsNoXml)
{
    TExchangeDevice d;
    EXPECT_FALSE(d.Target.LoadParameterValuesFromXmlStr(QString(), true));
    // Skip mode does not soften this, as it concerns single items and not broken XML.
    EXPECT_THROW(d.Target.LoadParameterValuesFromXmlStr(QStringLiteral("<PHSMainRoot><ParamHSettingsInXMLStr"), true),
                 EConvertError);
    EXPECT_FALSE(d.Target.LoadParameterValuesFromXmlStr(QStringLiteral("<Other/>"), true));
    EXPECT_FALSE(d.Target.LoadParameterValuesFromXmlStr(QStringLiteral("<PHSMainRoot><Other/></PHSMainRoot>"), true));
    EXPECT_EQ(Snapshot(d.Target), d.Before);

    const QString custom = d.Source.GetParameterValuesInXmlStr(QStringLiteral("V"), QStringLiteral("R"));
    // Names other than the defaults have to be given again when loading; the default names find
    // nothing in this text.
    EXPECT_FALSE(d.Target.LoadParameterValuesFromXmlStr(custom, false));
    EXPECT_TRUE(d.Target.LoadParameterValuesFromXmlStr(custom, false, QStringLiteral("V"), QStringLiteral("R")));
    EXPECT_EQ(Snapshot(d.Target), d.Written);

    pugi::xml_document doc;
    EXPECT_FALSE(d.Source.GetParameterValuesInXmlNode(pugi::xml_node(), QStringLiteral("V")));
    // The node Top is created here and used again below, so there the refusal is due to the empty
    // name and not to a missing node.
    EXPECT_FALSE(d.Source.GetParameterValuesInXmlNode(doc.append_child("Top"), QString()));
    EXPECT_FALSE(d.Target.LoadParameterValuesFromXmlNode(pugi::xml_node(), QStringLiteral("V"), true));
    EXPECT_FALSE(d.Target.LoadParameterValuesFromXmlNode(doc.child("Top"), QString(), true));
}
