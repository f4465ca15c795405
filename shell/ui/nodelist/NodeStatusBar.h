#pragma once

#include <QColor>
#include <QFont>
#include <QStatusBar>
#include <array>

class QLabel;

// How the transport state panel draws a state text: "WAIT" and "TX" bold on
// yellow, "RX" bold on green, "FAILED" bold on red; any other text regular on
// the button colour. The text is always the window text colour.
struct TStatePanelLook
{
    bool Bold = false;
    QColor Background;
    QColor Text;
};

// The transport state panel: filled with the look's background, the text centred
// horizontally ((width - text width) / 2 from the left) and 2 pixels below the top.
class TNodeStatePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TNodeStatePanel(QWidget *AOwner = nullptr);

    QString Text() const { return FText; }
    void SetText(const QString &Value);
    // The look the panel paints aText with, on aPalette.
    static TStatePanelLook Look(const QString &aText, const QPalette &aPalette);
    // Where the text's left edge goes in a panel of aPanelWidth.
    static int TextLeft(int aPanelWidth, int aTextWidth) { return (aPanelWidth - aTextWidth) / 2; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FText;
};

// The status bar of a network's device list window, four fixed-width panels:
// 0 the transport's messages (110), 1 the transport state (60, drawn by
// TNodeStatePanel), 2 polling and recording progress (300), 3 the polling
// maximum-time countdown (300). No size grip.
class TNodeStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TNodeStatusBar(QWidget *AOwner = nullptr);

    void SetPanelText(int aPanel, const QString &aText);
    QString PanelText(int aPanel) const;
    QWidget *Panel(int aPanel) const;
    TNodeStatePanel *StatePanel() const { return FStatePanel; }

private:
    std::array<QLabel *, 4> FLabels{}; // children; [1] unused
    TNodeStatePanel *FStatePanel = nullptr; // child
};
