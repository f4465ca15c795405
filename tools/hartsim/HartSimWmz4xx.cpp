/*
 * Answers a second, inner protocol carried in the data of command 140: identification number,
 * sub-command, length, data and CRC. Wmz4xxAnswer checks this frame, lets Wmz4xxExecute run the
 * sub-command, applies the configured faults and builds the inner reply. Sub-commands 18 and 36
 * only hold their values back; a matching sub-command 21 directly after them makes the values
 * count. A refused sub-command still gets a good HART reply, with the refusal in the inner error
 * word.
 */
#include "HartSimWmz4xx.h"

#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "HartSimDevice.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"
#include "HartSimPersonality.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Wmz4xxRequestOverhead = 7; // identification number, code, length, CRC

// High byte first, as in the frame itself; the device data block is mostly low byte first. The
// caller has to make sure that both bytes exist.
uint16_t Wmz4xxBE16(const QByteArray &d, int at) { return uint16_t(uint8_t(d.at(at)) << 8 | uint8_t(d.at(at + 1))); }

// Pads or cuts the text to a fixed length, so the packed field has a fixed size: 8 characters take
// 6 bytes.
QByteArray Wmz4xxPacked(const QString &aText, int aCharacters)
{
    return PackASCIIStrToBytes(aText.leftJustified(aCharacters, QLatin1Char(' '), true));
}

// A value from -1 to 1, the same sequence on every run.
float Wmz4xxNoise(THartSimWmz4xxState &s)
{
    s.NoiseState = s.NoiseState * 1103515245u + 12345u;
    // Maps 16 bits of the generator onto the range: 0 gives -1, and 65535 gives 65535 / 32767.5 -
    // 1 = 1.
    return float((s.NoiseState >> 8) & 0xFFFF) / 32767.5f - 1.0f;
}

// The device data block of sub-commands 8 and 9.
QByteArray Wmz4xxDeviceBlock(const THartSimDevice &d, const THartSimWmz4xxState &s, uint32_t aIdent)
{
    THartSimOut o;
    o.U8(s.SWMinor).U8(s.SWMajor).U16LE(s.PWM4mA).U16LE(s.PWM20mA).U16LE(uint16_t(s.SquarePWM)).U16LE(s.K1);
    o.U16LE(s.K1024).U32LE(s.PVLower).U32LE(s.PVUpper).U16LE(s.StatusWord0).U16LE(uint16_t(s.K2));
    o.U16LE(s.StatusWord1).U8(d.PollingAddress).U8(0).U32LE(aIdent);
    o.Bytes(Wmz4xxPacked(d.Tag, 8)).Bytes(Wmz4xxPacked(d.Descriptor, 16));
    // The year is sent as an offset from 1900, so 2024 becomes 124; earlier years are sent as 0.
    o.U8(uint8_t(d.Date.day())).U8(uint8_t(d.Date.month())).U16LE(uint16_t(std::max(0, d.Date.year() - 1900)));
    o.Bytes(Wmz4xxPacked(d.Message, 32)).U32LE(d.FinalAssemblyNumber).U16LE(uint16_t(s.K3));
    o.Bytes(s.UserData.left(30)).Bytes(s.UserData.mid(30, 4)).Bytes(s.UserData.mid(34, 16));
    o.U32(0); // reserved
    return o.B;
}

// Runs one request's data; false refuses it (Error word, no data).
bool Wmz4xxExecute(THartSimDevice &d, THartSimWmz4xxState &s, uint32_t aIdent, uint8_t aCode, const QByteArray &aData,
                   QByteArray &aReply)
{
    const int n = int(aData.size());
    switch (aCode) {
    case 0:
        s.CalibrationMode = true;
        aReply = THartSimOut().U8(s.SWMajor).U8(s.SWMinor).B;
        return n == 0;
    case 8:
        // Filled in before the length is judged, which is harmless because the caller clears the
        // data when the result is false.
        aReply = Wmz4xxDeviceBlock(d, s, aIdent);
        return n == 0;
    case 9:
        if (n != 0)
            return false;
        ++s.Saves;
        s.CalibrationMode = false;
        // Marks the save as running and takes back the mark of an earlier one. SavePending lets
        // the next request to this device finish it.
        s.Status = uint16_t((s.Status | THartSimWmz4xxState::StatusSaving) & ~THartSimWmz4xxState::StatusSavedOk);
        s.SavePending = true;
        aReply = Wmz4xxDeviceBlock(d, s, aIdent);
        return true;
    case 18:
        if (n != 2)
            return false;
        // K1024 itself stays unchanged until sub-command 21 confirms the value.
        s.PendingK1024 = Wmz4xxBE16(aData, 0);
        aReply = aData;
        return true;
    case 21: {
        // The length is tested first, so the reads behind it stay inside the data. The five bytes
        // are the confirmation code, the confirmed sub-command and a CRC over these three.
        if (n < 5 || Wmz4xxBE16(aData, 0) != hartost::WMZ4xxConfirmationCode ||
            HartSimWmz4xxCRC(aData.left(3)) != Wmz4xxBE16(aData, 3))
            return false;
        // It confirms the sub-command just answered, and carries back the data of that
        // reply when it confirms a value (18, 34, 36); a confirmation that does not is refused.
        const int confirmed = uint8_t(aData[2]);
        const bool withData = confirmed == 18 || confirmed == 34 || confirmed == 36;
        // LastSubCommand is -1 after a refusal, so a refused sub-command cannot be confirmed.
        // After an 18 with two data bytes, the confirmation must carry 5 + 2 = 7 bytes; after an 8
        // it must carry just the 5.
        if (confirmed != s.LastSubCommand || aData.mid(5) != (withData ? s.LastReplyData : QByteArray()))
            return false;
        if (confirmed == 18 && s.PendingK1024)
            s.K1024 = *s.PendingK1024;
        if (confirmed == 36 && !s.PendingUserData.isEmpty())
            s.UserData = s.PendingUserData;
        // Carries the last reply's data even for sub-commands whose confirmation had to come
        // without it.
        aReply = aData.left(5) + s.LastReplyData;
        return true;
    }
    case 34: {
        if (n != 0)
            return false;
        const double u = std::max(0.0, double(s.U) + double(s.Noise) * Wmz4xxNoise(s));
        const auto raw = uint32_t(std::lround(std::min(u * 1000.0, 4.0e9)));
        // A K1024 of 1024 is the factor one: with 1040, a raw 1500 becomes 1500 * 1040 / 1024 =
        // 1523. The product is taken in 64 bits, as it can exceed 32, and the result is capped.
        const auto corrected = uint32_t(std::min<uint64_t>(uint64_t(raw) * s.K1024 / 1024, 0xFFFFFFFFu));
        aReply = THartSimOut().U32(raw).U32(corrected).F(d.LoopCurrent()).U16(s.K1024).B;
        return true;
    }
    case 36:
        if (n != THartSimWmz4xxState::UserDataLength)
            return false;
        s.PendingUserData = aData;
        aReply = aData;
        return true;
    case 40:
        if (n != 18)
            return false;
        // Tag and descriptor change at once, without a confirmation: 6 bytes unpack to 8
        // characters and 12 to 16.
        d.Tag = UnpackBytesToASCIIStr(aData.left(6)).trimmed();
        d.Descriptor = UnpackBytesToASCIIStr(aData.mid(6, 12)).trimmed();
        aReply = aData;
        return true;
    default: return false;
    }
}

THartSimReply Wmz4xxAnswer(THartSimDevice &d, const THARTFrame &request)
{
    THartSimWmz4xxState *s = d.State<THartSimWmz4xxState>();
    const QByteArray &q = request.Data;
    if (!s)
        return THartSimReply::Error(hartsim::rcNotImplemented);
    if (q.size() < Wmz4xxRequestOverhead)
        return THartSimReply::Error(hartsim::rcTooFewData);
    // An identification number of 0 falls back to the device ID, of which the lower 24 bits are
    // compared.
    const uint32_t own = (s->IdentificationNumber ? s->IdentificationNumber : d.DeviceID) & 0xFFFFFFu;
    const uint32_t ident = uint32_t(uint8_t(q[0])) << 16 | uint32_t(uint8_t(q[1])) << 8 | uint8_t(q[2]);
    // A request for another number gets no answer and leaves the state alone, so pending values
    // survive it.
    if (ident != own)
        return THartSimReply::Silent();
    const uint8_t code = uint8_t(q[3]);
    const int n = uint8_t(q[4]);
    // The exact size is tested first, so the CRC is read from inside the data.
    const bool crcOk = q.size() == n + Wmz4xxRequestOverhead &&
                       HartSimWmz4xxCRC(q.left(n + 5)) == Wmz4xxBE16(q, n + 5);
    // The end of a save shows from the reply after the one that started it.
    if (s->SavePending) {
        // Done before the sub-command runs. The reply to a 9 therefore shows the save as running,
        // and the next reply shows it as finished.
        s->SavePending = false;
        s->Status = uint16_t((s->Status & ~THartSimWmz4xxState::StatusSaving) | THartSimWmz4xxState::StatusSavedOk);
    }
    // A write holds only once its confirmation comes next: any other request drops it.
    if (code != 21) {
        s->PendingK1024.reset();
        s->PendingUserData.clear();
    }
    QByteArray data;
    uint16_t error = 0;
    // A frame with a bad length or CRC is not executed, though it has already dropped the pending
    // values above.
    if (!crcOk || !Wmz4xxExecute(d, *s, own, code, q.mid(5, n), data)) {
        error = THartSimWmz4xxState::ErrorWord;
        data.clear();
    }
    const auto found = s->Faults.find(code);
    const THartSimWmz4xxFault fault = found != s->Faults.end() ? found->second : THartSimWmz4xxFault{};
    // Faults act after the sub-command has run, so its changes to the device stay even when the
    // reply reports an error. ErrorWord also drops the data, while ErrorWithData keeps it.
    if (fault.ErrorWord)
        data.clear();
    if (fault.ErrorWord || fault.ErrorWithData)
        error = THartSimWmz4xxState::ErrorWord;
    // Remembers what is really sent, after the faults, since the next confirmation is compared
    // with it.
    s->LastReplyData = data;
    s->LastSubCommand = error ? -1 : code;
    // Accepted or refused, a confirmation uses up the pending values, so a second try has to start
    // with the write again.
    if (code == 21) {
        s->PendingK1024.reset();
        s->PendingUserData.clear();
    }
    QByteArray frame = THartSimOut().U24(own).U8(fault.WrongEcho ? uint8_t(code + 1) : code).U8(uint8_t(data.size()))
                           .U16(error).U16(s->Status).Bytes(data).B;
    // Taken over the frame with the echoed code already changed, so a wrong echo alone still has a
    // matching CRC.
    uint16_t crc = HartSimWmz4xxCRC(frame);
    if (fault.BadCRC)
        crc = uint16_t(crc ^ 0x5A5A);
    frame = THartSimOut().Bytes(frame).U16(crc).B;
    // Cut after the CRC was added: the 8 bytes left are number, code, length, error word and half
    // of the status word.
    if (fault.Short)
        frame.truncate(8);
    return THartSimReply::Ok(frame);
}

void Wmz4xxReadState(TObjectReader &r, THartSimDevice &d)
{
    THartSimWmz4xxState *s = d.State<THartSimWmz4xxState>();
    if (!s)
        return;
    r.Int(QStringLiteral("identificationNumber"), s->IdentificationNumber, 0, 0xFFFFFF);
    r.Int(QStringLiteral("softwareMajor"), s->SWMajor, 0, 255);
    r.Int(QStringLiteral("softwareMinor"), s->SWMinor, 0, 255);
    r.Bool(QStringLiteral("calibrationMode"), s->CalibrationMode);
    r.Int(QStringLiteral("status"), s->Status, 0, 0xFFFF);
    r.Float(QStringLiteral("u"), s->U);
    r.Float(QStringLiteral("noise"), s->Noise);
    if (!r.Failed() && (!std::isfinite(s->U) || s->U < 0 || !std::isfinite(s->Noise) || s->Noise < 0))
        r.Fail(QStringLiteral("u"), QStringLiteral("U and its noise must be finite and not negative"));
    r.Int(QStringLiteral("kCorrection"), s->K1024, 0, 0xFFFF);
    r.Int(QStringLiteral("k1"), s->K1, 0, 0xFFFF);
    r.Int(QStringLiteral("k2"), s->K2, -32768, 32767);
    r.Int(QStringLiteral("k3"), s->K3, -32768, 32767);
    r.Int(QStringLiteral("pvLower"), s->PVLower, 0, 0xFFFFFFFF);
    r.Int(QStringLiteral("pvUpper"), s->PVUpper, 0, 0xFFFFFFFF);
    r.Int(QStringLiteral("pwm4mA"), s->PWM4mA, 0, 0xFFFF);
    r.Int(QStringLiteral("pwm20mA"), s->PWM20mA, 0, 0xFFFF);
    r.Int(QStringLiteral("statusWord0"), s->StatusWord0, 0, 0xFFFF);
    r.Int(QStringLiteral("statusWord1"), s->StatusWord1, 0, 0xFFFF);
    QString text;
    struct
    {
        const char *Key;
        int Offset, Width;
    } const texts[] = {{"calibrationDate", 0, 14}, {"serialNumber", 14, 7}, {"partNumber", 21, 9}, {"userName", 34, 16}};
    for (const auto &t : texts) {
        text.clear();
        const QString key = QString::fromLatin1(t.Key);
        // An absent key keeps the text that is already in UserData.
        if (r.Take(key).isUndefined())
            continue;
        r.Text(key, text, t.Width);
        if (!r.Failed())
            s->SetUserText(t.Offset, t.Width, text);
    }
    uint32_t userId = s->UserID();
    r.Int(QStringLiteral("userId"), userId, 0, 0xFFFFFFFF);
    // Written high byte first into bytes 30 to 33, the order in which UserID reads them.
    if (!r.Failed())
        s->UserData.replace(30, 4, THartSimOut().U32(userId).B);
    QJsonArray faults;
    if (r.Take(QStringLiteral("faults")).isUndefined() || !r.ListKey(QStringLiteral("faults"), faults))
        return;
    for (qsizetype i = 0; i < faults.size() && !r.Failed(); ++i) {
        TObjectReader f = r.Nested(faults[i], QStringLiteral("%1, fault %2").arg(r.Place()).arg(i));
        // The value -1 lies outside the accepted range, so it shows below that the key was
        // missing.
        int code = -1;
        f.Int(QStringLiteral("subCommand"), code, 0, 255);
        if (code < 0 && !f.Failed())
            f.Fail(QStringLiteral("subCommand"), QStringLiteral("a sub-command is required"));
        THartSimWmz4xxFault fault;
        f.Bool(QStringLiteral("badCrc"), fault.BadCRC);
        f.Bool(QStringLiteral("wrongEcho"), fault.WrongEcho);
        f.Bool(QStringLiteral("errorWord"), fault.ErrorWord);
        f.Bool(QStringLiteral("errorWithData"), fault.ErrorWithData);
        f.Bool(QStringLiteral("short"), fault.Short);
        f.CheckUnknown();
        // A later entry for the same sub-command replaces the earlier one.
        if (!f.Failed())
            s->Faults[code] = fault;
    }
}

} // namespace

THartSimWmz4xxState::THartSimWmz4xxState()
{
    // Lays out 14 + 16 + 4 + 16 = 50 bytes: the calibration date, the serial and part numbers (7
    // and 9), the user ID and the user name. The offsets used elsewhere rely on this layout.
    UserData = QByteArray("20240101000000") + QByteArray(16, ' ') + QByteArray(4, '\0') + QByteArray(16, ' ');
}

void THartSimWmz4xxState::SetUserText(int aOffset, int aWidth, const QString &aText)
{
    // The text is padded or cut to exactly aWidth, so the fields behind it keep their offsets.
    UserData.replace(aOffset, aWidth, aText.leftJustified(aWidth, QLatin1Char(' '), true).toLatin1());
}

QString THartSimWmz4xxState::UserName() const { return QString::fromLatin1(UserData.mid(34, 16)).trimmed(); }
QString THartSimWmz4xxState::SerialNumber() const { return QString::fromLatin1(UserData.mid(14, 7)).trimmed(); }
QString THartSimWmz4xxState::CalibrationDate() const { return QString::fromLatin1(UserData.left(14)); }
uint32_t THartSimWmz4xxState::UserID() const
{
    return uint32_t(uint8_t(UserData[30])) << 24 | uint32_t(uint8_t(UserData[31])) << 16 |
           uint32_t(uint8_t(UserData[32])) << 8 | uint8_t(UserData[33]);
}

// Covers both the frames and the first three bytes of a confirmation. With a start value of 0,
// empty input gives 0.
uint16_t HartSimWmz4xxCRC(const QByteArray &aBytes)
{
    boost::crc_optimal<16, 0x8005, 0, 0, false, false> crc;
    crc.process_bytes(aBytes.constData(), size_t(aBytes.size()));
    return crc.checksum();
}

THartSimPersonality HartSimWmz4xxPersonality()
{
    THartSimPersonality row;
    row.Name = QStringLiteral("wmz4xx");
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 151;
        d.DeviceType = 31;
        d.Maker = THartSimMaker{};
        // Without this state Wmz4xxAnswer refuses command 140 and Wmz4xxReadState returns without
        // reading a key.
        d.PersonalityState = THartSimWmz4xxState{};
    };
    row.ReadState = Wmz4xxReadState;
    row.Commands[140] = Wmz4xxAnswer;
    return row;
}
