// A device of the maker whose type the program does not know (AT-303 of
// echo-and-subcommands.json, 151/38851, HART 7), found by Detect All: it answers only the
// universal commands, and refuses the maker's status read (command 128) as not
// implemented. Its maker-generic window says so once, not as an error, and reads what the
// device answers instead; the refusal leaves no error text in the row.

#include "MainFormOnSim.h"

#include "HARTOstGeneric.h"
#include "HARTOstGenericPrgWForm.h"
#include "HartSimConfig.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace makerdeviceofunknowntypetest {

constexpr int AT303 = 2;

struct MakerDeviceOfUnknownType : mainformsim::TMainFormOnSim
{
    // Runs aBody in the device's programming window once its reads are over, then closes it.
    void InWindow(const std::function<void(THARTOstGenericPrgWForm *)> &aBody)
    {
        auto ran = testutil::DriveNextModal(
            [&](QDialog *d) {
                auto *w = qobject_cast<THARTOstGenericPrgWForm *>(d);
                ASSERT_NE(w, nullptr);
                // The first read, the report and the read that follows it.
                for (int i = 0; i < 3; ++i) {
                    ASSERT_TRUE(Idle(15000));
                    QCoreApplication::processEvents();
                }
                aBody(w);
                ASSERT_TRUE(Idle(15000));
                w->done(THARTGenericPrgWForm::mrNo);
            },
            60000);
        DoubleClick(AT303, TNodeListForm::colDate);
        ASSERT_TRUE(*ran);
        ASSERT_TRUE(Idle(15000));
        QCoreApplication::processEvents();
    }
    QString RowStatus() const { return List->Row(AT303)->text(TNodeListForm::colStatus); }
    // The requests of a command the line asked the device so far.
    int Received(int aCommand) { return Asked(AT303, aCommand); }
};

TEST_F(MakerDeviceOfUnknownType, TheWindowSaysOnceTheDeviceRefusesTheMakersCommandsAndReadsWhatItAnswers)
{
    StartWithDevicesFound(QDir(QStringLiteral(HARTSIM_EXAMPLES_DIR)).filePath(QStringLiteral("echo-and-subcommands.json")),
                          3);
    ASSERT_FALSE(HasFatalFailure());
    auto *engine = qobject_cast<THART_OstGeneric *>(Controller(AT303)->DeviceHARTEngine());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(RowStatus(), QStringLiteral("OK!"));

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        // Only the first opening asks the maker's status read, and only it says so.
        if (opening == 1)
            Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("does not answer the maker's commands"));
        const int makerStatusReads = Received(128);
        const int tagReads = Received(13);
        const int messageReads = Received(12);
        InWindow([&](THARTOstGenericPrgWForm *w) {
            EXPECT_EQ(Received(128), makerStatusReads + (opening == 1 ? 1 : 0));
            EXPECT_EQ(Received(13), tagReads + 1);
            EXPECT_EQ(Received(12), messageReads + 1);
            EXPECT_TRUE(engine->DeviceRefusesMakerCommands());
            EXPECT_EQ(w->DeviceStatusPanelStr(), QStringLiteral("No answer to the maker's commands"));
            EXPECT_TRUE(w->isEnabled());
        });
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
        for (const auto &r : Dialogs.Unexpected())
            ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
        // The closing window's conflict scan empties the cell, as for every device.
        EXPECT_FALSE(RowStatus().contains(QStringLiteral("NOT IMPLEMENTED")));
    }
    // Nothing was written to the device.
    for (int command : {6, 17, 18, 19, 22, 130, 132})
        EXPECT_EQ(Received(command), 0) << command;
}

// The state panel turns bold while the line works ("WAIT", "RX"): the status bar, which
// took its height from the panels' plain text, leaves room for it.
TEST_F(MakerDeviceOfUnknownType, TheStatusBarLeavesRoomForAPanelsTextInBold)
{
    StartWithDevicesFound(QDir(QStringLiteral(HARTSIM_EXAMPLES_DIR)).filePath(QStringLiteral("echo-and-subcommands.json")),
                          3);
    ASSERT_FALSE(HasFatalFailure());
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("does not answer the maker's commands"));
    InWindow([&](THARTOstGenericPrgWForm *w) {
        auto *state = w->findChild<QLabel *>(QStringLiteral("StatusPanel1"));
        ASSERT_NE(state, nullptr);
        QFont bold = state->font();
        bold.setBold(true);
        state->setFont(bold);
        state->setText(QStringLiteral("WAIT"));
        QCoreApplication::processEvents();
        EXPECT_GE(state->height(), state->sizeHint().height());
    });
}

// A copy of the example maker device (LT-301) that answers none of the maker's commands:
// polling asks it the maker's status read once and, refused as not implemented, neither
// that nor the flow read again until the device is detected anew.
TEST_F(MakerDeviceOfUnknownType, PollingAsksNoMoreTheMakersCommandsTheDeviceRefused)
{
    THartSimConfig config;
    QString error;
    ASSERT_TRUE(LoadHartSimConfig(
        QDir(QStringLiteral(HARTSIM_EXAMPLES_DIR)).filePath(QStringLiteral("echo-and-subcommands.json")), config, &error))
        << error.toStdString();
    THartSimDevice copy = config.Devices.front();
    copy.Maker.reset();
    Sim.AddDevice(copy);
    ASSERT_TRUE(StartSimulator());
    EndAddress = 0;
    Create();
    AddNetwork();
    for (int detection = 1; detection <= 2; ++detection) {
        SCOPED_TRACE(detection);
        DetectAll(1);
        ASSERT_FALSE(HasFatalFailure());
        ResetAsked();
        List->Row(0)->setCheckState(0, Qt::Checked);
        ASSERT_TRUE(RunListCommand(QStringLiteral("Polling"), 0));
        // Four cycles: each asks command 1 once.
        EXPECT_TRUE(testutil::waitFor([this] { return Asked(0, 1) >= 4; }, 20000)) << Asked(0, 1);
        StopPolling();
        EXPECT_EQ(Asked(0, 128), 1);
        EXPECT_EQ(Asked(0, 129), 0);
        EXPECT_EQ(List->Row(0)->text(TNodeListForm::colStatus), QStringLiteral("OK!"));
    }
}

} // namespace makerdeviceofunknowntypetest
