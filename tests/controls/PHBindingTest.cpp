/*
 * Tests how labels, edits and spin edits find a parameter through their settings and keep up with
 * it. The settings name a parameter number and a digit, the holder supplies the item, and the
 * control then follows its value, security level and used state. Most tests set the holder last,
 * then change the item, the user level or the settings and read the control back. The remaining
 * ones cover loading, settings shared from outside, and objects freed in an awkward order, after
 * which a control must hold no pointer to what is gone.
 */
#include "MyHintWindow.h"
#include "MyPHEdit.h"
#include "MyPHLabel.h"
#include "MyPHSpinEdit.h"
#include "PHTestFixture.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(MyPHLabel, ShowsTheValueTextAsTheSettingsAsk)
{
    // The unit modes differ for an item without a unit: ShowUnitOn still adds the separating
    // blank, while ShowUnitAuto leaves it out.
    struct Case
    {
        int32_t Number;
        TParamDigitSType Digit;
        TParamDimUnitMode Mode;
        // Null means that the expected text is read from the segmented item itself at run time.
        const char *Text;
    } cases[] = {
        {phtest::PFloat, pdst_NotSegmented, pdum_ShowUnitAuto, "12.5 m"},
        {phtest::PFloat, pdst_NotSegmented, pdum_ShowUnitOff, "12.5"},
        {phtest::PFloat, pdst_NotSegmented, pdum_ShowOnlyUnitOn, "m"},
        {phtest::PInteger, pdst_NotSegmented, pdum_ShowUnitOn, "0042 "}, // no unit: a trailing blank
        {phtest::PInteger, pdst_NotSegmented, pdum_ShowUnitAuto, "0042"},
        {phtest::PString, pdst_NotSegmented, pdum_ShowUnitOff, "abc"},
        {phtest::PSegmented, pdst_DigitB, pdum_ShowUnitOff, "2"},
        {phtest::PSegmented, pdst_NotSegmented, pdum_ShowUnitOff, nullptr}, // the device parameter's text
        {phtest::PSegmented, pdst_DigitC, pdum_ShowUnitOff, "-"},        // no such digit: no fallback
        {phtest::PMissing, pdst_NotSegmented, pdum_ShowUnitOff, "-"},
    };
    ctltest::TLocaleGuard locale(ctltest::English());
    for (const Case &c : cases) {
        phtest::TPHFixture f;
        auto *label = new TMyPHLabel(&f.Window);
        label->CPHSettings()->SetDimUnitShowMode(c.Mode);
        label->CPHSettings()->SetParameterNumberID(c.Number);
        label->CPHSettings()->SetParameterDigit(c.Digit);
        // The holder comes last, so the label resolves its item with mode, number and digit
        // already known.
        label->SetParameterHolder(f.Holder.data());
        const QString expected = c.Text ? QString::fromLatin1(c.Text) : f.Segmented->ValueInStr();
        EXPECT_EQ(label->text(), expected) << c.Number << "/" << int(c.Digit) << "/" << int(c.Mode);
    }
}

TEST(MyPHLabel, FollowsItsItemAndItsFonts)
{
    ctltest::TLocaleGuard locale(ctltest::English());
    phtest::TPHFixture f;
    auto *label = f.Bound<TMyPHLabel>(phtest::PFloat);
    TFontInfo red;
    red.Color = Qt::red;
    label->CPHSettings()->StyleSettings()->NotValid()->SetFont(red);
    // With wrong values refused, 150 would never get into the item and the not-valid style could
    // not appear.
    f.Float->SetDisabledWrongValueAssigment(false);
    f.Float->SetValue(150);
    EXPECT_EQ(label->text(), QStringLiteral("150 m"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A valid value must bring the normal colour back, not just change the text.
    f.Float->SetValue(50);
    EXPECT_NE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Unbound (a holder, no item) the label shows "-".
    label->CPHSettings()->SetParameterNumberID(phtest::PMissing);
    EXPECT_EQ(label->text(), QStringLiteral("-"));
}

TEST(MyPHLabel, FollowsTheDeviceParameterUntilItResolvesToAnItem)
{
    phtest::TPHFixture f;
    auto *label = f.Bound<TMyPHLabel>(phtest::PSegmented);
    ASSERT_EQ(label->RealParameterItem(), f.Segmented);
    // The lowest digit of 45 is 5, which is what digit A shows once the label is switched to it.
    f.Segmented->SetValue(45);
    EXPECT_EQ(label->text(), f.Segmented->ValueInStr());
    // Resolving to digit A drops the device parameter: B no longer reaches the label.
    label->CPHSettings()->SetParameterDigit(pdst_DigitA);
    EXPECT_EQ(label->RealParameterItem(), nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("5"));
    // This text acts as a marker: it lasts only as long as nothing refreshes the label. Sub-item 1
    // is digit B and must leave it alone; sub-item 0 is digit A and must replace it.
    label->setText(QStringLiteral("stale"));
    f.Segmented->GetParamSubItem(1)->SetValueAsFloat(9);
    EXPECT_EQ(label->text(), QStringLiteral("stale"));
    f.Segmented->GetParamSubItem(0)->SetValueAsFloat(1);
    EXPECT_EQ(label->text(), QStringLiteral("1"));
}

// Visibility and enabled state of a label (no write rule) and an edit (write
// rule) over user types, item codes and the used check.
TEST(PHControlBinding, SecurityRules)
{
    struct Case
    {
        uint16_t Code;
        TUserTypeAccessLevel User;
        bool CheckUsed;
        bool Used;
        // Expected for both the label and the edit, since reading and the used state decide
        // visibility whether or not the control can write.
        bool Visible;
        // Expected for the edit only, and separate from visibility: an unused item hides the edit
        // but leaves it enabled.
        bool EditEnabled;
    } cases[] = {
        {0xC000, uALev_NUser, true, true, true, true},          // open to all
        {0xC000, uALev_NUser, true, false, false, true},        // not used
        {0xC000, uALev_NUser, false, false, true, true},        // used not checked: unchanged
        {0xC0C0, uALev_NUser, true, true, false, false},        // service only
        {0xC0C0, uALev_ServiceUser, true, true, true, true},
        {0x80C0, uALev_ServiceUser, true, true, true, false},   // no write access
        {0xC040, uALev_ServiceUser, true, true, true, false},   // visible, not editable
        {0xC00C, uALev_CalUser, true, true, false, false},      // super user only
        {0xC00C, uALev_SUser, false, true, true, true},
        {0x4003, uALev_NUser, true, true, false, true},         // no read access
    };
    for (const Case &c : cases) {
        phtest::TPHFixture f;
        f.Float->SetSecurityLevel(c.Code);
        f.Float->SetUsed(c.Used);
        phtest::SetUser(*f.Holder, c.User);
        auto *label = new TMyPHLabel(&f.Window);
        auto *edit = new TMyPHEditCustom(&f.Window);
        for (TCompPHSettings *s : {label->CPHSettings(), edit->CPHSettings()}) {
            s->SetCheckUsedState(c.CheckUsed);
            s->SetParameterNumberID(phtest::PFloat);
        }
        label->SetParameterHolder(f.Holder.data());
        edit->SetParameterHolder(f.Holder.data());
        const QString at = QStringLiteral("%1/%2").arg(c.Code, 0, 16).arg(int(c.User));
        EXPECT_EQ(phtest::ShownInWindow(label), c.Visible) << at.toStdString();
        EXPECT_EQ(phtest::ShownInWindow(edit), c.Visible) << at.toStdString();
        // The label never writes, so lacking write access does not disable it in any row. Asking
        // relative to the window leaves the window's own state out of the answer.
        EXPECT_TRUE(label->isEnabledTo(&f.Window)) << at.toStdString();
        EXPECT_EQ(edit->isEnabledTo(&f.Window), c.EditEnabled) << at.toStdString();
    }
}

// A control the security rule hid shows again once the level may read the
// item, also when the used state is not checked; one hidden otherwise stays.
TEST(PHControlBinding, HiddenBySecurityShowsAgainWhenTheLevelRises)
{
    phtest::TPHFixture f;
    f.Float->SetSecurityLevel(0xC0C0);
    phtest::SetUser(*f.Holder, uALev_NUser);
    auto *label = new TMyPHLabel(&f.Window);
    auto *hiddenByForm = new TMyPHLabel(&f.Window);
    // Hidden before binding, so this hide belongs to the form. The binding has to tell it from its
    // own, or the higher level would bring up a control the form wanted hidden.
    hiddenByForm->hide();
    for (TMyPHLabel *l : {label, hiddenByForm}) {
        // With the used check off, the security rule alone decides what is shown.
        l->CPHSettings()->SetCheckUsedState(false);
        l->CPHSettings()->SetParameterNumberID(phtest::PFloat);
        l->SetParameterHolder(f.Holder.data());
    }
    EXPECT_FALSE(phtest::ShownInWindow(label));
    phtest::SetUser(*f.Holder, uALev_ServiceUser);
    EXPECT_TRUE(phtest::ShownInWindow(label));
    EXPECT_FALSE(phtest::ShownInWindow(hiddenByForm));
    phtest::SetUser(*f.Holder, uALev_NUser);
    EXPECT_FALSE(phtest::ShownInWindow(label));
}

TEST(PHControlBinding, LevelAndVersionChangesRefreshEveryBoundControl)
{
    phtest::TPHFixture f;
    auto *label = f.Bound<TMyPHLabel>(phtest::PInteger);
    auto *edit = f.Bound<TMyPHEditCustom>(phtest::PInteger);
    auto *spin = f.Bound<TMyPHSpinEditCustom>(phtest::PInteger);
    // Neither change touches the item's value, so the controls can only recover from the stale
    // text through a refresh sent by the holder.
    for (const auto &change : std::vector<std::function<void()>>{
             [&] { phtest::SetUser(*f.Holder, uALev_SUser); }, [&] { f.Holder->DoVersionCInfoChanged(); }}) {
        // Shown as typed, not written.
        for (QWidget *w : std::initializer_list<QWidget *>{label, edit, spin}) {
            // The lock keeps the stale text from being written to the item as if typed. The
            // interface is no base of QWidget, hence the dynamic cast; the lock is lifted before
            // the change so that the refresh runs as usual.
            dynamic_cast<IParamHolderComponent *>(w)->SetEventLocked(true);
            w->setProperty("text", QStringLiteral("stale"));
            dynamic_cast<IParamHolderComponent *>(w)->SetEventLocked(false);
        }
        change();
        EXPECT_EQ(label->text(), QStringLiteral("0042"));
        EXPECT_EQ(edit->Text(), QStringLiteral("0042"));
        EXPECT_EQ(spin->Value(), 42);
    }
}

TEST(PHControlBinding, LoadingBracketRefreshesOnlyWithInitAtLoad)
{
    for (const bool initAtLoad : {false, true}) {
        phtest::TPHFixture f;
        auto *label = new TMyPHLabel(&f.Window);
        // Between BeginLoading and Loaded the settings and the holder are taken in, but the
        // designed text is not overwritten.
        label->BeginLoading();
        label->setText(QStringLiteral("Designed"));
        label->CPHSettings()->SetInitAtLoad(initAtLoad);
        label->CPHSettings()->SetParameterNumberID(phtest::PInteger);
        label->SetParameterHolder(f.Holder.data());
        EXPECT_EQ(label->text(), QStringLiteral("Designed"));
        label->Loaded();
        EXPECT_EQ(label->GetParameterItem(), f.Integer);
        // Loaded binds the item in both cases; the flag decides only whether the text is refreshed
        // at once. Without it the designed text stays until the item next changes, here to 43.
        EXPECT_EQ(label->text(), initAtLoad ? QStringLiteral("0042") : QStringLiteral("Designed"));
        f.Integer->SetValue(43);
        EXPECT_EQ(label->text(), QStringLiteral("0043"));
    }
}

TEST(PHControlBinding, FreeingTheHolderFirstUnbindsCleanly)
{
    phtest::TPHFixture f;
    auto *label = f.Bound<TMyPHLabel>(phtest::PSegmented);
    auto *edit = f.Bound<TMyPHEditCustom>(phtest::PFloat);
    auto *spin = new TValueSpinEdit(&f.Window);
    // This settings object belongs to the window and not to the spin edit, so it can be deleted
    // separately further down.
    auto *shared = new TCompPHSettings(&f.Window);
    shared->SetParameterNumberID(phtest::PFloat);
    spin->SetCPHSettings(shared);
    spin->SetParameterHolder(f.Holder.data());
    ASSERT_EQ(spin->GetParameterItem(), f.Float);
    // Freed while three controls are bound; each must lose both the holder and the item without
    // being told by the test.
    delete f.Holder.data();
    for (IParamHolderComponent *c : std::initializer_list<IParamHolderComponent *>{label, edit, spin}) {
        EXPECT_EQ(c->GetParameterHolder(), nullptr);
        EXPECT_EQ(c->GetParameterItem(), nullptr);
    }
    EXPECT_EQ(label->RealParameterItem(), nullptr);
    // The edit's hint window holds a link to the same item and has to let go of it too.
    EXPECT_EQ(edit->HintWindow()->GetParameterItem(), nullptr);
    // Shared settings going first leave the edit without settings.
    delete shared;
    EXPECT_EQ(spin->CPHSettings(), nullptr);
    // A refresh with no settings, holder or item left must simply do nothing.
    spin->UpdateFromParameter();
    // Deleting the controls after the holder checks that their destructors do not reach back to
    // it.
    delete edit;
    delete label;
}

TEST(PHControlBinding, SharedSettingsAreObservedNotCopied)
{
    phtest::TPHFixture f;
    auto *spin = new TValueSpinEdit(&f.Window);
    // Declared after the fixture, so it is destroyed before the window and its spin edit, which
    // must again cope with settings that go first.
    auto shared = std::make_unique<TCompPHSettings>();
    shared->SetParameterNumberID(phtest::PInteger);
    spin->SetCPHSettings(shared.get());
    spin->SetParameterHolder(f.Holder.data());
    EXPECT_EQ(spin->CPHSettings(), shared.get());
    EXPECT_EQ(spin->GetParameterItem(), f.Integer);
    // The spin edit listens to the shared object, so a new number there binds it to the byte item,
    // whose value is 7.
    shared->SetParameterNumberID(phtest::PByte);
    EXPECT_EQ(spin->GetParameterItem(), f.Byte);
    EXPECT_EQ(spin->Value(), 7);
    // An own settings object takes a copy instead.
    auto *label = f.Bound<TMyPHLabel>(phtest::PFloat);
    // The label keeps its own object and takes over the contents: the pointers differ, yet the
    // number changes from PFloat to PByte and the label binds anew.
    label->SetCPHSettings(shared.get());
    EXPECT_NE(label->CPHSettings(), shared.get());
    EXPECT_EQ(label->GetParameterItem(), f.Byte);
}
