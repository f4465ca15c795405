#pragma once

#include "EchoFileListMapWForm.h"
#include "HARTNetwork.h"

#include <QPointer>

class QMenu;
class THARTNetworkEventLinks;
class THARTUnitCodeTableComp;
class TOstHARTValueConverter;

// The echo diagram of a KR700: the echo map in microvolts (distance-gain corrected, the
// close range hidden), the echo list as marks on the map's peaks with the selected echo
// labelled, the threshold staircase of the four-digit threshold code, the maximum
// distance and dead zone on an extra distance axis, and above the normal user level the
// same curves in AD increments. It saves and loads ".dat" files itself (as the device
// controller's window) or through the echo page that hosts it.
//
// Create it, then Init() (the base's second phase); the owner then attaches the storage.
class TKR700EchoListMapWForm : public TEchoFileListMapWForm
{
    Q_OBJECT
public:
    explicit TKR700EchoListMapWForm(QWidget *owner = nullptr);
    ~TKR700EchoListMapWForm() override;

    void SetEnableShowADIncremensSerieses(bool value);
    bool CheckUserSecurityOn() const { return FCheckUserSecurityOn; }
    void SetCheckUserSecurityOn(bool value) { FCheckUserSecurityOn = value; }

    // ---- the drawing switches; each redraws
    const TEchoViewerSettings &DrawingSettings() const { return FSettings; }

    // The network the window listens to (that of its storage's KR700 engine).
    TBaseHARTNetwork *LinkedNetwork() const { return FLinkedNetwork.data(); }

    void RefreshDiagramFromStorage() override;

protected:
    void BeforeEchoInfoStorageHolderChange() override;
    void AfterEchoInfoStorageHolderChange() override;
    void UserSecurityLevelChanged(uint8_t level) override;
    void EchoInfoParamsChanged() override;
    void CreateADIncAndUVSeries() override;
    // Whether the storage's engine is this family's (the network link follows it).
    virtual bool IsFamilyEngine(QObject *engine) const;

private:
    THARTNetworkEventLinks *FHARTNetworkEventLink = nullptr; // owned (child)
    QPointer<TBaseHARTNetwork> FLinkedNetwork;
    THARTUnitCodeTableComp *FUnitCodeTable = nullptr;       // owned (child)
    TOstHARTValueConverter *FValueUnitConverter = nullptr;  // owned (child)
    bool FCheckUserSecurityOn = true;
};

// The KV700's echo diagram: the KR700's, linked to the network of a KV700 engine, and
// its echo map drawn with filled markers.
class TKV700EchoListMapWForm : public TKR700EchoListMapWForm
{
    Q_OBJECT
public:
    explicit TKV700EchoListMapWForm(QWidget *owner = nullptr);

protected:
    bool IsFamilyEngine(QObject *engine) const override;
};

// The echo page of the KR700 programming window with the KR700 diagram.
class TKR700EchoListMapFrame : public TEchoListMapFrame
{
    Q_OBJECT
public:
    using TEchoListMapFrame::TEchoListMapFrame;

protected:
    TBaseListMapWForm *CreateEchoListMapDiagramForm() override;
    void UserSecurityLevelChanged(uint8_t level) override;
};

// The KV700's echo page, with its wider attention labels.
class TKV700EchoListMapFrame : public TKR700EchoListMapFrame
{
    Q_OBJECT
public:
    explicit TKV700EchoListMapFrame(QWidget *parent = nullptr);

protected:
    TBaseListMapWForm *CreateEchoListMapDiagramForm() override;
};
