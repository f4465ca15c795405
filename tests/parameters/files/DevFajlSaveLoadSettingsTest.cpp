/*
 * Checks the settings object that goes with saving and loading device files: its defaults, what it
 * does with unusable input and what a copy carries over. A refused value leaves the earlier one in
 * place, so the checks set a known value first and then read the property back. Version text is
 * taken only while automatic numbering is off, so the switch has to come before the text.
 */
#include "AppVersion.h"
#include "DevFajlSaveLoadSettings.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

TEST(DevFajlSaveLoadSettings, FreshSettingsHaveTheirDefaults)
{
    TDeviceFajlSaveLoadSettings s;
    EXPECT_EQ(s.GetSavedFileType(), sft_NotDefined);
    EXPECT_EQ(s.GetLoadedFileType(), lft_Unknown);
    EXPECT_EQ(s.DefaultFileExt(), QStringLiteral(".xml"));
    EXPECT_EQ(s.DefaultSaveFileType(), dsft_AutoByExt);
    EXPECT_EQ(s.DefaultLoadFileType(), dlft_AutoByExt);
    EXPECT_FALSE(s.CRCCheckSumOn());
    EXPECT_TRUE(s.AutoVersionNum());
    EXPECT_TRUE(s.IncludeVersionNumberOn());
}

TEST(DevFajlSaveLoadSettings, FileTypeOutsideTheRangeLeavesThePreviousOne)
{
    TDeviceFajlSaveLoadSettings s;
    s.SetDefaultSaveFileType(dsft_CSVFile);
    // The value before it is CSV, which is not the default, so a setter that fell back to the
    // default would be noticed too.
    s.SetDefaultSaveFileType(TDefaultSaveFajlTypes(5));
    EXPECT_EQ(s.DefaultSaveFileType(), dsft_CSVFile);
    s.SetDefaultLoadFileType(dlft_TEXTFile);
    s.SetDefaultLoadFileType(TDefaultLoadFajlTypes(9));
    EXPECT_EQ(s.DefaultLoadFileType(), dlft_TEXTFile);
}

TEST(DevFajlSaveLoadSettings, AutomaticVersionIgnoresWrittenText)
{
    TDeviceFajlSaveLoadSettings s;
    s.SetVersionNum(QStringLiteral("1.2"));
    EXPECT_EQ(s.VersionNum(), GetAppFileVersionStr());
    s.SetAutoVersionNum(false);
    // The text written under automatic numbering was dropped, not held back: switching it off
    // shows an empty string and not 1.2.
    EXPECT_EQ(s.VersionNum(), QString());
    s.SetVersionNum(QStringLiteral("1.2"));
    EXPECT_EQ(s.VersionNum(), QStringLiteral("1.2"));
}

TEST(DevFajlSaveLoadSettings, AssignCopiesTheFileChoicesOnly)
{
    TDeviceFajlSaveLoadSettings a;
    a.SetTitle(QStringLiteral("T"));
    a.SetDefaultSaveFileType(dsft_XMLFile);
    a.SetDefaultLoadFileType(dlft_CSVFile);
    a.SetDefaultFileExt(QStringLiteral(".abc"));
    a.SetCRCCheckSumOn(true);
    a.SetAutoVersionNum(false);
    a.SetVersionNum(QStringLiteral("3.0"));
    a.SetSavedFileType(sft_XMLFile);

    TDeviceFajlSaveLoadSettings b;
    b.Assign(&a);
    EXPECT_EQ(b.Title(), QStringLiteral("T"));
    EXPECT_EQ(b.DefaultSaveFileType(), dsft_XMLFile);
    EXPECT_EQ(b.DefaultLoadFileType(), dlft_CSVFile);
    EXPECT_EQ(b.DefaultFileExt(), QStringLiteral(".abc"));
    EXPECT_TRUE(b.CRCCheckSumOn());
    // The source has automatic numbering off and an XML saved type; the copy keeps its own
    // defaults for both.
    EXPECT_TRUE(b.AutoVersionNum());
    EXPECT_EQ(b.GetSavedFileType(), sft_NotDefined);

    TMyComponent other;
    EXPECT_THROW(a.AssignTo(&other), EAssignError);
}
