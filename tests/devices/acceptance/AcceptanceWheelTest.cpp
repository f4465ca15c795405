// The mouse wheel over a programming page, as the window system delivers it: over a
// spin edit or a list without the keyboard focus it changes nothing (the field's value,
// the parameters to send) and scrolls the page instead; over the focused field it steps
// its value. Runs on a 1024x768 screen, where the pages scroll (see CMakeLists.txt).

#include "AcceptanceFixture.h"

#include "MySpinEdit.h"
#include "WheelTestUtil.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <vector>

namespace wheeltest {

using namespace acceptance;

using testutil::WheelOver;

// The scroll areas around a widget, innermost first.
std::vector<QAbstractScrollArea *> ScrollAreasAround(QWidget *aWidget)
{
    std::vector<QAbstractScrollArea *> areas;
    for (QWidget *w = aWidget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            areas.push_back(area);
    return areas;
}

// Where the page's scroll bars stand: the sum of their values.
int ScrolledBy(const std::vector<QAbstractScrollArea *> &aAreas)
{
    int sum = 0;
    for (QAbstractScrollArea *a : aAreas)
        sum += a->verticalScrollBar()->value();
    return sum;
}

// Whether the user can point at the middle of the widget: it lies inside every
// scroll area's viewport around it, and the widget the window finds there is it or
// one of its parts.
bool PointedAt(QWidget *aWidget)
{
    const QPoint centre = aWidget->rect().center();
    for (QAbstractScrollArea *a : ScrollAreasAround(aWidget))
        if (!a->viewport()->rect().contains(aWidget->mapTo(a->viewport(), centre)))
            return false;
    QWidget *top = aWidget->window();
    QWidget *hit = top->childAt(aWidget->mapTo(top, centre));
    return hit && (hit == aWidget || aWidget->isAncestorOf(hit));
}

// What a field shows: its text, or its list's line.
QString ShownText(QWidget *aField)
{
    if (auto *combo = qobject_cast<QComboBox *>(aField))
        return combo->currentText() + QStringLiteral(" #") + QString::number(combo->currentIndex());
    if (auto *edit = qobject_cast<QLineEdit *>(aField))
        return edit->text();
    return {};
}

// The first field of a kind that the user can change and point at on the page shown,
// with the page scrolled to its top first and some way left to scroll.
QWidget *FieldToWheel(QWidget *aPage, const std::function<bool(QWidget *)> &aOfKind)
{
    const QList<QWidget *> all = aPage->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!aOfKind(w) || !w->isVisible() || !w->isEnabled())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isReadOnly())
            continue;
        const std::vector<QAbstractScrollArea *> areas = ScrollAreasAround(w);
        for (QAbstractScrollArea *a : areas)
            a->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const bool roomToScroll = std::any_of(areas.begin(), areas.end(), [](QAbstractScrollArea *a) {
            return a->verticalScrollBar()->maximum() > 0;
        });
        if (roomToScroll && PointedAt(w))
            return w;
    }
    return nullptr;
}

// The device, and the pages whose fields are wheeled.
struct TWheelCase
{
    const char *File;
    const char *Tag;
    std::vector<const char *> Pages;
};
const std::vector<TWheelCase> &WheelCases()
{
    static const std::vector<TWheelCase> cases = {
        {"kx700pro.json", "KR-721", {"Measurement configuration", "Application"}},
        {"t400.json", "TR-400", {"Measurement configuration", "Outputs"}},
    };
    return cases;
}

std::vector<std::string> WheelCaseNames()
{
    std::vector<std::string> names;
    for (const TWheelCase &c : WheelCases())
        names.push_back(std::string(c.Tag) + "|" + c.File);
    return names;
}

} // namespace wheeltest

using namespace wheeltest;

struct WheelOnPages : acceptance::TAcceptanceOnSim
{
};

TEST_P(WheelOnPages, AFieldWithoutTheFocusPassesTheWheelToThePageAndTheFocusedFieldSteps)
{
    const std::string tag = GetParam().substr(0, GetParam().find('|'));
    const auto wheelCase = std::find_if(WheelCases().begin(), WheelCases().end(),
                                        [&](const TWheelCase &c) { return tag == c.Tag; });
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    const auto device = DeviceOfRow(tag.c_str());
    ASSERT_NE(device, Devices.end());
    const std::vector<std::pair<const char *, std::function<bool(QWidget *)>>> kinds = {
        {"spin edit", [](QWidget *w) { return dynamic_cast<TMyBaseSpinEdit *>(w) != nullptr; }},
        {"list", [](QWidget *w) { return qobject_cast<QComboBox *>(w) != nullptr; }},
    };
    InProgrammingWindow(*device, [&](THARTGenericPrgWForm *w) {
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("PageTree"));
        ASSERT_NE(tree, nullptr);
        const auto showPage = [&](const char *aPage) {
            QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden);
            while (*it && (*it)->text(0) != QLatin1String(aPage))
                ++it;
            if (!*it)
                return static_cast<QWidget *>(nullptr);
            tree->setCurrentItem(*it);
            Settle();
            return OfferedPages(w)->currentWidget();
        };
        int wheeled = 0;
        for (const char *pageName : wheelCase->Pages) {
            SCOPED_TRACE(pageName);
            QWidget *page = showPage(pageName);
            ASSERT_NE(page, nullptr) << "no page";
            for (const auto &[kind, ofKind] : kinds) {
                SCOPED_TRACE(kind);
                QWidget *field = FieldToWheel(page, ofKind);
                if (!field)
                    continue;
                SCOPED_TRACE(field->objectName().toStdString());
                tree->setFocus();
                QCoreApplication::processEvents();
                ASSERT_FALSE(field->hasFocus());
                const QString before = ShownText(field);
                const std::vector<QAbstractScrollArea *> areas = ScrollAreasAround(field);
                const int scrolled = ScrolledBy(areas);
                WheelOver(field, -120);
                ++wheeled;
                EXPECT_EQ(ShownText(field), before) << "the wheel changed a field without the focus";
                EXPECT_FALSE(w->SendGomb()->isEnabled()) << "the wheel gave the window something to send";
                EXPECT_GT(ScrolledBy(areas), scrolled) << "the page did not scroll";
                EXPECT_FALSE(field->hasFocus()) << "the wheel gave the field the focus";
            }
        }
        EXPECT_GE(wheeled, 2) << "too few fields of the pages could be wheeled";
        // The focused field under the pointer takes the wheel: a spin edit of the first
        // page steps (down, or up where it stands at its lower limit).
        QWidget *field = FieldToWheel(showPage(wheelCase->Pages.front()), kinds.front().second);
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        const QString before = ShownText(field);
        WheelOver(field, -120);
        if (ShownText(field) == before)
            WheelOver(field, 120);
        EXPECT_NE(ShownText(field), before) << "the focused field did not step";
        if (ShownText(field) != before)
            Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The settings changed!"));
    });
}

INSTANTIATE_TEST_SUITE_P(Examples, WheelOnPages, ::testing::ValuesIn(WheelCaseNames()), acceptance::CaseTestName);
