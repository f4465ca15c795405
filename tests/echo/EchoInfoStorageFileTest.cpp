/*
 * Checks how an echo data holder is written to XML and CSV and read back, mostly through in-memory
 * buffers. A load returns the number of records taken, or 0 when the file is refused, and a
 * refusal must leave holder and descriptor untouched. FillHolder takes a seed number, so a test
 * fills source and target differently and can tell from the values which of them it sees; State
 * condenses a holder into a string for comparing before and after. Tests that edit the file text
 * either load without the checksum check or recompute the checksum first.
 */
#include "CRCGeneratorV2.h"
#include "EchoInfoStorageHolder.h"
#include "EchoInfoStorageTestData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sstream>
#include <stdexcept>

namespace {

using echostoretest::FillHolder;
using echostoretest::State;
using echostoretest::TFixture;

// Saves into memory and returns the file's bytes. The number of records goes out through aCount
// when the caller passes a pointer.
QByteArray EISFTSave(TEchoInfoStorageHolder &h, bool aEncode, int32_t *aCount = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    const int32_t n = h.SaveToStream(&buffer, aEncode);
    if (aCount)
        *aCount = n;
    return bytes;
}

int32_t EISFTLoad(TEchoInfoStorageHolder &h, const QByteArray &aBytes, bool aCrc, bool aValuesOnly = false)
{
    // QBuffer works on a byte array it may modify, so the const input is copied first.
    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return h.LoadFromStream(&buffer, aCrc, aValuesOnly);
}

// A filled fixture's file, with an extended header when asked.
QByteArray EISFTFilledFile(bool aEncode = false, bool aExtended = false)
{
    // The fixture ends with this function and just the bytes leave it. Seed 1.0 is what later
    // checks recognise, for example a first echo distance of 1.0.
    TFixture f;
    FillHolder(*f.Holder, 1.0);
    if (aExtended)
        f.Holder->SetOnAddExtendedDataToXMLHeader([](QObject *, pugi::xml_node n) {
            n.append_child("DeviceIdentifyInfo").append_child("DevTypeID").text().set(38669);
            // True keeps the extended header in the file.
            return true;
        });
    return EISFTSave(*f.Holder, aEncode);
}

// The file with the CRC element's text recomputed, so an edit passes the check.
QByteArray EISFTWithCrc(const QByteArray &aBytes)
{
    pugi::xml_document doc;
    // End-of-line conversion is off so that values stay as they were written, and comments are
    // kept, since otherwise the note that a test puts in would vanish when the document is saved
    // again.
    doc.load_buffer(aBytes.constData(), size_t(aBytes.size()),
                    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_comments);
    pugi::xml_node crc = doc.document_element().child("Header").child("CRC");
    // The old digits are taken out before the checksum is computed, and the new ones are put in
    // afterwards.
    crc.text().set("");
    crc.text().set(TCRC_GeneratorV2().GetXmlCRC32InHex(&doc, QString()).toLatin1().constData());
    std::ostringstream out;
    doc.save(out, "  ");
    return QByteArray::fromStdString(out.str());
}

QByteArray EISFTReadFile(const QString &aPath)
{
    QFile f(aPath);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void EISFTWriteFile(const QString &aPath, const QByteArray &aBytes)
{
    QFile f(aPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(aBytes);
}

TEST(EchoInfoStorageFile, PlainAndEncodedFilesLoadBackTheWholeContent)
{
    // Pairings other than the default (1-3, 2-4), one leaving two maps unpaired: the file's
    // pairing is the whole pairing, not changes to the one the maps came with.
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> pairings = {{{1, 2}, {3, 4}}, {{2, 4}}};
    for (const auto &pairing : pairings) {
        for (bool encode : {false, true}) {
            TFixture source;
            FillHolder(*source.Holder, 1.0);
            // FillHolder leaves the maps paired, so the pairs are dissolved first. Otherwise the
            // case with the single pair 2-4 would keep a leftover pair.
            for (int32_t id = 1; id <= 4; ++id)
                source.Holder->EchoMaps()->ClearItemSibling(id);
            for (const auto &[map, sibling] : pairing)
                source.Holder->EchoMaps()->SetItemSibling(map, sibling);
            int32_t written = 0;
            const QByteArray bytes = EISFTSave(*source.Holder, encode, &written);
            // 3 echoes, 26 points in the four maps, 4 points in each of the two threshold maps and
            // the info parameters, which comes to 37 plus the parameter count.
            const int32_t expected = 3 + (5 + 6 + 7 + 8) + 4 + 4 + source.Holder->EchoInfoParameters()->Count();
            EXPECT_EQ(written, expected);
            EXPECT_TRUE(bytes.contains("<AllRecordCount>" + QByteArray::number(expected) + "</AllRecordCount>"));
            // Eight blocks carry records: the echo list, four maps, two threshold maps and the
            // info parameters. Encoding has to apply to each of them.
            EXPECT_EQ(bytes.count("<ItemsData Encoded=\"true\">"), encode ? 8 : 0);

            TFixture target;
            // The target starts with different content, so equal states at the end show that the
            // old values were replaced.
            FillHolder(*target.Holder, 9.0);
            EXPECT_EQ(EISFTLoad(*target.Holder, bytes, true), expected) << encode;
            EXPECT_EQ(State(*target.Holder), State(*source.Holder)) << encode;
            EXPECT_EQ(target.Holder->LastLoadedModuleVersionStr(), QStringLiteral("4.7.0"));
            EXPECT_FALSE(target.Holder->LastLoadedCRCIsError());
        }
    }
}

// Each map's sample time and sample distance load back as they were set (checked against
// the values themselves: a comparison through the writer passes whatever it writes).
TEST(EchoInfoStorageFile, EachMapsSampleTimeAndSampleDistanceLoadBackAsSet)
{
    TFixture source;
    FillHolder(*source.Holder, 1.0);
    for (int32_t m = 0; m < 4; ++m) {
        // The values differ from map to map, so a mix-up between maps would show: map 0 gets 2.5,
        // 0.375 and 44, map 3 gets 5.5, 3.375 and 47.
        source.Holder->EchoMap(m)->SetSampleTimeInUSec(2.5 + m);
        source.Holder->EchoMap(m)->SetOneSampleDistanceValue(0.375 + m);
        source.Holder->EchoMap(m)->SetOneSampleDistanceValueUnitCode(uint8_t(44 + m));
    }
    for (bool encode : {false, true}) {
        SCOPED_TRACE(encode ? "encoded" : "plain");
        TFixture target;
        ASSERT_GT(EISFTLoad(*target.Holder, EISFTSave(*source.Holder, encode), true), 0);
        for (int32_t m = 0; m < 4; ++m) {
            SCOPED_TRACE(m);
            const TEchoMapItems *map = target.Holder->EchoMap(m);
            EXPECT_DOUBLE_EQ(map->SampleTimeInUSec(), 2.5 + m);
            EXPECT_DOUBLE_EQ(map->OneSampleDistanceValue(), 0.375 + m);
            EXPECT_EQ(map->OneSampleDistanceValueUnitCode(), 44 + m);
        }
    }
}

TEST(EchoInfoStorageFile, RowsComeBackWithTheListUnitsAndOneSelectedEcho)
{
    TFixture target;
    ASSERT_GT(EISFTLoad(*target.Holder, EISFTFilledFile(), true), 0);
    TEchoListItems *list = target.Holder->EchoList();
    ASSERT_EQ(list->Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list->GetItem(i)->DistUnitStr(), QStringLiteral("m"));
        EXPECT_EQ(list->GetItem(i)->AmplUnitCode(), 244);
        // The middle one of the three rows is the selected echo; the other two must not be.
        EXPECT_EQ(list->GetItem(i)->IsSelectedPeak(), i == 1);
    }
    // The map has its own unit, ft, which must not be mixed up with the list's m.
    EXPECT_EQ(target.Holder->EchoMap(0)->GetItem(0)->DistUnitStr(), QStringLiteral("ft"));
}

TEST(EchoInfoStorageFile, EveryCoveredValueIsGuardedByTheCrc)
{
    const QByteArray bytes = EISFTFilledFile();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default & ~pugi::parse_eol));
    // Every attribute and text-only element below the root but the CRC itself.
    std::vector<std::pair<pugi::xml_node, std::string>> targets;
    // The expression selects the elements below the root element, leaving out the root itself.
    for (pugi::xpath_node n : doc.select_nodes("/*//*")) {
        for (pugi::xml_attribute a : n.node().attributes())
            targets.emplace_back(n.node(), a.name());
        // An empty attribute name marks the entry as element text. The loop below uses this to
        // choose between changing the text and changing an attribute.
        if (n.node().first_child().type() == pugi::node_pcdata && std::string(n.node().name()) != "CRC")
            targets.emplace_back(n.node(), std::string());
    }
    // Keeps the sample from shrinking unnoticed: with more than 300 targets and a step of 29 at
    // least 11 of them are tried.
    ASSERT_GT(targets.size(), 300u);
    int failures = 0;
    for (size_t i = 0; i < targets.size(); i += 29) { // a spread sample keeps this fast
        auto [node, attr] = targets[i];
        std::string original = attr.empty() ? node.text().get() : node.attribute(attr.c_str()).value();
        // Appending a digit changes the value whatever it was, for instance 4 into 41, and leaves
        // the markup well formed, so the checksum is what has to catch it.
        std::string mutated = original + "1";
        if (attr.empty())
            node.text().set(mutated.c_str());
        else
            node.attribute(attr.c_str()).set_value(mutated.c_str());
        std::ostringstream out;
        doc.save(out, "  ");
        // restore for the next round
        if (attr.empty())
            node.text().set(original.c_str());
        else
            node.attribute(attr.c_str()).set_value(original.c_str());
        // A new fixture for each round, so an earlier load cannot hide a change made by this one.
        TFixture target;
        const std::string before = State(*target.Holder);
        if (EISFTLoad(*target.Holder, QByteArray::fromStdString(out.str()), true) != 0)
            ++failures;
        EXPECT_TRUE(target.Holder->LastLoadedCRCIsError());
        EXPECT_EQ(State(*target.Holder), before);
    }
    EXPECT_EQ(failures, 0);
    // AllRecordCount is covered too.
    QByteArray count = bytes;
    // Puts a 9 in front of the existing digits, which changes the count without touching any
    // record.
    count.replace("<AllRecordCount>", "<AllRecordCount>9");
    TEchoInfoStorageHolder h;
    EXPECT_EQ(EISFTLoad(h, count, true), 0);
}

TEST(EchoInfoStorageFile, CrcAcceptsDollarAndIgnoresWhitespaceAndIsOptionalWithoutCheck)
{
    const QByteArray bytes = EISFTFilledFile();
    TEchoInfoStorageHolder h;
    QByteArray dollar = bytes;
    dollar.replace("<CRC>", "<CRC>$");
    EXPECT_GT(EISFTLoad(h, dollar, true), 0);
    QByteArray spaced = bytes;
    // Adds blank lines, a tab and spaces between the elements. The checksum must not depend on the
    // layout.
    spaced.replace("\n", "\n\t \n");
    EXPECT_GT(EISFTLoad(h, spaced, true), 0);
    // The 6 is the length of </CRC>, so the removal takes the closing tag along.
    const qsizetype from = bytes.indexOf("<CRC>"), to = bytes.indexOf("</CRC>") + 6;
    QByteArray noCrc = bytes;
    noCrc.remove(from, to - from);
    // Without a CRC element a load that checks is refused, while one that does not check accepts
    // the same bytes.
    EXPECT_EQ(EISFTLoad(h, noCrc, true), 0);
    EXPECT_GT(EISFTLoad(h, noCrc, false), 0);
    QByteArray notHex = bytes;
    notHex.replace("<CRC>", "<CRC>xyz");
    EXPECT_EQ(EISFTLoad(h, notHex, true), 0);
}

TEST(EchoInfoStorageFile, WithoutASecondThresholdBlockTheInterfaceMapIsEmpty)
{
    QByteArray bytes = EISFTFilledFile();
    const qsizetype first = bytes.indexOf("<ThresholdMapData");
    // Both threshold maps use the same element name and are told apart by their order, the
    // interface map being the second.
    const qsizetype second = bytes.indexOf("<ThresholdMapData", first + 1);
    // sizeof counts the terminating zero of the literal, hence the minus 1.
    const qsizetype end = bytes.indexOf("</ThresholdMapData>", second) + int(sizeof("</ThresholdMapData>") - 1);
    bytes.remove(second, end - second);
    TFixture target;
    FillHolder(*target.Holder, 5.0);
    // The text was edited, so its checksum no longer fits and the check is off.
    EXPECT_GT(EISFTLoad(*target.Holder, bytes, false), 0);
    EXPECT_EQ(target.Holder->ThresholdMap()->Count(), 4);
    EXPECT_EQ(target.Holder->ThresholdMap()->CaptionName(), QStringLiteral("TH"));
    // The target had interface points from its own filling. A missing block empties that map
    // instead of leaving the old points in place.
    EXPECT_EQ(target.Holder->InterfaceThresholdMap()->Count(), 0);
}

TEST(EchoInfoStorageFile, VersionTextIsParsedButDoesNotDecideTheLoad)
{
    const QByteArray bytes = EISFTFilledFile();
    struct TCase
    {
        const char *Text;
        TEInfoSHVersionType Version;
    };
    // 4.7 has too few parts and gives an empty version. A fourth part is taken when it is a
    // number, and the x in 4.7.1.x gives 0 there. All three files load.
    for (const TCase &c : {TCase{"4.7", {}}, TCase{"4.7.0.12", {4, 7, 0, 12}}, TCase{"4.7.1.x", {4, 7, 1, 0}}}) {
        QByteArray edited = bytes;
        edited.replace("<VersionInfo>4.7.0</VersionInfo>", QByteArray("<VersionInfo>") + c.Text + "</VersionInfo>");
        TEchoInfoStorageHolder h;
        EXPECT_GT(EISFTLoad(h, edited, false), 0) << c.Text;
        EXPECT_EQ(h.LastLoadedModuleVersion(), c.Version) << c.Text;
    }
}

TEST(EchoInfoStorageFile, ValuesOnlyReplacesValuesDescriptorAndAddsNoInfoItem)
{
    TFixture target;
    FillHolder(*target.Holder, 7.0);
    // The target now has one info item fewer than the file. The count must stay as it is, which
    // shows that values go into existing items and that none is created.
    target.Holder->EchoInfoParameters()->DelItem(0);
    const int32_t infoCount = target.Holder->EchoInfoParameters()->Count();
    EXPECT_GT(EISFTLoad(*target.Holder, EISFTFilledFile(true), true, true), 0);
    EXPECT_EQ(target.Holder->EchoInfoParameters()->Count(), infoCount);
    // This and the values below belong to the file's seed 1.0, not to the target's 7.0.
    EXPECT_DOUBLE_EQ(target.Holder->EchoInfoParameters()->GetItem(0)->Value(), 101.0);
    EXPECT_EQ(target.Holder->EchoList()->Count(), 3);
    EXPECT_DOUBLE_EQ(target.Holder->EchoList()->GetItem(0)->DistValue(), 1.0);
    EXPECT_EQ(target.Holder->EchoMap(2)->Count(), 7);
    EXPECT_DOUBLE_EQ(target.Holder->ThresholdMap()->GetItem(0)->DistValue(), 1.0);
    EXPECT_DOUBLE_EQ(target.Descriptor->UserSettingsSet()->GainMultiplier(2), 4.0);
    EXPECT_DOUBLE_EQ(target.Descriptor->ThresholdOffsetValue(), 1.25);
    EXPECT_DOUBLE_EQ(target.Holder->MDistValue(), 5.5);
}

TEST(EchoInfoStorageFile, AHalfReadDescriptorBlockLeavesTheDescriptorAsItWas)
{
    QByteArray bytes = EISFTFilledFile();
    const qsizetype factory = bytes.indexOf("<FactoryDefaultSettingsSet"); // read after the cal and user sets
    // The 15 is the length of Aut_width_rel=" up to and including the quote, so the x lands at the
    // start of the number and makes it unreadable.
    const qsizetype attr = bytes.indexOf("Aut_width_rel=\"", factory) + 15;
    bytes.insert(attr, "x");
    TFixture target;
    FillHolder(*target.Holder, 6.0);
    // The load as a whole still counts as successful, since the descriptor block can be refused on
    // its own.
    EXPECT_GT(EISFTLoad(*target.Holder, bytes, false), 0);
    EXPECT_DOUBLE_EQ(target.Holder->EchoList()->GetItem(0)->DistValue(), 1.0); // the rest was taken
    // The cal and user sets were read before the refusal; none of it was taken.
    EXPECT_DOUBLE_EQ(target.Descriptor->CalSettingsSet()->GainMultiplier(2), 8.0);
    EXPECT_DOUBLE_EQ(target.Descriptor->UserSettingsSet()->GainMultiplier(2), 9.0);
    EXPECT_DOUBLE_EQ(target.Descriptor->ThresholdOffsetValue(), 6.25);
}

TEST(EchoInfoStorageFile, AFullLoadKeepsTheMapObjectsAndPairsThemAmongThemselves)
{
    QByteArray bytes = EISFTFilledFile();
    const qsizetype from = bytes.indexOf("<EchoMapsSiblingsSettings");
    const qsizetype to = bytes.indexOf("</EchoMapsSiblingsSettings>") + int(sizeof("</EchoMapsSiblingsSettings>") - 1);
    bytes.remove(from, to - from); // no pairing block: the pairing the maps came with
    TEchoInfoStorageHolder target;
    TEchoMapItems *map0 = target.EchoMap(0);
    // Pairs maps 1 and 2 by ID, which differs from the standard pairing, so the load has to undo
    // it. IDs start at 1 and EchoMap indexes at 0: map 1 is EchoMap(0).
    target.EchoMaps()->SetItemSibling(1, 2);
    EXPECT_GT(EISFTLoad(target, bytes, false), 0);
    // The same object must still be there, so a pointer to a map taken before a load remains
    // usable after it.
    EXPECT_EQ(target.EchoMap(0), map0);
    EXPECT_EQ(map0->Count(), 5);
    // Back to 1-3 and 2-4: index 0 with index 2, and index 3 with index 1.
    EXPECT_EQ(target.EchoMap(0)->SiblingEchoMapItems(), target.EchoMap(2));
    EXPECT_EQ(target.EchoMap(3)->SiblingEchoMapItems(), target.EchoMap(1));
}

// The load fails, raises nothing and leaves holder and descriptor as they were;
// the refresh flag is set during the load and clear after it.
void EISFTExpectRefused(const QByteArray &aBytes, bool aCrc, const char *aWhat,
                        const std::function<void(TEchoInfoStorageHolder &)> &aPrepare = nullptr,
                        const QString &aReason = QString())
{
    // Seed 6.0 differs from the seed of the files under test, so a partly accepted file would show
    // up in the state.
    TFixture target;
    FillHolder(*target.Holder, 6.0);
    // Runs before the state is recorded, so handlers can be installed without disturbing the
    // comparison.
    if (aPrepare)
        aPrepare(*target.Holder);
    const std::string before = State(*target.Holder);
    QList<bool> flags;
    target.Holder->SetOnRefreshFlagChanged([&](QObject *, bool f) { flags << f; });
    // Starts at -1 so that the 0 expected below can come from nothing but the load.
    int32_t result = -1;
    EXPECT_NO_THROW(result = EISFTLoad(*target.Holder, aBytes, aCrc)) << aWhat;
    EXPECT_EQ(result, 0) << aWhat;
    // One true followed by one false: the flag is cleared on the failure path as well, and is not
    // toggled in between.
    EXPECT_EQ(flags, QList<bool>({true, false})) << aWhat;
    EXPECT_EQ(State(*target.Holder), before) << aWhat;
    EXPECT_FALSE(target.Holder->LastLoadError().isEmpty()) << aWhat;
    // A null reason, the default, means that any non-empty error text will do.
    if (!aReason.isNull()) {
        EXPECT_EQ(target.Holder->LastLoadError(), aReason) << aWhat;
    }
}

TEST(EchoInfoStorageFile, RefusedFilesChangeNothing)
{
    const QByteArray bytes = EISFTFilledFile();
    EISFTExpectRefused(QByteArray(bytes).replace("RecordNumber=\"3\"", "RecordNumber=\"3x\""), false, "malformed");
    // The block holds three rows and now claims four.
    EISFTExpectRefused(QByteArray(bytes).replace("RecordNumber=\"3\"", "RecordNumber=\"4\""), false, "too few rows");
    // The checksum is recomputed to fit the changed text, so the refusal is due to the comment and
    // not to a wrong checksum.
    EISFTExpectRefused(EISFTWithCrc(QByteArray(bytes).replace("<ItemsData>", "<ItemsData><!-- note -->")), true,
                       "comment");
    // The 5 skips the opening tag; the eight digits after it are overwritten without changing the
    // file's length.
    const qsizetype crcAt = bytes.indexOf("<CRC>") + 5;
    EISFTExpectRefused(QByteArray(bytes).replace(crcAt, 8, "00000000"), true, "crc");
    EISFTExpectRefused("not xml", false, "not xml");
    EISFTExpectRefused("<Other><Header/></Other>", false, "other root");
    // Every block present and empty.
    TEchoInfoStorageHolder empty;
    // A new holder already has info parameters. They are removed so that this block is empty like
    // the others.
    empty.EchoInfoParameters()->DelAllItems();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("EchoInfoStorageHolderSettingsDataBlock");
    root.append_child("Header").append_child("VersionInfo").text().set("4.7.0");
    empty.GetEchoListValuesInXmlNode(root.append_child("EchoListData"), false);
    // The position in this array is the map index passed to the writer, so the order has to match
    // the maps.
    const char *maps[4] = {"LFEchoMapData", "SFEchoMapData", "LWEchoMapData", "SWEchoMapData"};
    for (int32_t i = 0; i < 4; ++i)
        empty.GetEchoMapsItemValuesInXmlNode(i, root.append_child(maps[i]), false);
    empty.GetEchoMapParamInfosValuesInXmlNode(root.append_child("EchoInfoParamData"), false);
    std::ostringstream out;
    doc.save(out);
    EISFTExpectRefused(QByteArray::fromStdString(out.str()), false, "all empty");

    for (bool answer : {false, true}) {
        EISFTExpectRefused(EISFTFilledFile(false, true), false, "extended header", [&](TEchoInfoStorageHolder &h) {
            h.SetOnEndReadExtendedDataFromXMLHeader([answer](QObject *, pugi::xml_node) -> bool {
                // The handler either answers false or throws. Both must end in the same refusal,
                // and the exception must not leave the load.
                if (answer)
                    throw std::runtime_error("handler failed");
                return false;
            });
        });
    }
}

// A refused file says why: the block and the item that did not read, a value no device
// gives (beyond single precision: the echo would lie off every chart), a count that
// disagrees, damaged markup, a wrong checksum. Nothing of it is taken.
TEST(EchoInfoStorageFile, RefusedFilesSayWhy)
{
    const QByteArray bytes = EISFTFilledFile();
    // The file with the first attribute aName of block aBlock set to aValue.
    const auto changed = [&](const char *aBlock, const char *aName, const char *aValue) {
        // The leading blank makes the search match a whole attribute name and not the tail of a
        // longer one.
        const QByteArray name = QByteArray(" ") + aName + "=\"";
        // The search starts at the block's opening tag, so it finds the first attribute of that
        // name from there on. The value is then replaced up to its closing quote, whatever its
        // length.
        const qsizetype at = bytes.indexOf(name, bytes.indexOf(QByteArray("<") + aBlock)) + name.size();
        return QByteArray(bytes).replace(at, bytes.indexOf('"', at) - at, aValue);
    };
    const auto distance = [&](const char *aBlock, const char *aValue) {
        return changed(aBlock, "DistanceValue", aValue);
    };
    // A null Reason accepts any text, used where the markup itself is damaged. In the last case
    // the duplicate ID is set in SFEchoMapData, but the pairing block is the one that reports it,
    // because pairs are resolved by ID.
    const struct
    {
        const char *What;
        QByteArray Bytes;
        bool Crc;
        const char *Reason;
    } cases[] = {
        {"echo list distance 1e300", distance("EchoListData", "1e300"), false,
         "The block EchoListData does not read: item 1: its distance is out of range (1e+300)."},
        {"map sample distance -1e39", distance("SFEchoMapData", "-1e39"), false,
         "The block SFEchoMapData does not read: item 0: its distance is out of range (-1e+39)."},
        {"threshold point amplitude 1e300", changed("ThresholdMapData", "AmplitudeValue", "1e300"), false,
         "The block ThresholdMapData does not read: item 0: its amplitude is out of range (1e+300)."},
        {"too few rows", QByteArray(bytes).replace("RecordNumber=\"3\"", "RecordNumber=\"4\""), false,
         "The block EchoListData does not read: it holds 3 items, its RecordNumber says 4."},
        {"damaged markup", QByteArray(bytes).replace("</EchoListData>", "</EchoListDatb>"), false, nullptr},
        {"crc", QByteArray(bytes).replace(bytes.indexOf("<CRC>") + 5, 8, "00000000"), true,
         "The file's checksum does not match its contents: the file was changed or damaged."},
        {"other root", "<Other><Header/></Other>", false, "The file is no echo data file."},
        {"pairing names a map the file lacks", changed("EchoMapsSiblingsSettings", "EMapID", "9"), false,
         "The block EchoMapsSiblingsSettings does not read: item 1 pairs the map 9 with the map 3."},
        {"pairing of a map with itself", changed("EchoMapsSiblingsSettings", "SiblingID", "1"), false,
         "The block EchoMapsSiblingsSettings does not read: item 1 pairs the map 1 with the map 1."},
        {"two maps with one ID", changed("SFEchoMapData", "EMapID", "1"), false,
         "The block EchoMapsSiblingsSettings does not read: two maps have the ID 1."},
    };
    for (const auto &c : cases)
        EISFTExpectRefused(c.Bytes, c.Crc, c.What, nullptr, c.Reason ? QString::fromLatin1(c.Reason) : QString());
    // A far echo that a device can give still loads.
    TEchoInfoStorageHolder target;
    // 3.4e38 lies just below the largest single precision value, about 3.4028e38, while the 1e39
    // used above lies beyond it. The limit is therefore tested from both sides.
    EXPECT_GT(EISFTLoad(target, distance("EchoListData", "3.4e38"), false), 0);
    EXPECT_TRUE(target.LastLoadError().isEmpty());
}

TEST(EchoInfoStorageFile, ExtendedHeaderIsWrittenByTheHandlerAndGivenBackOnLoad)
{
    const QByteArray bytes = EISFTFilledFile(false, true);
    EXPECT_TRUE(bytes.contains("<DevTypeID>38669</DevTypeID>"));
    TEchoInfoStorageHolder target;
    int read = 0;
    bool refreshing = false;
    target.SetOnEndReadExtendedDataFromXMLHeader([&](QObject *, pugi::xml_node n) {
        read = n.child("DeviceIdentifyInfo").child("DevTypeID").text().as_int();
        // Recorded inside the handler to show that it runs while the load is still in progress.
        // After the load the flag is clear again.
        refreshing = target.RefreshFlag();
        return true;
    });
    EXPECT_GT(EISFTLoad(target, bytes, true), 0);
    EXPECT_EQ(read, 38669);
    EXPECT_TRUE(refreshing);
    EXPECT_FALSE(target.RefreshFlag());
    // Without a handler (or one answering false) the element is not written.
    EXPECT_FALSE(EISFTFilledFile().contains("ExtendedHeaderData"));
}

TEST(EchoInfoStorageFile, EveryCutOfTheFileIsRefusedWithoutChange)
{
    const QByteArray bytes = EISFTFilledFile(true);
    // Cuts stop before the final bracket. A cut after it would lose nothing but trailing white
    // space and would be a complete file.
    const qsizetype last = bytes.lastIndexOf('>');
    TFixture target;
    FillHolder(*target.Holder, 6.0);
    const std::string before = State(*target.Holder);
    int accepted = 0;
    // Tries each length within 400 bytes of either end, where header and closing tags lie, and
    // every 37th length in between to keep the run short. One target takes all the attempts, so
    // the state check at the end covers their combined effect.
    for (qsizetype n = 0; n < last; n += (n < 400 || n > last - 400) ? 1 : 37)
        if (EISFTLoad(*target.Holder, bytes.left(n), false) != 0)
            ++accepted;
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(State(*target.Holder), before);
    EXPECT_FALSE(target.Holder->RefreshFlag());
}

TEST(EchoInfoStorageFile, OurFileIsWellFormedXmlAndLoadsWithAByteOrderMark)
{
    QTemporaryDir dir;
    TFixture f;
    FillHolder(*f.Holder, 1.0);
    const QString path = dir.filePath(QStringLiteral("echo.dat"));
    ASSERT_GT(f.Holder->SaveToFile(path, false, true), 0);
    const QByteArray bytes = EISFTReadFile(path);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The outside check runs where xmllint is installed and is skipped elsewhere.
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), path}), 0);
    }
    TFixture target;
    // The file is written without a byte order mark. One put in front must be accepted, also with
    // the checksum check on.
    EXPECT_GT(EISFTLoad(*target.Holder, "\xEF\xBB\xBF" + bytes, true), 0);
    EXPECT_EQ(State(*target.Holder), State(*f.Holder));
    TFixture fromFile;
    EXPECT_GT(fromFile.Holder->LoadFromFile(path, true), 0);
    EXPECT_EQ(State(*fromFile.Holder), State(*f.Holder));
    // A missing file and a load without a name report 0 like a refused file.
    EXPECT_EQ(fromFile.Holder->LoadFromFile(dir.filePath(QStringLiteral("missing.dat")), true), 0);
    EXPECT_EQ(fromFile.Holder->LoadOnlyValuesFromFile(QString(), true), 0);
}

TEST(EchoInfoStorageFile, FailedSavesKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.dat"));
    EISFTWriteFile(path, "old content");
    TFixture f;
    FillHolder(*f.Holder, 1.0);
    // The first flag is false here, so an existing file is not overwritten. The saves further down
    // pass true and have to fail for other reasons.
    EXPECT_EQ(f.Holder->SaveToFile(path, false, false), 0);
    EXPECT_EQ(f.Holder->SaveToCSVFile(path, false), 0);
    // The handler throws while the file is being put together. The save must turn this into 0 and
    // must not have touched the old file by then.
    f.Holder->SetOnAddExtendedDataToXMLHeader([](QObject *, pugi::xml_node) -> bool {
        throw std::runtime_error("no identity");
    });
    EXPECT_EQ(f.Holder->SaveToFile(path, true, false), 0);
    EXPECT_EQ(EISFTReadFile(path), QByteArray("old content"));
    // The handler is removed so that the next failure comes from the path: old.dat is a file, so
    // nothing can be created below it.
    f.Holder->SetOnAddExtendedDataToXMLHeader(nullptr);
    EXPECT_EQ(f.Holder->SaveToFile(dir.filePath(QStringLiteral("old.dat/below.dat")), true, false), 0);
    EXPECT_EQ(f.Holder->SaveToFile(QString(), true, false), 0);
    // Nothing to write writes nothing.
    TEchoInfoStorageHolder empty;
    empty.EchoInfoParameters()->DelAllItems();
    EXPECT_EQ(empty.SaveToFile(path, true, false), 0);
    EXPECT_EQ(empty.SaveToCSVFile(path, true), 0);
    EXPECT_EQ(EISFTReadFile(path), QByteArray("old content"));
    // The same holder and path work once nothing stands in the way, so the failures above were not
    // caused by the fixture.
    EXPECT_GT(f.Holder->SaveToFile(path, true, false), 0);
}

TEST(EchoInfoStorageFile, CsvExportListsMapZeroBesideTheEchoList)
{
    const QLocale saved;
    // This locale writes a decimal point, yet the file is expected to have decimal commas, so the
    // export must not follow the default locale. The old one is put back before the first
    // assertion that could leave the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    TEchoInfoStorageHolder h;
    h.EchoList()->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    for (int32_t i = 0; i < 3; ++i)
        h.EchoList()->AddNewItem(1.5 + i, 20.25 + i, QString());
    h.EchoList()->GetItem(0)->SetIndexSPeak(-1);
    h.EchoList()->GetItem(1)->SetIndexSPeak(-1);
    h.EchoList()->GetItem(2)->SetSelectedPeak(true);
    h.EchoMap(0)->SetDistAndAmplUnit(QStringLiteral("ft"), 44, QStringLiteral("dB"), 244);
    // Gives five points with AD increments 10 to 14 at distances 0, 0.5, 1, 1.5 and 2, which can
    // be found again in the lines below.
    for (int32_t k = 0; k < 5; ++k)
        h.EchoMap(0)->AddNewItem(uint16_t(10 + k), 0.5 * k, -3.0);
    h.EchoMap(2)->AddNewItem(1.0, 2.0);
    const QString path = dir.filePath(QStringLiteral("echo.csv"));
    // 5 points of map 0, 1 of map 2 and 3 echoes make 9. The returned number counts records and
    // not lines, as the file has five data lines.
    EXPECT_EQ(h.SaveToCSVFile(path, false), 5 + 1 + 3);
    QLocale::setDefault(saved);
    const QByteArray bytes = EISFTReadFile(path);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 7); // six lines and the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "Distance [ft];Echo map [ft];Threshold [ADinc];AD inc. [ADinc];Ampl [uV];"
                        "EchoList distance [m];Echo list [dB];EchoList Selected peak\r");
    EXPECT_EQ(lines[1], "0,0000;null;null;10;null;1,5000;20,2500;false\r");
    EXPECT_EQ(lines[3], "1,0000;null;null;12;null;3,5000;22,2500;true\r");
    // The three echoes end before the five map points, so the list columns of the last two lines
    // stay empty while the separators remain.
    EXPECT_EQ(lines[4], "1,5000;null;null;13;null;;;\r");
    EXPECT_EQ(lines[5], "2,0000;null;null;14;null;;;\r");
    EXPECT_TRUE(lines[6].isEmpty());
}

} // namespace
