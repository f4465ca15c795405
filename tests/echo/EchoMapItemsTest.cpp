/*
 * Exercises echo maps, which are lists of samples with an AD value, a distance and an amplitude,
 * and the set that holds several maps by id and caption and pairs them as siblings. A recorder
 * logs what a map tells its registered link and its own handlers, so tests can check order as well
 * as number. The sample unit table is shared by the whole process, so the fixture clears it around
 * the tests. Other state checked here is the window info inside a map and the sibling references,
 * which must stay mutual and must not outlive the map they point to.
 */
#include "EchoMapsItems.h"
#include "EchoTestUnitTable.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <memory>

namespace {

// Records what a map tells its link and its own events, in order.
struct TEchoMapRecorder
{
    // Both channels write to one log, with link entries prefixed, so a comparison of the whole log
    // also proves which channel was served first. Build the recorder after any filling that should
    // not appear.
    explicit TEchoMapRecorder(TEchoMapItems &Map) : Link(new TEchoMapItemsEventLinks(&Owner))
    {
        Link->SetOnItemAdd([this](QObject *, TEchoMapItem *) { Log << "link add"; });
        Link->SetOnItemDel([this](QObject *, TEchoMapItem *) { Log << "link del"; });
        Link->SetOnChanged([this](QObject *) { Log << "link changed"; });
        Link->SetOnRefreshFlagChanged([this](QObject *, bool on) { Log << QStringLiteral("link flag %1").arg(on); });
        Link->SetOnSetRefreshFlag([this](QObject *) { Log << "link set"; });
        Map.RegisterLink(Link);
        Map.SetOnItemAdd([this](QObject *, TEchoMapItem *) { Log << "add"; });
        Map.SetOnChanged([this](QObject *) { Log << "changed"; });
        Map.SetOnRefreshFlagChanged([this](QObject *, bool on) { Log << QStringLiteral("flag %1").arg(on); });
        Map.SetOnSetRefreshFlag([this](QObject *) { Log << "set"; });
    }
    // Whole entries are compared, so counting "changed" does not include "link changed".
    int Count(const QString &Entry) const { return int(Log.count(Entry)); }

    // Declared ahead of Link, which is built with its address.
    QObject Owner;
    TEchoMapItemsEventLinks *Link;
    QStringList Log;
};

// Samples with the given AD values, distances i and amplitudes -i.
void EchoMapFillAD(TEchoMapItems &Map, std::initializer_list<uint16_t> ADValues)
{
    // {5, 3, 3} gives distances 0, 1, 2 and amplitudes 0, -1, -2. The distance of a sample thus
    // equals its index, which later checks use to recognise samples.
    double i = 0;
    for (uint16_t ad : ADValues) {
        Map.AddNewItem(ad, i, -i);
        ++i;
    }
}

// The four maps of a device as the storage holder builds them.
void EchoMapsFillDefault(TEchoMapsItems &Maps)
{
    // The entries come first because pairing finds them by id. The result is 1 with 3 and 2 with
    // 4.
    Maps.AddNewItem(1, QStringLiteral("LF-EchoMap"));
    Maps.AddNewItem(2, QStringLiteral("SF-EchoMap"));
    Maps.AddNewItem(3, QStringLiteral("LW-EchoMap"));
    Maps.AddNewItem(4, QStringLiteral("SW-EchoMap"));
    Maps.SetItemSibling(1, 3);
    Maps.SetItemSibling(2, 4);
}

} // namespace

// The shared sample table is process-wide: every test starts and ends without one.
class EchoMapTest : public ::testing::Test
{
protected:
    // Clearing before the test guards against a table left by other code, clearing after it
    // against handing one on.
    void SetUp() override { TBaseEchoMapItem::SetUnitCodeTableComp(nullptr); }
    void TearDown() override { TBaseEchoMapItem::SetUnitCodeTableComp(nullptr); }
};

TEST_F(EchoMapTest, ShortAddTakesADThenDistanceThenAmplitudeInTheMapUnits)
{
    TEchoMapItems map;
    map.SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    // The cast selects the form whose first argument is the AD value. The units are not passed and
    // come from the map.
    TEchoMapItem *sample = map.AddNewItem(uint16_t(700), 2.5, -31.0);
    EXPECT_EQ(sample->ADValue(), 700);
    EXPECT_EQ(sample->DistValue(), 2.5);
    EXPECT_EQ(sample->AmplValue(), -31.0);
    EXPECT_EQ(sample->DistUnitStr(), QStringLiteral("m"));
    EXPECT_EQ(sample->AmplUnitCode(), 244);
    EXPECT_TRUE(sample->ValueOkValid());
    // Two plain numbers are distance and amplitude, and the AD value then stays 0.
    TEchoMapItem *plain = map.AddNewItem(1.5, -2.0);
    EXPECT_EQ(plain->ADValue(), 0);
    EXPECT_EQ(plain->DistValue(), 1.5);
}

TEST_F(EchoMapTest, SampleFromAnotherSourceHasEmptyUnitsButAMapSampleHasTheMaps)
{
    // Created without a collection, so there is no map to supply units, and the test has to free
    // the sample itself.
    TEchoMapItem *loose = TMyCollectionItem::CreateIn<TEchoMapItem>(nullptr);
    EXPECT_EQ(loose->AmplUnitStr(), QString());
    EXPECT_EQ(loose->AmplUnitCode(), 0);
    loose->Free();
    TEchoMapItems map;
    EXPECT_EQ(map.Add()->AmplUnitStr(), QStringLiteral("dB"));
}

TEST_F(EchoMapTest, SampleValuesDoNotTouchDistanceValidity)
{
    TEchoMapItems map;
    TEchoMapItem *sample = map.Add();
    sample->SetDistValue(4.0);
    // Unlike a row of an echo list, a sample does not mark its distance valid when the value is
    // set; only the common setter does.
    EXPECT_FALSE(sample->DistValueValid());
    sample->SetValueOkValid(true);
    EXPECT_TRUE(sample->DistValueValid());
    EXPECT_TRUE(sample->ValueOkValid());
}

TEST_F(EchoMapTest, MinimumAndMaximumAnswerTheEarliestExtreme)
{
    TEchoMapItems low;
    EchoMapFillAD(low, {5, 3, 3});
    // The samples at 1 and 2 share the smallest value 3, and a tie keeps the one found first. The
    // maximum of 7, 9, 9 works the same way.
    EXPECT_EQ(low.GetMinItemBy(tEMIF_ByADInc), low.GetItem(1));
    TEchoMapItems high;
    EchoMapFillAD(high, {7, 9, 9});
    EXPECT_EQ(high.GetMaxItemBy(tEMIF_ByADInc), high.GetItem(1));
    // Distances rise with the index while amplitudes fall, so the largest distance and the
    // smallest amplitude are both at index 2.
    EXPECT_EQ(high.GetMaxItemBy(tEMIF_ByDist), high.GetItem(2));
    EXPECT_EQ(high.GetMinItemBy(tEMIF_ByAmpl), high.GetItem(2));
    TEchoMapItems empty;
    // An empty map has no candidate and answers null, so callers must check before using the
    // result.
    EXPECT_EQ(empty.GetMinItemBy(tEMIF_ByDist), nullptr);
}

// Comparisons with NaN are false, and the search keeps its candidate only if a comparison confirms
// it. So the NaN sample takes over from 1.0, and 0.5 then takes over from NaN. Turning the
// comparison round would change this answer, and could change which of two equal samples wins.
TEST_F(EchoMapTest, NaNReplacesTheCandidate)
{
    TEchoMapItems map;
    map.AddNewItem(1.0, 5.0);
    map.AddNewItem(std::nan(""), std::nan(""));
    EXPECT_EQ(map.GetMinItemBy(tEMIF_ByDist), map.GetItem(1));
    EXPECT_EQ(map.GetMaxItemBy(tEMIF_ByAmpl), map.GetItem(1));
    map.AddNewItem(0.5, 9.0);
    EXPECT_EQ(map.GetMinItemBy(tEMIF_ByDist), map.GetItem(2));
}

TEST_F(EchoMapTest, SampleAtZeroDistance)
{
    TEchoMapItems map;
    EchoMapFillAD(map, {1, 2, 3});
    // -1.0 stands for no such sample: here because no index was set, and further down because
    // index 3 is past the last of three samples.
    EXPECT_EQ(map.GetSampleAtZeroDistance(), -1.0);
    map.SetIndexOfSampleAtZeroDistance(2);
    // The answer is the sample's distance, which this filling makes equal to the index 2.
    EXPECT_EQ(map.GetSampleAtZeroDistance(), 2.0);
    map.SetIndexOfSampleAtZeroDistance(3);
    EXPECT_EQ(map.GetSampleAtZeroDistance(), -1.0);
}

TEST_F(EchoMapTest, MovesStopAtTheEnds)
{
    TEchoMapItems map;
    EchoMapFillAD(map, {1, 2, 3});
    TEchoMapItem *second = map.GetItem(1);
    // Ten steps down from index 1 end at the last index, 2, and still count as a move.
    EXPECT_TRUE(map.MoveItemDown(second, 10));
    EXPECT_EQ(second->Index(), 2);
    EXPECT_TRUE(map.MoveItemUp(second, 10));
    EXPECT_EQ(second->Index(), 0);
    // False means that nothing moved: the sample is already at the top, the step count is 0, or
    // there is no sample.
    EXPECT_FALSE(map.MoveItemUp(second, 1));
    EXPECT_FALSE(map.MoveItemDown(second, 0));
    EXPECT_FALSE(map.MoveItemDown(nullptr, 1));
}

TEST_F(EchoMapTest, RefreshFlagChangesOnceButAnnouncesEverySet)
{
    TEchoMapItems map;
    TEchoMapRecorder recorder(map);
    map.SetRefreshFlag();
    map.SetRefreshFlag();
    EXPECT_TRUE(map.RefreshFlag());
    // The first call logs the flag change and then the set; the second finds the flag already on
    // and logs only the set. In both, the link comes before the map's own handler.
    EXPECT_EQ(recorder.Log, (QStringList{"link flag 1", "flag 1", "link set", "set", "link set", "set"}));
    map.ClearRefreshFlag();
    EXPECT_FALSE(map.RefreshFlag());
    EXPECT_EQ(recorder.Count("flag 0"), 1);
}

TEST_F(EchoMapTest, OneAddedSampleGivesLinkThenOwnAddAndOneChange)
{
    TEchoMapItems map;
    TEchoMapRecorder recorder(map);
    map.AddNewItem(1.0, 2.0);
    EXPECT_TRUE(map.Modified());
    // The add notices go out before the change notice, so an observer of the change finds the
    // sample already announced.
    EXPECT_EQ(recorder.Log, (QStringList{"link add", "add", "link changed", "changed"}));
}

TEST_F(EchoMapTest, HundredSamplesInsideAnUpdateGiveOneChange)
{
    TEchoMapItems map;
    TEchoMapRecorder recorder(map);
    map.BeginUpdate();
    // Adds are reported one by one even inside the bracket; only the general change is held back,
    // to a single notice at the end.
    for (int i = 0; i < 100; ++i)
        map.AddNewItem(uint16_t(i), i * 0.1, -1.0);
    EXPECT_EQ(recorder.Count("changed"), 0);
    map.EndUpdate();
    EXPECT_EQ(recorder.Count("add"), 100);
    EXPECT_EQ(recorder.Count("link add"), 100);
    EXPECT_EQ(recorder.Count("changed"), 1);
}

TEST_F(EchoMapTest, WindowInfoChangeReachesMapObservers)
{
    TEchoMapItems map;
    TEchoMapRecorder recorder(map);
    TEchoMapWinInfo *window = map.EchoMapWinInfo();
    // The window info has its own update bracket, and its two settings reach the map as one
    // change.
    window->BeginUpdate();
    window->SetStartPozIndex(10);
    window->SetWidthItemCount(20);
    window->EndUpdate();
    EXPECT_EQ(recorder.Count("changed"), 1);
    // NaN differs from itself, so both calls are changes and the count goes from 1 to 3.
    window->SetHeight(std::nan(""));
    window->SetHeight(std::nan(""));
    EXPECT_EQ(recorder.Count("changed"), 3);
    EXPECT_FALSE(map.Modified()); // a collection-level change, not an item one
}

TEST_F(EchoMapTest, WindowInfoCopiesIntoWindowInfoOnly)
{
    TEchoMapWinInfo source;
    source.SetStartPozDist(1.25);
    source.SetHeightUnitCode(244);
    TEchoMapWinInfo target;
    int changes = 0;
    target.SetOnChanged([&](QObject *) { ++changes; });
    target.Assign(&source);
    EXPECT_EQ(target.StartPozDist(), 1.25);
    EXPECT_EQ(target.HeightUnitCode(), 244);
    // The copy is grouped, so two differing fields give one notice.
    EXPECT_EQ(changes, 1);
    TEchoMapItems notAWindow;
    // Assigning to an unrelated type has to raise instead of quietly copying nothing.
    EXPECT_THROW(notAWindow.Assign(&source), Exception);
}

TEST_F(EchoMapTest, AssignCopiesAllButLinksRefreshFlagAndUnitTable)
{
    echotest::TEchoTestUnitTable table;
    // Declared before the maps that refer to it, so it is destroyed after them.
    TEchoMapItems sibling;
    TEchoMapItems source;
    source.SetUnitCodeTableComp(&table);
    source.SetDistAndAmplUnit(QStringLiteral("ft"), 44, QStringLiteral("V"), 58);
    EchoMapFillAD(source, {4, 5});
    source.SetUplDwlChecked(false);
    source.SetEnabled(false);
    source.SetSampleTimeInUSec(12.5);
    source.SetOneSampleDistanceValue(0.02);
    source.SetIndexOfSampleAtZeroDistance(1);
    source.SetSiblingEchoMapItems(&sibling);
    source.EchoMapWinInfo()->SetStartPozIndex(33);
    source.SetRefreshFlag();

    TEchoMapItems copy;
    // Registered before Assign, so it proves that the whole copy, samples and settings together,
    // is announced once.
    TEchoMapRecorder recorder(copy);
    copy.Assign(&source);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetItem(1)->ADValue(), 5);
    EXPECT_EQ(copy.GetItem(1)->DistUnitStr(), QStringLiteral("ft"));
    EXPECT_EQ(copy.AmplUnitCode(), 58);
    EXPECT_FALSE(copy.UplDwlChecked());
    EXPECT_FALSE(copy.Enabled());
    EXPECT_EQ(copy.SampleTimeInUSec(), 12.5);
    EXPECT_EQ(copy.OneSampleDistanceValue(), 0.02);
    // Index 1 was copied and the sample there has distance 1.0, so this checks the index and the
    // samples together.
    EXPECT_EQ(copy.GetSampleAtZeroDistance(), 1.0);
    EXPECT_EQ(copy.SiblingEchoMapItems(), &sibling);
    EXPECT_EQ(copy.EchoMapWinInfo()->StartPozIndex(), 33);
    EXPECT_TRUE(copy.Modified());
    EXPECT_FALSE(copy.RefreshFlag());
    // The map's own table is not copied, while the table shared by the samples, set through the
    // source, is still in force.
    EXPECT_EQ(copy.UnitCodeTableComp(), nullptr);
    EXPECT_EQ(TBaseEchoMapItem::UnitCodeTableComp(), &table);
    EXPECT_EQ(recorder.Count("changed"), 1);
}

TEST_F(EchoMapTest, InsertOutsideTheMapAddsNothing)
{
    TEchoMapItems map;
    EchoMapFillAD(map, {1, 2});
    TEchoMapRecorder recorder(map);
    // With two samples the valid positions are 0 to 2, so 3 and -1 are refused, and the empty log
    // shows that observers heard nothing.
    EXPECT_EQ(map.Insert(3), nullptr);
    EXPECT_EQ(map.Insert(-1), nullptr);
    EXPECT_EQ(map.InsertNewItem(5, 1.0, 2.0), nullptr);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_TRUE(recorder.Log.isEmpty());
    // A position equal to the count is allowed and appends.
    TEchoMapItem *last = map.InsertNewItem(2, uint16_t(9), 1.0, 2.0);
    EXPECT_EQ(last->Index(), 2);
    EXPECT_EQ(map.InsertNewItem(0, 0.0, 0.0)->Index(), 0);
}

TEST_F(EchoMapTest, UpdateItemKeepsTheADValue)
{
    TEchoMapItems map;
    EchoMapFillAD(map, {77});
    EXPECT_TRUE(map.UpdateItem(0, 3.0, QStringLiteral("m"), 45, -4.0, QStringLiteral("dB"), 244));
    // UpdateItem has no AD argument, and the stored 77 must survive the new distance and
    // amplitude.
    EXPECT_EQ(map.GetItem(0)->ADValue(), 77);
    EXPECT_EQ(map.GetItem(0)->DistValue(), 3.0);
    // Index 1 is past the only sample, so nothing is written.
    EXPECT_FALSE(map.UpdateItem(1, 1.0, 1.0));
}

TEST_F(EchoMapTest, UnitTableSetThroughOneMapReachesEverySampleAndFreedReadsNone)
{
    TEchoMapsItems maps;
    EchoMapsFillDefault(maps);
    TEchoMapItems *lf = maps.FindItemByID(1)->EchoMap();
    TEchoMapItems *sw = maps.FindItemByID(4)->EchoMap();
    lf->AddNewItem(1.0, 1.0);
    TEchoMapItem *swSample = sw->AddNewItem(uint16_t(1), 1.0, 1.0);
    // Switched on for this sample only, before a table exists; the table set later is used when
    // its code changes.
    swSample->SetAutoUnitStrByUnitCodeOn(true);
    auto table = std::make_unique<echotest::TEchoTestUnitTable>();
    // Set through the first map but seen by a sample of the fourth, because the samples share one
    // table.
    lf->SetUnitCodeTableComp(table.get());
    EXPECT_EQ(swSample->UnitCodeTableComp(), table.get());
    swSample->SetDistUnitCode(44);
    EXPECT_EQ(swSample->DistUnitStr(), QStringLiteral("u44"));
    // Freeing the table has to reset both the shared reference and the map's, or the reads below
    // would follow a dead pointer.
    table.reset();
    EXPECT_EQ(swSample->UnitCodeTableComp(), nullptr);
    EXPECT_EQ(lf->UnitCodeTableComp(), nullptr);
    swSample->SetDistUnitCode(45); // no table: the text stays
    EXPECT_EQ(swSample->DistUnitStr(), QStringLiteral("u44"));
}

TEST_F(EchoMapTest, SiblingToAMissingEntryClearsBothDirections)
{
    TEchoMapsItems maps;
    EchoMapsFillDefault(maps);
    TEchoMapItems *lf = maps.FindItemByID(1)->EchoMap();
    TEchoMapItems *lw = maps.FindItemByID(3)->EchoMap();
    ASSERT_EQ(lf->SiblingEchoMapItems(), lw);
    ASSERT_EQ(lw->SiblingEchoMapItems(), lf);
    // The result reflects the first entry, which exists. Partner 5 does not, so the old pairing is
    // dissolved on both sides; an unknown first entry, 9, gives false instead.
    EXPECT_TRUE(maps.SetItemSibling(1, 5));
    EXPECT_EQ(lf->SiblingEchoMapItems(), nullptr);
    EXPECT_EQ(lw->SiblingEchoMapItems(), nullptr);
    EXPECT_FALSE(maps.SetItemSibling(9, 1));
    EXPECT_TRUE(maps.SetItemSibling(QStringLiteral("SF-EchoMap"), QStringLiteral("LF-EchoMap")));
    EXPECT_EQ(lf->SiblingEchoMapItems(), maps.FindItemByID(2)->EchoMap());
    // Captions are matched with case, so this finds no entry and clears nothing. The next call
    // clears from the other partner's side and still releases the first map.
    EXPECT_FALSE(maps.ClearItemSibling(QStringLiteral("lf-echomap")));
    EXPECT_TRUE(maps.ClearItemSibling(2));
    EXPECT_EQ(lf->SiblingEchoMapItems(), nullptr);
}

// A map has one partner at most, both ways: a link left pointing one way would be
// saved as a pairing of its own and change the pairs when the file is read back.
TEST_F(EchoMapTest, PairingAnewLetsGoOfTheOldPartnersAndNoMapPairsWithItself)
{
    TEchoMapsItems maps;
    EchoMapsFillDefault(maps); // LF-LW, SF-SW
    TEchoMapItems *lf = maps.FindItemByID(1)->EchoMap();
    TEchoMapItems *sf = maps.FindItemByID(2)->EchoMap();
    TEchoMapItems *lw = maps.FindItemByID(3)->EchoMap();
    TEchoMapItems *sw = maps.FindItemByID(4)->EchoMap();
    // Joining 1 and 2 breaks up two pairs, so the former partners 3 and 4 must both end up without
    // one.
    EXPECT_TRUE(maps.SetItemSibling(1, 2));
    EXPECT_EQ(lf->SiblingEchoMapItems(), sf);
    EXPECT_EQ(sf->SiblingEchoMapItems(), lf);
    EXPECT_EQ(lw->SiblingEchoMapItems(), nullptr);
    EXPECT_EQ(sw->SiblingEchoMapItems(), nullptr);
    // The refusal also leaves the existing pair alone; the old partner is not released first.
    EXPECT_FALSE(maps.SetItemSibling(2, 2));
    EXPECT_EQ(sf->SiblingEchoMapItems(), lf);
}

TEST_F(EchoMapTest, ClearAllMapsKeepsEntriesAndSiblings)
{
    TEchoMapsItems maps;
    EchoMapsFillDefault(maps);
    for (int i = 0; i < 4; ++i)
        EchoMapFillAD(*maps.GetItem(i)->EchoMap(), {1, 2, 3});
    // The total runs over the samples of the four maps, 4 times 3.
    EXPECT_EQ(maps.CountAllItemsItemCount(), 12);
    int changes = 0;
    maps.SetOnChanged([&](QObject *) { ++changes; });
    maps.ClearAllItemsEchoMap();
    EXPECT_EQ(maps.CountAllItemsItemCount(), 0);
    ASSERT_EQ(maps.Count(), 4);
    EXPECT_EQ(maps.GetItem(2)->EItemID(), 3);
    EXPECT_EQ(maps.GetItem(2)->CaptionName(), QStringLiteral("LW-EchoMap"));
    // Pairings belong to the entries' maps, which are emptied and not replaced, so the references
    // still hold.
    EXPECT_EQ(maps.GetItem(2)->EchoMap()->SiblingEchoMapItems(), maps.GetItem(0)->EchoMap());
    EXPECT_EQ(changes, 0); // the maps changed, not the set
}

TEST_F(EchoMapTest, CaptionsAreComparedExactly)
{
    TEchoMapsItems maps;
    EchoMapsFillDefault(maps);
    // Only the exact spelling finds the entry; a miss answers null.
    EXPECT_EQ(maps.FindItemByCaptionName(QStringLiteral("lf-echomap")), nullptr);
    EXPECT_EQ(maps.FindItemByCaptionName(QStringLiteral("LF-EchoMap")), maps.GetItem(0));
    EXPECT_TRUE(maps.GetItem(0)->ValueOkValid());
}

TEST_F(EchoMapTest, SetCopyCopiesMapsAndFreeingAMapDropsItsSiblingReference)
{
    // Held by pointer so that the original set can be freed while the copy lives on.
    auto maps = std::make_unique<TEchoMapsItems>();
    EchoMapsFillDefault(*maps);
    EchoMapFillAD(*maps->GetItem(1)->EchoMap(), {8, 9});
    TEchoMapsItems copy;
    copy.Assign(maps.get());
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.GetItem(1)->CaptionName(), QStringLiteral("SF-EchoMap"));
    EXPECT_EQ(copy.GetItem(1)->EchoMap()->Count(), 2);
    // The copy keeps the sibling reference itself: the original's map.
    EXPECT_EQ(copy.GetItem(0)->EchoMap()->SiblingEchoMapItems(), maps->GetItem(2)->EchoMap());
    // Frees the maps that the copy still points to. Each reference has to be reset to null at that
    // moment, or the copy would be left with a dangling pointer.
    maps.reset();
    EXPECT_EQ(copy.GetItem(0)->EchoMap()->SiblingEchoMapItems(), nullptr);
}
