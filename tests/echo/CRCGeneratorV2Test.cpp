/*
 * Checks a CRC-32 generator over bytes, text, streams and ini sections, together with its hex
 * conversions. The ReCountCRC steps leave the framing to the caller, who starts with 0xFFFFFFFF
 * and inverts the result, while the stream and ini calls return the finished value.
 */
#include "CRCGeneratorV2.h"
#include "IniFile.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// Feeds the lines one after another into a running value, with nothing added between them, and
// inverts once at the end. This gives the ini tests an expected value that depends on line order.
uint32_t CrcV2OfLines(const TCRC_GeneratorV2 &Gen, const QStringList &Lines)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const QString &line : Lines)
        crc = Gen.ReCountCRC(line, crc);
    return ~crc;
}

} // namespace

TEST(CRCGeneratorV2, ByteStepsAndTextGiveTheStandardCrc)
{
    TCRC_GeneratorV2 gen;
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : QByteArrayLiteral("123456789"))
        crc = gen.ReCountCRC(uint8_t(c), crc);
    // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits.
    EXPECT_EQ(~crc, 0xCBF43926u);
    EXPECT_EQ(~gen.ReCountCRC(QStringLiteral("abc"), 0xFFFFFFFFu), 0xAD957AB0u); // UTF-16LE bytes
}

TEST(CRCGeneratorV2, LongwordToHexKeepsEightUpperCaseDigits)
{
    EXPECT_EQ(TCRC_GeneratorV2::LongwordToHex(0xEDB88320u, false), QStringLiteral("EDB88320"));
    // With true the value is inverted first: ED B8 83 20 becomes 12 47 7C DF.
    EXPECT_EQ(TCRC_GeneratorV2::LongwordToHex(0xEDB88320u, true), QStringLiteral("12477CDF"));
    EXPECT_EQ(TCRC_GeneratorV2::LongwordToHex(0x1Au, false), QStringLiteral("0000001A"));
}

TEST(CRCGeneratorV2, HexToLongwordTakesUpToSixteenDigitsAndKeepsTheLow32Bits)
{
    // Upper and lower case and a leading $ are accepted. Sixteen digits keep the low half, so
    // 123456789ABCDEF0 gives 9ABCDEF0. Seventeen digits, a blank inside or a 0x prefix make the
    // whole text count as 0.
    const struct
    {
        const char *text;
        uint32_t value;
    } cases[] = {
        {"edb88320", 0xEDB88320u},     {"$EDB88320", 0xEDB88320u},     {"0000EDB88320", 0xEDB88320u},
        {"FFFFFFFF00000001", 1u},      {"$123456789ABCDEF0", 0x9ABCDEF0u}, {"xyz", 0u},
        {"", 0u},                      {"$", 0u},                      {"12345678901234567", 0u},
        {"12 4", 0u},                  {"0x12", 0u},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TCRC_GeneratorV2::HexToLongword(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(CRCGeneratorV2, StreamPositionIsRestored)
{
    TCRC_GeneratorV2 gen;
    QByteArray data = QByteArrayLiteral("123456789");
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The checksum still covers the stream from its start, and the position 5 is put back
    // afterwards.
    ASSERT_TRUE(buffer.seek(5));
    EXPECT_EQ(gen.GetStreamCRC32(&buffer), 0xCBF43926u);
    EXPECT_EQ(buffer.pos(), 5);
}

TEST(CRCGeneratorV2, IniSectionCrcLeavesOutTheFirstCrcLineInAnyCaseAndKeepsFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // The section is asked for as main and the tag as CRC32. The first match, crc32=DEADBEEF, is
    // left out; the second, CRC32=1, counts as an ordinary line.
    ASSERT_TRUE(testutil::writeFile(path, "[Other]\nA=9\n[Main]\nA=1\ncrc32=DEADBEEF\nB=2\nCRC32=1\n"));
    TCRC_GeneratorV2 gen;
    const uint32_t crc = gen.GetIniFileCRC32(path, QStringLiteral("main"), QStringLiteral("CRC32"));
    EXPECT_EQ(crc, CrcV2OfLines(gen, {"A=1", "B=2", "CRC32=1"}));
    EXPECT_NE(crc, CrcV2OfLines(gen, {"B=2", "A=1", "CRC32=1"})) << "order counts";
    EXPECT_EQ(gen.GetIniFileCRC32InHex(path, QStringLiteral("Main"), QStringLiteral("CRC32"), QStringLiteral("$")),
              "$" + TCRC_GeneratorV2::LongwordToHex(crc, false));

    const TIniFile ini(path);
    EXPECT_EQ(gen.GetIniFileCRC32(&ini, QStringLiteral("Main"), QStringLiteral("crc32")), crc);
}

TEST(CRCGeneratorV2, IniSectionWithoutLinesOrFileOrSectionGivesZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // Main holds nothing but its checksum line, so no line is left to count. The result is 0, the
    // same as for a missing section or file, so 0 cannot tell these cases apart.
    ASSERT_TRUE(testutil::writeFile(path, "[Main]\nCRC32=1234\n[Empty]\n"));
    TCRC_GeneratorV2 gen;
    const QString tag = QStringLiteral("CRC32");
    EXPECT_EQ(gen.GetIniFileCRC32(path, QStringLiteral("Main"), tag), 0u);
    EXPECT_EQ(gen.GetIniFileCRC32(path, QStringLiteral("Empty"), tag), 0u);
    EXPECT_EQ(gen.GetIniFileCRC32(path, QStringLiteral("Missing"), tag), 0u);
    EXPECT_EQ(gen.GetIniFileCRC32(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("Main"), tag), 0u);
    EXPECT_EQ(gen.GetIniFileCRC32(QString(), QStringLiteral("Main"), tag), 0u);
    EXPECT_EQ(gen.GetIniFileCRC32(static_cast<const TIniFile *>(nullptr), QStringLiteral("Main"), tag), 0u);
}
