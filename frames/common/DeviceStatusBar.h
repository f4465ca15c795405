#pragma once

#include <QColor>
#include <QStatusBar>
#include <array>

class QLabel;

// How the exchange state text is drawn: "WAIT" and "TX" bold on yellow, "RX"
// bold on green, "FAILED" bold on red; anything else normal on the button face
// (an invalid colour).
struct TExchangeStateStyle
{
    bool Bold = false;
    QColor Background;
};
TExchangeStateStyle ExchangeStateStyle(const QString &aText);

// The status bar of the device windows: connection state, port state,
// exchange state (coloured by its text) and a spare panel.
class TDeviceStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    enum TPanel { ConnectionPanel = 0, PortPanel = 1, ExchangePanel = 2, SparePanel = 3 };

    explicit TDeviceStatusBar(QWidget *parent = nullptr);

    void SetPanelText(TPanel aPanel, const QString &aText);
    QString PanelText(TPanel aPanel) const;
    QLabel *Panel(TPanel aPanel) const { return FPanels[aPanel]; }

private:
    std::array<QLabel *, 4> FPanels{};
};
