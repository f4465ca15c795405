/*
 * Builds a preset threshold list whose columns depend on aMask and words the warning for a
 * threshold write that did not go out; the two functions share no state, and the list belongs to
 * aParent through Qt's parenting.
 */
#include "EchoThresholdViews.h"

#include "ThresholdSettingsListView.h"

#include <QCoreApplication>

TThresholdSettingsListView *NewEchoThresholdSettingsView(QWidget *aParent, const char *aName, bool aMask)
{
    auto *view = new TThresholdSettingsListView(aParent);
    view->setObjectName(QLatin1String(aName));
    TShowColumnsSettings shown{SColSet_ADCValue, SColSet_Distance};
    if (aMask)
        shown.insert(SColSet_DistanceWidthIfTypeIsMaskThItem);
    view->SetShowColumnsSettings(shown);
    view->SetEditModeOnAccessSettings({emas_EditItem});
    view->SetEnabledValueStr(QStringLiteral("true"));
    view->SetDisabledValueStr(QStringLiteral("false"));
    view->SetShowNotValid(true);
    view->ValueValidVisibilitySettings()->SetNotValidValueReplacmentText(QStringLiteral("-"));
    return view;
}

QString ThresholdSettingsNotSentText(const QString &aReason)
{
    const QString text = QCoreApplication::translate("EchoThresholdViews", "The threshold settings were not sent!");
    // An empty reason adds no line break, so the warning then stands alone.
    return aReason.isEmpty() ? text : text + QStringLiteral("\r\n") + aReason;
}
