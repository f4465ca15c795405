/*
 * Runs the dialog that moves parameter values between a file, a device's parameter holder and the
 * device itself. A load goes through the save-and-loader, whose callbacks compare device types and
 * match values; meanwhile the list shows a temporary holder. After a good match or Apply it shows
 * the device's holder, the one a download writes. AfterConstruction must follow the constructor,
 * since it binds the network and the device. While a device is bound, the dialog borrows the
 * network's events and gives them back when unbound. FAnyError, FNewParamHolderLoadedOk and
 * FQuickMode are shared by these steps and decide which buttons and messages appear.
 */
#include "DeviceParameterEditorForms.h"

#include "BatchErrorQuestion.h"
#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DeviceStatusBar.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "Format.h"
#include "HARTNameTables.h"
#include "HARTNetwork.h"
#include "HARTOstGeneric.h"
#include "MyBaseComboBox.h"
#include "ParameterDeviceReply.h"
#include "ParameterFileDialogs.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "ParameterList_frame.h"
#include "ParameterStateView.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Free functions have no tr() of the form, so the class name is given as the translation context;
// with another name here the texts would not be found among the form's translations.
QString EditorText(const char *aText)
{
    return QCoreApplication::translate("TDeviceParameterEditorForm", aText);
}

// Extends the save filter, so whatever can be saved can also be picked for loading. Entries are
// pairs of text and pattern joined by a bar, and one more bar separates each pair from the next.
QString ParameterOpenFilter()
{
    return ParameterFileSaveFilter() + u'|' + EditorText("All supported file") + QStringLiteral("|*.par;*.txt;*.csv|")
           + EditorText("Any file") + QStringLiteral("|*.*");
}

// One nonzero id is enough: factory 0 with type 5 counts as an identity, while 0 and 0, or a null
// pointer, does not.
bool HasIdentity(const TDeviceIdentData *aInfo)
{
    return aInfo && (aInfo->FactoryID() != 0 || aInfo->TypeID() != 0);
}

// Gives null both for no device and for a device whose engine is of another class. The read, write
// and reply methods test this one result instead of testing device and engine apart.
THART_OstGeneric *MakerEngineOf(TDev_HartGeneric *aDevice)
{
    return aDevice ? qobject_cast<THART_OstGeneric *>(aDevice->DeviceHARTEngine()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- texts

QString TDeviceParameterEditorForm::DeviceTypeMismatchText(const QString &aSelected, const QString &aLoaded)
{
    // The arguments fill the two %s in order, selected type first and loaded type second; a
    // translation must keep that order. LoadedDeviceInfoMismatch uses this text when the loaded
    // type is known.
    return Format(EditorText("Error when checking the device type!\nDoes not equal to the selected type (%s) and the "
                             "loaded (%s)!"),
                  {aSelected, aLoaded}, TFormatSettings::Invariant())
           + u'\n' + EditorText("Are you sure you want to continue loading the data from the file?");
}

QString TDeviceParameterEditorForm::UnknownDeviceTypeText(const QString &aName, int aTypeId)
{
    // For a type that has no known name. With the name ABC and type 7 the second line reads
    // "Unknown type! (ABC, TypID=7)", and the question about continuing follows on its own lines.
    return Format(EditorText("Error when checking the device type!\nUnknown type! (%s, TypID=%d)"), {aName, aTypeId},
                  TFormatSettings::Invariant())
           + u'\n'
           + EditorText("Are you sure you want to continue loading the data from the file? May result in malfunction!");
}

QString TDeviceParameterEditorForm::UnknownLoadedTypeText(const QString &aName, int aTypeId)
{
    return Format(EditorText("Unknown (%s, TypID=%d)"), {aName, aTypeId}, TFormatSettings::Invariant());
}

// ---------------------------------------------------------------- creation

TDeviceParameterEditorForm::TDeviceParameterEditorForm(QObject *aOwner, TDev_HartGeneric *aDevice, QWidget *parent)
    : QDialog(parent), FOwner(aOwner), FDevice(nullptr)
{
    setWindowTitle(tr("Device parameter Editor"));
    CreateControls();
    FParameterSaveAndLoader = new TParameterSaveAndLoader(this);
    auto *settings = new TParamSaveLoadSettingsClass(FParameterSaveAndLoader);
    settings->SetTitle(QStringLiteral("parameter list"));
    settings->SetDefaultFileExt(QStringLiteral(".par"));
    FParameterSaveAndLoader->SetSaveAndLoadSettings(settings);
    delete settings;
    BindSaveAndLoaderEvents();
    // One wait form serves loading, checking and network batches alike; ShowWait sets it up anew
    // for each use, so nothing from the last use may be relied on.
    FWaitProgressForm = new TDeviceHozzaferesForm(this);
    FWaitProgressForm->SetCancelAbortGombVisible(false);
    // The device is bound in AfterConstruction, where the overridden operations run.
    FDevice = aDevice;
}

void TDeviceParameterEditorForm::AfterConstruction()
{
    // The constructor only parked the device in FDevice. It is taken out and the field cleared
    // first, because SetDevice returns at once when given the device it already holds and would
    // then bind nothing.
    TDev_HartGeneric *device = FDevice;
    FDevice = nullptr;
    // Must come before SetDevice, which borrows the network's events through this pointer. An
    // owner that is not a HART network leaves it null, and the editor then works without a
    // connection.
    FConnectedHARTNetwork = qobject_cast<TBaseHARTNetwork *>(FOwner);
    FDownloadModeEnabled = true;
    SetDevice(device); // none: an own holder and identification
    ShowParameterHolderInList(FParameterSaveAndLoader->TemporaryParameterHolder());
    FParameterList_Frm->SetShowStatesImages(true);
    FLoadFilename.clear();
    FSaveFilename.clear();
    FShowFormATFoundError = true;
    // SetUserSecurityLevel returns early when the level is already 17, without passing it on. The
    // two direct calls after it make sure that the list and the loader hold the same level in
    // either case.
    SetUserSecurityLevel(17);
    FParameterList_Frm->SetUserSecurityLevel(FUserSecurityLevel);
    FParameterSaveAndLoader->SetWriteSecurityLevel(FUserSecurityLevel);
}

// Unbinds in steps: the wait form closes, the device and the borrowed events are released, and
// only then does the list let go of its holder. Virtual calls made from here, such as
// ShowDeviceType, run this class's version even when a derived form is being destroyed.
TDeviceParameterEditorForm::~TDeviceParameterEditorForm()
{
    CloseWait();
    SetDevice(nullptr);
    GiveBackNetworkEvents();
    FHARTNetworkStackLinkList.Clear();
    FParameterList_Frm->SetParameterHolder(nullptr);
    // The form is already being destroyed when this callback runs, so the receiver may use the
    // pointer to tell which editor has gone but must not keep it.
    if (FOnWindowClosed)
        FOnWindowClosed(this);
}

void TDeviceParameterEditorForm::CreateControls()
{
    auto *top = new QGroupBox;
    auto *topLayout = new QGridLayout(top);
    DeviceType_ComboBox = new TMyBaseCustomComboBox(top);
    DeviceType_ComboBox->SetCaptionValueMode(true);
    DeviceType_ComboBox->setEnabled(false);
    DeviceType_ComboBox->setMinimumWidth(260);
    LoadedDeviceType_StaticText = new QLabel(QStringLiteral("-"), top);
    LoadedDeviceType_StaticText->setFrameShape(QFrame::Box);
    // Without its own background fill the label would not show the yellow that SetLoadedTypeText
    // puts in its palette.
    LoadedDeviceType_StaticText->setAutoFillBackground(true);
    LoadedDeviceType_StaticText->setMinimumWidth(260);
    ApplyGomb = new QPushButton(tr("Apply"), top);
    // Hidden and disabled in this form, where the device fixes the type and the type box is
    // disabled too.
    ApplyGomb->setVisible(false);
    ApplyGomb->setEnabled(false);
    topLayout->addWidget(new QLabel(tr("Selected Device Type:"), top), 0, 0);
    topLayout->addWidget(DeviceType_ComboBox, 0, 1);
    topLayout->addWidget(ApplyGomb, 0, 2);
    topLayout->addWidget(new QLabel(tr("Loaded Device Type:"), top), 1, 0);
    topLayout->addWidget(LoadedDeviceType_StaticText, 1, 1);
    topLayout->setColumnStretch(3, 1);

    FParameterList_Frm = new TParameterList_Frame;

    auto *bottom = new QGroupBox;
    auto *bottomLayout = new QHBoxLayout(bottom);
    // Buttons line up in the order of these calls, and the stretch added between them pushes the
    // transfer buttons to the right edge.
    auto button = [bottom, bottomLayout](const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, bottom);
        b->setToolTip(hint);
        bottomLayout->addWidget(b);
        return b;
    };
    ApplyAllGomb = button(tr("Apply"), QString());
    LoadFromFileGomb = button(tr("Load from file..."), tr("Load paramters from file"));
    SaveToFileGomb = button(tr("Save to file..."), tr("Save parameters to file"));
    bottomLayout->addStretch();
    DownloadToDeviceGomb = button(tr("Download"), tr("Send parameters to the device"));
    DownloadFromDeviceGomb = button(tr("Upload"), tr("Load the parameters from the device"));
    DownloadFromDeviceGomb->setVisible(false);
    DownloadFromDeviceGomb->setEnabled(false);
    // Apply, Save and Download start disabled. Later, FollowCheckedRows governs Save and Download
    // from the checked rows, and the load and apply steps govern Apply.
    ApplyAllGomb->setEnabled(false);
    SaveToFileGomb->setEnabled(false);
    DownloadToDeviceGomb->setEnabled(false);

    FDeviceStatusBar = new TDeviceStatusBar(this);

    // Everything but the status bar; disabled while the wait form shows (the wait
    // form itself, a child window, stays usable for its Cancel).
    FContent = new QWidget(this);
    auto *content = new QVBoxLayout(FContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(top);
    content->addWidget(FParameterList_Frm, 1);
    content->addWidget(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FContent, 1);
    layout->addWidget(FDeviceStatusBar);
    FDeviceStatusBar->SetPanelText(TDeviceStatusBar::ConnectionPanel, tr("Not Connected"));
    resize(900, 560);

    connect(ApplyAllGomb, &QPushButton::clicked, this, &TDeviceParameterEditorForm::ApplyAllClick);
    // The button triggers the list's own action rather than calling the load directly, so button
    // and action share one path, and a disabled action also blocks the button.
    connect(LoadFromFileGomb, &QPushButton::clicked, FParameterList_Frm->Action_LoadFromFile, &QAction::trigger);
    connect(FParameterList_Frm->Action_LoadFromFile, &QAction::triggered, this,
            &TDeviceParameterEditorForm::LoadFromFileExecute);
    connect(SaveToFileGomb, &QPushButton::clicked, this, &TDeviceParameterEditorForm::SaveToFileClick);
    connect(FParameterList_Frm->Action_SaveToFile, &QAction::triggered, this,
            &TDeviceParameterEditorForm::SaveToFileClick);
    connect(DownloadToDeviceGomb, &QPushButton::clicked, this, &TDeviceParameterEditorForm::DownloadClick);
    // Connected after the frame's own handler, which updates the parameter first.
    connect(FParameterList_Frm->ParameterListView(), &QTreeWidget::itemChanged, this,
            [this] { FollowCheckedRows(); });
}

void TDeviceParameterEditorForm::BindSaveAndLoaderEvents()
{
    TParameterSaveAndLoader *sl = FParameterSaveAndLoader;
    sl->SetOnLoadProgress([this](QObject *, int32_t total, int32_t position) { LoadProgress(total, position); });
    sl->SetOnLoadCompleted([this](QObject *, int32_t count, int32_t error) { LoadCompleted(count, error); });
    sl->SetOnLoadedDeviceInfo([this](QObject *, TDeviceIdentData *loaded) { ShowLoadedDeviceInfo(loaded); });
    // The match flag is passed on by reference, so an override of MatchLoadedDeviceInfo can
    // replace the loader's own verdict.
    sl->SetOnLoadingDeviceInfoMatching([this](QObject *, TDeviceIdentData *device, TDeviceIdentData *loaded,
                                              bool &match) { MatchLoadedDeviceInfo(device, loaded, match); });
    sl->SetOnLoadedDeviceInfoMismatch([this](QObject *, TDeviceIdentData *selected, TDeviceIdentData *loaded,
                                             bool &loadingContinue) {
        LoadedDeviceInfoMismatch(selected, loaded, loadingContinue);
    });
    // Only a clear Yes lets a file without a checksum through; closing the box by other means
    // counts as a refusal.
    sl->SetOnLoadWithoutChecksum([](QObject *, bool &go) {
        go = DialogService().MessageDlg(parfile::NoChecksumQuestionText(), mtWarning, {mbYes, mbNo}) == mrYes;
    });
    sl->SetOnStartCheckParametersMatching([this](QObject *, int32_t count) {
        ShowWait(EditorText("Checking parameters..."), count, false);
    });
    // Positions count from 0 and the bar shows finished steps, so the first of 20 parameters,
    // position 0, is shown as 1 and the last, position 19, as 20.
    sl->SetOnProgressParametersMatching([this](QObject *, int32_t count, int32_t position) {
        FWaitProgressForm->UpdateProgressBar(count, position + 1);
    });
    sl->SetOnEndCheckParametersMatching([this](QObject *, bool success) { MatchingEnded(success); });
    // What does not fit stays in the temporary holder for the user to correct.
    sl->SetOnParameterMatchingError(
        [](QObject *, TParameterHolder *, TParameterHolder *, TApplyParameters &answer) { answer = mCancelParameter; });
}

// ---------------------------------------------------------------- properties

void TDeviceParameterEditorForm::SetUserSecurityLevel(uint8_t aLevel)
{
    if (aLevel == FUserSecurityLevel)
        return;
    FUserSecurityLevel = aLevel;
    FParameterList_Frm->SetUserSecurityLevel(aLevel);
    FParameterSaveAndLoader->SetWriteSecurityLevel(aLevel);
}

void TDeviceParameterEditorForm::SetDownloadModeEnabled(bool aOn)
{
    // Switching the mode off disables Download at once. Switching it on enables nothing by itself,
    // since the button also depends on a good load and on checked rows, which FollowCheckedRows
    // tests.
    FDownloadModeEnabled = aOn;
    if (!aOn)
        DownloadToDeviceGomb->setEnabled(false);
}

// Binding the same device again does nothing, but null is let through even when no device is held:
// that is how the first call creates the form's own holder and identification. An old device is
// fully released, its network events included, before the new one is stored.
void TDeviceParameterEditorForm::SetDevice(TDev_HartGeneric *aDevice)
{
    if (aDevice && aDevice == FDevice)
        return;
    if (FDevice) {
        SetParameterHolder(nullptr);
        SetDeviceInfo(nullptr);
        GiveBackNetworkEvents();
    }
    FDevice = aDevice;
    if (!aDevice) {
        SetParameterHolder(nullptr);
        SetDeviceInfo(nullptr);
        return;
    }
    SetParameterHolder(aDevice->DeviceParameterHolder());
    // A device without an engine has no identification to lend, so the form's own one is used and
    // FDeviceInfo is still set.
    SetDeviceInfo(aDevice->DeviceHARTEngine() ? aDevice->DeviceHARTEngine()->DeviceIdentData() : nullptr);
    BorrowNetworkEvents();
}

// Null selects a holder owned by the form, created on first need and reused on later null calls,
// so FParameterHolder is set after each call. The own holder is deleted as soon as a device's
// holder takes over.
void TDeviceParameterEditorForm::SetParameterHolder(TParameterHolder *aHolder)
{
    TParameterHolder *previous = FParameterHolder;
    if (aHolder) {
        FParameterHolder = aHolder;
        // Transfer marks from earlier work on the same device would otherwise count as a selection
        // here, for example in SaveHolderToFile.
        aHolder->Parameters()->ClearAll_DownloadUploadCheckedState();
    } else {
        FOwnHolder = FOwnHolder ? FOwnHolder : new TParameterHolder(this);
        FParameterHolder = FOwnHolder;
    }
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(FParameterHolder);
    // The list follows the change only if it was showing the holder being replaced. When it shows
    // the temporary holder of a load, it stays there, so the user does not lose the values being
    // corrected.
    if (FParameterList_Frm->ParameterHolder() == previous && previous != FParameterHolder
        && previous != FParameterSaveAndLoader->TemporaryParameterHolder())
        ShowParameterHolderInList(FParameterHolder);
    // Deleting comes last: the loader and the list have been moved to the new holder by now and no
    // longer point at the one that goes.
    if (FOwnHolder && FParameterHolder != FOwnHolder) {
        delete FOwnHolder;
        FOwnHolder = nullptr;
    }
}

// Works like SetParameterHolder: null selects an identification owned by the form, which is
// deleted only after the loader and the type box have been given its replacement.
void TDeviceParameterEditorForm::SetDeviceInfo(TDeviceIdentData *aInfo)
{
    if (aInfo) {
        FDeviceInfo = aInfo;
    } else {
        FOwnDeviceInfo = FOwnDeviceInfo ? FOwnDeviceInfo : new TDeviceIdentData(this);
        FDeviceInfo = FOwnDeviceInfo;
    }
    FParameterSaveAndLoader->SetDeviceInfo(FDeviceInfo);
    ShowDeviceType(FDeviceInfo);
    if (FOwnDeviceInfo && FDeviceInfo != FOwnDeviceInfo) {
        delete FOwnDeviceInfo;
        FOwnDeviceInfo = nullptr;
    }
}

void TDeviceParameterEditorForm::ShowDeviceType(TDeviceIdentData *aInfo)
{
    DeviceType_ComboBox->clear();
    if (!aInfo)
        return;
    const QString name = GetDevTypeStrByID(aInfo->TypeID(), aInfo->FactoryID());
    // The item has the form name=type id, so a type 12 named ABC becomes "ABC=12". The name table
    // comes first, and the device's own type name is used only when the table has none.
    DeviceType_ComboBox->SetItems({(name.isEmpty() ? aInfo->TypeName() : name) + u'=' + QString::number(aInfo->TypeID())});
    DeviceType_ComboBox->SetItemIndex(0);
}

QString TDeviceParameterEditorForm::KnownDeviceTypeName(uint16_t aFactoryId, uint16_t aTypeId) const
{
    // The table takes the type before the factory, the reverse of this method's own parameters. An
    // empty result is how callers recognise an unknown type.
    return GetDevTypeStrByID(aTypeId, aFactoryId);
}

// Shows "-" for a file without an identity, the known name for a known type, and the file's own
// name and type number on yellow for an unknown one.
void TDeviceParameterEditorForm::ShowLoadedDeviceInfo(TDeviceIdentData *aLoaded)
{
    if (!HasIdentity(aLoaded)) {
        SetLoadedTypeText(QStringLiteral("-"), false);
        return;
    }
    const QString known = KnownDeviceTypeName(aLoaded->FactoryID(), aLoaded->TypeID());
    if (!known.isEmpty())
        SetLoadedTypeText(known, false);
    else
        SetLoadedTypeText(UnknownLoadedTypeText(aLoaded->TypeName(), aLoaded->TypeID()), true);
}

// Leaving the flag untouched lets the loader's own comparison stand. The viewer overrides this
// method.
void TDeviceParameterEditorForm::MatchLoadedDeviceInfo(TDeviceIdentData *, TDeviceIdentData *, bool &) {}

// Asks whether to go on when selected and loaded types differ; the wording depends on whether the
// loaded type is known. Null arguments are replaced by an empty name and type 0. Only Yes
// continues the load, and then the loaded type is kept on yellow as a reminder that the values
// came from another type.
void TDeviceParameterEditorForm::LoadedDeviceInfoMismatch(TDeviceIdentData *aSelected, TDeviceIdentData *aLoaded,
                                                          bool &aLoadingContinue)
{
    const QString loadedName = aLoaded ? aLoaded->TypeName() : QString();
    const int loadedType = aLoaded ? aLoaded->TypeID() : 0;
    const QString knownName = aLoaded ? KnownDeviceTypeName(aLoaded->FactoryID(), aLoaded->TypeID()) : QString();
    const QString text = !knownName.isEmpty()
                             ? DeviceTypeMismatchText(aSelected ? aSelected->TypeName() : QString(), knownName)
                             : UnknownDeviceTypeText(loadedName, loadedType);
    aLoadingContinue = DialogService().MessageDlg(text, mtWarning, {mbYes, mbNo}) == mrYes;
    if (aLoadingContinue)
        SetLoadedTypeText(LoadedDeviceType_StaticText->text(), true);
}

void TDeviceParameterEditorForm::SetLoadedTypeText(const QString &aText, bool aWarning)
{
    LoadedDeviceType_StaticText->setText(aText);
    QPalette palette = LoadedDeviceType_StaticText->palette();
    // The normal colour is read from the form's palette, not the label's, because the label's own
    // may still hold the yellow of an earlier warning.
    palette.setColor(QPalette::Window, aWarning ? QColor(Qt::yellow) : this->palette().color(QPalette::Window));
    LoadedDeviceType_StaticText->setPalette(palette);
    LoadedDeviceType_StaticText->setProperty("warning", aWarning);
}

void TDeviceParameterEditorForm::ShowParameterHolderInList(TParameterHolder *aHolder)
{
    FParameterList_Frm->SetParameterHolder(aHolder);
    // A different holder has different checked rows, so Save and Download have to be judged again
    // after each switch.
    FollowCheckedRows();
}

// ---------------------------------------------------------------- the network's events

THARTNetworkExchangeHandlers TDeviceParameterEditorForm::OwnExchangeHandlers()
{
    // Builds the set of handlers lent to the network. Each one captures this form, so they must be
    // given back before it is destroyed; the destructor does so.
    THARTNetworkExchangeHandlers h;
    h.StateChanged = [this](QObject *, const QString &text) {
        FDeviceStatusBar->SetPanelText(TDeviceStatusBar::ExchangePanel, text);
    };
    // Set to an empty function so that network messages are accepted and dropped while this form
    // holds the events.
    h.Message = [](QObject *, const QString &) {};
    h.DeviceChanged = [this](QObject *, uint8_t index, TSystemStatus state, TRetryErrorMode &mode) {
        HandleDeviceReply(index, state, mode);
    };
    h.DeviceError = [this](QObject *, uint8_t index, TSystemStatus state, TRetryErrorMode &mode) {
        HandleDeviceError(index, state, mode);
    };
    h.CmdStart = [this](QObject *, uint8_t index, uint8_t count, TSystemStatus state) { BatchStart(index, count, state); };
    h.CmdProgress = [this](QObject *, bool query, uint8_t, uint8_t count, uint8_t batchIndex, uint8_t command,
                           const QString &) { BatchProgress(query, count, batchIndex, command); };
    h.CmdCancel = [this](QObject *, uint8_t, uint8_t, uint8_t, bool &enabled) { BatchCancelAsked(enabled); };
    h.CmdEnd = [this](QObject *, bool endError) { HandleBatchEnd(endError); };
    h.CmdEndCancel = [this](QObject *, uint8_t, uint8_t, uint8_t) { BatchEndCancel(); };
    h.CmdError = [this](QObject *, const QString &message, uint8_t, TRetryErrorMode &mode) { BatchError(message, mode); };
    return h;
}

// Called both when a device is bound and each time the window is shown. The flag makes a repeated
// call do nothing, so the handlers are not borrowed twice and one give-back is enough.
void TDeviceParameterEditorForm::BorrowNetworkEvents()
{
    TBaseHARTNetwork *network = FConnectedHARTNetwork;
    if (!FDevice || !network || FNetworkEventsBorrowed)
        return;
    FHARTNetworkStackLinkList.Borrow(network, OwnExchangeHandlers());
    // Only a network that runs over a TComEngine has a port to show, for instance "COM3 Opened.";
    // with another engine the panel keeps its text.
    if (auto *engine = dynamic_cast<TComEngine *>(network->ComEngine()))
        FDeviceStatusBar->SetPanelText(TDeviceStatusBar::PortPanel,
                                       engine->Port() + (engine->Connected() ? tr(" Opened.") : tr(" Closed.")));
    FNetworkEventsBorrowed = true;
    FDeviceStatusBar->SetPanelText(TDeviceStatusBar::ConnectionPanel, tr("Connected"));
}

// Does nothing unless the events are borrowed, so several paths may call it in a row. With a
// network they are handed back to it; when the network pointer is null, only the list of borrowed
// links is emptied.
void TDeviceParameterEditorForm::GiveBackNetworkEvents()
{
    if (!FNetworkEventsBorrowed)
        return;
    if (TBaseHARTNetwork *network = FConnectedHARTNetwork)
        FHARTNetworkStackLinkList.GiveBack(network);
    else
        FHARTNetworkStackLinkList.Clear();
    FNetworkEventsBorrowed = false;
    FDeviceStatusBar->SetPanelText(TDeviceStatusBar::ConnectionPanel, tr("Not Connected"));
}

// ---------------------------------------------------------------- wait form

void TDeviceParameterEditorForm::ShowWait(const QString &aTitle, int aMaximum, bool aAbort)
{
    // Blocks the editor's controls while work runs; each ShowWait therefore needs a CloseWait, or
    // the content stays disabled.
    FContent->setEnabled(false);
    FWaitProgressForm->SetMessageTitle(aTitle);
    FWaitProgressForm->SetCancelAbortGombVisible(aAbort);
    // The abort handler looks the network up when it is clicked, not when it is set, and an empty
    // handler is installed when aborting is not offered, so none is left over from an earlier use.
    FWaitProgressForm->SetOnAbortDevice(aAbort ? TNotifyEvent([this](QObject *) {
        if (TBaseHARTNetwork *network = FConnectedHARTNetwork)
            network->CancelSingleBatch();
    })
                                               : TNotifyEvent());
    FWaitProgressForm->SetProgressBarState(aMaximum, true);
    FWaitProgressForm->SetMessageStr(QString());
    // A quick load may run before the editor has been shown, and then there is no window on screen
    // to place the wait form over.
    if (isVisible())
        FWaitProgressForm->ShowInOwnerFormPoz();
    else
        FWaitProgressForm->Show();
}

// May be called when nothing is open, as several end paths do. It also hides the abort button and
// enables the content again, even if the wait form has already gone from the screen.
void TDeviceParameterEditorForm::CloseWait()
{
    if (FWaitProgressForm && FWaitProgressForm->isVisible())
        FWaitProgressForm->Close();
    if (FWaitProgressForm)
        FWaitProgressForm->SetCancelAbortGombVisible(false);
    if (FContent)
        FContent->setEnabled(true);
}

// ---------------------------------------------------------------- loading

void TDeviceParameterEditorForm::LoadFromFileExecute()
{
    RunLoad();
}

// Loads one file from start to finish: ask for a name if none is preset, reset the state of the
// last load, let the loader run its callbacks, then set the buttons and report. Cancelling the
// file dialog returns before anything is changed.
void TDeviceParameterEditorForm::RunLoad()
{
    QString name = FLoadFilename;
    if (name.isEmpty()) {
        TFileDialogOptions options;
        options.Title = EditorText("Load parameters from file...");
        options.Filter = ParameterOpenFilter();
        options.DefaultExt = QStringLiteral("par");
        options.FileMustExist = true;
        name = DialogService().OpenFileDialog(options).FileName;
        if (name.isEmpty())
            return;
    }
    if (FParameterHolder)
        FParameterHolder->Parameters()->AllValuesChangedOKAndClearCheckedState();
    FNewParamHolderLoadedOk = false;
    FAnyError = false;
    DownloadToDeviceGomb->setEnabled(false);
    ApplyAllGomb->setEnabled(false);
    // The file's values arrive in the temporary holder. Showing it now means that AktParameterNum,
    // read below, counts what the file brought as long as no good match has switched the list.
    ShowParameterHolderInList(FParameterSaveAndLoader->TemporaryParameterHolder());

    FParameterSaveAndLoader->SetSaveLoadParameterHolder(FParameterHolder);
    // Has to be cleared before the load, because the matching callback sets it while LoadFromFile
    // is still running.
    FMatchingEnded = false;
    const int32_t loaded = FParameterSaveAndLoader->LoadFromFile(name);
    CloseWait();
    if (loaded == 0 && !FMatchingEnded && FParameterList_Frm->AktParameterNum() > 0
        && FParameterSaveAndLoader->LastErrorCodeATLoad() == parfile::ErrNone) {
        // A device without parameter definitions checks nothing: the file's values
        // wait in the list like values that did not fit, and the user is told so.
        MatchingEnded(false);
    }
    if (loaded > 0)
        FNewParamHolderLoadedOk = true;
    else if (FParameterList_Frm->AktParameterNum() > 0 && FAnyError && FailedFileMayBeCorrected())
        ApplyAllGomb->setEnabled(true);
    // A preset name serves for one load only; the next press of the button asks for a file again.
    FLoadFilename.clear();
    const int32_t error = FParameterSaveAndLoader->LastErrorCodeATLoad();
    // The messages exclude one another: an unknown format has its own text, and other errors get a
    // number and a reason only if nothing was loaded and no matching error was already shown.
    // ErrOtherDevice gets no message here.
    if (error == parfile::ErrFileType)
        DialogService().MessageDlg(EditorText("The file format is unknown!\nCould not load data!"), mtError, {mbOK});
    else if (loaded == 0 && !FAnyError && error != parfile::ErrNone && error != parfile::ErrOtherDevice) {
        // Every other refused file says so too, with its reason, rather than leaving the
        // list empty unexplained.
        const QString reason = parfile::LoadErrorText(*FParameterSaveAndLoader);
        const QString text = Format(EditorText("File load error (%d)!"), {error}, TFormatSettings::Invariant());
        DialogService().MessageDlg(WithReason(text, reason), mtError, {mbOK});
    }
    ReportNotWritableParameters(FParameterSaveAndLoader->NotWritableParameters());
    FollowCheckedRows();
}

void TDeviceParameterEditorForm::LoadProgress(int32_t aTotal, int32_t aPosition)
{
    // Position 0 opens the wait form and later positions move its bar. If the form is already
    // open, a 0 just resets the bar.
    if (aPosition == 0 && !FWaitProgressForm->isVisible())
        ShowWait(EditorText("Loading parameters..."), aTotal, true);
    else
        FWaitProgressForm->UpdateProgressBar(aTotal, aPosition);
}

void TDeviceParameterEditorForm::LoadCompleted(int32_t, int32_t)
{
    CloseWait();
    // In quick mode a load that passed its checks goes straight on to the download question. Any
    // matching error stops this, and the user then works from the list instead.
    if (FQuickMode && FDownloadModeEnabled && FNewParamHolderLoadedOk && !FAnyError)
        DownloadClick();
}

void TDeviceParameterEditorForm::MatchingEnded(bool aSuccess)
{
    // Tells RunLoad that a verdict has been given, so it does not report a second one. The wait
    // form is closed before the verdict's message box opens.
    FMatchingEnded = true;
    CloseWait();
    EndCheckParametersMatching(aSuccess);
}

void TDeviceParameterEditorForm::EndCheckParametersMatching(bool aSuccess)
{
    if (aSuccess) {
        FNewParamHolderLoadedOk = true;
        // Quick mode skips this box because DownloadClick puts the same news in front of its own
        // question, sparing the user two boxes in a row.
        if (!FQuickMode)
            DialogService().MessageDlg(
                EditorText("The checking parameters are completed successfully!\nThe new parameter values to download "
                           "the device, please click the \"Download\" button!"),
                mtInformation, {mbOK});
        // From here the list shows the device's holder, which now has the new values and is the
        // only one FollowCheckedRows allows to be downloaded.
        ShowParameterHolderInList(FParameterHolder);
        DownloadToDeviceGomb->setEnabled(FDownloadModeEnabled);
        ApplyAllGomb->setEnabled(false);
        FAnyError = false;
    } else {
        // Set before the box opens. The flag keeps Download disabled until Apply succeeds, and it
        // makes LoadFromFile open the window for correction.
        FAnyError = true;
        DialogService().MessageDlg(EditorText("Error checking of the parameters!\nPlease check it out and choose the "
                                              "right from the table and click on the \"Apply\" button!"),
                                   mtWarning, {mbOK});
        ApplyAllGomb->setEnabled(true);
        DownloadToDeviceGomb->setEnabled(false);
    }
}

// Loads without showing the editor unless the check fails. A file that passes gives 1. A matching
// error opens the window, and the result is then the dialog's: 1 when Apply or a finished download
// closes it as accepted, 0 when the user dismisses it.
int TDeviceParameterEditorForm::LoadFromFile(bool aDownloadMode, const QString &aFileName)
{
    FQuickMode = true;
    FAnyError = false;
    FExitOnDownloadComplete = true;
    FExitOnDownloadCompleteEnabled = true;
    SetDownloadModeEnabled(aDownloadMode);
    FLoadFilename = aFileName;
    RunLoad();
    int result = FNewParamHolderLoadedOk && !FAnyError ? 1 : 0;
    if (FAnyError && FShowFormATFoundError)
        result = exec();
    // These flags hold for this call only, so a later download from the same form does not close
    // the window by itself.
    FExitOnDownloadComplete = false;
    FQuickMode = false;
    FAnyError = false;
    return result;
}

// ---------------------------------------------------------------- apply, download, save

void TDeviceParameterEditorForm::ApplyAllClick()
{
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(FParameterHolder);
    // Zero means that nothing was applied: the temporary values stay in the list, Apply stays
    // enabled and the user can correct and try again.
    if (FParameterSaveAndLoader->ApplyParameter() == 0) {
        DialogService().MessageDlg(
            EditorText("The selected one or more parameters are not applicable or not relevant value!\nPlease correct "
                       "their value, or choose the correct parameters, and click the \"Apply\" button to continue!"),
            mtWarning, {mbOK});
        return;
    }
    FAnyError = false;
    FNewParamHolderLoadedOk = true;
    ShowParameterHolderInList(FParameterHolder);
    DownloadToDeviceGomb->setEnabled(FDownloadModeEnabled);
    ApplyAllGomb->setEnabled(false);
    if (FExitOnApplyComplete) {
        TParameterItems *items = FParameterHolder->Parameters();
        // The box runs its own event loop, so updates of the items are held back until it closes.
        // done() then ends the dialog as accepted, which an exec() in LoadFromFile returns as 1.
        items->BeginUpdate();
        DialogService().MessageDlg(EditorText("The selected parameters are successfully loaded!"), mtInformation,
                                   {mbOK});
        items->EndUpdate();
        done(QDialog::Accepted);
    }
}

void TDeviceParameterEditorForm::DownloadClick()
{
    // With no checked parameter there is nothing to send, so the user is not asked at all.
    if (!FParameterHolder || FParameterHolder->Parameters()->GetParamCheckedNum() <= 0)
        return;
    QString text = EditorText("Are you sure download new settings (parameters) into the device?\nOverwrite the old "
                              "settings!");
    if (FQuickMode)
        text = EditorText("The checking parameters are completed succesfully!") + u'\n' + text;
    if (DialogService().MessageDlg(text, mtConfirmation, {mbYes, mbCancel}) == mrYes)
        WriteCheckedParameters();
}

// Sends the checked parameters to the device: unlock if needed, clear old marks, drop what the
// user may not write, copy values into the engine's table, then start one batch. It needs a
// checked parameter, borrowed events, a matching engine and a network; if one is missing it
// returns without a message.
void TDeviceParameterEditorForm::WriteCheckedParameters()
{
    TParameterHolder *holder = FParameterHolder;
    THART_OstGeneric *engine = MakerEngineOf(FDevice);
    TBaseHARTNetwork *network = FConnectedHARTNetwork;
    if (!holder || holder->Parameters()->GetParamCheckedNum() <= 0 || !FNetworkEventsBorrowed || !engine || !network)
        return;
    // Asked before any mark is cleared or set, so cancelling the password leaves the holder and
    // the engine as they were.
    if (engine->DeviceIsLocked()) {
        TOpenDevicePasswordForm password(this, true);
        password.SetPasswordHide(true);
        if (password.exec() != QDialog::Accepted)
            return;
        engine->SetPassword(password.Password());
    }
    TParameterItems *items = holder->Parameters();
    // Old marks are cleared in both the holder and the engine. A mark left in either would add a
    // parameter the user has not checked this time to the batch.
    items->ClearAll_DownloadUploadCheckedState();
    engine->ClearParamTableChecked();
    // Clears the old status text of the rows about to be sent, so that what appears there
    // afterwards belongs to this download.
    for (int32_t i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Checked())
            items->Items(i)->SetStatus(QString());
    // What the user may not edit is never written, whatever a file held.
    const QStringList refused = items->UncheckNotWritable(FUserSecurityLevel);
    // Counts what is really going out. With five rows checked, two refused and one not used, it
    // ends at 2; at 0 no batch is started.
    int marked = 0;
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->Items(i);
        if (!item->Used() || !item->Checked())
            continue;
        item->SetCheckedForDownloadUpload(true);
        engine->SetParam(item->ParameterNumberID(), double(item->Value()));
        engine->SetParamChecked(uint8_t(item->ParameterNumberID()), true);
        ++marked;
    }
    FollowCheckedRows();
    // Comes before the test for zero, so the user learns why nothing was sent even when all
    // checked rows were refused.
    ReportNotWritableParameters(refused);
    if (marked == 0)
        return;
    if (FQuickMode)
        GiveBackNetworkEvents();
    // A batch is started only on an idle network. Otherwise the attempt is given up with a log
    // entry and is not queued for later.
    if (network->GetSystemStatus() != sys_stat_IDLE) {
        network->AddLog(QStringLiteral("ERR"), QStringLiteral("Parameters not sent: the network is busy."),
                        LogClass_AutoByClassName);
        return;
    }
    // Stays set while the download runs; a failed or cancelled batch clears it again.
    FStartDownloadSettingsToDeviceOn = true;
    // The table has to be complete before this call, as the batch is prepared from the engine and
    // started on the network right after.
    engine->PrepareParamWriteBatch();
    network->StartSingleBatchCommandList(uint8_t(FDevice->MyDevID()), sys_stat_SendParams);
}

// The counterpart of WriteCheckedParameters for reading. No password is asked and no value is set
// in the engine; only the parameter numbers are marked. The values come back one by one through
// HandleDeviceReply. A busy network ends it without a message or log entry.
void TDeviceParameterEditorForm::ReadCheckedParameters()
{
    TParameterHolder *holder = FParameterHolder;
    THART_OstGeneric *engine = MakerEngineOf(FDevice);
    TBaseHARTNetwork *network = FConnectedHARTNetwork;
    if (!holder || holder->Parameters()->GetParamCheckedNum() <= 0 || !FNetworkEventsBorrowed || !engine || !network)
        return;
    TParameterItems *items = holder->Parameters();
    items->ClearAll_DownloadUploadCheckedState();
    engine->ClearParamTableChecked();
    int marked = 0;
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->Items(i);
        if (!item->Used() || !item->Checked())
            continue;
        item->SetStatus(QString());
        item->SetCheckedForDownloadUpload(true);
        engine->SetParamChecked(uint8_t(item->ParameterNumberID()), true);
        ++marked;
    }
    if (marked == 0 || network->GetSystemStatus() != sys_stat_IDLE)
        return;
    engine->PrepareParamReadBatch();
    network->StartSingleBatchCommandList(uint8_t(FDevice->MyDevID()), sys_stat_GETParams);
}

bool TDeviceParameterEditorForm::ShowSaveDialogAndGetSaveFileName(QString &aFileName)
{
    return AskParameterSaveFileName(aFileName);
}

void TDeviceParameterEditorForm::SaveToFileClick()
{
    // Saves the holder on show, which during a correction is the temporary one, whereas SaveToFile
    // takes the device's holder.
    SaveHolderToFile(FParameterList_Frm->ParameterHolder());
}

// Saves without a dialog when a name is given: checks the writable parameters of the normal and
// info groups, allows overwriting and saves the device's holder. The result is 1 whatever happens,
// so a caller who needs the outcome must ask LastSaveSucceeded.
int TDeviceParameterEditorForm::SaveToFile(const QString &aFileName)
{
    FQuickMode = true;
    FAnyError = false;
    if (FParameterHolder)
        FParameterHolder->Parameters()->CheckedAllNotReadOnlyByGroups({pt_Normal, pt_Info});
    FSaveFilename = aFileName;
    FSaveFileOverWrite = true;
    SaveHolderToFile(FParameterHolder);
    return 1;
}

bool TDeviceParameterEditorForm::SaveHolderToFile(TParameterHolder *aHolder)
{
    // Cleared first, so each early return below also reads as a save that did not succeed.
    FLastSaveSucceeded = false;
    // Runs on every way out, so a preset name and its permission to overwrite never reach the next
    // save. Both are copied into locals before use.
    const auto forget = qScopeGuard([this] {
        FSaveFilename.clear();
        FSaveFileOverWrite = false;
    });
    if (!aHolder)
        return false;
    TParameterItems *items = aHolder->Parameters();
    // Either kind of selection will do: rows the user checked or rows marked for transfer.
    if (items->GetParamCheckedNum() <= 0 && items->GetDownloadUploadCheckedNum() <= 0)
        return false;
    QString name = FSaveFilename;
    bool overwrite = FSaveFileOverWrite;
    if (name.isEmpty()) {
        if (!ShowSaveDialogAndGetSaveFileName(name))
            return false;
        // A name chosen in the dialog may be overwritten; a preset name depends on the flag set by
        // SaveToFile.
        overwrite = true;
    }
    // The loader is pointed at the holder to save for this one call and then set back, because a
    // load in progress of correction still relies on its former holder.
    TParameterHolder *previous = FParameterSaveAndLoader->SaveLoadParameterHolder();
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(aHolder);
    const int32_t saved = FParameterSaveAndLoader->SaveToFile(name, overwrite);
    FParameterSaveAndLoader->SetSaveLoadParameterHolder(previous);
    // Stricter than the return value: if 12 parameters were written but an error was recorded, the
    // method returns true while LastSaveSucceeded stays false.
    FLastSaveSucceeded = saved > 0 && FParameterSaveAndLoader->LastErrorCodeATSave() == parfile::ErrNone;
    // What the file left out as not read is said also where a good save says nothing.
    const QString leftOut = parfile::NotReadLeftOutText(*FParameterSaveAndLoader);
    if (FParameterSaveAndLoader->LastErrorCodeATSave() != parfile::ErrNone)
        DialogService().MessageDlg(WithReason(WithReason(Format(EditorText("Error while save parameters! (Saved num: %0.2d)"),
                                                                {saved}, TFormatSettings::Invariant()),
                                                         parfile::SaveErrorText(*FParameterSaveAndLoader)),
                                              leftOut),
                                   mtError, {mbOK});
    else if (!FQuickMode || !leftOut.isEmpty())
        DialogService().MessageDlg(WithReason(Format(EditorText("The parameters saved successfully done! (Saved num: %0.2d)"),
                                                     {saved}, TFormatSettings::Invariant()),
                                              leftOut),
                                   mtInformation, {mbOK});
    return saved > 0;
}

// Sets Save and Download from the rows on show. Save needs one checked row. Download also needs
// download mode, a good load without errors and the device's holder in the list, so temporary
// values cannot be sent before they are applied.
void TDeviceParameterEditorForm::FollowCheckedRows()
{
    TParameterHolder *shown = FParameterList_Frm->ParameterHolder();
    if (!shown || shown->Parameters()->GetParamCheckedNum() <= 0) {
        SaveToFileGomb->setEnabled(false);
        DownloadToDeviceGomb->setEnabled(false);
        return;
    }
    SaveToFileGomb->setEnabled(true);
    DownloadToDeviceGomb->setEnabled(FDownloadModeEnabled && !FAnyError && FNewParamHolderLoadedOk
                                     && shown == FParameterHolder);
}

// ---------------------------------------------------------------- exchanges

void TDeviceParameterEditorForm::HandleDeviceReply(uint8_t, TSystemStatus, TRetryErrorMode &)
{
    THART_OstGeneric *engine = MakerEngineOf(FDevice);
    // Only replies to commands 131 and 132 are taken as parameter replies; others leave the list
    // untouched, since LastRDWRIndex would not belong to them.
    if (!engine || !FParameterHolder || (engine->FCmdReceived != 131 && engine->FCmdReceived != 132))
        return;
    const uint8_t number = engine->LastRDWRIndex();
    const THART_OstGenericParamItem reply = engine->GetParam(number);
    TParameterItem *item = FParameterHolder->Parameters()->GetItemByPID(number);
    // The device may answer for a number the holder does not define; such a reply is dropped.
    if (item)
        ApplyDeviceReplyToItem(*item, reply);
}

// Finds the parameter as HandleDeviceReply does, but records the device's fault on it in place of
// a value.
void TDeviceParameterEditorForm::HandleDeviceError(uint8_t, TSystemStatus, TRetryErrorMode &)
{
    THART_OstGeneric *engine = MakerEngineOf(FDevice);
    if (!engine || !FParameterHolder || (engine->FCmdReceived != 131 && engine->FCmdReceived != 132))
        return;
    TParameterItem *item = FParameterHolder->Parameters()->GetItemByPID(engine->LastRDWRIndex());
    if (item)
        ApplyDeviceFaultToItem(*item, *engine);
}

void TDeviceParameterEditorForm::BatchStart(uint8_t, uint8_t aCount, TSystemStatus aState)
{
    // A state without its own text still opens the wait form, with an empty title, so the editor
    // is blocked during any batch.
    QString title;
    switch (aState) {
    case sys_stat_GetDevSTATUS: title = EditorText("The device status query..."); break;
    case sys_stat_GETParams:
    case sys_stat_ReadSettings: title = EditorText("Device parameters, settings reading..."); break;
    case sys_stat_SendParams: title = EditorText("Downloading the device settings..."); break;
    default: break;
    }
    ShowWait(title, aCount, true);
}

void TDeviceParameterEditorForm::BatchProgress(bool aQuery, uint8_t aCount, uint8_t aBatchIndex, uint8_t aCommand)
{
    // While the query flag is set only the length of the bar is adjusted. Otherwise the command's
    // name is shown with a position counted from 1, so batch index 0 appears as step 1.
    if (aQuery) {
        FWaitProgressForm->UpdateProgressbarMax(aCount);
        return;
    }
    const THART_Generic *engine = FDevice ? FDevice->DeviceHARTEngine() : nullptr;
    FWaitProgressForm->UpdateForm(engine ? engine->GetCommandNameStr(aCommand) : QString(), aBatchIndex + 1);
}

void TDeviceParameterEditorForm::BatchCancelAsked(bool &aEnabled)
{
    // If the abort button is not on offer, no question is asked and aEnabled stays as the network
    // passed it.
    if (!FWaitProgressForm->CancelAbortGombVisible())
        return;
    AskOneDeviceCmdCancelLater(
        EditorText("Are you sure abort the current process?\nAll previous settings will be withdrawn!"),
        ConnectedHARTNetwork(), this, aEnabled);
}

void TDeviceParameterEditorForm::HandleBatchEnd(bool aEndError)
{
    CloseWait();
    // After an error the window stays open, so the user can see the status of the rows and try
    // again.
    if (aEndError) {
        FStartDownloadSettingsToDeviceOn = false;
        return;
    }
    const TBaseHARTNetwork *network = FConnectedHARTNetwork;
    // The state is read while the end is being reported, to learn which kind of batch it was. Only
    // a finished send may close the window; a finished read leaves it open.
    const TSystemStatus state = network ? network->GetSystemStatus() : sys_stat_IDLE;
    if (FExitOnDownloadComplete && FExitOnDownloadCompleteEnabled
        && (state == sys_stat_SendParams || state == sys_stat_SendSettings))
        done(QDialog::Accepted);
}

void TDeviceParameterEditorForm::BatchEndCancel()
{
    CloseWait();
    FStartDownloadSettingsToDeviceOn = false;
}

void TDeviceParameterEditorForm::BatchError(const QString &aMessage, TRetryErrorMode &aMode)
{
    // The current mode goes in as well as out, so the helper has the network's proposal at hand
    // when it returns the mode to use.
    aMode = AskOneDeviceCmdErrorLater(aMessage, aMode, DefaultBatchErrorTexts(), ConnectedHARTNetwork(), this);
}

// ---------------------------------------------------------------- window

void TDeviceParameterEditorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FOnWindowShow)
        FOnWindowShow(this);
    // Takes the events again if they were given back since the device was bound, as a download in
    // quick mode does.
    BorrowNetworkEvents();
    // Queued, so it runs only after control is back in the event loop and the show event has been
    // handled; a box opened by the callback would otherwise interrupt the showing.
    QMetaObject::invokeMethod(this, &TDeviceParameterEditorForm::AfterShowMessage, Qt::QueuedConnection);
    FParameterList_Frm->SetFocusParameterListView();
}

void TDeviceParameterEditorForm::AfterShowMessage()
{
    if (FOnAfterShow)
        FOnAfterShow(this);
    // The window was opened because a load failed its check. Quick mode ends here, so from now on
    // the user gets the ordinary messages while correcting values.
    if (FAnyError && FShowFormATFoundError) {
        FParameterList_Frm->SetFocusParameterListView();
        FQuickMode = false;
    }
}

void TDeviceParameterEditorForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Restoring or maximising raises the same event, so the minimised state has to be tested as
    // well.
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Minimising the editor takes the whole program with it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible() && !w->isMinimized())
            w->showMinimized();
}

// ---------------------------------------------------------------- entry points

int LoadParameterFileToDevice(TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aDevice, const QString &aFileName,
                              QWidget *aParent)
{
    // The network is passed as the owner, from which AfterConstruction takes its connection.
    // LoadFromFile returns only when all is finished, dialog included, so the editor can be freed
    // on leaving; the result is 1 for accepted, otherwise 0.
    std::unique_ptr<TDeviceParameterEditorForm> editor(
        NewObject<TDeviceParameterEditorForm>(aNetwork, aDevice, aParent));
    return editor->LoadFromFile(true, aFileName);
}

bool SaveDeviceParametersToFile(TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aDevice, const QString &aFileName,
                                QWidget *aParent)
{
    std::unique_ptr<TDeviceParameterEditorForm> editor(
        NewObject<TDeviceParameterEditorForm>(aNetwork, aDevice, aParent));
    editor->SaveToFile(aFileName);
    // SaveToFile's own result is the same for good and bad saves, so success is read from the
    // editor before it is freed.
    return editor->LastSaveSucceeded();
}

TDeviceParameterEditorForm *ShowDeviceParameterEditor(TBaseHARTNetwork *aNetwork, TDev_HartGeneric *aDevice,
                                                      QWidget *aParent)
{
    auto *editor = NewObject<TDeviceParameterEditorForm>(aNetwork, aDevice, aParent);
    // The editor frees itself when its window is closed, so the caller must not delete it then or
    // use the returned pointer afterwards.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return editor;
}
