#pragma once

// What the shell and the shared windows show for a device family without linking the
// family's libraries: one program-wide set of slots below the families, which the
// families' registration fills at start-up. An empty slot means nothing is offered.
// Tests reset it with TFamilyWindowHooks::Instance() = TFamilyWindowHooks{}.

#include "FamilySettingsFiles.h"
#include "RecordingSettingsWindow.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;
class TCommunicationPortList;
class TDev_HartGeneric;
struct QMetaObject;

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

    // The record file viewer: created for an owner, set to clear everything when it is
    // closed, and answered as a widget; empty when no family offers one.
    std::function<QWidget *(QWidget *aOwner)> RecordViewer;

    // The device picture a programming window shows in its device-info box, by the
    // window's class name: the picture's resource name under ":/frames/", which the
    // family's resources hold.
    QHash<QString, QString> DevicePictures;

    // The picture of the window class, or else of the nearest base class that has one
    // (a window derived from a family's window shows the family's picture); empty when
    // none is registered.
    QString DevicePictureName(const QMetaObject *aWindowClass) const;

    // The settings-file handler of a controller's family, or null when the family keeps
    // its settings files the maker's generic way (or has none).
    std::function<IFamilySettingsFiles *(TDev_HartGeneric *aController)> SettingsFiles;
    // The handler for a controller; null when the slot is empty or the family has none.
    IFamilySettingsFiles *SettingsFilesOf(TDev_HartGeneric *aController) const
    {
        return SettingsFiles && aController ? SettingsFiles(aController) : nullptr;
    }

    // The one program-wide set.
    static TFamilyWindowHooks &Instance();
};
