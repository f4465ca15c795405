/*
 * Builds the requests and reads the replies that the NL members add to the maker engine. A request
 * opens with BeginLongRequest, puts its fields in wire order and closes with EndRequest. A reply
 * goes through Process to the parser of its command, which checks the byte count before it reads.
 * The values of 128 and 129 end in the measurement block, whose class AllocMeasBlock picks for
 * each member, while the PWM record stays in the engine.
 */
#include "HARTOstNLxxx.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HARTOstNLxxxMBlock.h"
#include "OstReplyReader.h"

namespace {

// The last float of 128 starts at byte 18 and takes four, so 18 + 4 = 22 bytes are needed.
constexpr int Cmd128MinData = 22;
constexpr int Cmd129MinData = 23;

} // namespace

THART_OstNLxxx::THART_OstNLxxx(QObject *AOwner) : THART_OstGeneric(AOwner) {}

// Reads the type and table size here because a base constructor cannot reach a member's virtual
// overrides.
void THART_OstNLxxx::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    if (DeviceTypeID() == 0)
        return;
    FDeviceIdentificationData->SetTypeID(DeviceTypeID());
    // P00 goes alone, between its own enter and exit remote, ahead of the others.
    FP00NumberID = 0;
    // The NL700 sets 99; the NL800 returns 0 and keeps the maker's size.
    if (VMTTableSize() > 0)
        SetVMTTableMaxSize(VMTTableSize());
}

void THART_OstNLxxx::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstNLxxxMeasBlock>(this); }
void THART_OstNL700::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstNL700MeasBlock>(this); }
void THART_OstNL800::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstNL800MeasBlock>(this); }

THART_OstNLxxxMeasBlock *THART_OstNLxxx::GetMeasBlock() const
{
    // The cast is unchecked: an AllocMeasBlock override in this family must create a
    // THART_OstNLxxxMeasBlock or a class derived from it.
    return static_cast<THART_OstNLxxxMeasBlock *>(FMeasBlock);
}

void THART_OstNLxxx::Init()
{
    THART_OstGeneric::Init();
    FPWMBlock = {};
}

void THART_OstNLxxx::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

QString THART_OstNLxxx::GetCommandNameStr(uint8_t command_code) const
{
    switch (command_code) {
    case 183: return tr("Gain test value");
    case 184: return tr("Read program header");
    default: return THART_OstGeneric::GetCommandNameStr(command_code);
    }
}

// ------------------------------------------------------------ requests

bool THART_OstNLxxx::WrPWMTable(uint8_t cmdbyte)
{
    if (!BeginLongRequest(154))
        return false;
    // The command byte and the record make 1 + 4 + 2 + 4 + 2 + 1 = 14 bytes. A read is the same
    // request with command byte 0, so it carries the record too.
    Put8bit(cmdbyte);
    Put32bit(FPWMBlock.upperpos);
    Put16bit(FPWMBlock.upperpwm);
    Put32bit(FPWMBlock.lowerpos);
    Put16bit(FPWMBlock.lowerpwm);
    Put8bit(FPWMBlock.stop);
    return EndRequest(true);
}

bool THART_OstNLxxx::WrCurrentTestValue(float test_value)
{
    if (!BeginLongRequest(181))
        return false;
    PutFloat(test_value);
    return EndRequest(true);
}

bool THART_OstNLxxx::WriteHARTSignalTestMode(uint8_t test_mode)
{
    if (!BeginLongRequest(182))
        return false;
    Put8bit(test_mode);
    return EndRequest(true);
}

bool THART_OstNLxxx::WriteGainTestValue(uint8_t gain_value)
{
    if (!BeginLongRequest(183))
        return false;
    Put8bit(gain_value);
    return EndRequest(true);
}

bool THART_OstNLxxx::ReadProgramHeader() { return BuildLongRequest(184); }

// ------------------------------------------------------------ replies

void THART_OstNLxxx::RegisterMakerReplyParsers()
{
    THART_OstGeneric::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(154, [this] { return Process_PWMTABLE(); });
    RegisterMakerReplyParser(181, [this] { return Process_ESOnly(CurrentTestReplyBytes); });
    RegisterMakerReplyParser(182, [this] { return Process_ESOnly(SignalTestReplyBytes); });
    // The gain test and the program header are acknowledged, not read.
    RegisterMakerReplyParser(183, [this] { return ReplyDataCount() >= GainTestReplyBytes; });
    RegisterMakerReplyParser(184, [this] { return ReplyDataCount() >= ProgramHeaderReplyBytes; });
}

TComError THART_OstNLxxx::Process(const uint8_t *Buffer, int Count)
{
    ComError = THART_OstGeneric::Process(Buffer, Count);
    // The stored ComError is changed along with the result, so both tell the same.
    if (ComError == cerr_UNKOWNCMD)
        ComError = cerr_SLAVEERROR;
    return ComError;
}

bool THART_OstNLxxx::Process_ESOnly(int aMinimum)
{
    if (ReplyDataCount() < aMinimum)
        return false;
    FErrStat = ReplyES(ReplyData());
    return true;
}

bool THART_OstNLxxx::Process_PWMTABLE()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    if (!r.Has(0, PWMReplyBytes))
        return false;
    FErrStat = ReplyES(ReplyData());
    // The last field is byte 16, hence the 17 bytes checked above; without that check these
    // optionals could be empty when dereferenced.
    FPWMBlock = {*r.U32(4), *r.U16(8), *r.U32(10), *r.U16(14), *r.U8(16)};
    DoOnChange();
    return true;
}

bool THART_OstNLxxx::StoreDevVarReply(int aMinimum, bool aRangeAndCurrent)
{
    if (ReplyDataCount() < aMinimum)
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    THART_OstNLxxxMeasBlock *m = GetMeasBlock();
    // Nothing may return between BeginUpdate and EndUpdate, or the pair is left open.
    m->BeginUpdate();
    m->SetValidState(true);
    m->SetPVUnitANDUnitCode(GetDim(d[4]), d[4]);
    m->SetPV(SwapFloat(d + 5));
    m->SetTempUnitANDUnitCode(GetDim(d[9]), d[9]);
    m->SetTempValue(SwapFloat(d + 10));
    // The level line shows the second value and the range; the maker's level and level
    // percent (the trend window's LEV and LEV% series) carry the same.
    m->SetLEVUnitANDUnitCode(m->TempUnit(), d[9]);
    m->SetLEV(m->TempValue());
    // A 129 reply leaves the range, level percent and current at their earlier values.
    if (aRangeAndCurrent) {
        m->SetSensPRange(SwapFloat(d + 14));
        m->SetLEVPercent(m->SensPRange());
        m->SetCurrent(SwapFloat(d + 18));
    }
    m->SetES(FErrStat);
    m->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_OstNLxxx::Process_RDDEVVAR_VOL() { return StoreDevVarReply(Cmd128MinData, true); }

bool THART_OstNLxxx::Process_RDDEVVAR_FLOW() { return StoreDevVarReply(Cmd129MinData, false); }
