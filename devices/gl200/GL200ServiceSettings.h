#pragma once

#include "HARTOstGL200.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class TParameterItems;

// The rules of the GL200 service settings window that need no widgets: the groups of
// parameters its reads and writes mark, the change tracking against the snapshot of
// the first read, the rows of the two history lists, the nomenclature number inside
// P73 and the names its settings-file dialogs give.
namespace gl200 {

enum class TServiceGroup : uint8_t { Operation, Calibration, UserData, Config1, Config2, Config4, Config5 };

const QList<int32_t> &ServiceGroupParameters(TServiceGroup aGroup);
// Marks (download/upload selection) every parameter of the groups that the image has.
void MarkServiceGroups(TParameterItems *aImage, std::initializer_list<TServiceGroup> aGroups);
// Clears every mark of the image.
void ClearServiceMarks(TParameterItems *aImage);

// Whether any used item (the table's last item never counts) has its value-changed flag.
bool AnyServiceValueChanged(const TParameterItems *aImage);
// The same over the parameters of the groups: whether a page's "Apply" has anything to write.
bool AnyServiceGroupChanged(const TParameterItems *aImage, std::initializer_list<TServiceGroup> aGroups);
// Whether the image still equals the snapshot: items at the same index (the last
// excepted) that are used in both and belong to the groups 1 to 4 are compared, texts
// as texts and numbers as single precision. Missing holders or differing counts: false.
bool ServiceImageEqualsSnapshot(const TParameterItems *aImage, const TParameterItems *aSnapshot);

// The seven texts of a status history row after its number: the error type, then bit 5
// down to bit 0 ("-" for a clear bit, empty for a bit the type does not use).
QStringList StatusHistoryRowTexts(const TStatusHistoryType_oneRecord &aRecord);
QString MeasureStatusText(TMeasureStatusType aState);

// P73 holds the nomenclature number in its 10th and 11th characters once it is longer than
// 10 characters; the typed text is padded with blanks to 3 characters first. Shorter
// P73 texts stay as they are.
QString NomenclatureIntoP73(const QString &aP73, const QString &aTyped);

// The name a settings file dialog gives back: ".krf" for its second filter, ".par" for the
// first; a name that already ends so, in any case, is kept. Under "All files" (the third)
// the name is the file the user picked, whatever it ends in.
QString ServiceLoadFileName(const QString &aChosen, int aFilterIndex);
// Whether a name is imported as a configuration file (".krf" in any case).
bool IsConfigurationFileName(const QString &aName);

} // namespace gl200
