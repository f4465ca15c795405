/*
 * Shows the settings of one HART device on pages chosen in a tree, reads and writes them over the
 * network and keeps track of what the user changed. A button has the engine build a request and
 * SendBuiltRequest passes it on; the reply arrives in DoDeviceChangedPrgWF, which confirms the
 * value, refreshes fields and clears the changed mark. Send collects the marked groups into one
 * batch, whose start and end events lock and unlock the window. FIdentKeeper can put
 * identification values back until the device confirms them. Init must follow construction, since
 * it creates the progress form those events use.
 */
#include "HARTGenericPrgWForm.h"

#include "BatchErrorQuestion.h"
#include "LogModel.h"
#include "ComEngine.h"
#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "Format.h"
#include "HARTGeneric.h"
#include "HARTGenericPrgWLogic.h"
#include "HARTNetwork.h"
#include "LogModel.h"
#include "HartPackedASCIIValidator.h"
#include "MyControls.h"
#include "ModalWindowPlacement.h"
#include "MySpinEdit.h"
#include "ParamHolderComponent.h"
#include "ParameterBatchOutcome.h"
#include "ScreenFitScrollArea.h"
#include "ShownValue.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Dynamic property that holds a page's place in the tree: 0 for the root page, 1 and up for the
// listed pages in order, -1 for a page left out of the tree.
constexpr const char *HartPrgPageTagProperty = "pageTag";
constexpr const char *HartPrgPageHintProperty = "pageHint";
// A label whose "tag" property holds this number takes part in SetMarkedLabelsText; a label
// without the property reads as 0 and is left alone.
constexpr int HartPrgMarkedLabelTag = 666;
// The message panel's width before a longer text widens it.
constexpr int MessagePanelWidth = 220;
constexpr const char *HartPrgLabelTagProperty = "tag";
// Compared with the window title of a page: FillPageTree leaves a page with this title out of the
// tree when it is asked to skip it.
const QString HartPrgProfilePageCaption = QStringLiteral("ProfileMode");
// HART dates carry the year as an offset from 1900 in one byte.
const QDate HartPrgFirstDate(1900, 1, 1);
// The largest byte gives the last year: 1900 + 255 = 2155.
const QDate HartPrgLastDate(2155, 12, 31);

// Looks like an edit field but takes no input; its text can still be marked with the mouse, so
// that a value can be copied.
QLabel *HartPrgValueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(140);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A value edit that shows "-" until the device gave it a value; its limits are
// checked when it is left (with the limit text), not cropped while typing.
void HartPrgSetUnread(TMySpinEdit *aEdit)
{
    // Kept as no number also when the focus passes through the edit.
    aEdit->ShowTextWithoutValue(QStringLiteral("-"));
}

// Judges by the text and not by the number behind it, because the unread "-" has no number. A "-5"
// counts as a value; a lone "-", blanks or an empty field do not.
bool HartPrgHoldsValue(const TMySpinEdit *aEdit)
{
    const QString text = aEdit->text().trimmed();
    return !text.isEmpty() && text != QLatin1String("-");
}
} // namespace

// ============================================================ creation

THARTGenericPrgWForm::THARTGenericPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : QDialog(nullptr), FEngine(AOwner), FEngineGuard(AOwner), FParameterHolder(aParameterHolder),
      FIdentKeeper(AOwner)
{
    // Only the widgets are built here. The page tree, the start values of the flags and the
    // progress form come with Init, so the window is not ready to be shown or bound to a network
    // before that call.
    setObjectName(QStringLiteral("HARTGenericPrgWForm"));
    setWindowTitle(tr("HART Generic Device Programming"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
}

// Brings the built window to its start state. The flags are set before the calls that read them:
// BuildPageTree ends in TreeItemSelected, which looks at FRootElemTabSheetOn, and ShowSendButton
// looks at FOffLineModeAktiv.
void THARTGenericPrgWForm::Init()
{
    FOffLineModeAktiv = false;
    FHARTNetworkConnected = false;
    FFirstSettingsDownloadATFormShow = false;
    FForwShowFirstStart = false;
    FDeviceHozzaferesFormKiKellTenniMajd = false;
    FAblakTiltva = false;
    FDevSettingsChangedDisabled = false;
    // Also disables Send, so the window starts with nothing marked to go out.
    ClearDevSettingsChanged();
    // Stored straight into the field, so nothing has painted the level panel yet; the last line of
    // this method does that.
    FUserSecurityLevel = 17;
    FRootElemTabSheetOn = false;
    BuildPageTree(pg_Identification);
    // Batch events use this form without testing it for null, so it has to exist before the window
    // is bound to a network.
    FDeviceHozzaferesForm = new TDeviceHozzaferesForm(this);
    FDeviceHozzaferesForm->hide();
    ShowSendButton(true);
    SetStatusPanelText(sp_UserLevel, HartPrgUserLevelMark(FUserSecurityLevel));
}

THARTGenericPrgWForm::~THARTGenericPrgWForm()
{
    // The handlers lent to the network call into this window and its progress form, so they are
    // taken back before the form is deleted below.
    if (FHARTNetworkConnected)
        DisconnectFromNetwork();
    // The member is already null when the form's own destructor runs.
    delete std::exchange(FDeviceHozzaferesForm, nullptr);
    // Called through a local copy: the callable stays alive during the call even if the handler
    // changes the member.
    if (const TDevWinNotify handler = FOnProgWindowClosed)
        handler();
    FParameterHolder = nullptr;
}

// Makes a command button whose click runs aClick, and enters it in FCommandButtons, the list
// FollowNetworkBusyState disables while the line works. A button that must follow another rule has
// to be taken off the list again. The button gets its parent later, when it is put into a layout.
QPushButton *THARTGenericPrgWForm::MakeButton(const QString &aCaption, const QString &aName, std::function<void()> aClick)
{
    auto *button = new QPushButton(aCaption);
    button->setObjectName(aName);
    // Qt treats push buttons in a dialog as auto-default ones, and then Enter in a field could
    // press a button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, click = std::move(aClick)] {
        // No exception leaves a button handler: a failure is a message.
        try {
            click();
        } catch (const std::exception &e) {
            DialogService().MessageDlg(QString::fromLocal8Bit(e.what()), mtError, {mbOK});
        }
    });
    FCommandButtons << button;
    return button;
}

// Whole numbers from 0 to aMax. A field whose limit depends on the device gets a new maximum when
// its value is filled in.
TMySpinEdit *THARTGenericPrgWForm::MakeIntSpin(double aMax)
{
    auto *spin = new TMySpinEdit;
    spin->SetValueType(vtInteger);
    spin->SetMinValue(0);
    spin->SetMaxValue(aMax);
    spin->setMinimumWidth(120);
    return spin;
}

// Sets decimals and step but no limits; the damping gets fixed limits where it is built, and the
// range edits get theirs from ApplyRangeLimits.
TMySpinEdit *THARTGenericPrgWForm::MakeFloatSpin(uint8_t aDecimals)
{
    auto *spin = new TMySpinEdit;
    spin->SetValueType(vtFloat);
    spin->SetDecimal(aDecimals);
    spin->SetIncrement(0.1);
    spin->setMinimumWidth(120);
    return spin;
}

namespace {
// What the window needs around a page: the page tree beside it, the caption, button and
// status rows with it, and the frame.
constexpr QSize PageSurroundings{240, 150};
} // namespace

// The window title of the page doubles as its text in the tree and in the caption panel, and the
// hint is added to the latter. The tag 0 is provisional: it keeps the page eligible for the tree
// until FillPageTree numbers it.
QWidget *THARTGenericPrgWForm::AddPage(QStackedWidget *aControl, const QString &aCaption, const QString &aHint)
{
    auto *page = new QWidget;
    page->setWindowTitle(aCaption);
    page->setProperty(HartPrgPageHintProperty, aHint);
    SetPageTag(page, 0);
    aControl->addWidget(page);
    return page;
}

// Builds the window from the inside out: tree, caption, page stack, bottom row and status bar, and
// last the layout that joins them. The tree is still empty afterwards, as BuildPageTree fills it
// from the finished stack.
void THARTGenericPrgWForm::BuildControls()
{
    FPageTree = new QTreeWidget;
    FPageTree->setObjectName(QStringLiteral("PageTree"));
    FPageTree->setHeaderHidden(true);
    FPageTree->setRootIsDecorated(true);
    FPageTree->setMinimumWidth(190);
    FPageTree->setFocusPolicy(Qt::StrongFocus);
    // A selected item keeps the active colours while the tree has no focus.
    QPalette treePalette = FPageTree->palette();
    treePalette.setColor(QPalette::Inactive, QPalette::Highlight, treePalette.color(QPalette::Active, QPalette::Highlight));
    treePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         treePalette.color(QPalette::Active, QPalette::Base));
    FPageTree->setPalette(treePalette);
    connect(FPageTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *) {
        // Clearing and refilling the tree moves its current item as well; without the flag the
        // pages would switch halfway through the filling.
        if (FTreeFilling || !current)
            return;
        // The automatic repeat belongs to the page being left, so it is stopped before the next
        // page comes up.
        if (TBaseHARTNetwork *net = Network())
            net->StopAutoTimerRepeatMode();
        TreeItemSelected(TreeItemAbsIndex(current));
    });

    FCaptionPanel = new QLabel;
    FCaptionPanel->setObjectName(QStringLiteral("CaptionPanel"));
    FCaptionPanel->setFrameShape(QFrame::Panel);
    FCaptionPanel->setFrameShadow(QFrame::Raised);
    FCaptionPanel->setMinimumHeight(26);
    QFont captionFont = FCaptionPanel->font();
    captionFont.setBold(true);
    FCaptionPanel->setFont(captionFont);
    // A label does not fill its background by itself; without this the highlight colour set below
    // would not be seen.
    FCaptionPanel->setAutoFillBackground(true);
    QPalette captionPalette = FCaptionPanel->palette();
    captionPalette.setColor(QPalette::Window, captionPalette.color(QPalette::Active, QPalette::Highlight));
    captionPalette.setColor(QPalette::WindowText, captionPalette.color(QPalette::Active, QPalette::HighlightedText));
    FCaptionPanel->setPalette(captionPalette);
    FCaptionPanel->setContentsMargins(6, 2, 6, 2);

    FPageControl = new QStackedWidget;
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    // The stack in which TreeItemSelected looks for the page of a tree item. It is kept apart from
    // FPageControl so that the tree can stand for another stack.
    FTreeControl = FPageControl;

    // The order of the AddPage calls fixes the stack indices. Index 0 is the page of the tree's
    // root, and BuildPageTree uses page constants such as pg_Identification as indices, so a page
    // moved here needs its constant moved too.
    QWidget *devicePage = AddPage(FPageControl, tr("Device (HART Generic)"));
    FDeviceInfoGroup = new QGroupBox(tr("Device information"), devicePage);
    FDeviceInfoGroup->setObjectName(QStringLiteral("DeviceInfoGroup"));
    auto *deviceLayout = new QVBoxLayout(devicePage);
    deviceLayout->addWidget(FDeviceInfoGroup);
    deviceLayout->addStretch();
    BuildIdentificationPage(AddPage(FPageControl, tr("Device Identification")));
    BuildSensorInfoPage(AddPage(FPageControl, tr("Sensor Info")));
    BuildOutputAndPVPage(AddPage(FPageControl, tr("Output and PV")));
    BuildCalibrationPage(AddPage(FPageControl, tr("Calibration")));

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(FCaptionPanel);
    // The window is as large as the largest page where the screen has room; a page scrolls
    // only as far as it reaches, and a page that scrolls itself shows its bars in the window.
    auto *pageScroll = FPageScroll = new TScreenFitScrollArea(nullptr, PageSurroundings);
    pageScroll->setObjectName(QStringLiteral("PageScrollArea"));
    pageScroll->SetContentWholeWhereRoom(true);
    pageScroll->SetPageStack(FPageControl);
    connect(FPageControl, &QStackedWidget::currentChanged, this, &THARTGenericPrgWForm::ShowPagesFromTop);
    rightLayout->addWidget(pageScroll, 1);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(FPageTree);
    splitter->addWidget(right);
    // Extra width goes to the pages, while the tree keeps the width it has.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    FBottomPanel = new QWidget;
    FBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottomLayout = new QHBoxLayout(FBottomPanel);
    bottomLayout->setContentsMargins(4, 2, 4, 2);
    FBottomButtons = new QWidget;
    auto *extraLayout = new QHBoxLayout(FBottomButtons);
    extraLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(FBottomButtons);
    bottomLayout->addStretch();
    FSendGomb = MakeButton(tr("Send"), QStringLiteral("SendGomb"), [this] { SendClick(); });
    FSendGomb->setMinimumWidth(90);
    FCommandButtons.removeAll(FSendGomb); // Send follows the changed settings
    bottomLayout->addWidget(FSendGomb);

    auto *statusBar = new QStatusBar;
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    // Minimum widths in the order of the TStatusPanel values, which also index FStatusPanels.
    const int widths[StatusPanelCount] = {MessagePanelWidth, 80, 140, 260, 40};
    for (int i = 0; i < StatusPanelCount; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(widths[i]);
        panel->setAutoFillBackground(true);
        // Centred panels, the others 2 pixels from the left; always 2 from the top.
        const bool centred = i == sp_State || i == sp_UserLevel;
        panel->setAlignment(centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        panel->setContentsMargins(2, 2, 2, 0);
        // As high as a text needs in bold: the state panel turns bold while the line works,
        // after the bar has taken its height from the panels.
        const QFont plain = panel->font();
        QFont bold = plain;
        bold.setBold(true);
        panel->setFont(bold);
        panel->setText(QStringLiteral("WAIT"));
        panel->setMinimumHeight(panel->sizeHint().height());
        panel->setText(QString());
        panel->setFont(plain);
        // The auto-update panel has the only stretch, so it takes the width the other panels
        // leave.
        statusBar->addWidget(panel, i == sp_AutoUpdate ? 1 : 0);
        // Stored before the painting, because PaintStatusPanel finds the panel through this array.
        FStatusPanels[size_t(i)] = panel;
        PaintStatusPanel(TStatusPanel(i));
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *body = new QWidget;
    // Holds everything but the status bar, so that a running batch can block input by disabling
    // this one widget while the status panels stay readable in their normal colours.
    FClientPanel = body;
    body->setObjectName(QStringLiteral("ClientPanel"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(4, 4, 4, 4);
    bodyLayout->addWidget(splitter, 1);
    bodyLayout->addWidget(FBottomPanel);
    layout->addWidget(body, 1);
    layout->addWidget(statusBar);
    resize(820, 520);
}

// Builds the identification fields. Their change handlers mark a settings group through
// DevSettingsEdited, and Send later writes the marked groups; the Write buttons beside the fields
// send one command at once.
QWidget *THARTGenericPrgWForm::BuildIdentificationPage(QWidget *aPage)
{
    auto *grid = new QGridLayout;
    int row = 0;
    // Takes null for a button the row does not have and leaves that column empty, so the remaining
    // buttons still line up. The row counter is held by reference and moves on with each call.
    auto addRow = [&](const QString &caption, QWidget *editor, QPushButton *read, QPushButton *write) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(editor, row, 1);
        if (read)
            grid->addWidget(read, row, 2);
        if (write)
            grid->addWidget(write, row, 3);
        ++row;
    };

    // 16777215 is 2^24 - 1, the largest number that fits in the three bytes HART gives a device
    // ID; the final assembly number below has the same size.
    FDeviceIDEdit = MakeIntSpin(16777215);
    FDeviceIDEdit->setObjectName(QStringLiteral("DeviceIDEdit"));
    FDeviceIDEdit->setEnabled(false);
    // The device id write belongs to the maker's devices.
    FDeviceIDWrGomb = MakeButton(tr("Write"), QStringLiteral("DeviceIDWrGomb"), [this] { WriteDeviceIDGombClick(); });
    FDeviceIDWrGomb->setVisible(false);
    FDeviceIDWrGomb->setEnabled(false);
    addRow(tr("Device ID:"), FDeviceIDEdit, nullptr, FDeviceIDWrGomb);
    // The number given with a shown value is the HART command whose reply carries it: 0 for the
    // identity, 12 for the message, 13 for tag, descriptor and date, 14 for the sensor, 15 for the
    // output, 16 for the final assembly number and 20 for the long tag.
    shownvalue::ShowsVariable(FDeviceIDEdit, 0, QStringLiteral("device id"));

    FFinalAssNumEdit = MakeIntSpin(16777215);
    FFinalAssNumEdit->setObjectName(QStringLiteral("FinalAssNumEdit"));
    // Checked on exit, so that its unread "-" is not made a zero as it is set.
    FFinalAssNumEdit->SetCheckOptions(coCheckOnExit);
    FFinalAssNumEdit->SetOnChange([this](QObject *) {
        DevSettingsEdited(dsg_FinalAssNumber);
        // A number filled in by the program runs under Filling and stops here, so only an edit by
        // the user can set the typed flag.
        if (FDevSettingsChangedDisabled || !FFinalAssNumEdit->isModified())
            return;
        // Emptying the field takes the flag back, and the Write button goes off again unless the
        // device has already given a number.
        FFinalAssNumTyped = HartPrgHoldsValue(FFinalAssNumEdit);
        UpdateReadDependentWrites();
    });
    // No identification read brings the number: "-" and no write until it is read or typed.
    Filling([this] { HartPrgSetUnread(FFinalAssNumEdit); });
    FFinalAssNumWrGomb = MakeButton(tr("Write"), QStringLiteral("FinalAssNumWrGomb"), [this] { WrFinalAssNumClick(); });
    FFinalAssNumWrGomb->setEnabled(false);
    shownvalue::ShowsVariable(FFinalAssNumEdit, 16, QStringLiteral("final assembly number"));
    addRow(tr("Final assembly number:"), FFinalAssNumEdit,
           MakeButton(tr("Read"), QStringLiteral("FinalAssNumRdGomb"), [this] { RdFinalAssNumClick(); }),
           FFinalAssNumWrGomb);

    // 63 is the highest short address of newer HART revisions; UpdateAddressingFields lowers the
    // limit to what the device at hand can take.
    FPollingAddressEdit = MakeIntSpin(63);
    FPollingAddressEdit->setObjectName(QStringLiteral("PollingAddressEdit"));
    FPollingAddressEdit->SetCheckOptions(coCheckOnExit);
    FPollingAddressEdit->SetOnChange([this](QObject *) { DevSettingsEdited(dsg_PollingAddress); });
    shownvalue::ShowsVariable(FPollingAddressEdit, 0, QStringLiteral("polling address"));
    addRow(tr("Polling Address:"), FPollingAddressEdit, nullptr,
           MakeButton(tr("Write"), QStringLiteral("PollingAddressWrGomb"), [this] { WrPollingAddressClick(); }));

    auto *tagBox = new QGroupBox;
    auto *tagGrid = new QGridLayout(tagBox);
    FTagEdit = new QLineEdit;
    FTagEdit->setObjectName(QStringLiteral("TagEdit"));
    FTagEdit->setMaxLength(8);
    // Packed ASCII stores a character in six bits, four characters in three bytes, and knows no
    // lower-case letters. The 8 characters of the tag thus travel in 6 bytes, the descriptor's 16
    // in 12 and the message's 32 in 24.
    FTagEdit->setValidator(new THartPackedASCIIValidator(FTagEdit));
    connect(FTagEdit, &QLineEdit::textChanged, this, [this] { DevSettingsEdited(dsg_Tag); });
    FDescriptorEdit = new QLineEdit;
    FDescriptorEdit->setObjectName(QStringLiteral("DescriptorEdit"));
    FDescriptorEdit->setMaxLength(16);
    FDescriptorEdit->setValidator(new THartPackedASCIIValidator(FDescriptorEdit));
    connect(FDescriptorEdit, &QLineEdit::textChanged, this, [this] { DevSettingsEdited(dsg_Descriptor); });
    FDateEdit = new QDateEdit;
    FDateEdit->setObjectName(QStringLiteral("DateEdit"));
    FDateEdit->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    FDateEdit->setDateRange(HartPrgFirstDate, HartPrgLastDate);
    FDateEdit->setCalendarPopup(true);
    connect(FDateEdit, &QDateEdit::dateChanged, this, [this] { DevSettingsEdited(dsg_Date); });
    shownvalue::ShowsVariable(FTagEdit, 13, QStringLiteral("tag"));
    shownvalue::ShowsVariable(FDescriptorEdit, 13, QStringLiteral("descriptor"));
    shownvalue::ShowsVariable(FDateEdit, 13, QStringLiteral("date"));
    tagGrid->addWidget(new QLabel(tr("Tag:")), 0, 0);
    tagGrid->addWidget(FTagEdit, 0, 1);
    tagGrid->addWidget(new QLabel(tr("Descriptor:")), 1, 0);
    tagGrid->addWidget(FDescriptorEdit, 1, 1);
    tagGrid->addWidget(new QLabel(tr("Date:")), 2, 0);
    tagGrid->addWidget(FDateEdit, 2, 1);
    tagGrid->addWidget(MakeButton(tr("Read"), QStringLiteral("TagDescDateRdGomb"), [this] { RdTagDescDateClick(); }), 0,
                       2);
    tagGrid->addWidget(MakeButton(tr("Write"), QStringLiteral("TagDescDateWrGomb"), [this] { WrTagDescDateClick(); }),
                       0, 3);
    tagGrid->setColumnStretch(1, 1);

    auto *messageBox = new QGroupBox;
    auto *messageGrid = new QGridLayout(messageBox);
    FMessageEdit = new QLineEdit;
    FMessageEdit->setObjectName(QStringLiteral("MessageEdit"));
    FMessageEdit->setMaxLength(32);
    FMessageEdit->setValidator(new THartPackedASCIIValidator(FMessageEdit));
    connect(FMessageEdit, &QLineEdit::textChanged, this, [this] { DevSettingsEdited(dsg_Message); });
    shownvalue::ShowsVariable(FMessageEdit, 12, QStringLiteral("message"));
    messageGrid->addWidget(new QLabel(tr("Message:")), 0, 0);
    messageGrid->addWidget(FMessageEdit, 0, 1);
    messageGrid->addWidget(MakeButton(tr("Read"), QStringLiteral("MessageRdGomb"), [this] { RdMessageClick(); }), 0, 2);
    messageGrid->addWidget(MakeButton(tr("Write"), QStringLiteral("MessageWrGomb"), [this] { WrMessageClick(); }), 0, 3);
    messageGrid->setColumnStretch(1, 1);

    FLongTagGroup = new QGroupBox;
    FLongTagGroup->setObjectName(QStringLiteral("LongTagGroup"));
    auto *longTagGrid = new QGridLayout(FLongTagGroup);
    FLongTagEdit = new QLineEdit;
    FLongTagEdit->setObjectName(QStringLiteral("LongTagEdit"));
    // The long tag travels as plain Latin-1 characters and not as packed ASCII, so it has a length
    // limit but no packed ASCII validator.
    FLongTagEdit->setMaxLength(32);
    connect(FLongTagEdit, &QLineEdit::textChanged, this, [this] { DevSettingsEdited(dsg_LongTag); });
    shownvalue::ShowsVariable(FLongTagEdit, 20, QStringLiteral("long tag"));
    longTagGrid->addWidget(new QLabel(tr("Long Tag:")), 0, 0);
    longTagGrid->addWidget(FLongTagEdit, 0, 1);
    longTagGrid->addWidget(MakeButton(tr("Read"), QStringLiteral("LongTagRdGomb"), [this] { RdLongTagClick(); }), 0, 2);
    longTagGrid->addWidget(MakeButton(tr("Write"), QStringLiteral("LongTagWrGomb"), [this] { WrLongTagClick(); }), 0, 3);
    longTagGrid->setColumnStretch(1, 1);
    // Hidden until UpdateTagAndDateFields has an identification that says the device speaks HART 7
    // or later.
    FLongTagGroup->setVisible(false);

    auto *layout = new QVBoxLayout(aPage);
    auto *top = new QGroupBox;
    top->setLayout(grid);
    grid->setColumnStretch(4, 1);
    layout->addWidget(top);
    layout->addWidget(tagBox);
    layout->addWidget(messageBox);
    layout->addWidget(FLongTagGroup);
    layout->addStretch();
    return aPage;
}

// Builds the read-only sensor page. Nothing here can be edited, so the page has no settings group
// and no Write button.
QWidget *THARTGenericPrgWForm::BuildSensorInfoPage(QWidget *aPage)
{
    auto *box = new QGroupBox;
    auto *form = new QFormLayout(box);
    // The position in this list is the index in FSensorLabels, and UpdateSensorInfoFields fills
    // the labels by the same numbers; a changed order must be changed there too.
    const QString captions[5] = {tr("Sensor Serial Number:"), tr("Sensor Limits / Min. Span Units:"),
                                 tr("Upper sensor limit:"), tr("Lower sensor limit:"), tr("Minimum Span:")};
    for (int i = 0; i < 5; ++i) {
        FSensorLabels[size_t(i)] = HartPrgValueLabel(box);
        FSensorLabels[size_t(i)]->setObjectName(QStringLiteral("SensorLabel%1").arg(i));
        FSensorLabels[size_t(i)]->setText(QStringLiteral("-"));
        shownvalue::ShowsVariable(FSensorLabels[size_t(i)], 14, captions[i]);
        form->addRow(captions[i], FSensorLabels[size_t(i)]);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(tr("Read"), QStringLiteral("SensorInfoRdGomb"), [this] {
        // Without an engine the argument is false, and SendBuiltRequest then sends nothing.
        SendBuiltRequest(FEngine && FEngine->RdPVSensorInfo());
    }));
    form->addRow(buttons);
    auto *layout = new QVBoxLayout(aPage);
    layout->addWidget(box);
    layout->addStretch();
    return aPage;
}

// Builds the range, output and damping groups. Range and damping have no settings group: they do
// not turn Send on and go to the device through their own Write buttons.
QWidget *THARTGenericPrgWForm::BuildOutputAndPVPage(QWidget *aPage)
{
    auto *range = new QGroupBox(tr("Range"));
    auto *rangeGrid = new QGridLayout(range);
    FUpperRangeEdit = MakeFloatSpin(3);
    FUpperRangeEdit->setObjectName(QStringLiteral("UpperRangeEdit"));
    FLowerRangeEdit = MakeFloatSpin(3);
    FLowerRangeEdit->setObjectName(QStringLiteral("LowerRangeEdit"));
    for (TMySpinEdit *edit : {FUpperRangeEdit, FLowerRangeEdit}) {
        edit->SetCheckOptions(coCheckOnExit);
        edit->SetOnChange([this, edit](QObject *) {
            // A value put in from a reply is not typing; the Write button then gets its permission
            // from FOutputInfoRead instead.
            if (FDevSettingsChangedDisabled || !edit->isModified())
                return;
            // A range goes only whole: both values typed.
            FRangeTyped = HartPrgHoldsValue(FUpperRangeEdit) && HartPrgHoldsValue(FLowerRangeEdit);
            UpdateReadDependentWrites();
        });
    }
    FUpperRangeUnit = new QLabel;
    FUpperRangeUnit->setObjectName(QStringLiteral("UpperRangeUnit"));
    FUpperRangeUnit->setMinimumWidth(50);
    FLowerRangeUnit = new QLabel;
    FLowerRangeUnit->setObjectName(QStringLiteral("LowerRangeUnit"));
    FLowerRangeUnit->setMinimumWidth(50);
    shownvalue::ShowsVariable(FUpperRangeEdit, 15, QStringLiteral("upper range value"));
    shownvalue::ShowsVariable(FLowerRangeEdit, 15, QStringLiteral("lower range value"));
    shownvalue::ShowsVariable(FUpperRangeUnit, 15, QStringLiteral("range unit"));
    shownvalue::ShowsVariable(FLowerRangeUnit, 15, QStringLiteral("range unit"));
    rangeGrid->addWidget(new QLabel(tr("Upper range value:")), 0, 0);
    rangeGrid->addWidget(FUpperRangeEdit, 0, 1);
    rangeGrid->addWidget(FUpperRangeUnit, 0, 2);
    rangeGrid->addWidget(new QLabel(tr("Lower range value:")), 1, 0);
    rangeGrid->addWidget(FLowerRangeEdit, 1, 1);
    rangeGrid->addWidget(FLowerRangeUnit, 1, 2);
    auto *rangeButtons = new QHBoxLayout;
    FRangeWrGomb = MakeButton(tr("Write"), QStringLiteral("RangeWrGomb"), [this] { WrRangeClick(); });
    rangeButtons->addWidget(FRangeWrGomb);
    rangeButtons->addWidget(MakeButton(tr("Set span"), QStringLiteral("SetSpanGomb"), [this] {
        SendBuiltRequest(FEngine && FEngine->SetupUpperRangeValue());
    }));
    rangeButtons->addWidget(MakeButton(tr("Set zero"), QStringLiteral("SetZeroGomb"), [this] {
        SendBuiltRequest(FEngine && FEngine->SetupLowerRangeValue());
    }));
    rangeButtons->addStretch();
    rangeGrid->addLayout(rangeButtons, 2, 0, 1, 4);
    rangeGrid->setColumnStretch(3, 1);

    auto *output = new QGroupBox(tr("Output info"));
    auto *outputForm = new QFormLayout(output);
    // As on the sensor page, the position is the index UpdateOutputAndPVFields uses: 2 is the
    // range unit, 3 the write protect code and 4 the private label code.
    const QString captions[5] = {tr("Alarm select code:"), tr("Transfer function code:"), tr("PV range Unit:"),
                                 tr("Write protect code:"), tr("Private label code:")};
    for (int i = 0; i < 5; ++i) {
        FOutputLabels[size_t(i)] = HartPrgValueLabel(output);
        FOutputLabels[size_t(i)]->setObjectName(QStringLiteral("OutputLabel%1").arg(i));
        FOutputLabels[size_t(i)]->setText(QStringLiteral("-"));
        shownvalue::ShowsVariable(FOutputLabels[size_t(i)], 15, captions[i]);
        outputForm->addRow(captions[i], FOutputLabels[size_t(i)]);
    }
    auto *outputButtons = new QHBoxLayout;
    outputButtons->addStretch();
    outputButtons->addWidget(MakeButton(tr("Read"), QStringLiteral("OutputInfoRdGomb"), [this] {
        SendBuiltRequest(FEngine && FEngine->RdPVOutputInfo());
    }));
    outputForm->addRow(outputButtons);

    auto *damping = new QGroupBox(tr("Damping"));
    auto *dampingLayout = new QHBoxLayout(damping);
    FDampingEdit = MakeFloatSpin(2);
    FDampingEdit->setObjectName(QStringLiteral("DampingEdit"));
    FDampingEdit->SetCheckOptions(coCheckOnExit);
    // MakeFloatSpin leaves the limits open, so the damping gets its own here; EditValueAccepted
    // tests them once more before a write.
    FDampingEdit->SetMinValue(0);
    FDampingEdit->SetCheckMinValue(true);
    FDampingEdit->SetMaxValue(MaxDampingSeconds);
    FDampingEdit->SetOnChange([this](QObject *) {
        if (FDevSettingsChangedDisabled || !FDampingEdit->isModified())
            return;
        FDampingTyped = HartPrgHoldsValue(FDampingEdit);
        UpdateReadDependentWrites();
    });
    dampingLayout->addWidget(new QLabel(tr("Damping time:")));
    dampingLayout->addWidget(FDampingEdit);
    shownvalue::ShowsVariable(FDampingEdit, 15, QStringLiteral("damping"));
    auto *seconds = new QLabel(tr("sec"));
    shownvalue::ShowsNoDeviceValue(seconds, QStringLiteral("the damping travels in seconds"));
    dampingLayout->addWidget(seconds);
    FDampingWrGomb = MakeButton(tr("Write"), QStringLiteral("DampingWrGomb"), [this] { WrDampingClick(); });
    dampingLayout->addWidget(FDampingWrGomb);
    dampingLayout->addStretch();
    for (TMySpinEdit *edit : {FUpperRangeEdit, FLowerRangeEdit, FDampingEdit})
        HartPrgSetUnread(edit);
    // Nothing is known to write yet. UpdateReadDependentWrites turns these buttons on when the
    // output info was read or the user typed a value.
    FRangeWrGomb->setEnabled(false);
    FDampingWrGomb->setEnabled(false);

    auto *layout = new QVBoxLayout(aPage);
    layout->addWidget(range);
    layout->addWidget(output);
    layout->addWidget(damping);
    layout->addStretch();
    return aPage;
}

// Builds the fields for a fixed loop current and for the two trims of the output. The values are
// sent by the buttons beside them and take no part in Send.
QWidget *THARTGenericPrgWForm::BuildCalibrationPage(QWidget *aPage)
{
    auto *trim = new QGroupBox(tr("Trim DAC"));
    auto *grid = new QGridLayout(trim);
    FFixCurrentEdit = MakeFloatSpin(3);
    FFixCurrentEdit->setObjectName(QStringLiteral("FixCurrentEdit"));
    FTrimZeroEdit = MakeFloatSpin(3);
    FTrimZeroEdit->setObjectName(QStringLiteral("TrimZeroEdit"));
    FTrimSpanEdit = MakeFloatSpin(3);
    FTrimSpanEdit->setObjectName(QStringLiteral("TrimSpanEdit"));
    grid->addWidget(new QLabel(tr("Fix output current:")), 0, 0);
    grid->addWidget(FFixCurrentEdit, 0, 1);
    grid->addWidget(new QLabel(tr("mA")), 0, 2);
    grid->addWidget(MakeButton(tr("Write"), QStringLiteral("FixCurrentWrGomb"), [this] {
        // The value goes out as a 32-bit float, the form in which HART commands carry measured
        // values.
        SendBuiltRequest(FEngine && FEngine->EnterExitFixCurrentMode(float(FFixCurrentEdit->Value())));
    }), 0, 3);
    grid->addWidget(MakeButton(tr("Clear"), QStringLiteral("FixCurrentClearGomb"), [this] {
        SendBuiltRequest(FEngine && FEngine->ExitFixCurrentMode());
    }), 0, 4);
    grid->addWidget(new QLabel(tr("Zero:")), 1, 0);
    grid->addWidget(FTrimZeroEdit, 1, 1);
    grid->addWidget(new QLabel(tr("mA")), 1, 2);
    FTrimZeroWrGomb = MakeButton(tr("Write"), QStringLiteral("TrimZeroWrGomb"), [this] {
        SendBuiltRequest(FEngine && FEngine->TrimDACZero(float(FTrimZeroEdit->Value())));
    });
    grid->addWidget(FTrimZeroWrGomb, 1, 3);
    grid->addWidget(new QLabel(tr("Span:")), 2, 0);
    grid->addWidget(FTrimSpanEdit, 2, 1);
    grid->addWidget(new QLabel(tr("mA")), 2, 2);
    FTrimSpanWrGomb = MakeButton(tr("Write"), QStringLiteral("TrimSpanWrGomb"), [this] {
        SendBuiltRequest(FEngine && FEngine->TrimDACGain(float(FTrimSpanEdit->Value())));
    });
    grid->addWidget(FTrimSpanWrGomb, 2, 3);
    // A trim carries the current the user measured: nothing goes out before it is typed.
    for (TMySpinEdit *edit : {FTrimZeroEdit, FTrimSpanEdit}) {
        edit->SetCheckOptions(coCheckOnExit);
        edit->SetOnChange([this, edit](QObject *) {
            // The same handler serves both trims; the captured edit decides which of the two typed
            // flags is set below.
            if (FDevSettingsChangedDisabled || !edit->isModified())
                return;
            (edit == FTrimZeroEdit ? FTrimZeroTyped : FTrimSpanTyped) = HartPrgHoldsValue(edit);
            UpdateReadDependentWrites();
        });
        Filling([edit] { HartPrgSetUnread(edit); });
    }
    // A trim can be unlocked by typing alone, because no reply brings a value for it.
    FTrimZeroWrGomb->setEnabled(false);
    FTrimSpanWrGomb->setEnabled(false);
    grid->setColumnStretch(5, 1);
    for (TMySpinEdit *edit : {FFixCurrentEdit, FTrimZeroEdit, FTrimSpanEdit})
        shownvalue::ShowsNoDeviceValue(edit, QStringLiteral("a current the user types to send; the device gives none back"));
    // The unit labels were made in place and have no members, so they are found again by their
    // text, in the translated form they were given.
    for (QLabel *unit : trim->findChildren<QLabel *>())
        if (unit->text() == tr("mA"))
            shownvalue::ShowsNoDeviceValue(unit, QStringLiteral("the loop current travels in mA"));
    auto *layout = new QVBoxLayout(aPage);
    layout->addWidget(trim);
    layout->addStretch();
    return aPage;
}

// ============================================================ properties

TBaseHARTNetwork *THARTGenericPrgWForm::Network() const
{
    // Gives null in offline mode and once the engine is gone, so callers test the result.
    // Otherwise the network is the parent object of the engine, and the cast yields null when that
    // parent is of another type.
    if (FOffLineModeAktiv || !FEngineGuard)
        return nullptr;
    return qobject_cast<TBaseHARTNetwork *>(FEngine->parent());
}

void THARTGenericPrgWForm::SetUserSecurityLevel(uint8_t Value)
{
    if (Value == FUserSecurityLevel)
        return;
    // Stored before the panel is refreshed, because PaintStatusPanel takes the level from this
    // field and not from an argument.
    FUserSecurityLevel = Value;
    ApplyUserSecurityLevel(Value);
}

void THARTGenericPrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    SetStatusPanelText(sp_UserLevel, HartPrgUserLevelMark(Value));
}

void THARTGenericPrgWForm::SetDeviceStatusPanelStr(const QString &Value)
{
    FDeviceStatusPanelStr = Value;
    SetStatusPanelText(sp_DeviceStatus, Value);
}

// Acts on a real change only. The flag is stored first, so Network() already answers for the new
// mode while OffLineModeChanged runs.
void THARTGenericPrgWForm::SetOffLineModeAktiv(bool Value)
{
    if (Value == FOffLineModeAktiv)
        return;
    FOffLineModeAktiv = Value;
    OffLineModeChanged(Value);
}

// Offline mode wins over the wish to show the button. The mode is read at the moment of the call;
// the method does not follow a later change by itself.
void THARTGenericPrgWForm::ShowSendButton(bool Value)
{
    FSendGomb->setVisible(Value && !FOffLineModeAktiv);
}

// False for null and for anything that is no label, since the cast fails before the property is
// read.
bool THARTGenericPrgWForm::IsMarkedLabel(const QObject *aObject)
{
    return qobject_cast<const QLabel *>(aObject) &&
           aObject->property(HartPrgLabelTagProperty).toInt() == HartPrgMarkedLabelTag;
}

void THARTGenericPrgWForm::SetMarkedLabelsText(const QString &aText)
{
    // The window's own labels and those one frame down: every label below the window.
    for (QLabel *label : findChildren<QLabel *>())
        if (IsMarkedLabel(label))
            label->setText(aText);
}

// The root item shows a page only while this is on. When it goes off with the root selected, the
// first page item is chosen, because TreeItemSelected ignores the root from then on.
void THARTGenericPrgWForm::SetRootElemTabSheetOn(bool Value)
{
    FRootElemTabSheetOn = Value;
    if (!Value && SelectedTreeItemIndex() == 0)
        SelectTreeItem(1);
}

// Searches all levels below the window and gives null when no button has the name, so the caller
// must test the result.
QPushButton *THARTGenericPrgWForm::FindButton(const QString &aObjectName) const
{
    return findChild<QPushButton *>(aObjectName);
}

// ============================================================ status bar

void THARTGenericPrgWForm::SetStatusPanelText(TStatusPanel aPanel, const QString &aText)
{
    // Empty until BuildControls has made the panel; a text set earlier is dropped.
    QLabel *panel = FStatusPanels[size_t(aPanel)];
    if (!panel)
        return;
    panel->setText(aText);
    // The message panel keeps its whole text (a long port name, say): the window widens for it.
    if (aPanel == sp_Message)
        panel->setMinimumWidth(std::max(MessagePanelWidth, panel->sizeHint().width()));
    // Painted after the text is set, because the look of the state panel is chosen from its text.
    PaintStatusPanel(aPanel);
}

QString THARTGenericPrgWForm::StatusPanelText(TStatusPanel aPanel) const
{
    return FStatusPanels[size_t(aPanel)] ? FStatusPanels[size_t(aPanel)]->text() : QString();
}

void THARTGenericPrgWForm::PaintStatusPanel(TStatusPanel aPanel)
{
    QLabel *panel = FStatusPanels[size_t(aPanel)];
    // Only the state and level panels have a look of their own; the others keep a default one.
    THartPrgPanelLook look;
    if (aPanel == sp_State)
        look = HartPrgStatePanelLook(panel->text());
    else if (aPanel == sp_UserLevel)
        look = HartPrgLevelPanelLook(FUserSecurityLevel);
    QFont font = panel->font();
    font.setBold(look.Bold);
    panel->setFont(font);
    QPalette palette = panel->palette();
    // A look without a valid background falls back to the button colour, which also takes an
    // earlier state colour off the panel again.
    palette.setColor(QPalette::Window, look.Background.isValid() ? look.Background : palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ButtonText));
    panel->setPalette(palette);
}

// ============================================================ field refreshes

void THARTGenericPrgWForm::Filling(const std::function<void()> &aFill)
{
    // While aFill runs, the change handlers return at once, so values put in by the program do not
    // count as edits. The flag is a plain on/off mark: a Filling called inside another would
    // switch it off too early, so keep the calls unnested.
    FDevSettingsChangedDisabled = true;
    try {
        aFill();
    } catch (...) {
        // Without this a failing refresh would leave change tracking off, and later edits would
        // not turn Send on.
        FDevSettingsChangedDisabled = false;
        throw;
    }
    FDevSettingsChangedDisabled = false;
}

// Refreshes the pages from what the engine already holds and sends no request. The parts can also
// be called alone, as the reply handler does after a single command.
void THARTGenericPrgWForm::UpdateDeviceAllFields()
{
    UpdateDeviceStatusPanelFromHART_ErrANDStat();
    UpdateAddressingFields();
    UpdateTagAndDateFields();
    UpdateMessageFields();
    UpdateSensorInfoFields();
    UpdateOutputAndPVFields();
    UpdateCalibrationFields();
}

void THARTGenericPrgWForm::UpdateAddressingFields()
{
    if (!FEngineGuard)
        return;
    Filling([this] {
        const TDeviceIdentData *id = FEngine->DeviceIdentData();
        // The lower of two limits counts: what the device data allows and what its HART revision
        // allows. A device with a possible 63 but revision 5 gets 15.
        FPollingAddressEdit->SetMaxValue(
            std::min(id->MaxPossibleDevShortAddress(), MaxPollingAddressOfRevision(id->DeviceHARTRev())));
        FPollingAddressEdit->SetValue(id->ShortAddress());
        FDeviceIDEdit->SetValue(id->DevID());
        // Three cases: a number the device gave is shown, one the user typed is left as it stands,
        // and with neither the field goes back to "-".
        if (FFinalAssNumRead)
            FFinalAssNumEdit->SetValue(id->FinalAssemblyNumber());
        else if (!FFinalAssNumTyped)
            HartPrgSetUnread(FFinalAssNumEdit);
    });
}

void THARTGenericPrgWForm::UpdateTagAndDateFields()
{
    if (!FEngineGuard)
        return;
    Filling([this] {
        const TDeviceIdentData *id = FEngine->DeviceIdentData();
        FTagEdit->setText(id->Tag());
        FDescriptorEdit->setText(id->Descriptor());
        const QDate date = DateTimeToQDate(id->Date());
        // A date outside the edit's range is passed over, since QDateEdit would move it to the
        // nearest limit and show a date that did not come from the device. The edit then keeps
        // what it showed.
        if (date.isValid() && date >= FDateEdit->minimumDate() && date <= FDateEdit->maximumDate())
            FDateEdit->setDate(date);
        FLongTagGroup->setVisible(FEngine->IsHART7OrLater());
        FLongTagEdit->setText(id->LongTag());
    });
    // The fields now hold the device's own texts, so whatever was typed in them is gone and must
    // not count as a change any more.
    FChangedDevSettingsArray[dsg_Tag] = false;
    FChangedDevSettingsArray[dsg_Descriptor] = false;
    FChangedDevSettingsArray[dsg_Date] = false;
    // A long tag on its way to the device stays marked until the device has taken it.
    if (!FIdentKeeper.IsHeld(iwf_LongTag))
        FChangedDevSettingsArray[dsg_LongTag] = false;
    // Send goes off only if no other group is still marked, for instance a message typed
    // meanwhile.
    RecheckDevSettingsChanged();
}

void THARTGenericPrgWForm::UpdateMessageFields()
{
    if (!FEngineGuard)
        return;
    Filling([this] { FMessageEdit->setText(FEngine->DeviceIdentData()->Messages()); });
    FChangedDevSettingsArray[dsg_Message] = false;
    RecheckDevSettingsChanged();
}

void THARTGenericPrgWForm::UpdateSensorInfoFields()
{
    if (!FEngineGuard)
        return;
    Filling([this] {
        // Before the first read the record holds nothing from the device, so "-" is shown instead
        // of its numbers.
        if (!FSensorInfoRead) {
            for (QLabel *label : FSensorLabels)
                label->setText(QStringLiteral("-"));
            // Leaves the lambda only; ApplyRangeLimits below still runs and finds nothing to do
            // without the sensor info.
            return;
        }
        const TPASCAL_RdPVSensorInfo &info = FEngine->SensorInfo();
        const TFormatSettings fs = TFormatSettings::Current();
        FSensorLabels[0]->setText(Format(QStringLiteral("%d"), {int64_t(info.SerNum)}, fs));
        FSensorLabels[1]->setText(Format(QStringLiteral("%s"), {info.UnitLimitSpan}, fs));
        FSensorLabels[2]->setText(Format(QStringLiteral("%f"), {double(info.UpperSensorLimit)}, fs));
        FSensorLabels[3]->setText(Format(QStringLiteral("%f"), {double(info.LowerSensorLimit)}, fs));
        FSensorLabels[4]->setText(Format(QStringLiteral("%f"), {double(info.Minimumspan)}, fs));
    });
    ApplyRangeLimits();
}

void THARTGenericPrgWForm::UpdateOutputAndPVFields()
{
    if (!FEngineGuard)
        return;
    Filling([this] {
        // Until command 15 was answered, range and damping stand at "-" and the units are empty,
        // so nothing on the page looks like a device value.
        if (!FOutputInfoRead) {
            for (QLabel *label : FOutputLabels)
                label->setText(QStringLiteral("-"));
            for (TMySpinEdit *edit : {FUpperRangeEdit, FLowerRangeEdit, FDampingEdit})
                HartPrgSetUnread(edit);
            FUpperRangeUnit->clear();
            FLowerRangeUnit->clear();
            return;
        }
        const TPASCAL_RdPVOutputInfo &info = FEngine->OutputInfo();
        const TFormatSettings fs = TFormatSettings::Current();
        FOutputLabels[0]->setText(Format(QStringLiteral("%d"), {int32_t(info.AlarmSelectCode)}, fs));
        FOutputLabels[1]->setText(Format(QStringLiteral("%d"), {int32_t(info.TransferFuntionCode)}, fs));
        FOutputLabels[2]->setText(Format(QStringLiteral("%s"), {info.PVrangeUnit}, fs));
        FUpperRangeEdit->SetValue(info.UpperRangeValue);
        FLowerRangeEdit->SetValue(info.LowerRangeValue);
        FDampingEdit->SetValue(info.Damping);
        FOutputLabels[3]->setText(Format(QStringLiteral("%d"), {int32_t(info.WriteProtectCode)}, fs));
        FOutputLabels[4]->setText(Format(QStringLiteral("%d"), {int32_t(info.PrivateLabelCode)}, fs));
        FUpperRangeUnit->setText(info.PVrangeUnit);
        FLowerRangeUnit->setText(info.PVrangeUnit);
    });
    // Called here and after the sensor info as well: the limits need both replies, and whichever
    // comes second sets them.
    ApplyRangeLimits();
    // A successful read is enough to allow the range and damping writes, even if the user typed
    // nothing.
    UpdateReadDependentWrites();
}

void THARTGenericPrgWForm::ApplyRangeLimits()
{
    // Bounds the range edits by the sensor limits. Both replies must be there, since the limits
    // come with one and the unit they are compared with comes from the other.
    if (!FEngineGuard || !FSensorInfoRead || !FOutputInfoRead)
        return;
    const TPASCAL_RdPVSensorInfo &sensor = FEngine->SensorInfo();
    // Limits in another unit must not be used: with sensor limits of 0 to 10 bar and a range held
    // in mbar, a good 5000 would be refused.
    const bool sameUnit = sensor.UnitLimitSpan == FEngine->OutputInfo().PVrangeUnit;
    // Written as a negated "greater than", so that equal or reversed limits and a NaN from the
    // device are turned away together.
    if (!sameUnit || !(sensor.UpperSensorLimit > sensor.LowerSensorLimit))
        return;
    // A range the device already holds outside its limits is shown as it is, unbounded.
    const auto inside = [&](const TMySpinEdit *edit) {
        return edit->Value() >= sensor.LowerSensorLimit && edit->Value() <= sensor.UpperSensorLimit;
    };
    // One value outside is enough to leave both edits unbounded; a limit set now would make the
    // user mend a value the device already works with.
    if (!inside(FUpperRangeEdit) || !inside(FLowerRangeEdit))
        return;
    Filling([&] {
        for (TMySpinEdit *edit : {FUpperRangeEdit, FLowerRangeEdit}) {
            edit->SetMinValue(sensor.LowerSensorLimit);
            edit->SetMaxValue(sensor.UpperSensorLimit);
            edit->SetCheckMinValue(true);
            edit->SetCheckMaxValue(true);
        }
    });
}

// Decides whether a Write button may be on, together with the busy state of the network. A button
// with nothing known to write is off; a known one is on when the line is free, and otherwise waits
// in FBusyDisabledButtons.
void THARTGenericPrgWForm::SetReadDependentEnabled(QPushButton *aButton, bool aKnown)
{
    if (!aKnown) {
        aButton->setEnabled(false);
        // Taken off the list as well, or the end of the busy state would enable a button that has
        // nothing to write.
        FBusyDisabledButtons.removeAll(aButton);
        return;
    }
    if (FBusyDisabledButtons.contains(aButton))
        return; // the busy network gives it back
    // The value became known while a command was still running, as happens when its own reply is
    // handled, so the button is noted to be enabled once the line is free.
    if (FConnectedNetwork && !NetworkReadyForCommand()) {
        aButton->setEnabled(false);
        FBusyDisabledButtons << aButton;
        return;
    }
    aButton->setEnabled(true);
}

// Call this after a read or typed flag has changed; the buttons do not follow the flags by
// themselves. A range, damping or assembly number may be written when read or typed, a trim only
// when typed.
void THARTGenericPrgWForm::UpdateReadDependentWrites()
{
    SetReadDependentEnabled(FRangeWrGomb, FOutputInfoRead || FRangeTyped);
    SetReadDependentEnabled(FDampingWrGomb, FOutputInfoRead || FDampingTyped);
    SetReadDependentEnabled(FFinalAssNumWrGomb, FFinalAssNumRead || FFinalAssNumTyped);
    SetReadDependentEnabled(FTrimZeroWrGomb, FTrimZeroTyped);
    SetReadDependentEnabled(FTrimSpanWrGomb, FTrimSpanTyped);
}

// HART 6 widened the short address from 0-15 to 0-63.
uint8_t THARTGenericPrgWForm::MaxPollingAddressOfRevision(uint8_t aHARTRevision)
{
    return aHARTRevision >= 6 ? 63 : 15;
}

void THARTGenericPrgWForm::UpdateCalibrationFields()
{
    if (!FEngineGuard)
        return;
    Filling([this] {
        FFixCurrentEdit->SetValue(FEngine->GetFixedCurrentValue());
        // A trim value does not come back from the device, so a typed one is kept over a refresh
        // and an untouched field shows "-".
        if (!FTrimZeroTyped)
            HartPrgSetUnread(FTrimZeroEdit);
        if (!FTrimSpanTyped)
            HartPrgSetUnread(FTrimSpanEdit);
    });
}

void THARTGenericPrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat()
{
    if (FEngineGuard)
        SetDeviceStatusPanelStr(FEngine->FHARTErrorStr);
}

// ============================================================ change tracking

void THARTGenericPrgWForm::DevSettingsEdited(TDevSettingsGroup aGroup)
{
    // The first edit of a group does the work; further keystrokes in it change nothing until the
    // mark is cleared.
    if (FDevSettingsChangedDisabled || FChangedDevSettingsArray[aGroup])
        return;
    FChangedDevSettingsArray[aGroup] = true;
    MarkDevSettingsChanged();
}

// Turns Send on for the window as a whole and marks no group. What a Send carries is decided by
// the group marks, which DevSettingsEdited sets.
void THARTGenericPrgWForm::MarkDevSettingsChanged()
{
    if (FDevSettingsChangedDisabled)
        return;
    FIsChangeWhicheverDevSettings = true;
    ShowDevSettingsChangedState(FIsChangeWhicheverDevSettings);
}

void THARTGenericPrgWForm::ShowDevSettingsChangedState(bool flag)
{
    FSendGomb->setEnabled(flag);
}

bool THARTGenericPrgWForm::IsAnyDevSettingsGroupChanged() const
{
    return std::any_of(FChangedDevSettingsArray.begin(), FChangedDevSettingsArray.end(), [](bool b) { return b; });
}

// Forgets the group marks too, so it fits only where the fields agree with the device or the
// changes are given up; after a single confirmed group use RecheckDevSettingsChanged.
void THARTGenericPrgWForm::ClearDevSettingsChanged()
{
    FIsChangeWhicheverDevSettings = false;
    FChangedDevSettingsArray.fill(false);
    ShowDevSettingsChangedState(false);
}

// Meant to follow the clearing of one group. With tag and message typed and the message confirmed,
// the tag is still marked and Send stays on; when the tag is confirmed as well, Send goes off.
void THARTGenericPrgWForm::RecheckDevSettingsChanged()
{
    if (!IsAnyDevSettingsGroupChanged())
        ClearDevSettingsChanged();
}

// ============================================================ single commands

bool THARTGenericPrgWForm::NetworkReadyForCommand() const
{
    TBaseHARTNetwork *net = Network();
    if (!net)
        return false;
    const TSystemStatus state = net->GetSystemStatus();
    // Waiting between two automatic repeats counts as free, so the user can send a command while
    // the repeat is switched on.
    return state == sys_stat_IDLE || state == sys_stat_IDLE_BUT_AutoRepeatTimerActive;
}

void THARTGenericPrgWForm::FollowNetworkBusyState()
{
    // Gives back exactly the buttons this method or SetReadDependentEnabled put on the list; one
    // that is off for another reason stays off. Without a bound network nothing can be busy, so
    // the list is given back then as well.
    if (!FConnectedNetwork || NetworkReadyForCommand()) {
        // The list is emptied before the loop, and a button deleted meanwhile reads as null and is
        // passed over.
        for (const QPointer<QPushButton> &button : std::exchange(FBusyDisabledButtons, {}))
            if (button)
                button->setEnabled(true);
        return;
    }
    // Enabled buttons alone are taken, so a second busy event does not enter a button twice.
    for (const QPointer<QPushButton> &button : FCommandButtons)
        if (button && button->isEnabled()) {
            button->setEnabled(false);
            FBusyDisabledButtons << button;
        }
}

// The common last step of the single commands. aBuilt is the engine's answer whether it could
// build the request; a false one or a busy line sends nothing.
void THARTGenericPrgWForm::SendBuiltRequest(bool aBuilt)
{
    if (!aBuilt || !NetworkReadyForCommand()) {
        // Nothing goes to the device: the identification keeps what it had.
        FIdentKeeper.RestoreUnconfirmed();
        return;
    }
    // Network() cannot be null here, as NetworkReadyForCommand has just tested it.
    Network()->SendOneCmd(FDeviceSAddressIndex);
}

// Starts the commands collected in the engine and tells whether they were started.
bool THARTGenericPrgWForm::StartDeviceBatch(TSystemStatus aState)
{
    if (!FEngineGuard)
        return false;
    if (FEngine->IsBatchListEmpty() || !NetworkReadyForCommand()) {
        // Commands that cannot go out now are dropped, or they would be carried along by the next
        // batch.
        FEngine->ClearBatchList();
        return false;
    }
    Network()->StartSingleBatchCommandList(FDeviceSAddressIndex, aState);
    return true;
}

// True means the address may be written: nobody else uses it, no network is there to ask, or the
// user accepts the conflict. No and Cancel both stop the write.
bool THARTGenericPrgWForm::AddressConflictCheck(uint8_t aAddress)
{
    TBaseHARTNetwork *net = Network();
    if (!net || !net->DevicePollingAddressIsUsed(aAddress, FDeviceSAddressIndex))
        return true;
    return DialogService().MessageDlg(AddressConflictText(aAddress), mtWarning, mbYesNoCancel) == mrYes;
}

// A date that cannot be encoded is not handed on, so the identification keeps the date it had.
void THARTGenericPrgWForm::WriteDateFromEdit()
{
    const QDate date = FDateEdit->date();
    TDateTime value = 0;
    if (date.isValid() && TryEncodeDate(uint16_t(date.year()), uint16_t(date.month()), uint16_t(date.day()), value))
        FIdentKeeper.WriteDate(value);
}

// Tests the limits first and the conflict second, so the user is not asked about an address the
// device could not take anyway.
void THARTGenericPrgWForm::WrPollingAddressClick()
{
    if (!FEngineGuard)
        return;
    if (!EditValueAccepted(FPollingAddressEdit))
        return;
    // Fits in a byte, since the accepted limit is 63 or lower.
    const auto address = uint8_t(FPollingAddressEdit->IntegerValue());
    if (!AddressConflictCheck(address))
        return;
    // WrPollAddr takes no argument, so the new address has to be in the identification before the
    // request is built. If nothing can be sent, SendBuiltRequest has the keeper restore the old
    // one.
    FIdentKeeper.WritePollingAddress(address);
    SendBuiltRequest(FEngine->WrPollAddr());
}

// Checks both range ends and the span before the engine's record is touched, so a refused input
// changes nothing.
void THARTGenericPrgWForm::WrRangeClick()
{
    if (!FEngineGuard || !EditValueAccepted(FUpperRangeEdit) || !EditValueAccepted(FLowerRangeEdit))
        return;
    const double upper = FUpperRangeEdit->Value();
    const double lower = FLowerRangeEdit->Value();
    if (FSensorInfoRead) {
        const TPASCAL_RdPVSensorInfo &sensor = FEngine->SensorInfo();
        // The absolute difference is used because a range may run backwards: with a minimum of 5,
        // the ends 12 and 10 give 2 and are refused, while upper 0 and lower 100 give 100 and
        // pass. A minimum of zero or less means no check.
        if (sensor.Minimumspan > 0 && std::abs(upper - lower) < double(sensor.Minimumspan)) {
            DialogService().MessageDlg(
                Format(tr("The span (upper range value - lower range value) must be at least %g %s."),
                       {double(sensor.Minimumspan), sensor.UnitLimitSpan}, TFormatSettings::Current()),
                mtError, {mbOK});
            return;
        }
    }
    THART_RdWrPVRangeValue value = FEngine->PVRangeValue();
    // Before any range write the record has no unit, which a device refuses: the
    // edits show the output info's values, so its unit goes with them.
    if (value.RangeUnitCode == 0)
        value.RangeUnitCode = FEngine->OutputInfo().PVrangeUnitCode;
    value.Upper = float(upper);
    value.Lower = float(lower);
    FEngine->SetPVRangeValue(value);
    SendBuiltRequest(FEngine->WrPVRangeValue());
}

// The limits are tested before the value enters the engine, from which WrDampingvalue builds the
// request.
void THARTGenericPrgWForm::WrDampingClick()
{
    if (!FEngineGuard || !EditValueAccepted(FDampingEdit))
        return;
    FEngine->SetDamping(float(FDampingEdit->Value()));
    SendBuiltRequest(FEngine->WrDampingvalue());
}

// Turns the range exception of the edit into a message and puts the cursor on the wrong value.
// Needed although the edits check themselves on exit, since a write can be asked for while the
// field still has the focus.
bool THARTGenericPrgWForm::EditValueAccepted(TMySpinEdit *aEdit)
{
    try {
        aEdit->CheckLimits(true, aEdit->Value());
        return true;
    } catch (const ERangeError &error) {
        ShowControlError(error);
        aEdit->setFocus();
        aEdit->selectAll();
        return false;
    }
}

// Blanks count as empty, because the text is trimmed before the test.
bool THARTGenericPrgWForm::TagAccepted()
{
    if (!FTagEdit->text().trimmed().isEmpty())
        return true;
    DialogService().MessageDlg(tr("The tag is empty: a device is known by its tag, type one of 1 to 8 characters."),
                               mtError, {mbOK});
    FTagEdit->setFocus();
    return false;
}

// The reply is command 16; DoDeviceChangedPrgWF then notes the number as read and allows its Write
// button.
void THARTGenericPrgWForm::RdFinalAssNumClick() { SendBuiltRequest(FEngine && FEngine->RdFinallAssNum()); }

// The number stays open in the keeper until the answer to command 19 confirms it.
void THARTGenericPrgWForm::WrFinalAssNumClick()
{
    if (!FEngineGuard)
        return;
    FIdentKeeper.WriteFinalAssemblyNumber(uint32_t(FFinalAssNumEdit->IntegerValue()));
    SendBuiltRequest(FEngine->WrFinallAssNum());
}

void THARTGenericPrgWForm::RdTagDescDateClick() { SendBuiltRequest(FEngine && FEngine->RdTagDescDate()); }

// Tag, descriptor and date share HART command 18, so the three are written together even if one
// alone was changed; the other two go out as their fields show them.
void THARTGenericPrgWForm::WrTagDescDateClick()
{
    if (!FEngineGuard || !TagAccepted())
        return;
    FIdentKeeper.WriteTag(FTagEdit->text());
    FIdentKeeper.WriteDescriptor(FDescriptorEdit->text());
    WriteDateFromEdit();
    SendBuiltRequest(FEngine->WrTagDescDate());
}

void THARTGenericPrgWForm::RdMessageClick() { SendBuiltRequest(FEngine && FEngine->RdMessage()); }

// Writes the text to the identification first, from which the engine builds the command.
void THARTGenericPrgWForm::WrMessageClick()
{
    if (!FEngineGuard)
        return;
    FIdentKeeper.WriteMessage(FMessageEdit->text());
    SendBuiltRequest(FEngine->WrMessage());
}

void THARTGenericPrgWForm::RdLongTagClick()
{
    if (FEngineGuard && FEngine->IsHART7OrLater())
        SendBuiltRequest(FEngine->ReadLongTag());
}

// Same pattern as the other identification writes, but a device before HART 7 gets no request.
void THARTGenericPrgWForm::WrLongTagClick()
{
    if (!FEngineGuard || !FEngine->IsHART7OrLater())
        return;
    FIdentKeeper.WriteLongTag(FLongTagEdit->text());
    SendBuiltRequest(FEngine->WriteLongTag());
}

// ============================================================ upload

QString THARTGenericPrgWForm::UploadQuestionText()
{
    return tr("Are you sure upload new settings (parameters) into the device?\nSettings will be overwritten!");
}

QString THARTGenericPrgWForm::ChangedSettingsQuestionText()
{
    return tr("The settings changed!\nDownload the new settings (parameters) into the device?");
}

QString THARTGenericPrgWForm::NothingSentText()
{
    return tr("No changed setting is chosen to send: nothing was sent to the device.");
}

// The address is shown as a plain number.
QString THARTGenericPrgWForm::AddressConflictText(uint8_t aAddress)
{
    return tr("Error!\n\"Short HART Address\" Address conflict! The address (%1) is already in use! \nKeep this a new "
              "address or change?")
        .arg(aAddress);
}

QString THARTGenericPrgWForm::AbortQuestionText() { return tr("Are you sure abort the current process?"); }

// Turns the marked groups into a batch after the user agreed. The returns of false lie before the
// first value is written, so a refusal leaves the identification as it was and the batch list
// without a new command.
bool THARTGenericPrgWForm::PrepareUploadChangedSettingsBatch()
{
    if (!FEngineGuard)
        return false;
    if (DialogService().MessageDlg(UploadQuestionText(), mtWarning, {mbYes, mbNo}) != mrYes)
        return false;
    // Emptied first, so that the upload holds nothing left over from earlier work.
    FEngine->ClearBatchList();
    // The questions and checks stand before the writes below; a check added later belongs here
    // too, or a refusal would come after part of the values was changed.
    if (FChangedDevSettingsArray[dsg_Tag] && !TagAccepted())
        return false;
    if (FChangedDevSettingsArray[dsg_PollingAddress] && !EditValueAccepted(FPollingAddressEdit))
        return false;
    if (FChangedDevSettingsArray[dsg_PollingAddress]) {
        const auto address = uint8_t(FPollingAddressEdit->IntegerValue());
        if (!AddressConflictCheck(address))
            return false;
        FIdentKeeper.WritePollingAddress(address);
        FEngine->PrepareWrSAddressBatch();
    }
    if (FChangedDevSettingsArray[dsg_FinalAssNumber]) {
        FIdentKeeper.WriteFinalAssemblyNumber(uint32_t(FFinalAssNumEdit->IntegerValue()));
        FEngine->AddBatchTo_WrFinnalAssNBatch();
    }
    // These three travel in one command, so a change in one of them puts the fields of all three
    // into the batch.
    const bool tagDescDate = FChangedDevSettingsArray[dsg_Tag] || FChangedDevSettingsArray[dsg_Descriptor]
                             || FChangedDevSettingsArray[dsg_Date];
    if (tagDescDate) {
        FIdentKeeper.WriteTag(FTagEdit->text());
        FIdentKeeper.WriteDescriptor(FDescriptorEdit->text());
        WriteDateFromEdit();
        FEngine->AddBatchTo_WrTagDescDateBatch();
    }
    // The long tag goes with the tag, descriptor and date, or alone when only it was typed;
    // it is marked as the others are, so that a Send cut before its write says so and the
    // next Send writes it. A device before HART 7 has none.
    FChangedDevSettingsArray[dsg_LongTag] =
        FEngine->IsHART7OrLater() && (tagDescDate || FChangedDevSettingsArray[dsg_LongTag]);
    // So a descriptor typed alone on a HART 7 device brings the long tag along, while on an older
    // device the mark is taken off here and nothing is added.
    if (FChangedDevSettingsArray[dsg_LongTag]) {
        FIdentKeeper.WriteLongTag(FLongTagEdit->text());
        FEngine->AddBatchTo_IfNeedWrLongTagBatch();
    }
    if (FChangedDevSettingsArray[dsg_Message]) {
        FIdentKeeper.WriteMessage(FMessageEdit->text());
        FEngine->AddBatchTo_WrMessageBatch();
    }
    return true;
}

// Starts the prepared batch, or undoes the preparation when there is nothing to send or the line
// is not free.
void THARTGenericPrgWForm::StartUploadBatch()
{
    if (!FEngineGuard || FEngine->IsBatchListEmpty() || !NetworkReadyForCommand()) {
        // Noted before the list is cleared, because afterwards it would be empty in the busy case
        // too and the user would be told the wrong reason.
        const bool nothing = FEngineGuard && FEngine->IsBatchListEmpty();
        if (FEngineGuard)
            FEngine->ClearBatchList();
        FIdentKeeper.RestoreUnconfirmed();
        // The user asked for a Send: one that writes nothing says so.
        if (nothing) {
            RecheckDevSettingsChanged();
            DialogService().MessageDlg(NothingSentText(), mtInformation, {mbOK});
        }
        return;
    }
    // Set around the start call alone: DoOneDeviceCMDStart, which runs inside it, tells an upload
    // from other batches by this flag and records the groups being sent.
    FUploadStarting = true;
    Network()->StartSingleBatchCommandList(FDeviceSAddressIndex, sys_stat_SendSettings);
    FUploadStarting = false;
}

// Takes the typed and chosen values, tests whether anything is marked and then uploads. The order
// matters, since the first two steps can still change the marks.
void THARTGenericPrgWForm::SendClick()
{
    // The field the user is typing in may still hold the focus (a shortcut): its text is
    // taken first. A field that holds a text its parameter does not take stops the Send:
    // nothing is written until it is mended.
    QWidget *refused = nullptr;
    if (!TakeTypedPHValues(this, &refused)) {
        TellTypedValueRefused(refused);
        return;
    }
    TakeChosenParameters();
    if (!IsAnyDevSettingsGroupChanged()) {
        // Nothing is left to send (the ticks were taken off): said, not sent as nothing.
        ClearDevSettingsChanged();
        DialogService().MessageDlg(NothingSentText(), mtInformation, {mbOK});
        return;
    }
    UploadChangedSettings();
}

// Used by Send and by the question at closing. When the preparation is refused, the keeper puts
// back what the device has not confirmed.
void THARTGenericPrgWForm::UploadChangedSettings()
{
    if (PrepareUploadChangedSettingsBatch())
        StartUploadBatch();
    else
        FIdentKeeper.RestoreUnconfirmed();
}

// Explains a refused field, brings up its page and leaves the cursor in it. A null field is
// allowed and gives the bare message.
void THARTGenericPrgWForm::TellTypedValueRefused(QWidget *aField)
{
    // Casts across from the widget to the interface the field also implements; a field without it
    // gives no reason text.
    auto *control = dynamic_cast<IParamHolderComponentRW *>(aField);
    const QString why = control ? control->RefusedValueText() : QString();
    if (control)
        control->SetRefusalTold();
    // Its page, when the view shown offers it, and the field with the focus.
    for (QWidget *page = aField; page && page != this; page = page->parentWidget()) {
        // Climbs from the field until it meets a page with a tree number above 0. Pages of inner
        // stacks that have no number read as 0 and are passed over.
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!stack || PageTag(page) <= 0)
            continue;
        // A stack that is hidden is not the view in use, and its page numbers would then select a
        // wrong item of the tree.
        if (stack->isVisible() && TreeItemAt(PageTag(page)))
            SelectTreeItem(PageTag(page));
        break;
    }
    DialogService().MessageDlg(tr("Nothing was sent.") + (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                               mtError, TMsgDlgButtons{mbOK});
    // Done after the message has closed, which would otherwise take the focus; a field still out
    // of sight or disabled is left alone.
    if (aField && aField->isVisible() && aField->isEnabled())
        aField->setFocus(Qt::OtherFocusReason);
}

// ============================================================ replies and batch events

bool THARTGenericPrgWForm::LastReplySuccessful() const
{
    if (!FEngineGuard)
        return false;
    const THARTExchangeFault fault = FEngine->LastReplyFault();
    // Both tests are needed: a device that refuses a command does so in a faultless frame.
    return fault.FrameError == hferr_NONE && !fault.Refused();
}

void THARTGenericPrgWForm::DoDeviceChangedPrgWF(QObject *, uint8_t ChangedDeviceIndex, TSystemStatus,
                                                TRetryErrorMode &)
{
    // The network reports the replies of its other devices here too, and those must not touch this
    // window.
    if (!FEngineGuard || ChangedDeviceIndex != FDeviceSAddressIndex)
        return;
    const bool ok = LastReplySuccessful();
    const uint16_t cmd = FEngine->FCmdReceived;
    // Confirmed before anything else, so that the RestoreUnconfirmed at the end of the batch
    // leaves this value in place.
    if (ok)
        FIdentKeeper.Confirm(cmd);
    // The cases are HART command numbers: 14, 15, 16 and 20 read sensor info, output info,
    // assembly number and long tag; 6, 17, 18, 19 and 22 write address, message, tag group,
    // assembly number and long tag. A mark is cleared on success alone, so a failed group stays
    // ready for the next Send.
    switch (cmd) {
    case 14:
        if (ok) {
            FSensorInfoRead = true;
            UpdateSensorInfoFields();
        }
        break;
    case 15:
        if (ok) {
            FOutputInfoRead = true;
            UpdateOutputAndPVFields();
        }
        break;
    case 6:
        if (ok) {
            FChangedDevSettingsArray[dsg_PollingAddress] = false;
            RecheckDevSettingsChanged();
        }
        break;
    case 16:
    case 19:
        // The number the device answered (or took) is known from now on.
        FFinalAssNumRead = FFinalAssNumRead || ok;
        UpdateAddressingFields();
        if (ok) {
            FChangedDevSettingsArray[dsg_FinalAssNumber] = false;
            RecheckDevSettingsChanged();
        }
        UpdateReadDependentWrites();
        break;
    case 17:
        if (ok) {
            FChangedDevSettingsArray[dsg_Message] = false;
            RecheckDevSettingsChanged();
        }
        break;
    case 18:
        if (ok) {
            FChangedDevSettingsArray[dsg_Tag] = false;
            FChangedDevSettingsArray[dsg_Descriptor] = false;
            FChangedDevSettingsArray[dsg_Date] = false;
            RecheckDevSettingsChanged();
        }
        break;
    case 20:
    case 22:
        if (ok) {
            FChangedDevSettingsArray[dsg_LongTag] = false;
            RecheckDevSettingsChanged();
        }
        break;
    default: break;
    }
}

void THARTGenericPrgWForm::DoDeviceErrorPrgWF(QObject *, uint8_t, TSystemStatus, TRetryErrorMode &) {}

void THARTGenericPrgWForm::ShowProgressFormCentred()
{
    FDeviceHozzaferesForm->Show();
    FDeviceHozzaferesForm->FormRepozToOwnerFormPoz(this, fp_Center);
}

// Prepares the window for a batch or a single command: notes what an upload carries, blocks input
// and brings up the progress form.
void THARTGenericPrgWForm::DoOneDeviceCMDStart(QObject *, uint8_t, uint8_t dev_batch_count_num,
                                               TSystemStatus SystemStatus)
{
    // An upload carries the groups changed when it starts; any other batch none.
    if (FUploadStarting)
        FSendGroups = FChangedDevSettingsArray;
    else
        FSendGroups.fill(false);
    // Set before the early return, and taken off again by the end handlers.
    FDeviceHozzaferesForm->SetOnAbortDevice([this](QObject *) { AbortBatch(); });
    FDeviceHozzaferesForm->SetMessageStr(QString());
    const QString title = HartPrgProgressTitle(SystemStatus);
    const bool withBar = dev_batch_count_num > 0;
    // A background command without a count runs unseen, and the window stays open for input.
    if (!withBar && SystemStatus == sys_stat_OneCMDAtBackground)
        return;
    // Two locks are needed: this flag makes TryClose refuse, and the disabled panel keeps the user
    // from changing values that are on their way.
    FAblakTiltva = true;
    FClientPanel->setEnabled(false);
    FDeviceHozzaferesForm->SetCancelAbortGombVisible(true);
    FDeviceHozzaferesForm->SetMessageTitle(title);
    FDeviceHozzaferesForm->SetProgressBarState(dev_batch_count_num, withBar);
    // During the first showing the window is not active yet, so the wish is noted and showEvent
    // brings the form up when the event loop runs again.
    if (FForwShowFirstStart)
        FDeviceHozzaferesFormKiKellTenniMajd = true;
    else
        ShowProgressFormCentred();
}

// Follows the batch in the progress form. The form is shown here if the start did not show it,
// except for background commands and during the first showing.
void THARTGenericPrgWForm::OneDeviceCMDProgress(QObject *, bool QueryState, uint8_t, uint8_t Count, uint8_t Index,
                                                uint8_t Command, const QString &)
{
    TBaseHARTNetwork *net = Network();
    if (FDeviceHozzaferesForm->isHidden() && !FForwShowFirstStart && net
        && net->GetSystemStatus() != sys_stat_OneCMDAtBackground)
        ShowProgressFormCentred();
    // Such a call brings just the number of commands for the bar, with no command to name.
    if (QueryState) {
        FDeviceHozzaferesForm->UpdateProgressbarMax(Count);
        return;
    }
    const QString name = FEngineGuard ? FEngine->GetCommandNameStr(Command) : QString();
    // Index counts from 0: the first of five commands is shown as 1 of 5.
    FDeviceHozzaferesForm->UpdateForm(name, Index + 1, Count);
}

void THARTGenericPrgWForm::OneDeviceCMDCancelQuery(QObject *, uint8_t, uint8_t, uint8_t, bool &EnabledCancel)
{
    // While the form offers no Abort, a cancel cannot have been asked for, so no question is put.
    if (!FDeviceHozzaferesForm->CancelAbortGombVisible())
        return;
    AskOneDeviceCmdCancelLater(AbortQuestionText(), Network(), this, EnabledCancel);
}

// Unlocks the window after a batch; a true flag means it ended in an error. Logging comes first,
// since it needs the group marks and the network state of the ended Send.
void THARTGenericPrgWForm::DoOneDeviceCMDEnd(QObject *, bool ProgressEnd_EndError)
{
    if (ProgressEnd_EndError)
        LogIdentSendEndedEarly();
    FDeviceHozzaferesFormKiKellTenniMajd = false;
    const bool wasDisabled = FAblakTiltva;
    FAblakTiltva = false;
    FClientPanel->setEnabled(true);
    // Activation is asked for only after a batch that had locked the window, so a background
    // command does not pull it to the front.
    if (wasDisabled)
        activateWindow();
    FDeviceHozzaferesForm->Close();
    FDeviceHozzaferesForm->SetOnAbortDevice({});
    // A write the device did not confirm leaves the identification as it was.
    FIdentKeeper.RestoreUnconfirmed();
    // After an error the fields are not refreshed: the typed address and number stay with their
    // marks for another Send.
    if (!ProgressEnd_EndError)
        UpdateAddressingFields();
}

// The same unlocking after an abort. The group marks are left as they are, so what was not written
// can be sent again.
void THARTGenericPrgWForm::DoOneDeviceCMDEndCancel(QObject *, uint8_t, uint8_t, uint8_t)
{
    LogIdentSendEndedEarly();
    FDeviceHozzaferesFormKiKellTenniMajd = false;
    FAblakTiltva = false;
    FClientPanel->setEnabled(true);
    FDeviceHozzaferesForm->Close();
    FDeviceHozzaferesForm->SetOnAbortDevice({});
    FIdentKeeper.RestoreUnconfirmed();
}

void THARTGenericPrgWForm::DoOneDeviceCMDError(QObject *, const QString &ErrorMsg, uint8_t,
                                               TRetryErrorMode &RetryReSendMode)
{
    // The mode passed in is used for the text before the answer replaces it; the answer goes back
    // through the reference and tells the network how to proceed.
    RetryReSendMode = AskOneDeviceCmdErrorLater(ErrorMsg + EndedEarlyLine(RetryReSendMode), RetryReSendMode,
                                                DefaultBatchErrorTexts(), Network(), this);
}

QString THARTGenericPrgWForm::EndedEarlyLine(TRetryErrorMode aMode) const
{
    // Only a report that ends the batch: a question may still go on with it.
    const TBaseHARTNetwork *net = Network();
    // Without a network there is no batch state to report on.
    if (!net || (aMode != rt_errMode_immediately_end_process && aMode != rt_errMode_EndError))
        return {};
    const QString text = EndedEarlyText(net->GetSystemStatus());
    return text.isEmpty() ? text : QStringLiteral("\r\n") + text;
}

// Empty for batches other than an upload, and also when the device confirmed everything the upload
// carried; callers take an empty text as nothing to report.
QString THARTGenericPrgWForm::EndedEarlyText(TSystemStatus aState) const
{
    if (aState != sys_stat_SendSettings)
        return {};
    QStringList written, notWritten;
    ListIdentSendOutcome(written, notWritten);
    return notWritten.isEmpty() ? QString() : TParameterBatchOutcome::SendEndedEarlyText(written, notWritten);
}

QString THARTGenericPrgWForm::DevSettingsGroupCaption(TDevSettingsGroup aGroup)
{
    switch (aGroup) {
    case dsg_PollingAddress: return tr("Polling address");
    case dsg_FinalAssNumber: return tr("Final assembly number");
    case dsg_Tag: return tr("Tag");
    case dsg_Descriptor: return tr("Descriptor");
    case dsg_Date: return tr("Date");
    case dsg_Message: return tr("Message");
    case dsg_LongTag: return tr("Long tag");
    default: return {};
    }
}

// Compares the groups the upload started with against the marks still standing. Example: a Send of
// tag and message is cut after command 18 was confirmed; the tag has lost its mark and counts as
// written, the message still has it and counts as not written.
void THARTGenericPrgWForm::ListIdentSendOutcome(QStringList &aWritten, QStringList &aNotWritten) const
{
    // A group the device confirmed is no longer marked changed.
    for (int g = 0; g < dsg_Count; ++g)
        if (FSendGroups[size_t(g)])
            (FChangedDevSettingsArray[size_t(g)] ? aNotWritten : aWritten)
                << DevSettingsGroupCaption(TDevSettingsGroup(g));
}

// DoOneDeviceCMDStart empties the groups for other batches, so this is true only for an upload
// with identification values.
bool THARTGenericPrgWForm::SendCarriesIdentification() const
{
    return std::any_of(FSendGroups.begin(), FSendGroups.end(), [](bool b) { return b; });
}

// Must run while the network still reports the state of the ended Send, as EndedEarlyText depends
// on it.
void THARTGenericPrgWForm::LogIdentSendEndedEarly()
{
    TBaseHARTNetwork *net = Network();
    if (net && SendCarriesIdentification())
        LogBatchEndedEarly(EndedEarlyText(net->GetSystemStatus()));
}

void THARTGenericPrgWForm::LogBatchEndedEarly(const QString &aText)
{
    // The message box text has line breaks; they become spaces here so that the log entry stays on
    // one line.
    if (TBaseHARTNetwork *net = Network(); net && !aText.isEmpty())
        net->AddLog(QStringLiteral("WARNING"), QString(aText).replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
                    LogClass_AutoByClassName);
}

// Asks the network to stop and unlocks nothing; the window is released by the end handlers.
void THARTGenericPrgWForm::AbortBatch()
{
    if (TBaseHARTNetwork *net = Network())
        net->CancelSingleBatch();
}

void THARTGenericPrgWForm::RepeatTimerProgress(QObject *, uint32_t RemainingTimer, int32_t TimerStateIndex)
{
    SetStatusPanelText(sp_AutoUpdate, HartPrgAutoUpdateText(TimerStateIndex, RemainingTimer));
    // Queued, so that AutoUpdateStopped runs after the network has finished its timer event and
    // can start new work. The call is dropped if the window is destroyed before.
    if (TimerStateIndex == 0)
        QMetaObject::invokeMethod(this, [this] { AutoUpdateStopped(); }, Qt::QueuedConnection);
}

// ============================================================ network binding

void THARTGenericPrgWForm::ConnectToNetwork()
{
    // Lends this window's handlers to the network and follows its busy state.
    // DisconnectFromNetwork is the counterpart and must run before the window goes away.
    TBaseHARTNetwork *net = Network();
    if (!net)
        return;
    FHARTNetworkConnected = true;
    // Kept apart from Network(), which turns null in offline mode or without an engine; the
    // handlers must go back to the very network that got them.
    FConnectedNetwork = net;
    THARTNetworkExchangeHandlers own;
    own.StateChanged = [this](QObject *, const QString &text) { SetStatusPanelText(sp_State, text); };
    own.Message = [this](QObject *, const QString &text) { SetStatusPanelText(sp_Message, text); };
    own.DeviceChanged = [this](QObject *s, uint8_t i, TSystemStatus st, TRetryErrorMode &m) {
        DoDeviceChangedPrgWF(s, i, st, m);
    };
    own.DeviceError = [this](QObject *s, uint8_t i, TSystemStatus st, TRetryErrorMode &m) {
        DoDeviceErrorPrgWF(s, i, st, m);
    };
    own.CmdStart = [this](QObject *s, uint8_t i, uint8_t n, TSystemStatus st) { DoOneDeviceCMDStart(s, i, n, st); };
    own.CmdProgress = [this](QObject *s, bool q, uint8_t d, uint8_t n, uint8_t i, uint8_t c, const QString &t) {
        OneDeviceCMDProgress(s, q, d, n, i, c, t);
    };
    own.CmdCancel = [this](QObject *s, uint8_t d, uint8_t n, uint8_t i, bool &e) { OneDeviceCMDCancelQuery(s, d, n, i, e); };
    own.CmdEnd = [this](QObject *s, bool e) { DoOneDeviceCMDEnd(s, e); };
    own.CmdEndCancel = [this](QObject *s, uint8_t d, uint8_t n, uint8_t i) { DoOneDeviceCMDEndCancel(s, d, n, i); };
    own.CmdError = [this](QObject *s, const QString &t, uint8_t d, TRetryErrorMode &m) { DoOneDeviceCMDError(s, t, d, m); };
    own.RepeatTimerProgress = [this](QObject *s, uint32_t left, int32_t state) { RepeatTimerProgress(s, left, state); };
    // The earlier handlers are kept by the stack and return with GiveBack.
    FHandlerStack.Borrow(net, own);
    // The port may have been opened before this window listened, and that message is not repeated,
    // so the panel gets its text here.
    if (auto *engine = dynamic_cast<TComEngine *>(net->ComEngine()); engine && engine->Connected())
        SetStatusPanelText(sp_Message, engine->Port() + tr(" Opened."));
    // Made once and used again at later connections; the window is its parent and deletes it.
    if (!FNetworkStateLink) {
        FNetworkStateLink = new THARTNetworkEventLinks(this);
        FNetworkStateLink->FOnSystemStateChanged = [this](QObject *, int32_t) { FollowNetworkBusyState(); };
    }
    net->RegisterLink(FNetworkStateLink);
    // The link reports changes only, so the state at the moment of binding is taken over by hand.
    FollowNetworkBusyState();
}

void THARTGenericPrgWForm::DisconnectFromNetwork()
{
    FHARTNetworkConnected = false;
    TBaseHARTNetwork *net = FConnectedNetwork;
    // Cleared before FollowNetworkBusyState is called below: with no connected network it gives
    // the waiting buttons back even if the line is still busy.
    FConnectedNetwork = nullptr;
    // The network has gone away, so there is nobody to return the handlers to and the stack just
    // forgets them.
    if (!net) {
        FHandlerStack.Clear();
        return;
    }
    net->StopAutoTimerRepeatMode();
    net->UnRegisterLink(FNetworkStateLink);
    FollowNetworkBusyState();
    FHandlerStack.GiveBack(net);
}

// ============================================================ page tree

QWidget *THARTGenericPrgWForm::Page(int aIndex) const { return FPageControl->widget(aIndex); }

// Gives -1 for null, the same as for a page outside the tree; a page that was not tagged reads as
// 0.
int THARTGenericPrgWForm::PageTag(const QWidget *aPage)
{
    return aPage ? aPage->property(HartPrgPageTagProperty).toInt() : -1;
}

void THARTGenericPrgWForm::SetPageTag(QWidget *aPage, int aTag)
{
    if (aPage)
        aPage->setProperty(HartPrgPageTagProperty, aTag);
}

// The index counts the root as 0 and its children from 1, so item 3 is child 2. A missing tree, a
// negative index or one past the end gives null.
QTreeWidgetItem *THARTGenericPrgWForm::TreeItemAt(int aAbsIndex) const
{
    QTreeWidgetItem *root = FPageTree->topLevelItem(0);
    if (!root || aAbsIndex < 0)
        return nullptr;
    if (aAbsIndex == 0)
        return root;
    return root->child(aAbsIndex - 1);
}

// The reverse of TreeItemAt. The tree has a single level below the root; null or an item that is
// not directly under the root gives -1.
int THARTGenericPrgWForm::TreeItemAbsIndex(const QTreeWidgetItem *aItem) const
{
    QTreeWidgetItem *root = FPageTree->topLevelItem(0);
    if (!aItem || !root)
        return -1;
    if (aItem == root)
        return 0;
    const int i = root->indexOfChild(const_cast<QTreeWidgetItem *>(aItem));
    return i < 0 ? -1 : i + 1;
}

int THARTGenericPrgWForm::SelectedTreeItemIndex() const { return TreeItemAbsIndex(FPageTree->currentItem()); }

// Selects an item and makes sure its page is shown, even if the wanted index no longer exists.
void THARTGenericPrgWForm::SelectTreeItem(int aAbsIndex)
{
    QTreeWidgetItem *item = TreeItemAt(aAbsIndex);
    // An index the rebuilt tree no longer has falls back to the first page item.
    if (!item)
        item = TreeItemAt(1);
    if (!item)
        item = TreeItemAt(0);
    if (!item)
        return;
    // Qt sends no change signal when the current item is set again, so the page is brought up
    // directly in that case.
    if (FPageTree->currentItem() == item)
        TreeItemSelected(TreeItemAbsIndex(item));
    else
        FPageTree->setCurrentItem(item);
}

// Rebuilds the tree from the pages of a stack and numbers the listed ones. With four pages of
// which the third is tagged -1, the tags become 1, 2, -1 and 3, so tree index and page tag agree
// while stack indices do not.
void THARTGenericPrgWForm::FillPageTree(QStackedWidget *aControl, const QString &aRootCaption, int aFirstPage,
                                        bool aSkipProfilePage)
{
    FTreeFilling = true;
    FPageTree->clear();
    auto *root = new QTreeWidgetItem(FPageTree, QStringList(aRootCaption));
    int absIndex = 0;
    for (int i = aFirstPage; i < aControl->count(); ++i) {
        QWidget *page = aControl->widget(i);
        const bool listed = PageTag(page) >= 0
                            && !(aSkipProfilePage && page->windowTitle() == HartPrgProfilePageCaption);
        if (!listed) {
            // The -1 outlives this filling: a page left out once is listed again only after its
            // tag was set to 0 or more.
            SetPageTag(page, -1);
            continue;
        }
        new QTreeWidgetItem(root, QStringList(page->windowTitle()));
        SetPageTag(page, ++absIndex);
    }
    FPageTree->expandAll();
    FTreeFilling = false;
}

// Goes back to the window's own page stack and opens aActivePage, which is an index in the stack.
void THARTGenericPrgWForm::BuildPageTree(int aActivePage)
{
    FTreeControl = FPageControl;
    SetPageTag(FPageControl->widget(0), 0);
    FillPageTree(FPageControl, FPageControl->widget(0)->windowTitle(), 1, true);
    FPageControl->setCurrentIndex(aActivePage);
    // The page's tag is passed and not its index, as pages left out shift the numbers. A page
    // outside the tree has -1, and SelectTreeItem then falls back to the first page item.
    SelectTreeItem(PageTag(FPageControl->widget(aActivePage)));
}

// Gives the first page with the tag, or null; tags are unique after FillPageTree has numbered the
// stack.
QWidget *THARTGenericPrgWForm::FindPageByTag(QStackedWidget *aControl, int aTag) const
{
    for (int i = 0; i < aControl->count(); ++i)
        if (PageTag(aControl->widget(i)) == aTag)
            return aControl->widget(i);
    return nullptr;
}

void THARTGenericPrgWForm::SetCaptionPanelText(const QString &aText) { FCaptionPanel->setText(aText); }

void THARTGenericPrgWForm::ShowPageCaption(const QWidget *aPage)
{
    if (!aPage)
        return;
    const QString hint = aPage->property(HartPrgPageHintProperty).toString();
    SetCaptionPanelText(hint.isEmpty() ? aPage->windowTitle() : aPage->windowTitle() + QStringLiteral(" - ") + hint);
}

// Shows the page that belongs to a tree item. The root is ignored unless its page is switched on,
// and an index without a page changes nothing.
void THARTGenericPrgWForm::TreeItemSelected(int aAbsIndex)
{
    if (aAbsIndex == 0 && !FRootElemTabSheetOn)
        return;
    QWidget *page = FindPageByTag(FTreeControl, aAbsIndex);
    if (!page)
        return;
    FTreeControl->setCurrentWidget(page);
    ShowPageCaption(page);
    // A page of a stack within a page too (the basic view's).
    ShowPagesFromTop();
}

void THARTGenericPrgWForm::ShowPagesFromTop()
{
    if (!FPageScroll)
        return;
    FPageScroll->horizontalScrollBar()->setValue(0);
    FPageScroll->verticalScrollBar()->setValue(0);
}

// ============================================================ show, close, keys

int THARTGenericPrgWForm::ShowDeviceProgWindow(uint8_t dev_index)
{
    // Set first, because sending, the address check and the filter on replies go by this index.
    FDeviceSAddressIndex = dev_index;
    UpdateDeviceAllFields();
    // The fields now show what the engine holds, which is the state later edits are compared with.
    ClearDevSettingsChanged();
    FModalResult = mrNone;
    // Stays here until TryClose lets the dialog go, and returns the result it closed with.
    return exec();
}

// Sizes and places the window, binds it to the network and starts its first read, in that order,
// so that the handlers are in place when a first command reports its progress.
void THARTGenericPrgWForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Such events come from the window system, for example on return from the minimised state;
    // nothing of the set-up may run again then.
    if (event->spontaneous())
        return;
    if (const TDevWinNotify handler = FOnProgWindowShow)
        handler();
    FForwShowFirstStart = true;
    // At its first showing as large as its pages ask (as far as the screen has room), over
    // the window it was opened from and clear of the main window's menu and button bars
    // where the screen has room: the user comes back to Polling and the list after it.
    if (!FSizedToPages) {
        FSizedToPages = true;
        ReservePageSurroundings();
        // Grows and does not shrink: a window of 820 x 520 whose pages ask for 900 x 400 becomes
        // 900 x 520.
        if (const QSize wanted = size().expandedTo(sizeHint()); wanted != size())
            resize(wanted);
        FitWindowOnScreen(this);
        CentreModalWindowOverOpener(this);
    }
    MoveWindowOnScreen(this);
    // Done at showing, when the inner page stacks of the window exist too.
    FollowPageStacks();
    if (!FHARTNetworkConnected && !FOffLineModeAktiv)
        ConnectToNetwork();
    StartFirstReadAtFormShow();
    // The first activation: a progress form asked for meanwhile is shown now.
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a batch started from now on shows its form directly.
        FForwShowFirstStart = false;
        if (FDeviceHozzaferesFormKiKellTenniMajd) {
            FDeviceHozzaferesFormKiKellTenniMajd = false;
            ShowProgressFormCentred();
        }
    });
}

// A family's window may widen itself while shown (frames shown or filled by its
// first read): it is moved back in rather than left running past the screen's edge.
void THARTGenericPrgWForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize grown = event->size() - event->oldSize();
    // Only growth can push the window over the screen's edge. The first resize has no valid old
    // size, and the placing is then left to showEvent.
    if (isVisible() && event->oldSize().isValid() && (grown.width() > 0 || grown.height() > 0))
        MoveWindowOnScreen(this);
}

// The window's rows and the page tree around the pages, as the family built them, and the
// frame: what the screen must leave beside the pages.
void THARTGenericPrgWForm::ReservePageSurroundings()
{
    if (!FPageScroll)
        return;
    // Takes the larger of a widget's own hint and the minimum set for it, so the 190 pixels given
    // to the tree count even when its hint is smaller.
    const auto least = [](const QWidget *aWidget) {
        return aWidget && !aWidget->isHidden() ? aWidget->minimumSizeHint().expandedTo(aWidget->minimumSize()) : QSize();
    };
    const auto *splitter = qobject_cast<const QSplitter *>(FPageTree->parentWidget());
    const int handle = splitter ? splitter->handleWidth() : 0;
    // The title bar and borders the window system adds around the client area.
    const QSize frame = FramedRectOf(this).size() - size();
    // Twice the 4 pixels BuildControls gives the client panel's layout; the two must be changed
    // together.
    const int margins = 8; // the client panel's, around the tree and the pages
    // The status bar as high as a panel of two lines needs (the device state panel shows
    // two states at once), the rows with the spacing between them.
    const QStatusBar *status = findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    const int statusHeight = status ? least(status).height() + status->fontMetrics().lineSpacing() : 0;
    const int spacing = 2 * style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    FPageScroll->SetReserved(QSize(least(FPageTree).width() + handle + margins + frame.width(),
                                   least(FCaptionPanel).height() + least(FBottomPanel).height() + statusHeight
                                       + spacing + margins + frame.height()));
}

// Asks for a height without passing the screen: with 900 wanted, 800 available and a frame of 30,
// the minimum becomes 770. A larger minimum set earlier is kept.
void THARTGenericPrgWForm::SetLeastHeightWhereRoom(int aHeight)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int frame = FramedRectOf(this).height() - height();
    const int room = screen ? screen->availableGeometry().height() - frame : aHeight;
    setMinimumHeight(std::max(minimumHeight(), std::min(aHeight, room)));
}

void THARTGenericPrgWForm::FollowPageStacks()
{
    const QList<QStackedWidget *> stacks = findChildren<QStackedWidget *>();
    // This runs at each showing, and the unique connection keeps a stack from being linked twice.
    // Qt offers that check for member functions but not for lambdas.
    for (QStackedWidget *stack : stacks)
        connect(stack, &QStackedWidget::currentChanged, this, &THARTGenericPrgWForm::RelayoutShownPage,
                Qt::UniqueConnection);
}

// A widget shown, hidden or changed while its page was hidden leaves its parents'
// layouts with its old sizes, and a layout whose request went to a hidden page passes no
// later one up: the page coming up lays out again from its innermost widgets up to the
// window, which grows to hold it.
void THARTGenericPrgWForm::RelayoutShownPage(int aIndex)
{
    // Works only as a slot, because the stack is taken from the sender of the signal; called
    // directly it does nothing.
    const auto *stack = qobject_cast<const QStackedWidget *>(sender());
    QWidget *page = stack ? stack->widget(aIndex) : nullptr;
    if (!page)
        return;
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    // findChildren lists a parent before its children, so in reverse a widget comes after those
    // inside it, and a layout is computed from inner sizes that are already right.
    std::reverse(widgets.begin(), widgets.end());
    widgets << page;
    // Goes on from the page up to the window itself and stops there.
    for (QWidget *w = page->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        widgets << w;
    for (QWidget *w : widgets) {
        w->updateGeometry();
        if (QLayout *layout = w->layout()) {
            // Drops the cached sizes and lays out at once; a request left for the event loop would
            // find the outer layouts still using old values.
            layout->invalidate();
            layout->activate();
        }
    }
}

// Sends nothing; it just makes sure that no command left in the batch list goes out with the first
// batch of this showing.
void THARTGenericPrgWForm::StartFirstReadAtFormShow()
{
    if (FEngineGuard)
        FEngine->ClearBatchList();
}

// Decides whether the window may close. An accepted dialog or an earlier No passes without a
// question; otherwise changed settings are asked about first.
bool THARTGenericPrgWForm::CloseQuery()
{
    if (FModalResult == mrNo || FModalResult == mrOk)
        return true;
    // Choices not yet taken over could mark a group, so they are collected before the test.
    TakeChosenParameters();
    if (IsAnyDevSettingsGroupChanged()) {
        const TModalResult answer =
            DialogService().MessageDlg(ChangedSettingsQuestionText(), mtConfirmation, mbYesNoCancel);
        // Yes starts the upload but sets no result. After Esc or the close button the result is
        // still mrNone, so the window stays open for the upload, as it does after Cancel.
        if (answer == mrYes) {
            UploadChangedSettings();
        } else if (answer == mrNo) {
            FModalResult = mrNo;
        }
    } else {
        FModalResult = mrOk;
    }
    return FModalResult != mrCancel && FModalResult != mrNone;
}

// The single way out of the window: Esc, the close button, accept, reject and done meet here, so
// none of them can skip the question or close during a batch.
void THARTGenericPrgWForm::TryClose()
{
    // The question box runs its own event loop, in which a second close request can arrive; it is
    // ignored while the first is undecided.
    if (FClosing)
        return;
    // While a batch runs the window takes no input.
    if (FAblakTiltva) {
        FModalResult = mrNone;
        return;
    }
    FClosing = true;
    // CloseQuery may change FModalResult, so the result is read after it.
    const bool canClose = CloseQuery();
    FClosing = false;
    if (!canClose) {
        FModalResult = mrNone;
        return;
    }
    if (const TDevWinNotify handler = FOnProgWindowClose)
        handler();
    const int result = FModalResult;
    FModalResult = mrNone;
    // Calls the base class, because this class's own done would come back here. The member was
    // reset before, so the next showing does not start with an old result.
    QDialog::done(result);
}

// Puts the result in place for CloseQuery to judge; the dialog may still stay open.
void THARTGenericPrgWForm::done(int r)
{
    FModalResult = r;
    TryClose();
}

// Sets no result of its own, so changed settings lead to the question instead of being dropped.
void THARTGenericPrgWForm::reject() { TryClose(); }

// Passes mrOk, which CloseQuery accepts without asking about changed settings.
void THARTGenericPrgWForm::accept() { done(mrOk); }

void THARTGenericPrgWForm::closeEvent(QCloseEvent *event)
{
    // Refused to begin with, since the user may want to stay. If TryClose did close the dialog,
    // the window is hidden by then and the event is accepted after all.
    event->ignore();
    if (isVisible())
        TryClose();
    if (!isVisible())
        event->accept();
}

void THARTGenericPrgWForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc with a modifier key is swallowed without closing; the base class does not see it
        // either.
        if (event->modifiers() == Qt::NoModifier)
            TryClose();
        event->accept();
        return;
    }
    // Enter must not press a button by itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void THARTGenericPrgWForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Goes on only when the window has just been minimised; restoring or maximising it does not
    // touch the main window.
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // A modal window minimised takes the whole program with it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            w->showMinimized();
}
