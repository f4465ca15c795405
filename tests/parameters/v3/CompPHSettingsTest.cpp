/*
 * Checks the settings object of a parameter component: which writes count as a change, who hears
 * of it and in what order, what Assign copies, and how a value becomes custom text. SettingsLog
 * gathers all notifications in one list, so tests compare whole sequences instead of separate
 * counters. Setters are table driven through SetterCase; the formatting tests at the end cover V3
 * items and the real parameter items of a device, which take separate handlers.
 */
#include "CompPHSettings.h"

#include "ParamItemTestUtil.h"
#include "ParameterItemsPHV3.h"
#include "TypedParamItems.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <functional>
#include <memory>

namespace {

// Two links registered with the settings and the settings' own handler, in one log.
struct SettingsLog
{
    // Declared before the links, so it is destroyed after them and their handlers never outlive
    // the list they append to.
    QStringList Lines;
    TCompPHSettingsEventLink First;
    TCompPHSettingsEventLink Second;

    // The handlers capture this, so the object must stay where it was built; handlers in a copy
    // would still write to the first one. Links are registered in the order First, Second, and the
    // tests expect notifications in that order, followed by the settings' own handler.
    explicit SettingsLog(TCompPHSettingsBase &settings)
    {
        First.SetOnChanged([this](QObject *) { Lines << QStringLiteral("first"); });
        Second.SetOnChanged([this](QObject *) { Lines << QStringLiteral("second"); });
        First.SetOnBeforeDestroy([this](QObject *) { Lines << QStringLiteral("first destroy"); });
        Second.SetOnBeforeDestroy([this](QObject *) { Lines << QStringLiteral("second destroy"); });
        settings.RegisterLink(&First);
        settings.RegisterLink(&Second);
        settings.RegisterLink(&First); // once only
        settings.SetOnChanged([this](QObject *) { Lines << QStringLiteral("own"); });
    }
};

using Setter = std::function<void(TCompPHSettings &)>;

struct SetterCase
{
    const char *Name;
    Setter SetCurrent; // writes the value the settings already have
    // Must differ from the current value. The test calls it twice, and the second call has to be
    // silent.
    Setter SetNew;
};

// Holds no state; it only ties TEST_P to the SetterCase table.
class CompPHSettingsSetter : public ::testing::TestWithParam<SetterCase>
{
};

} // namespace

// Runs three steps on fresh settings: writing the present value is silent, a new value gives
// exactly one round of first, second, own, and writing that value again is silent. A setter that
// notifies without comparing fails the first and last steps.
TEST_P(CompPHSettingsSetter, SendsOneChangePerEffectiveChange)
{
    TCompPHSettings settings;
    SettingsLog log(settings);
    GetParam().SetCurrent(settings);
    EXPECT_TRUE(log.Lines.isEmpty()) << GetParam().Name;
    GetParam().SetNew(settings);
    EXPECT_EQ(log.Lines, QStringList({"first", "second", "own"})) << GetParam().Name;
    // The log accumulates, so the round just checked has to go before silence can be tested.
    log.Lines.clear();
    GetParam().SetNew(settings);
    EXPECT_TRUE(log.Lines.isEmpty()) << GetParam().Name;
}

// The first lambda of each case repeats a default of freshly built settings, so a changed default
// needs its entry here changed too. The font colour and hint cases write to objects owned by the
// settings and show that such nested changes reach the same listeners once.
INSTANTIATE_TEST_SUITE_P(
    CompPHSettings, CompPHSettingsSetter,
    ::testing::Values(
        SetterCase{"ParameterNumberID", [](TCompPHSettings &s) { s.SetParameterNumberID(-1); },
                   [](TCompPHSettings &s) { s.SetParameterNumberID(12); }},
        SetterCase{"ParameterItemID", [](TCompPHSettings &s) { s.SetParameterItemID(-1); },
                   [](TCompPHSettings &s) { s.SetParameterItemID(3); }},
        SetterCase{"ParameterDigit", [](TCompPHSettings &s) { s.SetParameterDigit(pdst_NotSegmented); },
                   [](TCompPHSettings &s) { s.SetParameterDigit(pdst_DigitC); }},
        SetterCase{"InitAtLoad", [](TCompPHSettings &s) { s.SetInitAtLoad(false); },
                   [](TCompPHSettings &s) { s.SetInitAtLoad(true); }},
        SetterCase{"DimUnitShowMode", [](TCompPHSettings &s) { s.SetDimUnitShowMode(pdum_ShowUnitAuto); },
                   [](TCompPHSettings &s) { s.SetDimUnitShowMode(pdum_ShowOnlyUnitOn); }},
        SetterCase{"CheckUsedState", [](TCompPHSettings &s) { s.SetCheckUsedState(true); },
                   [](TCompPHSettings &s) { s.SetCheckUsedState(false); }},
        SetterCase{"CheckEnabledState", [](TCompPHSettings &s) { s.SetCheckEnabledState(true); },
                   [](TCompPHSettings &s) { s.SetCheckEnabledState(false); }},
        SetterCase{"CheckUserSecurityLevel", [](TCompPHSettings &s) { s.SetCheckUserSecurityLevel(true); },
                   [](TCompPHSettings &s) { s.SetCheckUserSecurityLevel(false); }},
        SetterCase{"CheckVersionCInfo", [](TCompPHSettings &s) { s.SetCheckVersionCInfo(true); },
                   [](TCompPHSettings &s) { s.SetCheckVersionCInfo(false); }},
        SetterCase{"CustomFormatModeOn", [](TCompPHSettings &s) { s.SetCustomFormatModeOn(false); },
                   [](TCompPHSettings &s) { s.SetCustomFormatModeOn(true); }},
        SetterCase{"CustomFormatSettings",
                   [](TCompPHSettings &s) { s.SetCustomFormatSettings(QStringLiteral("%0.3f")); },
                   [](TCompPHSettings &s) { s.SetCustomFormatSettings(QStringLiteral("%d")); }},
        SetterCase{"CheckDecimalState", [](TCompPHSettings &s) { s.SetCheckDecimalState(true); },
                   [](TCompPHSettings &s) { s.SetCheckDecimalState(false); }},
        SetterCase{"ImmediatelyRefreshFromEdit", [](TCompPHSettings &s) { s.SetImmediatelyRefreshFromEdit(true); },
                   [](TCompPHSettings &s) { s.SetImmediatelyRefreshFromEdit(false); }},
        SetterCase{"NotValid font colour",
                   [](TCompPHSettings &s) { s.StyleSettings()->NotValid()->SetFontColor(QColor(Qt::red)); },
                   [](TCompPHSettings &s) { s.StyleSettings()->NotValid()->SetFontColor(QColor(Qt::blue)); }},
        SetterCase{"hint MaxWidth", [](TCompPHSettings &s) { s.NotValidHintSettings()->SetMaxWidth(200); },
                   [](TCompPHSettings &s) { s.NotValidHintSettings()->SetMaxWidth(320); }},
        SetterCase{"hint Color", [](TCompPHSettings &s) { s.NotValidHintSettings()->SetColor(QColor(255, 255, 128)); },
                   [](TCompPHSettings &s) { s.NotValidHintSettings()->SetColor(QColor(Qt::white)); }}),
    [](const ::testing::TestParamInfo<SetterCase> &info) {
        // Test names may hold only ASCII letters, digits and underscores, so "hint MaxWidth"
        // becomes "hint_MaxWidth". Names must also stay unique after this replacement.
        QString name = QString::fromLatin1(info.param.Name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// Pins the start values on which the silent first step of the setter cases depends.
TEST(CompPHSettings, Defaults)
{
    TCompPHSettings s;
    EXPECT_EQ(s.objectName(), QStringLiteral("CompPHSettings"));
    EXPECT_EQ(s.ParameterNumberID(), -1);
    EXPECT_EQ(s.ParameterItemID(), -1);
    EXPECT_EQ(s.ParameterDigit(), pdst_NotSegmented);
    EXPECT_EQ(s.DimUnitShowMode(), pdum_ShowUnitAuto);
    // The getters are joined in one expectation, so a failure does not tell which of them is off.
    EXPECT_TRUE(s.CheckUsedState() && s.CheckEnabledState() && s.CheckUserSecurityLevel() && s.CheckVersionCInfo());
    EXPECT_FALSE(s.InitAtLoad() || s.CustomFormatModeOn());
    EXPECT_EQ(s.CustomFormatSettings(), QStringLiteral("%0.3f"));
    EXPECT_TRUE(s.CheckDecimalState() && s.ImmediatelyRefreshFromEdit());
    EXPECT_EQ(s.StyleSettings()->NotValid()->Font().Color, QColor(Qt::red));
    EXPECT_FALSE(s.NotValidHintSettings()->ShowNotValidHint());
    EXPECT_EQ(s.NotValidHintSettings()->Color(), QColor(255, 255, 128));
    EXPECT_EQ(s.NotValidHintSettings()->MaxWidth(), 200);
    EXPECT_EQ(s.NotValidHintSettings()->AlignTo(), Qt::AlignRight);
    EXPECT_TRUE(s.NotValidHintSettings()->ShowUnitStrEnabled() && s.NotValidHintSettings()->ShowUnitInParamItemUnit());
}

// Tests two ways to the same result: BeforeDestroy called by hand ahead of the destructor, and the
// destructor alone. Either way each link hears one destroy message.
TEST(CompPHSettings, BeforeDestroyReachesEachLinkOnce)
{
    QStringList lines;
    {
        auto settings = std::make_unique<TCompPHSettings>();
        SettingsLog log(*settings);
        settings->BeforeDestroy();
        // Neither this repeat nor the destructor that follows may notify again.
        settings->BeforeDestroy();
        EXPECT_TRUE(settings->DestroyProgressing());
        // Destroyed while the log is still alive, because the destructor may reach the links
        // inside it.
        settings.reset();
        // The log dies with this block, so its lines are copied out for the check below.
        lines = log.Lines;
    }
    EXPECT_EQ(lines, QStringList({"first destroy", "second destroy"}));

    QStringList nonVisual;
    {
        auto settings = std::make_unique<TCompPHSEnabledUsedMode>();
        SettingsLog log(*settings);
        // Nobody called BeforeDestroy on this object, so its destruction has to send the messages.
        settings.reset();
        nonVisual = log.Lines;
    }
    EXPECT_EQ(nonVisual, QStringList({"first destroy", "second destroy"}));
}

TEST(CompPHSettings, UnregisteredLinkHearsNothing)
{
    TCompPHSettings settings;
    SettingsLog log(settings);
    // SettingsLog registered First twice, yet one removal is enough, since the repeat added no
    // second entry. LinkCount then falls to 1.
    settings.UnRegisterLink(&log.First);
    settings.SetParameterNumberID(4);
    EXPECT_EQ(log.Lines, QStringList({"second", "own"}));
    EXPECT_EQ(settings.LinkCount(), 1);
}

TEST(CompPHSettings, AssignCopiesAllButTheUnitDisplayModeWithOneChange)
{
    TCompPHSettings source;
    source.SetParameterNumberID(21);
    source.SetParameterItemID(141);
    source.SetParameterDigit(pdst_DigitA);
    source.SetInitAtLoad(true);
    source.SetCheckUsedState(false);
    source.SetCheckVersionCInfo(false);
    source.SetDimUnitShowMode(pdum_ShowUnitOn);
    source.SetCustomFormatModeOn(true);
    source.SetCustomFormatSettings(QStringLiteral("%0.1f"));
    source.SetImmediatelyRefreshFromEdit(false);
    source.StyleSettings()->NotValid()->SetFontColor(QColor(Qt::blue));
    source.NotValidHintSettings()->SetShowNotValidHint(true);
    source.SetOnCustomFormat([](QObject *, TBaseParamItem *, QString &text) { text = QStringLiteral("custom"); });

    TCompPHSettings dest;
    // Attached before Assign, so it records whatever the copy reports.
    SettingsLog log(dest);
    dest.Assign(&source);
    // More than ten values differ between source and destination, but listeners get a single round
    // after the copy instead of one per property.
    EXPECT_EQ(log.Lines, QStringList({"first", "second", "own"}));
    EXPECT_EQ(dest.ParameterNumberID(), 21);
    EXPECT_EQ(dest.ParameterItemID(), 141);
    EXPECT_EQ(dest.ParameterDigit(), pdst_DigitA);
    EXPECT_TRUE(dest.InitAtLoad());
    EXPECT_FALSE(dest.CheckUsedState());
    EXPECT_FALSE(dest.CheckVersionCInfo());
    // The source holds pdum_ShowUnitOn; the destination keeps its own default.
    EXPECT_EQ(dest.DimUnitShowMode(), pdum_ShowUnitAuto);
    EXPECT_TRUE(dest.CustomFormatModeOn());
    EXPECT_EQ(dest.CustomFormatSettings(), QStringLiteral("%0.1f"));
    // The source was set to false, so this true is the destination's default: the refresh setting
    // is not carried over either.
    EXPECT_TRUE(dest.ImmediatelyRefreshFromEdit());
    EXPECT_EQ(dest.StyleSettings()->NotValid()->Font().Color, QColor(Qt::blue));
    EXPECT_TRUE(dest.NotValidHintSettings()->ShowNotValidHint());
    // Shows only that a handler arrived; it is not called here.
    EXPECT_TRUE(static_cast<bool>(dest.OnCustomFormat()));
}

TEST(CompPHSettings, StyleAndHintSettersCopyIntoTheOwnedObjects)
{
    TCompPHSettings source;
    source.StyleSettings()->Valid()->SetFontColor(QColor(Qt::green));
    source.NotValidHintSettings()->SetMaxWidth(99);
    TCompPHSettings dest;
    SettingsLog log(dest);
    dest.SetStyleSettings(source.StyleSettings());
    dest.SetNotValidHintSettings(source.NotValidHintSettings());
    // Two setter calls with one round each; changes inside the copied object are not reported one
    // by one.
    EXPECT_EQ(log.Lines, QStringList({"first", "second", "own", "first", "second", "own"}));
    EXPECT_EQ(dest.StyleSettings()->Valid()->Font().Color, QColor(Qt::green));
    EXPECT_EQ(dest.NotValidHintSettings()->MaxWidth(), 99);
    // The destination keeps its own style object and takes over only the contents, so the source
    // may go away first.
    EXPECT_NE(dest.StyleSettings(), source.StyleSettings());
}

TEST(CompPHSettings, EnabledUsedModeSettersAndAssignment)
{
    TCompPHSEnabledUsedMode source;
    SettingsLog log(source);
    source.SetUsedMode(tcpeUMode_UsedParamOnOffValueState);
    source.SetUsedMode(tcpeUMode_UsedParamOnOffValueState);
    source.SetParamOnValue(QStringLiteral("1"));
    source.SetParamOffValue(QStringLiteral("0"));
    source.SetParameterNumberID(13);
    // Five setter calls, but the second repeats the mode already set, which leaves four changes.
    EXPECT_EQ(log.Lines.count(QStringLiteral("own")), 4);

    TCompPHSEnabledUsedMode dest;
    dest.Assign(&source);
    EXPECT_EQ(dest.UsedMode(), tcpeUMode_UsedParamOnOffValueState);
    EXPECT_EQ(dest.ParamOnValue(), QStringLiteral("1"));
    EXPECT_EQ(dest.ParamOffValue(), QStringLiteral("0"));
    // The number comes from the common settings, so Assign must copy that part besides the three
    // values special to this type.
    EXPECT_EQ(dest.ParameterNumberID(), 13);
}

// Follows the choice made for a V3 item: a custom handler decides if there is one; otherwise the
// format text is applied if it suits the item's value type; otherwise the input comes back
// unchanged. CustomFormatModeOn stays at its default false throughout, so this function works
// without that switch.
TEST(CompPHSettings, CustomFormatFollowsTheItemValueType)
{
    v3test::TLocaleGuard locale{QLocale(QLocale::German, QLocale::Germany)};
    TCompPHSettings settings;
    auto floatItem = v3test::MakeItem<TFloatParamItem>();
    floatItem->SetValue(2.5);
    auto intItem = v3test::MakeItem<TIntegerParamItem>();
    intItem->SetValue(5);
    auto stringItem = v3test::MakeItem<TStringParamItem>();
    stringItem->SetValue(QStringLiteral("abc"));
    // Serves as a marker: a result equal to it means that no formatting took place.
    const QString input = QStringLiteral("shown");

    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, static_cast<TBaseParamItem *>(nullptr)), input);
    // The default format "%0.3f" turns 2.5 into 2.500, and the German locale then supplies the
    // comma.
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, floatItem.get()), QStringLiteral("2,500"));
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, intItem.get()), input); // "%0.3f" does not fit
    settings.SetCustomFormatSettings(QStringLiteral("<%s>"));
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, stringItem.get()), QStringLiteral("<abc>"));
    settings.SetCustomFormatSettings(QStringLiteral("%0.4d"));
    // The precision 4 asks for at least four digits, so 5 is padded to 0005.
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, intItem.get()), QStringLiteral("0005"));

    // The settings' own item serves when the call names none.
    settings.SetParameterItem(intItem.get());
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, static_cast<TBaseParamItem *>(nullptr)),
              QStringLiteral("0005"));

    // Only the real-item handler: the format text still applies to V3 items.
    settings.SetOnRealCustomFormat([](QObject *, TRealParamItem *, QString &text) { text = QStringLiteral("real"); });
    // Either handler counts as present, even though the real-item handler plays no part in
    // formatting a V3 item.
    EXPECT_TRUE(settings.IsCustomFormatFunctionPresent());
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, intItem.get()), QStringLiteral("0005"));

    // Records which item the handler gets, to be compared after the call.
    TBaseParamItem *seen = nullptr;
    settings.SetOnCustomFormat([&](QObject *sender, TBaseParamItem *item, QString &text) {
        EXPECT_EQ(sender, &settings);
        seen = item;
        text += QStringLiteral("!");
    });
    // The handler edits the text in place and starts from the input, not from a formatted value,
    // hence "shown" plus "!".
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, floatItem.get()), QStringLiteral("shown!"));
    EXPECT_EQ(seen, floatItem.get());
}

// The same choice for a real parameter item, which the collection provides beside its V3 item. The
// value set on the V3 item is the one formatted through its real counterpart.
TEST(CompPHSettings, CustomFormatOfADeviceParameter)
{
    TParameterItemsPHV3 items(nullptr);
    // The item has id 1 but parameter number 8, and the lookup below goes by the number. The cast
    // relies on ptype_Float producing a TFloatParamItem.
    auto *f = static_cast<TFloatParamItem *>(items.Add(1, ptype_Float, 8, pst_NotSegmented));
    f->SetValue(4.25);
    TRealParamItem *p8 = items.RealParameterItems()->GetItemByParamNumberID(8);
    ASSERT_NE(p8, nullptr);
    TCompPHSettings settings;
    settings.SetCustomFormatSettings(QStringLiteral("%0.1f mA"));
    const QString input = QStringLiteral("in");
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, static_cast<TRealParamItem *>(nullptr)), input);
    // 4.25 lies exactly halfway, and the expected 4.3 has it rounded up, not to the even digit as
    // 4.2. No locale is fixed in this test, so the expected text takes its separator from the
    // current one.
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, p8),
              QStringLiteral("4.3 mA").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    settings.SetCustomFormatSettings(QStringLiteral("%d"));
    // An integer format does not suit the float value, so the input is returned.
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, p8), input);
    settings.SetOnRealCustomFormat([&](QObject *, TRealParamItem *item, QString &text) {
        EXPECT_EQ(item, p8);
        text = QStringLiteral("real");
    });
    // The format text still does not fit, so this result can come only from the handler.
    EXPECT_EQ(settings.ExecuteCustomFormatFunction(input, p8), QStringLiteral("real"));
}
