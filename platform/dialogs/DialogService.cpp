/*
 * Picks the dialog service that message boxes and file dialogs go through, and holds helpers for
 * button sets and filter texts. DialogService answers the replacement if one is set, else a Qt
 * service built on first use; QueueMessageDlg posts a box that looks the service up when it runs.
 */
#include "DialogService.h"

#include "QtDialogService.h"

namespace {

IDialogService *gReplacement = nullptr;

} // namespace

TModalResult ModalResultOfButton(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
    }
    return mrNone;
}

TMsgDlgBtn DefaultButtonOf(const TMsgDlgButtons &buttons)
{
    if (buttons.Contains(mbOK))
        return mbOK;
    if (buttons.Contains(mbYes))
        return mbYes;
    // May be a button the set lacks: {mbAbort, mbIgnore} gives mbRetry, so a caller must match it
    // against the buttons shown.
    return mbRetry;
}

TMsgDlgBtn CancelButtonOf(const TMsgDlgButtons &buttons)
{
    if (buttons.Contains(mbCancel))
        return mbCancel;
    if (buttons.Contains(mbNo))
        return mbNo;
    // Likewise not necessarily in the set: {mbAbort, mbRetry, mbIgnore} gives mbOK.
    return mbOK;
}

QStringList DialogFilterToNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // An empty filter splits into one part and gives no entries; a trailing description without
    // patterns is dropped as well.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        const QString description = parts[i].trimmed();
        result.append((description.isEmpty() ? QString() : description + QLatin1Char(' '))
                      + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return result;
}

IDialogService &DialogService()
{
    if (gReplacement)
        return *gReplacement;
    static TQtDialogService qtDialogs;
    return qtDialogs;
}

IDialogService *SetDialogService(IDialogService *service)
{
    // The old pointer lets nested replacements be undone in reverse order.
    IDialogService *previous = gReplacement;
    gReplacement = service;
    return previous;
}

std::optional<QColor> IDialogService::ColorDialog(const QColor &, const QString &)
{
    return std::nullopt;
}

void QueueMessageDlg(QObject *aContext, const QString &aText, TMsgDlgType aType, const TMsgDlgButtons &aButtons,
                     std::function<void(TModalResult)> aThen)
{
    QMetaObject::invokeMethod(
        aContext,
        [aText, aType, aButtons, then = std::move(aThen)] {
            const TModalResult answer = DialogService().MessageDlg(aText, aType, aButtons);
            if (then)
                then(answer);
        },
        Qt::QueuedConnection);
}
