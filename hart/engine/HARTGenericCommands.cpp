// Requests and replies of the universal and common-practice commands of THART_Generic.

#include "HARTGeneric.h"

#include "BaseAStatusErrors.h"
#include "DevIdentDataHolder.h"
#include "DevSlotItemsHolder.h"
#include "HARTEncoding.h"
#include "HARTGenMBlock.h"
#include "HARTGenericTexts.h"
#include "HARTNameTables.h"

#include <algorithm>

using namespace hartgenerictexts;

namespace {

// RDTransVars and ReadDeviceVariablesWithStatus treat their limits differently: a command 9 count
// above this one is refused, while a command 33 count above four is cut down to four.
constexpr int MaxSlotsCmd9 = 8;
constexpr int MaxVariablesCmd33 = 4;

} // namespace

// --- request building ---

bool THART_Generic::QueryRefused(const QString &aReason)
{
    // Nothing of an earlier request may go out in place of the refused one.
    FOutgoingFrame.fill(0);
    FOutgoingIndex = 0;
    FLastQueryErrorStr = aReason;
    return false;
}

// Reuses the refusal path to empty the frame, but answers true with an empty error text, so the
// caller sees a success that has nothing to transmit.
bool THART_Generic::NothingToSend()
{
    QueryRefused(QString());
    return true;
}

// Checks the address before anything is written to the frame. On failure it passes on the false of
// QueryRefused, so callers can chain it with && and leave EndRequest out; the emptied frame then
// stays empty.
bool THART_Generic::BeginLongRequest(uint16_t aCmd)
{
    if (!IsLongAddressValid())
        return QueryRefused(tr("No valid long address!"));
    FLastQueryErrorStr.clear();
    BeginLongSlaveFrame(FLaddress, aCmd);
    return true;
}

// aLongFrame must match the Begin call that opened the frame. A success leaves the error text
// alone, because the request methods have already cleared it before building.
bool THART_Generic::EndRequest(bool aLongFrame)
{
    const bool built = aLongFrame ? EndLongSlaveFrame() : EndShortSlaveFrame();
    if (!built)
        FLastQueryErrorStr = tr("Request too long!");
    return built;
}

// Starts identification from scratch. The stored long address and all three success flags are
// dropped before the request goes out; Process_RDUNIQUEID then fills in the address and sets the
// first flag again. A short frame is used because no long address is known at this point.
bool THART_Generic::RdUniqueID(uint8_t Saddress)
{
    FLaddress = THART_Laddress();
    FReadCmd000SuccessfullOk = false;
    FReadCmd000TagDateRdSuccessfull = false;
    FReadCmd000MsgRdSuccessfull = false;
    // Whatever device answers there is not known yet: a HART 5 maximum left from an
    // earlier answer must not keep the address (and so its reply) out.
    FDeviceIdentificationData->SetMaxPossibleDevShortAddress(63);
    FLastQueryErrorStr.clear();
    BeginShortSlaveFrame(Saddress, 0);
    return EndRequest(false);
}

bool THART_Generic::ReadUniqueIDWithLongAddress()
{
    if (!BeginLongRequest(0))
        return false;
    // Cleared only once the request has been accepted, so a refusal for lack of a long address
    // leaves the earlier identification standing. Unlike RdUniqueID, the tag and message flags are
    // kept, and so is the address that this request needs.
    FReadCmd000SuccessfullOk = false;
    return EndRequest(true);
}

bool THART_Generic::RdPrimaryVariable()
{
    return BeginLongRequest(1) && EndRequest(true);
}

bool THART_Generic::RdCurrentPercentOfRange()
{
    return BeginLongRequest(2) && EndRequest(true);
}

bool THART_Generic::RdCurrAndFourDVar()
{
    return BeginLongRequest(3) && EndRequest(true);
}

bool THART_Generic::ReadDynamicVariableClassifications()
{
    return BeginLongRequest(8) && EndRequest(true);
}

bool THART_Generic::ReadDeviceVariablesWithStatus(uint8_t aRequestByteCount, uint8_t aSlot_0_DevVariableCode,
                                                  uint8_t aSlot_1_DevVariableCode, uint8_t aSlot_2_DevVariableCode,
                                                  uint8_t aSlot_3_DevVariableCode, uint8_t aSlot_4_DevVariableCode,
                                                  uint8_t aSlot_5_DevVariableCode, uint8_t aSlot_6_DevVariableCode,
                                                  uint8_t aSlot_7_DevVariableCode)
{
    if (aRequestByteCount == 0 || aRequestByteCount > MaxSlotsCmd9)
        return QueryRefused(tr("Device variable count out of range (1..8)!"));
    if (!BeginLongRequest(9))
        return false;
    const uint8_t codes[MaxSlotsCmd9] = {aSlot_0_DevVariableCode, aSlot_1_DevVariableCode, aSlot_2_DevVariableCode,
                                         aSlot_3_DevVariableCode, aSlot_4_DevVariableCode, aSlot_5_DevVariableCode,
                                         aSlot_6_DevVariableCode, aSlot_7_DevVariableCode};
    // Only the first aRequestByteCount codes go out; the arguments for the remaining slots are
    // ignored.
    PutNByte(codes, aRequestByteCount);
    // Process_ReadDeviceVariablesWithStatus works out the expected reply size and the slot
    // positions from this count, so it has to match the request last sent.
    FRequestedByteCntAtRdDevVarWStatus = aRequestByteCount;
    return EndRequest(true);
}

bool THART_Generic::RdUniqueIDWithTAG(const QString &aTag)
{
    if (aTag.isEmpty())
        return QueryRefused(tr("No tag to search for!"));
    // The device is searched for by tag, so a long address from an earlier device is dropped. The
    // empty tag check comes first, which means a refused search does not lose the address.
    FLaddress = THART_Laddress();
    FLastQueryErrorStr.clear();
    BeginShortSlaveFrame(FDeviceIdentificationData->ShortAddress(), 11);
    PutNByte(PackField(aTag, TagLength));
    return EndRequest(false);
}

bool THART_Generic::RdMessage()
{
    return BeginLongRequest(12) && EndRequest(true);
}

bool THART_Generic::RdTagDescDate()
{
    return BeginLongRequest(13) && EndRequest(true);
}

bool THART_Generic::ReadLongTag()
{
    return BeginLongRequest(20) && EndRequest(true);
}

bool THART_Generic::ReadUniqueIDWithLongTag(const QString &aLongTag)
{
    if (aLongTag.isEmpty())
        return QueryRefused(tr("No long tag to search for!"));
    // The request goes out in a short frame, so it needs no valid long address, and the stored one
    // is left as it is.
    FLastQueryErrorStr.clear();
    BeginShortSlaveFrame(FDeviceIdentificationData->ShortAddress(), 21);
    PutNByte(LongTagBytes(aLongTag));
    return EndRequest(false);
}

bool THART_Generic::RDTransVars(uint8_t SlotByteNumber, uint8_t Slot1byte, uint8_t Slot2byte, uint8_t Slot3byte,
                                uint8_t Slot4byte)
{
    if (SlotByteNumber == 0)
        return QueryRefused(tr("Transmitter variable count out of range!"));
    if (!BeginLongRequest(33))
        return false;
    const uint8_t codes[MaxVariablesCmd33] = {Slot1byte, Slot2byte, Slot3byte, Slot4byte};
    // A count above four is clamped, not refused: with SlotByteNumber 6, four codes are sent. The
    // field below still keeps 6, which is why Process_RDTRANSMVARS clamps it again before sizing
    // the slots.
    PutNByte(codes, uint8_t(std::min<int>(SlotByteNumber, MaxVariablesCmd33)));
    FRequestedByteCntAtCmd33 = SlotByteNumber;
    return EndRequest(true);
}

bool THART_Generic::ReadAdditionalTransmitteStatus(uint8_t aRequestDataByteCount)
{
    if (!BeginLongRequest(48))
        return false;
    // The request carries the status bytes held from before. A byte the holder cannot supply is
    // left out, not sent as zero, so the request may hold fewer bytes than asked for. With a count
    // of 0, or without a holder, it has no data at all.
    for (int i = 0; i < aRequestDataByteCount; ++i) {
        uint8_t value = 0;
        if (FAdditionalTransmitterStatus && FAdditionalTransmitterStatus->GetByte(i, value))
            Put8bit(value);
    }
    return EndRequest(true);
}

// --- replies ---
// Each parser reads only the data bytes the reply carries (ReplyDataCount) and answers
// false, storing nothing, when a field it needs is missing.

bool THART_Generic::Process_RDUNIQUEID()
{
    const int n = ReplyDataCount();
    const uint8_t *d = ReplyData();
    // The revision in d[4] decides how long the reply must be, so five bytes have to be present
    // before it can be read.
    if (n < 5)
        return false;
    const int rev = d[4];
    // 12 data bytes up to HART 6, 22 from HART 7 on.
    if (n < (rev > 6 ? 22 : 12))
        return false;

    TDeviceIdentData *id = FDeviceIdentificationData;
    id->SetDeviceHARTRev(rev);
    ReallocStatusHolderByHARTRev(rev);
    // From HART 7 on, d[1] and d[2] form one 16-bit type. For older revisions they are a
    // manufacturer byte and a type byte, which the else branch below stores separately.
    if (rev > 6)
        id->SetTypeID(Swap(d + 1));
    FDevNeedMinPreamblesNum = d[3];
    FDevRevisionLevel = d[5];
    FDevSWRevisionLevel = d[6];
    // One byte holds two values: the upper five bits are the hardware revision and the lower three
    // the signaling code. For example, 0x2A gives revision 5 and code 2.
    FDevHWRevLevelOfElectronics = uint8_t(d[7] >> 3);
    FDevPhysicalSignalingCode = uint8_t(d[7] & 0x07);
    FDevFlags = d[8];
    const uint32_t devID = Swap24(d + 9);
    id->SetDevID(devID);
    if (rev > 6) {
        FDevMinPreamblesNumFromSlave = d[12];
        FDevMaxVariablesNum = d[13];
        FDevConfigurationChangedCounter = Swap(d + 14);
        FDevExtendedFieldDeviceStatus = d[16];
        const uint16_t manufacturer = Swap(d + 17);
        const uint16_t distributor = Swap(d + 19);
        id->SetOrigFactoryID(manufacturer);
        id->SetPrivateLabelDistributorCode(distributor);
        // A nonzero distributor takes precedence over the manufacturer as the factory ID, and the
        // name lookups below follow it. The manufacturer itself stays available as the original
        // factory ID.
        id->SetFactoryID(distributor != 0 ? distributor : manufacturer);
        FDevProfileCode = d[21];
        FLaddress = THART_Laddress::FromV7(id->TypeID(), devID);
    } else {
        // A short reply does not carry these fields; they are zeroed so that values of a
        // previously read HART 7 device do not linger.
        FDevMinPreamblesNumFromSlave = 0;
        FDevMaxVariablesNum = 0;
        FDevConfigurationChangedCounter = 0;
        FDevExtendedFieldDeviceStatus = 0;
        FDevProfileCode = 0;
        id->SetOrigFactoryID(d[1]);
        id->SetFactoryID(d[1]);
        id->SetTypeID(d[2]);
        id->SetPrivateLabelDistributorCode(0);
        FLaddress = THART_Laddress::FromV5(d[1], d[2], devID);
    }
    // Both lookups need the factory ID and the type ID, so they must come after the branches above
    // have set the two.
    id->SetFactoryName(GetLabelingFactoryStrByID(id->FactoryID(), id->TypeID()));
    id->SetTypeName(GetLabelingDevTypeStrByID(id->TypeID(), id->FactoryID()));
    FReadCmd000SuccessfullOk = true;
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDPRIMARYVARIABLE()
{
    if (ReplyDataCount() < 5)
        return false;
    const uint8_t *d = ReplyData();
    FMeasBlock->BeginUpdate();
    FMeasBlock->SetValidState(true);
    FMeasBlock->SetPV(SwapFloat(d + 1));
    // The NaN test works on the raw reply bytes, not on the converted value. The unit code comes
    // first in d[0], with the four value bytes after it.
    FMeasBlock->SetPVValidStateNonNAN(!IsNaNSwapFloat(d + 1));
    FMeasBlock->SetPVUnitANDUnitCode(GetDim(d[0]), d[0]);
    FMeasBlock->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDCURRPERC()
{
    if (ReplyDataCount() < 8)
        return false;
    const uint8_t *d = ReplyData();
    FMeasBlock->BeginUpdate();
    FMeasBlock->SetValidState(true);
    FMeasBlock->SetCurrent(SwapFloat(d));
    FMeasBlock->SetPercent(SwapFloat(d + 4));
    FMeasBlock->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDCURRANDFOURDVAR()
{
    const int n = ReplyDataCount();
    // Four bytes of current and five of PV are the minimum. Each further variable adds five bytes,
    // a unit code and a float, which gives the thresholds 14, 19 and 24 used below.
    if (n < 9)
        return false;
    const uint8_t *d = ReplyData();
    THART_GenericMeasBlock *m = FMeasBlock;
    m->BeginUpdate();
    m->SetValidState(true);
    m->SetCurrent(SwapFloat(d));
    const bool pvNaN = IsNaNSwapFloat(d + 5);
    m->SetPV(SwapFloat(d + 5));
    m->SetPVValidStateNonNAN(!pvNaN);
    m->SetPVUnitANDUnitCode(GetDim(d[4]), d[4]);
    // Only complete variables count: a reply of 16 bytes yields 2, and its last two bytes are
    // ignored.
    m->SetVariablesOfCmd3(n >= 24 ? 4 : n >= 19 ? 3 : n >= 14 ? 2 : 1);
    if (n >= 14) {
        m->SetSV(SwapFloat(d + 10));
        m->SetSVValidStateNonNAN(!IsNaNSwapFloat(d + 10));
        m->SetSVUnitANDUnitCode(GetDim(d[9]), d[9]);
        // The generic block keeps one flag for both: a good SV must not undo a NaN PV.
        if (pvNaN)
            m->SetPVValidStateNonNAN(false);
    } else {
        // Variables missing from the reply are reset along with their units, so the block does not
        // go on showing values of an earlier, longer reply.
        m->SetSVNotCarried();
        m->SetSVUnitANDUnitCode(QString(), 0);
    }
    if (n >= 19) {
        m->SetTV(SwapFloat(d + 15));
        m->SetTVUnitANDUnitCode(GetDim(d[14]), d[14]);
    } else {
        m->SetTV(0);
        m->SetTVUnitANDUnitCode(QString(), 0);
    }
    if (n >= 24) {
        m->SetQV(SwapFloat(d + 20));
        m->SetQVUnitANDUnitCode(GetDim(d[19]), d[19]);
    } else {
        m->SetQV(0);
        m->SetQVUnitANDUnitCode(QString(), 0);
    }
    m->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_Generic::Process_ReadDynamicVariableClassifications()
{
    if (ReplyDataCount() < 4)
        return false;
    const uint8_t *d = ReplyData();
    // The four classes are kept twice, here and in the measurement block, and both copies must be
    // updated together.
    FDynamicVariableClassifications = {d[0], d[1], d[2], d[3]};
    FMeasBlock->BeginUpdate();
    FMeasBlock->SetPVClass(d[0]);
    FMeasBlock->SetSVClass(d[1]);
    FMeasBlock->SetTVClass(d[2]);
    FMeasBlock->SetQVClass(d[3]);
    FMeasBlock->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_Generic::Process_ReadDeviceVariablesWithStatus()
{
    const int slotCount = FRequestedByteCntAtRdDevVarWStatus;
    // The reply has one extended status byte, eight bytes per slot and a four-byte time stamp. Two
    // slots therefore need 21 bytes, with the time stamp starting at d[17].
    if (ReplyDataCount() < 8 * slotCount + 5)
        return false;
    const uint8_t *d = ReplyData();
    const uint32_t timeStamp = SwapLong(d + 1 + 8 * slotCount);
    TDevSlotItems *items = FDevSlotItemsHolder->SlotItems();
    items->BeginUpdate();
    items->SetItemsSize(slotCount);
    FDevSlotItemsHolder->SetExtendedDeviceStatus(d[0]);
    for (int i = 0; i < slotCount; ++i) {
        TDevSlotItem *slot = items->GetItem(i);
        if (!slot)
            continue;
        // Within a slot, the code, class and unit take bytes 0 to 2, the float bytes 3 to 6 and
        // the status byte 7.
        const uint8_t *v = d + 1 + 8 * i;
        slot->BeginUpdate();
        slot->SetEnabled(true);
        slot->SetVariableCode(v[0]);
        slot->SetVariableClass(v[1]);
        slot->SetVariableUnitCode(v[2]);
        slot->SetVariableUnitStr(GetDim(v[2]));
        slot->SetVariableValue(SwapFloat(v + 3));
        slot->SetVariableStatus(v[7]);
        // The reply carries a single time stamp, which is copied into each slot.
        slot->SetTimeStamp(timeStamp);
        slot->EndUpdate();
    }
    items->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_Generic::StoreMessageReply()
{
    if (ReplyDataCount() < 24)
        return false;
    FDeviceIdentificationData->SetMessages(TrimRightSpaces(UnpackBytesToASCIIStr(ReplyData(), 24)));
    DoOnChange();
    // The message counts as read only for a device already identified by command 0; RdUniqueID
    // clears this flag again when a new identification starts.
    if (FReadCmd000SuccessfullOk)
        FReadCmd000MsgRdSuccessfull = true;
    return true;
}

bool THART_Generic::Process_RDMESSAGE() { return StoreMessageReply(); }

bool THART_Generic::StoreTagDescDateReply()
{
    if (ReplyDataCount() < 21)
        return false;
    const uint8_t *d = ReplyData();
    TDeviceIdentData *id = FDeviceIdentificationData;
    id->SetTag(TrimRightSpaces(UnpackBytesToASCIIStr(d, 6)));
    id->SetDescriptor(TrimRightSpaces(UnpackBytesToASCIIStr(d + 6, 12)));
    TDateTime date = 0;
    // The bytes hold day, month and years since 1900, so 124 means 2024. A combination that is no
    // valid date is replaced by 1 January 1900, and the tag and descriptor of the same reply are
    // still stored.
    if (!TryEncodeDate(uint16_t(d[20] + 1900), d[19], d[18], date))
        date = EncodeDate(1900, 1, 1);
    id->SetDate(date);
    DoOnChange();
    if (FReadCmd000SuccessfullOk)
        FReadCmd000TagDateRdSuccessfull = true;
    return true;
}

bool THART_Generic::Process_RDTAGDESCDATE() { return StoreTagDescDateReply(); }

bool THART_Generic::Process_ReadLongTag()
{
    if (ReplyDataCount() < LongTagLength)
        return false;
    QByteArray tag(reinterpret_cast<const char *>(ReplyData()), LongTagLength);
    // Only the zero padding at the end is cut off; a zero byte in the middle of the tag stays in
    // it.
    while (tag.endsWith('\0'))
        tag.chop(1);
    FDeviceIdentificationData->SetLongTag(QString::fromLatin1(tag));
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDTRANSMVARS()
{
    const int n = ReplyDataCount();
    // Each variable takes six bytes: code, unit code and a four-byte float. One complete variable
    // is enough for the reply to be accepted.
    if (n < 6)
        return false;
    const uint8_t *d = ReplyData();
    // At most four variables are asked for, so there are no more slots to fill.
    const int slotCount = std::min<int>(FRequestedByteCntAtCmd33, MaxVariablesCmd33);
    TDevSlotItems *items = FDevSlotItemsHolder->SlotItems();
    items->BeginUpdate();
    items->SetItemsSize(slotCount);
    // Slots are disabled first and enabled again only when the reply carries them. If four
    // variables were requested and 12 bytes arrive, slots 0 and 1 end up enabled, while 2 and 3
    // stay disabled.
    for (int i = 0; i < items->Count(); ++i)
        items->GetItem(i)->SetEnabled(false);
    for (int k = 0; k < MaxVariablesCmd33 && n >= 6 * (k + 1); ++k) {
        TDevSlotItem *slot = items->GetItem(k);
        if (!slot)
            continue;
        const uint8_t *v = d + 6 * k;
        slot->BeginUpdate();
        slot->SetEnabled(true);
        slot->SetVariableCode(v[0]);
        // This reply has no class, status or time stamp. The slots are shared with command 9, so
        // these fields are zeroed to keep its values from showing beside the new ones.
        slot->SetVariableClass(0);
        slot->SetVariableUnitCode(v[1]);
        slot->SetVariableUnitStr(GetDim(v[1]));
        slot->SetVariableValue(SwapFloat(v + 2));
        slot->SetVariableStatus(0);
        slot->SetTimeStamp(0);
        slot->EndUpdate();
    }
    items->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_Generic::Process_READADDITIONALTRANSMITTERSTATUS()
{
    TBaseStatusAndErrorHolder *h = FAdditionalTransmitterStatus;
    // Bytes beyond what the holder can take are dropped. There is no minimum length: with a
    // shorter reply, the remaining bytes keep what InitValues gave them.
    const int n = std::min<int>(ReplyDataCount(), TBaseStatusAndErrorHolder::StatusByteCount);
    const uint8_t *d = ReplyData();
    h->BeginUpdate();
    // Must run before the loop, or bytes of a longer earlier reply would survive behind those of a
    // shorter one.
    h->InitValues();
    for (int k = 0; k < n; ++k)
        h->SetValueAndIncUsedByteNum(k, d[k]);
    h->SetValidState(true);
    h->EndUpdate();
    h->SetUsedOn(true);
    DoOnChange();
    return true;
}
