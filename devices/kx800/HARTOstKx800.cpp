/*
 * Queues the Kx800 engines' requests as batch steps and takes their replies back into the engine.
 * A Prepare method fills the batch list, each step builds its request when its turn comes, and the
 * parser registered for the command number checks and stores the answer. The KV800's simulation
 * and firmware version both go through FParamTable: a value has to be in the table before the step
 * that reads it runs. Steps that write to the device stand between an enter remote and an exit
 * remote.
 */
#include "HARTOstKx800.h"

#include "DevIdentDataHolder.h"
#include "HARTOstKx800MBlock.h"
#include "OstReplyReader.h"
#include "PollingParameterHolder.h"

#include <cmath>
#include <limits>

namespace {

// The polling parameters of the KV800 and KR800.
constexpr int EchoAmplitudeParam = 72;
constexpr int TOT1Param = 77;

// Data bytes of the replies after response code and status.
constexpr int ClearTOT1ReplyBytes = 4;
constexpr int SimulationReplyBytes = 16;

} // namespace

THART_OstKx800::THART_OstKx800(QObject *AOwner) : THART_OstGenWithEchoMap(AOwner) {}

// The type and the polling choice come from virtual methods, which a base class constructor could
// not yet reach in the member's override; hence this work is done here and not in the constructor.
void THART_OstKx800::AfterConstruction()
{
    THART_OstGenWithEchoMap::AfterConstruction();
    // Type 0 is the shared base without a member: its identification, P00 setting and polling
    // table stay as the inherited call left them.
    if (DeviceTypeID() == 0)
        return;
    FDeviceIdentificationData->SetTypeID(DeviceTypeID());
    // P00 goes alone, between its own enter and exit remote, ahead of the others.
    FP00NumberID = 0;
    if (!ReadsPollingParameters())
        return;
    FEnabledReadPollingParametersAtPolling = true;
    TPollingParamItems *items = PollingParameterHolder()->PollingParameterTable();
    items->BeginUpdate();
    // Emptied first, so that the table ends up with P72 and P77 alone, whatever the inherited
    // construction put there.
    items->Clear();
    items->AddNewItem(EchoAmplitudeParam, tr("Amplitude of the echo in the measuring window"), 0, 0,
                      QStringLiteral("dB"), -1);
    items->AddNewItem(TOT1Param, tr("TOT1 volume flow totaliser"), 0, 0, QString(), -1);
    items->UplDwnlCheckedAll();
    items->UnCheckedAll();
    items->EndUpdate();
}

void THART_OstKx800::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstKx800MeasBlock>(this); }

THART_OstKx800MeasBlock *THART_OstKx800::GetMeasBlock() const
{
    // The cast is unchecked: each AllocMeasBlock override has to store a block derived from
    // THART_OstKx800MeasBlock, or callers get a wrong pointer.
    return static_cast<THART_OstKx800MeasBlock *>(FMeasBlock);
}

void THART_OstKx800::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchTo_HwCodeRead();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return RdDevVar_Flow(); });
    if (ReadsPollingParameters())
        AddBatchTo_ReadPollingParametersIfEnabledRead();
}

bool THART_OstKx800::DeviceIsLocked() const
{
    return UserPSWIsPresent() && (DeviceIsUserLocked() || DeviceIsFactLocked());
}

void THART_OstKx800::RegisterMakerReplyParsers()
{
    THART_OstGenWithEchoMap::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(137, [this] { return Process_CLEAR_TOT1(); });
}

bool THART_OstKx800::ClearTOT1() { return BuildLongRequest(137); }

bool THART_OstKx800::Process_CLEAR_TOT1()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    // The length is tested before the status is stored, so a reply with fewer than four data bytes
    // leaves the engine's state alone.
    if (!r.Has(0, ClearTOT1ReplyBytes))
        return false;
    return StoreESReply(0);
}

void THART_OstKx800::PrepareTOT1ClearBatch()
{
    ClearBatchList();
    FLastRDWRIndex = 0;
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return ClearTOT1(); });
    AddBatchItem([this] { return ExitRemote(); });
}

// --- members ---

void THART_OstKL800::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstKL800MeasBlock>(this); }
void THART_OstKM800::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstKM800MeasBlock>(this); }
void THART_OstKR800::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstKR800MeasBlock>(this); }
void THART_OstKV800::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstKV800MeasBlock>(this); }

// --- KV800: simulation ---

QString THART_OstKV800::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == 180)
        return tr("Enter/Exit device simulation mode");
    return THART_OstKx800::GetCommandNameStr(command_code);
}

void THART_OstKV800::RegisterMakerReplyParsers()
{
    THART_OstKx800::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(180, [this] { return Process_SIMULATION_CMD180(); });
}

bool THART_OstKV800::Process_SIMULATION_CMD180()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    // The first four data bytes are passed over. Mode and cycle time take two bytes each from 4
    // and 6, the trip points four each from 8 and 12, which ends at 16, the least length accepted.
    const auto mode = r.U16(4);
    const auto cycle = r.U16(6);
    const auto lower = r.Float(8);
    const auto upper = r.Float(12);
    // All four fields must be there before the first is stored, so a short reply cannot leave the
    // table with a mix of old and new simulation values.
    if (!r.Has(0, SimulationReplyBytes) || !mode || !cycle || !lower || !upper)
        return false;
    FErrStat = ReplyES(ReplyData());
    SetParam(SimModeParam, *mode);
    SetParam(SimCycleTimeParam, *cycle);
    SetParam(SimLowerTripPointParam, *lower);
    SetParam(SimUpperTripPointParam, *upper);
    DoOnChange();
    return true;
}

void THART_OstKV800::CheckOnSimulationParameters()
{
    // The loop relies on the four parameter numbers being consecutive, 84 to 87; renumbering one
    // of them would check the wrong rows.
    for (uint8_t p = SimModeParam; p <= SimUpperTripPointParam; ++p)
        SetParamChecked(p, true);
}

bool THART_OstKV800::PrepareReadSimulationParameters()
{
    // Earlier checks are dropped first, as the read batch is meant to cover the four simulation
    // parameters and nothing else.
    ClearParamTableChecked();
    CheckOnSimulationParameters();
    PrepareParamReadBatch();
    return true;
}

bool THART_OstKV800::SimulationValuesOf(double aMode, double aCycleTime, double aLower, double aUpper,
                                        TSimulationValues &aValues)
{
    // Mode and cycle time travel as 16-bit whole numbers (a fraction is cut), the trip
    // points as singles; anything else cannot be sent.
    constexpr double U16Max = std::numeric_limits<uint16_t>::max();
    constexpr double FloatMax = std::numeric_limits<float>::max();
    // The conditions are written as negated ranges because NaN fails every comparison and is thus
    // refused too. They also have to precede the casts: converting a double outside the 16-bit
    // range is undefined. A cycle time of 12.9 goes out as 12, while 65536 or -1 is refused.
    if (!(aMode >= 0 && aMode <= U16Max) || !(aCycleTime >= 0 && aCycleTime <= U16Max))
        return false;
    if (!(std::abs(aLower) <= FloatMax) || !(std::abs(aUpper) <= FloatMax))
        return false;
    aValues = {uint16_t(aMode), uint16_t(aCycleTime), float(aLower), float(aUpper)};
    return true;
}

bool THART_OstKV800::WrSimulationCmd180(uint16_t aMode, uint16_t aCycleTime, float aLower, float aUpper)
{
    if (!BeginLongRequest(180))
        return false;
    // The order is the command's layout: two 16-bit numbers and two singles, 12 data bytes in all.
    Put16bit(aMode);
    Put16bit(aCycleTime);
    PutFloat(aLower);
    PutFloat(aUpper);
    return EndRequest(true);
}

bool THART_OstKV800::WrSimulationParamsCmd180()
{
    TSimulationValues v;
    // The table is read when this step runs, not when the batch is prepared, so a change to P84 to
    // P87 in between is what gets sent.
    if (!SimulationValuesOf(FParamTable[SimModeParam].Value, FParamTable[SimCycleTimeParam].Value,
                            FParamTable[SimLowerTripPointParam].Value, FParamTable[SimUpperTripPointParam].Value, v))
        return QueryRefused(tr("The simulation parameters P84 to P87 cannot be sent!"));
    return WrSimulationCmd180(v.Mode, v.CycleTime, v.Lower, v.Upper);
}

bool THART_OstKV800::PrepareEnterExitSimulationMode(uint16_t aSimModeP84, uint16_t aSimCycleTimeP85,
                                                    float aSimLowerTripPointValueP86, float aSimUpperTripPointValueP87)
{
    // Emptied ahead of the check, so that a refusal also leaves no earlier batch behind to be run
    // by mistake.
    ClearBatchList();
    // Exiting sends the held P85..P87 as they are.
    const bool entering = aSimModeP84 != 0;
    // On exit the arguments for P85 to P87 are ignored, so the zeros from
    // PrepareExitSimulationMode never reach the table or the device. When entering, the 16-bit
    // arguments always fit and just a trip point can be refused; on exit a held value can be.
    const double cycle = entering ? aSimCycleTimeP85 : FParamTable[SimCycleTimeParam].Value;
    const double lower = entering ? aSimLowerTripPointValueP86 : FParamTable[SimLowerTripPointParam].Value;
    const double upper = entering ? aSimUpperTripPointValueP87 : FParamTable[SimUpperTripPointParam].Value;
    // Checked here too: a refusal only at the request would leave the device in remote mode.
    TSimulationValues v;
    if (!SimulationValuesOf(aSimModeP84, cycle, lower, upper, v))
        return false;
    // Storing comes before queuing because WrSimulationParamsCmd180 takes no arguments and finds
    // its values in the table.
    SetParam(SimModeParam, aSimModeP84);
    if (entering) {
        SetParam(SimCycleTimeParam, aSimCycleTimeP85);
        SetParam(SimLowerTripPointParam, aSimLowerTripPointValueP86);
        SetParam(SimUpperTripPointParam, aSimUpperTripPointValueP87);
    }
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WrSimulationParamsCmd180(); });
    AddBatchItem([this] { return ExitRemote(); });
    AddBatchTo_GetDeviceStatusBatch();
    return !IsBatchListEmpty();
}

void THART_OstKV800::AddBatchTo_GetInfosAfterParamRDBatch()
{
    THART_OstKx800::AddBatchTo_GetInfosAfterParamRDBatch();
    if (SimulationIsActive())
        CheckOnSimulationParameters();
}

// --- KV800: firmware version ---

void THART_OstKV800::PrepareIdentBatch()
{
    THART_OstKx800::PrepareIdentBatch();
    AddBatchTo_RdFwVersionReadBatch();
}

void THART_OstKV800::AddBatchTo_RdFwVersionReadBatch()
{
    // Once the flag is set, this check answers bcSkipNext to pass over the P97 read, which
    // therefore has to stay directly behind it. Decoding still follows and works from the P97 held
    // in the table.
    AddBatchItem({}, {}, [this] { return CheckSimModePossibleUseTested(); });
    AddBatchItem([this] { return RdFwVersionParam(); });
    AddBatchItem({}, {}, [this] { return DecodeFwVersionFromP97(); });
    AddBatchItem({}, {}, [this] { return SetSimModePossibleUseTested(); });
}

uint8_t THART_OstKV800::CheckSimModePossibleUseTested() const
{
    return FSimModePossibleUseTested ? hartbatch::bcSkipNext : hartbatch::bcNext;
}

uint8_t THART_OstKV800::SetSimModePossibleUseTested()
{
    // Nothing sets the flag back, so later identification batches of the same engine do without
    // the read.
    FSimModePossibleUseTested = true;
    return hartbatch::bcNext;
}

uint8_t THART_OstKV800::DecodeFwVersionFromP97()
{
    const THART_OstGenericParamItem &p97 = FParamTable[FwVersionParam];
    // Negated so that NaN is turned away as well; the cast below is undefined for a value outside
    // the 32-bit range.
    if (!(p97.Value >= 0 && p97.Value <= double(std::numeric_limits<uint32_t>::max())))
        return hartbatch::bcNext;
    const uint32_t code = uint32_t(p97.Value);
    // Works on a copy that is written back at the end, so fields not decoded here keep their
    // values.
    TDevInfoDevStaticControllersFwVersionsType info = FDeviceIdentificationData->DevFwInfo();
    TDevInfoFwVersionType &main = info.MainCFwVer;
    if (p97.Attrib == 1) {
        // Zero padding keeps the positions fixed: 305 becomes "0305", giving spec 0, major 3 and
        // minor 5. The build number is not touched in this form.
        const QString digits = QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'));
        main.SpecVer = digits.mid(0, 1).toUShort();
        main.MajorVer = digits.mid(1, 1).toUShort();
        main.MinorVer = digits.mid(2, 2).toUShort();
    } else {
        // The hexadecimal characters are read as decimal numbers, up to the first that
        // is not one; the fields after it keep what they had.
        const QString chars = QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper();
        struct TField
        {
            int Start, Length;
            uint16_t TDevInfoFwVersionType::*Field;
        };
        // For 0x00121304 the text "00121304" gives build 12, spec 1, major 3 and minor 4. With
        // 0x00121A04 the "A" ends the loop: build 12 and spec 1 are taken, major and minor stay as
        // they were. The order of the fields thus decides what a bad character still lets through.
        for (const TField &f : {TField{0, 4, &TDevInfoFwVersionType::BuildVer},
                                TField{4, 1, &TDevInfoFwVersionType::SpecVer},
                                TField{5, 1, &TDevInfoFwVersionType::MajorVer},
                                TField{6, 2, &TDevInfoFwVersionType::MinorVer}}) {
            bool ok = false;
            const uint16_t v = chars.mid(f.Start, f.Length).toUShort(&ok, 10);
            if (!ok)
                break;
            main.*f.Field = v;
        }
    }
    info.SubC01Used = info.SubC02Used = info.SubC03Used = info.SubC04Used = false;
    // Reached after an early break too, so the fields decoded up to then are stored.
    FDeviceIdentificationData->SetDevFwInfo(info);
    return hartbatch::bcNext;
}
