// Reply processors of the sub-commands: each checks its minimum data length, writes
// the holders of the storage and fires OnChanged.

#include "BaseSubCommandEngine.h"

#include "CalTableContainer3.h"
#include "DateTimeUtils.h"
#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTEncoding.h"
#include "ParameterNItems.h"
#include "SubCommandDataHolders.h"

#include <QStringList>

namespace {

// mbar in mmH2O: the extra value of a calibration point.
constexpr double SubCmdMbarPerMmH2O = 0.098063754138;

// The time of a build time text ("hh:mm:ss" with the program's time separator);
// false when it is none.
bool SubCmdBuildTime(const QString &aText, TDateTime &aTime)
{
    const QStringList parts = aText.trimmed().split(TFormatSettings::Current().TimeSeparator);
    // Seconds may be left out: "12:34" gives 12:34:00.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int32_t v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!TryStrToInt(parts[i], v[i]) || v[i] < 0 || v[i] > 0xFFFF)
            return false;
    return TryEncodeTime(uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]), 0, aTime);
}

// The date of a build date text "Mmm dd yyyy"; false when it forms no date.
bool SubCmdBuildDate(const QString &aText, TDateTime &aDate)
{
    static const QStringList Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Stays 0 when the first three letters match no month, which leaves it to TryEncodeDate to
    // refuse the date.
    int month = 0;
    for (qsizetype i = 0; i < Months.size() && month == 0; ++i)
        if (aText.left(3).compare(Months[i], Qt::CaseInsensitive) == 0)
            month = int(i) + 1;
    int32_t day = 0, year = 0;
    // Day and year are taken from fixed positions: in "Jan 05 2024" the day starts at 4 and the
    // year at 7. Text that is no number becomes 0 and fails the range test.
    if (!TryStrToInt(aText.mid(4, 2), day))
        day = 0;
    if (!TryStrToInt(aText.mid(7, 4), year))
        year = 0;
    return year > 0 && year <= 9999 && day > 0 && TryEncodeDate(uint16_t(year), uint16_t(month), uint16_t(day), aDate);
}

} // namespace

QString TBaseSubCommandEngine::ReplyText(int Offset, int Count, bool Trim) const
{
    QString s;
    // Stops at the end of the received data, so a short reply gives a shorter text rather than
    // leftover bytes.
    for (int i = 0; i < Count && Offset + i < ReplyDataCount(); ++i)
        s.append(QChar(ReplyData()[Offset + i]));
    return Trim ? TrimTrailingSpaces(s) : s;
}

// Codes with a processor of their own are picked first, and the rest go by range to a group. What
// reaches ProcessOther is 49 and 51 to 56. A new code above 58 needs its own case in the switch,
// as 72 has, because the test after it refuses them.
bool TBaseSubCommandEngine::DispatchReply(uint8_t aCode)
{
    switch (aCode) {
    // These need no data and store nothing, but OnChanged still fires.
    case 0: case 1: case 2: case 57: return Accept(0, [](auto &) {});
    case 3: return ProcessSubCommand003();
    case 4: return ProcessSubCommand004_ErrorCounters();
    case 58: return ProcessSubCommand058();
    // At least three data bytes are required, though none is stored.
    case 72: return Accept(3, [](auto &) {});
    case 45: case 46: return ProcessCalibrationUser();
    case 50: return ProcessBuildInfo();
    case 7: case 8: return ProcessPointUpdate();
    default: break;
    }
    if (aCode > 58)
        return false;
    if ((aCode >= 9 && aCode <= 10) || (aCode >= 15 && aCode <= 26) || aCode == 47 || aCode == 48)
        return ProcessIdentification(aCode);
    if ((aCode >= 5 && aCode <= 6) || (aCode >= 11 && aCode <= 14) || (aCode >= 41 && aCode <= 44))
        return ProcessCalibration(aCode);
    if (aCode >= 27 && aCode <= 40)
        return ProcessFactoryDefaults(aCode);
    return ProcessOther(aCode);
}

bool TBaseSubCommandEngine::ProcessIdentification(uint8_t aCode)
{
    // Points into the shared reply buffer. The lambdas may read through it because Accept checks
    // the length before running them.
    const uint8_t *d = ReplyData();
    using S = TBaseSubCommandEngineDataHoldersStorage;
    // Maps each pair to its odd code: 9 and 10 both give 9, 47 and 48 both give 47.
    switch ((aCode - 1) | 1) { // the reply of a read is that of its write
    case 9: return Accept(3, [&](S &s) { s.DeviceIdentification()->SetIdentificationNumber(SwapLong24(d)); });
    case 15: return Accept(1, [&](S &s) { s.DeviceIdentification()->SetPollingAddress(d[0]); });
    case 17:
        // Packed ASCII holds four characters in three bytes, so 24 bytes give 32 characters;
        // likewise the 6 bytes of the tag give 8 and the 12 of the descriptor give 16.
        return Accept(24, [&](S &s) {
            s.DeviceIdentification()->SetMessage(TrimTrailingSpaces(UnpackBytesToASCIIStr(d, 24)));
        });
    case 19:
        return Accept(6, [&](S &s) { s.DeviceIdentification()->SetTag(TrimTrailingSpaces(UnpackBytesToASCIIStr(d, 6))); });
    case 21:
        return Accept(12, [&](S &s) {
            s.DeviceIdentification()->SetDestcriptor(TrimTrailingSpaces(UnpackBytesToASCIIStr(d, 12)));
        });
    case 23:
        return Accept(3, [&](S &s) {
            TDateTime date = 0;
            // The bytes are day, month and years since 1900: 15, 6, 124 is 15 June 2024. If they
            // form no date, 1 January 1900 is stored and the reply is still accepted.
            if (!TryEncodeDate(uint16_t(d[2] + 1900), d[1], d[0], date))
                date = EncodeDate(1900, 1, 1);
            s.DeviceIdentification()->SetDate(date);
        });
    case 25: return Accept(3, [&](S &s) { s.DeviceIdentification()->SetFinalAssemblyNumber(SwapLong24(d)); });
    // This text is not packed: 16 bytes are 16 characters.
    case 47: return Accept(16, [&](S &s) { s.DeviceIdentification()->SetOstrandSerialNumber(ReplyText(0, 16, true)); });
    default: return false;
    }
}

bool TBaseSubCommandEngine::ProcessCalibration(uint8_t aCode)
{
    const uint8_t *d = ReplyData();
    using S = TBaseSubCommandEngineDataHoldersStorage;
    switch (aCode) {
    case 5: case 6: return Accept(1, [&](S &s) { s.DeviceCalibrationData()->SetCalibrationPointNumber(d[0]); });
    case 11: case 12:
        // The cast makes the word signed, so 0xFF38 is stored as -200. The other PWM values in
        // this group are treated alike.
        return Accept(2, [&](S &s) { s.DeviceCalibrationData()->SetCurrentLoopPWMValue4mA(int16_t(SwapWord(d))); });
    case 13: case 14:
        return Accept(2, [&](S &s) { s.DeviceCalibrationData()->SetCurrentLoopPWMValue20mA(int16_t(SwapWord(d))); });
    case 41: case 42:
        return Accept(2, [&](S &s) { s.DeviceCalibrationData()->SetForcedLoopCurrentPWMValue(int16_t(SwapWord(d))); });
    case 43: case 44: return Accept(1, [&](S &s) { s.DeviceCalibrationData()->SetForcedLoopCurrentPWMStatus(d[0]); });
    default: return false;
    }
}

bool TBaseSubCommandEngine::ProcessFactoryDefaults(uint8_t aCode)
{
    const uint8_t *d = ReplyData();
    using S = TBaseSubCommandEngineDataHoldersStorage;
    const auto f = [](S &s) { return s.DeviceFactoryDefaultSettings(); };
    // Read and write codes share a case: 27 and 28 both give 27, 39 and 40 both give 39.
    switch ((aCode - 1) | 1) {
    // SwapFloat turns a NaN into 0.0, so the three range and damping values never receive one.
    case 27: return Accept(4, [&](S &s) { f(s)->SetPVDampingValue(SwapFloat(d)); });
    case 29: return Accept(4, [&](S &s) { f(s)->SetPVUpperRangeValue(SwapFloat(d)); });
    case 31: return Accept(4, [&](S &s) { f(s)->SetPVLowerRangeValue(SwapFloat(d)); });
    case 33: return Accept(1, [&](S &s) { f(s)->SetPVUnitCode(d[0]); });
    case 35: return Accept(1, [&](S &s) { f(s)->SetSVUnitCode(d[0]); });
    case 37: return Accept(1, [&](S &s) { f(s)->SetTVUnitCode(d[0]); });
    case 39: return Accept(1, [&](S &s) { f(s)->SetQVUnitCode(d[0]); });
    default: return false;
    }
}

bool TBaseSubCommandEngine::ProcessOther(uint8_t aCode)
{
    const uint8_t *d = ReplyData();
    using S = TBaseSubCommandEngineDataHoldersStorage;
    switch (aCode) {
    case 49:
        return Accept(2, [&](S &s) {
            // The reply carries only the value; which parameter it belongs to is known from
            // FLastRDRWIndex alone. Each SubCommandExecute resets that index, so the reply has to
            // be processed before the next request is built.
            s.DeviceParameters()->ParameterNTable()->UpdateItem(FLastRDRWIndex, uint8_t(FLastRDRWIndex), SwapWord(d));
        });
    case 51:
        return Accept(3, [&](S &s) {
            TTestSettingsHolderToSubCommandEngine *t = s.DeviceTestSettings();
            t->BeginUpdate();
            t->SetFSKFrequencySelect(d[0]);
            // The delay word starts at offset 1, right after the select byte, which is why three
            // bytes are required.
            t->SetFSKDelayTimeInSec(int16_t(SwapWord(d + 1)));
            t->EndUpdate();
        });
    case 52: return Accept(4, [&](S &s) { s.DeviceTestSettings()->SetForcedLoopCurrentValue(SwapFloat(d)); });
    case 53:
        // Four bytes of value and one accepted byte make the minimum of five.
        return Accept(5, [&](S &s) {
            TTestSettingsHolderToSubCommandEngine *t = s.DeviceTestSettings();
            t->BeginUpdate();
            t->SetReadCurrentValue(SwapFloat(d));
            t->SetReadCurrentValueAcceptedByte(d[4]);
            t->EndUpdate();
        });
    case 54: case 55:
        return Accept(16, [&](S &s) {
            TDeviceSensorInfoHolderToSubCommandEngine *i = s.DeviceSensorInfo();
            i->BeginUpdate();
            i->SetSensorType(d[0]);
            // The type byte is followed by 15 characters, together the required 16 bytes.
            i->SetSerialNumberInfo(ReplyText(1, 15, true));
            i->EndUpdate();
        });
    case 56: return Accept(4, [&](S &s) { s.DeviceTestSettings()->SetTestCurrentValue(SwapFloat(d)); });
    default: return false;
    }
}

// Does not go through Accept because storing can fail here, and Accept would report success and
// fire OnChanged regardless. The 30 bytes are a name of 16 characters and a date of 14.
bool TBaseSubCommandEngine::ProcessCalibrationUser()
{
    if (ReplyDataCount() < 30)
        return false;
    if (TBaseSubCommandEngineDataHoldersStorage *s = Storage()) {
        TCalibrationUserDataHolderToSubCommandEngine *u = s->DeviceCalibrationUserInfo();
        u->BeginUpdate();
        // A date of digits that form no date refuses the whole reply: nothing is stored.
        try {
            // The date is set before the name, so a refused date leaves the old name in place.
            u->SetDateInStr(ReplyText(16, 14, false));
        } catch (const EConvertError &) {
            // Closes the BeginUpdate above on the refusal path too; OnChanged is not fired.
            u->EndUpdate();
            return false;
        }
        u->SetUserName(ReplyText(0, 16, true));
        u->EndUpdate();
    }
    DoChanged();
    return true;
}

bool TBaseSubCommandEngine::ProcessBuildInfo()
{
    // The 21 bytes are two version bytes, 11 characters of date from offset 2 and 8 characters of
    // time from offset 13.
    return Accept(21, [this](TBaseSubCommandEngineDataHoldersStorage &s) {
        const uint8_t *d = ReplyData();
        TDeviceIdentificationHolderToSubCommandEngine *id = s.DeviceIdentification();
        const QString date = ReplyText(2, 11, false);
        const QString time = ReplyText(13, 8, false);
        id->BeginUpdate();
        id->SetSWVersionMajor(d[0]);
        id->SetSWVersionMinor(d[1]);
        id->SetBuildDateStr(TrimTrailingSpaces(date));
        id->SetBuildTimeStr(TrimTrailingSpaces(time));
        TDateTime t = 0, day = 0;
        // A time that cannot be read leaves the earlier build date-time untouched, while a good
        // time with a bad date stores 0. The sum works because a TDateTime keeps days in its whole
        // part and the time of day in its fraction.
        if (SubCmdBuildTime(time, t))
            id->SetBuildDateTime(SubCmdBuildDate(date, day) ? day + t : 0);
        id->EndUpdate();
    });
}

bool TBaseSubCommandEngine::ProcessPointUpdate()
{
    return Accept(7, [this](TBaseSubCommandEngineDataHoldersStorage &s) {
        const uint8_t *d = ReplyData();
        // Byte 0 of the data is not used; the target is the float at 1 to 4 and the source the
        // unsigned word at 5 and 6.
        const double target = SwapFloat(d + 1);
        const double source = SwapWord(d + 5);
        TCalTableItems_V3 *t = s.DeviceCalibrationData()->CalibrationPointsTable()->CalTable();
        // The point keeps its place: its index is also its item number.
        const bool updated =
            FLastRDRWIndex >= 0 &&
            t->UpdateItem(FLastRDRWIndex, FLastRDRWIndex, source, target, target / SubCmdMbarPerMmH2O, QString());
        // The item is fetched only after a successful update, so the index is known to be usable
        // here.
        if (updated && FErrStat.Error == 0)
            t->GetItem(FLastRDRWIndex)->SetItemOkDownloaded();
    });
}
