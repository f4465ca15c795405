// The error-word texts of a maker block: the lowest set bit alone decides.

#include "OstErrorTextTable.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Has to match the literal in the QT_TRANSLATE_NOOP lines below. The macro takes a literal, so
// this constant cannot be used there, and a mismatch would leave the texts untranslated.
const char *const OstErrorTextContext = "TOstErrorTextTableTest";

const TOstErrorTextTable &OstErrorTexts()
{
    // The position in the list is the bit number: three entries for bits 0 to 2, twelve empty ones
    // for bits 3 to 14, and the last for bit 15. The table is built once, on the first call.
    static const TOstErrorTextTable table(OstErrorTextContext, {{
        {"Err2", QT_TRANSLATE_NOOP("TOstErrorTextTableTest", "Probe error")},
        {"Err3", QT_TRANSLATE_NOOP("TOstErrorTextTableTest", "Hardware error")},
        {"Err4", ""},
        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
        {"", QT_TRANSLATE_NOOP("TOstErrorTextTableTest", "Sensor power failure")},
    }});
    return table;
}

// Answers the translated texts of the test context and of "Ok".
class TOstErrorTextTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QLatin1String(context) == QLatin1String(OstErrorTextContext) && QLatin1String(source) == "Probe error")
            return QStringLiteral("Sondenfehler");
        if (QLatin1String(context) == QLatin1String("TOstErrorTextTable") && QLatin1String(source) == "Ok")
            return QStringLiteral("In Ordnung");
        // A null string tells Qt that this translator has no text, and the source text is used.
        return QString();
    }
    // A QTranslator with no loaded file counts as empty; this one answers from code and must say
    // otherwise.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(OstErrorTextTable, TheLowestSetBitAloneDecidesTheTexts)
{
    struct TCase
    {
        uint16_t Word;
        const char *Long;
        const char *Short;
    };
    // 0x0006 has bits 1 and 2 set, so entry 1 answers with Err3. 0x8010 stops at the empty entry
    // of bit 4 and does not go on to bit 15.
    const TCase cases[] = {
        {0x0000, "Ok", ""},
        {0x0001, "Err2 -> Probe error", "Err2"},
        {0x8000, " -> Sensor power failure", ""},
        {0x8001, "Err2 -> Probe error", "Err2"},
        {0x0006, "Err3 -> Hardware error", "Err3"},
        {0x0004, "", "Err4"},        // a bit without long text
        {0x8010, "", ""},            // nor any text, whatever higher bits are set
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Word);
        EXPECT_EQ(OstErrorTexts().LongText(c.Word), QString::fromUtf8(c.Long));
        EXPECT_EQ(OstErrorTexts().ShortText(c.Word), QString::fromUtf8(c.Short));
    }
}

TEST(OstErrorTextTable, LongTextsAndOkAreTranslatedTheShortCodesAreNot)
{
    TOstErrorTextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(OstErrorTexts().LongText(0x0001), QStringLiteral("Err2 -> Sondenfehler"));
    EXPECT_EQ(OstErrorTexts().LongText(0), QStringLiteral("In Ordnung"));
    EXPECT_EQ(OstErrorTexts().ShortText(0x0001), QStringLiteral("Err2"));
    QCoreApplication::removeTranslator(&translator);
    // The same table gives the source text again, so the translation is looked up at each call and
    // not stored when the table is built.
    EXPECT_EQ(OstErrorTexts().LongText(0x0001), QStringLiteral("Err2 -> Probe error"));
}
