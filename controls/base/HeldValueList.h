#pragma once

class TMyBaseCustomComboBox;

// A list that shows a device's value: the line that has it, or, where no line has it,
// the value as it is, marked (red, its hint saying so), never another line or a blank
// box. The mark goes with the next line chosen, or when the list shows not read
// (ForgetHeldWithoutLine).
namespace heldvaluelist {

// Chooses line aIndex of a list that shows the value aHeld of the device's; a value no
// line has (aIndex outside the lines) is shown as it is, marked. A negative aHeld (no
// value) chooses no line.
void ChooseLineOrShowHeld(TMyBaseCustomComboBox *aList, int aIndex, int aHeld);
// The list shows a held value no line has.
bool ShowsHeldWithoutLine(const TMyBaseCustomComboBox *aList);
// That value; -1: none. A fill of the list's lines chooses a line and so takes the mark
// away: a fill that ends with no line chosen shows this value again.
int HeldWithoutLine(const TMyBaseCustomComboBox *aList);
// Takes the mark away, giving the list back its empty text, colour and hint.
void ForgetHeldWithoutLine(TMyBaseCustomComboBox *aList);

} // namespace heldvaluelist
