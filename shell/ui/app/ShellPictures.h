#pragma once

// Makes the shell's compiled-in pictures (":/shell/...") available; safe to call often.
void ShellInitPictures();
