/*
 * Builds the requests and batches that echo transmitters share and parses their replies: totaliser
 * clearing, test commands, simulation and the factory calibration. The Prepare methods clear the
 * batch list and queue steps as lambdas, which run later and read their values from the parameter
 * table at that time. Replies come back through the parsers registered by command number, which
 * check the length, store the status and the values and then notify. Calibration work is passed to
 * FCal, which exists only once CreateCalOperation has run.
 */
#include "HARTOstEchoDeviceCommands.h"

#include "EchoMapInfoParamItems.h"
#include "OstReplyReader.h"
#include "PollingParameterHolder.h"

#include <array>
#include <cmath>

namespace {
constexpr int TestBlockBytes = 38;
// Just the error and status words, with no data behind them.
constexpr int RelayTestBytes = 4;

struct TInfoRow
{
    int32_t Param;
    int32_t Group;
    const char *Caption; // nullptr: the gain, captioned by the model
    uint16_t Security;
};

// Marks the text for translation without translating it, as the table is built before a translator
// can be installed. The tr() call in Add700EchoInfoParams does the lookup, so the context here
// must stay the class name.
#define INFO_TR(text) QT_TRANSLATE_NOOP("THART_OstEchoDeviceCommands", text)
constexpr uint16_t User = THART_OstEchoDeviceCommands::InfoSecurityUser;
constexpr uint16_t Factory = THART_OstEchoDeviceCommands::InfoSecurityFactory;
// The rows are added in this order. If one is removed without lowering the 16, a zeroed row
// remains, which would be added as parameter 0 with the gain's caption.
const std::array<TInfoRow, 16> Info700Rows{{
    {67, 2, INFO_TR("Threshold min. value"), User},
    {68, 2, INFO_TR("Threshold max. value"), User},
    {64, 2, INFO_TR("Actual temperature"), User},
    {98, 1, INFO_TR("HW code"), User},
    {3, 1, INFO_TR("Compensations"), User},
    {7, 1, INFO_TR("Manual temperature compensation value"), User},
    {THART_OstEchoDeviceCommands::ParInfoGain, 2, nullptr, User},
    {50, 1, INFO_TR("Current generator 4mA cal"), Factory},
    {51, 1, INFO_TR("Current generator 20mA cal"), Factory},
    {52, 1, INFO_TR("Temp. offset"), Factory},
    {53, 1, INFO_TR("Temp. span"), Factory},
    {54, 1, INFO_TR("Dist. offset"), Factory},
    {55, 1, INFO_TR("Sensor nominal frequency"), Factory},
    {56, 1, INFO_TR("Temperatures used at P55"), Factory},
    {57, 1, INFO_TR("Temperature coefficient at sensor nominal frequency"), Factory},
    {58, 1, INFO_TR("Shooting energy settings"), Factory},
}};
#undef INFO_TR

// Base items switched used; the rest of the base list is off.
constexpr std::array<int32_t, 13> Used700BaseInfoParams{4, 5, 6, 10, 11, 31, 34, 70, 71, 72, 73, 74, 75};
constexpr int ThresholdItemPosition = 5; // "Treshold", number 29 in the base list
constexpr int32_t ThresholdParam = 34;
} // namespace

void THART_OstEchoDeviceCommands::Add700EchoInfoParams(TEchoMapInfoParamItems *aInfo, const QString &aGainCaption)
{
    // Must precede the loop over the used parameters: 34 is among them and is looked up by number,
    // which this item has only from here on.
    if (TEchoMapInfoParamItem *threshold = aInfo->GetItem(ThresholdItemPosition))
        threshold->SetItemNumberID(ThresholdParam);
    // Everything off first, then the chosen base items on. The rows added after this are passed as
    // used, so they must not come before it.
    aInfo->SetAllUsedOnState(false);
    for (int32_t param : Used700BaseInfoParams)
        aInfo->SetUsedOnState(param, true);
    for (const TInfoRow &row : Info700Rows)
        aInfo->AddNew(row.Param, pdst_NotSegmented, true, nullptr, row.Caption ? tr(row.Caption) : aGainCaption,
                      row.Group, row.Security);
}

void THART_OstEchoDeviceCommands::SetUpEchoPollingParameters()
{
    SetEnabledReadPollingParametersAtPolling(true);
    TPollingParamItems *polling = PollingParameterHolder()->PollingParameterTable();
    polling->BeginUpdate();
    // Emptied first, so that a second call again gives two rows and not four.
    polling->Clear();
    polling->AddNewItem(72, tr("Amplitude of the echo in the measuring window"), 0, 0, QStringLiteral("dB"), -1);
    polling->AddNewItem(77, tr("TOT1 volume flow totaliser"), 0, 0, QString(), -1);
    polling->UplDwnlCheckedAll();
    polling->UnCheckedAll();
    polling->EndUpdate();
}

void THART_OstEchoDeviceCommands::RegisterMakerReplyParsers()
{
    // The base class registers its own parsers first. Commands 148, 182 and 183 are not included;
    // RegisterTestCommandParsers has to be called for them.
    THART_OstGenWithRWTableCmds::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(137, [this] { return Process_CLEAR_TOT1(); });
    RegisterMakerReplyParser(180, [this] { return Process_Simulation180(); });
}

void THART_OstEchoDeviceCommands::RegisterTestCommandParsers()
{
    RegisterMakerReplyParser(148, [this] { return StoreESIntoBlock(TestBlockBytes); });
    // Any reply to 182 is accepted: no length is checked and no status stored, there is only the
    // notification.
    RegisterMakerReplyParser(182, [this] {
        DoOnChange();
        return true;
    });
    RegisterMakerReplyParser(183, [this] { return StoreESIntoBlock(RelayTestBytes); });
}

// --- totaliser ---

void THART_OstEchoDeviceCommands::PrepareTOT1ClearBatch()
{
    ClearBatchList();
    FLastRDWRIndex = 0;
    // The clear command has to stand between entering and leaving remote mode.
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return ClearTOT1(); });
    AddBatchItem([this] { return ExitRemote(); });
}

bool THART_OstEchoDeviceCommands::Process_CLEAR_TOT1()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // The reply starts with four bytes of error and status words. A shorter one is refused before
    // anything changes.
    const auto es = r.U32(0);
    if (!es)
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    DoOnChange();
    return true;
}

// Stores the status from a reply of at least aMinData bytes. Command 148 needs 38, so 37 are
// refused with the old status kept, although the status words themselves could be read.
bool THART_OstEchoDeviceCommands::StoreESIntoBlock(int aMinData)
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    if (!es || !r.Has(0, aMinData))
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    // With no block, or one of another class, the cast gives null; the status is then kept in
    // FErrStat only, and listeners are still notified.
    if (auto *block = dynamic_cast<THART_OstGenericMeasBlock *>(FMeasBlock)) {
        block->BeginUpdate();
        block->SetES(FErrStat);
        block->EndUpdate();
    }
    DoOnChange();
    return true;
}

// --- test commands ---

bool THART_OstEchoDeviceCommands::WriteHARTTestSignalMode(uint8_t aMode)
{
    if (!BeginLongRequest(182))
        return false;
    Put8bit(aMode);
    return EndRequest(true);
}

// Sends the request at once. It also serves as a step of the calibration operation, see
// CreateCalOperation.
bool THART_OstEchoDeviceCommands::WriteRelayTestMode(uint8_t aModeState)
{
    if (!BeginLongRequest(183))
        return false;
    Put8bit(aModeState);
    return EndRequest(true);
}

// --- simulation ---

std::vector<uint8_t> THART_OstEchoDeviceCommands::SimulationWordParams() const
{
    if (SimulationHasOverallTime())
        return {ParSimMode, ParSimCycleTime, ParSimOverallTime};
    return {ParSimMode, ParSimCycleTime};
}

void THART_OstEchoDeviceCommands::CheckOnSimulationParameters()
{
    const uint8_t last = SimulationHasOverallTime() ? ParSimOverallTime : ParSimUpperTrip;
    // Walks a closed range of indices, so it relies on mode, cycle time, lower trip, upper trip
    // and overall time being numbered consecutively in this order.
    for (uint8_t p = ParSimMode; p <= last; ++p)
        SetParamChecked(p, true);
}

bool THART_OstEchoDeviceCommands::PrepareReadSimulationParameters()
{
    ClearParamTableChecked();
    CheckOnSimulationParameters();
    PrepareParamReadBatch();
    return true;
}

std::optional<uint16_t> THART_OstEchoDeviceCommands::ParamAsU16(uint8_t aIndex) const
{
    const double v = FParamTable[aIndex].Value;
    // The limits apply before truncation: 12.9 gives 12 and 65535 passes, but 65535.5 and -0.5 are
    // refused. NaN and infinity have to be ruled out before the cast.
    if (!std::isfinite(v) || v < 0 || v > 65535)
        return std::nullopt;
    return uint16_t(v);
}

// A mode other than 0 puts the arguments into the parameter table, from which WrSimulationCmd180
// takes them when the batch gets there. Mode 0 leaves the simulation: the other arguments are
// ignored and the stored values are sent along.
bool THART_OstEchoDeviceCommands::PrepareEnterExitSimulationMode(uint16_t aSimModeP84, uint16_t aSimCycleTimeP85,
                                                                 float aSimLowerTripPointValueP86,
                                                                 float aSimUpperTripPointValueP87,
                                                                 uint16_t aSimOverAllTimeValueP88)
{
    // Cleared before the check, so a refusal leaves an empty batch and not the previous one.
    ClearBatchList();
    // Leaving keeps the stored values, which then travel: one without a 16-bit form
    // would stop the batch inside remote mode, so nothing is built.
    if (aSimModeP84 == 0)
        for (uint8_t p : SimulationWordParams())
            if (p != ParSimMode && !ParamAsU16(p))
                return false;
    // Set only after the check above, so a refused exit does not change the stored mode.
    SetParam(ParSimMode, aSimModeP84);
    if (aSimModeP84 != 0) {
        SetParam(ParSimCycleTime, aSimCycleTimeP85);
        SetParam(ParSimLowerTrip, aSimLowerTripPointValueP86);
        SetParam(ParSimUpperTrip, aSimUpperTripPointValueP87);
        if (SimulationHasOverallTime())
            SetParam(ParSimOverallTime, aSimOverAllTimeValueP88);
    }
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WrSimulationCmd180(); });
    AddBatchItem([this] { return ExitRemote(); });
    AddBatchTo_GetDeviceStatusBatch();
    return !IsBatchListEmpty();
}

bool THART_OstEchoDeviceCommands::WrSimulationCmd180()
{
    // Checked again at sending time, since the table may have changed after the batch was built
    // and a new mode is not checked there at all.
    for (uint8_t p : SimulationWordParams())
        if (!ParamAsU16(p))
            return QueryRefused(tr("Simulation mode, cycle time or overall time out of range (0..65535)!"));
    if (!BeginLongRequest(180))
        return false;
    // The order on the wire is mode, cycle time, lower trip, upper trip and, where the model has
    // it, overall time: 12 or 14 bytes of data.
    Put16bit(*ParamAsU16(ParSimMode));
    Put16bit(*ParamAsU16(ParSimCycleTime));
    PutFloat(float(FParamTable[ParSimLowerTrip].Value));
    PutFloat(float(FParamTable[ParSimUpperTrip].Value));
    if (SimulationHasOverallTime())
        Put16bit(*ParamAsU16(ParSimOverallTime));
    return EndRequest(true);
}

bool THART_OstEchoDeviceCommands::Process_Simulation180()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    // The reply repeats the request's fields behind the four status bytes, which puts them at 4,
    // 6, 8, 12 and 16.
    const auto mode = r.U16(4);
    const auto cycle = r.U16(6);
    const auto lower = r.Float(8);
    const auto upper = r.Float(12);
    if (!es || !mode || !cycle || !lower || !upper || !r.Has(0, 17))
        return false;
    std::optional<uint16_t> overall;
    // A model with an overall time needs two more bytes, 18 in all. Every field is decoded before
    // the first one is stored, so a short reply leaves the table as it was.
    if (SimulationHasOverallTime()) {
        overall = r.U16(16);
        if (!overall)
            return false;
    }
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    SetParam(ParSimMode, *mode);
    SetParam(ParSimCycleTime, *cycle);
    SetParam(ParSimLowerTrip, *lower);
    SetParam(ParSimUpperTrip, *upper);
    if (overall)
        SetParam(ParSimOverallTime, *overall);
    DoOnChange();
    return true;
}

// --- factory calibration operation ---

namespace {
constexpr int CalPairInbound = 19;
} // namespace

THART_OstEchoDeviceCommands::~THART_OstEchoDeviceCommands() = default;

// Creates the calibration operation and gives it the requests it sends as callbacks. Until this
// has run, the calibration setters below do nothing and the Prepare methods that need FCal return
// false.
void THART_OstEchoDeviceCommands::CreateCalOperation()
{
    FCal = std::make_unique<TEchoCalOperation>(
        *this, TEchoCalSteps{[this] { return ReadDistanceTestBlock(); },
                             [this](uint8_t aPair) {
                                 // IndexDone is not a pair to ask for; it means the list is
                                 // finished, so no request goes out.
                                 return aPair == hartbatch::IndexDone ? NothingToSend() : RdEchoListPairCmd136(aPair);
                             },
                             [this](uint8_t aMode) { return WriteRelayTestMode(aMode); }});
}

bool THART_OstEchoDeviceCommands::Process_RdEchoListPairCmd136()
{
    if (DeviceCalUzemModOn()) {
        // The length is checked here because TakePairReply gets a bare pointer and no count.
        if (!MakerReplyHas(CalPairInbound))
            return false;
        FCal->TakePairReply(ReplyData());
        // The calibration form polls the list: a new header leaves the echoes it shows
        // until their pairs come, not valid rather than zero.
        return StoreEchoListPair(TEchoListPairZero::MarkNotValid);
    }
    return THART_OstGenWithRWTableCmds::Process_RdEchoListPairCmd136();
}

void THART_OstEchoDeviceCommands::SetDeviceCalUzemMod(bool aValue)
{
    // Without an operation the value is dropped, not kept for later. This holds for the other
    // setters that pass on to FCal as well.
    if (FCal)
        FCal->SetDeviceCalUzemMod(aValue);
}

void THART_OstEchoDeviceCommands::SetEnabledCmd003ReadAtPolling(bool aValue)
{
    if (FCal)
        FCal->SetEnabledCmd003ReadAtPolling(aValue);
}

void THART_OstEchoDeviceCommands::SetEnabledParamWriteAtPolling(bool aValue)
{
    if (FCal)
        FCal->SetEnabledParamWriteAtPolling(aValue);
}

void THART_OstEchoDeviceCommands::SetEnabledUseCmd040AtFixCurrentMode(bool aValue)
{
    if (FCal)
        FCal->SetEnabledUseCmd040AtFixCurrentMode(aValue);
}

void THART_OstEchoDeviceCommands::SetEnabledLoadDefaultAtEnterCalMode(bool aValue)
{
    if (FCal)
        FCal->SetEnabledLoadDefaultAtEnterCalMode(aValue);
}

void THART_OstEchoDeviceCommands::SetEnabledEnterFactCalModeAtDevMeasPolling(bool aValue)
{
    if (FCal)
        FCal->SetEnabledEnterFactCalModeAtDevMeasPolling(aValue);
}

void THART_OstEchoDeviceCommands::SetEnabledReadEchomapAtPolling(bool aEnabled, int32_t aReadIndexEndValue)
{
    if (FCal)
        FCal->SetEnabledReadEchomapAtPolling(aEnabled, aReadIndexEndValue);
}

bool THART_OstEchoDeviceCommands::PrepareRelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd,
                                                       bool aExitWithSave)
{
    // The previous batch is discarded even when there is no operation and the call returns false.
    ClearBatchList();
    if (!FCal)
        return false;
    FCal->AddBatchTo_RelayTestMode(aModeState, aExitCalModeAfterEnd, aExitWithSave);
    return true;
}

bool THART_OstEchoDeviceCommands::PrepareEnterFixCurrentMode(float aFixCurrentValue)
{
    ClearBatchList();
    if (!FCal)
        return false;
    FCal->AddBatchTo_FixCurrentMode(aFixCurrentValue);
    return true;
}

void THART_OstEchoDeviceCommands::PrepareExitFactoryCalModeWithCancel()
{
    ClearBatchList();
    // The device status is read before and after the cancel. FCal is not needed for this batch.
    AddBatchTo_GetDeviceStatusBatch();
    AddBatchItem([this] { return CancelRemote(); });
    AddBatchTo_GetDeviceStatusBatch();
}

namespace {
// The parameters of the calibration read.
constexpr std::initializer_list<uint8_t> CalReadParams{0,  1,  2,  4,  50, 51, 52, 53, 54, 55, 56, 57, 58,
                                                       60, 61, 62, 63, 64, 65, 66, 79, 80, 81, 95, 96, 98};
} // namespace

void THART_OstEchoDeviceCommands::PrepareCalParamReadAndSettingsReadBatch()
{
    ClearBatchList();
    // Drops earlier marks, so the read covers the calibration list alone. The marks it sets stay
    // in the table afterwards.
    ClearParamTableChecked();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddToBatch_CalParamReadAndSettingsReadBatch();
}

// Appends to the current batch and clears nothing: parameters already marked by the caller are
// read together with the calibration list.
void THART_OstEchoDeviceCommands::AddToBatch_CalParamReadAndSettingsReadBatch()
{
    for (uint8_t p : CalReadParams)
        SetParamChecked(p, true);
    AddBatchTo_ParamsRDBatch();
    AddBatchItem([this] { return RdMessage(); });
    AddBatchItem([this] { return RdTagDescDate(); });
    AddBatchItem([this] { return ReadLongTag(); });
}

// Writes the parameters marked in the table and then reads the same ones back. The marks are the
// caller's input, so unlike its neighbours this method does not clear them.
void THART_OstEchoDeviceCommands::PrepareCalParamWriteBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return EnterFactCalMode(); });
    // Sends nothing itself: it picks the first marked parameter, from which the next item goes on
    // through NextParamIndexForBatch, one write for each mark.
    AddBatchItem({}, {}, [this] { return FirstCheckedParamWRControl(); });
    AddBatchItem([this] { return WrParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
    // The write pass has moved the index on, so it must be set to the first marked parameter again
    // before reading back.
    AddBatchItem({}, {}, [this] { return FirstCheckedParamRDControl(); });
    AddBatchItem([this] { return RdParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
}

void THART_OstEchoDeviceCommands::PrepareCalParamDefaultParameterToltesBatch()
{
    ClearBatchList();
    ClearParamTableChecked();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    // Calibration mode is entered before the defaults are loaded. The batch queues no step to
    // leave it, so that is up to the caller.
    AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem([this] { return LdDefault(1); });
}
