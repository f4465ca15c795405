/*
 * Checks how a threshold settings collection is written to a pugixml tree and read back from one.
 * The helpers fill a collection with predictable items, turn an item into one comparable line and
 * print a node as raw text. The writing tests compare the whole text or the record count. The
 * loading tests feed either a tree that the writer has just built or hand-written XML with one
 * defect, then check the return value together with what is left in the collection, because a
 * refused load may still have taken some items.
 */
#include "ThresholdSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// The raw format prints neither indentation nor line breaks, so the result can be compared with a
// single literal string.
std::string ThsXmlText(const pugi::xml_node &Node)
{
    std::ostringstream out;
    Node.print(out, "", pugi::format_raw);
    return out.str();
}

// Refuses to write the item with one TSItemID.
class TThsFailingSettings : public TThresholdSettings
{
public:
    // ThsFill numbers its items from 1, so -1 refuses none of them until a test sets another
    // value.
    int32_t RefusedID = -1;
    bool SaveItemToXmlNode(pugi::xml_node aParent, TThresholdSettingsItem *aItem) override
    {
        // The && stops at a refused item before the base class is called, so nothing of that item
        // is added to the parent node.
        return aItem->TSItemID() != RefusedID && TThresholdSettings::SaveItemToXmlNode(aParent, aItem);
    }
};

void ThsFill(TThresholdSettingsItems &Items, int Count)
{
    // Odd identifiers are enabled and even ones are not, so both states occur from two items on.
    // Item 2, for example, is disabled with ADC value 1002 and distance 2.5. The largest distance
    // used here, 5 * 1.25 = 6.25, stays well below the active limit of 40.
    for (int id = 1; id <= Count; ++id) {
        TThresholdSettingsItem *item = Items.AddNewItem(id, id % 2 == 1, QStringLiteral("Point %1").arg(id), 1);
        item->SetADCValue(uint16_t(1000 + id));
        item->SetDistValue(id * 1.25);
        item->SetAmplValue(-3.5);
        item->SetMax_DistValue(40);
        item->SetMax_DistValueCheckOn(true);
    }
}

// The values an item file keeps (the collection identifier aside).
QString ThsItemDigest(const TThresholdSettingsItem *I)
{
    // Each arg() call replaces the lowest place marker still left, so the calls must stay in the
    // order of the numbers. A caption that itself held a marker such as %5 would disturb the
    // values after it; the captions used here hold none.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14")
        .arg(I->TSItemID())
        .arg(I->Enabled())
        .arg(I->CaptionName())
        .arg(I->ADCValue())
        .arg(I->DistValue())
        .arg(I->AmplValue())
        .arg(I->ValueOkValid())
        .arg(I->Tag())
        .arg(I->Max_DistValue())
        .arg(I->Max_DistValueCheckOn())
        .arg(I->DistValueUnitStr())
        .arg(I->ThGroupID())
        .arg(I->Modified())
        .arg(I->WidthCoarse());
}

// Limits that the layout test leaves at their defaults. The text is compared as a whole, so the
// order of the attributes matters as much as their values. The Max_ADC and Min_ADC limits are not
// in it, because that test changes one of them and spells them out itself.
const char *const kThsDefaultLimits =
    "Max_DevADC_Value=\"0\" Max_DevADC_ValueCheckOn=\"false\" Min_DevADC_Value=\"0\" Min_DevADC_ValueCheckOn=\"false\" "
    "Max_ADC_OffsetValue=\"0\" Max_ADC_OffsetValueCheckOn=\"false\" Min_ADC_OffsetValue=\"0\" "
    "Min_ADC_OffsetValueCheckOn=\"false\" Max_AmplValue=\"0\" Max_AmplValueCheckOn=\"false\" Min_AmplValue=\"0\" "
    "Min_AmplValueCheckOn=\"false\" Max_DistCoarseValue=\"0\" Max_DistCoarseValueCheckOn=\"false\" "
    "Min_DistCoarseValue=\"0\" Min_DistCoarseValueCheckOn=\"false\" Max_WidthCoarseValue=\"0\" "
    "Max_WidthCoarseValueCheckOn=\"false\" Min_WidthCoarseValue=\"0\" Min_WidthCoarseValueCheckOn=\"false\" "
    "Max_DistValue=\"0\" Max_DistValueCheckOn=\"false\" Min_DistValue=\"0\" Min_DistValueCheckOn=\"false\" "
    "Max_DistWidthValue=\"0\" Max_DistWidthValueCheckOn=\"false\" Min_DistWidthValue=\"0\" "
    "Min_DistWidthValueCheckOn=\"false\"";

} // namespace

TEST(ThresholdSettingsXml, WrittenCollectionHasTheFixedLayout)
{
    TThresholdSettings settings;
    TThresholdSettingsItem *item = settings.ThresholdSettingsItems()->AddNewItem(1, true, QStringLiteral("Start"), 1);
    item->SetADCValue(1000);
    item->SetDistValue(2.5);
    item->SetMax_ADC_Value(4095);
    item->SetMax_ADC_ValueCheckOn(true);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Main");
    ASSERT_TRUE(settings.GetThresholdSettingsItemsValuesInXmlNode(root, settings.ThresholdSettingsItems()));
    // For the ADC maximum the check flag comes before the value, while the limits in
    // kThsDefaultLimits have the value first. A tidier order in the writer would break this
    // comparison. ID is 0 although TSItemID is 1: they are two separate numbers.
    const std::string expected =
        std::string("<Main RecordNumber=\"1\" Valid=\"false\" MaxADAmplValue=\"4096\" MinADAmplValue=\"0\"><ItemsData>"
                    "<Item ID=\"0\" TSItemID=\"1\" ThGroupID=\"1\" Enabled=\"true\" CaptionName=\"Start\" "
                    "Modified=\"false\" DownloadedOk=\"false\" Selected=\"false\" ADCValue=\"1000\" DevADCValue=\"0\" "
                    "AmplValue=\"0\" AmplValueUnitCode=\"0\" AmplValueUnit=\"\" DistCoarseValue=\"0\" "
                    "WidthCoarseValue=\"0\" DistValue=\"2.5\" DistValueUnitCode=\"45\" DistValueUnit=\"m\" "
                    "DistWidthValue=\"0\" ValueOkValid=\"true\" Locked=\"false\" Tag=\"-1\" AdcOffset=\"0\">"
                    "<LimitSettings Max_ADC_ValueCheckOn=\"true\" Max_ADC_Value=\"4095\" Min_ADC_Value=\"0\" "
                    "Min_ADC_ValueCheckOn=\"false\" ")
        + kThsDefaultLimits + "/></Item></ItemsData></Main>";
    EXPECT_EQ(ThsXmlText(root), expected);
}

TEST(ThresholdSettingsXml, RoundTripKeepsEveryValue)
{
    TThresholdSettings source;
    ThsFill(*source.ThresholdSettingsItems(), 3);
    // These three values differ from the defaults false, 4096 and 0 seen in the layout test, so a
    // load that skipped the root attributes would be noticed.
    source.SetValid(true);
    source.SetMaxADAmplValue(4000);
    source.SetMinADAmplValue(12);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Main");
    ASSERT_TRUE(source.GetThresholdSettingsItemsValuesInXmlNode(root, source.ThresholdSettingsItems()));

    TThresholdSettings target;
    // Five items are in place before three are loaded. A load that appended would end with eight,
    // and one that only overwrote would leave five.
    ThsFill(*target.ThresholdSettingsItems(), 5); // replaced
    ASSERT_TRUE(target.LoadThresholdSettingsItemsValuesFromXmlNode(root, target.ThresholdSettingsItems(), false));
    EXPECT_EQ(target.AktLoadedItemCount(), 3);
    EXPECT_TRUE(target.Valid());
    EXPECT_EQ(target.MaxADAmplValue(), 4000);
    EXPECT_EQ(target.MinADAmplValue(), 12);
    ASSERT_EQ(target.ThresholdSettingsItems()->Count(), 3);
    // Comparing by index also checks that the items keep their order.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ThsItemDigest(target.ThresholdSettingsItems()->GetItem(i)),
                  ThsItemDigest(source.ThresholdSettingsItems()->GetItem(i)));
    }
}

TEST(ThresholdSettingsXml, AnItemThatCannotBeWrittenIsLeftOutOfTheCount)
{
    TThsFailingSettings settings;
    ThsFill(*settings.ThresholdSettingsItems(), 3);
    // Refusing the middle one of three items shows that writing goes on after a failure. The call
    // still succeeds, and RecordNumber is 2, the number of items really written, while it remains
    // the first attribute of the root.
    settings.RefusedID = 2;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Main");
    EXPECT_TRUE(settings.GetThresholdSettingsItemsValuesInXmlNode(root, settings.ThresholdSettingsItems()));
    EXPECT_EQ(root.attribute("RecordNumber").as_int(), 2);
    EXPECT_STREQ(root.first_attribute().name(), "RecordNumber");

    TThsFailingSettings single;
    ThsFill(*single.ThresholdSettingsItems(), 1);
    single.RefusedID = 1;
    pugi::xml_document doc2;
    // The only item is refused, so nothing is written and the call reports failure, unlike the
    // partly written collection above.
    EXPECT_FALSE(single.GetThresholdSettingsItemsValuesInXmlNode(doc2.append_child("Main"),
                                                                single.ThresholdSettingsItems()));
    EXPECT_FALSE(single.GetThresholdSettingsItemsValuesInXmlNode(pugi::xml_node(), single.ThresholdSettingsItems()));
}

TEST(ThresholdSettingsXml, ItemWithoutIdFailsTheLoadAndKeepsWhatWasReadBefore)
{
    pugi::xml_document doc;
    // Only the second item lacks its ID. Reading stops there: the first item stays loaded, and the
    // third is not taken although it is complete.
    ASSERT_TRUE(doc.load_string("<Main RecordNumber=\"3\"><ItemsData>"
                                "<Item ID=\"0\" TSItemID=\"1\"/><Item TSItemID=\"2\"/><Item ID=\"2\" TSItemID=\"3\"/>"
                                "</ItemsData></Main>"));
    TThresholdSettings settings;
    EXPECT_FALSE(settings.LoadThresholdSettingsItemsValuesFromXmlNode(doc.child("Main"),
                                                                     settings.ThresholdSettingsItems(), false));
    EXPECT_EQ(settings.ThresholdSettingsItems()->Count(), 1);
    EXPECT_EQ(settings.AktLoadedItemCount(), 1);
    // The root has no MaxADAmplValue, and a missing attribute, unlike an unreadable one, leaves
    // the default of 4096.
    EXPECT_EQ(settings.MaxADAmplValue(), 4096);
}

TEST(ThresholdSettingsXml, MissingLimitEndsTheLimitsButTheItemLoads)
{
    pugi::xml_document doc;
    // The number 70000 does not fit into 16 bits, whose highest value is 65535, so it counts as
    // unreadable and is not wrapped to 4464. Among the limits Min_ADC_Value is missing. Reading
    // them ends at that gap, so neither the Min_ADC check flag nor the Max_DevADC value 9 is
    // taken, though both are present.
    ASSERT_TRUE(doc.load_string("<Item ID=\"4\" TSItemID=\"7\" Enabled=\"TRUE\" Tag=\"x\" ADCValue=\"70000\">"
                                "<LimitSettings Max_ADC_ValueCheckOn=\"true\" Max_ADC_Value=\"4095\" "
                                "Min_ADC_ValueCheckOn=\"true\" Max_DevADC_Value=\"9\"/></Item>"));
    TThresholdSettingsItems items;
    TThresholdSettingsItem *item = items.Add();
    // A value other than 0 is set first, so the 0 expected below must come from the load.
    item->SetADCValue(11);
    ASSERT_TRUE(TThresholdSettings::LoadItemFromXmlNode(doc.child("Item"), item));
    EXPECT_EQ(item->TSItemID(), 7);
    EXPECT_TRUE(item->Enabled()) << "any letter case";
    EXPECT_EQ(item->Tag(), -1) << "unreadable";
    EXPECT_EQ(item->ADCValue(), 0) << "an unreadable value gives the default";
    EXPECT_TRUE(item->Max_ADC_ValueCheckOn());
    EXPECT_EQ(item->Max_ADC_Value(), 4095);
    EXPECT_FALSE(item->Min_ADC_ValueCheckOn());
    EXPECT_EQ(item->Max_DevADC_Value(), 0);

    // A node that lacks the item attributes and a null target are both refused with false.
    EXPECT_FALSE(TThresholdSettings::LoadItemFromXmlNode(doc.child("Item").child("LimitSettings"), item));
    EXPECT_FALSE(TThresholdSettings::LoadItemFromXmlNode(doc.child("Item"), nullptr));
}

TEST(ThresholdSettingsXml, EachItemIsReadIntoAFreshScratchItem)
{
    // The first item's limit must not drop the second item's value.
    pugi::xml_document doc;
    // The first item switches on a maximum of 100 and the second has no limits of its own. In a
    // reused scratch item that maximum would still be active when 500 arrives.
    ASSERT_TRUE(doc.load_string("<Main RecordNumber=\"2\"><ItemsData>"
                                "<Item ID=\"0\" TSItemID=\"1\" ADCValue=\"50\">"
                                "<LimitSettings Max_ADC_ValueCheckOn=\"true\" Max_ADC_Value=\"100\"/></Item>"
                                "<Item ID=\"1\" TSItemID=\"2\" ADCValue=\"500\"/>"
                                "</ItemsData></Main>"));
    TThresholdSettings settings;
    ASSERT_TRUE(settings.LoadThresholdSettingsItemsValuesFromXmlNode(doc.child("Main"),
                                                                    settings.ThresholdSettingsItems(), false));
    EXPECT_EQ(settings.ThresholdSettingsItems()->GetItem(1)->ADCValue(), 500);
}

TEST(ThresholdSettingsXml, DirectCopyNeedsAnItemWithTheSameIdentifier)
{
    TThresholdSettings source;
    ThsFill(*source.ThresholdSettingsItems(), 2);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Main");
    ASSERT_TRUE(source.GetThresholdSettingsItemsValuesInXmlNode(root, source.ThresholdSettingsItems()));

    TThresholdSettings target;
    // The target knows identifier 2 only, while the source holds 1 and 2. With the last argument
    // true, items are copied onto existing ones and none are added. Item 1 finds no partner and
    // makes the result false, yet item 2 is still copied, so its caption changes from "old" to
    // "Point 2".
    target.ThresholdSettingsItems()->AddNewItem(2, false, QStringLiteral("old"), 2);
    EXPECT_FALSE(target.LoadThresholdSettingsItemsValuesFromXmlNode(root, target.ThresholdSettingsItems(), true));
    EXPECT_EQ(target.AktLoadedItemCount(), 1);
    ASSERT_EQ(target.ThresholdSettingsItems()->Count(), 1);
    EXPECT_EQ(target.ThresholdSettingsItems()->GetItem(0)->CaptionName(), QStringLiteral("Point 2"));
}

TEST(ThresholdSettingsXml, BadRootValuesRefuseTheLoadAndChangeNothing)
{
    // In order: no record count, a count that is not a number, a flag that is not a boolean, a
    // fraction where a whole number is needed, and no ItemsData node.
    const char *const roots[] = {
        "<Main><ItemsData/></Main>",
        "<Main RecordNumber=\"x\"><ItemsData/></Main>",
        "<Main RecordNumber=\"0\" Valid=\"maybe\"><ItemsData/></Main>",
        "<Main RecordNumber=\"0\" MaxADAmplValue=\"1.5\"><ItemsData/></Main>",
        "<Main RecordNumber=\"0\"/>",
    };
    for (const char *text : roots) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text));
        TThresholdSettings settings;
        ThsFill(*settings.ThresholdSettingsItems(), 2);
        EXPECT_FALSE(settings.LoadThresholdSettingsItemsValuesFromXmlNode(doc.child("Main"),
                                                                         settings.ThresholdSettingsItems(), false))
            << text;
        // The two old items must survive, so the root has to be checked before the collection is
        // cleared.
        EXPECT_EQ(settings.ThresholdSettingsItems()->Count(), 2) << text;
    }
}
