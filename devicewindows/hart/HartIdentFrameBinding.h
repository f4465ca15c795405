#pragma once

class TDevIDAndInfo_Frame;
class TDeviceIdentData;
class THARTGenericPrgWForm;

// A programming window's device id and info frame (on a profile page) is a second face
// of its identification edits: what the user types there goes into the window's edits
// (and so into the upload), its refresh buttons run the window's read buttons, and the
// window shows the device's identification in it.
void BindDevIDAndInfoFrame(THARTGenericPrgWForm *aWindow, TDevIDAndInfo_Frame *aFrame);
// The polling address and its limit for the device's HART revision.
void ShowAddressInDevIDAndInfoFrame(const TDeviceIdentData &aId, TDevIDAndInfo_Frame *aFrame);
// Tag, date, descriptor and the long tag (usable from HART 7).
void ShowTagAndDateInDevIDAndInfoFrame(const TDeviceIdentData &aId, TDevIDAndInfo_Frame *aFrame);
