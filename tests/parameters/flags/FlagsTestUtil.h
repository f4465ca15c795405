#pragma once

#include "BaseEventLink.h"
#include "FlagItems.h"

#include <QStringList>

// Writes every event a link receives into one log as a word: "begin", "end",
// "changed", "enabled", "value", "valid", and for collection links "item", "add",
// "del".
template <class TLink>
void FlagsRecordInto(TLink &Link, QStringList &Lines)
{
    auto word = [&Lines](const char *Word) { return [&Lines, Word](QObject *) { Lines << QString::fromLatin1(Word); }; };
    Link.SetOnBeginUpdate(word("begin"));
    Link.SetOnEndUpdate(word("end"));
    Link.SetOnChanged(word("changed"));
    Link.SetOnEnabledChanged(word("enabled"));
    if constexpr (requires { Link.SetOnValueChanged(TNotifyEvent()); })
        Link.SetOnValueChanged(word("value"));
    if constexpr (requires { Link.SetOnValidChanged(TNotifyEvent()); })
        Link.SetOnValidChanged(word("valid"));
    if constexpr (requires { Link.SetOnItemChanged(TFlagItemEvent()); }) {
        auto itemWord = [&Lines](const char *Word) {
            return [&Lines, Word](QObject *, TFlagItem *) { Lines << QString::fromLatin1(Word); };
        };
        Link.SetOnItemChanged(itemWord("item"));
        Link.SetOnAddOrInsertItem(itemWord("add"));
        Link.SetOnDelItem(itemWord("del"));
    }
}

// A link of kind TLink that logs its events (see FlagsRecordInto).
template <class TLink>
struct FlagsRecorder
{
    QStringList Lines;
    TLink Link;

    FlagsRecorder() { FlagsRecordInto(Link, Lines); }
    int CountOf(const QString &Word) const { return static_cast<int>(Lines.count(Word)); }
};
