/*
 * Holds the start values, copying and change report of the hint settings, taking the text colour
 * from the application palette.
 */
#include "BaseNotValidHintSettings.h"

#include <QGuiApplication>
#include <QPalette>

QColor SystemWindowTextColor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::WindowText);
    return QColor(Qt::black);
}

TBaseNotValidHintSettings::TBaseNotValidHintSettings(QObject *AOwner) : TPersistent(AOwner)
{
    FFont.Color = SystemWindowTextColor();
}

void TBaseNotValidHintSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseNotValidHintSettings *>(Dest);
    if (!dest) {
        // A destination of another kind is left to the base class.
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->FShowOnNotValidHint = FShowOnNotValidHint;
    dest->FColor = FColor;
    dest->FFont = FFont;
    dest->FMaxWidth = FMaxWidth;
    dest->FAlignTo = FAlignTo;
    dest->FShowUnitStr = FShowUnitStr;
    dest->FShowUnitStrInParamItemUnit = FShowUnitStrInParamItemUnit;
}

void TBaseNotValidHintSettings::Changed()
{
    if (FOnChanged) {
        // The handler is copied before the call, so it may replace or clear OnChanged without
        // destroying the function object that is running.
        const TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}
