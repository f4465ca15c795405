/*
 * Pins the CRC-32 results for streams, files, hex text, single characters and XML documents. A
 * running value starts at 0xFFFFFFFF and is handed from one ReCountCRC call to the next; the
 * finished checksum is the complement of the last one, which lets the XML test rebuild a
 * whole-document result by hand. The Get calls answer 0 when nothing can be computed, so only the
 * Try calls tell a failure from a checksum that really is 0.
 */
#include "CRC32Generator.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <zlib.h>

namespace {

QByteArray CheckDigits()
{
    return QByteArrayLiteral("123456789");
}

uint32_t XmlCrc(const char *Text)
{
    pugi::xml_document doc;
    // EXPECT and not ASSERT, because the fatal macros need a function that returns void. After a
    // failed parse the checksum is still computed, but the test is already marked as failed.
    EXPECT_TRUE(doc.load_string(Text));
    return TCRC_Generator().GetXmlCRC32(&doc);
}

} // namespace

TEST(CRC32Generator, StreamOfTheNineDigitsGivesTheStandardCheckValue)
{
    TCRC_Generator gen;
    QByteArray data = CheckDigits();
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const uint32_t crc = gen.GetStreamCRC32(&buffer);
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_EQ(TCRC_Generator::LongwordToHex(crc, false), QStringLiteral("CBF43926"));
    // The flag gives the digits of the complement, not the same bytes in another order:
    // ~0xCBF43926 is 0x340BC6D9.
    EXPECT_EQ(TCRC_Generator::LongwordToHex(crc, true), QStringLiteral("340BC6D9"));
}

TEST(CRC32Generator, StreamIsReadFromItsStartAndLeftWhereItWas)
{
    TCRC_Generator gen;
    QByteArray data = CheckDigits();
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // From position 4 only "56789" is left, so the standard check value can come out only if the
    // stream is rewound first.
    ASSERT_TRUE(buffer.seek(4));
    EXPECT_EQ(gen.GetStreamCRC32(&buffer), 0xCBF43926u);
    EXPECT_EQ(buffer.pos(), 4);
}

TEST(CRC32Generator, EmptyStreamGivesZeroAndMissingInputsCannotBeComputed)
{
    TCRC_Generator gen;
    QBuffer empty;
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    // Starts at a value other than the expected 0, so a call that leaves crc unwritten shows up.
    uint32_t crc = 1;
    EXPECT_TRUE(gen.TryGetStreamCRC32(&empty, crc));
    EXPECT_EQ(crc, 0u);

    EXPECT_FALSE(gen.TryGetStreamCRC32(nullptr, crc));
    EXPECT_EQ(gen.GetStreamCRC32(nullptr), 0u);
    EXPECT_FALSE(gen.TryGetFileCRC32(QStringLiteral("/nonexistent/file.bin"), crc));
    EXPECT_EQ(gen.GetFileCRC32(QStringLiteral("/nonexistent/file.bin")), 0u);
    EXPECT_EQ(gen.GetXmlNodeCRC32(pugi::xml_node()), 0u);
    EXPECT_EQ(gen.GetXmlCRC32(nullptr), 0u);
}

TEST(CRC32Generator, FileChecksumEqualsZlibOverTheSameBytes)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i) // several 1024-byte blocks and a partial one
        bytes.append(char(i * 7 + 3));
    const QString name = dir.filePath(QStringLiteral("data.bin"));
    ASSERT_TRUE(testutil::writeFile(name, bytes));
    TCRC_Generator gen;
    const uint32_t expected = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    EXPECT_EQ(gen.GetFileCRC32(name), expected);
    EXPECT_EQ(gen.GetFileCRC32InHex(name, QStringLiteral("CRC:")),
              QStringLiteral("CRC:") + TCRC_Generator::LongwordToHex(expected, false));
}

TEST(CRC32Generator, HexTextReadsWithOrWithoutDollar)
{
    // Nine digits do not fit in 32 bits and are refused, not cut to the low eight; a dollar with
    // nothing after it counts as no number.
    struct Case {
        const char *Text;
        uint32_t Value;
        bool Ok;
    } cases[] = {
        {"CBF43926", 0xCBF43926u, true}, {"$CBF43926", 0xCBF43926u, true}, {"cbf43926", 0xCBF43926u, true},
        {"0", 0, true},                  {"", 0, false},                    {"XYZ", 0, false},
        {"$", 0, false},                 {"1CBF43926", 0, false},           {"-1", 0, false},
    };
    for (const Case &c : cases) {
        // Refused text must set the output to 0, not leave the 77 in it.
        uint32_t v = 77;
        EXPECT_EQ(TCRC_Generator::TryHexToLongword(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Value) << c.Text;
        EXPECT_EQ(TCRC_Generator::HexToLongword(QString::fromLatin1(c.Text)), c.Value) << c.Text;
    }
}

TEST(CRC32Generator, TextIsFedLowByteFirst)
{
    TCRC_Generator gen;
    // 'A' is the 16-bit unit 0x0041, so 0x41 goes in first and the zero high byte still takes
    // part.
    const uint32_t byByte = gen.ReCountCRC(uint8_t(0x00), gen.ReCountCRC(uint8_t(0x41), 0xFFFFFFFFu));
    EXPECT_EQ(gen.ReCountCRC(QStringLiteral("A"), 0xFFFFFFFFu), byByte);
    // With no characters there is no step, and the running value passes through unchanged.
    EXPECT_EQ(gen.ReCountCRC(QString(), 0x12345678u), 0x12345678u);
    // A character above Latin-1 contributes both of its bytes.
    const uint32_t wide = gen.ReCountCRC(uint8_t(0x01), gen.ReCountCRC(uint8_t(0x51), 0xFFFFFFFFu));
    EXPECT_EQ(gen.ReCountCRC(QChar(0x0151), 0xFFFFFFFFu), wide);
}

TEST(CRC32Generator, XmlChecksumCoversValuesNotNames)
{
    const uint32_t base = XmlCrc("<R a='1'><H t='x'><T>hello</T></H><D><I v='2'/></D></R>");
    // Element names and the document element's own attributes are not covered.
    EXPECT_EQ(XmlCrc("<Q a='9'><K t='x'><U>hello</U></K><E><J v='2'/></E></Q>"), base);
    // Here v is renamed to w and the root attribute is gone, yet the covered values are still x,
    // hello and 2.
    EXPECT_EQ(XmlCrc("<R><H t='x'><T>hello</T></H><D><I w='2'/></D></R>"), base);
    // Values and texts are.
    EXPECT_NE(XmlCrc("<R a='1'><H t='y'><T>hello</T></H><D><I v='2'/></D></R>"), base);
    EXPECT_NE(XmlCrc("<R a='1'><H t='x'><T>hellO</T></H><D><I v='2'/></D></R>"), base);
    EXPECT_NE(XmlCrc("<R a='1'><H t='x'><T>hello</T></H><D><I v='3'/></D></R>"), base);

    // The walk feeds attribute values and texts in document order.
    TCRC_Generator gen;
    // The values are fed without separators, so "x", "hello" and "2" give the same result as the
    // single text "xhello2".
    uint32_t expected = 0xFFFFFFFFu;
    for (const char *s : {"x", "hello", "2"})
        expected = gen.ReCountCRC(QString::fromLatin1(s), expected);
    EXPECT_EQ(base, ~expected);
}
