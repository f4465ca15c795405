/*
 * Exercises an echo storage holder through its public calls: map layout and pairing, event order,
 * threshold point edits, copying, load progress and threshold files. The tests build either a bare
 * holder or a fixture whose holder already knows a separately owned descriptor, then judge results
 * by return values, counters raised in handlers, or a log of strings. Those counters and logs
 * stand in for the real listeners, so the order in which handlers run is part of what is checked.
 * Calls that are refused are expected to leave the data unchanged and start no recalculation.
 */
#include "EchoInfoStorageHolder.h"
#include "EchoInfoStorageTestData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using echostoretest::TFixture;

// Ids are one-based while the accessors take a zero-based index, so the map at index 0 carries id
// 1 and the map at index 3 carries id 4.
TEST(EchoInfoStorageHolder, NewHolderHasFourNamedPairedMapsAndEmptyData)
{
    TEchoInfoStorageHolder h;
    const char *captions[4] = {"LF-EchoMap", "SF-EchoMap", "LW-EchoMap", "SW-EchoMap"};
    ASSERT_EQ(h.EchoMaps()->Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(h.EchoMapsItem(i)->EItemID(), i + 1);
        EXPECT_EQ(h.EchoMapsItem(i)->CaptionName(), QString::fromLatin1(captions[i]));
        EXPECT_EQ(h.EchoMap(i)->Count(), 0);
    }
    // Siblings lie two positions apart: LF (0) with LW (2), SF (1) with SW (3). Both directions
    // are checked because a one-sided link would satisfy just half of these lines.
    EXPECT_EQ(h.EchoMap(0)->SiblingEchoMapItems(), h.EchoMap(2));
    EXPECT_EQ(h.EchoMap(2)->SiblingEchoMapItems(), h.EchoMap(0));
    EXPECT_EQ(h.EchoMap(1)->SiblingEchoMapItems(), h.EchoMap(3));
    EXPECT_EQ(h.EchoMap(3)->SiblingEchoMapItems(), h.EchoMap(1));
    EXPECT_EQ(h.EchoList()->Count(), 0);
    EXPECT_EQ(h.ThresholdMap()->Count(), 0);
    EXPECT_EQ(h.InterfaceThresholdMap()->Count(), 0);
    EXPECT_EQ(h.EchoMapParamInfos()->objectName(), QStringLiteral("EchoInfoParameters"));
    EXPECT_EQ(h.ModuleVersionStr(), QStringLiteral("4.7.0"));
    EXPECT_FALSE(h.RefreshFlag());
}

TEST(EchoInfoStorageHolder, MapIndexOutsideZeroToThreeReadsNoneAndIgnoresWrites)
{
    TEchoInfoStorageHolder h;
    TEchoMapItems other;
    // The source needs one sample; if a write with a bad index reached some map, the total count
    // below would rise above zero.
    other.AddNewItem(1.0, 2.0);
    for (int32_t index : {-1, 4}) {
        EXPECT_EQ(h.EchoMap(index), nullptr);
        EXPECT_EQ(h.EchoMapsItem(index), nullptr);
        h.SetEchoMap(index, &other);
    }
    EXPECT_EQ(h.EchoMaps()->CountAllItemsItemCount(), 0);
    // Repeating the write with the last legal index shows that the earlier zero came from the
    // index check and not from an unusable source. It also ties index 3 to the SW accessor.
    h.SetEchoMap(3, &other);
    EXPECT_EQ(h.SWEchoMap()->Count(), 1);
}

// Setting a flag that is already set still reports the set event, while the changed event is tied
// to a real transition. For both events, registered links hear of it before the holder's own
// handler.
TEST(EchoInfoStorageHolder, RefreshFlagEventsGoToLinksFirstAndChangeOnlyOnce)
{
    TEchoInfoStorageHolder h;
    TEchoInfoSHEventLink link;
    QStringList log;
    link.SetOnRefreshFlagChanged([&](QObject *, bool f) { log << QStringLiteral("link changed %1").arg(f); });
    link.SetOnSetRefreshFlag([&](QObject *) { log << QStringLiteral("link set"); });
    h.SetOnRefreshFlagChanged([&](QObject *, bool f) { log << QStringLiteral("own changed %1").arg(f); });
    h.SetOnSetRefreshFlag([&](QObject *) { log << QStringLiteral("own set"); });
    h.SetOnClearRefreshFlag([&](QObject *) { log << QStringLiteral("own clear"); });
    h.RegisterLink(&link);
    // The second registration of the same link must have no effect; otherwise the link entries in
    // the log would appear twice per event.
    h.RegisterLink(&link);
    h.SetRefreshFlag();
    h.SetRefreshFlag();
    EXPECT_TRUE(h.RefreshFlag());
    h.ClearRefreshFlag();
    // Trace: the first set gives changed and set, link before own; the second set gives just the
    // set pair because the flag was already true; the clear gives changed with 0 and then the own
    // clear. The link has no clear handler, so it adds no entry there.
    EXPECT_EQ(log, QStringList({"link changed 1", "own changed 1", "link set", "own set", "link set", "own set",
                                "link changed 0", "own changed 0", "own clear"}));
}

TEST(EchoInfoStorageHolder, RecalcEndsOnlyWhenSomeHandlerStartedIt)
{
    TEchoInfoStorageHolder h;
    int ends = 0;
    h.SetOnEndReCalcThresholdMaps([&](QObject *) { ++ends; });
    // With no start handler anywhere there is nobody to do the work, so the call answers false and
    // the end handler stays silent.
    EXPECT_FALSE(h.StartReCalcThresholdMaps());
    EXPECT_EQ(ends, 0);
    TEchoInfoSHEventLink link;
    int starts = 0;
    link.SetOnStartReCalcThreholdMaps([&](QObject *) { ++starts; });
    h.RegisterLink(&link);
    // A start handler on a link is enough, even though the holder itself has none. The end event
    // then fires once, within the same call.
    EXPECT_TRUE(h.StartReCalcThresholdMaps());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST(EchoInfoStorageHolder, ApplyDescriptorTakesLastLinkAnswerUnlessOwnHandlerIsSet)
{
    TEchoInfoStorageHolder h;
    EXPECT_FALSE(h.ApplyThresholdCurveDescriptorSettingsTo());
    TEchoInfoSHEventLink yes, no;
    yes.SetOnApplyThresholdCurveDescriptorSettingsTo([](QObject *) { return true; });
    no.SetOnApplyThresholdCurveDescriptorSettingsTo([](QObject *) { return false; });
    // Registration order matters here: the link answering true comes first and the one answering
    // false last, so a false result shows that the last answer wins over an earlier true.
    h.RegisterLink(&yes);
    h.RegisterLink(&no);
    EXPECT_FALSE(h.ApplyThresholdCurveDescriptorSettingsTo());
    h.SetOnApplyThresholdCurveDescriptorSettingsTo([](QObject *) { return true; });
    // The own handler's true stands although the last link still answers false.
    EXPECT_TRUE(h.ApplyThresholdCurveDescriptorSettingsTo());
}

// Deleting a mask point does not remove a row; it disables the settings item behind the point and
// asks for a recalculation.
TEST(EchoInfoStorageHolder, DeletingAMaskPointDisablesItsItemButMainPointsStay)
{
    TFixture f;
    TTHSettingsType *user = f.Descriptor->UserSettingsSet();
    TThresholdSettingsItem *mainItem = user->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(0);
    TThresholdSettingsItem *maskItem = user->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(1);
    maskItem->SetEnabled(true);
    TThresholdMapItems *map = f.Holder->ThresholdMap();
    map->AddNewItem(1.0, QString(), 45, 10.0, QString(), 0, 5, mainItem, 1, 1, true, false);
    // This point and the next share one mask item and differ in the editable flag, the eleventh
    // argument, so the refusal of index 2 can only come from that flag.
    map->AddNewItem(2.0, QString(), 45, 10.0, QString(), 0, 5, maskItem, 2, 1, true, false);
    map->AddNewItem(3.0, QString(), 45, 10.0, QString(), 0, 5, maskItem, 2, 1, false, false);
    int recalcs = 0;
    f.Holder->SetOnStartReCalcThreholdMaps([&](QObject *) { ++recalcs; });

    EXPECT_FALSE(f.Holder->DelCurrentThresholdMaskPoint(0, true));
    EXPECT_TRUE(mainItem->Enabled());
    EXPECT_FALSE(f.Holder->DelCurrentThresholdMaskPoint(2, true)); // not editable
    EXPECT_FALSE(f.Holder->DelCurrentThresholdMaskPoint(7, true));
    // Three refusals have happened by now: a main point, a point that is not editable, and index 7
    // in a map of three points. None may trigger a recalculation.
    EXPECT_EQ(recalcs, 0);
    EXPECT_TRUE(f.Holder->DelCurrentThresholdMaskPoint(1, true));
    EXPECT_FALSE(maskItem->Enabled());
    EXPECT_EQ(recalcs, 1);
}

TEST(EchoInfoStorageHolder, PointLockNeedsAnEditablePoint)
{
    TEchoInfoStorageHolder h;
    // The points carry no settings item (nullptr), which shows that locking depends on the point
    // itself and works without a descriptor.
    h.ThresholdMap()->AddNewItem(1.0, QString(), 45, 10.0, QString(), 0, 5, nullptr, 1, 1, true, false);
    h.ThresholdMap()->AddNewItem(2.0, QString(), 45, 10.0, QString(), 0, 5, nullptr, 1, 1, false, false);
    EXPECT_TRUE(h.SetCurrentThresholdPointLockedStateTo(0, true, false));
    EXPECT_TRUE(h.GetCurrentThresholdPointLockedState(0));
    EXPECT_FALSE(h.SetCurrentThresholdPointLockedStateTo(1, true, false));
    EXPECT_FALSE(h.GetCurrentThresholdPointLockedState(1));
    // An index past the two points reads as unlocked, the same answer as for a point that was
    // refused the lock.
    EXPECT_FALSE(h.GetCurrentThresholdPointLockedState(5));
}

TEST(EchoInfoStorageHolder, ResetCopiesTheCalibrationValuesClearsModifiedAndRecalculatesOnce)
{
    TFixture f;
    TTHSettingsType *cal = f.Descriptor->CalSettingsSet();
    TTHSettingsType *user = f.Descriptor->UserSettingsSet();
    TThresholdSettingsItem *calMask = cal->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(2);
    calMask->SetEnabled(true);
    calMask->SetADCValue(321);
    calMask->SetDistCoarse(12);
    calMask->SetDistValue(1.5);
    calMask->SetDistValueUnitStr(QStringLiteral("m"));
    calMask->SetAmplValueUnitCode(9);
    TThresholdSettingsItem *userMask = user->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(2);
    // Set beforehand so that the check below can tell a cleared mark from one that was never set.
    userMask->SetModified(true);
    cal->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->SetADCValue(77);
    int recalcs = 0;
    f.Holder->SetOnStartReCalcThreholdMaps([&](QObject *) { ++recalcs; });

    EXPECT_TRUE(f.Holder->SetResetUserThresholdSetToCalSet());
    // Values of both the main and the mask group are taken over, yet the recalculation is
    // requested once for the whole reset.
    EXPECT_EQ(recalcs, 1);
    EXPECT_TRUE(userMask->Enabled());
    EXPECT_EQ(userMask->ADCValue(), 321);
    EXPECT_EQ(userMask->DistCoarse(), 12);
    EXPECT_DOUBLE_EQ(userMask->DistValue(), 1.5);
    EXPECT_EQ(userMask->DistValueUnitStr(), QStringLiteral("m"));
    EXPECT_EQ(userMask->AmplValueUnitCode(), 9);
    EXPECT_FALSE(userMask->Modified());
    EXPECT_EQ(user->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->ADCValue(), 77);
}

TEST(EchoInfoStorageHolder, DescriptorOperationsAnswerFalseWithoutOrAfterItsDestruction)
{
    TFixture f;
    TThresholdSettingsItems *mask = f.Descriptor->UserSettingsSet()->MaskThresholdSettings()->ThresholdSettingsItems();
    EXPECT_FALSE(f.Holder->IsPossibleAddNewThresholdMaskPoint()); // every mask item in use
    // Adding a mask point reuses a disabled item and does not grow the list, so freeing item 2
    // creates the one place the new point can take.
    mask->GetItem(2)->SetEnabled(false);
    EXPECT_TRUE(f.Holder->IsPossibleAddNewThresholdMaskPoint());
    EXPECT_TRUE(f.Holder->AddToNewThreholdMaskPoint(10, 200, 0, 1.5, false));
    EXPECT_TRUE(mask->GetItem(2)->Enabled());
    // The second argument of the add call, 200, ends up as the ADC value of the reused item.
    EXPECT_EQ(mask->GetItem(2)->ADCValue(), 200);
    // The holder does not own the descriptor, so it can disappear first. The holder must then
    // report null and turn descriptor operations into false or 0 instead of using the old pointer.
    f.Descriptor.reset();
    EXPECT_EQ(f.Holder->ThresholdCurveDescriptorSettings(), nullptr);
    EXPECT_FALSE(f.Holder->IsPossibleAddNewThresholdMaskPoint());
    EXPECT_FALSE(f.Holder->AddToNewThreholdMaskPoint(10, 200, 0, 1.5, false));
    EXPECT_FALSE(f.Holder->SetResetUserThresholdSetToCalSet());
    EXPECT_EQ(f.Holder->SaveToFileOnlyUserThresholdDescriptorSettings(QStringLiteral("/tmp/x.ths"), true, false), 0);
}

TEST(EchoInfoStorageHolder, CopyValuesIntoAHolderLackingAnInfoItemAddsNothing)
{
    TEchoInfoStorageHolder source, target;
    echostoretest::FillHolder(source, 2.0);
    // Taken before the deletion, so this is the count the target has afterwards; a copy that
    // recreated the deleted item would exceed it.
    const int32_t targetItems = target.EchoInfoParameters()->Count() - 1;
    target.EchoInfoParameters()->DelItem(0);
    ASSERT_TRUE(source.CopyValuesTo(&target));
    EXPECT_EQ(target.EchoInfoParameters()->Count(), targetItems);
    // Items are matched by identity and not by position. With base 2.0 the source holds 200 at
    // index 0 and 201 at index 1; the target's first item is the source's second, so it must read
    // 201, where a positional copy would give 200.
    EXPECT_DOUBLE_EQ(target.EchoInfoParameters()->GetItem(0)->Value(), source.EchoInfoParameters()->GetItem(1)->Value());
    EXPECT_EQ(target.EchoList()->Count(), 3);
    EXPECT_EQ(target.EchoMap(3)->Count(), source.EchoMap(3)->Count());
    // The expected numbers follow from FillHolder: width 10 + 3 = 13 for map 3, four threshold
    // points, and a distance of 2.0 + 4.5 = 6.5.
    EXPECT_EQ(target.EchoMap(3)->EchoMapWinInfo()->WidthItemCount(), 13);
    EXPECT_EQ(target.ThresholdMap()->Count(), 4);
    EXPECT_DOUBLE_EQ(target.MDistValue(), 6.5);
    EXPECT_FALSE(source.CopyValuesTo(nullptr));
}

TEST(EchoInfoStorageHolder, NestedProgressBlocksCountOnFromThePreviousBlock)
{
    TEchoInfoStorageHolder h;
    QStringList log;
    h.SetOnLoadStart([&](QObject *) { log << QStringLiteral("start"); });
    // The handler receives the total before the position, but the log writes position/total.
    h.SetOnLoadProgress([&](QObject *, int32_t t, int32_t p) { log << QStringLiteral("%1/%2").arg(p).arg(t); });
    h.SetOnLoadComplete([&](QObject *, int32_t n) { log << QStringLiteral("done %1").arg(n); });
    h.EndLoadProgress(5); // no load open: nothing
    h.BeginLoadProgress(0);
    h.SetLoadProgressTotal(5);
    h.BeginLoadProgress(2);
    h.LoadProgressStep(1);
    h.LoadProgressStep(1);
    h.EndLoadProgress(2);
    h.BeginLoadProgress(3);
    h.LoadProgressStep(1);
    h.EndLoadProgress(3);
    h.EndLoadProgress(5);
    // Steps give 1/5 and 2/5 in the first block and 3/5 in the second, which continues from 2
    // instead of restarting. The second 2/5 falls between the blocks. The second block takes one
    // step of its three, so 5/5 is reached by closing and not by stepping. Completion is reported
    // once, for the outermost block.
    EXPECT_EQ(log, QStringList({"start", "0/5", "1/5", "2/5", "2/5", "3/5", "5/5", "done 5"}));
}

TEST(EchoInfoStorageHolder, ThresholdFileEntryPointsWriteTheUserSetAndRecalculateOnlyAfterAGoodLoad)
{
    QTemporaryDir dir;
    TFixture f;
    echostoretest::FillDescriptor(*f.Descriptor, 3.0);
    int recalcs = 0;
    f.Holder->SetOnStartReCalcThreholdMaps([&](QObject *) { ++recalcs; });
    const QString path = dir.filePath(QStringLiteral("user.ths"));
    EXPECT_EQ(f.Holder->SaveToFileOnlyUserThresholdDescriptorSettings(path, false, false), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The raw bytes are inspected, not a reloaded descriptor, because a reload could not show that
    // the calibration set was left out of the file.
    EXPECT_TRUE(bytes.contains("DataCount=\"1\""));
    EXPECT_TRUE(bytes.contains("<UserSettingsSet"));
    EXPECT_FALSE(bytes.contains("<CalSettingsSet"));

    // A missing file answers 0 and must not recalculate, even though the same arguments do so for
    // a good file below.
    EXPECT_EQ(f.Holder->LoadOnlyThresholdDescriptorSettingsValuesFromFile(dir.filePath(QStringLiteral("no.ths")), true), 0);
    EXPECT_EQ(recalcs, 0);
    EXPECT_EQ(f.Holder->LoadOnlyThresholdDescriptorSettingsValuesFromFile(path, true), 1);
    EXPECT_EQ(recalcs, 1);
}

// Sets the device has not given (the descriptor not valid) are not saved: the file would
// load as the device's thresholds. The holder says why; a valid set saves.
TEST(EchoInfoStorageHolder, AThresholdSetNotValidIsNotSavedAndTheHolderSaysWhy)
{
    QTemporaryDir dir;
    TFixture f;
    const QString path = dir.filePath(QStringLiteral("user.ths"));
    EXPECT_EQ(f.Holder->SaveToFileOnlyUserThresholdDescriptorSettings(path, true, false), 0);
    // A refused save must not leave even an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(f.Holder->LastSaveError().isEmpty());
    // Filling also marks the descriptor valid, which turns the same save call from 0 into 1. The
    // successful save then clears the earlier error text.
    echostoretest::FillDescriptor(*f.Descriptor, 3.0);
    EXPECT_EQ(f.Holder->SaveToFileOnlyUserThresholdDescriptorSettings(path, true, false), 1);
    EXPECT_TRUE(f.Holder->LastSaveError().isEmpty());
}

} // namespace
