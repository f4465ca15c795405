/*
 * Copies a widget's current geometry into the stored bounds, leaving the other layout fields
 * alone.
 */
#include "OneDockedSettingsPersistent.h"

#include <QWidget>

void TOneDockedSettingsPersistent::SetBoundsFromForm(const QWidget *aForm)
{
    if (!aForm)
        return;
    const QRect bounds = aForm->geometry();
    FTop = bounds.top();
    FLeft = bounds.left();
    FWidth = bounds.width();
    FHeight = bounds.height();
}
