/*
 * Runs one registration function after another, so that the device registry, the window factory's
 * maps and the shell's hooks are filled in a single pass. No call returns a result and none is
 * conditional, so a family takes part only if it is called here. Device and window registration
 * are separate calls: a controller asks for its windows by class name, and a name that was never
 * registered gives it no window. A new family therefore needs its include and both of its calls.
 */
#include "DeviceFamilies.h"

#include "GL200Devices.h"
#include "GL200UiWindows.h"
#include "GL200RecordingWindows.h"
#include "WMZ4xxDevices.h"
#include "WMZ4xxUiWindows.h"
#include "Kx800Devices.h"
#include "Kx800UiWindows.h"
#include "WVxxxxDevices.h"
#include "WVxxxxUiWindows.h"
#include "LNG700Devices.h"
#include "LNG700UiWindows.h"
#include "LoggerReaderRegistration.h"
#include "T600Devices.h"
#include "T600UiWindows.h"
#include "K700Devices.h"
#include "K700UiWindows.h"
#include "NLxxxDevices.h"
#include "NLxxxUiWindows.h"
#include "HR200Devices.h"
#include "HR200UiWindows.h"
#include "ML400Devices.h"
#include "ML400UiWindows.h"
#include "LabelledDevices.h"
#include "LabelledUiWindows.h"
#include "T400Devices.h"
#include "T400UiWindows.h"
#include "NOU700Devices.h"
#include "NOU700UiWindows.h"
#include "QL_LLDevices.h"
#include "QL_LLUiWindows.h"
#include "Kx700ProUiWindows.h"
#include "DevHartOstKx700Pro.h"
#include "DevHartOstKMQ700.h"
#include "KMQ700UiWindows.h"
#include "GL900Devices.h"
#include "GL900UiWindows.h"

// Each family adds its Register<Device>Devices() and Register<Device>UiWindows() here,
// in the order of devices/CMakeLists.txt.
void RegisterDeviceFamilies()
{
    RegisterGL200Devices();
    RegisterGL200UiWindows();
    // A family may need more than the usual pair of calls; leaving this one out would drop only
    // what it registers itself.
    RegisterGL200RecordingWindows();
    RegisterWMZ4xxDevices();
    RegisterWMZ4xxUiWindows();
    RegisterKx800Devices();
    RegisterKx800UiWindows();
    RegisterWVxxxxDevices();
    RegisterWVxxxxUiWindows();
    RegisterLNG700Devices();
    RegisterLNG700UiWindows();
    // This call registers no device: it fills a hook slot that the shell uses to make and close
    // the reader window.
    RegisterLoggerReaderWindow();
    RegisterT600Devices();
    RegisterT600UiWindows();
    RegisterK700Devices();
    RegisterK700UiWindows();
    RegisterNLxxxDevices();
    RegisterNLxxxUiWindows();
    RegisterHR200Devices();
    RegisterHR200UiWindows();
    RegisterML400Devices();
    RegisterML400UiWindows();
    RegisterLabelledDevices();
    RegisterLabelledUiWindows();
    RegisterT400Devices();
    RegisterT400UiWindows();
    RegisterNOU700Devices();
    RegisterNOU700UiWindows();
    RegisterQL_LLDevices();
    RegisterQL_LLUiWindows();
    RegisterKx700ProUiWindows();
    RegisterKMQ700UiWindows();
    RegisterKx700ProDevices();
    RegisterKMQ700Devices();
    RegisterGL900Devices();
    RegisterGL900UiWindows();
}
