#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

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
