#pragma once

// What closing a window does; a window's close handler may change it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
