/*
 * Exercises the XML value file written by SaveToStreamOld and SaveToFileOld and read back by their
 * loading counterparts. Most tests save Source of a TOldFileDevice to bytes, often spoil or edit
 * those bytes, load them into Target and compare Target with a snapshot taken beforehand. The
 * result of a load carries the outcome: the number of Item nodes on success, 0 or a negative code
 * on refusal. A refused load must leave Target's values as they were. Locale guards change the
 * user's decimal separator to show that the numbers in the file do not follow it.
 */
#include "V3ValuesTestUtil.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <pugixml.hpp>

using namespace v3values;

namespace {

// FillDevice gives both holders the same parameters, then their values are set apart, so a load
// that does nothing cannot pass for one that worked. Parameter 2, for example, is -42 in Source
// and 1 in Target.
struct TOldFileDevice
{
    TParameterHolderV3 Source;
    TParameterHolderV3 Target;
    // What a complete load must make of Target.
    TSnapshot Written;
    // What a refused load must leave in Target.
    TSnapshot Before;

    TOldFileDevice()
    {
        FillDevice(Source);
        SetSampleValues(Source);
        FillDevice(Target);
        SetOtherValues(Target);
        // The snapshots come last, once both holders have their values. They are copies of that
        // moment and do not follow later changes to a holder.
        Written = Snapshot(Source);
        Before = Snapshot(Target);
    }
};

// Replaces every occurrence of aFrom in its own copy of the bytes. The check matters because a
// text that is no longer found would leave the file good, and the test would fail for a misleading
// reason. The match is plain text, so ID="7" would also hit the end of TypeID="7"; the sample type
// number 12 avoids that.
QByteArray Replaced(QByteArray aBytes, const char *aFrom, const char *aTo)
{
    EXPECT_TRUE(aBytes.contains(aFrom)) << aFrom;
    return aBytes.replace(aFrom, aTo);
}

// Removes an element together with its content, in either the self-closed or the open and close
// form.
QByteArray WithoutElement(const QByteArray &aBytes, const char *aName)
{
    QString text = QString::fromUtf8(aBytes);
    // The word boundary keeps a longer name that merely starts with aName from matching. The dot
    // also has to match line ends because the file is written on several lines, and the lazy
    // repeat stops at the first closing tag.
    const QRegularExpression element(QStringLiteral("<%1\\b[^>]*(/>|>.*?</%1>)").arg(QLatin1String(aName)),
                                     QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(text.contains(element)) << aName;
    return text.remove(element).toUtf8();
}

} // namespace

TEST(V3OldValueFile, WritesTheHeaderAndOneItemPerDeviceParameter)
{
    // The user's separator is a point here, so the commas expected below can come only from the
    // file format.
    TLocaleGuard locale(UserLocale(QLatin1Char('.')));
    TOldFileDevice d;
    const QByteArray bytes = SaveOld(d.Source, 12, QStringLiteral("LevelMeter"));
    // The start is compared byte for byte, including the CR LF line ends, which the XML parser
    // would otherwise hide.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Parameter_Settings_File>\r\n"));

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    const pugi::xml_node header = doc.child("Parameter_Settings_File").child("Header");
    EXPECT_STREQ(header.child_value("Title"), "parameter list");
    EXPECT_STREQ(header.child_value("Version"), "DTM Verimo2.1.2.42 szerint");
    EXPECT_STREQ(header.child_value("ModuleVersion"), "4.7.0");
    EXPECT_STREQ(header.child("LocalSettings").attribute("DecimalSeparator").value(), ",");
    EXPECT_STREQ(header.child("LocalSettings").attribute("TimeFormat").value(), "h:mm:ss");
    EXPECT_TRUE(header.child("Creation").attribute("Date"));
    const pugi::xml_node device = header.child("DeviceDatas");
    EXPECT_STREQ(device.child("FactoryInfo").attribute("FactoryID").value(), "151");
    EXPECT_STREQ(device.child("FactoryInfo").attribute("FactoryName").value(), "OSTRAND");
    EXPECT_STREQ(device.child("TypeInfo").attribute("TypeID").value(), "12");
    EXPECT_STREQ(device.child("TypeInfo").attribute("TypeName").value(), "LevelMeter");
    // These elements must be present but have no content; a missing element fails as well as a
    // filled one.
    for (const char *empty : {"SerialNumber", "Tag", "Descriptor", "Messages"}) {
        EXPECT_TRUE(device.child(empty) && !device.child(empty).first_child()) << empty;
    }
    // The day of the save is not known to the test, so only the shape is checked: four digits,
    // two, two, each group followed by a point, the last one too.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}\\.$"))
                    .match(QString::fromUtf8(device.child_value("Date")))
                    .hasMatch())
        << device.child_value("Date");
    // Equals the seven items compared below.
    EXPECT_STREQ(header.child_value("Record_Number"), "7");
    EXPECT_TRUE(header.child("CRC_Checksum") && !header.child("CRC_Checksum").first_child());

    // ID, Type code, Value: reals with ',', text parameters as their text.
    const std::vector<std::tuple<QString, QString, QString>> expected = {
        {"1", "0", "0,3"},  {"2", "1", "-42"}, {"3", "2", "200"},        {"4", "3", NumberLikeText},
        {"5", "1", "1205"}, {"6", "1", "21"},  {"7", "3", MarkupText}};
    // Items are collected in document order and compared as a whole, so a missing, additional or
    // misplaced item fails. The segmented parameter 5 is written as its combined value 1205 under
    // code 1, the same code as parameters 2 and 6, with no separate digits.
    std::vector<std::tuple<QString, QString, QString>> items;
    for (pugi::xml_node n : doc.child("Parameter_Settings_File").child("Parameters_Data").children("Item"))
        items.emplace_back(QString::fromUtf8(n.attribute("ID").value()), QString::fromUtf8(n.attribute("Type").value()),
                           QString::fromUtf8(n.attribute("Value").value()));
    EXPECT_EQ(items, expected);
}

// The user's decimal separator when saving and when loading.
class OldFileRoundTrip : public ::testing::TestWithParam<std::pair<char, char>>
{
};

// The file always states ',' as its separator, so neither the locale at saving nor the one at
// loading may influence the values.
TEST_P(OldFileRoundTrip, ReloadsEveryValueWhateverTheUserSeparator)
{
    TOldFileDevice d;
    QByteArray bytes;
    {
        // The inner scope ends the first guard before the second one is made, so the two locales
        // do not overlap.
        TLocaleGuard locale(UserLocale(QLatin1Char(GetParam().first)));
        bytes = SaveOld(d.Source);
    }
    EXPECT_TRUE(bytes.contains("Value=\"0,3\""));
    TLocaleGuard locale(UserLocale(QLatin1Char(GetParam().second)));
    EXPECT_EQ(LoadOld(d.Target, bytes), 7);
    EXPECT_EQ(Snapshot(d.Target), d.Written);
    // The text parameters are checked on their own as well: their characters must come back
    // unchanged, with no separator exchanged and no markup character lost.
    EXPECT_EQ(P(d.Target, 4)->ValueInStr(), NumberLikeText);
    EXPECT_EQ(P(d.Target, 7)->ValueInStr(), MarkupText);
    // A successful load leaves no message; the refusal tests require one.
    EXPECT_TRUE(d.Target.LastOldLoadMessage().isEmpty());
}

// Two pairs keep the separator and two exchange it between saving and loading.
INSTANTIATE_TEST_SUITE_P(V3OldValueFile, OldFileRoundTrip,
                         ::testing::Values(std::make_pair('.', '.'), std::make_pair(',', ','),
                                           std::make_pair('.', ','), std::make_pair(',', '.')));

// One refusal: how a good file is spoiled, which device type the load is asked for, and the answer
// it must give.
struct RefusedOldFile
{
    const char *Name;
    // Receives the bytes of a good file and returns those to load; it may ignore its input
    // entirely, as the case with an empty file does.
    std::function<QByteArray(const QByteArray &)> Spoil;
    // The type the caller asks for, not the one in the file, which stays 12 and LevelMeter.
    int32_t TypeID;
    const char *TypeName;
    // As the cases show, -2 stands for another type number, -3 for another type name, -4 for a
    // record number that is no integer and -1 for a faulty module version or item. 0 is for
    // content that is not the expected XML or lacks a required part.
    int32_t Expected;
};

class OldFileRefused : public ::testing::TestWithParam<RefusedOldFile>
{
};

// The comparison with Before is the strict part. In the case with an unknown number in the last
// item, six good items precede the bad one, and none of their values may remain in Target.
TEST_P(OldFileRefused, AnswersTheCodeAndChangesNoValue)
{
    const RefusedOldFile &c = GetParam();
    TOldFileDevice d;
    const QByteArray bytes = c.Spoil(SaveOld(d.Source));
    EXPECT_EQ(LoadOld(d.Target, bytes, c.TypeID, QString::fromUtf8(c.TypeName)), c.Expected);
    EXPECT_EQ(Snapshot(d.Target), d.Before);
    // The message is required for the result 0 too, where the number alone does not tell what was
    // wrong.
    EXPECT_FALSE(d.Target.LastOldLoadMessage().isEmpty());
}

// For the cases where the file stays good and the refusal comes from the type that is asked for.
const auto Same = [](const QByteArray &b) { return b; };

// Each case spoils one thing in an otherwise good file, so the answer can be traced to that fault.
// A new case should keep to this, since a file with two faults would also depend on the order of
// the checks.
INSTANTIATE_TEST_SUITE_P(
    V3OldValueFile, OldFileRefused,
    ::testing::Values(
        RefusedOldFile{"OtherTypeNumber", Same, 13, "LevelMeter", -2},
        RefusedOldFile{"OtherTypeName", Same, 12, "FlowMeter", -3},
        RefusedOldFile{"RecordNumberNotAnInteger",
                       [](const QByteArray &b) {
                           // The text still begins with the right digit, so a reader that stopped
                           // at the first non-digit would accept it as 7. The whole text has to be
                           // an integer.
                           return Replaced(b, "<Record_Number>7</Record_Number>", "<Record_Number>7a</Record_Number>");
                       },
                       12, "LevelMeter", -4},
        RefusedOldFile{"ModuleVersionNotAText",
                       [](const QByteArray &b) {
                           // The element is present but holds a child element instead of text.
                           return Replaced(b, "<ModuleVersion>4.7.0</ModuleVersion>",
                                           "<ModuleVersion><v/></ModuleVersion>");
                       },
                       12, "LevelMeter", -1},
        RefusedOldFile{"UnknownNumberInTheLastItem",
                       [](const QByteArray &b) { return Replaced(b, "ID=\"7\"", "ID=\"70\""); }, 12, "LevelMeter", -1},
        RefusedOldFile{"UnreadableReal",
                       [](const QByteArray &b) { return Replaced(b, "Value=\"0,3\"", "Value=\"0;3\""); }, 12,
                       "LevelMeter", -1},
        RefusedOldFile{"RealWhereAnIntegerIsDue",
                       [](const QByteArray &b) { return Replaced(b, "Value=\"-42\"", "Value=\"-4,2\""); }, 12,
                       "LevelMeter", -1},
        RefusedOldFile{"MissingType",
                       [](const QByteArray &b) { return Replaced(b, "Type=\"2\" ", ""); }, 12, "LevelMeter", -1},
        RefusedOldFile{"TextAmongTheItems",
                       [](const QByteArray &b) { return Replaced(b, "</Parameters_Data>", "junk</Parameters_Data>"); },
                       12, "LevelMeter", -1},
        RefusedOldFile{"Truncated", [](const QByteArray &b) { return b.left(b.size() * 2 / 3); }, 12, "LevelMeter",
                       0},
        RefusedOldFile{"Empty", [](const QByteArray &) { return QByteArray(); }, 12, "LevelMeter", 0},
        RefusedOldFile{"NotXml", [](const QByteArray &) { return QByteArray("\x01\x02PK\xff garbage", 14); }, 12,
                       "LevelMeter", 0},
        RefusedOldFile{"OtherRoot",
                       [](const QByteArray &b) {
                           // Both tags are renamed so that the document stays well formed and is
                           // refused for its root, not for broken XML.
                           return Replaced(Replaced(b, "<Parameter_Settings_File>", "<Other>"),
                                           "</Parameter_Settings_File>", "</Other>");
                       },
                       12, "LevelMeter", 0},
        RefusedOldFile{"NoLocalSettings", [](const QByteArray &b) { return WithoutElement(b, "LocalSettings"); }, 12,
                       "LevelMeter", 0},
        RefusedOldFile{"EmptyDecimalSeparator",
                       [](const QByteArray &b) {
                           // An empty separator is refused just like a missing LocalSettings
                           // element, and the user's own separator does not step in.
                           return Replaced(b, "DecimalSeparator=\",\"", "DecimalSeparator=\"\"");
                       },
                       12, "LevelMeter", 0},
        RefusedOldFile{"NoTypeInfo", [](const QByteArray &b) { return WithoutElement(b, "TypeInfo"); }, 12,
                       "LevelMeter", 0},
        RefusedOldFile{"NoParametersData",
                       [](const QByteArray &b) { return WithoutElement(b, "Parameters_Data"); }, 12, "LevelMeter",
                       0}),
    [](const ::testing::TestParamInfo<RefusedOldFile> &info) { return std::string(info.param.Name); });

// LEVELMETER matches the LevelMeter of the file, whereas FlowMeter is answered with -3 among the
// refusals.
TEST(V3OldValueFile, TypeNameIsComparedWithoutCase)
{
    TOldFileDevice d;
    EXPECT_EQ(LoadOld(d.Target, SaveOld(d.Source), 12, QStringLiteral("LEVELMETER")), 7);
    EXPECT_EQ(Snapshot(d.Target), d.Written);
}

// The Creation element decides whether the header is checked. Without it, three things that are
// refused elsewhere pass together: another type, missing LocalSettings and an unreadable record
// number.
TEST(V3OldValueFile, FileWithoutCreationIsLoadedWithoutTheChecks)
{
    TOldFileDevice d;
    // No Creation: no type checks, no separator of its own (',' applies), no record count.
    QByteArray bytes = WithoutElement(WithoutElement(SaveOld(d.Source), "Creation"), "LocalSettings");
    // With Creation present, a record number that is no integer is answered with -4.
    bytes = Replaced(bytes, "<Record_Number>7</Record_Number>", "<Record_Number>x</Record_Number>");
    // Neither 99 nor Other agrees with the file, yet the seven items load.
    EXPECT_EQ(LoadOld(d.Target, bytes, 99, QStringLiteral("Other")), 7);
    EXPECT_EQ(Snapshot(d.Target), d.Written);
}

// Record_Number serves only as the total reported to the progress handler. A file that says 3 and
// holds seven items loads completely.
TEST(V3OldValueFile, RecordNumberIsNotComparedWithTheItems)
{
    TOldFileDevice d;
    QList<std::pair<int32_t, int32_t>> progress;
    d.Target.SetOnLoadProgress([&](QObject *, int32_t total, int32_t at) { progress << std::make_pair(total, at); });
    const QByteArray bytes =
        Replaced(SaveOld(d.Source), "<Record_Number>7</Record_Number>", "<Record_Number>3</Record_Number>");
    EXPECT_EQ(LoadOld(d.Target, bytes), 7);
    EXPECT_EQ(Snapshot(d.Target), d.Written);
    // One call at 0 before the items and one for each of the seven items make eight.
    ASSERT_EQ(progress.size(), 8);
    EXPECT_EQ(progress.first(), std::make_pair(3, 0));
    // The position runs past the total, to 7 of 3, so a progress handler must not rely on the
    // total as an upper bound.
    EXPECT_EQ(progress.last(), std::make_pair(3, 7));
}

// The result counts nodes named Item, while values are taken from other nodes as well. It can
// therefore be smaller than the number of values set: here 6, though the snapshot shows all seven
// in place.
TEST(V3OldValueFile, NodeNotNamedItemIsAppliedButNotCounted)
{
    TOldFileDevice d;
    const QByteArray bytes = Replaced(SaveOld(d.Source), "<Item ID=\"3\"", "<Entry ID=\"3\"");
    EXPECT_EQ(LoadOld(d.Target, bytes), 6);
    EXPECT_EQ(Snapshot(d.Target), d.Written);
}

// Loads a handwritten file to pin down how single values are read. The file also shows what the
// header may contain: Creation is present, but its date and time are not readable ones, and there
// is no Record_Number at all.
TEST(V3OldValueFile, ValuesReadAsTheFileAndTheirCodeSay)
{
    // The user's comma must not matter, as the file declares a point.
    TLocaleGuard locale(UserLocale(QLatin1Char(',')));
    TOldFileDevice d;
    // A file with '.' decimals; an older writer's text parameter carries a number;
    // a byte keeps its low eight bits; an unknown code applies nothing.
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<Parameter_Settings_File><Header><ModuleVersion>4.6.1.9</ModuleVersion>"
                            "<LocalSettings DecimalSeparator=\".\"/><Creation Date=\"x\" Time=\"y\"/>"
                            "<DeviceDatas><TypeInfo TypeID=\"12\" TypeName=\"levelmeter\"/></DeviceDatas></Header>"
                            "<Parameters_Data>"
                            "<Item ID=\"1\" Type=\"0\" Value=\"0.5\"/>"
                            "<Item ID=\"4\" Type=\"3\" Value=\"0\"/>"
                            "<Item ID=\"3\" Type=\"2\" Value=\"258\"/>"
                            "<Item ID=\"2\" Type=\"7\"/>"
                            "</Parameters_Data></Parameter_Settings_File>";
    // The item with the unknown code 7 and no value counts too, although it sets nothing.
    EXPECT_EQ(LoadOld(d.Target, file), 4);
    EXPECT_DOUBLE_EQ(P(d.Target, 1)->Value(), 0.5);
    EXPECT_EQ(P(d.Target, 4)->ValueInStr(), QStringLiteral("0"));
    // 258 is 256 + 2, so the low eight bits give 2.
    EXPECT_DOUBLE_EQ(P(d.Target, 3)->Value(), 2);
    // Still the value Target had before the load.
    EXPECT_DOUBLE_EQ(P(d.Target, 2)->Value(), 1);
    EXPECT_EQ(d.Target.LastLoadedPHModuleVersionStr(), QStringLiteral("4.6.1"));
}

// The handlers append to one list, which makes the order of the events checkable as well as their
// content.
TEST(V3OldValueFile, EventsFrameTheSaveAndTheLoad)
{
    TOldFileDevice d;
    QStringList lines;
    // Builds a handler that records a fixed text. The text pointer is copied into the handler,
    // while the list is shared by reference.
    const auto log = [&](const char *what) { return [&lines, what](QObject *) { lines << QLatin1String(what); }; };
    d.Source.SetOnSaveStart(log("save start"));
    d.Source.SetOnSaveProgress(
        [&](QObject *, int32_t total, int32_t at) { lines << QStringLiteral("save %1/%2").arg(at).arg(total); });
    d.Source.SetOnSaveComplete([&](QObject *, int32_t n) { lines << QStringLiteral("saved %1").arg(n); });
    d.Target.SetOnLoadStart(log("load start"));
    d.Target.SetOnLoadComplete([&](QObject *, int32_t n) { lines << QStringLiteral("loaded %1").arg(n); });

    const QByteArray bytes = SaveOld(d.Source);
    EXPECT_EQ(lines.first(), QStringLiteral("save start"));
    EXPECT_EQ(lines.at(1), QStringLiteral("save 0/7"));
    // Save progress counts from 0 to 6, the items already done, so 7/7 is not reported; the
    // complete event follows instead. With the start event at index 0, position 6 lands at index
    // 7.
    EXPECT_EQ(lines.at(7), QStringLiteral("save 6/7"));
    EXPECT_EQ(lines.last(), QStringLiteral("saved 7"));
    lines.clear();
    // Type number 13 is refused, and the complete event still comes, with 0 rather than the
    // negative code. A handler cannot learn the reason from it.
    LoadOld(d.Target, bytes, 13);
    EXPECT_EQ(lines, QStringList({QStringLiteral("load start"), QStringLiteral("loaded 0")}));

    lines.clear();
    // Without a stream nothing begins, so not even the start events are sent.
    EXPECT_EQ(d.Source.SaveToStreamOld(nullptr, 12, QString()), 0);
    EXPECT_EQ(d.Target.LoadFromStreamOld(nullptr, 12, QString()), 0);
    EXPECT_TRUE(lines.isEmpty());
}

// Covers the file functions: names, folders, the overwrite flag and the difference between
// failures that return a number and one that throws.
TEST(V3OldValueFile, FilesAreWrittenWholeIntoTheirFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two levels that do not exist yet; the first successful save has to create both.
    const QString folder = dir.filePath(QStringLiteral("values/lm12"));
    const QString path = folder + QStringLiteral("/p.xml");
    TOldFileDevice d;

    // An empty file name is answered with 0 even when overwriting is allowed.
    EXPECT_EQ(d.Source.SaveToFileOld(QString(), folder, 12, QStringLiteral("LevelMeter"), true), 0);
    EXPECT_EQ(d.Source.SaveToFileOld(QStringLiteral("p.xml"), folder, 12, QStringLiteral("LevelMeter"), false), 7);
    const QByteArray saved = testutil::readFile(path);
    EXPECT_TRUE(saved.contains("<Parameter_Settings_File>"));

    ASSERT_TRUE(testutil::writeFile(path, "old"));
    // With the last argument false an existing file is kept and the result is 0. The next save
    // passes true and replaces it, and also shows that a closing slash on the folder is accepted.
    EXPECT_EQ(d.Source.SaveToFileOld(QStringLiteral("p.xml"), folder, 12, QStringLiteral("LevelMeter"), false), 0);
    EXPECT_EQ(testutil::readFile(path), QByteArray("old"));
    EXPECT_EQ(d.Source.SaveToFileOld(QStringLiteral("p.xml"), folder + QLatin1Char('/'), 12,
                                      QStringLiteral("LevelMeter"), true),
              7);

    EXPECT_EQ(d.Target.LoadFromFileOld(QString(), folder, 12, QStringLiteral("LevelMeter")), 0);
    EXPECT_EQ(d.Target.LoadFromFileOld(QStringLiteral("missing.xml"), folder, 12, QStringLiteral("LevelMeter")), 0);
    // The name lm12 exists, but as the folder created above, which gives a code of its own instead
    // of the 0 for a missing file.
    EXPECT_EQ(d.Target.LoadFromFileOld(QStringLiteral("lm12"), dir.filePath(QStringLiteral("values")), 12,
                                       QStringLiteral("LevelMeter")),
              -24)
        << "a folder does not open as a file";
    // Checked before the good load, so it covers the three failed loads above.
    EXPECT_EQ(Snapshot(d.Target), d.Before);
    EXPECT_EQ(d.Target.LoadFromFileOld(QStringLiteral("p.xml"), folder, 12, QStringLiteral("LevelMeter")), 7);
    EXPECT_EQ(Snapshot(d.Target), d.Written);
    // The refusal codes of the stream form come through the file form unchanged.
    EXPECT_EQ(d.Target.LoadFromFileOld(QStringLiteral("p.xml"), folder, 13, QStringLiteral("LevelMeter")), -2);

    // A regular file stands where a folder would be needed, so the folder cannot be created. This
    // is reported by an exception and not by a result of 0.
    ASSERT_TRUE(testutil::writeFile(dir.filePath(QStringLiteral("blocker")), "a file"));
    EXPECT_THROW(d.Source.SaveToFileOld(QStringLiteral("p.xml"), dir.filePath(QStringLiteral("blocker/sub")), 12,
                                        QStringLiteral("LevelMeter"), true),
                 EFileError);
}
