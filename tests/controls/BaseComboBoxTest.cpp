/*
 * Checks the helpers that split caption=value lines such as "Both=1;2", and the combo box that
 * selects by those captions and values. Most of the combo box tests build a TComboWindow, whose
 * counters tell which actions fire a handler: setting a caption/value and user input do, setting
 * an index or a caption does not. Tests that send keys or open the list first show the window with
 * the focus on the combo box. The rest cover the open list, read-only use, item hints, painting
 * and shortened texts.
 */
#include "CaptionValueLines.h"
#include "ControlsTestUtil.h"
#include "MyBaseComboBox.h"
#include "MyHintWindow.h"
#include "PHTestFixture.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A caption/value combo box in a shown window, with its events counted.
struct TComboWindow
{
    // Declared before Combo, which takes it as parent in its initializer and is deleted with it.
    QWidget Window;
    TMyBaseComboBox *Combo = new TMyBaseComboBox(&Window);
    int CaptionValueChanges = 0;
    int Changes = 0;

    TComboWindow()
    {
        (new QVBoxLayout(&Window))->addWidget(Combo);
        // The handlers are set last, so nothing the set-up itself may fire is counted.
        Combo->SetItems({QStringLiteral("Off=0"), QStringLiteral("On=1"), QStringLiteral("Both=1;2")});
        Combo->SetCaptionValueMode(true);
        Combo->SetOnCaptionValueChanged([this](QObject *) { ++CaptionValueChanges; });
        Combo->SetOnChange([this](QObject *) { ++Changes; });
    }
};

// Sends a wheel event straight to the widget; 120 is one notch, and a negative delta moves down
// the list.
void ComboWheel(QWidget *w, int delta)
{
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(CaptionValueLines, SplitAndMatchLines)
{
    const QChar eq = QLatin1Char('=');
    const QString semi = QStringLiteral(";");
    EXPECT_EQ(CaptionOfLine(QStringLiteral("On=1"), eq), QStringLiteral("On"));
    EXPECT_EQ(CaptionOfLine(QStringLiteral("Plain"), eq), QStringLiteral("Plain"));
    // The line is split at its first separator, so later ones belong to the value.
    EXPECT_EQ(ValueOfLine(QStringLiteral("a=b=c"), eq), QStringLiteral("b=c"));
    // With an empty caption the whole line is shown, so the entry does not look blank.
    EXPECT_EQ(ShownCaptionOfLine(QStringLiteral("=5"), eq), QStringLiteral("=5"));
    EXPECT_EQ(FirstValueOfLine(QStringLiteral("Both=1;2"), eq, semi), QStringLiteral("1"));
    // Without a value separator the value is not split and stays "1;2".
    EXPECT_EQ(FirstValueOfLine(QStringLiteral("Both=1;2"), eq, QString()), QStringLiteral("1;2"));
    struct Case
    {
        const char *Line;
        const char *Value;
        bool Has;
    } cases[] = {
        {"Both=1;2", "2", true}, {"Both=1;2", "1;2", false}, {"Gap=1;;3", "", true},
        {"Tail=1;", "", true},   {"On=1", "1", true},         {"On=1", "", false},
        {"Off=0", "0 ", false},  {"Case=a", "A", false},      {"NoValue", "", true},
    };
    // A value has to equal one whole part, including case and spaces: "1;2" is no part of
    // "Both=1;2". An empty part counts, as between the two semicolons of "Gap=1;;3", and a line
    // without a separator has the empty value.
    for (const Case &c : cases) {
        EXPECT_EQ(LineHasValue(QString::fromLatin1(c.Line), QString::fromLatin1(c.Value), eq, semi), c.Has)
            << c.Line << " / " << c.Value;
    }
    const QStringList lines{QStringLiteral("A=1"), QStringLiteral("B=2;1"), QStringLiteral("A=3")};
    // Both A=1 and B=2;1 have the value 1; the first line wins. A search without a match answers
    // -1, and captions are compared with their case.
    EXPECT_EQ(IndexOfLineWithValue(lines, QStringLiteral("1"), eq, semi), 0);
    EXPECT_EQ(IndexOfLineWithValue(lines, QStringLiteral("2"), eq, semi), 1);
    EXPECT_EQ(IndexOfLineWithValue(lines, QStringLiteral("9"), eq, semi), -1);
    EXPECT_EQ(IndexOfLineWithCaption(lines, QStringLiteral("A"), eq), 0);
    EXPECT_EQ(IndexOfLineWithCaption(lines, QStringLiteral("a"), eq), -1);
}

TEST(MyBaseComboBox, CaptionValueSelectsReadsBackAndFires)
{
    struct Step
    {
        const char *Set;
        int Index;
        const char *Read;
        int Events; // of each kind, counted from the start
    } steps[] = {
        {"1", 1, "1", 1},  // the first line that has it
        {"2", 2, "1", 2},  // a second value of a line reads back as the first
        {"7", 2, "1", 3},  // no line: the selection stays, the events fire
        {"", -1, "", 4},   // clears
        {"", -1, "", 4},   // the current value: nothing
        {"0", 0, "0", 5},
    };
    TComboWindow w;
    // The steps run in order on one combo box, so an expected index or count builds on the rows
    // before. Setting "2" selects index 2, which reads back as "1"; setting "7" then leaves index
    // 2 and still raises both counts to 3.
    for (const Step &s : steps) {
        w.Combo->SetCaptionValue(QString::fromLatin1(s.Set));
        EXPECT_EQ(w.Combo->ItemIndex(), s.Index) << s.Set;
        EXPECT_EQ(w.Combo->CaptionValue(), QString::fromLatin1(s.Read)) << s.Set;
        EXPECT_EQ(w.CaptionValueChanges, s.Events) << s.Set;
        EXPECT_EQ(w.Changes, s.Events) << s.Set;
    }
    // The table ended at five events, so this makes six.
    w.Combo->SetCaptionValue(QStringLiteral("1"));
    EXPECT_EQ(w.Combo->Caption(), QStringLiteral("On"));
    EXPECT_EQ(w.Combo->Text(), QStringLiteral("On=1"));
    EXPECT_EQ(w.Combo->GetCaptionValueInInteger(), 1);
    // Without the change notification after a caption/value change.
    w.Combo->SetChangedEventOnAfterCaptionValueChanged(false);
    // The selection changes, but OnChange stays silent and the count remains six.
    w.Combo->SetCaptionValue(QStringLiteral("0"));
    EXPECT_EQ(w.Changes, 6);
}

TEST(MyBaseComboBox, ModeOffHasNoValue)
{
    // Turning the mode off keeps the selected index, but the line is no longer split: the caption
    // is all of "On=1", the value is empty and its number is -1. Setting a value then neither
    // selects nor fires.
    TComboWindow w;
    w.Combo->SetItemIndex(1);
    w.Combo->SetCaptionValueMode(false);
    EXPECT_EQ(w.Combo->CaptionValue(), QString());
    EXPECT_EQ(w.Combo->GetCaptionValueInFloat(), -1);
    EXPECT_EQ(w.Combo->Caption(), QStringLiteral("On=1"));
    w.Combo->SetCaptionValue(QStringLiteral("0"));
    EXPECT_EQ(w.Combo->ItemIndex(), 1);
    EXPECT_EQ(w.CaptionValueChanges, 0);
}

TEST(MyBaseComboBox, CaptionSelectsWithoutEvents)
{
    TComboWindow w;
    // A known caption selects its line, an unknown one keeps the selection and an empty one clears
    // it.
    w.Combo->SetCaption(QStringLiteral("Both"));
    EXPECT_EQ(w.Combo->ItemIndex(), 2);
    w.Combo->SetCaption(QStringLiteral("none"));
    EXPECT_EQ(w.Combo->ItemIndex(), 2);
    w.Combo->SetCaption(QString());
    EXPECT_EQ(w.Combo->ItemIndex(), -1);
    EXPECT_EQ(w.Changes, 0);
}

TEST(MyBaseComboBox, OnChangeFollowsTheUserOnly)
{
    TComboWindow w;
    w.Combo->SetItemIndex(0);
    EXPECT_EQ(w.Changes, 0);
    ASSERT_TRUE(phtest::ShowFocused(w.Window, w.Combo));
    // From index 0 the key moves to index 1, the first counted change; the wheel notch below makes
    // the second.
    QTest::keyClick(w.Combo, Qt::Key_Down);
    EXPECT_EQ(w.Combo->ItemIndex(), 1);
    EXPECT_EQ(w.Changes, 1);
    ComboWheel(w.Combo, -120);
    EXPECT_EQ(w.Changes, 2);
    // An upward notch still has a line to go to here, so a count that stays at 2 shows that the
    // wheel is ignored.
    w.Combo->SetUseMouseWheelOn(false);
    ComboWheel(w.Combo, 120);
    EXPECT_EQ(w.Changes, 2);
}

TEST(MyBaseComboBox, DropDownFocusedItemFollowsTheOpenList)
{
    TComboWindow w;
    ASSERT_TRUE(phtest::ShowFocused(w.Window, w.Combo));
    w.Combo->SetCaptionValue(QStringLiteral("2"));
    EXPECT_EQ(w.Combo->GetDropDownFocusedItemIndex(), -1);
    int focusChanges = 0;
    w.Combo->SetOnDropDownFocusedItemChanged([&focusChanges](QObject *) { ++focusChanges; });
    w.Combo->showPopup();
    EXPECT_EQ(w.Combo->GetDropDownFocusedItemIndex(), 2);
    // The open list answers the whole value "1;2", while CaptionValue() reads back just its first
    // part.
    EXPECT_EQ(w.Combo->GetDropDownFocusedItemCaptionValue(), QStringLiteral("1;2"));
    EXPECT_EQ(w.Combo->GetDropDownFocusedItemCaptionValueInFloat(), -1); // "1;2" is no number
    QTest::keyClick(w.Combo->view(), Qt::Key_Up);
    EXPECT_EQ(w.Combo->GetDropDownFocusedItemIndex(), 1);
    EXPECT_EQ(w.Combo->GetDropDownFocusedItemCaptionValueInInteger(), 1);
    // One call came from opening the list at index 2, the other from the Up key moving to index 1.
    EXPECT_EQ(focusChanges, 2);
    w.Combo->hidePopup();
    EXPECT_EQ(w.Combo->GetDropDownFocusedItemIndex(), -1);
}

TEST(MyBaseComboBox, ReadOnlyKeepsTheSelectionFromTheUser)
{
    TComboWindow w;
    // The middle of three lines, so Up, Down, Home and End would each move the selection if they
    // got through.
    w.Combo->SetItemIndex(1);
    w.Combo->SetReadOnly(true);
    ASSERT_TRUE(phtest::ShowFocused(w.Window, w.Combo));
    QTest::mouseClick(w.Combo, Qt::LeftButton);
    EXPECT_FALSE(w.Combo->view()->isVisible());
    // F4 and Alt+Down are the keyboard's ways to open the list, next to the mouse click above.
    QTest::keyClick(w.Combo, Qt::Key_F4);
    QTest::keyClick(w.Combo, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(w.Combo->view()->isVisible());
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_O})
        QTest::keyClick(w.Combo, key);
    // Typed letters would search the list and select "Both" at index 2.
    QTest::keyClicks(w.Combo, QStringLiteral("Both"));
    ComboWheel(w.Combo, -120);
    EXPECT_EQ(w.Combo->ItemIndex(), 1);
    EXPECT_EQ(w.Changes, 0);
    // The program still selects.
    w.Combo->SetCaptionValue(QStringLiteral("0"));
    EXPECT_EQ(w.Combo->ItemIndex(), 0);
}

TEST(MyBaseComboBox, HoveringALineOfTheOpenListShowsItsHint)
{
    TComboWindow w;
    w.Combo->SetItemsHints({QStringLiteral("switched off"), QStringLiteral("switched on"), QString()});
    w.Combo->SetShowItemHint(true);
    ASSERT_TRUE(phtest::ShowFocused(w.Window, w.Combo));
    w.Combo->showPopup();
    QAbstractItemView *view = w.Combo->view();
    // Sends the mouse move to the viewport, where an item view receives its mouse events, at the
    // middle of the given row.
    const auto hover = [view](int row) {
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    };
    hover(1);
    EXPECT_TRUE(w.Combo->ItemHintWindow()->isVisible());
    EXPECT_EQ(w.Combo->ItemHintWindow()->HintText(), QStringLiteral("switched on"));
    EXPECT_LE(w.Combo->ItemHintWindow()->width(), 150);
    hover(2); // an empty hint
    EXPECT_FALSE(w.Combo->ItemHintWindow()->isVisible());
    // Comes after the empty hint, so the window has to appear again with a new text.
    hover(0);
    EXPECT_EQ(w.Combo->ItemHintWindow()->HintText(), QStringLiteral("switched off"));
    w.Combo->hidePopup();
    EXPECT_FALSE(w.Combo->ItemHintWindow()->isVisible());
}

TEST(MyBaseComboBox, EmptyValueIsPaintedWhileNothingIsSelected)
{
    TComboWindow w;
    w.Combo->resize(150, 28);
    const QImage plain = w.Combo->grab().toImage();
    w.Combo->SetEmptyValue(QStringLiteral("WWWW"));
    w.Combo->SetEmptyFontColor(Qt::red);
    // A picture that differs from the plain one shows that the text was drawn, while Text() stays
    // empty because it is no selection.
    EXPECT_NE(w.Combo->grab().toImage(), plain);
    EXPECT_EQ(w.Combo->Text(), QString());
    w.Combo->SetItemIndex(0);
    // Cleared before the reference picture is taken, so that setting it again can be compared:
    // with a line selected both pictures must be equal.
    w.Combo->SetEmptyValue(QString());
    const QImage selected = w.Combo->grab().toImage();
    w.Combo->SetEmptyValue(QStringLiteral("WWWW"));
    EXPECT_EQ(w.Combo->grab().toImage(), selected);
}

TEST(MyBaseComboBox, ATextWiderThanTheFieldLosesItsMiddleAndShowsWholeInTheHint)
{
    TComboWindow w;
    // Sixty letters between a recognisable start and end make the text wider than the 200 pixels
    // set below.
    const QString longCaption = QStringLiteral("/tmp/") + QString(60, QLatin1Char('x')) + QStringLiteral(" [Simulator]");
    w.Combo->SetItems({QStringLiteral("Off=0"), longCaption + QStringLiteral("=1")});
    w.Combo->setToolTip(QStringLiteral("Pick one"));
    w.Combo->setFixedWidth(200);
    ASSERT_TRUE(phtest::ShowFocused(w.Window, w.Combo));
    // Sends the tooltip event directly instead of waiting for the pointer to rest, and answers the
    // hint's text, or an empty one when no hint is shown. The hint is hidden again so that the
    // next call starts without it.
    auto hintShown = [&w] {
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), w.Combo->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w.Combo, &e);
        const QString text = ShownControlHint() ? ShownControlHint()->HintText() : QString();
        HideControlHint();
        return text;
    };
    // A caption that fits shows as it is; the widget's own hint stays its own.
    w.Combo->SetCaptionValue(QStringLiteral("0"));
    EXPECT_EQ(w.Combo->ShownFieldText(), QStringLiteral("Off"));
    EXPECT_EQ(hintShown(), QStringLiteral("Pick one"));
    // A long one keeps its start and its end, and the hint adds it whole.
    w.Combo->SetCaptionValue(QStringLiteral("1"));
    EXPECT_EQ(w.Combo->FieldText(), longCaption);
    const QString shown = w.Combo->ShownFieldText();
    EXPECT_LE(w.Combo->fontMetrics().horizontalAdvance(shown), 200);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/tmp/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("[Simulator]"))) << shown.toStdString();
    // U+2026 is the ellipsis character that stands for the part taken out of the middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(hintShown(), QStringLiteral("Pick one\n") + longCaption);
}
