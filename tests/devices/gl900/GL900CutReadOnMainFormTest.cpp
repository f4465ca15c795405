// The GL900 programming window after a first read the device cut by falling silent: early
// (after three answers), in the middle and near the end of the read. Whatever the read
// brought or left out, nothing is counted changed: no parameter is ticked, marked for a
// Send or drawn bold in the list, Send and the list's Send and Save stay off, and closing
// the window without an edit asks nothing and writes nothing to the device. After every
// read, cut or whole, in the first window as in later ones, its pages show "-" for every
// parameter the list shows not read (the calibration page no read asks, a parameter the
// device did not report), whatever the page model's own rules moved or the window copied
// in from the list, and the custom unit's name the list holds.

#include "MainFormOnSimRows.h"
#include "../echo_common/EchoPrgWindowTestFixture.h"

#include "DevHartOstGL900.h"
#include "GL900Frames.h"
#include "GL900PrgWindows.h"
#include "HartSimMaker.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "ParameterListRows.h"
#include "ParameterSaveAndLoaders.h"
#include "Parameters_frame.h"
#include "RealParamItems.h"

#include <QPushButton>

#include <atomic>
#include <map>
#include <memory>

namespace gl900cutreadonmainformtest {

constexpr int GL900Row = 0;

// The commands that change what the device holds: the universal writes and the maker's
// parameter, page table, reset and password writes.
constexpr int WriteCommands[] = {6, 17, 18, 19, 22, 34, 35, 36, 37, 38, 40, 41, 42, 43, 44, 45, 46, 47,
                                 49, 53, 59, 79, 132, 135, 137, 145, 191};

struct GL900CutReadOnMainForm : mainformsim::TMainFormOnSimRows
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL900_EXAMPLE_FILE)));
        Create();
        AddNetwork();
        DetectAll(1);
        ASSERT_TRUE(Idle(30000));
        ASSERT_NE(dynamic_cast<TDev_HARTOstGL900 *>(Controller(GL900Row)), nullptr);
    }

    // From now on the device answers aAnswered requests, then falls silent; aAnswered 0:
    // it answers all, counted in aCount.
    void CutAfter(int aAnswered, std::shared_ptr<std::atomic<int>> aCount)
    {
        Sim.SetFaultScript([aAnswered, aCount](int aIndex, const THARTFrame &, int) -> std::optional<THartSimFault> {
            if (aIndex != GL900Row || ++*aCount <= aAnswered || aAnswered == 0)
                return std::nullopt;
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
    }

    int Writes()
    {
        int writes = 0;
        for (const int command : WriteCommands)
            writes += Asked(GL900Row, command);
        return writes;
    }

    // Nothing counted changed, ticked, marked or bold; nothing to send or save.
    static void ExpectNothingChanged(THARTOstGL900PrgWForm *w)
    {
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_FALSE(w->ParameterItemChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());
        const TParameterItems *items = w->ParameterHolder()->Parameters();
        for (int32_t i = 0; i < items->Count(); ++i) {
            const TParameterItem *item = items->Items(i);
            EXPECT_FALSE(item->Checked()) << "P" << item->ParameterNumberID() << " ticked";
            EXPECT_FALSE(item->CheckedForDownloadUpload()) << "P" << item->ParameterNumberID() << " marked for a Send";
            EXPECT_FALSE(item->ValueChanged()) << "P" << item->ParameterNumberID() << " counted changed";
        }
        TRealParamItems *records = w->ParameterHolderV3()->Parameters()->RealParameterItems();
        for (int32_t i = 0; i < records->Count(); ++i) {
            const TRealParamItem *record = records->GetItem(i);
            EXPECT_FALSE(record->UplDwnChecked()) << "page record of P" << record->ParameterNumberID() << " marked";
        }
        TParameters_Frame *list = w->ParametersFrame();
        for (const TParameterListRow *row : list->Rows()) {
            EXPECT_NE(row->checkState(0), Qt::Checked) << "list row P" << row->Number() << " ticked";
            EXPECT_TRUE(row->ChangedMark().isEmpty()) << "list row P" << row->Number() << " drawn changed (bold)";
            if (const TParameterItem *item = items->GetItemByPID(row->Number()); item && ParameterValueNotRead(*item)) {
                EXPECT_EQ(row->text(1), QStringLiteral("-")) << "list row P" << row->Number() << " not read";
            }
        }
        EXPECT_FALSE(list->ParameterekKuldesGomb->isEnabled());
        EXPECT_FALSE(list->SaveParamterersToFileGomb->isEnabled());
    }

    // Every page item and row of a parameter the list shows not read is not read and shows
    // "-", and every row of a read one shows a value; the custom unit's name is the list's.
    static void ExpectPagesShowWhatWasRead(THARTOstGL900PrgWForm *w)
    {
        const TParameterItems *flat = w->ParameterHolder()->Parameters();
        TParameterItemsPHV3 *items = w->ParameterHolderV3()->Parameters();
        for (int32_t i = 0; i < items->Count(); ++i) {
            const TBaseParamItem *item = items->GetItem(i);
            const TParameterItem *parameter = flat->GetItemByPID(item->ParameterNumberID());
            if (parameter && ParameterValueNotRead(*parameter)) {
                EXPECT_TRUE(item->ValueNotRead())
                    << "page item " << item->ParameterID() << " of P" << item->ParameterNumberID()
                    << " holds a value though not read: " << item->ValueInStr().toStdString();
            }
        }
        echoprgwindowtest::ExpectRowsShowWhatTheReadLeftOut(w);
        const TParameterItem *name = flat->GetItemByPID(510);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(w->ApplicationFrm()->OptionalUnitName()->ValueEdit()->text(),
                  ParameterValueNotRead(*name) ? QStringLiteral("-") : name->ValueInStr());
    }

    // The window opened with its first read cut after aAnswered answers (0: a whole read),
    // checked, and closed as the user closes it; answers how many requests the read made.
    int CheckWindow(int aAnswered)
    {
        auto count = std::make_shared<std::atomic<int>>(0);
        CutAfter(aAnswered, count);
        const std::map<uint8_t, THartSimMakerParam> held = Sim.Device(GL900Row).Maker->Parameters;
        const int writes = Writes();
        int requests = 0;
        InPrgWindow<THARTOstGL900PrgWForm>(GL900Row, false, [&](THARTOstGL900PrgWForm *w) {
            requests = *count;
            Sim.SetFaultScript({});
            ExpectNothingChanged(w);
            ExpectPagesShowWhatWasRead(w);
            const size_t asked = Dialogs.Requests().size();
            w->close();
            QCoreApplication::processEvents();
            EXPECT_FALSE(w->isVisible()) << "the window stayed open";
            EXPECT_EQ(Dialogs.Requests().size(), asked)
                << "closing asked: " << Dialogs.Requests().back().Text.toStdString();
        });
        EXPECT_TRUE(Idle(30000));
        EXPECT_EQ(Writes(), writes) << "the device was written to";
        const std::map<uint8_t, THartSimMakerParam> after = Sim.Device(GL900Row).Maker->Parameters;
        for (const auto &[number, param] : held)
            if (const auto it = after.find(number); it != after.end()) {
                EXPECT_EQ(it->second.Value, param.Value) << "the device's P" << int(number) << " changed";
            }
        return requests;
    }
};

TEST_F(GL900CutReadOnMainForm, AFirstReadCutEarlyInTheMiddleOrNearTheEndCountsNothingChangedAndClosesWithoutAWrite)
{
    {
        SCOPED_TRACE("the first read cut after 3 answers");
        CheckWindow(3);
    }
    ASSERT_FALSE(HasFatalFailure());
    const int whole = CheckWindow(0);
    ASSERT_GT(whole, 8);
    // The read's last two requests go out after the parameter pages end: a cut in the
    // last pages comes four answers before the end.
    for (const int cut : {whole / 2, whole - 4}) {
        SCOPED_TRACE("the first read cut after " + std::to_string(cut) + " of " + std::to_string(whole) + " answers");
        CheckWindow(cut);
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The first window over a new main window and simulator, its read cut about its middle
// (the example device's whole first read takes 16 answers): no parameter has been read in
// an earlier window, so the device's list holds its own defaults beside the window's
// model's.
TEST_F(GL900CutReadOnMainForm, TheFirstWindowsReadCutInTheMiddleCountsNothingChangedAndClosesWithoutAWrite)
{
    CheckWindow(8);
}

// The custom unit's name the device gave is what the page shows after a whole read, and
// the window, closed without an edit, writes nothing.
TEST_F(GL900CutReadOnMainForm, TheCustomUnitsNameTheDeviceGaveIsShownAfterAWholeRead)
{
    CheckWindow(0);
    InPrgWindow<THARTOstGL900PrgWForm>(GL900Row, false, [&](THARTOstGL900PrgWForm *w) {
        EXPECT_EQ(w->ParameterHolder()->Parameters()->GetItemByPID(510)->ValueInStr(), QStringLiteral("unit"));
        EXPECT_EQ(w->ApplicationFrm()->OptionalUnitName()->ValueEdit()->text(), QStringLiteral("unit"));
    });
}

} // namespace gl900cutreadonmainformtest
