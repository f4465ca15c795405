#include "EchoVariablesExtHolder.h"

#include "HARTEncoding.h"

#include <typeinfo>

void TOstEchoVariablesExtHolder::Init()
{
    FErrorAndStatusBits = {};
    FWarningBits = 0;
    FPVValueUnitCode = echounits::Metre;
    FPVValue = 0;
    FPVValueUnitStr = GetHARTUnitStrByCode(echounits::Metre);
    FLevDistValueUnitCode = echounits::Metre;
    FLevDistValueUnitStr = GetHARTUnitStrByCode(echounits::Metre);
    FLevelValue = 0;
    FDistValue = 0;
    FTOTUnitCode = 0;
    FTOTUnitStr = GetHARTUnitStrByCode(0);
    FSensorTempValueUnitCode = echounits::DegC;
    FSensorTempValue = 0;
    FSensorTempValueUnitStr = GetHARTUnitStrByCode(echounits::DegC);
    FOutputCurrentValue = 0;
    FOutputCurrentValueUnitCode = echounits::MilliAmpere;
    FOutputCurrentValueUnitStr = GetHARTUnitStrByCode(echounits::MilliAmpere);
    FSensorPercentRange = 0;
    FOutputPercentRange = 0;
    FP76Value = 0;
    FLastUpdateTime = 0;
}

void TOstEchoVariablesExtHolder::EndUpdate()
{
    const bool outermost = FUpdateCount == 1;
    TBasePropertyHolderToSubCommandEngine::EndUpdate();
    if (outermost)
        FLastUpdateTime = FClock ? FClock() : Now();
}

void TOstEchoVariablesExtHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TOstEchoVariablesExtHolder *>(Dest);
    if (!dest || typeid(*dest) != typeid(*this)) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    CopyFieldsTo(*dest);
    dest->Changed();
}

void TOstEchoVariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &d) const
{
    d.FErrorAndStatusBits = FErrorAndStatusBits;
    d.FWarningBits = FWarningBits;
    d.FPVValueUnitCode = FPVValueUnitCode;
    d.FPVValue = FPVValue;
    d.FPVValueUnitStr = FPVValueUnitStr;
    d.FLevDistValueUnitCode = FLevDistValueUnitCode;
    d.FLevDistValueUnitStr = FLevDistValueUnitStr;
    d.FLevelValue = FLevelValue;
    d.FDistValue = FDistValue;
    d.FTOTUnitCode = FTOTUnitCode;
    d.FTOTUnitStr = FTOTUnitStr;
    d.FSensorTempValueUnitCode = FSensorTempValueUnitCode;
    d.FSensorTempValue = FSensorTempValue;
    d.FSensorTempValueUnitStr = FSensorTempValueUnitStr;
    d.FOutputCurrentValue = FOutputCurrentValue;
    d.FOutputCurrentValueUnitCode = FOutputCurrentValueUnitCode;
    d.FOutputCurrentValueUnitStr = FOutputCurrentValueUnitStr;
    d.FSensorPercentRange = FSensorPercentRange;
    d.FOutputPercentRange = FOutputPercentRange;
    d.FP76Value = FP76Value;
}
