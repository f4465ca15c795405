// The ML400: its engine and block without a line, its controller from the registry and
// the offline viewer, its programming window's pages and its status window.

#include "../DeviceRegistryGuard.h"

#include "HartNetworkTestUtil.h"
#include "HartOstTestUtil.h"

#include "Colors.h"
#include "DevHartOstML400.h"
#include "DevHartWindows.h"
#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceRegistry.h"
#include "HARTOstML400.h"
#include "HARTOstML400Windows.h"
#include "ML400Devices.h"
#include "ML400UiWindows.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"
#include "VMTContainer.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace hartnettest;
using hartosttest::OstMember;

namespace {

// One key serves both the registry lookup and the window fixture, so the two kinds of test work on
// the same device.
TDevice ML400Key() { return TDevice{true, 1, 0x000401, 151, 5, 1, 5}; }

// QComboBox does not emit activated when the index is changed from code, so it is sent here. The
// index is set first, so that a slot reading the current index already sees the new choice.
void UserPicks(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

// Registers the ML400 for one test and puts back what was registered before.
struct TRegisteredML400 : devicetest::TRegistrationGuard
{
    // The guard is a base class, so its constructor runs before these registrations and its
    // destructor after everything else in the object. That order lets it deal with the earlier
    // state.
    TRegisteredML400() : TRegistrationGuard({QStringLiteral("TDev_HartOstML400")})
    {
        RegisterML400Devices();
        RegisterML400UiWindows();
    }
};

} // namespace

// ---------------------------------------------------------------- engine and block

TEST(ML400Engine, ItIsType5WithItsBlockAndReads128Then129)
{
    auto e = OstMember<THART_OstML400>();
    EXPECT_EQ(e->DeviceIdentData()->TypeID(), 5);
    EXPECT_EQ(e->GetClassName(), QStringLiteral("HART_OstML400"));
    EXPECT_EQ(e->FP00NumberID, 0);
    EXPECT_TRUE(e->DeviceIsSupportedWriteDevIDCmd140());
    EXPECT_NE(e->GetMeasBlock(), nullptr);
    e->PrepareMeasBatch();
    ASSERT_EQ(e->BatchList().size(), 2u);
    std::vector<int> commands;
    for (const auto &step : e->BatchList()) {
        // The step is called directly, and its command number is taken from FCmdTransmitted
        // straight away, because the next step overwrites it. The order in the vector is therefore
        // the order of the batch: 128, then 129.
        ASSERT_TRUE(step.QueryFnc());
        commands.push_back(e->FCmdTransmitted);
    }
    EXPECT_EQ(commands, (std::vector<int>{128, 129}));
}

TEST(ML400Engine, TheBlockTellsModeZeroAsRelativeAndItsErrorTexts)
{
    THART_OstML400MeasBlock block;
    // Loads the block with an error word and a status word, then returns the long and the short
    // text. The block keeps the words, so a mode check further down sees the status of the latest
    // call.
    const auto texts = [&block](uint16_t aError, uint16_t aStatus = 0) {
        THART_ERRSTAT es;
        es.error = aError;
        es.status = aStatus;
        block.SetES(es);
        return std::make_pair(block.GetStatusStateInStr(), block.GetShortStatusStateInStr());
    };
    // Without an error the long text is "Ok" but the short one is empty.
    EXPECT_EQ(texts(0), std::make_pair(QStringLiteral("Ok"), QString()));
    EXPECT_EQ(block.GetModeStateInStr(), QStringLiteral("Relativ %"));
    EXPECT_EQ(block.GetShortModeStateInStr(), QStringLiteral("Rel%"));
    EXPECT_EQ(texts(0x2000),
              std::make_pair(QStringLiteral("unCAL -> Incorrect programming (or teaching) of the max and min levels"),
                             QStringLiteral("unCAL")));
    // 0x0400 is bit 10, which has no text. The result is empty and not "Ok", because the error
    // word is not zero.
    EXPECT_EQ(texts(0x0400), std::make_pair(QString(), QString()));
    EXPECT_EQ(texts(0x0004).first, QStringLiteral("Err16 -> Incorrect checksum (EEPROM CRC error)"));
    // Besides bit 12 (0x1000), this call passes status 1, which is why the mode below reads
    // "Level" while with status 0 it read "Relativ %".
    EXPECT_EQ(texts(0x1000, 1).first, QStringLiteral("Pt. Err. -> Pt. Error"));
    EXPECT_EQ(block.GetModeStateInStr(), QStringLiteral("Level"));
}

// ---------------------------------------------------------------- controller

TEST(ML400Controller, TheRegistryRowAndTheOfflineViewerGiveTheML400WithItsWholeList)
{
    // Registration has to come before the lookup by key. Being declared first, this object is also
    // destroyed last, after the controller and the network.
    TRegisteredML400 registered;
    TNetFixture fix(false);
    // The controller is built with a pointer to the network, so it is declared after the fixture
    // and deleted before it.
    std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(ML400Key(), &fix.Net, 0, 0));
    auto *ml = dynamic_cast<TDev_HartOstML400 *>(c.get());
    ASSERT_NE(ml, nullptr);
    ASSERT_NE(ml->Engine(), nullptr);
    EXPECT_EQ(c->GetClassName(), QStringLiteral("OstML400_Device"));
    EXPECT_EQ(c->GetParameterListResName(), QStringLiteral("DevOstML400_ParameterList"));
    const TParameterItems *items = c->DeviceParameterHolder()->Parameters();
    // The count and the loop work together: 21 items in the list and 21 different numbers found
    // leave no room for an unexpected parameter.
    EXPECT_EQ(items->Count(), 21);
    for (int p : {0, 1, 2, 3, 5, 6, 10, 11, 12, 20, 32, 40, 41, 42, 43, 44, 45, 47, 96, 97, 98})
        EXPECT_NE(items->GetItemByPID(uint16_t(p)), nullptr) << p;

    TScriptedDialogService dialogs;
    std::unique_ptr<TDeviceParameterEditorViewerForm> viewer(NewObject<TDeviceParameterEditorViewerForm>());
    const int index = int(viewer->DeviceType_ComboBox->Items().indexOf(QStringLiteral("ML400=5")));
    // indexOf gives -1 when the entry is missing. Stopping here keeps that value from being
    // selected.
    ASSERT_GE(index, 0);
    viewer->DeviceType_ComboBox->SetItemIndex(index);
    emit viewer->DeviceType_ComboBox->activated(index);
    viewer->ApplyGomb->click();
    EXPECT_NE(dynamic_cast<TDev_HartOstML400 *>(viewer->Device()), nullptr);
    EXPECT_EQ(viewer->Device()->DeviceParameterHolder()->Parameters()->Count(), 21);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// ---------------------------------------------------------------- programming window

namespace {

// Member order matters. The window uses the controller's engine and parameter holder, so it is
// declared last and destroyed first, followed by the network and then the registration. Controller
// is a plain pointer that this struct does not delete.
struct TML400Window
{
    TRegisteredML400 Registered;
    TNetFixture Fix{false};
    TDev_HartOstML400 *Controller = nullptr;
    std::unique_ptr<THARTOstML400PrgWForm> Owned;

    TML400Window()
    {
        Controller = Fix.Net.AddController<TDev_HartOstML400>(ML400Key());
        Owned.reset(THARTGenericPrgWForm::Create<THARTOstML400PrgWForm>(Controller->Engine(),
                                                                        Controller->DeviceParameterHolder(), 0));
    }
    THARTOstML400PrgWForm *W() const { return Owned.get(); }
    TParameterItems *Items() const { return Controller->DeviceParameterHolder()->Parameters(); }
    // Digit 0 stands for the whole value, so {0, 10} stores 10 and {5, 0.5f} stores 0.5. Writing
    // to the holder does not go through the widgets, so the window is refreshed once after the
    // last value.
    void Fill(std::initializer_list<std::pair<uint16_t, float>> aValues)
    {
        for (const auto &[p, v] : aValues)
            EXPECT_TRUE(Items()->SetPValueATDigit(p, 0, v)) << p;
        W()->UpdateDeviceAllFields();
    }
};

} // namespace

TEST(ML400PrgWForm, ItsTextsAndPages)
{
    TML400Window f;
    EXPECT_EQ(f.W()->windowTitle(), QStringLiteral("Ostrand - ML400 TOLMARIS"));
    EXPECT_EQ(f.W()->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), QStringLiteral("Device (ML400 - TOLMARIS)"));
    EXPECT_EQ(f.W()->DeviceInfoBox()->DeviceName(), QStringLiteral("ML400 - TOLMARIS"));
    EXPECT_EQ(f.W()->BasicPages().size(), 6);
}

TEST(ML400PrgWForm, TheErrorIndicationShowsDigitMinusOneAndWritesIndexPlusOne)
{
    TML400Window f;
    // Parameter 12 holds 2, and 2 - 1 = 1 is the index of "22mA". In the other direction, index 0
    // is written as 0 + 1 = 1.
    f.Fill({{12, 2}});
    QComboBox *list = f.W()->ML400OutputsFrm()->ErrorIndication_Combobox;
    EXPECT_EQ(list->currentText(), QStringLiteral("22mA"));
    EXPECT_EQ(list->count(), 2);
    UserPicks(list, 0); // "3.8mA"
    EXPECT_EQ(f.Items()->GetPValueATDigitInteger(12, 1), 1);
    // The window is not shown in this test, so isVisible would be false for any field. isVisibleTo
    // tells whether the field would appear if its frame were shown.
    EXPECT_FALSE(f.W()->ML400OutputsFrm()->FixOutputCurrentValue_SpinEdit->isVisibleTo(f.W()->ML400OutputsFrm()));
}

TEST(ML400PrgWForm, EachModeSetsItsOutputsAndLinearisationUnits)
{
    TML400Window f;
    f.Fill({{0, 10}, {1, 1}}); // metric, "cm", level
    TVMTHolder *vmt = f.Controller->Engine()->VMT_Table();
    EXPECT_EQ(f.W()->OutputsFrm()->GetMertekegyseg(), QStringLiteral("cm"));
    EXPECT_EQ(vmt->InputDimStr(), QStringLiteral("cm"));
    // The combo index equals the mode number. The window starts in mode 1, so that case comes
    // last: by then the unit has been "%" and "m3", and "cm" has to be set again to pass.
    const struct
    {
        int Mode;
        const char *Outputs;
    } cases[] = {{0, "%"}, {2, "%"}, {4, "%"}, {3, "m3"}, {1, "cm"}};
    for (const auto &c : cases) {
        UserPicks(f.W()->MeasureConfigFrm()->MeasurementMode_ComboBox(), c.Mode);
        EXPECT_EQ(f.W()->OutputsFrm()->GetMertekegyseg(), QString::fromLatin1(c.Outputs)) << c.Mode;
    }
    // The linearisation table is checked after the final pick, mode 1. Its output unit reads "m3"
    // even though the outputs page is back at "cm", so the two must not be assumed equal.
    EXPECT_EQ(vmt->OutputDimStr(), QStringLiteral("m3"));
    EXPECT_EQ(f.W()->MeasureConfigFrm()->MeasurementMode_ComboBox()->itemText(0), QStringLiteral("Relative %"));
}

TEST(ML400PrgWForm, DampingWritesTheListIndexAndTheVolumeUnitIsReadFromP2)
{
    TML400Window f;
    // Mode 3 takes its unit from parameter 2, where 10 gives "litre". Damping is stored as the
    // plain list index: 4 shows "30 sec", and picking index 7 writes 7, with no shift by one as in
    // the error indication.
    f.Fill({{1, 3}, {2, 10}, {20, 4}, {5, 0.5f}, {6, 2.5f}});
    EXPECT_EQ(f.W()->MeasureConfigFrm()->MeasurementUnit_Combobox()->currentText(), QStringLiteral("litre"));
    EXPECT_EQ(f.W()->ML400OptimalizeFrm()->Damping_ComboBox->currentText(), QStringLiteral("30 sec"));
    EXPECT_FLOAT_EQ(f.W()->ML400ConfigFrm()->P6_Value(), 2.5f);
    EXPECT_EQ(f.W()->ApplicationFrm()->OperatingMode_ItemIndex(), 0);
    UserPicks(f.W()->ML400OptimalizeFrm()->Damping_ComboBox, 7); // "300 sec"
    EXPECT_FLOAT_EQ(float(f.Items()->GetItemByPID(20)->Value()), 7.0f);
}

TEST(ML400PrgWForm, TheOperatingRangeFieldsShowP5AndP6AndEachEditChangesItsOwn)
{
    TML400Window f;
    f.Fill({{5, 0.5f}, {6, 2.5f}});
    TMeasureConfigFrame_ML400 *range = f.W()->ML400ConfigFrm();
    // 0.5 and 2.5 are exact in binary, so passing through float adds no rounding and the
    // comparison as double holds.
    EXPECT_DOUBLE_EQ(range->P5_SpinEdit()->Value(), 0.5);
    EXPECT_DOUBLE_EQ(range->P6_SpinEdit()->Value(), 2.5);

    const auto value = [&f](uint16_t aParam) { return float(f.Items()->GetItemByPID(aParam)->Value()); };
    // Setting the spin box value is enough to change the parameter; no extra signal is sent as for
    // the combo boxes. Both parameters are read after each edit, and the values all differ, so
    // crossed fields would show up.
    range->P6_SpinEdit()->SetValue(3.0);
    EXPECT_FLOAT_EQ(value(6), 3.0f);
    EXPECT_FLOAT_EQ(value(5), 0.5f);
    range->P5_SpinEdit()->SetValue(0.25);
    EXPECT_FLOAT_EQ(value(5), 0.25f);
    EXPECT_FLOAT_EQ(value(6), 3.0f);
}

// ---------------------------------------------------------------- status window

TEST(ML400StatusWindow, ItsBitNamesAndColours)
{
    TRegisteredML400 registered;
    TOstML400DeviceStatusANDErrorForm form(nullptr, 0, 0);
    // The form is built directly on the stack, so this second construction step is called here by
    // hand before the lists are used.
    form.AfterConstruction();
    const QStringList errors = TOstML400DeviceStatusANDErrorForm::ErrorBitNames();
    // One name for each bit of the 16-bit error word. The size is asserted first because the next
    // line indexes entry 13.
    ASSERT_EQ(errors.size(), 16);
    EXPECT_EQ(errors[13], QStringLiteral("Uncal (Incorrect programming (or teaching) of the max. and min. levels)"));
    // The position in the list is the bit number, so unused bits need a placeholder. Without the
    // one at bit 7, "Device is locked by USC" would slide from bit 8 to bit 7.
    const QString none = QStringLiteral("-");
    const QStringList status = {QStringLiteral("Calc. Mode 0"),
                                QStringLiteral("Calc. Mode 1"),
                                QStringLiteral("Calc. Mode 2"),
                                QStringLiteral("Manual Programming mode"),
                                QStringLiteral("Remote Programming mode"),
                                QStringLiteral("Simulation mode is active"),
                                QStringLiteral("User Secrect Code is present"),
                                none,
                                QStringLiteral("Device is locked by USC"),
                                QStringLiteral("Factory Locked"),
                                none, none, none, none, none, none};
    EXPECT_EQ(TOstML400DeviceStatusANDErrorForm::StatusBitNames(), status);
    // Pairs an error bit with the colour expected when it is set. clNone marks bits that get no
    // colour of their own, such as bit 10.
    const struct
    {
        int Bit;
        TColor Colour;
    } cases[] = {{0, clRed}, {8, clRed}, {9, clYellow}, {10, clNone}, {11, clNone}, {12, clYellow}, {13, clRed},
                 {14, clRed}, {15, clNone}};
    for (const auto &c : cases) {
        THART_ERRSTAT word;
        word.status = 0x0001;
        // Sets a single bit per pass, for example 1 << 13 = 0x2000 for "Uncal". The same form is
        // reused, so each call also has to replace what the previous word left behind.
        word.error = uint16_t(1u << c.Bit);
        form.ShowDeviceStatusAndErrors(word);
        EXPECT_EQ(form.ErrorList()->PaintedColor(c.Bit), c.Colour) << c.Bit;
        // Status bit 0 is set in every pass and must stay lime whatever the error bit is, so the
        // two lists are coloured independently.
        EXPECT_EQ(form.StatusList()->PaintedColor(0), clLime);
    }
}

// Grabs of the window's pages for a look by eye (only with VERIMO_SHOT_DIR set).
TEST(ML400PrgWForm, ThePagesCanBeGrabbedForALookByEye)
{
    const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
    // The skip leaves the test before the window is built, so a normal run reports it as skipped
    // rather than passed.
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_SHOT_DIR not set";
    TML400Window f;
    f.Fill({{0, 0}, {1, 3}, {12, 2}, {20, 7}});
    // The window is not shown, so it gets a fixed size here to give the pictures a usable layout.
    f.W()->resize(900, 600);
    for (int i = 0; i < f.W()->BasicPages().size(); ++i) {
        f.W()->SelectTreeItem(i + 2); // after the device and its identification
        // Lets pending events, such as layout and repaint requests after the page change, run
        // before the grab.
        QCoreApplication::processEvents();
        // The file number is the page index without the offset of 2, so the first picture is
        // ml400-prg-0.png. save returns false when the file cannot be written, which fails the
        // test.
        EXPECT_TRUE(f.W()->grab().save(dir + QStringLiteral("/ml400-prg-%1.png").arg(i)));
    }
}
