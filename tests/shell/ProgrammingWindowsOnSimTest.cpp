// The programming windows of the example devices, opened from the device list of the
// main window on the simulator as a user opens them: fields not read yet, edits that
// refuse what the device would refuse, and the maker's linearisation table.

#include "MainFormOnSim.h"

#include "LineLostOnSim.h"
#include "ParameterHolder.h"
#include "Parameters_frame.h"

#include "HARTGenericPrgWForm.h"
#include "HARTOstGenericPrgWForm.h"
#include "MyBaseEdit.h"
#include "DevIdentFrames.h"
#include "VMTFrameV3.h"
#include "VMTFrame.h"
#include "VMTableListView.h"
#include "HartSimMaker.h"
#include "VMTButtonPanel.h"

#include <QTreeWidget>

#include <atomic>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace prgwinsim {

constexpr int LT101 = 0; // HART 5 maker device, the list's row and the simulator's index
constexpr int PT202 = 1; // HART 7 generic device of another manufacturer

struct ProgrammingWindowsOnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLE_CONFIG), 2);
    }

    // Opens the row's programming window with a double-click on its Date cell and runs
    // aBody in it once its first read has ended; the window is closed after.
    void InWindow(int aRow, const std::function<void(THARTGenericPrgWForm *)> &aBody)
    {
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = qobject_cast<THARTGenericPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Idle(15000));
                aBody(w);
                ASSERT_TRUE(Idle(15000));
                w->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
        DoubleClick(aRow, TNodeListForm::colDate);
        ASSERT_TRUE(*ran);
    }
    void Click(THARTGenericPrgWForm *w, const char *aButton)
    {
        QPushButton *button = w->FindButton(QString::fromLatin1(aButton));
        ASSERT_NE(button, nullptr) << aButton;
        ASSERT_TRUE(button->isEnabled()) << aButton;
        button->click();
        ASSERT_TRUE(Idle(15000)) << aButton;
    }
    // Saves a picture of the window on that page when VERIMO_SHOT_DIR is set.
    static void Shot(THARTGenericPrgWForm *w, int aPage, const char *aName)
    {
        const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR");
        auto *pages = w->findChild<QStackedWidget *>(QStringLiteral("PageControl"));
        if (dir.isEmpty() || !pages)
            return;
        pages->setCurrentIndex(aPage);
        QCoreApplication::processEvents();
        w->grab().save(dir + u'/' + QLatin1String(aName) + QStringLiteral(".png"));
    }
    // Types into the edit as a user does, over its whole text.
    static void Type(QLineEdit *aEdit, const QString &aText)
    {
        aEdit->setFocus();
        aEdit->selectAll();
        QTest::keyClick(aEdit, Qt::Key_Delete);
        // One key press per character, with its text (any character, not only ASCII keys).
        for (const QChar c : aText) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(aEdit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(aEdit, &release);
        }
    }
};

// Until the device has answered a group's read, its fields show "-" and the writes of
// values the window does not know stay disabled; a read or a typed value enables them.
TEST_F(ProgrammingWindowsOnSim, FieldsNotReadShowADashAndTheirWritesStayDisabledUntilRead)
{
    InWindow(LT101, [&](THARTGenericPrgWForm *w) {
        ASSERT_NE(qobject_cast<THARTOstGenericPrgWForm *>(w), nullptr);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(w->SensorLabel(i)->text(), QStringLiteral("-")) << i;
            EXPECT_EQ(w->OutputLabel(i)->text(), QStringLiteral("-")) << i;
        }
        for (const TMySpinEdit *edit : {w->UpperRangeEdit(), w->LowerRangeEdit(), w->DampingEdit()})
            EXPECT_EQ(edit->text(), QStringLiteral("-")) << edit->objectName().toStdString();
        EXPECT_FALSE(w->FindButton(QStringLiteral("RangeWrGomb"))->isEnabled());
        EXPECT_FALSE(w->FindButton(QStringLiteral("DampingWrGomb"))->isEnabled());
        Shot(w, THARTGenericPrgWForm::pg_OutputAndPV, "programming_lt101_output_unread");

        Click(w, "SensorInfoRdGomb");
        EXPECT_TRUE(w->SensorInfoRead());
        EXPECT_TRUE(w->SensorLabel(2)->text().startsWith(QStringLiteral("20"))) << w->SensorLabel(2)->text().toStdString();
        EXPECT_FALSE(w->FindButton(QStringLiteral("RangeWrGomb"))->isEnabled());
        Click(w, "OutputInfoRdGomb");
        EXPECT_DOUBLE_EQ(w->UpperRangeEdit()->Value(), 10.0);
        EXPECT_NE(w->OutputLabel(2)->text(), QStringLiteral("-"));
        EXPECT_TRUE(w->FindButton(QStringLiteral("RangeWrGomb"))->isEnabled());
        EXPECT_TRUE(w->FindButton(QStringLiteral("DampingWrGomb"))->isEnabled());
        Shot(w, THARTGenericPrgWForm::pg_OutputAndPV, "programming_lt101_output_read");
    });
    // A typed damping is a value of its own: its write goes, the range's stays off.
    InWindow(PT202, [&](THARTGenericPrgWForm *w) {
        EXPECT_EQ(qobject_cast<THARTOstGenericPrgWForm *>(w), nullptr);
        EXPECT_FALSE(w->FindButton(QStringLiteral("DampingWrGomb"))->isEnabled());
        Type(w->DampingEdit(), QStringLiteral("1.5"));
        EXPECT_TRUE(w->FindButton(QStringLiteral("DampingWrGomb"))->isEnabled());
        EXPECT_FALSE(w->FindButton(QStringLiteral("RangeWrGomb"))->isEnabled());
        // A range goes only whole.
        Type(w->UpperRangeEdit(), QStringLiteral("12"));
        EXPECT_FALSE(w->FindButton(QStringLiteral("RangeWrGomb"))->isEnabled());
        Type(w->LowerRangeEdit(), QStringLiteral("2"));
        EXPECT_TRUE(w->FindButton(QStringLiteral("RangeWrGomb"))->isEnabled());
        Click(w, "DampingWrGomb");
        Shot(w, THARTGenericPrgWForm::pg_Identification, "programming_pt202_identification");
    });
    EXPECT_FLOAT_EQ(Sim.Device(PT202).PV().Damping, 1.5f);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The polling address by HART revision (0-15 for HART 5, 0-63 from HART 6 on).
TEST_F(ProgrammingWindowsOnSim, ThePollingAddressEditTakesTheRangeOfTheDevicesHartRevision)
{
    const struct
    {
        int Row;
        double Max;
    } cases[] = {{LT101, 15}, {PT202, 63}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        const int writes = Asked(c.Row, 6);
        InWindow(c.Row, [&](THARTGenericPrgWForm *w) {
            EXPECT_EQ(w->PollingAddressEdit()->MaxValue(), c.Max);
            if (auto *maker = qobject_cast<THARTOstGenericPrgWForm *>(w)) {
                EXPECT_EQ(maker->DevIDAndInfoFrame()->PollingAddress()->MaxValue(), c.Max);
            }
            Type(w->PollingAddressEdit(), QString::number(int(c.Max) + 1));
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Value must be between 0 and %1").arg(int(c.Max)));
            w->FindButton(QStringLiteral("PollingAddressWrGomb"))->click();
            EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
            // Back within the range for the window's close.
            Type(w->PollingAddressEdit(), QString::number(c.Row));
        });
        EXPECT_EQ(Asked(c.Row, 6), writes);
        EXPECT_EQ(Sim.Device(c.Row).PollingAddress, c.Row);
    }
}

// Range and damping beyond the device's own limits, an empty tag and characters the
// packed text cannot carry are refused before anything goes to the device.
TEST_F(ProgrammingWindowsOnSim, ValuesTheDeviceWouldRefuseAreRefusedWithAMessage)
{
    const int before = Asked(LT101);
    InWindow(LT101, [&](THARTGenericPrgWForm *w) {
        Click(w, "SensorInfoRdGomb");
        Click(w, "OutputInfoRdGomb");
        const int reads = Asked(LT101);
        const struct
        {
            TMySpinEdit *Edit;
            const char *Write;
            QString Typed, Message;
        } refused[] = {
            {w->UpperRangeEdit(), "RangeWrGomb", "99999", "Value must be between 0 and 20"},
            {w->LowerRangeEdit(), "RangeWrGomb", "-5", "Value must be between 0 and 20"},
            {w->DampingEdit(), "DampingWrGomb", "99999", "Value must be between 0 and 999"},
        };
        for (const auto &c : refused) {
            SCOPED_TRACE(c.Edit->objectName().toStdString());
            const QString kept = c.Edit->text();
            Type(c.Edit, c.Typed);
            Dialogs.ExpectMessageDlg(mrOk, c.Message);
            w->FindButton(QString::fromLatin1(c.Write))->click();
            EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
            Type(c.Edit, kept);
        }
        // A span below the sensor's minimum span.
        Type(w->UpperRangeEdit(), QStringLiteral("5"));
        Type(w->LowerRangeEdit(), QStringLiteral("4.95"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("must be at least"));
        w->FindButton(QStringLiteral("RangeWrGomb"))->click();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

        w->TagEdit()->clear();
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The tag is empty"));
        w->FindButton(QStringLiteral("TagDescDateWrGomb"))->click();
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(Asked(LT101), reads);

        // Letters are taken upper-cased, a character the packed text lacks is not taken,
        // in the page's edits and in the maker's identification frame alike.
        auto *maker = qobject_cast<THARTOstGenericPrgWForm *>(w);
        ASSERT_NE(maker, nullptr);
        for (QLineEdit *edit : {w->TagEdit(), w->DescriptorEdit(), w->MessageEdit(),
                                static_cast<QLineEdit *>(maker->DevIDAndInfoFrame()->TagEdit())}) {
            Type(edit, QStringLiteral("lt-\u00e41{"));
            EXPECT_EQ(edit->text(), QStringLiteral("LT-1")) << edit->objectName().toStdString();
        }
        Type(w->TagEdit(), QStringLiteral("LT-101"));
    });
    EXPECT_EQ(Asked(LT101, 35), 0);
    EXPECT_EQ(Asked(LT101, 34), 0);
    EXPECT_EQ(Asked(LT101, 18), 0);
    EXPECT_GT(Asked(LT101), before);
    EXPECT_EQ(Sim.Device(LT101).Tag, QStringLiteral("LT-101"));
}

// PT-202 silent from the request after its answer to a command, the others answering.
THartSimulator::TFaultScript PT202SilentAfter(int aCommand)
{
    auto silent = std::make_shared<std::atomic<bool>>(false);
    return [silent, aCommand](int aIndex, const THARTFrame &aRequest, int) -> std::optional<THartSimFault> {
        if (aIndex != PT202)
            return std::nullopt;
        if (*silent) {
            THartSimFault fault;
            fault.Silent = true;
            return fault;
        }
        *silent = aRequest.Command == aCommand;
        return std::nullopt;
    };
}

// PT-202's final assembly number, descriptor and message sent, the device silent from the
// request after its answer to the number's write: the report of the ending says that the
// number was written and the others were not (the long tag, which a HART 7 device gets with
// the descriptor, among them), which stay marked; the next Send writes only them.
TEST_F(ProgrammingWindowsOnSim, AnIdentificationSendThatEndsEarlySaysWhatWasWrittenAndTheNextWritesTheRest)
{
    InWindow(PT202, [&](THARTGenericPrgWForm *w) {
        ASSERT_EQ(qobject_cast<THARTOstGenericPrgWForm *>(w), nullptr);
        Click(w, "FinalAssNumRdGomb");
        w->FinalAssNumEdit()->SetValue(4711);
        Type(w->DescriptorEdit(), QStringLiteral("NEW DESCRIPTOR"));
        Type(w->MessageEdit(), QStringLiteral("NEW MESSAGE"));
        Sim.SetFaultScript(PT202SilentAfter(19));
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: No answer!\r\nThe Send ended early.\r\nWritten to the "
                                                      "device: Final assembly number\r\nNot written, still marked for "
                                                      "the next Send: Descriptor, Message, Long tag"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(60000));
        EXPECT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(Sim.Device(PT202).FinalAssemblyNumber, 4711u);
        EXPECT_FALSE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_FinalAssNumber));
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_Descriptor));
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_Message));
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_LongTag));
        EXPECT_TRUE(w->SendGomb()->isEnabled());

        // The next Send writes what stayed marked, and only that.
        Sim.SetFaultScript({});
        const int numberWrites = Asked(PT202, 19);
        const int tagWrites = Asked(PT202, 18);
        const int messageWrites = Asked(PT202, 17);
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Click(w, "SendGomb");
        EXPECT_EQ(Asked(PT202, 19), numberWrites);
        EXPECT_EQ(Asked(PT202, 18), tagWrites + 1);
        EXPECT_EQ(Asked(PT202, 17), messageWrites + 1);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    const THartSimDevice device = Sim.Device(PT202);
    EXPECT_EQ(device.Descriptor, QStringLiteral("NEW DESCRIPTOR"));
    EXPECT_EQ(device.Message, QStringLiteral("NEW MESSAGE"));
}

// PT-202's descriptor and long tag sent, the device silent from the request after its
// answer to the tag, descriptor and date: the report names the descriptor as written and
// the long tag as not written, which stays marked; the next Send writes only the long tag.
TEST_F(ProgrammingWindowsOnSim, ASendCutBeforeTheLongTagSaysSoAndTheNextWritesOnlyIt)
{
    InWindow(PT202, [&](THARTGenericPrgWForm *w) {
        ASSERT_FALSE(w->LongTagGroup()->isHidden());
        Type(w->DescriptorEdit(), QStringLiteral("NEW DESCRIPTOR"));
        Type(w->LongTagEdit(), QStringLiteral("Tank 7 level"));
        Sim.SetFaultScript(PT202SilentAfter(18));
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error: No answer!\r\nThe Send ended early.\r\nWritten to the "
                                                      "device: Descriptor\r\nNot written, still marked for the next "
                                                      "Send: Long tag"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(60000));
        EXPECT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        EXPECT_FALSE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_Descriptor));
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_LongTag));
        EXPECT_TRUE(w->SendGomb()->isEnabled());
        EXPECT_EQ(w->LongTagEdit()->text(), QStringLiteral("Tank 7 level"));

        Sim.SetFaultScript({});
        const int tagWrites = Asked(PT202, 18);
        const int longTagWrites = Asked(PT202, 22);
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Click(w, "SendGomb");
        EXPECT_EQ(Asked(PT202, 18), tagWrites);
        EXPECT_EQ(Asked(PT202, 22), longTagWrites + 1);
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    const THartSimDevice device = Sim.Device(PT202);
    EXPECT_EQ(device.Descriptor, QStringLiteral("NEW DESCRIPTOR"));
    EXPECT_EQ(device.LongTag, QStringLiteral("Tank 7 level"));
}

// The maker's linearisation table: Get (command 133) fills the list with the device's
// pairs; a table the list cannot take is told, not shown as an empty list.
TEST_F(ProgrammingWindowsOnSim, LinearisationTableGetFillsTheListFromTheDevicesReply)
{
    const auto get = [&](THARTGenericPrgWForm *w) -> TVMT_Frame * {
        auto *maker = qobject_cast<THARTOstGenericPrgWForm *>(w);
        EXPECT_NE(maker, nullptr);
        TVMT_Frame *frame = maker ? maker->OldVMTFrame() : nullptr;
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return nullptr;
        QPushButton *button = frame->VMTJobb_Panel()->VMT_LekerGomb();
        EXPECT_TRUE(button->isEnabled());
        button->click();
        EXPECT_TRUE(Idle(15000));
        return frame;
    };
    InWindow(LT101, [&](THARTGenericPrgWForm *w) {
        const int reads = Asked(LT101, 133);
        TVMT_Frame *frame = get(w);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Asked(LT101, 133) - reads, 3); // the size, then both pairs
        ASSERT_EQ(frame->FilledRowCount(), 2);
        // Columns: number, input, its unit, output, its unit.
        const QTreeWidgetItem *second = frame->VMT_TableListView()->topLevelItem(1);
        EXPECT_TRUE(second->text(1).startsWith(QStringLiteral("5"))) << second->text(1).toStdString();
        EXPECT_TRUE(second->text(3).startsWith(QStringLiteral("20"))) << second->text(3).toStdString();
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());

    // A device that reports more pairs than the table holds.
    Sim.ModifyDevice(LT101, [](THartSimDevice &d) {
        d.Commands[133] = [](THartSimDevice &device, const THARTFrame &request) {
            THartSimReply reply;
            HartSimMakerAnswer(device, request, reply);
            if (reply.Data.size() > 4)
                reply.Data[4] = char(40);
            return reply;
        };
    });
    InWindow(LT101, [&](THARTGenericPrgWForm *w) {
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("40 pairs"));
        get(w);
        EXPECT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The line lost while a programming window reads or sends is told once, in English, by
// the device list's port-lost box, as while polling: no second box of the window with
// the line's text.
struct ProgrammingWindowsLineLost : ProgrammingWindowsOnSim
{
    mainformsim::TLineLoss Line{*this};
};

TEST_F(ProgrammingWindowsLineLost, DuringTheFirstRead)
{
    auto ran = Line.LoseTheLineInTheNextWindowsRead([](int, const THARTFrame &) { return true; });
    DoubleClick(LT101, TNodeListForm::colDate);
    ASSERT_TRUE(*ran);
    Line.ExpectOneBoxInEnglish(0);
}

// LT-101's P03 = 12 and P12 = 7 sent, the line lost right after the device acknowledged
// P03: P03 is the device's and no longer marked, P12 stays marked for the next Send and
// says why.
TEST_F(ProgrammingWindowsLineLost, DuringASendAfterTheFirstWriteWasAcknowledged)
{
    InWindow(LT101, [&](THARTGenericPrgWForm *gw) {
        auto *w = qobject_cast<THARTOstGenericPrgWForm *>(gw);
        ASSERT_NE(w, nullptr);
        Line.HoldNext([](int, const THARTFrame &r) { return r.Command == 132 && !r.Data.isEmpty() && uint8_t(r.Data[0]) == 12; });
        w->SetParamValueAtDigit(3, 0, 12.0f);
        w->SetParamValueAtDigit(12, 0, 7.0f);
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(mainformsim::PortLostText));
        w->SendGomb()->click();
        Line.LoseTheLineWhileHeld();
        Line.ExpectOneBoxInEnglish(1);
        TParameterItems *items = w->ParameterHolder()->Parameters();
        const TParameterItem *p03 = items->GetItemByPID(3);
        const TParameterItem *p12 = items->GetItemByPID(12);
        EXPECT_FALSE(p03->Checked());
        EXPECT_FALSE(p03->CheckedForDownloadUpload());
        EXPECT_FALSE(p03->ValueChanged());
        EXPECT_TRUE(p12->Checked());
        EXPECT_TRUE(p12->CheckedForDownloadUpload());
        EXPECT_TRUE(p12->ValueChanged());
        EXPECT_EQ(w->ParametersFrame()->RowOfNumber(12)->text(3), TParameterBatchOutcome::NotWrittenText());
        EXPECT_EQ(w->ParametersFrame()->RowOfNumber(3)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(w->ParametersFrame()->RowOfNumber(12)->checkState(0), Qt::Checked);
        EXPECT_TRUE(w->ParameterItemChanged());
    });
    const THartSimDevice device = Sim.Device(LT101);
    EXPECT_DOUBLE_EQ(device.Maker->Parameters.at(3).Value, 12.0);
    EXPECT_DOUBLE_EQ(device.Maker->Parameters.at(12).Value, 0.0);
}

} // namespace prgwinsim
