#pragma once

// The record viewer's sub-windows: the GL200's own windows adapted to showing a
// record of a file; nothing in them reads from or writes to a device.

#include "DateTimeUtils.h"
#include "HARTOstGL200MeasWForm.h"
#include "HARTOstGL200PrgWForm.h"
#include "OscilloscopeForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "OstGL200MarkersForm.h"

#include <QDialog>

class TDeviceIdentData;
class TParameterHolder;
class THART_OstGL200;
class TRecordingRecordItem;
class TVMTHolder;
class TVMTListView;

// "Record Viewer - Volume Mass Table (VMT)": the list view over a record's table.
class TRecordingVVMTForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRecordingVVMTForm(QWidget *aOwner = nullptr);
    ~TRecordingVVMTForm() override;
    // None detaches.
    void SetVMTHolder(TVMTHolder *aHolder);
    TVMTListView *ListView() const { return FListView; }

private:
    TVMTListView *FListView = nullptr;
};

// "Record Viewer - Oscilloscope diagram": without the threshold button, the automatic
// refresh and the refresh action.
class TRecordingVOscilloscopeForm : public TOscilloscopeForm
{
    Q_OBJECT
public:
    explicit TRecordingVOscilloscopeForm(QWidget *aOwner = nullptr);
};

// "Record Viewer - Device status...": without its refresh button.
class TRecordingVOstGL200DeviceStatusANDErrorForm : public TOstGL200DeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    explicit TRecordingVOstGL200DeviceStatusANDErrorForm(QObject *aOwner);
    void SetDeviceErrorAndStatus(TBaseStatusAndErrorHolder *aHolder);
};

// "Record Viewer - Markers diagram": without its clear and save actions.
class TRecordingVOstGL200MarkersForm : public TOstGL200MarkersForm
{
    Q_OBJECT
public:
    TRecordingVOstGL200MarkersForm(QObject *aOwner, int32_t aNodeID, int32_t aDevID);
    void AfterConstruction() override;
    // Takes the holder as the status source and adds its marker points at aDateTime
    // (now when 0).
    void AddNewStatusAndErrorsFields(TBaseStatusAndErrorHolder *aHolder, TDateTime aDateTime);
};

// The GL200 measurement window showing a record: its values, its level status and its
// date-time; the polling lamp is hidden. The record's values pass through the viewer's
// engine, which has no network.
class TRecordingVOstGL200MeasWForm : public THARTOstGL200MeasWForm
{
    Q_OBJECT
public:
    explicit TRecordingVOstGL200MeasWForm(THART_OstGL200 *aViewerEngine);
    // Not owned; a record of null shows only the caption.
    void UpdateMeasValueInWindow(const TDeviceIdentData *aDeviceIdentData, const TRecordingRecordItem *aRecordData,
                                 TDateTime aDateTime);
    void RefreshMeasWindowCaption() override;

private:
    const TDeviceIdentData *FDeviceIdentData = nullptr;
    const TRecordingRecordItem *FRecordData = nullptr;
};

// "Record Viewer - Device Settings...": the GL200 programming window over a record's
// parameters, offline: nothing is read at show, "Send" and the download button are
// hidden, the user level stays, and every send path answers false. It shows a copy of
// the record's parameters, so an edit in it never changes the loaded file.
// Create it with THARTGenericPrgWForm::Create<TRecordingVOstGL200PrgWForm>(viewer's
// engine, a record's parameters).
class TRecordingVOstGL200PrgWForm : public THARTOstGL200PrgWForm
{
    Q_OBJECT
public:
    // Copies the record's parameters into the window and refreshes every field; null
    // keeps what it shows.
    void SetRecordParameters(TParameterHolder *aHolder);
    // The record whose parameters the window shows; not owned.
    TParameterHolder *RecordParameters() const { return FRecordParameters; }

    void UpdateDeviceAllFields() override;
    bool IsAnyDevSettingsGroupChanged() const override { return false; }
    bool PrepareUploadChangedSettingsBatch() override { return false; }

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    TRecordingVOstGL200PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;
    void StartFirstReadAtFormShow() override {}
    // Minimised with the viewer, it takes nothing else with it.
    void changeEvent(QEvent *aEvent) override;

private:
    TParameterHolder *FRecordParameters = nullptr;
};
