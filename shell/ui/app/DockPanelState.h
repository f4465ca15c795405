#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QDockWidget;
class QWidget;

// What a dock panel of the main window keeps beside Qt's own state: its size
// as a floating window, and the focus that docking or floating takes away
// (the focused control and, for a line edit, its selection).
//
// Life: created by the main window's settings as a child of the panel; it
// watches the panel's show, hide and resize events.
class TDockPanelState : public QObject
{
    Q_OBJECT
public:
    explicit TDockPanelState(QDockWidget *aPanel);

    // The state object of aPanel; null for a panel that was never hooked.
    static TDockPanelState *Of(const QDockWidget *aPanel);

    QDockWidget *Panel() const;

    // Size of the floating window, kept while docked; the panel's first size
    // until it has floated.
    QSize OriginalSize() const { return FOriginalSize; }
    void SetOriginalSize(const QSize &Value) { FOriginalSize = Value; }

    // Remembers the focused control of the panel's top-level window, only when
    // the panel is visible and nothing is remembered yet.
    void SaveDockFocus();
    // Gives the remembered control the focus again (and a line edit its
    // selection), only when the panel is visible; then forgets it.
    void RestoreDockFocus();
    bool HoldsFocus() const { return FRemembering; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize FOriginalSize;
    bool FRemembering = false;
    QPointer<QWidget> FFocusControl;
    int FSelectionStart = -1;
    int FSelectionLength = 0;
    int FCursorPosition = 0;
};
