/*
 * Turns a device state, a user level or the profile mode into the texts and panel colours that the
 * programming windows show. These are free functions that keep no state: a result depends on the
 * arguments and, for translated texts, on the installed translator. The level mark, progress title
 * and auto-update text are empty for a value that has no text of its own.
 */
#include "HARTGenericPrgWLogic.h"

#include "DeviceStatusBar.h"
#include "Format.h"

#include <QCoreApplication>

namespace {
// The context string has to match the one in the translation catalogue; under another context
// translate() finds no entry and returns the English source.
QString HartPrgTr(const char *aText) { return QCoreApplication::translate("THARTGenericPrgWForm", aText); }
} // namespace

QString HartPrgUserLevelMark(uint8_t aLevel)
{
    if (aLevel < 18)
        return {};
    if (aLevel <= 118)
        return QStringLiteral("SuU");
    if (aLevel <= 126)
        return QStringLiteral("ClU");
    return QStringLiteral("SeU");
}

QString HartPrgProgressTitle(TSystemStatus aState)
{
    switch (aState) {
    case sys_stat_GetDevSTATUS: return HartPrgTr("The device status query...");
    case sys_stat_GETParams:
    case sys_stat_ReadSettings: return HartPrgTr("Device parameters, settings reading...");
    case sys_stat_SendParams:
    case sys_stat_SendSettings: return HartPrgTr("Uploading the device settings...");
    default: return {};
    }
}

QString HartPrgAutoUpdateText(int32_t aStateIndex, uint32_t aSeconds)
{
    switch (aStateIndex) {
    case 1:
    case 2:
    case 4: return HartPrgTr("Auto update in progress... Reading data");
    case 3: {
        // 3725 seconds give 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
        // Hours are not wrapped at 24.
        const QString time = Format(QStringLiteral("%d:%0.2d:%0.2d"),
                                    {int32_t(aSeconds / 3600), int32_t(aSeconds / 60 % 60), int32_t(aSeconds % 60)},
                                    TFormatSettings::Invariant());
        return HartPrgTr("Auto update in progress... ( %1 )").arg(time);
    }
    default: return {};
    }
}

QString HartPrgModeCaption(const QString &aCaption, bool aShowMode, bool aBasicMode)
{
    const qsizetype bracket = aCaption.indexOf(u'[');
    if (!aShowMode)
        return bracket >= 0 ? aCaption.left(bracket) : aCaption;
    const QString mode = (aBasicMode ? HartPrgTr("Basic") : HartPrgTr("Advanced")) + u' ' + HartPrgTr("Mode");
    if (bracket >= 0 && aCaption.mid(bracket) == u'[' + mode + u']')
        return aCaption;
    // A caption cut before its bracket earlier keeps its blank: it is not doubled.
    QString base = bracket >= 0 ? aCaption.left(bracket) : aCaption;
    if (base.endsWith(u' '))
        base.chop(1);
    // "Dev [Basic Mode]" switched to advanced is cut to "Dev ", loses its blank and becomes "Dev
    // [Advanced Mode]".
    return base + QStringLiteral(" [") + mode + u']';
}

THartPrgPanelLook HartPrgStatePanelLook(const QString &aStateText)
{
    const TExchangeStateStyle style = ExchangeStateStyle(aStateText);
    return {style.Bold, style.Background};
}

THartPrgPanelLook HartPrgLevelPanelLook(uint8_t aLevel)
{
    // 17 gives the invalid colour and 18 gives yellow, the same boundary at which
    // HartPrgUserLevelMark starts to return a mark.
    return {false, aLevel > 17 ? QColor(Qt::yellow) : QColor()};
}
