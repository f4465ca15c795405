#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A small round lamp of a status bar: drawn in its off colour, in its on colour
// when on, and blinking between the two while active.
class TStatusLed : public QWidget
{
    Q_OBJECT
public:
    explicit TStatusLed(QWidget *AOwner = nullptr);

    QColor OffColor() const { return FOffColor; }
    void SetOffColor(const QColor &Value);
    QColor OnColor() const { return FOnColor; }
    void SetOnColor(const QColor &Value);
    bool IsOn() const { return FOn; }
    void SetOn(bool Value);
    // Blinking; switching it off leaves the lamp in its on/off state.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The colour drawn now.
    QColor ShownColor() const;

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FOffColor;
    QColor FOnColor = Qt::red;
    bool FOn = false;
    bool FActive = false;
    bool FBlinkPhase = false;
    QTimer *FBlinkTimer = nullptr; // child
};
