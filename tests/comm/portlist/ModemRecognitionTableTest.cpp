/*
 * Checks how USB identifiers, device type and description select a row of KnownModemTable, and how
 * captions are built from a row's display text. The parameterised cases run FindKnownModem; the
 * plain tests cover the table's contents, the pattern rule and the caption functions. Row numbers
 * are written out here, so inserting or reordering table rows means updating the cases and the
 * fixed indexes 8, 9 and 22.
 */
#include "ModemRecognitionTable.h"

#include <gtest/gtest.h>

namespace {

struct TLookupCase
{
    const char *Name;
    uint16_t VID;
    uint16_t PID;
    const char *Description;
    uint8_t DeviceType;
    int32_t Row; // -1: no match
};

class FindKnownModemTest : public ::testing::TestWithParam<TLookupCase>
{
};

TEST_P(FindKnownModemTest, MatchesTheFirstRowOfIdentifiersTypeAndPattern)
{
    const TLookupCase &c = GetParam();
    // Both output arguments start with values no case expects, so a miss passes only if
    // FindKnownModem itself writes -1 and empties the text.
    QString display = QStringLiteral("stale");
    int32_t row = 99;
    const bool found = FindKnownModem(c.VID, c.PID, display, row, QString::fromLatin1(c.Description), c.DeviceType);
    EXPECT_EQ(found, c.Row >= 0);
    EXPECT_EQ(row, c.Row);
    EXPECT_EQ(display, c.Row >= 0 ? KnownModemTable[size_t(c.Row)].Display() : QString());
}

// Row 4 is a prefix row: "KUL702-6 X100" and the bare "KUL702-6" both match it, while "KUL702-" is
// too short. Rows 0 and 1 want the whole text, so "USB <-> Serial 2" finds nothing and
// "HART-USB/RS485 MODEM Ex" goes to row 2, not 1. Googletest uses the case names as test names, so
// they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindKnownModemTest,
    ::testing::Values(
        TLookupCase{"Kul702SixWithSuffix", 0x0403, 0x6001, "KUL702-6 X100", 5, 4},
        TLookupCase{"Kul702SixExactly", 0x0403, 0x6001, "KUL702-6", 5, 4},
        TLookupCase{"Kul702SixOnBMChip", 0x0403, 0x6001, "KUL702-6 X100", 0, -1},
        TLookupCase{"Kul702LowerCase", 0x0403, 0x6001, "kul702-6 X100", 5, -1},
        TLookupCase{"Kul702ShortOfPrefix", 0x0403, 0x6001, "KUL702-", 5, -1},
        TLookupCase{"OtherVendor", 0x0404, 0x6001, "KUL702-6 X100", 5, -1},
        TLookupCase{"OtherProduct", 0x0403, 0x6015, "KUL702-6 X100", 5, -1},
        TLookupCase{"Kul802OnBM", 0x0403, 0x6001, "USB <-> Serial", 0, 0},
        TLookupCase{"Kul802WithSuffixIsNoPrefixRow", 0x0403, 0x6001, "USB <-> Serial 2", 0, -1},
        TLookupCase{"Kul802LetterCase", 0x0403, 0x6001, "usb <-> serial", 0, -1},
        TLookupCase{"Rs485Exact", 0x0403, 0x6001, "HART-USB/RS485 MODEM", 5, 1},
        TLookupCase{"Rs485ExIsItsOwnRow", 0x0403, 0x6001, "HART-USB/RS485 MODEM Ex", 5, 2},
        TLookupCase{"Rs485Vz", 0x0403, 0x6001, "HART-USB/RS485 MODEM Ex VZ", 5, 11},
        TLookupCase{"Kul703Six", 0x0403, 0x6001, "KUL703-6 B", 5, 23},
        TLookupCase{"PartnerModem", 0x0403, 0x6001, "Linkwell-4", 5, 16},
        TLookupCase{"BluetoothNameNeverMatchesAChip", 0, 0, "KUL702-BT Tank", 0, -1}),
    [](const ::testing::TestParamInfo<TLookupCase> &info) { return std::string(info.param.Name); });

TEST(KnownModemTable, HoldsTheTwentyFourRowsWithTheBluetoothRowsWithoutUsbIdentifiers)
{
    // Fatal, because the fixed indexes below would read past the end of a shorter table.
    ASSERT_EQ(KnownModemTable.size(), 24u);
    for (size_t i = 0; i < KnownModemTable.size(); ++i) {
        const TKnownModemRow &row = KnownModemTable[i];
        // These two rows carry zero identifiers, yet the lookup case with 0/0 above still expects
        // no match.
        const bool bluetooth = i == 8 || i == 9;
        EXPECT_EQ(row.VendorID, bluetooth ? 0 : 0x0403) << i;
        EXPECT_EQ(row.ProductID, bluetooth ? 0 : 0x6001) << i;
        EXPECT_TRUE(row.ShortCaption().contains(QStringLiteral("%ComportName%"))) << i;
    }
    EXPECT_EQ(KnownModemTable[8].DeviceType, KnownModemDevType_BTSerial);
    EXPECT_EQ(KnownModemTable[9].DeviceType, KnownModemDevType_BLE);
    EXPECT_EQ(KnownModemTable[22].SpecInterfaceType, 5060);
    EXPECT_FALSE(KnownModemTable[22].OstUSBModem);
}

TEST(KnownModemTable, PatternRuleTreatsTheMarkerAsAPrefix)
{
    // In the pattern the marker is the two characters \! at the end; PatternPrefix cuts them off
    // and returns a pattern without them unchanged.
    EXPECT_EQ(PatternPrefix(QStringLiteral("KUL702-BT\\!")), QStringLiteral("KUL702-BT"));
    EXPECT_EQ(PatternPrefix(QStringLiteral("USB <-> Serial")), QStringLiteral("USB <-> Serial"));
    EXPECT_TRUE(PatternMatches(QStringLiteral("KUL702\\!"), QStringLiteral("KUL702-BT Tank")));
    EXPECT_FALSE(PatternMatches(QStringLiteral("KUL702\\!"), QStringLiteral("KUL70")));
    EXPECT_FALSE(PatternMatches(QStringLiteral("KUL702\\!"), QStringLiteral("xKUL702")));
    // A lone marker leaves an empty prefix, which every text starts with.
    EXPECT_TRUE(PatternMatches(QStringLiteral("\\!"), QStringLiteral("anything")));
}

TEST(KnownModemTable, CaptionRules)
{
    const QString btDisplay = KnownModemTable[8].Display();
    EXPECT_EQ(BuildShortCaption(QStringLiteral("%ComportName%KUL-702"), QStringLiteral("COM5"), QString()),
              QStringLiteral("COM5 [KUL-702]"));
    EXPECT_EQ(BuildShortCaption(QStringLiteral("%ComportName%KUL-702-BT"), QStringLiteral("COM7"),
                                QStringLiteral("KUL702-BT Tank")),
              QStringLiteral("COM7 [KUL-702-BT (KUL702-BT Tank)]"));
    // Without %ComportName% the port name is dropped, but a device name is still appended in
    // parentheses.
    EXPECT_EQ(BuildShortCaption(QStringLiteral("Plain"), QStringLiteral("COM5"), QStringLiteral("x")),
              QStringLiteral("Plain (x)"));
    EXPECT_EQ(BuildShortCaption(QStringLiteral("Plain"), QStringLiteral("COM5"), QString()), QStringLiteral("Plain"));
    EXPECT_EQ(BuildBTCaption(btDisplay, QStringLiteral("COM7"), QStringLiteral("KUL702-BT Tank")),
              QStringLiteral("COM7 [Ostrand KUL-702-BT (KUL702-BT Tank) HART-Bluetooth MODEM]"));
    EXPECT_EQ(BuildBTCaption(btDisplay, QStringLiteral("COM7"), QString()),
              QStringLiteral("COM7 [Ostrand KUL-702-BT HART-Bluetooth MODEM]"));
    // This text has no %BTName%, so the given name is ignored; the port name still leads, although
    // %ComportName% is missing as well.
    EXPECT_EQ(BuildBTCaption(QStringLiteral("Ostrand KUL-702-6 HART-USB MODEM With PS"), QStringLiteral("COM5"),
                             QStringLiteral("ignored")),
              QStringLiteral("COM5 [Ostrand KUL-702-6 HART-USB MODEM With PS]"));
    EXPECT_EQ(StripCaptionPlaceholders(btDisplay), QStringLiteral("Ostrand KUL-702-BT HART-Bluetooth MODEM"));
    // Only the first occurrence of each placeholder goes: the leading %ComportName% and the
    // %BTName% before b are removed, the second of each stays.
    EXPECT_EQ(StripCaptionPlaceholders(QStringLiteral("%ComportName%a%ComportName%%BTName%b%BTName%")),
              QStringLiteral("a%ComportName%b%BTName%"));
}

} // namespace
