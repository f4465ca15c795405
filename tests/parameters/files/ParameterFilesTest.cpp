/*
 * Saves parameter files through the loader Sl, damages or edits them, loads them again and checks
 * values, error codes and messages. Most tests follow one path: SaveTo writes the five parameters
 * of Device, Scramble overwrites them in memory, LoadFromFile reads a file back, and
 * ExpectOriginal or ExpectScrambled shows whether the file was applied whole or not at all.
 * Device, Sl and its settings are shared by the steps of a test, so a file has to be saved before
 * Scramble runs, and a setting or handler stays in force until it is changed. The edits are made
 * either on the raw bytes or on the parsed XML tree.
 */
#include "FileSizeLimit.h"
#include "ParameterFileTestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>
#include <zlib.h>

using partest::AddParam;

namespace {

// Fixture that holds the file helpers. ExpectScrambled and ExpectOriginal repeat by hand the
// values that Scramble and SetUp put in place, so a change to one of a pair needs the same change
// in the other.
class ParameterFiles : public partest::TParameterFileTest
{
protected:
    void SetUp() override
    {
        // Without a valid temporary folder no path of the tests can work. The ASSERT leaves SetUp
        // with a fatal failure, and the test body is then not run.
        ASSERT_TRUE(Dir.isValid());
        // The text holds <, >, & and double quotes, which have a meaning of their own in XML. It
        // comes back equal only if the writer escapes them and the reader undoes that.
        TParameterItem *p = AddFiveParams(QStringLiteral("hello <world> & \"you\""));
        p->SetValueUnitDim(QStringLiteral("m"));
        p->SetValueUnitDimCode(45);
        BindLoader();
        // With the checksum on, changing a saved number is enough to have the file refused. Tests
        // that want the verdict on an unreadable value switch it off first.
        Settings()->SetCRCCheckSumOn(true);
    }

    // Overwrites every value so that a load shows what it applied.
    void Scramble()
    {
        TParameterItems *ps = Device.Parameters();
        ps->GetItemByPID(1)->SetValue(1);
        ps->GetItemByPID(2)->SetValue(2);
        ps->GetItemByPID(3)->SetValueInStr(QStringLiteral("ZZZZ"));
        ps->GetItemByPID(4)->SetValueInStr(QStringLiteral("x"));
        ps->GetItemByPID(5)->SetValue(5);
        // Check marks and status texts go too, since a load sets them. Left in place, they would
        // make ExpectScrambled fail after a load that was rightly refused.
        ps->AllCheckedStateClear();
        ps->ClearAllStatusStrAndIndex();
    }

    // Proves that a refused load touched nothing: neither a value nor a check mark nor a status.
    // It holds only if Scramble ran after the last load that succeeded.
    void ExpectScrambled()
    {
        TParameterItems *ps = Device.Parameters();
        EXPECT_EQ(ps->GetItemByPID(1)->Value(), 1.0f);
        EXPECT_EQ(ps->GetItemByPID(2)->Value(), 2.0f);
        EXPECT_EQ(ps->GetItemByPID(3)->ValueInStr(), QStringLiteral("ZZZZ"));
        EXPECT_EQ(ps->GetItemByPID(4)->ValueInStr(), QStringLiteral("x"));
        EXPECT_EQ(ps->GetItemByPID(5)->Value(), 5.0f);
        for (int32_t i = 0; i < ps->Count(); ++i) {
            EXPECT_FALSE(ps->GetItem(i)->Checked());
            EXPECT_EQ(ps->GetItem(i)->StatusIndex(), -1);
        }
    }

    // The floats are compared exactly, with no tolerance. -0.1 has no exact binary form, so the
    // text in the file must carry enough digits to give the same float again.
    void ExpectOriginal()
    {
        TParameterItems *ps = Device.Parameters();
        EXPECT_EQ(ps->GetItemByPID(1)->Value(), 12.25f);
        EXPECT_EQ(ps->GetItemByPID(2)->Value(), 42.0f);
        EXPECT_EQ(ps->GetItemByPID(3)->ValueInStr(), QStringLiteral("ABCD"));
        EXPECT_EQ(ps->GetItemByPID(4)->ValueInStr(), QStringLiteral("hello <world> & \"you\""));
        EXPECT_EQ(ps->GetItemByPID(5)->Value(), -0.1f);
    }

    // Saves into Name (all five parameters) and answers the file's bytes.
    QByteArray SaveTo(const char *Name)
    {
        // EXPECT is used here because ASSERT can't return from a function that has a result. The
        // fixed 5 ties this helper to settings that select all the parameters; tests of other
        // selections call SaveToFile themselves.
        EXPECT_EQ(Sl.SaveToFile(Path(Name), true), 5);
        EXPECT_EQ(Sl.LastErrorCodeATSave(), 0);
        return testutil::readFile(Path(Name));
    }
};

// Text of one element under Header. A missing element gives an empty string, not a crash, because
// pugixml lets calls be chained on null nodes.
QString HeaderText(const QByteArray &File, const char *Element)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(File.constData(), size_t(File.size())));
    return QString::fromUtf8(doc.document_element().child("Header").child(Element).child_value());
}

// The file with its document changed by Edit.
QByteArray Edited(const QByteArray &File, const std::function<void(pugi::xml_node Root)> &Edit)
{
    // The document is parsed and written out anew, so spacing may differ from the saved file while
    // values and checksum text stay. The "as saved" case with an empty edit shows that this alone
    // does not upset a load.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(File.constData(), size_t(File.size())));
    Edit(doc.document_element());
    std::ostringstream out;
    doc.save(out);
    return QByteArray::fromStdString(out.str());
}

// Appends the four bytes lowest first, whatever the byte order of the machine. 0x01020304 becomes
// 04 03 02 01.
void AppendLE(QByteArray &Out, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Out.append(char(Value >> (8 * i)));
}

} // namespace

// Full round trip of a system file. The checksum is worked out a second time here with zlib, so
// the loader's own generator is not merely compared with itself.
TEST_F(ParameterFiles, SystemFileRoundTripsWithAChecksumEqualToZlibs)
{
    // Both start at -1, which no successful save reports, so a handler that is never called shows
    // up as a failure.
    int32_t completed = -1;
    int32_t firstProgressTotal = -1;
    // An error code turns the result into -2, which keeps "called with an error" apart from "not
    // called" (-1). The handlers refer to locals of this test and must not run after it ends.
    Sl.SetOnSaveCompleted([&](QObject *, int32_t n, int32_t code) { completed = code == 0 ? n : -2; });
    Sl.SetOnSaveProgress([&](QObject *, int32_t total, int32_t pos) {
        // Takes the total from the first report at position 0 only; later reports leave it alone.
        if (pos == 0 && firstProgressTotal < 0)
            firstProgressTotal = total;
    });
    const QByteArray file = SaveTo("device.par");
    EXPECT_EQ(completed, 5);
    EXPECT_EQ(firstProgressTotal, 5);
    EXPECT_EQ(Settings()->GetSavedFileType(), sft_SysDefFile);
    EXPECT_TRUE(file.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(file.contains("<DeviceDatas>"));
    EXPECT_EQ(HeaderText(file, "Record_Number"), QStringLiteral("5"));
    EXPECT_EQ(HeaderText(file, "ModuleVersion"), QStringLiteral("2.0.0.0"));

    // The checksum: number and float value of each parameter, 8 bytes little-endian.
    QByteArray records;
    const TParameterItems *ps = Device.Parameters();
    // The order of the items matters, since a CRC depends on the order of its bytes. Five
    // parameters of 8 bytes make 40 bytes in all.
    for (int32_t i = 0; i < ps->Count(); ++i) {
        const TParameterItem *p = ps->GetItem(i);
        // A text parameter counts as 0.0, so its record is its number followed by four zero bytes.
        const float v = p->ValueType() == t_pvalue_string ? 0.0f : p->Value();
        uint32_t bits = 0;
        // Copies the bit pattern rather than converting the number. A parameter numbered 2 with
        // the value 42 (0x42280000) gives the record 02 00 00 00 00 00 28 42.
        std::memcpy(&bits, &v, 4);
        AppendLE(records, uint32_t(p->ParameterNumberID()));
        AppendLE(records, bits);
    }
    // 0 is the start value zlib defines for a new CRC.
    const uint32_t zlibCrc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(records.constData()), uInt(records.size())));
    EXPECT_EQ(HeaderText(file, "CRC_Checksum"), TCRC_Generator::LongwordToHex(zlibCrc, false));

    Scramble();
    int32_t loadCompleted = -1;
    Sl.SetOnLoadCompleted([&](QObject *, int32_t n, int32_t) { loadCompleted = n; });
    EXPECT_EQ(Sl.LoadFromFile(Path("device.par")), 5);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), 0);
    EXPECT_EQ(loadCompleted, 5);
    ExpectOriginal();
    EXPECT_EQ(Settings()->GetLoadedFileType(), lft_SysDefFile);
    // The device's own unit survives a file that carries none.
    EXPECT_EQ(Device.Parameters()->GetItemByPID(1)->ValueUnitDim(), QStringLiteral("m"));
    // The file has no unit because the extra fields for it were not asked for in this save. The
    // load must then leave the unit from SetUp alone instead of blanking it.
    EXPECT_EQ(Device.Parameters()->GetItemByPID(1)->ValueUnitDimCode(), 45);
    EXPECT_EQ(Device.Parameters()->GetItemByPID(1)->StatusIndex(), pstValidated);
    EXPECT_EQ(Sl.LoadedDeviceInfo()->TypeID(), 5);
    EXPECT_EQ(Sl.LoadedFileInfo()->Title(), QStringLiteral("VERIMO - parameter list"));
    EXPECT_EQ(Sl.LoadedFileInfo()->ModuleVersionNumber(), QStringLiteral("2.0.0.0"));
    EXPECT_GT(Sl.LoadedFileInfo()->CreateDate(), 40000.0);
    // The holder used in between is empty again after a load, so nothing of one file can reach the
    // next.
    EXPECT_EQ(Sl.TemporaryParameterHolder()->Parameters()->Count(), 0);
}

// A file records the decimal separator it was written with. 12.25 is saved as "12,25", and a
// loader that was never told about commas must still read 12.25.
TEST_F(ParameterFiles, DecimalCommaSnapshotIsRecordedAndReadBack)
{
    Sl.LocalSettings()->SetLocalSettingsMode(LSMode_Manual);
    Sl.LocalSettings()->InitDefaultLocalSettings(); // ',' decimals
    const QByteArray file = SaveTo("comma.par");
    EXPECT_TRUE(file.contains("Value=\"12,25\"")) << file.constData();
    EXPECT_TRUE(file.contains("DecimalSeparator=\",\""));

    // Another loader with its own snapshot reads the file's separator.
    TParameterSaveAndLoader other;
    other.SetSaveLoadParameterHolder(&Device);
    // The file was saved by a device of type 5. Giving the second loader the same type keeps the
    // identity check out of this test.
    other.DeviceInfo()->SetTypeID(5);
    other.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    Scramble();
    EXPECT_EQ(other.LoadFromFile(Path("comma.par")), 5);
    ExpectOriginal();
}

// Each kind of damage has its own code, and that code must come both from the return path and from
// the error event. The device must stay as Scramble left it in every case.
TEST_F(ParameterFiles, LoadErrorCodesOfDamagedFiles)
{
    const QByteArray good = SaveTo("good.par");
    const QString crc = HeaderText(good, "CRC_Checksum");
    // Changes the last digit only: a final 0 becomes 1, and anything else becomes 0. The result
    // always differs from the real checksum and is still a well-formed one.
    const QString wrongCrc = crc.left(7) + (crc.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0'));
    QByteArray noHeaderFile = good;
    // Cuts from the opening tag to the end of the closing one; 9 is the length of "</Header>".
    noHeaderFile.replace(noHeaderFile.indexOf("<Header>"),
                         noHeaderFile.indexOf("</Header>") + 9 - noHeaderFile.indexOf("<Header>"), "");
    QByteArray noLocal = good;
    const qsizetype ls = noLocal.indexOf("<LocalSettings");
    // The search for "/>" starts at the element itself, so the end of an earlier element can't be
    // taken for it. The 2 covers the "/>".
    noLocal.remove(ls, noLocal.indexOf("/>", ls) + 2 - ls);

    // QByteArray::replace changes the array it is called on, so each case works on a copy of good.
    // A checksum that is no number at all (XYZ) gives the same code as a wrong one.
    struct Case {
        const char *Name;
        QByteArray Content;
        int32_t Code;
    } cases[] = {
        {"crc.par", QByteArray(good).replace(crc.toLatin1(), wrongCrc.toLatin1()), -1000},
        {"badcrc.par", QByteArray(good).replace(("<CRC_Checksum>" + crc + "</CRC_Checksum>").toLatin1(), "<CRC_Checksum>XYZ</CRC_Checksum>"), -1000},
        {"header.par", noHeaderFile, -200},
        {"noroot.par", "<?xml version=\"1.0\"?><Other/>", -13},
        {"nolocal.par", noLocal, -200},
        {"broken.par", good.left(good.size() / 2), -2},
        {"nodata.par", QByteArray(good).replace("Parameters_Data", "Other_Data"), -12},
        {"unknown.dat", "just some bytes", -201},
    };
    int32_t errorEvent = 0;
    Sl.SetOnLoadError([&](QObject *, int32_t code) { errorEvent = code; });
    for (const Case &c : cases) {
        ASSERT_TRUE(testutil::writeFile(Path(c.Name), c.Content));
        Scramble();
        // Cleared for each case, or the code of the case before could pass for an event that never
        // came.
        errorEvent = 0;
        EXPECT_EQ(Sl.LoadFromFile(Path(c.Name)), 0) << c.Name;
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), c.Code) << c.Name;
        EXPECT_EQ(errorEvent, c.Code) << c.Name;
        ExpectScrambled();
    }
    // A file that does not exist and an empty name are told apart: -1 and -202.
    EXPECT_EQ(Sl.LoadFromFile(Path("missing.par")), 0);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), -1);
    EXPECT_EQ(Sl.LoadFromFile(QString()), 0);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), -202);
}

// Checks the record count against the items really present, and what the header and the root name
// must hold. The saved file has five items, so a count of 1 means more items than records and 9
// means fewer.
TEST_F(ParameterFiles, RecordNumberHeaderAndRootVerdictsOfTheReader)
{
    const QByteArray good = SaveTo("good.par");
    using TEdit = std::function<void(pugi::xml_node)>;
    // Makes an edit that sets the record count to the given text, or removes the element when
    // Number is null. Only the pointer is captured, so the text must outlive the edit, as string
    // literals do.
    const auto records = [](const char *Number) {
        return TEdit([Number](pugi::xml_node r) {
            pugi::xml_node header = r.child("Header");
            if (Number)
                header.child("Record_Number").text().set(Number);
            else
                header.remove_child("Record_Number");
        });
    };
    // Sets the count as records does and then empties Parameters_Data. The element itself stays,
    // because a file without it is a different error.
    const auto nothingReadable = [&](const char *Number) {
        return TEdit([=](pugi::xml_node r) {
            records(Number)(r);
            pugi::xml_node data = r.child("Parameters_Data");
            while (data.first_child())
                data.remove_child(data.first_child());
        });
    };
    const auto version = [](const char *Text, bool ModuleVersion) {
        return TEdit([=](pugi::xml_node r) {
            pugi::xml_node header = r.child("Header");
            header.child("Version").text().set(Text);
            if (!ModuleVersion)
                header.remove_child("ModuleVersion");
        });
    };
    // Code: the verdict reported through OnLoadError (0: none). Applying the values
    // resets the stored code, so an applied file ends with 0.
    struct Case {
        const char *What;
        TEdit Edit;
        int32_t Code;
        int32_t Applied;
    } cases[] = {
        {"as saved", [](pugi::xml_node) {}, 0, 5},
        // A count that does not match the items refuses the file: a part never stands for the whole.
        {"fewer records than items", records("1"), parfile::ErrMoreThanRecords, 0},
        {"more records than items", records("9"), parfile::ErrFewerThanRecords, 0},
        // Every file this program writes gives its count: one without, or with a negative
        // one, is refused as a count that disagrees (below any count read).
        {"no record number", records(nullptr), parfile::ErrMoreThanRecords, 0},
        {"a negative record number", records("-5"), parfile::ErrMoreThanRecords, 0},
        {"a record number that is no number", records("five"), parfile::ErrMoreThanRecords, 0},
        {"nothing readable of 2 records", nothingReadable("2"), parfile::ErrNoneReadWithRecords, 0},
        {"nothing readable of 0 records", nothingReadable("0"), parfile::ErrNoneReadZeroRecords, 0},
        {"nothing readable, no record number", nothingReadable(nullptr), parfile::ErrNoneReadNoRecordNumber, 0},
        {"empty version", version("", true), parfile::ErrHeader, 0},
        {"no module version", version("1.0.0.0", false), parfile::ErrHeader, 0},
        {"no module version, version 2.0.0.0", version("2.0.0.0", false), 0, 5},
        {"older root name", [](pugi::xml_node r) { r.set_name("Verimo_Parameter_Settings_File"); }, 0, 5},
    };
    std::vector<int32_t> reported;
    Sl.SetOnLoadError([&](QObject *, int32_t code) { reported.push_back(code); });
    for (const Case &c : cases) {
        // Every case starts again from the saved file, so the edits don't add up.
        ASSERT_TRUE(testutil::writeFile(Path("case.par"), Edited(good, c.Edit))) << c.What;
        Scramble();
        reported.clear();
        EXPECT_EQ(Sl.LoadFromFile(Path("case.par")), c.Applied) << c.What;
        // Compares the whole list, so a refusal must be reported exactly once and a good load not
        // at all.
        EXPECT_EQ(reported, c.Code ? std::vector<int32_t>{c.Code} : std::vector<int32_t>()) << c.What;
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), c.Applied ? 0 : c.Code) << c.What;
        if (c.Applied)
            ExpectOriginal();
        else
            ExpectScrambled();
    }
    // The count that is no count is refused with the reason the linearisation files give,
    // naming the header's element as the file has it.
    for (const char *number : {"-5", static_cast<const char *>(nullptr)}) {
        // With "-5" the message repeats the element as it stands. With the element gone there is
        // nothing to quote, and the sentence stands alone.
        ASSERT_TRUE(testutil::writeFile(Path("case.par"), Edited(good, records(number))));
        EXPECT_EQ(Sl.LoadFromFile(Path("case.par")), 0);
        EXPECT_EQ(parfile::LoadErrorText(Sl),
                  number ? QStringLiteral("The file's header does not give a valid number of values.\n"
                                          "<Record_Number>-5</Record_Number>")
                         : QStringLiteral("The file's header does not give a valid number of values."));
    }
}

TEST_F(ParameterFiles, FirmwareVersionsAndDescriptionsAreWrittenWhenAsked)
{
    // Reading through the XML parser undoes the escaping, so "Level & more" is compared as plain
    // text, not as it is spelled in the file.
    const auto itemOne = [](const QByteArray &File) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_buffer(File.constData(), size_t(File.size())));
        return QString::fromUtf8(doc.document_element().child("Parameters_Data").first_child().attribute("Description").value());
    };
    // Lists the attributes of FwInfoData in file order as name=value. This also catches an
    // attribute that should not be there, such as one for an unused controller.
    const auto fwInfo = [](const QByteArray &File) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_buffer(File.constData(), size_t(File.size())));
        QStringList attributes;
        const pugi::xml_node fw = doc.document_element().child("Header").child("DeviceDatas").child("FwInfoData");
        for (pugi::xml_attribute a = fw.first_attribute(); a; a = a.next_attribute())
            attributes << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
        // "none" stands for a missing element; an element without attributes would give an empty
        // string instead.
        return fw ? attributes.join(' ') : QStringLiteral("none");
    };
    Device.Parameters()->GetItemByPID(1)->SetDescription(QStringLiteral("Level & more"));

    QByteArray file = SaveTo("plain.par");
    EXPECT_EQ(fwInfo(file), QStringLiteral("none")) << "main controller version 0.0.0";
    EXPECT_FALSE(file.contains("Description=")) << "not asked for";

    TDevInfoDevStaticControllersFwVersionsType fw;
    fw.MainCFwVer.SpecVer = 1;
    fw.MainCFwVer.MajorVer = 2;
    fw.MainCFwVer.MinorVer = 3;
    // The Used flag decides whether a sub-controller is written. The third one below gets a
    // version but no flag, and must not appear.
    fw.SubC02Used = true;
    fw.SubC02FwVer.SpecVer = 4;
    fw.SubC02FwVer.MajorVer = 5;
    fw.SubC02FwVer.MinorVer = 6;
    fw.SubC03FwVer.MajorVer = 9; // not used: not written
    Sl.DeviceInfo()->SetDevFwInfo(fw);
    Settings()->SetSaveExtraFields(TFieldTypes{ftParameterDescriptor});
    file = SaveTo("full.par");
    // The minor number is written in two ways: the main controller pads it to two digits (3
    // becomes 03), the sub-controller does not (6 stays 6).
    EXPECT_EQ(fwInfo(file), QStringLiteral("MainC=1:2.03 Sub02C=4:5.6"));
    EXPECT_EQ(itemOne(file), QStringLiteral("Level & more"));
}

TEST_F(ParameterFiles, FileWithoutLocalSettingsReadsWithTheSnapshotWhenVersionIs2000)
{
    QByteArray file = SaveTo("v2.par");
    const qsizetype ls = file.indexOf("<LocalSettings");
    file.remove(ls, file.indexOf("/>", ls) + 2 - ls);
    const qsizetype v = file.indexOf("<Version>");
    // Replaces the opening tag and the old version text but stops before "</Version>", so the
    // closing tag stays in place.
    file.replace(v, file.indexOf("</Version>") - v, "<Version>2.0.0.0");
    ASSERT_TRUE(testutil::writeFile(Path("v2.par"), file));
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("v2.par")), 5);
    ExpectOriginal();
}

// The extension decides how strictly the same bytes are read. As .xml they load without device
// data; as .par they must have a system file's header and fail with -200.
TEST_F(ParameterFiles, PlainXmlLoadsUnlessTreatedAsASystemFile)
{
    Settings()->SetDefaultSaveFileType(dsft_XMLFile);
    const QByteArray plain = SaveTo("plain.xml");
    EXPECT_FALSE(plain.contains("DeviceDatas"));
    EXPECT_EQ(Settings()->GetSavedFileType(), sft_XMLFile);

    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("plain.xml")), 5); // identity mismatch, no handler: loads
    ExpectOriginal();

    ASSERT_TRUE(testutil::writeFile(Path("plain.par"), plain));
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("plain.par")), 0);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), -200);
    ExpectScrambled();
}

TEST_F(ParameterFiles, FileOfAnotherDeviceIsRefusedWhenTheHandlerSaysSo)
{
    SaveTo("other.par");
    // The file was saved as type 5, so changing the loader's type afterwards makes the two
    // disagree.
    Sl.DeviceInfo()->SetTypeID(6);
    bool asked = false;
    Sl.SetOnLoadedDeviceInfoMismatch([&](QObject *, TDeviceIdentData *, TDeviceIdentData *loaded, bool &go) {
        asked = true;
        EXPECT_EQ(loaded->TypeID(), 5);
        // The handler's last argument carries the answer back: false refuses the file with -2000.
        // With no handler set, a mismatch does not stop a load.
        go = false;
    });
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("other.par")), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), -2000);
    ExpectScrambled();

    // With the comparison switched off the same file loads, although the types still differ and
    // the refusing handler is still set.
    Sl.SetMonitoringDeviceInfoIsMatchOn(false);
    EXPECT_EQ(Sl.LoadFromFile(Path("other.par")), 5);
}

TEST_F(ParameterFiles, TruncatedFileIsRefusedAtEveryLength)
{
    const QByteArray good = SaveTo("full.par");
    const QByteArray closing = "</Parameter_Settings_File>";
    // End of the root's closing tag. Whatever follows it is no part of the document, so a file cut
    // there would still be complete and is not tried.
    const qsizetype end = good.indexOf(closing) + closing.size();
    // If the closing tag were not found, indexOf would give -1 and end would be 25. The loop would
    // then run over a few bytes only and prove nothing.
    ASSERT_GT(end, 100);
    Scramble();
    // Goes from an empty file up to one that lacks just the final ">". Scramble runs once before
    // the loop, which is enough because no load in it may change anything.
    for (qsizetype cut = 0; cut < end; ++cut) {
        ASSERT_TRUE(testutil::writeFile(Path("cut.par"), good.left(cut)));
        ASSERT_EQ(Sl.LoadFromFile(Path("cut.par")), 0) << "cut at " << cut;
        ASSERT_NE(Sl.LastErrorCodeATLoad(), 0) << "cut at " << cut;
    }
    ExpectScrambled();
    EXPECT_EQ(Sl.TemporaryParameterHolder()->Parameters()->Count(), 0);
}

// A renamed parameter keeps the checksum valid, while 42 changed to 43 breaks it. The checksum
// text in the file stays the same in both edits.
TEST_F(ParameterFiles, ChecksumCoversNumbersAndValuesOnly)
{
    Settings()->SetSaveExtraFields(TFieldTypes{ftParameterNames, ftParameterUnit, ftParameterUnitCode});
    Device.Parameters()->GetItemByPID(1)->SetName(QStringLiteral("Distance"));
    QByteArray file = SaveTo("named.par");
    EXPECT_TRUE(file.contains("Unit=\"m\" UnitCode=\"45\""));
    file.replace("Name=\"Distance\"", "Name=\"Renamed\"");
    ASSERT_TRUE(testutil::writeFile(Path("named.par"), file));
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("named.par")), 5);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), 0);

    file.replace("Value=\"42\"", "Value=\"43\"");
    ASSERT_TRUE(testutil::writeFile(Path("named.par"), file));
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("named.par")), 0);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), -1000);
    ExpectScrambled();
}

// Every value a save writes is the one its checksum covers: each loads back bit for bit,
// a negative zero (a device may report one) included, which "0" would turn into +0 under
// the checksum of -0.
TEST_F(ParameterFiles, EverySavedValueLoadsBackUnderItsChecksum)
{
    // Edge values of a float: both zeros, the smallest denormal, the smallest normal, and the
    // largest of each sign. 16777217 is 2^24 + 1, which a float can't hold, so it is already
    // 16777216 in this array.
    const float values[] = {-0.0f, 0.0f, -0.1f, 1e-45f, -1.17549435e-38f, 16777217.0f, 3.40282347e38f, -3.40282347e38f};
    for (const char *name : {"values.par", "values.xml"}) {
        for (const float v : values) {
            // std::to_string prints six decimals, so 1e-45 appears as 0.000000 in the trace. The
            // file text printed on failure tells such values apart.
            SCOPED_TRACE(std::string(name) + " " + std::to_string(v));
            Device.Parameters()->GetItemByPID(5)->SetValue(v);
            const QByteArray file = SaveTo(name);
            Scramble();
            EXPECT_EQ(Sl.LoadFromFile(Path(name)), 5);
            EXPECT_EQ(Sl.LastErrorCodeATLoad(), 0);
            const float back = Device.Parameters()->GetItemByPID(5)->Value();
            uint32_t wrote = 0;
            uint32_t read = 0;
            // The bits are compared because -0.0f == 0.0f is true; a lost sign would pass an
            // ordinary comparison.
            std::memcpy(&wrote, &v, 4);
            std::memcpy(&read, &back, 4);
            EXPECT_EQ(read, wrote) << file.constData();
        }
    }
    Device.Parameters()->GetItemByPID(5)->SetValue(-0.0f);
    EXPECT_TRUE(SaveTo("negzero.par").contains("Value=\"-0\""));
}

// A save the disk refuses (full, read-only, no such folder) keeps the old file as it was
// and gives the system's reason, for the box the user sees.
TEST_F(ParameterFiles, AFailedWriteKeepsTheOldFileAndGivesTheSystemsReason)
{
    const QByteArray old = SaveTo("kept.par");
    // A plain file stands where the second case expects a folder, so opening "plain/sub.par" fails
    // with the system's "Not a directory".
    ASSERT_TRUE(testutil::writeFile(Path("plain"), "not a folder"));
    // Makes the next save differ from the old file. With equal contents, an overwritten file could
    // not be told from one that was kept.
    Device.Parameters()->GetItemByPID(1)->SetValue(50);
    struct Case
    {
        const char *Name;
        QString Target;
        // 64 bytes is less than any file saved here: the XML declaration and the closing root tag
        // alone take 38 + 26 = 64.
        rlim_t Limit; // the largest file the disk takes, 0: no limit
        const char *Reason;
    } cases[] = {
        {"full disk", Path("kept.par"), 64, "File too large"},
        {"no such folder", Path("plain/sub.par"), 0, "Not a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t saved = -1;
        {
            // The limit lives only in this inner block, so it is gone before the checks run and
            // before the last save, which must succeed on the same path.
            std::unique_ptr<TFileSizeLimit> limit;
            if (c.Limit > 0) {
                limit = std::make_unique<TFileSizeLimit>(c.Limit);
                ASSERT_TRUE(limit->Ok());
            }
            saved = Sl.SaveToFile(c.Target, true);
        }
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(Sl.LastErrorCodeATSave(), parfile::ErrWriteFailed);
        EXPECT_TRUE(Sl.LastSaveErrorReason().contains(QLatin1String(c.Reason))) << Sl.LastSaveErrorReason().toStdString();
        EXPECT_EQ(parfile::SaveErrorText(Sl), Sl.LastSaveErrorReason());
        // Checked in the second case too, where the target is another path: kept.par must not be
        // touched by it either.
        EXPECT_EQ(testutil::readFile(Path("kept.par")), old);
    }
    // A save that succeeds has no reason left over.
    EXPECT_EQ(Sl.SaveToFile(Path("kept.par"), true), 5);
    EXPECT_TRUE(Sl.LastSaveErrorReason().isEmpty());
    EXPECT_TRUE(parfile::SaveErrorText(Sl).isEmpty());
}

// The program's own file carries its checksum and loads. One whose checksum element was
// emptied or deleted is refused with its own reason when nobody is asked (a window asks:
// see below); one with a byte flipped is refused as its checksum does not hold.
TEST_F(ParameterFiles, OwnFileLoadsAndOneWithoutItsChecksumOrWithAFlippedByteIsRefused)
{
    TParameterSaveAndLoader fresh; // the settings the program's loaders start with
    EXPECT_TRUE(fresh.SaveAndLoadSettings()->CRCCheckSumOn());
    const QByteArray good = SaveTo("own.par");
    const QString crc = HeaderText(good, "CRC_Checksum");
    // Eight hex digits hold the 32 bits of the CRC.
    EXPECT_EQ(crc.size(), 8);
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("own.par")), 5);
    ExpectOriginal();

    const QByteArray crcElement = ("<CRC_Checksum>" + crc + "</CRC_Checksum>").toLatin1();
    for (const char *without : {"<CRC_Checksum />", ""}) {
        SCOPED_TRACE(*without ? "emptied" : "deleted");
        ASSERT_TRUE(testutil::writeFile(Path("without.par"), QByteArray(good).replace(crcElement, without)));
        Scramble();
        EXPECT_EQ(Sl.LoadFromFile(Path("without.par")), 0);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), parfile::ErrNoChecksum);
        EXPECT_EQ(parfile::LoadErrorText(Sl), QStringLiteral("The file carries no checksum.\n<CRC_Checksum>"));
        ExpectScrambled();
    }
    // A value of -0 where the file had 42: without its checksum nothing would tell.
    QByteArray negativeZero = QByteArray(good).replace(crcElement, "");
    // Makes sure the text to be replaced is there. A replacement that finds nothing would leave 42
    // in the file, and the refusal would still come, for the missing checksum.
    ASSERT_TRUE(negativeZero.contains("Value=\"42\""));
    negativeZero.replace("Value=\"42\"", "Value=\"-0\"");
    ASSERT_TRUE(testutil::writeFile(Path("negative-zero.par"), negativeZero));
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("negative-zero.par")), 0);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), parfile::ErrNoChecksum);
    ExpectScrambled();

    QByteArray flipped = good;
    // 7 is the length of Value=" so the index points at the 4, and 42 becomes 72. That is a
    // perfectly readable number, so only the checksum can refuse it.
    const qsizetype at = flipped.indexOf("Value=\"42\"") + 7;
    flipped[at] = '7';
    ASSERT_TRUE(testutil::writeFile(Path("flipped.par"), flipped));
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("flipped.par")), 0);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), parfile::ErrChecksum);
    EXPECT_FALSE(parfile::LoadErrorText(parfile::ErrChecksum).isEmpty());
    ExpectScrambled();
}

// Files as older versions wrote them: the older layout (its version older than checksums)
// loads at once; a file written while the checksum was off loads when the user takes it at
// the question. Its values are checked first either way: one no single holds refuses the
// file before anyone is asked.
TEST_F(ParameterFiles, OlderFilesWithoutAChecksumLoadAtOnceOrWhenTheUserTakesThem)
{
    // The sample files come from the folder named in this environment variable. If it is not set,
    // the reads find nothing and the two ASSERTs below stop the test.
    const QString data = QString::fromLocal8Bit(qgetenv("VERIMO_TEST_DATA"));
    const QByteArray older = testutil::readFile(data + QStringLiteral("/older-layout.par"));
    const QByteArray off = testutil::readFile(data + QStringLiteral("/checksum-off.par"));
    ASSERT_TRUE(older.contains("<CRC_Checksum />"));
    ASSERT_TRUE(off.contains("<CRC_Checksum />"));
    // 1e300 is a number but lies far beyond the largest float, about 3.4e38. The user would accept
    // this file, yet the question must not even be asked.
    const QByteArray far = QByteArray(off).replace("Value=\"12,25\"", "Value=\"1e300\"");
    const struct
    {
        const char *Name;
        QByteArray Content;
        bool Answer;
        // How many parameters are applied. The older file gives 3, and the check at the end of the
        // loop covers 1, 2 and 5 for that reason.
        int32_t Result;
        int32_t Code;
        int Asked;
    } cases[] = {
        {"older layout", older, false, 3, 0, 0},
        {"checksum off, declined", off, false, 0, parfile::ErrNoChecksum, 1},
        {"checksum off, taken", off, true, 5, 0, 1},
        {"checksum off, a value of 1e300", far, true, 0, parfile::ErrUnreadableValue, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        int asked = 0;
        // Set anew on each pass, because it refers to the counter and the case of that pass.
        Sl.SetOnLoadWithoutChecksum([&](QObject *, bool &go) {
            ++asked;
            go = c.Answer;
        });
        ASSERT_TRUE(testutil::writeFile(Path("t.par"), c.Content));
        Scramble();
        EXPECT_EQ(Sl.LoadFromFile(Path("t.par")), c.Result);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), c.Code);
        EXPECT_EQ(asked, c.Asked);
        TParameterItems *ps = Device.Parameters();
        if (c.Result == 0) {
            ExpectScrambled();
        } else {
            EXPECT_EQ(ps->GetItemByPID(1)->Value(), 12.25f);
            EXPECT_EQ(ps->GetItemByPID(2)->Value(), 42.0f);
            EXPECT_EQ(ps->GetItemByPID(5)->Value(), -0.1f);
        }
    }
}

// A value that does not read, in any layout, refuses the whole file: nothing of it is
// applied and the reason is named.
TEST_F(ParameterFiles, AnUnreadableValueOrACutLastLineRefusesTheWholeFile)
{
    // The checksum is off so that the verdict on the value itself is what comes back, not a
    // checksum error caused by the edit.
    Settings()->SetCRCCheckSumOn(false);
    const QByteArray xml = SaveTo("v.par");
    // From here on the extension picks the layout, so the same five parameters are written as .csv
    // and .txt.
    Settings()->SetDefaultSaveFileType(dsft_AutoByExt);
    const QByteArray csv = SaveTo("v.csv");
    const QByteArray txt = SaveTo("v.txt");
    ASSERT_TRUE(csv.endsWith("\r\n"));
    ASSERT_TRUE(txt.endsWith("\r\n"));
    // A number that lost its last digit may still read as a number, as 42 would become 4. These
    // cases therefore expect ErrCutLine and not ErrUnreadableValue.
    const auto lastValueCut = [](QByteArray f) {
        f.chop(2); // the line end
        f.chop(1); // and the last digit
        return f;
    };
    struct Case
    {
        const char *Name;
        // The replacements cover both decimal separators, as the line files may hold 12.25 or
        // 12,25. The one that does not match changes nothing.
        QByteArray Content;
        int32_t Code;
    } cases[] = {
        {"bad.par", QByteArray(xml).replace("Value=\"42\"", "Value=\"4x2\""), parfile::ErrUnreadableValue},
        {"bad.csv", QByteArray(csv).replace("12.25", "12.2x5").replace("12,25", "12,2x5"), parfile::ErrUnreadableValue},
        {"bad.txt", QByteArray(txt).replace("12.25", "12.2x5").replace("12,25", "12,2x5"), parfile::ErrUnreadableValue},
        {"cut.csv", lastValueCut(csv), parfile::ErrCutLine},
        {"cut.txt", lastValueCut(txt), parfile::ErrCutLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.Content, QByteArray());
        ASSERT_TRUE(testutil::writeFile(Path(c.Name), c.Content));
        Scramble();
        EXPECT_EQ(Sl.LoadFromFile(Path(c.Name)), 0);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), c.Code);
        EXPECT_FALSE(parfile::LoadErrorText(c.Code).isEmpty());
        ExpectScrambled();
    }
    // The files as saved load whole.
    for (const char *name : {"v.par", "v.csv", "v.txt"}) {
        SCOPED_TRACE(name);
        Scramble();
        EXPECT_EQ(Sl.LoadFromFile(Path(name)), 5);
        ExpectOriginal();
    }
}

// A value that does not read refuses the file, and the message names where: the line of
// a line layout, the element of an XML file. A NUL inside a text (no device text and no
// file of the program holds one) is such a value; NULs that pad a four-character text
// are not.
TEST_F(ParameterFiles, ARefusedFileNamesTheValueThatRefusedIt)
{
    Settings()->SetCRCCheckSumOn(false);
    const QByteArray xml = SaveTo("v.par");
    Settings()->SetDefaultSaveFileType(dsft_AutoByExt);
    const QByteArray txt = SaveTo("v.txt");
    const QByteArray csv = SaveTo("v.csv");
    const struct
    {
        const char *Name;
        // The arrays with a NUL are given their length (10 + 4 = 14 for the text lines), because a
        // plain string literal would end at the NUL. The CSV edits are written for both "," and
        // ";" as separator.
        QByteArray Content;
        const char *Place; // null: the file loads
    } cases[] = {
        {"number.txt", QByteArray(txt).replace("P02_VALUE=42", "P02_VALUE=ABCD"), "Line 7: P02_VALUE=ABCD"},
        {"nul.txt", QByteArray(txt).replace("P03_VALUE=ABCD", QByteArray("P03_VALUE=A\0CD", 14)),
         "Line 8: P03_VALUE=A<NUL>CD"},
        {"padded.txt", QByteArray(txt).replace("P03_VALUE=ABCD", QByteArray("P03_VALUE=AB\0\0", 14)), nullptr},
        {"number.csv", QByteArray(csv).replace("P02,1,42", "P02,1,4x2").replace("P02;1;42", "P02;1;4x2"),
         "Line 3: P02"},
        {"nul.csv", QByteArray(csv).replace("ABCD", QByteArray("A\0CD", 4)), "Line 4: P03"},
        {"number.par", QByteArray(xml).replace("Value=\"42\"", "Value=\"4x2\""), "<Item ID=\"2\" Type=\"1\" Value=\"4x2\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Stops the test if an edit of the text file found nothing to replace.
        ASSERT_NE(c.Content, txt);
        ASSERT_TRUE(testutil::writeFile(Path(c.Name), c.Content));
        Scramble();
        const int32_t loaded = Sl.LoadFromFile(Path(c.Name));
        if (!c.Place) {
            EXPECT_EQ(loaded, 5);
            // Only the first two characters are compared, which leaves open what becomes of the
            // padding.
            EXPECT_EQ(Device.Parameters()->GetItemByPID(3)->ValueInStr().left(2), QStringLiteral("AB"));
            continue;
        }
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(Sl.LastErrorCodeATLoad(), parfile::ErrUnreadableValue);
        // Only the beginning is compared, since the place may go on with the rest of the line or
        // element.
        EXPECT_TRUE(Sl.LastLoadErrorPlace().startsWith(QString::fromLatin1(c.Place)))
            << Sl.LastLoadErrorPlace().toStdString();
        EXPECT_EQ(parfile::LoadErrorText(Sl), QStringLiteral("A value in the file does not read.\n")
                                                  + Sl.LastLoadErrorPlace());
        ExpectScrambled();
    }
    // A load that succeeds names no place.
    EXPECT_EQ(Sl.LoadFromFile(Path("v.txt")), 5);
    EXPECT_TRUE(Sl.LastLoadErrorPlace().isEmpty());
}

// Matching at a user level leaves out what that level may not write and names it; the
// rest of the file applies.
TEST_F(ParameterFiles, MatchingAtAUserLevelLeavesOutWhatTheLevelMayNotWrite)
{
    // Saved before the level is restricted, so the file holds all five parameters and only the
    // load has to leave one out.
    const QByteArray file = SaveTo("level.par");
    Device.Parameters()->GetItemByPID(2)->SetSecurityLevel(0x44); // seen and edited at the calibration level only
    Sl.SetWriteSecurityLevel(UserSecurityLevel_Normal);
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("level.par")), 4);
    EXPECT_EQ(Sl.NotWritableParameters(), QStringList{QStringLiteral("P02")});
    // Still the 2 from Scramble, not the 42 of the file. Its check mark stays off too, while
    // parameter 1, which was applied, is checked.
    EXPECT_EQ(Device.Parameters()->GetItemByPID(2)->Value(), 2.0f);
    EXPECT_FALSE(Device.Parameters()->GetItemByPID(2)->Checked());
    EXPECT_EQ(Device.Parameters()->GetItemByPID(1)->Value(), 12.25f);
    EXPECT_TRUE(Device.Parameters()->GetItemByPID(1)->Checked());

    // A level that may write everything takes all five, and the list of left-out names must be
    // empty again rather than kept from the load before.
    Sl.SetWriteSecurityLevel(UserSecurityLevel_Calibration);
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("level.par")), 5);
    EXPECT_TRUE(Sl.NotWritableParameters().isEmpty());
}

// The .dat extension says nothing, so the loader looks at the bytes and finds the layout by their
// beginning.
TEST_F(ParameterFiles, ContentDecidesForAnUnknownExtension)
{
    const QByteArray file = SaveTo("dev.par");
    ASSERT_TRUE(testutil::writeFile(Path("dev.dat"), file));
    Scramble();
    EXPECT_EQ(Sl.LoadFromFile(Path("dev.dat")), 5);
    ExpectOriginal();
    // An empty root element is enough to recognise the XML layout. 0 means that no layout fits.
    EXPECT_EQ(TParameterSaveAndLoader::DetectFileTypeByContent("<Parameter_Settings_File/>"), 2);
    EXPECT_EQ(TParameterSaveAndLoader::DetectFileTypeByContent("Parameter Identification Number;x"), 3);
    EXPECT_EQ(TParameterSaveAndLoader::DetectFileTypeByContent("[TypeID=5]\r\nTAG=x"), 4);
    EXPECT_EQ(TParameterSaveAndLoader::DetectFileTypeByContent("nothing"), 0);
}

// A bare name is completed to "cfg.par", and no file under the bare name is left behind.
TEST_F(ParameterFiles, NameWithoutExtensionGetsTheSystemExtension)
{
    EXPECT_EQ(Sl.SaveToFile(Path("cfg"), false), 5);
    EXPECT_TRUE(QFile::exists(Path("cfg.par")));
    EXPECT_FALSE(QFile::exists(Path("cfg")));
    // The case of the extension does not count, and a dot in a folder name is not taken for the
    // start of one.
    EXPECT_EQ(Sl.GetFileTypeByExt(QStringLiteral("a.PAR")), 1);
    EXPECT_EQ(Sl.GetFileTypeByExt(QStringLiteral("a.Xml")), 2);
    EXPECT_EQ(Sl.GetFileTypeByExt(QStringLiteral("dir.x/a")), 0);
}

// Goes through the ways a save can be refused, one code for each, and checks that the file already
// there keeps its bytes.
TEST_F(ParameterFiles, FailedSaveLeavesAnExistingFileUntouched)
{
    const QByteArray old = "previous contents";
    ASSERT_TRUE(testutil::writeFile(Path("keep.par"), old));
    // Starts at 1, as a save reports 0 or a negative code; a missing event would leave the 1.
    int32_t completedCode = 1;
    Sl.SetOnSaveCompleted([&](QObject *, int32_t, int32_t code) { completedCode = code; });

    // Nothing selected: no file is written at all.
    Settings()->SetSavedModeSettings(SL_Checked_param);
    EXPECT_EQ(Sl.SaveToFile(Path("keep.par"), true), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), -503);
    EXPECT_EQ(completedCode, -503);
    EXPECT_EQ(testutil::readFile(Path("keep.par")), old);

    // An existing file without permission to overwrite.
    Settings()->SetSavedModeSettings(SL_All_param);
    EXPECT_EQ(Sl.SaveToFile(Path("keep.par"), false), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), -506);
    EXPECT_EQ(testutil::readFile(Path("keep.par")), old);

    // The final name exists: the rename would fail, so nothing is written.
    EXPECT_EQ(Sl.SaveToFile(Path("keep"), false), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), -506);
    EXPECT_EQ(testutil::readFile(Path("keep.par")), old);
    EXPECT_FALSE(QFile::exists(Path("keep")));

    // A file that cannot be written reports failure.
    EXPECT_EQ(Sl.SaveToFile(Path("no/such/dir/x.par"), true), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), parfile::ErrWriteFailed);
    // A failed save also resets the recorded file type, so a kind left from an earlier save can't
    // be read as the result of this one.
    EXPECT_EQ(Settings()->GetSavedFileType(), sft_NotDefined);

    // An empty container.
    TParameterHolder empty;
    // The loader now points at a local object, and setting the holder to null below ends that
    // before the object goes away. No holder gives -500, an empty one -502.
    Sl.SetSaveLoadParameterHolder(&empty);
    EXPECT_EQ(Sl.SaveToFile(Path("keep.par"), true), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), -502);
    Sl.SetSaveLoadParameterHolder(nullptr);
    EXPECT_EQ(Sl.SaveToFile(Path("keep.par"), true), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), -500);
    // The holder is still null here, yet the code is -202: the empty name is noticed before the
    // missing holder.
    EXPECT_EQ(Sl.SaveToFile(QString(), true), 0);
    EXPECT_EQ(Sl.LastErrorCodeATSave(), -202);
    EXPECT_EQ(testutil::readFile(Path("keep.par")), old);
}

// Gives each parameter a different mark and counts what each rule selects: 5 in all, 5 - 1 = 4
// without the read-only one, 1 checked, 1 chosen for transfer, and 5 - 2 = 3 when the two moved to
// pt_Service drop out.
TEST_F(ParameterFiles, SelectionRulesPickTheirParameters)
{
    TParameterItems *ps = Device.Parameters();
    ps->GetItemByPID(2)->SetReadOnlyParameter(true);
    ps->GetItemByPID(3)->SetChecked(true);
    ps->GetItemByPID(4)->SetCheckedForDownloadUpload(true);
    ps->GetItemByPID(5)->SetParamGroup(pt_Service);
    ps->GetItemByPID(1)->SetParamGroup(pt_Service);
    ps->Add()->SetParameterNumberID(77); // not used: never written
    struct Case {
        TParamSLSSet Rule;
        int32_t Count;
    } cases[] = {{SL_All_param, 5}, {SL_All_NotReadOnly_param, 4}, {SL_Checked_param, 1},
                 {SL_DownloadUploadSelected_param, 1}, {SL_SortedParamByGroupType_param, 3}};
    for (const Case &c : cases) {
        Settings()->SetSavedModeSettings(c.Rule);
        // The count announced beforehand must agree with what the save really writes. Overwriting
        // is allowed because every rule writes to the same file.
        EXPECT_EQ(Sl.GetSavedParamNum(), c.Count) << int(c.Rule);
        EXPECT_EQ(Sl.SaveToFile(Path("sel.par"), true), c.Count) << int(c.Rule);
    }
}
