/*
 * Checks the lookups between HART ids and names for manufacturers and device types. There are two
 * families: the plain tables, and the labelling ones, which also know a partner firm and further
 * device types. A special case runs through both: type 236 under manufacturer 69 counts as a
 * device of manufacturer 151. The compiled manufacturer list is also compared with a shared data
 * file, so the two have to be changed together.
 */
#include "HARTNameTables.h"

#include <QFile>
#include <QTextStream>
#include "HartTestUtil.h"

#include <gtest/gtest.h>

// A new table entry has to be counted here as well. The labelling manufacturer table is one longer
// than the plain one because of the partner firm at its end.
TEST(HARTNameTables, TablesHaveTheirSizes)
{
    EXPECT_EQ(HARTManufacturerTable().size(), 166u);
    EXPECT_EQ(HARTLabelingManufacturerTable().size(), 167u);
    EXPECT_EQ(MakerDevTypeTable().size(), 21u);
    EXPECT_EQ(MakerLabelingDevTypeTable().size(), 24u);
    EXPECT_EQ(BrannickDevTypeTable().size(), 15u);
    EXPECT_EQ(CarrowFennDevTypeTable().size(), 2u);
}

TEST(HARTNameTables, CompiledManufacturerTableMatchesTheDataFile)
{
    // The environment variable must name the directory with the data file; without it the test
    // fails and is not skipped.
    const QByteArray dir = qgetenv("VERIMO_SHARED_DATA");
    ASSERT_FALSE(dir.isEmpty());
    QFile file(QString::fromLocal8Bit(dir) + QStringLiteral("/hart-manufacturers.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.readLine(); // header
    const auto table = HARTManufacturerTable();
    // Counts table entries, not file lines, so blank lines in the file do not shift the
    // comparison.
    size_t i = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        // Stops the test before indexing past the table when the file has more rows; the check
        // after the loop catches a file with fewer.
        ASSERT_LT(i, table.size());
        EXPECT_EQ(table[i].ID, parts[0].toUShort()) << i;
        EXPECT_EQ(QString::fromUtf8(table[i].Name), parts[1].trimmed()) << i;
        ++i;
    }
    EXPECT_EQ(i, table.size());
    // The labelling table is the same list followed by the partner firm.
    const auto labeling = HARTLabelingManufacturerTable();
    // Compares ids only, so a name that differs between the two tables would not be noticed here.
    for (size_t k = 0; k < table.size(); ++k) {
        EXPECT_EQ(labeling[k].ID, table[k].ID);
    }
    EXPECT_EQ(labeling.back().ID, 211);
}

TEST(HARTNameTables, FactoryNameByID)
{
    const QString maker = GetFactoryStrByID(151, 0);
    EXPECT_EQ(maker, QStringLiteral("Ostrand"));
    // An unknown manufacturer with type 0 gives an empty string; with any other type tried here,
    // its id is returned as text, so 250 with type 5 gives "250". Id 0 is written with two digits,
    // "00".
    const struct { uint16_t factory, type; QString name; } cases[] = {
        {69, 236, maker},                        // the labelled GL200 is the maker's
        {69, 0, QStringLiteral("Vantorre")},
        {69, 5, QStringLiteral("Vantorre")},
        {250, 5, QStringLiteral("250")},
        {250, 0, QString()},
        {0, 3, QStringLiteral("00")},
        {7, 3, QStringLiteral("Bell Microsensor")},
        {166, 0, QStringLiteral("Fluid Components")},
        {211, 0, QString()},                     // not in the HART list
        {211, 4, QStringLiteral("211")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetFactoryStrByID(c.factory, c.type), c.name) << c.factory << "/" << c.type;
    }
}

// Id 211 has a name here but not in the plain lookup. Unknown ids follow the same rule in both:
// 212 is empty with type 0 and "212" with type 1.
TEST(HARTNameTables, LabelingFactoryNameKnowsThePartnerFirm)
{
    EXPECT_EQ(GetLabelingFactoryStrByID(211, 0), QStringLiteral("Brannick"));
    EXPECT_EQ(GetLabelingFactoryStrByID(69, 236), QStringLiteral("Ostrand"));
    EXPECT_EQ(GetLabelingFactoryStrByID(14, 0), QStringLiteral("Carrow Fenn"));
    EXPECT_EQ(GetLabelingFactoryStrByID(212, 0), QString());
    EXPECT_EQ(GetLabelingFactoryStrByID(212, 1), QStringLiteral("212"));
}

TEST(HARTNameTables, FactoryIDByName)
{
    // Case does not matter, and 0 stands for not found. Type 236 changes the answer for the name
    // of manufacturer 69, from 69 to 151, but leaves another manufacturer's id as it is. The
    // partner firm's name also gives 0, as it is missing from the plain table.
    const struct { const char *name; uint16_t type, id; } cases[] = {
        {"Ostrand", 0, 151}, {"OSTRAND", 0, 151}, {"vantorre", 0, 69}, {"Vantorre", 236, 151},
        {"VANTORRE", 236, 151}, {"Acromag", 236, 1}, {"Brannick", 0, 0}, {"nobody", 0, 0}, {"", 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetFactoryIDByStr(QString::fromLatin1(c.name), c.type), c.id) << c.name << "/" << c.type;
    }
}

TEST(HARTNameTables, DeviceTypeNameByID)
{
    // A type is looked up together with its manufacturer: type 1 has a name under 151 and none
    // under 14. 0x973E exists only in the labelling table, so it is unknown here.
    const struct { uint16_t type, factory; const char *name; bool maker; } cases[] = {
        {236, 151, "GL200", true},  {236, 69, "GL200", true},   {1, 151, "KL800", true},
        {0x970D, 151, "KR700", true}, {32, 151, "NOU700", true}, {0x973E, 151, "", false},
        {5, 69, "", false},         {1, 14, "", false},         {0, 151, "", false},
        {99, 151, "", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetDevTypeStrByID(c.type, c.factory), QString::fromLatin1(c.name)) << c.type << "/" << c.factory;
        EXPECT_EQ(IsMakerDevTypeID(c.type, c.factory), c.maker) << c.type << "/" << c.factory;
    }
}

TEST(HARTNameTables, DeviceTypeIDByName)
{
    // 0 means that the name is unknown for that manufacturer; case is ignored here too.
    const struct { const char *name; uint16_t factory, id; } cases[] = {
        {"gl200", 69, 236},  // the labelled GL200 counts as the maker's
        {"GL200", 151, 236}, {"kr700", 151, 0x970D}, {"LL/LF", 151, 20},
        {"KL800", 69, 0},    // only the GL200 name moves manufacturer 69
        {"KL800", 5, 0},     {"GL900", 151, 0},       // labelling-only type
        {"nothing", 151, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetDevTypeIDByStr(QString::fromLatin1(c.name), c.factory), c.id) << c.name << "/" << c.factory;
    }
}

TEST(HARTNameTables, LabelingDeviceTypes)
{
    // Under manufacturer 211 several ids share one name, such as 3 and 113, so a name does not
    // lead back to a single id. The same id can also differ by manufacturer: 0x973C is one device
    // under 151 and another under 211.
    const struct { uint16_t type, factory; const char *name; } cases[] = {
        {0x973E, 151, "GL900"}, {0x973C, 151, "T400"}, {0x9710, 151, "KMQ700"}, {236, 151, "GL200"},
        {236, 69, "GL200"},     {0xD374, 211, "HBV"},  {0x973C, 211, "HBV"},    {3, 211, "HAK-2"},
        {30, 211, "HLF"},       {209, 14, "QNKR200/700"}, {210, 14, "QNKR10"}, {209, 151, ""},
        {3, 14, ""},            {1, 99, ""},           {0x973E, 69, ""},
        // the partner devices' own ids, beside the older ones
        {112, 211, "HBN"},      {113, 211, "HAK-2"},   {114, 211, "HAK-9"},     {115, 211, "HLF"},
        {133, 211, "HNF"},      {134, 211, "HNK"},     {12, 211, "HBN"},        {32, 211, "HNK"},
        {4, 211, "HAK-9"},      {11, 211, "HNF"},      {112, 14, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetLabelingDevTypeStrByID(c.type, c.factory), QString::fromLatin1(c.name))
            << c.type << "/" << c.factory;
        // A type counts as known exactly when its name is not empty; the expression tests the
        // first character of the expected text.
        EXPECT_EQ(IsLabelingDevTypeIDKnown(c.type, c.factory), *c.name != 0) << c.type << "/" << c.factory;
    }
}
