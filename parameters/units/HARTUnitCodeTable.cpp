/*
 * Answers questions about a unit code: its text, its class and the list of known codes. Text
 * lookups try the fixed special codes first, then the built-in rows, then the attached
 * manufacturer table. Class lookups skip the special codes and start at the rows. The HART version
 * decides whether the built-in rows take part at all, and the manufacturer table is optional and
 * not owned.
 */
#include "HARTUnitCodeTable.h"

#include "ManufacturerUnitTable.h"

THARTUnitCodeTableComp::THARTUnitCodeTableComp(QObject *AOwner) : TCustomUnitCodeTableComp(AOwner) {}

THARTUnitCodeTableComp::~THARTUnitCodeTableComp() = default;

THMSBaseUnitCodeTable *THARTUnitCodeTableComp::ManufacturerSpecificUnitCodeTable() const
{
    return FMSpecificUnitCodeTable.data();
}

void THARTUnitCodeTableComp::SetManufacturerSpecificUnitCodeTable(THMSBaseUnitCodeTable *Value)
{
    // Only the reference changes; the table attached before is not deleted. QPointer needs the
    // complete class here, which the header only forward declares.
    FMSpecificUnitCodeTable = Value;
}

const THARTUnitCodeTableOneItemType *THARTUnitCodeTableComp::FindRow(uint16_t aUnitCode) const
{
    // With another version no built-in row matches, so lookups fall through to the attached table.
    if (FHARTVersionType != hVerType_V5)
        return nullptr;
    for (const THARTUnitCodeTableOneItemType &row : HARTUnitCodeTableV5())
        if (static_cast<uint16_t>(row.UnitCode) == aUnitCode)
            return &row;
    return nullptr;
}

bool THARTUnitCodeTableComp::GetSpecialUnitStr(uint16_t aUnitCode, QString &aUnitStr) const
{
    // Codes 250 and 251 succeed with an empty text, so callers must test the return value and not
    // whether the text is empty. For other codes aUnitStr is left untouched.
    switch (aUnitCode) {
    case 250:
    case 251:
        aUnitStr.clear();
        return true;
    case 252:
        aUnitStr = QStringLiteral("Unknown");
        return true;
    case 253:
        aUnitStr = QStringLiteral("Special");
        return true;
    default:
        return false;
    }
}

bool THARTUnitCodeTableComp::GetUnitStrByUnitCode(uint16_t aUnitCode, QString &aUnitStr) const
{
    if (GetSpecialUnitStr(aUnitCode, aUnitStr))
        return true;
    if (const THARTUnitCodeTableOneItemType *row = FindRow(aUnitCode)) {
        // The text is set before the class is checked. For a manufacturer-specific row it is
        // provisional: the attached table may replace it, and without such a table the method
        // returns false with this text still in aUnitStr.
        aUnitStr = QString::fromUtf16(row->UnitStr);
        if (row->UnitClassType != hvucType_ManufacturerSpecific)
            return true;
    }
    // Not known here, or the maker defines it: the maker's table has the last word.
    if (FMSpecificUnitCodeTable)
        return FMSpecificUnitCodeTable->GetUnitStrByUnitCode(aUnitCode, aUnitStr);
    return false;
}

bool THARTUnitCodeTableComp::GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID,
                                                  uint16_t aDevTypeID, QString &aUnitStr) const
{
    if (GetSpecialUnitStr(aUnitCode, aUnitStr))
        return true;
    if (const THARTUnitCodeTableOneItemType *row = FindRow(aUnitCode)) {
        aUnitStr = QString::fromUtf16(row->UnitStr);
        if (row->UnitClassType != hvucType_ManufacturerSpecific)
            return true;
    }
    // Same order as the shorter overload, but the manufacturer and device type are passed on so
    // that the attached table can use them to choose the unit.
    if (FMSpecificUnitCodeTable)
        return FMSpecificUnitCodeTable->GetUnitStrByUnitCode(aUnitCode, aDevManufactoryID, aDevTypeID, aUnitStr);
    return false;
}

THARTValueUnitClassType THARTUnitCodeTableComp::GetUnitClassTypeByUnitCodeATEnumerationType(uint16_t aUnitCode) const
{
    // A built-in row wins even when its class is manufacturer-specific; the attached table is
    // asked only for codes without a row.
    if (const THARTUnitCodeTableOneItemType *row = FindRow(aUnitCode))
        return row->UnitClassType;
    if (FMSpecificUnitCodeTable)
        if (const THMSUnitCodeTItem *item = FMSpecificUnitCodeTable->FindItemByUnitCode(aUnitCode))
            return item->UnitClassType();
    return hvucType_Unknow;
}

int32_t THARTUnitCodeTableComp::GetUnitClassTypeByUnitCode(uint16_t aUnitCode) const
{
    return GetUnitClassTypeByUnitCodeATEnumerationType(aUnitCode);
}

bool THARTUnitCodeTableComp::GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn,
                                                      QChar aCaptionValueSeparator, bool aIncludeMFSUnits,
                                                      bool aClearItemsBeforeFill) const
{
    if (!aStrings)
        return false;
    if (aClearItemsBeforeFill)
        aStrings->clear();
    // Goes through the rows directly and not through FindRow, so a code that occurs twice is
    // listed twice.
    if (FHARTVersionType == hVerType_V5)
        for (const THARTUnitCodeTableOneItemType &row : HARTUnitCodeTableV5())
            aStrings->append(UnitCodeListLine(QString::fromUtf16(row.UnitStr), static_cast<uint16_t>(row.UnitCode),
                                              aCaptionValueModeOn, aCaptionValueSeparator));
    if (aIncludeMFSUnits && FMSpecificUnitCodeTable)
        FMSpecificUnitCodeTable->GetAndFillUnitCodeListTo(aStrings, aCaptionValueModeOn, aCaptionValueSeparator,
                                                          false);
    // Tells whether the list has lines, not whether any were added: when it is not cleared first,
    // lines already there also give true.
    return !aStrings->isEmpty();
}
