// The simulator's maker device: what it refuses, and the status word it reports.

#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "HartSimCommands.h"

#include <gtest/gtest.h>

namespace {

// Puts single requests to a simulated maker device and checks the response codes and the status
// word, with no serial line between. The first helper builds a device with the password 1234,
// parameter 3 and a chosen remote mode; the second turns hex text into a request and returns the
// answer. The device is passed by reference, so what one request changes is there for the next,
// which the status word test relies on.
THartSimDevice HartSimMakerDevice(uint8_t remoteMode)
{
    THartSimDevice d;
    d.Maker = THartSimMaker{};
    d.Maker->Password = 1234;
    d.Maker->SetParameters({{3, THartSimMakerParam{1.0, 45, 0}}});
    d.Maker->RemoteMode = remoteMode;
    return d;
}

THartSimReply HartSimMakerRequest(THartSimDevice &d, uint16_t command, const char *hex)
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = QByteArray::fromHex(hex);
    return HartSimAnswer(d, f);
}

} // namespace

TEST(HartSimMaker, RefusalsOfTheMakerCommands)
{
    struct TCase
    {
        const char *Name;
        uint8_t RemoteMode;
        uint16_t Command;
        const char *Data;
        uint8_t Code;
    };
    // The password travels as BCD: 123401 is 12 34 for the password 1234, then mode 01. In
    // 033F800000 the 03 is the parameter and 3F800000 the float 1.0. The write of the unset
    // parameter 4 runs in mode 1, because outside remote mode the answer would be 16 and not 2.
    const TCase cases[] = {
        {"enter with the password", 0, 130, "123401", 0},
        {"enter with another password", 0, 130, "432101", 16},
        {"enter with a password that is no BCD", 0, 130, "12F401", 16},
        {"enter with an unknown mode", 0, 130, "123407", 2},
        {"too few request bytes", 0, 130, "1234", 5},
        {"read of an unset parameter", 0, 131, "04", 2},
        {"read of a set parameter", 0, 131, "03", 0},
        {"write outside remote mode", 0, 132, "033F800000", 16},
        {"write in remote mode", 1, 132, "033F800000", 0},
        {"write of an unset parameter", 1, 132, "043F800000", 2},
        {"pair above the table", 0, 133, "21", 2},
        {"pair write outside remote mode", 0, 134, "01000000000000000000", 16},
        {"load default outside remote mode", 0, 135, "00", 16},
        {"password write outside remote mode", 0, 139, "1111", 16},
        {"id change without the access code", 1, 140, "ABCDEF", 16},
        {"id change with another code", 1, 140, "0001ABCDEF", 16},
        {"sensor write outside calibration", 1, 151, "000000000000000000", 16},
        {"sensor write in calibration", 85, 151, "000000000000000000", 0},
        {"sensor point that does not exist", 0, 150, "00", 2},
        {"factory reset with another password", 170, 191, "000001", 16},
        {"factory reset outside calibration", 1, 191, "007E19", 16},
        {"factory reset", 170, 191, "007E19", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new device for each case, since an accepted request may change the mode or the data
        // that the next case starts from.
        THartSimDevice d = HartSimMakerDevice(c.RemoteMode);
        EXPECT_EQ(HartSimMakerRequest(d, c.Command, c.Data).ResponseCode, c.Code);
    }
}

TEST(HartSimMaker, StatusWordShowsRemoteModePasswordAndCalibration)
{
    THartSimDevice d = HartSimMakerDevice(0);
    d.Maker->StatusBits = hartost::stManualMode | 1;
    d.Maker->ErrorWord = 0x8001;
    // Asks for 128 anew at each call, so it shows the state of that moment. The reply lives until
    // the end of the full expression, long enough for SwapES to read its bytes.
    const auto es = [&d] { return SwapES(reinterpret_cast<const uint8_t *>(HartSimMakerRequest(d, 128, "").Data.constData())); };
    // The upper half is the error word 0x8001. The lower half 0x0049 is the two bits set above,
    // together 0x0009, plus 0x40 for the password.
    EXPECT_EQ(es(), 0x80010049u);
    ASSERT_EQ(HartSimMakerRequest(d, 130, "1234AA").ResponseCode, 0);
    // Mode AA adds 0x2010 to the status: 0x0049 becomes 0x2059.
    EXPECT_EQ(es(), 0x80012059u);
    ASSERT_EQ(HartSimMakerRequest(d, 130, "123400").ResponseCode, 0);
    d.Maker->Password = 0;
    // Mode 00 has taken the 0x2010 away again and the cleared password the 0x40, which leaves
    // 0x0009.
    EXPECT_EQ(es(), 0x80010009u);
    // Without a password any password enters.
    EXPECT_EQ(HartSimMakerRequest(d, 130, "999901").ResponseCode, 0);
}

TEST(HartSimMaker, DeviceOutsideTheMakerAnswersNotImplemented)
{
    // Maker is left unset here, and that alone turns the 128 answered above into code 64.
    THartSimDevice d;
    EXPECT_EQ(HartSimMakerRequest(d, 128, "").ResponseCode, 64);
}
