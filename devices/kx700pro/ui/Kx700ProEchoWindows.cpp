/*
 * Sets up the echo diagram window with its own layout switches and keeps a notice in step with
 * parameter P82. The page's factory method creates the window, whose constructor passes the
 * switches to the base class. From then on EchoInfoParamsChanged() looks P82 up again and shows or
 * clears the notice.
 */
#include "Kx700ProEchoWindows.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"

#include <QLabel>
#include <cmath>

bool Kx700ProProximityActive(const TEchoMapInfoParamItem *p82)
{
    if (!p82 || !p82->UsedOn())
        return false;
    const double value = p82->GetValueInFloat();
    // 3.7 is cut to 3 and leaves 1, so the notice is on; 2.9 is cut to 2 and leaves 0. The
    // remainder of -1 is -1, hence the test against zero and not for one. Infinity has to be ruled
    // out first, since its remainder is not a number and would compare as unequal to zero.
    return std::isfinite(value) && std::fmod(std::trunc(value), 2.0) != 0.0;
}

TT400EchoListMapWForm::TVariant TKx700ProEchoListMapWForm::Kx700ProVariant()
{
    TVariant v;
    v.LeftPanelWidth = 100;
    v.InfoParamList = false;
    v.OnlyValidEchoListRows = false;
    v.ThresholdLineNeedsDescriptor = false;
    v.ReleaseWritesLockedAndMiddleWidth = false;
    v.InfoApplyRecomputes = false;
    return v;
}

TKx700ProEchoListMapWForm::TKx700ProEchoListMapWForm(QWidget *owner)
    : TKx700ProEchoListMapWForm(owner, Kx700ProVariant())
{
}

TKx700ProEchoListMapWForm::TKx700ProEchoListMapWForm(QWidget *owner, const TVariant &variant)
    : TT400EchoListMapWForm(owner, variant)
{
    // The threshold lists only: the chart takes the room of the info list.
    resize(1000, 700);
}

void TKx700ProEchoListMapWForm::EchoInfoParamsChanged()
{
    TT400EchoListMapWForm::EchoInfoParamsChanged();
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    TEchoMapInfoParamItems *items = storage ? storage->EchoInfoParameters() : nullptr;
    TEchoMapInfoParamItem *p82 = items ? items->FindItemByParamNumberID(82) : nullptr;
    // Without P82 the notice stays as it was.
    if (!p82)
        return;
    if (Kx700ProProximityActive(p82)) {
        SetTopLeftInfoText(tr("Proximity measurement is active."));
        SetTopLeftInfoVisible(true);
    } else {
        SetTopLeftInfoText(QString());
        SetTopLeftInfoVisible(false);
    }
}

TBaseListMapWForm *TKx700ProEchoListMapFrame::CreateEchoListMapDiagramForm()
{
    TBaseListMapWForm *form = TEchoThresholdListMapFrame::CreateEchoListMapDiagramForm();
    form->SetEnabledRefreshAtFirstStart(false);
    return form;
}

TT400EchoListMapWForm *TKx700ProEchoListMapFrame::NewThresholdDiagramForm()
{
    return new TKx700ProEchoListMapWForm(this);
}
