#pragma once

// The record viewer's sub-windows: the GL200's own windows adapted to showing a
// record of a file; nothing in them reads from or writes to a device.

#include "DateTimeUtils.h"
#include "HARTOstGL200MeasWForm.h"
#include "OscilloscopeForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "OstGL200MarkersForm.h"

#include <QDialog>

class QTableWidget;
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

// "Record Viewer - Device Settings...": a record's parameters, read-only; nothing in it
// reaches a device.
class TRecordingVParameterForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRecordingVParameterForm(QWidget *aOwner = nullptr);
    // Not owned; null empties the list.
    void SetParameterHolder(TParameterHolder *aHolder);
    TParameterHolder *ParameterHolder() const { return FHolder; }
    QTableWidget *ParameterList() const { return FList; }

private:
    TParameterHolder *FHolder = nullptr;
    QTableWidget *FList = nullptr;
};
