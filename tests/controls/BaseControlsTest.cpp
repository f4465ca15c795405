/*
 * Feeds synthetic key, mouse, drag, focus and hint events to the base controls and checks what
 * comes of them: text and clipboard, painted pixels, hint colours and recorded callbacks. The
 * clipboard cases start from EditWithHistory, go through PressRoute or TriggerRoute, and compare
 * the Outcome strings taken before and after. The clipboard is shared by the whole process, so a
 * case sets it before relying on it.
 */
#include "ControlsTestUtil.h"
#include "MyHintWindow.h"
#include "MyStdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An edit holding "abc def!" with "abc" selected and one undo step, and the
// clipboard holding "XYZ".
std::unique_ptr<TMyCustomEditEx> EditWithHistory()
{
    auto edit = std::make_unique<TMyCustomEditEx>();
    edit->setText(QStringLiteral("abc def"));
    edit->end(false);
    // setText has dropped the undo history, so this insert is the one step that undo can take
    // back: "abc def!" returns to "abc def".
    edit->insert(QStringLiteral("!"));
    // Copy, cut and delete need a selection to have an effect; the clipboard text differs from it,
    // so a copy shows as "XYZ" turning into "abc".
    edit->setSelection(0, 3);
    QApplication::clipboard()->setText(QStringLiteral("XYZ"));
    return edit;
}

struct TClipboardRoute
{
    TMyClipboardCommand Command;
    QKeySequence::StandardKey Key; // QKeySequence::UnknownKey: the Delete key
    const char *Action;
};

// Undo and redo share one command flag, so refusing mccUndo must stop both rows.
const TClipboardRoute ClipboardRoutes[] = {
    {mccCopy, QKeySequence::Copy, "edit-copy"},   {mccCut, QKeySequence::Cut, "edit-cut"},
    {mccPaste, QKeySequence::Paste, "edit-paste"}, {mccClear, QKeySequence::UnknownKey, "edit-delete"},
    {mccUndo, QKeySequence::Undo, "edit-undo"},   {mccUndo, QKeySequence::Redo, "edit-redo"},
};

void PressRoute(TMyCustomEditEx &edit, const TClipboardRoute &route)
{
    if (route.Key == QKeySequence::UnknownKey)
        QTest::keyClick(&edit, Qt::Key_Delete);
    else
        QTest::keySequence(&edit, QKeySequence(route.Key));
}

void TriggerRoute(TMyCustomEditEx &edit, const TClipboardRoute &route)
{
    std::unique_ptr<QMenu> menu = edit.CreateClipboardMenu();
    QAction *action = menu->findChild<QAction *>(QLatin1String(route.Action));
    ASSERT_NE(action, nullptr) << route.Action;
    // trigger does nothing on a disabled action, so a refused command may be either greyed out or
    // ignored by its handler.
    action->trigger();
}

// Text and clipboard after the route.
QString Outcome(TMyCustomEditEx &edit)
{
    // The bar keeps the two halves apart. From "abc def!|XYZ", copy gives "abc def!|abc", cut "
    // def!|abc", paste "XYZ def!|XYZ", delete " def!|XYZ" and undo "abc def|XYZ", so each differs
    // from the start.
    return edit.text() + QLatin1Char('|') + QApplication::clipboard()->text();
}

} // namespace

TEST(MyCustomEditEx, ARefusedClipboardCommandDoesNothingOnAnyRoute)
{
    for (const TClipboardRoute &route : ClipboardRoutes) {
        SCOPED_TRACE(route.Action);
        for (const bool byMenu : {false, true}) {
            // A fresh edit also puts "XYZ" back on the clipboard, which an allowed copy or cut of
            // the previous pass has replaced.
            auto edit = EditWithHistory();
            const QString before = Outcome(*edit);
            edit->SetClipboardCommands(AllMyClipboardCommands & ~TMyClipboardCommands(route.Command));
            byMenu ? TriggerRoute(*edit, route) : PressRoute(*edit, route);
            EXPECT_EQ(Outcome(*edit), before) << (byMenu ? "menu" : "key");
            // Allowed, the same route does change something (redo needs an undo first).
            auto allowed = EditWithHistory();
            if (route.Key == QKeySequence::Redo)
                allowed->undo();
            const QString start = Outcome(*allowed);
            byMenu ? TriggerRoute(*allowed, route) : PressRoute(*allowed, route);
            EXPECT_NE(Outcome(*allowed), start) << (byMenu ? "menu" : "key");
        }
    }
}

TEST(MyCustomEditEx, RefusedPasteAlsoRefusesMiddleClickAndDrops)
{
    for (const bool allowed : {false, true}) {
        auto edit = EditWithHistory();
        if (!allowed)
            edit->SetClipboardCommands(AllMyClipboardCommands & ~TMyClipboardCommands(mccPaste));
        QApplication::clipboard()->setText(QStringLiteral("SEL"), QClipboard::Selection);
        QTest::mouseClick(edit.get(), Qt::MiddleButton);
        QMimeData data;
        data.setText(QStringLiteral("DROP"));
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), allowed);
        // The enter event goes first because Qt passes a drop to a widget that has accepted the
        // drag; both events only point at data, which therefore has to outlive them.
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &drop);
        EXPECT_EQ(edit->text().contains(QLatin1String("DROP")), allowed);
        // Some platforms have no selection clipboard, so "SEL" is ruled out when paste is refused
        // but not demanded when it is allowed.
        EXPECT_FALSE(!allowed && edit->text().contains(QLatin1String("SEL")));
    }
}

TEST(MyCustomLabelEx, OnlyCarriageReturnLineFeedIsMultiLine)
{
    TMyBaseLabel label;
    label.setText(QStringLiteral("one\r\ntwo"));
    EXPECT_TRUE(label.IsTextMultiLine());
    label.setText(QStringLiteral("one\ntwo"));
    EXPECT_FALSE(label.IsTextMultiLine());
}

TEST(MyCustomLabelEx, LongCaptionIsClipped)
{
    TMyBaseLabel label;
    label.resize(200, 30);
    label.setText(QStringLiteral("short"));
    EXPECT_FALSE(label.IsTextClipped());
    label.setText(QString(200, QLatin1Char('W')));
    EXPECT_TRUE(label.IsTextClipped());
}

TEST(MyCustomEditEx, HighlightFramePaintedOnlyWhenSwitchedOn)
{
    auto focusedImage = [](QLineEdit &edit) {
        edit.resize(120, 26);
        // The focus event is sent by hand, so the frame can be checked without showing or
        // activating a window.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &in);
        return edit.grab().toImage();
    };
    TMyCustomEditEx highlighted;
    highlighted.SetDotNetHighlighting(true);
    EXPECT_EQ(highlighted.grab().toImage().pixelColor(0, 0), QColor(128, 128, 128));
    const QImage on = focusedImage(highlighted);
    // Both (0, 0) and (1, 1) must have the colour, so the frame is at least two pixels thick at
    // the corner; before the focus came the corner was grey.
    EXPECT_EQ(on.pixelColor(0, 0), MyHighlightColor);
    EXPECT_EQ(on.pixelColor(1, 1), MyHighlightColor);

    TMyCustomEditEx plain;
    QLineEdit reference;
    EXPECT_EQ(focusedImage(plain), focusedImage(reference));
}

TEST(MyControlEx, DefaultHintColourComesFromTheNearestAncestorWithOne)
{
    TMyGraphicControlEx grandParent;
    grandParent.SetHintColor(Qt::green);
    // Declared after its parent, so it is destroyed first; in the other order grandParent would
    // delete an object that lives on the stack.
    TMyGraphicControlEx parent(&grandParent);
    auto *edit = new TMyCustomEditEx(&parent);
    EXPECT_EQ(ResolveHintColor(edit), QColor(Qt::green));
    parent.SetHintColor(Qt::red);
    EXPECT_EQ(ResolveHintColor(edit), QColor(Qt::red));
    // clHintNone ends the search at the edit: the red parent is passed over and the application's
    // colour is used.
    edit->SetHintColor(clHintNone);
    EXPECT_EQ(ResolveHintColor(edit), ApplicationHintColor());
    edit->SetHintColor(Qt::blue);
    EXPECT_EQ(ResolveHintColor(edit), QColor(Qt::blue));
    QWidget plainParent;
    TMyCustomEditEx orphan(&plainParent);
    EXPECT_EQ(ResolveHintColor(&orphan), ApplicationHintColor());
}

TEST(MyControlEx, ToolTipShowsInTheHintWindowWithTheHintColour)
{
    TMyGraphicControlEx parent;
    parent.SetHintColor(Qt::yellow);
    auto *edit = new TMyCustomEditEx(&parent);
    edit->setToolTip(QStringLiteral("Tip text"));
    parent.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), edit->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(edit, &help);
    TMyHintWindow *hint = ShownControlHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->HintText(), QStringLiteral("Tip text"));
    EXPECT_EQ(hint->Color(), QColor(Qt::yellow));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(edit, &leave);
    EXPECT_EQ(ShownControlHint(), nullptr);
    // The pointer taken before the leave event is used again here, so hiding the hint must not
    // destroy its window.
    EXPECT_FALSE(hint->isVisible());
}

TEST(MyControlEx, QtEventsBecomeTheNamedEvents)
{
    TMyCustomCheckBoxEx box;
    QStringList events;
    const auto record = [&events](const char *what) { return [&events, what](QObject *) { events << what; }; };
    box.SetOnMouseEnter(record("enter"));
    box.SetOnMouseLeave(record("leave"));
    box.SetOnVisibleChanged(record("visible"));
    box.SetOnEnabledChanged(record("enabled"));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&box, &enter);
    EXPECT_TRUE(box.MouseOver());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    EXPECT_FALSE(box.MouseOver());
    box.show();
    box.show(); // no change, no event
    box.setEnabled(false);
    EXPECT_EQ(events, (QStringList{"enter", "leave", "visible", "enabled"}));
}
