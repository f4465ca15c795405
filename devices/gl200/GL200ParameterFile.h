#pragma once

#include "ParameterItem.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TParameterItems;
class TVMTHolder;

// What a GL200 parameter file adds to the generic one, without widgets: the volume
// table travels as the hidden pairs P200..P239 next to P21 (the number of points);
// a file belongs to a GL200 by maker and type; and the two checks of a loaded file,
// which count the table pairs against P21.
namespace gl200 {

inline constexpr int32_t VMTPointCountP = 21;
inline constexpr int32_t VMTPairFirstP = 200;
inline constexpr int32_t VMTPairLastP = 239;
inline constexpr int32_t VMTMaxPoints = 20;

inline bool IsVMTPairParameter(int32_t aP) { return aP >= VMTPairFirstP && aP <= VMTPairLastP; }

// The groups a saved file carries: the user's settings and the table's pairs.
inline constexpr TParamItemBesorolasTypes ParameterFileGroups{pt_Normal, pt_Info, pt_Hidden};
// A file saved at the service level carries the factory parameters (P40..P50) too.
inline constexpr TParamItemBesorolasTypes ServiceParameterFileGroups{pt_Normal, pt_Info, pt_Hidden, pt_Calibrate};

// A file of a GL200 (either maker's, with the GL200's type) loads into a GL200 of
// either maker; any other maker's type 236 does not.
bool ParameterFileMatchesDevice(uint16_t aDeviceFactoryId, uint16_t aFileFactoryId, uint16_t aFileTypeId);

// Before a save: the table's points into the pairs, which become used (and only
// those); with P21 at 0 no pair is used. Then every used item that is not read-only
// and belongs to one of aGroups is marked for the file.
void PutVMTIntoParameters(const TVMTHolder *aTable, TParameterItems *aParameters,
                          TParamItemBesorolasTypes aGroups = ParameterFileGroups);
// After a save: no file marks, and no pair selected or used.
void ClearVMTPairsAfterSave(TParameterItems *aParameters);

// Rebuilds the table from P21 and the pairs (at most 20 points, units from the
// engine); false, with the table emptied, when P21 is not above 0.
bool FillVMTFromParameters(const TParameterItems *aParameters, TVMTHolder *aTable, const QString &aLengthUnit,
                           const QString &aVolumeUnit);

// Progress of a check: the item's position from 1 of the total.
using TCheckProgress = std::function<void(int32_t aTotal, int32_t aPosition)>;

// The check right after the file is read: each loaded item gets its status and is
// selected when it may be applied; false when an item fails or P21 differs from
// half the pairs in the file. An item the user's level may not edit is skipped. With
// aRefusals, each fault is appended to it as the user is told it.
bool CheckLoadedAfterLoad(const TParameterItems *aDevice, TParameterItems *aLoaded, uint8_t aUserLevel,
                          const TCheckProgress &aProgress = {}, QStringList *aRefusals = nullptr);
// The check before the selected loaded items are applied to the device's image.
bool CheckLoadedBeforeApply(const TParameterItems *aDevice, TParameterItems *aLoaded);

// Marks for the download every used, selected, writable item (and no other);
// answers how many.
int32_t MarkForDownload(TParameterItems *aParameters);

} // namespace gl200
