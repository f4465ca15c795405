/*
 * Checks settings objects that hold item IDs and option flags and report changes to registered
 * links and to one handler of their own. A shared log collects the calls of two links and that
 * handler in one list, and a generic check runs a table of setters against it. The other tests
 * cover how a bit ID splits into byte and bit, the notice sent to links before destruction, and
 * which fields Assign takes over.
 */
#include "CompErrorMasksSettings.h"
#include "CompFeFlagsSettings.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Two links and the own handler of one settings object, in one log.
template <class TSettings, class TLink>
struct FlagsSettingsLog
{
    QStringList Lines;
    TLink First;
    TLink Second;

    // The handlers capture this, so the log must stay where it was built; a copy's handlers would
    // write to the original.
    explicit FlagsSettingsLog(TSettings &Settings)
    {
        First.SetOnChanged([this](QObject *) { Lines << QStringLiteral("first"); });
        Second.SetOnChanged([this](QObject *) { Lines << QStringLiteral("second"); });
        First.SetOnBeforeDestroy([this](QObject *) { Lines << QStringLiteral("first destroy"); });
        Second.SetOnBeforeDestroy([this](QObject *) { Lines << QStringLiteral("second destroy"); });
        Settings.RegisterLink(&First);
        Settings.RegisterLink(&Second);
        // A repeated registration must have no effect, otherwise the link's entry would appear
        // twice per change.
        Settings.RegisterLink(&First);
        Settings.SetOnChanged([this](QObject *) { Lines << QStringLiteral("own"); });
    }
};

template <class TSettings>
struct FlagsSettingsSetter
{
    const char *Name;
    std::function<void(TSettings &)> SetCurrent; // the value the settings already have
    // Has to differ from the default: the first call must notify, and the second, with the same
    // value, must not.
    std::function<void(TSettings &)> SetNew;
};

template <class TSettings, class TLink>
void FlagsSettingsCheckSetters(const std::vector<FlagsSettingsSetter<TSettings>> &Setters)
{
    for (const auto &s : Setters) {
        SCOPED_TRACE(s.Name);
        // New for each setter, so SetCurrent meets default values and no earlier setter can have
        // changed them.
        TSettings settings;
        FlagsSettingsLog<TSettings, TLink> log(settings);
        s.SetCurrent(settings);
        EXPECT_TRUE(log.Lines.isEmpty());
        s.SetNew(settings);
        // Links are told in the order of registration, and the object's own handler comes last.
        EXPECT_EQ(log.Lines, QStringList({"first", "second", "own"}));
        log.Lines.clear();
        s.SetNew(settings);
        EXPECT_TRUE(log.Lines.isEmpty());
    }
}

} // namespace

TEST(CompFeFlagsSettings, EachEffectiveChangeSendsOneChange)
{
    using S = TCompFeFlagsSettings;
    // The first lambda of an entry passes the default, so a changed default has to be changed here
    // too. The link type occurs in no function parameter and cannot be deduced, hence the explicit
    // template arguments.
    FlagsSettingsCheckSetters<S, TCompFeFlagsSettingsEventLink>({
        {"DigitID", [](S &s) { s.SetDigitID(-1); }, [](S &s) { s.SetDigitID(3); }},
        {"BitID", [](S &s) { s.SetBitID(-1); }, [](S &s) { s.SetBitID(9); }},
        {"InitAtLoad", [](S &s) { s.SetInitAtLoad(false); }, [](S &s) { s.SetInitAtLoad(true); }},
        {"CheckUsedState", [](S &s) { s.SetCheckUsedState(true); }, [](S &s) { s.SetCheckUsedState(false); }},
        {"CheckEnabledState", [](S &s) { s.SetCheckEnabledState(true); }, [](S &s) { s.SetCheckEnabledState(false); }},
        {"SavedValueModeOn", [](S &s) { s.SetSavedValueModeOn(false); }, [](S &s) { s.SetSavedValueModeOn(true); }},
        {"ImmediatelyRefreshFromEdit", [](S &s) { s.SetImmediatelyRefreshFromEdit(true); },
         [](S &s) { s.SetImmediatelyRefreshFromEdit(false); }},
    });
}

TEST(CompErrorMasksSettings, EachEffectiveChangeSendsOneChange)
{
    using S = TCompErrorMasksSettingsWOnlyBitsItem;
    // BitIndexIDAtByte is the exception among the first lambdas: 9 is not the value held but lies
    // outside 0..7, so it is refused without an event. Setting 4 then starts from no bit.
    FlagsSettingsCheckSetters<S, TCompErrorMasksSettingsEventLink>({
        {"BitID", [](S &s) { s.SetBitID(-1); }, [](S &s) { s.SetBitID(9); }},
        {"ByteIndexID", [](S &s) { s.SetByteIndexID(-1); }, [](S &s) { s.SetByteIndexID(2); }},
        {"BitIndexIDAtByte", [](S &s) { s.SetBitIndexIDAtByte(9); }, [](S &s) { s.SetBitIndexIDAtByte(4); }},
        {"UseCaption", [](S &s) { s.SetUseCaptionValueFromItemsCaptionName(true); },
         [](S &s) { s.SetUseCaptionValueFromItemsCaptionName(false); }},
        {"UseHint", [](S &s) { s.SetUseHintValueFromItemsHitInfo(false); },
         [](S &s) { s.SetUseHintValueFromItemsHitInfo(true); }},
        {"SavedValueModeOn", [](S &s) { s.SetSavedValueModeOn(false); }, [](S &s) { s.SetSavedValueModeOn(true); }},
    });
}

TEST(CompErrorMasksSettings, BitAddressingOverFourBytes)
{
    struct Step
    {
        const char *Name;
        std::function<void(TCompErrorMasksSettingsBase &)> Do;
        // Expected state after the step; -1 in all three means that no bit is chosen.
        int32_t BitID, Byte, Bit;
    };
    // BitID is Byte * 8 + Bit. From 13, byte 1 and bit 5, changing the byte to 3 gives 3 * 8 + 5 =
    // 29, and clearing the bit gives 24. Bytes past 3 and bits past 7 leave 24 in place. Starting
    // from no bit, the part that is not given counts as 0: byte 2 gives 16 and bit 6 gives 6.
    const std::vector<Step> steps = {
        {"BitID 13", [](auto &s) { s.SetBitID(13); }, 13, 1, 5},
        {"byte 3 keeps bit 5", [](auto &s) { s.SetByteIndexID(3); }, 29, 3, 5},
        {"bit 0 keeps byte 3", [](auto &s) { s.SetBitIndexIDAtByte(0); }, 24, 3, 0},
        {"byte 4 is refused", [](auto &s) { s.SetByteIndexID(4); }, 24, 3, 0},
        {"bit 8 is refused", [](auto &s) { s.SetBitIndexIDAtByte(8); }, 24, 3, 0},
        {"no bit", [](auto &s) { s.SetBitID(-1); }, -1, -1, -1},
        {"byte 2 from no bit", [](auto &s) { s.SetByteIndexID(2); }, 16, 2, 0},
        {"bit 6 from no bit", [](auto &s) { s.SetBitID(-1), s.SetBitIndexIDAtByte(6); }, 6, 0, 6},
    };
    // One object goes through all steps, so a step starts from the state the one before it left,
    // and their order matters.
    TCompErrorMasksSettingsWOnlyBitsItem settings;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Do(settings);
        EXPECT_EQ(settings.BitID(), step.BitID);
        EXPECT_EQ(settings.ByteIndexID(), step.Byte);
        EXPECT_EQ(settings.BitIndexIDAtByte(), step.Bit);
    }
}

TEST(CompFlagsSettings, DestructionTellsEachLinkOnce)
{
    QStringList lines;
    {
        // Held by pointer so that the settings can be destroyed while the logs are still there to
        // record it.
        auto fe = std::make_unique<TCompFeFlagsSettings>();
        auto em = std::make_unique<TCompErrorMasksSettingsWOnlyBitsItem>();
        FlagsSettingsLog<TCompFeFlagsSettings, TCompFeFlagsSettingsEventLink> feLog(*fe);
        FlagsSettingsLog<TCompErrorMasksSettingsWOnlyBitsItem, TCompErrorMasksSettingsEventLink> emLog(*em);
        // Sends the notice early; the destructor run by the reset that follows must not send it
        // again.
        fe->BeforeDestroy();
        fe.reset();
        // Here the destructor alone has to send the notice.
        em.reset();
        // Copied out before the block ends, because the logs go with it.
        lines = feLog.Lines + emLog.Lines;
    }
    EXPECT_EQ(lines, QStringList({"first destroy", "second destroy", "first destroy", "second destroy"}));
}

TEST(CompFlagsSettings, AssignCopiesTheListedFieldsOnly)
{
    TCompFeFlagsSettings fe;
    // The values set here all differ from the defaults, so a field that Assign leaves out shows up
    // in the copy.
    fe.SetDigitID(4);
    fe.SetBitID(12);
    fe.SetInitAtLoad(true);
    fe.SetCheckUsedState(false);
    fe.SetCheckEnabledState(false);
    fe.SetSavedValueModeOn(true);
    fe.SetImmediatelyRefreshFromEdit(false);
    TCompFeFlagsSettings feCopy;
    int changes = 0;
    feCopy.SetOnChanged([&](QObject *) { ++changes; });
    feCopy.Assign(&fe);
    // The fields arrive as one change, not as one per field.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(feCopy.DigitID(), 4);
    EXPECT_EQ(feCopy.BitID(), 12);
    EXPECT_TRUE(feCopy.InitAtLoad());
    EXPECT_FALSE(feCopy.CheckUsedState());
    EXPECT_FALSE(feCopy.CheckEnabledState());
    EXPECT_TRUE(feCopy.SavedValueModeOn());
    // Not taken over by Assign: the copy keeps its default true although the source has false. The
    // error mask settings below do the same.
    EXPECT_TRUE(feCopy.ImmediatelyRefreshFromEdit());

    TCompErrorMasksSettingsWOnlyBitsItem em;
    em.SetBitID(30);
    em.SetUseCaptionValueFromItemsCaptionName(false);
    em.SetUseHintValueFromItemsHitInfo(true);
    em.SetImmediatelyRefreshFromEdit(false);
    TCompErrorMasksSettingsWOnlyBitsItem emCopy;
    emCopy.Assign(&em);
    EXPECT_EQ(emCopy.BitID(), 30);
    EXPECT_FALSE(emCopy.UseCaptionValueFromItemsCaptionName());
    EXPECT_TRUE(emCopy.UseHintValueFromItemsHitInfo());
    EXPECT_TRUE(emCopy.ImmediatelyRefreshFromEdit());
    // The object name is fixed by the class and is not the full class name.
    EXPECT_EQ(em.objectName(), "CompErrorMasksSettings");
    EXPECT_EQ(fe.objectName(), "CompFeFlagsSettings");
}
