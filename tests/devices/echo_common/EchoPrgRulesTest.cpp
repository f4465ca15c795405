// The echo programming windows' rules without widgets: user types, version texts,
// relay presence, the hexadecimal read, the firmware number, the maker's unit
// conversions and the echo page's request codes.

#include "EchoPrgRules.h"
#include "HARTUnitCodeTable.h"
#include "ManufacturerUnitTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace echoprg;

namespace echoprgrulestest {

// Checks the free functions of echoprg with tables of inputs and exact results, including range
// ends, NaN and infinity. Most tests call one function per row and share nothing. The unit
// conversions alone need a fixture, which links a maker's unit table into a unit code table before
// each test.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(EchoPrgRules, UserLevelsMapToV3UserTypes)
{
    // Both ends of each range are listed: 0 to 50, 51 to 118, 119 to 126, and 127 up to the
    // largest byte, 255.
    const struct
    {
        uint8_t Level;
        TUserTypeAccessLevel Type;
    } cases[] = {{0, uALev_NUser},      {50, uALev_NUser},       {51, uALev_SUser},
                 {118, uALev_SUser},    {119, uALev_CalUser},    {126, uALev_CalUser},
                 {127, uALev_ServiceUser}, {255, uALev_ServiceUser}};
    for (const auto &c : cases)
        EXPECT_EQ(UserTypeForLevel(c.Level), c.Type) << int(c.Level);
}

// The value is rounded and read as four digits, of which the first two are shown: 2107 gives 2.1,
// and 305.6 becomes 0306 and gives 0.3. An old bracket is replaced, a text without one is dropped,
// and NaN or infinity leaves the text as it was.
TEST(EchoPrgRules, CoProcessorVersionGoesInTheBracket)
{
    const struct
    {
        const char *Current;
        double P95;
        const char *Text;
    } cases[] = {
        {"1:3.02 ()", 2107, "1:3.02 (2.1)"},
        {"1:3.02 (9.9)", 305.6, "1:3.02 (0.3)"}, // rounded: 0306
        {"", 4512, " (4.5)"},
        {"no bracket", 4512, " (4.5)"},
        {"1:3.02 ()", NaN, "1:3.02 ()"},
        {"1:3.02 ()", Inf, "1:3.02 ()"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SoftwareVersionWithCoProc(QString::fromLatin1(c.Current), c.P95), QString::fromLatin1(c.Text))
            << c.Current << " " << c.P95;
}

// The minor number is filled to two digits, 2 as 02, and a bracket already there survives the new
// main version.
TEST(EchoPrgRules, MainVersionKeepsTheBracket)
{
    EXPECT_EQ(SoftwareVersionWithMainFw(QString(), 1, 3, 2), QStringLiteral("1:3.02 ()"));
    EXPECT_EQ(SoftwareVersionWithMainFw(QStringLiteral("0:0.00 (2.1)"), 2, 10, 15), QStringLiteral("2:10.15 (2.1)"));
}

// The fraction is cut, not rounded, so 9999.7 stays 9999. Above 9999 the thousands become one
// hexadecimal digit: 12345 has 12 of them, written c. NaN and infinity give an empty text.
TEST(EchoPrgRules, HardwareCodeReadsAsFourHexNumbers)
{
    const struct
    {
        double P98;
        const char *Text;
    } cases[] = {{1234, "1234"}, {12, "0012"}, {9999.7, "9999"}, {12345, "c345"}, {NaN, ""}, {-Inf, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(HardwareVersionText(c.P98), QString::fromLatin1(c.Text)) << c.P98;
}

TEST(EchoPrgRules, RelayShowsForHardwareDigitOneThreeFive)
{
    for (int32_t digit = 0; digit <= 9; ++digit)
        EXPECT_EQ(RelayShownForHwDigit(digit), digit == 1 || digit == 3 || digit == 5) << digit;
}

// Attribute 17 marks a hexadecimal value and 1 a decimal one. 0x2107 has only decimal digits and
// turns into 2107 with attribute 1; 0x12A has a letter and stays. The digits 3000000000 pass the
// signed 32-bit limit of 2147483647, so that value stays too.
TEST(EchoPrgRules, HexCodeWithOnlyDecimalDigitsReadsAsDecimal)
{
    const struct
    {
        double Value;
        int32_t Attribute;
        TAttributedValue Read;
    } cases[] = {
        {0x2107, 17, {1, 2107}},
        {0x123, 17, {1, 123}},
        {0x12A, 17, {17, 0x12A}},                    // a letter
        {double(0x3000000000), 17, {17, double(0x3000000000)}}, // beyond 32 bits read in decimal
        {-1, 17, {17, -1}},                          // two's complement gives letters
        {1e30, 17, {17, 1e30}},                      // beyond 64 bits
        {1234, 1, {1, 1234}},                        // not hexadecimal
        {0.5, 0, {0, 0.5}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HexCodeReadAsDecimal(c.Value, c.Attribute), c.Read) << c.Value;
    // NaN is checked apart from the table because it never compares equal to itself.
    const TAttributedValue nan = HexCodeReadAsDecimal(NaN, 17);
    EXPECT_EQ(nan.Attribute, 17);
    EXPECT_TRUE(std::isnan(nan.Value));
}

// Only the last four digits count, as major and minor: 20415 is 00020415, so 4 * 100 + 15 = 415
// and the leading 2 is left out.
TEST(EchoPrgRules, FirmwareVersionInHundredths)
{
    const struct
    {
        double Value;
        int32_t Attribute;
        bool Ok;
        double Hundredths;
    } cases[] = {
        {123, 1, true, 123},     // 00000123
        {0x123, 17, true, 123},  // the same digits from the hexadecimal form
        {20415, 0, true, 415},   // 00020415: 4 and 15
        {0x1AB, 17, false, -1},  // letters
        {NaN, 1, false, -1},
        {Inf, 17, false, -1},
    };
    for (const auto &c : cases) {
        // Starts at -1, so a refused value also shows that the output was left untouched.
        double h = -1;
        EXPECT_EQ(FirmwareVersionHundredths(c.Value, c.Attribute, h), c.Ok) << c.Value;
        EXPECT_DOUBLE_EQ(h, c.Hundredths) << c.Value;
    }
}

class EchoMakerConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillMakerUnitTable(*Maker, QStringLiteral("GL900 specific units"), 38716);
        // Hands over a bare pointer while the fixture keeps ownership. Maker is declared before
        // Table and so is destroyed after it; keep that order, or the pointer would dangle while
        // Table is torn down.
        Table->SetManufacturerSpecificUnitCodeTable(Maker.get());
    }
    // Presets a result no case expects and a false flag, so a conversion that writes nothing
    // cannot pass for a good one.
    double Convert(double aValue, uint16_t aFrom, uint16_t aTo, bool &aOk)
    {
        double out = -12345;
        aOk = false;
        MakerSpecificConvert(Table.get(), aValue, aFrom, aTo, out, aOk);
        return out;
    }
    std::unique_ptr<TOstDefHMSUnitCodeTableOneDevice> Maker{NewObject<TOstDefHMSUnitCodeTableOneDevice>(nullptr)};
    std::unique_ptr<THARTUnitCodeTableComp> Table{NewObject<THARTUnitCodeTableComp>(nullptr)};
};

TEST_F(EchoMakerConversion, MillionsGoThroughLitresAndGallons)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(Convert(1, UnitMillionLitres, 41, ok), 1e6);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(Convert(2500000, 41, UnitMillionLitres, ok), 2.5, 1e-9);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(Convert(3, UnitMillionGallons, 40, ok), 3e6, 1e-6);
    EXPECT_TRUE(ok);
}

// The two directions use separate factors. 3.6 / 0.0254 / 12 gives 11.811, while the way back
// divides by the rounded 0.0032808: 10 becomes 3.048037 instead of 3.048, a gap the tolerance of
// 1e-5 can tell.
TEST_F(EchoMakerConversion, SpeedsUseTheMakersFactors)
{
    bool ok = false;
    EXPECT_NEAR(Convert(3.6, UnitMetresPerHour, UnitFeetPerHour, ok), 11.811, 1e-3);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(Convert(3.6, UnitMetresPerHour, UnitFeetPerHour, ok), 3.6 / 0.0254 / 12, 1e-5);
    EXPECT_NEAR(Convert(10, UnitFeetPerHour, UnitMetresPerHour, ok), 10 / 0.0032808 / 1000, 1e-5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(Convert(7, UnitFeetPerHour, UnitFeetPerHour, ok), 7);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(Convert(7, UnitMetresPerHour, UnitMetresPerHour, ok), 7);
    EXPECT_TRUE(ok);
    // No row from a speed to a length.
    Convert(7, UnitFeetPerHour, 45, ok);
    EXPECT_FALSE(ok);
}

TEST(EchoPrgRules, EchoPageCodesAskTheirBatch)
{
    using R = TEchoFrameRequest;
    // Edit matters for codes 1 and 2: it turns the third of the four flags on, and for code 2 also
    // the second off. An unknown code such as 7 asks for nothing but keeps the second flag, as
    // code 0 does.
    const struct
    {
        int32_t Code;
        bool Edit;
        R Request;
    } cases[] = {
        {0, false, {R::StopRepeat, false, true, false, false}},
        {1, false, {R::ListsAndMaps, true, true, false, false}},
        {1, true, {R::ListsAndMaps, true, true, true, false}},
        {2, false, {R::ListsAndMaps, false, true, false, true}},
        {2, true, {R::ListsAndMaps, false, false, true, true}},
        {101, false, {R::ListOnly, false, true, false, false}},
        {102, true, {R::ListOnly, false, true, false, true}},
        {7, false, {R::None, false, true, false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EchoFrameRequestForCode(c.Code, c.Edit), c.Request) << c.Code << " " << c.Edit;
}

} // namespace echoprgrulestest
