#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QGroupBox;
class QPushButton;

// What a button panel does and asks of its frame.
struct TVMTButtonPanelHooks
{
    std::function<void()> Get, Send, DelAll, Load, Save;
    // Whether "Send" and "Del All" (and "Save" with GateSave) may be on besides
    // the frame's own state; unset: always.
    std::function<bool()> Gate;
    bool GateSave = false;
    // Run when the buttons are switched on: the frame applies its delete-all and
    // send/save states.
    std::function<void()> RefreshOn;
};

// The button panel of the linearisation table frames: "Get", "Send" and
// "Del All" in the device group, "Load" and "Save" in the group "File". The
// buttons run the frame's routines; the frame decides their states through the
// three Apply* calls.
class TVMTButtonPanel : public QWidget
{
    Q_OBJECT
public:
    TVMTButtonPanel(QWidget *Parent, const QString &DeviceGroupCaption, TVMTButtonPanelHooks Hooks);

    void ApplySendSaveGombState(bool Enabled);
    void ApplyDelAllGombState(bool Enabled);
    // On: "Get" and "Load", then the frame's RefreshOn; off: all five.
    void ApplyGombokEnabled(bool Enabled);

    QGroupBox *DeviceGroupBox() const { return FDeviceGroup; }
    QGroupBox *FileGroupBox() const { return FFileGroup; }
    QPushButton *VMT_LekerGomb() const { return FLeker; }
    QPushButton *VMT_ElkuldGomb() const { return FElkuld; }
    QPushButton *VMT_DelAllGomb() const { return FDelAll; }
    QPushButton *VMT_BetoltGomb() const { return FBetolt; }
    QPushButton *VMT_MentesGomb() const { return FMentes; }

private:
    QPushButton *Button(QWidget *Group, const char *Name, const QString &Caption, const QString &Hint,
                        const std::function<void()> &Run);
    bool Gate() const { return !FHooks.Gate || FHooks.Gate(); }

    TVMTButtonPanelHooks FHooks;
    QGroupBox *FDeviceGroup, *FFileGroup; // children
    QPushButton *FLeker = nullptr, *FElkuld = nullptr, *FDelAll = nullptr;
    QPushButton *FBetolt = nullptr, *FMentes = nullptr;
};
