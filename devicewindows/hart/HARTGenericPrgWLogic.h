#pragma once

#include "DialogService.h"
#include "HARTNetworkTypes.h"

#include <QColor>
#include <QString>
#include <cstdint>

// The rules of the generic programming windows that need no widget, so that they
// are tested apart: texts by state, the level mark, the auto-update text, the
// caption with the profile mode.

// Status panel 4: nothing below 18, "SuU" up to 118, "ClU" up to 126, "SeU" above.
QString HartPrgUserLevelMark(uint8_t aLevel);

// The progress form's title for the state of a starting batch (empty: the form's own).
QString HartPrgProgressTitle(TSystemStatus aState);

// Status panel 3 for an auto-update state index and the timer value in seconds; the
// stop state (0) gives an empty text.
QString HartPrgAutoUpdateText(int32_t aStateIndex, uint32_t aSeconds);

// The window's caption with the mode: with the mode shown (and profile mode on) the
// text before an existing "[" (one trailing blank dropped) then " [<mode>]"; else the
// text before an existing "[".
QString HartPrgModeCaption(const QString &aCaption, bool aShowMode, bool aBasicMode);

// The background of status panel 1 (transport state) and whether its text is bold;
// an invalid colour is the button face.
struct THartPrgPanelLook
{
    bool Bold = false;
    QColor Background;
};
THartPrgPanelLook HartPrgStatePanelLook(const QString &aStateText);
// Status panel 4 is yellow above the normal user's level.
THartPrgPanelLook HartPrgLevelPanelLook(uint8_t aLevel);
