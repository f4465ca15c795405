/*
 * Checks a row of caption, state icon, value and unit in three stages: the plain geometry of
 * DTMArrange, the single parts, and whole rows bound to a parameter item. Layout cases alter one
 * default input and compare the four resulting corners. Bound rows are told their parameter number
 * and then given the holder; after that the cases change the item, or send the row an event, and
 * look at how the parts follow.
 */
#include "DTMLayout.h"
#include "MyBaseControlForDTM.h"
#include "MyHintWindow.h"
#include "PHTestFixture.h"
#include "ValueNameLists.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The default row: 180 x 22, caption 80 x 16, image 18 x 18, value 60 x 22,
// unit 20 x 14, offsets 3 and 0, spaces 3.
TDTMLayoutInput DTMRowInput()
{
    TDTMLayoutInput in;
    in.Client = QRect(0, 0, 180, 22);
    in.Caption = QSize(80, 16);
    in.Image = QSize(18, 18);
    in.Value = QSize(60, 22);
    in.Unit = QSize(20, 14);
    return in;
}

// The row is a child of the fixture's window, which deletes it. Its parameter number is set before
// the holder, so the number is known at the moment of binding.
template <class T>
T *DTMRowBound(phtest::TPHFixture &F, int32_t Number)
{
    auto *row = new T(&F.Window);
    row->SetStateImageList(TMyImageList::CreateStateImageList(row));
    row->CPHSettings()->SetParameterNumberID(Number);
    row->SetParameterHolder(F.Holder.data());
    return row;
}

} // namespace

// ---- layout -----------------------------------------------------------------------

TEST(DTMLayout, DefaultRowSitsSideBySide)
{
    // Left to right: 3, then 3 + 80 + 3 = 86, 86 + 18 + 3 = 107 and 107 + 60 + 3 = 170. Each part
    // is centred in the 22 high row, so the 16 high caption starts at (22 - 16) / 2 = 3.
    const TDTMLayout l = DTMArrange(DTMRowInput());
    EXPECT_EQ(l.Caption, QPoint(3, 3));
    EXPECT_EQ(l.Image, QPoint(86, 2));
    EXPECT_EQ(l.Value, QPoint(107, 0));
    EXPECT_EQ(l.Unit, QPoint(170, 4));
}

// Vertical alignment moves the parts as one block: in a height of 40 the centre adds (40 - 22) / 2
// = 9 to each y and the bottom adds 18. In the insets case the client adds 2 to x and y and
// OffsetY adds 1 more to y, so the caption lands at (5, 6).
TEST(DTMLayout, VariantsTable)
{
    // A caption on the right comes last, at 87 + 20 + 3 = 110. Above, it takes y 0 and pushes the
    // other parts down by 16 + 3 = 19; when left-justified, AlignTo decides whether it lines up
    // with the value at 24 or with the whole row at 3.
    struct Case
    {
        const char *Name;
        std::function<void(TDTMLayoutInput &)> Set;
        QPoint Caption, Image, Value, Unit;
    } cases[] = {
        {"centre", [](TDTMLayoutInput &in) { in.Client.setHeight(40); in.VerticalAlignment = taVerticalCenter; },
         {3, 12}, {86, 11}, {107, 9}, {170, 13}},
        {"bottom", [](TDTMLayoutInput &in) { in.Client.setHeight(40); in.VerticalAlignment = taAlignBottom; },
         {3, 21}, {86, 20}, {107, 18}, {170, 22}},
        {"right", [](TDTMLayoutInput &in) { in.Position = blpRight; }, {110, 3}, {3, 2}, {24, 0}, {87, 4}},
        {"float", [](TDTMLayoutInput &in) { in.Position = blpFloat; in.FloatLeft = 10; in.FloatTop = 5; },
         {13, 5}, {3, 2}, {24, 0}, {87, 4}},
        {"above left to", [](TDTMLayoutInput &in) { in.Position = blpAbove; }, {24, 0}, {3, 21}, {24, 19}, {87, 23}},
        {"above left", [](TDTMLayoutInput &in) { in.Position = blpAbove; in.AlignTo = false; },
         {3, 0}, {3, 21}, {24, 19}, {87, 23}},
        {"above right to", [](TDTMLayoutInput &in) { in.Position = blpAbove; in.Alignment = taRightJustify; },
         {4, 0}, {3, 21}, {24, 19}, {87, 23}},
        {"above right", [](TDTMLayoutInput &in) { in.Position = blpAbove; in.Alignment = taRightJustify; in.AlignTo = false; },
         {27, 0}, {3, 21}, {24, 19}, {87, 23}},
        {"above right no unit", [](TDTMLayoutInput &in) {
             // Right-justified without AlignTo, the caption ends where the row ends: with the unit
             // at 87 + 20 - 80 = 27, and with the unit hidden at the value's edge, 24 + 60 - 80 =
             // 4.
             in.Position = blpAbove; in.Alignment = taRightJustify; in.AlignTo = false; in.UnitShown = false; },
         {4, 0}, {3, 21}, {24, 19}, {87, 23}},
        {"above right-to-left", [](TDTMLayoutInput &in) { in.Position = blpAbove; in.Alignment = taRightJustify; in.RightToLeft = true; },
         {24, 0}, {3, 21}, {24, 19}, {87, 23}},
        {"below centre to", [](TDTMLayoutInput &in) { in.Position = blpBelow; in.Alignment = taCenter; },
         {34, 25}, {3, 2}, {24, 0}, {87, 4}},
        {"below centre", [](TDTMLayoutInput &in) { in.Position = blpBelow; in.Alignment = taCenter; in.AlignTo = false; },
         {15, 25}, {3, 2}, {24, 0}, {87, 4}},
        {"below centre no unit", [](TDTMLayoutInput &in) {
             // Without AlignTo the caption is centred on the whole row, which starts at 3: with
             // the unit that is 104 wide and gives 3 + (104 - 80) / 2 = 15; without it 81 wide,
             // where 1 / 2 rounds down and x stays 3.
             in.Position = blpBelow; in.Alignment = taCenter; in.AlignTo = false; in.UnitShown = false; },
         {3, 25}, {3, 2}, {24, 0}, {87, 4}},
        {"image top", [](TDTMLayoutInput &in) { in.ImagePoz = stImgVPoz_Top; }, {3, 3}, {86, 0}, {107, 0}, {170, 4}},
        {"image bottom", [](TDTMLayoutInput &in) { in.ImagePoz = stImgVPoz_Bottom; }, {3, 3}, {86, 4}, {107, 0}, {170, 4}},
        {"insets", [](TDTMLayoutInput &in) { in.Client = QRect(2, 2, 176, 18); in.OffsetY = 1; },
         {5, 6}, {88, 5}, {109, 3}, {172, 7}},
    };
    for (const Case &c : cases) {
        TDTMLayoutInput in = DTMRowInput();
        c.Set(in);
        const TDTMLayout l = DTMArrange(in);
        EXPECT_EQ(l.Caption, c.Caption) << c.Name;
        EXPECT_EQ(l.Image, c.Image) << c.Name;
        EXPECT_EQ(l.Value, c.Value) << c.Name;
        EXPECT_EQ(l.Unit, c.Unit) << c.Name;
    }
}

TEST(DTMLayout, IconPriority)
{
    // The first flag outranks the others when false, then comes the second, then the third; the
    // plain valid icon is left for when none of them applies.
    EXPECT_EQ(DTMStateIconType(false, true, true), tmi_NotValid);
    EXPECT_EQ(DTMStateIconType(true, true, true), tmi_Changed);
    EXPECT_EQ(DTMStateIconType(true, false, true), tmi_Insecure);
    EXPECT_EQ(DTMStateIconType(true, false, false), tmi_Valid);
}

// ---- parts ------------------------------------------------------------------------

TEST(DTMSubControls, DefaultsAndGuardedSetters)
{
    QWidget owner;
    TCaptionLabel caption(&owner);
    TUnitLabel unit(&owner);
    EXPECT_EQ(caption.width(), 80);
    EXPECT_FALSE(caption.AutoSize());
    EXPECT_TRUE(unit.AutoSize());
    EXPECT_TRUE(unit.font().bold());
    caption.SetUsedParamItemCaption(true);
    caption.SetCaption(QStringLiteral("Typed"));
    EXPECT_NE(caption.Caption(), QStringLiteral("Typed"));
    caption.move(7, 9);
    // Outside blpFloat the setter is ignored and FloatLeft reports the real x, here 7 from the
    // move; once floating, 40 is taken and moves the label.
    caption.SetFloatLeft(40);
    EXPECT_EQ(caption.FloatLeft(), 7);
    caption.SetPosition(blpFloat);
    caption.SetFloatLeft(40);
    EXPECT_EQ(caption.FloatLeft(), 40);
    EXPECT_EQ(caption.x(), 40);
}

TEST(DTMSubControls, ImageListGivesTheConfiguredIndex)
{
    TMyImageList list;
    for (int i = 0; i < 8; ++i) {
        QPixmap pixmap(4, 4);
        // The red value identifies the icon: index 7 has 7 * 30 = 210.
        pixmap.fill(QColor(i * 30, 0, 0));
        list.Add(QIcon(pixmap));
    }
    list.SetImageIndexNotValid(7);
    QIcon icon;
    list.GetIcon(tmi_NotValid, icon);
    EXPECT_EQ(icon.pixmap(4, 4).toImage().pixelColor(0, 0), QColor(210, 0, 0));
    const TMyImageList *states = TMyImageList::CreateStateImageList(&list);
    EXPECT_EQ(states->Count(), 5);
    EXPECT_FALSE(states->Icon(4).pixmap(18, 18).isNull());
}

// ---- the bound row ----------------------------------------------------------------

TEST(DTMRow, DefaultRowPlacesItsParts)
{
    phtest::TPHFixture f;
    auto *row = DTMRowBound<TMyPHSpinEditForDTM>(f, phtest::PFloat);
    EXPECT_EQ(row->size(), QSize(180, 22));
    EXPECT_EQ(row->CaptionLabel()->x(), 3);
    EXPECT_EQ(row->StateImage()->x(), 86);
    EXPECT_EQ(row->ValueSpinEdit()->x(), 107);
    EXPECT_EQ(row->UnitLabel()->x(), 107 + row->ValueSpinEdit()->width() + 3);
    EXPECT_EQ(row->UnitLabel()->Text(), QStringLiteral("m"));
    EXPECT_EQ(row->ValueSpinEdit()->text(), QStringLiteral("12.50"));
}

TEST(DTMRow, CaptionComesFromTheItemWhenAsked)
{
    phtest::TPHFixture f;
    f.Float->SetCaption(QStringLiteral("Distance"));
    auto *row = new TMyPHEditForDTM(&f.Window);
    row->CaptionLabel()->SetUsedParamItemCaption(true);
    row->CPHSettings()->SetParameterNumberID(phtest::PFloat);
    row->SetParameterHolder(f.Holder.data());
    EXPECT_EQ(row->CaptionLabel()->Caption(), QStringLiteral("Distance"));
    EXPECT_EQ(row->ValueEdit()->text(), QStringLiteral("12.5")); // bare: the unit is the row's
}

TEST(DTMRow, IconFollowsTheItemState)
{
    phtest::TPHFixture f;
    auto *row = DTMRowBound<TMyPHEditForDTM>(f, phtest::PFloat);
    // The icon is recognised by comparing pictures, both at the size of the state image, since
    // another size would differ in its pixels.
    const auto iconIs = [&](TMyImageIndexType type) {
        QIcon icon;
        row->StateImageList()->GetIcon(type, icon);
        return row->StateImage()->Picture().toImage() == icon.pixmap(row->StateImage()->size()).toImage();
    };
    f.Float->SetValueOkSaved();
    EXPECT_TRUE(iconIs(tmi_Valid));
    f.Float->SetValue(20);
    EXPECT_TRUE(iconIs(tmi_Changed));
    // Saved again because the changed state outranks the insecure one and would hide it.
    f.Float->SetValueOkSaved();
    f.Float->SetValueInsecure(true);
    EXPECT_TRUE(iconIs(tmi_Insecure));
    // With this off the item takes 150 instead of refusing it, so there is a wrong value to show.
    f.Float->SetDisabledWrongValueAssigment(false);
    f.Float->SetValue(150);
    EXPECT_TRUE(iconIs(tmi_NotValid));
}

TEST(DTMRow, EmptyDisabledComboShowsTheEmptyIcon)
{
    phtest::TPHFixture f;
    auto *row = DTMRowBound<TMyPHComboBoxForDTM>(f, phtest::PInteger);
    QIcon empty;
    row->StateImageList()->GetIcon(tmi_Empty, empty);
    EXPECT_EQ(row->ValueComboBox()->count(), 0);
    EXPECT_FALSE(row->ValueComboBox()->isEnabled());
    EXPECT_EQ(row->StateImage()->Picture().toImage(), empty.pixmap(row->StateImage()->size()).toImage());
    // Enabling the row again must not enable a box that still has no lines.
    row->SetEnabled(false);
    row->SetEnabled(true);
    EXPECT_FALSE(row->ValueComboBox()->isEnabled());
    // A list arrives: the row hears the item before its box does.
    TValueNameListItem *entry = f.Integer->ValueNameListsTable()->Add()->ValueNameList()->Add();
    entry->SetCaption(QStringLiteral("A"));
    entry->SetValue(42);
    f.Integer->Changed(false);
    EXPECT_TRUE(row->ValueComboBox()->isEnabled());
    EXPECT_NE(row->StateImage()->Picture().toImage(), empty.pixmap(row->StateImage()->size()).toImage());
}

TEST(DTMRow, DisabledRowKeepsAForcedEnabledCaption)
{
    phtest::TPHFixture f;
    auto *row = DTMRowBound<TMyPHSpinEditForDTM>(f, phtest::PFloat);
    row->CaptionLabel()->SetForcedEnabledPropertyOn(true);
    f.Float->SetEnabled(false);
    EXPECT_FALSE(row->Enabled());
    // Qt disables the children of a disabled widget, so the row itself stays enabled for Qt and
    // only Enabled() reports false; otherwise the caption could not be kept on.
    EXPECT_TRUE(row->isEnabled());
    EXPECT_TRUE(row->CaptionLabel()->isEnabled());
    EXPECT_FALSE(row->ValueSpinEdit()->isEnabled());
    EXPECT_FALSE(row->UnitLabel()->isEnabled());
    f.Float->SetEnabled(true);
    EXPECT_TRUE(row->ValueSpinEdit()->isEnabled());
}

TEST(DTMRow, RefusedValueShowsTheHintOnlyWhileTheValueHasTheFocus)
{
    phtest::TPHFixture f;
    auto *row = DTMRowBound<TMyPHEditForDTM>(f, phtest::PFloat);
    row->CPHSettings()->NotValidHintSettings()->SetShowNotValidHint(true);
    auto *other = new QLineEdit(&f.Window);
    auto *layout = new QVBoxLayout(&f.Window);
    layout->addWidget(row);
    layout->addWidget(other);
    ASSERT_TRUE(phtest::ShowFocused(f.Window, other));
    // The event goes straight to the row, so the same report is made here and below with only the
    // focus differing; the value does not have it yet and the hint stays hidden.
    TPHValueWrongEvent unfocused(true);
    QApplication::sendEvent(row, &unfocused);
    EXPECT_FALSE(row->HintWindow()->isVisible());
    ASSERT_TRUE(phtest::ShowFocused(f.Window, row->ValueEdit()));
    TPHValueWrongEvent wrong(true);
    QApplication::sendEvent(row, &wrong);
    EXPECT_TRUE(row->HintWindow()->isVisible());
    TPHValueWrongEvent right(false);
    QApplication::sendEvent(row, &right);
    EXPECT_FALSE(row->HintWindow()->isVisible());
}
