#include "ControlsTestUtil.h"
#include "MySpinEdit.h"
#include "MySpinEditHeldValue.h"
#include "ScriptedDialogService.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TMySpinEdit> FloatEdit()
{
    auto edit = std::make_unique<TMySpinEdit>();
    edit->SetValueType(vtFloat);
    return edit;
}

// The wheel steps a field that has the keyboard focus (the wheel rule of every window).
void ShowFocused(QWidget *w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->hasFocus());
}

void Wheel(QWidget *w, int delta)
{
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// A shown, active window with the spin edit and a second edit to move the focus to.
struct TFocusWindow
{
    QWidget Window;
    TMySpinEdit *Spin = new TMySpinEdit(&Window);
    QLineEdit *Other = new QLineEdit(&Window);

    TFocusWindow()
    {
        auto *layout = new QVBoxLayout(&Window);
        layout->addWidget(Spin);
        layout->addWidget(Other);
        Window.show();
        Window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        Spin->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(Spin->hasFocus());
    }
};

} // namespace

TEST(MySpinEdit, TypingReformatsAndKeepsTheCaret)
{
    for (const bool german : {false, true}) {
        ctltest::TLocaleGuard locale(german ? ctltest::German() : ctltest::English());
        auto edit = FloatEdit();
        int changes = 0;
        edit->SetOnChange([&changes](QObject *) { ++changes; });
        edit->selectAll();
        QTest::keyClicks(edit.get(), QStringLiteral("1"));
        EXPECT_EQ(edit->text(), german ? QStringLiteral("1,00") : QStringLiteral("1.00"));
        EXPECT_EQ(edit->cursorPosition(), 1);
        // A second separator, typed as "." or as the locale's, only moves the caret.
        for (const QString &sep : {QStringLiteral("."), german ? QStringLiteral(",") : QStringLiteral(".")}) {
            edit->setCursorPosition(0);
            QTest::keyClicks(edit.get(), sep);
            EXPECT_EQ(edit->text(), german ? QStringLiteral("1,00") : QStringLiteral("1.00"));
            EXPECT_EQ(edit->cursorPosition(), 2);
        }
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(edit->Value(), 1);
    }
}

TEST(MySpinEdit, TypedNumberReplacesTheSelectedValue)
{
    struct Case
    {
        TMySpinValueType Type;
        double Min;
        double Max;
        const char *Typed;
        double Expected;
    };
    const Case cases[] = {
        {vtInteger, 0, 0, "-5", -5},     {vtFloat, 0, 0, "-5", -5},   {vtInteger, -100, 100, "-5", -5},
        {vtFloat, -100, 100, "-5.5", -5.5}, {vtInteger, 0, 0, "-12", -12}, {vtInteger, 0, 0, "7", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        TMySpinEdit edit;
        edit.SetValueType(c.Type);
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.SetValue(42);
        edit.selectAll();
        QTest::keyClicks(&edit, QString::fromLatin1(c.Typed));
        EXPECT_EQ(edit.Value(), c.Expected) << edit.text().toStdString();
    }
}

TEST(MySpinEdit, BackspaceAndDeleteStepOverTheDecimalSeparator)
{
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german);
        ctltest::TLocaleGuard locale(german ? ctltest::German() : ctltest::English());
        const QString one = german ? QStringLiteral("1,00") : QStringLiteral("1.00");
        struct Case
        {
            Qt::Key Key;
            int Caret;
            int CaretAfter;
        };
        for (const Case &c : {Case{Qt::Key_Backspace, 2, 1}, Case{Qt::Key_Delete, 1, 2}}) {
            auto edit = FloatEdit();
            edit->SetValue(1);
            ASSERT_EQ(edit->text(), one);
            edit->setCursorPosition(c.Caret);
            QTest::keyClick(edit.get(), c.Key);
            EXPECT_EQ(edit->text(), one);
            EXPECT_EQ(edit->Value(), 1);
            EXPECT_EQ(edit->cursorPosition(), c.CaretAfter);
        }
        // Away from the separator, and over a selection, the keys delete.
        auto edit = FloatEdit();
        edit->SetValue(12.5);
        edit->setCursorPosition(2);
        QTest::keyClick(edit.get(), Qt::Key_Backspace);
        EXPECT_EQ(edit->Value(), 1.5);
        edit->SetValue(12.5);
        edit->setSelection(1, 1); // the "2" before the separator
        QTest::keyClick(edit.get(), Qt::Key_Delete);
        EXPECT_EQ(edit->Value(), 1.5);
    }
}

TEST(MySpinEdit, RefusedCharactersBeep)
{
    ctltest::TBeepCounter beeps;
    TMySpinEdit integer;
    integer.selectAll();
    QTest::keyClicks(&integer, QStringLiteral("4a."));
    EXPECT_EQ(integer.text(), QStringLiteral("4"));
    EXPECT_EQ(beeps.Count, 2);

    TMySpinEdit hex;
    hex.SetValueType(vtHex);
    hex.selectAll();
    QTest::keyClicks(&hex, QStringLiteral("f"));
    EXPECT_EQ(hex.text(), QStringLiteral("F"));
    hex.SetValue(255);
    EXPECT_EQ(hex.text(), QStringLiteral("FF"));
    hex.SetThousands(true);
    EXPECT_FALSE(hex.Thousands());

    // Without the editor only the buttons change the value.
    integer.SetEditorEnabled(false);
    QApplication::clipboard()->setText(QStringLiteral("77"));
    integer.selectAll();
    QTest::keyClicks(&integer, QStringLiteral("5"));
    QTest::keySequence(&integer, QKeySequence(QKeySequence::Paste));
    QTest::keyClick(&integer, Qt::Key_Backspace);
    EXPECT_EQ(integer.text(), QStringLiteral("4"));
    EXPECT_EQ(beeps.Count, 4);
}

TEST(MySpinEdit, MaxValueSwitchesBothChecks)
{
    TMySpinEdit edit;
    edit.SetMaxValue(100);
    EXPECT_TRUE(edit.CheckMinValue());
    EXPECT_TRUE(edit.CheckMaxValue());
    edit.SetValue(250);
    EXPECT_EQ(edit.Value(), 100);
    edit.SetValue(-5);
    EXPECT_EQ(edit.Value(), 0);
    edit.SetMaxValue(0);
    EXPECT_FALSE(edit.CheckMinValue());
    EXPECT_FALSE(edit.CheckMaxValue());
    edit.SetValue(-5);
    EXPECT_EQ(edit.Value(), -5);
    // A nonzero limit keeps its check on.
    edit.SetMinValue(2);
    edit.SetCheckMinValue(false);
    EXPECT_TRUE(edit.CheckMinValue());
}

TEST(MySpinEdit, LeavingOutOfRangeIsRefusedOrCropped)
{
    for (const bool crop : {false, true}) {
        SCOPED_TRACE(crop);
        TScriptedDialogService dialogs;
        TFocusWindow w;
        w.Spin->SetMaxValue(10);
        w.Spin->SetCheckOptions(crop ? TMyCheckOptions(coCheckOnExit | coCropBeyondLimit) : TMyCheckOptions(coCheckOnExit));
        int exits = 0;
        w.Spin->SetOnExit([&exits](QObject *) { ++exits; });
        w.Spin->setText(QStringLiteral("20"));
        if (!crop)
            dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Value must be between 0 and 10"));
        w.Other->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(w.Spin->hasFocus(), !crop);
        EXPECT_EQ(w.Spin->text(), crop ? QStringLiteral("10") : QStringLiteral("20"));
        EXPECT_EQ(exits, crop ? 1 : 0);
    }
}

// A "-" for a value not read is no number: passing the focus through the edit, or
// disabling it while it has the focus, leaves it as it is; typing replaces it.
TEST(MySpinEdit, ATextWithoutValueStaysWhenTheFocusComesAndGoes)
{
    struct C
    {
        const char *Name;
        TMyCheckOptions Options;
        bool Float;
    };
    for (const C &c : {C{"checked on exit, float", coCheckOnExit, true},
                       C{"all checks, float with a format", coCheckOnChange | coCheckOnExit | coCropBeyondLimit, true},
                       C{"checked on exit, integer", coCheckOnExit, false}}) {
        SCOPED_TRACE(c.Name);
        TScriptedDialogService dialogs;
        TFocusWindow w;
        w.Spin->SetValueType(c.Float ? vtFloat : vtInteger);
        w.Spin->SetCheckOptions(c.Options);
        w.Spin->SetMinValue(0);
        w.Spin->SetCheckMinValue(true);
        if (c.Options.testFlag(coCheckOnChange))
            w.Spin->SetDisplayFormat(QStringLiteral("0.000"));
        int exits = 0;
        w.Spin->SetOnExit([&exits](QObject *) { ++exits; });
        w.Spin->ShowTextWithoutValue(QStringLiteral("-"));
        w.Other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w.Spin->text(), QStringLiteral("-"));
        EXPECT_EQ(exits, 1);
        w.Spin->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w.Spin->text(), QStringLiteral("-"));
        // Disabled while focused, as a window does while a command runs.
        w.Spin->setEnabled(false);
        w.Spin->setEnabled(true);
        QApplication::processEvents();
        EXPECT_EQ(w.Spin->text(), QStringLiteral("-"));
        EXPECT_FALSE(w.Spin->isModified());
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());

        w.Spin->setFocus();
        w.Spin->selectAll();
        QTest::keyClicks(w.Spin, QStringLiteral("7"));
        w.Other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w.Spin->Value(), 7);
        EXPECT_NE(w.Spin->text(), QStringLiteral("-"));
    }
}

// A value the device holds beyond the edit's range (an overall time of 0 where the edit
// takes 1 to 9999) shows as the device holds it, marked, never clamped; leaving the edit
// without typing leaves it, so that nothing the user did not type becomes a change. A value
// within the range and the user's typing are shown and checked as ever.
TEST(MySpinEdit, AHeldValueBeyondTheRangeShowsUnclampedUntilTheUserTypes)
{
    struct C
    {
        const char *Name;
        double Held;
        QString Shown;
        bool Beyond;
    };
    for (const C &c : {C{"below the range", 0, QStringLiteral("0"), true},
                       C{"above the range", 12000, QStringLiteral("12000"), true},
                       C{"within the range", 30, QStringLiteral("30"), false}}) {
        SCOPED_TRACE(c.Name);
        TScriptedDialogService dialogs;
        TFocusWindow w;
        w.Spin->SetValueType(vtInteger);
        w.Spin->SetMinValue(1);
        w.Spin->SetMaxValue(9999);
        w.Spin->SetCheckMinValue(true);
        w.Spin->SetCheckMaxValue(true);
        w.Spin->SetValue(30);
        int changes = 0;
        w.Spin->SetOnChange([&changes](QObject *) { ++changes; });
        ShowSpinValueAsHeld(w.Spin, c.Held);
        EXPECT_EQ(w.Spin->text(), c.Shown);
        EXPECT_EQ(SpinShowsValueBeyondLimits(w.Spin), c.Beyond);
        EXPECT_EQ(w.Spin->toolTip().contains(QStringLiteral("outside the range 1 ... 9999")), c.Beyond);
        EXPECT_EQ(w.Spin->Value(), c.Held);
        w.Other->setFocus();
        QApplication::processEvents();
        w.Spin->setFocus();
        QApplication::processEvents();
        w.Other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w.Spin->text(), c.Shown);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());

        // The user's value is checked as any typed one; the mark goes.
        w.Spin->setFocus();
        w.Spin->selectAll();
        QTest::keyClicks(w.Spin, QStringLiteral("45"));
        w.Other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w.Spin->Value(), 45);
        EXPECT_FALSE(SpinShowsValueBeyondLimits(w.Spin));
        EXPECT_FALSE(w.Spin->toolTip().contains(QStringLiteral("outside the range")));
    }
}

// A dialog with the spin edit, a second edit to leave it for and a default OK button.
struct TSpinDialog
{
    QDialog Dialog;
    TMySpinEdit *Spin = new TMySpinEdit(&Dialog);
    QLineEdit *Other = new QLineEdit(&Dialog);
    QPushButton *Ok = new QPushButton(QStringLiteral("OK"), &Dialog);

    TSpinDialog()
    {
        auto *layout = new QVBoxLayout(&Dialog);
        layout->addWidget(Spin);
        layout->addWidget(Other);
        layout->addWidget(Ok);
        Ok->setDefault(true);
        QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
        Dialog.show();
        Dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Dialog));
        Spin->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(Spin->hasFocus());
    }
};

// What the user types stays as typed until the edit is left or confirmed (Enter): 800
// typed into 300..2000 is 800, not 300 after the "8" and 2000 after the last "0". Then a
// value beyond the limits is cropped, or refused with the reason while the edit keeps the
// focus and Enter does not reach the dialog's default button.
TEST(MySpinEdit, ATypedValueIsCheckedWhenTheEditIsLeftOrConfirmed)
{
    const TMyCheckOptions all = coCheckOnChange | coCheckOnExit | coCropBeyondLimit;
    struct C
    {
        const char *Name;
        double Min, Max;
        TMyCheckOptions Options;
        const char *Typed;
        bool ByEnter;
        const char *Shown;     // after leaving or Enter
        const char *Refusal;   // the reason, when refused
    };
    const char *refusal = "Value must be between 1 and 5000";
    for (const C &c : {C{"800 in 300..2000, left", 300, 2000, all, "800", false, "800", nullptr},
                       C{"500 in 300..2000, Enter", 300, 2000, all, "500", true, "500", nullptr},
                       C{"1000 in 300..2000, left", 300, 2000, all, "1000", false, "1000", nullptr},
                       C{"6000 in 1..5000 cropped, left", 1, 5000, all, "6000", false, "5000", nullptr},
                       C{"6000 in 1..5000 cropped, Enter", 1, 5000, all, "6000", true, "5000", nullptr},
                       C{"6000 in 1..5000 refused, left", 1, 5000, coCheckOnExit, "6000", false, "6000", refusal},
                       C{"6000 in 1..5000 refused, Enter", 1, 5000, coCheckOnExit, "6000", true, "6000", refusal},
                       C{"6000 in 1..5000 checked on change, refused at leaving", 1, 5000,
                         coCheckOnChange | coCheckOnExit, "6000", false, "6000", refusal}}) {
        SCOPED_TRACE(c.Name);
        TScriptedDialogService dialogs;
        TSpinDialog w;
        w.Spin->SetMinValue(c.Min);
        w.Spin->SetMaxValue(c.Max);
        w.Spin->SetCheckOptions(c.Options);
        w.Spin->SetValue(c.Min + 1);
        double changedTo = 0;
        w.Spin->SetOnChange([&](QObject *) { changedTo = w.Spin->Value(); });
        w.Spin->selectAll();
        QTest::keyClicks(w.Spin, QString::fromLatin1(c.Typed));
        EXPECT_EQ(w.Spin->text(), QString::fromLatin1(c.Typed));
        if (c.Refusal)
            dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.Refusal));
        if (c.ByEnter)
            QTest::keyClick(w.Spin, Qt::Key_Return);
        else
            w.Other->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(w.Spin->text(), QString::fromLatin1(c.Shown));
        if (c.ByEnter) {
            EXPECT_EQ(w.Dialog.isVisible(), c.Refusal != nullptr);
        }
        if (c.Refusal) {
            EXPECT_TRUE(w.Spin->hasFocus());
        }
        if (!c.Refusal) {
            EXPECT_EQ(w.Spin->Value(), QString::fromLatin1(c.Shown).toDouble());
            EXPECT_EQ(changedTo, w.Spin->Value());
        }
    }
}

// Only typing waits: the program's values, the arrows and the wheel keep to the limits at once.
TEST(MySpinEdit, ProgramValuesArrowsAndWheelStayWithinTheLimits)
{
    TMySpinEdit edit;
    edit.SetMinValue(300);
    edit.SetMaxValue(2000);
    edit.SetValue(100);
    EXPECT_EQ(edit.text(), QStringLiteral("300"));
    edit.SetValue(6000);
    EXPECT_EQ(edit.text(), QStringLiteral("2000"));
    edit.setText(QStringLiteral("8"));
    EXPECT_EQ(edit.text(), QStringLiteral("300"));
    edit.setText(QStringLiteral("800"));
    EXPECT_EQ(edit.text(), QStringLiteral("800"));
    ShowFocused(&edit);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 801);
    edit.SetValue(2000);
    QTest::keyClick(&edit, Qt::Key_Up);
    Wheel(&edit, 120);
    EXPECT_EQ(edit.text(), QStringLiteral("2000"));
    edit.SetValue(300);
    Wheel(&edit, -120);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), QStringLiteral("300"));
}

TEST(MySpinEdit, ArrowKeysWheelAndButtonsStep)
{
    ctltest::TBeepCounter beeps;
    for (const TMySpinButtonKind kind : {mysbkDiagonal, mysbkStandard}) {
        TMySpinEdit edit;
        edit.SetButtonKind(kind);
        edit.resize(80, 24);
        ShowFocused(&edit);
        QStringList clicks;
        edit.SetOnTopClick([&clicks](QObject *) { clicks << "top"; });
        edit.SetOnBottomClick([&clicks](QObject *) { clicks << "bottom"; });
        QTest::keyClick(&edit, Qt::Key_Up);
        QTest::keyClick(&edit, Qt::Key_Up);
        QTest::keyClick(&edit, Qt::Key_Down);
        EXPECT_EQ(edit.Value(), 1);
        Wheel(&edit, 120);
        EXPECT_EQ(edit.Value(), 2);
        Wheel(&edit, -120);
        EXPECT_EQ(edit.Value(), 1);
        if (kind == mysbkStandard) {
            edit.UpDown()->UpButton()->click();
        } else {
            QTest::mousePress(edit.SpinButton(), Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseRelease(edit.SpinButton(), Qt::LeftButton, {}, QPoint(2, 2));
        }
        EXPECT_EQ(edit.Value(), 2);
        EXPECT_EQ(clicks, (QStringList{"top", "top", "bottom", "top", "bottom", "top"}));

        edit.setReadOnly(true);
        QTest::keyClick(&edit, Qt::Key_Up);
        Wheel(&edit, 120);
        EXPECT_EQ(edit.Value(), 2);
    }
    EXPECT_EQ(beeps.Count, 4);
}

TEST(MySpinEdit, ButtonSitsAtTheRightEdgeBesideTheText)
{
    TMySpinEdit edit;
    edit.resize(100, 24);
    edit.show();
    const QRect holder = edit.ButtonHolder()->geometry();
    EXPECT_EQ(holder, QRect(100 - 24 + 1, 1, 21, 21));
    EXPECT_EQ(edit.SpinButton()->geometry(), QRect(1, 1, 20, 20));
    EXPECT_GE(edit.textMargins().right(), edit.SpinButton()->width());
    edit.SetShowButton(false);
    EXPECT_EQ(edit.ButtonHolder(), nullptr);
    EXPECT_EQ(edit.textMargins().right(), 0);
}
