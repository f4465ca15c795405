// The NL700 and NL800 programming-window pages: what each control reports and the
// enabling rules of the outputs page.

#include "DeviceFrameEvents.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "NLxxxFrames.h"

#include <QLabel>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A user's choice in a combo: the index set and "activated" raised, as a click does.
void Choose(QComboBox *aCombo, int aIndex)
{
    // The index is set first, so that a handler of "activated" that reads the combo finds the new
    // choice. Setting the index alone does not raise "activated" in Qt.
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

using TChange = std::tuple<int, int, float>;

// Collects the reports of a page in the order they arrive, so a test can compare parameter, digit
// and value as well as the sequence.
struct TChanges
{
    std::vector<TChange> Seen;
    TChange_Event Event()
    {
        // The handler holds a pointer to this object, so the object must not be moved or destroyed
        // while a page may still report. The sender is dropped, which lets several pages share one
        // record.
        return [this](QObject *, uint8_t p, uint16_t d, float v) { Seen.emplace_back(p, d, v); };
    }
};

QStringList Items(const QComboBox *aCombo)
{
    QStringList items;
    for (int i = 0; i < aCombo->count(); ++i)
        items << aCombo->itemText(i);
    return items;
}

// A measurement configuration page of a member, in the given unit system and unit.
std::unique_ptr<TMeasureConfigFrame_NLx00> ConfigPage(const TNLxxxMemberTables &aTables, int aSystem,
                                                      const QString &aUnit)
{
    // The mode count, unit and unit system are set before the table, so they are in place when the
    // table arrives and the lists are filled from it.
    std::unique_ptr<TMeasureConfigFrame_NLx00> page{CreateDeviceFrame<TMeasureConfigFrame_NLx00>()};
    page->SetMeresModNum(aTables.ModeCount);
    page->SetMertekegyseg(aUnit);
    page->SetMertekEgysegRendszerType(aSystem);
    page->SetMeresiModAndMeasureUnitItemsTable(&aTables.MeasureModeAndUnits);
    return page;
}

} // namespace

// ---------------------------------------------------------------- outputs

TEST(NLxxxOutputsPage, RelayModePrimaryValueShowsItsListsAndEnablesEveryRelayEditAndOffDisablesAllButTheMode)
{
    TOutputsFrame_NL700 page;
    // The mode is set before the function, because the function only decides about the edits while
    // the relay is in use.
    page.SetRelayMukodesiMod_ItemIndex(1);
    page.SetRelayFunction_ItemIndex(0);
    page.SetRelayInvertalas_ItemIndex(0);
    EXPECT_EQ(page.RelayMode_ComboBox->currentText(), "Primary Value");
    EXPECT_EQ(page.RelayFunction_ComboBox->currentText(), "Hysteresis");
    EXPECT_EQ(page.RelayInverted_ComboBox->currentText(), "Relay not inverted");
    // The controls that depend on the relay mode. The mode combo is left out: it has to stay
    // enabled, or a relay switched off could not be switched on again.
    const std::vector<QWidget *> relay = {page.RelayFunction_ComboBox, page.RelayInverted_ComboBox,
                                          page.RelayEN_SpinEdit, page.RelayDEN_SpinEdit, page.RelayDelay_SpinEdit};
    for (QWidget *control : relay)
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    // Mode 0 has to disable all five, even though the chosen function still allows the levels.
    page.SetRelayMukodesiMod_ItemIndex(0);
    for (QWidget *control : relay)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(page.RelayMode_ComboBox->isEnabled());
}

TEST(NLxxxOutputsPage, TheRelayFunctionDecidesTheLevelsAndTheDelayAndAnUnknownValueChangesNothing)
{
    // Functions 0 and 1 work with the two levels, 2 and 3 do not. The delay applies to all four.
    const struct
    {
        int Function;
        bool Levels;
    } rows[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto &row : rows) {
        // A new page for each row, so the enabling left by one function cannot hide a missing step
        // in the next.
        TOutputsFrame_NL700 page;
        // With the relay off everything would be disabled and the rows could not be told apart.
        page.SetRelayMukodesiMod_ItemIndex(1);
        page.SetRelayFunction_ItemIndex(row.Function);
        EXPECT_EQ(page.RelayEN_SpinEdit->isEnabled(), row.Levels) << row.Function;
        EXPECT_EQ(page.RelayDEN_SpinEdit->isEnabled(), row.Levels) << row.Function;
        EXPECT_TRUE(page.RelayDelay_SpinEdit->isEnabled()) << row.Function;
        // 7 is not a known function, so the enabling must remain as the row's own function left
        // it, in both the enabled and the disabled case.
        page.SetRelayFunction_ItemIndex(7);
        EXPECT_EQ(page.RelayEN_SpinEdit->isEnabled(), row.Levels) << row.Function;
    }
}

TEST(NLxxxOutputsPage, TheGeneratorModeSwapsTheAssignmentsAndTheFixedCurrentAndAnUnknownValueChangesNothing)
{
    TOutputsFrame_NL700 page;
    // Mode 1 gives out a fixed current, so the 4 mA and 20 mA assignments are locked and the fixed
    // value is open for input.
    page.SetCurrentGeneratorMode_ItemIndex(1);
    EXPECT_FALSE(page.OutputValueFor4mA_SpinEdit->isEnabled());
    EXPECT_FALSE(page.OutputValueFor20mA_SpinEdit->isEnabled());
    EXPECT_TRUE(page.FixOutputCurrentValue_SpinEdit->isEnabled());
    // An unknown mode must leave the state of mode 1 in place instead of falling back to mode 0.
    page.SetCurrentGeneratorMode_ItemIndex(5);
    EXPECT_TRUE(page.FixOutputCurrentValue_SpinEdit->isEnabled());
    page.SetCurrentGeneratorMode_ItemIndex(0);
    EXPECT_TRUE(page.OutputValueFor4mA_SpinEdit->isEnabled());
    EXPECT_TRUE(page.OutputValueFor20mA_SpinEdit->isEnabled());
    EXPECT_FALSE(page.FixOutputCurrentValue_SpinEdit->isEnabled());
}

TEST(NLxxxOutputsPage, UserChangesReportTheirParameterDigitsAndTheSettersReportNothing)
{
    TOutputsFrame_NL700 page;
    TChanges changes;
    page.SetOnChangeParamValue(changes.Event());
    // The setters show values that come from elsewhere, for instance from the device. If they
    // reported, merely showing a value would look like an edit by the user.
    page.SetRelayMukodesiMod_ItemIndex(1);
    page.SetRelayMeghuzasiErtek(2.5f);
    page.SetRelayKesleltetesiErtek(9);
    page.SetFixOutputCurrent(12.f);
    page.SetErrorIndication_ItemIndex(2);
    EXPECT_TRUE(changes.Seen.empty());

    Choose(page.CurrentGeneratorMode_ComboBox, 1);
    // The error indication and, below it, the relay mode already have these indexes from the
    // setters. They are still reported, so a report follows the user's action and not a difference
    // in the index.
    Choose(page.ErrorIndication_Combobox, 2);
    Choose(page.RelayMode_ComboBox, 1);
    Choose(page.RelayFunction_ComboBox, 1);
    Choose(page.RelayInverted_ComboBox, 1);
    // Unlike the page's setters, a value set in the edit itself counts as the user's input and is
    // reported.
    page.RelayEN_SpinEdit->SetValue(1.5);
    page.RelayDEN_SpinEdit->SetValue(0.5);
    page.RelayDelay_SpinEdit->SetValue(4);
    page.FixOutputCurrentValue_SpinEdit->SetValue(8);
    page.OutputValueFor4mA_SpinEdit->SetValue(0.25);
    page.OutputValueFor20mA_SpinEdit->SetValue(3);
    // Each entry is parameter, digit and value, in the order of the actions above. A combo sets
    // one digit of a shared parameter: 13 holds the relay mode in digit 1, the function in digit 2
    // and the inversion in digit 3. An edit reports digit 0, which stands for the whole parameter.
    const std::vector<TChange> expected = {{12, 2, 1.f},  {12, 1, 2.f},  {13, 1, 1.f},  {13, 2, 1.f},
                                           {13, 3, 1.f},  {14, 0, 1.5f}, {15, 0, 0.5f}, {16, 0, 4.f},
                                           {8, 0, 8.f},   {10, 0, 0.25f}, {11, 0, 3.f}};
    EXPECT_EQ(changes.Seen, expected);
}

TEST(NLxxxOutputsPage, TheEngineeringUnitIsShownAtTheAssignmentsAndTheRelayLevels)
{
    TOutputsFrame_NL700 page;
    page.SetMertekegyseg(QStringLiteral("%"));
    for (QLabel *label : {page.Unit4mALabel, page.Unit20mALabel, page.RelayENUnitLabel, page.RelayDENUnitLabel})
        EXPECT_EQ(label->text(), "%");
}

// ---------------------------------------------------------------- measurement configuration

TEST(NLxxxMeasureConfigPage, InUsVolumeModeTheUnitListIsCubicFeetAndGallon)
{
    auto page = ConfigPage(NL800MemberTables(), 1, QStringLiteral("ft"));
    // Mode 3 is volume on the NL800 but mass on the NL700, so the same index must give cubic feet
    // and gallon on one and pound and tons on the other.
    page->SetMeasurementModeIndex(3);
    EXPECT_EQ(Items(page->MeasurementUnit_Combobox()), QStringList({"ft3", "gallon"}));
    auto nl700 = ConfigPage(NL700MemberTables(), 1, QStringLiteral("ft"));
    nl700->SetMeasurementModeIndex(3);
    EXPECT_EQ(Items(nl700->MeasurementUnit_Combobox()), QStringList({"lb (pound)", "tons"}));
}

TEST(NLxxxMeasureConfigPage, DistanceShowsTheEngineeringUnitFixedAndDisabled)
{
    auto page = ConfigPage(NL700MemberTables(), 0, QStringLiteral("cm"));
    // A distance can only be given in the engineering unit, so the list holds that single entry
    // and is locked.
    Choose(page->MeasurementMode_ComboBox(), 0);
    EXPECT_EQ(page->MeasurementMode_ComboBox()->currentText(), "Distance");
    EXPECT_EQ(Items(page->MeasurementUnit_Combobox()), QStringList({"cm"}));
    EXPECT_FALSE(page->MeasurementUnit_Combobox()->isEnabled());
}

TEST(NLxxxMeasureConfigPage, ChoosingAModeReportsItsUnitThenTheModeAndRaisesTheModeChange)
{
    auto page = ConfigPage(NL700MemberTables(), 0, QStringLiteral("m"));
    TChanges changes;
    // No mode has this index, so a change event that never came would leave it visible.
    int modeSeen = -1;
    page->SetOnChangeParamValue(changes.Event());
    page->SetOnMeasureModeIndexChange([&](QObject *, int32_t aMode) { modeSeen = aMode; });
    // Each mode has its own unit list, so a new mode starts with the first unit, here "m3". The
    // unit goes out first as parameter 2, digit 2, value 0, then the mode as parameter 1, digit 1,
    // value 2.
    Choose(page->MeasurementMode_ComboBox(), 2);
    EXPECT_EQ(modeSeen, 2);
    EXPECT_EQ(page->VolumeMassMertekegyseg(), "m3");
    EXPECT_EQ(changes.Seen, (std::vector<TChange>{{2, 2, 0.f}, {1, 1, 2.f}}));

    // Only the reports of the following choices are to be compared.
    changes.Seen.clear();
    Choose(page->MeasurementUnit_Combobox(), 1);
    // Parameter 2 is shared: the temperature mode is its digit 1 and the unit its digit 2, so each
    // choice has to report its own digit only.
    Choose(page->TemperatureMod_Combobox(), 1);
    Choose(page->Rounding_Combobox(), 3);
    page->P4_SpinEdit()->SetValue(1.25);
    page->P5_SpinEdit()->SetValue(0.5);
    EXPECT_EQ(changes.Seen, (std::vector<TChange>{{2, 2, 1.f}, {2, 1, 1.f}, {3, 1, 3.f}, {4, 0, 1.25f}, {5, 0, 0.5f}}));
    EXPECT_EQ(page->VolumeMassMertekegyseg(), "litre");
}

TEST(NLxxxMeasureConfigPage, TheSettersSelectWithoutReportingAndARoundingTheListCannotShowSelectsNothing)
{
    auto page = ConfigPage(NL700MemberTables(), 0, QStringLiteral("m"));
    TChanges changes;
    page->SetOnChangeParamValue(changes.Event());
    // The mode comes before the unit, because the unit index counts in the list of the current
    // mode: index 1 means "tons" here but "litre" in mode 2.
    page->SetMeasurementModeIndex(3);
    page->SetMeasureUnitIndex(1);
    page->SetTemperatureMode_ItemIndex(1);
    // The setter takes the index and not the rounding value: index 4 shows "20".
    page->SetRounding_ItemIndex(4);
    page->SetP4_Value(2.f);
    EXPECT_TRUE(changes.Seen.empty());
    EXPECT_EQ(page->VolumeMassMertekegyseg(), "tons");
    EXPECT_EQ(page->Rounding_Combobox()->currentText(), "20");
    // An index beyond the list clears the selection, so the earlier "20" does not stay on show as
    // if it were the device's value.
    page->SetRounding_ItemIndex(9);
    EXPECT_EQ(page->Rounding_ItemIndex(), -1);
}

TEST(NLxxxMeasureConfigPage, WithoutATableBothListsAreEmptyAndDisabled)
{
    auto page = ConfigPage(NL800MemberTables(), 0, QStringLiteral("m"));
    // The page already had a table, so the null has to empty lists that were filled before and
    // lock them, not just leave new ones empty.
    page->SetMeresiModAndMeasureUnitItemsTable(nullptr);
    EXPECT_EQ(page->MeasurementMode_ComboBox()->count(), 0);
    EXPECT_FALSE(page->MeasurementMode_ComboBox()->isEnabled());
    EXPECT_FALSE(page->MeasurementUnit_Combobox()->isEnabled());
}

// ---------------------------------------------------------------- optimisation

TEST(NLxxxOptimalizePage, TheNL700ReportsWholeSecondsAndTheNL800TheIndexOfItsDampingList)
{
    // Shared by both pages, so their reports land in one sequence; declared first, it outlives the
    // pages that point to it.
    TChanges changes;
    std::unique_ptr<TMeasureOptimalizeFrame_NL700> nl700{CreateDeviceFrame<TMeasureOptimalizeFrame_NL700>()};
    nl700->SetOnChangeParamValue(changes.Event());
    // The same setter takes seconds on this page, so 12 shows as 12.
    nl700->SetDampingTime(12);
    EXPECT_EQ(nl700->Damping_SpinEdit->IntegerValue(), 12);
    nl700->Damping_SpinEdit->SetValue(20);
    nl700->SpecificGravity_SpinEdit->SetValue(1.5);

    std::unique_ptr<TMeasureOptimalizeFrame_NL800> nl800{CreateDeviceFrame<TMeasureOptimalizeFrame_NL800>()};
    nl800->SetOnChangeParamValue(changes.Event());
    // Here the number is an index into the list of damping times: 2 shows "6 sec", not 2 seconds.
    nl800->SetDampingTime(2);
    EXPECT_EQ(nl800->Damping_ComboBox->currentText(), "6 sec");
    // The index goes out as it is, so parameter 20 carries 4 from this page and 20 seconds from
    // the NL700 page.
    Choose(nl800->Damping_ComboBox, 4);
    EXPECT_EQ(changes.Seen, (std::vector<TChange>{{20, 0, 20.f}, {32, 0, 1.5f}, {20, 0, 4.f}}));
}

TEST(NLxxxOptimalizePage, TheSpecificGravityUnitFollowsTheCalculationSystem)
{
    std::unique_ptr<TMeasureOptimalizeFrame_NL800> page{CreateDeviceFrame<TMeasureOptimalizeFrame_NL800>()};
    page->SetCalcSystemType(1);
    EXPECT_EQ(page->SpecificGravityUnitLabel->text(), "lb/ft3");
    // Switching back as well shows that the label follows every call and not only the first
    // change.
    page->SetCalcSystemType(0);
    EXPECT_EQ(page->SpecificGravityUnitLabel->text(), "kg/dm3");
}

// ---------------------------------------------------------------- unit refresh

TEST(NLxxxUnitRefresh, EachModeSetsTheOutputsAndLinearisationUnitsOfItsMember)
{
    using O = std::optional<QString>;
    const QString m = QStringLiteral("m");
    const QString m3 = QStringLiteral("m3");
    const struct
    {
        bool NL800;
        int Mode;
        // An empty optional means that the mode gives no unit for that place, which is different
        // from an empty text. Mode 4 of the NL700 gives none for any of the three.
        O Outputs, Input, Output;
    } rows[] = {
        {false, 0, m, m, std::nullopt},  {false, 1, m, m, std::nullopt},
        {false, 2, m3, std::nullopt, m3}, {false, 3, m3, std::nullopt, m3},
        {false, 4, std::nullopt, std::nullopt, std::nullopt},
        {true, 0, m, m, std::nullopt},   {true, 1, m, m, std::nullopt},
        {true, 2, QStringLiteral("%"), std::nullopt, std::nullopt},
        {true, 3, m3, std::nullopt, m3},
        {true, 4, QStringLiteral("%"), std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        // The engineering unit "m" and the volume or mass unit "m3" differ, so the result shows
        // which was taken. Modes 0 and 1 use "m" for the outputs and the table's input side; a
        // volume or mass mode uses "m3" for the outputs and the table's output side.
        const TNLxxxUnitRefresh units = NLxxxUnitRefresh(row.NL800, row.Mode, m, m3);
        EXPECT_EQ(units.OutputsUnit, row.Outputs) << row.NL800 << " " << row.Mode;
        EXPECT_EQ(units.VMTInputUnit, row.Input) << row.NL800 << " " << row.Mode;
        EXPECT_EQ(units.VMTOutputUnit, row.Output) << row.NL800 << " " << row.Mode;
    }
}

// ---------------------------------------------------------------- NL700 versions

TEST(NL700VersionTexts, TheSoftwareVersionAndItsSubVersionEachKeepTheOtherPart)
{
    // Parameter 97 gives the version in hundredths, 123 as 1.23. No sub-version is known yet, so
    // its brackets stay empty.
    QString text = NL700SoftwareVersionText(97, 123.f, QString());
    EXPECT_EQ(text, "0:1.23 ()");
    // Parameter 96 gives the sub-version in tenths, 45 as 4.5. It is put into the brackets of the
    // text passed in, and the version before them is kept.
    text = NL700SoftwareVersionText(96, 45.f, text);
    EXPECT_EQ(text, "0:1.23 (4.5)");
    // A second sub-version replaces the first instead of being added to it.
    text = NL700SoftwareVersionText(96, 67.f, text);
    EXPECT_EQ(text, "0:1.23 (6.7)");
    // The sub-version may arrive first. The version part is then left empty until 97 comes.
    EXPECT_EQ(NL700SoftwareVersionText(96, 8.f, QString()), " (0.8)");
    // A parameter that is neither of the two returns the text unchanged.
    EXPECT_EQ(NL700SoftwareVersionText(20, 8.f, text), text);
    // The fraction is cut off and not rounded, so 12.9 becomes 12, filled up with zeros to four
    // digits.
    EXPECT_EQ(NL700HardwareVersionText(12.9f), "0012");
}

// Grabs of the pages for a look by eye (only with VERIMO_SHOT_DIR set).
TEST(NLxxxPagesGrab, ThePagesCanBeGrabbedForALookByEye)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_SHOT_DIR not set";
    TOutputsFrame_NL700 outputs;
    outputs.SetMertekegyseg(QStringLiteral("m"));
    outputs.SetCurrentGeneratorMode_ItemIndex(0);
    outputs.SetRelayMukodesiMod_ItemIndex(1);
    outputs.SetRelayFunction_ItemIndex(0);
    outputs.SetRelayInvertalas_ItemIndex(0);
    auto config = ConfigPage(NL700MemberTables(), 0, QStringLiteral("m"));
    config->SetMeasurementModeIndex(2);
    std::unique_ptr<TMeasureOptimalizeFrame_NL800> optimise{CreateDeviceFrame<TMeasureOptimalizeFrame_NL800>()};
    // The list only borrows the pages; they stay owned by the variables above, which live to the
    // end of the test.
    const std::vector<std::pair<QWidget *, const char *>> pages = {
        {&outputs, "nl700-outputs.png"}, {config.get(), "nl700-measconfig.png"}, {optimise.get(), "nl800-optimise.png"}};
    for (const auto &[page, name] : pages) {
        // Takes the page's own preferred size but at least 520 by 300, so a small page is not
        // grabbed too tightly.
        page->resize(page->sizeHint().expandedTo(QSize(520, 300)));
        // Saving does not create the directory, so it has to exist, otherwise the test fails here.
        EXPECT_TRUE(page->grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
    }
}
