// The GL200's parameter pages, offscreen: each control reports its parameter, value and
// digit; the window's setters report nothing; and the rules between the fields (the
// optional unit, the generator mode, the 4/20 mA limits, the error delay, the dead zone
// and the threshold's "Modify").

#include "GL200Frames.h"

#include "GL200Shots.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "VMTContainer.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Drives the GL200's parameter pages without a device and checks what they report through their
// change callback. The fixture builds the pages, feeds them two small unit tables and hooks in a
// recorder that appends a TEvent to the shared Events list. A test then edits fields as a user
// would, or calls the page's setters as the window would, and compares the recorded events and the
// state of the fields. Tests clear Events just before the step they measure, because building a
// page or an earlier edit may have left entries there. The last tests cover the volume table's
// ticking mode and the layout of the shown pages.
struct TEvent
{
    int P;
    float Value;
    int Digit;
    // The float is compared exactly, so an expected value has to be the float nearest to what was
    // typed: 25.4 set in a field matches 25.4f, not the double 25.4.
    bool operator==(const TEvent &o) const { return P == o.P && Value == o.Value && Digit == o.Digit; }
};

// Lets gtest print a failed comparison as "P16=1.5 digit 0". It has to stay in the namespace of
// TEvent to be found.
std::ostream &operator<<(std::ostream &os, const TEvent &e)
{
    return os << "P" << e.P << "=" << e.Value << " digit " << e.Digit;
}

// The first row names the unit systems, and row 1 + system holds that system's length units. The
// optional system's row is empty because its unit is the typed name.
const TMultiStrings CalcTable{{"Metric (EU)", "Imperial (US)", "Optional Unit"}, {"m", "cm", "mm"}, {"in", "ft"}, {}};
// After the row of mode names come five rows per system, one for each mode, so a unit list sits at
// row 1 + 5 * system + mode. Imperial (1) with Volume (3) gives row 9, ft3 and gal; index 1 in it
// is the "gal" expected further down.
const TMultiStrings ModeTable{{"Off", "Level", "Distance", "Volume", "Ullage Volume"},
                              // metric
                              {"m"}, {"m"}, {"m"}, {"m3", "l"}, {"m3", "l"},
                              // imperial
                              {"ft"}, {"ft"}, {"ft"}, {"ft3", "gal"}, {"ft3", "gal"},
                              // optional
                              {"-"}, {"-"}, {"-"}, {"m3", "l", "ft3"}, {"m3", "l", "ft3"}};

// Imitates a user's pick. setCurrentIndex alone does not emit activated, which Qt keeps for user
// interaction, so it is emitted by hand. It also fires when aIndex is already the current one.
void Choose(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

struct GL200Frames : ::testing::Test
{
    std::vector<TEvent> Events;
    // The callback passes the digit before the value while TEvent stores the value first, hence
    // the swap. It captures the fixture, so a page must not report after the fixture is gone;
    // pages are locals of the tests and die earlier.
    TChange_Event Recorder()
    {
        return [this](QObject *, uint8_t p, uint16_t digit, float value) { Events.push_back({p, value, digit}); };
    }
    std::unique_ptr<TApplication_Frame_GL200> Application()
    {
        auto frame = std::make_unique<TApplication_Frame_GL200>();
        frame->SetCalcSystemAndEngUnitsTable(&CalcTable);
        frame->SetVolumeUnitsItemsAndMeasureModeTable(&ModeTable);
        // Hooked in last, so nothing reported while the tables are filled gets recorded.
        frame->SetOnChangeParamValue(Recorder());
        return frame;
    }
    std::unique_ptr<TOutputsFrame_GL200> Outputs()
    {
        auto frame = std::make_unique<TOutputsFrame_GL200>();
        // Matches the five mode names in ModeTable's first row, and so the number of unit rows per
        // system.
        frame->SetMeresModNum(5);
        frame->SetMeresiModAndMeasureUnitItemsTable(&ModeTable);
        frame->SetOnChangeParamValue(Recorder());
        return frame;
    }
    std::unique_ptr<TMeasureOptimalizeFrame_GL200> Optimalize()
    {
        // The factory returns a raw pointer; the unique_ptr takes ownership of it.
        std::unique_ptr<TMeasureOptimalizeFrame_GL200> frame(CreateDeviceFrame<TMeasureOptimalizeFrame_GL200>());
        frame->SetOnChangeParamValue(Recorder());
        return frame;
    }
    std::unique_ptr<TMeasureConfigFrame_GL200> Config()
    {
        std::unique_ptr<TMeasureConfigFrame_GL200> frame(CreateDeviceFrame<TMeasureConfigFrame_GL200>());
        frame->SetOnChangeParamValue(Recorder());
        return frame;
    }
};

} // namespace

TEST_F(GL200Frames, EachControlReportsItsParameterValueAndDigit)
{
    auto application = Application();
    auto outputs = Outputs();
    auto optimalize = Optimalize();
    auto config = Config();
    // Selects metric, whose list m, cm, mm has the index 2 that the first case picks.
    application->SetCalculationSystem_ItemIndex(0);
    struct C
    {
        const char *Control;
        std::function<void()> Edit;
        TEvent Expected;
    };
    // The cases share the four pages and run in order, so state carries over. Generator mode 3
    // (Volume) comes before the displayed volume unit, which needs the two entries m3 and l, and
    // the error indication comes before its delay. Both volume unit combos, on different pages,
    // report P02.
    const std::vector<C> cases{
        {"length unit", [&] { Choose(application->EngineeringUnits_ComboBox(), 2); }, {1, 2, 0}},
        {"volume unit", [&] { Choose(application->VolumeUnit_ComboBox(), 1); }, {2, 1, 0}},
        {"generator mode", [&] { Choose(outputs->CurrentGeneratorMode_ComboBox(), 3); }, {11, 3, 0}},
        {"displayed volume unit", [&] { Choose(outputs->VolumeUnit_ComboBox(), 1); }, {2, 1, 0}},
        {"4 mA", [&] { outputs->OutputValueFor4mA_SpinEdit()->SetValue(1.5); }, {16, 1.5f, 0}},
        {"20 mA", [&] { outputs->OutputValueFor20mA_SpinEdit()->SetValue(9.5); }, {17, 9.5f, 0}},
        {"error indication", [&] { Choose(outputs->ErrorIndication_ComboBox(), 1); }, {12, 1, 0}},
        {"error delay", [&] { Choose(outputs->ErrorDelay_ComboBox(), 4); }, {13, 4, 0}},
        {"damping", [&] { optimalize->Damping_SpinEdit()->SetValue(7); }, {18, 7, 0}},
        {"input distance", [&] { optimalize->InputDistance_SpinEdit()->SetValue(1.25); }, {24, 1.25f, 0}},
        {"threshold", [&] { optimalize->ThresholdFrm()->ThresholdValue_SpinEdit()->SetValue(600); }, {9, 600, 0}},
        {"threshold distance", [&] { optimalize->ThresholdFrm()->ThresholdDistance_SpinEdit()->SetValue(0.5); },
         {10, 0.5f, 0}},
        {"tank height", [&] { config->TankHeight_SpinEdit()->SetValue(2500); }, {5, 2500, 0}},
        {"probe length", [&] { config->ProbeLength_SpinEdit()->SetValue(2700); }, {7, 2700, 0}},
        {"dead zone", [&] { config->DeadZone_SpinEdit()->SetValue(200); }, {6, 200, 0}},
        {"detection delay", [&] { config->DetectionDelay_SpinEdit()->SetValue(150); }, {8, 150, 0}},
        // As after an accepted service password.
        {"operating mode",
         [&] {
             application->SetMukodesiModChangeEnabled(true);
             // The two items make index 1 available to choose.
             application->OperatingMode_ComboBox()->addItems({QStringLiteral("Liquid"), QStringLiteral("Solid")});
             Choose(application->OperatingMode_ComboBox(), 1);
         },
         {43, 1, 0}},
        // Last: the optional unit system opens its factor.
        {"optional unit factor",
         [&] {
             application->SetCalculationSystem_ItemIndex(TApplication_Frame_GL200::OptionalUnitSystem);
             application->OptionalUnitFactor_SpinEdit()->SetValue(25.4);
         },
         {4, 25.4f, 0}},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.Control);
        Events.clear();
        c.Edit();
        // Stops the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(Events.empty());
        // One edit may cause several reports; the last one has to be the edited parameter's.
        EXPECT_EQ(Events.back(), c.Expected);
    }
}

TEST_F(GL200Frames, TheWindowsSettersReportNothing)
{
    auto application = Application();
    auto outputs = Outputs();
    auto optimalize = Optimalize();
    auto config = Config();
    // Drops anything reported during construction, so what follows is due to the setters alone.
    Events.clear();
    // The optional system is set before its name, so that Mertekegyseg() returns "bbl" below.
    application->SetCalculationSystem_ItemIndex(2);
    application->SetOptionalUnitName(QStringLiteral("bbl"));
    application->SetOptionalUnitFactor(2.5f);
    application->SetMeasureModeIndex(4);
    application->SetVolumeUnitIndex(1);
    application->SetVolUnitIndex(0);
    outputs->SetCalcSystemType(1);
    outputs->SetCurrentGeneratorMode_ItemIndex(3);
    outputs->SetVolumeUnitIndex(1);
    outputs->SetOutputValueFor4mA(1);
    outputs->SetOutputValueFor20mA(8);
    outputs->SetErrorIndication_ItemIndex(1);
    outputs->SetErrorDelay_ItemIndex(2);
    optimalize->SetDampingTime(4);
    optimalize->SetThresholdAmplitude(500);
    optimalize->SetThresholdDistance(0.3f);
    optimalize->SetPulseAmplitude(1.2f);
    optimalize->SetPulseGain(3.6f);
    optimalize->SetInputDistance(0.7f);
    config->SetTankHeight(3000);
    config->SetProbeLength(3100);
    config->SetDeadZone(250);
    config->SetNearBlocking(100);
    // The streamed part is evaluated only on failure, when Events has at least one entry, so
    // front() is valid.
    EXPECT_TRUE(Events.empty()) << Events.front();
    EXPECT_EQ(application->GetOptionalUnitName(), QStringLiteral("bbl"));
    EXPECT_EQ(application->Mertekegyseg(), QStringLiteral("bbl"));
    EXPECT_EQ(outputs->GetMertekegyseg(), QStringLiteral("gal"));
    // The gain was set to 3.6 and is expected back as 4: tenths are not kept.
    EXPECT_FLOAT_EQ(optimalize->GetPulseGain(), 4.0f);
}

TEST_F(GL200Frames, TheOptionalUnitOpensItsNameEditAndTheMetricSystemClosesIt)
{
    auto application = Application();
    application->SetCalculationSystem_ItemIndex(0);
    EXPECT_FALSE(application->OptionalUnitName_Edit()->isEnabled());
    Events.clear();
    Choose(application->CalculationSystem_ComboBox(), TApplication_Frame_GL200::OptionalUnitSystem);
    // Searched for in the whole list, not taken from the end, as the switch may report other
    // parameters after P00.
    EXPECT_NE(std::find(Events.begin(), Events.end(), TEvent{0, 2, 0}), Events.end());
    EXPECT_TRUE(application->OptionalUnitName_Edit()->isEnabled());
    EXPECT_TRUE(application->OptionalUnitFactor_SpinEdit()->isEnabled());
    // focusWidget() remembers the child that last asked for focus, so this works although the page
    // is never shown; hasFocus() would need an active window.
    EXPECT_EQ(application->focusWidget(), application->OptionalUnitName_Edit());
    // The name typed is the unit, and P03 is reported for the window to read.
    Events.clear();
    application->OptionalUnitName_Edit()->setText(QStringLiteral("drum"));
    // setText does not emit textEdited, which Qt keeps for typing.
    emit application->OptionalUnitName_Edit()->textEdited(QStringLiteral("drum"));
    ASSERT_FALSE(Events.empty());
    // Only the parameter number is checked: the callback carries a float, so the name itself has
    // to be read from the page.
    EXPECT_EQ(Events.back().P, 3);
    EXPECT_EQ(application->Mertekegyseg(), QStringLiteral("drum"));

    Choose(application->CalculationSystem_ComboBox(), 0);
    EXPECT_FALSE(application->OptionalUnitName_Edit()->isEnabled());
    EXPECT_FALSE(application->OptionalUnitFactor_SpinEdit()->isEnabled());
    // Back in metric the typed "drum" no longer counts, and the length unit is the first of m, cm,
    // mm.
    EXPECT_EQ(application->Mertekegyseg(), QStringLiteral("m"));
}

TEST_F(GL200Frames, TheGeneratorModeTheCurrentLimitsAndTheErrorDelayFollowTheirFields)
{
    auto outputs = Outputs();
    struct C
    {
        int Mode;
        bool Spins;
    };
    // Off is tried again at the end to show that the fields close after having been open, not just
    // that they start closed.
    for (const C &c : {C{0, false}, C{1, true}, C{3, true}, C{0, false}}) {
        SCOPED_TRACE(c.Mode);
        Choose(outputs->CurrentGeneratorMode_ComboBox(), c.Mode);
        EXPECT_EQ(outputs->OutputValueFor4mA_SpinEdit()->isEnabled(), c.Spins);
        EXPECT_EQ(outputs->OutputValueFor20mA_SpinEdit()->isEnabled(), c.Spins);
    }
    outputs->OutputValueFor4mA_SpinEdit()->SetValue(2);
    // Each limit bounds the other: the 4 mA value becomes the lower bound of the 20 mA field, and
    // the 20 mA value the upper bound of the 4 mA field. With 2 and 8 set, neither can cross the
    // other.
    EXPECT_DOUBLE_EQ(outputs->OutputValueFor20mA_SpinEdit()->MinValue(), 2);
    outputs->OutputValueFor20mA_SpinEdit()->SetValue(8);
    EXPECT_DOUBLE_EQ(outputs->OutputValueFor4mA_SpinEdit()->MaxValue(), 8);

    Choose(outputs->ErrorIndication_ComboBox(), 0); // "Hold - last measured value"
    EXPECT_FALSE(outputs->ErrorDelay_ComboBox()->isEnabled());
    Choose(outputs->ErrorIndication_ComboBox(), 1); // "22mA"
    EXPECT_TRUE(outputs->ErrorDelay_ComboBox()->isEnabled());
    // Volume modes show the volume unit.
    Choose(outputs->CurrentGeneratorMode_ComboBox(), 3);
    Choose(outputs->VolumeUnit_ComboBox(), 1);
    // No system was set on this page, and the metric Volume row m3, l applies, so index 1 is "l".
    EXPECT_EQ(outputs->Unit4mALabel()->text(), QStringLiteral("l"));
}

TEST_F(GL200Frames, ADeadZoneCapsTheDetectionDelay)
{
    auto config = Config();
    config->DeadZone_SpinEdit()->SetValue(300);
    EXPECT_DOUBLE_EQ(config->DetectionDelay_SpinEdit()->MaxValue(), 300);
    // The cap follows the silent setter as well as an edit; otherwise a value loaded by the window
    // would leave the old limit of 300 in place.
    config->SetDeadZone(120);
    EXPECT_DOUBLE_EQ(config->DetectionDelay_SpinEdit()->MaxValue(), 120);
    // Starts at 0 so that a callback that never comes fails the check. Unlike the parameter
    // callback, this one does fire from a setter.
    float reported = 0;
    config->OnTankHeightChanged = [&](QObject *, float v) { reported = v; };
    config->SetTankHeight(1800);
    EXPECT_FLOAT_EQ(reported, 1800);
}

TEST_F(GL200Frames, ModifyOpensTheThresholdForEditingAndAsksTheSaveWhenPressedAgain)
{
    auto optimalize = Optimalize();
    std::vector<int> requests;
    // The request is passed by reference and doubles as the answer. This handler leaves it
    // unchanged, which lets the page go ahead.
    optimalize->OnThresholdSaveGomb = [&](QObject *, int32_t &request) { requests.push_back(request); };
    TThresholdFrm_GL200 *threshold = optimalize->ThresholdFrm();
    EXPECT_FALSE(threshold->ThresholdValue_SpinEdit()->isEnabled());
    threshold->Modify_Button()->click();
    EXPECT_TRUE(threshold->ThresholdValue_SpinEdit()->isEnabled());
    EXPECT_EQ(threshold->Modify_Button()->text(), QStringLiteral("Save"));
    threshold->Modify_Button()->click();
    EXPECT_FALSE(threshold->ThresholdValue_SpinEdit()->isEnabled());
    EXPECT_EQ(threshold->Modify_Button()->text(), QStringLiteral("Modify"));
    // Order matters: the first press asks to edit, the second to save.
    EXPECT_EQ(requests, (std::vector<int>{TThresholdFrm_GL200::RequestEdit, TThresholdFrm_GL200::RequestSave}));
    // A request answered otherwise keeps the threshold closed.
    optimalize->OnThresholdSaveGomb = [](QObject *, int32_t &request) { request = 1; };
    // The threshold was closed again by the save, so this press is a new request to edit, and the
    // handler overwrites it with 1.
    threshold->Modify_Button()->click();
    EXPECT_FALSE(threshold->ThresholdValue_SpinEdit()->isEnabled());
}

TEST_F(GL200Frames, CtrlShiftF10TicksThePointsAndSendAndGetActOnTheTickedOnes)
{
    // Declared before the frame, which holds its address, so it is destroyed after it.
    TVMTHolder table;
    table.SetTableSize(3);
    for (int k = 0; k < 3; ++k) {
        table.GetItem(k)->SetInputValue(100.0f * (k + 1));
        table.GetItem(k)->SetOutputValue(float(k + 1));
    }
    TVMTList_Frame_GL200 frame;
    frame.SetVMT_Holders(&table);
    frame.SetOnChangeParamValue(Recorder());
    int sentAll = 0, sentTicked = 0, gotTicked = 0;
    frame.OnVMTSendButton = [&](QObject *) { ++sentAll; };
    frame.OnSendOnlyChecked = [&](QObject *) { ++sentTicked; };
    frame.OnGetOnlyChecked = [&](QObject *) { ++gotTicked; };
    QTreeWidget *list = frame.VMT_TableListView();
    ASSERT_EQ(list->topLevelItemCount(), 3);

    QTest::keyClick(list, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(frame.OnlyCheckedMode());
    EXPECT_TRUE(frame.SendOnlyChecked_Action()->isVisible());
    EXPECT_TRUE(frame.GetOnlyChecked_Action()->isVisible());
    EXPECT_TRUE(list->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
    // Nothing ticked: the whole table goes.
    frame.VMTSend();
    // With the ticking mode on but no tick set, sending falls back to the whole table.
    EXPECT_EQ(sentAll, 1);
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    frame.VMTSend();
    EXPECT_EQ(sentTicked, 1);
    EXPECT_EQ(sentAll, 1);
    EXPECT_FALSE(table.GetItem(0)->Selected());
    // Sending carries the ticks over to the table's items: point 1 is selected, point 0 is not.
    EXPECT_TRUE(table.GetItem(1)->Selected());
    // Both points are marked valid first, so the check can tell that getting clears the mark of
    // the ticked point and leaves the other alone.
    table.GetItem(0)->SetValueOkValid(true);
    table.GetItem(1)->SetValueOkValid(true);
    frame.VMTGet();
    EXPECT_EQ(gotTicked, 1);
    EXPECT_TRUE(table.GetItem(0)->ValueOkValid());
    EXPECT_FALSE(table.GetItem(1)->ValueOkValid());

    QTest::keyClick(list, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(frame.OnlyCheckedMode());
    EXPECT_FALSE(frame.SendOnlyChecked_Action()->isVisible());
    EXPECT_FALSE(list->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
    frame.VMTSend();
    // Point 1 was ticked before the mode was left, yet the whole table goes: ticks count only
    // while the mode is on.
    EXPECT_EQ(sentAll, 2);

    Events.clear();
    // Moves the combo to 1 silently, so that choosing 0 next is a real change.
    frame.SetLinearizalas_ItemIndex(1);
    EXPECT_TRUE(Events.empty());
    Choose(frame.Linearizalas_ComboBox(), 0);
    // Exactly one report is expected although Choose sets off both the index change and activated.
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events.back(), (TEvent{20, 0, 0}));
}

// The pages as the window shows them, for a look (VERIMO_SHOT_DIR).
TEST_F(GL200Frames, ThePagesLayOutTheirCaptionsWhole)
{
    auto application = Application();
    application->SetCalculationSystem_ItemIndex(2);
    application->SetOptionalUnitName(QStringLiteral("drum"));
    auto outputs = Outputs();
    outputs->SetCurrentGeneratorMode_ItemIndex(3);
    auto optimalize = Optimalize();
    auto config = Config();
    TVMTHolder table;
    table.SetTableSize(2);
    TVMTList_Frame_GL200 volume;
    volume.SetVMT_Holders(&table);
    const std::vector<std::pair<QWidget *, const char *>> pages{{application.get(), "gl200_frame_application"},
                                                                {outputs.get(), "gl200_frame_outputs"},
                                                                {optimalize.get(), "gl200_frame_optimalization"},
                                                                {config.get(), "gl200_frame_measure_config"},
                                                                {&volume, "gl200_frame_volume_table"}};
    for (const auto &[page, name] : pages) {
        // At least 420 by 300, or larger where the page's own size hint asks for it.
        page->resize(page->sizeHint().expandedTo(QSize(420, 300)));
        // Labels count as visible only once the page is shown, and showing it also runs the layout
        // that gives them their widths.
        page->show();
        // Every caption fits its label.
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && !label->wordWrap()) {
                // Word-wrapped labels are left out because they may be narrower than their hint
                // and still show the whole text on more lines.
                EXPECT_GE(label->width(), label->sizeHint().width()) << name << ": " << label->text().toStdString();
            }
        gl200test::ShotOf(page, QString::fromLatin1(name));
    }
}
