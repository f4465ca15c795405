#pragma once

#include "Persistent.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;

// Where a wait form stands relative to its owner form: above (fp_Top), inside at
// the top edge (fp_TopTop), below (fp_Bottom), inside at the bottom edge
// (fp_BottomBottom), likewise left and right, or centred.
enum TFormPozType { fp_Top, fp_TopTop, fp_Bottom, fp_BottomBottom, fp_Left, fp_LeftLeft, fp_Right, fp_RightRight, fp_Center };

// The top-left corner of a form of rectangle Form placed at Poz relative to the
// window rectangle Owner; the form keeps its size. Centring rounds toward zero.
// A position outside TFormPozType answers Form's own corner. Pure.
QPoint FormPozTopLeft(const QRect &Form, const QRect &Owner, int Poz);

// Moves the window Form to Poz relative to OwnerForm's window rectangle (its own
// when OwnerForm is null), then gives it the focus when it is shown and not
// active, and runs the pending events once (no user input) so that it paints at
// once while its owner keeps the GUI thread busy.
void FormRepozToOwnerForm(QWidget *Form, QWidget *OwnerForm, int Poz);

// The owner form of a wait form: the window of its parent, or null.
QWidget *WaitFormOwnerForm(const QWidget *Form);

// A free wait form: a dialog window without border icons (no close box).
inline constexpr Qt::WindowFlags WaitFormWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// A wait form that only its owner closes: every other close request (Alt+F4,
// the window manager's close box) is refused.
class TOwnerClosedForm : public QWidget
{
    Q_OBJECT
public:
    // The owner's close; the only one accepted.
    void Close();

protected:
    TOwnerClosedForm(QWidget *AOwner, Qt::WindowFlags Flags) : QWidget(AOwner, Flags) {}
    void closeEvent(QCloseEvent *event) override;

private:
    bool FOwnerCloses = false;
};

// Cancel of a wait form: only with a handler, MessageLabel shows "The aborting
// in progress" and the handler is called with Sender.
void WaitFormAbortRequest(QLabel *MessageLabel, const TNotifyEvent &Handler, QObject *Sender);
