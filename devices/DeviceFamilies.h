#pragma once

// Registers every device family of the program: each family's controller classes in
// the device registry, its windows in the window factory's maps and the shell's family
// hooks. The program calls it once at start-up, right after RegisterHartUiWindows().
void RegisterDeviceFamilies();
