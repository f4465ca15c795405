// Request builders of the sub-commands: the data each code carries, read from the
// holders of the storage.

#include "BaseSubCommandEngine.h"

#include "CalTableContainer3.h"
#include "DateTimeUtils.h"
#include "SubCommandDataHolders.h"

#include <QDate>

#include <exception>

namespace {

// Field widths of the texts.
constexpr int SubCmdMessageLength = 32;
// Field widths count characters of the source text.
constexpr int SubCmdTagLength = 8;
constexpr int SubCmdDescriptorLength = 16;
constexpr int SubCmdSerialLength = 16;
constexpr int SubCmdSensorSerialLength = 15;
constexpr int SubCmdDateTextLength = 14;
// One byte carries the year as an offset from 1900.
constexpr int SubCmdFirstYear = 1900;
// 1900 + 255 = 2155 is the last year whose offset still fits in one byte.
constexpr int SubCmdLastYear = 2155;

// The calibration date as the device takes it; blanks for a date that cannot be written.
QString CalibrationDateText(const TCalibrationUserDataHolderToSubCommandEngine &aUser)
{
    // The exception is stopped here so that code 45 can still finish its frame, which has already
    // been begun when this is called.
    try {
        return aUser.DateInStr();
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace

// Builds the frame for one sub-command and returns whether it was assembled. The refusal for code
// 7 comes before BeginFrame, so it starts no frame at all.
bool TBaseSubCommandEngine::BuildRequest(uint8_t aCode, uint8_t aIndex)
{
    if (aCode == 7) {
        // The target value of a point the table does not hold cannot be sent.
        const TCalTableItems_V3 *t = Storage()->DeviceCalibrationData()->CalibrationPointsTable()->CalTable();
        // PutCalibrationData dereferences this same item without a check of its own, so this test
        // has to stay in front of it.
        if (!t->GetItem(aIndex))
            return false;
    }
    BeginFrame(aCode);
    // These codes remember the entry they address. A refused code 7 does not get this far and
    // leaves the former index in place. Codes 43 and 72 also take aIndex but do not touch the
    // remembered one.
    if (aCode == 7 || aCode == 8 || aCode == 49 || aCode == 58)
        FLastRDRWIndex = aIndex;
    // The first matching group takes the code. One outside the three groups, such as 3, 16 or 48,
    // goes to PutOtherData, where it meets the default and adds no data.
    if (aCode <= 2 || aCode == 9 || aCode == 15 || (aCode >= 17 && aCode <= 26) || aCode == 47)
        PutIdentificationData(aCode);
    else if ((aCode >= 5 && aCode <= 8) || aCode == 41 || aCode == 43)
        PutCalibrationData(aCode, aIndex);
    else if (aCode >= 27 && aCode <= 40)
        PutFactoryDefaults(aCode);
    else
        PutOtherData(aCode, aIndex);
    EndFrame();
    return FFrameAssmebledComplete;
}

// Between 17 and 26 only the odd codes write data; the even ones are routed here as well and fall
// through to the default.
void TBaseSubCommandEngine::PutIdentificationData(uint8_t aCode)
{
    const TDeviceIdentificationHolderToSubCommandEngine *id = Storage()->DeviceIdentification();
    switch (aCode) {
    case 0: PutLongWord(FFactoryPSWEnter.DWord); break;
    case 2: PutLongWord(FFactoryPSWSave.DWord); break;
    case 9: Put3Bytes(id->IdentificationNumber()); break;
    case 15: PutByte(id->PollingAddress()); break;
    case 17: PutPackedText(id->Message(), SubCmdMessageLength); break;
    case 19: PutPackedText(id->Tag(), SubCmdTagLength); break;
    case 21: PutPackedText(id->Destcriptor(), SubCmdDescriptorLength); break;
    case 23: {
        // A date that cannot be decoded, or whose year one byte cannot carry, goes as zeros.
        const QDate d = DateTimeToQDate(id->Date());
        // The year is checked before the cast, because 2156 - 1900 = 256 would wrap to 0 and stand
        // for 1900. A valid 5 March 2024 goes out as 5, 3, 124.
        const bool ok = d.isValid() && d.year() >= SubCmdFirstYear && d.year() <= SubCmdLastYear;
        PutByte(ok ? uint8_t(d.day()) : 0);
        PutByte(ok ? uint8_t(d.month()) : 0);
        PutByte(ok ? uint8_t(d.year() - SubCmdFirstYear) : 0);
        break;
    }
    case 25: Put3Bytes(id->FinalAssemblyNumber()); break;
    case 47: PutText(id->OstrandSerialNumber(), SubCmdSerialLength); break;
    default: break; // the reads carry no data
    }
}

void TBaseSubCommandEngine::PutCalibrationData(uint8_t aCode, uint8_t aIndex)
{
    const TCalibrationDataHolderToSubCommandEngine *c = Storage()->DeviceCalibrationData();
    switch (aCode) {
    case 5: PutByte(c->CalibrationPointNumber()); break;
    case 7:
        PutByte(aIndex);
        PutFloat(float(c->CalibrationPointsTable()->CalTable()->GetItem(aIndex)->TargetValue()));
        break;
    case 8: PutByte(aIndex); break;
    case 41: PutWord(uint16_t(c->ForcedLoopCurrentPWMValue())); break;
    // Index 0 or 1 is sent as the status itself; a larger one, such as 255, sends the status kept
    // in the holder instead.
    case 43: PutByte(aIndex <= 1 ? aIndex : c->ForcedLoopCurrentPWMStatus()); break;
    default: break;
    }
}

// The odd codes from 27 to 39 send one stored default each; the even codes from 28 to 40 are
// routed here too and add nothing.
void TBaseSubCommandEngine::PutFactoryDefaults(uint8_t aCode)
{
    const TFactoryDefaultSettingsHolderToSubCommandEngine *f = Storage()->DeviceFactoryDefaultSettings();
    switch (aCode) {
    case 27: PutFloat(f->PVDampingValue()); break;
    case 29: PutFloat(f->PVUpperRangeValue()); break;
    case 31: PutFloat(f->PVLowerRangeValue()); break;
    case 33: PutByte(f->PVUnitCode()); break;
    case 35: PutByte(f->SVUnitCode()); break;
    case 37: PutByte(f->TVUnitCode()); break;
    case 39: PutByte(f->QVUnitCode()); break;
    default: break;
    }
}

void TBaseSubCommandEngine::PutOtherData(uint8_t aCode, uint8_t aIndex)
{
    const TBaseSubCommandEngineDataHoldersStorage *s = Storage();
    const TTestSettingsHolderToSubCommandEngine *t = s->DeviceTestSettings();
    switch (aCode) {
    case 45:
        PutText(s->DeviceCalibrationUserInfo()->UserName(), TCalibrationUserDataHolderToSubCommandEngine::UserNameLength);
        PutText(CalibrationDateText(*s->DeviceCalibrationUserInfo()), SubCmdDateTextLength);
        break;
    case 49:
    case 58: PutByte(aIndex); break;
    case 51:
        PutByte(t->FSKFrequencySelect());
        PutWord(uint16_t(t->FSKDelayTimeInSec()));
        break;
    case 52: PutFloat(t->ForcedLoopCurrentValue()); break;
    case 53: PutFloat(t->ReadCurrentValue()); break;
    case 54:
        PutByte(s->DeviceSensorInfo()->SensorType());
        PutText(s->DeviceSensorInfo()->SerialNumberInfo(), SubCmdSensorSerialLength);
        break;
    case 56: PutFloat(t->TestCurrentValue()); break;
    case 72:
        PutByte(aIndex);
        PutWord(FClearCalibrationMask);
        break;
    default: break; // 3, 4, 10-14, 16, 18 ... and 57 carry no data
    }
}
