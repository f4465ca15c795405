/*
 * Puts a second, simplified set of pages inside one page of the normal page control and lets the
 * one navigation tree serve either set. The constructor only creates the controls; Init then sets
 * the starting state with profile mode off, and FinishProfileWindowSetup turns it on. A change of
 * mode runs through SetBasicAdvancedMode into ApplyBasicAdvancedMode, which remembers the tree
 * item being left, refills the tree for the other set, selects the item remembered there and
 * refills the fields. FTreeControl tells which set the tree lists at the moment.
 */
#include "HARTGenericProfilePrgWForm.h"

#include "DevHartGeneric.h"
#include "HARTGeneric.h"
#include "HARTGenericPrgWLogic.h"
#include "HARTNetwork.h"
#include "ParameterHolder.h"
#include "UserSecurityLevelUnlockForms.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Levels up to this one do not see the calibration page.
constexpr uint8_t HartProfileCalibrationLevel = 50;
} // namespace

THARTGenericProfilePrgWForm::THARTGenericProfilePrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTGenericPrgWForm(AOwner, aParameterHolder)
{
    setObjectName(QStringLiteral("HARTGenericProfilePrgWForm"));
    // The basic pages sit in a stack nested in this page, so the basic view needs two things: this
    // page current in FPageControl, and the tree driving the inner stack.
    FProfileModePage = AddPage(FPageControl, QStringLiteral("ProfileMode"));
    FBasicPageControl = new QStackedWidget(FProfileModePage);
    FBasicPageControl->setObjectName(QStringLiteral("BasicPageControl"));
    auto *profileLayout = new QVBoxLayout(FProfileModePage);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    profileLayout->addWidget(FBasicPageControl);

    FProfileSwitchGomb = new QPushButton(tr("Advanced"));
    FProfileSwitchGomb->setObjectName(QStringLiteral("ProfileSwitchGomb"));
    FProfileSwitchGomb->setAutoDefault(false);
    FProfileSwitchGomb->setToolTip(tr("Switch between to the Advanced mode and the simplified mode settings (Basic)"));
    connect(FProfileSwitchGomb, &QPushButton::clicked, this, [this] { ProfileSwitchClick(); });

    FLoadAction = new QAction(tr("Load from file..."), this);
    FLoadAction->setObjectName(QStringLiteral("LoadFromFileAction"));
    FLoadAction->setToolTip(tr("Load Settings from file"));
    connect(FLoadAction, &QAction::triggered, this, [this] { LoadDevSettingsFromFile(); });
    FSaveAction = new QAction(tr("Save to file..."), this);
    FSaveAction->setObjectName(QStringLiteral("SaveToFileAction"));
    FSaveAction->setToolTip(tr("Save Settings to file"));
    connect(FSaveAction, &QAction::triggered, this, [this] { SaveDevSettingsToFile(); });
    FSaveAllParamsAction = new QAction(tr("Save all parameters"), this);
    FSaveAllParamsAction->setObjectName(QStringLiteral("SaveAllParamsAction"));
    FSaveAllParamsAction->setToolTip(tr("Save all read parameters to a file"));
    FSaveAllParamsAction->setCheckable(true);

    FLoadGomb = new QToolButton;
    FLoadGomb->setObjectName(QStringLiteral("LoadGomb"));
    FLoadGomb->setDefaultAction(FLoadAction);
    FLoadGomb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FSaveGomb = new QToolButton;
    FSaveGomb->setObjectName(QStringLiteral("SaveGomb"));
    FSaveGomb->setDefaultAction(FSaveAction);
    FSaveGomb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FSaveAllParamsCheck = new QCheckBox(FSaveAllParamsAction->text());
    FSaveAllParamsCheck->setObjectName(QStringLiteral("SaveAllParamsCheck"));
    FSaveAllParamsCheck->setToolTip(FSaveAllParamsAction->toolTip());
    // The check box has no action of its own, so the two are tied in both directions. setChecked
    // emits toggled only on a real change, which ends the exchange after one round instead of
    // looping.
    connect(FSaveAllParamsCheck, &QCheckBox::toggled, FSaveAllParamsAction, &QAction::setChecked);
    connect(FSaveAllParamsAction, &QAction::toggled, FSaveAllParamsCheck, &QCheckBox::setChecked);

    FRefreshGomb = new QPushButton(tr("Refresh"));
    FRefreshGomb->setObjectName(QStringLiteral("RefreshGomb"));
    FRefreshGomb->setAutoDefault(false);
    FRefreshGomb->setToolTip(tr("Download the current settings (parameter values) from the device"));
    connect(FRefreshGomb, &QPushButton::clicked, this, [this] { RefreshClick(); });

    // The bottom row must already have a QHBoxLayout, as the cast does not check it. The buttons
    // were created without a parent; adding them here gives them the row's widget as parent, which
    // then owns them.
    auto *buttons = static_cast<QHBoxLayout *>(FBottomButtons->layout());
    buttons->addWidget(FProfileSwitchGomb);
    buttons->addWidget(FLoadGomb);
    buttons->addWidget(FSaveGomb);
    buttons->addWidget(FSaveAllParamsCheck);
    buttons->addWidget(FRefreshGomb);

    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] { LevelDialogByKey(); });
    }
}

THARTGenericProfilePrgWForm::~THARTGenericProfilePrgWForm() = default;

void THARTGenericProfilePrgWForm::Init()
{
    THARTGenericPrgWForm::Init();
    // Files only for a device of a network whose controller can save and load.
    bool files = false;
    // The controller found at this index must run on this window's own engine; another one's
    // ability to save and load says nothing about this device.
    if (TBaseHARTNetwork *net = Network())
        if (TDev_HartGeneric *controller = net->GetDevice_(DevIndex()))
            files = controller->DeviceHARTEngine() == Engine() && controller->IsDevicePossibleSaveANDLoadSettings();
    FLoadAction->setVisible(files);
    FSaveAction->setVisible(files);
    FLoadGomb->setVisible(files);
    FSaveGomb->setVisible(files);
    FSaveAllParamsCheck->setVisible(files);

    SetRootElemTabSheetOn(false);
    FShowModeStateInCaption = false;
    SetProfileModeOn(false);
    FProfileSwitchEn = true;
    FollowSwitchButton();
    // With profile mode off this only stores the flag and refreshes the caption; the tree is not
    // refilled.
    SetBasicAdvancedMode(false);
    FLastItemIndexATAdvancedMode = uint32_t(FPageControl->currentIndex());
    // Tree item 0 is the root, so the first basic page is item 1.
    FLastItemIndexATBasicMode = 1;
    FMetricOrUSImperial = 1;
    FDeviceSettingsDownloadGombVisible = false;
    FDeviceSettingsDownloadGombEn = false;
    FollowRefreshButton();
    FEnabledUserSecurityLevelChange = false;
    FSuperUserSecurityLevelPossible = true;
    FCalUserSecurityLevelPossible = false;
    FServiceUserSecurityLevelPossible = false;
    FLoadFileUpdateCount = 0;
    ClearDevSettingsChanged();
    // This comes after the flags above because it may rebuild the tree and apply the mode again
    // from them. The call is virtual: an override in a derived window runs here, before the rest
    // of that window's own Init.
    ApplyUserSecurityLevel(UserSecurityLevel());
}

QWidget *THARTGenericProfilePrgWForm::AddBasicPage(const QString &aCaption, const QString &aHint)
{
    return AddPage(FBasicPageControl, aCaption, aHint);
}

// aPage must not have a layout yet, since a widget takes only one.
QWidget *THARTGenericProfilePrgWForm::FramePage(QWidget *aPage, QWidget *aFrame)
{
    auto *layout = new QVBoxLayout(aPage);
    layout->setContentsMargins(4, 4, 4, 4);
    aFrame->setParent(aPage);
    layout->addWidget(aFrame);
    return aPage;
}

// ============================================================ switches

void THARTGenericProfilePrgWForm::SetProfileModeOn(bool Value)
{
    if (!Value) {
        // The basic view is left while FProfileModeOn is still true. ApplyBasicAdvancedMode
        // touches the tree only in profile mode, so with the flag lowered first the tree would go
        // on listing the basic pages.
        if (FProfileModeOn && FBasicAdvancedMode)
            SetBasicAdvancedMode(false);
        FBasicAdvancedMode = false;
        if (FPageControl->currentWidget() == FProfileModePage)
            FPageControl->setCurrentIndex(0);
    }
    FProfileModeOn = Value;
    FProfileSwitchGomb->setVisible(Value);
    // The switch names the mode it leads to, also before its first press.
    if (Value)
        FProfileSwitchGomb->setText(FBasicAdvancedMode ? tr("Advanced") : tr("Basic"));
    UpdateModeStateInCaption();
}

// There is no early return for an unchanged value: in profile mode a call with the mode already
// set still refills the tree and the fields.
void THARTGenericProfilePrgWForm::SetBasicAdvancedMode(bool Value)
{
    FBasicAdvancedMode = Value;
    ApplyBasicAdvancedMode();
}

void THARTGenericProfilePrgWForm::ProfileSwitchClick()
{
    if (FProfileModeOn)
        DoProfileSwitch(!FBasicAdvancedMode);
}

void THARTGenericProfilePrgWForm::FollowSwitchButton()
{
    FProfileSwitchGomb->setEnabled(FProfileSwitchEn);
    // Both conditions are needed: a switch made visible while profile mode is off stays hidden,
    // and only the wish is stored.
    FProfileSwitchGomb->setVisible(FProfileSwitchVisble && FProfileModeOn);
}

void THARTGenericProfilePrgWForm::SetProfileModeSwitchEnabled(bool Value)
{
    FProfileSwitchEn = Value;
    FollowSwitchButton();
}

void THARTGenericProfilePrgWForm::SetProfileModeSwitchVisible(bool Value)
{
    FProfileSwitchVisble = Value;
    FollowSwitchButton();
}

void THARTGenericProfilePrgWForm::FollowRefreshButton()
{
    FRefreshGomb->setVisible(FDeviceSettingsDownloadGombVisible);
    FRefreshGomb->setEnabled(FDeviceSettingsDownloadGombEn);
}

void THARTGenericProfilePrgWForm::SetDownloadDeviceSettingsButtonOn(bool Value)
{
    FDeviceSettingsDownloadGombVisible = Value;
    FollowRefreshButton();
}

void THARTGenericProfilePrgWForm::SetDownloadDeviceSettingsButtonEnabled(bool Value)
{
    FDeviceSettingsDownloadGombEn = Value;
    FollowRefreshButton();
}

void THARTGenericProfilePrgWForm::SetShowProfileModeStateInCaption(bool Value)
{
    if (Value == FShowModeStateInCaption)
        return;
    FShowModeStateInCaption = Value;
    UpdateModeStateInCaption();
}

void THARTGenericProfilePrgWForm::UpdateModeStateInCaption()
{
    // The title is both input and output. Since HartPrgModeCaption cuts the text from the first
    // "[", the mode is replaced and not appended a second time; a window title must therefore not
    // use "[" for text of its own.
    setWindowTitle(HartPrgModeCaption(windowTitle(), FProfileModeOn && FShowModeStateInCaption, FBasicAdvancedMode));
}

// ============================================================ the two modes

void THARTGenericProfilePrgWForm::ApplyBasicAdvancedMode()
{
    if (FProfileModeOn) {
        // Read before the tree is refilled, because afterwards the item numbers belong to the
        // other page set.
        const int current = SelectedTreeItemIndex();
        // Without a page of its own the root item leaves the previous page showing, so the page
        // control's index is remembered in place of item 0.
        const bool rootWithoutPage = current == 0 && !RootElemTabSheetOn();
        if (FBasicAdvancedMode) {
            FProfileSwitchGomb->setText(tr("Advanced"));
            ShowSendButton(true);
            // FTreeControl still names the set being left. When basic mode is applied again over
            // itself, the tree lists basic pages and the current number must not overwrite the
            // remembered advanced item.
            if (FTreeControl == FPageControl)
                FLastItemIndexATAdvancedMode = uint32_t(rootWithoutPage ? FPageControl->currentIndex() : current);
            FPageControl->setCurrentWidget(FProfileModePage);
            FTreeControl = FBasicPageControl;
            FillPageTree(FBasicPageControl, FPageControl->widget(0)->windowTitle(), 0, false);
            SelectTreeItem(FLastItemIndexATBasicMode);
            FillProfileFields();
        } else {
            FProfileSwitchGomb->setText(tr("Basic"));
            // The same test for the other direction. With the root selected over basic page index
            // 2, item 3 is remembered, as the root takes number 0 in the tree.
            if (FTreeControl == FBasicPageControl)
                FLastItemIndexATBasicMode = rootWithoutPage ? FBasicPageControl->currentIndex() + 1 : current;
            FTreeControl = FPageControl;
            // The page that hosts the basic set must not remain in front once the tree lists the
            // normal pages.
            if (FPageControl->currentWidget() == FProfileModePage)
                FPageControl->setCurrentIndex(pg_Identification);
            FillPageTree(FPageControl, FPageControl->widget(0)->windowTitle(), 1, true);
            SelectTreeItem(int(FLastItemIndexATAdvancedMode));
            FillAllParameterItems();
        }
        // A hidden or disabled window keeps its focus as it is, because set-up and level changes
        // run through here as well as the user's click.
        if (isVisible() && isEnabled())
            FPageTree->setFocus();
    }
    UpdateModeStateInCaption();
}

void THARTGenericProfilePrgWForm::FinishProfileWindowSetup(int aTreeItem)
{
    TProfileSetupEnd end;
    end.TreeItem = aTreeItem;
    FinishProfileWindowSetup(end);
}

void THARTGenericProfilePrgWForm::FinishProfileWindowSetup(const TProfileSetupEnd &aEnd)
{
    SetRootElemTabSheetOn(true);
    // Profile mode goes on before the basic view is chosen, since without it the switch would
    // change nothing but the caption.
    SetProfileModeOn(true);
    SetBasicAdvancedMode(true);
    // Selected after the switch, which itself selects FLastItemIndexATBasicMode and would override
    // an earlier choice.
    SelectTreeItem(aEnd.TreeItem);
    SetDownloadDeviceSettingsButtonOn(true);
    if (aEnd.ReadButtonEnabled)
        SetDownloadDeviceSettingsButtonEnabled(true);
    if (aEnd.ValuesTakenAsRead)
        if (TParameterHolder *holder = ParameterHolder())
            if (TParameterItems *list = holder->Parameters()) {
                list->AllValuesChangedOKAndClearCheckedState();
                list->ClearAll_DownloadUploadCheckedState();
            }
    // Comes after the fills and selections above, so that a change they report does not leave the
    // window counted as changed.
    ClearDevSettingsChanged();
}

void THARTGenericProfilePrgWForm::TreeItemSelected(int aAbsIndex)
{
    if (!FProfileModeOn || !FBasicAdvancedMode || FTreeControl != FBasicPageControl) {
        THARTGenericPrgWForm::TreeItemSelected(aAbsIndex);
        return;
    }
    // The root item belongs to the outer page control: with a root page its page 0 comes to the
    // front, otherwise only the caption follows the basic page already shown.
    if (aAbsIndex == 0) {
        if (RootElemTabSheetOn()) {
            FPageControl->setCurrentIndex(0);
            ShowPageCaption(FPageControl->widget(0));
        } else {
            ShowPageCaption(FBasicPageControl->currentWidget());
        }
        return;
    }
    // The root page may have covered the basic set, so its host page is brought back before the
    // base class selects the inner page.
    FPageControl->setCurrentWidget(FProfileModePage);
    THARTGenericPrgWForm::TreeItemSelected(aAbsIndex);
}

void THARTGenericProfilePrgWForm::UpdateDeviceAllFields()
{
    // The basic pages are refilled below only while they are on view; a later switch to basic mode
    // fills them through ApplyBasicAdvancedMode.
    THARTGenericPrgWForm::UpdateDeviceAllFields();
    if (FProfileModeOn && FBasicAdvancedMode)
        FillProfileFields();
}

void THARTGenericProfilePrgWForm::FillProfileFields()
{
    // A counter and not a flag, because one fill may start another. The guard lowers it on each
    // way out, exceptions included; a count left above zero would make FillingFromParameters true
    // for good.
    ++FFillDepth;
    const auto done = qScopeGuard([this] { --FFillDepth; });
    UpdateProfileFields();
    FieldsFilled();
}

void THARTGenericProfilePrgWForm::FillAllParameterItems()
{
    ++FFillDepth;
    const auto done = qScopeGuard([this] { --FFillDepth; });
    RefreshAllParameterItems();
    FieldsFilled();
}

// ============================================================ security level

void THARTGenericProfilePrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTGenericPrgWForm::ApplyUserSecurityLevel(Value);
    // Level 50 hides the calibration page and level 51 lists it. The tree is rebuilt only when
    // that boundary is crossed; other level changes end at the next check.
    const bool listed = Value > HartProfileCalibrationLevel;
    if (listed == FCalibrationListed)
        return;
    FCalibrationListed = listed;
    // The rebuilt tree numbers the pages anew: the user stays on the page they are on
    // (a level entered from the "Special" page must not leave it), and the advanced
    // view keeps the page it will come back to, while these are listed.
    QWidget *shown = FTreeControl ? FTreeControl->currentWidget() : nullptr;
    // The page itself is kept, not its number: the rebuild below changes the numbers, and the new
    // one is read back from the page's tag.
    QWidget *advanced = FindPageByTag(FPageControl, int(FLastItemIndexATAdvancedMode));
    SetPageTag(CalibrationPage(), listed ? 0 : -1);
    BuildPageTree(pg_Identification);
    ApplyBasicAdvancedMode();
    // In the basic view the advanced page is not selected now, so only its remembered number is
    // renewed. If it was the calibration page and has just been taken out, its tag is negative and
    // cannot serve as an item.
    if (FProfileModeOn && FBasicAdvancedMode && advanced && PageTag(advanced) >= 0)
        FLastItemIndexATAdvancedMode = uint32_t(PageTag(advanced));
    // The tag test leaves out a page that is no longer listed, and the indexOf test one that is
    // not in the set the tree now shows; the selection made by the calls above then stands.
    if (shown && PageTag(shown) >= 0 && FTreeControl->indexOf(shown) >= 0)
        SelectTreeItem(PageTag(shown));
}

bool THARTGenericProfilePrgWForm::ShowUserSecurityLevelDialog()
{
    TUserSecurityLevelUnlockForm dialog(this);
    dialog.setWindowTitle(tr("Enter the service mode..."));
    dialog.SetSuperUserEnabled(FSuperUserSecurityLevelPossible);
    dialog.SetCalUserEnabled(FCalUserSecurityLevelPossible);
    dialog.SetServiceUserEnabled(FServiceUserSecurityLevelPossible);
    // Cancelling leaves the present level untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetUserSecurityLevel(dialog.UserSecurityLevel());
    return true;
}

void THARTGenericProfilePrgWForm::LevelDialogByKey()
{
    // The shortcuts work only in the advanced view and only where the window allows a level
    // change. ShowUserSecurityLevelDialog itself makes neither check, so another caller opens the
    // dialog regardless.
    if (FEnabledUserSecurityLevelChange && !FBasicAdvancedMode)
        ShowUserSecurityLevelDialog();
}

// ============================================================ load sections

void THARTGenericProfilePrgWForm::BeginLoadFileUpdate()
{
    // Two nested sections count 1, 2, 1, 0: the begin hook runs at the first step and the end hook
    // at the last. The count is raised before the begin hook and lowered before the end hook, so
    // IsLoadFileUpdating is true in the first and false in the second.
    if (FLoadFileUpdateCount++ == 0)
        OnLoadFileUpdateBegin();
}

void THARTGenericProfilePrgWForm::EndLoadFileUpdate()
{
    // Without this check an unmatched call would leave the count at -1, and the next opening would
    // not be taken as the first.
    if (FLoadFileUpdateCount == 0)
        return;
    if (--FLoadFileUpdateCount == 0)
        OnLoadFileUpdateEnd();
}
