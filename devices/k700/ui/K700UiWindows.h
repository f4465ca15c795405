#pragma once

// Puts the KR700 and KV700 windows into the window factory's maps under their class
// names, each made in its two phases: measurement, trend, status and echo windows.
void RegisterK700UiWindows();
