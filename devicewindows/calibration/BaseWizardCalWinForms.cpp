/*
 * Builds the tab pages, caption header and button row of a calibration window and moves between
 * the pages. A page change made through the class's methods ends in ShowPageCaption, which copies
 * the title of the page now current into the header. After UseOwnPageFlow the tab control's
 * currentChanged signal also runs the caller's page handler, and the buttons run the caller's
 * functions instead of the built-in steps. FormShow starts the window at page 0. The remaining
 * helpers keep one section of the settings file and put the wizard's questions and error messages
 * to the user.
 */
#include "BaseWizardCalWinForms.h"

#include "DevHartGeneric.h"
#include "DialogService.h"
#include "HARTNetwork.h"
#include "IniFile.h"
#include "ProgramSettingsFile.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

QLabel *NewCalPageHeader(const QString &Caption, QWidget *parent)
{
    auto *label = new QLabel(Caption, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 4px 8px;"
                                        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                        " stop:0 #1c4f9c, stop:1 #00ffff); }"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMinimumHeight(26);
    return label;
}

void StepToEnabledCalPage(QTabWidget *Pages, int Step)
{
    const int current = Pages->currentIndex();
    // With pages 0 to 3, page 1 active and page 2 disabled, Step 1 tries 2, then activates 3. From
    // page 3 the index becomes 4 and the loop ends with nothing changed. Step must not be 0, or i
    // would stay on one page.
    for (int i = current + Step; i >= 0 && i < Pages->count(); i += Step)
        if (Pages->isTabEnabled(i)) {
            Pages->setCurrentIndex(i);
            return;
        }
}

TWizardBaseCalWin::TWizardBaseCalWin(QObject *AOwner, TDev_HartGeneric *ADevice, QWidget *parent)
    : TBaseCalWin(AOwner, ADevice, parent)
{
    setObjectName(QStringLiteral("TWizardBaseCalWin"));
    FTopPanel = new QWidget(this);
    FTopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QVBoxLayout(FTopPanel);
    top->setContentsMargins(4, 4, 4, 4);
    FCaptionHeader = NewCalPageHeader(QString(), FTopPanel);
    FCaptionHeader->setObjectName(QStringLiteral("TopPanelPageControlCaptionGHP"));
    FCalibrationPageControl = new QTabWidget(FTopPanel);
    FCalibrationPageControl->setObjectName(QStringLiteral("CalibrationPageControl"));
    top->addWidget(FCaptionHeader);
    top->addWidget(FCalibrationPageControl, 1);
    ContentLayout()->addWidget(FTopPanel);

    auto *bottom = new QHBoxLayout(BottomPanel());
    bottom->setContentsMargins(6, 4, 6, 4);
    FBackGomb = new QPushButton(tr("<< Back"), BottomPanel());
    FNextGomb = new QPushButton(tr("Next >>"), BottomPanel());
    FApplyGomb = new QPushButton(tr("Apply"), BottomPanel());
    FHelpGomb = new QPushButton(tr("Help"), BottomPanel());
    FBackGomb->setObjectName(QStringLiteral("BackGomb"));
    FNextGomb->setObjectName(QStringLiteral("NextGomb"));
    FApplyGomb->setObjectName(QStringLiteral("ApplyGomb"));
    FHelpGomb->setObjectName(QStringLiteral("HelpGomb"));
    // In a dialog an auto-default button reacts to Enter, so the property is turned off to keep
    // that key from changing pages or applying.
    for (QPushButton *b : {FBackGomb, FNextGomb, FApplyGomb, FHelpGomb})
        b->setAutoDefault(false);
    bottom->addWidget(FHelpGomb);
    bottom->addStretch(1);
    bottom->addWidget(FBackGomb);
    bottom->addWidget(FNextGomb);
    bottom->addWidget(FApplyGomb);
    // These connections use the window as context object, which is what lets UseOwnPageFlow drop
    // them later with one disconnect per button. Apply gets no handler here and does nothing until
    // UseOwnPageFlow connects it.
    connect(FBackGomb, &QPushButton::clicked, this, [this] { BackGombClick(); });
    connect(FHelpGomb, &QPushButton::clicked, this, [this] { BackGombClick(); });
    connect(FNextGomb, &QPushButton::clicked, this, [this] { NextGombClick(); });
}

void TWizardBaseCalWin::FormShow()
{
    // The first page shown when it is the current one already changes no page: its show
    // handler runs all the same, or its buttons keep the states they were built with.
    const bool current = FCalibrationPageControl->currentIndex() == 0;
    // The index has to be compared before this call. When the call does change the page,
    // currentChanged has already run the page handler, and running it again below would show the
    // page twice.
    SetActivePageIndex(0);
    if (current && FPageShown)
        FPageShown(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::SetActivePage(QWidget *TabSheet)
{
    FCalibrationPageControl->setCurrentWidget(TabSheet);
    // The caption is taken from the page that is current after the call, not from TabSheet, so the
    // header stays right if the tab control does not hold TabSheet.
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::SetActivePageIndex(int Index)
{
    FCalibrationPageControl->setCurrentIndex(Index);
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::ShowPageCaption(QWidget *Page)
{
    // A null page, or one the tab control does not hold, gives -1 and the header keeps its text.
    const int index = Page ? FCalibrationPageControl->indexOf(Page) : -1;
    if (index >= 0)
        FCaptionHeader->setText(FCalibrationPageControl->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void TWizardBaseCalWin::BackGombClick()
{
    StepToEnabledCalPage(FCalibrationPageControl, -1);
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::NextGombClick()
{
    StepToEnabledCalPage(FCalibrationPageControl, 1);
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::UseOwnPageFlow(std::function<void(QWidget *)> aPageShown, std::function<void()> aNext,
                                       std::function<void()> aBack, std::function<void()> aApply)
{
    // Without the tab bar the user can change pages only through the buttons, so the family's
    // handlers decide the order.
    FCalibrationPageControl->tabBar()->hide();
    FPageShown = std::move(aPageShown);
    // The lambda calls FPageShown without testing it, so aPageShown must not be empty. Call this
    // method once per window: a second call would add another connection and run the page handler
    // twice for a change.
    connect(FCalibrationPageControl, &QTabWidget::currentChanged, this,
            [this](int i) { FPageShown(FCalibrationPageControl->widget(i)); });
    // Removes the constructor's handlers. If they stayed, one click would both step the page and
    // run the family's function.
    for (QPushButton *b : {FNextGomb, FBackGomb, FHelpGomb})
        disconnect(b, nullptr, this, nullptr);
    connect(FNextGomb, &QPushButton::clicked, this, aNext);
    connect(FBackGomb, &QPushButton::clicked, this, aBack);
    connect(FHelpGomb, &QPushButton::clicked, this, aBack);
    connect(FApplyGomb, &QPushButton::clicked, this, aApply);
}

void TWizardBaseCalWin::SetWizardButtons(bool aNext, bool aBack, bool aApply)
{
    // Help keeps its own state here, although it runs the same handler as Back.
    FNextGomb->setEnabled(aNext);
    FBackGomb->setEnabled(aBack);
    FApplyGomb->setEnabled(aApply);
}

void TWizardBaseCalWin::ReadWizardSettings(const QString &aSection, bool &aAutoStepNextOn, QCheckBox *aBox,
                                           const std::function<void(TIniFile &, const QString &)> &aMore)
{
    const QString file = SettingsFileNameWithPath();
    // With no file or no section, the caller's flag and box keep the values they had before the
    // call.
    if (file.isEmpty() || !QFile::exists(file))
        return;
    TIniFile ini(file);
    if (!ini.SectionExists(aSection))
        return;
    // A section that lacks the key counts as switched on.
    aAutoStepNextOn = ini.ReadBool(aSection, QStringLiteral("AutoStepNextOn"), true);
    aBox->setChecked(aAutoStepNextOn);
    if (aMore)
        aMore(ini, aSection);
}

void TWizardBaseCalWin::WriteWizardSettings(const QString &aSection, bool aAutoStepNextOn,
                                            const std::function<void(TIniFile &, const QString &)> &aMore)
{
    const QString file = SettingsFileNameWithPath();
    // Unlike reading, writing does not ask for an existing file, only for a name.
    if (file.isEmpty())
        return;
    TIniFile ini(file);
    ini.WriteBool(aSection, QStringLiteral("AutoStepNextOn"), aAutoStepNextOn);
    if (aMore)
        aMore(ini, aSection);
    // Comes last so that the keys written by aMore are part of the same update.
    ini.UpdateFile();
}

bool TWizardBaseCalWin::ConfirmQuitUnsavedCalibration()
{
    // Only Yes gives true; Cancel or any other result keeps the calibration running.
    return DialogService().MessageDlg(tr("Calibration of the device is in progress, but there are no data saved!\r\n"
                                         "Are you sure you want to quit?\r\nThe calibration process is terminated and "
                                         "the data is not saved!"),
                                      mtConfirmation, {mbYes, mbCancel})
           == mrYes;
}

void TWizardBaseCalWin::QueueVerifyErrorMessage()
{
    QueueMessageDlg(this,
                    tr("Verify Error!\r\nThe data read from the device do not match!\r\nThe device "
                       "calibration failed!\r\nThe device must be calibrated again!"),
                    mtError, {mbOK});
}

void TWizardBaseCalWin::QueueSaveFailedMessage()
{
    QueueMessageDlg(this, tr("Save the calibration data to the device failed!\r\nTry again!"), mtError, {mbOK});
}
