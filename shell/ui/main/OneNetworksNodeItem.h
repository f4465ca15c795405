#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class QAction;
class QDockWidget;
class TComEngine;
class TNodeListForm;

// One network of the main window: its node id, port caption, device list window,
// log window panel and menu entry, and the transport engine the network runs on.
// The record owns the engine; the device list window (with its HART network) and
// the log panel belong to the main window's areas and are freed by the main window
// before the engine goes.
class TOneNetworksNodeItem : public QObject
{
    Q_OBJECT
public:
    explicit TOneNetworksNodeItem(QObject *AOwner = nullptr);
    ~TOneNetworksNodeItem() override;

    bool NodeEnabled() const { return FNodeEnabled; }
    void SetNodeEnabled(bool Value) { FNodeEnabled = Value; }
    int32_t NodeID() const { return FNodeID; }
    void SetNodeID(int32_t Value) { FNodeID = Value; }
    int32_t Index() const { return FIndex; }
    void SetIndex(int32_t Value) { FIndex = Value; }
    QString NodeCaption() const { return FCaptionStr; }
    void SetNodeCaption(const QString &Value) { FCaptionStr = Value; }
    // Nothing in the shell fills it; it stays empty.
    QString NodeStatus() const { return FStatusStr; }
    void SetNodeStatus(const QString &Value) { FStatusStr = Value; }

    TNodeListForm *NodeForm() const { return FNodeForm; }
    void SetNodeForm(TNodeListForm *Value) { FNodeForm = Value; }
    QDockWidget *NodeLogFormDockPanel() const { return FNodeLogFormDockPanel; }
    void SetNodeLogFormDockPanel(QDockWidget *Value) { FNodeLogFormDockPanel = Value; }
    QAction *NodeLogFormMenuItem() const { return FNodeLogFormMenuItem; }
    void SetNodeLogFormMenuItem(QAction *Value) { FNodeLogFormMenuItem = Value; }

    // Owned.
    TComEngine *ComEngine() const { return FComEngine.get(); }
    void SetComEngine(std::unique_ptr<TComEngine> Value);
    // Gives the engine up (for the caller to free it after the window).
    std::unique_ptr<TComEngine> TakeComEngine();

    // Read: the device list window's log shows. Write: only while the window
    // allows its log window.
    bool NodeLogFormVisible() const;
    void SetNodeLogFormVisible(bool Value);
    bool NodeLogFormEnabled() const;
    QString NodeLogFormCaption() const;

private:
    bool FNodeEnabled = false;
    int32_t FNodeID = -1;
    int32_t FIndex = -1;
    QString FCaptionStr;
    QString FStatusStr;
    QPointer<TNodeListForm> FNodeForm;           // in the main window's document area
    QPointer<QDockWidget> FNodeLogFormDockPanel; // child of the main window
    QPointer<QAction> FNodeLogFormMenuItem;      // in the node log windows menu
    std::unique_ptr<TComEngine> FComEngine;
};
