/*
 * Stores two functions in the shared window hooks, one building the reader form and one closing
 * it, so their users need only QWidget.
 */
#include "LoggerReaderRegistration.h"

#include "FamilyWindowHooks.h"
#include "RQJ2xLoggerReaderForms.h"

void RegisterLoggerReaderWindow()
{
    TFamilyWindowHooks::TLoggerReaderSlot slot;
    slot.Create = [](QWidget *aOwner, TCommunicationPortList *aPortList) -> QWidget * {
        auto *reader = new TRQJ2xLoggerReaderForm(aOwner);
        reader->SetCommunicationPortList(aPortList);
        reader->RefreshNetworkSettings();
        return reader;
    };
    slot.CloseWithoutQuery = [](QWidget *aReader) {
        // A null pointer or a widget of another class fails the cast and is left alone.
        if (auto *reader = qobject_cast<TRQJ2xLoggerReaderForm *>(aReader))
            reader->CloseWithoutQuery();
    };
    TFamilyWindowHooks::Instance().LoggerReader = slot;
}
