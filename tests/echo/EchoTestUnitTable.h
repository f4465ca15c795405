#pragma once

#include "UnitCodeTableComp.h"

#include <QStringList>

namespace echotest {

// A unit-code table that answers "u<code>" for every code, so a test sees which
// code a text came from.
class TEchoTestUnitTable : public TCustomUnitCodeTableComp
{
public:
    explicit TEchoTestUnitTable(QObject *AOwner = nullptr) : TCustomUnitCodeTableComp(AOwner) {}

    using TCustomUnitCodeTableComp::GetUnitStrByUnitCode;
    bool GetUnitStrByUnitCode(uint16_t aUnitCode, QString &aUnitStr) const override
    {
        aUnitStr = QStringLiteral("u%1").arg(aUnitCode);
        return true;
    }
    int32_t GetUnitClassTypeByUnitCode(uint16_t) const override { return 0; }
    bool GetAndFillUnitCodeListTo(QStringList *, bool, QChar, bool, bool) const override { return false; }
};

} // namespace echotest
