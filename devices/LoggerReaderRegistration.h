#pragma once

// Fills the shell's logger reader slot (FamilyWindowHooks.h) with the reader window.
void RegisterLoggerReaderWindow();
