/*
 * Drives the parameter-bound line edit and spin edit as a user would, by key clicks, steps and
 * focus changes, and checks that editor text, bound item and parent window agree afterwards. Most
 * editor tests build a window holding one editor and a second field, give the editor the focus,
 * type, and then press Enter or move the focus away. Results are read in three places: the item's
 * value, what the editor shows (text, text colour, hint), and the value-wrong events the window
 * recorded. A few tests at the top call the text helpers directly, with no editor. Templates run
 * the same scenario for both editor types, so their behaviour has to stay alike.
 */
#include "MyHintWindow.h"
#include "MyPHEdit.h"
#include "MyPHSpinEdit.h"
#include "PHTestFixture.h"
#include "PHValueText.h"
#include "ScriptedDialogService.h"

#include <QDialog>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A fixture whose window shows an editor of class T (bound to Number, red
// not-valid font, not-valid hints on) and a second edit to move the focus to.
template <class T>
struct TPHEditorWindow : phtest::TPHFixture
{
    T *Editor = nullptr;
    // Belongs to the Window of the base fixture, which is already constructed when this
    // initializer runs.
    QLineEdit *Other = new QLineEdit(&Window);

    // Immediate chooses whether typed text goes to the item at each key or waits until it is
    // confirmed by Enter or by leaving the editor.
    explicit TPHEditorWindow(int32_t Number, bool Immediate = true)
    {
        Editor = new T(&Window);
        TCompPHSettings *s = Editor->CPHSettings();
        TFontInfo red;
        // Red serves as the mark of the not-valid state: the tests read it back through TextColor,
        // so it must differ from the normal text colour.
        red.Color = Qt::red;
        s->StyleSettings()->NotValid()->SetFont(red);
        s->NotValidHintSettings()->SetShowNotValidHint(true);
        s->SetImmediatelyRefreshFromEdit(Immediate);
        s->SetParameterNumberID(Number);
        Editor->SetParameterHolder(Holder.data());
        auto *layout = new QVBoxLayout(&Window);
        layout->addWidget(Editor);
        layout->addWidget(Other);
    }

    // False when the window does not become active or the editor does not get the focus. Tests
    // assert on it, as the key and focus checks after it mean nothing without the focus.
    bool Focus() { return phtest::ShowFocused(Window, Editor); }
    // Gives the focus to Other, which makes the editor finish its input as when the user tabs
    // away. The events are processed here so that the effects can be checked right after the call.
    void Leave()
    {
        Other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void Retype(const QString &text)
    {
        // With everything selected the first key replaces the old text. The keys arrive one by
        // one, so with immediate writes each prefix is offered to the item: "150" comes as "1",
        // "15" and "150".
        Editor->selectAll();
        QTest::keyClicks(Editor, text);
    }
    QColor TextColor() const { return Editor->palette().color(QPalette::Text); }
};

} // namespace

TEST(PHValueText, CustomFormatsBecomeDisplayPatterns)
{
    // Only a lone %f format gives a pattern, with one zero for each decimal: "%8.2f" loses its
    // width and becomes "0.00", and "%0.0f" has no point at all. Other conversions, text behind
    // the format or a missing percent sign give an empty pattern.
    const std::pair<const char *, const char *> cases[] = {
        {"%0.3f", "0.000"}, {"%.1f", "0.0"}, {"%8.2f", "0.00"}, {"%0.0f", "0"},
        {"%d", ""},         {"%0.3e", ""},   {"0.00", ""},      {"%0.3f m", ""},
    };
    for (const auto &[format, pattern] : cases) {
        EXPECT_EQ(PHDisplayFormatOfCustomFormat(QString::fromLatin1(format)), QString::fromLatin1(pattern)) << format;
    }
}

// What the user types is held to the item's type and limits, also where the item itself
// would take a value outside them: float items take finite numbers a single holds.
TEST(PHValueText, TypedValuesAreHeldToTheItemsTypeAndLimits)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    phtest::TPHFixture f;
    // The fixture leaves the float item refusing wrong values. With that off, a refusal found
    // below is the function's own and not the item's.
    f.Float->SetDisabledWrongValueAssigment(false);
    struct Case
    {
        TBaseParamItem *Item;
        const char *Text;
        TPHRefusal Refusal;
    };
    // The type is judged before the limits: 1e39 is above the limit of 100 too, but it is reported
    // as OutsideType because a single ends near 3.4e38. Likewise 99999999999 exceeds a 32-bit
    // integer and 300 a byte. Unfinished input such as "-" or "1e" is NotANumber, and a string
    // item takes any text.
    const Case cases[] = {
        {f.Float, "50", TPHRefusal::None},          {f.Float, "150", TPHRefusal::OutsideLimits},
        {f.Float, "-0.5", TPHRefusal::OutsideLimits}, {f.Float, "1e39", TPHRefusal::OutsideType},
        {f.Float, "NAN", TPHRefusal::OutsideType},  {f.Float, "INF", TPHRefusal::OutsideType},
        {f.Float, "", TPHRefusal::NotANumber},      {f.Float, "-", TPHRefusal::NotANumber},
        {f.Float, "1e", TPHRefusal::NotANumber},    {f.Integer, "-5", TPHRefusal::None},
        {f.Integer, "99999999999", TPHRefusal::OutsideType}, {f.Byte, "255", TPHRefusal::None},
        {f.Byte, "300", TPHRefusal::OutsideType},   {f.String, "any text", TPHRefusal::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PHTextRefusal(c.Item, QString::fromLatin1(c.Text)), c.Refusal)
            << c.Item->ParameterNumberID() << " \"" << c.Text << "\"";
}

TEST(PHValueText, TrimmingKeepsIntegerDigitsAndExponents)
{
    // Zeros go only behind a separator, so "100" keeps its digits while "100.0" loses the
    // separator as well. A text with an exponent stays whole, because cutting the end of "1.50E10"
    // would turn it into another number.
    const std::pair<const char *, const char *> cases[] = {
        {"12.500", "12.5"}, {"3.000", "3"}, {"100", "100"}, {"100.0", "100"}, {"1.50E10", "1.50E10"}, {"0.", "0"},
    };
    for (const auto &[text, trimmed] : cases) {
        EXPECT_EQ(PHTrimFractionZeros(QString::fromLatin1(text), QLatin1Char('.')), QString::fromLatin1(trimmed));
    }
}

TEST(MyPHEdit, RefusedValueKeepsItsTextAndTellsTheParent)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    TPHEditorWindow<TMyPHEditCustom> w(phtest::PFloat);
    ASSERT_TRUE(w.Focus());
    w.Retype(QStringLiteral("150"));
    EXPECT_EQ(w.Editor->Text(), QStringLiteral("150"));
    // The keys wrote 1 and then 15, both within 0..100. Only the last key made 150, which was
    // refused, so the item stays at 15.
    EXPECT_DOUBLE_EQ(w.Float->Value(), 15);
    EXPECT_EQ(w.TextColor(), QColor(Qt::red));
    // Needed before back(), which is undefined on an empty vector.
    ASSERT_FALSE(w.Window.Events.empty());
    EXPECT_TRUE(w.Window.Events.back());
    EXPECT_TRUE(w.Editor->HintWindow()->isVisible());
    EXPECT_TRUE(w.Editor->HintWindow()->HintText().contains(QStringLiteral("Not assigned to parameter item!")));
    w.Retype(QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(w.Float->Value(), 50);
    // Both "5" and "50" lie within the limits, so the last event takes the wrong state back, and
    // hint and colour follow.
    EXPECT_FALSE(w.Window.Events.back());
    EXPECT_FALSE(w.Editor->HintWindow()->isVisible());
    EXPECT_NE(w.TextColor(), QColor(Qt::red));
}

TEST(MyPHEdit, WithoutImmediateWritesEnterWritesAndEscapeReachesTheDialog)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    // A dialog instead of the fixture's plain window, since QDialog is what closes on Escape. The
    // fixture below supplies only the holder and its items.
    QDialog dialog;
    auto *edit = new TMyPHEditCustom(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    phtest::TPHFixture f;
    edit->CPHSettings()->SetImmediatelyRefreshFromEdit(false);
    edit->CPHSettings()->SetParameterNumberID(phtest::PFloat);
    edit->SetParameterHolder(f.Holder.data());
    ASSERT_TRUE(phtest::ShowFocused(dialog, edit));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("30"));
    // The text already reads 30, but without immediate writes the item keeps the fixture's value
    // until Enter.
    EXPECT_DOUBLE_EQ(f.Float->Value(), 12.5);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.Float->Value(), 30);
    EXPECT_TRUE(dialog.isVisible());
    // The edit must let this key through to its parent. If it kept Escape for itself, the dialog
    // would stay open.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(MyPHEdit, FloatKeysKeepOneSeparatorOneSignAndTheItemsDecimals)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    TPHEditorWindow<TMyPHEditCustom> w(phtest::PFloat);
    ASSERT_TRUE(w.Focus());
    w.Editor->setText(QStringLiteral("12.34"));
    // Caret positions count from 0 in front of the 1, so 4 is between the 3 and the 4, and 3 is
    // right behind the point.
    w.Editor->setCursorPosition(4);
    QTest::keyClick(w.Editor, Qt::Key_9); // a third decimal
    EXPECT_EQ(w.Editor->Text(), QStringLiteral("12.34"));
    // The digit is not inserted, yet the caret still moves on by one, over the 4.
    EXPECT_EQ(w.Editor->cursorPosition(), 5);
    w.Editor->setCursorPosition(0);
    QTest::keyClick(w.Editor, Qt::Key_Period); // a second separator: the caret moves behind the first
    EXPECT_EQ(w.Editor->cursorPosition(), 3);
    QTest::keyClicks(w.Editor, QStringLiteral("-x")); // a sign only at the start; no letters
    EXPECT_EQ(w.Editor->Text(), QStringLiteral("12.34"));
    // Set again, so the Backspace check does not depend on where the refused keys left the caret.
    w.Editor->setCursorPosition(3);
    QTest::keyClick(w.Editor, Qt::Key_Backspace); // steps over the separator
    EXPECT_EQ(w.Editor->cursorPosition(), 2);
    // From position 2 the point is the next character. Delete steps over it as Backspace did,
    // because removing it would join the digits to 1234.
    QTest::keyClick(w.Editor, Qt::Key_Delete);
    EXPECT_EQ(w.Editor->cursorPosition(), 3);
    EXPECT_EQ(w.Editor->Text(), QStringLiteral("12.34"));
}

TEST(MyPHEdit, PointTypesTheDecimalSeparatorInGerman)
{
    ctltest::TLocaleGuard locale(ctltest::German());
    TPHEditorWindow<TMyPHEditCustom> w(phtest::PFloat);
    ASSERT_TRUE(w.Focus());
    // The German decimal separator is the comma. The typed point has to become one, or the text
    // would not read as 1.5.
    w.Retype(QStringLiteral("1.5"));
    EXPECT_EQ(w.Editor->Text(), QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(w.Float->Value(), 1.5);
}

TEST(MyPHEdit, LeavingTrimsTrailingZerosThenShowsTheUnit)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    TPHEditorWindow<TMyPHEditCustom> w(phtest::PFloat);
    QStringList shown;
    // Records each text on the way. The trimmed number stands alone only for a moment before the
    // unit is appended, so the final text cannot prove it was shown.
    QObject::connect(w.Editor, &QLineEdit::textChanged, [&shown](const QString &t) { shown.append(t); });
    for (const auto &[typed, trimmed] : {std::pair{"12.500", "12.5"}, std::pair{"3.000", "3"}}) {
        ASSERT_TRUE(w.Focus());
        EXPECT_FALSE(w.Editor->text().endsWith(QStringLiteral(" m")));
        w.Editor->setText(QString::fromLatin1(typed));
        // Drops the text set just above, so that only changes made by leaving are recorded.
        shown.clear();
        w.Leave();
        // The list compares whole strings: "12.5 m" would not count as "12.5".
        EXPECT_TRUE(shown.contains(QString::fromLatin1(trimmed))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w.Editor->text().endsWith(QStringLiteral(" m")));
    }
    EXPECT_DOUBLE_EQ(w.Float->Value(), 3);
}

TEST(MyPHEdit, OnlyTheUnitTheEditAppendedIsCut)
{
    phtest::TPHFixture f;
    f.String->SetValueUnit(QStringLiteral("m"));
    // The value alone has 8 characters, the fixture's maximum, and with the unit the edit shows
    // 10. The wider limit also gives maxLength a number of its own to check.
    f.String->SetStrMaxLength(20);
    f.String->SetValue(QStringLiteral("5 m long"));
    auto *edit = new TMyPHEditCustom(&f.Window);
    edit->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitOn);
    edit->CPHSettings()->SetParameterNumberID(phtest::PString);
    edit->SetParameterHolder(f.Holder.data());
    EXPECT_EQ(edit->text(), QStringLiteral("5 m long m"));
    // text() is what the line edit shows, Text() the value without the appended unit. Only the
    // last " m" goes; the one inside "5 m long" belongs to the value.
    EXPECT_EQ(edit->Text(), QStringLiteral("5 m long"));
    EXPECT_EQ(edit->maxLength(), 20);
    // A unit the edit did not append stays in the text.
    edit->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitOff);
    // This value ends in the same characters as an appended unit. Cutting by the look of the text
    // would wrongly leave "7".
    f.String->SetValue(QStringLiteral("7 m"));
    EXPECT_EQ(edit->Text(), QStringLiteral("7 m"));
    EXPECT_EQ(f.String->Value(), QStringLiteral("7 m"));
}

TEST(MyPHEdit, NumbersOutsideTheItemTypeAreRefused)
{
    TPHEditorWindow<TMyPHEditCustom> w(phtest::PByte);
    // The byte item does not refuse wrong values itself, so the refusals below have to come from
    // the editor.
    ASSERT_FALSE(w.Byte->DisabledWrongValueAssigment());
    ASSERT_TRUE(w.Focus());
    w.Retype(QStringLiteral("300"));
    // 3 and 30 were written on the way, while 300 does not fit a byte. Had it been narrowed
    // instead, the item would hold 44.
    EXPECT_EQ(w.Byte->Value(), 30);
    EXPECT_EQ(w.Editor->Text(), QStringLiteral("300"));
    EXPECT_TRUE(w.Window.Events.back());
    EXPECT_EQ(w.TextColor(), QColor(Qt::red));
    w.Retype(QStringLiteral("-1"));
    EXPECT_EQ(w.Byte->Value(), 30);
}

TEST(MyPHSpinEdit, SteppingPastALimitLeavesTheValue)
{
    // Also where the item itself would take the value and only mark it not valid.
    for (const bool refusing : {true, false}) {
        SCOPED_TRACE(refusing ? "item refuses" : "item marks");
        TPHEditorWindow<TMyPHSpinEditCustom> w(phtest::PFloat);
        w.Float->SetDisabledWrongValueAssigment(refusing);
        w.Float->SetValue(99.5);
        // One step adds 1, and 100.5 is above the limit of 100.
        w.Editor->StepUp();
        EXPECT_DOUBLE_EQ(w.Editor->Value(), 99.5);
        EXPECT_DOUBLE_EQ(w.Float->Value(), 99.5);
        // Still valid also in the round where the item only marks: the value past the limit never
        // got to it.
        EXPECT_TRUE(w.Float->ValueValid());
        EXPECT_TRUE(w.Window.Events.back());
        w.Editor->StepDown();
        EXPECT_DOUBLE_EQ(w.Float->Value(), 98.5);
        EXPECT_FALSE(w.Window.Events.back());
    }
}

TEST(MyPHSpinEdit, ByteItemsStopAtTheirRange)
{
    TPHEditorWindow<TMyPHSpinEditCustom> w(phtest::PByte);
    w.Byte->SetValue(255);
    // The next value, 256, does not fit a byte and would wrap to 0 if it were written.
    w.Editor->StepUp();
    EXPECT_EQ(w.Byte->Value(), 255);
    EXPECT_EQ(w.Editor->Value(), 255);
    EXPECT_TRUE(w.Window.Events.back());
}

TEST(MyPHSpinEdit, CustomFormatShowsItsDecimalsAndFocusKeepsTheValue)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    TPHEditorWindow<TMyPHSpinEditCustom> w(phtest::PFloat);
    // Only the mode is switched on here. The format comes from the settings as they stand, and
    // gives three decimals where the item has two.
    w.Editor->CPHSettings()->SetCustomFormatModeOn(true);
    EXPECT_EQ(w.Editor->DisplayFormat(), QStringLiteral("0.000"));
    EXPECT_EQ(w.Editor->text(), QStringLiteral("12.500 m"));
    ASSERT_TRUE(w.Focus());
    // With the focus the editor shows the item's two decimals and no unit, whatever the custom
    // format says.
    EXPECT_EQ(w.Editor->text(), QStringLiteral("12.50"));
    w.Leave();
    // Nothing was typed, so changing between the two forms of the text must not write to the item.
    EXPECT_DOUBLE_EQ(w.Float->Value(), 12.5);
    // An integer format has no display pattern, so the editor falls back to an empty one.
    w.Editor->CPHSettings()->SetCustomFormatSettings(QStringLiteral("%d"));
    EXPECT_EQ(w.Editor->DisplayFormat(), QString());
}

TEST(MyPHSpinEdit, StringItemShowsMinusOneAndKeepsItOnStepping)
{
    TPHEditorWindow<TMyPHSpinEditCustom> w(phtest::PString);
    EXPECT_EQ(w.Editor->Value(), -1);
    // "abc" has no number to step from. Writing -1 or 0 here would destroy the text the item
    // holds.
    w.Editor->StepUp();
    EXPECT_EQ(w.Editor->Value(), -1);
    EXPECT_EQ(w.String->Value(), QStringLiteral("abc"));
}

TEST(MyPHSpinEdit, WithoutImmediateWritesEnterWrites)
{
    TPHEditorWindow<TMyPHSpinEditCustom> w(phtest::PInteger, false);
    ASSERT_TRUE(w.Focus());
    w.Retype(QStringLiteral("17"));
    EXPECT_EQ(w.Integer->Value(), 42);
    QTest::keyClick(w.Editor, Qt::Key_Return);
    EXPECT_EQ(w.Integer->Value(), 17);
}

TEST(TValueSpinEdit, DecimalIsTheDesignersUnlessTheItemGivesIt)
{
    phtest::TPHFixture f;
    auto *spin = new TValueSpinEdit(&f.Window);
    TCompPHSettings shared;
    shared.SetParameterNumberID(phtest::PFloat);
    spin->SetCPHSettings(&shared);
    spin->SetParameterHolder(f.Holder.data());
    // The item's two decimals win for now, but the 4 is remembered and comes back once the
    // settings stop taking decimals from the item.
    spin->SetDecimal(4);
    EXPECT_EQ(spin->Decimal(), 2); // the item's
    shared.SetCheckDecimalState(false);
    EXPECT_EQ(spin->Decimal(), 4);
    // No unit inside the composite row.
    EXPECT_FALSE(spin->text().contains(QLatin1Char('m')));
    // The settings are a local declared after the fixture, so they are destroyed before the spin
    // edit, which lives until the fixture's window goes. Detaching keeps it from pointing at
    // settings that are gone.
    spin->SetCPHSettings(nullptr);
}

// An item whose value a cut read did not bring: the edit and the spin edit show "-", with
// no unit; entering and leaving, in either write mode, writes nothing and the "-" stays;
// a value the user types, also the one held underneath, is written and shown, counts as
// changed, and the item is no longer not read.
template <class T> void ExpectNotReadShownAndNeverWrittenBack(bool aImmediate)
{
    SCOPED_TRACE(aImmediate ? "immediate" : "on leaving");
    ctltest::TLocaleGuard locale(ctltest::English());
    TPHEditorWindow<T> w(phtest::PFloat, aImmediate);
    // The item goes on holding 12.5 underneath. The "-" is display only and must not be read back
    // as input.
    w.Float->SetValueNotRead(true);
    EXPECT_EQ(w.Editor->text(), QStringLiteral("-"));
    ASSERT_TRUE(w.Focus());
    w.Leave();
    EXPECT_DOUBLE_EQ(w.Float->Value(), 12.5);
    EXPECT_TRUE(w.Float->ValueNotRead());
    EXPECT_EQ(w.Editor->text(), QStringLiteral("-"));

    // Typed, also the value held underneath is an edit: shown, and the item counts as changed.
    for (const QString &typed : {QStringLiteral("12.5"), QStringLiteral("20")}) {
        SCOPED_TRACE(typed.toStdString());
        // Makes the present value the saved one, so that each round starts unchanged and
        // GetValueChanged reports this round's typing alone.
        w.Float->SetValueOkSaved();
        w.Float->SetValueNotRead(true);
        ASSERT_TRUE(w.Focus());
        w.Retype(typed);
        w.Leave();
        EXPECT_DOUBLE_EQ(w.Float->Value(), typed.toDouble());
        EXPECT_FALSE(w.Float->ValueNotRead());
        // (Written at each key, "1" of "12.5" is already a change, and 12.5 the saved value again.)
        if (!aImmediate || typed != QLatin1String("12.5")) {
            EXPECT_TRUE(w.Float->GetValueChanged());
        }
        EXPECT_NE(w.Editor->text(), QStringLiteral("-"));
    }
}

TEST(MyPHEdit, AValueNotReadShowsAsMinusAndIsNeverWrittenBack)
{
    // Four runs, each editor type in both write modes, since entering and leaving takes the typed
    // text differently in each mode.
    for (bool immediate : {true, false}) {
        ExpectNotReadShownAndNeverWrittenBack<TMyPHEditCustom>(immediate);
        ExpectNotReadShownAndNeverWrittenBack<TMyPHSpinEditCustom>(immediate);
    }
}

namespace {

// Typed into the float item limited to 300..2000 (holding 1000), the editor left: what
// the item holds and the editor shows; a refused text keeps the focus and says why, in
// the not-assigned hint and in a message naming the field and what it takes. The same
// whether the item refuses such a value itself or would take it and only mark it not valid.
template <class T>
void CheckTypedThenLeft()
{
    ctltest::TLocaleGuard locale(ctltest::English());
    struct Case
    {
        const char *Typed;
        bool ItemRefuses;
        double Held;
        bool Refused;
    };
    // Some prefixes are acceptable on their own: "600" of "6000" lies within 300..2000, and "1e3"
    // of "1e39" is 1000. The opposite holds for "800", whose "8" and "80" are too low. What counts
    // is the whole text when the editor is left.
    for (const Case &c : {Case{"6000", true, 1000, true}, Case{"6000", false, 1000, true},
                          Case{"1e39", false, 1000, true}, Case{"800", false, 800, false},
                          Case{"1500", true, 1500, false}}) {
        SCOPED_TRACE(std::string(c.Typed) + (c.ItemRefuses ? " item refuses" : " item marks"));
        // Declared before the window, so it is there before the editor can open a message and
        // outlives it.
        TScriptedDialogService dialogs;
        TPHEditorWindow<T> w(phtest::PFloat);
        w.Float->SetCaption(QStringLiteral("Tank height"));
        w.Float->SetDisabledWrongValueAssigment(c.ItemRefuses);
        TFloatParamMaxMinLimitItem *range = w.Float->MaxMinValueLimit1();
        // The limits move before the value is set: 1000 is above the fixture's limit of 100 and
        // would be refused in the rounds where the item refuses.
        range->SetMinValue(300.0);
        range->SetMaxValue(2000.0);
        w.Float->SetValue(1000.0);
        ASSERT_TRUE(w.Focus());
        w.Retype(QString::fromLatin1(c.Typed));
        // Registered before leaving, because the message opens while the focus moves. "P4" is the
        // number of the float parameter.
        if (c.Refused)
            dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Tank height (P4) does not take %1").arg(QLatin1String(c.Typed)));
        w.Leave();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        // For "6000" this is the value from before the typing, not the 600 passed on the way.
        EXPECT_DOUBLE_EQ(w.Float->Value(), c.Held);
        EXPECT_TRUE(w.Float->ValueValid());
        if (c.Refused) {
            // The focus comes back to the refused text, so the user can mend it and cannot
            // overlook it.
            EXPECT_TRUE(w.Editor->hasFocus());
            EXPECT_TRUE(w.Editor->text().startsWith(QLatin1String(c.Typed))) << w.Editor->text().toStdString();
            EXPECT_TRUE(w.Editor->HintWindow()->isVisible());
            EXPECT_TRUE(
                w.Editor->HintWindow()->HintText().contains(QStringLiteral("Not assigned to parameter item!")));
            // Leaving again is refused again, and told again.
            dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Tank height (P4)"));
            w.Leave();
            QApplication::processEvents();
            EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
            EXPECT_TRUE(w.Editor->hasFocus());
            EXPECT_DOUBLE_EQ(w.Float->Value(), c.Held);
        } else {
            EXPECT_FALSE(w.Editor->hasFocus());
            // Only the start is compared, as decimals and the unit may follow the number once the
            // editor is left.
            EXPECT_TRUE(w.Editor->text().startsWith(QLatin1String(c.Typed))) << w.Editor->text().toStdString();
        }
    }
}

// Enter in place of leaving, then a Send taking the typed values: a refused text leaves
// the item at its value from before the typing, and the window's values are not taken
// while the editor holds it, also after Enter told the user; mended, they are.
template <class T>
void CheckRefusedTypedThenConfirmed()
{
    ctltest::TLocaleGuard locale(ctltest::English());
    for (const bool itemRefuses : {true, false}) {
        SCOPED_TRACE(itemRefuses ? "item refuses" : "item marks");
        TScriptedDialogService dialogs;
        TPHEditorWindow<T> w(phtest::PFloat);
        w.Float->SetDisabledWrongValueAssigment(itemRefuses);
        TFloatParamMaxMinLimitItem *range = w.Float->MaxMinValueLimit1();
        range->SetMinValue(300.0);
        range->SetMaxValue(2000.0);
        w.Float->SetValue(1000.0);
        ASSERT_TRUE(w.Focus());
        w.Retype(QStringLiteral("6000"));
        QWidget *refused = nullptr;
        // Collects what is typed in the window without the focus moving. On a refusal it returns
        // false and hands out the editor that holds the refused text.
        EXPECT_FALSE(TakeTypedPHValues(&w.Window, &refused));
        EXPECT_EQ(refused, w.Editor);
        // Again the value from before the typing, although "600" was within the limits on the way
        // to 6000.
        EXPECT_DOUBLE_EQ(w.Float->Value(), 1000);
        EXPECT_TRUE(w.Editor->RefusedValueText().contains(QStringLiteral("does not take 6000")));
        EXPECT_TRUE(w.Editor->RefusedValueText().contains(QStringLiteral("\nThe possible values: 300..2000")))
            << w.Editor->RefusedValueText().toStdString();
        w.Retype(QStringLiteral("7000"));
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("does not take 7000"));
        QTest::keyClick(w.Editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_DOUBLE_EQ(w.Float->Value(), 1000);
        EXPECT_TRUE(w.Editor->HintWindow()->isVisible());
        // Having told the user does not settle the matter: as long as the refused text stands in
        // the editor, the window's values are not taken.
        EXPECT_FALSE(TakeTypedPHValues(&w.Window));
        w.Retype(QStringLiteral("900"));
        EXPECT_TRUE(TakeTypedPHValues(&w.Window, &refused));
        // The pointer still held the editor from the first call, so null here shows that a
        // successful call clears it.
        EXPECT_EQ(refused, nullptr);
        EXPECT_TRUE(w.Editor->RefusedValueText().isEmpty());
        EXPECT_DOUBLE_EQ(w.Float->Value(), 900);
    }
}

} // namespace

// The same cases run for both editor types, so a change to how one of them handles leaving has to
// keep to what the other does.
TEST(MyPHSpinEdit, TypedValueIsTakenOrRefusedWhenLeftNeverDigitByDigit) { CheckTypedThenLeft<TMyPHSpinEditCustom>(); }
TEST(MyPHEdit, TypedValueIsTakenOrRefusedWhenLeftNeverDigitByDigit) { CheckTypedThenLeft<TMyPHEditCustom>(); }
TEST(MyPHSpinEdit, RefusedTypedValueConfirmedLeavesTheItemsValue)
{
    CheckRefusedTypedThenConfirmed<TMyPHSpinEditCustom>();
}
TEST(MyPHEdit, RefusedTypedValueConfirmedLeavesTheItemsValue) { CheckRefusedTypedThenConfirmed<TMyPHEditCustom>(); }
