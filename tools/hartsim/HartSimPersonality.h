#pragma once

#include "HartSimDevice.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class TObjectReader;

// A device model the simulator can play: a row of the personality table. A set-up
// names it in a device entry ("personality": "<name>", INI Personality=<name>) and
// may give the model's state in an object of that name ("<name>": { ... }, INI
// <Name>.<Key>=...). Reading the entry applies the row first, then the entry's own
// keys override what the row set, as for any device.
//
// Members of one family share a row and are told apart by the entry's device type
// (THartSimDevice::MemberType()), which their handlers read.
struct THartSimPersonality
{
    QString Name; // as a set-up writes it; case is ignored when it is looked up

    // The model's defaults on a fresh device: identity, a Maker with the model's
    // parameters or a SubCmd (or neither), and its state (PersonalityState).
    std::function<void(THartSimDevice &device)> Defaults;
    // Reads the keys of the state object into the device's state, by the reader's
    // rules (an unknown key or a value out of range fails with its place). Unset: a
    // state object is refused as an unknown key.
    std::function<void(TObjectReader &reader, THartSimDevice &device)> ReadState;
    // Handlers installed in THartSimDevice::Commands, asked before the maker and the
    // standard answers; one may pass a command on to HartSimMakerAnswer. A handler
    // finds its state through the device it is given (device.State<T>()).
    std::map<uint16_t, THartSimCommandHandler> Commands;
    // The maker status word of the model (THartSimDevice::StatusWordRule); unset:
    // THartSimMaker::StatusWord.
    std::function<uint16_t(const THartSimDevice &device)> StatusWord;
    // The members' device types by name ("kv800" -> 3), for an entry that answers with
    // another device type (a partner-labelled device) and names the member it plays
    // ("member": "kv800"); empty for a model with one member.
    std::map<QString, uint16_t> Members;
};

// Adds a row, or replaces the row of the same name. Rows are registered before a
// set-up is read (main thread); a test that registers one removes it afterwards.
void RegisterPersonality(const THartSimPersonality &row);
void RemovePersonality(const QString &name);
// A copy of the row of that name (case ignored); nothing for an unknown name.
std::optional<THartSimPersonality> FindPersonality(const QString &name);
// The names of the rows, sorted.
QStringList PersonalityNames();

// Sets the device up as the model: its name, the row's defaults, handlers and status
// word rule. False, with the device unchanged, for an unknown name.
bool ApplyHartSimPersonality(THartSimDevice &device, const QString &name);
