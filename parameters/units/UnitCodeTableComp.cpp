/*
 * Reduces the convenience overloads of the unit code table to the pure virtual methods a derived
 * table supplies. The string-returning forms hand back whatever the lookup wrote into an initially
 * empty text and drop its found flag.
 */
#include "UnitCodeTableComp.h"

QString TCustomUnitCodeTableComp::GetUnitStrByUnitCode(uint16_t aUnitCode) const
{
    QString text;
    GetUnitStrByUnitCode(aUnitCode, text);
    return text;
}

bool TCustomUnitCodeTableComp::GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t, uint16_t,
                                                    QString &aUnitStr) const
{
    // The two ids are unnamed because this level has no device-specific units; a table that has
    // them overrides this overload, and the string form with ids then follows it.
    return GetUnitStrByUnitCode(aUnitCode, aUnitStr);
}

QString TCustomUnitCodeTableComp::GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID,
                                                       uint16_t aDevTypeID) const
{
    QString text;
    GetUnitStrByUnitCode(aUnitCode, aDevManufactoryID, aDevTypeID, text);
    return text;
}

bool TCustomUnitCodeTableComp::GetAndFillUnitCodeListTo(QStringList *aStrings) const
{
    return GetAndFillUnitCodeListTo(aStrings, true, QLatin1Char('='), true, false);
}

QString UnitCodeListLine(const QString &aUnitStr, uint16_t aUnitCode, bool aCaptionValueModeOn,
                         QChar aCaptionValueSeparator)
{
    if (aCaptionValueModeOn)
        return aUnitStr + aCaptionValueSeparator + QString::number(aUnitCode);
    return aUnitStr + QStringLiteral("(Code: ") + QString::number(aUnitCode) + QLatin1Char(')');
}
