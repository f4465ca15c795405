#pragma once

// Registers the GL200 windows in the window factory's maps by class name.
void RegisterGL200UiWindows();
