#pragma once

#include "DevHartGeneric.h"

class IGL200OscilloscopeWindow;
class THART_OstGL200;

// The controller of one GL200 probe-type level transmitter: the GL200 engine, the GL200
// windows found by class name in the window factory's maps, a markers window that
// records status bits from construction on, and the oscilloscope in the echo map slot.
// The only controller with a recording mode.
class TDev_HartOstGL200 : public TDev_HartGeneric
{
    Q_OBJECT
public:
    // The registry row's class name, and the class names of the family's windows.
    static QString RegistryClassName() { return QStringLiteral("TDev_HartOstGL200"); }
    static QString ProgWindowName() { return QStringLiteral("THARTOstGL200PrgWForm"); }
    static QString MeasWindowName() { return QStringLiteral("THARTOstGL200MeasWForm"); }
    static QString StatusWindowName() { return QStringLiteral("TOstGL200DeviceStatusANDErrorForm"); }
    static QString MarkersWindowName() { return QStringLiteral("TOstGL200MarkersForm"); }
    static QString OscilloscopeWindowName() { return QStringLiteral("TOscilloscopeForm"); }

    TDev_HartOstGL200(QObject *AOwner, int32_t NodeID, int32_t DevID);
    ~TDev_HartOstGL200() override;
    void AfterConstruction() override;

    THART_OstGL200 *Engine() const;
    IGL200OscilloscopeWindow *OscilloscopeForm() const { return FOscilloscopeForm; }
    // A threshold write started from the oscilloscope is in flight.
    bool OsciloFormThresholModifyVolt() const { return FOsciloFormThresholModifyVolt; }

    void SetDevEchoMapWinRefreshEnabled(bool Value) override;
    QString GetParameterListResName() const override { return QStringLiteral("DevOstGL200_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstGL200_Device"); }
    void UpdateDevProgWinFields() override;
    bool IsDeviceHasStatusWindow() const override { return true; }
    bool IsDeviceHasMarkersWindow() const override { return true; }
    bool IsDeviceHasRecordingMode() const override { return true; }
    bool IsDeviceHasEchoMapWindow() const override { return true; }
    // Every GL200 draws its curve: the device list's echo diagram command opens the oscilloscope.
    bool IsDeviceSupportedEchoMapWindow() const override { return true; }
    void ShowDevEchoMapWin() override;
    void CloseDevEchoMapWin(bool aFreeAndDestroyWindow) override;

    // The oscilloscope's events (bound when the window is made).
    void OscilloscopeWinShow();
    void OscilloscopeWinClosed();
    void OscilloscopeRefreshRequest(uint8_t aAskedGainIndex);
    void OscilloscopeThresholdModify(int &aRequest);

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDevProgWin() override;
    void CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight) override;
    void CreateDevStatusWin() override;
    void CreateDevMarkersWin() override;
    void CreateDevEchoMapWin() override;

private:
    void DoOneDeviceCMDEnd(bool aEndedWithError);
    void DoOneDeviceCMDEndCancel() { FOsciloFormThresholModifyVolt = false; }
    void BindOscilloscopeEvents(bool aBind);
    // The network and the engine, when both exist: what the requests need.
    bool HasNetworkAndEngine() const;

    IGL200OscilloscopeWindow *FOscilloscopeForm = nullptr; // also FEchoMapWindow
    bool FOsciloFormThresholModifyVolt = false;
};
