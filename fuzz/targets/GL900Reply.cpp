// The GL900 engine's reply dispatch: a fuzzed reply to a fuzzed command (141 in its 57-
// and 62-byte forms, 229 by its echoed function, 144 with the table page the reply
// names in flight (table 20, echo map 0 pages, table 12), 170 by the function index in
// flight and the inherited ones) through Process on a fresh engine, then what the
// holders, the block and the diagnostic rows show.
//
// Input: as the engine-reply helper reads it (FuzzEngineReply.h).

#include "FuzzEngineReply.h"

#include "DeviceFactoryIDTablesDataHolder.h"
#include "FormatSettings.h"
#include "GL900DeviceData.h"
#include "GL900HRPManagementDataHolders.h"
#include "HARTOstGL900.h"
#include "HWDiagnosticDataHolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    return fuzz::RunEngineReply<THART_OstGL900>(
        aData, aSize,
        [](THART_OstGL900 &aEngine, const fuzz::TEngineReply &aReply) {
            if (aReply.Command == 144 && aReply.Data.size() >= 6)
                aEngine.ReadTableByPageCmd144(uint8_t(aReply.Data[4]), uint8_t(aReply.Data[5]));
        },
        [](THART_OstGL900 &aEngine) {
            (void)aEngine.VariablesExtHolder()->RCWCLWRValid();
            (void)aEngine.GetGL900MeasBlock()->GetStatusStateInStr();
            (void)aEngine.GetFixedCurrentValueSV();
            (void)aEngine.HRPManagementDataHolder()->Counters()->HARTRxCounter();
            (void)aEngine.FactoryIDTables()->PartNumber();
            (void)aEngine.IsDeviceHasSecondCurrentOutput();
            (void)HWDiagnosticCsvRow(*aEngine.HWDiagnosticData(), 1, 0, true, false, QString(),
                                     TFormatSettings::Invariant());
        });
}
