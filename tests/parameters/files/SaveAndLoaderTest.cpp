/*
 * Checks the common base of the loaders: whose device identity and settings it uses, how a loaded
 * identity is compared, and how save and load errors are reported. Identity and settings can be
 * borrowed from outside; the loader notices when a borrowed object is destroyed, and setting null
 * makes it install a fresh one. The remaining tests cover the description of a loaded file, with
 * its change event and valid mark, and dates and times that are formatted as text and read back.
 */
#include "BaseLoadedFileInfoHolder.h"
#include "DateTimeUtils.h"
#include "SaveAndLoaders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the protected error setters to the tests.
class TTestSaveAndLoader : public TSaveAndLoader
{
public:
    using TSaveAndLoader::ResetLoadError;
    using TSaveAndLoader::SetLoadError;
    using TSaveAndLoader::SetSaveError;
};

} // namespace

TEST(SaveAndLoader, FreedBorrowedIdentityIsForgottenAndNothingInstallsAFreshOne)
{
    TSaveAndLoader sl;
    auto owner = std::make_unique<QObject>();
    // Created as a child of owner, so resetting owner deletes it behind the loader's back.
    auto *borrowed = new TDeviceIdentData(owner.get());
    sl.SetDeviceInfo(borrowed);
    EXPECT_EQ(sl.DeviceInfo(), borrowed);
    owner.reset();
    EXPECT_EQ(sl.DeviceInfo(), nullptr);
    // Without an identity of its own to compare with, the check fails instead of reading the freed
    // object.
    EXPECT_FALSE(sl.CheckLoadedDeviceIdentity(sl.LoadedDeviceInfo()));
    sl.SetDeviceInfo(nullptr);
    ASSERT_NE(sl.DeviceInfo(), nullptr);
    // The fresh identity is a child of the loader and is freed along with it.
    EXPECT_EQ(sl.DeviceInfo()->parent(), &sl);
}

TEST(SaveAndLoader, FreedBorrowedSnapshotIsForgotten)
{
    TSaveAndLoader sl;
    auto snapshot = std::make_unique<TMyLocalSettingsInfo>();
    sl.SetLocalSettings(snapshot.get());
    EXPECT_EQ(sl.LocalSettings(), snapshot.get());
    snapshot.reset();
    EXPECT_EQ(sl.LocalSettings(), nullptr);
    // No settings at all and fresh settings answer differently: the match counts as on when the
    // pointer is null and as off with a new object.
    EXPECT_TRUE(sl.MonitoringDeviceInfoIsMatchOn());
    sl.SetLocalSettings(nullptr);
    ASSERT_NE(sl.LocalSettings(), nullptr);
    EXPECT_FALSE(sl.MonitoringDeviceInfoIsMatchOn());
}

TEST(SaveAndLoader, IdentityCheckComparesIdsAndTheHandlerMayOverturnIt)
{
    TSaveAndLoader sl;
    TDeviceIdentData loaded;
    loaded.SetFactoryID(sl.DeviceInfo()->FactoryID());
    loaded.SetTypeID(sl.DeviceInfo()->TypeID());
    EXPECT_TRUE(sl.CheckLoadedDeviceIdentity(&loaded));
    // Adding 1 gives a different ID even at 65535, where the cast wraps it to 0.
    loaded.SetTypeID(uint16_t(sl.DeviceInfo()->TypeID() + 1));
    EXPECT_FALSE(sl.CheckLoadedDeviceIdentity(&loaded));
    loaded.SetTypeID(sl.DeviceInfo()->TypeID());
    // The IDs are equal again here, so the false result can only come from the handler.
    sl.SetOnLoadingDeviceInfoMatching([](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &match) { match = false; });
    EXPECT_FALSE(sl.CheckLoadedDeviceIdentity(&loaded));
    EXPECT_FALSE(sl.CheckLoadedDeviceIdentity(nullptr));
}

TEST(SaveAndLoader, MismatchLoadsWithoutAHandler)
{
    TSaveAndLoader sl;
    // Without a handler the answer stays at its default, which is to go on.
    EXPECT_TRUE(sl.AskLoadedDevicesMismatch());
    sl.SetOnLoadedDeviceInfoMismatch([](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &go) { go = false; });
    EXPECT_FALSE(sl.AskLoadedDevicesMismatch());
}

TEST(SaveAndLoader, SaveAndLoadErrorCodesAreKeptApart)
{
    TTestSaveAndLoader sl;
    int32_t saveEvents = 0;
    // Starts at 1, a code not used below, so -7 at the end proves both that the load error was
    // sent and that the reset sent nothing after it.
    int32_t lastLoadEvent = 1;
    sl.SetOnSaveError([&](QObject *, int32_t) { ++saveEvents; });
    sl.SetOnLoadError([&](QObject *, int32_t code) { lastLoadEvent = code; });
    sl.SetSaveError(-503);
    sl.SetLoadError(-7);
    sl.ResetLoadError(0); // no event
    EXPECT_EQ(sl.LastErrorCodeATSave(), -503);
    EXPECT_EQ(sl.LastErrorCodeATLoad(), 0);
    EXPECT_EQ(saveEvents, 1);
    EXPECT_EQ(lastLoadEvent, -7);
}

TEST(SaveAndLoader, ClearedLoadedIdentityHasNoIdsAndNoAutomaticNames)
{
    TSaveAndLoader sl;
    sl.ClearLoadedDeviceInfo();
    TDeviceIdentData *l = sl.LoadedDeviceInfo();
    EXPECT_FALSE(l->FactoryNameAutoComplementByFactoryID());
    EXPECT_FALSE(l->DeviceTypeNameAutoComplementByDeviceTypeID());
    EXPECT_EQ(l->FactoryID(), 0);
    EXPECT_FALSE(l->Valid());
}

TEST(LoadedFileInfo, SettersNotifyOnlyOnChangeAndMarkValid)
{
    TLoadedFileInfo info;
    int32_t changes = 0;
    info.SetOnChanged([&](QObject *) { ++changes; });
    EXPECT_FALSE(info.ValidOk());
    info.SetTitle(QString()); // equal: nothing
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(info.ValidOk());
    info.SetTitle(QStringLiteral("T"));
    info.SetCreateDate(45000.5);
    info.SetCreateDate(45000.5);
    // The title and the first date count; setting the same date again does not.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(info.ValidOk());

    TLoadedFileInfo copy;
    copy.Assign(&info);
    EXPECT_EQ(copy.Title(), QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(copy.CreateDate(), 45000.5);
    EXPECT_TRUE(copy.ValidOk());

    info.InitValues();
    // Resetting clears the title and the valid mark without a change event, so the count stays at
    // 2.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(info.ValidOk());
    EXPECT_TRUE(info.Title().isEmpty());
}

TEST(SaveAndLoader, FormattedDatesAndTimesReadBack)
{
    TFormatSettings fs;
    // The same settings go to the formatting and the reading call, so the separators written are
    // the ones expected back.
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char('.');
    // A leap day checks the calendar, 17 hours the am/pm forms, and zero milliseconds let the
    // formats with seconds lose nothing.
    const TDateTime when = EncodeDateTime(2024, 2, 29, 17, 5, 9, 0);
    for (const char *f : {"yyyy.mm.dd", "d mmm yyyy", "dd/mm/yyyy", "dddd, d mmmm yyyy", "yyyymmdd", "dd/mm/yy"}) {
        const QString format = QString::fromLatin1(f);
        TDateTime v = 0;
        ASSERT_TRUE(TryStrToDateTimeByFormat(FormatDateTime(format, when, fs), format, fs, v)) << f;
        EXPECT_DOUBLE_EQ(v, DateOf(when)) << f;
    }
    for (const char *f : {"h:mm:ss", "hh:nn:ss", "h:nn:ss ampm", "hh:mm:ss am/pm"}) {
        const QString format = QString::fromLatin1(f);
        TDateTime v = 0;
        ASSERT_TRUE(TryStrToDateTimeByFormat(FormatDateTime(format, when, fs), format, fs, v)) << f;
        // Times are fractions of a day, so 1e-9 allows less than a tenth of a millisecond.
        EXPECT_NEAR(v, TimeOf(when), 1e-9) << f;
    }
    // A failed read must leave the result alone, so this 7 has to survive the empty text, month
    // 13, 30 February and the extra characters at either end.
    TDateTime v = 7;
    for (const char *t : {"", "2024.13.01", "2024.02.30", "x2024.02.01", "2024.02.01 junk"}) {
        EXPECT_FALSE(TryStrToDateTimeByFormat(QString::fromLatin1(t), QStringLiteral("yyyy.mm.dd"), fs, v)) << t;
    }
    EXPECT_EQ(v, 7);
}
