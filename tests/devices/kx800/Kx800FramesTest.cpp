// The Kx800 pages: what each user edit sends, what the window's setters leave silent,
// the relay rule, the specific gravity, the sound velocity table and the unit lists.

#include "../FrameTestUtil.h"

#include "Kx800Frames.h"
#include "Kx800Members.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using devicetest::Choose;
using devicetest::HasPicture;
using devicetest::TRecorded;
using devicetest::TSent;

} // namespace

struct TRelayRuleCase
{
    // The index given to the setter; the remaining fields describe the page after it.
    int Function;
    bool EditsEnabled;
    bool PulseEnabled;
    // True if the selected pulse rate must have become -1, that is, no selection.
    bool PulseCleared;
    // An empty name means that the function has no diagram and the image must be blank.
    const char *Picture;
};

class Kx800RelayRule : public ::testing::TestWithParam<TRelayRuleCase>
{
};

TEST_P(Kx800RelayRule, SettingTheFunctionEnablesTheEditsAndShowsItsDiagramWithoutSending)
{
    const TRelayRuleCase &c = GetParam();
    TRecorded<TOutputsFrame_Kx800> r;
    TOutputsFrame_Kx800 &f = *r.Frame;
    f.SetRelayFunction_ItemIndex(3); // a known state: edits off, pulse rate on, a picture
    // A rate is selected first, as a cleared selection could not be told from one that never
    // existed.
    f.SetRelayImpulzusArany(2);
    f.SetRelayFunction_ItemIndex(c.Function);
    // The enabling found is that of function 3, so the branch for 5 expects its fixed state: edits
    // off, pulse rate on.
    if (c.Function != 5) {
        EXPECT_EQ(f.ReleParameter_MeghuzasiErtek_SpinEdit()->isEnabled(), c.EditsEnabled);
        EXPECT_EQ(f.ReleParameter_ElengedesiErtek_SpinEdit()->isEnabled(), c.EditsEnabled);
        EXPECT_EQ(f.ReleImpulzusArany_Combobox()->isEnabled(), c.PulseEnabled);
    } else { // an unknown function keeps the enabling it found
        EXPECT_FALSE(f.ReleParameter_MeghuzasiErtek_SpinEdit()->isEnabled());
        EXPECT_TRUE(f.ReleImpulzusArany_Combobox()->isEnabled());
    }
    EXPECT_EQ(f.RelayImpulzusArany() == -1, c.PulseCleared);
    EXPECT_EQ(TOutputsFrame_Kx800::RelayPictureName(c.Function), QString::fromLatin1(c.Picture));
    // Function 3 put a picture there, so a blank image also proves that the old diagram was
    // removed.
    EXPECT_EQ(HasPicture(f.ReleyOutputImage()), *c.Picture != 0);
    EXPECT_TRUE(r.Sent.empty());
}

// Function 0 is the only row that enables the two edits, and 3 the only known function that keeps
// the pulse rate. The rows for 1 and 2 disable everything and clear the rate.
INSTANTIATE_TEST_SUITE_P(Functions, Kx800RelayRule,
                         ::testing::Values(TRelayRuleCase{0, true, false, true, "Kx800ReleFunkcio_00"},
                                           TRelayRuleCase{1, false, false, true, ""},
                                           TRelayRuleCase{2, false, false, true, ""},
                                           TRelayRuleCase{3, false, true, false, "Kx800ReleFunkcio_03"},
                                           TRelayRuleCase{5, false, true, false, ""}));

TEST(Kx800OutputsFrame, ChoosingCounterSendsPulseRateReleaseOperateThenTheFunction)
{
    TRecorded<TOutputsFrame_Kx800> r;
    TOutputsFrame_Kx800 &f = *r.Frame;
    f.SetRelayMeghuzasiErtek(2.5f);
    f.SetRelayElengedesiErtek(1.25f);
    f.SetRelayFunction_ItemIndex(3);
    f.SetRelayImpulzusArany(1);
    // The function is 3 already. Choosing the entry that is selected still counts as a user's
    // choice and sends the whole group.
    Choose(f.RelayFunction_Combobox(), 3);
    // An entry is parameter, digit and value, with digit 0 for a parameter sent as a whole. P16
    // goes first and P13 last, so the function is sent only after the values that belong to it.
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{16, 1, 1}, {15, 0, 1.25f}, {14, 0, 2.5f}, {13, 1, 3}}));

    r.Sent.clear();
    f.SetRelayImpulzusArany(-1); // no pulse rate selected: P16 stays out
    Choose(f.RelayFunction_Combobox(), 3);
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{15, 0, 1.25f}, {14, 0, 2.5f}, {13, 1, 3}}));
}

TEST(Kx800OutputsFrame, EnergisedOnEchoLossClearsThePulseRateAndSendsNoPulseRate)
{
    TRecorded<TOutputsFrame_Kx800> r;
    TOutputsFrame_Kx800 &f = *r.Frame;
    f.SetRelayFunction_ItemIndex(3);
    f.SetRelayImpulzusArany(4);
    f.SetRelayMeghuzasiErtek(7);
    f.SetRelayElengedesiErtek(6);
    // The rate is cleared before the group is sent, so P16 is missing from the list although a
    // rate was selected when the choice was made.
    Choose(f.RelayFunction_Combobox(), 1);
    EXPECT_EQ(f.RelayImpulzusArany(), -1);
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{15, 0, 6}, {14, 0, 7}, {13, 1, 1}}));
}

TEST(Kx800OutputsFrame, TheWindowsSettersSendNothingAndEditsSendTheirParameter)
{
    TRecorded<TOutputsFrame_KMKR> r;
    TOutputsFrame_KMKR &f = *r.Frame;
    f.SetOutputValueFor4mA(1);
    f.SetOutputValueFor20mA(9);
    f.SetErrorIndication_ItemIndex(2);
    f.SetRelayFunction_ItemIndex(0);
    f.SetRelayMeghuzasiErtek(3);
    f.SetRelayElengedesiErtek(4);
    f.SetFixOutputCurrent(12);
    // One call puts the unit on both labels.
    f.SetMertekegyseg(QStringLiteral("cm"));
    EXPECT_TRUE(r.Sent.empty());
    EXPECT_EQ(f.MertekegysegLabel00()->text(), QStringLiteral("cm"));
    EXPECT_EQ(f.MertekegysegLabel01()->text(), QStringLiteral("cm"));

    // Unlike the page's own setters, setting a value on the spin edit itself counts as a user edit
    // and sends.
    f.OutputValueFor4mA_SpinEdit()->SetValue(1.5);
    f.OutputValueFor20mA_SpinEdit()->SetValue(8.5);
    Choose(f.ErrorIndication_Combobox(), 1);
    f.RogzitettKimenetiAram_SpinEdit()->SetValue(4.5);
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{10, 0, 1.5f}, {11, 0, 8.5f}, {12, 1, 1}, {8, 0, 4.5f}}));
    EXPECT_FLOAT_EQ(f.OutputValueFor4mA(), 1.5f);
    EXPECT_FLOAT_EQ(f.OutputValueFor20mA(), 8.5f);
    EXPECT_EQ(f.ErrorIndication_ItemIndex(), 1);

    f.SetRelayBoxVisible(false);
    EXPECT_FALSE(f.RelayBoxVisible());
    f.SetRelayBoxVisible(true);
    EXPECT_TRUE(f.RelayBoxVisible());
}

TEST(Kx800MeasureOptimalizeFrame, SameSpecificGravitySendsP32WithoutTheEventAndNaNCountsAsDifferent)
{
    // The check is a template over the page type, so a page passed to it has to offer the same
    // specific gravity interface.
    devicetest::ExpectSpecificGravityEventOnlyForANewValue<TMeasureOptimalizeFrame_Kx800>();
}

TEST(Kx800MeasureOptimalizeFrame, SoundVelocityTableCancelKeepsP31AndOkSendsIt)
{
    TRecorded<TMeasureOptimalizeFrame_Kx800> r;
    devicetest::ExpectSoundVelocityTable(r, 343.0f, true, 3);
}

TEST(Kx800MeasureOptimalizeFrame, ImperialShowsFeetAndEditsSendTheirParameter)
{
    TRecorded<TMeasureOptimalizeFrame_Kx800> r;
    TMeasureOptimalizeFrame_Kx800 &f = *r.Frame;
    EXPECT_EQ(f.HangTerjedesLabel()->text(), QStringLiteral("m"));
    // The system type changes the length unit and the density unit together, and setting it back
    // to 0 has to restore metres.
    f.SetCalcSystemType(1);
    EXPECT_EQ(f.HangTerjedesLabel()->text(), QStringLiteral("ft"));
    EXPECT_EQ(f.SpecificGravity_Label()->text(), QStringLiteral("lb/ft3"));
    f.SetCalcSystemType(0);
    EXPECT_EQ(f.HangTerjedesLabel()->text(), QStringLiteral("m"));

    f.SetDampingTime(2);
    f.SetEchoLossHandling_ItemIndex(4);
    f.SetDistanceObject2(3);
    EXPECT_TRUE(r.Sent.empty());
    // The choices differ from the indexes set silently above, 2 and 4, so each is a real change.
    Choose(f.Damping_Combobox(), 3);
    Choose(f.RezsuSzog_Combobox(), 2);
    Choose(f.EchoLossHandling_Combobox(), 1);
    f.DistanceObject1_SpinEdit()->SetValue(0.5);
    f.ManualEechoSelection_SpinEdit()->SetValue(2);
    // Combo boxes send digit 1 of their parameter, spin edits the whole parameter with digit 0.
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{20, 1, 3}, {23, 1, 2}, {28, 1, 1}, {29, 0, 0.5f}, {33, 0, 2}}));
    EXPECT_EQ(f.GetDampingTime(), 3);
}

namespace {

// The measurement configuration page with a member's table, as the window hands it over.
struct TConfigPage : TRecorded<TMeasureConfigFrame_Kx800>
{
    // The table is kept as a member because the page is given its address, not a temporary.
    TMultiStrings Table;
    std::vector<int> ModeEvents;
    explicit TConfigPage(const char *aMember = "KM800")
        : Table(Kx800MeasureModeAndUnitsTable(*Kx800Member(QString::fromLatin1(aMember))))
    {
        // The handler must be in place before the table is handed over: filling the modes raises
        // an event for mode 0, which the tests expect as the first entry of ModeEvents.
        Frame->SetOnMeasureModeIndexChange([this](QObject *, int32_t m) { ModeEvents.push_back(m); });
        Frame->SetMeresModNum(6);
        Frame->SetMeresiModAndMeasureUnitItemsTable(&Table);
    }
    QStringList Units() const
    {
        QStringList units;
        for (int i = 0; i < Frame->MeasurementUnit_Combobox()->count(); ++i)
            units << Frame->MeasurementUnit_Combobox()->itemText(i);
        return units;
    }
};

} // namespace

TEST(Kx800MeasureConfigFrame, TheTableFillsTheModesForMetricModeZeroAndRaisesTheModeEvent)
{
    TConfigPage page;
    TMeasureConfigFrame_Kx800 &f = *page.Frame;
    EXPECT_EQ(f.MertekEgysegRendszerType(), 0);
    EXPECT_EQ(f.MeasurementMode_ComboBox()->count(), 6);
    EXPECT_EQ(f.MeasurementModeIndex(), 0);
    EXPECT_EQ(page.ModeEvents, std::vector<int>{0});
    EXPECT_TRUE(page.Sent.empty());

    // Without a table there are no modes or units to offer, so both boxes have to be disabled
    // after Init().
    TMeasureConfigFrame_Kx800 empty;
    empty.Init();
    EXPECT_FALSE(empty.MeasurementMode_ComboBox()->isEnabled());
    EXPECT_FALSE(empty.MeasurementUnit_Combobox()->isEnabled());
    EXPECT_EQ(empty.MeasurementUnit_Combobox()->currentIndex(), -1);
}

TEST(Kx800MeasureConfigFrame, LevelShowsTheEngineeringUnitDisabledAndPercentageNothing)
{
    TConfigPage page;
    TMeasureConfigFrame_Kx800 &f = *page.Frame;
    // The unit must be known before level is chosen, as it becomes the single entry of the
    // disabled unit box.
    f.SetMertekegyseg(QStringLiteral("cm"));
    Choose(f.MeasurementMode_ComboBox(), 1);
    EXPECT_EQ(page.Units(), QStringList{QStringLiteral("cm")});
    EXPECT_FALSE(f.MeasurementUnit_Combobox()->isEnabled());

    Choose(f.MeasurementMode_ComboBox(), 2);
    EXPECT_TRUE(page.Units().isEmpty());
    EXPECT_FALSE(f.MeasurementUnit_Combobox()->isEnabled());
    EXPECT_EQ(f.MeasurementUnit_Combobox()->currentIndex(), -1);
    EXPECT_EQ(page.ModeEvents, (std::vector<int>{0, 1, 2}));
    // mode 1 had a unit selected, so its unit went with it; mode 2 has none
    EXPECT_EQ(page.Sent, (std::vector<TSent>{{2, 2, 0}, {1, 1, 1}, {1, 1, 2}}));
}

TEST(Kx800MeasureConfigFrame, VolumeGivesTheVolumeUnitAtGravityZeroAndTheMassUnitOtherwise)
{
    TConfigPage page;
    TMeasureConfigFrame_Kx800 &f = *page.Frame;
    Choose(f.MeasurementMode_ComboBox(), 3);
    // An entry holds a volume unit and a mass unit split by a backslash; the specific gravity
    // decides which half is used.
    EXPECT_EQ(page.Units(), (QStringList{QStringLiteral("m3\\tons"), QStringLiteral("litre\\tons")}));
    EXPECT_TRUE(f.MeasurementUnit_Combobox()->isEnabled());
    f.SetSpecificGravity(0);
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("m3"));
    // Emptied here so that the list below holds only what the change of density sends.
    page.Sent.clear();
    f.SetSpecificGravity(1.1f);
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("tons"));
    // the density re-runs the unit choice, so the window's unit chain follows it
    EXPECT_EQ(page.Sent, (std::vector<TSent>{{2, 2, 0}}));
    // NaN is not equal to 0, so it selects the mass half just as 1.1 does.
    f.SetSpecificGravity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("tons"));
}

TEST(Kx800MeasureConfigFrame, FlowJoinsTheVolumeUnitWithTheTimeUnit)
{
    TConfigPage page;
    TMeasureConfigFrame_Kx800 &f = *page.Frame;
    Choose(f.MeasurementMode_ComboBox(), 5);
    Choose(f.MeasurementUnit_Combobox(), 1);
    f.SetTimeMode_ItemIndex(2);
    // The word time in the chosen entry is replaced by the unit of the time index: litre/time with
    // index 2 gives litre/hour.
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("litre/hour"));
    f.SetMertekEgysegRendszerType(1); // imperial lists for the same mode
    EXPECT_EQ(page.Units(), (QStringList{QStringLiteral("ft3/time"), QStringLiteral("gallon/time")}));
    // The imperial list starts again at its first entry, ft3, although the second was selected
    // before, while the time unit stays hour.
    EXPECT_EQ(f.VolumeMassMertekegyseg(), QStringLiteral("ft3/hour"));
}

TEST(Kx800MeasureConfigFrame, TheWindowsSettersSendNothingAndEditsSendTheirDigit)
{
    TConfigPage page("KV800");
    TMeasureConfigFrame_Kx800 &f = *page.Frame;
    f.SetMeasurementModeIndex(3);
    f.SetMeasureUnitIndex(1);
    // The unit texts come from the member's own table: the KV800 spells liter where the KM800
    // table used above has litre.
    EXPECT_EQ(f.MeasurementUnit_Combobox()->currentText(), QStringLiteral("liter\\tons"));
    f.SetTimeMode_ItemIndex(1);
    f.SetTemperatureMode_ItemIndex(1);
    f.SetBargraphMode_ItemIndex(1);
    f.SetRounding_ItemIndex(5);
    f.SetP4_Value(6);
    f.SetP5_Value(0.3f);
    f.SetP6_Value(0);
    EXPECT_TRUE(page.Sent.empty());
    // Silent refers to parameters only. The mode event is raised by the setter too, so a listener
    // follows the mode whether the window or the user changed it.
    EXPECT_EQ(page.ModeEvents.back(), 3);

    Choose(f.BargraphMode_Combobox(), 0);
    Choose(f.TemperatureMod_Combobox(), 0);
    Choose(f.TimeMode_Combobox(), 3);
    Choose(f.Rounding_Combobox(), 2);
    f.MaximalisMeresiTavolsagSpinEdit()->SetValue(5.5);
    f.MinimalisMeresiTavolsagSpinEdit()->SetValue(0.25);
    f.TavoliBlokkolasSpinEdit()->SetValue(4);
    // Several boxes share one parameter and differ by digit: time mode is digit 3 of P2 and
    // temperature mode digit 1, while the bargraph is digit 2 of P1. The three distances go out
    // whole as P4 to P6.
    EXPECT_EQ(page.Sent, (std::vector<TSent>{{1, 2, 0}, {2, 1, 0}, {2, 3, 3}, {3, 1, 2}, {4, 0, 5.5f},
                                             {5, 0, 0.25f}, {6, 0, 4}}));
    EXPECT_TRUE(HasPicture(f.MeresKonfigImage()));
}
