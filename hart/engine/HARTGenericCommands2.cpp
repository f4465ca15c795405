// Requests and replies of the configuration commands of THART_Generic: polling address
// and loop configuration, sensor and output information, the identification writes,
// range, damping, units, fixed current and DAC trim, variable assignments and
// transmitter variable information.

#include "HARTGeneric.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"
#include "HARTGenericTexts.h"

#include <cmath>

using namespace hartgenerictexts;

namespace {

// Largest number that three bytes hold, 16777215. Writes of 24-bit numbers compare against it
// before beginning a request, so a larger number is refused instead of losing its top byte.
constexpr uint32_t Max24bit = 0xFFFFFF;
constexpr int MaxAssignedVariables = 4;

// Day, month and year - 1900 of a date as command 18 carries them; false when the date
// cannot be split into such bytes.
bool SplitHARTDate(TDateTime date, uint8_t &day, uint8_t &month, uint8_t &year)
{
    // NaN compares false with both limits, so the range tests alone would let it through to
    // DecodeDate; the finite test has to stand beside them.
    if (!std::isfinite(date) || date < MinDateTime || date > MaxDateTime)
        return false;
    uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    // One byte covers 1900 to 2155: the year 2024 becomes 124, while 2156 would wrap round to 0
    // and read as 1900, so it is refused. The output bytes are written only after this test and
    // stay untouched on failure.
    if (y < 1900 || y > 1900 + 255) // the year byte counts from 1900
        return false;
    day = uint8_t(d);
    month = uint8_t(m);
    year = uint8_t(y - 1900);
    return true;
}

} // namespace

// --- requests ---

bool THART_Generic::BuildCurrentRequest(uint16_t aCmd, float aCurrent)
{
    // Shared by both DAC trims. The value is judged before BeginLongRequest, so NaN or infinity
    // never leaves a request begun but not ended.
    if (!std::isfinite(aCurrent))
        return QueryRefused(tr("The current is not a number!"));
    if (!BeginLongRequest(aCmd))
        return false;
    PutFloat(aCurrent);
    return EndRequest(true);
}

bool THART_Generic::WrPollAddr()
{
    if (!BeginLongRequest(6))
        return false;
    // The address comes from the identification and not from a parameter, so the caller has to set
    // the new one there before calling.
    const uint8_t address = FDeviceIdentificationData->ShortAddress();
    // Address 0 goes with loop current mode 1 and any other address with mode 0, so address 5
    // sends 5 and 0. The mode is stored here already, ahead of the reply, and Process_WRPOLLADDR
    // overwrites it with what the device answers.
    FLoopCurrentMode = address == 0 ? 1 : 0;
    Put8bit(address);
    // Before HART 7 the command carries the address alone. The mode is then not sent, and the
    // reply parser derives it from the address by the same rule.
    if (IsHART7OrLater())
        Put8bit(FLoopCurrentMode);
    return EndRequest(true);
}

bool THART_Generic::ReadLoopConfiguration() { return BuildLongRequest(7); }
bool THART_Generic::RdPVSensorInfo() { return BuildLongRequest(14); }
bool THART_Generic::RdPVOutputInfo() { return BuildLongRequest(15); }
bool THART_Generic::RdFinallAssNum() { return BuildLongRequest(16); }

bool THART_Generic::WrMessage()
{
    if (!BeginLongRequest(17))
        return false;
    // The field always has 32 characters once shaped, so the packed message is 24 bytes, even for
    // an empty text, which goes out as blanks.
    PutNByte(PackField(FDeviceIdentificationData->Messages(), MessageLength));
    return EndRequest(true);
}

bool THART_Generic::WrTagDescDate()
{
    // Tag, descriptor and date travel in one command. To change just one of them, the other two
    // must already hold the values the device is to keep, because they are written as well.
    if (!BeginLongRequest(18))
        return false;
    const TDeviceIdentData *id = FDeviceIdentificationData;
    // The tag's 8 characters pack into 6 bytes and the descriptor's 16 into 12; with the three
    // date bytes the request carries 21 data bytes in this fixed order.
    PutNByte(PackField(id->Tag(), TagLength));
    PutNByte(PackField(id->Descriptor(), DescriptorLength));
    uint8_t day = 0, month = 0, year = 0;
    // A date that cannot be expressed does not refuse the command: it goes out as three zero bytes
    // so that the tag and descriptor are still written.
    if (!SplitHARTDate(id->Date(), day, month, year))
        day = month = year = 0;
    Put8bit(day);
    Put8bit(month);
    Put8bit(year);
    return EndRequest(true);
}

bool THART_Generic::WrFinallAssNum()
{
    const uint32_t number = FDeviceIdentificationData->FinalAssemblyNumber();
    if (number > Max24bit)
        return QueryRefused(tr("The final assembly number does not fit in 24 bits!"));
    if (!BeginLongRequest(19))
        return false;
    Put24bit(number);
    return EndRequest(true);
}

bool THART_Generic::WriteLongTag()
{
    if (!BeginLongRequest(22))
        return false;
    // Unlike tag, descriptor and message, the long tag is not packed: it takes one byte per
    // character and always fills 32 bytes.
    PutNByte(LongTagBytes(FDeviceIdentificationData->LongTag()));
    return EndRequest(true);
}

bool THART_Generic::WrDampingvalue()
{
    if (!std::isfinite(FDamping))
        return QueryRefused(tr("The damping value is not a number!"));
    if (!BeginLongRequest(34))
        return false;
    PutFloat(FDamping);
    return EndRequest(true);
}

bool THART_Generic::WrPVRangeValue()
{
    // Both limits must be finite, since they go out in one command. The order unit, upper, lower
    // is the one Process_WRPVRANGEVALUE reads back.
    if (!std::isfinite(FPVRangeValue.Upper) || !std::isfinite(FPVRangeValue.Lower))
        return QueryRefused(tr("The range values are not numbers!"));
    if (!BeginLongRequest(35))
        return false;
    Put8bit(FPVRangeValue.RangeUnitCode);
    PutFloat(FPVRangeValue.Upper);
    PutFloat(FPVRangeValue.Lower);
    return EndRequest(true);
}

bool THART_Generic::SetupUpperRangeValue() { return BuildLongRequest(36); }
bool THART_Generic::SetupLowerRangeValue() { return BuildLongRequest(37); }

bool THART_Generic::ResetConfigChangedFlag(uint16_t aConfigChangeCounter)
{
    if (!BeginLongRequest(38))
        return false;
    // HART 7 devices are sent the caller's counter value; for older ones the command has no data
    // and the argument is ignored.
    if (IsHART7OrLater())
        Put16bit(aConfigChangeCounter);
    return EndRequest(true);
}

bool THART_Generic::EEPROM_Control(uint8_t control_code)
{
    if (!BeginLongRequest(39))
        return false;
    Put8bit(control_code);
    return EndRequest(true);
}

bool THART_Generic::EnterExitFixCurrentMode(float fix_current_value)
{
    if (!std::isfinite(fix_current_value))
        return QueryRefused(tr("The current is not a number!"));
    // A refusal here returns before the requested value is replaced, so that value still belongs
    // to the last request that was begun.
    if (!BeginLongRequest(40))
        return false;
    // The reply is judged against the current that was asked for. The engine's fixed
    // current itself changes only with the device's answer: a refused request must not
    // show a current the device never took.
    FFixedCurrentModeRequestedValue = fix_current_value;
    PutFloat(fix_current_value);
    return EndRequest(true);
}

bool THART_Generic::PerformMasterReset() { return BuildLongRequest(42); }
bool THART_Generic::SetPrimaryVariableZero() { return BuildLongRequest(43); }

bool THART_Generic::WrPrimaryVariableUnits(uint8_t pvUnitCode)
{
    if (!BeginLongRequest(44))
        return false;
    Put8bit(pvUnitCode);
    return EndRequest(true);
}

bool THART_Generic::TrimDACZero(float DACZero) { return BuildCurrentRequest(45, DACZero); }
bool THART_Generic::TrimDACGain(float DACGain) { return BuildCurrentRequest(46, DACGain); }

bool THART_Generic::WrPVSensorSerialNumber(uint32_t PvSensorSerialNum)
{
    if (PvSensorSerialNum > Max24bit)
        return QueryRefused(tr("The sensor serial number does not fit in 24 bits!"));
    if (!BeginLongRequest(49))
        return false;
    Put24bit(PvSensorSerialNum);
    return EndRequest(true);
}

bool THART_Generic::RdDynamicVarAssign() { return BuildLongRequest(50); }

bool THART_Generic::WrDynamicVarAssign()
{
    // The count is left by SetDynamicVarAssign or by the last command 50 reply, so one of them has
    // to run first. A count of 0 means there is nothing usable to write.
    const int count = FDynamicVariableAssigmentsByteNum;
    if (count == 0 || count > MaxAssignedVariables)
        return QueryRefused(tr("No dynamic variable assignment to write!"));
    if (!BeginLongRequest(51))
        return false;
    const THART_RdDynamicVariableAssigments &a = FDynamicVariableAssigments;
    const uint8_t codes[MaxAssignedVariables] = {a.PV_VarCode, a.SV_VarCode, a.TV_VarCode, a.TH_VarCode};
    // Only the leading codes go out: with a count of 2 the device gets the PV and SV codes and no
    // bytes for the other two.
    PutNByte(codes, uint8_t(count));
    return EndRequest(true);
}

bool THART_Generic::WrTransmitterVarUnits(uint8_t VarCode, uint8_t VarUnits)
{
    if (!BeginLongRequest(53))
        return false;
    Put8bit(VarCode);
    Put8bit(VarUnits);
    FLastRDWRIndex = VarCode;
    return EndRequest(true);
}

bool THART_Generic::RdTransmitterVarInfo(uint8_t TransmitterVarCode)
{
    if (!BeginLongRequest(54))
        return false;
    Put8bit(TransmitterVarCode);
    return EndRequest(true);
}

bool THART_Generic::WrNumberOfResponsePreambles(uint8_t ResPremNum)
{
    if (!BeginLongRequest(59))
        return false;
    Put8bit(ResPremNum);
    return EndRequest(true);
}

void THART_Generic::SetDynamicVarAssign(uint8_t WrByteNumber, int32_t PV_VarCode, int32_t SV_VarCode,
                                        int32_t TV_VarCode, int32_t TH_VarCode)
{
    // A code is a byte: one that is not cannot be written.
    auto isCode = [](int32_t code, int32_t lowest) { return code >= lowest && code <= 255; };
    // Clearing everything first means that the early return below leaves a count of 0, which
    // WrDynamicVarAssign refuses, and not the assignments of an earlier call.
    FDynamicVariableAssigments = THART_RdDynamicVariableAssigments();
    FDynamicVariableAssigmentsByteNum = 0;
    // Only whether WrByteNumber is zero matters here; the count to send is worked out from the
    // codes. Without a valid PV code nothing is assigned, whatever the other codes are.
    if (WrByteNumber == 0 || !isCode(PV_VarCode, 0))
        return;
    FDynamicVariableAssigments.PV_VarCode = uint8_t(PV_VarCode);
    FDynamicVariableAssigmentsByteNum = 1;
    uint8_t *const others[] = {&FDynamicVariableAssigments.SV_VarCode, &FDynamicVariableAssigments.TV_VarCode,
                               &FDynamicVariableAssigments.TH_VarCode};
    const int32_t codes[] = {SV_VarCode, TV_VarCode, TH_VarCode};
    for (int k = 0; k < 3; ++k) {
        // Code 0 is accepted for PV but counts as unassigned for the other three, as do negative
        // codes and codes above 255.
        if (!isCode(codes[k], 1))
            continue; // stays 0
        *others[k] = uint8_t(codes[k]);
        // The count reaches up to the last usable code, and gaps before it are sent as 0. PV 0, SV
        // -1, TV 2 and TH -1 give a count of 3 and the bytes 0, 0, 2.
        FDynamicVariableAssigmentsByteNum = uint8_t(k + 2);
    }
}

// --- replies ---
// As in the other command unit: each parser checks that the reply carries every data byte
// it reads and otherwise stores nothing.

bool THART_Generic::AcknowledgeReply(int aMinDataBytes)
{
    // Serves replies whose data is not stored: it checks the length and announces the change,
    // nothing more.
    if (ReplyDataCount() < aMinDataBytes)
        return false;
    DoOnChange();
    return true;
}

bool THART_Generic::Process_WRPOLLADDR()
{
    const bool hart7 = IsHART7OrLater();
    if (ReplyDataCount() < (hart7 ? 2 : 1))
        return false;
    const uint8_t *d = ReplyData();
    // The address the device echoes replaces the one the request was built from, so the
    // identification ends up with what the device reports.
    FDeviceIdentificationData->SetShortAddress(d[0]);
    FLoopCurrentMode = hart7 ? d[1] : (d[0] == 0 ? 1 : 0);
    DoOnChange();
    return true;
}

bool THART_Generic::Process_ReadLoopConfiguration()
{
    if (ReplyDataCount() < 2)
        return false;
    const uint8_t *d = ReplyData();
    FDeviceIdentificationData->SetShortAddress(d[0]);
    FLoopCurrentMode = d[1];
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDPVSENSORINFO()
{
    // Three bytes of serial number, one unit code and three floats of four bytes make 16.
    if (ReplyDataCount() < 16)
        return false;
    const uint8_t *d = ReplyData();
    FSensorInfo.SerNum = Swap24(d);
    FSensorInfo.UnitLimitSpan = GetDim(d[3]);
    FSensorInfo.UpperSensorLimit = SwapFloat(d + 4);
    FSensorInfo.LowerSensorLimit = SwapFloat(d + 8);
    FSensorInfo.Minimumspan = SwapFloat(d + 12);
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDPVOUTPUTINFO()
{
    // HART 7 adds the analog channel flags.
    const bool hart7 = IsHART7OrLater();
    // Three codes, three floats and two more codes make 17 bytes. The 18th is demanded only from
    // HART 7 devices, so a shorter reply from an older one still counts as complete.
    if (ReplyDataCount() < (hart7 ? 18 : 17))
        return false;
    const uint8_t *d = ReplyData();
    TPASCAL_RdPVOutputInfo info;
    info.AlarmSelectCode = d[0];
    info.TransferFuntionCode = d[1];
    info.PVrangeUnitCode = d[2];
    info.PVrangeUnit = GetDim(d[2]);
    info.UpperRangeValue = SwapFloat(d + 3);
    info.LowerRangeValue = SwapFloat(d + 7);
    info.Damping = SwapFloat(d + 11);
    info.WriteProtectCode = d[15];
    info.PrivateLabelCode = d[16];
    info.PVAnalogChannelFlags = hart7 ? d[17] : 0;
    FOutputInfo = info;
    // The engine's own damping follows the device here, so a WrDampingvalue without a new value
    // sends back what was last read.
    FDamping = info.Damping;
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDFINALASSNUM()
{
    if (ReplyDataCount() < 3)
        return false;
    FDeviceIdentificationData->SetFinalAssemblyNumber(Swap24(ReplyData()));
    DoOnChange();
    return true;
}

bool THART_Generic::Process_WRDAMPINGVALUE()
{
    if (ReplyDataCount() < 4)
        return false;
    FDamping = SwapFloat(ReplyData());
    DoOnChange();
    return true;
}

bool THART_Generic::Process_WRPVRANGEVALUE()
{
    // One unit byte and two floats make 9. The echo overwrites the range values that the request
    // was built from.
    if (ReplyDataCount() < 9)
        return false;
    const uint8_t *d = ReplyData();
    FPVRangeValue.RangeUnitCode = d[0];
    FPVRangeValue.Upper = SwapFloat(d + 1);
    FPVRangeValue.Lower = SwapFloat(d + 5);
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RESETCONFCHFLAG()
{
    // HART 7 devices answer with their configuration change counter.
    if (!IsHART7OrLater())
        return AcknowledgeReply(0);
    if (ReplyDataCount() < 2)
        return false;
    FDevConfigurationChangedCounter = Swap(ReplyData());
    DoOnChange();
    return true;
}

bool THART_Generic::Process_ENTEREXITFIXCURR()
{
    if (ReplyDataCount() < 4)
        return false;
    const float current = SwapFloat(ReplyData());
    // Asking for 0 leaves the mode whatever the device reports as its current.
    FFixedCurrentModeOff = FFixedCurrentModeRequestedValue == 0.0f || current == 0.0f;
    // The reported current is kept even when the mode counts as off: after asking for 0, a reply
    // of 12.0 sets the off flag and still stores 12.0.
    FFixedCurrentModeValue = current;
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDDYNAMICVARASSIGN()
{
    const int n = ReplyDataCount();
    const uint8_t *d = ReplyData();
    uint8_t codes[MaxAssignedVariables] = {};
    uint8_t count = 0;
    for (int k = 1; k <= MaxAssignedVariables; ++k) {
        // A reply with fewer than four codes is accepted. Two data bytes give a count of 2 with
        // the last two codes 0; an empty reply clears the assignments and sets the count to 0.
        // Bytes past the fourth are ignored.
        if (n < k)
            break;
        codes[k - 1] = d[k - 1];
        count = uint8_t(k);
    }
    // The initialiser is positional, so it depends on the structure declaring its members in the
    // order PV, SV, TV, TH.
    FDynamicVariableAssigments = {codes[0], codes[1], codes[2], codes[3]};
    FDynamicVariableAssigmentsByteNum = count;
    DoOnChange();
    return true;
}

bool THART_Generic::Process_RDTRANSMITTERVARINFO()
{
    // HART 7 adds classification, family, acquisition period and properties.
    const bool hart7 = IsHART7OrLater();
    // Code, three serial number bytes, unit and four floats make 21 bytes. The HART 7 part adds
    // two codes, a four-byte period and one properties byte, which makes 28.
    if (ReplyDataCount() < (hart7 ? 28 : 21))
        return false;
    const uint8_t *d = ReplyData();
    THART_RdTransmitterVarInfoDelphi info;
    info.TransVarCode = d[0];
    info.TransSerNum = Swap24(d + 1);
    info.TransVarLimitUnits = d[4];
    info.TransVarUpperLimit = SwapFloat(d + 5);
    info.TransVarLowerLimit = SwapFloat(d + 9);
    info.TransVarDampingVal = SwapFloat(d + 13);
    info.TransVarMinSpanVal = SwapFloat(d + 17);
    // For older devices these bytes are not read and the four members keep what the construction
    // of info gave them, so nothing remains from an earlier HART 7 reply.
    if (hart7) {
        info.DeviceVariableClassificationCode = d[21];
        info.DeviceVariableFamilyCode = d[22];
        info.DeviceVariableAcquisitionPeriod = SwapLong(d + 23);
        info.DeviceVariableProperties = d[27];
    }
    FTransmitterVarInfo = info;
    DoOnChange();
    return true;
}
