#pragma once

#include "HARTUnitCodeTableType.h"
#include "UnitCodeTableComp.h"

#include <QPointer>

class THMSBaseUnitCodeTable;

// Unit codes from the built-in HART table. Codes of the manufacturer-specific
// range, and codes the table does not know, go on to an attached
// manufacturer-specific unit table.
class THARTUnitCodeTableComp : public TCustomUnitCodeTableComp
{
    Q_OBJECT
public:
    explicit THARTUnitCodeTableComp(QObject *AOwner = nullptr);
    ~THARTUnitCodeTableComp() override;

    using TCustomUnitCodeTableComp::GetAndFillUnitCodeListTo;
    using TCustomUnitCodeTableComp::GetUnitStrByUnitCode;
    bool GetUnitStrByUnitCode(uint16_t aUnitCode, QString &aUnitStr) const override;
    bool GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID, uint16_t aDevTypeID,
                              QString &aUnitStr) const override;
    int32_t GetUnitClassTypeByUnitCode(uint16_t aUnitCode) const override;
    bool GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn, QChar aCaptionValueSeparator,
                                  bool aIncludeMFSUnits, bool aClearItemsBeforeFill) const override;

    // Codes 250 to 253: "", "", "Unknown", "Special"; false for every other code.
    virtual bool GetSpecialUnitStr(uint16_t aUnitCode, QString &aUnitStr) const;
    // The class of the first row with the code; hvucType_Unknow without one, unless
    // the attached maker's table holds the code (hvucType_ManufacturerSpecific).
    virtual THARTValueUnitClassType GetUnitClassTypeByUnitCodeATEnumerationType(uint16_t aUnitCode) const;

    THART_VersionType HARTVersion() const { return FHARTVersionType; }
    void SetHARTVersion(THART_VersionType Value) { FHARTVersionType = Value; }

    // Borrowed: cleared when the attached table is destroyed.
    THMSBaseUnitCodeTable *ManufacturerSpecificUnitCodeTable() const;
    void SetManufacturerSpecificUnitCodeTable(THMSBaseUnitCodeTable *Value);

private:
    // The first built-in row with the code, or nullptr.
    const THARTUnitCodeTableOneItemType *FindRow(uint16_t aUnitCode) const;

    THART_VersionType FHARTVersionType = hVerType_V5;
    QPointer<THMSBaseUnitCodeTable> FMSpecificUnitCodeTable;
};
