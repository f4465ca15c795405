// The factory ID tables through the T400's and the GL900's rows of the echo transmitter
// layer: the tables by function index with their lengths, the texts, the request of a
// text write, the read order of a set, the write batch and the sub type.

#include "../BatchStepsTestUtil.h"
#include "EchoEngineTestUtil.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"

#include <QtEndian>
#include <string>

namespace t400factorytest {

using namespace hartenginetest;

using TGL900RowsEngine = echoenginetest::TAsGL900<THART_OstT400>;

// Plays hand-built replies of commands 170 and 171 into engines and checks what the tables holder,
// the identification data and the error words show afterwards. Make builds an engine under the
// T400 key; a test then sets FLastRDWRIndex to the function index it pretends to have asked for
// and passes the bytes through Reply. Expectations shared by both members sit in templates that
// run once on THART_OstT400 and once on TGL900RowsEngine, with function index 16 as the difference
// between them. The later tests go the other way and look at the request bytes, the batch steps
// and the batch control codes the engine produces.
template <class T> std::unique_ptr<T> Make() { return echoenginetest::MakeEngine<T>(echoenginetest::T400Key); }

// The four bytes of error and status words that lead a reply, so the function index follows as
// byte 4 and the table starts at byte 5.
QByteArray ES() { return QByteArray::fromHex("00000001"); }

// Marks the command as the one last sent before the reply goes in, and returns the engine's
// verdict on it. The remembered function index is not set here: the caller must put it in
// FLastRDWRIndex first.
TComError Reply(THART_Generic &e, uint16_t cmd, const QByteArray &data)
{
    e.FCmdTransmitted = cmd;
    return ReplyLong(e, cmd, data);
}

// Fills up with zero bytes and also cuts, so the result is 16 bytes long for any input: "ABC"
// becomes three letters and 13 zeros, "" becomes 16 zeros.
QByteArray Text16(const char *aText)
{
    return QByteArray(aText).leftJustified(16, '\0', true);
}

// A command 170 reply to the function index: the words, the index, the table.
QByteArray Reply170(uint8_t aIndex, const QByteArray &aTable)
{
    return ES() + char(aIndex) + aTable;
}

// Builds 15 bytes: four words, one single byte, two words, and the given code high byte first. The
// fixed fields count from 1 to 7, so a field read at a wrong offset shows a wrong number.
QByteArray BasicTable(uint16_t aFWFeatureSubCode)
{
    QByteArray b = QByteArray::fromHex("00010002000300040500060007");
    b.append(char(aFWFeatureSubCode >> 8)).append(char(aFWFeatureSubCode & 0xFF));
    return b;
}

// Gives "none" past the end, so a table that has not been stored yet can be compared like any
// other text.
std::string ByteAt(const QByteArray &aBytes, int aIndex)
{
    return aIndex < aBytes.size() ? std::to_string(uint8_t(aBytes.at(aIndex))) : std::string("none");
}

// One function index with a full-length table and its expected effect. Shown turns the part of the
// holder that the table fills into text, which lets one loop compare before and after for tables
// of different kinds.
struct TTableCase
{
    uint8_t Index;
    QByteArray Table;
    // What the holder shows afterwards.
    std::function<std::string(TDeviceFactoryIDTablesDataHolder &)> Shown;
    // What Shown gives once the full-length table has been accepted.
    std::string Expected;
    // The holder's Valid() after the accepted table. It stays false for 240 and 250 although their
    // bytes are stored.
    bool ValidAfter;
};

// The flag changes only the row of index 16: the GL900 stores the label and turns valid, while the
// T400 accepts the reply and stores nothing.
std::vector<TTableCase> TableCases(bool aGL900)
{
    // Only the last of the 76 bytes is set, so finding 0x76 (118) at index 75 shows that the table
    // was kept to its full length. The flash table below does the same with 0x15 (21) at index 15.
    QByteArray version(76, 0);
    version[75] = char(0x76);
    QByteArray flash(16, 0);
    flash[15] = char(0x15);
    return {
        // Each field of the basic table at its own offset: P94, P95, P96, P98, P19 (a
        // byte), P18, the hardware and the firmware feature sub codes.
        {0, BasicTable(0x0108),
         [](auto &h) {
             // Joins the fields with a slash after each one. The last is the code 0x0108, 1 * 256
             // + 8 = 264, which would read as 2049 with its bytes swapped.
             std::string fields;
             for (int v : {int(h.P94WValue()), int(h.P95WValue()), int(h.P96WValue()), int(h.P98WValue()),
                           int(h.P19Value()), int(h.P18WValue()), int(h.HWFeatureSubCode()), int(h.FWFeatureSubCode())})
                 fields += std::to_string(v) + "/";
             return fields;
         },
         "1/2/3/4/5/6/7/264/", true},
        {1, Text16("ART-1"), [](auto &h) { return h.PartNumber().toStdString(); }, "ART-1", true},
        {2, Text16("OS-2"), [](auto &h) { return h.OstrandSerialNumber().toStdString(); }, "OS-2", true},
        {4, Text16("ELT-4"), [](auto &h) { return h.ElteroSzam().toStdString(); }, "ELT-4", true},
        {8, QByteArray("SENSOR-8-SIXTEEN"), [](auto &h) { return h.SensorSerialNumber().toStdString(); },
         "SENSOR-8-SIXTEEN", true},
        {15, Text16("A") + Text16("") + Text16("C") + Text16("D"),
         [](auto &h) {
             // Index 15 carries the four texts in one table of 64 bytes. The empty second text
             // must come out empty without shifting the two behind it.
             return (h.PartNumber() + "|" + h.OstrandSerialNumber() + "|" + h.ElteroSzam() + "|" +
                     h.SensorSerialNumber())
                 .toStdString();
         },
         "A||C|D", true},
        {16, Text16("LABEL"), [](auto &h) { return h.LabeledName().toStdString(); }, aGL900 ? "LABEL" : "", aGL900},
        {240, version, [](auto &h) { return ByteAt(h.ProgramVersionTableBytes(), 75); }, "118",
         false},
        {250, flash, [](auto &h) { return ByteAt(h.FlashIDTableBytes(), 15); }, "21", false},
    };
}

// Each row gets a fresh engine, so Valid and the read flag start off and no row sees what another
// stored. The short reply goes first: after the full one, an unwanted store could no longer be
// told apart.
template <class T> void ExpectTables(bool aGL900)
{
    for (const TTableCase &c : TableCases(aGL900)) {
        SCOPED_TRACE(int(c.Index));
        auto e = Make<T>();
        TDeviceFactoryIDTablesDataHolder *h = e->FactoryIDTables();
        const std::string before = c.Shown(*h);
        // A table one byte short of its layout is refused and nothing is stored (the
        // T400 has no index 16 table: its reply needs the words only).
        if (c.Index != 16 || aGL900) {
            // The remembered index is set anew before each reply, so the second one does not rely
            // on what the refused one left there.
            e->FLastRDWRIndex = c.Index;
            EXPECT_EQ(Reply(*e, 170, Reply170(c.Index, c.Table.left(c.Table.size() - 1))), cerr_UNKOWNCMD);
            EXPECT_EQ(c.Shown(*h), before);
            EXPECT_FALSE(h->Valid());
        }
        e->FLastRDWRIndex = c.Index;
        ASSERT_EQ(Reply(*e, 170, Reply170(c.Index, c.Table)), cerr_OK);
        EXPECT_EQ(c.Shown(*h), c.Expected);
        EXPECT_EQ(h->Valid(), c.ValidAfter);
        // Only the table with all four texts raises the read flag; a single text such as index 1
        // makes the holder valid but leaves the flag off.
        EXPECT_EQ(e->DevFactoryIDTablesReadedOk(), c.Index == 15);
    }
}

TEST(T400FactoryTables, TablesByFunctionIndexThroughTheT400Rows)
{
    ExpectTables<THART_OstT400>(false);
}

TEST(T400FactoryTables, TablesByFunctionIndexThroughTheGL900Rows)
{
    ExpectTables<TGL900RowsEngine>(true);
}

// Index 1 leaves the flag off and index 15 turns it on. After that neither a refused reply nor
// Init() takes it back.
TEST(T400FactoryTables, TheReadOkFlagGoesOnOnceAndStays)
{
    auto e = Make<THART_OstT400>();
    e->FLastRDWRIndex = 1;
    ASSERT_EQ(Reply(*e, 170, Reply170(1, Text16("X"))), cerr_OK);
    EXPECT_FALSE(e->DevFactoryIDTablesReadedOk());
    e->FLastRDWRIndex = 15;
    // 64 bytes are four texts of 16 with no zero byte among them, so the part number must end by
    // its length, at 16 letters.
    ASSERT_EQ(Reply(*e, 170, Reply170(15, QByteArray(64, 'y'))), cerr_OK);
    EXPECT_TRUE(e->DevFactoryIDTablesReadedOk());
    EXPECT_EQ(e->FactoryIDTables()->PartNumber(), QString(16, 'y'));
    e->FLastRDWRIndex = 15;
    // The words alone, without index or table, are too short for index 15.
    EXPECT_EQ(Reply(*e, 170, ES()), cerr_UNKOWNCMD);
    e->Init();
    EXPECT_TRUE(e->DevFactoryIDTablesReadedOk());
}

// 0x0001 has bit 0 set and gives sub type 1. 0x0120 has other bits set but bit 0 clear and gives
// 0, so the rest of the code must not count.
TEST(T400FactoryTables, SubTypeByFeatureCodeBitZero)
{
    struct TCase
    {
        uint16_t Code;
        uint16_t ID;
        const char *T400Name;
    };
    for (const TCase &c : {TCase{0x0001, 1, "TRx400"}, TCase{0x0120, 0, "TVx400"}}) {
        SCOPED_TRACE(c.Code);
        auto t400 = Make<THART_OstT400>();
        auto gl900 = Make<TGL900RowsEngine>();
        // The cast brings both engines to their common base type, so one loop can feed them the
        // same reply.
        for (THART_OstT400 *e : {t400.get(), static_cast<THART_OstT400 *>(gl900.get())}) {
            e->FLastRDWRIndex = 0;
            ASSERT_EQ(Reply(*e, 170, Reply170(0, BasicTable(c.Code))), cerr_OK);
            EXPECT_EQ(e->DeviceIdentData()->SubTypeID(), c.ID);
        }
        EXPECT_EQ(t400->DeviceIdentData()->SubTypeName(), QString::fromLatin1(c.T400Name));
        // The GL900 rows take over the sub type number but set no name for it.
        EXPECT_EQ(gl900->DeviceIdentData()->SubTypeName(), QString());
    }
}

TEST(T400FactoryTables, TextWriteRequestIsCutAndZeroFilled)
{
    auto e = Make<THART_OstT400>();
    ASSERT_TRUE(e->WriteFactoryIDTables_CMD171(1, QStringLiteral("ABC")));
    // The request is the index and 16 text bytes, 17 in all or 34 hex digits: 8 for 01 and "ABC",
    // then 26 zeros.
    EXPECT_EQ(RequestData(*e).toHex(), QByteArray("01414243") + QByteArray(26, '0'));
    ASSERT_TRUE(e->WriteFactoryIDTables_CMD171(2, QStringLiteral("0123456789ABCDEFGHIJ")));
    // Of the 20 characters 16 are sent, and no closing zero follows a text that fills its field.
    EXPECT_EQ(RequestData(*e), QByteArray("\x02") + QByteArray("0123456789ABCDEF"));

    // The echoed text lands in the holder and the identification.
    e->FLastRDWRIndex = 2;
    ASSERT_EQ(Reply(*e, 171, ES() + char(2) + Text16("OS-77")), cerr_OK);
    EXPECT_EQ(e->FactoryIDTables()->OstrandSerialNumber(), QStringLiteral("OS-77"));
    EXPECT_EQ(e->DeviceIdentData()->SerialNumber(), QStringLiteral("OS-77"));
    e->FLastRDWRIndex = 2;
    // One byte short of the 16 the text needs: the reply is refused and the earlier text stays.
    EXPECT_EQ(Reply(*e, 171, ES() + char(2) + QByteArray(15, 'z')), cerr_UNKOWNCMD);
    EXPECT_EQ(e->FactoryIDTables()->OstrandSerialNumber(), QStringLiteral("OS-77"));
}

// A command 171 reply is taken for a text write only: for the remembered function index
// of one it stores the error and status words, the text, Valid and clears the modified
// flag; for any other index it leaves all of that as it was.
template <class T> void ExpectWriteReplies(bool aGL900)
{
    struct TCase
    {
        uint8_t Index;
        bool Taken;
    };
    // Besides the four single texts, only the GL900 takes index 16. Index 15 is not taken although
    // a read of it fills all four texts.
    const TCase cases[] = {{1, true}, {2, true}, {4, true}, {8, true}, {16, aGL900},
                           {0, false}, {3, false}, {15, false}, {240, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Index));
        auto e = Make<T>();
        TDeviceFactoryIDTablesDataHolder *h = e->FactoryIDTables();
        // Set beforehand, as the clearing by a taken reply could not be seen on a flag that was
        // already off.
        h->SetModified(true);
        const THART_ERRSTAT before = e->ErrStat();
        e->FLastRDWRIndex = c.Index;
        // The words differ from those of a fresh engine, so storing them shows in ErrStat(). A
        // reply that is not taken still answers cerr_OK.
        ASSERT_EQ(Reply(*e, 171, QByteArray::fromHex("12345678") + char(c.Index) + Text16("W")), cerr_OK);
        EXPECT_EQ(!(e->ErrStat() == before), c.Taken);
        EXPECT_EQ(h->Valid(), c.Taken);
        EXPECT_EQ(h->Modified(), !c.Taken);
        // With all the texts joined, "W" proves that exactly one was filled and an empty result
        // that none was.
        const QString texts = h->PartNumber() + h->OstrandSerialNumber() + h->ElteroSzam() +
                              h->SensorSerialNumber() + h->LabeledName();
        EXPECT_EQ(texts, c.Taken ? QStringLiteral("W") : QString());
    }
}

TEST(T400FactoryTables, WriteRepliesAreTakenOnlyForATextWriteThroughTheT400Rows)
{
    ExpectWriteReplies<THART_OstT400>(false);
}

TEST(T400FactoryTables, WriteRepliesAreTakenOnlyForATextWriteThroughTheGL900Rows)
{
    ExpectWriteReplies<TGL900RowsEngine>(true);
}

// A command 170 reply to a function index without a table stores nothing, not even the
// error and status words.
TEST(T400FactoryTables, AReadReplyToAnIndexWithoutATableStoresNothing)
{
    // Index 16 belongs in this list because the engine is a T400; the GL900 has a table there.
    for (uint8_t index : {uint8_t(3), uint8_t(16), uint8_t(99)}) {
        SCOPED_TRACE(int(index));
        auto e = Make<THART_OstT400>();
        const THART_ERRSTAT before = e->ErrStat();
        e->FLastRDWRIndex = index;
        ASSERT_EQ(Reply(*e, 170, QByteArray::fromHex("12345678") + char(index) + Text16("X")), cerr_OK);
        EXPECT_TRUE(e->ErrStat() == before);
        EXPECT_FALSE(e->FactoryIDTables()->Valid());
    }
}

// The function index of the one read a set gives, -1 for none.
template <class T> int ReadIndexOf(std::initializer_list<TFactoryIDTableType> aSet)
{
    // Returns early when the engine has nothing to read for the set, as with the label alone on a
    // T400.
    auto e = Make<T>();
    if (!e->PrepareRdFactoryIDTables(FactoryIDTables(aSet)))
        return -1;
    EXPECT_EQ(e->BatchList().size(), 1u);
    // The step has to run before RequestData below is read, since running it builds the request.
    EXPECT_TRUE(e->BatchList().front().QueryFnc());
    // Without the cast, indexes 240 and 250 would come out negative where char is signed: 240 as
    // -16.
    return uint8_t(RequestData(*e).at(0));
}

// A set leads to one read, not one for each table. The four texts together go out as index 15;
// otherwise the lowest index wins, so serial and sensor number give 2. The T400 passes over the
// label: label and program version give 240 there and 16 on the GL900.
TEST(T400FactoryTables, ReadOrderOfASet)
{
    struct TCase
    {
        std::initializer_list<TFactoryIDTableType> Set;
        int T400, GL900;
    };
    const TCase cases[] = {
        {{}, -1, -1},
        {{tFactIDTable_ArticleNumber, tFactIDTable_SerialNumber, tFactIDTable_ElteroSzam,
          tFactIDTable_SensorSerialNumber},
         15, 15},
        {{tFactIDTable_SerialNumber, tFactIDTable_SensorSerialNumber}, 2, 2},
        {{tFactIDTable_ArticleNumber, tFactIDTable_Basic}, 0, 0},
        {{tFactIDTable_ElteroSzam, tFactIDTable_FlashID}, 4, 4},
        {{tFactIDTable_ProgramVersion, tFactIDTable_SensorSerialNumber}, 8, 8},
        {{tFactIDTable_LabeledName, tFactIDTable_ProgramVersion}, 240, 16},
        {{tFactIDTable_LabeledName}, -1, 16},
        {{tFactIDTable_FlashID}, 250, 250},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(FactoryIDTables(c.Set).toInt());
        EXPECT_EQ(ReadIndexOf<THART_OstT400>(c.Set), c.T400);
        EXPECT_EQ(ReadIndexOf<TGL900RowsEngine>(c.Set), c.GL900);
    }
}

// The requests of the write batch as "cmd/first data byte" ("130/mode"), controls "ctl".
std::vector<std::string> WriteSteps(THART_Generic &e)
{
    return devicetest::BatchStepTexts(e, {.Separator = nullptr, .NotBuilt = nullptr});
}

// The steps come in index order, not in the order of the set: 171/1 precedes 171/8 though the
// sensor number is named first. The T400 drops the label without failing the call.
TEST(T400FactoryTables, WriteBatches)
{
    auto e = Make<THART_OstT400>();
    // The basic table is not written, so the call returns false, yet the list still holds the
    // steps that frame a write.
    EXPECT_FALSE(e->PrepareWrFactoryIDTables(FactoryIDTables({tFactIDTable_Basic}), false));
    EXPECT_EQ(WriteSteps(*e), (std::vector<std::string>{"128", "48", "ctl", "130/85", "130/0"}));
    EXPECT_TRUE(e->PrepareWrFactoryIDTables(
        FactoryIDTables({tFactIDTable_SensorSerialNumber, tFactIDTable_ArticleNumber, tFactIDTable_LabeledName}),
        false));
    EXPECT_EQ(WriteSteps(*e), (std::vector<std::string>{"128", "48", "ctl", "130/85", "171/1", "171/8", "130/0"}));

    auto g = Make<TGL900RowsEngine>();
    g->SetDeviceCalUzemMod(true);
    EXPECT_TRUE(g->PrepareWrFactoryIDTables(
        FactoryIDTables({tFactIDTable_SensorSerialNumber, tFactIDTable_LabeledName}), false));
    // In this mode the GL900 batch ends with the last text; no closing 130/0 follows.
    EXPECT_EQ(WriteSteps(*g), (std::vector<std::string>{"128", "48", "ctl", "130/85", "171/8", "171/16"}));
    g->FLastRDWRIndex = 16;
    ASSERT_EQ(Reply(*g, 171, ES() + char(16) + Text16("PARTNER")), cerr_OK);
    EXPECT_EQ(g->FactoryIDTables()->LabeledName(), QStringLiteral("PARTNER"));
}

// Version 3.15 itself still counts as old: the GL900 skips the next step there and goes on from
// 3.16. The T400 goes on with both versions.
TEST(T400FactoryTables, TheGL900ReadsItsTablesOnlyAboveFirmware315)
{
    struct TCase
    {
        int Major, Minor;
        uint8_t GL900, T400;
    };
    for (const TCase &c : {TCase{3, 15, hartbatch::bcSkipNext, hartbatch::bcNext},
                           TCase{3, 16, hartbatch::bcNext, hartbatch::bcNext}}) {
        SCOPED_TRACE(c.Minor);
        auto t400 = Make<THART_OstT400>();
        auto gl900 = Make<TGL900RowsEngine>();
        for (THART_OstT400 *e : {t400.get(), static_cast<THART_OstT400 *>(gl900.get())}) {
            // Works on a copy and sets it back whole, so the fields other than the main version
            // keep their values.
            TDevInfoDevStaticControllersFwVersionsType fw = e->DeviceIdentData()->DevFwInfo();
            fw.MainCFwVer.MajorVer = uint16_t(c.Major);
            fw.MainCFwVer.MinorVer = uint16_t(c.Minor);
            e->DeviceIdentData()->SetDevFwInfo(fw);
        }
        EXPECT_EQ(gl900->GoOnIfFwAbove315Control(), c.GL900);
        // No tables have been read on these engines, so the firmware version alone decides this
        // control too.
        EXPECT_EQ(gl900->SkipIfFactoryIDTablesReadOrOldFwControl(), c.GL900);
        EXPECT_EQ(t400->GoOnIfFwAbove315Control(), c.T400);
    }
}

} // namespace t400factorytest
