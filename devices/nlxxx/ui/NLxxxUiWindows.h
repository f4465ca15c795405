#pragma once

// Registers the NL700 and NL800 programming, measurement and status windows in the
// window factory under the names their controllers ask for.
void RegisterNLxxxUiWindows();
