#pragma once

#include "HartSimDevice.h"

// The universal and common-practice commands every simulated device answers,
// as one table: command number, lowest HART revision, request bytes needed,
// whether write protection refuses it, and its handler.
struct THartSimStdCommand
{
    uint16_t Command;
    uint8_t MinHARTRevision; // a device below it answers "command not implemented"
    uint8_t MinRequestBytes; // fewer give "too few data bytes"
    bool Write;              // refused while the device is write protected
    THartSimReply (*Handler)(THartSimDevice &device, const THARTFrame &request);
};

// The table, in command order.
const std::vector<THartSimStdCommand> &HartSimStdCommands();
const THartSimStdCommand *FindHartSimStdCommand(uint16_t command);

// Answers a request addressed to the device: its own handler for the command when it
// has one, else the maker command of a maker device, else the standard command (after the revision, length and write-protection
// checks), else "command not implemented". A reply that changes the configuration
// sets the configuration-changed flag of both masters and, for HART 7, counts up
// the configuration change counter.
THartSimReply HartSimAnswer(THartSimDevice &device, const THARTFrame &request);

// Whether a request in a short frame reaches the device at its polling address:
// only commands 0, 11 and 21 are taken in short frames.
bool HartSimShortFrameCommand(uint16_t command);
