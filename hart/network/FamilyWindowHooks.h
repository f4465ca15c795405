#pragma once

// What the shell opens for a device family without linking the family's libraries:
// one program-wide set of function slots below the families, which the families'
// registration fills at start-up. An empty slot means the shell offers nothing for it.
// Tests reset it with TFamilyWindowHooks::Instance() = TFamilyWindowHooks{}.

#include "RecordingSettingsWindow.h"

#include <functional>

class QWidget;
class TCommunicationPortList;

struct TFamilyWindowHooks
{
    // The recording window of a device's family (SetRecordingWindowFactory).
    TRecordingWindowFactory RecordingWindow;

    // The data logger reader: created for an owner with the program's port list and
    // answered as a widget; closed without its questions when the program ends.
    struct TLoggerReaderSlot
    {
        std::function<QWidget *(QWidget *aOwner, TCommunicationPortList *aPortList)> Create;
        std::function<void(QWidget *aReader)> CloseWithoutQuery;
        explicit operator bool() const { return bool(Create) && bool(CloseWithoutQuery); }
    };
    TLoggerReaderSlot LoggerReader;

    // The one program-wide set.
    static TFamilyWindowHooks &Instance();
};
