// Every window a device of an example file opens from the device list (programming with
// each of its pages, measurement, trend, status, echo diagram, markers, recording and
// calibration) opens wholly on a 1280x900 and on a 1024x768 screen with its title bar on
// it, clear of the main window's menu and button bars (the device list's too, the main
// window at the size the program gives it) where the screen has room (at its least size),
// and none of its labels, buttons or groups shows its text or its rows cut, nor any scroll
// bar out of sight (a page opened from the tree in either view shows from its top); so it
// stays after its first read, after its Refresh and when shown again where the user left
// it over the bars. The status window is offered exactly for the devices that have one. The
// test runs on an offscreen screen of either size (ctest sets them up; see CMakeLists.txt).

#include "AcceptanceFixture.h"

#include "DevHartGeneric.h"
#include "GenericMeasWForm.h"
#include "ModalDialogHelper.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <set>

namespace windowfittest {

using namespace acceptance;

// The screens the windows must fit, and what a window manager adds around a window.
constexpr QSize Screens[] = {{1280, 900}, {1024, 768}};
QSize Screen;
constexpr QMargins Frame{4, 30, 4, 4};

// Cuts known and still open, named so that the rest of their windows stays held: the
// example file, a part of the window's description and of the widget's.
struct TOpenCut
{
    const char *File;
    const char *Window;
    const char *Widget;
};
constexpr TOpenCut OpenCuts[] = {
};
std::string CurrentFile;

bool IsOpenCut(const QString &aWindow, const QString &aWidget)
{
    for (const TOpenCut &c : OpenCuts)
        if (CurrentFile == c.File && aWindow.contains(QLatin1String(c.Window)) && aWidget.contains(QLatin1String(c.Widget)))
            return true;
    return false;
}

QString Describe(const QWidget *aWidget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(aWidget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(aWidget))
        text = button->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(aWidget))
        text = group->title();
    return QStringLiteral("%1 \"%2\" (%3) %4x%5")
        .arg(QString::fromLatin1(aWidget->metaObject()->className()), text.left(60), aWidget->objectName())
        .arg(aWidget->width())
        .arg(aWidget->height());
}

// Where a widget sits: on the window itself, in the content of a scroll area (reached by
// scrolling, so held only inside that content: its root is returned), or in a part of a
// compound widget that draws it itself (an item view's cell, which is not held).
enum class TPlace { Window, ScrollContent, Compound };

TPlace PlaceOf(const QWidget *aWidget, const QWidget *aWindow, const QWidget **aRoot)
{
    *aRoot = aWindow;
    for (const QWidget *w = aWidget->parentWidget(); w && w != aWindow; w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
        if (!area)
            continue;
        const auto *scroll = qobject_cast<const QScrollArea *>(area);
        const QWidget *content = scroll ? scroll->widget() : nullptr;
        if (!content || (content != aWidget && !content->isAncestorOf(aWidget)))
            return TPlace::Compound;
        *aRoot = content;
        return TPlace::ScrollContent;
    }
    return TPlace::Window;
}

// The widget's rectangle is inside every parent up to aRoot.
bool InsideItsParents(const QWidget *aWidget, const QWidget *aRoot)
{
    QRect r = aWidget->rect();
    const QWidget *w = aWidget;
    while (w != aRoot && w->parentWidget()) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w->rect().contains(r))
            return false;
    }
    return true;
}

QString Mnemonicless(QString aText)
{
    aText.replace(QLatin1String("&&"), QLatin1String("\x01"));
    aText.remove(QLatin1Char('&'));
    aText.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return aText;
}

// The width the longest line of a plain text needs in the widget's font.
int TextWidth(const QWidget *aWidget, const QString &aText)
{
    int width = 0;
    for (const QString &line : Mnemonicless(aText).split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        width = std::max(width, aWidget->fontMetrics().horizontalAdvance(line));
    return width;
}

// What of the widget's text does not show: empty when it all does.
QString CutText(QWidget *aWidget)
{
    if (auto *label = qobject_cast<QLabel *>(aWidget)) {
        if (label->text().isEmpty() || label->pixmap().isNull() == false)
            return {};
        // A caption written upwards: its lines run along the label's height.
        if (label->inherits("TKx700RotatedLabel")) {
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->height(), 10000),
                                                                   Qt::AlignCenter | Qt::TextWordWrap, label->text());
            if (needed.width() > label->height() || needed.height() > label->width())
                return QStringLiteral("upward text needs %1x%2").arg(needed.width()).arg(needed.height());
            return {};
        }
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("wrapped text taller than the label");
            return {};
        }
        const QSize hint = label->sizeHint();
        if (hint.width() > label->width() || hint.height() > label->height())
            return QStringLiteral("text needs %1x%2").arg(hint.width()).arg(hint.height());
        return {};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(aWidget)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(button))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            element = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton *>(button))
            return {};
        const QRect contents = button->style()->subElementRect(element, &option, button);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = TextWidth(button, button->text()) + icon;
        if (needed > contents.width())
            return QStringLiteral("text needs %1 of %2").arg(needed).arg(contents.width());
        if (button->fontMetrics().height() > button->height())
            return QStringLiteral("text taller than the button");
        return {};
    }
    if (auto *group = qobject_cast<QGroupBox *>(aWidget)) {
        if (group->title().isEmpty())
            return {};
        const int indicator = group->isCheckable() ? 20 : 0;
        const int needed = TextWidth(group, group->title()) + indicator + 8;
        if (needed > group->width())
            return QStringLiteral("title needs %1").arg(needed);
        return {};
    }
    return {};
}

// A scroll bar the user sees whole: inside the window and inside the viewport of every
// scroll area it lies in (a bar in a scrolled content is reached only by scrolling).
bool BarInSight(const QScrollBar *aBar, const QWidget *aWindow)
{
    QRect r = aBar->rect();
    for (const QWidget *w = aBar; w != aWindow && w->parentWidget(); w = w->parentWidget()) {
        r.translate(w->pos());
        const QWidget *parent = w->parentWidget();
        const auto *area = parent->parentWidget() ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget())
                                                  : nullptr;
        if (area && area->viewport() == parent && !parent->rect().contains(r))
            return false;
    }
    return aWindow->rect().contains(r);
}

// The window on a 1280x900 screen: frame (title bar included) inside the screen as it
// opened, no window manager moving it; every label, button and
// group inside its parents with its text whole (in a scroll area's content too: scrolling
// shows a cut text no better); every laid-out widget at least as large as its layout
// needs; a scroll area without a horizontal bar at least as wide as its content needs.
void ExpectFits(QWidget *aWindow, const QString &aWhat)
{
    SCOPED_TRACE(aWhat.toStdString());
    const QRect framed = aWindow->geometry().marginsAdded(Frame);
    EXPECT_LE(framed.width(), Screen.width()) << "window too wide: " << framed.width();
    EXPECT_LE(framed.height(), Screen.height()) << "window too tall: " << framed.height();
    EXPECT_TRUE(QRect(QPoint(0, 0), Screen).contains(framed))
        << "window reaches beyond the screen: " << framed.x() << "," << framed.y() << " " << framed.width() << "x"
        << framed.height();
    const QList<QWidget *> widgets = aWindow->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || w->isWindow() || w->window() != aWindow)
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            for (const QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                EXPECT_TRUE(!bar->isVisible() || BarInSight(bar, aWindow))
                    << (bar->orientation() == Qt::Vertical ? "vertical" : "horizontal")
                    << " scroll bar out of sight: " << Describe(w).toStdString();
        }
        const QWidget *root = nullptr;
        const TPlace place = PlaceOf(w, aWindow, &root);
        if (place == TPlace::Compound)
            continue;
        if (auto *scroll = qobject_cast<QScrollArea *>(w);
            scroll && scroll->widget() && scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            const int least = scroll->widget()->minimumSizeHint().width();
            EXPECT_GE(scroll->viewport()->width(), least)
                << "content cut at the side (needs " << least << "): " << Describe(w).toStdString();
        }
        const bool watched = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)
                             || qobject_cast<QGroupBox *>(w) || qobject_cast<QStatusBar *>(w);
        if (!watched || IsOpenCut(aWhat, Describe(w)))
            continue;
        // An empty widget (a unit label without a unit) shows nothing to cut.
        EXPECT_TRUE(w->rect().isEmpty() || InsideItsParents(w, root))
            << "cut by its parents: " << Describe(w).toStdString();
        const QString cut = CutText(w);
        EXPECT_TRUE(cut.isEmpty()) << cut.toStdString() << ": " << Describe(w).toStdString();
        if (QLayout *layout = w->layout()) {
            const QSize least = layout->totalMinimumSize();
            EXPECT_TRUE(w->width() >= least.width() && w->height() >= least.height())
                << "smaller than its rows need (" << least.width() << "x" << least.height()
                << "): " << Describe(w).toStdString();
        }
    }
}

// The main window's menu bar and visible tool bars (its own and the device list's), in
// screen coordinates.
QList<QRect> ButtonBars(const QWidget *aMain)
{
    QList<QRect> bars;
    for (const QWidget *bar : aMain->findChildren<QWidget *>())
        if ((qobject_cast<const QToolBar *>(bar) || qobject_cast<const QMenuBar *>(bar)) && bar->isVisible())
            bars.append(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
    return bars;
}

// The least size a window can take: what its layout needs, where it may be resized (a
// window that leaves the others usable is held to its layout, not to a size it fixes),
// else its minimum size.
QSize LeastSize(const QWidget *aWindow, bool aByLayout)
{
    if (aByLayout && aWindow->layout())
        return aWindow->layout()->totalMinimumSize();
    return aWindow->minimumSize().expandedTo(aWindow->minimumSizeHint());
}

// A window that leaves the device list usable covers none of the main window's menu and
// button bars, unless the screen has no room for it above, below, left or right of all
// of them, even at the least size its layout allows.
void ExpectClearOfButtonBars(const QWidget *aWindow, const QWidget *aMain, const QString &aWhat, bool aByLayout)
{
    SCOPED_TRACE(aWhat.toStdString());
    const QRect framed = aWindow->geometry().marginsAdded(Frame);
    QSize least = LeastSize(aWindow, aByLayout);
    least = least.isValid() && !least.isEmpty() ? least.grownBy(Frame).boundedTo(framed.size()) : framed.size();
    const QList<QRect> bars = ButtonBars(aMain);
    ASSERT_FALSE(bars.isEmpty());
    QRect all;
    for (const QRect &b : bars)
        all |= b;
    const QRect screen(QPoint(0, 0), Screen);
    const bool room = least.height() <= screen.bottom() - all.bottom() || least.height() <= all.top()
                      || least.width() <= all.left() || least.width() <= screen.right() - all.right();
    for (const QRect &b : bars)
        EXPECT_TRUE(!room || !framed.intersects(b))
            << "covers a menu or button bar of the main window at " << b.y() << ".." << b.bottom()
            << ": window at " << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
}

// ExpectFits on each item of the window's page tree chosen as the user chooses it (the
// window may build or fill a page when it is chosen), the page before it left scrolled to
// its end and the page chosen shown from its top; the item shown first is chosen again.
void ExpectEveryTreePageFits(QWidget *aWindow, const QString &aWhat, const std::function<void()> &aSettle)
{
    auto *tree = aWindow->findChild<QTreeWidget *>(QStringLiteral("PageTree"));
    if (!tree || !tree->isVisible())
        return;
    auto *pages = aWindow->findChild<QAbstractScrollArea *>(QStringLiteral("PageScrollArea"));
    QTreeWidgetItem *shown = tree->currentItem();
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        if (*it == shown || !((*it)->flags() & Qt::ItemIsEnabled))
            continue;
        const QString what = aWhat + QStringLiteral(", tree item \"%1\"").arg((*it)->text(0));
        if (pages)
            for (QScrollBar *bar : {pages->verticalScrollBar(), pages->horizontalScrollBar()})
                bar->setValue(bar->maximum());
        tree->setCurrentItem(*it);
        aSettle();
        if (pages) {
            EXPECT_TRUE(pages->verticalScrollBar()->value() == 0 && pages->horizontalScrollBar()->value() == 0)
                << "page opened scrolled to " << pages->horizontalScrollBar()->value() << ","
                << pages->verticalScrollBar()->value() << ": " << what.toStdString();
        }
        ExpectFits(aWindow, what);
    }
    if (shown) {
        tree->setCurrentItem(shown);
        aSettle();
    }
}

// ExpectFits on every page the window shows: first each item of its page tree, in the
// view it opens in and in its other view (basic or advanced) where it has one, then each
// page of every page stack not seen yet, a stack on a page of another stack when that
// page shows.
void ExpectEveryPageFits(QWidget *aWindow, const QString &aWhat, const std::function<void()> &aSettle)
{
    ExpectFits(aWindow, aWhat);
    ExpectEveryTreePageFits(aWindow, aWhat, aSettle);
    if (auto *views = aWindow->findChild<QPushButton *>(QStringLiteral("ProfileSwitchGomb"));
        views && views->isVisible() && views->isEnabled()) {
        const QString other = views->text();
        views->click();
        aSettle();
        ExpectEveryTreePageFits(aWindow, aWhat + QStringLiteral(", view \"%1\"").arg(other), aSettle);
        views->click();
        aSettle();
    }
    std::set<QStackedWidget *> seen;
    std::function<void(const QString &)> visitStacks = [&](const QString &aWhere) {
        const QList<QStackedWidget *> stacks = aWindow->findChildren<QStackedWidget *>();
        for (QStackedWidget *stack : stacks) {
            if (seen.count(stack) || !stack->isVisible() || stack->count() < 2)
                continue;
            seen.insert(stack);
            const int shown = stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                if (i == shown)
                    continue;
                stack->setCurrentIndex(i);
                aSettle();
                const QString where =
                    aWhere + QStringLiteral(", page %1 %2").arg(i).arg(stack->widget(i)->objectName());
                ExpectFits(aWindow, where);
                visitStacks(where);
            }
            stack->setCurrentIndex(shown);
            aSettle();
        }
    };
    visitStacks(aWhat);
}

struct WindowFit : TAcceptanceOnSim
{
    // The main window as the program opens it, so that its bars sit where the user sees them.
    WindowFit() { MainSize = QSize(); }

    // A window that leaves the main window usable fits, clear of its bars.
    void ExpectShownWindowFits(QWidget *aWindow, const QString &aWhat)
    {
        ExpectFits(aWindow, aWhat);
        ExpectClearOfButtonBars(aWindow, Form.get(), aWhat, true);
    }
    // The windows a non-modal command of the row brings up (polling first where aPoll),
    // checked after their first read and again after their Refresh, and closed; the
    // measurement window is left over the main window's bars as it closes (it is only
    // hidden), where CheckStatusWindowOffered shows it again.
    void CheckShownWindows(const TExampleDevice &aDevice, const char *aCommand, bool aPoll)
    {
        const std::set<QWidget *> before = Shown();
        if (!RunRowCommand(QString::fromLatin1(aCommand), aDevice.Row))
            return;
        TDev_HartGeneric *c = Controller(aDevice.Row);
        if (aPoll) {
            PollUntil(aDevice.Row, [c] { return c->DeviceMeasWin() != nullptr; }, 15000);
            StopPolling();
        }
        Settle();
        for (QWidget *w : Shown()) {
            if (before.count(w) || w == Form.get())
                continue;
            const QString what = QStringLiteral("%1: %2").arg(QLatin1String(aCommand), w->windowTitle());
            ExpectShownWindowFits(w, what);
            if (auto *refresh = w->findChild<QPushButton *>(QStringLiteral("RefreshButton"));
                refresh && refresh->isVisible() && refresh->isEnabled()) {
                refresh->click();
                Settle();
                ExpectShownWindowFits(w, what + QStringLiteral(", after Refresh"));
            }
            if (aPoll && w == dynamic_cast<QWidget *>(c->DeviceMeasWin()))
                w->move(Form->geometry().topLeft());
            w->close();
        }
        Settle();
    }
    // The status window is offered by the device list and the measurement window exactly
    // for a device that has one, and then it opens.
    void CheckStatusWindowOffered(const TExampleDevice &aDevice)
    {
        TDev_HartGeneric *c = Controller(aDevice.Row);
        const bool has = c->IsDeviceHasStatusWindow();
        Select(aDevice.Row);
        List->DeviceListViewPopupMenuPopup();
        QAction *show = ListAction(QStringLiteral("Show Device Status Window"));
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->isEnabled(), has);
        ASSERT_TRUE(PollUntil(aDevice.Row, [c] { return c->DeviceMeasWin() != nullptr; }, 15000));
        StopPolling();
        Settle();
        if (auto *shown = dynamic_cast<QWidget *>(c->DeviceMeasWin()))
            ExpectShownWindowFits(shown, QStringLiteral("measurement window shown again: ") + shown->windowTitle());
        auto *meas = dynamic_cast<TGenericMeasWFormGenGraphic *>(c->DeviceMeasWin());
        if (meas) { // the families' own measurement windows derive it
            EXPECT_EQ(meas->ShowDeviceStatusCheckBox->isEnabled(), has);
            meas->ShowDeviceStatusCheckBox->click();
            Settle();
            EXPECT_EQ(c->StatusWinShowingQuery() == 1, has);
            EXPECT_EQ(meas->ShowDeviceStatusCheckBox->isChecked(), has);
            c->CloseDevStatusWin();
        }
        List->Row(aDevice.Row)->setCheckState(0, Qt::Unchecked);
        Settle();
    }
    // The modal window a command of the row opens, where it opened clear of the main window's
    // bars (the user comes back to them when it closes, and looks past it to the list), then
    // checked page by page and closed.
    void CheckModalWindow(const TExampleDevice &aDevice, const char *aCommand)
    {
        const size_t asked = Dialogs.Requests().size();
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                Settle();
                const QString what = QStringLiteral("%1: %2").arg(QLatin1String(aCommand), d->windowTitle());
                ExpectClearOfButtonBars(d, Form.get(), what, false);
                ExpectEveryPageFits(d, what, [this] { Settle(); });
                if (auto *prg = dynamic_cast<THARTGenericPrgWForm *>(d))
                    prg->done(THARTGenericPrgWForm::mrNo);
                else
                    d->reject();
            },
            60000);
        if (RunRowCommand(QString::fromLatin1(aCommand), aDevice.Row)) {
            // A device without that window answers with a message, or nothing opens.
            testutil::waitFor([&] { return *ran || Dialogs.Requests().size() > asked; }, 3000);
            Settle();
        }
        // The driver holds this test: it must not live on to take a later dialog.
        testutil::GiveUpModalDriver(ran);
    }
};

TEST_P(WindowFit, EveryWindowOfEveryDeviceFitsTheScreenWithItsTextsWhole)
{
    Screen = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(std::find(std::begin(Screens), std::end(Screens), Screen) != std::end(Screens))
        << "run through ctest, which gives the test a 1280x900 or 1024x768 offscreen screen";
    CurrentFile = GetParam();
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    for (const TExampleDevice &device : Devices) {
        SCOPED_TRACE(Name(device));
        CheckModalWindow(device, "Device Settings");
        CheckShownWindows(device, "Measuring window On", true);
        CheckShownWindows(device, "Trend On", false);
        CheckShownWindows(device, "Show Device Status Window", false);
        CheckStatusWindowOffered(device);
        CheckShownWindows(device, "Echo Diagram", false);
        CheckShownWindows(device, "Markers", false);
        CheckModalWindow(device, "Recording");
        CheckModalWindow(device, "Calibration");
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, WindowFit, ::testing::ValuesIn(ExampleFileNames()), ExampleTestName);

} // namespace windowfittest
