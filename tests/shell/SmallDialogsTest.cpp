/*
 * Tests the splash screen, the supported devices, the about box and the program settings window
 * through their public methods. The splash tests call the timer ticks by hand, so steps and fading
 * are counted exactly instead of timed. The device tests build up from one item's name and number
 * lookups, over the list and the loaded catalogue, to the window that shows it.
 */
#include "AboutForm.h"
#include "ModalDialogHelper.h"
#include "ProgramSettingsForm.h"
#include "SplashScreenForms.h"
#include "SupportedDeviceList.h"
#include "SupportedDevicesForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(SplashScreen, DelayStepsAndEventsMode)
{
    TBaseSplashScreenForm splash;
    splash.Delay(700);
    // One step for every 10 of the delay: 700 gives 70 steps.
    EXPECT_EQ(splash.ProgressMaximum(), 70);
    splash.SetEventsModeOn(true);
    splash.show();
    EXPECT_FALSE(splash.StepTimerRunning()); // waits for StepOn
    EXPECT_EQ(splash.ProgressPosition(), 0);
    splash.StepOn();
    // No event loop runs between these calls, so the real timer cannot add a step and the position
    // counts only the ticks made here.
    splash.SplashScreenTimerTick();
    splash.SplashScreenTimerTick();
    EXPECT_EQ(splash.ProgressPosition(), 2);
    EXPECT_TRUE(splash.StepTimerRunning());
    splash.StepOff();
    splash.SplashScreenTimerTick(); // one more step, then it stops
    EXPECT_EQ(splash.ProgressPosition(), 3);
    EXPECT_FALSE(splash.StepTimerRunning());
    splash.StepOn();
    // From position 3, 80 more ticks would lead to 83; the position has to stop at the maximum of
    // 70.
    for (int i = 0; i < 80; ++i)
        splash.SplashScreenTimerTick();
    EXPECT_EQ(splash.ProgressPosition(), 70);
    EXPECT_TRUE(splash.isVisible()); // events mode never closes by the steps
}

TEST(SplashScreen, CloseWaitsForMinimumTimeAndFades)
{
    TBaseSplashScreenForm splash;
    splash.Delay(700);
    splash.SetDelayMinScreenTime(1500);
    splash.SetFadeCloseMode(true);
    splash.SetEventsModeOn(true);
    splash.show();
    splash.CloseWithFadeIfNeed();
    EXPECT_TRUE(splash.CloseWaiting());
    EXPECT_FALSE(splash.Fading());
    // Stands for the end of the minimum time: the waiting close now turns into a fade, and the
    // progress jumps to its end although no step was made.
    splash.MinimumScreenTimeTimerTick();
    EXPECT_TRUE(splash.Fading());
    EXPECT_EQ(splash.ProgressPosition(), 70);
    std::vector<int> alphas{splash.Alpha()};
    // Each tick takes 5 off the alpha, so 255 needs 51 ticks, and the starting value makes 52
    // entries. The bound of 100 ends the loop should the fade never finish.
    while (splash.Fading() && alphas.size() < 100) {
        splash.CloseTimerTick();
        alphas.push_back(splash.Alpha());
        if (alphas.size() == 10) {
            // Ten entries mean nine ticks, an alpha of 210. The refused close must not disturb the
            // fade, or the count below would differ.
            EXPECT_FALSE(splash.close()); // refused while fading
        }
    }
    EXPECT_EQ(alphas.size(), 52u); // 255 then 51 ticks
    EXPECT_EQ(alphas[1], 250);
    EXPECT_EQ(alphas.back(), 0);
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashScreen, SecondCloseRequestFadesAtOnce)
{
    TFormSplashScreen splash;
    splash.SetFadeCloseMode(true);
    splash.show();
    splash.CloseWithFadeIfNeed();
    EXPECT_FALSE(splash.Fading());
    // The first request only waits for the minimum time; asking again cuts that wait short.
    splash.CloseWithFadeIfNeed();
    EXPECT_TRUE(splash.Fading());
}

TEST(SupportedDeviceItem, NameLookups)
{
    TSupportedDeviceItem item;
    const QString maker = item.FactoryName();
    EXPECT_FALSE(maker.isEmpty());
    TSupportedDeviceItem zero;
    zero.SetFactoryID(0);
    // Compared with the name a new item gives, so the test holds whatever the name for number 0
    // is.
    EXPECT_EQ(zero.FactoryName(), maker);
    item.SetTypeID(0x970D);
    EXPECT_EQ(item.TypeName(), "KR700");
    item.SetTypeName("NoSuchType");
    // An unknown name is kept as text and leaves the number alone, while a known one, as below,
    // also sets the number.
    EXPECT_EQ(item.TypeName(), "NoSuchType");
    EXPECT_EQ(item.TypeID(), 0x970D);
    item.SetTypeName("T600");
    EXPECT_EQ(item.TypeID(), 12);
    TSupportedDeviceItem empty;
    empty.SetFactoryName("");
    EXPECT_EQ(empty.DisplayName(), "Device_xxx_yyy");
}

TEST(SupportedDeviceItems, DeleteNotifiesNothing)
{
    TSupportedDeviceItems items;
    TSupportedDeviceItem *item = items.Add();
    int changes = 0;
    item->OnChanged = [&](TSupportedDeviceItem *) { ++changes; };
    items.Insert(0);
    // Inserting in front moves the item from index 0 to 1 but keeps the object, so the pointer and
    // its handler still belong to the entry deleted next.
    EXPECT_EQ(items[1], item);
    items.Delete(1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(items.Count(), 1);
}

TEST(SupportedDeviceListHolder, RefusedCatalogueKeepsTheList)
{
    TSupportedDeviceListHolder holder;
    ASSERT_TRUE(holder.LoadCatalogue());
    // Two ways to fail after a good load: a file that does not exist, and one that exists but is
    // not JSON. Neither may empty or shorten the list loaded before.
    EXPECT_FALSE(holder.LoadCatalogue(QStringLiteral(":/shell/NoSuchFile.json")));
    EXPECT_FALSE(holder.LoadCatalogue(QStringLiteral(":/shell/Device.svg")));
    EXPECT_EQ(holder.SupportedDevices().Count(), 22);
    EXPECT_EQ(holder.SupportedDevices()[19]->TypeID(), 0x970D);
}

TEST(SupportedDevicesWindow, ShowsCatalogueAndDescribesFirst)
{
    TIsmertKeszulekekListaForm form;
    EXPECT_EQ(form.SupportedDeviceListHolder().SupportedDevices().Count(), 22);
    form.show();
    ASSERT_EQ(form.List()->topLevelItemCount(), 22);
    EXPECT_EQ(form.List()->currentItem(), form.List()->topLevelItem(0));
    EXPECT_EQ(form.List()->topLevelItem(0)->text(1), "KL800");
    EXPECT_FALSE(form.ShortText()->text().isEmpty());
    EXPECT_FALSE(form.InfoMemo()->toPlainText().isEmpty());
    EXPECT_FALSE(form.Picture()->pixmap().isNull());
    // The rows run from 0 to 21, so 99 names no device; the description must be cleared, not left
    // showing the previous one.
    form.SelectDevice(99);
    EXPECT_TRUE(form.InfoMemo()->toPlainText().isEmpty());
}

TEST(AboutBox, ShowsGivenTextsAndOpensLinkThroughOpener)
{
    TAboutForm about(nullptr, "2.1.0.7", "2026-12-01");
    EXPECT_EQ(about.VersionText(), "2.1.0.7");
    EXPECT_EQ(about.DateText(), "2026-12-01");
    QUrl opened;
    // Takes the place of the real opener, so the test sees the address and no browser starts.
    about.UrlOpener = [&](const QUrl &u) {
        opened = u;
        return true;
    };
    about.OpenMakerSite();
    EXPECT_EQ(opened, TAboutForm::MakerSite);
}

TEST(ProgramSettings, PagesByAbsoluteIndexNeverByRoot)
{
    TProgramSettingsForm form;
    // The absolute index counts the root as 0 and its children from 1, so index n shows page n -
    // 1. The root and the index past the last child have no page and give -1.
    EXPECT_EQ(form.PageOfAbsoluteIndex(0), -1);
    EXPECT_EQ(form.PageOfAbsoluteIndex(1), 0);
    EXPECT_EQ(form.PageOfAbsoluteIndex(4), 3);
    EXPECT_EQ(form.PageOfAbsoluteIndex(5), -1);
    form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0)->child(3));
    EXPECT_EQ(form.Pages()->currentIndex(), 3);
    // The root has no page of its own, so selecting it leaves the page shown before, 3, in place.
    form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0));
    EXPECT_EQ(form.Pages()->currentIndex(), 3);
    form.show();
    EXPECT_EQ(form.PortChoice()->currentIndex(), 0);
}
