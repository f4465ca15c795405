/*
 * Adds the maker's own commands to the generic HART device: it sorts their replies to parsers,
 * keeps the parameter, sensor and linearisation tables, and names the commands for display.
 * Process lets THART_Generic judge a frame first; what comes back as an unknown command goes to
 * ProcessMakerReply, which finds the parser by command number. AfterConstruction has to run before
 * replies arrive, since it creates the tables and fills the parser map. FLastRDWRIndex links a
 * request with its reply and also appears in the command names. FVMTNewTableModeOn decides which
 * of the two linearisation tables the ActiveVMT methods work on.
 */
#include "HARTOstGeneric.h"

#include "DevIdentDataHolder.h"
#include "HARTFrame.h"
#include "HARTOstGenMBlock.h"
#include "UnreceivedReplyGuard.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"

#include <cmath>
#include <exception>
#include <utility>

namespace {

// The maker's manufacturer id, and the units a new VM table starts with (m, m3).
constexpr uint16_t OstManufacturerID = 151;
constexpr uint8_t VMTInputUnitCode = 45;
constexpr uint8_t VMTOutputUnitCode = 43;
// The maker's status read every maker device answers, and the response code of a
// command a device does not implement.
constexpr uint16_t MakerStatusCommand = 128;
constexpr uint8_t CommandNotImplemented = 64;

} // namespace

THART_OstGeneric::THART_OstGeneric(QObject *AOwner) : THART_Generic(AOwner) {}

THART_OstGeneric::~THART_OstGeneric() = default;

void THART_OstGeneric::AfterConstruction()
{
    // The tables first: the generic construction runs Init, which empties one of them.
    FVMTTable = NewObject<TVMTHolder>(this);
    FNewVMTTable = NewObject<TVMTableHolder_V3>(this);
    THART_Generic::AfterConstruction();
    FDeviceIdentificationData->SetFactoryID(OstManufacturerID);

    // The maximum is set before the size in both tables, so the limit is in place when the size is
    // applied.
    FVMTTable->SetTableMaxSize(hartost::VMTMaxPairs);
    FVMTTable->SetTableSize(0);
    FVMTTable->SetInputAndOutputDimUnit(GetDim(VMTInputUnitCode), GetDim(VMTOutputUnitCode));

    TVMTableItems_V3 *t = V3Table();
    t->SetTableMaxSize(hartost::VMTMaxPairs);
    t->SetTableSize(0);
    t->SetInputAndOutputValueUnit(GetDim(VMTInputUnitCode), VMTInputUnitCode, GetDim(VMTOutputUnitCode),
                                  VMTOutputUnitCode);
    // The newer table keeps the user's units apart from the device's, so both start with the same
    // pair.
    t->SetUserInputAndOutputValueUnit(GetDim(VMTInputUnitCode), VMTInputUnitCode, GetDim(VMTOutputUnitCode),
                                      VMTOutputUnitCode);

    FMakerReplyParsers.clear();
    RegisterMakerReplyParsers();
}

// Returns the object to the state before a device was read. Passwords, remote mode and tables are
// cleared, so nothing of one device is carried over to the next.
void THART_OstGeneric::Init()
{
    THART_Generic::Init();
    FSensorCalibAutoExitOn = false;
    FParamTable.fill(THART_OstGenericParamItem{});
    // Empties the active table; the other one keeps its items, so a later change of
    // FVMTNewTableModeOn can bring old pairs back into view.
    if (FVMTNewTableModeOn)
        V3Table()->DelAllItems();
    else
        FVMTTable->DelAllItems();
    FPassword = 0;
    FNewPassword = 0;
    FFactoryResetPsw = 0;
    FFactoryResetMode = 0;
    // -1 means that no level is known; GetFactoryResetState reports it as 255.
    FFactoryReset_SecurityLevel = -1;
    FSensorTable = TOST_SENSOR_Block{};
    FRemoteModeIndex = 0;
    FRemoteModeIndexLast = 0;
    // Lets the hardware code be asked once more, and until it is answered the relay counts as not
    // present.
    FHwCodeAnswered = false;
    if (HwCodeTellsRelay() && GetMeasBlock())
        GetMeasBlock()->SetRelayPresentState(false);
}

void THART_OstGeneric::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstGenericMeasBlock>(this);
}

THART_OstGenericMeasBlock *THART_OstGeneric::GetMeasBlock() const
{
    // The cast is unchecked and relies on AllocMeasBlock: a class that allocates another block
    // must derive it from THART_OstGenericMeasBlock.
    return static_cast<THART_OstGenericMeasBlock *>(FMeasBlock);
}

// --- replies ---

void THART_OstGeneric::RegisterMakerReplyParser(uint16_t aCmd, TReplyParser aParser)
{
    // Registering a command again replaces its parser, and an empty parser withdraws the command,
    // whose replies then stay unknown.
    if (aParser)
        FMakerReplyParsers[aCmd] = std::move(aParser);
    else
        FMakerReplyParsers.erase(aCmd);
}

void THART_OstGeneric::RegisterMakerReplyParsers()
{
    // The parsers capture this object, so the map must not be copied to another device or outlive
    // this one.
    RegisterMakerReplyParser(0, [this] { return Process_RDUNIQUEID(); });
    RegisterMakerReplyParser(128, [this] { return Process_RDDEVVAR_VOL(); });
    RegisterMakerReplyParser(129, [this] { return Process_RDDEVVAR_FLOW(); });
    RegisterMakerReplyParser(130, [this] { return Process_ENTEREXIT(); });
    RegisterMakerReplyParser(131, [this] {
        // The parameter must be stored first, since TakeHwCode reads the code from the parameter
        // table.
        if (!Process_RDPARAM())
            return false;
        TakeHwCode();
        return true;
    });
    RegisterMakerReplyParser(132, [this] { return Process_WRPARAM(); });
    RegisterMakerReplyParser(133, [this] { return Process_RDVMTPAIR(); });
    RegisterMakerReplyParser(134, [this] { return Process_WRVMTPAIR(); });
    RegisterMakerReplyParser(135, [this] { return Process_LDDEFAULT(); });
    RegisterMakerReplyParser(139, [this] { return Process_WRITEPASSWORD(); });
    // If the device does not support the command, its reply is refused before the parser can
    // change anything.
    RegisterMakerReplyParser(140, [this] { return DeviceIsSupportedWriteDevIDCmd140() && Process_WRITEDEVID(); });
    RegisterMakerReplyParser(150, [this] { return Process_RDSENSCALTABLE(); });
    RegisterMakerReplyParser(151, [this] { return Process_WRSENSCALTABLE(); });
    RegisterMakerReplyParser(152, [this] { return Process_DELSENSCALTABLE(); });
    RegisterMakerReplyParser(153, [this] { return Process_CLEARSENSORINFO(); });
    RegisterMakerReplyParser(191, [this] { return Process_FACTORYRESET(); });
}

TComError THART_OstGeneric::Process(const uint8_t *Buffer, int Count)
{
    ComError = THART_Generic::Process(Buffer, Count);
    // A frame refused for its address gets a second look. If it fits the new device id, it is
    // relabelled as an unknown command so that the next step parses it.
    if (ComError == cerr_FRAMEERROR && AcceptReplyFromNewDevID(Buffer, Count))
        ComError = cerr_UNKOWNCMD;
    if (ComError == cerr_UNKOWNCMD)
        ProcessMakerReply();
    // Has to follow the maker parsers, because it judges the final ComError, and to precede the
    // hardware code rule below, which may turn an error into success.
    NoteMakerStatusAnswer();
    // A device that does not hold the hardware code says so every time: asked no
    // more, its relay stays unknown and unshown. To the measurement batch's own read
    // that is an answer, not a fault of the device's polling.
    const bool batchRead = std::exchange(FHwCodeReadByBatch, false);
    // The refusal counts when the last request was command 131 for the hardware code and the
    // response code is a definite one; a disturbed or missing answer leaves the question open.
    if (ComError != cerr_OK && HwCodeTellsRelay() && FCmdTransmitted == 131 && FLastRDWRIndex == HwCodeParam
        && LastReplyFault().Refused() && IsDefiniteRefusalCode(LastReplyFault().Codes.ResponsesCMD)) {
        FHwCodeAnswered = true;
        if (batchRead)
            ComError = cerr_OK;
    }
    return ComError;
}

// Whether there is a relay is the device's hardware: a read, once per device, that
// costs the polling cycle nothing after its answer.
void THART_OstGeneric::AddBatchTo_HwCodeRead()
{
    // The check runs inside the batch, so a batch that is repeated for polling stops asking as
    // soon as the answer is there.
    AddBatchItem([this] {
        if (FHwCodeAnswered)
            return NothingToSend();
        // Remembers that this read belongs to the batch, and stays false if the request was not
        // made. Process clears it with the next reply, so it cannot excuse a later refusal.
        FHwCodeReadByBatch = RdParam(HwCodeParam);
        return FHwCodeReadByBatch;
    });
}

void THART_OstGeneric::TakeHwCode()
{
    // A reply for another parameter says nothing about the relay. While FSpecP00ParamItem is
    // checked, the reply is not taken as the hardware code either.
    if (!HwCodeTellsRelay() || FLastRDWRIndex != HwCodeParam || FSpecP00ParamItem.Checked || !GetMeasBlock())
        return;
    FHwCodeAnswered = true;
    const THART_OstGenericParamItem &code = FParamTable[HwCodeParam];
    // NaN, negative and very large values are sorted out before the cast to an integer; the
    // question still counts as answered, with no relay.
    if (!std::isfinite(code.Value) || code.Value < 0 || code.Value >= 1e9) {
        GetMeasBlock()->SetRelayPresentState(false);
        return;
    }
    // The code's digits are decimal, or hexadecimal for a hexadecimal parameter
    // (attribute 17), where a letter is no relay digit.
    const auto whole = int64_t(code.Value);
    // Takes the second digit from the right: decimal 1234 gives 123 % 10 = 3, while hexadecimal
    // 0x1A3 gives 0xA = 10. The test for digit <= 9 below then rules the letter out before
    // HwCodeTensDigitHasRelay is asked.
    const int32_t digit = code.Attrib == 17 ? int32_t((whole >> 4) & 0xF) : int32_t(whole / 10 % 10);
    GetMeasBlock()->SetRelayPresentState(digit <= 9 && HwCodeTensDigitHasRelay(digit));
}

void THART_OstGeneric::NoteMakerStatusAnswer()
{
    // Sent and received command must both be the status read, so a reply to something else cannot
    // change the verdict.
    if (FCmdTransmitted != MakerStatusCommand || FCmdReceived != MakerStatusCommand)
        return;
    const THARTExchangeFault fault = LastReplyFault();
    // Success clears the flag, and an undisturbed "not implemented" sets it. Other failures leave
    // it alone, as a bad frame tells nothing about what the device implements.
    if (ComError == cerr_OK)
        FMakerCommandsRefused = false;
    else if (fault.FrameError == hferr_NONE && fault.Codes.Com_Error == 0
             && fault.Codes.ResponsesCMD == CommandNotImplemented)
        FMakerCommandsRefused = true;
}

void THART_OstGeneric::PrepareUniversalReadBatch()
{
    ClearBatchList();
    // The class name in the call picks the generic version of these steps even if a derived class
    // overrides them.
    THART_Generic::AddBatchTo_GetDeviceStatusBatch();
    AddBatchItem([this] { return RdTagDescDate(); });
    AddBatchItem([this] { return RdMessage(); });
    AddBatchTo_IfNeedRdLongTagBatch();
}

TComError THART_OstGeneric::ProcessMakerReply()
{
    // The result starts as unknown and becomes cerr_OK only when a registered parser accepts the
    // reply.
    ComError = cerr_UNKOWNCMD;
    const auto parser = FMakerReplyParsers.find(FCmdReceived);
    if (parser == FMakerReplyParsers.end())
        return ComError;
    // A reply never raises past here: a parser that fails on it refuses the reply.
    try {
        // The length adds response code and status, the 2 bytes that ReplyDataCount leaves out.
        // The guard needs its name: a temporary would be gone before the parser runs.
        const TUnreceivedReplyGuard received(FInboundFrame.data(), FInboundFrame.size(), 2 + size_t(ReplyDataCount()));
        if (parser->second())
            ComError = cerr_OK;
    } catch (const std::exception &e) {
        qWarning("HART reply to command %u not processed: %s", unsigned(FCmdReceived), e.what());
        ComError = cerr_UNKOWNCMD;
    }
    return ComError;
}

bool THART_OstGeneric::AcceptReplyFromNewDevID(const uint8_t *Buffer, int Count)
{
    // A device that took the id of command 140 may answer under it already.
    if (FFerror != hferr_LADDR || FCmdTransmitted != 140 || !DeviceIsSupportedWriteDevIDCmd140())
        return false;
    // The address is exchanged just for this one check and put back whatever the result, so the
    // object goes on under its old address until the reply itself has been processed.
    const THART_Laddress current = FLaddress;
    FLaddress = LaddressWithDevID(FNewDeviceDevID);
    const TComError accepted = AcceptReply(Buffer, Count);
    FLaddress = current;
    return accepted == cerr_OK;
}

// Replaces the last three address bytes with the device id and keeps the first two: id 0x123456
// gives 0x12, 0x34, 0x56. Bits above the lowest 24 are dropped.
THART_Laddress THART_OstGeneric::LaddressWithDevID(uint32_t aDevID) const
{
    THART_Laddress a = FLaddress;
    a.Bytes[2] = uint8_t(aDevID >> 16);
    a.Bytes[3] = uint8_t(aDevID >> 8);
    a.Bytes[4] = uint8_t(aDevID);
    return a;
}

// --- parameter table ---

namespace {

bool OstGenericParamIndexOk(int index) { return index >= 0 && index < hartost::ParamCount; }

} // namespace

THART_OstGenericParamItem THART_OstGeneric::GetParam(int index) const
{
    // An index outside the table gives a default item, so callers need no range check but cannot
    // tell the two cases apart. The setters below ignore such an index.
    return OstGenericParamIndexOk(index) ? FParamTable[size_t(index)] : THART_OstGenericParamItem{};
}

void THART_OstGeneric::SetParam(int index, double value)
{
    if (OstGenericParamIndexOk(index))
        FParamTable[size_t(index)].Value = value;
}

void THART_OstGeneric::SetParamStatus(int index, const QString &stat)
{
    if (OstGenericParamIndexOk(index))
        FParamTable[size_t(index)].Status = stat;
}

void THART_OstGeneric::SetParamChecked(uint8_t index, bool checked)
{
    if (OstGenericParamIndexOk(index))
        FParamTable[index].Checked = checked;
}

int THART_OstGeneric::GetParamCheckedNum() const
{
    int n = 0;
    for (const THART_OstGenericParamItem &p : FParamTable)
        n += p.Checked ? 1 : 0;
    return n;
}

void THART_OstGeneric::ClearParamTableChecked()
{
    for (THART_OstGenericParamItem &p : FParamTable)
        p.Checked = false;
}

uint8_t THART_OstGeneric::GetFirstCheckedParam() const
{
    for (int i = 0; i < hartost::ParamCount; ++i)
        if (FParamTable[size_t(i)].Checked)
            return uint8_t(i);
    return hartbatch::IndexDone;
}

uint8_t THART_OstGeneric::GetNextCheckedParam(uint8_t lastindex) const
{
    // The sum is computed as int, so a lastindex of 255 gives 256 and ends the search instead of
    // wrapping round to parameter 0.
    for (int i = lastindex + 1; i < hartost::ParamCount; ++i)
        if (FParamTable[size_t(i)].Checked)
            return uint8_t(i);
    return hartbatch::IndexDone;
}

// --- remote modes and status ---

TRemoteModeEnTypes THART_OstGeneric::GetSupportedRemoteModes() const
{
    return {tRemMEnT_NormalMode, tRemMEnT_FactCalMode};
}

TRemoteModeEnType THART_OstGeneric::GetCheckedParamsRemoteMode() const
{
    // Searching from the top lets parameters 84 to 87 decide before 50 to 59: with 52 and 85 both
    // checked, the result is tRemMEnT_SensAndDiagMode.
    for (int i = hartost::ParamCount - 1; i >= 0; --i) {
        if (!FParamTable[size_t(i)].Checked)
            continue;
        if (i >= 84 && i <= 87)
            return tRemMEnT_SensAndDiagMode;
        if (i >= 50 && i <= 59)
            return tRemMEnT_FactCalMode;
    }
    return tRemMEnT_NormalMode;
}

bool THART_OstGeneric::DeviceIsLocked() const { return StatusBit(hartost::stUserPassword); }
bool THART_OstGeneric::DeviceIsCalMode() const { return StatusBit(hartost::stCalibrationMode); }
bool THART_OstGeneric::DeviceIsDiagMode() const { return StatusBit(hartost::stDiagMode); }

// --- sensor table, factory reset ---

THART_OstGenSENSItem THART_OstGeneric::GetSensorCalibItem(uint8_t index, uint8_t &total) const
{
    // The total is filled in even if the index is out of range and a default item is returned.
    total = FSensorTable.Total;
    return index < hartost::SensorPointCount ? FSensorTable.Items[index] : THART_OstGenSENSItem{};
}

void THART_OstGeneric::SetSensorCalibItem(uint8_t index, float uncal, float output)
{
    if (index >= 8)
        return;
    FSensorTable.Items[index].UnCal = uncal;
    FSensorTable.Items[index].Output = output;
}

uint8_t THART_OstGeneric::GetFactoryResetState() const
{
    return FFactoryReset_SecurityLevel == -1 ? 255 : uint8_t(FFactoryReset_SecurityLevel & 0xFF);
}

// --- the active VM table ---

TVMTableItems_V3 *THART_OstGeneric::V3Table() const
{
    return FNewVMTTable->VMTable();
}

void THART_OstGeneric::SetVMTTableMaxSize(int32_t Value)
{
    if (FVMTNewTableModeOn)
        V3Table()->SetTableMaxSize(Value);
    else
        FVMTTable->SetTableMaxSize(Value);
}

void THART_OstGeneric::SetActiveVMTSize(int32_t aSize)
{
    if (FVMTNewTableModeOn)
        V3Table()->SetTableSize(aSize);
    else
        FVMTTable->SetTableSize(aSize);
}

void THART_OstGeneric::ActiveVMTDelEmptyItems()
{
    if (FVMTNewTableModeOn)
        V3Table()->DelEmptyItems();
    else
        FVMTTable->DelEmptyItems();
}

int32_t THART_OstGeneric::ActiveVMTSize() const
{
    // The two tables report their size through different calls, which this method hides from the
    // callers.
    return FVMTNewTableModeOn ? V3Table()->Count() : FVMTTable->GetTableSize();
}

bool THART_OstGeneric::ActiveVMTIsFull() const
{
    return FVMTNewTableModeOn ? V3Table()->TableIsFull() : FVMTTable->TableIsFull();
}

// Reads a pair from whichever table is active. At a position without an item it returns false and
// leaves both output values untouched, so the result has to be checked first.
bool THART_OstGeneric::ActiveVMTPair(int32_t aPosition, float &aInput, float &aOutput) const
{
    if (FVMTNewTableModeOn) {
        const TVMTableItem_V3 *item = V3Table()->GetItem(aPosition);
        if (!item)
            return false;
        aInput = float(item->InputValue());
        aOutput = float(item->OutputValue());
        return true;
    }
    const TVMTItem *item = FVMTTable->GetItem(aPosition);
    if (!item)
        return false;
    aInput = item->InputValue();
    aOutput = item->OutputValue();
    return true;
}

// --- names ---

QString THART_OstGeneric::NumberedName(const QString &aPattern, int aFirst, int aSecond)
{
    // Pads to two digits: index 7 becomes P07, and 20 with 5 becomes 20/05. A negative second
    // number means the pattern has a single place to fill.
    QString s = aPattern.arg(aFirst, 2, 10, QLatin1Char('0'));
    return aSecond < 0 ? s : s.arg(aSecond, 2, 10, QLatin1Char('0'));
}

QString THART_OstGeneric::GetCommandNameStr(uint8_t command_code) const
{
    switch (command_code) {
    case 128: return tr("Read device variable (VOL)");
    case 129: return tr("Read device variable (Flow)");
    case 130:
        switch (FRemoteModeIndex) {
        case hartost::rmExit:
            // The exit text depends on the mode being left, so the previous mode index is needed
            // here as well as the present one.
            return FRemoteModeIndexLast == hartost::rmFactoryCalibration
                           || FRemoteModeIndexLast == hartost::rmSensorCalibration
                       ? tr("Exit remote calibration mode...")
                       : tr("Exit remote programming mode...");
        case hartost::rmEnterRemote: return tr("Enter remote programming mode...");
        case hartost::rmCancel: return tr("Exit remote programming mode...");
        case hartost::rmFactoryCalibration:
        case hartost::rmSensorCalibration: return tr("Enter remote calibration mode...");
        default: return tr("Enter/Exit remote programming mode");
        }
    case 131: return NumberedName(tr("Read Parameter (P%1)"), FLastRDWRIndex);
    case 132: return NumberedName(tr("Write Parameter (P%1)"), FLastRDWRIndex);
    case 133:
        // The read of pair 0 also brings the table size, so a count shown before that could belong
        // to an older table.
        if (FLastRDWRIndex == 0)
            return tr("Read single data pair from VM table, read table size...");
        return NumberedName(tr("Read single data pair from VM table (%1/%2)"), ActiveVMTSize(), FLastRDWRIndex);
    case 134:
        // An index above the table size is the closing item: with 20 pairs, index 21 gets this
        // text, while 20 still counts as a pair.
        if (ActiveVMTSize() < FLastRDWRIndex)
            return tr("Write single data pair to VM table (Closing item)");
        return NumberedName(tr("Write single data pair to VM table (%1/%2)"), ActiveVMTSize(), FLastRDWRIndex);
    case 135: return tr("Load default...");
    case 137: return tr("Clear TOT1");
    case 138: return tr("Clear TOT2");
    case 139: return tr("Set password");
    case 140: return tr("Write Device ID number");
    case 141: return tr("Read Device Variables");
    case 142: return tr("Read Extended Device Info");
    case 149: return tr("Read process value, optimized for FLOW, TOTs in LONG !!!");
    case 150:
        // Sensor points are counted from 0 in the request, so 1 is added for display.
        return NumberedName(tr("Read Sensor Calibration Table (%1/%2)"), FSensorTable.Total, FLastRDWRIndex + 1);
    case 151:
        return NumberedName(tr("Write Sensor Calibration Table (%1/%2)"), FSensorTable.Total, FLastRDWRIndex + 1);
    case 152: return tr("Delete Sensor Calibration Table Item");
    case 153: return tr("Clear Sensor Info");
    case 154: return tr("Read/Write PWM Calibration");
    case 160: return tr("OPEN/CLOSE Logger");
    case 161: return tr("Read Logger Status");
    case 162: return tr("Clear All Logger record");
    case 163: return tr("Move Record pointer");
    case 164: return tr("Read Current Record");
    case 165: return tr("Read RTC");
    case 166: return tr("Write RTC");
    case 169: return tr("read J.K fldata struct (debug only)");
    case 170: return tr("Set HW parameter");
    // Returns an empty name on purpose of this case alone; other numbers not listed fall through
    // to the generic names.
    case 171: return QString();
    case 181: return tr("Write Current Test Value (Remote mode only)");
    case 182: return tr("Write HART Test Signal");
    case 183: return tr("Relay test");
    case 184: return tr("Gain test");
    case 190: return tr("Write Security PSW");
    case 191: return tr("Perform a Factory Reset");
    default: return THART_Generic::GetCommandNameStr(command_code);
    }
}
