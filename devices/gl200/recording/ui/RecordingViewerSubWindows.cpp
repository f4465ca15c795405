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
#include <QTableWidget>
#include <QVBoxLayout>

TRecordingVVMTForm::TRecordingVVMTForm(QWidget *aOwner) : QDialog(aOwner, Qt::Window)
{
    setWindowTitle(tr("Record Viewer - Volume Mass Table (VMT)"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    FListView = new TVMTListView(this);
    FListView->setObjectName(QStringLiteral("VMTListView"));
    layout->addWidget(FListView);
    resize(420, 480);
}

TRecordingVVMTForm::~TRecordingVVMTForm()
{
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
    TOstGL200MarkersForm::AfterConstruction();
    setWindowTitle(tr("Record Viewer - Markers diagram"));
    Action_ClearDiagram->setVisible(false);
    Action_ClearDiagram->setEnabled(false);
    Action_SaveToFile->setVisible(false);
    Action_SaveToFile->setEnabled(false);
}

void TRecordingVOstGL200MarkersForm::AddNewStatusAndErrorsFields(TBaseStatusAndErrorHolder *aHolder,
                                                               TDateTime aDateTime)
{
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

void TRecordingVOstGL200MeasWForm::RefreshMeasWindowCaption()
{
    const TDeviceIdentData *d = FDeviceIdentData;
    if (!d)
        return;
    const TFormatSettings &fs = TFormatSettings::Invariant();
    setWindowTitle(Format(tr("Record Viewer - [%0.2x.%0.2x.%0.6x] %s"),
                          {int32_t(d->FactoryID()), int32_t(d->TypeID()), int64_t(d->DevID()), d->Tag()}, fs));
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
    FDeviceIdentData = aDeviceIdentData;
    FRecordData = aRecordData;
    RefreshMeasWindowCaption();
    const auto *engine = qobject_cast<THART_OstGL200 *>(OwnerEngine());
    if (!aRecordData || !engine)
        return;
    // The GL200 window shows what its engine holds: the record's values go there first.
    pugi::xml_document scratch;
    pugi::xml_node values = scratch.append_child("MeasureValues");
    if (aRecordData->Data()->MeasValues()->GetMeasValuesInXmlNode(values))
        engine->GetMeasBlock()->LoadMeasValuesFromXmlNode(values);
    aRecordData->Data()->MarkersValues()->AssignTo(engine->GetAdditionalTransmitterStatusAndErrorGL200());
    THARTOstGL200MeasWForm::UpdateMeasValueInWindow();
    LastUpdateValueLabel->setText(FormatDateTime(QStringLiteral("hh:nn:ss"), aDateTime, TFormatSettings::Invariant()));
}

TRecordingVParameterForm::TRecordingVParameterForm(QWidget *aOwner) : QDialog(aOwner, Qt::Window)
{
    setWindowTitle(tr("Record Viewer - Device Settings..."));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    FList = new QTableWidget(0, 3, this);
    FList->setObjectName(QStringLiteral("ParameterList"));
    FList->setHorizontalHeaderLabels({tr("No."), tr("Parameter"), tr("Value")});
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->verticalHeader()->hide();
    FList->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(FList);
    resize(460, 520);
}

void TRecordingVParameterForm::SetParameterHolder(TParameterHolder *aHolder)
{
    FHolder = aHolder;
    const TParameterItems *items = aHolder ? aHolder->Parameters() : nullptr;
    const int count = items ? items->Count() : 0;
    FList->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const TParameterItem *p = items->GetItem(i);
        FList->setItem(i, 0, new QTableWidgetItem(QString::number(p->ParameterNumberID())));
        FList->setItem(i, 1, new QTableWidgetItem(p->Name()));
        const bool number = p->ValueType() == t_pvalue_single || p->ValueType() == t_pvalue_integer;
        FList->setItem(i, 2, new QTableWidgetItem(number ? QString::number(p->Value()) : p->ValueInStr()));
    }
    FList->resizeColumnToContents(0);
}
