// The device list window of a network on the HART simulator's line: rows after a
// detection, updates from replies, ticks and trend windows, the hook sets around a
// programming window, the transport state panel, hiding and the log window.

#include "NodeListForm.h"
#include "NodeListOnSim.h"

#include "AddNetworkForm.h"
#include "ComEngine.h"
#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "FakeCommPortListSystem.h"
#include "ModalDialogHelper.h"
#include "DevHartGeneric.h"
#include "DeviceWaitingAltForms.h"
#include "FamilyWindowHooks.h"
#include "ScanningNetworkForm.h"
#include "HARTNetwork.h"
#include "HARTOstGenWithRWTableCommands.h"
#include "HARTOstGeneric.h"
#include "HartSimulator.h"
#include "LogForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "NodeStatusBar.h"
#include "RecordingSettingsWindow.h"
#include "StatusLed.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "ScriptedDialogService.h"
#include "SerialPortEnumerator.h"
#include "TestUtil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <span>

namespace {

// What the test controllers answer; set before detection.
struct TAnswers
{
    // The order of these members is part of their use: the action state test fills the struct by
    // position. There {false, true, false, false, false} means a factory calibration window that
    // exists but may not be shown, and the fifth place is Calibrate. A member put in between
    // shifts the meaning of those rows without a compile error.
    bool EchoMap = false;
    bool FactoryCal = false;
    bool FactoryCalShow = false;
    bool Markers = false;
    bool Calibrate = false;
    bool Recording = false;
    // The maker-generic parameter list the program ships; off: an empty container that
    // each test fills with its own parameters.
    bool ShippedParameterList = false;
    // The devices' engine reads its parameters by pages (command 144).
    bool PageEngine = false;
};
// Shared by the controllers of the running test and read again at each call, so the answers about
// windows can also change after detection, as the selection test does from case to case.
// PageEngine is different: it counts at the moment the controller creates its engine, so a later
// change leaves an existing engine as it is.
TAnswers gAnswers;

// A page-table engine with the firmware steps it leaves to a family.
class TPageTestEngine : public THART_OstGenWithRWTableCmds
{
public:
    using THART_OstGenWithRWTableCmds::THART_OstGenWithRWTableCmds;
    // Passes on RdParam's own result, so the batch learns whether the read could be prepared.
    bool RdFwVersionParamForBatch() override { return RdParam(97); }
    // Lets the batch go on without looking at the reply; nothing is stored here, so a test cannot
    // expect a firmware version from this engine.
    uint8_t TakeOverFwVersionInfo() override { return hartbatch::bcNext; }
};
// Keeps one flag and one callback, which is enough for the list to build, show and drop a trend
// window. The close and hide notifications are thrown away, so tests look at the controller's
// window pointer and the actions instead of waiting for such an event. ConfirmFree agrees at once,
// so closing needs no scripted answer.
class TFakeTrendWindow : public IDevTrendWindow
{
public:
    bool Shown = false;
    void Show() override
    {
        // Set before the callback runs, so a handler that asks Showing() from inside the
        // notification already gets true. An empty callback is skipped, which allows Show before a
        // handler is set.
        Shown = true;
        if (FShow)
            FShow();
    }
    void Hide() override { Shown = false; }
    bool Showing() const override { return Shown; }
    bool ConfirmFree() override { return true; }
    bool IsTrendEmpty() const override { return true; }
    void UpdateMeasValues() override {}
    void SetCloseSetting(TTrendWinCloseSettings) override {}
    // Holds one handler; a second call replaces the first.
    void SetOnTrendWinShow(TDevWinNotify v) override { FShow = std::move(v); }
    void SetOnTrendWinClose(TDevWinNotify) override {}
    void SetOnTrendWinClosed(TDevWinNotify) override {}
    void SetOnTrendWinHide(TDevWinNotify) override {}
    void SetOnTrendWinCloseQuery(std::function<void(bool &)>) override {}

private:
    TDevWinNotify FShow;
};

// A measurement window without a picture. It reports itself as showing from its creation on, and
// it remembers the last error mode it was given, which the silent device test reads to see a
// device fail and recover.
class TFakeMeasWindow : public IDevMeasWindow
{
public:
    void SetMyDevHandleID(IDevStatusWinSwitch *) override {}
    void UpdateMeasValueInWindow() override {}
    void SetDeviceErrorModeOn(bool on) override { ErrorModeOn = on; }
    void GetDeviceStatusWinOn() override {}
    bool ErrorModeOn = false;
    bool Showing() const override { return true; }
};

// The maker-generic controller with the test's answers and fake windows.
class TAnswerController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    // These overrides read gAnswers at the time of the call and keep no copy. The list therefore
    // sees a changed answer the next time it works out its action states, which in the tests is at
    // the next selection of a row.
    bool DeviceCalibrateIsExist() const override { return gAnswers.Calibrate; }
    bool IsDeviceHasEchoMapWindow() const override { return gAnswers.EchoMap; }
    bool IsDeviceHasFactoryCalWindow() const override { return gAnswers.FactoryCal; }
    bool IsDeviceFactoryCalWindowShowEnabled() const override { return gAnswers.FactoryCalShow; }
    bool IsDeviceHasMarkersWindow() const override { return gAnswers.Markers; }
    bool IsDeviceHasRecordingMode() const override { return gAnswers.Recording; }
    // With the list switched off the name is a null string, so the parameter container starts
    // empty and holds just the items a test adds. With it on, the base class gives the name.
    QString GetParameterListResName() const override
    {
        return gAnswers.ShippedParameterList ? TDev_HartOstGeneric::GetParameterListResName() : QString();
    }

protected:
    // The page engine goes straight into the field of the base class with the same owner that the
    // base version gets. In the other case the base must do the work, or the controller would be
    // left without an engine.
    void CreateDeviceHARTEngine(QObject *AOwner) override
    {
        if (gAnswers.PageEngine)
            FDeviceHARTEngine = NewObject<TPageTestEngine>(AOwner);
        else
            TDev_HartOstGeneric::CreateDeviceHARTEngine(AOwner);
    }
    // The three window factories put fakes into the fields of the base class. Tests find them
    // again through DeviceTrendWin() and DeviceMeasWin(), which give null while no such window
    // exists.
    void CreateDevProgWin() override { FProgWindow = new nodelistsim::TFakeProgWindow; }
    void CreateDevTrendWin() override { FTrendWindow = new TFakeTrendWindow; }
    void CreateDevMeasWin(int32_t, int32_t, int32_t, int32_t) override { FMeasWindow = new TFakeMeasWindow; }
};

using TAnswerNetwork = nodelistsim::TNetworkOf<TAnswerController>;

// One error event and what must come of it. The result is the mode the handler leaves behind when
// it returns, which is before the scripted answer has been given: where a question is open it is
// rt_errMode_DecideLater whatever the answer will be, and where the error is just reported it is
// the proposed mode unchanged.
struct TErrorQuestionCase
{
    TRetryErrorMode proposed;
    const char *error;
    TModalResult answer;
    const char *text;
    TRetryErrorMode result;
};

// Three devices at addresses 0, 1 and 2; the one at 2 has device id 0.
struct NodeListOnSimLine : nodelistsim::TListOnSimLine
{
    // Counts calls, not devices: rows built during the scan are built again at its end, so after
    // three devices the number can be above three and tests compare with "at least".
    int Added = 0;
    // Device index and new tick state, in the order in which the window told them; a tick that is
    // taken back must leave no entry.
    QList<std::pair<int, bool>> MeasTicks;

    // Builds a device whose texts carry its address, so a value that lands in the wrong row shows
    // at once: address 1 gives "DESC 1" and "MESSAGE 1".
    static THartSimDevice SimDevice(uint8_t address, uint16_t maker, uint16_t type, uint32_t id, const char *tag)
    {
        THartSimDevice d;
        d.PollingAddress = address;
        d.ManufacturerID = maker;
        d.DeviceType = type;
        d.DeviceID = id;
        d.Tag = QString::fromLatin1(tag);
        d.Descriptor = QStringLiteral("DESC %1").arg(address);
        d.Message = QStringLiteral("MESSAGE %1").arg(address);
        d.Date = QDate(2021, 3, 4);
        // The maker part exists just for maker 151. The device at address 1 has maker 38 and so an
        // empty Maker; code that changes maker parameters has to stay with the other devices. The
        // value 12.5 has an exact float form, which is why tests can compare it with ==.
        if (maker == 151) {
            d.Maker.emplace();
            d.Maker->Parameters[5] = THartSimMakerParam{12.5, 45, 0};
        }
        return d;
    }

    void SetUp() override
    {
        // Both globals outlive a test, so each test has to start from a clean state.
        // WhileProgShown matters most: earlier tests leave lambdas there that refer to their own
        // local variables, and a call after their end would reach variables that no longer exist.
        gAnswers = {};
        nodelistsim::WhileProgShown = nullptr;
        Sim.AddDevice(SimDevice(0, 151, 0x0A, 0x100001, "LT101"));
        Sim.AddDevice(SimDevice(1, 38, 0x05, 0x100003, "PT102"));
        Sim.AddDevice(SimDevice(2, 151, 0x0B, 0, "ZERO"));
        // The list has to be opened before the two handlers are set, because they are set on Form.
        OpenList(new TAnswerNetwork(nullptr, 1), 3);
        Form->SetOnAddDeviceToNode([this](QObject *, int32_t, int32_t, const QString &, const TDevice &, uint8_t,
                                          const QString &) { ++Added; });
        Form->SetOnDeviceMeasWinChangeCheckedState(
            [this](QObject *, int32_t, int32_t dev, bool on) { MeasTicks.append({dev, on}); });
    }
    void TearDown() override { CloseList(); }
    // Each error of device 1 through the network's error handler asks the scripted
    // question once the handler has returned (the network then waits for the answer),
    // or only reports.
    template <class THandler>
    void ExpectErrorQuestions(std::span<const TErrorQuestionCase> aCases, const THandler &aHandler, bool aMarksRow)
    {
        // Each case gets its own dialog service, so an answer that was not used up in one case
        // cannot serve the next and fails where it belongs.
        for (const TErrorQuestionCase &c : aCases) {
            SCOPED_TRACE(std::string(c.text) + " " + std::to_string(int(c.answer)));
            TScriptedDialogService dialogs;
            dialogs.ExpectMessageDlg(c.answer, c.text);
            TRetryErrorMode mode = c.proposed;
            // The handler is called directly, without a real fault on the line, for device 1. The
            // mode goes in as the network's proposal and comes back through the reference; it is
            // checked before the event loop runs, because that is the value the network would act
            // on.
            aHandler(Net, c.error, 1, mode);
            EXPECT_EQ(mode, c.result);
            QCoreApplication::processEvents(); // a report waits until the handler returned
            if (aMarksRow) {
                EXPECT_EQ(Cell(1, TNodeListForm::colStatus), c.error);
            }
            EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        }
    }
    // Starts the scan with the window's own command and waits for its end. Idle() alone is not
    // enough, as the wait also needs the end event, which sets DetectEnds to a count of 0 or more.
    // A test that detects a second time must put DetectEnds back to -1 first, or the old count
    // fulfils that half of the condition at once.
    bool Detect()
    {
        Form->Action_DeviceDetecting->trigger();
        return testutil::waitFor([this] { return Idle() && DetectEnds >= 0; }, 15000);
    }
    // The row must exist; tests check RowCount or wait for the detection before they read cells.
    QString Cell(int r, int c) const { return Form->Row(r)->text(c); }
    QColor Background(int r, int c) const { return Form->Row(r)->background(c).color(); }
    // Qt reports a current item just when it changes, so choosing the row that is already current
    // triggers nothing. Tests that need the action states worked out again clear the current item
    // before they call this.
    void Select(int r) { Form->DeviceListView->setCurrentItem(Form->Row(r)); }
    // Row numbers and device indexes are the same here, as the rows stand in the order of the
    // network's devices.
    TDev_HartGeneric *Controller(int r) const { return Net->GetDevice_(uint8_t(r)); }
    // An event of the network as it tells its links (the window listens through one).
    template <class TEvent, class... Args>
    void ToLinks(TEvent THARTNetworkEventLinks::*aEvent, const Args &...aArgs) const
    {
        // The callback is copied before the call, so it stays alive even if its link clears or
        // replaces it meanwhile. Links without a handler for this event are passed over.
        for (THARTNetworkEventLinks *link : Net->EventLinks())
            if (const TEvent callback = link->*aEvent)
                callback(Net, aArgs...);
    }
    // Counts the links that listen for recording progress. It is the tests' sign that a kept
    // recording window has its link on the network: 1 while the recording runs, 0 once it has
    // stopped.
    int RecordingListeners() const
    {
        int n = 0;
        for (THARTNetworkEventLinks *link : Net->EventLinks())
            n += bool(link->FOnRecordingProgress) ? 1 : 0;
        return n;
    }
    // One entry for each log line in the log's order, so an index in the result is also the index
    // of that line in the model. With an empty log lastLevel keeps its old value.
    QStringList LogLines(TLogClassType *lastLevel = nullptr) const
    {
        QStringList out;
        for (int i = 0; i < NodeLog->LogModel()->Count(); ++i) {
            const TLogLine &l = NodeLog->LogModel()->Line(i);
            out << l.ClassWord + QLatin1Char(' ') + l.Message;
            if (lastLevel)
                *lastLevel = TLogClassType(l.ClassType);
        }
        return out;
    }
};

} // namespace

// The window takes the events of the network and the transport with the first detection. Opening
// the port alone must not bring them in, so after Connect the port is open while the state panel
// stays empty and no wait form appears.
TEST_F(NodeListOnSimLine, NoEventReachesTheWindowBeforeTheFirstDetection)
{
    EXPECT_FALSE(Form->NetworkEventsHooked());
    EXPECT_FALSE(bool(Engine->OnStateChanged()));
    EXPECT_FALSE(bool(Net->OnDeviceChanged()));
    Form->Action_Connect->trigger();
    ASSERT_TRUE(Engine->Connected());
    EXPECT_FALSE(Form->WaitConnectForm()->isVisible()); // no wait form either
    EXPECT_EQ(Form->NodeStatusBar->PanelText(1), QString()); // the state is not shown
    EXPECT_EQ(Form->windowTitle(), "Node 01[ttySIM] - Device list...");
}

// The transport engine outlives the window: none of the window's handlers stays on it.
TEST_F(NodeListOnSimLine, AClosedWindowLeavesNoHandlerOnTheTransportEngine)
{
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(Form->TransportEventsHooked());
    EXPECT_TRUE(bool(Engine->OnStateChanged()));
    // Destroys the window while Engine lives on. A handler left behind would call into a deleted
    // object at the next state change, so each of the five slots must test as empty.
    Form.reset();
    EXPECT_FALSE(bool(Engine->OnStateChanged()));
    EXPECT_FALSE(bool(Engine->OnMessage()));
    EXPECT_FALSE(bool(Engine->OnComEngineTerminatedError()));
    EXPECT_FALSE(bool(Engine->OnStartConnecting()));
    EXPECT_FALSE(bool(Engine->OnConnectingEnd()));
}

TEST_F(NodeListOnSimLine, RowsAfterDetectionCarryTheCellsStatesAndLogLines)
{
    ASSERT_TRUE(Detect());
    EXPECT_TRUE(Form->NetworkEventsHooked());
    EXPECT_TRUE(Form->TransportEventsHooked());
    ASSERT_EQ(Form->RowCount(), 3);
    // The device with id 0 counts as found, although its row cannot be used.
    EXPECT_EQ(DetectEnds, 3);
    EXPECT_GE(Added, 3);
    struct Row { const char *no, *addr, *factory, *type, *id; uint8_t state; };
    // Types 0x0A and 0x0B of maker 151 stand in the cell as decimal 10 and 11, while the type of
    // the other maker reads "05"; the ids are six hex digits. A null factory means that the name
    // is not checked for that row. State 1 is a row that can be used, state 2 the row held back
    // for its id of 0.
    const Row rows[] = {{"1", "0", "Ostrand", "10", "100001", 1},
                        {"2", "1", nullptr, "05", "100003", 1},
                        {"3", "2", "Ostrand", "11", "000000", 2}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Cell(r, TNodeListForm::colNo), rows[r].no);
        EXPECT_EQ(Cell(r, TNodeListForm::colAddress), rows[r].addr);
        if (rows[r].factory) {
            EXPECT_EQ(Cell(r, TNodeListForm::colFactory), rows[r].factory);
        }
        EXPECT_EQ(Cell(r, TNodeListForm::colDevType), rows[r].type);
        EXPECT_EQ(Cell(r, TNodeListForm::colDevID), rows[r].id);
        EXPECT_EQ(Form->RowState(r), rows[r].state);
        EXPECT_EQ(Form->Row(r)->checkState(0), Qt::Unchecked);
    }
    EXPECT_EQ(Cell(2, TNodeListForm::colStatus), "WARNING: Invalid DeviceID!");
    EXPECT_EQ(Background(2, TNodeListForm::colStatus), QColor(255, 0, 0));
    EXPECT_EQ(Background(2, TNodeListForm::colDevID), QColor(255, 0, 0));
    EXPECT_EQ(Background(2, TNodeListForm::colTag), QColor(192, 192, 192));
    // A normal row has no brush at all. Comparing colours would not tell it from a painted one, so
    // the style of the brush is checked.
    EXPECT_EQ(Form->Row(0)->background(TNodeListForm::colStatus).style(), Qt::NoBrush);

    const QStringList lines = LogLines();
    // The log writes the id in decimal while the cell shows hex: 0x100001 is 1048576 + 1 =
    // 1048577.
    EXPECT_TRUE(lines.contains("SYS Add Device to list and create device object: saddr: 0; type: 10; DeviceId: 1048577"));
    // Rows added while scanning are rebuilt at the end; each device is logged once.
    EXPECT_EQ(lines.filter(QStringLiteral("Add Device to list")).size(), 3);
    const QString warning = "SYS Add Device to list and create device object: saddr: 2; type: 11; DeviceId: 0 --> "
                            "WARNING: Invalid DeviceID!";
    ASSERT_TRUE(lines.contains(warning));
    // The position in the string list can be used for the model because LogLines gives one entry
    // for each line. The level has to be read from the model, as the text carries just the class
    // word "SYS", the same as for a normal line.
    const TLogLine &w = NodeLog->LogModel()->Line(int(lines.lastIndexOf(warning)));
    EXPECT_EQ(w.ClassType, LogClass_Warning);
    EXPECT_TRUE(lines.contains("SYS Detection process is complete, the number of devices found: 3"));
}

TEST_F(NodeListOnSimLine, DeviceIdZeroModeAcceptsTheRowWithItsWarning)
{
    // Set before the detection, because the state of a row is decided when the row is built.
    Net->SetDeviceIDPossibleZeroModeEnabled(true);
    ASSERT_TRUE(Detect());
    ASSERT_EQ(Form->RowCount(), 3);
    EXPECT_EQ(Form->RowState(2), TNodeListForm::rsZeroIdAccepted);
    EXPECT_TRUE(Form->RowUsable(2));
    EXPECT_EQ(Cell(2, TNodeListForm::colStatus), "WARNING: Invalid DeviceID!");
    EXPECT_EQ(Background(2, TNodeListForm::colStatus), QColor(255, 0, 0));
    // A fault of the device's own keeps the warning beside it.
    Form->SetDeviceStatusStr(2, "Device busy");
    EXPECT_EQ(Cell(2, TNodeListForm::colStatus), "Device busy BUT WARNING: Invalid DeviceID!");
    // The warning given as a status is not joined to itself: the cell goes back to the plain text
    // and does not become the warning followed by "BUT" and the same warning again.
    Form->SetDeviceStatusStr(2, "WARNING: Invalid DeviceID!");
    EXPECT_EQ(Cell(2, TNodeListForm::colStatus), "WARNING: Invalid DeviceID!");
}

TEST_F(NodeListOnSimLine, RowsFollowTagAndMessageReadsAndPollingAddressWrites)
{
    // Texts as long as the device's fields take, wider than the columns' designed widths.
    Sim.ModifyDevice(1, [](THartSimDevice &d) {
        d.Descriptor = QStringLiteral("WWWWWWWWWWWWWWWW");
        d.Message = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    });
    // Makes the window read tags and messages after the scan by a batch of its own. Detect() can
    // return before those replies are in the cells, so the next line waits for the text itself.
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Form->RowCount() == 3 && Cell(1, TNodeListForm::colTag) == "PT102"; }, 10000));
    EXPECT_EQ(Cell(0, TNodeListForm::colTag), "LT101");
    EXPECT_EQ(Cell(0, TNodeListForm::colDescriptor), "DESC 0");
    EXPECT_EQ(Cell(1, TNodeListForm::colMessage), "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    // The columns widen to show what the devices answered whole.
    for (int column : {int(TNodeListForm::colDescriptor), int(TNodeListForm::colMessage)}) {
        // Strictly greater, since a column exactly as wide as its text would leave no room for the
        // margins and the text would be cut.
        EXPECT_GT(Form->DeviceListView->columnWidth(column),
                  Form->DeviceListView->fontMetrics().horizontalAdvance(Cell(1, column)))
            << column;
    }

    // The network writes a new polling address of the second device.
    THART_Generic *engine = Net->GetDevice(1);
    // The id data is taken, changed and put back as a whole. WrPollAddr has no argument, so the
    // address to write must be in the engine before the call. The cell is then expected to change
    // to 7 by the reply, not by these lines.
    TDevice id = engine->GetDeviceIDData();
    id.Saddress = 7;
    engine->SetDeviceIDData(id);
    ASSERT_TRUE(engine->WrPollAddr());
    Net->SendOneCmd(1);
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(1, TNodeListForm::colAddress) == "7"; }, 5000));
}

// A list narrower than its columns want, as in the main window at its first size: the
// columns with room beyond their widest cell (Status, designed for its longest warning)
// give it up before a Descriptor or Message is cut, and every column stays in view.
TEST_F(NodeListOnSimLine, TooNarrowListCutsNoDescriptorOrMessageWhileStatusHasRoom)
{
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        d.Descriptor = QStringLiteral("KMQ700 FLUME");
        d.Message = QStringLiteral("SERVICED 2026");
    });
    Sim.ModifyDevice(2, [](THartSimDevice &d) { d.DeviceID = 0x100005; }); // no warning: every Status is short
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    // Narrower than the columns would like, and set before the window is shown and filled, so the
    // sharing of the width is done under pressure from the start.
    Form->resize(790, 400);
    Form->show();
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(0, TNodeListForm::colMessage) == "SERVICED 2026"; }, 10000));
    // Lets layout work still waiting in the event loop finish before the widths are measured.
    QCoreApplication::processEvents();
    QTreeWidget *view = Form->DeviceListView;
    int total = 0;
    for (int c = 0; c < TNodeListForm::ColumnCount; ++c)
        total += view->columnWidth(c);
    // The sum fits into the viewport, which means that no column has to be scrolled into view.
    EXPECT_LE(total, view->viewport()->width());
    for (int column : {int(TNodeListForm::colDescriptor), int(TNodeListForm::colMessage)})
        for (int r = 0; r < Form->RowCount(); ++r)
            EXPECT_GT(view->columnWidth(column), view->fontMetrics().horizontalAdvance(Cell(r, column)))
                << column << " " << Cell(r, column).toStdString();
}

namespace {

// What a cell of the list draws of its text: the text elided to the room its style
// leaves beside the check box.
QString DrawnCellText(QTreeWidget *aView, int aRow, int aColumn)
{
    // QStyledItemDelegate keeps initStyleOption protected; the local type makes it public so that
    // the option can be filled as the view's own drawing does it, with text, font and check box.
    struct TOption : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    } delegate;
    const QModelIndex index = aView->model()->index(aRow, aColumn);
    QStyleOptionViewItem option;
    option.initFrom(aView->viewport());
    option.widget = aView;
    // The rectangle is empty for a row that is not laid out or is scrolled out of sight, so the
    // window has to be shown and its events processed before this is called.
    option.rect = aView->visualRect(index);
    delegate.initStyleOption(&option, index);
    QStyle *style = aView->style();
    // The same margin that Qt's common style leaves on both sides of an item's text. Without it
    // the result would call a text whole that the screen shows with dots.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, aView) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, aView);
    // Text that fits comes back unchanged, so a caller can compare the result with the cell's text
    // to learn whether it is drawn whole.
    return QFontMetrics(option.font).elidedText(option.text, option.textElideMode, text.width() - 2 * margin);
}

// Eleven devices: the "No." column shows the two-digit numbers whole beside the ticks.
struct NodeListOfElevenDevices : nodelistsim::TListOnSimLine
{
    void SetUp() override
    {
        Sim.SetPaced(false);
        for (uint8_t a = 0; a < 11; ++a) {
            THartSimDevice d;
            d.PollingAddress = a;
            d.ManufacturerID = 38;
            d.DeviceType = 0x05;
            // The ids start at 0x100000, so they differ from each other and none is 0; a device
            // with id 0 would give a row with a warning that cannot be ticked.
            d.DeviceID = 0x100000u + a;
            Sim.AddDevice(d);
        }
        OpenList(new TAnswerNetwork(nullptr, 1), 10);
    }
    void TearDown() override { CloseList(); }
};

} // namespace

TEST_F(NodeListOfElevenDevices, TheNumberColumnShowsTwoDigitsWhole)
{
    Form->show();
    Form->Action_DeviceDetecting->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && DetectEnds >= 0 && Form->RowCount() == 11; }, 30000));
    QCoreApplication::processEvents();
    // Rows 8, 9 and 10 carry the numbers 9, 10 and 11: the last single digit and the first two
    // with two digits, which need the most room beside the check box.
    for (int r : {8, 9, 10}) {
        const QString number = Form->Row(r)->text(TNodeListForm::colNo);
        EXPECT_EQ(DrawnCellText(Form->DeviceListView, r, TNodeListForm::colNo), number)
            << "column " << Form->DeviceListView->columnWidth(TNodeListForm::colNo) << " wide";
    }
}

TEST_F(NodeListOnSimLine, MakerParameterReplyAndErrorReachTheControllersItem)
{
    ASSERT_TRUE(Detect());
    // The shipped list is off, so this item is the one the reply to parameter 5 has to find by its
    // number.
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    item->SetUsed(true);
    item->SetMaxValue(1000);
    item->SetValue(3); // an edit the device's reply replaces
    ASSERT_TRUE(item->ValueChanged());
    // The device list works with the general engine type; reading a maker parameter needs the
    // maker engine, and the cast gives null if the controller made another kind.
    auto *maker = qobject_cast<THART_OstGeneric *>(Net->GetDevice(0));
    ASSERT_NE(maker, nullptr);
    ASSERT_TRUE(maker->RdParam(5));
    // RdParam sets the command up and SendOneCmd lets the network send it, so both calls are
    // needed, in this order. The same pair is used for the other single commands in these tests.
    Net->SendOneCmd(0);
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && item->Value() == 12.5f; }, 5000));
    EXPECT_EQ(item->Status(), maker->GetParam(5).Status);
    // The reply is confirmed, as in the parameter editor and the programming window.
    EXPECT_FALSE(item->ValueChanged());
    EXPECT_EQ(item->StatusIndex(), pstSavedOk);

    THartSimFault invalid;
    invalid.ResponseCode = hartsim::rcInvalidSelection;
    // Command 131 is the read of a maker parameter in these tests, so the next RdParam is answered
    // with the error while other commands go on working.
    Sim.SetFault(0, 131, invalid);
    TScriptedDialogService dialogs;
    // Scripted before the command is sent, because the error opens its question during the wait
    // below, and the wait for Idle() needs the answer to end.
    dialogs.ExpectMessageDlg(mrCancel, "INVALID SELECTION!");
    ASSERT_TRUE(maker->RdParam(5));
    Net->SendOneCmd(0);
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && item->Status() == "INVALID SELECTION!"; }, 5000));
    EXPECT_EQ(item->StatusIndex(), pstDeviceError);
    // A failed read changes the status texts but must keep the last good value.
    EXPECT_DOUBLE_EQ(item->Value(), 12.5);
    EXPECT_EQ(Cell(0, TNodeListForm::colStatus), "INVALID SELECTION!");
}

// A page of the parameter table (command 144) reaches the controller's items as a single
// parameter reply does, so that a settings file saved from the list holds what the device
// gave; a parameter the page does not carry keeps its item's value.
TEST_F(NodeListOnSimLine, MakerParameterPageReplyReachesTheControllersItems)
{
    gAnswers.PageEngine = true;
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        // Numbers 3, 5 and 12 exist in the device and 7 does not. The three values have exact
        // float forms, so no rounding disturbs the comparison.
        d.Maker->SetParameters({{3, {10, 45, 0}}, {5, {12.5, 45, 0}}, {12, {0.25, 0, 0}}});
    });
    ASSERT_TRUE(Detect());
    auto *pages = qobject_cast<THART_OstGenWithRWTableCmds *>(Net->GetDevice(0));
    ASSERT_NE(pages, nullptr);
    TParameterItems *items = Controller(0)->DeviceParameterHolder()->Parameters();
    for (int number : {3, 5, 7, 12}) {
        TParameterItem *item = items->Add();
        item->SetParameterNumberID(number);
        item->SetUsed(true);
        item->SetMaxValue(1000);
        // A value no parameter of the device has. What still shows 99 after the reads was not
        // touched by a reply.
        item->SetValue(99); // what the list held before the read
    }
    // The pages are read one after the other, each waited for until the line is idle, because one
    // SendOneCmd stands for one command.
    for (uint8_t page : {0, 1}) {
        ASSERT_TRUE(pages->ReadTableByPageCmd144(tTRWIMode_ParamTable, page));
        Net->SendOneCmd(0);
        ASSERT_TRUE(testutil::waitFor([&] { return Idle(); }, 5000));
    }
    const struct
    {
        int Number;
        float Value;
        bool FromDevice;
    } expected[] = {{3, 10, true}, {5, 12.5f, true}, {12, 0.25f, true}, {7, 99, false}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.Number);
        const TParameterItem *item = items->GetItemByPID(e.Number);
        EXPECT_FLOAT_EQ(item->Value(), e.Value);
        // Both directions are checked at once: 3, 5 and 12 must be marked as confirmed, and 7 must
        // not be, although it lies between numbers that are.
        EXPECT_EQ(item->StatusIndex() == pstSavedOk, e.FromDevice);
    }
}

TEST_F(NodeListOnSimLine, RefreshReturnsConflictAndDeletedRowsToUsable)
{
    ASSERT_TRUE(Detect());
    // The states are forced on the rows while the devices behind them are in order. The refresh
    // looks at the device again and so brings both back to usable, and the grey or yellow paint
    // goes with the state.
    Form->SetRowState(0, TNodeListForm::rsAddressConflict);
    Form->SetRowState(1, TNodeListForm::rsDeleted);
    EXPECT_EQ(Background(0, TNodeListForm::colTag), QColor(255, 255, 0));
    EXPECT_EQ(Background(1, TNodeListForm::colTag), QColor(192, 192, 192));
    Form->RefreshDeviceInListView(0);
    Form->RefreshDeviceInListView(1);
    EXPECT_EQ(Form->RowState(0), TNodeListForm::rsUsable);
    EXPECT_EQ(Form->RowState(1), TNodeListForm::rsUsable);
    EXPECT_EQ(Form->Row(1)->background(TNodeListForm::colTag).style(), Qt::NoBrush);
}

TEST_F(NodeListOnSimLine, TicksOpenMeasurementWantAndDrivePolling)
{
    ASSERT_TRUE(Detect());
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    // The tick is undone inside the change itself, and no event about a measurement window goes
    // out.
    Form->Row(2)->setCheckState(0, Qt::Checked); // not usable: taken back
    EXPECT_EQ(Form->Row(2)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(MeasTicks.isEmpty());

    Form->Row(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_EQ(MeasTicks, (QList<std::pair<int, bool>>{{0, true}}));
    // setChecked changes the check without triggering the action, so no polling starts here. The
    // point is what the last untick does with an action left checked: it must be cleared as well
    // as disabled.
    Form->Action_PollingStartStop->setChecked(true);
    Form->Row(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_FALSE(Form->Action_PollingStartStop->isChecked());

    Form->Action_AllMeasWindowOn->trigger();
    EXPECT_TRUE(Form->RowTicked(0));
    EXPECT_TRUE(Form->RowTicked(1));
    EXPECT_FALSE(Form->RowTicked(2));
    // Inverting turns two ticked rows into none and, the second time, none into two. Row 2 takes
    // no part, as it cannot be used.
    Form->Action_SelectInvertMeasWindow->trigger();
    EXPECT_FALSE(Form->RowTicked(0));
    EXPECT_FALSE(Form->RowTicked(1));
    Form->Action_SelectInvertMeasWindow->trigger();
    EXPECT_TRUE(Form->RowTicked(0));
    Form->Action_AllMeasWindowClose->trigger();
    EXPECT_FALSE(Form->RowTicked(0));
    EXPECT_FALSE(Form->RowTicked(1));
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
}

TEST_F(NodeListOnSimLine, PollingShowsTheTickedRowsMeasurementWindowsAndStops)
{
    ASSERT_TRUE(Detect());
    Form->Row(0)->setCheckState(0, Qt::Checked);
    Form->Action_PollingStartStop->trigger();
    EXPECT_TRUE(Form->Action_PollingStartStop->isChecked());
    EXPECT_NE(Controller(0)->DeviceMeasWin(), nullptr);
    EXPECT_FALSE(Form->Action_DeviceDetecting->isEnabled());
    // Dropping the tick removes the window at once, but the polling ends by itself a little later,
    // so the states of the actions are checked after the wait.
    Form->Row(0)->setCheckState(0, Qt::Unchecked); // the last window goes: polling ends
    EXPECT_EQ(Controller(0)->DeviceMeasWin(), nullptr);
    ASSERT_TRUE(testutil::waitFor([this] { return !Net->GetPollingStateIsProgress() && Idle(); }, 5000));
    EXPECT_FALSE(Form->Action_PollingStartStop->isChecked());
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
}

TEST_F(NodeListOnSimLine, TrendToggleAndTrendActionStates)
{
    ASSERT_TRUE(Detect());
    struct Case { int row; const char *step; bool onEnabled, onChecked, exist, closeEnabled, polling; };
    // The cases build on each other and must keep this order: "Trend On" creates the window for
    // row 0, and "Trend Close" expects it to be there. The third case also shows that a trend
    // window alone, without a tick, is enough to enable polling.
    const Case cases[] = {
        {2, "unusable row", false, false, false, false, false},
        {0, "no trend window", true, false, false, false, false},
        {0, "Trend On", true, true, true, true, true},
        {0, "Trend Close", true, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        Select(c.row);
        if (QLatin1String(c.step) == QLatin1String("Trend On"))
            Form->Action_TrendWindowOn->trigger();
        if (QLatin1String(c.step) == QLatin1String("Trend Close"))
            Form->Action_TrendWindowClose->trigger();
        // Works the states out once more from the current row and its trend window, so the checks
        // do not depend on which signal came last.
        Form->TrendActionStates();
        EXPECT_EQ(Form->Action_TrendWindowOn->isEnabled(), c.onEnabled);
        EXPECT_EQ(Form->Action_TrendWindowOn->isChecked(), c.onChecked);
        EXPECT_EQ(Form->Action_TrendWindowExist->isChecked(), c.exist);
        EXPECT_EQ(Form->Action_TrendWindowClose->isEnabled(), c.closeEnabled);
        EXPECT_EQ(Form->Action_PollingStartStop->isEnabled(), c.polling);
    }
    Form->Action_AllTrendWindowOn->trigger();
    EXPECT_NE(Controller(0)->DeviceTrendWin(), nullptr);
    EXPECT_NE(Controller(1)->DeviceTrendWin(), nullptr);
    EXPECT_EQ(Controller(2)->DeviceTrendWin(), nullptr); // not usable
    EXPECT_TRUE(Form->Action_PollingStartStop->isEnabled());
    Form->Action_AllTrendWindowClose->trigger();
    EXPECT_EQ(Controller(0)->DeviceTrendWin(), nullptr);
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
}

TEST_F(NodeListOnSimLine, ProgrammingWindowTakesTheNetworkPartOfTheHooksWhileShown)
{
    ASSERT_TRUE(Detect());
    bool networkPartGone = false, transportStays = false, detectOff = false;
    // Runs while the programming window is shown, which is inside trigger() further down. The
    // results are therefore kept in local variables and checked after the window has closed.
    nodelistsim::WhileProgShown = [&] {
        networkPartGone = !Net->OnDeviceChanged() && !Net->OnFrameError() && !Net->OnOneDeviceCMDStart()
                          && !Form->NetworkEventsHooked();
        transportStays = bool(Engine->OnStateChanged()) && bool(Engine->OnMessage());
        detectOff = !Form->Action_DeviceDetecting->isEnabled() && !Form->Action_DeviceDetectingAll->isEnabled()
                    && !Form->Action_PollingStartStop->isEnabled() && !Form->Action_DeviceSettings->isEnabled();
        // The device's tag changed while the window was open.
        Net->GetDevice(0)->SetTag(QStringLiteral("NEWTAG"));
    };
    Select(0);
    EXPECT_TRUE(Form->Action_DeviceSettings->isEnabled());
    Form->Action_DeviceSettings->trigger();
    EXPECT_TRUE(networkPartGone);
    EXPECT_TRUE(transportStays);
    EXPECT_TRUE(detectOff);
    // Closed: the hooks are back and the row is refreshed.
    EXPECT_TRUE(Form->NetworkEventsHooked());
    EXPECT_TRUE(Net->EventLinks().contains(Form->NetworkLink()));
    EXPECT_EQ(Cell(0, TNodeListForm::colTag), "NEWTAG");
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Form->Action_DeviceSettings->isEnabled());
}

// Polling is off while the programming window holds the network; after it closes,
// Polling may be started again only when something wants polling (a ticked row).
TEST_F(NodeListOnSimLine, PollingIsEnabledAfterTheProgrammingWindowClosesOnlyWhenARowIsTicked)
{
    ASSERT_TRUE(Detect());
    // The ticked round comes first, so the second round also shows that taking the tick away
    // before the window opens keeps polling disabled after it closes.
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        Form->Row(1)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        bool pollingOffWhileShown = false;
        nodelistsim::WhileProgShown = [&] { pollingOffWhileShown = !Form->Action_PollingStartStop->isEnabled(); };
        Select(0);
        Form->Action_DeviceSettings->trigger();
        EXPECT_TRUE(pollingOffWhileShown);
        EXPECT_EQ(Form->Action_PollingStartStop->isEnabled(), ticked);
    }
    // The lambda refers to a variable of the loop body that is gone by now, so it is removed
    // before something can call it.
    nodelistsim::WhileProgShown = nullptr;
}

TEST_F(NodeListOnSimLine, SelectionPopupAndListChangeActionStates)
{
    struct Case { const char *name; TAnswers answers; int row; bool polling;
                  bool settings, calibration, echo, factory, markers, deleteDevice, clearAll; };
    // The answers stand in the order of TAnswers, and the last seven values follow the members of
    // Case. While polling, the settings and calibration commands are off, but the echo, factory
    // and marker actions keep what the device answers.
    const Case cases[] = {
        {"usable, nothing more", {}, 0, false, true, false, false, false, false, true, true},
        {"usable, every window", {true, true, true, true, true}, 0, false, true, true, true, true, true, true, true},
        {"factory window not showable", {false, true, false, false, false}, 0, false, true, false, false, false, false, true, true},
        {"id 0 row", {true, true, true, true, true}, 2, false, false, false, false, false, false, false, true},
        {"polling", {true, true, true, true, true}, 0, true, false, false, true, true, true, false, false},
    };
    ASSERT_TRUE(Detect());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Changed after the detection on purpose: the controllers look at gAnswers at each call,
        // so one detection serves the five cases.
        gAnswers = c.answers;
        if (c.polling) {
            Form->Row(0)->setCheckState(0, Qt::Checked);
            Form->Action_PollingStartStop->trigger();
            ASSERT_TRUE(Net->GetPollingStateIsProgress());
        }
        // Clearing the current item first makes the following selection a real change, even when
        // the row is the same as in the case before; otherwise the states would be those of the
        // old answers.
        Form->DeviceListView->setCurrentItem(nullptr);
        Select(c.row);
        EXPECT_EQ(Form->Action_DeviceSettings->isEnabled(), c.settings);
        EXPECT_EQ(Form->Action_DeviceUserCalibration->isEnabled(), c.calibration);
        EXPECT_EQ(Form->Action_ShowDeviceEchoMapWindow->isEnabled(), c.echo);
        EXPECT_EQ(Form->Action_CloseEchoMapWindow->isEnabled(), c.echo);
        EXPECT_EQ(Form->Action_DeviceFactoryCalibration->isEnabled(), c.factory);
        EXPECT_EQ(Form->Action_ShowDeviceMarkersWindow->isVisible(), c.markers);
        // Delete, the settings submenu and the counter commands are brought up to date when the
        // popup menu opens, so the menu handler must run before they are checked.
        Form->DeviceListViewPopupMenuPopup();
        EXPECT_EQ(Form->Action_DeleteDevice->isEnabled(), c.deleteDevice);
        EXPECT_EQ(Form->DeviceSettingSubMenu->isEnabled(), c.deleteDevice);
        EXPECT_EQ(Form->Action_ClearSelectedDeviceCounters->isEnabled(), c.deleteDevice);
        EXPECT_EQ(Form->Action_ClearAllDeviceCounters->isEnabled(), c.clearAll);
        EXPECT_EQ(Form->Action_SelectInvertMeasWindow->isEnabled(), !c.polling);
        if (c.polling) {
            // The command is a switch, so the same trigger that started polling stops it. The wait
            // brings the network back to idle before the list is cleared.
            Form->Action_PollingStartStop->trigger();
            Form->Row(0)->setCheckState(0, Qt::Unchecked);
            ASSERT_TRUE(testutil::waitFor([this] { return Idle() && !Net->GetPollingStateIsProgress(); }, 5000));
        }
    }
    Form->ClearDeviceList();
    for (QAction *a : {Form->Action_DeviceSettings, Form->Action_DeleteDevice, Form->Action_AllTrendWindowOn,
                       Form->Action_AllMeasWindowOn, Form->Action_SelectInvertMeasWindow})
        EXPECT_FALSE(a->isEnabled());
}

TEST_F(NodeListOnSimLine, ClosingHidesTheWindowWhileTheNetworkRuns)
{
    QMdiArea area;
    area.setViewMode(QMdiArea::TabbedView);
    int closed = -1;
    Form->SetOnCloseNodeDeviceForm([&](QObject *, int32_t id) { closed = id; });
    // The MDI sub-window takes the form as its child and would delete it, so the fixture's pointer
    // has to give it up first.
    TNodeListForm *form = Form.release();
    QMdiSubWindow *sub = area.addSubWindow(form);
    area.show();
    sub->show();
    EXPECT_EQ(sub->windowTitle(), "Node 01[ttySIM] - Device list...");
    // Closing tells the owner the node's id and hides the sub-window; the form and its network
    // live on and FormMutat brings them back.
    sub->close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(form->ImHide());
    EXPECT_FALSE(sub->isVisible());
    EXPECT_NE(form->HartNetwork(), nullptr);
    form->FormMutat();
    EXPECT_FALSE(form->ImHide());
    EXPECT_TRUE(sub->isVisible());
    closed = -1;
    // Minimizing counts as closing. The change of state is handled from the event loop, so the
    // test has to wait for the callback where close() gave it at once.
    sub->showMinimized();
    EXPECT_TRUE(testutil::waitFor([&] { return closed == 1; }, 2000));
    EXPECT_FALSE(sub->isVisible());
    form->FormMutat();
    // Takes the form out of the sub-window, as both would otherwise delete it: the area at the end
    // of this test and the fixture in its teardown.
    form->setParent(nullptr);
    Form.reset(form); // the fixture frees it before the engine
}

TEST_F(NodeListOnSimLine, LogWindowOnOffFollowsTheDockedPanel)
{
    QMainWindow main;
    auto *dock = new QDockWidget(QStringLiteral("Log"), &main);
    dock->setWidget(NodeLog.get());
    main.addDockWidget(Qt::BottomDockWidgetArea, dock);
    main.show();
    EXPECT_TRUE(Form->IsLogWindowEnabled());
    EXPECT_TRUE(Form->IsLogWindowOn());
    EXPECT_TRUE(Form->Action_LogWindowOnOff->isChecked());
    // The command hides and shows the dock around the log, not the log widget alone, and its check
    // follows.
    Form->Action_LogWindowOnOff->trigger();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(Form->Action_LogWindowOnOff->isChecked());
    Form->Action_LogWindowOnOff->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(Form->Action_LogWindowOnOff->isChecked());
    // The dock has become the parent of the log and would delete it with the main window, while
    // the fixture owns it. Both ties are cut before the dock goes.
    dock->setWidget(nullptr);
    NodeLog->setParent(nullptr);
    // Without a log there is nothing to switch, so the command disappears instead of being greyed.
    Form->SetLogForm(nullptr);
    EXPECT_FALSE(Form->Action_LogWindowOnOff->isVisible());
    EXPECT_FALSE(Form->IsLogWindowEnabled());
}

TEST(NodeStatePanel, StateTextsAreDrawnByTheirLook)
{
    // Four texts stand out in bold on a colour of their own; the other three take the colour of a
    // button from the palette, so they follow the user's theme.
    struct Case { const char *text; bool bold; QColor background; };
    QPalette palette;
    const Case cases[] = {{"WAIT", true, QColor(255, 255, 0)}, {"TX", true, QColor(255, 255, 0)},
                          {"RX", true, QColor(0, 128, 0)},     {"FAILED", true, QColor(255, 0, 0)},
                          {"IDLE", false, palette.color(QPalette::Button)},
                          {"READY", false, palette.color(QPalette::Button)},
                          {"TIMEDOUT", false, palette.color(QPalette::Button)}};
    TNodeStatePanel panel;
    panel.resize(60, 18);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TStatePanelLook look = TNodeStatePanel::Look(QString::fromLatin1(c.text), palette);
        EXPECT_EQ(look.Bold, c.bold);
        EXPECT_EQ(look.Background, c.background);
        EXPECT_EQ(look.Text, palette.color(QPalette::WindowText));
        panel.SetText(QString::fromLatin1(c.text));
        const QImage shot = panel.grab().toImage();
        // The pixel lies near the lower left corner, beside the centred text, so it shows the
        // background. The expected colour comes from the panel's own palette, which need not equal
        // the default palette used above.
        EXPECT_EQ(QColor(shot.pixel(1, shot.height() - 2)), TNodeStatePanel::Look(panel.Text(), panel.palette()).Background);
    }
    // Centred with whole numbers: (60 - 25) / 2 is 17.5 and the half is dropped, giving 17.
    EXPECT_EQ(TNodeStatePanel::TextLeft(60, 25), 17);
}

// A picture for a look by eye: only with VERIMO_GRAB_DIR set (run under xvfb-run).
TEST_F(NodeListOnSimLine, GrabRowsInEveryStateAndTheStatePanel)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    QDir().mkpath(dir);
    // Added before the detection, so there are four rows. Together with the id 0 row the picture
    // then holds a usable, a conflicting, a deleted and a warning row.
    Sim.AddDevice(SimDevice(3, 151, 0x0C, 0x100004, "FT104"));
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    Form->show();
    ASSERT_TRUE(Detect());
    // Column 2 holds the tag. The last device's tag is waited for, so the picture is not taken in
    // the middle of the tag reading.
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Form->RowCount() == 4 && Cell(3, 2) == "FT104"; }, 10000));
    Form->SetRowState(1, TNodeListForm::rsAddressConflict);
    Form->SetDeviceStatusStr(1, "Error! \"Polling Address\" conflict!");
    Form->SetRowState(3, TNodeListForm::rsDeleted);
    Form->Row(0)->setCheckState(0, Qt::Checked);
    Form->NodeStatusBar->SetPanelText(1, "RX");
    Form->NodeStatusBar->SetPanelText(0, "Port opened");
    Select(0);
    QCoreApplication::processEvents();
    Form->grab().save(QDir(dir).filePath("node_list.png"));
    Form->NodeStatusBar->SetPanelText(1, "WAIT");
    QCoreApplication::processEvents();
    Form->NodeStatusBar->grab().save(QDir(dir).filePath("node_list_status_wait.png"));
}

// ---------------------------------------------------------------- device commands

namespace {
// Double-clicks the cell, types the text and presses Enter in the editor.
void EditCell(TNodeListForm &form, int row, int column, const QString &text)
{
    // The signal is sent directly, so no mouse position or scrolling is involved and the window's
    // handler sees exactly this row and column.
    emit form.DeviceListView->itemDoubleClicked(form.Row(row), column);
    // A failed check leaves this helper, not the test that called it; the caller goes on with its
    // own checks.
    ASSERT_TRUE(form.DeviceList_Edit->isVisible());
    form.DeviceList_Edit->setText(text);
    QTest::keyClick(form.DeviceList_Edit, Qt::Key_Return);
}
} // namespace

TEST_F(NodeListOnSimLine, TagEditTakesEightPackedCharactersAndWarnsBeyond)
{
    Form->show();
    ASSERT_TRUE(Detect());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "Too long, max length is: 8");
    // Nine characters against a limit of eight. The length is checked on Enter, and the editor
    // keeps the text so that the user can correct it.
    EditCell(*Form, 0, TNodeListForm::colTag, "abcdefghi");
    EXPECT_TRUE(Form->DeviceList_Edit->isVisible()); // stays open after the warning
    dialogs.ExpectMessageDlg(mrOk, "Error! Incorrect syntax for Tag fields!");
    // Four characters pass the length check, but the tilde has no place in the packed six-bit
    // character set of a HART tag. Lower case is no error: "abcdefgh" further down is stored and
    // shown in capitals.
    Form->DeviceList_Edit->setText("ab~d");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    EXPECT_TRUE(Form->DeviceList_Edit->isVisible());
    Form->DeviceList_Edit->setText("abcdefgh");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(0, TNodeListForm::colTag) == "ABCDEFGH"; }, 5000));
    EXPECT_EQ(Sim.Device(0).Tag, "ABCDEFGH");
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, AddressOfAnotherDeviceAsksAndMarksTheOtherRowAfterTheReply)
{
    // Wide enough for every column to take its text whole.
    Form->resize(1400, 400);
    Form->show();
    ASSERT_TRUE(Detect());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "Only can be numbers");
    EditCell(*Form, 0, TNodeListForm::colAddress, "x1");
    dialogs.ExpectMessageDlg(mrOk, "between 0 and 63");
    // The first value above the range; 63 would still be allowed.
    Form->DeviceList_Edit->setText("64");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    dialogs.ExpectMessageDlg(mrYes, "Address conflict! The specified address (1) is already in use!");
    Form->DeviceList_Edit->setText("1");
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(0, TNodeListForm::colAddress) == "1"; }, 5000));
    // The edited row stays usable and the conflict is put on the row that had the address before.
    // The checks come after the reply has set the cell to 1, since the other row is marked on
    // success and not on the answer Yes.
    EXPECT_EQ(Form->RowState(0), TNodeListForm::rsUsable);
    EXPECT_EQ(Form->RowState(1), TNodeListForm::rsAddressConflict);
    EXPECT_EQ(Cell(1, TNodeListForm::colStatus), "Error! \"Polling Address\" conflict!");
    EXPECT_EQ(Background(1, TNodeListForm::colTag), QColor(255, 255, 0));
    // The Status column shows the text whole.
    EXPECT_GT(Form->DeviceListView->columnWidth(TNodeListForm::colStatus),
              Form->DeviceListView->fontMetrics().horizontalAdvance(Cell(1, TNodeListForm::colStatus)));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, DoubleClickOpensEditsOrDoesNothingByCellAndRowState)
{
    ASSERT_TRUE(Detect());
    int shown = 0;
    nodelistsim::WhileProgShown = [&] { ++shown; };
    Form->show();
    // The date cannot be edited in place, so the double click opens the programming window, which
    // the callback counts.
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(0), TNodeListForm::colDate);
    EXPECT_EQ(shown, 1);
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(2), TNodeListForm::colAddress); // state 2
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
    EXPECT_EQ(shown, 1);
    Select(1);
    // Deleting marks the row and leaves it in the list. Such a row still takes a new address,
    // while its tag can no longer be edited.
    Form->Action_DeleteDevice->trigger();
    EXPECT_EQ(Form->RowState(1), TNodeListForm::rsDeleted);
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(1), TNodeListForm::colAddress);
    EXPECT_TRUE(Form->DeviceList_Edit->isVisible());
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Escape);
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(1), TNodeListForm::colTag); // not usable: no editor
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
}

TEST_F(NodeListOnSimLine, UnsupportedEchoDiagramAndFactoryCalibrationWarn)
{
    ASSERT_TRUE(Detect());
    // The controller claims both windows but makes none of its own, which is the case the two
    // warnings are for. The answers must be set before the row is selected, or the commands would
    // stay disabled and trigger() would do nothing.
    gAnswers.EchoMap = true;
    gAnswers.FactoryCal = true;
    gAnswers.FactoryCalShow = true;
    Select(0);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "The echo diagram reading and drawing function is not supported");
    Form->Action_ShowDeviceEchoMapWindow->trigger();
    dialogs.ExpectMessageDlg(mrOk, "The factory cal window function is not supported on this unit!");
    Form->Action_DeviceFactoryCalibration->trigger();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // The network's hooks must be back even though no window was opened, or the list would be deaf
    // to later replies.
    EXPECT_TRUE(Form->NetworkEventsHooked());
}

TEST_F(NodeListOnSimLine, PortLossEntersTheModemErrorStateAndConnectLeavesIt)
{
    ASSERT_TRUE(Detect());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "The communication port disappeared or no longer exists!");
    // The box waits until the transport's callback has returned.
    bool inCallback = false;
    std::vector<bool> openedInCallback;
    // Notes for each box whether the transport's callback was still running when it opened. One
    // entry with the value false means one box, opened after the return.
    dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) { openedInCallback.push_back(inCallback); };
    inCallback = true;
    Engine->OnComEngineTerminatedError()(Engine.get(), "gone", -1);
    inCallback = false;
    QCoreApplication::processEvents();
    EXPECT_EQ(openedInCallback, std::vector<bool>{false});
    dialogs.OnRequest = nullptr;
    EXPECT_TRUE(Form->IsFormDisabledAtModemError());
    EXPECT_FALSE(Form->DeviceListView->isEnabled());
    EXPECT_EQ(Form->DeviceListView->palette().color(QPalette::Base), QColor(160, 160, 164));
    // The red of the id 0 row goes with the other colours while the list is greyed, and it comes
    // back when the port is opened again.
    EXPECT_EQ(Form->Row(2)->background(TNodeListForm::colStatus).style(), Qt::NoBrush);
    EXPECT_FALSE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Form->Action_Connect->isEnabled());
    EXPECT_FALSE(Engine->Connected());
    Form->Action_Connect->trigger();
    EXPECT_FALSE(Form->IsFormDisabledAtModemError());
    EXPECT_TRUE(Form->DeviceListView->isEnabled());
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Engine->Connected());
    EXPECT_EQ(Background(2, TNodeListForm::colStatus), QColor(255, 0, 0));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, SingleBatchErrorQuestionsGiveTheNetworkTheAnswersMode)
{
    ASSERT_TRUE(Detect());
    // With an immediate end there is nothing to choose, so the error is told with OK and the mode
    // stays. The other cases leave rt_errMode_DecideLater, and the answer is given to the network
    // afterwards. The proposal decides what is offered: rt_errMode_Next brings the text about
    // Retry, Cancel and Ignore.
    const TErrorQuestionCase cases[] = {
        // The text alone is not write protection: only a refused reply is.
        {rt_errMode_immediately_end_process, "INWRITE PROTECT!", mrOk, "Error: INWRITE PROTECT!", rt_errMode_immediately_end_process},
        {rt_errMode_Next, "No answer!", mrIgnore, "Retry, process Cancel, or jump to the next item (Ignore)?", rt_errMode_DecideLater},
        {rt_errMode_Next, "No answer!", mrCancel, "Error: No answer!", rt_errMode_DecideLater},
        {rt_errMode_Retry, "No answer!", mrRetry, "Error: No answer!", rt_errMode_DecideLater},
        {rt_errMode_Retry, "No answer!", mrCancel, "Error: No answer!", rt_errMode_DecideLater},
    };
    ExpectErrorQuestions(cases, Net->OnOneDeviceCMDError(), false);
}

TEST_F(NodeListOnSimLine, TagReadingErrorMarksTheRowAndCancelEndsTheBatch)
{
    ASSERT_TRUE(Detect());
    THartSimFault silent;
    silent.Silent = true;
    // The device stops answering whatever it is asked, so the tag reading of device 1 fails while
    // device 0 has its tag already.
    Sim.SetFault(1, hartsim::AnyCommand, silent);
    TScriptedDialogService dialogs;
    // No text is given, so the wording of the question is left open here.
    dialogs.ExpectMessageDlg(mrCancel);
    Net->GetTagsMessage();
    // The form is locked as soon as the reading starts, before the first reply.
    EXPECT_FALSE(Form->FormEnabled());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 10000));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_FALSE(Cell(1, TNodeListForm::colStatus).isEmpty());
    EXPECT_EQ(Cell(0, TNodeListForm::colTag), "LT101");
}

// The tag reading's error question is asked once the network's callback has returned,
// while the batch waits for the answer; Retry reads the device again.
TEST_F(NodeListOnSimLine, TagReadingErrorRetryReadsTheDeviceAgain)
{
    ASSERT_TRUE(Detect());
    THartSimFault silent;
    silent.Silent = true;
    Sim.SetFault(1, hartsim::AnyCommand, silent);
    TScriptedDialogService dialogs;
    std::vector<bool> askedWhileWaiting;
    int requestsAtTheQuestion = -1;
    // Runs while the question is open. It checks that the batch is waiting, notes how often the
    // device has been asked so far, and lets the device answer again, so that the retry can
    // succeed.
    dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) {
        askedWhileWaiting.push_back(Net->DevicesBatchDecisionPending());
        requestsAtTheQuestion = Sim.RequestCount(1);
        Sim.ClearFaults(); // the device answers the retry
    };
    dialogs.ExpectMessageDlg(mrRetry);
    Net->GetTagsMessage();
    ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 10000));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(askedWhileWaiting, std::vector<bool>{true});
    EXPECT_GT(Sim.RequestCount(1), requestsAtTheQuestion); // asked again, and answered
    EXPECT_EQ(Cell(1, TNodeListForm::colTag), "PT102");
    EXPECT_FALSE(Net->DevicesBatchDecisionPending());
}

// The wait form's cancel in a single batch is asked once the network's callback has
// returned, while the batch waits with nothing in flight; No goes on with every
// command, Yes ends the batch as cancelled.
TEST_F(NodeListOnSimLine, TheSingleBatchCancelQuestionIsAskedAfterTheCallbackAndBothAnswersHold)
{
    ASSERT_TRUE(Detect());
    for (const TModalResult answer : {mrNo, mrYes}) {
        SCOPED_TRACE(int(answer));
        THART_Generic *engine = Net->GetDevice(0);
        // A batch list can still hold steps of an earlier run; it is emptied so that the four
        // reads added next are the whole batch.
        engine->ClearBatchList();
        for (int i = 0; i < 4; ++i)
            engine->AddBatchItem([engine] { return engine->RdPrimaryVariable(); });
        ResetAsked();
        TScriptedDialogService dialogs;
        std::vector<bool> askedWhileWaiting;
        dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) {
            // Both conditions must hold while the question is open: the network waits for the
            // decision, and no request is on the line whose reply could come in between.
            askedWhileWaiting.push_back(Net->OneDeviceCmdCancelDecisionPending() && !Net->ExchangeInFlight());
        };
        dialogs.ExpectMessageDlg(answer, "Are you sure the process terminated?");
        int cancelEnds = 0;
        THARTNetworkEventLinks link;
        link.FOnOneDeviceCMDEndCancel = [&](QObject *, uint8_t, uint8_t, uint8_t) { ++cancelEnds; };
        // The network gets the address of a local variable, so the link has to be taken off again
        // before this round of the loop ends.
        Net->RegisterLink(&link);
        Net->StartSingleBatchCommandList(0, sys_stat_BatchReading);
        ASSERT_TRUE(Form->DeviceHozzaferesForm()->isVisible());
        Net->CancelSingleBatch(); // the wait form's Cancel, with the first request in flight
        ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 10000));
        Net->UnRegisterLink(&link);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(askedWhileWaiting, std::vector<bool>{true});
        // Four reads are in the batch, all with command 1. Yes ends it after the request that was
        // already on its way, so one was asked; No lets the other three follow.
        EXPECT_EQ(Asked(0, 1), answer == mrYes ? 1 : 4);
        EXPECT_EQ(cancelEnds, answer == mrYes ? 1 : 0);
        EXPECT_FALSE(Net->OneDeviceCmdCancelDecisionPending());
        EXPECT_TRUE(Form->FormEnabled());
    }
}

TEST(NodeListPolling, WaitTexts)
{
    // The time is in milliseconds: 3723400 is 1 h (3600000), 2 min (120000), 3 s (3000) and 400
    // ms, shown as "1:02.03,4" with the last digit in tenths.
    EXPECT_EQ(TNodeListForm::PollingWaitText(3723400), "1:02.03,4");
    EXPECT_EQ(TNodeListForm::PollingWaitText(0), "0:00.00,0");
}

TEST_F(NodeListOnSimLine, SettingsSaveReadsTheDeviceFirstUnlessItWasReadJustNow)
{
    ASSERT_TRUE(Detect());
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    item->SetUsed(true);
    item->SetName(QStringLiteral("Level"));
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    ASSERT_TRUE(Form->Action_SaveDeviceSettingsToFile->isEnabled());
    QTemporaryDir dir;
    const QString first = dir.filePath("first.par"), second = dir.filePath("second.par");
    TScriptedDialogService dialogs;
    dialogs.ExpectSaveFile(first);
    Form->Action_SaveDeviceSettingsToFile->trigger();
    // The file appears after the device has replied: the name is chosen first, then the parameter
    // is read, then the file is written. That is why the first save needs a wait.
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && QFile::exists(first); }, 5000));
    EXPECT_EQ(Asked(0, 131), 1);
    EXPECT_EQ(item->Value(), 12.5f);

    dialogs.ExpectSaveFile(second);
    Form->Action_SaveDeviceSettingsToFile->trigger();
    // Checked without waiting. The values were read a moment ago from the same device, so the
    // second save writes them directly and the count of reads stays at 1.
    EXPECT_TRUE(QFile::exists(second)); // at once, without reading again
    EXPECT_EQ(Asked(0, 131), 1);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// A maker device's settings through the shipped maker-generic list: saved from the device
// list, a copy with a changed checksum is refused whole (nothing written), the good file
// brings the values back into the device.
TEST_F(NodeListOnSimLine, MakerSettingsFileWithADamagedChecksumIsRefusedAndTheGoodOneRestoresTheValues)
{
    // Set before the detection, because the controllers get their parameter list when they are
    // created.
    gAnswers.ShippedParameterList = true;
    // The device has exactly these three parameters, and the list marks as used what the device
    // has, so three are in use out of the shipped list.
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        d.Maker->SetParameters({{0, {1, 0, 0}}, {3, {10, 45, 0}}, {12, {0.25, 0, 0}}});
    });
    ASSERT_TRUE(Detect());
    TParameterItems *items = Controller(0)->DeviceParameterHolder()->Parameters();
    ASSERT_EQ(items->GetUsedParamNum(), 3);
    EXPECT_EQ(items->GetItemByPID(3)->NumStr(), "P03");
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    QTemporaryDir dir;
    const QString good = dir.filePath("lt101.par"), damaged = dir.filePath("damaged.par");
    TScriptedDialogService dialogs;
    dialogs.ExpectSaveFile(good);
    Form->Action_SaveDeviceSettingsToFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && QFile::exists(good); }, 5000));

    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // A search without a hit gives -1, which the next check catches before the position is used.
    const qsizetype crc = bytes.indexOf("<CRC_Checksum>");
    ASSERT_GE(crc, 0);
    const qsizetype digit = crc + qsizetype(std::strlen("<CRC_Checksum>"));
    ASSERT_NE(bytes.at(digit), '<'); // written, not empty
    // A '0' becomes '1' and anything else becomes '0', so the character differs from the old one
    // in both cases and the file stays the same length.
    bytes[digit] = bytes.at(digit) == '0' ? '1' : '0';
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    // The device now differs from the file in parameters 3 and 12. That makes both results
    // visible: 7 must survive the damaged file, and 10 must return with the good one.
    Sim.ModifyDevice(0, [](THartSimDevice &d) {
        d.Maker->Parameters[3].Value = 7;
        d.Maker->Parameters[12].Value = 9;
    });
    ResetAsked();
    dialogs.ExpectOpenFile(damaged);
    dialogs.ExpectMessageDlg(mrOk, "checksum");
    Form->Action_LoadDeviceSettingsFromFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && dialogs.PendingCount() == 0; }, 5000));
    // Command 132 is the write of a parameter. None may go out, not even for the values before the
    // damaged place, as the checksum is tested over the file before the first write.
    EXPECT_EQ(Asked(0, 132), 0);
    EXPECT_DOUBLE_EQ(Sim.Device(0).Maker->Parameters.at(3).Value, 7.0);

    dialogs.ExpectOpenFile(good);
    dialogs.ExpectMessageDlg(mrYes, "download new settings");
    Form->Action_LoadDeviceSettingsFromFile->trigger();
    // Three parameters mean at least three writes. The second wait lets what follows the last
    // write end before the device is looked at.
    ASSERT_TRUE(testutil::waitFor(
        [&] { return Idle() && dialogs.PendingCount() == 0 && Asked(0, 132) >= 3; }, 10000));
    ASSERT_TRUE(testutil::waitFor([&] { return Idle(); }, 5000));
    const THartSimDevice d = Sim.Device(0);
    EXPECT_DOUBLE_EQ(d.Maker->Parameters.at(0).Value, 1.0);
    EXPECT_DOUBLE_EQ(d.Maker->Parameters.at(3).Value, 10.0);
    EXPECT_DOUBLE_EQ(d.Maker->Parameters.at(12).Value, 0.25);
    for (const auto &r : dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, SettingsLoadIntoADeviceInItsManualMenuIsRefused)
{
    // Set before the detection, so the device reports it from the start. The refusal comes after a
    // question to the device and before a file is chosen, which is why no file dialog is scripted.
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.Maker->StatusBits |= 0x0008; });
    ASSERT_TRUE(Detect());
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    item->SetUsed(true);
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "Remote mode locked by manual menu!");
    Form->Action_LoadDeviceSettingsFromFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && dialogs.PendingCount() == 0; }, 5000));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted()); // no file dialog
}

TEST_F(NodeListOnSimLine, NodeSettingsCancelledWithTheSamePortLeavesThePortClosed)
{
    auto list = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem());
    TCommunicationPortListItem *port = list->ComportListItems()->Add();
    port->SetComportNev(Sim.PortName());
    port->SetGroupID(1000);
    TNodeNetworkSettingsHolder defaults;
    TAddNetworkForm dialog;
    dialog.SetCommunicationPortList(list.get());
    dialog.SetDefaultNetworkSettings(&defaults);
    Form->SetNodeSettingsDialog(&dialog);
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(Engine->Connected());
    QStringList changes;
    Form->SetOnChangeNodeSettings([&](QObject *, const QString &from, const QString &to, int32_t id) {
        changes << QStringLiteral("%1>%2@%3").arg(from, to).arg(id);
    });

    // The dialog that opens is the one given to the form above, so the static cast is right here.
    auto cancel = [](QDialog *d) { static_cast<TAddNetworkForm *>(d)->CancelGomb()->click(); };
    Form->MyNodeNetworkSettings()->SetSelectedComPort(Sim.PortName());
    // Prepared before the command, because trigger() does not return until the modal dialog has
    // closed. The flag tells afterwards that a dialog really came.
    auto ran = testutil::DriveNextModal(cancel);
    Form->Action_NodeSettings->trigger();
    EXPECT_TRUE(*ran);
    // The settings command closes the port before it shows the dialog, and a cancel does not open
    // it again.
    EXPECT_FALSE(Engine->Connected());
    EXPECT_TRUE(Form->Action_Connect->isEnabled());
    EXPECT_FALSE(Form->Action_Disconnect->isEnabled());
    EXPECT_TRUE(changes.isEmpty());

    // The stored settings name another port while the dialog keeps the line's port:
    // the cancel applies it.
    Form->MyNodeNetworkSettings()->SetSelectedComPort(QStringLiteral("ttyOLD"));
    ran = testutil::DriveNextModal(cancel);
    Form->Action_NodeSettings->trigger();
    EXPECT_TRUE(*ran);
    // The old name in the report is the one the window works with, ttySIM, not the stored ttyOLD
    // that led to the change.
    EXPECT_EQ(changes, QStringList{QStringLiteral("ttySIM>%1@1").arg(Sim.PortName())});
    EXPECT_EQ(Form->FormTitleComName(), Sim.PortName());
    EXPECT_FALSE(Engine->Connected());
    // The dialog lives on the stack of this test, so the form must let go of it first.
    Form->SetNodeSettingsDialog(nullptr);
}

TEST_F(NodeListOnSimLine, TransportStateAndMessagesReachThePanelsAndTheSystemLog)
{
    TLogForm systemLog(nullptr, false, -1);
    Form->SetSystemLogForm(&systemLog);
    ASSERT_TRUE(Detect());
    // The handlers are called as the transport would call them, which puts the texts into the
    // panels without depending on timing on the line.
    Engine->OnStateChanged()(Engine.get(), QStringLiteral("RX"));
    EXPECT_EQ(Form->NodeStatusBar->PanelText(1), "RX");
    Engine->OnMessage()(Engine.get(), QStringLiteral("Port opened"));
    EXPECT_EQ(Form->NodeStatusBar->PanelText(0), "Port opened");
    // The fixed-width panel cuts a long message; its tooltip holds the whole of it.
    const QString longMessage = QStringLiteral("/tmp/a-rather-long-port-name-of-a-simulator Opened.");
    Engine->OnMessage()(Engine.get(), longMessage);
    const QList<QLabel *> panels = Form->NodeStatusBar->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(panels.begin(), panels.end(), [&](QLabel *l) { return l->toolTip() == longMessage; }));
    // Sent once more after the long message, so that the last line of the system log is known.
    Engine->OnMessage()(Engine.get(), QStringLiteral("Port opened"));
    ASSERT_GT(systemLog.LogModel()->Count(), 0);
    const TLogLine &last = systemLog.LogModel()->Line(systemLog.LogModel()->Count() - 1);
    EXPECT_EQ(last.ClassWord, "SYS");
    EXPECT_EQ(last.Message, "Port opened");
    Form->SetSystemLogForm(nullptr);
}

TEST_F(NodeListOnSimLine, DisconnectIsRefusedWhilePollingAndClosesThePortOtherwise)
{
    ASSERT_TRUE(Detect());
    Form->Row(0)->setCheckState(0, Qt::Checked);
    // Polling is the one thing running here that makes Disconnect refuse. The same command works
    // after the second trigger has stopped it.
    Form->Action_PollingStartStop->trigger();
    ASSERT_TRUE(Net->GetPollingStateIsProgress());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "You can not disconnect because the polling is progressing now!");
    Form->Action_Disconnect->trigger();
    EXPECT_TRUE(Engine->Connected());
    Form->Action_PollingStartStop->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && !Net->GetPollingStateIsProgress(); }, 5000));
    Form->Action_Disconnect->trigger();
    EXPECT_FALSE(Engine->Connected());
    EXPECT_TRUE(Form->Action_Connect->isEnabled());
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, DetectionWithoutDevicesLeavesTheListEmpty)
{
    for (int i = 0; i < 3; ++i)
        Sim.ModifyDevice(i, [](THartSimDevice &d) { d.Enabled = false; });
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    ASSERT_TRUE(Detect());
    EXPECT_FALSE(Form->DeviceHozzaferesForm()->isVisible()); // no tag reading
    EXPECT_EQ(Net->GetSystemStatus(), sys_stat_IDLE);
    // 0 means that the detection ended and found nothing; -1 would mean that the end was not
    // reported.
    EXPECT_EQ(DetectEnds, 0);
    EXPECT_EQ(Form->RowCount(), 0);
    EXPECT_FALSE(Form->Action_StopDeviceDetecting->isEnabled());
    EXPECT_TRUE(Form->Action_NodeSettings->isEnabled());
    EXPECT_FALSE(Form->ScanningNetworkForm()->isVisible());
    EXPECT_TRUE(LogLines().contains("SYS Detection process is complete, the number of devices found: 0"));
}

// ---------------------------------------------------------------- detection and polling

TEST_F(NodeListOnSimLine, DetectWithTheDefaultSettingsStopsAfterTheFirstDevice)
{
    TNodeNetworkSettingsHolder defaults; // special range 0-15, only the first device
    Form->SetMyNodeNetworkSettings(&defaults);
    ASSERT_TRUE(Detect());
    EXPECT_EQ(Form->RowCount(), 1);
    EXPECT_EQ(DetectEnds, 1);
    // Command 0 asks a device to identify itself. The first device was asked once and the scan
    // ended there, so the other two were not asked.
    EXPECT_EQ(Asked(0, 0), 1);
    EXPECT_EQ(Asked(1, 0), 0);
    EXPECT_EQ(Asked(2, 0), 0);
}

TEST_F(NodeListOnSimLine, DetectAllScansTheWholeRangeWhateverTheSpecialSettings)
{
    struct Case { bool fullRange; int cells; };
    for (const Case c : {Case{false, 16}, Case{true, 64}}) {
        SCOPED_TRACE(c.cells);
        TNodeNetworkSettingsHolder settings; // special detection of the first device only
        settings.SetFullAddressRangeOn(c.fullRange);
        Form->SetMyNodeNetworkSettings(&settings);
        Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
        ResetAsked();
        // Back to -1, as the second round would otherwise take the end of the first for its own.
        DetectEnds = -1;
        int detectFrames = -1; // the requests of the scan itself, before the tag reading
        // Replaces the handler of the fixture, so it has to set DetectEnds itself; the wait below
        // depends on it. The frame count is taken here because the tag reading that follows adds
        // frames of its own.
        Form->SetOnDeviceDetectEnd([&](QObject *, int32_t, int32_t n) {
            DetectEnds = n;
            detectFrames = Sim.FrameCount();
        });
        Form->Action_DeviceDetectingAll->trigger();
        ASSERT_TRUE(testutil::waitFor([this] { return Idle() && DetectEnds >= 0; }, 90000));
        EXPECT_EQ(DetectEnds, 3);
        // Each address of the range is asked (an empty one again on its retry), none beyond.
        EXPECT_GE(detectFrames, c.cells);
        // With retries of the empty addresses the count stays below three for each address: from
        // 16 to 47 for the short range, from 64 to 191 for the full one.
        EXPECT_LT(detectFrames, 3 * c.cells);
        // Every address was asked: the scanning window marks each one.
        const QStringList cells = Form->ScanningNetworkForm()->FoundDeviceStr().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(cells.size(), c.cells);
        EXPECT_EQ(cells[0], "00");
        EXPECT_EQ(cells[1], "01");
        // From address 3 upwards no device answers: 13 marks in the short range and 61 in the full
        // one. The mark of address 2, the device with id 0, is left unchecked.
        EXPECT_EQ(cells.mid(3), QStringList(c.cells - 3, QStringLiteral("xx")));
        // Rows numbered from 1 without gaps, tags read afterwards.
        ASSERT_EQ(Form->RowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Cell(r, TNodeListForm::colNo), QString::number(r + 1));
        }
        ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(1, TNodeListForm::colTag) == "PT102"; }, 10000));
        EXPECT_EQ(Asked(0, 0), 1);
    }
}

TEST_F(NodeListOnSimLine, StopDetectLogsTheDevicesFoundSoFar)
{
    TNodeNetworkSettingsHolder settings;
    settings.SetFullAddressRangeOn(true);
    Form->SetMyNodeNetworkSettings(&settings);
    Form->show();
    Form->Action_DeviceDetectingAll->trigger();
    // Index 5 is past the addresses 0, 1 and 2, so the three devices have been found when the scan
    // is stopped and the count in the log is certain.
    ASSERT_TRUE(testutil::waitFor([this] { return Net->DetectIndex() >= 5; }, 20000));
    EXPECT_TRUE(Form->ScanningNetworkForm()->isVisible());
    EXPECT_TRUE(Form->ScanningNetworkForm()->FoundDeviceStr().startsWith("00 01 "));
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        Form->ScanningNetworkForm()->grab().save(QDir(dir).filePath("node_list_scanning.png"));
    }
    EXPECT_TRUE(Form->Action_StopDeviceDetecting->isEnabled());
    Form->Action_StopDeviceDetecting->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && DetectEnds >= 0; }, 20000));
    EXPECT_EQ(DetectEnds, 3);
    EXPECT_TRUE(LogLines().contains("SYS Detection aborted by the User, the number of devices found: 3"));
    EXPECT_FALSE(Form->ScanningNetworkForm()->isVisible());
    EXPECT_EQ(Form->RowCount(), 3);
}

TEST_F(NodeListOnSimLine, PollingPanelsShowProgressWaitsAndMaxTimers)
{
    ASSERT_TRUE(Detect());
    Net->GetDevice(0)->SetTag(QStringLiteral("LT101"));
    struct Case { int state; const char *text; };
    const Case cases[] = {
        {0, "Polling progress...  LT101, 0"},
        {1, "Polling progress...  LT101, 1"},
        {2, "Polling progress...  LT101, 2"},
        {9, "Polling progress...  LT101, wait next cmd (1:02.03,4)"},
        {10, "Polling progress...  LT101, wait next device (1:02.03,4)"},
        {11, "Polling progress...  LT101, wait next cycle time (1:02.03,4)"},
        {5, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        // The handler is called through the window's own link with 3723400 ms, which gives the
        // "1:02.03,4" of the waits. States 0 to 2 show the state number instead of a time, and a
        // state without a text, such as 5, empties the panel.
        Form->NetworkLink()->FOnPollingProgress(Net, 0, 3723400, c.state);
        EXPECT_EQ(Form->NodeStatusBar->PanelText(2), c.text);
    }

    // The user's maximum time, then the system's while the user's is off.
    Net->SetDevicePollingUserMaxTimerMode(true, 100);
    // This timer counts in seconds, not milliseconds: 3723 is 1:02:03. The last argument is 0
    // while the time runs and 1 when it is over, which clears the panel.
    Form->NetworkLink()->FOnPollingMaxTimerProgress(Net, 3723, 0);
    EXPECT_EQ(Form->NodeStatusBar->PanelText(3), "Polling User Max Timer Active! - Remaining time: 1:02:03");
    Form->NetworkLink()->FOnPollingGlobalMaxTimerProgress(Net, 10, 0); // the user's wins
    EXPECT_EQ(Form->NodeStatusBar->PanelText(3), "Polling User Max Timer Active! - Remaining time: 1:02:03");
    Form->NetworkLink()->FOnPollingMaxTimerProgress(Net, 0, 1);
    EXPECT_EQ(Form->NodeStatusBar->PanelText(3), "");
    Net->SetDevicePollingUserMaxTimerMode(false, 0);
    // The system's timer gets the panel once the user's is off; while the user's was on, its event
    // changed nothing.
    Net->SetPollingSystemMaxTimerMode(true, 100);
    Form->NetworkLink()->FOnPollingGlobalMaxTimerProgress(Net, 59, 0);
    EXPECT_EQ(Form->NodeStatusBar->PanelText(3), "Polling Max Timer Active! - Remaining time: 0:00:59");
    Form->NetworkLink()->FOnPollingGlobalMaxTimerProgress(Net, 0, 1);
    EXPECT_EQ(Form->NodeStatusBar->PanelText(3), "");
}

TEST_F(NodeListOnSimLine, ASilentDeviceWhilePollingShowsItsErrorInTheRowAndItsWindow)
{
    ASSERT_TRUE(Detect());
    Form->Row(1)->setCheckState(0, Qt::Checked);
    Form->Action_PollingStartStop->trigger();
    ASSERT_TRUE(Net->GetPollingStateIsProgress());
    // The row's tick and the start of polling have created the window; the cast reaches the fake
    // to read its error mode.
    auto *window = dynamic_cast<TFakeMeasWindow *>(Controller(1)->DeviceMeasWin());
    ASSERT_NE(window, nullptr);
    THartSimFault silent;
    silent.Silent = true;
    Sim.SetFault(1, hartsim::AnyCommand, silent);
    ASSERT_TRUE(testutil::waitFor([&] { return window->ErrorModeOn; }, 10000));
    const QString error = Cell(1, TNodeListForm::colStatus);
    EXPECT_FALSE(error.isEmpty());
    // The polling goes on during the error, so the next good reply must switch the error mode off
    // without a new start.
    Sim.ClearFaults();
    ASSERT_TRUE(testutil::waitFor([&] { return !window->ErrorModeOn; }, 10000));
    Form->Action_PollingStartStop->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && !Net->GetPollingStateIsProgress(); }, 5000));
}

TEST_F(NodeListOnSimLine, NodeSettingsOkWithAnotherPortAppliesTheDialog)
{
    THartSimulator otherLine; // a second real port to choose
    ASSERT_TRUE(otherLine.Start());
    const QString other = otherLine.PortName();
    TFakeSerialPortEnumerator *ports = nullptr;
    auto list = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem(&ports));
    // The fake system offers both lines as ports, so the dialog finds the second one when its list
    // is refreshed.
    ports->SetPorts({TSerialPortEntry{Sim.PortName(), QStringLiteral("pty")}, TSerialPortEntry{other, QStringLiteral("pty")}});
    for (const QString &name : {Sim.PortName(), other}) {
        TCommunicationPortListItem *port = list->ComportListItems()->Add();
        port->SetComportNev(name);
        port->SetCaption(QStringLiteral("Port ") + name);
        port->SetGroupID(1000);
    }
    TNodeNetworkSettingsHolder defaults;
    TAddNetworkForm dialog;
    dialog.SetCommunicationPortList(list.get());
    dialog.SetDefaultNetworkSettings(&defaults);
    Form->SetNodeSettingsDialog(&dialog);
    ASSERT_TRUE(Detect());
    QStringList changes;
    Form->SetOnChangeNodeSettings([&](QObject *, const QString &from, const QString &to, int32_t id) {
        changes << QStringLiteral("%1>%2@%3").arg(from, to).arg(id);
    });
    Form->MyNodeNetworkSettings()->SetSelectedComPort(Sim.PortName());
    // Two values unlike each other, so the checks on the engine show that each arrived in its own
    // place: 250 as the wait time, 300 as the gap time.
    Form->MyNodeNetworkSettings()->SetCycleTime(250);
    Form->MyNodeNetworkSettings()->SetGapTime(300);
    auto ran = testutil::DriveNextModal([other](QDialog *d) {
        auto *add = static_cast<TAddNetworkForm *>(d);
        // The dialog refreshes its ports by itself at first. The choice waits until that is done,
        // and it comes after the settings are loaded, so that neither step replaces it.
        testutil::waitFor([add] { return add->RefreshModeState() == tSRefM_Idle; }, 5000);
        add->RefreshAllNetworkSettingsFromOut();
        add->SetSelectedComPort(other);
        add->OkGomb()->click();
        // If OK was not accepted, the dialog would stay open and trigger() would not return;
        // Cancel ends it, and the checks then fail instead of the test hanging.
        if (add->isVisible())
            add->CancelGomb()->click();
    });
    TScriptedDialogService dialogs;
    Form->Action_NodeSettings->trigger();
    ASSERT_TRUE(*ran);
    EXPECT_EQ(changes, QStringList{QStringLiteral("ttySIM>%1@1").arg(other)});
    EXPECT_EQ(Form->FormTitleComName(), other);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Node 01[%1] - Device list...").arg(other));
    EXPECT_EQ(Engine->Port(), other);
    EXPECT_EQ(Engine->ComMode(), tComM_SerialPort);
    EXPECT_EQ(Engine->WaitTimeout(), 250u);
    EXPECT_EQ(Engine->GapTime(), 300);
    EXPECT_FALSE(Engine->Connected()); // opened again by the next Detect, Polling or Connect
    EXPECT_EQ(Form->MyNodeNetworkSettings()->SelectedComPort(), other);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    Form->SetNodeSettingsDialog(nullptr);
}

// ---------------------------------------------------------------- batches

TEST_F(NodeListOnSimLine, BatchWaitFormTitlesProgressAndCancelQuestion)
{
    ASSERT_TRUE(Detect());
    TDeviceHozzaferesForm *wait = Form->DeviceHozzaferesForm();
    struct Title { TSystemStatus state; const char *title; };
    const Title titles[] = {
        {sys_stat_GetDevSTATUS, "The device status query..."},
        {sys_stat_GETParams, "Device parameters, settings reading..."},
        {sys_stat_ReadSettings, "Device parameters, settings reading..."},
        {sys_stat_SendParams, "Downloading the device settings..."},
    };
    for (const Title &t : titles) {
        SCOPED_TRACE(t.title);
        // Start and end are called in pairs without a real batch. Each pair must show the wait
        // form and lock the list, then hide it and free the list again; the two reading states
        // share one title.
        Net->OnOneDeviceCMDStart()(Net, 0, 3, t.state);
        EXPECT_TRUE(wait->isVisible());
        EXPECT_FALSE(Form->FormEnabled());
        EXPECT_EQ(wait->MessageTitleLabel()->text(), t.title);
        EXPECT_EQ(wait->windowTitle(), "Node [01]");
        Net->OnOneDeviceCMDEnd()(Net, false);
        EXPECT_FALSE(wait->isVisible());
        EXPECT_TRUE(Form->FormEnabled());
    }
    Net->OnOneDeviceCMDStart()(Net, 0, 3, sys_stat_OneCMD);
    const QString command = Net->GetDevice(0)->GetCommandNameStr(13);
    // The step index counts from 0 and the bar from 1, so index 1 gives 2. The single batch also
    // numbers the device from 1: index 0 reads "Device: 01".
    Net->OnOneDeviceCMDProgress()(Net, false, 0, 3, 1, 13, QString());
    EXPECT_EQ(wait->MessageLabel()->text(), "Device: 01 [100001], " + command);
    EXPECT_EQ(wait->ProgressBar()->value(), 2);

    TScriptedDialogService dialogs;
    for (TModalResult answer : {mrNo, mrYes}) {
        dialogs.ExpectMessageDlg(answer, "Are you sure the process terminated?");
        bool cancel = false;
        // Called directly, the handler gives its answer back in the reference before it returns,
        // so the value can be checked on the next line.
        Net->OnOneDeviceCMDCancel()(Net, 0, 3, 1, cancel);
        EXPECT_EQ(cancel, answer == mrYes);
    }
    if (const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        wait->grab().save(QDir(dir).filePath("node_list_wait_form.png"));
    }
    Net->OnOneDeviceCMDEnd()(Net, false);

    // Several devices: numbered from 00.
    Form->NetworkLink()->FOnDevicesBatchCMDStart(Net, 0, 4);
    EXPECT_EQ(wait->MessageTitleLabel()->text(), "Reading the devices \"Tag\" processing...");
    Form->NetworkLink()->FOnDevicesBatchCMDProgress(Net, false, 0, 4, 0, 2, 13, QString());
    EXPECT_EQ(wait->MessageLabel()->text(), "Device: 00 [100001], " + command);
    dialogs.ExpectMessageDlg(mrYes, "Are you sure the process terminated?");
    bool cancel = false;
    Form->NetworkLink()->FOnDevicesBatchCMDCancel(Net, 0, 4, 0, cancel);
    EXPECT_TRUE(cancel);
    Form->NetworkLink()->FOnDevicesBatchCMDEnd(Net, false);
    EXPECT_FALSE(wait->isVisible());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, MultiDeviceBatchErrorQuestionsGiveTheNetworkTheAnswersMode)
{
    ASSERT_TRUE(Detect());
    const TErrorQuestionCase cases[] = {
        {rt_errMode_immediately_end_process, "No answer!", mrOk, "Error: No answer!", rt_errMode_immediately_end_process},
        {rt_errMode_Retry, "INWRITE PROTECT!", mrCancel, "INWRITE PROTECT!", rt_errMode_DecideLater},
        {rt_errMode_Retry, "No answer!", mrCancel, "No answer!", rt_errMode_DecideLater},
        {rt_errMode_Retry, "No answer!", mrAbort, "No answer!", rt_errMode_DecideLater},
        {rt_errMode_Retry, "No answer!", mrRetry, "No answer!", rt_errMode_DecideLater},
    };
    // These questions also write the error into the row's status cell, which the last argument
    // asks to have checked.
    ExpectErrorQuestions(cases, Form->NetworkLink()->FOnDevicesBatchCMDError, true);
}

TEST_F(NodeListOnSimLine, AnErrorEndDisarmsAWaitingSave)
{
    ASSERT_TRUE(Detect());
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    item->SetUsed(true);
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    THartSimFault silent;
    silent.Silent = true;
    // The read that must come before the save gets no reply, so the chosen file name is waiting
    // when the batch fails.
    Sim.SetFault(0, 131, silent);
    QTemporaryDir dir;
    const QString file = dir.filePath("never.par");
    TScriptedDialogService dialogs;
    dialogs.ExpectSaveFile(file);
    dialogs.ExpectMessageDlg(mrCancel); // the read fails: Cancel ends the batch
    Form->Action_SaveDeviceSettingsToFile->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return Idle() && dialogs.PendingCount() == 0; }, 10000));
    EXPECT_FALSE(QFile::exists(file));
    // A later batch that ends well saves nothing either.
    Sim.ClearFaults();
    THART_Generic *engine = Net->GetDevice(0);
    ASSERT_TRUE(engine->RdTagDescDate());
    // A good batch right after the failed one. If the request to save were still armed, its end
    // would write the file now.
    Net->SendOneCmd(0);
    ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 5000));
    EXPECT_FALSE(QFile::exists(file));
}

// ---------------------------------------------------------------- in-place editing

TEST_F(NodeListOnSimLine, AddressConflictAnsweredNoOrCancelWritesNothing)
{
    Form->show();
    ASSERT_TRUE(Detect());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrNo, "Address conflict! The specified address (1) is already in use!");
    EditCell(*Form, 0, TNodeListForm::colAddress, "1");
    EXPECT_TRUE(Form->DeviceList_Edit->isVisible()); // back to the editor
    dialogs.ExpectMessageDlg(mrCancel, "Address conflict! The specified address (1) is already in use!");
    // The editor still holds "1", so Enter brings the same question again. No leads back to the
    // editor, Cancel closes it.
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Return);
    EXPECT_FALSE(Form->DeviceList_Edit->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Idle());
    // Command 6 writes the polling address. It was not sent, and the engine keeps address 0, so
    // the next requests still go to the right device.
    EXPECT_EQ(Asked(0, 6), 0);
    EXPECT_EQ(Cell(0, TNodeListForm::colAddress), "0");
    EXPECT_EQ(Net->GetDevice(0)->GetDeviceIDData().Saddress, 0);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, AWriteTheDeviceRefusesForWriteProtectionShowsThePasswordTextAndKeepsTheOldValues)
{
    Form->show();
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(0, TNodeListForm::colTag) == "LT101"; }, 10000));
    struct Case { int column; int command; const char *text; };
    // Tag and descriptor share command 18, as HART writes them together with the date; the address
    // goes with 6 and the message with 17.
    const Case cases[] = {
        {TNodeListForm::colAddress, 6, "9"},
        {TNodeListForm::colTag, 18, "NEWTAG"},
        {TNodeListForm::colDescriptor, 18, "NEW DESC"},
        {TNodeListForm::colMessage, 17, "NEW MESSAGE"},
    };
    THART_Generic *engine = Net->GetDevice(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        THartSimFault refused;
        refused.ResponseCode = hartsim::rcWriteProtected;
        Sim.SetFault(0, c.command, refused);
        ResetAsked();
        const QString before = Cell(0, c.column);
        // Kept before the edit, because the new text has to reach the engine for the write. After
        // the refusal the engine must hold the old values again, the tag, descriptor and message
        // included, not just the cell.
        const TDevice idBefore = engine->GetDeviceIDData();
        const QString tag = engine->GetTag(), descriptor = engine->GetDescriptor(), message = engine->GetMessage();
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(mrOk, "The device is password protected!");
        EditCell(*Form, 0, c.column, c.text);
        ASSERT_TRUE(testutil::waitFor([&] { return Idle() && Asked(0, c.command) == 1; }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(Cell(0, c.column), before);
        EXPECT_EQ(engine->GetDeviceIDData(), idBefore);
        EXPECT_EQ(engine->GetTag(), tag);
        EXPECT_EQ(engine->GetDescriptor(), descriptor);
        EXPECT_EQ(engine->GetMessage(), message);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        Sim.ClearFaults();
    }
    // Accepted, the row and the identification take the device's echo.
    EditCell(*Form, 0, TNodeListForm::colMessage, "NEW MESSAGE");
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(0, TNodeListForm::colMessage) == "NEW MESSAGE"; }, 5000));
    EXPECT_EQ(engine->GetMessage(), "NEW MESSAGE");
}

TEST_F(NodeListOnSimLine, GrabTheInPlaceEditor)
{
    const QString dir = qEnvironmentVariable("VERIMO_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VERIMO_GRAB_DIR not set";
    QDir().mkpath(dir);
    Form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    Form->show();
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(testutil::waitFor([this] { return Idle() && Cell(1, TNodeListForm::colTag) == "PT102"; }, 10000));
    emit Form->DeviceListView->itemDoubleClicked(Form->Row(1), TNodeListForm::colTag);
    ASSERT_TRUE(Form->DeviceList_Edit->isVisible());
    Form->DeviceList_Edit->setText(QStringLiteral("PT102A"));
    QCoreApplication::processEvents();
    Form->grab().save(QDir(dir).filePath("node_list_editor.png"));
    QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Escape);
}

// ---------------------------------------------------------------- settings files and counters

TEST_F(NodeListOnSimLine, SettingsSaveReadsAgainForAnotherDeviceOrAfterTenSeconds)
{
    Sim.AddDevice(SimDevice(3, 151, 0x0C, 0x100004, "FT104"));
    QDateTime now = QDateTime(QDate(2026, 1, 2), QTime(10, 0, 0));
    // The clock reads the local variable by reference, so moving "now" moves the form's time
    // without a real wait.
    Form->SetSettingsClock([&now] { return now; });
    ASSERT_TRUE(Detect());
    ASSERT_EQ(Form->RowCount(), 4);
    for (int r : {0, 3}) {
        TParameterItem *item = Controller(r)->DeviceParameterHolder()->Parameters()->Add();
        item->SetParameterNumberID(5);
        item->SetUsed(true);
    }
    QTemporaryDir dir;
    TScriptedDialogService dialogs;
    int n = 0;
    // (row, seconds later, device reads expected afterwards for rows 0 and 3)
    struct Step { int row; int later; int reads0, reads3; };
    // Traced: the first save reads row 0. Ten seconds later the values still count as fresh. Row 3
    // is another device and is read. Eleven seconds later it is read again, so the limit lies
    // between 10 and 11. Then row 0 is read once more at the same moment, because just the device
    // read last is remembered.
    const Step steps[] = {{0, 0, 1, 0}, {0, 10, 1, 0}, {3, 0, 1, 1}, {3, 11, 1, 2}, {0, 0, 2, 2}};
    for (const Step &s : steps) {
        SCOPED_TRACE(n);
        now = now.addSecs(s.later);
        const QString file = dir.filePath(QStringLiteral("save%1.par").arg(n++));
        Form->DeviceListView->setCurrentItem(nullptr);
        Select(s.row);
        dialogs.ExpectSaveFile(file);
        Form->Action_SaveDeviceSettingsToFile->trigger();
        ASSERT_TRUE(testutil::waitFor([&] { return Idle() && QFile::exists(file); }, 5000));
        EXPECT_EQ(Asked(0, 131), s.reads0);
        EXPECT_EQ(Asked(3, 131), s.reads3);
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, SettingsSaveWithNoParameterInUseSavesNothing)
{
    ASSERT_TRUE(Detect());
    TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
    item->SetParameterNumberID(5);
    // The item is there but not in use, so the save has nothing to read and nothing to write, even
    // though a file name was chosen.
    item->SetUsed(false);
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    QTemporaryDir dir;
    const QString file = dir.filePath("nothing.par");
    TScriptedDialogService dialogs;
    dialogs.ExpectSaveFile(file);
    Form->Action_SaveDeviceSettingsToFile->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Asked(0, 131), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, SettingsLoadIntoAWriteProtectedOrLockedDeviceIsRefused)
{
    struct Case { const char *name; std::function<void(THartSimDevice &)> change; };
    const Case cases[] = {
        {"write protected", [](THartSimDevice &d) { d.WriteProtected = true; }},
        {"locked", [](THartSimDevice &d) { d.Maker->Password = 1234; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sim.ModifyDevice(0, c.change);
        ASSERT_TRUE(Detect());
        // The write protection is known from the output information read earlier.
        ASSERT_TRUE(Net->GetDevice(0)->RdPVOutputInfo());
        Net->SendOneCmd(0);
        ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 5000));
        TParameterItem *item = Controller(0)->DeviceParameterHolder()->Parameters()->Add();
        item->SetParameterNumberID(5);
        item->SetUsed(true);
        Form->DeviceListView->setCurrentItem(nullptr);
        Select(0);
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(mrOk, "The device is write protected!");
        Form->Action_LoadDeviceSettingsFromFile->trigger();
        ASSERT_TRUE(testutil::waitFor([&] { return Idle() && dialogs.PendingCount() == 0; }, 5000));
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted()); // no file dialog
        // Puts the device back, so that the next case is refused for its own reason, and arms
        // DetectEnds again for its detection.
        Sim.ModifyDevice(0, [](THartSimDevice &d) {
            d.WriteProtected = false;
            d.Maker->Password = 0;
        });
        DetectEnds = -1;
    }
}

TEST_F(NodeListOnSimLine, CountersAreClearedForTheSelectedOrEveryUsableDevice)
{
    ASSERT_TRUE(Detect());
    for (int r = 0; r < 2; ++r) {
        // The counts are raised by hand so that both directions are above 0; the detection adds to
        // them, so tests compare with 0 and not with a fixed number.
        Net->GetDevice(uint8_t(r))->IncTxCount();
        Net->GetDevice(uint8_t(r))->IncRxCount();
    }
    Select(1);
    Form->DeviceListViewPopupMenuPopup();
    Form->Action_ClearSelectedDeviceCounters->trigger();
    EXPECT_EQ(Net->GetDevice(1)->GetTxCount(), 0u);
    EXPECT_EQ(Net->GetDevice(1)->GetRxCount(), 0u);
    EXPECT_GT(Net->GetDevice(0)->GetTxCount(), 0u);
    Form->Action_ClearAllDeviceCounters->trigger();
    EXPECT_EQ(Net->GetDevice(0)->GetTxCount(), 0u);
    EXPECT_EQ(Net->GetDevice(0)->GetRxCount(), 0u);
}

// ---------------------------------------------------------------- recording

namespace {
// A recording window that does at its modal show what the test says.
class TFakeRecordingWindow : public IRecordingSettingsWindow
{
public:
    // The form owns the recording windows, so tests follow them through these statics: the newest
    // one, the number still alive, and what the next modal show does.
    static inline TFakeRecordingWindow *Last = nullptr;
    static inline int Alive = 0;
    static inline std::function<bool(TFakeRecordingWindow &)> OnShow;

    TFakeRecordingWindow() { ++Alive, Last = this; }
    ~TFakeRecordingWindow() override
    {
        --Alive;
        // An older window that goes after a newer one was made must not wipe the pointer to the
        // newer one.
        if (Last == this)
            Last = nullptr;
    }
    bool ShowModal() override
    {
        ++Shows;
        // False stands for a cancelled window, also when no script is set.
        return OnShow ? OnShow(*this) : false;
    }
    TRecordModeType RecordModeType() const override { return Mode; }
    bool RecordingProgress() const override { return Recording; }
    int32_t OptionsIndex() const override { return 0; }
    int32_t DeviceIndexID() const override { return Device; }
    // The form's callbacks are kept, so a test can act as the window and report progress or a
    // stop.
    void SetEvents(TRecordingWindowEvents e) override { Events = std::move(e); }
    void ReallyStartRecording() override { ++ReallyStarted; }
    void ReallyStopRecording() override { ++ReallyStopped; }

    TRecordingWindowEvents Events;
    TRecordModeType Mode = rMode_SilentBackGround;
    bool Recording = false;
    int32_t Device = 0;
    int Shows = 0, ReallyStarted = 0, ReallyStopped = 0;
};

// Fills the recording slot for the length of a scope. The end puts the hooks back to their empty
// state and drops the script, so a later test starts without a recording window.
struct RecordingWindowFactory
{
    RecordingWindowFactory()
    {
        SetRecordingWindowFactory([](QWidget *, TDev_HartGeneric *) { return new TFakeRecordingWindow; });
    }
    ~RecordingWindowFactory()
    {
        TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
        TFakeRecordingWindow::OnShow = nullptr;
    }
};
} // namespace

TEST_F(NodeListOnSimLine, RecordingDoesNothingWhileNoFamilyFillsTheRecordingSlot)
{
    gAnswers.Recording = true;
    ASSERT_FALSE(bool(TFamilyWindowHooks::Instance().RecordingWindow));
    ASSERT_TRUE(Detect());
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    ASSERT_TRUE(Form->Action_DeviceRecording->isEnabled());
    Form->Action_DeviceRecording->trigger();
    EXPECT_FALSE(Form->RecordingWindowKept());
    EXPECT_FALSE(Form->Action_DeviceRecording->isChecked());
    EXPECT_TRUE(Form->RecordingStatusBar->isHidden());
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Idle());

    // The slot is what the command reads.
    {
        RecordingWindowFactory factory;
        EXPECT_TRUE(bool(TFamilyWindowHooks::Instance().RecordingWindow));
        int shown = 0;
        TFakeRecordingWindow::OnShow = [&shown](TFakeRecordingWindow &) {
            ++shown;
            return false;
        };
        Form->Action_DeviceRecording->trigger();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(TFakeRecordingWindow::Alive, 0); // cancelled: not kept
    }
    EXPECT_FALSE(bool(TFamilyWindowHooks::Instance().RecordingWindow));
}

// A window is kept when it was accepted, is recording and works in the background. The kept case
// is the last of the three, since the checks after the loop go on with its window.
TEST_F(NodeListOnSimLine, RecordingWindowIsKeptOnlyForABackgroundRecording)
{
    RecordingWindowFactory factory;
    gAnswers.Recording = true;
    Form->show();
    ASSERT_TRUE(Detect());
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    EXPECT_TRUE(Form->Action_DeviceRecording->isVisible());
    EXPECT_TRUE(Form->Action_DeviceRecording->isEnabled());

    struct Case { const char *name; TRecordModeType mode; bool accepted, recording, kept; };
    const Case cases[] = {
        {"normal recording", rMode_Normal, true, true, false},
        {"cancelled", rMode_SilentBackGround, false, false, false},
        {"background recording", rMode_SilentBackGround, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFakeRecordingWindow::OnShow = [&c](TFakeRecordingWindow &w) {
            w.Mode = c.mode;
            if (c.accepted) {
                bool enabled = false;
                w.Events.OnStartRecordingIsEnabled(c.mode, 0, enabled);
                EXPECT_TRUE(enabled); // the network is idle
                bool ok = true;
                w.Events.OnStartRecording(c.mode, ok); // this engine has no recording batch
                EXPECT_FALSE(ok);
            }
            w.Recording = c.recording;
            return c.accepted;
        };
        Form->Action_DeviceRecording->trigger();
        EXPECT_EQ(Form->RecordingWindowKept(), c.kept);
        EXPECT_EQ(TFakeRecordingWindow::Alive, c.kept ? 1 : 0);
    }
    // Started: the check, the detection actions and the status bar follow.
    EXPECT_TRUE(Form->Action_DeviceRecording->isChecked());
    EXPECT_FALSE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_FALSE(Form->Action_DeviceDetectingAll->isEnabled());
    EXPECT_FALSE(Form->Action_NodeSettings->isEnabled());
    EXPECT_FALSE(Form->RecordingStatusBar->isHidden());
    EXPECT_EQ(RecordingListeners(), 1);

    // The kept window shows again (also from the status bar) and stays while recording.
    TFakeRecordingWindow *kept = TFakeRecordingWindow::Last;
    TFakeRecordingWindow::OnShow = [](TFakeRecordingWindow &) { return false; };
    QTest::mouseDClick(Form->RecordingStatusBar, Qt::LeftButton);
    // The first show was the one that started the recording; the double click shows the same
    // window a second time and makes no new one.
    EXPECT_EQ(kept->Shows, 2);
    EXPECT_TRUE(Form->RecordingWindowKept());

    // The network's first cycle and its stop reach the window.
    ToLinks(&THARTNetworkEventLinks::FOnRecordingFirstCycleEnd);
    // The network's events go through the links, so this also proves that the form has put the
    // kept window's link on the network.
    EXPECT_EQ(kept->ReallyStarted, 1);
    ToLinks(&THARTNetworkEventLinks::FOnRecordingStop, false);
    EXPECT_EQ(kept->ReallyStopped, 1);

    // The window stops: everything goes back, and the next command rebuilds it.
    kept->Recording = false;
    kept->Events.OnStopRecording();
    EXPECT_FALSE(Form->Action_DeviceRecording->isChecked());
    EXPECT_TRUE(Form->Action_DeviceDetecting->isEnabled());
    EXPECT_TRUE(Form->Action_NodeSettings->isEnabled());
    EXPECT_TRUE(Form->Action_DeleteDevice->isEnabled());
    EXPECT_TRUE(Form->RecordingStatusBar->isHidden());
    EXPECT_EQ(RecordingListeners(), 0); // the window's link went with the recording
    // The script still answers false, so the new window is dropped as soon as its show returns and
    // none is left alive.
    Form->Action_DeviceRecording->trigger();
    EXPECT_NE(TFakeRecordingWindow::Last, kept);
    EXPECT_EQ(TFakeRecordingWindow::Alive, 0);
}

TEST_F(NodeListOnSimLine, RecordingStatusBarTexts)
{
    RecordingWindowFactory factory;
    gAnswers.Recording = true;
    ASSERT_TRUE(Detect());
    Form->DeviceListView->setCurrentItem(nullptr);
    Select(0);
    TFakeRecordingWindow::OnShow = [](TFakeRecordingWindow &w) {
        bool ok = false;
        w.Events.OnStartRecording(rMode_SilentBackGround, ok);
        w.Recording = true;
        return true;
    };
    Form->Action_DeviceRecording->trigger();
    TFakeRecordingWindow *w = TFakeRecordingWindow::Last;
    ASSERT_NE(w, nullptr);
    // Maker, type and id in hex: 151 is 0x97, then 0x0A and 0x100001.
    const QString device = " [Device: 97.0A.100001]";
    const QLocale locale;
    // Two days, 3723 s and 30 s to spare. The remaining time starts at 02 01:02:33 and the check
    // leaves the seconds open, so up to half a minute may pass before it fails.
    const QDateTime start = QDateTime::currentDateTime().addDays(2).addSecs(3723 + 30);
    const QDateTime end = start.addDays(1);

    w->Events.OnRecordingProgress(start, end, rsWaitForStartTimeDate);
    EXPECT_EQ(Form->RecordingPanelText(1), "Wait for the start date." + device);
    EXPECT_EQ(Form->RecordingPanelText(2), "Start: " + locale.toString(start, QLocale::ShortFormat));
    EXPECT_TRUE(Form->RecordingPanelText(3).startsWith("Remaining time of the start: 02 01:02:"));
    EXPECT_TRUE(Form->RecordingLED->Active());
    EXPECT_EQ(Form->RecordingLED->OnColor(), QColor(Qt::yellow));

    struct Case { TRecordProgressState state; const char *p1; bool endInP2; bool active, sampled; };
    const Case cases[] = {
        {rsWaitForFirstStartTrigger, "Wait for the start signal.", true, true, false},
        {rsWaitForTimerExpiredTimeSlice, "Wait for the next sample time.", true, true, false},
        {rsSampledStart, "Sampling device is in progress...", true, true, true},
        {rsSampledEnd, "Sampling end, save data to file...", true, true, false},
        {rsStopWhenTimerExpired, "Recording Stop (Period has expired)", false, false, false},
    };
    // Each state must set the text, the end time and both lamps; the sampling lamp is on in just
    // one of them, between the start and the end of a sample.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.p1);
        w->Events.OnRecordingProgress(start, end, c.state);
        EXPECT_EQ(Form->RecordingPanelText(1), c.p1 + device);
        EXPECT_EQ(Form->RecordingPanelText(2), c.endInP2 ? "End: " + locale.toString(end, QLocale::ShortFormat) : "");
        EXPECT_EQ(Form->RecordingLED->Active(), c.active);
        EXPECT_EQ(Form->RecordingSampledLED->IsOn(), c.sampled);
    }
    w->Events.OnSampleTimerProgress(3723);
    EXPECT_EQ(Form->RecordingPanelText(3), "Remaining time of the next sampling: 1:02:03");
    w->Events.OnRecordingProgress(start, end, rsStop);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(Form->RecordingPanelText(p), "");
    }
    EXPECT_FALSE(Form->RecordingLED->IsOn());

    // The network's own progress goes to the node status bar while it is idle or recording.
    struct NetCase { TRecordingState state; const char *text; };
    // The order matters: the state that changes nothing comes right after "Suspended" and must
    // leave that text standing. The number in brackets is the 3 passed in the call below.
    const NetCase netCases[] = {
        {rec_stat_CmdQwery, "Recording On - Cmd query [3]"},
        {rec_stat_CmdAnswer, "Recording On - Cmd answer [3]"},
        {rec_stat_CmdNoAnswer, "Recording On - Cmd no answer [3]"},
        {rec_stat_CmdAnswerButError, "Recording On - Cmd answer but error [3]"},
        {rec_stat_CmdError, "Recording On - Cmd error [3]"},
        {rec_stat_NormalModeWaitStartTrigger, "Recording On - Wait for the start date (Normal)"},
        {rec_stat_SilentModeWaitStartTrigger, "Recording On - Wait for the start date (Silent)"},
        {rec_stat_Suspended, "Recording On - Suspended"},
        {rec_stat_StartNormalMode, "Recording On - Suspended"}, // unchanged
        {rec_stat_IDLE, ""},
    };
    for (const NetCase &c : netCases) {
        SCOPED_TRACE(c.text);
        ToLinks(&THARTNetworkEventLinks::FOnRecordingProgress, 0, 3, c.state, RecordingMode_SilentBackground);
        EXPECT_EQ(Form->NodeStatusBar->PanelText(2), c.text);
    }
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "Error when recording!\r\nError code: E7\r\nThe recording process is stopped!");
    std::vector<bool> askedInside;
    dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) { askedInside.push_back(true); };
    ToLinks(&THARTNetworkEventLinks::FOnRecordingError, QStringLiteral("E7"));
    EXPECT_TRUE(askedInside.empty()); // told once the network's callback has returned
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // Ends the recording in an orderly way, so the form frees the window while the factory of this
    // test still exists.
    w->Recording = false;
    w->Events.OnStopRecording();
}

TEST_F(NodeListOnSimLine, DateAndStatusCellsOpenTheProgrammingWindowTheEditableCellsEditInPlace)
{
    Form->show();
    ASSERT_TRUE(Detect());
    int shown = 0;
    nodelistsim::WhileProgShown = [&] { ++shown; };
    struct Case { int column; bool opens; };
    const Case cases[] = {
        {TNodeListForm::colDate, true},      {TNodeListForm::colStatus, true},
        {TNodeListForm::colAddress, false},  {TNodeListForm::colTag, false},
        {TNodeListForm::colDescriptor, false}, {TNodeListForm::colMessage, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Set back to 0 for each cell, so a window opened for one column is not counted for the
        // next.
        shown = 0;
        emit Form->DeviceListView->itemDoubleClicked(Form->Row(0), c.column);
        EXPECT_EQ(shown, c.opens ? 1 : 0);
        EXPECT_EQ(Form->DeviceList_Edit->isVisible(), !c.opens);
        if (Form->DeviceList_Edit->isVisible()) {
            EXPECT_EQ(Form->DeviceList_Edit->text(), Cell(0, c.column));
            // The editor lies over its cell; the left edge is compared with the place of the
            // column in the view.
            EXPECT_EQ(Form->DeviceList_Edit->geometry().left(),
                      Form->DeviceListView->header()->sectionViewportPosition(c.column));
            QTest::keyClick(Form->DeviceList_Edit, Qt::Key_Escape);
        }
    }
}

TEST_F(NodeListOnSimLine, ThePortGoneWithTheSimulatorClearsThePanelsUntilItComesBack)
{
    ASSERT_TRUE(Detect());
    ASSERT_TRUE(Engine->Connected());
    // A reply of the device fills its Status cell.
    Net->GetDevice(0)->PrepareGetDeviceStatusBatch();
    ASSERT_TRUE(Net->StartSingleBatchCommandList(0, sys_stat_GetDevSTATUS));
    ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 10000));
    ASSERT_EQ(Cell(0, TNodeListForm::colStatus), "OK!");
    // Marks the panels with a text nothing else writes, so a panel that was not cleared can be
    // told from one that got a new message.
    for (int p = 0; p < 3; ++p)
        Form->NodeStatusBar->SetPanelText(p, QStringLiteral("text"));
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "The communication port disappeared or no longer exists!");
    Sim.Stop();
    // The loss is told once the transport's callback has returned.
    ASSERT_TRUE(testutil::waitFor(
        [&] { return Form->IsFormDisabledAtModemError() && dialogs.PendingCount() == 0; }, 10000));
    // Cleared; the port's closing then reports itself in panels 0 and 1.
    for (int p = 0; p < 3; ++p) {
        EXPECT_NE(Form->NodeStatusBar->PanelText(p), "text");
    }
    EXPECT_EQ(Form->NodeStatusBar->PanelText(2), "");
    EXPECT_FALSE(Form->DeviceListView->isEnabled());
    // The grey rows claim no status without the port, also after a device window closed.
    for (int r = 0; r < Form->RowCount(); ++r) {
        EXPECT_EQ(Cell(r, TNodeListForm::colStatus), "") << r;
        // The refresh that follows a closed device window would normally fill the status in again;
        // with the port gone it has to leave the cell empty.
        Form->RefreshDeviceInListView(r);
        EXPECT_EQ(Cell(r, TNodeListForm::colStatus), "") << r;
    }
    EXPECT_FALSE(Form->Action_PollingStartStop->isEnabled());
    EXPECT_TRUE(Form->Action_NodeSettings->isEnabled());
    EXPECT_TRUE(Form->Action_Disconnect->isEnabled());
    EXPECT_EQ(Net->GetSystemStatus(), sys_stat_IDLE);
    // The main window reports the port back: every Status cell is emptied.
    Form->SetEnableDisableFormAtModemError(true);
    EXPECT_FALSE(Form->IsFormDisabledAtModemError());
    EXPECT_TRUE(Form->DeviceListView->isEnabled());
    for (int r = 0; r < Form->RowCount(); ++r) {
        EXPECT_EQ(Cell(r, TNodeListForm::colStatus), "");
    }
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(NodeListOnSimLine, ThePortGoneDuringDetectionIsToldOnceInEnglish)
{
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, "The communication port disappeared or no longer exists!");
    Form->Action_DeviceDetecting->trigger();
    // The scan has to be running when the line goes, so this test triggers the command itself;
    // Detect() would wait for its end.
    ASSERT_TRUE(testutil::waitFor([&] { return Net->DetectingIsProgress(); }, 5000));
    Sim.Stop();
    // The detection must also report its end after the loss, or the window would stay in its
    // scanning state.
    ASSERT_TRUE(testutil::waitFor(
        [&] { return Form->IsFormDisabledAtModemError() && !Net->DetectingIsProgress() && DetectEnds >= 0; },
        10000));
    QCoreApplication::processEvents(); // a second box would be queued behind the first
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    ASSERT_EQ(dialogs.Requests().size(), 1U);
}

// A device list that goes while its network lives on (held by another owner here)
// leaves nothing of itself on the network or the transport: detection, a batch of
// each kind and a polling cycle afterwards call nothing of the gone window.
TEST_F(NodeListOnSimLine, AListDestroyedWhileItsNetworkLivesLeavesNoHandlerOrLinkBehind)
{
    ASSERT_TRUE(Detect());
    const QList<THARTNetworkEventLinks *> before = Net->EventLinks();
    ASSERT_TRUE(before.contains(Form->NetworkLink()));
    // The test becomes the owner. Form lets go of the network before it is destroyed, and Net is
    // set to null so that the fixture does not free the same object again.
    std::unique_ptr<THARTNetwork> kept(Net);
    Form->SetHartNetwork(nullptr);
    Form.reset();
    Net = nullptr;
    // What is still linked must have been there before and carry none of the window's callbacks;
    // the window's own link is then gone or emptied.
    for (THARTNetworkEventLinks *link : kept->EventLinks())
        EXPECT_TRUE(before.contains(link) && !link->FOnDeviceSearchingStart && !link->FOnDevProgWinShow
                    && !link->FOnDevicesBatchCMDEnd);
    EXPECT_FALSE(bool(kept->OnOneDeviceCMDStart()));
    EXPECT_FALSE(bool(kept->OnOneDeviceCMDError()));
    EXPECT_FALSE(bool(Engine->OnStateChanged()));
    EXPECT_FALSE(bool(Engine->OnMessage()));
    // Idle() of the fixture looks at Net, which is null by now, so the same wait is written here
    // for the kept network: no task, nothing on the line and no scan.
    const auto idle = [&] {
        return testutil::waitFor(
            [&] {
                return kept->GetSystemStatus() == sys_stat_IDLE && !kept->ExchangeInFlight()
                       && !kept->DetectingIsProgress();
            },
            15000);
    };
    kept->Detect(2);
    ASSERT_TRUE(idle());
    ASSERT_GE(kept->GetDeviceCount(), 1);
    kept->GetTagsMessage();
    ASSERT_TRUE(idle());
    THART_Generic *engine = kept->GetDevice(0);
    engine->ClearBatchList();
    engine->AddBatchItem([engine] { return engine->RdPrimaryVariable(); });
    kept->StartSingleBatchCommandList(0, sys_stat_BatchReading);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(kept->UpdatePollingList(0, true, pit_No_Visual_Item));
    // Waited for just if a cycle was really started.
    if (kept->DevicePollingOn_ONECycle()) {
        ASSERT_TRUE(idle());
    }
    // The engine belongs to the fixture and the network to this test, which ends first, so the
    // network is taken off the engine before it is destroyed.
    kept->SetComEngine(nullptr);
}
