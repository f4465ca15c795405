#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

class TParameterItems;

// What a parameter read or Send of a programming window has brought so far: the
// parameters the device answered (a read's value, a write's acknowledgement) and those it
// refused. When the batch ends early (an error, a cancel, a lost port) it says what was
// left out and marks it: a read's parameters that brought no value are shown as not read;
// a Send's the device acknowledged are accepted, the others stay marked for the next Send.
// Only the parameters marked for the batch (CheckedForDownloadUpload) count. What an
// earlier batch of the same window brought (a value read or a write acknowledged) is still
// the device's: a later read that misses it keeps that value rather than showing it as not
// read, so that the list agrees with the window's pages.
class TParameterBatchOutcome
{
    Q_DECLARE_TR_FUNCTIONS(TParameterBatchOutcome)
public:
    // Starts a batch; what the one before brought stays known.
    void Clear();
    // The device answered for the parameter (a page answers also for numbers it has no
    // parameter of); ValueCame: and its value or write acknowledgement came.
    void Answered(int aNumber) { FAnswered.insert(aNumber); }
    void ValueCame(int aNumber)
    {
        FAnswered.insert(aNumber);
        FValues.insert(aNumber);
    }
    void Refused(int aNumber) { FRefused.insert(aNumber); }
    // Whether this batch or an earlier one of the window brought the parameter's value.
    bool Brought(int aNumber) const { return FValues.contains(aNumber) || FKnown.contains(aNumber); }

    // The line a report of the ending adds; empty when the batch left nothing out.
    QString EndedEarlyText(const TParameterItems &aItems, bool aRead) const;
    // A Send's marked parameters by their captions, appended: those the device
    // acknowledged, and those it did not.
    void ListSendOutcome(const TParameterItems &aItems, QStringList &aWritten, QStringList &aNotWritten) const;
    // A read that ended early: what it did not bring shows as not read. Answers the line
    // EndedEarlyText gave before.
    QString MarkNotRead(TParameterItems &aItems) const;
    // A Send that ended early: the acknowledged values are accepted, the rest keep their
    // marks and say why. Answers the line EndedEarlyText gave before (empty: every marked
    // value reached the device).
    QString KeepUnwrittenMarked(TParameterItems &aItems) const;

    // The status of each parameter left out, and the lines of the report.
    static QString NotReadText();
    static QString NotWrittenText();
    static QString ReadEndedEarlyText(int aNotRead);
    static QString ReadEndedEarlyKeptText(int aNotRead, int aKept);
    static QString SendEndedEarlyText(const QStringList &aWritten, const QStringList &aNotWritten);

private:
    // Not answered for by this batch, and not known from an earlier one either.
    bool NotRead(int aNumber) const
    {
        return !FAnswered.contains(aNumber) && !FKnown.contains(aNumber) && !FRefused.contains(aNumber);
    }

    QSet<int> FKnown;
    QSet<int> FValues;
    QSet<int> FAnswered;
    QSet<int> FRefused;
};
