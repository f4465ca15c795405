/*
 * Supplies the sub-command layer with the HR200's two factory codes during construction and reads
 * the calibration state out of the stored parameter table.
 */
#include "HR200SubCommandEngine.h"

#include "HARTOstTypes.h"
#include "ParameterNItems.h"
#include "SubCommandDataHolders.h"

void TOstHR200SubCommandEngine::AfterConstruction()
{
    TBaseSubCommandEngine::AfterConstruction();
    SetFactoryEnterPassword(hartost::HR200FactoryEnterCode);
    SetFactorySavePassword(hartost::HR200FactorySaveCode);
}

bool TOstHR200SubCommandEngine::IsCalibratedOk() const
{
    const TBaseSubCommandEngineDataHoldersStorage *s = Storage();
    // A missing storage, parameter set or table ends as a null item, so the answer is then false.
    const TParameterNItems *table = s && s->DeviceParameters() ? s->DeviceParameters()->ParameterNTable() : nullptr;
    const TParameterNItem *item = table ? table->FoundItemByParameterNum(1) : nullptr;
    return item && (item->Value() & 0x8000) != 0;
}
