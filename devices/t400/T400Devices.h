#pragma once

// Registers the T400 device objects with the device registry by the class names its
// table gives: the T400 (151/0x973C) and its Brannick (211/0xD374, 0xD375) and Graniel
// (121/0x7974, 0x7975) labelled kin.
void RegisterT400Devices();
