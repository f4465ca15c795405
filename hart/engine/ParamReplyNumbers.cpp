/*
 * Works out from the last command received which parameter numbers the reply concerns.
 */
#include "ParamReplyNumbers.h"

#include "HARTOstGenWithRWTableCommands.h"
#include "HARTOstGeneric.h"

std::vector<uint8_t> ParamNumbersOfLastReply(const THART_OstGeneric &aEngine)
{
    const uint16_t cmd = aEngine.FCmdReceived;
    if (cmd == 131 || cmd == 132)
        return {aEngine.LastRDWRIndex()};
    std::vector<uint8_t> numbers;
    const auto *pages = qobject_cast<const THART_OstGenWithRWTableCmds *>(&aEngine);
    if (cmd != 144 || !pages || pages->LastTableMode() != tTRWIMode_ParamTable)
        return numbers;
    const int first = pages->LastTableRWPageIndex() * hartpage::ParamsPerPage;
    // Page 2 starts at twice ParamsPerPage; the ParamCount bound stops a last page that runs past
    // the table, and an Attrib of 0 leaves its number out.
    for (int i = first; i < first + hartpage::ParamsPerPage && i < hartost::ParamCount; ++i)
        if (aEngine.GetParam(i).Attrib != 0)
            numbers.push_back(uint8_t(i));
    return numbers;
}
