/*
 * Builds the requests and decodes the replies of an analytical transmitter family over HART. A
 * batch of read steps is prepared first; each reply is then handed to the parser registered for
 * its command, which checks the length, copies the fields and announces the change. Measured
 * variables go into the measurement block, which the engine allocates in its member's own type,
 * while the other replies are kept as whole records in the engine. Members differ by overriding
 * the virtual hooks and mostly extend the base version.
 */
#include "HARTOstWxxxxx.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HARTFrame.h"
#include "HARTOstWxxxxxMBlock.h"

#include <cmath>

THART_OstWxxxxx::THART_OstWxxxxx(QObject *AOwner) : THART_OstGeneric(AOwner) {}

// This cannot move into the constructor: DeviceTypeID() is virtual, and while the base constructor
// runs it would still give 0 for every member.
void THART_OstWxxxxx::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    // An engine without a device type of its own, such as the family base, keeps the
    // identification and the P00 setting it got from the maker engine.
    if (DeviceTypeID() == 0)
        return;
    FDeviceIdentificationData->SetTypeID(DeviceTypeID());
    // P00 goes alone, between its own enter and exit remote, ahead of the others.
    FP00NumberID = 0;
}

void THART_OstWxxxxx::Init()
{
    THART_OstGeneric::Init();
    FOstrandID = THART_RD_OstrandID{};
    FSensorTestBlock = THART_RD_SensorTestBlock{};
}

void THART_OstWxxxxx::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstWxxxxxMeasBlock>(this); }

THART_OstWxxxxxMeasBlock *THART_OstWxxxxx::GetMeasBlock() const
{
    // The cast is unchecked, so each AllocMeasBlock() override has to create a block derived from
    // THART_OstWxxxxxMeasBlock.
    return static_cast<THART_OstWxxxxxMeasBlock *>(FMeasBlock);
}

void THART_OstWxxxxx::PrepareMeasBatch()
{
    // Clearing first keeps a repeated call from stacking the same steps twice.
    ClearBatchList();
    AddBatchTo_HwCodeRead();
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

QString THART_OstWxxxxx::GetCommandNameStr(uint8_t command_code) const
{
    switch (command_code) {
    case 142: return tr("Read Ostrand ID");
    case 143: return tr("Read Sensor Test Block");
    default: return THART_OstGeneric::GetCommandNameStr(command_code);
    }
}

void THART_OstWxxxxx::RegisterMakerReplyParsers()
{
    // The maker's parsers are registered first, and the family's two are added to them.
    THART_OstGeneric::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(142, [this] { return Process_RDOSTRANDID(); });
    RegisterMakerReplyParser(143, [this] { return Process_RDSENSORTESTBLOCK(); });
}

// Reads bytes 0 to 13 of the reply: the status in the first four, the PV unit at 4, the PV at 5 to
// 8, the temperature unit at 9 and the temperature at 10 to 13. The caller must have checked the
// length and opened the block's update.
void THART_OstWxxxxx::StoreDevVarHead(const uint8_t *d)
{
    FErrStat = ReplyES(d);
    THART_OstWxxxxxMeasBlock *m = GetMeasBlock();
    m->SetValidState(true);
    m->SetPVUnitANDUnitCode(GetDim(d[4]), d[4]);
    m->SetPV(SwapFloat(d + 5));
    // A PV that is not a number is still stored; this flag is what tells a reader not to use it.
    m->SetPVValidStateNonNAN(!IsNaNSwapFloat(d + 5));
    m->SetTempUnitANDUnitCode(GetDim(d[9]), d[9]);
    m->SetTempValue(SwapFloat(d + 10));
}

bool THART_OstWxxxxx::Process_RDDEVVAR_VOL()
{
    // The last value read starts at byte 18 and takes four, hence the 22 bytes. The check comes
    // before the block is touched, so a short reply leaves the earlier values standing.
    if (ReplyDataCount() < DevVarVolReplyBytes)
        return false;
    const uint8_t *d = ReplyData();
    THART_OstWxxxxxMeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    StoreDevVarHead(d);
    m->SetSensPRange(SwapFloat(d + 14));
    m->SetCurrent(SwapFloat(d + 18));
    m->SetES(FErrStat);
    m->EndUpdate();
    // Announced only after EndUpdate(), when the block holds the complete reply.
    DoOnChange();
    return true;
}

bool THART_OstWxxxxx::Process_RDDEVVAR_FLOW()
{
    // Only the 14 bytes of the shared head are used, but the reply must still have its full 23 to
    // be accepted. Sensor range and current keep the values they had.
    if (ReplyDataCount() < DevVarFlowReplyBytes)
        return false;
    THART_OstWxxxxxMeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    StoreDevVarHead(ReplyData());
    m->SetES(FErrStat);
    m->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_OstWxxxxx::Process_RDOSTRANDID()
{
    // The reader's results are dereferenced without a test, which is allowed because
    // StoreMakerRecord has checked the full length before calling the lambda. The five words start
    // at 4, 6, 8, 10 and 12, and the two bytes at 14 and 15 complete the 16.
    return StoreMakerRecord(OstrandIDReplyBytes, FOstrandID, [](const TOstReplyReader &r, THART_RD_OstrandID &id) {
        for (int i = 0; i < int(id.Words.size()); ++i)
            id.Words[size_t(i)] = *r.U16(4 + 2 * i);
        id.Bytes = {*r.U8(14), *r.U8(15)};
    });
}

bool THART_OstWxxxxx::Process_RDSENSORTESTBLOCK()
{
    return StoreMakerRecord(SensorTestReplyBytes, FSensorTestBlock,
                            [](const TOstReplyReader &r, THART_RD_SensorTestBlock &b) {
                                b.SensorUnit = *r.U8(4);
                                b.TCompSensorWOCalib = *r.Float(5);
                                b.CalSensorWODamp = *r.Float(9);
                                b.SensorValuePV = *r.Float(13);
                                b.TempValue = *r.Float(17);
                                b.IndexOFUsedCalTableItem = *r.U8(21);
                                b.TempUnit = *r.U8(22);
                                // The last float covers bytes 23 to 26, so SensorTestReplyBytes
                                // has to change together with this layout.
                                b.SensorTemp = *r.Float(23);
                            });
}

// --- members ---

void THART_OstWVR600::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstWVR600MeasBlock>(this); }
void THART_OstWVB600::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstWVB600MeasBlock>(this); }
void THART_OstWVQ600::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstWVQ600MeasBlock>(this); }

void THART_OstWVB600::PrepareMeasBatch()
{
    // The list is built anew instead of extending the family's, because the extra read has to
    // stand between the hardware code and command 128.
    ClearBatchList();
    AddBatchTo_HwCodeRead();
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

// --- WVQ600 ---

void THART_OstWVQ600::Init()
{
    THART_OstWxxxxx::Init();
    FForceTestValue = THART_WVQ600_ForceTestValue{};
}

QString THART_OstWVQ600::GetDim(uint8_t Code) const
{
    // StoreDevVarHead() asks for units through this virtual method, so a measured value with code
    // 243 is shown in "ppt" too.
    if (Code == PptUnitCode)
        return QStringLiteral("ppt");
    return THART_OstWxxxxx::GetDim(Code);
}

QString THART_OstWVQ600::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == 240)
        return tr("Set Force test value");
    return THART_OstWxxxxx::GetCommandNameStr(command_code);
}

TComError THART_OstWVQ600::Process(const uint8_t *Buffer, int Count)
{
    // Runs the family's processing to the end and replaces just the one result; other codes pass
    // unchanged. ComError is rewritten as well, so the member and the return value agree.
    ComError = THART_OstWxxxxx::Process(Buffer, Count);
    if (ComError == cerr_UNKOWNCMD)
        ComError = cerr_SLAVEERROR;
    return ComError;
}

void THART_OstWVQ600::RegisterMakerReplyParsers()
{
    THART_OstWxxxxx::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(240, [this] { return Process_FORCETESTVALUE(); });
}

bool THART_OstWVQ600::WrSensCalTable(uint8_t aModeSelect, bool aLearn)
{
    if (!BeginLongRequest(151))
        return false;
    // The mask keeps the table index within 0 to 7, while the mode select itself is sent unmasked:
    // 0x0A picks item 2 but goes out as 0x0A.
    const uint8_t item = aModeSelect & 7;
    // Set only once the request could be opened, so a refused call leaves the last index alone.
    FLastRDWRIndex = item;
    // Mode select 3 is sent as 0x83 with learn and as 0x03 without.
    Put8bit(aLearn ? uint8_t(aModeSelect + 0x80) : aModeSelect);
    PutFloat(0);
    PutFloat(FSensorTable.Items[item].Output);
    return EndRequest(true);
}

bool THART_OstWVQ600::ForceTestValue(uint8_t aForceFlag, uint16_t aADValue, uint16_t aTempADValue)
{
    if (!BeginLongRequest(240))
        return false;
    Put8bit(aForceFlag);
    Put16bit(aADValue);
    Put16bit(aTempADValue);
    return EndRequest(true);
}

bool THART_OstWVQ600::Process_FORCETESTVALUE()
{
    return StoreMakerRecord(ForceTestReplyBytes, FForceTestValue,
                            [](const TOstReplyReader &r, THART_WVQ600_ForceTestValue &v) {
                                v.ForceFlag = *r.U8(4);
                                v.AD_Value = *r.U16(5);
                                v.TempAD_Value = *r.U16(7);
                                v.PV = *r.Float(9);
                                v.Tassy100 = *r.U16(13);
                                v.Tprogn100 = *r.U16(15);
                                v.MaxCylceTime = *r.U16(17);
                                // Bytes 19 and 20 are the last of the 21 required.
                                v.MinCycleTime = *r.U16(19);
                            });
}
