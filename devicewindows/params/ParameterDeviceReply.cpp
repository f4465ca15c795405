/*
 * Turns the result of one device exchange into the state of one item: a status text and a status
 * index, and for a good reply also value, unit and attribute. Each function sets them between
 * BeginUpdate and EndUpdate, so the pair belongs to one change. The fault and mark functions leave
 * the stored value alone.
 */
#include "ParameterDeviceReply.h"

#include "ParameterItem.h"
#include "ParameterSaveAndLoaders.h"
#include "ParameterStateView.h"

void ApplyDeviceReplyToItem(TParameterItem &aItem, const THART_OstGenericParamItem &aReply)
{
    aItem.BeginUpdate();
    // The value goes in first: its result and the stored value decide the status below.
    const bool withinLimits = aItem.AssignValueFromDevice(float(aReply.Value));
    aItem.SetStatus(aReply.Status);
    aItem.SetValueUnitDim(aReply.Dim);
    aItem.SetValueUnitDimCode(aReply.DimCode);
    aItem.SetAttrib(aReply.Attrib);
    if (withinLimits || IsTextValueType(aItem.ValueType())) {
        aItem.SetStatusIndex(pstSavedOk);
        aItem.ValueChangeOK();
    } else {
        // Only a value outside the limits gets here, so what is not below a checked minimum must
        // be too high. With a checked minimum of 0, -5 is too low.
        const int32_t state = aItem.MinValueCheck() && aItem.Value() < aItem.MinValue() ? pstTooLow : pstTooHigh;
        aItem.SetStatusIndex(state);
        // Replaces the reply's own status text set above, so it has to come after it.
        aItem.SetStatus(ParameterStateView(state, QString()).Text);
    }
    aItem.EndUpdate();
}

QString DeviceFaultText(const THART_Generic &aEngine)
{
    const THARTExchangeFault fault = aEngine.LastReplyFault();
    // A damaged frame is reported first; the response text is used only when the frame itself had
    // no error.
    if (fault.FrameError != hferr_NONE)
        return QStringLiteral("HART: ") + aEngine.GetLastFrameErrorStr() + QStringLiteral(" error");
    return fault.Refused() ? aEngine.FHARTErrorStr : QString();
}

void ApplyDeviceFaultToItem(TParameterItem &aItem, const THART_Generic &aEngine)
{
    if (const QString text = DeviceFaultText(aEngine); !text.isEmpty())
        ApplyDeviceFaultTextToItem(aItem, text);
}

void ApplyDeviceFaultTextToItem(TParameterItem &aItem, const QString &aText)
{
    aItem.BeginUpdate();
    aItem.SetStatus(aText);
    aItem.SetStatusIndex(pstDeviceError);
    aItem.EndUpdate();
}

void MarkParameterNotRead(TParameterItem &aItem, const QString &aText)
{
    aItem.BeginUpdate();
    aItem.SetStatus(aText);
    aItem.SetStatusIndex(pstNotRead);
    aItem.EndUpdate();
}

void MarkParameterNotHeld(TParameterItem &aItem, const QString &aText)
{
    aItem.BeginUpdate();
    aItem.SetStatus(aText);
    aItem.SetStatusIndex(pstNotHeld);
    aItem.EndUpdate();
}
