#pragma once

// Registers the partner programming windows in the window factory's maps under the
// class names the partner controllers ask for, with the partners' device pictures.
void RegisterLabelledUiWindows();
