#pragma once

// The KMQ700 windows the device object opens by class name: the programming window and
// the echo diagram.
void RegisterKMQ700UiWindows();
