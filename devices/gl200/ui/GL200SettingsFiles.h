#pragma once

class IFamilySettingsFiles;
class TDev_HartGeneric;

// The GL200's settings files for the device list: its parameter editor saves them
// (after the start-info batch has read every setting) and loads and downloads them.
// Null for a controller that is not a GL200.
IFamilySettingsFiles *GL200SettingsFilesFor(TDev_HartGeneric *aController);
