// What a GL200 parameter file adds, without widgets: the file's maker and type, the
// volume table in the hidden pairs P200..P239 on saving and back into the table on
// loading, and the two checks of a loaded file with their statuses.

#include "GL200EngineFixture.h"

#include "GL200ParameterFile.h"
#include "ParameterSaveAndLoaders.h"

#include <gtest/gtest.h>

using namespace gl200test;

namespace {

// The engine's table with aPoints points (level 100 k mm, volume k / 2).
void FillTable(TVMTHolder *aTable, int aPoints)
{
    // The size is set first so that GetItem(k) has an item to write to for each k; three points
    // give (0, 0), (100, 0.5) and (200, 1).
    aTable->SetTableSize(aPoints);
    for (int k = 0; k < aPoints; ++k) {
        aTable->GetItem(k)->SetInputValue(100.0f * k);
        aTable->GetItem(k)->SetOutputValue(0.5f * k);
    }
}

// A second image of the list: what a loaded file holds, before the checks.
struct TLoaded
{
    // A whole second engine serves as the loaded file, so its items carry the same P numbers as
    // the device's and can be changed without touching the device's list.
    TGL200Engine File;
    TParameterItems *Items() const { return File.Params->Parameters(); }
    // Only the items of the file: P00..P99 selected as a save leaves them, the pairs
    // and P21 as given.
    void KeepPairs(int aPairs) const
    {
        // P21 is made to agree with the pairs that stay; a test that needs a mismatch must set P21
        // again after this call.
        File.Set(gl200::VMTPointCountP, float(aPairs));
        for (int p = gl200::VMTPairFirstP; p <= gl200::VMTPairLastP; ++p)
            if (p >= gl200::VMTPairFirstP + 2 * aPairs) {
                // The index is looked up anew for each number, because a Delete shifts the items
                // behind it. With aPairs 2, P200..P203 stay and P204..P239 go; with 20 nothing is
                // deleted.
                const int32_t index = Items()->GetItemIndexByPID(uint16_t(p));
                if (index >= 0)
                    Items()->Delete(index);
            }
    }
};

} // namespace

TEST(GL200ParameterFile, AFileOfEitherMakersGL200MatchesAGL200OfEitherMaker)
{
    struct C
    {
        uint16_t Device, FileMaker, FileType;
        bool Match;
    };
    // Makers 69 and 151 may be mixed freely between device and file. Each failing row differs from
    // the first one in a single value: the file's maker, the file's type or the device.
    for (const C &c : {C{69, 69, 236, true}, C{69, 151, 236, true}, C{151, 69, 236, true}, C{151, 151, 236, true},
                       C{69, 70, 236, false}, C{69, 69, 235, false}, C{70, 69, 236, false}}) {
        EXPECT_EQ(gl200::ParameterFileMatchesDevice(c.Device, c.FileMaker, c.FileType), c.Match)
            << c.Device << " " << c.FileMaker << " " << c.FileType;
    }
}

TEST(GL200ParameterFile, SavingPutsTheTableIntoThePairsInUseAndLeavesNoMarkAfterwards)
{
    struct C
    {
        int Points;
        float P21;
        // The expected number of pairs follows P21 and not the table: the last row has three
        // points, but P21 at 0 leaves no pair in use.
        int UsedPairs;
    };
    // A full table fills P200..P239 exactly; with P21 at 0 no pair goes to the file.
    for (const C &c : {C{20, 20, 20}, C{3, 3, 3}, C{3, 0, 0}}) {
        SCOPED_TRACE(c.Points);
        TGL200Engine device;
        TParameterItems *items = device.Params->Parameters();
        FillTable(device.Engine->VMTTable(), c.Points);
        device.Set(gl200::VMTPointCountP, c.P21);
        // P21 must already hold its value here, since it decides how many pairs are taken into
        // use.
        gl200::PutVMTIntoParameters(device.Engine->VMTTable(), items);
        for (int p = gl200::VMTPairFirstP; p <= gl200::VMTPairLastP; ++p) {
            // Each point takes two numbers, so three pairs mean P200..P205 in use and P206 as the
            // first one left out.
            const bool inUse = p < gl200::VMTPairFirstP + 2 * c.UsedPairs;
            EXPECT_EQ(device.P(p)->Used(), inUse) << p;
            EXPECT_EQ(device.P(p)->CheckedForDownloadUpload(), inUse) << p;
        }
        // Without a pair k would be -1 and the number below would be P198, outside the pairs. With
        // 20 pairs k is 19, so P238 holds 1900 and P239 holds 9.5.
        if (c.UsedPairs > 0) {
            const int k = c.UsedPairs - 1;
            EXPECT_FLOAT_EQ(device.Value(gl200::VMTPairFirstP + 2 * k), 100.0f * k);
            EXPECT_FLOAT_EQ(device.Value(gl200::VMTPairFirstP + 2 * k + 1), 0.5f * k);
        }
        EXPECT_TRUE(device.P(gl200::VMTPointCountP)->CheckedForDownloadUpload());

        gl200::ClearVMTPairsAfterSave(items);
        // The mark must be gone from the whole list, P21 included, or a later transfer would find
        // items still marked by the save.
        for (int i = 0; i < items->Count(); ++i)
            EXPECT_FALSE(items->GetItem(i)->CheckedForDownloadUpload()) << items->GetItem(i)->ParameterNumberID();
        for (int p = gl200::VMTPairFirstP; p <= gl200::VMTPairLastP; ++p) {
            EXPECT_FALSE(device.P(p)->Used()) << p;
            EXPECT_FALSE(device.P(p)->Checked()) << p;
        }
    }
}

TEST(GL200ParameterFile, TheTableIsRebuiltFromP21AndThePairsWithAtMostTwentyPoints)
{
    struct C
    {
        float P21;
        bool Filled;
        int Points;
    };
    // Zero, a negative number and NAN all count as no table; 3.7 is cut to 3 and 25 is limited to
    // 20.
    for (const C &c : {C{0, false, 0}, C{-3, false, 0}, C{NAN, false, 0}, C{3.7f, true, 3}, C{25, true, 20}}) {
        SCOPED_TRACE(c.P21);
        TGL200Engine device;
        // The table starts with five points, so the rows that expect no points also show that the
        // old table is emptied and not kept.
        FillTable(device.Engine->VMTTable(), 5);
        // All twenty pairs get values whatever P21 says, so only P21 can limit the result. With
        // 3.7 the pair k = 3 (P206 = 30, P207 = 3) is left out.
        for (int k = 0; k < 20; ++k) {
            device.Set(gl200::VMTPairFirstP + 2 * k, 10.0f * k);
            device.Set(gl200::VMTPairFirstP + 2 * k + 1, 1.0f * k);
        }
        device.Set(gl200::VMTPointCountP, c.P21);
        TVMTHolder *table = device.Engine->VMTTable();
        EXPECT_EQ(gl200::FillVMTFromParameters(device.Params->Parameters(), table, QStringLiteral("mm"),
                                               QStringLiteral("m3")),
                  c.Filled);
        // The loop below reads c.Points items, so a wrong size has to end the test here.
        ASSERT_EQ(table->GetTableSize(), c.Points);
        for (int k = 0; k < c.Points; ++k) {
            EXPECT_FLOAT_EQ(table->GetItem(k)->InputValue(), 10.0f * k);
            EXPECT_FLOAT_EQ(table->GetItem(k)->OutputValue(), 1.0f * k);
            EXPECT_EQ(table->GetItem(k)->InputDimStr(), QStringLiteral("mm"));
            EXPECT_EQ(table->GetItem(k)->OutputDimStr(), QStringLiteral("m3"));
            EXPECT_TRUE(table->GetItem(k)->ValueOkValid());
        }
    }
}

TEST(GL200ParameterFile, TheAfterLoadCheckGivesEachItemItsStatus)
{
    // P05 with both limits, P06 with its minimum only, P08 editable by the service
    // user only; the file's P21 matches its two pairs.
    struct C
    {
        const char *Name;
        int P;
        float Value;
        bool TextInFile;
        int Status;
        bool Selected;
        // Kept apart from Selected: an item the user may not edit is deselected without failing
        // the file, while a value outside its limits or of the wrong type does both.
        bool Passes;
    };
    const C cases[] = {
        {"within limits", 5, 3000, false, pstOk, true, true},
        {"above an enabled maximum", 5, 40000, false, pstTooHigh, false, false},
        {"below an enabled minimum", 5, 10, false, pstTooLow, false, false},
        {"above a disabled maximum, below an enabled minimum", 6, -5, false, pstTooLow, false, false},
        {"not the user's to edit", 8, 1, false, pstReadOnly, false, true},
        {"text for a number", 5, 3000, true, pstTypeNotMatch, false, false},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.Name);
        TGL200Engine device;
        // The limits go on the device's items, not on the file's: 40000 and 10 are judged against
        // the device's 100 to 30000.
        device.P(5)->SetMaxValue(30000);
        device.P(5)->SetMaxValueCheck(true);
        device.P(5)->SetMinValue(100);
        device.P(5)->SetMinValueCheck(true);
        device.P(6)->SetMaxValue(10);
        device.P(6)->SetMaxValueCheck(false);
        device.P(6)->SetMinValue(0);
        device.P(6)->SetMinValueCheck(true);
        device.P(8)->SetSecurityLevel(0x40);
        TLoaded loaded;
        loaded.KeepPairs(2);
        // P05 gets a permitted value in each row, so that the rows about P06 and P08 cannot fail
        // because of it.
        loaded.File.Set(5, 3000);
        TParameterItem *item = loaded.File.P(c.P);
        // The number stays the same 3000 as in the first row, so the type alone makes the
        // difference.
        if (c.TextInFile)
            item->SetValueType(t_pvalue_string);
        item->AssignValueFromDevice(c.Value);
        const bool passed =
            gl200::CheckLoadedAfterLoad(device.Params->Parameters(), loaded.Items(), UserSecurityLevel_Normal);
        EXPECT_EQ(passed, c.Passes);
        EXPECT_EQ(item->StatusIndex(), c.Status);
        EXPECT_EQ(item->Checked(), c.Selected);
        // The pairs are hidden items: always taken.
        EXPECT_TRUE(loaded.File.P(gl200::VMTPairFirstP + 3)->Checked());
        // P203 is the last item KeepPairs(2) leaves. It must be taken even in the rows where the
        // tested item fails.
        EXPECT_EQ(loaded.File.P(gl200::VMTPairFirstP + 3)->StatusIndex(), pstOk);
    }
}

TEST(GL200ParameterFile, BothChecksFailWhenP21DoesNotCountThePairs)
{
    struct C
    {
        int Pairs;
        float P21;
        bool Passes;
    };
    for (const C &c : {C{2, 2, true}, C{2, 3, false}, C{0, 0, true}, C{0, 1, false}, C{20, 20, true}}) {
        SCOPED_TRACE(testing::Message() << c.Pairs << " pairs, P21 " << c.P21);
        TGL200Engine device;
        TLoaded loaded;
        loaded.KeepPairs(c.Pairs);
        // This must follow KeepPairs, which has just set P21 to the true count; in the other order
        // the row with 2 pairs and P21 at 3 would pass.
        loaded.File.Set(gl200::VMTPointCountP, c.P21);
        int progress = 0;
        EXPECT_EQ(gl200::CheckLoadedAfterLoad(device.Params->Parameters(), loaded.Items(), UserSecurityLevel_Normal,
                                              [&](int32_t aTotal, int32_t aPosition) {
                                                  EXPECT_EQ(aTotal, loaded.Items()->Count());
                                                  progress = aPosition;
                                              }),
                  c.Passes);
        // The last reported position equals the count, also in the failing rows, so a mismatch
        // does not stop the check halfway.
        EXPECT_EQ(progress, loaded.Items()->Count());
        EXPECT_EQ(gl200::CheckLoadedBeforeApply(device.Params->Parameters(), loaded.Items()), c.Passes);
    }
}

TEST(GL200ParameterFile, TheBeforeApplyCheckRefusesWhatTheDeviceCannotTake)
{
    struct C
    {
        const char *Name;
        // Both the expected status and the choice of which fault is set up below.
        int Status;
    };
    for (const C &c : {C{"unknown to the device", pstNotFound}, C{"read-only on the device", pstReadOnly},
                       C{"above the device's maximum", pstTooHigh}}) {
        SCOPED_TRACE(c.Name);
        TGL200Engine device;
        TLoaded loaded;
        loaded.KeepPairs(1);
        // The first check must pass before the fault is brought in, so that the refusal further
        // down can only come from the second check.
        ASSERT_TRUE(
            gl200::CheckLoadedAfterLoad(device.Params->Parameters(), loaded.Items(), UserSecurityLevel_Service));
        TParameterItem *item = loaded.File.P(5);
        ASSERT_TRUE(item->Checked());
        if (c.Status == pstNotFound)
            item->SetParameterNumberID(150);
        else if (c.Status == pstReadOnly)
            device.P(5)->SetReadOnlyParameter(true);
        else {
            // The limit appears only after the first check has passed, and 200 then lies above the
            // device's 100.
            device.P(5)->SetMaxValue(100);
            device.P(5)->SetMaxValueCheck(true);
            item->AssignValueFromDevice(200);
        }
        EXPECT_FALSE(gl200::CheckLoadedBeforeApply(device.Params->Parameters(), loaded.Items()));
        EXPECT_EQ(item->StatusIndex(), c.Status);
    }
}

TEST(GL200ParameterFile, OnlyUsedSelectedWritableItemsAreMarkedForTheDownload)
{
    TGL200Engine device;
    TParameterItems *items = device.Params->Parameters();
    for (int i = 0; i < items->Count(); ++i)
        items->GetItem(i)->SetChecked(false);
    // P05 alone meets all the conditions. P06 is selected but read-only, and P07 is selected but
    // not used.
    device.P(5)->SetChecked(true);
    device.P(6)->SetChecked(true);
    device.P(6)->SetReadOnlyParameter(true);
    device.P(7)->SetChecked(true);
    device.P(7)->SetUsed(false);
    // P09 is not selected but carries a mark from before, which MarkForDownload has to remove and
    // leave out of its count.
    device.P(9)->SetCheckedForDownloadUpload(true);
    EXPECT_EQ(gl200::MarkForDownload(items), 1);
    EXPECT_TRUE(device.P(5)->CheckedForDownloadUpload());
    for (int p : {6, 7, 9})
        EXPECT_FALSE(device.P(p)->CheckedForDownloadUpload()) << p;
}
