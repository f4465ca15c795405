#pragma once

// Registers the GL900's windows with the window factory under their class names.
void RegisterGL900UiWindows();
