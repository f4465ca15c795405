#pragma once

class TEchoInfoStorageHolder;

// A 700-series-like echo for the echo window pages: 600 samples of 5 mm with two
// echoes, the info parameters of the threshold code 2413, P67, P68 and P82.
void FillGalleryEcho(TEchoInfoStorageHolder &aStorage);
