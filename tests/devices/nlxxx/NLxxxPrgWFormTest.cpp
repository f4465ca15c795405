// The NL700 and NL800 programming windows on the network over the scripted line, answered
// by the simulator's NL model from the example file: their pages filled from the
// parameter container, the unit chain, the NL700's version texts and the writes.

#include "../FamilyPrgWindowFixture.h"
#include "DevHartOstNLxxx.h"
#include "DevHartWindows.h"
#include "DevIdentFrames.h"
#include "HARTOstNLxxx.h"
#include "HARTOstNLxxxPrgWForms.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "ModalDialogHelper.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NLxxxUiWindows.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"
#include "TankFlowFrames.h"
#include "VMTContainer.h"
#include "VMTOnOffFrame.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
// signal is sent by hand after the index is set. Slots that listen to it then see the new index,
// and the page treats the change as the user's own rather than as a fill.
void UserPicks(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

QStringList ListOf(const QComboBox *aCombo)
{
    QStringList items;
    for (int i = 0; i < aCombo->count(); ++i)
        items << aCombo->itemText(i);
    return items;
}

// A member of the example file (0: the NL700, 1: the NL800) on the scripted line.
template <class TCtrl, class TForm> struct TNLWindow : devicetest::TFamilyPrgWindow<TCtrl, TForm>
{
    using devicetest::TFamilyPrgWindow<TCtrl, TForm>::Items;

    explicit TNLWindow(int aExampleIndex)
        : devicetest::TFamilyPrgWindow<TCtrl, TForm>(NLXXX_EXAMPLE_FILE, aExampleIndex, RegisterNLxxxUiWindows)
    {
    }
    // Puts the values into the parameter container and then has the form refill its pages from it,
    // which is the path a read from the device also ends in. The container is written first
    // because the pages take what it holds at the time of the update.
    void Fill(TForm *w, std::initializer_list<std::pair<uint16_t, float>> aValues)
    {
        // Digit 0 addresses the whole value, not a single decimal place: P20 = 25 and P41 = 2.5 go
        // in unchanged. A parameter the container refuses is reported with its number.
        for (const auto &[p, v] : aValues)
            EXPECT_TRUE(Items()->SetPValueATDigit(p, 0, v)) << p;
        w->UpdateDeviceAllFields();
    }
};

using TNL700Window = TNLWindow<TDev_HartOstNL700, THARTOstNL700PrgWForm>;
using TNL800Window = TNLWindow<TDev_HartOstNL800, THARTOstNL800PrgWForm>;

// Everything of the relay but its mode list.
std::vector<QWidget *> RelayControls(TOutputsFrame_NL700 *aOut)
{
    // The mode list is left out because it has to stay usable when the relay is off. It is the one
    // control that can switch the others on again.
    return {aOut->RelayFunction_ComboBox, aOut->RelayInverted_ComboBox, aOut->RelayEN_SpinEdit,
            aOut->RelayDEN_SpinEdit, aOut->RelayDelay_SpinEdit};
}

bool Marked(TParameterItems *aItems, uint16_t aParam)
{
    // A parameter that is not in the container counts as unmarked, so the null item is never
    // dereferenced.
    const TParameterItem *item = aItems->GetItemByPID(aParam);
    return item && item->CheckedForDownloadUpload();
}

} // namespace

TEST(NLxxxPrgWForm, EachMemberOpensWithItsTextsAndPagesAndReadsItsDevice)
{
    {
        // The inner block destroys the first window with its fixture before the NL800 one is
        // built.
        TNL700Window f(0);
        ASSERT_TRUE(f.Show([&](THARTOstNL700PrgWForm *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - NL700 HALVERIN"));
            EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(),
                      QStringLiteral("Device (NL700 - HALVERIN)"));
            EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), QStringLiteral("NL700 - HALVERIN"));
            EXPECT_EQ(w->DeviceInfoBox()->DeviceFactoryName(), QStringLiteral("Ostrand"));
            EXPECT_EQ(w->BasicPages().size(), 6);
            // The example's relay settings (P13 = 1, P14 = 3.5) arrived on the outputs page.
            EXPECT_EQ(w->NL700OutputsFrm()->RelayMode_ComboBox->currentText(), QStringLiteral("Primary Value"));
            EXPECT_FLOAT_EQ(w->NL700OutputsFrm()->RelayMeghuzasiErtek(), 3.5f);
            EXPECT_EQ(w->MeasureConfigFrm()->MeasurementMode_ComboBox()->currentText(), QStringLiteral("Level"));
            // Filling the pages from a device read must not count as an edit. Otherwise a window
            // that has just opened would already report changed settings.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        }));
    }
    TNL800Window f(1);
    ASSERT_TRUE(f.Show([&](THARTOstNL800PrgWForm *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - NL800 HALVERIN"));
        EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), QStringLiteral("NL800 - HALVERIN"));
        EXPECT_EQ(ListOf(w->MeasureConfigFrm()->MeasurementMode_ComboBox()).size(), 5);
        // The NL800 keeps the maker-generic version text.
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0210"));
    }));
}

TEST(NLxxxPrgWForm, TheNL700SoftwareVersionTakesP97AndItsSubVersionFromP96)
{
    TNL700Window f(0);
    ASSERT_TRUE(f.Show([&](THARTOstNL700PrgWForm *w) {
        // The example holds P97 = 123 and P96 = 45, P98 = 1.
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:1.23 (4.5)"));
        // P98 = 1 is padded with zeros to four places.
        EXPECT_EQ(w->DeviceInfoBox()->DeviceHW_Version(), QStringLiteral("0001"));
        // Only the simulated device changes here. The window can learn of the 67 through a new
        // read alone, so the text (6.7) further down proves that the version text is built again
        // after each read and not just at opening.
        f.Fix.Sim.Maker->Parameters[96].Value = 67;
        w->ReadAllParamsFromDevice();
        // The read runs over the line in the background, so the text may be compared only when the
        // line is idle again. A failed ASSERT leaves this lambda, not the whole test.
        ASSERT_TRUE(f.Fix.WaitIdle(10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->DeviceInfoBox()->DeviceSW_Version(), QStringLiteral("0:1.23 (6.7)"));
    }));
}

TEST(NLxxxPrgWForm, TheRelaySettingsFilledFromTheContainerApplyTheEnablingRules)
{
    TNL700Window f(0);
    THARTOstNL700PrgWForm *w = f.Make();
    TOutputsFrame_NL700 *out = w->NL700OutputsFrm();
    // Digits count from the right: P13 = 1 has mode digit 1 and zeros for function and inversion,
    // hence the first entry of both other lists.
    f.Fill(w, {{13, 1}});
    EXPECT_EQ(out->RelayMode_ComboBox->currentText(), QStringLiteral("Primary Value"));
    EXPECT_EQ(out->RelayFunction_ComboBox->currentText(), QStringLiteral("Hysteresis"));
    EXPECT_EQ(out->RelayInverted_ComboBox->currentText(), QStringLiteral("Relay not inverted"));
    for (QWidget *c : RelayControls(out))
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // 120 has 2 and 1 in its second and third digits, yet its first digit is 0, so the relay
    // controls must be disabled just as for plain 0.
    for (float off : {0.0f, 120.0f}) { // digit 1 = 0, whatever the function
        f.Fill(w, {{13, off}});
        EXPECT_TRUE(out->RelayMode_ComboBox->isEnabled());
        for (QWidget *c : RelayControls(out))
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString() << " P13 " << off;
    }
    // Refilling the lists and switching the controls on and off must leave P13 unmarked.
    EXPECT_FALSE(Marked(f.Items(), 13));
}

// Each relay list shows its own digit of P13 (mode 1, function 2, inversion 3), also
// when the other digits hold something else.
TEST(NLxxxPrgWForm, EachRelayListShowsItsOwnDigitOfP13)
{
    TNL700Window f(0);
    THARTOstNL700PrgWForm *w = f.Make();
    TOutputsFrame_NL700 *out = w->NL700OutputsFrm();
    const struct
    {
        // The three digits are read apart: 101 is mode 1, function 0 and inversion 1, so it
        // expects "Hysteresis" with "Relay inverted". The mode digit is 1 in each row, which keeps
        // the other lists enabled.
        float P13;
        const char *Function;
        const char *Inverted;
    } cases[] = {
        {1, "Hysteresis", "Relay not inverted"},
        {11, "Window comparator", "Relay not inverted"},
        {101, "Hysteresis", "Relay inverted"},
        {111, "Window comparator", "Relay inverted"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "P13 " << c.P13);
        f.Fill(w, {{13, c.P13}});
        EXPECT_EQ(out->RelayMode_ComboBox->currentText(), QStringLiteral("Primary Value"));
        EXPECT_EQ(out->RelayFunction_ComboBox->currentText(), QString::fromUtf8(c.Function));
        EXPECT_EQ(out->RelayInverted_ComboBox->currentText(), QString::fromUtf8(c.Inverted));
    }
    EXPECT_FALSE(Marked(f.Items(), 13));
}

TEST(NLxxxPrgWForm, AUserChangeMarksItsParameterAndAFillNeverDoes)
{
    TNL700Window f(0);
    THARTOstNL700PrgWForm *w = f.Make();
    // A rounding digit the list cannot show selects nothing and leaves P3 as the device has it.
    f.Fill(w, {{3, 7}, {1, 1}});
    // Index -1 is Qt's "nothing selected". Falling back to the first entry would show a rounding
    // the device does not have.
    EXPECT_EQ(w->NLConfigFrm()->Rounding_Combobox()->currentIndex(), -1);
    EXPECT_FALSE(Marked(f.Items(), 3));
    EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    UserPicks(w->NLConfigFrm()->Rounding_Combobox(), 2);
    EXPECT_TRUE(Marked(f.Items(), 3));
    // The picked index is stored as digit 1 of P3, replacing the 7 that the list could not show.
    EXPECT_EQ(f.Items()->GetPValueATDigitInteger(3, 1), 2);
    UserPicks(w->NL700OutputsFrm()->RelayInverted_ComboBox, 1);
    // The inversion list writes digit 3 of P13 only, so picking index 1 has to end up in the
    // hundreds place.
    EXPECT_EQ(f.Items()->GetPValueATDigitInteger(13, 3), 1);
    EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
}

TEST(NLxxxPrgWForm, TheOutputsAndLinearisationUnitsFollowTheModeOfEachMember)
{
    TNL800Window f(1);
    THARTOstNL800PrgWForm *w = f.Make();
    // P0 = 10 has 1 in its tens and 0 in its hundreds. The US case in the next test uses 110,
    // where the hundreds digit is 1 and the same tens digit gives "inch".
    f.Fill(w, {{0, 10}, {1, 1}}); // metric, "cm", level
    TVMTHolder *vmt = f.Engine()->VMT_Table();
    EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QStringLiteral("cm"));
    EXPECT_EQ(vmt->InputDimStr(), QStringLiteral("cm"));
    // Kept to show that the percentage mode leaves the output unit of the linearisation table
    // alone, while the outputs page changes to "%".
    const QString output = vmt->OutputDimStr();
    UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), 2); // "Level percentage"
    EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QStringLiteral("%"));
    EXPECT_EQ(vmt->InputDimStr(), QStringLiteral("cm"));
    EXPECT_EQ(vmt->OutputDimStr(), output);
    // On the NL800 list "Volume" stands at index 3, since "Level percentage" takes index 2. Both
    // places have to follow the new unit: the outputs page and the output side of the table.
    UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), 3); // "Volume"
    UserPicks(w->MeasureConfigFrm()->MeasurementUnit_Combobox(), 1);
    EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QStringLiteral("litre"));
    EXPECT_EQ(vmt->OutputDimStr(), QStringLiteral("litre"));

    TNL700Window g(0);
    THARTOstNL700PrgWForm *v = g.Make();
    // Here the modes come from the container and not from a pick, so the units must follow a plain
    // fill as well.
    g.Fill(v, {{0, 0}, {1, 3}, {2, 10}}); // metric, "m", mass in "tons"
    EXPECT_EQ(v->OutputsFrm()->GetMertekegyseg(), QStringLiteral("tons"));
    EXPECT_EQ(g.Engine()->VMT_Table()->OutputDimStr(), QStringLiteral("tons"));
    // The relay limits are given in the output unit, so their label has to change along with the
    // outputs page.
    EXPECT_EQ(v->NL700OutputsFrm()->RelayENUnitLabel->text(), QStringLiteral("tons"));
}

TEST(NLxxxPrgWForm, USInVolumeModeListsCubicFeetAndGallonAndTheGravityInPoundsPerCubicFoot)
{
    TNL700Window f(0);
    THARTOstNL700PrgWForm *w = f.Make();
    f.Fill(w, {{0, 110}, {1, 2}}); // US, "inch", volume
    EXPECT_EQ(w->ApplicationFrm()->Mertekegyseg(), QStringLiteral("inch"));
    EXPECT_EQ(ListOf(w->MeasureConfigFrm()->MeasurementUnit_Combobox()),
              (QStringList{QStringLiteral("ft3"), QStringLiteral("gallon")}));
    // The gravity unit depends on the unit system in P0, not on the volume unit chosen in the
    // list.
    EXPECT_EQ(w->NL700OptimalizeFrm()->SpecificGravityUnitLabel->text(), QStringLiteral("lb/ft3"));
    // "Distance" shows the engineering unit, fixed.
    UserPicks(w->MeasureConfigFrm()->MeasurementMode_ComboBox(), 0);
    // The two volume units are replaced by a single entry, and the list is disabled because a
    // distance leaves nothing to choose.
    EXPECT_EQ(ListOf(w->MeasureConfigFrm()->MeasurementUnit_Combobox()), QStringList{QStringLiteral("inch")});
    EXPECT_FALSE(w->MeasureConfigFrm()->MeasurementUnit_Combobox()->isEnabled());
    EXPECT_EQ(w->OutputsFrm()->GetMertekegyseg(), QStringLiteral("inch"));
}

TEST(NLxxxPrgWForm, TheNL800DampingListShowsDigit1AndTheNL700ItsWholeSeconds)
{
    TNL800Window f(1);
    THARTOstNL800PrgWForm *w = f.Make();
    f.Fill(w, {{20, 4}});
    // The NL800 holds a list position in P20, so 4 selects the entry "30 sec". The NL700 below
    // holds the time itself, and 25 appears as 25.
    EXPECT_EQ(w->NL800OptimalizeFrm()->Damping_ComboBox->currentText(), QStringLiteral("30 sec"));
    UserPicks(w->NL800OptimalizeFrm()->Damping_ComboBox, 5);
    // The index goes back to P20 as it is, 5 for the sixth entry, and not as a number of seconds.
    EXPECT_FLOAT_EQ(float(f.Items()->GetItemByPID(20)->Value()), 5.0f);

    TNL700Window g(0);
    THARTOstNL700PrgWForm *v = g.Make();
    // Besides the damping, P41 must reach the first tank dimension and P47 the linearisation
    // switch.
    g.Fill(v, {{20, 25}, {41, 2.5f}, {47, 1}});
    EXPECT_EQ(v->NL700OptimalizeFrm()->Damping_SpinEdit->IntegerValue(), 25);
    EXPECT_FLOAT_EQ(v->TankSiloAlakFrm()->TartalySiloMeret(0), 2.5f);
    EXPECT_EQ(v->VMTOnOffFrm()->Linearizalas_ItemIndex(), 1);
}

// Grabs of the windows' pages for a look by eye (only with VERIMO_SHOT_DIR set).
TEST(NLxxxPrgWForm, ThePagesCanBeGrabbedForALookByEye)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_SHOT_DIR not set";
    // A generic lambda, because the two windows are unrelated template types that share only the
    // member names used here.
    const auto grabPages = [&dir](auto &aWindow, const QString &aMember) {
        EXPECT_TRUE(aWindow.Show([&](auto *w) {
            w->resize(900, 600);
            for (int i = 0; i < w->BasicPages().size(); ++i) {
                w->SelectTreeItem(i + 2); // after the device and its identification
                QCoreApplication::processEvents();
                // The files are named like nl700-prg-0.png. QPixmap::save does not create
                // directories, so the directory must already exist or the expectation fails.
                EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/%1-prg-%2.png").arg(aMember).arg(i)));
            }
        })) << aMember.toStdString();
    };
    TNL700Window f(0);
    grabPages(f, QStringLiteral("nl700"));
    TNL800Window g(1);
    grabPages(g, QStringLiteral("nl800"));
}
