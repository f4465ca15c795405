#pragma once

// Puts the NOU700's windows into the window factory under the names its controller
// asks for.
void RegisterNOU700UiWindows();
