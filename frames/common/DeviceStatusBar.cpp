/*
 * Shows the state of a device connection in four sunken labels at the bottom of a window. Text
 * goes in through SetPanelText, which also restyles the exchange panel from the text itself.
 */
#include "DeviceStatusBar.h"

#include <QLabel>

TExchangeStateStyle ExchangeStateStyle(const QString &aText)
{
    // The match is exact and case-sensitive, so "tx" gets the normal style.
    if (aText == QLatin1String("WAIT") || aText == QLatin1String("TX"))
        return {true, QColor(Qt::yellow)};
    if (aText == QLatin1String("RX"))
        return {true, QColor(Qt::green)};
    if (aText == QLatin1String("FAILED"))
        return {true, QColor(Qt::red)};
    return {};
}

TDeviceStatusBar::TDeviceStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    const int widths[4] = {80, 110, 60, 50};
    for (int i = 0; i < 4; ++i) {
        FPanels[i] = new QLabel(this);
        FPanels[i]->setMinimumWidth(widths[i]);
        FPanels[i]->setFrameShape(QFrame::Panel);
        FPanels[i]->setFrameShadow(QFrame::Sunken);
        if (i < SparePanel)
            FPanels[i]->setAlignment(Qt::AlignCenter);
        // Only the spare panel stretches and takes the width left over.
        addWidget(FPanels[i], i == SparePanel ? 1 : 0);
    }
    // Without this the label would not paint the palette's Window colour.
    FPanels[ExchangePanel]->setAutoFillBackground(true);
}

void TDeviceStatusBar::SetPanelText(TPanel aPanel, const QString &aText)
{
    QLabel *label = FPanels[aPanel];
    label->setText(aText);
    if (aPanel != ExchangePanel)
        return;
    const TExchangeStateStyle style = ExchangeStateStyle(aText);
    QFont font = label->font();
    font.setBold(style.Bold);
    label->setFont(font);
    QPalette palette = label->palette();
    // The Button colour is never altered here, so the normal background can always be restored
    // from it.
    palette.setColor(QPalette::Window, style.Background.isValid() ? style.Background
                                                                  : palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ButtonText));
    label->setPalette(palette);
}

QString TDeviceStatusBar::PanelText(TPanel aPanel) const
{
    return FPanels[aPanel]->text();
}
