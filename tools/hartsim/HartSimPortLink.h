#pragma once

#include <QString>

// A port name for the simulator that outlives its pseudo-terminal: a symbolic link
// to the device side, so a restarted simulator keeps the name a network was set up
// with, and, when asked, the name's entry in the program's additional ports, so the
// port list offers it. Both go when the link is closed.
//
// Life: Open once the simulator runs, Close (or destruction) before it stops.
class THartSimPortLink
{
public:
    THartSimPortLink() = default;
    ~THartSimPortLink();
    THartSimPortLink(const THartSimPortLink &) = delete;
    THartSimPortLink &operator=(const THartSimPortLink &) = delete;

    // Points aLinkPath at aTarget (no link when aLinkPath is empty) and, with
    // aRegister, enters the link (or aTarget without one) in the additional ports.
    // A dangling link of an earlier run is replaced; a link to a file that exists,
    // or any other file at aLinkPath, is left alone and refused. False with aError
    // when nothing was done.
    // The recognition-table row the entered port stands for (see the additional ports),
    // such as "KUL703-9"; empty: a plain serial port. Takes effect at the next Open.
    void SetKnownModemRow(const QString &aRowName) { FKnownModemRow = aRowName; }
    bool Open(const QString &aTarget, const QString &aLinkPath, bool aRegister, QString *aError = nullptr);
    // Takes the entry out and removes the link while it still points at the target.
    void Close();

    // The name the program gets: the link, or the target without one.
    QString PortName() const { return FLinkPath.isEmpty() ? FTarget : FLinkPath; }
    bool IsOpen() const { return FOpen; }

private:
    QString FTarget;
    QString FLinkPath;
    QString FKnownModemRow;
    bool FRegistered = false;
    bool FOpen = false;
};
