#pragma once

#include "GenMarkersForm.h"

#include <QDateTime>
#include <QPointer>

class TAdditionalTransStatusErrorEventLink;
class TBaseStatusAndErrorHolder;

// The markers window of a GL200: one marker per named status bit, in the order and
// with the texts of the status window's lists, and one sample of every marker at each
// completed update of the additional status holder. Made by the controller at its
// construction, hidden, so it records from the start. Create it with
// NewObject<TOstGL200MarkersForm>(controller, node, device).
class TOstGL200MarkersForm : public TGenMarkersForm
{
    Q_OBJECT
public:
    TOstGL200MarkersForm(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID);
    ~TOstGL200MarkersForm() override;

    // Attaches the holder the samples come from (null detaches); not owned.
    void SetStatusANDErrorFields(TBaseStatusAndErrorHolder *aHolder);
    TBaseStatusAndErrorHolder *StatusANDErrorFields() const { return FStatusANDErrorFields.data(); }
    bool AutoRefreshDisabled() const { return FAutoRefreshDisabled; }
    void SetAutoRefreshDisabled(bool Value) { FAutoRefreshDisabled = Value; }
    // One sample at aTime (milliseconds dropped) of every marker whose bit the holder
    // can give: Y 1 labelled "true" for a set bit, else 0 labelled "false".
    void AddMarkerPoints(const QDateTime &aTime);

private:
    void StatusFieldsEndUpdate();
    void DefineMarkers();

    TAdditionalTransStatusErrorEventLink *FStatusEventLink = nullptr; // Qt child
    QPointer<TBaseStatusAndErrorHolder> FStatusANDErrorFields;
    bool FAutoRefreshDisabled = false;
};
