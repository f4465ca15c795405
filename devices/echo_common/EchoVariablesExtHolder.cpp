/*
 * Gives the extended-variables holders their defaults, stamps the time of finished updates and
 * copies one holder into another. AssignTo admits only a destination of exactly the same type and
 * then runs the virtual CopyFieldsTo. Each derived Init and CopyFieldsTo calls its base first and
 * then handles its own fields, so a new field belongs in both.
 */
#include "EchoVariablesExtHolder.h"

#include "HARTEncoding.h"

#include <typeinfo>

void TOstEchoVariablesExtHolder::Init()
{
    FErrorAndStatusBits = {};
    FWarningBits = 0;
    FPVValueUnitCode = echounits::Metre;
    FPVValue = 0;
    // Unit texts are looked up from the same constant as their code, which keeps the pair
    // consistent.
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
    // Read before the base call, which ends this update level. With two nested updates the inner
    // EndUpdate sees 2 and sets no stamp.
    const bool outermost = FUpdateCount == 1;
    TBasePropertyHolderToSubCommandEngine::EndUpdate();
    // Written after the base call, so whatever runs inside that call still reads the previous
    // stamp. A clock that has been set takes the place of Now().
    if (outermost)
        FLastUpdateTime = FClock ? FClock() : Now();
}

void TOstEchoVariablesExtHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TOstEchoVariablesExtHolder *>(Dest);
    // The exact type is required because a derived CopyFieldsTo receives a base reference but
    // names members of its own class.
    if (!dest || typeid(*dest) != typeid(*this)) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    CopyFieldsTo(*dest);
    // Announced once, after all the fields are in place, so a listener does not meet a half-copied
    // record.
    dest->Changed();
}

void TOstEchoVariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    using T = TOstEchoVariablesExtHolder;
    // FLastUpdateTime is not in the list: the destination keeps its own stamp instead of taking
    // the source's.
    CopyOwnFields(*this, Dest, &T::FErrorAndStatusBits, &T::FWarningBits, &T::FPVValueUnitCode, &T::FPVValue,
                  &T::FPVValueUnitStr, &T::FLevDistValueUnitCode, &T::FLevDistValueUnitStr, &T::FLevelValue,
                  &T::FDistValue, &T::FTOTUnitCode, &T::FTOTUnitStr, &T::FSensorTempValueUnitCode, &T::FSensorTempValue,
                  &T::FSensorTempValueUnitStr, &T::FOutputCurrentValue, &T::FOutputCurrentValueUnitCode,
                  &T::FOutputCurrentValueUnitStr, &T::FSensorPercentRange, &T::FOutputPercentRange, &T::FP76Value);
}

void TOstEcho700VariablesExtHolder::Init()
{
    TOstEchoVariablesExtHolder::Init();
    FBaseValueUnitCode = 0;
    FBaseValue = 0;
    FBaseValueUnitStr = GetHARTUnitStrByCode(0);
    FP01ValuePVMode = 0;
}

void TOstEcho700VariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    TOstEchoVariablesExtHolder::CopyFieldsTo(Dest);
    using T = TOstEcho700VariablesExtHolder;
    // These four come on top of the shared fields copied by the base call above.
    CopyOwnFields(*this, Dest, &T::FBaseValueUnitCode, &T::FBaseValue, &T::FBaseValueUnitStr, &T::FP01ValuePVMode);
}
