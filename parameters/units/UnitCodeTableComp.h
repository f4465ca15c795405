#pragma once

#include "MyComponent.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>

// Answers what a one-byte engineering unit code means: its short text, its unit
// class, and the lines of a unit selection list.
class TCustomUnitCodeTableComp : public TMyComponent
{
    Q_OBJECT
public:
    explicit TCustomUnitCodeTableComp(QObject *AOwner = nullptr) : TMyComponent(AOwner) {}

    // True when a text was found (it may be empty); aUnitStr may be set also on false.
    virtual bool GetUnitStrByUnitCode(uint16_t aUnitCode, QString &aUnitStr) const = 0;
    // The text, empty when none was found.
    virtual QString GetUnitStrByUnitCode(uint16_t aUnitCode) const;
    // The same for the units of one device; the base ignores the two ids.
    virtual bool GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID, uint16_t aDevTypeID,
                                      QString &aUnitStr) const;
    virtual QString GetUnitStrByUnitCode(uint16_t aUnitCode, uint16_t aDevManufactoryID,
                                         uint16_t aDevTypeID) const;
    // The unit class (THARTValueUnitClassType) as a number.
    virtual int32_t GetUnitClassTypeByUnitCode(uint16_t aUnitCode) const = 0;
    // Appends one line per unit ("text<sep>code" in caption-value mode, else
    // "text(Code: code)"). False without a list; otherwise whether the list holds a line.
    virtual bool GetAndFillUnitCodeListTo(QStringList *aStrings, bool aCaptionValueModeOn,
                                          QChar aCaptionValueSeparator, bool aIncludeMFSUnits,
                                          bool aClearItemsBeforeFill) const = 0;
    // Caption-value lines with '=', maker's units included, the list not cleared.
    bool GetAndFillUnitCodeListTo(QStringList *aStrings) const;
};

// One line of a unit selection list: "text<sep>code" in caption-value mode,
// else "text(Code: code)".
QString UnitCodeListLine(const QString &aUnitStr, uint16_t aUnitCode, bool aCaptionValueModeOn,
                         QChar aCaptionValueSeparator);
