// The WVxxxx controllers and their registration, the programming windows with their
// frames, and the measurement, trend and status windows.

#include "../DeviceRegistryGuard.h"

#include "ChartColors.h"
#include "DevHartOstWxxxxx.h"
#include "DevHartWindows.h"
#include "DevIdentFrames.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "HARTOstWxxxxx.h"
#include "HARTOstWxxxxxMBlock.h"
#include "HARTOstWxxxxxWindows.h"
#include "HartNetworkTestUtil.h"
#include "HartSimPersonality.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"
#include "StringHolder.h"
#include "WVxxxxDevices.h"
#include "WVxxxxFrames.h"
#include "WVxxxxUiWindows.h"

#include "Chart.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Builds the key of a device of the family, where nothing but the device type varies: 7 goes with
// the WVR600, 8 with the WVB600 and 9 with the WVQ600. The rest is fixed, so a test that answers
// from the simulator has to copy DevID from here into it, as the last test does.
TDevice WVKey(uint16_t aType) { return TDevice{true, 0, 0x060708, 151, aType, 1, 5}; }

// Makes the family's device classes known to the registry for a test that creates controllers by
// key. The base constructor runs first, with the family's class names and KeepFactory; the
// registration in the body comes after it. Keep it as a named local, since a temporary would be
// gone at the end of its statement.
struct TWVxxxxRegistration : devicetest::TRegistrationGuard
{
    TWVxxxxRegistration() : TRegistrationGuard(devicetest::MemberClassNames<TDev_HartOstWxxxxx>(), KeepFactory)
    {
        RegisterWVxxxxDevices();
    }
};

// The counterpart for windows: the guard gets EmptyFactoryAndHooks, then the family's own windows
// are registered. It has to exist before a test asks a controller or the factory for a window.
struct TUiRegistration : devicetest::TRegistrationGuard
{
    TUiRegistration() : TRegistrationGuard(EmptyFactoryAndHooks) { RegisterWVxxxxUiWindows(); }
};

// A user's choice in a combo: the index set and "activated" raised, as a click does.
void Choose(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    // Qt raises "activated" for a user's action and not for setCurrentIndex, so it is emitted by
    // hand. That also means it arrives when the index was already the current one, and when the
    // combo is disabled.
    emit aCombo->activated(aIndex);
}

// The (parameter, digit, value) stream a frame reports.
struct TChanges
{
    // Kept in order of arrival, so a test compares the sequence as well as the content. A digit of
    // 0 stands with values that are edited as a whole, such as {14, 0, 6.5}; digits 1 to 3 are
    // places in a packed number, counted from the right.
    std::vector<std::tuple<int, int, float>> Seen;
    TChange_Event Event()
    {
        // The closure holds a pointer to this object, so the object must stay alive and in place
        // for as long as the frame may report a change.
        return [this](QObject *, uint8_t p, uint16_t d, float v) { Seen.emplace_back(p, d, v); };
    }
};

// Gives the path for a screenshot, or an empty string when the variable is unset or empty, in
// which case the callers save nothing. The directory is not created here.
QString Shot(const QString &aName)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + aName;
}

} // namespace

// ---------------------------------------------------------------- controllers

TEST(WVxxxxControllers, TheRegistryRowsGiveTheThreeControllersWithTheirEnginesNamesAndLists)
{
    TWVxxxxRegistration registration;
    // One row per member. The WVQ600 is the one that offers no user calibration, and the
    // calibration window test below relies on the same rule.
    const struct
    {
        uint16_t Type;
        const char *ClassName;
        const char *List;
        const char *EngineClass;
        bool Calibrates;
    } rows[] = {
        {7, "OstWVR600_Device", "DevOstWVR600_ParameterList", "HART_OstWVR600", true},
        {8, "OstWVB600_Device", "DevOstWVB600_ParameterList", "HART_OstWVB600", true},
        {9, "OstWVQ600_Device", "DevOstWVQ600_ParameterList", "HART_OstWVQ600", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Type);
        // A fresh fixture for each row keeps the log lines checked below to this row's controller.
        // The controller is declared after it and so is destroyed first, while the net it was
        // created on still exists.
        TNetFixture fix(false);
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(WVKey(row.Type), &fix.Net, 0, 0));
        ASSERT_NE(c, nullptr);
        auto *wv = dynamic_cast<TDev_HartOstWxxxxx *>(c.get());
        ASSERT_NE(wv, nullptr);
        ASSERT_NE(wv->Engine(), nullptr);
        EXPECT_EQ(wv->Engine()->GetClassName(), QString::fromLatin1(row.EngineClass));
        EXPECT_EQ(c->GetClassName(), QString::fromLatin1(row.ClassName));
        EXPECT_EQ(c->GetParameterListResName(), QString::fromLatin1(row.List));
        EXPECT_EQ(c->DeviceCalibrateIsExist(), row.Calibrates);
        EXPECT_EQ(c->DeviceParameterHolder()->Parameters()->Count(), 30);
        // A parameter list that cannot be loaded shows up in the log, so the log is searched as
        // well as the parameters counted.
        for (const QString &line : fix.Line.LogLines())
            EXPECT_FALSE(line.contains(QStringLiteral("Resource not found"))) << line.toStdString();
    }
    // The base class made directly, without registry or net, answers with its own class name
    // instead of a member's.
    std::unique_ptr<TDev_HartOstWxxxxx> base(NewObject<TDev_HartOstWxxxxx>(nullptr, 0, 0));
    EXPECT_EQ(base->GetClassName(), QStringLiteral("OstWxxxxx_Device"));
}

TEST(WVxxxxControllers, TheUserCalibrationWindowComesFromTheFactoryAndNeverForTheWVQ600)
{
    TNetFixture fix(false);
    // Starts from an empty factory so that the entries below are the only ones the controllers can
    // find.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
    QStringList asked;
    // An entry is made for each name MemberNames() gives, so a member missing from the list of
    // requests did not ask; it is not that its entry was missing.
    for (const QString &m : TDev_HartOstWxxxxx::MemberNames())
        TDevWindowFactory::Instance().UserCalWins.insert(
            TDev_HartOstWxxxxx::UserCalWindowName(m),
            [&asked, m](THART_Generic *, int32_t, int32_t, TParameterHolder *) -> IDevUserCalWindow * {
                asked.append(m);
                // No window is needed, the request itself is what is tested. A null result also
                // means there is nothing to close afterwards.
                return nullptr;
            });
    fix.Net.AddController<TDev_HartOstWVR600>(WVKey(7))->ShowDevUserCalWin();
    fix.Net.AddController<TDev_HartOstWVB600>(WVKey(8))->ShowDevUserCalWin();
    fix.Net.AddController<TDev_HartOstWVQ600>(WVKey(9))->ShowDevUserCalWin();
    // The list keeps the order of the three calls, and the third one must leave no trace in it.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("WVR600"), QStringLiteral("WVB600")}));
    // The entries hold a reference to the local list of requests, so they must be gone from the
    // shared factory before this test returns.
    TDevWindowFactory::Instance() = TDevWindowFactory{};
}

TEST(WVxxxxControllers, EveryMembersProgrammingWindowShowsTheFamilysDevicePicture)
{
    // Both registrations are needed: the first for creating the controller by its key, the second
    // for the programming window the factory makes.
    TWVxxxxRegistration registration;
    TUiRegistration ui;
    const QImage picture = PictureFromResource(QStringLiteral("WVxxxxDevice")).toImage();
    // Two null images compare equal, so without this check a missing picture resource would let
    // the comparison in the loop pass.
    ASSERT_FALSE(picture.isNull());
    for (uint16_t type = 7; type <= 9; ++type) {
        SCOPED_TRACE(type);
        TNetFixture fix(false);
        std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(WVKey(type), &fix.Net, 0, 0));
        auto *wv = dynamic_cast<TDev_HartOstWxxxxx *>(c.get());
        ASSERT_NE(wv, nullptr);
        // Declared after the controller, so the window is destroyed first, while the engine and
        // the parameter holder it was given are still there.
        std::unique_ptr<IDevProgWindow> w(TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins,
                                                                  TDev_HartOstWxxxxx::ProgWindowName(wv->MemberName()),
                                                                  wv->Engine(), 0, 0, wv->DeviceParameterHolder()));
        auto *form = dynamic_cast<THARTOstWxxxxxPrgWForm *>(w.get());
        ASSERT_NE(form, nullptr);
        // Compared as images, that is by content: two pixmaps loaded separately from one resource
        // would still match.
        EXPECT_EQ(form->DeviceInfoBox()->DevicePicture().toImage(), picture);
    }
}

TEST(WVxxxxControllers, TheOfflineViewerMakesEachMembersControllerWithItsList)
{
    TWVxxxxRegistration registration;
    for (const char *member : {"WVR600", "WVB600", "WVQ600"}) {
        SCOPED_TRACE(member);
        // Declared before the viewer so that it is in place for the viewer's whole life. No
        // answers are scripted, and the check at the end of the loop covers how the dialogs went.
        TScriptedDialogService dialogs;
        std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
        const QStringList lines = viewer->DeviceType_ComboBox->Items();
        // Stays -1 when no line names the member, which the assertion after the loop catches
        // before the index is used. The '=' is part of the prefix, so a longer name that merely
        // begins with the member's does not match.
        int index = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QString::fromLatin1(member) + QLatin1Char('=')))
                index = i;
        ASSERT_GE(index, 0);
        viewer->DeviceType_ComboBox->SetItemIndex(index);
        // Setting the index is followed by the signal a user's choice would raise, and then by the
        // Apply button; the device is looked at after that click.
        emit viewer->DeviceType_ComboBox->activated(index);
        viewer->ApplyGomb->click();
        ASSERT_NE(viewer->Device(), nullptr);
        EXPECT_EQ(viewer->Device()->GetClassName(), QStringLiteral("Ost%1_Device").arg(QString::fromLatin1(member)));
        EXPECT_EQ(viewer->LoadedDeviceType_StaticText->text(), QString::fromLatin1(member));
        EXPECT_EQ(viewer->Device()->DeviceParameterHolder()->Parameters()->Count(), 30);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

// ---------------------------------------------------------------- frames

TEST(WVxxxxOutputsFrame, TheRelayModeDecidesWhatMayBeEditedAndTheDiagram)
{
    TOutputsFrame_WVxxxx f;
    // Hysteresis with EN 5 below DEN 7 fixes the diagram at number 03, so in the table below the
    // mode alone decides whether a diagram is shown.
    f.SetRelayFunction(TOutputsFrame_WVxxxx::rfHysteresis);
    f.SetRelayEN(5.0f);
    f.SetRelayDEN(7.0f);
    // Modes 1 and 2 open everything, mode 3 leaves just the inversion, and mode 0 closes all of
    // it. One frame goes through the rows in turn, so the fields must be both enabled and disabled
    // again.
    const struct
    {
        int Mode;
        bool Inversion, Function, Values;
        const char *Diagram;
    } cases[] = {
        {0, false, false, false, ""},
        {1, true, true, true, "WVxxxxReleFunkcio_03"},
        {2, true, true, true, "WVxxxxReleFunkcio_03"},
        {3, true, false, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        f.SetRelayMode(c.Mode);
        EXPECT_EQ(f.RelayInverted_ComboBox->isEnabled(), c.Inversion);
        EXPECT_EQ(f.RelayFunction_Combobox->isEnabled(), c.Function);
        EXPECT_EQ(f.RelayEN_SpinEdit->isEnabled(), c.Values);
        EXPECT_EQ(f.RelayDEN_SpinEdit->isEnabled(), c.Values);
        EXPECT_EQ(f.RelayDelay_SpinEdit->isEnabled(), c.Values);
        EXPECT_EQ(f.RelayDiagram(), QString::fromLatin1(c.Diagram));
        // The first character of an empty name is the terminating zero, so the right side is true
        // when no diagram is expected. For a named diagram the picture must have loaded, not just
        // the name been chosen.
        EXPECT_EQ(f.RelayDiagramImage->pixmap().isNull(), *c.Diagram == 0);
    }
}

TEST(WVxxxxOutputsFrame, TheDiagramFollowsFunctionAndTheOrderOfENAndDEN)
{
    // A comparison with NaN is false, which decides the rows with an unknown EN or DEN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Function 1 picks diagram 00 or 01 and function 0 picks 02 or 03; the odd one of each pair
    // belongs to EN not above DEN. So 7 and 5 with function 1 give 00, while 5 and 7, or 5 and 5,
    // give 01. With a NaN on either side the comparison fails and the even diagram is taken. Modes
    // 0 and 3 have no diagram whatever the values are.
    const struct
    {
        int Mode, Function;
        float EN, DEN;
        const char *Diagram;
    } cases[] = {
        {1, 1, 7.0f, 5.0f, "WVxxxxReleFunkcio_00"}, {1, 1, 5.0f, 7.0f, "WVxxxxReleFunkcio_01"},
        {1, 1, 5.0f, 5.0f, "WVxxxxReleFunkcio_01"}, {2, 0, 7.0f, 5.0f, "WVxxxxReleFunkcio_02"},
        {1, 0, 5.0f, 7.0f, "WVxxxxReleFunkcio_03"}, {1, 0, nan, 7.0f, "WVxxxxReleFunkcio_02"},
        {1, 1, 5.0f, nan, "WVxxxxReleFunkcio_00"},  {0, 0, 5.0f, 7.0f, ""},
        {3, 1, 5.0f, 7.0f, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Mode) + "/" + std::to_string(c.Function) + " " + std::to_string(c.EN));
        EXPECT_EQ(TOutputsFrame_WVxxxx::RelayDiagramName(c.Mode, c.Function, c.EN, c.DEN),
                  QString::fromLatin1(c.Diagram));
    }
}

TEST(WVxxxxOutputsFrame, UserEditsReportTheirDigitsAndFillingReportsNothing)
{
    TOutputsFrame_WVxxxx f;
    TChanges changes;
    f.SetOnChangeParamValue(changes.Event());
    // The setters of the frame are the filling path and must stay silent, otherwise showing a
    // device's values would mark them as changed by the user. Calling SetValue on the spin edit
    // itself, as further down, counts as an edit and is reported.
    f.SetCurrentGeneratorMode(1);
    f.SetRelayMode(1);
    f.SetRelayEN(2.0f);
    f.SetRelayDelay(4);
    EXPECT_TRUE(changes.Seen.empty());
    // "Manual" enables the fixed current only.
    EXPECT_TRUE(f.FixOutputCurrentValue_SpinEdit->isEnabled());
    EXPECT_FALSE(f.OutputValueFor4mA_SpinEdit->isEnabled());
    Choose(f.CurrenGeneratorMode_ComboBox, 0);
    EXPECT_FALSE(f.FixOutputCurrentValue_SpinEdit->isEnabled());
    EXPECT_TRUE(f.OutputValueFor20mA_SpinEdit->isEnabled());
    // Mode 3 disables the function list and the EN, DEN and delay fields, yet the edits below
    // still arrive, because they are made on the widgets directly and not through mouse or
    // keyboard.
    Choose(f.RelayModeComboBox, 3);
    Choose(f.RelayFunction_Combobox, 1);
    Choose(f.RelayInverted_ComboBox, 1);
    Choose(f.ErrorIndication_Combobox, 2);
    f.RelayEN_SpinEdit->SetValue(6.5);
    f.RelayDelay_SpinEdit->SetValue(9);
    // Read against the calls above: the current generator mode is digit 2 of P12 and the error
    // indication digit 1; relay mode, function and inversion are digits 1, 2 and 3 of P13. EN goes
    // whole into P14, and the delay into P16 with 1111 in the digit's place.
    const std::vector<std::tuple<int, int, float>> expected = {{12, 2, 0.0f}, {13, 1, 3.0f}, {13, 2, 1.0f},
                                                               {13, 3, 1.0f}, {12, 1, 2.0f}, {14, 0, 6.5f},
                                                               {16, 1111, 9.0f}};
    EXPECT_EQ(changes.Seen, expected);
}

TEST(WVxxxxOutputsFrame, RelayModeTempShowsTheCompensationUnitAtENAndDEN)
{
    TOutputsFrame_WVxxxx f;
    // This unit belongs to the measured value. It labels the current output's two ends in every
    // mode, and EN and DEN when the relay mode is 1.
    f.SetMertekegyseg(QStringLiteral("pH"));
    f.SetTempUnit(QStringLiteral("°C"));
    f.SetRelayMode(1);
    EXPECT_EQ(f.RelayENUnitLabel->text(), QStringLiteral("pH"));
    EXPECT_EQ(f.Unit4mALabel->text(), QStringLiteral("pH"));
    f.SetRelayMode(2);
    EXPECT_EQ(f.RelayENUnitLabel->text(), QStringLiteral("°C"));
    // The new unit must reach the relay labels at once, without the mode being set again.
    f.SetTempUnit(QStringLiteral("°F"));
    EXPECT_EQ(f.RelayENUnitLabel->text(), QStringLiteral("°F"));
    EXPECT_EQ(f.RelayDENUnitLabel->text(), QStringLiteral("°F"));
    EXPECT_EQ(f.Unit20mALabel->text(), QStringLiteral("pH"));
}

// The relay values' unit follows the mode: without a mode (not read, or a digit no line has)
// or without the unit it picks, no unit is shown.
TEST(WVxxxxOutputsFrame, WithoutTheRelayModeOrTheUnitItPicksENAndDENShowNoUnit)
{
    // The rows run on one frame, so each also tests the change from the row before: the last one
    // has to drop the °F shown just before it. Mode 1 takes the measured value's unit and so does
    // not care about an empty temperature unit, while mode 2 has nothing else to show.
    const struct
    {
        int Mode;
        const char *TempUnit, *Shown;
    } cases[] = {{-1, "°C", "-"}, {9, "°C", "-"}, {2, "", "-"}, {1, "", "pH"}, {2, "°F", "°F"}, {-1, "°F", "-"}};
    TOutputsFrame_WVxxxx f;
    f.SetMertekegyseg(QStringLiteral("pH"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Mode) + " " + c.TempUnit);
        f.SetRelayMode(c.Mode);
        // The degree sign takes two bytes in UTF-8; read as Latin-1 it would become two characters
        // and match no label.
        f.SetTempUnit(QString::fromUtf8(c.TempUnit));
        EXPECT_EQ(f.RelayENUnitLabel->text(), QString::fromUtf8(c.Shown));
        EXPECT_EQ(f.RelayDENUnitLabel->text(), QString::fromUtf8(c.Shown));
    }
}

TEST(WVxxxxOptimisationFrame, OnlyManualCompensationEnablesItsUnitAndValue)
{
    std::unique_ptr<TMeasureOptimalizeFrame_WVQ600> f(CreateDeviceFrame<TMeasureOptimalizeFrame_WVQ600>());
    TChanges changes;
    f->SetOnChangeParamValue(changes.Event());
    // Each choice reports digit 1 of P6, which gives the first three entries expected below. Mode
    // 1 is in the middle so that the fields are seen being enabled and then disabled again.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Choose(f->TemperatureCompensationMode_ComboBox, mode);
        EXPECT_EQ(f->CompensationUnit_ComboBox->isEnabled(), mode == 1);
        EXPECT_EQ(f->CompensationValue_SpinEdit->isEnabled(), mode == 1);
    }
    // The loop ends in mode 2 with this list disabled; Choose works on it all the same, and the
    // unit label must still follow.
    Choose(f->CompensationUnit_ComboBox, 1);
    EXPECT_EQ(f->CompensationValueUnitLabel->text(), QStringLiteral("°F"));
    Choose(f->PressureUnit_ComboBox, 2);
    EXPECT_EQ(f->PressureCorrectionUnitLabel->text(), QStringLiteral("kPa"));
    f->SalinityCorrection_SpinEdit->SetValue(1.5);
    // P2 is packed: the compensation unit is its digit 1 and the pressure unit its digit 3. The
    // salinity is a whole value of its own, P23, hence digit 0.
    const std::vector<std::tuple<int, int, float>> expected = {
        {6, 1, 0.0f}, {6, 1, 1.0f}, {6, 1, 2.0f}, {2, 1, 1.0f}, {2, 3, 2.0f}, {23, 0, 1.5f}};
    EXPECT_EQ(changes.Seen, expected);
}

// ---------------------------------------------------------------- programming windows

namespace {

// Opens a member's programming window on a controller without going through the registry or the
// window factory. A test calls Open first, puts values into the parameters with Set, then shows
// them with Fill. W is declared last and is therefore destroyed first, before the fixture whose
// net the controller was added to.
struct WVxxxxPrgWindow : ::testing::Test
{
    TNetFixture Fix{false};
    TDev_HartOstWxxxxx *Controller = nullptr;
    std::unique_ptr<THARTOstWxxxxxPrgWForm> W;

    template <class TCtrl, class TForm> THARTOstWxxxxxPrgWForm *Open(uint16_t aType)
    {
        // Texts with decimals are compared in these tests, so the default locale of the process is
        // set to one with a decimal point.
        QLocale::setDefault(QLocale::c());
        Controller = Fix.Net.AddController<TCtrl>(WVKey(aType));
        W.reset(THARTGenericPrgWForm::Create<TForm>(Controller->Engine(), Holder(), 0));
        return W.get();
    }
    // Valid after Open; before it Controller is null. Item and Set depend on it in the same way.
    TParameterHolder *Holder() const { return Controller->DeviceParameterHolder(); }
    TParameterItem *Item(int aId) const { return Holder()->Parameters()->GetItemByPID(aId); }
    // Stores a value as if the device had supplied it. ValueChangeOK settles the change, and the
    // tests rely on this: after Set and Fill they expect no parameter to be checked for download
    // or upload.
    void Set(int aId, float aValue)
    {
        Item(aId)->SetValue(aValue);
        Item(aId)->ValueChangeOK();
    }
    void Fill() { W->UpdateDeviceAllFields(); }
};

} // namespace

TEST_F(WVxxxxPrgWindow, EachMemberHasItsCaptionsPagesAndFrames)
{
    const struct
    {
        uint16_t Type;
        const char *Member;
    } members[] = {{7, "WVR600"}, {8, "WVB600"}, {9, "WVQ600"}};
    for (const auto &m : members) {
        SCOPED_TRACE(m.Member);
        THARTOstWxxxxxPrgWForm *w = nullptr;
        // The controller and form classes are template arguments and must be known at compile
        // time, so a switch chooses them and not a field of the table.
        switch (m.Type) {
        case 7: w = Open<TDev_HartOstWVR600, THARTOstWVR600PrgWForm>(7); break;
        case 8: w = Open<TDev_HartOstWVB600, THARTOstWVB600PrgWForm>(8); break;
        default: w = Open<TDev_HartOstWVQ600, THARTOstWVQ600PrgWForm>(9); break;
        }
        const QString member = QString::fromLatin1(m.Member);
        // Only the beginning of the title is compared; what the window adds after it is left open.
        EXPECT_EQ(w->windowTitle().left(QStringLiteral("Ostrand %1 - Velmora").arg(member).size()),
                  QStringLiteral("Ostrand %1 - Velmora").arg(member));
        EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(),
                  QStringLiteral("Device (%1 - Velmora)").arg(member));
        EXPECT_EQ(w->ApplicationPage->windowTitle(), QStringLiteral("Application"));
        EXPECT_EQ(w->OutputsPage->windowTitle(), QStringLiteral("Outputs"));
        EXPECT_EQ(w->MeasureOptimalizePage->windowTitle(), QStringLiteral("Measurement optimalization"));
        // Tested in both directions: the WVQ600 must have its own optimisation frame, and the
        // other two must not.
        EXPECT_EQ(dynamic_cast<TMeasureOptimalizeFrame_WVQ600 *>(w->MeasureOptimalizeFrm) != nullptr, m.Type == 9);
        EXPECT_TRUE(w->ProfileModeOn());
        EXPECT_TRUE(w->BasicAdvancedMode());
        // Compared for equality, so a further group added to the download at opening fails here
        // too.
        EXPECT_EQ(w->DownloadSettingATFormShow(),
                  THARTGenericPrgWForm::DwnlSet(t_dwnl_status) | THARTGenericPrgWForm::DwnlSet(t_dwnl_pr_settings));
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        // Destroys this member's window before the next turn of the loop adds another controller
        // and opens its own.
        W.reset();
    }
}

TEST_F(WVxxxxPrgWindow, FillingShowsTheContainersDigitsAndWritesNothing)
{
    auto *w = Open<TDev_HartOstWVQ600, THARTOstWVQ600PrgWForm>(9);
    Set(2, 211);   // digits from the right: °F, mg/l, kPa
    Set(6, 1);     // manual compensation
    Set(7, 77.5f);
    Set(12, 10);   // manual current generator, hold
    Set(13, 112);  // Temp, window comparator, inverted
    Set(14, 3.5f);
    Set(15, 9.0f);
    Set(16, 12);
    Set(20, 5);
    Set(22, 750.0f);
    Set(23, 1.25f);
    Fill();
    // From P2 = 211, digit 2 is 1 and selects mg/l here, which the window also has to pass on to
    // the labels of the outputs frame.
    EXPECT_EQ(w->ApplicationFrm->EngineeringUnits_ItemIndex(), 1);
    EXPECT_EQ(w->ApplicationFrm->Mertekegyseg(), QStringLiteral("mg/l"));
    EXPECT_EQ(w->OutputsFrm->Unit4mALabel->text(), QStringLiteral("mg/l"));
    auto *opt = dynamic_cast<TMeasureOptimalizeFrame_WVQ600 *>(w->MeasureOptimalizeFrm);
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->CompensationUnit_ComboBox->currentIndex(), 1);
    EXPECT_EQ(opt->PressureUnit_ComboBox->currentIndex(), 2);
    EXPECT_EQ(opt->PressureCorrectionUnitLabel->text(), QStringLiteral("kPa"));
    EXPECT_EQ(opt->TemperatureCompensationMode_ComboBox->currentIndex(), 1);
    EXPECT_TRUE(opt->CompensationValue_SpinEdit->isEnabled());
    EXPECT_DOUBLE_EQ(opt->CompensationValue_SpinEdit->Value(), 77.5);
    EXPECT_DOUBLE_EQ(opt->PressureCorrection_SpinEdit->Value(), 750.0);
    EXPECT_DOUBLE_EQ(opt->SalinityCorrection_SpinEdit->Value(), 1.25);
    EXPECT_EQ(opt->DampingTime_SpinEdit->IntegerValue(), 5);
    EXPECT_EQ(w->OutputsFrm->CurrenGeneratorMode_ComboBox->currentIndex(), 1);
    EXPECT_EQ(w->OutputsFrm->RelayModeComboBox->currentIndex(), 2);
    EXPECT_EQ(w->OutputsFrm->RelayFunction_Combobox->currentIndex(), 1);
    EXPECT_EQ(w->OutputsFrm->RelayInverted_ComboBox->currentIndex(), 1);
    // Relay mode 2 takes its unit from the compensation unit, digit 1 of P2, so this label joins
    // the values of two parameters.
    EXPECT_EQ(w->OutputsFrm->RelayENUnitLabel->text(), QStringLiteral("°F"));
    EXPECT_EQ(w->OutputsFrm->RelayDelay_SpinEdit->IntegerValue(), 12);
    // The window comparator with EN 3.5 below DEN 9 gives number 01, by the same order rule as in
    // the frame's own diagram test.
    EXPECT_EQ(w->OutputsFrm->RelayDiagram(), QStringLiteral("WVxxxxReleFunkcio_01"));
    // If filling a widget were taken for a user's edit, the parameters set above would now be
    // marked for sending.
    EXPECT_EQ(Holder()->Parameters()->GetDownloadUploadCheckedNum(), 0);
    EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
}

// Digits no line has (P12 99, P13 999): each list shows the device's digit, marked, not
// blank or another line; the fill marks nothing for Send.
TEST_F(WVxxxxPrgWindow, DigitsNoLineHasShowAsTheDevicesMarked)
{
    auto *w = Open<TDev_HartOstWVB600, THARTOstWVB600PrgWForm>(8);
    Set(12, 99);
    Set(13, 999);
    Fill();
    // Five lists for five digits: the first two show the two 9s of P12, the other three the three
    // 9s of P13.
    for (TMyBaseComboBox *list : {w->OutputsFrm->ErrorIndication_Combobox, w->OutputsFrm->CurrenGeneratorMode_ComboBox,
                                  w->OutputsFrm->RelayModeComboBox, w->OutputsFrm->RelayFunction_Combobox,
                                  w->OutputsFrm->RelayInverted_ComboBox}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // No line is selected, yet the field has text. Checking the index alone could not tell the
        // marked digit from a blank list.
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->FieldText(), QStringLiteral("9"));
    }
    EXPECT_EQ(Holder()->Parameters()->GetDownloadUploadCheckedNum(), 0);
    EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    // A line the next fill has goes in place of the mark.
    Set(12, 11);
    Fill();
    EXPECT_EQ(w->OutputsFrm->ErrorIndication_Combobox->currentIndex(), 1);
    EXPECT_EQ(w->OutputsFrm->ErrorIndication_Combobox->FieldText(), w->OutputsFrm->ErrorIndication_Combobox->itemText(1));
}

TEST_F(WVxxxxPrgWindow, WVR600AndWVB600ShowUnitItemZeroWhateverP02Holds)
{
    auto *w = Open<TDev_HartOstWVR600, THARTOstWVR600PrgWForm>(7);
    Set(2, 31); // digit 2 = 3: no such unit; digit 1 = °F
    Fill();
    EXPECT_EQ(w->ApplicationFrm->EngineeringUnits_ItemIndex(), 0);
    EXPECT_EQ(w->ApplicationFrm->Mertekegyseg(), QStringLiteral("pH"));
    EXPECT_EQ(w->MeasureOptimalizeFrm->CompensationUnit_ComboBox->currentIndex(), 1);
    // The window shows a valid unit but leaves the parameter alone. Writing the shown item back
    // would silently change the device's value on the next send.
    EXPECT_EQ(Item(2)->Value(), 31.0f);
    EXPECT_EQ(Holder()->Parameters()->GetDownloadUploadCheckedNum(), 0);
}

TEST_F(WVxxxxPrgWindow, UserEditsMarkTheirParameterAndTheCompensationUnitFollowsIntoTheRelay)
{
    auto *w = Open<TDev_HartOstWVR600, THARTOstWVR600PrgWForm>(7);
    Set(13, 2); // Temp
    Fill();
    Choose(w->MeasureOptimalizeFrm->TemperatureCompensationMode_ComboBox, 1);
    Choose(w->MeasureOptimalizeFrm->CompensationUnit_ComboBox, 1);
    // The unit is chosen in the optimisation frame and shown in the outputs frame, so it is the
    // window that carries it across.
    EXPECT_EQ(w->OutputsFrm->RelayENUnitLabel->text(), QStringLiteral("°F"));
    EXPECT_EQ(Item(6)->Value(), 1.0f);
    // The edit replaces digit 1 of P2 and the other digits are 0 here, so the whole number reads
    // 1.
    EXPECT_EQ(Item(2)->Value(), 1.0f);
    EXPECT_TRUE(Item(2)->CheckedForDownloadUpload());
    w->OutputsFrm->RelayEN_SpinEdit->SetValue(4.5);
    EXPECT_EQ(Item(14)->Value(), 4.5f);
    EXPECT_TRUE(Item(14)->CheckedForDownloadUpload());
    EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
}

// A read that did not bring the relay mode (P13): a later change of the compensation unit,
// which relabels the relay values, still shows them without a unit.
TEST_F(WVxxxxPrgWindow, TheRelayValuesShowNoUnitWhileTheRelayModeIsNotRead)
{
    auto *w = Open<TDev_HartOstWVR600, THARTOstWVR600PrgWForm>(7);
    Set(2, 0);
    Set(6, 1); // manual compensation
    // Done after the other values are set and before the fill, so the fill finds P13 without a
    // value and gives the outputs frame no mode.
    MarkParameterNotRead(*Item(13), QString());
    Fill();
    EXPECT_EQ(w->OutputsFrm->RelayENUnitLabel->text(), QStringLiteral("-"));
    Choose(w->MeasureOptimalizeFrm->CompensationUnit_ComboBox, 1);
    EXPECT_EQ(Item(2)->Value(), 1.0f);
    // The new °F has reached the outputs frame, but no mode picks it, so the labels must not
    // change. This is the frame test's case of mode -1 with °F, now along the window's own path.
    EXPECT_EQ(w->OutputsFrm->RelayENUnitLabel->text(), QStringLiteral("-"));
    EXPECT_EQ(w->OutputsFrm->RelayDENUnitLabel->text(), QStringLiteral("-"));
}

// The WVQ600's two corrections each go into their own parameter, the pressure into P22
// and the salinity into P23, and leave the other as it was.
TEST_F(WVxxxxPrgWindow, EachWVQ600CorrectionEditGoesIntoItsOwnParameter)
{
    auto *w = Open<TDev_HartOstWVQ600, THARTOstWVQ600PrgWForm>(9);
    Set(22, 760.0f);
    Set(23, 0.5f);
    Fill();
    auto *opt = dynamic_cast<TMeasureOptimalizeFrame_WVQ600 *>(w->MeasureOptimalizeFrm);
    ASSERT_NE(opt, nullptr);
    // The order of the rows matters: the second row expects the 745.5 that the first one wrote to
    // P22, not the 760 set at the start. The numbers have exact float values, so plain equality is
    // enough.
    const struct
    {
        const char *Name;
        TMySpinEdit *Edit;
        int Param;
        float Value;
        int Other;
        float OtherValue;
    } edits[] = {
        {"pressure", opt->PressureCorrection_SpinEdit, 22, 745.5f, 23, 0.5f},
        {"salinity", opt->SalinityCorrection_SpinEdit, 23, 2.25f, 22, 745.5f},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.Name);
        // Taken before the edit because the expected mark differs by row: when the salinity is
        // edited, the pressure is already marked from the row before and has to stay so.
        const bool otherMarked = Item(e.Other)->CheckedForDownloadUpload();
        e.Edit->SetValue(e.Value);
        EXPECT_EQ(Item(e.Param)->Value(), e.Value);
        EXPECT_TRUE(Item(e.Param)->CheckedForDownloadUpload());
        EXPECT_EQ(Item(e.Other)->Value(), e.OtherValue);
        EXPECT_EQ(Item(e.Other)->CheckedForDownloadUpload(), otherMarked);
    }
}

TEST_F(WVxxxxPrgWindow, HardwareCodeDigitTwoShowsTheRelayGroupFor1And3)
{
    auto *w = Open<TDev_HartOstWVB600, THARTOstWVB600PrgWForm>(8);
    w->show();
    // The second digit from the right decides: 1 in 1310 and 3 in 1330 show the group, while 2, 0
    // and 5 hide it. The codes alternate at first so that the group is shown again after having
    // been hidden.
    for (const auto &[code, shown] : std::vector<std::pair<float, bool>>{
             {1310, true}, {1320, false}, {1330, true}, {1300, false}, {1350, false}}) {
        SCOPED_TRACE(code);
        // No fill follows: the window must react to the change of the parameter itself.
        Item(98)->SetValue(code);
        // isHidden tells whether the group itself was hidden. isVisible would also be false when
        // the page that holds it is not the one in front.
        EXPECT_EQ(!w->OutputsFrm->RelayGroupBox->isHidden(), shown);
    }
    w->hide();
}

// ---------------------------------------------------------------- measurement, trend, status

TEST(WVxxxxMeasWindow, ShowsPVTemperatureErrorModeAndRelay)
{
    TNetFixture fix(false);
    TUiRegistration ui;
    QLocale::setDefault(QLocale::c());
    auto *c = fix.Net.AddController<TDev_HartOstWVQ600>(WVKey(9));
    auto *w = dynamic_cast<THARTOstWxxxxxMeasWForm *>(c->ShowDevMeasWin(0, 0, 360, 320));
    ASSERT_NE(w, nullptr);
    // The engine's own block is filled by hand here, so no polling is needed; the window shows the
    // values once it is told to update.
    THART_OstWxxxxxMeasBlock *b = c->Engine()->GetMeasBlock();
    b->SetPVUnitANDUnitCode(QStringLiteral("%"), 57);
    // Chosen to show the rounding: 82.456 appears as 82.46 with two decimals, and the temperature
    // 12.54 below as 12.5 with one.
    b->SetPV(82.456f);
    b->SetCurrent(12.5f);
    b->SetTempUnitANDUnitCode(QStringLiteral("°C"), 32);
    b->SetTempValue(12.54f);
    // The first word holds the errors and the second the status bits. 0x0200 is error bit 9, which
    // the window must show as Err5 with its full explanation.
    b->SetES(THART_ERRSTAT{0x0200, 0x0080});
    w->UpdateMeasValueInWindow();
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("82.46 %"));
    EXPECT_EQ(w->CurrentValueStaticText->text(), QStringLiteral("12.50 mA"));
    EXPECT_EQ(w->TemperatureValue_StaticText->text(), QStringLiteral("12.5 °C"));
    EXPECT_EQ(w->ERStatusStaticText->text(),
              QStringLiteral("Sens. Service (Err5) -> Sensor slope and offset are out of tolerance limit"));
    EXPECT_EQ(w->ERStatusStaticText->toolTip(), w->ERStatusStaticText->text());
    EXPECT_EQ(w->MeasurementModeStaticText->text(), QStringLiteral("Dissolved oxygen measurement"));
    // No relay state before the device's hardware code tells there is a relay.
    EXPECT_FALSE(w->RelayBoxOn());
    b->SetRelayPresentState(true);
    w->UpdateMeasValueInWindow();
    EXPECT_TRUE(w->RelayBoxOn());
    EXPECT_EQ(w->RelayStateLabel->text(), b->GetRelayStateInStr());
    if (const QString f = Shot(QStringLiteral("wvxxxx_meas_window.png")); !f.isEmpty())
        w->grab().save(f);
    // The controller opened the window, so it is closed through the controller and not deleted
    // here.
    c->CloseDevMeasWin();
}

// The relay group takes its room when it comes and gives it back when it goes: the
// window fits its content, with no gap where the group was.
TEST(WVxxxxMeasWindow, AHiddenRelayGroupLeavesNoGap)
{
    TNetFixture fix(false);
    TUiRegistration ui;
    auto *c = fix.Net.AddController<TDev_HartOstWVQ600>(WVKey(9));
    auto *w = dynamic_cast<THARTOstWxxxxxMeasWForm *>(c->ShowDevMeasWin(0, 0, 360, 320));
    ASSERT_NE(w, nullptr);
    // The window has to be on screen, as isVisible is false for a child of a hidden window and the
    // height is to be that of a live layout.
    w->show();
    THART_OstWxxxxxMeasBlock *b = c->Engine()->GetMeasBlock();
    // The group comes and goes twice, so a height that grows but does not shrink back is caught,
    // as is one that drifts with each change.
    for (bool relay : {true, false, true, false}) {
        SCOPED_TRACE(relay);
        // The relay's presence comes with the error and status words.
        b->BeginUpdate();
        // The presence flag and the error and status words are set between BeginUpdate and
        // EndUpdate as one change. The words are written back unchanged.
        b->SetRelayPresentState(relay);
        b->SetES(b->GetES());
        b->EndUpdate();
        w->UpdateMeasValueInWindow();
        // Qt carries out layout changes through posted events, so without this the height below
        // could still be that of the previous turn.
        QCoreApplication::processEvents();
        EXPECT_EQ(w->RelayGroupBox->isVisible(), relay);
        EXPECT_EQ(w->height(), w->sizeHint().height());
    }
    c->CloseDevMeasWin();
}

TEST(WVxxxxTrendWindow, TheTemperatureSeriesIsBlueOnItsOwnAxisAndStartsSwitchedOff)
{
    TNetFixture fix(false);
    TUiRegistration ui;
    auto *c = fix.Net.AddController<TDev_HartOstWVR600>(WVKey(7));
    std::unique_ptr<THARTOstWxxxxxTrendWindow> w(
        NewObject<THARTOstWxxxxxTrendWindow>(c->Engine(), 0, 0));
    TChart *chart = w->TrendChart();
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Increment(), 0.01);
    EXPECT_EQ(w->Series_PV()->ValueFormat(), QStringLiteral("#.##"));
    TChartSeries *temp = chart->SeriesByName(QStringLiteral("Series_Temp"));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->Title(), QStringLiteral("Temperature"));
    EXPECT_EQ(temp->Color(), clBlue);
    EXPECT_FALSE(temp->Active());
    EXPECT_EQ(temp->ValueFormat(), QStringLiteral("#.###"));
    // Becomes true only if an axis of that name exists and has the right title; a missing axis and
    // a wrong title both fail the check after the loop.
    bool axis = false;
    for (TChartAxis *a : chart->AllAxes())
        if (auto *named = dynamic_cast<TChartAxisWName *>(a); named && named->AxisName() == QStringLiteral("Temp_Axis"))
            axis = named->Title() == QStringLiteral("Temperature");
    EXPECT_TRUE(axis);
}

TEST(WVxxxxStatusWindow, StatusBitsAreLimeAndErrorBitsFollowTheTable)
{
    TNetFixture fix(false);
    TUiRegistration ui;
    IDevStatusWindow *made = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins,
                                                     TDev_HartOstWxxxxx::StatusWindowName(),
                                                     static_cast<QObject *>(&fix.Net), 0, 0);
    // A window of another class makes the cast give null, which the assertion catches. Otherwise
    // the form is owned here and destroyed before the net it was created with.
    std::unique_ptr<TOstWxxxxxDeviceStatusANDErrorForm> owned(dynamic_cast<TOstWxxxxxDeviceStatusANDErrorForm *>(made));
    ASSERT_NE(owned, nullptr);
    // Indexed by bit number: bits 0 to 7, 10 and 15 are red, bit 8 has no colour, and bits 9 and
    // 11 to 14 are yellow.
    const TColor errors[16] = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,    clRed,    clRed,
                               clNone,   clYellow, clRed,    clYellow, clYellow, clYellow, clYellow, clRed};
    for (int bit = 0; bit < 16; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(owned->FDeviceStatusArrayColor[size_t(bit)], clLime);
        EXPECT_EQ(owned->FDeviceErrorArrayColor[size_t(bit)], errors[bit]);
    }
    // 0x0301 sets error bits 0, 8 and 9, and 0x0010 sets status bit 4. That gives one red, one
    // yellow and one uncoloured error, and one lime status line.
    owned->ShowDeviceStatusAndErrors(THART_ERRSTAT{0x0301, 0x0010});
    EXPECT_EQ(owned->ErrorList()->PaintedColor(0), clRed);
    EXPECT_EQ(owned->ErrorList()->PaintedColor(9), clYellow);
    // Bit 8 is set in the word, but its colour in the table is clNone, so it must stay unpainted.
    EXPECT_EQ(owned->ErrorList()->PaintedColor(8), clNone);
    EXPECT_EQ(owned->StatusList()->PaintedColor(4), clLime);
    if (const QString f = Shot(QStringLiteral("wvxxxx_status_window.png")); !f.isEmpty())
        owned->grab().save(f);
}

TEST(WVxxxxTrendWindow, PointsOnlyInAnsweredPollingCyclesAndAnInvalidPVStillAddsItsPoint)
{
    TNetFixture f(false);
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(ApplyHartSimPersonality(f.Sim, QStringLiteral("wvxxxx")));
    // The personality serves the whole family, so the type and the ID are set to those of the
    // controller's key; the simulator then stands for the very device the controller addresses.
    f.Sim.DeviceType = 7;
    f.Sim.DeviceID = WVKey(7).DevID;
    f.Sim.Variables[0].Value = 6.875f;
    TUiRegistration ui;
    auto *c = f.Net.AddController<TDev_HartOstWVR600>(WVKey(7));
    // Passes each polling state on to the trend window of the device concerned. A device without
    // such a window is skipped, as the cast then gives null.
    f.Net.SetOnPollingProgress([&f](QObject *, int32_t dev, int32_t, int32_t state) {
        if (auto *w = dynamic_cast<TGenTrendWindow *>(f.Net.GetDevice_(uint8_t(dev))->DeviceTrendWin()))
            w->UpdateMeasValues(int(state));
    });
    f.Net.ShowDeviceTrendAblak(0);
    auto *w = dynamic_cast<THARTOstWxxxxxTrendWindow *>(c->DeviceTrendWin());
    ASSERT_NE(w, nullptr);
    TChart *chart = w->TrendChart();
    ASSERT_EQ(chart->CustomAxisCount(), 1);
    EXPECT_EQ(chart->CustomAxis(0)->PositionPixels(), -55);
    // Series 2 is the temperature; it is drawn against the axis of its own and not the one of the
    // primary value.
    EXPECT_EQ(chart->Series(2)->VertAxis(), chart->CustomAxis(0));

    w->UpdateMeasValues(12); // not polling: nothing
    EXPECT_EQ(chart->Series(0)->Count(), 0);
    // Waits for the line to become idle only if the cycle could be started, and is false if either
    // step fails, so the point counts below are read after a finished cycle.
    auto cycle = [&f] { return f.Net.DevicePollingOn_ONECycle() && f.WaitIdle(5000); };
    ASSERT_TRUE(cycle());
    // A cycle reports several states to the window, yet each series must gain exactly one point
    // from it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chart->Series(i)->Count(), 1) << i;
    EXPECT_EQ(w->PrimaryValueStaticText->text(), QStringLiteral("6.88 pH (pH)"));
    EXPECT_EQ(chart->Series(2)->YValue(0), 25.0);
    EXPECT_TRUE(w->TemperatureValue_StaticText->text().startsWith(QStringLiteral("25.0 ")));
    // A NaN as the primary value still gives an answered cycle: the series grows from one point to
    // two, while the text field says that the value is not valid.
    f.Sim.Variables[0].Value = std::nanf("");
    ASSERT_TRUE(cycle());
    EXPECT_EQ(chart->Series(0)->Count(), 2);
    EXPECT_EQ(w->PrimaryValueStaticText->text(), THARTOstWxxxxxTrendWindow::NotValidText());
    // Polling is stopped and the line left to settle before the locals go, so that no progress
    // call comes in while the fixture is being taken down.
    f.Net.DevicesPollingStop();
    f.WaitIdle();
}
