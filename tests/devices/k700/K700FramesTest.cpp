// The 700-series pages: the rules as tables, what each user edit raises, what the
// window's setters leave silent, the pictures, the sound velocity table and the lists.

#include "../FrameTestUtil.h"

#include "K700Frames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace k700framestest {

// NaN makes every ordered comparison false and is unequal even to itself, so the rows that use it
// pin down which way round each rule's comparison runs and which branch a missing number falls
// into.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

using devicetest::Choose;
using devicetest::HasPicture;
using devicetest::TRecorded;
using devicetest::TSent;

// ---- the rules

TEST(Kx700Rules, CurrentGenerator)
{
    struct
    {
        int Index;
        bool Changes, Fix, Outputs;
    } cases[] = {{0, true, false, true}, {1, true, true, false}, {2, false, false, false}, {-1, false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Index);
        const TEchoCurrentGeneratorState s = EchoCurrentGeneratorRule(c.Index);
        EXPECT_EQ(s.Changes, c.Changes);
        // The two enable flags are compared only when the rule asks for a change. For index 2 and
        // -1 Changes is false and the flags carry no promise, because the page then keeps the
        // enables it already had.
        if (c.Changes) {
            EXPECT_EQ(s.FixCurrentEnabled, c.Fix);
            EXPECT_EQ(s.OutputEditsEnabled, c.Outputs);
        }
    }
}

// The rule hands back the chosen function only in mode 1 and replaces it by a fixed code
// elsewhere: mode 0 gives 4, 2 gives 5, 3 gives 6, 4 gives 7, and the values outside that range, 5
// and -1, give 8. The fixed codes cannot collide with the real choices 0 and 1.
TEST(Kx700Rules, RelayModeEnablesAndPassesItsFunctionCode)
{
    struct
    {
        int Mode;
        bool Function, Inversion, Pulse;
        int Code;
    } cases[] = {{0, false, false, false, 4}, {1, true, true, false, 1},  {2, false, true, false, 5},
                 {3, false, true, false, 6},  {4, false, true, true, 7},  {5, false, false, false, 8},
                 {-1, false, false, false, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        // The function passed in is 1 in every row, so a rule that forwarded it outside mode 1
        // would return 1 where the table expects 4 to 8.
        const TKx700RelayModeState s = Kx700RelayModeRule(c.Mode, 1);
        EXPECT_EQ(s.FunctionEnabled, c.Function);
        EXPECT_EQ(s.InversionEnabled, c.Inversion);
        EXPECT_EQ(s.PulseFactorEnabled, c.Pulse);
        EXPECT_EQ(s.FunctionCode, c.Code);
    }
}

TEST(Kx700Rules, RelayFunctionPictureAndLimitEdits)
{
    // With code 0 the rows demand picture 02 when P14 <= P15 and 01 otherwise; with code 1 they
    // demand 04 when P14 < P15 and 03 otherwise. NaN fails both comparisons, so it lands on 01 and
    // 03. Swapping a comparison for its negated opposite would look the same for numbers but fail
    // the NaN rows.
    struct
    {
        int Mode, Code;
        float P14, P15;
        bool Edits;
        const char *Picture;
    } cases[] = {
        {1, 0, 5, 5, true, "Kx700ReleFunkcio_02"},   {1, 0, 6, 5, true, "Kx700ReleFunkcio_01"},
        {1, 0, NaN, 5, true, "Kx700ReleFunkcio_01"}, {1, 0, 4, 5, true, "Kx700ReleFunkcio_02"},
        {1, 1, 6, 5, true, "Kx700ReleFunkcio_03"},   {1, 1, 5, NaN, true, "Kx700ReleFunkcio_03"},
        {1, 1, 4, 5, true, "Kx700ReleFunkcio_04"},   {1, -1, 6, 5, false, "Kx700ReleFunkcio_00"},
        {4, 7, 6, 5, false, "Kx700ReleFunkcio_07"},  {0, 4, 6, 5, false, ""},
        {2, 5, 6, 5, false, ""},                     {3, 6, 6, 5, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << "/" << c.Code << "/" << c.P14 << "/" << c.P15);
        const TKx700RelayFunctionState s = Kx700RelayFunctionRule(c.Mode, c.Code, c.P14, c.P15);
        EXPECT_EQ(s.LimitEditsEnabled, c.Edits);
        EXPECT_EQ(s.Picture, QString::fromLatin1(c.Picture));
    }
}

TEST(Kx700Rules, FlowMethodEditsAndPictures)
{
    // Codes 0 to 8 share one picture whose name carries the range, and neither P41 nor P42 applies
    // to them. From code 9 on, each code has its own row below.
    for (int k = 0; k <= 8; ++k) {
        const TKx700FlowMethodState s = Kx700FlowMethodRule(k);
        EXPECT_FALSE(s.P41Enabled || s.P42Enabled) << k;
        EXPECT_EQ(s.Picture, QStringLiteral("PharshallCsatornaKepek_00_08")) << k;
    }
    struct
    {
        int Code;
        bool P41, P42;
    } named[] = {{9, false, true},   {10, true, false},  {11, true, false},  {12, true, true},  {13, false, true},
                 {14, false, true},  {15, true, true},   {16, true, true},   {17, false, true}, {18, false, true},
                 {19, false, false}, {20, true, false},  {21, true, true}};
    for (const auto &c : named) {
        const TKx700FlowMethodState s = Kx700FlowMethodRule(c.Code);
        EXPECT_EQ(s.P41Enabled, c.P41) << c.Code;
        EXPECT_EQ(s.P42Enabled, c.P42) << c.Code;
        // The code is padded to two digits, so 9 gives the suffix 09 and 12 gives 12. Code 21 is
        // the exception: it enables both edits but has no picture.
        EXPECT_EQ(s.Picture, c.Code == 21 ? QString() : QStringLiteral("PharshallCsatornaKepek_%1").arg(c.Code, 2, 10, QLatin1Char('0')))
            << c.Code;
    }
    // -1 and 22 lie outside the base codes, while 100 and 108 are the first and last codes of the
    // extended list. They all end the same way, with both edits off and no picture.
    for (int k : {-1, 22, 100, 108}) {
        const TKx700FlowMethodState s = Kx700FlowMethodRule(k);
        EXPECT_FALSE(s.P41Enabled || s.P42Enabled) << k;
        EXPECT_TRUE(s.Picture.isEmpty()) << k;
    }
}

TEST(Kx700Rules, FlowMethodListsAndTheFirmwareSwitch)
{
    // The extended list must begin with the 22 base lines unchanged, so that a row keeps its
    // meaning when the page swaps one list for the other. Nine more lines follow, 22 + 9 = 31.
    const QStringList base = Kx700FlowMethodLines(false);
    const QStringList extended = Kx700FlowMethodLines(true);
    ASSERT_EQ(base.size(), 22);
    ASSERT_EQ(extended.size(), 31);
    EXPECT_EQ(base.first(), QStringLiteral("Parshall flume - P1=0"));
    EXPECT_EQ(base.last(), QStringLiteral("General flow formula: Q[l/s] equal: 1000*P41*h^P42, h[m]=21"));
    EXPECT_EQ(extended.mid(0, 22), base);
    // The number after the equals sign is the method code, and for the added lines it is no longer
    // the row number: row 22 carries code 100 and row 30 carries 108.
    EXPECT_EQ(extended.at(22), QStringLiteral("4\" Palmer-Bowlus (D/2)=100"));
    EXPECT_EQ(extended.last(), QStringLiteral("24\" Palmer-Bowlus (D/2)=108"));

    // Store means the new version differs from the stored one; Extend needs that difference and a
    // version of at least 134. So 134 after 134 does nothing, 120 after 134 is stored without
    // extending, and 150 after NaN does both, since NaN differs from everything. A new NaN is
    // stored but cannot reach the limit.
    struct
    {
        float New, Stored;
        bool Store, Extend;
    } cases[] = {{133.9f, 0, true, false}, {134.0f, 133.9f, true, true}, {134.0f, 134.0f, false, false},
                 {120.0f, 134.0f, true, false}, {NaN, 134.0f, true, false}, {150.0f, NaN, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.New << " after " << c.Stored);
        const TKx700FirmwareSwitch s = Kx700FirmwareSwitchRule(c.New, c.Stored);
        EXPECT_EQ(s.Store, c.Store);
        EXPECT_EQ(s.Extend, c.Extend);
    }
}

TEST(Kx700Rules, VolumeAndMassUnitTexts)
{
    // Mode 4 puts the time text in place of "time", so "m3/time" becomes "m3/hour", while mode 2
    // leaves the same text alone. Mode 3 splits at the backslash: gravity 0 takes the part before
    // it, and any other tested value, NaN included, the part after it. Mode 4 does not split, and
    // gravity does not matter there.
    struct
    {
        const char *Unit;
        int Mode;
        float Gravity;
        const char *Expected;
    } cases[] = {{"m3/time", 4, 1, "m3/hour"}, {"m3/time", 2, 1, "m3/time"}, {"A\\B", 3, 1.0f, "B"},
                 {"A\\B", 3, 0, "A"},          {"A\\B", 3, NaN, "B"},        {"A\\B", 4, 0, "A\\B"},
                 {"m", 0, 0, "m"}};
    for (const auto &c : cases)
        EXPECT_EQ(EchoVolumeMassUnit(QString::fromLatin1(c.Unit), c.Mode, Kx700FlowMode, QStringLiteral("hour"),
                                     c.Gravity),
                  QString::fromLatin1(c.Expected))
            << c.Unit << " " << c.Mode;
    EXPECT_TRUE(Kx700TempCompValueEnabled(1));
    EXPECT_FALSE(Kx700TempCompValueEnabled(0));
    EXPECT_FALSE(Kx700TempCompValueEnabled(-1));
}

// ---- outputs page

TEST(Kx700OutputsFrame, EveryControlRaisesItsParameterDigitAndValue)
{
    TRecorded<TOutputsFrameKx700> r;
    TOutputsFrameKx700 &f = *r.Frame;
    // The relay mode and function are loaded through the setters first, and the list of sent
    // events must still be empty afterwards, so whatever is recorded later comes from the edits
    // alone.
    f.SetRelayMukodesiMod_ItemIndex(1);
    f.SetRelayFunction_ItemIndex(0);
    EXPECT_TRUE(r.Sent.empty());
    Choose(f.CurrenGeneratorMode_ComboBox(), 1);
    Choose(f.ErrorIndication_Combobox(), 2);
    Choose(f.CurrenGeneratorMode_ComboBox(), 0);
    f.OutputValueFor4mA_SpinEdit()->SetValue(0.5);
    f.OutputValueFor20mA_SpinEdit()->SetValue(9.5);
    // Generator mode 0 was chosen just above and keeps this edit disabled, yet setting its value
    // still raises parameter 8. The enabled state does not filter events that come from code.
    f.RogzitettKimenetiAram_SpinEdit()->SetValue(12);
    // The setter above already selected mode 1, and choosing it again still raises parameter 13,
    // so a choice is reported even when the index stays the same.
    Choose(f.RelayModeComboBox(), 1);
    Choose(f.RelayFunction_Combobox(), 1);
    Choose(f.RelayInverted_ComboBox(), 1);
    f.ReleParameter_MeghuzasiErtek_SpinEdit()->SetValue(3);
    f.ReleParameter_ElengedesiErtek_SpinEdit()->SetValue(2);
    f.RelayDelayTime_SpinEdit()->SetValue(7);
    Choose(f.ReleImpulzusArany_Combobox(), 3);
    // Each entry is parameter, digit, value. Parameters 12 and 13 are shared by several lists, and
    // the digit tells them apart: 12 has error indication in digit 1 and generator mode in 2; 13
    // has relay mode, function and inversion in 1, 2 and 3. Parameters with a single control use
    // digit 0. The whole sequence is compared, so an extra or reordered event fails too.
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{12, 2, 1},
                                          {12, 1, 2},
                                          {12, 2, 0},
                                          {10, 0, 0.5f},
                                          {11, 0, 9.5f},
                                          {8, 0, 12},
                                          {13, 1, 1},
                                          {13, 2, 1},
                                          {13, 3, 1},
                                          {14, 0, 3},
                                          {15, 0, 2},
                                          {16, 0, 7},
                                          {17, 0, 3}}));
    EXPECT_FLOAT_EQ(f.OutputValueFor4mA(), 0.5f);
    EXPECT_EQ(f.ErrorIndication_ItemIndex(), 2);
}

TEST(Kx700OutputsFrame, AUserP14EditRaisesFirstThenRedrawsThePicture)
{
    TRecorded<TOutputsFrameKx700> r;
    TOutputsFrameKx700 &f = *r.Frame;
    f.SetRelayMukodesiMod_ItemIndex(1);
    f.SetRelayFunction_ItemIndex(0);
    f.SetRelayMeghuzasiErtek(2);
    f.SetRelayElengedesiErtek(5);
    EXPECT_EQ(f.RelayPictureName(), QStringLiteral("Kx700ReleFunkcio_02"));
    QString pictureAtEvent;
    // This handler takes the place of the recorder's own, so it has to push into Sent itself. It
    // also samples the picture name during the event, which is the only way to see whether the
    // redraw comes before or after it.
    f.SetOnChangeParamValue([&](QObject *, uint8_t p, uint16_t d, float v) {
        r.Sent.push_back({int(p), int(d), v});
        pictureAtEvent = f.RelayPictureName();
    });
    // P14 goes from 2 to 8 with P15 at 5, so the comparison flips and picture 02 must give way to
    // 01. The handler still sees 02: code that reads the picture from inside the event gets the
    // one for the old value.
    f.ReleParameter_MeghuzasiErtek_SpinEdit()->SetValue(8);
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{14, 0, 8}}));
    EXPECT_EQ(pictureAtEvent, QStringLiteral("Kx700ReleFunkcio_02"));
    EXPECT_EQ(f.RelayPictureName(), QStringLiteral("Kx700ReleFunkcio_01"));
    EXPECT_TRUE(HasPicture(f.RelayOutputImage()));
}

TEST(Kx700OutputsFrame, LoadingModeP14AndP15RaisesNothingAndEndsWithTheirPicture)
{
    // The expected pictures agree with the rule's own table, but here the page has to combine four
    // separately loaded values. In the mode 4 row function 0 is selected and the picture is still
    // 07, because the mode replaces the function code by 7.
    struct
    {
        int Mode, Function;
        float P14, P15;
        const char *Picture;
        bool Limits, Function_, Inversion, Pulse;
    } cases[] = {
        {1, 0, 5, 5, "Kx700ReleFunkcio_02", true, true, true, false},
        {1, 0, 6, 5, "Kx700ReleFunkcio_01", true, true, true, false},
        {1, 1, 6, 5, "Kx700ReleFunkcio_03", true, true, true, false},
        {1, 1, 5, 6, "Kx700ReleFunkcio_04", true, true, true, false},
        {1, -1, 6, 5, "Kx700ReleFunkcio_00", false, true, true, false},
        {4, 0, 6, 5, "Kx700ReleFunkcio_07", false, false, true, true},
        {0, 0, 6, 5, "", false, false, false, false},
        {2, 0, 6, 5, "", false, false, true, false},
        {3, 0, 6, 5, "", false, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " function " << c.Function);
        // A new page for each row keeps enables and pictures of the previous row from leaking into
        // the next.
        TRecorded<TOutputsFrameKx700> r;
        TOutputsFrameKx700 &f = *r.Frame;
        f.SetRelayFunction_ItemIndex(c.Function);
        f.SetRelayMukodesiMod_ItemIndex(c.Mode);
        // The values arrive one at a time, so the page passes through mixtures of loaded and
        // default values. Only the state after the last setter has to match the row, and none of
        // the steps may raise an event.
        f.SetRelayMeghuzasiErtek(c.P14);
        f.SetRelayElengedesiErtek(c.P15);
        EXPECT_TRUE(r.Sent.empty());
        EXPECT_EQ(f.RelayPictureName(), QString::fromLatin1(c.Picture));
        EXPECT_EQ(HasPicture(f.RelayOutputImage()), *c.Picture != 0);
        EXPECT_EQ(f.ReleParameter_MeghuzasiErtek_SpinEdit()->isEnabled(), c.Limits);
        EXPECT_EQ(f.ReleParameter_ElengedesiErtek_SpinEdit()->isEnabled(), c.Limits);
        EXPECT_EQ(f.RelayFunction_Combobox()->isEnabled(), c.Function_);
        EXPECT_EQ(f.RelayInverted_ComboBox()->isEnabled(), c.Inversion);
        EXPECT_EQ(f.ReleImpulzusArany_Combobox()->isEnabled(), c.Pulse);
        // The delay edit is disabled in every mode of the table, unlike the other relay controls,
        // which follow the mode.
        EXPECT_FALSE(f.RelayDelayTime_SpinEdit()->isEnabled());
    }
}

TEST(Kx700OutputsFrame, CurrentGeneratorStatesAndTheSilentSetters)
{
    TRecorded<TOutputsFrameKx700> r;
    TOutputsFrameKx700 &f = *r.Frame;
    f.SetCurrentGeneratorMode_ItemIndex(1);
    EXPECT_TRUE(f.RogzitettKimenetiAram_SpinEdit()->isEnabled());
    EXPECT_FALSE(f.OutputValueFor4mA_SpinEdit()->isEnabled());
    EXPECT_FALSE(f.OutputValueFor20mA_SpinEdit()->isEnabled());
    // 2 and -1 are the indexes for which the rule reports no change, so the enables set by mode 1
    // must survive them. Starting from mode 1 makes this visible, as mode 0 would have the
    // opposite enables.
    for (int other : {2, -1}) {
        f.SetCurrentGeneratorMode_ItemIndex(other);
        EXPECT_TRUE(f.RogzitettKimenetiAram_SpinEdit()->isEnabled()) << other;
        EXPECT_FALSE(f.OutputValueFor4mA_SpinEdit()->isEnabled()) << other;
    }
    f.SetCurrentGeneratorMode_ItemIndex(0);
    EXPECT_FALSE(f.RogzitettKimenetiAram_SpinEdit()->isEnabled());
    EXPECT_TRUE(f.OutputValueFor20mA_SpinEdit()->isEnabled());

    f.SetOutputValueFor4mA(1);
    f.SetOutputValueFor20mA(9);
    f.SetErrorIndication_ItemIndex(1);
    f.SetFixOutputCurrent(4);
    f.SetRelayInvertalas_ItemIndex(1);
    f.SetRelayKesleltetesiErtek(12);
    f.SetFlowPulsePerM3(2);
    f.SetMertekegyseg(QStringLiteral("ft"));
    EXPECT_TRUE(r.Sent.empty());
    // One call to set the unit has to reach all four unit labels of the page.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.MertekegysegLabel(i)->text(), QStringLiteral("ft")) << i;
    EXPECT_EQ(f.RelayKesleltetesiErtek(), 12);
    EXPECT_EQ(f.FlowPulsePerM3(), 2);
    f.SetRelayBoxVisible(false);
    EXPECT_FALSE(f.RelayBoxVisible());
}

// ---- measurement optimisation page

TEST(Kx700MeasureOptimalizeFrame, EditsRaiseTheirParametersAndSettersNothing)
{
    TRecorded<TMeasureOptimalizeFrameKx700> r;
    TMeasureOptimalizeFrameKx700 &f = *r.Frame;
    // These setters load values the way the window does, and nothing may be sent. Several of them
    // differ from the later edits, such as 20 against 30 for the damping time, so the final getter
    // check proves that the edit took effect.
    f.SetDampingTime(20);
    f.SetDomeTopTankCompensation_ItemIndex(1);
    f.SetEchoLossHandling_ItemIndex(3);
    f.SetTempCompManualValue(21.5f);
    f.SetTempCompMode(0);
    f.SetSoundVelocityAt20C(340);
    EXPECT_TRUE(r.Sent.empty());
    EXPECT_EQ(f.Damping_SpinEdit()->IntegerValue(), 20);

    f.Damping_SpinEdit()->SetValue(30);
    Choose(f.DomeTopTankCompensation_Combobox(), 0);
    Choose(f.RezsuSzog_Combobox(), 2);
    Choose(f.TargetTrackingSpeed_Combobox(), 1);
    Choose(f.EchoException_Combobox(), 1);
    f.LevelElevationRate_SpinEdit()->SetValue(1.5);
    f.LevelDescentRate_SpinEdit()->SetValue(2.5);
    Choose(f.EchoLossHandling_Combobox(), 4);
    f.DistanceObject1_SpinEdit()->SetValue(0.5);
    f.DistanceObject2_SpinEdit()->SetValue(0.75);
    f.SoundVelocityAt20C_SpinEdit()->SetValue(331);
    f.ManualEechoSelection_SpinEdit()->SetValue(4);
    Choose(f.TempCompModeComboBox(), 1);
    f.TempCompManualValueSpinEdit()->SetValue(18);
    // On this page every list choice is sent with digit 1 and every number edit with digit 0. The
    // temperature compensation pair lies outside the 20 to 33 range: its mode is parameter 3 and
    // its value parameter 7.
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{20, 0, 30},
                                          {22, 1, 0},
                                          {23, 1, 2},
                                          {24, 1, 1},
                                          {25, 1, 1},
                                          {26, 0, 1.5f},
                                          {27, 0, 2.5f},
                                          {28, 1, 4},
                                          {29, 0, 0.5f},
                                          {30, 0, 0.75f},
                                          {31, 0, 331},
                                          {33, 0, 4},
                                          {3, 1, 1},
                                          {7, 0, 18}}));
    EXPECT_EQ(f.GetDampingTime(), 30);
}

TEST(Kx700MeasureOptimalizeFrame, TemperatureCompensationModeOneEnablesTheValue)
{
    TRecorded<TMeasureOptimalizeFrameKx700> r;
    TMeasureOptimalizeFrameKx700 &f = *r.Frame;
    EXPECT_FALSE(f.TempCompManualValueSpinEdit()->isEnabled());
    // The setter must enable the value edit by itself, without the event a user's choice would
    // raise, or a loaded mode 1 would leave the value locked.
    f.SetTempCompMode(1);
    EXPECT_EQ(f.TempCompMode(), 1);
    EXPECT_TRUE(f.TempCompManualValueSpinEdit()->isEnabled());
    f.SetTempCompMode(0);
    EXPECT_FALSE(f.TempCompManualValueSpinEdit()->isEnabled());
    EXPECT_TRUE(r.Sent.empty());
}

TEST(Kx700MeasureOptimalizeFrame, SpecificGravityTellsTheEventOnlyForANewValueAndNaNIsAlwaysNew)
{
    devicetest::ExpectSpecificGravityEventOnlyForANewValue<TMeasureOptimalizeFrameKx700>();
}

TEST(Kx700MeasureOptimalizeFrame, SoundVelocityTableInFeetPerSecondOkRaises31AndCancelNothing)
{
    TRecorded<TMeasureOptimalizeFrameKx700> r;
    TMeasureOptimalizeFrameKx700 &f = *r.Frame;
    // System type 1 switches both captions, the length unit to feet and the specific gravity to
    // pounds per cubic foot.
    f.SetCalcSystemType(1);
    EXPECT_EQ(f.HangTerjedesLabel()->text(), QStringLiteral("ft"));
    EXPECT_EQ(f.SpecificGravity_Label()->text(), QStringLiteral("lb/ft3"));
    devicetest::ExpectSoundVelocityTable(r, 1125, false, 2);
}

// ---- measurement configuration page

// Five modes; distance and level show the length unit, the others their lists.
TMultiStrings ModeTable()
{
    const QStringList fix = {QString(EmptyFixText)};
    // Row 0 holds the mode names and row m + 1 the units of mode m, so mode 2 reads row 3,
    // "m3/time" and "l". The fixed text in rows 1 and 2 marks modes without a list of their own.
    // Dropping a row would shift the units of all later modes.
    return {{QStringLiteral("Distance"), QStringLiteral("Level"), QStringLiteral("Volume"), QStringLiteral("Mass"),
             QStringLiteral("Flow")},
            fix,
            fix,
            {QStringLiteral("m3/time"), QStringLiteral("l")},
            {QStringLiteral("A\\B"), QStringLiteral("t")},
            {QStringLiteral("m3/time"), QStringLiteral("l/time")}};
}

// Gives a test a page with its unit table loaded and a second recorder for mode changes. The
// handler captures this object's address, so the struct must not be copied or moved after
// construction.
struct TConfigPage
{
    // The page is handed the address of this table, so it is declared before the recorder: members
    // are destroyed in reverse order, and the table goes last.
    TMultiStrings Table = ModeTable();
    TRecorded<TMeasureConfigFrameKx700> R;
    std::vector<int> ModeEvents;
    TConfigPage()
    {
        R.Frame->SetOnMeasureModeIndexChange([this](QObject *, int32_t m) { ModeEvents.push_back(m); });
        R.Frame->SetMeresModNum(5);
        R.Frame->SetMeresiModAndMeasureUnitItemsTable(&Table);
        // Loading the table may already report a mode, so the mode list is emptied here. The sent
        // parameters are not cleared, which means the tests that compare them exactly also prove
        // that this setup raises none.
        ModeEvents.clear();
    }
};

TEST(Kx700MeasureConfigFrame, WithoutATableBothListsAreEmptyAndDisabled)
{
    TRecorded<TMeasureConfigFrameKx700> r;
    EXPECT_EQ(r.Frame->MeasurementMode_ComboBox()->count(), 0);
    EXPECT_FALSE(r.Frame->MeasurementMode_ComboBox()->isEnabled());
    EXPECT_FALSE(r.Frame->MeasurementUnit_Combobox()->isEnabled());
    // isVisibleTo asks whether the group would show if the page did, so the answer does not depend
    // on the page being on screen.
    EXPECT_FALSE(r.Frame->TOTUnitsGroup()->isVisibleTo(r.Frame.get()));
}

TEST(Kx700MeasureConfigFrame, AUserModeChoiceRaisesTheUnitThenTheMode)
{
    TConfigPage p;
    TMeasureConfigFrameKx700 &f = *p.R.Frame;
    EXPECT_EQ(f.MeasurementMode_ComboBox()->count(), 5);
    Choose(f.MeasurementMode_ComboBox(), 2);
    // Choosing mode 2 refills the unit list and reports the unit first, as parameter 2 digit 2
    // with index 0, and only then the mode, as parameter 1 digit 1. A receiver of the mode event
    // therefore already has the matching unit.
    EXPECT_EQ(p.R.Sent, (std::vector<TSent>{{2, 2, 0}, {1, 1, 2}}));
    EXPECT_EQ(p.ModeEvents, (std::vector<int>{2}));
    EXPECT_EQ(f.MeasurementUnit_Combobox()->count(), 2);
}

TEST(Kx700MeasureConfigFrame, ModeIndexPropertyRaisesNeitherAndKeepsTheUnitList)
{
    TConfigPage p;
    TMeasureConfigFrameKx700 &f = *p.R.Frame;
    f.SetMeasurementModeIndex(0);
    f.SetMeasureUnitIndex(0);
    // Setting the mode from code fires the mode change event but sends no parameter, and it leaves
    // the unit list as the last unit setter filled it.
    f.SetMeasurementModeIndex(4);
    EXPECT_TRUE(p.R.Sent.empty());
    EXPECT_EQ(f.MeasurementModeIndex(), 4);
    EXPECT_EQ(p.ModeEvents, (std::vector<int>{0, 4}));
    // The unit list is still that of mode 0: the fixed length unit, disabled.
    EXPECT_EQ(f.MeasurementUnit_Combobox()->count(), 1);
    EXPECT_EQ(f.MeasurementUnit_Combobox()->currentText(), QStringLiteral("m"));
    EXPECT_FALSE(f.MeasurementUnit_Combobox()->isEnabled());
    // The unit setter is what refills the list, here from the row of mode 4, before it selects
    // index 1, "l/time". Loading therefore has to set the mode first and the unit second; the
    // other way round would take the index from the old mode's list.
    f.SetMeasureUnitIndex(1);
    EXPECT_EQ(f.MeasurementUnit_Combobox()->currentText(), QStringLiteral("l/time"));
    EXPECT_EQ(f.MeasureUnitIndex(), 1);
    EXPECT_TRUE(p.R.Sent.empty());
}

TEST(Kx700MeasureConfigFrame, FixedUnitModesShowTheLengthUnitDisabled)
{
    TConfigPage p;
    TMeasureConfigFrameKx700 &f = *p.R.Frame;
    f.SetMertekegyseg(QStringLiteral("ft"));
    for (int mode : {0, 1}) {
        Choose(f.MeasurementMode_ComboBox(), mode);
        EXPECT_EQ(f.MeasurementUnit_Combobox()->count(), 1) << mode;
        EXPECT_EQ(f.MeasurementUnit_Combobox()->currentText(), QStringLiteral("ft")) << mode;
        EXPECT_FALSE(f.MeasurementUnit_Combobox()->isEnabled()) << mode;
    }
}

TEST(Kx700MeasureConfigFrame, VolumeAndMassUnitsFollowModeTimeAndSpecificGravity)
{
    TConfigPage p;
    TMeasureConfigFrameKx700 &f = *p.R.Frame;
    f.SetTimeMode_ItemIndex(2); // "hour"
    f.SetMeasurementModeIndex(4);
    f.SetMeasureUnitIndex(0);
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("m3/hour"));
    f.SetMeasurementModeIndex(2);
    // The unit is set again after each mode change, since the mode setter alone would leave the
    // list of the previous mode in place. Mode 2 has the same "m3/time" text as mode 4 but keeps
    // it as it is, although the time is still "hour".
    f.SetMeasureUnitIndex(0);
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("m3/time"));
    f.SetMeasurementModeIndex(3);
    f.SetMeasureUnitIndex(0);
    f.SetSpecificGravity(1.0f);
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("B"));
    f.SetSpecificGravity(0);
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("A"));
}

TEST(Kx700MeasureConfigFrame, ANewSpecificGravityRaisesTheUnitAndEditsRaiseTheirParameters)
{
    TConfigPage p;
    TMeasureConfigFrameKx700 &f = *p.R.Frame;
    f.SetMeasurementModeIndex(3);
    f.SetMeasureUnitIndex(1);
    f.SetSpecificGravity(0.8f);
    // A new gravity sends the unit selection again with its unchanged index 1, because the mass
    // unit text depends on the gravity. The gravity itself is not sent as a parameter of its own
    // here.
    EXPECT_EQ(p.R.Sent, (std::vector<TSent>{{2, 2, 1}}));
    f.SetSpecificGravity(0.8f); // the same value: nothing
    EXPECT_EQ(p.R.Sent.size(), 1u);
    p.R.Sent.clear();

    f.SetP4_Value(10);
    f.SetP5_Value(0.5f);
    f.SetP6_Value(0);
    f.SetTemperatureMode_ItemIndex(1);
    f.SetTOTUnit(2);
    EXPECT_TRUE(p.R.Sent.empty());
    EXPECT_EQ(f.TOTUnit(), 2);
    Choose(f.MeasurementUnit_Combobox(), 0);
    Choose(f.TemperatureMod_Combobox(), 0);
    Choose(f.TimeMode_Combobox(), 1);
    Choose(f.TOTUnitsComboBox(), 3);
    f.MaximalisMeresiTavolsagSpinEdit()->SetValue(12);
    f.MinimalisMeresiTavolsagSpinEdit()->SetValue(0.25);
    f.TavoliBlokkolasSpinEdit()->SetValue(1);
    // Four lists share parameter 2 and differ only by digit: temperature 1, measurement unit 2,
    // time 3 and TOT unit 4. The three distances are parameters 4, 5 and 6 with digit 0.
    EXPECT_EQ(p.R.Sent, (std::vector<TSent>{{2, 2, 0}, {2, 1, 0}, {2, 3, 1}, {2, 4, 3}, {4, 0, 12}, {5, 0, 0.25f},
                                            {6, 0, 1}}));
    EXPECT_FALSE(f.MeasureSettingsDiagramImage()->pixmap().isNull());
}

// ---- flow page

TEST(Kx700FlowFrame, EachMethodSetsItsEditsAndPictureAndTheChoiceRaises40With1111)
{
    TRecorded<TAramlasMeresFrameKx700> r;
    TAramlasMeresFrameKx700 &f = *r.Frame;
    // Version 134 loads the long list, which the codes from 100 up and row 24 below depend on.
    f.SetDevFwVerzio(134);
    for (int k = -1; k <= 21; ++k) {
        f.SetAramlasMeresModszerei_ItemIndex(k);
        const TKx700FlowMethodState s = Kx700FlowMethodRule(k);
        EXPECT_EQ(f.AramlasMeresModszerei_P41_SpinEdit()->isEnabled(), s.P41Enabled) << k;
        EXPECT_EQ(f.AramlasMeresModszerei_P42_SpinEdit()->isEnabled(), s.P42Enabled) << k;
        EXPECT_EQ(f.PictureName(), s.Picture) << k;
        // All codes run on the same page, so code 21, which has no picture, comes right after 20,
        // which has one. A picture left over from the previous code would fail here.
        EXPECT_EQ(HasPicture(f.PharshallCsatornaKepekImage()), !s.Picture.isEmpty()) << k;
    }
    // The setter and getter work with method codes, not rows: 100 is the code of row 22. For 0 to
    // 21 the two numbers are the same, so only the added lines show the difference.
    f.SetAramlasMeresModszerei_ItemIndex(100);
    EXPECT_EQ(f.AramlasMeresModszerei_ItemIndex(), 100);
    EXPECT_FALSE(f.AramlasMeresModszerei_P41_SpinEdit()->isEnabled());
    EXPECT_FALSE(HasPicture(f.PharshallCsatornaKepekImage()));
    EXPECT_TRUE(r.Sent.empty());

    Choose(f.AramlasMeresModszerei_Combobox(), 12);
    // Row 24 is the third added line, 24 - 22 = 2, so the value sent is 100 + 2 = 102 and not the
    // row number.
    Choose(f.AramlasMeresModszerei_Combobox(), 24); // 8" pipe
    f.AramlasMeresModszerei_P41_SpinEdit()->SetValue(0.5);
    f.AramlasMeresModszerei_P42_SpinEdit()->SetValue(1.5);
    f.AramlasMeresModszerei_P46_SpinEdit()->SetValue(2);
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{40, 1111, 12}, {40, 1111, 102}, {41, 0, 0.5f}, {42, 0, 1.5f},
                                          {46, 0, 2}}));
}

TEST(Kx700FlowFrame, FirmwareSwitchesToTheLongListOnceKeepingTheSelection)
{
    TRecorded<TAramlasMeresFrameKx700> r;
    TAramlasMeresFrameKx700 &f = *r.Frame;
    f.SetAramlasMeresModszerei_ItemIndex(15);
    f.SetDevFwVerzio(133.9f);
    EXPECT_EQ(f.AramlasMeresModszerei_Combobox()->count(), 22);
    f.SetDevFwVerzio(134.0f);
    EXPECT_EQ(f.AramlasMeresModszerei_Combobox()->count(), 31);
    // Swapping the list must not lose the choice. Code 15 lies in the part both lists share, so it
    // is still selected afterwards, and no event is raised.
    EXPECT_EQ(f.AramlasMeresModszerei_ItemIndex(), 15);
    // An older version is stored but does not bring the short list back; on a live page the
    // extension goes one way only.
    f.SetDevFwVerzio(120);
    EXPECT_EQ(f.AramlasMeresModszerei_Combobox()->count(), 31);
    EXPECT_FLOAT_EQ(f.DevFwVerzio(), 120);
    EXPECT_TRUE(r.Sent.empty());
    f.SetMertekegyseg(QStringLiteral("ft"));
    EXPECT_EQ(f.MertekegysegLabel00()->text(), QStringLiteral("ft"));
}


// ---- what each page shows

// Whether the page would show the control named aName (fails when there is none).
bool ControlShown(QWidget *aPage, const char *aName)
{
    auto *w = aPage->findChild<QWidget *>(QString::fromLatin1(aName));
    EXPECT_NE(w, nullptr) << aName;
    // The missing control was reported above by a check that does not stop the test, so the
    // pointer is tested again before it is used.
    return w && w->isVisibleTo(aPage);
}

// Whether the page would show a caption with the text (fails when there is none).
bool CaptionShown(QWidget *aPage, const QString &aText)
{
    bool found = false;
    // Several labels can carry the same text, and one visible match is enough. A text found only
    // on hidden labels returns false without failing, while a text found nowhere fails the test,
    // so a renamed caption cannot pass as a hidden one.
    for (QLabel *label : aPage->findChildren<QLabel *>())
        if (label->text() == aText) {
            found = true;
            if (label->isVisibleTo(aPage))
                return true;
        }
    EXPECT_TRUE(found) << aText.toStdString();
    return false;
}

struct TShown
{
    const char *Control;
    const char *Caption; // empty: a group's caption or none
    bool Shown;
};

void ExpectShown(QWidget *aPage, const std::vector<TShown> &aRows)
{
    for (const TShown &r : aRows) {
        SCOPED_TRACE(r.Control);
        EXPECT_EQ(ControlShown(aPage, r.Control), r.Shown);
        // Rows without a caption skip the label lookup, which would fail the test if no label
        // matched.
        if (*r.Caption) {
            EXPECT_EQ(CaptionShown(aPage, QString::fromUtf8(r.Caption)), r.Shown);
        }
    }
}

TEST(Kx700OutputsFrame, TheInversionAndDelayRowsAreHiddenTheOthersShown)
{
    TRecorded<TOutputsFrameKx700> r;
    ExpectShown(r.Frame.get(), {
                                   {"CurrenGeneratorMode_ComboBox", "Current generator mode:", true},
                                   {"RelayModeComboBox", "Relay mode:", true},
                                   {"RelayFunction_Combobox", "Relay function:", true},
                                   {"RelayInverted_ComboBox", "Relay inverted:", false},
                                   {"ReleParameter_MeghuzasiErtek_SpinEdit", "Energised value (EN):", true},
                                   {"RelayDelayTime_SpinEdit", "Relay delay time:", false},
                                   {"ReleImpulzusArany_Combobox", "Pulse factor (P17):", true},
                               });
    // Hidden rows stay hidden whatever the relay mode enables.
    for (int mode = 0; mode <= 4; ++mode) {
        // Modes 1 to 4 enable the inversion list, so this loop checks that enabling a control does
        // not make its row appear.
        r.Frame->SetRelayMukodesiMod_ItemIndex(mode);
        EXPECT_FALSE(ControlShown(r.Frame.get(), "RelayInverted_ComboBox")) << mode;
        EXPECT_FALSE(CaptionShown(r.Frame.get(), QStringLiteral("Relay inverted:"))) << mode;
    }
}

TEST(Kx700MeasureOptimalizeFrame, TheHiddenControlsAndTheShownOnes)
{
    TRecorded<TMeasureOptimalizeFrameKx700> r;
    // Hidden does not mean inactive: the tracking speed, the second object and the manual echo
    // selection still raise parameters 24, 30 and 33 when their values change.
    ExpectShown(r.Frame.get(), {
                                   {"TargetTrackingSpeed_Combobox", "", false},
                                   {"DistanceObject1_SpinEdit", "Blocking out of object #1:", true},
                                   {"DistanceObject2_SpinEdit", "Blocking out of object #2:", false},
                                   {"ManualEechoSelection_SpinEdit", "", false},
                                   {"EchoException_Combobox", "", true},
                                   {"TempCompManualValueSpinEdit", "Value:", true},
                               });
}

TEST(Kx700MeasureConfigFrame, DistancesShowThreeDecimals)
{
    TConfigPage p;
    TMeasureConfigFrameKx700 &f = *p.R.Frame;
    // Each row ties an edit to its setter and getter through member function pointers, so one loop
    // covers the three distances and a crossed pair would show up under its own name.
    const struct
    {
        const char *Name;
        TMySpinEdit *Edit;
        void (TMeasureConfigFrameKx700::*Set)(float);
        float (TMeasureConfigFrameKx700::*Get)() const;
    } rows[] = {
        {"P4", f.MaximalisMeresiTavolsagSpinEdit(), &TMeasureConfigFrameKx700::SetP4_Value,
         &TMeasureConfigFrameKx700::P4_Value},
        {"P5", f.MinimalisMeresiTavolsagSpinEdit(), &TMeasureConfigFrameKx700::SetP5_Value,
         &TMeasureConfigFrameKx700::P5_Value},
        {"P6", f.TavoliBlokkolasSpinEdit(), &TMeasureConfigFrameKx700::SetP6_Value,
         &TMeasureConfigFrameKx700::P6_Value},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Edit->Decimal(), 3);
        (f.*row.Set)(1.234f);
        // 1.234 needs all three decimals: rounding to two would give 1.23, an error of 0.004, far
        // above the tolerance, which leaves room only for float rounding.
        EXPECT_NEAR((f.*row.Get)(), 1.234f, 1e-5);
    }
    EXPECT_FALSE(ControlShown(&f, "TOTUnitsComboBox"));
    EXPECT_TRUE(ControlShown(&f, "TimeMode_Combobox"));
}

TEST(Kx700MeasureConfigFrame, AModeChangeWithoutSelectionStopsSilently)
{
    TConfigPage p;
    TMeasureConfigFrameKx700 &f = *p.R.Frame;
    Choose(f.MeasurementMode_ComboBox(), 2);
    p.R.Sent.clear();
    p.ModeEvents.clear();
    // The list was filled by the choice of mode 2, so it is known to have entries, and a refill or
    // a clearing would show against this copy.
    const QStringList units = f.MeasurementUnit_Combobox()->Items();
    f.MeasurementMode_ComboBox()->setCurrentIndex(-1);
    // The handler is called directly, as clearing the selection from code does not report the mode
    // by itself: only one -1 arrives. The handler passes that -1 on to the mode event and then
    // stops before the unit list and the parameters.
    f.MeasurementMode_ComboBoxChange();
    EXPECT_TRUE(p.R.Sent.empty()) << "neither the unit nor the mode is reported";
    EXPECT_EQ(p.ModeEvents, (std::vector<int>{-1}));
    EXPECT_EQ(f.MeasurementUnit_Combobox()->Items(), units) << "the unit list is not refilled";
}

} // namespace k700framestest
