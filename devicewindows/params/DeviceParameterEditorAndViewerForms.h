#pragma once

#include "DeviceParameterEditorForms.h"

#include <QString>
#include <cstdint>

// The controller class the viewer makes for a device of (manufacturer, type);
// empty when it makes none.
QString ViewerDeviceControllerClass(uint16_t aFactoryId, uint16_t aTypeId);

// "Device parameter Editor and Viewer": views and edits parameter files with no
// device attached. The device type comes from the file (automatic selection)
// or from the user's choice; a device controller of that type, made through the
// device registry with the viewer as owner and no network, gives the parameter
// definitions the file is checked against. Nothing is written to a device.
//
// Create it with NewObject<TDeviceParameterEditorViewerForm>(parent).
class TDeviceParameterEditorViewerForm : public TDeviceParameterEditorForm
{
    Q_OBJECT
public:
    explicit TDeviceParameterEditorViewerForm(QWidget *parent = nullptr);
    void AfterConstruction() override;

    // Loads the file (an empty name asks); 1 when it passed every check, else 3.
    int LoadFromFile(bool aDownloadMode, const QString &aFileName) override;
    // The viewer saves only through its button: 0.
    int SaveToFile(const QString &aFileName) override;

    bool UserSelectDeviceTypeEnabled() const { return FUserSelectDeviceTypeEnabled; }
    void SetUserSelectDeviceTypeEnabled(bool aOn);
    bool AutomaticDeviceSelection() const { return FAutomaticSelection; }
    // The top "Apply": the chosen type, or automatic selection.
    void ApplyDeviceTypeSelection();

    // A controller for (manufacturer, type) owned by the viewer, or null.
    TDev_HartGeneric *CreateDeviceController(uint16_t aFactoryId, uint16_t aTypeId);
    // The 21 device types of the type box, as "name=type id".
    static QStringList DeviceTypeLines();

protected:
    void ReadCheckedParameters() override {}
    void WriteCheckedParameters() override {}
    void ShowDeviceType(TDeviceIdentData *aInfo) override;
    void ShowLoadedDeviceInfo(TDeviceIdentData *aLoaded) override;
    void MatchLoadedDeviceInfo(TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded, bool &aMatch) override;
    QString KnownDeviceTypeName(uint16_t aFactoryId, uint16_t aTypeId) const override;

private:
    // Makes aDevice the current device (null: none), freeing the previous one.
    void ReplaceCurrentDevice(TDev_HartGeneric *aDevice);

    bool FUserSelectDeviceTypeEnabled = true;
    bool FAutomaticSelection = true;
    bool FTypeChosenByHand = false;
};

// Opens the viewer as a window of its own (freed when closed) and loads the file
// when a name is given; aLoaded answers the load's result (1 accepted, 3 not,
// 0 no file).
TDeviceParameterEditorViewerForm *ShowParameterFileViewer(QWidget *aParent, const QString &aFileName,
                                                          int *aLoaded = nullptr);
