/*
 * Sets up a device engine's holders, fills its batch list, dispatches accepted replies to parsers
 * and keeps the device's identity and counters. A batch step is a stored lambda: a Prepare method
 * only queues it, and the request is built from the engine's state when the list is walked. A
 * reply takes the opposite path through Process, which lets the frame layer accept it and then
 * looks up a parser by the received command number. Both directions share the identification data,
 * whose HART revision decides the batch steps, the long address form and the class of the
 * additional status holder. AfterConstruction must have run before other methods are used, because
 * they follow the holder pointers without testing them.
 */
#include "HARTGeneric.h"

#include "DevIdentDataHolder.h"
#include "DevSlotItemsHolder.h"
#include "DeviceComStatisticDataHolders.h"
#include "HARTEncoding.h"
#include "HARTGenAStatusErrors.h"
#include "HARTGenMBlock.h"
#include "HARTNameTables.h"
#include "HARTV7GenAStatusErrors.h"
#include "UnreceivedReplyGuard.h"

#include <exception>

THART_Generic::THART_Generic(QObject *AOwner) : TMyComponent(AOwner) {}

THART_Generic::~THART_Generic()
{
    // The holders are Qt children; the frame layer must not reach the identification
    // data while they go.
    SetFrameIdentData(nullptr);
}

// The order counts. The measuring block is allocated before the identification data exists, so an
// override of AllocMeasBlock cannot use that data. The status holder needs the revision set just
// before it, and Init comes last because it writes into the identification data.
void THART_Generic::AfterConstruction()
{
    TMyComponent::AfterConstruction();
    FBatchList.clear();
    AllocMeasBlock();

    FDeviceIdentificationData = new TDeviceIdentData(this);
    // The engine names devices itself, from the labelling tables.
    FDeviceIdentificationData->SetFactoryNameAutoComplementByFactoryID(false);
    FDeviceIdentificationData->SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    // Revision 5 is the starting assumption until a device is known. It makes the allocation below
    // choose the holder for revisions under 7; ReallocStatusHolderByHARTRev exchanges it when
    // SetDeviceIDData or a copy brings a newer revision.
    FDeviceIdentificationData->SetDeviceHARTRev(5);
    SetFrameIdentData(FDeviceIdentificationData);

    FDevComStatDataHolder = NewObject<TDeviceComStatisticDataHolder>(this);
    AllocAdditionalTransmitterStatusHolder(FDeviceIdentificationData->DeviceHARTRev());
    FDevSlotItemsHolder = CreateSlotItemsHolder();
    FEnabledReadDevIDInfosAtDetect = true;

    // Emptied first so that the table holds just what the virtual registration below puts in, the
    // derived engine's parsers included.
    FReplyParsers.clear();
    RegisterReplyParsers();
    Init();
}

// A second call also drops the change handler, so it has to be assigned again afterwards. The
// handlers for assembled frames and for statistics are not reset here.
void THART_Generic::Init()
{
    FOnChange = nullptr; // the device controller assigns it after creation
    InitFrameState();
    FIndex = 0;
    FLastQueryErrorStr.clear();
    FDeviceIdentificationData->SetDate(Now());
    FDeviceIdentificationData->SetTag(QString());
    FDeviceIdentificationData->SetDescriptor(QString());
    FDeviceIdentificationData->SetMessages(QString());
    FDeviceIdentificationData->SetShortAddress(0);
    FLoopCurrentMode = 0;
}

// --- holders ---

TCustomDevSlotItemsHolder *THART_Generic::CreateSlotItemsHolder()
{
    return NewObject<TDevSlotItemsHolder>(this);
}

void THART_Generic::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_GenericMeasBlock>(this);
}

void THART_Generic::AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev)
{
    // The limit lies between 6 and 7: revision 6 still gets the older class. The pointer is
    // overwritten without deleting the former holder, so a caller that replaces one must delete it
    // first, as ReallocStatusHolderByHARTRev does.
    if (aHARTRev < 7)
        FAdditionalTransmitterStatus = NewObject<TAdditionalTransmitterStatusAndError>(this);
    else
        FAdditionalTransmitterStatus = NewObject<TAdditionalDevStatusAndErrorHV7>(this);
}

bool THART_Generic::StatusHolderFitsHARTRev(const TBaseStatusAndErrorHolder *aHolder, int32_t aHARTRev) const
{
    // No holder fits no revision, which makes the caller allocate one.
    if (!aHolder)
        return false;
    // QObject::inherits compares class names along the inheritance chain, so a class derived from
    // the named one fits too. Renaming either holder class means changing these strings as well,
    // since the compiler does not check them.
    if (aHARTRev < 7)
        return aHolder->inherits("TAdditionalTransmitterStatusAndError");
    return aHolder->inherits("TAdditionalDevStatusAndErrorHV7");
}

// A change from revision 5 to 6 keeps the holder and its contents, while 5 to 7 replaces it.
// Pointers obtained earlier from the status accessors are then dangling, so users must fetch the
// holder again after the identity changes.
void THART_Generic::ReallocStatusHolderByHARTRev(int32_t aHARTRev)
{
    if (StatusHolderFitsHARTRev(FAdditionalTransmitterStatus, aHARTRev))
        return;
    delete FAdditionalTransmitterStatus;
    // Cleared before the allocation, so that an exception there leaves a null pointer and the next
    // call does not delete the same object twice.
    FAdditionalTransmitterStatus = nullptr;
    AllocAdditionalTransmitterStatusHolder(aHARTRev);
}

// --- notifications ---

void THART_Generic::DoOnChange()
{
    // The cast keeps the low byte of the 16-bit command number, so command 0x0201 is announced as
    // 1. A handler that must tell expanded commands apart needs more than this argument.
    if (FOnChange)
        FOnChange(this, uint8_t(FCmdReceived));
}

void THART_Generic::DoOutgoingFrameAssembled()
{
    // Tested first so that the frame is not copied when nobody listens.
    if (!FOnOutgoingFrameAssembled)
        return;
    const QByteArray frame = GetOutgoingFrame();
    // The handler takes the count by reference, but it refers to this local variable; writing to
    // it changes neither the frame nor the engine.
    uint8_t count = uint8_t(frame.size());
    FOnOutgoingFrameAssembled(this, frame, count);
}

void THART_Generic::DoStatisticCounterChanged()
{
    if (FOnStatisticCounterChanged)
        FOnStatisticCounterChanged(this);
}

// --- batch list ---

int THART_Generic::AddBatchItem(std::function<bool()> QueryFnc, std::function<uint8_t()> IndexFnc,
                                std::function<uint8_t()> ControlAndAnswerFnc, std::function<uint8_t()> SeparatorCFnc)
{
    // The braces fill TBatchListItem by position, so this order must stay the same as the order of
    // its members. Which of the four functions are set decides whether the item is a request, an
    // indexed, a control or a separator item.
    FBatchList.push_back(TBatchListItem{std::move(QueryFnc), std::move(IndexFnc), std::move(ControlAndAnswerFnc),
                                        std::move(SeparatorCFnc)});
    // The position stays valid only until the list is cleared.
    return int(FBatchList.size()) - 1;
}

// Also withdraws the protection against a cancel, which belonged to the batch being dropped. A
// builder that wants FDisableAbortBatchListProcess must therefore set it after clearing the list,
// not before.
void THART_Generic::ClearBatchList()
{
    FBatchList.clear();
    FDisableAbortBatchListProcess = false;
}

void THART_Generic::PrepareIdentBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdTagDescDate(); });
    AddBatchItem([this] { return RdMessage(); });
    AddBatchItem([this] { return RdPrimaryVariable(); });
    AddBatchTo_IfNeedRdLongTagBatch();
}

void THART_Generic::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdPrimaryVariable(); });
    AddBatchItem([this] { return RdCurrentPercentOfRange(); });
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
}

// Below revision 7 nothing is appended, so PrepareGetDeviceStatusBatch leaves an empty list unless
// a derived engine adds its own steps.
void THART_Generic::AddBatchTo_GetDeviceStatusBatch()
{
    if (IsHART7OrLater())
        AddBatchItem([this] { return RdAllAdditionalTransmitteStatus(); });
}

void THART_Generic::PrepareGetDeviceStatusBatch()
{
    ClearBatchList();
    AddBatchTo_GetDeviceStatusBatch();
}

// The appending step is an empty virtual in this class, so the list stays empty until a derived
// engine overrides it. PrepareSetHibaAram22mABatch works the same way.
void THART_Generic::PrepareStartInfoBatch()
{
    ClearBatchList();
    AddBatchTo_StartInfoBatch();
}

// Both arguments are ignored here. Clearing still matters: without it, the steps of the previous
// batch would be walked as if they were the recording batch.
void THART_Generic::PrepareRecordingCMDBatch(int32_t, int32_t)
{
    ClearBatchList();
}

void THART_Generic::AddBatchTo_RdTagDescDateBatch()
{
    AddBatchItem([this] { return RdTagDescDate(); });
}

void THART_Generic::AddBatchTo_RdMessageBatch()
{
    AddBatchItem([this] { return RdMessage(); });
}

void THART_Generic::AddBatchTo_RdLongTagBatch()
{
    AddBatchItem([this] { return ReadLongTag(); });
}

// The revision is tested while the list is being built, not when it is walked. The device's
// identity must therefore be set first; a list prepared at revision 5 does not gain the long tag
// step if the revision becomes 7 later.
void THART_Generic::AddBatchTo_IfNeedRdLongTagBatch()
{
    if (IsHART7OrLater())
        AddBatchTo_RdLongTagBatch();
}

void THART_Generic::PrepareSetHibaAram22mABatch()
{
    ClearBatchList();
    AddBatchTo_SetHibaAram22mABatch();
}

void THART_Generic::PrepareWrSAddressBatch()
{
    ClearBatchList();
    // The address to write is not captured here. It is taken from the identification data when the
    // step runs, so a change made in between is the one that is sent.
    AddBatchItem([this] { return WrPollAddr(); });
}

void THART_Generic::AddBatchTo_WrTagDescDateBatch()
{
    AddBatchItem([this] { return WrTagDescDate(); });
}

void THART_Generic::AddBatchTo_WrMessageBatch()
{
    AddBatchItem([this] { return WrMessage(); });
}

void THART_Generic::AddBatchTo_WrFinnalAssNBatch()
{
    AddBatchItem([this] { return WrFinallAssNum(); });
}

void THART_Generic::AddBatchTo_WrLongTagBatch()
{
    AddBatchItem([this] { return WriteLongTag(); });
}

void THART_Generic::AddBatchTo_IfNeedWrLongTagBatch()
{
    if (IsHART7OrLater())
        AddBatchTo_WrLongTagBatch();
}

bool THART_Generic::PrepareEnterFixCurrentModeWithClearBatch(float fix_current_value)
{
    ClearBatchList();
    // The value is captured by copy because the lambda runs after this method has returned.
    AddBatchItem([this, fix_current_value] { return EnterExitFixCurrentMode(fix_current_value); });
    // Exact float comparison works here because 4 and 20 have exact float representations. A value
    // of 12, or one slightly off such as 4.01, queues command 40 alone, with no trim after it.
    if (fix_current_value == 4.0f)
        AddBatchItem([this] { return TrimDACZero(4.0f); });
    else if (fix_current_value == 20.0f)
        AddBatchItem([this] { return TrimDACGain(20.0f); });
    // True for whatever value was passed, since the command 40 step has been appended by now.
    return !IsBatchListEmpty();
}

// The range is only stored here. A reversed one is accepted and handled by the first step of the
// batch, so this method reports no error for it.
void THART_Generic::PrepareReadCmd000AndDevIDInfos(uint8_t aStartIndex, uint8_t aEndIndex)
{
    ClearBatchList();
    FReadCmd000Batch_StartIndex = aStartIndex;
    FReadCmd000Batch_EndIndex = aEndIndex;
    AddBatchTo_ReadCmd000AndDevIDInfos();
}

// The empty arguments are placeholders: a function in third place makes a control item, one in
// fourth place a separator. The check has to follow the command 0 request whose result it judges,
// and everything that depends on a found device has to stand between the check and the separator.
// The separator comes last because it is the target of both jumps.
void THART_Generic::AddBatchTo_ReadCmd000AndDevIDInfos()
{
    AddBatchItem({}, {}, [this] { return ReadCmd000AndDevIDInfos_StartFncForBatch(); });
    AddBatchItem([this] { return ReadCmd000AndDevIDInfos_Cmd000ForBatch(); });
    AddBatchItem({}, {}, [this] { return ReadCmd000AndDevIDInfos_IsStepNCmdControlFncForBatch(); });
    AddToExtCmdsToReadCmd000AndDevIDInfos();
    AddBatchItem([this] { return RdTagDescDate(); });
    AddBatchItem([this] { return RdMessage(); });
    AddBatchItem({}, {}, {}, [this] { return ReadCmd000AndDevIDInfos_EndSeparatorFncForBatch(); });
}

uint8_t THART_Generic::ReadCmd000AndDevIDInfos_StartFncForBatch()
{
    // Both ends are included, so 3 to 3 asks one address, while 5 to 3 jumps past the separator
    // and sends nothing.
    if (FReadCmd000Batch_EndIndex < FReadCmd000Batch_StartIndex)
        return hartbatch::bcJumpPastSeparator;
    FReadCmd000Batch_AktIndex = FReadCmd000Batch_StartIndex;
    return hartbatch::bcNext;
}

bool THART_Generic::ReadCmd000AndDevIDInfos_Cmd000ForBatch()
{
    // The builder's answer is dropped and the step reports true either way. Whether a device was
    // found is decided by the following control item, from FReadCmd000SuccessfullOk.
    RdUniqueID(FReadCmd000Batch_AktIndex);
    return true;
}

// When no device answered, or detection is to read addresses only, the tag, message and derived
// steps are jumped over. The success flag is read but not cleared here; it has to be reset before
// each command 0, or an earlier device's success would count for a silent address.
uint8_t THART_Generic::ReadCmd000AndDevIDInfos_IsStepNCmdControlFncForBatch()
{
    return FReadCmd000SuccessfullOk && FEnabledReadDevIDInfosAtDetect ? hartbatch::bcNext
                                                                       : hartbatch::bcJumpPastSeparator;
}

// --- replies ---

void THART_Generic::RegisterReplyParser(uint16_t aCmd, TReplyParser aParser)
{
    // An empty function removes the entry instead of being stored. This keeps each entry callable,
    // so Process can invoke what it finds without a further test, and a command removed this way
    // is reported as cerr_UNKOWNCMD.
    if (aParser)
        FReplyParsers[aCmd] = std::move(aParser);
    else
        FReplyParsers.erase(aCmd);
}

// The table is keyed by command number, so the order of these lines has no effect. Several numbers
// end in the same parsing code: 11 and 21 parse like 0, and the write replies 17, 18, 19, 22 and
// 51 like the reads 12, 13, 16, 20 and 50. A change to one of those parsers affects its partners
// too.
void THART_Generic::RegisterReplyParsers()
{
    RegisterReplyParser(0, [this] { return Process_RDUNIQUEID(); });
    RegisterReplyParser(1, [this] { return Process_RDPRIMARYVARIABLE(); });
    RegisterReplyParser(2, [this] { return Process_RDCURRPERC(); });
    RegisterReplyParser(3, [this] { return Process_RDCURRANDFOURDVAR(); });
    RegisterReplyParser(8, [this] { return Process_ReadDynamicVariableClassifications(); });
    RegisterReplyParser(9, [this] { return Process_ReadDeviceVariablesWithStatus(); });
    RegisterReplyParser(11, [this] { return Process_RDUNIQUEIDWITHTAG(); });
    RegisterReplyParser(12, [this] { return Process_RDMESSAGE(); });
    RegisterReplyParser(13, [this] { return Process_RDTAGDESCDATE(); });
    RegisterReplyParser(20, [this] { return Process_ReadLongTag(); });
    RegisterReplyParser(21, [this] { return Process_ReadUniqueIDWithLongTag(); });
    RegisterReplyParser(33, [this] { return Process_RDTRANSMVARS(); });
    RegisterReplyParser(48, [this] { return Process_READADDITIONALTRANSMITTERSTATUS(); });
    RegisterReplyParser(6, [this] { return Process_WRPOLLADDR(); });
    RegisterReplyParser(7, [this] { return Process_ReadLoopConfiguration(); });
    RegisterReplyParser(14, [this] { return Process_RDPVSENSORINFO(); });
    // This parser and the one for command 54 are virtual, and the lambda calls them through this.
    // A derived engine can override them without registering anything again.
    RegisterReplyParser(15, [this] { return Process_RDPVOUTPUTINFO(); });
    RegisterReplyParser(16, [this] { return Process_RDFINALASSNUM(); });
    RegisterReplyParser(17, [this] { return Process_WRMESSAGE(); });
    RegisterReplyParser(18, [this] { return Process_WRTAGDESCDATE(); });
    RegisterReplyParser(19, [this] { return Process_WRFINALASSNUM(); });
    RegisterReplyParser(22, [this] { return Process_WriteLongTag(); });
    RegisterReplyParser(34, [this] { return Process_WRDAMPINGVALUE(); });
    RegisterReplyParser(35, [this] { return Process_WRPVRANGEVALUE(); });
    RegisterReplyParser(36, [this] { return Process_SETUPPERRANGEVALUE(); });
    RegisterReplyParser(37, [this] { return Process_SETLOWERRANGEVALUE(); });
    RegisterReplyParser(38, [this] { return Process_RESETCONFCHFLAG(); });
    RegisterReplyParser(39, [this] { return Process_EEPROM_CONTROL(); });
    RegisterReplyParser(40, [this] { return Process_ENTEREXITFIXCURR(); });
    RegisterReplyParser(42, [this] { return Process_MASTERRESET(); });
    RegisterReplyParser(43, [this] { return Process_SETPRIMARYVARIABLEZERO(); });
    RegisterReplyParser(44, [this] { return Process_WRPRIMARYVARUNITS(); });
    RegisterReplyParser(45, [this] { return Process_TRIMDACZERO(); });
    RegisterReplyParser(46, [this] { return Process_TRIMDACGAIN(); });
    RegisterReplyParser(49, [this] { return Process_WRPVSENSORSERIALNUMBER(); });
    RegisterReplyParser(50, [this] { return Process_RDDYNAMICVARASSIGN(); });
    RegisterReplyParser(51, [this] { return Process_WRDYNAMICVARASSIGN(); });
    RegisterReplyParser(53, [this] { return Process_WRTRANSMITTERVARUNITS(); });
    RegisterReplyParser(54, [this] { return Process_RDTRANSMITTERVARINFO(); });
    RegisterReplyParser(59, [this] { return Process_WRNUMBEROFRESPONSEPREMABLES(); });
}

// Three stages can refuse a reply: the acceptance, the table lookup and the parser. ComError is
// written below only on a refusal, so a parsed reply returns what the acceptance left there.
TComError THART_Generic::Process(const uint8_t *Buffer, int Count)
{
    if (AcceptReply(Buffer, Count) != cerr_OK)
        return ComError;
    const auto parser = FReplyParsers.find(FCmdReceived);
    if (parser == FReplyParsers.end()) {
        ComError = cerr_UNKOWNCMD;
        return ComError;
    }
    // A reply never raises past here: a parser that fails on it refuses the reply.
    try {
        // The last argument is the offset where the received content ends: 2 for the response code
        // and status, which ReplyData also skips, plus the data bytes. With a byte count of 10 and
        // a plain command it is 2 + 8 = 10. The object lives only inside the try block, so it
        // covers the parser's run and is gone before the catch body starts.
        const TUnreceivedReplyGuard received(FInboundFrame.data(), FInboundFrame.size(), 2 + size_t(ReplyDataCount()));
        if (!parser->second())
            ComError = cerr_SLAVEERROR;
    } catch (const std::exception &e) {
        // A parser that throws and one that answers false yield the same error code, so only this
        // log line tells them apart.
        qWarning("HART reply to command %u not processed: %s", unsigned(FCmdReceived), e.what());
        ComError = cerr_SLAVEERROR;
    }
    return ComError;
}

TComError THART_Generic::Process(const QByteArray &Buffer)
{
    return Process(reinterpret_cast<const uint8_t *>(Buffer.constData()), int(Buffer.size()));
}

int THART_Generic::ReplyDataCount() const
{
    // An accepted reply holds all the bytes its byte count announces; they are the
    // response code, the status, for an expanded command its number, and the data.
    // (An accepted reply answers the request's command, so an expanded request has an
    // expanded reply.)
    const bool expanded = FLongFrameReceived && FExtendedCommandMode;
    // A byte count of 10 gives 8 data bytes for a plain command and 6 for an expanded one. The
    // arithmetic is signed on purpose of the next line: a count of 1 gives -1, which becomes 0
    // instead of a huge length.
    const int n = int(FByteCountReceived) - 2 - (expanded ? 2 : 0);
    return n > 0 ? n : 0;
}

void THART_Generic::SetReceivedTransmittedCmdNum(uint16_t aCmdReceived, uint16_t aCmdTransmitted)
{
    FCmdReceived = aCmdReceived;
    FCmdTransmitted = aCmdTransmitted;
}

// --- identity ---

TDevice THART_Generic::GetDeviceIDData() const
{
    // Enabled keeps its default of false. The comparison of TDevice covers that field too, so this
    // key differs from one that is enabled even when all the other fields agree.
    TDevice d;
    d.Saddress = FDeviceIdentificationData->ShortAddress();
    d.DevID = FDeviceIdentificationData->DevID();
    d.DevFactID = FDeviceIdentificationData->FactoryID();
    d.DevTypeID = FDeviceIdentificationData->TypeID();
    d.DevHARTType = FDeviceIdentificationData->DeviceHARTRev();
    d.DevSWRev = FDevSWRevisionLevel;
    return d;
}

// Takes over the identity but neither Enabled nor DevSWRev, so GetDeviceIDData afterwards still
// answers the software revision the engine had before.
void THART_Generic::SetDeviceIDData(const TDevice &aDevice)
{
    TDeviceIdentData *id = FDeviceIdentificationData;
    id->SetDeviceHARTRev(aDevice.DevHARTType);
    id->SetShortAddress(aDevice.Saddress);
    // Device IDs have 24 bits; 0x12345678 is stored as 0x345678.
    id->SetDevID(aDevice.DevID & 0xFFFFFF);
    id->SetFactoryID(aDevice.DevFactID);
    id->SetTypeID(aDevice.DevTypeID);
    // Automatic naming was switched off in AfterConstruction, so the names have to be set here.
    // Both lookups need the factory and the type together, which is why they come after both IDs
    // are stored.
    id->SetFactoryName(GetLabelingFactoryStrByID(id->FactoryID(), id->TypeID()));
    id->SetTypeName(GetLabelingDevTypeStrByID(id->TypeID(), id->FactoryID()));
    ReallocStatusHolderByHARTRev(id->DeviceHARTRev());
    // From revision 7 on the address is formed from the 16-bit type and the device ID, without a
    // separate factory. The older form takes one byte each for factory and type, so a type of
    // 0x1234 enters it as 0x34.
    if (aDevice.DevHARTType > 6)
        FLaddress = THART_Laddress::FromV7(aDevice.DevTypeID, aDevice.DevID);
    else
        FLaddress = THART_Laddress::FromV5(uint8_t(aDevice.DevFactID), uint8_t(aDevice.DevTypeID), aDevice.DevID);
}

bool THART_Generic::CopyUniqueIDDataFromOther(const THART_Generic *aOtherHARTDev)
{
    if (!aOtherHARTDev)
        return false;
    TDeviceIdentData *id = FDeviceIdentificationData;
    // These two settings belong to this engine, not to the device being copied. They are saved
    // before Assign can overwrite them and put back right after it.
    const uint8_t maxShortAddress = id->MaxPossibleDevShortAddress();
    const bool serialIsDevID = id->DevSerialNumberEQDevID();
    id->Assign(aOtherHARTDev->FDeviceIdentificationData);
    id->SetMaxPossibleDevShortAddress(maxShortAddress);
    id->SetDevSerialNumberEQDevID(serialIsDevID);

    FDevNeedMinPreamblesNum = aOtherHARTDev->FDevNeedMinPreamblesNum;
    FDevRevisionLevel = aOtherHARTDev->FDevRevisionLevel;
    FDevSWRevisionLevel = aOtherHARTDev->FDevSWRevisionLevel;
    FDevHWRevLevelOfElectronics = aOtherHARTDev->FDevHWRevLevelOfElectronics;
    FDevPhysicalSignalingCode = aOtherHARTDev->FDevPhysicalSignalingCode;
    FDevFlags = aOtherHARTDev->FDevFlags;
    FDevMinPreamblesNumFromSlave = aOtherHARTDev->FDevMinPreamblesNumFromSlave;
    FDevMaxVariablesNum = aOtherHARTDev->FDevMaxVariablesNum;
    FDevConfigurationChangedCounter = aOtherHARTDev->FDevConfigurationChangedCounter;
    FDevExtendedFieldDeviceStatus = aOtherHARTDev->FDevExtendedFieldDeviceStatus;
    FDevProfileCode = aOtherHARTDev->FDevProfileCode;
    // The copied revision may call for the other status class. Only the class is adapted; the
    // status contents of the other engine are not taken over.
    ReallocStatusHolderByHARTRev(id->DeviceHARTRev());
    return true;
}

bool THART_Generic::IsLongAddressValid() const
{
    // Zero counts as an address that was never set, unless the engine was told that a device may
    // really have ID 0. Long requests are refused while this is false.
    return FDevIDPossibleZero || GetLongAddressDevID() != 0;
}

bool THART_Generic::IsHART7OrLater() const
{
    // The same limit as in the choice of the status holder and of the address form; the three must
    // move together.
    return FDeviceIdentificationData->DeviceHARTRev() > 6;
}

uint32_t THART_Generic::GetLongAddressDevID() const
{
    return FLaddress.DeviceID();
}

// --- identification texts ---

QString THART_Generic::GetTag() const { return FDeviceIdentificationData->Tag(); }
void THART_Generic::SetTag(const QString &Value) { FDeviceIdentificationData->SetTag(Value); }
QString THART_Generic::GetDescriptor() const { return FDeviceIdentificationData->Descriptor(); }
void THART_Generic::SetDescriptor(const QString &Value) { FDeviceIdentificationData->SetDescriptor(Value); }
TDateTime THART_Generic::GetDate() const { return FDeviceIdentificationData->Date(); }
void THART_Generic::SetDate(TDateTime Value) { FDeviceIdentificationData->SetDate(Value); }
QString THART_Generic::GetMessage() const { return FDeviceIdentificationData->Messages(); }
void THART_Generic::SetMessage(const QString &Value) { FDeviceIdentificationData->SetMessages(Value); }
uint32_t THART_Generic::GetFinalAssNumber() const { return FDeviceIdentificationData->FinalAssemblyNumber(); }
void THART_Generic::SetFinalAssNumber(uint32_t Value) { FDeviceIdentificationData->SetFinalAssemblyNumber(Value); }

// --- counters ---

void THART_Generic::AddToCounter(uint64_t (TDeviceComStatisticDataHolder::*aGet)() const,
                                 void (TDeviceComStatisticDataHolder::*aSet)(uint64_t), uint64_t n)
{
    // The getter and the setter passed in must belong to the same counter, because the new value
    // is the read one plus n.
    TDeviceComStatisticDataHolder *h = FDevComStatDataHolder;
    h->BeginUpdate();
    (h->*aSet)((h->*aGet)() + n); // 64-bit: the low half carries into the high half
    h->EndUpdate();
    // Sent after the update is closed, so a listener that reads the counters sees the new value.
    // It is also sent when n is 0.
    DoStatisticCounterChanged();
}

void THART_Generic::IncTxCount()
{
    AddToCounter(&TDeviceComStatisticDataHolder::TxCount, &TDeviceComStatisticDataHolder::SetTxCount, 1);
}

void THART_Generic::IncRxCount()
{
    AddToCounter(&TDeviceComStatisticDataHolder::RxCount, &TDeviceComStatisticDataHolder::SetRxCount, 1);
}

void THART_Generic::IncLostRxCount() { AddLostRxCount(1); }
void THART_Generic::IncWrongCRCErrorRxCount() { AddWrongCRCErrorRxCount(1); }

void THART_Generic::AddLostRxCount(uint32_t n)
{
    AddToCounter(&TDeviceComStatisticDataHolder::LostRxCount, &TDeviceComStatisticDataHolder::SetLostRxCount, n);
}

void THART_Generic::AddWrongCRCErrorRxCount(uint32_t n)
{
    AddToCounter(&TDeviceComStatisticDataHolder::WrongCRCErrorRxCount,
                 &TDeviceComStatisticDataHolder::SetWrongCRCErrorRxCount, n);
}

void THART_Generic::IncDevBusyCount(uint32_t n)
{
    AddToCounter(&TDeviceComStatisticDataHolder::BusyDevCount, &TDeviceComStatisticDataHolder::SetBusyDevCount, n);
}

// Resets the sent and received counts only; lost, wrong CRC and busy counts stay. One update
// bracket and one notification cover both values.
void THART_Generic::ClearTxRxCounter()
{
    FDevComStatDataHolder->BeginUpdate();
    FDevComStatDataHolder->SetTxCount(0);
    FDevComStatDataHolder->SetRxCount(0);
    FDevComStatDataHolder->EndUpdate();
    DoStatisticCounterChanged();
}

// The busy count is reset here as well, though the name mentions just the other two.
void THART_Generic::ClearLostRxCountAndWroncCRCErrorRxCount()
{
    FDevComStatDataHolder->BeginUpdate();
    FDevComStatDataHolder->SetLostRxCount(0);
    FDevComStatDataHolder->SetWrongCRCErrorRxCount(0);
    FDevComStatDataHolder->SetBusyDevCount(0);
    FDevComStatDataHolder->EndUpdate();
    DoStatisticCounterChanged();
}

// Resets all five in one bracket. Calling the two methods above instead would notify twice, the
// first time with half of the counters still at their old values.
void THART_Generic::ClearAllCountersValues()
{
    FDevComStatDataHolder->BeginUpdate();
    FDevComStatDataHolder->SetTxCount(0);
    FDevComStatDataHolder->SetRxCount(0);
    FDevComStatDataHolder->SetLostRxCount(0);
    FDevComStatDataHolder->SetWrongCRCErrorRxCount(0);
    FDevComStatDataHolder->SetBusyDevCount(0);
    FDevComStatDataHolder->EndUpdate();
    DoStatisticCounterChanged();
}

uint64_t THART_Generic::GetTxCount() const { return FDevComStatDataHolder->TxCount(); }
uint64_t THART_Generic::GetRxCount() const { return FDevComStatDataHolder->RxCount(); }
uint64_t THART_Generic::GetLostRxCount() const { return FDevComStatDataHolder->LostRxCount(); }
uint64_t THART_Generic::GetWrongCRCErrorRxCount() const { return FDevComStatDataHolder->WrongCRCErrorRxCount(); }
uint64_t THART_Generic::GetBusyDevCount() const { return FDevComStatDataHolder->BusyDevCount(); }

// --- others ---

QString THART_Generic::GetDim(uint8_t Code) const
{
    return GetHARTUnitStrByCode(Code);
}

uint8_t THART_Generic::GetDynamicVarAssign(THART_RdDynamicVariableAssigments &aAssign) const
{
    aAssign = FDynamicVariableAssigments;
    return FDynamicVariableAssigmentsByteNum;
}

// The English texts are also the keys by which tr() finds a translation, so a changed spelling
// loses its translation until the translation files follow. The lookup happens at each call, so a
// language change shows the next time a name is asked for.
QString THART_Generic::GetCommandNameStr(uint8_t command_code) const
{
    switch (command_code) {
    case 0: return tr("Read Uniqued ID");
    case 1: return tr("Read primary variable");
    case 6: return tr("Write polling address");
    case 7: return tr("Read Loop Configuration");
    case 8: return tr("Read Dynamic Var. Class.");
    case 9: return tr("Read Variables with status");
    case 11: return tr("Read Uniqued ID with TAG");
    case 12: return tr("Read message");
    case 13: return tr("Read TAG, Descriptor and Date");
    case 14: return tr("Read Sensor info");
    case 15: return tr("Read output info");
    case 16: return tr("Read final assnum");
    case 17: return tr("Write message");
    case 18: return tr("Write TAG, Descriptor and Date");
    case 19: return tr("Write final assnum");
    case 20: return tr("Read Long TAG");
    case 21: return tr("Read Uniqued ID");
    case 22: return tr("Write Long TAG");
    case 33: return tr("Read transmitter variables");
    case 34: return tr("Write damping value");
    case 35: return tr("Write range values");
    case 36: return tr("Set range Upper value");
    case 37: return tr("Set range Lower value");
    case 38: return tr("Reset configuration changed flag");
    case 39: return tr("EEPROM control code");
    case 40: return tr("Enter/Exit fixed current mode 0=exit fixed mode");
    case 42: return tr("Perform master reset");
    case 43: return tr("SET PRIMARY VARIABLE ZERO");
    case 44: return tr("WRITE PRIMARY VARIABLE UNITS");
    case 45: return tr("Trim DAC zero (mA)");
    case 46: return tr("Trim DAC span (mA)}");
    case 48: return tr("Read additional transmitter status");
    case 49: return tr("Write PV Sensor Serial Number");
    case 50: return tr("Read Dynamic variable assignments");
    case 51: return tr("Write dynamic variable assignments");
    case 53: return tr("Write transmitter variable units");
    case 54: return tr("Read transmitter variable info");
    case 59: return tr("Write number of response preambles");
    default: return QString(); // 2, 3 and every other number have no name
    }
}
