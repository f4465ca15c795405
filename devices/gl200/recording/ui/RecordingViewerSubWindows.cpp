/*
 * Adapts the GL200's own windows to showing records from a file. The windows follow one pattern:
 * the constructor or an overridden setup step hides and disables the controls that would need a
 * device, then one method takes a record's data and refreshes the window. The measurement window
 * sends its values through the viewer's engine, since its base draws from there, while the
 * settings window works on a private copy of the parameters. The pointers handed in are kept
 * rather than owned, so the loaded record must outlive its display.
 */
#include "RecordingViewerSubWindows.h"

#include "DevIdentDataHolder.h"
#include "Format.h"
#include "GL200AdditionalStatus.h"
#include "HARTOstGL200.h"
#include "VMTContainer.h" // before the list view, which keeps a pointer to it
#include "MyVMTListView.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "RecordingHolders.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TRecordingVVMTForm::TRecordingVVMTForm(QWidget *aOwner) : QDialog(aOwner, Qt::Window)
{
    setWindowTitle(tr("Record Viewer - Volume Mass Table (VMT)"));
    // Closing this window, even as the last one visible, does not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    FListView = new TVMTListView(this);
    FListView->setObjectName(QStringLiteral("VMTListView"));
    layout->addWidget(FListView);
    resize(420, 480);
}

TRecordingVVMTForm::~TRecordingVVMTForm()
{
    // The list view is a child and is deleted only later, by the base destructor, so it is still
    // valid here and can let go of the table it does not own.
    FListView->SetVMTHolder(nullptr);
}

void TRecordingVVMTForm::SetVMTHolder(TVMTHolder *aHolder)
{
    FListView->SetVMTHolder(aHolder);
}

TRecordingVOscilloscopeForm::TRecordingVOscilloscopeForm(QWidget *aOwner) : TOscilloscopeForm(aOwner)
{
    setWindowTitle(tr("Record Viewer - Oscilloscope diagram"));
    // A record's curve is what the file holds: nothing to ask the device for.
    ThresholdModifyAmplitudeGomb()->hide();
    AutoRefreshCheckBox()->setChecked(false);
    AutoRefreshCheckBox()->hide();
    // The action is looked up by name, so a null result is skipped.
    if (QAction *refresh = Action(QStringLiteral("RefreshAction"))) {
        refresh->setEnabled(false);
        refresh->setVisible(false);
    }
    SetRefreshGombDisabled(true);
}

TRecordingVOstGL200DeviceStatusANDErrorForm::TRecordingVOstGL200DeviceStatusANDErrorForm(QObject *aOwner)
    : TOstGL200DeviceStatusANDErrorForm(aOwner, -1, -1)
{
    setWindowTitle(tr("Record Viewer - Device status..."));
    RefreshButton()->hide();
}

void TRecordingVOstGL200DeviceStatusANDErrorForm::SetDeviceErrorAndStatus(TBaseStatusAndErrorHolder *aHolder)
{
    SetAdditionalStatus(aHolder);
}

TRecordingVOstGL200MarkersForm::TRecordingVOstGL200MarkersForm(QObject *aOwner, int32_t aNodeID, int32_t aDevID)
    : TOstGL200MarkersForm(aOwner, aNodeID, aDevID)
{
    // Points come from the records, never from a holder's own updates.
    SetAutoRefreshDisabled(true);
}

void TRecordingVOstGL200MarkersForm::AfterConstruction()
{
    // The base builds its window first, so the title and the hidden actions below are what
    // remains.
    TOstGL200MarkersForm::AfterConstruction();
    setWindowTitle(tr("Record Viewer - Markers diagram"));
    Action_ClearDiagram->setVisible(false);
    Action_ClearDiagram->setEnabled(false);
    Action_SaveToFile->setVisible(false);
    Action_SaveToFile->setEnabled(false);
    // A tool button does not follow its action's visibility.
    for (QToolButton *button : findChildren<QToolButton *>())
        if (button->defaultAction() == Action_SaveToFile || button->defaultAction() == Action_ClearDiagram)
            button->hide();
}

void TRecordingVOstGL200MarkersForm::AddNewStatusAndErrorsFields(TBaseStatusAndErrorHolder *aHolder,
                                                               TDateTime aDateTime)
{
    // The holder must be set before the points are added: AddMarkerPoints receives only a time, so
    // its values come from the current status source.
    SetStatusANDErrorFields(aHolder);
    AddMarkerPoints(aDateTime == 0 ? QDateTime::currentDateTime() : DateTimeToQDateTime(aDateTime));
}

TRecordingVOstGL200MeasWForm::TRecordingVOstGL200MeasWForm(THART_OstGL200 *aViewerEngine)
    : THARTOstGL200MeasWForm(aViewerEngine, -1, -1, 0, 0, 420, 330)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    // A record is not polled.
    PollingLed->hide();
}

// Builds the title from the last device data handed in. Maker 17, type 66 and device 4660 give
// "[11.42.001234]" followed by the tag: hexadecimal, padded to two, two and six digits. The
// invariant format settings keep the text independent of the user's locale.
void TRecordingVOstGL200MeasWForm::RefreshMeasWindowCaption()
{
    const TDeviceIdentData *d = FDeviceIdentData;
    // No record has been shown yet, so the title stays as it is.
    if (!d)
        return;
    const TFormatSettings &fs = TFormatSettings::Invariant();
    setWindowTitle(Format(tr("Record Viewer - [%0.2x.%0.2x.%0.6x] %s"),
                          {int32_t(d->FactoryID()), int32_t(d->TypeID()), int64_t(d->DevID()), d->Tag()}, fs));
    // Without the device information box only the title is refreshed.
    if (!DeviceInfoBoxOn())
        return;
    DeviceIDValueLabel->setText(Format(QStringLiteral("%0.6x"), {int64_t(d->DevID())}, fs));
    FactoryIDValueLabel->setText(Format(QStringLiteral("%0.2x"), {int32_t(d->FactoryID())}, fs));
    DeviceTypeValueLabel->setText(Format(QStringLiteral("%0.2x"), {int32_t(d->TypeID())}, fs));
    TagValueLabel->setText(d->Tag());
    DescriptorValueLabel->setText(d->Descriptor());
}

void TRecordingVOstGL200MeasWForm::UpdateMeasValueInWindow(const TDeviceIdentData *aDeviceIdentData,
                                                           const TRecordingRecordItem *aRecordData,
                                                           TDateTime aDateTime)
{
    // Both pointers are stored, and later caption refreshes read the device data again, so it must
    // stay alive until another call replaces it. The caption is refreshed before the check below,
    // so it is right even when there is no record to show.
    FDeviceIdentData = aDeviceIdentData;
    FRecordData = aRecordData;
    RefreshMeasWindowCaption();
    const auto *engine = qobject_cast<THART_OstGL200 *>(OwnerEngine());
    if (!aRecordData || !engine)
        return;
    // The GL200 window shows what its engine holds: the record's values go there first.
    pugi::xml_document scratch;
    // XML is the common form between record and engine: the record writes its values under this
    // temporary node and the engine reads them back. If the record reports failure, the engine's
    // measured values are left untouched.
    pugi::xml_node values = scratch.append_child("MeasureValues");
    if (aRecordData->Data()->MeasValues()->GetMeasValuesInXmlNode(values))
        engine->GetMeasBlock()->LoadMeasValuesFromXmlNode(values);
    // The marker status must also be in the engine before the base refresh below, which takes no
    // arguments and so can only draw what is already there.
    aRecordData->Data()->MarkersValues()->AssignTo(engine->GetAdditionalTransmitterStatusAndErrorGL200());
    THARTOstGL200MeasWForm::UpdateMeasValueInWindow();
    // Set after the base refresh, so the label ends up with the record's time whatever the base
    // wrote there.
    LastUpdateValueLabel->setText(FormatDateTime(QStringLiteral("hh:nn:ss"), aDateTime, TFormatSettings::Invariant()));
}

namespace {

// The window's own copy of a record's parameters; the window becomes its parent.
TParameterHolder *NewParameterImage(TParameterHolder *aRecord)
{
    // Created without a parent because this runs while the base's constructor arguments are being
    // evaluated, when the window is not yet a QObject. A null record, or one without parameters,
    // still gives a valid, empty holder.
    auto *image = new TParameterHolder(nullptr);
    if (aRecord && aRecord->Parameters())
        image->SetParameters(aRecord->Parameters());
    return image;
}

} // namespace

TRecordingVOstGL200PrgWForm::TRecordingVOstGL200PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstGL200PrgWForm(AOwner, NewParameterImage(aParameterHolder)), FRecordParameters(aParameterHolder)
{
    // From here the window owns the copy and deletes it with its other children. FRecordParameters
    // still points to the original record, which stays with its owner.
    ParameterHolder()->setParent(this);
    setObjectName(QStringLiteral("RecordingVOstGL200PrgWForm"));
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TRecordingVOstGL200PrgWForm::Init()
{
    // The offline settings follow the base's setup so that they have the last word over its
    // defaults.
    THARTOstGL200PrgWForm::Init();
    // A record has no device behind it: nothing to connect to, read at show or send.
    SetOffLineModeAktiv(true);
    ShowSendButton(false);
    SetEnabledUserSecurityLevelChange(false);
    SetDownloadSettingATFormShow(0);
    SetRootElemTabSheetOn(false);
    SetDownloadDeviceSettingsButtonOn(false);
    setWindowTitle(tr("Record Viewer - Device Settings..."));
}

void TRecordingVOstGL200PrgWForm::SetRecordParameters(TParameterHolder *aHolder)
{
    // Checked before anything is changed, so a refused holder leaves both the remembered record
    // and the displayed copy as they were.
    if (!aHolder || !aHolder->Parameters())
        return;
    FRecordParameters = aHolder;
    // Overwrites the contents of the window's own holder instead of swapping the pointer, so
    // whatever already refers to that holder stays valid.
    ParameterHolder()->SetParameters(aHolder->Parameters());
    UpdateDeviceAllFields();
    // Must come after the refresh: filling the fields may mark settings as changed, and a freshly
    // shown record has no edits.
    ClearDevSettingsChanged();
}

void TRecordingVOstGL200PrgWForm::UpdateDeviceAllFields()
{
    THARTOstGL200PrgWForm::UpdateDeviceAllFields();
    // What the device's replies would refresh one by one comes from the record at once.
    UpdateCustomerParamters();
    // The update methods take an index per group: customer pairs 0 to 3, identification fields 0
    // to 5 and, further down, factory pairs 0 to 4. A group left out here would keep showing the
    // previous record, as no device reply arrives later to refresh it.
    for (uint8_t pair = 0; pair < 4; ++pair)
        UpdateCustomerParamtersPairs(pair);
    for (uint8_t trans = 0; trans < 6; ++trans)
        UpdateIdentificationFields(trans);
    UpdateNonFloatServiceItemsFields();
    for (uint8_t pair = 0; pair < 5; ++pair)
        UpdateFactoryPairs(pair);
    UpdateDynamicMagnitudesGainsFields();
    UpdateTransVarInfoCMD054();
}

void TRecordingVOstGL200PrgWForm::changeEvent(QEvent *aEvent)
{
    // The device's programming window is modal and takes the program with it when
    // minimised; this one is a sub-window of the viewer, which minimises it itself.
    QDialog::changeEvent(aEvent);
}
