/*
 * Checks how the profile window changes between its basic and advanced views and what depends on
 * that: the page tree, the item remembered for each view, the caption, the buttons and the level
 * dialog. A test subclass adds two basic pages and counts the hooks it overrides; the fixture
 * makes a fresh window for each test and deletes it. Tests set state through setters and clicks,
 * then read the tree and the page controls. Tree items count the root as 0, so item 1 is the first
 * page, while the page controls start at 0.
 */
#include "HartUiTestUtil.h"

#include "HARTGenericProfilePrgWForm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace hartuitest;

namespace {

// The profile window with two basic pages and counted hooks.
class TTestProfilePrgWForm : public THARTGenericProfilePrgWForm
{
public:
    using THARTGenericProfilePrgWForm::THARTGenericProfilePrgWForm;
    int Saves = 0, Loads = 0, Begins = 0, Ends = 0, ProfileUpdates = 0, Refreshes = 0;
    // Each switch through the hook: the mode before it and the mode asked for.
    QList<std::pair<bool, bool>> Switches;

protected:
    void Init() override
    {
        // Added before the base Init, so that the base set-up already finds both basic pages.
        AddBasicPage(QStringLiteral("Basic settings"));
        AddBasicPage(QStringLiteral("Basic output"));
        THARTGenericProfilePrgWForm::Init();
    }
    // This hook and the four after it only count and do not call the base, so the file operations
    // do no file work in these tests.
    void SaveDevSettingsToFile() override { ++Saves; }
    void LoadDevSettingsFromFile() override { ++Loads; }
    void OnLoadFileUpdateBegin() override { ++Begins; }
    void OnLoadFileUpdateEnd() override { ++Ends; }
    void UpdateProfileFields() override { ++ProfileUpdates; }
    void RefreshAllParameterItems() override { ++Refreshes; }
    void DoProfileSwitch(bool aToBasic) override
    {
        // The mode is noted before the base call, because that call changes it.
        Switches.append({BasicAdvancedMode(), aToBasic});
        THARTGenericProfilePrgWForm::DoProfileSwitch(aToBasic);
    }
    friend class THARTGenericPrgWForm;
};

// Engine belongs to the base, which is built before W and destroyed after it, so the window never
// outlives the engine it uses.
struct TProfileFixture : TPrgWinFixture
{
    TTestProfilePrgWForm *W = THARTGenericPrgWForm::Create<TTestProfilePrgWForm>(Engine, nullptr, 0);
    ~TProfileFixture() { delete W; }
};

// Lists the direct children of the first top-level item, in order and without the root's own text.
// The tree must have that item, as it is not checked for null.
QStringList TreeChildren(QTreeWidget *tree)
{
    QStringList out;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        out << root->child(i)->text(0);
    return out;
}

} // namespace

TEST(HARTGenericProfilePrgWForm, CreatedAdvancedWithoutProfileModeAndWithoutCalibrationAtLevel17)
{
    TProfileFixture f;
    EXPECT_FALSE(f.W->ProfileModeOn());
    EXPECT_FALSE(f.W->BasicAdvancedMode());
    // isHidden is asked instead of isVisible: the window is never shown here, so isVisible would
    // be false for its children whatever their setting.
    EXPECT_TRUE(f.W->ProfileSwitchGomb()->isHidden());
    EXPECT_TRUE(f.W->RefreshGomb()->isHidden());
    EXPECT_EQ(f.W->SystemCalculationMode(), 1);
    EXPECT_EQ(TreeChildren(f.W->PageTree()), QStringList({"Device Identification", "Sensor Info", "Output and PV"}));
}

TEST(HARTGenericProfilePrgWForm, CalibrationListedOnlyAboveLevel50)
{
    TProfileFixture f;
    // 50 and 51 are the two sides of the limit. Going back to 17 below checks that the page is
    // also taken out again.
    f.W->SetUserSecurityLevel(50);
    EXPECT_FALSE(TreeChildren(f.W->PageTree()).contains("Calibration"));
    f.W->SetUserSecurityLevel(51);
    EXPECT_TRUE(TreeChildren(f.W->PageTree()).contains("Calibration"));
    EXPECT_EQ(f.W->StatusPanelText(THARTGenericPrgWForm::sp_UserLevel), QStringLiteral("SuU"));
    f.W->SetUserSecurityLevel(17);
    EXPECT_FALSE(TreeChildren(f.W->PageTree()).contains("Calibration"));
}

// A level that lists or unlists the calibration page rebuilds the tree: the user stays
// on the page they are on in either view, and the advanced view comes back to its page.
TEST(HARTGenericProfilePrgWForm, ALevelThatChangesTheTreeLeavesTheUserOnTheirPage)
{
    TProfileFixture f;
    f.W->SetProfileModeOn(true);
    QWidget *output = f.W->Page(THARTGenericPrgWForm::pg_OutputAndPV);
    f.W->PageTree()->setCurrentItem(
        f.W->PageTree()->findItems(QStringLiteral("Output and PV"), Qt::MatchExactly | Qt::MatchRecursive).front());
    ASSERT_EQ(f.W->PageControl()->currentWidget(), output);
    // Each step crosses the limit of 50 and so rebuilds the tree: 60 adds the calibration page, 17
    // removes it, 127 adds it again.
    for (uint8_t level : {60, 17, 127}) {
        SCOPED_TRACE(int(level));
        f.W->SetUserSecurityLevel(level);
        EXPECT_EQ(f.W->PageControl()->currentWidget(), output);
        EXPECT_EQ(f.W->PageTree()->currentItem()->text(0), QStringLiteral("Output and PV"));
    }
    f.W->ProfileSwitchClick(); // basic view, second page
    f.W->SelectTreeItem(2);
    // The level is still 127 from the first loop, so 17 and then 60 cross the limit again, this
    // time with the basic view open.
    for (uint8_t level : {17, 60}) {
        SCOPED_TRACE(int(level));
        f.W->SetUserSecurityLevel(level);
        EXPECT_EQ(f.W->BasicPageControl()->currentIndex(), 1);
        EXPECT_EQ(f.W->PageTree()->currentItem()->text(0), QStringLiteral("Basic output"));
    }
    f.W->ProfileSwitchClick();
    EXPECT_EQ(f.W->PageControl()->currentWidget(), output);
}

TEST(HARTGenericProfilePrgWForm, SwitchingBasicAdvancedBasicRestoresEachModesItem)
{
    TProfileFixture f;
    f.W->SetProfileModeOn(true);
    EXPECT_FALSE(f.W->ProfileSwitchGomb()->isHidden());
    EXPECT_EQ(f.W->ProfileSwitchGomb()->text(), QStringLiteral("Basic")); // leads to basic mode
    f.W->SelectTreeItem(3); // "Output and PV"
    f.W->ProfileSwitchClick();
    ASSERT_TRUE(f.W->BasicAdvancedMode());
    EXPECT_EQ(f.W->ProfileSwitchGomb()->text(), QStringLiteral("Advanced"));
    EXPECT_EQ(TreeChildren(f.W->PageTree()), QStringList({"Basic settings", "Basic output"}));
    // The basic pages share one page of the main page control and are told apart by
    // BasicPageControl inside it.
    EXPECT_EQ(f.W->PageControl()->currentWidget(), f.W->ProfileModePage());
    // The basic view has not been used yet, so it starts on its first page.
    EXPECT_EQ(f.W->SelectedTreeItemIndex(), 1);
    f.W->SelectTreeItem(2);
    EXPECT_EQ(f.W->BasicPageControl()->currentIndex(), 1);
    EXPECT_EQ(f.W->CaptionPanel()->text(), QStringLiteral("Basic output"));
    // A lower bound only: the switch must update the fields, but how often is left open. The same
    // holds for Refreshes below.
    EXPECT_GE(f.W->ProfileUpdates, 1);

    f.W->ProfileSwitchClick();
    ASSERT_FALSE(f.W->BasicAdvancedMode());
    EXPECT_EQ(f.W->ProfileSwitchGomb()->text(), QStringLiteral("Basic"));
    // Item 3, left when the basic view opened, is selected again. The last switch below does the
    // same for item 2 of the basic view.
    EXPECT_EQ(f.W->SelectedTreeItemIndex(), 3);
    EXPECT_EQ(f.W->PageControl()->currentIndex(), THARTGenericPrgWForm::pg_OutputAndPV);
    EXPECT_GE(f.W->Refreshes, 1);

    f.W->ProfileSwitchClick();
    EXPECT_EQ(f.W->SelectedTreeItemIndex(), 2);
    EXPECT_EQ(f.W->BasicPageControl()->currentIndex(), 1);
}

TEST(HARTGenericProfilePrgWForm, ARememberedItemBeyondTheRebuiltTreeSelectsItem1)
{
    TProfileFixture f;
    f.W->SetProfileModeOn(true);
    // The basic tree has items 0 to 2, the root and two pages, so 9 cannot be selected and item 1
    // takes its place.
    f.W->SetLastItemIndexATBasicMode(9);
    f.W->SetBasicAdvancedMode(true);
    EXPECT_EQ(f.W->SelectedTreeItemIndex(), 1);
    EXPECT_EQ(f.W->BasicPageControl()->currentIndex(), 0);
}

TEST(HARTGenericProfilePrgWForm, WithProfileModeOffTheSwitchIsHiddenAndInert)
{
    TProfileFixture f;
    // Making the switch visible is not enough: without profile mode it stays hidden.
    f.W->SetProfileModeSwitchVisible(true);
    EXPECT_TRUE(f.W->ProfileSwitchGomb()->isHidden());
    f.W->ProfileSwitchClick();
    EXPECT_FALSE(f.W->BasicAdvancedMode());
    f.W->SetProfileModeOn(true);
    f.W->SetBasicAdvancedMode(true);
    // Turning profile mode off while the basic view is open must also lead back to an advanced
    // page, since the hidden button offers no way out.
    f.W->SetProfileModeOn(false);
    EXPECT_FALSE(f.W->BasicAdvancedMode());
    EXPECT_NE(f.W->PageControl()->currentWidget(), f.W->ProfileModePage());
    EXPECT_TRUE(f.W->ProfileSwitchGomb()->isHidden());
}

TEST(HARTGenericProfilePrgWForm, CaptionCarriesTheModeAndLosesItWhenTheDisplayIsOff)
{
    TProfileFixture f;
    // The title already carries a mark, so turning the display on must not add a second one.
    f.W->setWindowTitle(QStringLiteral("Dev [Advanced Mode]"));
    f.W->SetProfileModeOn(true);
    f.W->SetShowProfileModeStateInCaption(true);
    EXPECT_EQ(f.W->windowTitle(), QStringLiteral("Dev [Advanced Mode]"));
    f.W->SetBasicAdvancedMode(true);
    EXPECT_EQ(f.W->windowTitle(), QStringLiteral("Dev [Basic Mode]"));
    f.W->SetShowProfileModeStateInCaption(false);
    // Only the bracketed mark is removed; the space before it stays in the title.
    EXPECT_EQ(f.W->windowTitle(), QStringLiteral("Dev "));
}

TEST(HARTGenericProfilePrgWForm, NestedLoadSectionsRunEachHookOnce)
{
    TProfileFixture f;
    f.W->EndLoadFileUpdate(); // unmatched: nothing
    // The nesting depth runs 1, 2, 1, 0: the begin hook belongs to the first step and the end hook
    // to the last. The unmatched end above must leave the depth at zero, or the counts would be
    // off.
    f.W->BeginLoadFileUpdate();
    f.W->BeginLoadFileUpdate();
    EXPECT_TRUE(f.W->IsLoadFileUpdating());
    f.W->EndLoadFileUpdate();
    EXPECT_EQ(f.W->Ends, 0);
    f.W->EndLoadFileUpdate();
    EXPECT_FALSE(f.W->IsLoadFileUpdating());
    EXPECT_EQ(f.W->Begins, 1);
    EXPECT_EQ(f.W->Ends, 1);
}

TEST(HARTGenericProfilePrgWForm, FileActionsRunTheFileOperations)
{
    TProfileFixture f;
    f.W->LoadFromFileAction()->trigger();
    f.W->SaveToFileAction()->trigger();
    EXPECT_EQ(f.W->Loads, 1);
    EXPECT_EQ(f.W->Saves, 1);
}

TEST(HARTGenericProfilePrgWForm, RefreshButtonFollowsItsTwoSettings)
{
    TProfileFixture f;
    f.W->SetDownloadDeviceSettingsButtonOn(true);
    EXPECT_FALSE(f.W->RefreshGomb()->isHidden());
    // One setting governs whether the button is shown, the other whether it can be pressed;
    // turning on the first leaves the second off.
    EXPECT_FALSE(f.W->RefreshGomb()->isEnabled());
    f.W->SetDownloadDeviceSettingsButtonEnabled(true);
    EXPECT_TRUE(f.W->RefreshGomb()->isEnabled());
}

TEST(HARTGenericProfilePrgWForm, LevelDialogOpensByKeyOnlyWhenEnabledAndInAdvancedMode)
{
    TProfileFixture f;
    f.W->show();
    f.W->activateWindow();
    // Key shortcuts work only in the active window, so the test waits for that before pressing
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.W));
    const struct { bool Enabled; bool Basic; bool Opens; } cases[] = {
        {false, false, false}, {true, true, false}, {true, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Enabled << c.Basic);
        f.W->SetProfileModeOn(true);
        f.W->SetBasicAdvancedMode(c.Basic);
        f.W->SetEnabledUserSecurityLevelChange(c.Enabled);
        QString title;
        // The dialog would open inside the key press: the driver's first look finds it.
        auto ran = testutil::DriveNextModal([&](QDialog *d) { title = d->windowTitle(); }, 0);
        QTest::keyClick(f.W, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
        // False when no dialog was found, which is what the first two rows expect.
        EXPECT_EQ(*ran, c.Opens);
        if (c.Opens) {
            EXPECT_EQ(title, QStringLiteral("Enter the service mode..."));
        }
        // The driver only reads the title and enters nothing, so the level must be unchanged even
        // where the dialog opened.
        EXPECT_EQ(f.W->UserSecurityLevel(), 17);
    }
}

TEST(HARTGenericProfilePrgWForm, TheSwitchButtonGoesThroughTheDerivedWindowsHookOnlyInProfileMode)
{
    TProfileFixture f;
    // Without profile mode the click ends before the hook, so nothing is recorded.
    f.W->ProfileSwitchClick();
    EXPECT_TRUE(f.W->Switches.isEmpty());
    f.W->SetProfileModeOn(true);
    f.W->ProfileSwitchGomb()->click();
    f.W->ProfileSwitchGomb()->click();
    // The pairs hold the old mode and the requested one, true being basic: first from advanced to
    // basic, then back.
    const QList<std::pair<bool, bool>> expected{{false, true}, {true, false}};
    EXPECT_EQ(f.W->Switches, expected);
    EXPECT_FALSE(f.W->BasicAdvancedMode());
}
