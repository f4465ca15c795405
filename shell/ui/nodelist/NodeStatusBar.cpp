#include "NodeStatusBar.h"

#include "DeviceStatusBar.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int PanelWidths[2] = {110, 60};
constexpr int PanelMinimumWidth = 60;
constexpr int StateTextTop = 2;
} // namespace

TNodeStatePanel::TNodeStatePanel(QWidget *AOwner) : QWidget(AOwner)
{
    setFixedWidth(PanelWidths[1]);
}

void TNodeStatePanel::SetText(const QString &Value)
{
    if (FText == Value)
        return;
    FText = Value;
    update();
}

TStatePanelLook TNodeStatePanel::Look(const QString &aText, const QPalette &aPalette)
{
    const TExchangeStateStyle style = ExchangeStateStyle(aText);
    TStatePanelLook look;
    look.Bold = style.Bold;
    look.Background = style.Background.isValid() ? style.Background : aPalette.color(QPalette::Button);
    // This panel's "RX" green is the dark one (0, 128, 0), not the lime of the device windows.
    if (aText == QLatin1String("RX"))
        look.Background = QColor(0, 128, 0);
    look.Text = aPalette.color(QPalette::WindowText);
    return look;
}

void TNodeStatePanel::paintEvent(QPaintEvent *)
{
    const TStatePanelLook look = Look(FText, palette());
    QPainter painter(this);
    painter.fillRect(rect(), look.Background);
    QFont f = font();
    f.setBold(look.Bold);
    painter.setFont(f);
    painter.setPen(look.Text);
    const QFontMetrics metrics(f);
    const int left = rect().left() + TextLeft(width(), metrics.horizontalAdvance(FText));
    painter.drawText(QPoint(left, rect().top() + StateTextTop + metrics.ascent()), FText);
}

TNodeStatusBar::TNodeStatusBar(QWidget *AOwner) : QStatusBar(AOwner)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        if (i == 1) {
            FStatePanel = new TNodeStatePanel(this);
            addWidget(FStatePanel);
            continue;
        }
        FLabels[i] = new QLabel(this);
        FLabels[i]->setFrameShape(QFrame::Panel);
        FLabels[i]->setFrameShadow(QFrame::Sunken);
        if (i >= 2) {
            // The polling progress takes what the bar has left; the timers' countdown
            // ("... Remaining time: 719:59:59") is shown whole when the bar can. Neither
            // widens the window: their tool-tips hold the whole text.
            FLabels[i]->setMinimumWidth(PanelMinimumWidth);
            if (i == 2)
                FLabels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            addWidget(FLabels[i], i == 2 ? 1 : 0);
            continue;
        }
        FLabels[i]->setFixedWidth(PanelWidths[i]);
        addWidget(FLabels[i]);
    }
}

void TNodeStatusBar::SetPanelText(int aPanel, const QString &aText)
{
    if (aPanel == 1)
        FStatePanel->SetText(aText);
    else if (aPanel >= 0 && aPanel < 4) {
        // Polling sets its progress several times an exchange: an unchanged text repaints nothing.
        if (FLabels[aPanel]->text() == aText)
            return;
        FLabels[aPanel]->setText(aText);
        // The panels keep their fixed widths; a longer port message is read in full here.
        FLabels[aPanel]->setToolTip(aText);
    }
}

QString TNodeStatusBar::PanelText(int aPanel) const
{
    if (aPanel == 1)
        return FStatePanel->Text();
    return aPanel >= 0 && aPanel < 4 ? FLabels[aPanel]->text() : QString();
}

QWidget *TNodeStatusBar::Panel(int aPanel) const
{
    if (aPanel == 1)
        return FStatePanel;
    return aPanel >= 0 && aPanel < 4 ? FLabels[aPanel] : nullptr;
}
