/*
 * Drives three Qt frames for tank shapes and flow measuring and checks what they show and report.
 * A test builds a frame, changes it through its setters or its inner controls, then reads back
 * enabled edits, pictures and row geometry. Two tests also hang a recorder on the change callback,
 * which separates the two ways in: writes through the frame's setters stay silent, while edits
 * made in the controls come out as (parameter, index, value) tuples.
 */
#include "DevTankSiloFrame.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyPHCheckBox.h"
#include "MySpinEdit.h"
#include "TankFlowFrames.h"
#include "TestUtil.h"

#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using TTankFlowEvent = std::tuple<int, int, float>;

bool TankFlowHasPicture(const QLabel *Image) { return !Image->pixmap().isNull(); }

} // namespace

TEST(TankSiloAlakFrame, ShapeStates)
{
    // dims holds one character per edit, P41 first, with '1' for enabled: shape 1 has "10110", so
    // P41, P43 and P44 are open and P42 and P45 are locked. bottomIndex is -1 where the bottom
    // list is disabled.
    struct Case { int shape; const char *dims; bool bottom; int bottomIndex; bool picture; };
    const Case cases[] = {
        {0, "10000", true, 0, true},  {1, "10110", false, -1, true}, {2, "11111", false, -1, true},
        {3, "11000", true, 0, true},  {4, "10000", false, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        TTankSiloAlakFrame frame;
        frame.SetTartalyAlak_ItemIndex(c.shape);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(frame.DimensionSpinEdit(i)->isEnabled(), c.dims[i] == '1') << "P" << 41 + i;
        }
        EXPECT_EQ(frame.TartalyAlak_b_Combobox()->isEnabled(), c.bottom);
        EXPECT_EQ(frame.TartalyAlak_b_ItemIndex(), c.bottomIndex);
        EXPECT_EQ(TankFlowHasPicture(frame.TartalyImage()), c.picture);
    }
    TTankSiloAlakFrame frame; // an unknown shape keeps the edits and the old picture
    frame.SetTartalyAlak_ItemIndex(1);
    // Shape 1 comes first because it opens P44 (edit 3) and shows a picture, so the checks below
    // can tell that 7 left both alone.
    frame.SetTartalyAlak_ItemIndex(7);
    EXPECT_FALSE(frame.TartalyAlak_b_Combobox()->isEnabled());
    EXPECT_TRUE(frame.DimensionSpinEdit(3)->isEnabled());
    EXPECT_TRUE(TankFlowHasPicture(frame.TartalyImage()));
}

TEST(TankSiloAlakFrame, UserChoicesAndCodeWrites)
{
    TTankSiloAlakFrame frame;
    std::vector<TTankFlowEvent> events;
    frame.SetOnChangeParamValue([&](QObject *, uint8_t p, uint16_t d, float v) { events.emplace_back(p, d, v); });
    frame.SetTartalySiloMeret_P41(12.5f);
    frame.SetMertekegyseg(QStringLiteral("ft"));
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(frame.TartalySiloMeret_P41(), 12.5f);
    EXPECT_EQ(frame.UnitLabel(4)->text(), QStringLiteral("ft"));
    struct Case { int shape; std::vector<TTankFlowEvent> expected; };
    // A shape choice reports two values under parameter 40, and the vector comparison fixes their
    // order: first index 2 with the bottom, then index 1 with the shape. Shape 1 has no bottom
    // choice, so its first value is -1.
    const Case cases[] = {{3, {{40, 2, 0.f}, {40, 1, 3.f}}}, {1, {{40, 2, -1.f}, {40, 1, 1.f}}}};
    for (const Case &c : cases) {
        events.clear();
        frame.TartalyAlak_Combobox()->setCurrentIndex(c.shape);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // sends the signal itself.
        emit frame.TartalyAlak_Combobox()->activated(c.shape);
        EXPECT_EQ(events, c.expected);
    }
    events.clear();
    frame.DimensionSpinEdit(2)->SetValue(3); // the user's edit of P43
    EXPECT_EQ(events, std::vector<TTankFlowEvent>{TTankFlowEvent(43, 0, 3.f)});
}

TEST(AramlasMeresFrame, MethodStates)
{
    // Methods 0..22: P41 and P42 enabled, and whether a picture shows.
    const char *p41 = "00000000001110011000110";
    // Character n belongs to method n: at 10 only P41 is enabled, at 9 only P42, at 12 both.
    const char *p42 = "00000000010011111110010";
    for (int method = 0; method <= 22; ++method) {
        SCOPED_TRACE(method);
        TAramlasMeresFrame frame;
        frame.SetAramlasMeresModszerei_ItemIndex(method);
        if (method <= 21) {
            EXPECT_EQ(frame.P41_SpinEdit()->isEnabled(), p41[method] == '1');
            EXPECT_EQ(frame.P42_SpinEdit()->isEnabled(), p42[method] == '1');
        }
        EXPECT_TRUE(frame.P46_SpinEdit()->isEnabled());
        EXPECT_EQ(TankFlowHasPicture(frame.PharshallCsatornaKepekImage()), method <= 20);
    }
}

TEST(AramlasMeresFrame, GeneralFormulaClearsThePictureAndReports)
{
    TAramlasMeresFrame frame;
    std::vector<TTankFlowEvent> events;
    frame.SetOnChangeParamValue([&](QObject *, uint8_t p, uint16_t d, float v) { events.emplace_back(p, d, v); });
    frame.SetAramlasMeresModszerei_ItemIndex(3);
    frame.SetP46_Value(1.25f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(TankFlowHasPicture(frame.PharshallCsatornaKepekImage()));
    frame.AramlasMeresModszerei_Combobox()->setCurrentIndex(21);
    emit frame.AramlasMeresModszerei_Combobox()->activated(21);
    EXPECT_FALSE(TankFlowHasPicture(frame.PharshallCsatornaKepekImage()));
    EXPECT_TRUE(frame.P41_SpinEdit()->isEnabled());
    EXPECT_TRUE(frame.P42_SpinEdit()->isEnabled());
    EXPECT_EQ(events, std::vector<TTankFlowEvent>{TTankFlowEvent(40, 11, 21.f)});
    frame.SetMertekegyseg(QStringLiteral("ft"));
    EXPECT_FLOAT_EQ(frame.P46_Value(), 1.25f);
}

TEST(DevTankSiloFrame, ShapeCodesAndPictures)
{
    TDevTankSiloFrame frame;
    // A code is ten times the shape plus the bottom form, so 42 is shape 4 with bottom 2. Codes
    // without a picture, such as 14, map to an empty name, and loading that name must return
    // false.
    const std::pair<int, const char *> names[] = {
        {10, "allo_hengeres_domboru_b0"}, {11, "allo_hengeres_domboru_b1"}, {12, "allo_hengeres_domboru_b2"},
        {13, "allo_hengeres_domboru_b3"}, {20, "allo_hengeres_kupos"},      {30, "allo_hasab_gula"},
        {40, "fekvo_hengeres_b0"},        {41, "fekvo_hengeres_b1"},        {42, "fekvo_hengeres_b2"},
        {43, "fekvo_hengeres_b3"},        {50, "gomb"},                     {14, ""}, {0, ""}, {-10, ""}};
    for (const auto &[code, name] : names) {
        EXPECT_EQ(frame.TankPictureName(code), QLatin1String(name)) << code;
        QLabel image;
        EXPECT_EQ(TDevTankSiloFrame::LoadPngFromResource(&image, frame.TankPictureName(code)), *name != 0) << code;
    }
    EXPECT_FALSE(TDevTankSiloFrame::LoadPngFromResource(nullptr, QStringLiteral("gomb")));

    // The number after '=' is the item's value, and the code is built from it, not from the list
    // position: position 1 in both lists gives 4 * 10 + 2 = 42.
    frame.TartalyAlakzat()->ValueComboBox()->SetItems({QStringLiteral("Standing=1"), QStringLiteral("Lying=4")});
    frame.TartalyAlakzatBValue()->ValueComboBox()->SetItems({QStringLiteral("b0=0"), QStringLiteral("b2=2")});
    frame.TartalyAlakzat()->ValueComboBox()->setCurrentIndex(1);
    EXPECT_EQ(frame.GetTankShapeCode(), 40);
    frame.TartalyAlakzatBValue()->ValueComboBox()->setCurrentIndex(1);
    EXPECT_EQ(frame.GetTankShapeCode(), 42);
    frame.UpdateTankPicture();
    EXPECT_TRUE(TankFlowHasPicture(frame.TartalyAlakzatImage()));
    frame.TartalyAlakzat()->ValueComboBox()->setCurrentIndex(-1);
    frame.UpdateTankPicture();
    EXPECT_FALSE(TankFlowHasPicture(frame.TartalyAlakzatImage()));
}

TEST(DevTankSiloFrame, VmtNoticeNeedsMsgLabelVisible)
{
    TDevTankSiloFrame frame;
    frame.VMTOnStateCheckBox()->setChecked(true);
    // The frame is not shown here, so isVisible would be false for its children in any case;
    // isHidden tells whether the box itself was hidden.
    EXPECT_FALSE(frame.Top0MsgGroupBox()->isHidden());
    frame.SetMsgLabelVisible(false);
    EXPECT_TRUE(frame.Top0MsgGroupBox()->isHidden());
    frame.VMTOnStateCheckBox()->setChecked(false);
    frame.VMTOnStateCheckBox()->setChecked(true);
    EXPECT_TRUE(frame.Top0MsgGroupBox()->isHidden());
    frame.SetMsgLabelVisible(true);
    EXPECT_FALSE(frame.Top0MsgGroupBox()->isHidden());
}

// The rows line their captions and values up by fixed widths and place their parts from
// the left by themselves: a value control a family widens for its longest line, or a
// long unit, still lies wholly inside its row, also when the frame is made narrow.
TEST(DevTankSiloFrame, RowsReachAsFarAsTheirValueAndUnit)
{
    TDevTankSiloFrame frame;
    frame.resize(200, 200);
    frame.show();
    // 420 is more than twice the frame's width of 200, so a row that merely followed the frame
    // would cut its value off.
    frame.TartalyAlakzat()->ValueObject()->setMinimumWidth(420);
    frame.TartalyDimenzio(0)->UnitLabel()->SetText(QStringLiteral("Million litres"));
    const std::pair<TMyBaseControlForDTM *, bool> rows[] = {
        {frame.TartalyAlakzat(), false}, {frame.TartalyAlakzatBValue(), false},
        {frame.TartalyDimenzio(0), true}, {frame.TartalyDimenzio(4), true}};
    // geometry() is in the parent's coordinates and rect() in the row's own, so this comparison
    // relies on the value and unit being direct children of the row.
    const auto whole = [](TMyBaseControlForDTM *aRow, bool aUnit) {
        return aRow->rect().contains(aRow->ValueObject()->geometry())
               && (!aUnit || aRow->rect().contains(aRow->UnitLabel()->geometry()));
    };
    // Qt lays widgets out while events run, so the test waits for the rows to settle. The wait's
    // result is not used; the loop below checks again and prints the widths of a row that fails.
    testutil::waitFor([&] { return std::all_of(std::begin(rows), std::end(rows), [&](const auto &r) { return whole(r.first, r.second); }); }, 2000);
    for (const auto &[row, unit] : rows) {
        SCOPED_TRACE(row->objectName().toStdString());
        EXPECT_TRUE(row->rect().contains(row->ValueObject()->geometry()))
            << row->width() << " " << row->ValueObject()->geometry().right();
        if (unit) {
            EXPECT_TRUE(row->rect().contains(row->UnitLabel()->geometry()))
                << row->width() << " " << row->UnitLabel()->geometry().right();
        }
    }
}
