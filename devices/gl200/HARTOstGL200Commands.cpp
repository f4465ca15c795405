// The GL200's own commands: request builders and reply parsers.

#include "HARTOstGL200.h"

#include "DevIdentDataHolder.h"

#include "HARTEncoding.h"
#include "OstReplyReader.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"

#include <cmath>

namespace {

// Converting a float outside the range of uint8_t is undefined in C++, so NaN, infinity, negative
// values and anything above 255 become 0. The fraction is dropped: 3.9 gives 3.
uint8_t ByteOf(float aValue)
{
    return std::isfinite(aValue) && aValue >= 0.0f && aValue <= 255.0f ? uint8_t(aValue) : 0;
}

// Latin-1 bytes of a text, cut or padded with zero bytes to aCount.
QByteArray FixedBytes(const QString &aText, int aCount)
{
    // The text is cut before the padding is measured, so the number of zero bytes is never
    // negative. For a count of 4, "AB" becomes two letters and two zero bytes, and "ABCDE" becomes
    // "ABCD".
    QByteArray b = aText.toLatin1().left(aCount);
    b.append(QByteArray(aCount - b.size(), '\0'));
    return b;
}

// Characters up to the first zero byte.
QString TextUpToZero(const QByteArray &aBytes)
{
    // Differs from TextWithoutTrailingZeros when a zero byte stands inside the text: the bytes A,
    // 0, B, 0 give "A" here, while the other function keeps everything up to the B.
    const int zero = aBytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? aBytes : aBytes.left(zero));
}

// Characters with the trailing zero characters removed.
QString TextWithoutTrailingZeros(QByteArray aBytes)
{
    // The parameter is a copy, so the caller's bytes stay as they are. A text of zero bytes only
    // ends up empty.
    while (!aBytes.isEmpty() && aBytes.endsWith('\0'))
        aBytes.chop(1);
    return QString::fromLatin1(aBytes);
}

} // namespace

void THART_OstGL200::RegisterReplyParsers()
{
    // The generic parsers are registered first. Commands 15, 54 and 48 then get handlers of this
    // class, which call the generic parser and add to it.
    THART_Generic::RegisterReplyParsers();
    RegisterReplyParser(15, [this] { return Process_RDPVOUTPUTINFO(); });
    RegisterReplyParser(54, [this] { return Process_RDTRANSMITTERVARINFO(); });
    // The GL200 reports its seven status bytes: fewer leave its groups half read.
    RegisterReplyParser(48, [this] { return ReplyDataCount() >= 7 && Process_READADDITIONALTRANSMITTERSTATUS(); });
    RegisterReplyParser(132, [this] { return Process_132(); });
    RegisterReplyParser(133, [this] { return Process_133(); });
    // A read and its write share one parser where the reply has the same layout. Commands 132 and
    // 133, 160 and 161, and 162 and 163 have separate ones because their replies differ in length
    // or numbering.
    RegisterReplyParser(134, [this] { return Process_134_135(); });
    RegisterReplyParser(135, [this] { return Process_134_135(); });
    RegisterReplyParser(137, [this] { return Process_137(); });
    RegisterReplyParser(140, [this] { return Process_140_141(); });
    RegisterReplyParser(141, [this] { return Process_140_141(); });
    RegisterReplyParser(142, [this] { return Process_142_143(); });
    RegisterReplyParser(143, [this] { return Process_142_143(); });
    RegisterReplyParser(148, [this] { return Process_148(); });
    RegisterReplyParser(151, [this] { return Process_151(); });
    RegisterReplyParser(156, [this] { return Process_156(); });
    RegisterReplyParser(159, [this] { return Process_159(); });
    RegisterReplyParser(160, [this] { return Process_160(); });
    RegisterReplyParser(161, [this] { return Process_161(); });
    RegisterReplyParser(162, [this] { return Process_162(); });
    RegisterReplyParser(163, [this] { return Process_163(); });
    RegisterReplyParser(164, [this] { return Process_164_165(); });
    RegisterReplyParser(165, [this] { return Process_164_165(); });
    RegisterReplyParser(171, [this] { return Process_171(); });
    RegisterReplyParser(174, [this] { return Process_174(); });
    RegisterReplyParser(175, [this] { return Process_175(); });
    RegisterReplyParser(176, [this] { return Process_176(); });
    RegisterReplyParser(177, [this] { return Process_177(); });
    RegisterReplyParser(179, [this] { return Process_179(); });
    RegisterReplyParser(180, [this] { return Process_180(); });
    RegisterReplyParser(182, [this] { return Process_182(); });
    RegisterReplyParser(184, [this] { return Process_184(); });
}

// Lets the generic class parse the reply and then copies the results it keeps in its own fields
// into the GL200 parameters. The copy is made only after success, so a failed reply does not
// overwrite parameters with old field contents.
TComError THART_OstGL200::Process(const uint8_t *Buffer, int Count)
{
    TComError result = THART_Generic::Process(Buffer, Count);
    // The GL200 answers only what it was asked: a reply no parser knows is refused.
    if (result == cerr_UNKOWNCMD) {
        // ComError is changed together with the returned value, so that both report the same
        // error.
        ComError = cerr_SLAVEERROR;
        result = ComError;
    }
    if (result == cerr_OK)
        CopyUniversalData();
    return result;
}

// Covers the replies whose values land in fields of the generic class. The GL200's own parsers set
// their parameters themselves and need no case here.
void THART_OstGL200::CopyUniversalData()
{
    switch (FCmdReceived) {
    case 0:
    case 6:
    case 11: SetFromDevice(gl200::PShortAddress, float(FDeviceIdentificationData->ShortAddress())); break;
    case 15:
        SetFromDevice(gl200::PValueFor4mA, FOutputInfo.LowerRangeValue);
        SetFromDevice(gl200::PValueFor20mA, FOutputInfo.UpperRangeValue);
        SetFromDevice(gl200::PDampingTime, FOutputInfo.Damping);
        break;
    case 34: SetFromDevice(gl200::PDampingTime, FDamping); break;
    case 35:
        SetFromDevice(gl200::PValueFor4mA, FPVRangeValue.Lower);
        SetFromDevice(gl200::PValueFor20mA, FPVRangeValue.Upper);
        break;
    default: break;
    }
}

bool THART_OstGL200::Process_RDPVOUTPUTINFO()
{
    if (!THART_Generic::Process_RDPVOUTPUTINFO())
        return false;
    SetFromDevice(gl200::PDampingTime, FOutputInfo.Damping);
    // The two range ends also need the unit that came with them, which CopyUniversalData does not
    // set. A parameter that does not exist is passed over and the reply still counts as good.
    for (int p : {16, 17}) {
        if (!Item(p))
            continue;
        SetFromDevice(p, p == 16 ? FOutputInfo.LowerRangeValue : FOutputInfo.UpperRangeValue);
        Item(p)->SetValueUnitDimCode(FOutputInfo.PVrangeUnitCode);
        Item(p)->SetValueUnitDim(FOutputInfo.PVrangeUnit);
    }
    return true;
}

bool THART_OstGL200::RdTransmitterVarInfo(uint8_t TransmitterVarCode)
{
    // Keeps the code that was asked for. The parser files the reply under this code and uses the
    // one in the reply only when this one is not within 1 to 4.
    FRequestedVarCode = TransmitterVarCode;
    return THART_Generic::RdTransmitterVarInfo(TransmitterVarCode);
}

bool THART_OstGL200::Process_RDTRANSMITTERVARINFO()
{
    if (!THART_Generic::Process_RDTRANSMITTERVARINFO())
        return false;
    const THART_RdTransmitterVarInfoDelphi &info = FTransmitterVarInfo;
    uint8_t code = FRequestedVarCode;
    if (code < 1 || code > 4)
        code = info.TransVarCode;
    // Without a usable code from the request or the reply nothing is stored in the table, but the
    // reply is accepted.
    if (code < 1 || code > 4)
        return true;
    // The array is indexed by the code itself, 1 to 4, and not by code minus one.
    TGL200TransmitterVarInfo &v = FTransmitterVars[code];
    v.VarCode = info.TransVarCode;
    v.SerialNumber = info.TransSerNum;
    v.UnitCode = info.TransVarLimitUnits;
    v.UpperLimit = info.TransVarUpperLimit;
    v.LowerLimit = info.TransVarLowerLimit;
    v.Damping = info.TransVarDampingVal;
    v.MinimumSpan = info.TransVarMinSpanVal;
    const uint8_t unit = info.TransVarLimitUnits;
    int system = 0, index = 0;
    // Variables 1 and 2 carry a length unit, 3 and 4 a volume unit. The service parameters take
    // the raw unit code in any case, the others only when the code can be translated.
    if (code <= 2) {
        ffUnitsCode_Hossz = unit;
        SetFromDevice(gl200::PServiceLengthUnit, float(unit));
        if (ParamsFromLengthUnitCode(unit, system, index)) {
            SetFromDevice(gl200::PEngineeringSystem, float(system));
            SetFromDevice(gl200::PLengthUnit, float(index));
        }
    } else {
        ffUnitsCode_Terfogat = unit;
        SetFromDevice(gl200::PServiceVolumeUnit, float(unit));
        // Volume units of engineering system 2 start five places further on, so index 1 is stored
        // as 6. The system is known from variables 1 and 2, so these have to be read before 3 and
        // 4.
        if (ParamsFromVolumeUnitCode(unit, system, index))
            SetFromDevice(gl200::PVolumeUnit, float(index + (PInt(gl200::PEngineeringSystem) == 2 ? 5 : 0)));
    }
    return true;
}

// --- builders ---

bool THART_OstGL200::RdParam()
{
    return BuildLongRequest(132);
}

// Sends three parameters in one request, whichever of them was changed. ByteOf turns a value that
// does not fit a byte into 0.
bool THART_OstGL200::WrParam()
{
    if (!BeginLongRequest(133))
        return false;
    Put8bit(ByteOf(PValue(gl200::PCurrentOutputMode)));
    Put8bit(ByteOf(PValue(gl200::PCurrentOutputErrorMode)));
    Put8bit(ByteOf(PValue(gl200::PErrorDelay)));
    return EndRequest(true);
}

bool THART_OstGL200::WrParamP12HibaAram22mA()
{
    if (TParameterItem *p = Item(12)) {
        // The parameter is changed before the request is built because WrParam takes its bytes
        // from the parameters at that moment. If item 12 does not exist, the request goes out with
        // the values held.
        p->AssignValueChecked(1.0f);
        p->SetChecked(true);
    }
    return WrParam();
}

bool THART_OstGL200::RdParamPairs(uint8_t aItem)
{
    if (aItem > 3)
        return QueryRefused(tr("No such parameter pair: %1").arg(aItem));
    // Remembers the pair for later steps, as RdVTPoint and the curve requests do with their own
    // numbers in the same field. Only one request at a time can therefore rely on it.
    FLastRDWRIndex = aItem;
    if (!BeginLongRequest(134))
        return false;
    Put8bit(aItem);
    return EndRequest(true);
}

bool THART_OstGL200::WrParamPairs(uint8_t aItem)
{
    if (aItem > 3)
        return QueryRefused(tr("No such parameter pair: %1").arg(aItem));
    FLastRDWRIndex = aItem;
    if (!BeginLongRequest(135))
        return false;
    Put8bit(aItem);
    switch (aItem) {
    case 0:
        PutFloat(PValue(gl200::PTankHeight));
        PutFloat(PValue(gl200::PProbeLength));
        break;
    case 1:
        // The name fills the four bytes that hold the first number in the other pairs. The factor
        // thus stays at offset 5, where Process_134_135 expects it, and a longer name is cut to
        // four characters.
        PutNByte(FixedBytes(PText(gl200::POptionalUnitName), 4));
        PutFloat(PValue(gl200::POptionalUnitFactor));
        break;
    case 2:
        PutFloat(PValue(gl200::PDeadZone));
        PutFloat(PValue(gl200::PDetectionDelay));
        break;
    default:
        PutFloat(PValue(gl200::PThresholdAmplitude));
        // The distance travels in millimetres. Process_134_135 converts it back with the same unit
        // code, so the code must describe the unit the parameter is held in.
        PutFloat(ConvertToMM(PValue(gl200::PThresholdDistance), ffUnitsCode_Hossz));
        break;
    }
    return EndRequest(true);
}

bool THART_OstGL200::SetResetPassword(uint8_t aTrans)
{
    if (aTrans > 1)
        return QueryRefused(tr("No such password transaction: %1").arg(aTrans));
    FLastTransNum = aTrans;
    if (!BeginLongRequest(137))
        return false;
    Put8bit(aTrans);
    // Only transaction 1 carries the password, always as nine bytes with zero padding. Transaction
    // 0 is the plain question.
    if (aTrans == 1)
        PutNByte(FixedBytes(FCostumerPassword, 9));
    return EndRequest(true);
}

bool THART_OstGL200::RdVTPoint(uint8_t aIndex)
{
    FLastRDWRIndex = aIndex;
    if (!BeginLongRequest(140))
        return false;
    Put8bit(aIndex);
    return EndRequest(true);
}

bool THART_OstGL200::WrVTPoint(uint8_t aIndex)
{
    // The point is looked up in the local table below, so an index past its end is refused first.
    // The message counts from 1: index 0 is reported as point 1.
    if (int(aIndex) >= FVMTTable->GetTableSize())
        return QueryRefused(tr("No volume table point %1").arg(int(aIndex) + 1));
    FLastRDWRIndex = aIndex;
    if (!BeginLongRequest(141))
        return false;
    const TVMTItem *point = FVMTTable->GetItem(aIndex);
    Put8bit(aIndex);
    PutFloat(point->InputValue());
    PutFloat(point->OutputValue());
    return EndRequest(true);
}

bool THART_OstGL200::RdVTPointNumber()
{
    return BuildLongRequest(142);
}

bool THART_OstGL200::WrVTPointNumber()
{
    if (!BeginLongRequest(143))
        return false;
    // The count travels in a single byte, so the table must not hold more than 255 points; 256
    // would be sent as 0.
    Put8bit(uint8_t(FVMTTable->GetTableSize()));
    return EndRequest(true);
}

bool THART_OstGL200::ClearAllVTItem()
{
    // The local table is emptied first because WrVTPointNumber takes the count from it, which
    // makes the request say 0. The local points are gone even if the device does not answer.
    FVMTTable->SetTableSize(0);
    return WrVTPointNumber();
}

bool THART_OstGL200::GetDynamicMagGains()
{
    return BuildLongRequest(148);
}

bool THART_OstGL200::InputDistance()
{
    if (!BeginLongRequest(151))
        return false;
    PutFloat(PValue(gl200::PInputDistance));
    return EndRequest(true);
}

bool THART_OstGL200::RdInfoOnPulses()
{
    return BuildLongRequest(156);
}

bool THART_OstGL200::GetAuthorisationSpec(uint16_t aPassword)
{
    if (!BeginLongRequest(159))
        return false;
    Put16bit(aPassword);
    // An earlier approval is withdrawn as soon as a new check is asked for, and Process_159 sets
    // it again only if the device accepts the password.
    FServicePasswordOK = false;
    return EndRequest(true);
}

bool THART_OstGL200::RdIdentificationNumbers(uint8_t aTrans)
{
    if (aTrans > 5)
        return QueryRefused(tr("No such identification transaction: %1").arg(aTrans));
    FLastTransNum = aTrans;
    if (!BeginLongRequest(160))
        return false;
    Put8bit(aTrans);
    return EndRequest(true);
}

// Service writes carry the password ahead of the data. Transactions 0 and 1 send eleven
// characters, 2 sends two, and 3 sends the serial number in three bytes.
bool THART_OstGL200::WrIdentificationNumbers(uint8_t aTrans)
{
    if (aTrans > 3)
        return QueryRefused(tr("No such identification transaction: %1").arg(aTrans));
    FLastTransNum = aTrans;
    if (!BeginLongRequest(161))
        return false;
    Put16bit(FServicePassword);
    Put8bit(aTrans);
    switch (aTrans) {
    case 0: PutNByte(FixedBytes(PText(gl200::PFrenchCommissionNumber), 11)); break;
    case 1: PutNByte(FixedBytes(PText(gl200::PGermanCommissionNumber), 11)); break;
    case 2: PutNByte(FixedBytes(PText(gl200::PNomenclatureNumber), 2)); break;
    default: {
        const float id = PValue(gl200::PSerialNumber);
        // Three bytes hold at most 16777215. A larger, negative or non-finite number is sent as 0,
        // since converting it would be undefined or lose its upper bits.
        Put24bit(std::isfinite(id) && id >= 0.0f && id <= 16777215.0f ? uint32_t(id) : 0u);
        break;
    }
    }
    return EndRequest(true);
}

bool THART_OstGL200::RdNonFloatServiceItems()
{
    return BuildLongRequest(162);
}

bool THART_OstGL200::WrNonFloatServiceItems()
{
    if (!BeginLongRequest(163))
        return false;
    // The password comes first, followed by three bytes in the order of ServiceBytes. The reply is
    // longer than this and has its own parser, Process_163.
    Put16bit(FServicePassword);
    Put8bit(ByteOf(PValue(gl200::PProbeType)));
    Put8bit(ByteOf(PValue(gl200::PVcoConvValue)));
    Put8bit(ByteOf(PValue(gl200::PApplicationType)));
    return EndRequest(true);
}

bool THART_OstGL200::RdFactoryParamPairs(uint8_t aItem)
{
    FLastRDWRIndex = aItem;
    if (!BeginLongRequest(164))
        return false;
    Put8bit(aItem);
    return EndRequest(true);
}

bool THART_OstGL200::WrFactoryParamPairs(uint8_t aItem)
{
    FLastRDWRIndex = aItem;
    if (!BeginLongRequest(165))
        return false;
    Put16bit(FServicePassword);
    Put8bit(aItem);
    // Only items 2 to 4 have numbers to send. Item 2 starts at parameter 45, 3 at 47 and 4 at 49,
    // which is the same grouping that AddBatchTo_ParamReadBatch uses.
    if (aItem >= 2 && aItem <= 4) {
        const int first = 45 + (aItem - 2) * 2;
        PutFloat(PValue(first));
        PutFloat(PValue(first + 1));
    }
    return EndRequest(true);
}

bool THART_OstGL200::ResetCustomerFactoryParam(uint8_t aKind)
{
    if (aKind > 1)
        return QueryRefused(tr("No such reset: %1").arg(aKind));
    // The kind is kept as the last transaction: 0 for the customer reset and 1 for the factory
    // reset, as PrepareResetSelectedParametersBatch uses them.
    FLastTransNum = aKind;
    if (!BeginLongRequest(171))
        return false;
    Put16bit(FServicePassword);
    Put8bit(aKind);
    return EndRequest(true);
}

bool THART_OstGL200::ProbeLengthAutoCalc(uint8_t aTrans)
{
    if (aTrans > 2)
        return QueryRefused(tr("No such probe length transaction: %1").arg(aTrans));
    FLastTransNum = aTrans;
    if (!BeginLongRequest(174))
        return false;
    Put8bit(aTrans);
    // Only transaction 2 sends a length, the one found by the device and kept in
    // PProbeLengthFound. Its reply makes that length the probe length as well.
    if (aTrans == 2)
        PutFloat(PValue(gl200::PProbeLengthFound));
    return EndRequest(true);
}

bool THART_OstGL200::OffsetAutoCalc(uint8_t aTrans)
{
    if (aTrans > 1)
        return QueryRefused(tr("No such offset transaction: %1").arg(aTrans));
    FLastTransNum = aTrans;
    if (!BeginLongRequest(175))
        return false;
    // The transaction stands before the password here and in VCOCalANDVoltageCalc, while commands
    // 161, 165 and 171 put the password first. The two orders must not be mixed up.
    Put8bit(aTrans);
    Put16bit(FServicePassword);
    return EndRequest(true);
}

bool THART_OstGL200::OscilloscopeFNC(uint8_t aWindow, uint8_t aPosition, uint8_t aLastWindow)
{
    // The three bytes are also kept in fields. The parser takes window and position from the reply
    // and only replaces FLastDigWindowIndex.
    FLastRDWRIndex = aWindow;
    FLastTransNum = aPosition;
    FLastDigWindowIndex = aLastWindow;
    if (!BeginLongRequest(176))
        return false;
    Put8bit(aWindow);
    Put8bit(aPosition);
    Put8bit(aLastWindow);
    return EndRequest(true);
}

bool THART_OstGL200::WrSmallLargeWindowType(uint8_t aType)
{
    if (!BeginLongRequest(177))
        return false;
    Put8bit(aType);
    return EndRequest(true);
}

bool THART_OstGL200::VCOCalANDVoltageCalc(uint8_t aTrans)
{
    if (aTrans > 2)
        return QueryRefused(tr("No such calibration transaction: %1").arg(aTrans));
    FLastTransNum = aTrans;
    if (!BeginLongRequest(179))
        return false;
    Put8bit(aTrans);
    Put16bit(FServicePassword);
    return EndRequest(true);
}

bool THART_OstGL200::RdStatusHistory()
{
    if (!BeginLongRequest(180))
        return false;
    Put16bit(FServicePassword);
    return EndRequest(true);
}

bool THART_OstGL200::RdMeasureStatusHistory()
{
    if (!BeginLongRequest(182))
        return false;
    Put16bit(FServicePassword);
    return EndRequest(true);
}

// Transaction 0 asks for a new curve with a given gain, transaction 1 for one block of it. The
// same argument is therefore a gain in the first case and a block number in the second.
bool THART_OstGL200::OscilloscopeFNC_FORDORVEX(uint8_t aTrans, uint8_t aGainOrBlock)
{
    if (aTrans > 1)
        return QueryRefused(tr("No such oscilloscope transaction: %1").arg(aTrans));
    if (!BeginLongRequest(184))
        return false;
    FLastTransNum = aTrans;
    Put8bit(aTrans);
    Put8bit(aGainOrBlock);
    if (aTrans == 0) {
        // The old blocks are dropped only after the request could be begun, so a refused request
        // leaves the previous curve in place.
        FOscilloscopeDORVEXField->ClearAllBlocksData();
        FOscilloscopeDORVEXField->SetAskedGainValue(aGainOrBlock);
    } else {
        // Process_184 stores the block under this number. Transaction 0 does not touch it, because
        // its argument is a gain and not a block.
        FLastRDWRIndex = aGainOrBlock;
    }
    return EndRequest(true);
}

bool THART_OstGL200::OscilloscopeFNC_FORDORVEX_Trans0()
{
    const uint8_t asked = FOscilloscopeDORVEXField->AskedGainValue();
    // Gains 0 to 3 are sent as they are: an asked value of 2 puts 2 in the request. With 4 the
    // byte comes from PLevelPulseGain, which Process_148 sets.
    if (asked <= 3)
        return OscilloscopeFNC_FORDORVEX(0, asked);
    // Above 3 the device is asked for the level pulse gain, which keeps the holder's
    // own choice of 4 for the next read.
    if (!BeginLongRequest(184))
        return false;
    FLastTransNum = 0;
    Put8bit(0);
    Put8bit(ByteOf(PValue(gl200::PLevelPulseGain)));
    FOscilloscopeDORVEXField->ClearAllBlocksData();
    return EndRequest(true);
}

bool THART_OstGL200::OscilloscopeFNC_FORDORVEX_Trans1()
{
    // Asks for the block the shared index points to, so the index has to be set beforehand and
    // must not have been used for anything else in between.
    return OscilloscopeFNC_FORDORVEX(1, FLastRDWRIndex);
}

// --- parsers: every field is read (and the length so checked) before anything is stored ---

bool THART_OstGL200::Process_132()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto d = r.Bytes(0, 5);
    if (!d)
        return false;
    // The five bytes go to five parameters with consecutive numbers. The cast to uint8_t matters
    // because char can be signed: without it a byte of 200 could be stored as -56.
    for (int i = 0; i < 5; ++i)
        SetFromDevice(gl200::PCurrentOutputMode + i, float(uint8_t(d->at(i))));
    // Byte 4 has just been stored as the last of the five and goes to PProbeType too, so both
    // parameters show the same type.
    SetFromDevice(gl200::PProbeType, float(uint8_t(d->at(4))));
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_133()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    // The reply to the write has three bytes where the read has five, so it updates only the first
    // three parameters.
    const auto d = r.Bytes(0, 3);
    if (!d)
        return false;
    for (int i = 0; i < 3; ++i)
        SetFromDevice(gl200::PCurrentOutputMode + i, float(uint8_t(d->at(i))));
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_134_135()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto item = r.U8(0);
    const auto first = r.Float(1);
    const auto second = r.Float(5);
    // The text covers the same four bytes as the first number. Both are read whatever the item is,
    // and the second number makes nine bytes the minimum length for all four pairs.
    const auto text = r.Bytes(1, 4);
    if (!item || !first || !second || !text || *item > 3)
        return false;
    switch (*item) {
    case 0:
        SetFromDevice(gl200::PTankHeight, *first);
        SetFromDevice(gl200::PProbeLength, *second);
        break;
    case 1:
        // The device pads the name with zero bytes, which no parameter file can carry.
        SetTextFromDevice(gl200::POptionalUnitName, TextWithoutTrailingZeros(*text));
        SetFromDevice(gl200::POptionalUnitFactor, *second);
        break;
    case 2:
        SetFromDevice(gl200::PDeadZone, *first);
        SetFromDevice(gl200::PDetectionDelay, *second);
        break;
    default:
        SetFromDevice(gl200::PThresholdAmplitude, *first);
        // The reply is in millimetres and is shown in the length unit known at this moment. If the
        // unit is read later, the stored distance does not follow, so batches read the variables
        // first.
        SetFromDevice(gl200::PThresholdDistance, ConvertFromMM(*second, ffUnitsCode_Hossz));
        SetUnitOf(10, ffUnitsCode_Hossz);
        break;
    }
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_137()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto d = r.Bytes(0, 9);
    if (!d)
        return false;
    // A shorter password ends at its first zero byte; what follows it in the nine bytes is
    // ignored.
    FCostumerPassword = TextUpToZero(*d).left(9);
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_140_141()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto index = r.U8(0);
    const auto input = r.Float(1);
    const auto output = r.Float(5);
    if (!index || !input || !output)
        return false;
    // A point outside the current table is dropped, yet the reply is accepted. That is why the
    // count has to be read before the points.
    if (int(*index) < FVMTTable->GetTableSize()) {
        FVMTTable->SetValidState(true);
        TVMTItem *point = FVMTTable->GetItem(*index);
        // The changes are enclosed in BeginUpdate and EndUpdate so that they count as one update
        // of the point. The unit texts come from the codes held now and not from the reply.
        point->BeginUpdate();
        point->SetStatus(FHARTErrorStr);
        point->SetInputDimStr(GetDim(ffUnitsCode_Hossz));
        point->SetOutputDimStr(GetDim(ffUnitsCode_Terfogat));
        point->SetInputValue(*input);
        point->SetOutputValue(*output);
        point->SetValueOkValid(true);
        point->EndUpdate();
    }
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_142_143()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto size = r.U8(0);
    // A table larger than the device can hold is not a table.
    if (!size || *size > FVMTTable->TableMaxSize())
        return false;
    // Resizing comes first because the point replies that follow are checked against this size. A
    // count of 0 also switches the table off: with 12 the parameters become 1 and 12, with 0 both
    // become 0.
    FVMTTable->SetTableSize(*size);
    FVMTTableEnabled = *size != 0;
    SetFromDevice(gl200::PVolumeTableOn, FVMTTableEnabled ? 1.0f : 0.0f);
    SetFromDevice(gl200::PVolumeTablePoints, float(*size));
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_148()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto amplitude = r.Float(0);
    // The gain follows the four bytes of the amplitude, so five bytes are needed.
    // OscilloscopeFNC_FORDORVEX_Trans0 later sends this gain when the asked value is above 3.
    const auto gain = r.U8(4);
    if (!amplitude || !gain)
        return false;
    SetFromDevice(gl200::PLevelPulseAmplitude, *amplitude);
    SetFromDevice(gl200::PLevelPulseGain, float(*gain));
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_151()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto distance = r.Float(0);
    if (!distance)
        return false;
    SetFromDevice(gl200::PInputDistance, ConvertFromMM(*distance, ffUnitsCode_Hossz));
    SetUnitOf(24, ffUnitsCode_Hossz);
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_156()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto d = r.Bytes(0, 12);
    if (!d)
        return false;
    // The twelve bytes are three groups of four, and a group's parameters lie one stride after
    // those of the group before it. For k = 1 the bytes 4 to 7 are used. The third byte of a group
    // is scaled: 128 becomes 1.25.
    for (int k = 0; k < 3; ++k) {
        const int shift = gl200::PPulseInfoStride * k;
        SetFromDevice(gl200::PReferencePulseDelay + shift, float(uint8_t(d->at(4 * k))));
        SetFromDevice(gl200::PReferencePulsePosition + shift, float(uint8_t(d->at(4 * k + 1))));
        SetFromDevice(gl200::PReferencePulseAmplitude + shift, float(uint8_t(d->at(4 * k + 2))) * 0.009765625f);
        SetFromDevice(gl200::PReferencePulsesLost + shift, float(uint8_t(d->at(4 * k + 3))));
    }
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_159()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto password = r.U16(0);
    const auto accepted = r.U8(2);
    if (!password || !accepted)
        return false;
    FServicePassword = *password;
    // Only the value 1 counts as accepted. The password from the reply is stored either way and
    // goes into later service requests, so FServicePasswordOK is what tells whether it was
    // approved.
    FServicePasswordOK = *accepted == 1;
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_160()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto trans = r.U8(0);
    if (!trans || *trans > 5)
        return false;
    switch (*trans) {
    case 0:
    case 1:
    case 2: {
        const auto text = r.Bytes(1, 11);
        if (!text)
            return false;
        // Transactions 0 to 2 belong to parameters 75 to 77. The text of transaction 2 keeps its
        // full eleven characters, while the other two lose their trailing zero bytes.
        const int p = 75 + *trans;
        SetTextFromDevice(p, *trans == 2 ? QString::fromLatin1(*text) : TextWithoutTrailingZeros(*text));
        break;
    }
    case 3: {
        const auto id = r.U24(1);
        if (!id)
            return false;
        SetFromDevice(gl200::PSerialNumber, float(*id));
        break;
    }
    case 4: {
        const auto text = r.Bytes(1, 2);
        if (!text)
            return false;
        SetTextFromDevice(gl200::PNomenclatureNumber, TextWithoutTrailingZeros(*text));
        break;
    }
    default: {
        const auto text = r.Bytes(1, 4);
        if (!text)
            return false;
        SetTextFromDevice(gl200::PChecksum, TextWithoutTrailingZeros(*text));
        break;
    }
    }
    // Set only after the value has been stored, so a reply that is too short leaves the last
    // transaction unchanged.
    FLastTransNum = *trans;
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_161()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto trans = r.U8(0);
    if (!trans || *trans > 3)
        return false;
    if (*trans <= 1) {
        const auto text = r.Bytes(1, 11);
        if (!text)
            return false;
        // Relies on the German commission number directly following the French one in the
        // parameter numbering. Transaction 2 has no branch: its reply is accepted without storing
        // a text.
        SetTextFromDevice(gl200::PFrenchCommissionNumber + *trans, TextWithoutTrailingZeros(*text));
    } else if (*trans == 3) {
        const auto id = r.U24(1);
        if (!id)
            return false;
        // The serial number is also the device ID, and in HART that 24-bit ID is part of the long
        // address. The identification data has to follow the change, or it would still describe
        // the old number.
        FDeviceIdentificationData->SetDevID(*id);
        SetFromDevice(gl200::PSerialNumber, float(*id));
    }
    FLastTransNum = *trans;
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_162()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto d = r.Bytes(0, 5);
    if (!d)
        return false;
    // Byte 0 is the probe type and is kept in two parameters, as Process_132 does with its last
    // byte. The loop then starts at 1 and fills the four parameters that follow PProbeType.
    SetFromDevice(gl200::PProbeType, float(uint8_t(d->at(0))));
    SetFromDevice(gl200::PCustomerProbeType, float(uint8_t(d->at(0))));
    for (int i = 1; i < 5; ++i)
        SetFromDevice(gl200::PProbeType + i, float(uint8_t(d->at(i))));
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_163()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto d = r.Bytes(0, 4);
    if (!d)
        return false;
    SetFromDevice(gl200::PProbeType, float(uint8_t(d->at(0))));
    SetFromDevice(gl200::PCustomerProbeType, float(uint8_t(d->at(0))));
    // The write reply has four bytes, one fewer than the read, so the loop stops at 3 and the last
    // parameter that command 162 fills keeps its value.
    for (int i = 1; i < 4; ++i)
        SetFromDevice(gl200::PProbeType + i, float(uint8_t(d->at(i))));
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_164_165()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto item = r.U8(0);
    const auto first = r.Float(1);
    const auto second = r.Float(5);
    if (!item || !first || !second)
        return false;
    switch (*item) {
    case 2:
        SetFromDevice(gl200::POffsetOfMeasure, *first);
        SetFromDevice(gl200::PPeriodOfMeasure, *second);
        break;
    case 3:
        // The speeds go to the curve holder as well as to the parameters, so the two stay equal
        // after a read or a write of pair 3.
        FOscilloscopeDORVEXField->SetElecCalSpeed(*first);
        FOscilloscopeDORVEXField->SetMechCalSpeed(*second);
        SetFromDevice(gl200::PElecCalSpeed, *first);
        SetFromDevice(gl200::PMechCalSpeed, *second);
        break;
    case 4:
        SetFromDevice(gl200::PEpsilon, *first);
        SetFromDevice(gl200::PElecOffsetValue, *second);
        break;
    // An item other than 2 to 4 is accepted if the reply has its nine bytes, but nothing is
    // stored.
    default: break;
    }
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_171()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto trans = r.U8(0);
    if (!trans)
        return false;
    FLastTransNum = *trans;
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_174()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto trans = r.U8(0);
    if (!trans)
        return false;
    // Only transactions 1 and 2 bring a length, so for others the single transaction byte is
    // enough. Transaction 1 reports the length found; 2 makes it the probe length too.
    if (*trans == 1 || *trans == 2) {
        const auto length = r.Float(1);
        if (!length)
            return false;
        SetFromDevice(gl200::PProbeLengthFound, *length);
        if (*trans == 2)
            SetFromDevice(gl200::PProbeLength, *length);
    }
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_175()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto trans = r.U8(0);
    if (!trans)
        return false;
    // Transaction 0 is answered without a number. The offset comes with transaction 1 and then
    // replaces the parameter directly.
    if (*trans == 1) {
        const auto offset = r.Float(1);
        if (!offset)
            return false;
        SetFromDevice(gl200::POffsetOfMeasure, *offset);
    }
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_176()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto window = r.U8(0);
    const auto position = r.U8(1);
    const auto last = r.U8(2);
    const auto frame = r.Bytes(3, 20);
    // Ten windows of five frames fill the buffer: anything beyond is not stored.
    if (!window || !position || !last || !frame || *window > 9 || *position > 4)
        return false;
    FLastDigWindowIndex = *last;
    // Keeps the highest window number received so far, so windows that arrive out of order do not
    // lower it.
    FOsc1WindowData.WindowNum = std::max(FOsc1WindowData.WindowNum, *window);
    // A window takes 100 bytes and a frame 20. Window 2, position 3 starts at 260, and the last
    // allowed frame, window 9 at position 4, starts at 980 and ends exactly at 1000.
    std::copy(frame->begin(), frame->end(),
              FOsc1WindowData.WItems.begin() + std::ptrdiff_t(*window) * 100 + std::ptrdiff_t(*position) * 20);
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_177()
{
    return AcknowledgeReply(1);
}

bool THART_OstGL200::Process_179()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto trans = r.U8(0);
    if (!trans)
        return false;
    if (*trans == 1) {
        const auto vco = r.Float(1);
        const auto cna = r.U8(5);
        if (!vco || !cna)
            return false;
        SetFromDevice(gl200::PVcoFrequency, *vco);
        SetFromDevice(gl200::PConverterValueCNA, float(*cna));
    } else if (*trans == 2) {
        // The voltages are collected first and stored only when all four are there. They start at
        // offsets 1, 5, 9 and 13, so a reply of fewer than 17 bytes changes none of them.
        std::array<float, 4> volts{};
        for (int i = 0; i < 4; ++i) {
            const auto v = r.Float(1 + 4 * i);
            if (!v)
                return false;
            volts[size_t(i)] = *v;
        }
        for (int i = 0; i < 4; ++i)
            SetFromDevice(gl200::PPlus3VoltValue + i, volts[size_t(i)]);
    }
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_180()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto d = r.Bytes(0, 24);
    if (!d)
        return false;
    std::copy(d->begin(), d->end(), FStatusHistoryField.Data.begin());
    // The handler is optional. It runs after the copy, so it finds the new history, and before the
    // general change notice.
    if (FOnStatusHistoryChanged)
        FOnStatusHistoryChanged(this);
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_182()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto d = r.Bytes(0, 24);
    if (!d)
        return false;
    // The same steps as for the status history, but with a separate store and handler, so that
    // reading one history does not disturb the other.
    std::copy(d->begin(), d->end(), FMeasureStatusHistoryField.Data.begin());
    if (FOnMeasureStatusHistoryChanged)
        FOnMeasureStatusHistoryChanged(this);
    DoOnChange();
    return true;
}

bool THART_OstGL200::Process_184()
{
    TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto trans = r.U8(0);
    // Fifteen bytes are what the header reply needs, with the block count at offset 14. Block
    // replies pass this test too and are then checked for their own 22 bytes.
    if (!trans || r.Count() < 15)
        return false;
    TOscilloscopeDataHolderForDorvex *osc = FOscilloscopeDORVEXField;
    if (*trans == 0) {
        const auto gain = r.U8(1);
        const auto step = r.Float(2);
        const auto threshold = r.Float(6);
        const auto level = r.Float(10);
        const auto blocks = r.U8(14);
        if (!gain || !step || !threshold || !level || !blocks)
            return false;
        // The unit and its factor are stored with the curve as they are now. The reply does not
        // contain them, so they must have been read before the curve is asked for.
        osc->SetLengthUnitCode(ffUnitsCode_Hossz);
        osc->SetLengthUnit(GetDim(ffUnitsCode_Hossz));
        osc->SetLengthUnitFactor(PValue(gl200::POptionalUnitFactor));
        osc->SetForcedGainValue(*gain);
        osc->SetStepInBetweenPoints(*step);
        osc->SetThresholdValue(*threshold);
        osc->SetLevelAmplitude(*level);
        osc->SetNumberOfBlocks(*blocks);
    } else {
        const auto data = r.Bytes(2, 20);
        if (!data)
            return false;
        // Block 1 opens the refresh that EndOscDataReadBatch closes. Reading therefore has to
        // begin with block 1; starting at a later block would add data without an open refresh.
        if (FLastRDWRIndex == 1)
            osc->StartRefreshing();
        TPoints_OscFncDorvex points{};
        std::copy(data->begin(), data->end(), points.begin());
        // The block number is the one kept by the request and not one from the reply, so no other
        // request may change FLastRDWRIndex before this answer is parsed.
        osc->AddOneBlockData(FLastRDWRIndex, points);
    }
    DoOnChange();
    return true;
}
