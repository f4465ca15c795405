/*
 * Records the GL200's status bits over time, one chart series per bit. The constructor first lays
 * down the marker definitions, from which the chart is built later, then links to the engine's
 * status holder. Each finished holder update comes back through the link to StatusFieldsEndUpdate,
 * which adds one sample at the current time unless auto refresh is disabled.
 */
#include "OstGL200MarkersForm.h"

#include "BaseAStatusErrors.h"
#include "Chart.h"
#include "ChartSeries.h"
#include "DateTimeUtils.h"
#include "DevHartOstGL200.h"
#include "HARTOstGL200.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "SeriesAndAxisSettings.h"

TOstGL200MarkersForm::TOstGL200MarkersForm(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : TGenMarkersForm(AOwner, MyNodeID, MyDevID)
{
    // The chart is built from these in AfterConstruction.
    DefineMarkers();
    // 23 stacked bands: tall enough for each band's 0 and 1 and its caption.
    resize(760, 780);
    FStatusEventLink = new TAdditionalTransStatusErrorEventLink(this);
    FStatusEventLink->SetOnEndUpdate([this](QObject *) { StatusFieldsEndUpdate(); });
    // With another kind of owner, or no engine yet, no holder is attached, and AddMarkerPoints
    // adds nothing until SetStatusANDErrorFields supplies one.
    if (auto *controller = qobject_cast<TDev_HartOstGL200 *>(AOwner); controller && controller->Engine())
        SetStatusANDErrorFields(controller->Engine()->GetAdditionalTransmitterStatusAndErrorGL200());
}

TOstGL200MarkersForm::~TOstGL200MarkersForm()
{
    // The link is a Qt child and is deleted only after this body, so it is unregistered here; a
    // holder that lives on then cannot call into a half-destroyed window.
    SetStatusANDErrorFields(nullptr);
}

// Group g of the status window is status byte g.
void TOstGL200MarkersForm::DefineMarkers()
{
    TSeriesAndAxisSettingsItems *items = SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings();
    const auto groups = TOstGL200DeviceStatusANDErrorForm::Groups();
    for (int g = 0; g < groups.size(); ++g) {
        for (int bit = 0; bit < groups[g].Items.size(); ++bit) {
            TSeriesAndAxisSettingsItem *item = items->Add();
            item->AxisSettings()->SetCaption(groups[g].Items[bit]);
            item->SeriesSettings()->SetTitle(groups[g].Items[bit]);
            // The byte and bit AddMarkerPoints later asks the holder for: "Level Lost" gets byte
            // 6, bit 2.
            item->SetByteID(uint8_t(g));
            item->SetBitID(uint8_t(bit));
        }
    }
}

void TOstGL200MarkersForm::SetStatusANDErrorFields(TBaseStatusAndErrorHolder *aHolder)
{
    if (aHolder == FStatusANDErrorFields)
        return;
    if (FStatusANDErrorFields)
        FStatusANDErrorFields->UnRegisterLink(FStatusEventLink);
    FStatusANDErrorFields = aHolder;
    if (aHolder)
        aHolder->RegisterLink(FStatusEventLink);
}

void TOstGL200MarkersForm::StatusFieldsEndUpdate()
{
    if (!FAutoRefreshDisabled)
        AddMarkerPoints(QDateTime::currentDateTime());
}

void TOstGL200MarkersForm::AddMarkerPoints(const QDateTime &aTime)
{
    const TBaseStatusAndErrorHolder *holder = FStatusANDErrorFields;
    const TSeriesAndAxisSettingsItems *items = SeriesAndAxisSettingsHolder()->SeriesAndAxisSettings();
    if (!holder || items->Count() == 0 || MarkersChart()->SeriesCount() == 0)
        return;
    QDateTime at = aTime;
    // Whole seconds: 12:30:45.678 is plotted at 12:30:45, so two updates within one second share
    // the same x.
    at.setTime(QTime(aTime.time().hour(), aTime.time().minute(), aTime.time().second()));
    const double x = QDateTimeToDateTime(at);
    const QString setText = tr("true");
    const QString clearText = tr("false");
    BeginUpdate();
    for (int i = 0; i < items->Count(); ++i) {
        const TSeriesAndAxisSettingsItem *item = items->GetItem(i);
        // Found by name, as titles repeat: "Delay out of limits" stands in both the search pulses
        // and the measure group.
        TChartSeries *series = MarkersChart()->SeriesByName(item->SeriesSettings()->Name());
        bool set = false;
        if (!series || !holder->GetValue(item->ByteID(), item->BitID(), set))
            continue;
        series->AddXY(x, set ? 1.0 : 0.0, set ? setText : clearText);
    }
    EndUpdate();
    SetOneRecordSizeInByte(holder->UsedByteNum());
    // Counted once per sample, not once per marker.
    CountAddedElement();
}
