/*
 * Paints, types into and hovers over TMyBaseEdit, then checks its pixels, text and hints. Text
 * colours are judged by counting pixels near a colour, since smoothed glyph edges seldom have the
 * exact one. The hint case reads the one shown hint through ShownControlHint and hides it before
 * the next pass.
 */
#include "ControlsTestUtil.h"
#include "MyBaseEdit.h"
#include "MyHintWindow.h"
#include "PHTestFixture.h"

#include <QHelpEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// How many pixels of the image are close to the colour.
int BaseEditCountPixels(const QImage &image, const QColor &color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may be off by up to 39: for red (255, 0, 0) a pixel (230, 30, 30)
            // counts, while (255, 60, 60) does not.
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40
                && std::abs(c.blue() - color.blue()) < 40)
                ++n;
        }
    return n;
}

void BaseEditToolTip(QWidget *w)
{
    QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(MyBaseEdit, EmptyValueIsPaintedOnlyWhileEmptyAndUnfocused)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TMyBaseEdit(&window);
    auto *other = new TMyBaseEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->SetEmptyFontColor(Qt::red);
    // Taken before the empty value is set, so red from another source is in both counts and
    // cancels out.
    const QImage plain = edit->grab().toImage();
    edit->SetEmptyValue(QStringLiteral("WWWWW"));
    EXPECT_EQ(edit->Text(), QString());
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_GT(BaseEditCountPixels(edit->grab().toImage(), Qt::red), BaseEditCountPixels(plain, Qt::red));

    ASSERT_TRUE(phtest::ShowFocused(window, edit));
    EXPECT_EQ(edit->placeholderText(), QString());
    // Typing the empty value's text keeps it as the text.
    QTest::keyClicks(edit, QStringLiteral("WWWWW"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->Text(), QStringLiteral("WWWWW"));
    // The focus is on the other edit by now, so emptying this one brings the placeholder back at
    // once.
    edit->clear();
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("WWWWW"));
}

TEST(MyBaseEdit, EditsOfOneGroupEmptyEachOther)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    TMyBaseEdit *edits[3];
    for (TMyBaseEdit *&e : edits) {
        e = new TMyBaseEdit(&window);
        layout->addWidget(e);
    }
    edits[0]->SetGroupIndex(1);
    edits[1]->SetGroupIndex(1);
    // Setting text by program must not empty the group: edits[0] keeps its "x" when edits[1] is
    // filled, which is why typing gives "x5" and not "5".
    for (TMyBaseEdit *e : edits)
        e->setText(QStringLiteral("x"));
    QTest::keyClicks(edits[0], QStringLiteral("5"));
    EXPECT_EQ(edits[0]->Text(), QStringLiteral("x5"));
    EXPECT_EQ(edits[1]->Text(), QString());
    EXPECT_EQ(edits[2]->Text(), QStringLiteral("x"));
    // Group -1 neither clears nor is cleared.
    edits[1]->setText(QStringLiteral("y"));
    QTest::keyClicks(edits[2], QStringLiteral("6"));
    EXPECT_EQ(edits[0]->Text(), QStringLiteral("x5"));
    EXPECT_EQ(edits[1]->Text(), QStringLiteral("y"));
}

TEST(MyBaseEdit, CopyOnlyClipboardCommandsMakeItReadOnly)
{
    TMyBaseEdit edit;
    edit.SetClipboardCommands(mccCopy);
    EXPECT_TRUE(edit.isReadOnly());
    edit.SetClipboardCommands(TMyClipboardCommands(mccCopy | mccPaste));
    EXPECT_FALSE(edit.isReadOnly());
    // An empty set lacks paste just as copy alone does, so it gives a read-only edit too.
    edit.SetClipboardCommands({});
    EXPECT_TRUE(edit.isReadOnly());
}

TEST(MyBaseEdit, DisabledColoursPaintTheDisabledEdit)
{
    TMyBaseEdit edit;
    edit.resize(120, 30);
    edit.setText(QStringLiteral("WWWW"));
    edit.SetDisabledColor(Qt::yellow);
    edit.SetDisabledTextColor(Qt::red);
    const QImage enabled = edit.grab().toImage();
    EXPECT_EQ(BaseEditCountPixels(enabled, Qt::red), 0);
    edit.setEnabled(false);
    const QImage disabled = edit.grab().toImage();
    // (100, 15) is at mid-height near the right end, past the short text, so it shows the bare
    // background.
    EXPECT_EQ(disabled.pixelColor(100, 15), QColor(Qt::yellow));
    EXPECT_GT(BaseEditCountPixels(disabled, Qt::red), 10);
}

TEST(MyBaseEdit, AutoHintShowsAClippedTextInFull)
{
    const QString longText = QStringLiteral("A text much wider than the edit that holds it");
    struct Case
    {
        bool AutoHint;
        QString Text;
        QString Shown;
    } cases[] = {
        {true, longText, longText},
        {true, QStringLiteral("short"), QStringLiteral("tip")},
        {false, longText, QStringLiteral("tip")},
    };
    for (const Case &c : cases) {
        TMyBaseEdit edit;
        // At 80 pixels the long text is clipped and "short" is not; only a clipped text with
        // AutoHint on replaces the tip.
        edit.resize(80, 24);
        edit.setToolTip(QStringLiteral("tip"));
        edit.SetAutoHint(c.AutoHint);
        edit.setText(c.Text);
        BaseEditToolTip(&edit);
        ASSERT_NE(ShownControlHint(), nullptr);
        EXPECT_EQ(ShownControlHint()->HintText(), c.Shown);
        // The shown hint outlives the call that raised it, so it is hidden before the next case
        // could read the old one.
        HideControlHint();
    }
}
