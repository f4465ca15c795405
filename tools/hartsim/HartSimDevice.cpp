/*
 * Derives what a simulated field device reports from its stored settings: address, identity bytes,
 * loop current, status byte and tags. Derived values are not stored, so a changed variable or
 * range shows on the next call. The primary variable gives the percent of range, that gives the
 * loop current, and its limit flag goes into the status byte. Composing the status byte can change
 * the device, so do it once for each reply.
 */
#include "HartSimDevice.h"

#include "HARTEncoding.h"

#include <algorithm>

namespace hartsim {

bool IsWarningCode(uint8_t code)
{
    // Bit 7 is dropped before the comparison, so 0x88 counts as code 8, a warning.
    code &= 0x7F;
    return code == 8 || code == 14 || (code >= 24 && code <= 27) || code == 30 || code == 31 || code >= 96;
}

bool IsUsableUnitCode(uint8_t code)
{
    return code != 0 && code != dvNotUsed && code < 254;
}

} // namespace hartsim

THART_Laddress THartSimDevice::LongAddress() const
{
    THART_Laddress a = IsHART7() ? THART_Laddress::FromV7(DeviceType, DeviceID)
                                 : THART_Laddress::FromV5(uint8_t(ManufacturerID), uint8_t(DeviceType), DeviceID);
    // Must match the address as frames carry it, where these two bits are not part of the address.
    a.Bytes[0] &= 0x3F;
    return a;
}

uint16_t THartSimDevice::MakerStatusWord() const
{
    // The rule wins even when the device has no maker state.
    if (StatusWordRule)
        return StatusWordRule(*this);
    return Maker ? Maker->StatusWord() : 0;
}

bool THartSimDevice::LoopCurrentEnabled() const
{
    return IsHART7() ? LoopCurrentMode != 0 : PollingAddress == 0;
}

const THartSimVariable *THartSimDevice::FindVariable(uint8_t code) const
{
    // Codes 246 to 249 are slots, resolved once to the code assigned there. With one dynamic
    // variable, 246 finds its variable and 247 gives null.
    if (code >= hartsim::dvPrimary && code < hartsim::dvPrimary + 4) {
        const size_t slot = code - hartsim::dvPrimary;
        if (slot >= DynamicVariables.size())
            return nullptr;
        code = DynamicVariables[slot];
    }
    for (const THartSimVariable &v : Variables)
        if (v.Code == code)
            return &v;
    return nullptr;
}

THartSimVariable *THartSimDevice::FindVariable(uint8_t code)
{
    return const_cast<THartSimVariable *>(std::as_const(*this).FindVariable(code));
}

const THartSimVariable &THartSimDevice::PV() const
{
    // A const device cannot gain a variable, so an empty list yields this shared default.
    static const THartSimVariable none;
    if (const THartSimVariable *v = FindVariable(hartsim::dvPrimary))
        return *v;
    return Variables.empty() ? none : Variables.front();
}

THartSimVariable &THartSimDevice::PV()
{
    if (THartSimVariable *v = FindVariable(hartsim::dvPrimary))
        return *v;
    // Callers write through the result, so an empty list first gets a default variable. The
    // reference is valid only until Variables reallocates.
    if (Variables.empty())
        Variables.push_back(THartSimVariable{});
    return Variables.front();
}

float THartSimDevice::PercentOfRange() const
{
    const float span = UpperRange - LowerRange;
    // Avoids dividing by zero or a non-finite span. A reversed range works: from 10 down to 0, a
    // value of 2.5 gives 75 percent.
    if (span == 0.0f || !std::isfinite(span))
        return 0.0f;
    return (PV().Value - LowerRange) / span * 100.0f;
}

float THartSimDevice::LoopCurrent(bool *saturated) const
{
    if (saturated)
        *saturated = false;
    // The order sets the precedence: fixed current, then a disabled loop at 4 mA, then the
    // override, then the primary variable. Only the last can report saturation.
    if (FixedCurrent != 0.0f)
        return FixedCurrent;
    if (!LoopCurrentEnabled())
        return 4.0f;
    if (!std::isnan(LoopCurrentOverride))
        return LoopCurrentOverride;
    // With a range of 0 to 10, a value of 5 gives 12 mA; 11 gives 17.6 + 4 = 21.6 mA, limited to
    // 20.5 and flagged saturated.
    const float current = 4.0f + 16.0f * PercentOfRange() / 100.0f;
    const float limited = std::clamp(current, 3.8f, 20.5f);
    if (saturated)
        *saturated = limited != current;
    return limited;
}

QByteArray THartSimDevice::AdditionalStatusBytes() const
{
    if (AdditionalStatus)
        return AdditionalStatus->left(25);
    return QByteArray(IsHART7() ? 14 : 9, '\0');
}

uint8_t THartSimDevice::TakeStatusByte(bool primary)
{
    const int master = primary ? 1 : 0;
    uint8_t status = ExtraStatusBits;
    if (Malfunction)
        status |= hartsim::fdsMalfunction;
    if (ConfigChanged[master])
        status |= hartsim::fdsConfigChanged;
    if (ColdStart[master]) {
        status |= hartsim::fdsColdStart;
        // Cleared for the asking master only; the other still gets its own cold start report. The
        // configuration-changed flag stays set here.
        ColdStart[master] = false;
    }
    const QByteArray more = AdditionalStatusBytes();
    if (std::any_of(more.begin(), more.end(), [](char c) { return c != 0; }))
        status |= hartsim::fdsMoreStatus;
    bool saturated = false;
    LoopCurrent(&saturated);
    if (FixedCurrent != 0.0f || !LoopCurrentEnabled())
        status |= hartsim::fdsLoopCurrentFixed;
    if (saturated)
        status |= hartsim::fdsLoopCurrentSaturated;
    const THartSimVariable &pv = PV();
    if (pv.OutOfLimits())
        status |= hartsim::fdsPVOutOfLimits;
    // The primary variable is skipped by address, not by code, as its own bit is already handled
    // above.
    for (const THartSimVariable &v : Variables)
        if (&v != &pv && v.OutOfLimits())
            status |= hartsim::fdsNonPVOutOfLimits;
    return status;
}

QByteArray THartSimDevice::IdentityData() const
{
    std::array<uint8_t, 22> b{};
    b[0] = 254;
    if (IsHART7()) {
        WriteBE16(&b[1], DeviceType);
    } else {
        b[1] = uint8_t(ManufacturerID);
        b[2] = uint8_t(DeviceType);
    }
    b[3] = RequestPreambles;
    b[4] = HARTRevision;
    b[5] = DeviceRevision;
    b[6] = SoftwareRevision;
    // Revision in the upper five bits, signaling in the lower three: 3 and 2 give 26. Revision
    // bits beyond five are lost in the cast.
    b[7] = uint8_t((HardwareRevision << 3) | (PhysicalSignaling & 0x07));
    b[8] = Flags;
    WriteBE24(&b[9], DeviceID);
    // Both revisions share the first 12 bytes apart from the type bytes; HART 5 ends here.
    if (!IsHART7())
        return QByteArray(reinterpret_cast<const char *>(b.data()), 12);
    b[12] = ResponsePreambles;
    b[13] = uint8_t(std::min<size_t>(Variables.size(), 255));
    WriteBE16(&b[14], ConfigChangeCounter);
    b[16] = ExtendedDeviceStatus;
    WriteBE16(&b[17], ManufacturerID);
    WriteBE16(&b[19], PrivateLabelDistributor);
    b[21] = DeviceProfile;
    return QByteArray(reinterpret_cast<const char *>(b.data()), int(b.size()));
}

QByteArray THartSimDevice::PackedTag() const
{
    // Padded with spaces or cut to exactly 8 characters, so the packed length is constant.
    return PackASCIIStrToBytes(Tag.leftJustified(8, QLatin1Char(' '), true));
}

QByteArray THartSimDevice::LongTagBytes() const
{
    QByteArray bytes = LongTag.left(32).toLatin1();
    // The cut to 32 above keeps this fill count from going negative.
    bytes.append(QByteArray(32 - bytes.size(), '\0'));
    return bytes;
}
