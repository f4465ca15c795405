/*
 * Tests how a parameter holder is written as XML and read back, from single version and time stamp
 * texts up to whole documents and files. Most document tests start from one two-item sample: the
 * filled holder is saved to bytes, and these are compared with a literal text, loaded into a
 * second holder, or altered by a text replacement before loading. The helpers at the top build the
 * expected text and small item nodes. The expected text depends on the live items of the holder,
 * so a holder must be filled before it is asked for. Load and save results are checked through the
 * returned count, the events and the state left in the collection.
 */
#include "ParametersDataXml.h"

#include "DependenceSettings.h"
#include "Exceptions.h"
#include "ParamItemTestUtil.h"
#include "ParameterHolderV3.h"
#include "TestUtil.h"
#include "V3HolderTestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <pugixml.hpp>

using namespace v3holdertest;

namespace {

// Expects bare line feeds only: text that already holds CR LF would come out as CR CR LF, so each
// piece of text goes through here once.
QByteArray CrLf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// The DependenceSettings element of an item as its own writer gives it, at the
// nesting depth of an item child.
QByteArray DependenceLines(TBaseParamItem *aItem)
{
    // Uses the item's own writer, so the expected document follows the dependence settings without
    // spelling them out. aItem is dereferenced unchecked and must exist.
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("DependenceSettings");
    // If the settings object is of another class, the node stays empty and is printed as an
    // element without content.
    if (auto *d = dynamic_cast<TBaseParamItemDependenceSettings *>(aItem->DependenceSettings()))
        d->AddDependenceSettingsToXMLNode(node);
    // pugixml may hand over the output in several chunks, hence the append instead of an
    // assignment.
    struct Writer : pugi::xml_writer
    {
        QByteArray Bytes;
        void write(const void *data, size_t size) override
        {
            Bytes.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    // Depth 4 with two spaces per level gives the 8 spaces at which the children of an Item stand.
    // The printed text ends with its own line break, which is why the placeholders in the sample
    // are followed directly by the next element.
    node.print(writer, "  ", pugi::format_indent, pugi::encoding_utf8, 4);
    return CrLf(writer.Bytes);
}

// Gives the full text a save of the FillSample content must produce. The holder is needed only for
// the dependence elements of items 12 and 124; the rest is literal.
QByteArray ExpectedSample(TParameterHolderV3 &holder)
{
    TParameterItemsPHV3 *items = holder.Parameters();
    // The literal is converted before the placeholders are filled, because DependenceLines already
    // returns CR LF. Converting afterwards would double the carriage returns in the inserted
    // lines.
    QByteArray text = CrLf(R"(<?xml version="1.0" encoding="utf-8"?>
<Parameter_Settings_Data_Block>
  <Header>
    <HModuleVersion>4.7.0</HModuleVersion>
    <Creation Date="2025.11.07" Time="9:38:35" />
  </Header>
  <Parameters_Data>
    <LastChangedTimeMode>0</LastChangedTimeMode>
    <Modified>true</Modified>
    <AutoConvertEnabledByUnitCode>false</AutoConvertEnabledByUnitCode>
    <ParameterItems Record_Number="2">
      <Item ID="12" Type="0" RType="0" PID="4" SegmentType="1" Group="1" Caption="Max. measuring distance" Used="true" Enabled="true" Checked="false" UplDwnChecked="false" Selected="false" SLCode="49407" Attribute="-1" Decimal="3" ValueLeadingZeroNum="0" ValueTrailingZeroNum="0" Value="0.3" Unit="m" UnitCode="45" UnitVisible="true" DefaultValue="6" DefaultUnit="m" DefaultUnitCode="45" SavedValue="0" SavedUnit="" SavedUnitCode="0" DisabledWrongValueAssignment="false" AutoValueConvertOnByUnitCode="false" AutoValueConvertEnabledByUnitCode="false" AutoValueUnitByValueUnitCodeOn="false" ValueInDateTimeModeOn="false" ValueInsecure="false" LastChangedTime="1899.12.30@0:00:00" LastValueChangedTime="2026.03.09@14:20:20" VisualGroupTag="0" DisabledAutoValueConvertAtUpdateInProgress="true" SelectedValueNameListIndex="0" SelectedValueNameListGroupIndex="0">
        <ValueLimits ValueType="0" ItemsCount="0" Modified="true" />
        <ParamVersionLimits ValueType="0" ItemsCount="0" Modified="false" />
@DEP12@        <ValueNameListsTable SelectedGroupID="0">
          <VNLTableItems ItemsCount="0" />
        </ValueNameListsTable>
      </Item>
      <Item ID="124" Type="2" RType="4" PID="0" SegmentType="2" Group="1" Caption="Operation Mode &amp; &lt;type>" Used="true" Enabled="true" Checked="false" UplDwnChecked="false" Selected="false" SLCode="49405" Attribute="-1" Value="1" Unit="" UnitCode="0" UnitVisible="true" DefaultValue="0" DefaultUnit="" DefaultUnitCode="0" SavedValue="0" SavedUnit="" SavedUnitCode="0" DisabledWrongValueAssignment="false" AutoValueConvertOnByUnitCode="false" AutoValueConvertEnabledByUnitCode="false" AutoValueUnitByValueUnitCodeOn="false" ValueInDateTimeModeOn="false" ValueInsecure="false" LastChangedTime="2025.01.02@3:04:05" LastValueChangedTime="2025.01.02@3:04:05" VisualGroupTag="0" DisabledAutoValueConvertAtUpdateInProgress="true" SelectedValueNameListIndex="0" SelectedValueNameListGroupIndex="0" ExceptTimeStampON="true">
        <ValueLimits ValueType="2" ItemsCount="0" Modified="true" />
        <ParamVersionLimits ValueType="0" ItemsCount="0" Modified="false" />
@DEP124@        <ValueNameListsTable SelectedGroupID="0">
          <VNLTableItems ItemsCount="0" />
        </ValueNameListsTable>
      </Item>
    </ParameterItems>
    <RealParameterItems Record_Number="2">
      <Item PID="4" Type="0" CaptionName="Maximum measuring distance" Description="" Group="1" StatusStr="" StatusIndex="0" />
      <Item PID="0" Type="4" CaptionName="Application" Description="" Group="1" StatusStr="ok" StatusIndex="2" />
    </RealParameterItems>
  </Parameters_Data>
</Parameter_Settings_Data_Block>
)");
    text.replace("@DEP12@", DependenceLines(items->GetItemByParamID(12)));
    text.replace("@DEP124@", DependenceLines(items->GetItemByParamID(124)));
    return text;
}

// The fixed clock matters because the header carries the creation date and time: with a running
// clock, two saves would differ.
QByteArray SampleBytes()
{
    TFixedClockHolder holder;
    FillSample(holder);
    return SaveToBytes(holder);
}

// The item node of the sample whose ID is aId, as a pugi document.
struct TItemNodeDoc
{
    // Item is only a handle into Doc, so the node is usable just as long as this object lives.
    pugi::xml_document Doc;
    pugi::xml_node Item;
    explicit TItemNodeDoc(const char *aXml)
    {
        // load_string works on its own copy of the text, so callers may pass the data of a
        // temporary byte array.
        Doc.load_string(aXml);
        Item = Doc.first_child();
    }
};

// Attributes shared by the hand-written item nodes. RType, Attribute, ValueInDateTimeModeOn,
// ExceptTimeStampON and the time stamps are left out on purpose of the default checks: adding one
// here would make those checks read a given value instead of a default.
constexpr const char *CommonAttrs =
    R"(Group="1" Used="true" Enabled="true" Checked="false" UplDwnChecked="false" Selected="false" SLCode="0" )"
    R"(DisabledWrongValueAssignment="false" AutoValueConvertOnByUnitCode="false" AutoValueConvertEnabledByUnitCode="true" )"
    R"(AutoValueUnitByValueUnitCodeOn="false" ValueInsecure="false" VisualGroupTag="0" )"
    R"(DisabledAutoValueConvertAtUpdateInProgress="true" SelectedValueNameListIndex="0" SelectedValueNameListGroupIndex="0" )";

// The two-argument form of arg fills both places in one pass, so a percent sign inside aSpecific
// is not taken for another place marker.
QString ItemXml(const QString &aSpecific)
{
    return QStringLiteral("<Item %1 %2 />").arg(aSpecific, QString::fromLatin1(CommonAttrs));
}

} // namespace

// ---------------------------------------------------------------- version texts

struct PHVersionCase
{
    // Version counts only when Ok is true; for refused texts the test compares with its own start
    // value instead.
    const char *Text;
    bool Ok;
    TPHVersionType Version;
};

class PHVersionText : public ::testing::TestWithParam<PHVersionCase>
{
};

TEST_P(PHVersionText, ParsesOrIsRefused)
{
    const PHVersionCase c = GetParam();
    // Start value that no accepted case yields, so the test can tell that a refused text leaves
    // the output untouched rather than zeroed or half filled.
    TPHVersionType v{9, 9, 9, 9};
    EXPECT_EQ(StrToPHVersion(QString::fromLatin1(c.Text), v), c.Ok);
    if (c.Ok)
        EXPECT_EQ(v, c.Version);
    else
        EXPECT_EQ(v, (TPHVersionType{9, 9, 9, 9}));
}

// Three numeric parts are required, the fourth is optional. A fourth part that is empty or not a
// number counts as 0, and a fifth is ignored: 4.7.0.12.5 gives build 12. An empty or non-numeric
// part among the first three, a leading space, or 70000, which exceeds 16 bits, refuses the whole
// text.
INSTANTIATE_TEST_SUITE_P(
    ParametersData, PHVersionText,
    ::testing::Values(PHVersionCase{"4.7.0", true, {4, 7, 0, 0}}, PHVersionCase{"4.7.0.12", true, {4, 7, 0, 12}},
                      PHVersionCase{"4.7.0.x", true, {4, 7, 0, 0}}, PHVersionCase{"4.7.0.12.5", true, {4, 7, 0, 12}},
                      PHVersionCase{"4.7.0.", true, {4, 7, 0, 0}}, PHVersionCase{"4.7", false, {}},
                      PHVersionCase{"4..0", false, {}}, PHVersionCase{"4.7.a", false, {}}, PHVersionCase{"", false, {}},
                      PHVersionCase{"4.70000.0", false, {}}, PHVersionCase{" 4.7.0", false, {}}));

// A bad or absent version does not refuse the document: both items still load and the version
// reads 0.0.0. The version string shows three parts, so the build number is checked separately.
TEST(ParametersData, VersionTextOfTheDocumentSetsTheLastLoadedVersion)
{
    const QByteArray sample = SampleBytes();
    const struct
    {
        QByteArray Replacement;
        const char *Expected;
        uint16_t Build;
    } cases[] = {
        {"<HModuleVersion>4.7.0.12</HModuleVersion>", "4.7.0", 12},
        {"<HModuleVersion>4.7</HModuleVersion>", "0.0.0", 0},
        {"", "0.0.0", 0},
    };
    for (const auto &c : cases) {
        QByteArray doc = sample;
        doc.replace("<HModuleVersion>4.7.0</HModuleVersion>", c.Replacement);
        // A new holder for each case keeps the version of the previous document from showing
        // through.
        TParameterHolderV3 holder;
        EXPECT_EQ(LoadFromBytes(holder, doc), 2) << c.Replacement.constData();
        EXPECT_EQ(holder.LastLoadedPHModuleVersionStr(), QLatin1String(c.Expected));
        EXPECT_EQ(holder.GetLastLoadedPHModuleVersion().BuildVer, c.Build);
    }
}

// ---------------------------------------------------------------- time stamps

TEST(ParametersData, TimeStampTexts)
{
    // Day 0 of TDateTime is midnight of 30 December 1899, so an unset stamp is written as that
    // date. The hour has no leading zero, minutes and seconds have two digits.
    EXPECT_EQ(ParamItemTimeStampToStr(0), QStringLiteral("1899.12.30@0:00:00"));
    EXPECT_EQ(ParamItemTimeStampToStr(EncodeDateTime(2026, 3, 9, 14, 20, 20, 0)),
              QStringLiteral("2026.03.09@14:20:20"));
    // Any start value but 0 would do; it proves that the next call really stores 0.
    TDateTime v = 7;
    EXPECT_TRUE(TryStrToParamItemTimeStamp(QStringLiteral("1899.12.30@0:00:00"), v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(TryStrToParamItemTimeStamp(QStringLiteral("2026.03.09@14:20"), v));
    EXPECT_DOUBLE_EQ(v, EncodeDateTime(2026, 3, 9, 14, 20, 0, 0));
    // Before day 0 the fraction still counts forward from midnight: -1.25 is one day back, 29
    // December, plus a quarter of a day, 6:00. Treating it as a plain sum would give 18:00 on the
    // 28th.
    EXPECT_TRUE(TryStrToParamItemTimeStamp(QStringLiteral("1899.12.29@6:00:00"), v));
    EXPECT_DOUBLE_EQ(v, -1.25);
    EXPECT_EQ(ParamItemTimeStampToStr(-1.25), QStringLiteral("1899.12.29@6:00:00"));
    // Seconds may be missing, as shown above, but not the minutes, the date or the "@". A refused
    // text must leave the 7 in place.
    v = 7;
    for (const char *bad : {"2026.03.09", "2026.13.01@1:00:00", "2026.03.09@25:00:00", "2026-03-09@1:00:00",
                            "2026.03.09@1", "@1:00:00", ""}) {
        EXPECT_FALSE(TryStrToParamItemTimeStamp(QString::fromLatin1(bad), v)) << bad;
        EXPECT_EQ(v, 7);
    }
}

// ---------------------------------------------------------------- writing

TEST(ParametersData, SampleDocumentIsWrittenByteExactWhateverTheUserNumberFormat)
{
    // German number format uses a decimal comma. The document must still hold 0.3 and not 0,3, or
    // it could not be read under another locale.
    v3test::TLocaleGuard locale{QLocale(QLocale::German, QLocale::Germany)};
    TFixedClockHolder holder;
    FillSample(holder);
    EXPECT_EQ(SaveToBytes(holder), ExpectedSample(holder));
}

TEST(ParametersData, SaveReplacesLongerStreamContentAndReportsProgress)
{
    TFixedClockHolder holder;
    FillSample(holder);
    QStringList events;
    holder.SetOnSaveStart([&](QObject *s) { events << (s == &holder ? "start" : "start?"); });
    // The callback receives the total first and the position second; the text puts them the other
    // way round, as position/total.
    holder.SetOnSaveProgress(
        [&](QObject *, int32_t total, int32_t pos) { events << QStringLiteral("%1/%2").arg(pos).arg(total); });
    holder.SetOnSaveComplete([&](QObject *, int32_t n) { events << QStringLiteral("complete %1").arg(n); });

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Leaves the stream long and positioned at its end. The comparison below then holds only if
    // saving starts at the beginning and cuts off the remaining x bytes.
    buffer.write(QByteArray(100000, 'x'));
    EXPECT_EQ(holder.SaveToStream(&buffer), 2);
    EXPECT_EQ(buffer.data(), ExpectedSample(holder));
    // The total of 4 is two items plus two device records. Saving reports positions 0 to 3 and
    // then the complete event, whose count covers the items alone.
    EXPECT_EQ(events, QStringList({"start", "0/4", "1/4", "2/4", "3/4", "complete 2"}));
    // A null stream is answered with 0, not with an exception. It stands after the event check so
    // that it cannot affect the list.
    EXPECT_EQ(holder.SaveToStream(nullptr), 0);
}

TEST(ParametersData, UnwritableStreamRaisesAfterTheCompleteEvent)
{
    TFixedClockHolder holder;
    FillSample(holder);
    // -1 is no possible item count, so it shows whether the event came at all.
    int completed = -1;
    holder.SetOnSaveComplete([&](QObject *, int32_t n) { completed = n; });
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // The failure surfaces as an exception, yet the complete event has already reported 2. A
    // listener therefore can't take that event as proof that the bytes reached the stream.
    EXPECT_THROW(holder.SaveToStream(&readOnly), EFileError);
    EXPECT_EQ(completed, 2);
}

// ---------------------------------------------------------------- reading

TEST(ParametersData, SampleDocumentReadsBackIntoAnotherHolder)
{
    const QByteArray sample = SampleBytes();
    TFixedClockHolder target;
    // Differs from the mode stored in the sample, to show further down that loading keeps the
    // target's own mode.
    target.Parameters()->SetLastChangedTimeMode(tsmt_AllValue);
    QStringList events;
    target.SetOnLoadStart([&](QObject *) { events << "start"; });
    target.SetOnLoadProgress(
        [&](QObject *, int32_t total, int32_t pos) { events << QStringLiteral("%1/%2").arg(pos).arg(total); });
    target.SetOnLoadComplete([&](QObject *, int32_t n) { events << QStringLiteral("complete %1").arg(n); });

    ASSERT_EQ(LoadFromBytes(target, sample), 2);
    // Position 2/4 comes twice, where the items end and the device records begin. Unlike saving,
    // loading also reports 4/4.
    EXPECT_EQ(events, QStringList({"start", "0/4", "1/4", "2/4", "2/4", "3/4", "4/4", "complete 2"}));
    EXPECT_EQ(target.LastLoadedPHModuleVersionStr(), QStringLiteral("4.7.0"));

    TParameterItemsPHV3 *items = target.Parameters();
    ASSERT_EQ(items->Count(), 2);
    auto *f = items->GetItemFloatType(12);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ParameterNumberID(), 4);
    EXPECT_EQ(f->ParameterSegmentedType(), pst_NotSegmented);
    EXPECT_EQ(f->RealParamTypeValue(), ptype_Float);
    EXPECT_EQ(f->Caption(), QStringLiteral("Max. measuring distance"));
    EXPECT_DOUBLE_EQ(f->Value(), 0.3);
    EXPECT_DOUBLE_EQ(f->DefaultValue(), 6);
    EXPECT_EQ(f->DecimalNum(), 3);
    EXPECT_EQ(f->ValueUnit(), QStringLiteral("m"));
    EXPECT_EQ(f->ValueUnitCode(), 45);
    EXPECT_EQ(f->SecurityLevel(), 49407);
    // The stamps are those of the document, not the time of loading; 0 is the text
    // 1899.12.30@0:00:00.
    EXPECT_EQ(f->LastChangedTime(), 0);
    EXPECT_DOUBLE_EQ(f->LastValueChangedTime(), EncodeDateTime(2026, 3, 9, 14, 20, 20, 0));
    // Item 12 has no ExceptTimeStampON attribute, which reads as false; item 124 carries it as
    // true.
    EXPECT_FALSE(f->LastChangedExcludedOn());

    auto *b = items->GetItemByteType(124);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ParameterSegmentedType(), pst_SegmentedA);
    EXPECT_EQ(b->RealParamTypeValue(), ptype_Segmented);
    EXPECT_EQ(b->Caption(), QStringLiteral("Operation Mode & <type>"));
    EXPECT_EQ(b->Value(), 1);
    EXPECT_TRUE(b->LastChangedExcludedOn());

    TRealParamItem *p0 = items->RealParameterItems()->GetItemByParamNumberID(0);
    ASSERT_NE(p0, nullptr);
    EXPECT_EQ(p0->CaptionName(), QStringLiteral("Application"));
    EXPECT_EQ(p0->StatusStr(), QStringLiteral("ok"));
    EXPECT_EQ(p0->StatusIndex(), 2);
    // Loading also links the two lists: the device record with number 0 points to the very item
    // object that holds its A segment.
    EXPECT_EQ(p0->Parameter_A_Segment(), b);
    EXPECT_TRUE(items->Modified());
    EXPECT_EQ(items->LastChangedTimeMode(), tsmt_AllValue);

    // Everything the document carries came back: writing it again gives the same bytes.
    target.Parameters()->SetLastChangedTimeMode(tsmt_All);
    EXPECT_EQ(SaveToBytes(target), sample);
}

struct RefusedCase
{
    const char *Name;
    // The replacement hits every occurrence in the document. Naming an element without its angle
    // brackets therefore renames the opening and closing tags together and keeps the XML well
    // formed.
    QByteArray From;
    QByteArray To;
    int32_t Completed; // what OnLoadComplete reports
};

class RefusedDocument : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedDocument, ReturnsZeroAndKeepsTheCollection)
{
    const RefusedCase c = GetParam();
    QByteArray doc = SampleBytes();
    // Without this check a change in the sample's text could turn the replacement into a no-op,
    // and the case would no longer test its fault.
    ASSERT_TRUE(doc.contains(c.From)) << c.Name;
    doc.replace(c.From, c.To);

    TParameterHolderV3 holder;
    // The pointer is taken before loading and used after it, so the holder must keep the same
    // collection object through a refused load.
    TParameterItemsPHV3 *items = holder.Parameters();
    // Neither id 5 nor number 77 occurs in the sample, so finding this item with value 31
    // afterwards shows that nothing was replaced or merged in.
    items->Add(5, ptype_Integer, 77, pst_NotSegmented);
    items->SetParamValueByParamNumberID(77, int32_t(31));
    int32_t completed = -1;
    holder.SetOnLoadComplete([&](QObject *, int32_t n) { completed = n; });

    EXPECT_EQ(LoadFromBytes(holder, doc), 0) << c.Name;
    EXPECT_EQ(completed, c.Completed) << c.Name;
    ASSERT_EQ(items->Count(), 1) << c.Name;
    EXPECT_EQ(items->GetItemIntegerType(5)->Value(), 31);
    EXPECT_EQ(items->ParameterItemsCount(), 1);
}

// The last number tells how far reading got. 0 means a required element was missing or the text
// was not XML, 1 that one of the two items was refused, 2 that both were read and a later check
// failed. Cases that break item 12, the first one, also give 1: reading goes on after a bad item,
// although the document as a whole is refused.
INSTANTIATE_TEST_SUITE_P(
    ParametersData, RefusedDocument,
    ::testing::Values(
        RefusedCase{"item record count too high", "<ParameterItems Record_Number=\"2\">",
                    "<ParameterItems Record_Number=\"3\">", 2},
        RefusedCase{"device record count too low", "<RealParameterItems Record_Number=\"2\">",
                    "<RealParameterItems Record_Number=\"1\">", 2},
        RefusedCase{"item record count at the integer limit", "<ParameterItems Record_Number=\"2\">",
                    "<ParameterItems Record_Number=\"2147483647\">", 2},
        RefusedCase{"byte item without Value", "SLCode=\"49405\" Attribute=\"-1\" Value=\"1\"",
                    "SLCode=\"49405\" Attribute=\"-1\"", 1},
        RefusedCase{"two items with one id", "<Item ID=\"124\"", "<Item ID=\"12\"", 1},
        RefusedCase{"segment conflicting with a whole parameter", "PID=\"0\" SegmentType=\"2\"",
                    "PID=\"4\" SegmentType=\"2\"", 1},
        RefusedCase{"flag not a boolean",
                    "Used=\"true\" Enabled=\"true\" Checked=\"false\" UplDwnChecked=\"false\" Selected=\"false\" "
                    "SLCode=\"49407\"",
                    "Used=\"yes\" Enabled=\"true\" Checked=\"false\" UplDwnChecked=\"false\" Selected=\"false\" "
                    "SLCode=\"49407\"",
                    1},
        RefusedCase{"value type naming another class", "<Item ID=\"12\" Type=\"0\"", "<Item ID=\"12\" Type=\"1\"", 1},
        RefusedCase{"real type without item class", "<Item ID=\"12\" Type=\"0\" RType=\"0\"",
                    "<Item ID=\"12\" Type=\"0\" RType=\"7\"", 1},
        RefusedCase{"device parameter without StatusIndex", "StatusStr=\"ok\" StatusIndex=\"2\"", "StatusStr=\"ok\"",
                    2},
        RefusedCase{"no RealParameterItems", "RealParameterItems", "SomethingElse", 0},
        RefusedCase{"no Parameters_Data", "Parameters_Data", "Parameters_Other", 0},
        RefusedCase{"no Header", "Header>", "Heading>", 0},
        RefusedCase{"another root", "Parameter_Settings_Data_Block", "Verimo_Parameter_Settings_Data_Block", 0},
        RefusedCase{"not XML", "</Parameter_Settings_Data_Block>", "</Parameter_Settings", 0}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) {
        // Test names may hold only letters, digits and underscores, so case names must be unique
        // and made of letters, digits and spaces.
        QString name = QString::fromLatin1(info.param.Name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(ParametersData, NodeWithoutOptionalAttributesTakesTheirDefaults)
{
    TParameterItemsPHV3 items(nullptr);
    const struct
    {
        QString Xml;
        TV3ParamValueType ValueType;
        TRParamType RealType;
    } cases[] = {
        // No RType: a digit segment is a segmented byte item, else the value type decides.
        {ItemXml(QStringLiteral(
             R"(ID="1" Type="2" PID="3" SegmentType="3" Value="4" Unit="" UnitCode="0" UnitVisible="true" DefaultValue="0" DefaultUnitCode="0" SavedValue="0" SavedUnitCode="0")")),
         pvt_Byte, ptype_Segmented},
        {ItemXml(QStringLiteral(
             R"(ID="2" Type="1" PID="4" SegmentType="1" Value="-7" UnitCode="0" UnitVisible="true" DefaultValue="0" DefaultUnitCode="0" SavedValue="0" SavedUnitCode="0")")),
         pvt_Integer, ptype_Integer},
        {ItemXml(QStringLiteral(
             R"(ID="3" Type="3" PID="5" SegmentType="1" MaxStrLength="8" UnitCode="0" UnitVisible="true" DefaultUnitCode="0" SavedUnitCode="0")")),
         pvt_String, ptype_String},
    };
    // Taken before the items are created, so a stamp set during construction can't be earlier than
    // this.
    const TDateTime before = Now();
    for (const auto &c : cases) {
        TItemNodeDoc node(c.Xml.toUtf8().constData());
        TBaseParamItem *item = nullptr;
        ASSERT_TRUE(GetParamItemFromXMLNode(&items, node.Item, item)) << c.Xml.toStdString();
        EXPECT_EQ(item->ParameterType(), c.ValueType);
        EXPECT_EQ(item->RealParamTypeValue(), c.RealType);
        EXPECT_EQ(item->Attribute(), -1);
        EXPECT_FALSE(item->LastChangedExcludedOn());
        EXPECT_FALSE(item->ValueInDateTimeModeOn());
        EXPECT_GE(item->LastChangedTime(), before); // as the item's construction left it
    }
    EXPECT_EQ(items.GetItemIntegerType(2)->Value(), -7);
    EXPECT_EQ(items.GetItemIntegerType(2)->LeadingZeroNum(), 4); // the class default stays
    EXPECT_EQ(items.GetItemByteType(1)->Value(), 4);
    // A string item may lack Value and is then empty, whereas a byte item without Value is
    // refused.
    EXPECT_EQ(items.GetItemStringType(3)->Value(), QString());
    EXPECT_EQ(items.GetItemStringType(3)->StrMaxLength(), 8);

    // A time stamp without "@" leaves the stamp as the item's construction left it.
    TItemNodeDoc stamped(
        ItemXml(
            QStringLiteral(
                R"(ID="9" Type="2" PID="9" SegmentType="1" Value="4" UnitCode="0" UnitVisible="true" DefaultValue="0" DefaultUnitCode="0" SavedValue="0" SavedUnitCode="0" LastChangedTime="2026.03.09" LastValueChangedTime="2026.03.09@1:02:03")"))
            .toUtf8()
            .constData());
    TBaseParamItem *item = nullptr;
    ASSERT_TRUE(GetParamItemFromXMLNode(&items, stamped.Item, item));
    // The two stamps are read independently: the unusable one is skipped without refusing the
    // node, and the other is still taken.
    EXPECT_GE(item->LastChangedTime(), before);
    EXPECT_DOUBLE_EQ(item->LastValueChangedTime(), EncodeDateTime(2026, 3, 9, 1, 2, 3, 0));

    TItemNodeDoc notItem("<Items ID=\"1\" />");
    // item still points to the previous result here, so the null check below proves that a refused
    // node clears the output.
    EXPECT_FALSE(GetParamItemFromXMLNode(&items, notItem.Item, item));
    EXPECT_EQ(item, nullptr);
}

TEST(ParametersData, HiddenUnitIsWrittenEmptyAndReadsBackEmpty)
{
    TFixedClockHolder holder;
    auto *f = static_cast<TFloatParamItem *>(holder.Parameters()->Add(1, ptype_Float, 1, pst_NotSegmented));
    f->SetValueUnit(QStringLiteral("m"));
    f->SetValueUnitVisible(false);
    const QByteArray doc = SaveToBytes(holder);
    // The text "m" is set on the item but not written while the unit is hidden, so a save and load
    // loses it.
    EXPECT_TRUE(doc.contains(R"(Unit="" UnitCode="0" UnitVisible="false")"));

    TParameterHolderV3 target;
    ASSERT_EQ(LoadFromBytes(target, doc), 1);
    EXPECT_EQ(target.Parameters()->GetItem(0)->ValueUnit(), QString());
    EXPECT_FALSE(target.Parameters()->GetItem(0)->ValueUnitVisible());
}

TEST(ParametersData, EmptyDefinitionLoadsAsZeroItemsAndKeepsNothing)
{
    TFixedClockHolder empty;
    const QByteArray doc = SaveToBytes(empty);
    TParameterHolderV3 target;
    target.Parameters()->Add(1, ptype_Float, 1, pst_NotSegmented);
    // 0 is also what a refused document returns. Only the collection tells them apart: a refused
    // load keeps the old item, this one removes it.
    EXPECT_EQ(LoadFromBytes(target, doc), 0);
    // The counts agree (0 = 0): the document is taken and the model is empty.
    EXPECT_EQ(target.Parameters()->Count(), 0);
    EXPECT_EQ(target.LoadFromStream(nullptr), 0);
}

// ---------------------------------------------------------------- files

TEST(ParametersData, FilesAreWrittenWholeAndOnlyWhenAllowed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("def.xml"));
    TFixedClockHolder holder;
    FillSample(holder);

    EXPECT_EQ(holder.SaveToFile(QString(), true), 0);
    // With false the file is written only if it does not exist yet. Below, the same call returns 0
    // and leaves the old content untouched.
    EXPECT_EQ(holder.SaveToFile(path, false), 2);
    EXPECT_EQ(testutil::readFile(path), ExpectedSample(holder));

    ASSERT_TRUE(testutil::writeFile(path, "old"));
    EXPECT_EQ(holder.SaveToFile(path, false), 0);
    EXPECT_EQ(testutil::readFile(path), QByteArray("old"));
    EXPECT_EQ(holder.SaveToFile(path, true), 2);

    TParameterHolderV3 target;
    EXPECT_EQ(target.LoadFromFile(QString()), 0);
    // A missing file is an ordinary result of 0 when loading.
    EXPECT_EQ(target.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), 0);
    EXPECT_EQ(target.LoadFromFile(path), 2);
    EXPECT_EQ(target.Parameters()->Count(), 2);

    // Saving does not create missing folders. This raises, while an empty path or a forbidden
    // overwrite just returns 0.
    EXPECT_THROW(holder.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.xml")), true), EFileError);
}

TEST(ParametersData, OlderFileNamesJoinFolderAndNameWithOneSeparator)
{
    EXPECT_EQ(TParameterHolderV3::OldFileFullName(QStringLiteral("p.xml"), QStringLiteral("/data")),
              QStringLiteral("/data/p.xml"));
    EXPECT_EQ(TParameterHolderV3::OldFileFullName(QStringLiteral("p.xml"), QStringLiteral("/data/")),
              QStringLiteral("/data/p.xml"));
    // Without a folder the name stays as it is, with no leading separator; without a name the
    // result is empty, not the bare folder.
    EXPECT_EQ(TParameterHolderV3::OldFileFullName(QStringLiteral("p.xml"), QString()), QStringLiteral("p.xml"));
    EXPECT_EQ(TParameterHolderV3::OldFileFullName(QString(), QStringLiteral("/data")), QString());
}
