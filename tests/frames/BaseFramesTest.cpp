/*
 * Tests the shared base frames and the routines that fill their combo boxes. Small recording
 * subclasses take the place of device pages: they override the apply hooks that the base setters
 * call and count or forward what arrives. On the outputs frame, values written by code must stay
 * silent while an edit in the spin edit raises an event; the application and gravity frames do
 * raise events for some code writes. The combo tests pin when a combo is disabled, such as for a
 * null table or a missing list.
 */
#include "BaseFrames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <tuple>

namespace {

using TBaseFramesEvent = std::tuple<int, int, float>;

// An outputs page whose controls report like a family page's: the apply hooks
// write the spin edit, whose change handler calls DoChange. Setting the unit
// text nests both maximum writes before it changes the spin edit, so the
// nested writes must put the outer suppression back.
class TRecOutputsFrame : public TOutputsFrame
{
public:
    TRecOutputsFrame()
    {
        // The spin edit is a child of the frame, so Qt deletes it together with the frame, and the
        // captured this stays valid for its handler.
        Spin = new TMySpinEdit(this);
        Spin->SetValueType(vtFloat);
        // Each change goes to DoChange as parameter 10, index 0; whether an event leaves the frame
        // is decided there.
        Spin->SetOnChange([this](QObject *) { DoChange(10, 0, float(Spin->Value())); });
    }
    TMySpinEdit *Spin;

protected:
    void ApplyMertekegyseg(const QString &) override
    {
        SetOutputMaxValueFor4mA(50);
        SetOutputMAxValueFor20mA(60);
        // Adding one makes sure that the value really changes, so the handler runs once more after
        // both nested writes have returned.
        Spin->SetValue(Spin->Value() + 1);
    }
    void ApplyOutputValueFor4mA(float Value) override { Spin->SetValue(Value); }
    void ApplyOutputMaxValueFor4mA(float Value) override { Spin->SetValue(Value); }
    void ApplyOutputValueFor20mA(float Value) override { Spin->SetValue(Value); }
    void ApplyOutputMAxValueFor20mA(float Value) override { Spin->SetValue(Value); }
    void ApplyErrorIndication_ItemIndex(int32_t Value) override { Spin->SetValue(Value); }
};

// Applied counts hook calls and not distinct values, so a repeated write can be told from a
// skipped one.
class TRecOptimalizeFrame : public TMeasureOptimalizeFrame
{
public:
    int Applied = 0;
    QString Unit;

protected:
    void ApplySpecificGravity(float) override { ++Applied; }
    void ApplySpecificGravityUnit(const QString &Value) override { Unit = Value; }
    void ApplyDampingTime(int32_t) override {}
};

// Counts the gravity writes and the requests to fill the lists; the other hooks stay empty because
// nothing here depends on them.
class TRecConfigFrame : public TMeasureConfigFrame
{
public:
    int Applied = 0;
    int Filled = 0;

protected:
    void ApplySpecificGravity(float) override { ++Applied; }
    void FillMeasureModeAndUnitLists() override { ++Filled; }
    void ApplyMertekEgysegRendszerType() override {}
    void ApplyMertekegyseg(const QString &) override {}
};

} // namespace

TEST(OutputsFrame, CodeWritesIncludingNestedOnesAreSilent)
{
    TRecOutputsFrame frame;
    std::vector<TBaseFramesEvent> events;
    frame.SetOnChangeParamValue([&](QObject *, uint8_t p, uint16_t d, float v) { events.emplace_back(p, d, v); });
    frame.SetOutputValueFor4mA(4);
    frame.SetMertekegyseg(QStringLiteral("ft"));
    frame.SetOutputValueFor20mA(20);
    frame.SetErrorIndication_ItemIndex(2);
    EXPECT_TRUE(events.empty());
    // The outermost setter must also release the suppression, or the edit below would be
    // swallowed.
    EXPECT_FALSE(frame.EventChangeDisabled());
    // The nested writes were silent but still have to take effect.
    EXPECT_EQ(frame.OutputMaxValueFor4mA(), 50);
    EXPECT_EQ(frame.OutputMAxValueFor20mA(), 60);
    frame.Spin->SetValue(7); // a user's edit reaches the window
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], TBaseFramesEvent(10, 0, 7.f));
}

TEST(OutputsFrame, UnitCodeKeepsThePreviousOne)
{
    TRecOutputsFrame frame;
    EXPECT_EQ(frame.MertekegysegCode(), -1);
    frame.SetMertekegysegCode(45);
    // Moves 45 to the old code and makes 44 the current one, whose text is m.
    frame.SetMertekegysegCode(44);
    EXPECT_EQ(frame.OldMertekegysegCode(), 45);
    EXPECT_EQ(frame.GetMertekegyseg(), QStringLiteral("m"));
}

TEST(ApplicationFrame, OperatingModeComboFollowsCountAndPermission)
{
    TApplication_Frame frame;
    TStringHolder one, two;
    one.SetStrings({QStringLiteral("Level")});
    two.SetStrings({QStringLiteral("Level"), QStringLiteral("Flow")});
    struct Case { TStringHolder *table; bool allowed; bool enabled; };
    // One entry leaves nothing to choose, so permission does not help. Two entries need the
    // permission as well, and a null table counts as having no entries.
    for (const Case &c : {Case{&one, true, false}, Case{&two, true, true}, Case{&two, false, false},
                          Case{nullptr, true, false}}) {
        frame.SetOperatingModeTable(c.table);
        frame.SetMukodesiModChangeEnabled(c.allowed);
        EXPECT_EQ(frame.OperatingMode_ComboBox()->isEnabled(), c.enabled);
    }
}

TEST(ApplicationFrame, SingleSystemOrSystemWithoutUnitsDisablesItsCombo)
{
    TApplication_Frame frame;
    // Row 0 lists the systems and row n + 1 the units of system n. One system disables the system
    // combo, while its two units keep the unit combo usable.
    const TMultiStrings single{{QStringLiteral("Metric")}, {QStringLiteral("m"), QStringLiteral("cm")}};
    frame.SetCalcSystemAndEngUnitsTable(&single);
    EXPECT_FALSE(frame.CalculationSystem_ComboBox()->isEnabled());
    EXPECT_TRUE(frame.EngineeringUnits_ComboBox()->isEnabled());
    const TMultiStrings noUnits{{QStringLiteral("Metric"), QStringLiteral("Imperial")}, {QStringLiteral("m")}};
    frame.SetCalcSystemAndEngUnitsTable(&noUnits);
    // Imperial is system 1 and would need row 2, which this table lacks, so the unit index becomes
    // -1 and the unit combo is disabled.
    frame.SetCalculationSystem_ItemIndex(1);
    EXPECT_TRUE(frame.CalculationSystem_ComboBox()->isEnabled());
    EXPECT_FALSE(frame.EngineeringUnits_ComboBox()->isEnabled());
    EXPECT_EQ(frame.EngineeringUnits_ItemIndex(), -1);
    frame.SetCalcSystemAndEngUnitsTable(nullptr);
    EXPECT_EQ(frame.CalculationSystem_ComboBox()->count(), 0);
    EXPECT_FALSE(frame.CalculationSystem_ComboBox()->isEnabled());
}

TEST(ApplicationFrame, ChoosingCalcSystemOneRaisesUnitTwiceThenParamsThenMode)
{
    TApplication_Frame frame;
    const TMultiStrings table{{QStringLiteral("Metric"), QStringLiteral("Imperial")},
                              {QStringLiteral("m"), QStringLiteral("cm")},
                              {QStringLiteral("ft"), QStringLiteral("in")}};
    // Set before the handlers, so that filling the combos leaves nothing in the log.
    frame.SetCalcSystemAndEngUnitsTable(&table);
    QStringList log;
    frame.SetOnChangeEngineeringUnit(
        [&](QObject *, int32_t i, const QString &u) { log << QStringLiteral("unit %1 %2").arg(i).arg(u); });
    frame.SetOnChangeParamValue([&](QObject *, uint8_t p, uint16_t d, float v) {
        log << QStringLiteral("param %1 %2 %3").arg(p).arg(d).arg(v);
    });
    frame.SetOnChangeCalcSystemMode([&](QObject *, bool m) { log << QStringLiteral("metric %1").arg(int(m)); });
    frame.SetEngineeringUnits_ItemIndex(1); // code write: the unit event only
    EXPECT_EQ(log, QStringList{QStringLiteral("unit 1 cm")});
    log.clear();
    frame.CalculationSystem_ComboBox()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so a user's choice is imitated by changing the
    // index and then sending the signal.
    emit frame.CalculationSystem_ComboBox()->activated(1);
    // The unit goes back to index 0 of the new list: cm at index 1 was chosen before, and ft is
    // reported now. The whole sequence is compared, so a change of order or a dropped repeat
    // fails.
    EXPECT_EQ(log, (QStringList{QStringLiteral("unit 0 ft"), QStringLiteral("unit 0 ft"), QStringLiteral("param 0 2 0"),
                                QStringLiteral("param 0 3 1"), QStringLiteral("metric 0")}));
    EXPECT_EQ(frame.Mertekegyseg(), QStringLiteral("ft"));
}

TEST(MeasureFrames, RepeatedSpecificGravity)
{
    TRecConfigFrame *config = CreateDeviceFrame<TRecConfigFrame>();
    // CreateDeviceFrame hands over a plain pointer without a parent, so the caller has to own the
    // frame.
    std::unique_ptr<TRecConfigFrame> ownConfig(config);
    // A base constructor cannot reach this override, so the first fill has to take place after
    // construction, before the frame is handed over.
    EXPECT_EQ(config->Filled, 1);
    for (float v : {1.5f, 1.5f, NAN, NAN, 2.f})
        config->SetSpecificGravity(v);
    EXPECT_EQ(config->Applied, 4); // the repeated 1.5 once; each NaN counts as different
    const TMultiStrings table{{QStringLiteral("Level")}};
    config->SetMeresiModAndMeasureUnitItemsTable(&table);
    // Assigning a table fills the lists a second time, and the frame keeps the pointer itself, as
    // the next check shows.
    EXPECT_EQ(config->Filled, 2);
    EXPECT_EQ(config->MeresiModAndMeasureUnitItemsTable(), &table);

    std::unique_ptr<TRecOptimalizeFrame> opt(CreateDeviceFrame<TRecOptimalizeFrame>());
    // A new frame has applied its gravity once and shows the unit of its initial system.
    EXPECT_EQ(opt->Applied, 1);
    EXPECT_EQ(opt->Unit, QStringLiteral("kg/dm3"));
    int raised = 0;
    opt->SetOnChangeSpecificGravity([&](QObject *, float) { ++raised; });
    opt->SetSpecificGravity(1.5f);
    opt->SetSpecificGravity(1.5f);
    // Unlike the config frame, this one does not skip an equal value: 1 from creation plus 2
    // writes gives 3, and both writes raise the event.
    EXPECT_EQ(opt->Applied, 3);
    EXPECT_EQ(raised, 2);
    opt->SetCalcSystemType(1);
    EXPECT_EQ(opt->Unit, QStringLiteral("lb/ft3"));
    // Type 2 has no unit text of its own, so the unit becomes empty instead of keeping lb/ft3.
    opt->SetCalcSystemType(2);
    EXPECT_EQ(opt->Unit, QString());
}

TEST(StringHolderRoutines, EmptyFixTextShowsTheFixedTextDisabled)
{
    QComboBox first, second;
    const TMultiStrings table{{QStringLiteral("Level"), QStringLiteral("Volume")},
                              {QStringLiteral("m"), QString(EmptyFixText), QStringLiteral("cm")}};
    FillModeAndUnitCombos(0, &table, &first, &second, 0, QStringLiteral("%"), 1, -1);
    EXPECT_TRUE(first.isEnabled());
    // The EmptyFixText entry is replaced by the % passed in, and the list ends there: three
    // entries in the table, two in the combo.
    ASSERT_EQ(second.count(), 2);
    EXPECT_EQ(second.itemText(1), QStringLiteral("%"));
    EXPECT_EQ(second.currentIndex(), 0);
    EXPECT_FALSE(second.isEnabled());
    FillModeAndUnitCombos(1, &table, &first, &second, 0, QString(), 1, -1); // no list for mode 1
    EXPECT_FALSE(second.isEnabled());
    EXPECT_EQ(second.currentIndex(), -1);
}

TEST(StringHolderRoutines, UnitComboOfAShortTableIsClearedAndDisabled)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    const TMultiStrings table{{QStringLiteral("Level")}, {QStringLiteral("m")}};
    FillUnitCombo(0, &table, &combo, 0, 1);
    // A count of 1 shows that "old" was removed before m was added. A unit combo with a single
    // entry stays enabled.
    EXPECT_EQ(combo.count(), 1);
    EXPECT_TRUE(combo.isEnabled());
    // Looks beyond the two rows of the table, so the earlier content has to go as well.
    FillUnitCombo(0, &table, &combo, 3, 1);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_FALSE(combo.isEnabled());
}

TEST(StringHolderRoutines, LimitedFillAndStringHolder)
{
    QComboBox first, second;
    const TMultiStrings table{{QStringLiteral("A"), QStringLiteral("B")},
                              {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}};
    // The limit 2 drops the third unit, and index 1 is still within what remains.
    FillCalcSystemAndUnitCombosLimited(0, &table, &first, &second, 2, 1);
    EXPECT_EQ(second.count(), 2);
    EXPECT_EQ(second.currentIndex(), 1);
    TStringHolder holder;
    int changes = 0;
    holder.SetOnChange([&](QObject *) { ++changes; });
    holder.SetCommaText(QStringLiteral("a,\"b c\",d"));
    // Quotes keep "b c" together, since a space would otherwise split it; writing the text back
    // has to add them again.
    EXPECT_EQ(holder.Strings(), (QStringList{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d")}));
    EXPECT_EQ(holder.CommaText(), QStringLiteral("a,\"b c\",d"));
    // Three strings arrive in one assignment, so a single event is expected.
    EXPECT_EQ(changes, 1);
}

TEST(StringHolderRoutines, TruncateToWholeSeconds)
{
    const TDateTime day = EncodeDate(2024, 2, 29);
    EXPECT_EQ(TruncateToWholeSeconds(day + EncodeTime(10, 20, 30, 999)), day + EncodeTime(10, 20, 30, 0));
    // The fraction is cut and not rounded: rounding 23:59:59.999 up would land on the next day,
    // here 1 March.
    EXPECT_EQ(TruncateToWholeSeconds(day + EncodeTime(23, 59, 59, 999)), day + EncodeTime(23, 59, 59, 0));
    // Picture 3 maps to the name ending in 30, while 5 has no picture and gives an empty name.
    EXPECT_EQ(TankPictureResourceName(3), QStringLiteral("TartalyKep_30"));
    EXPECT_EQ(TankPictureResourceName(5), QString());
}
