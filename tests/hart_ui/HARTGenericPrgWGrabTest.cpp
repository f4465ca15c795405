/*
 * Renders the generic, profile and maker-specific programming windows page by page into PNG files.
 * A test takes the target directory from the environment and skips without it, then builds a
 * fixture with one device, puts sample data into it and walks the page tree, grabbing the window
 * after a selection. No picture is compared with anything, so a run proves only that the windows
 * can be built, filled and walked. The tests delete their windows themselves, before the fixture
 * whose engine the windows use goes out of scope.
 */
#include "HartUiTestUtil.h"

#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstGenericPrgWForm.h"
#include "ParameterHolder.h"

#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Pictures of every page for a look by eye: only with VERIMO_GRAB_DIR set
// (run under xvfb-run for real fonts).

namespace {

class TGrabProfilePrgWForm : public THARTGenericProfilePrgWForm
{
public:
    using THARTGenericProfilePrgWForm::THARTGenericProfilePrgWForm;

protected:
    void Init() override
    {
        // The basic pages are added ahead of the base Init, so they already exist when the base
        // does its own set-up.
        for (const char *caption : {"Basic settings", "Basic output"}) {
            QWidget *page = AddBasicPage(QString::fromLatin1(caption));
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new QLabel(QString::fromLatin1(caption)));
            // The stretch takes up the spare height and keeps the label at the top of the page.
            layout->addStretch();
        }
        THARTGenericProfilePrgWForm::Init();
    }
    // Empty overrides: a file action triggered in this window touches no file.
    void SaveDevSettingsToFile() override {}
    void LoadDevSettingsFromFile() override {}
    // Lets members of THARTGenericPrgWForm, such as its Create template, reach the protected
    // overrides.
    friend class THARTGenericPrgWForm;
};

// Item 0 is the root and is left out. A root with three children gives items = 4, so items 1 to 3
// are grabbed as prefix_1.png to prefix_3.png; an empty tree gives 0 and no picture. The count is
// taken once, so a change of mode, which rebuilds the tree, needs a new call.
void GrabEveryItem(THARTGenericPrgWForm *w, const QString &dir, const QString &prefix)
{
    QTreeWidgetItem *root = w->PageTree()->topLevelItem(0);
    const int items = root ? root->childCount() + 1 : 0;
    for (int i = 1; i < items; ++i) {
        w->SelectTreeItem(i);
        // Pending layout and paint events have to run first, or the picture could show the page
        // half set up.
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(QStringLiteral("%1_%2.png").arg(prefix).arg(i)));
    }
}

} // namespace

TEST(HARTGenericPrgWGrab, EveryPage)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    // Saving a picture does not create directories, so the whole path is made here; an existing
    // one is fine.
    QDir().mkpath(dir);
    hartuitest::TPrgWinFixture f(hartuitest::Hart7Key);
    f.Engine->DeviceIdentData()->SetTag(QStringLiteral("TAG7"));
    f.Engine->DeviceIdentData()->SetLongTag(QStringLiteral("A long tag of a HART 7 device"));
    f.Engine->FHARTErrorStr = QStringLiteral("OK!");

    auto *generic = THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(f.Engine, nullptr, 0);
    generic->UpdateDeviceAllFields();
    generic->SetUserSecurityLevel(127);
    generic->RepeatTimerProgress(nullptr, 3725, 3);
    generic->show();
    GrabEveryItem(generic, dir, QStringLiteral("generic"));
    // GrabEveryItem starts at item 1, so the root's own sheet is switched on and grabbed
    // separately as number 0.
    generic->SetRootElemTabSheetOn(true);
    generic->SelectTreeItem(0);
    generic->grab().save(QDir(dir).filePath(QStringLiteral("generic_0.png")));
    delete generic;

    auto *profile = THARTGenericPrgWForm::Create<TGrabProfilePrgWForm>(f.Engine, nullptr, 0);
    profile->setWindowTitle(QStringLiteral("HART Generic Device Programming"));
    profile->SetProfileModeOn(true);
    profile->SetShowProfileModeStateInCaption(true);
    profile->SetDownloadDeviceSettingsButtonOn(true);
    profile->UpdateDeviceAllFields();
    profile->show();
    GrabEveryItem(profile, dir, QStringLiteral("profile_advanced"));
    // True means the basic view. The tree now lists the two pages added in Init, so the second
    // walk writes profile_basic_1 and profile_basic_2.
    profile->SetBasicAdvancedMode(true);
    GrabEveryItem(profile, dir, QStringLiteral("profile_basic"));
    delete profile;
}

TEST(HARTGenericPrgWGrab, MakerPages)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    QDir().mkpath(dir);
    hartuitest::TPrgWinFixture f(hartuitest::Hart5Key, [](hartnettest::TTestNetwork &n, const TDevice &key) {
        return n.AddDevice<THART_OstGeneric>(key);
    });
    f.Sim.Maker = THartSimMaker{};
    TParameterHolder *holder = f.Controller->DeviceParameterHolder();
    for (int number : {1, 2, 3, 97, 98}) {
        TParameterItem *item = holder->Parameters()->AddUsed();
        item->SetParameterNumberID(number);
        // The number is padded to two digits: 1 becomes P01, 97 stays P97. Numbers above 90 go to
        // the pt_Info group, here 97 and 98.
        item->SetNumStr(QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0')));
        item->SetParamGroup(number > 90 ? pt_Info : pt_Normal);
        item->SetValueType(t_pvalue_single);
        item->SetValue(float(number) * 1.5f);
        item->ValueChangeOK();
    }
    auto *w = THARTGenericPrgWForm::Create<THARTOstGenericPrgWForm>(f.Engine, holder, 0);
    w->SetUserSecurityLevel(127);
    w->UpdateDeviceAllFields();
    w->show();
    f.WaitIdle(); // the status read at show
    // Pages are found in the tree by their title, not by a fixed index. Page(0) belongs to the
    // root and needs the root sheet on; the other three are taken with it off.
    for (QWidget *page : {w->ParametersPage(), w->VMTPage(), w->SpecialPage(), w->Page(0)}) {
        w->SetRootElemTabSheetOn(page == w->Page(0));
        for (int i = 0; i < 12; ++i)
            if (w->TreeItemAt(i) && w->TreeItemAt(i)->text(0) == page->windowTitle())
                w->SelectTreeItem(i);
        QCoreApplication::processEvents();
        // Only the first ten characters of the title go into the name, so "Device Identification"
        // would give "Device Ide". Titles that agree that far would share one file.
        w->grab().save(QDir(dir).filePath(QStringLiteral("maker_%1.png").arg(page->windowTitle().left(10).simplified())));
    }
    // The identification page with the identification frame.
    w->SetRootElemTabSheetOn(false);
    for (int i = 0; i < 12; ++i)
        if (w->TreeItemAt(i) && w->TreeItemAt(i)->text(0) == QStringLiteral("Device Identification"))
            w->SelectTreeItem(i);
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(QStringLiteral("maker_ident.png")));
    // Basic mode: the identification frame of the basic page set.
    w->SetProfileModeOn(true);
    w->SetBasicAdvancedMode(true);
    GrabEveryItem(w, dir, QStringLiteral("maker_basic"));
    delete w;
}
