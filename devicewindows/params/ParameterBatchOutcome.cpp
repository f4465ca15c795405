/*
 * Holds the batch's state as sets of parameter numbers and turns them into report texts and item
 * marks. The reply handlers fill the sets through ValueCame, Answered and Refused, and Clear
 * separates one batch from the next. MarkNotRead and KeepUnwrittenMarked first take their text
 * from EndedEarlyText, then change the used and checked items inside one update. Items are matched
 * to replies by ParameterNumberID alone.
 */
#include "ParameterBatchOutcome.h"

#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "WithinUpdate.h"

void TParameterBatchOutcome::Clear()
{
    // The values must move into FKnown before FValues is emptied, or a later read would forget
    // them. FAnswered is not carried over: a number answered without a value does not become
    // known.
    FKnown.unite(FValues);
    FValues.clear();
    FAnswered.clear();
    FRefused.clear();
}

QString TParameterBatchOutcome::NotReadText()
{
    return tr("Not read: ended early");
}

QString TParameterBatchOutcome::NotWrittenText()
{
    return tr("Not written: ended early");
}

QString TParameterBatchOutcome::ReadEndedEarlyText(int aNotRead)
{
    return tr("The read ended early: %1 parameter value(s) were not read and are shown as not read (\"-\").")
        .arg(aNotRead);
}

QString TParameterBatchOutcome::ReadEndedEarlyKeptText(int aNotRead, int aKept)
{
    // aKept is a part of aNotRead, so the difference cannot go negative: 5 not read with 2 kept
    // gives "5", "2" and "3".
    return tr("The read ended early: %1 parameter value(s) were not read. %2 of them show the value this window "
              "read before; the other %3 are shown as not read (\"-\").")
        .arg(aNotRead)
        .arg(aKept)
        .arg(aNotRead - aKept);
}

QString TParameterBatchOutcome::SendEndedEarlyText(const QStringList &aWritten, const QStringList &aNotWritten)
{
    const QString none = tr("none");
    // Both lists go into one arg call, which fills the places in a single pass, so a caption that
    // itself contains "%2" is left as it is.
    return tr("The Send ended early.\r\nWritten to the device: %1\r\nNot written, still marked for the next Send: %2")
        .arg(aWritten.isEmpty() ? none : aWritten.join(QStringLiteral(", ")),
             aNotWritten.isEmpty() ? none : aNotWritten.join(QStringLiteral(", ")));
}

QString TParameterBatchOutcome::EndedEarlyText(const TParameterItems &aItems, bool aRead) const
{
    // A refused parameter has no acknowledgement, so it counts as not written here and is enough
    // to make the line non-empty.
    if (!aRead) {
        QStringList written, notWritten;
        ListSendOutcome(aItems, written, notWritten);
        return notWritten.isEmpty() ? QString() : SendEndedEarlyText(written, notWritten);
    }
    int notRead = 0, kept = 0;
    for (int32_t i = 0; i < aItems.Count(); ++i) {
        const TParameterItem *item = aItems.Items(i);
        if (!item->Used() || !item->CheckedForDownloadUpload())
            continue;
        const int number = item->ParameterNumberID();
        // A refusal counts as a reply, so it is not reported as left out. With 4 marked, 1
        // answered, 1 refused and 1 of the other two known from before, notRead is 2 and kept is
        // 1.
        if (!FAnswered.contains(number) && !FRefused.contains(number)) {
            ++notRead;
            kept += FKnown.contains(number) ? 1 : 0;
        }
    }
    return notRead == 0 ? QString() : kept == 0 ? ReadEndedEarlyText(notRead) : ReadEndedEarlyKeptText(notRead, kept);
}

void TParameterBatchOutcome::ListSendOutcome(const TParameterItems &aItems, QStringList &aWritten,
                                             QStringList &aNotWritten) const
{
    for (int32_t i = 0; i < aItems.Count(); ++i) {
        const TParameterItem *item = aItems.Items(i);
        if (item->Used() && item->CheckedForDownloadUpload())
            (FAnswered.contains(item->ParameterNumberID()) ? aWritten : aNotWritten) << item->ShortCaption();
    }
}

QString TParameterBatchOutcome::MarkNotRead(TParameterItems &aItems) const
{
    // The text can be non-empty while the loop marks nothing: that happens when each value left
    // out is known from an earlier batch, because NotRead skips those.
    const QString text = EndedEarlyText(aItems, true);
    if (text.isEmpty())
        return text;
    // One update: a parameters frame lays its rows out again once.
    WithinUpdate(aItems, [&] {
        for (int32_t i = 0; i < aItems.Count(); ++i) {
            TParameterItem *item = aItems.Items(i);
            if (item->Used() && item->CheckedForDownloadUpload() && NotRead(item->ParameterNumberID()))
                MarkParameterNotRead(*item, NotReadText());
        }
    });
    return text;
}

QString TParameterBatchOutcome::KeepUnwrittenMarked(TParameterItems &aItems) const
{
    // The text has to be built before the loop. The loop unticks the acknowledged items, and
    // ListSendOutcome lists only ticked ones, so a later call would lose the written captions.
    const QString text = EndedEarlyText(aItems, false);
    // One update: a parameters frame lays its rows out again once, ticks included.
    WithinUpdate(aItems, [&] {
        for (int32_t i = 0; i < aItems.Count(); ++i) {
            TParameterItem *item = aItems.Items(i);
            if (!item->Used() || !item->CheckedForDownloadUpload())
                continue;
            const int number = item->ParameterNumberID();
            // The acknowledgement is tested first, as in ListSendOutcome, so the report and the
            // marks agree on what was written.
            if (FAnswered.contains(number)) {
                // The device has it: no longer a change to send.
                item->ValueChangeOKAndClearCheckedState();
                item->SetCheckedForDownloadUpload(false);
            } else if (!FRefused.contains(number)) {
                // A refused one keeps the device's own reason; the change mark stays.
                item->BeginUpdate();
                item->SetStatus(NotWrittenText());
                item->SetStatusIndex(-1);
                item->EndUpdate();
            }
        }
    });
    return text;
}
