/*
 * Checks how a threshold curve descriptor keeps its four settings sets and how it writes them to
 * XML files and reads them back, plain or packed. Most tests start from ThCDFilled, save it into a
 * temporary directory, edit the bytes with ThCDRead and ThCDWrite, and load the result into
 * another descriptor. A load gives the number of sets it took, or 0 for a refused file, and a
 * refusal must leave the descriptor as it was, which ThCDExpectEqual compares. An edit breaks the
 * checksum, so edited files are loaded with its check off wherever another reason for the refusal
 * is wanted.
 */
#include "EchoXmlPacking.h"
#include "ThresholdCurveDescriptor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <memory>

namespace {

using TThCDPtr = std::unique_ptr<TThresholdCurveDescriptorSettings>;

// The unique_ptr takes over the raw pointer from NewObject, so the descriptor is deleted when the
// test's variable goes out of scope.
TThCDPtr ThCDNew()
{
    return TThCDPtr(NewObject<TThresholdCurveDescriptorSettings>());
}

// A descriptor with distinct values in every set.
TThCDPtr ThCDFilled()
{
    TThCDPtr d = ThCDNew();
    d->SetGain(2);
    d->SetInitedValue(5);
    d->SetThresholdOffsetValue(1.25);
    // A file saved from a descriptor that is not valid is refused on loading, so the tests that
    // load this one back need the mark.
    d->SetValid(true);
    d->SetDistanceUnitCode(45);
    for (int32_t s = 0; s < 4; ++s) {
        TTHSettingsType *set = d->Set(TSetType(s));
        // The set number goes into each value, so swapped sets would show. The user set is number
        // 3: its multiplier is 6.5, its width 1.5 and its ADC value 103, and later tests search
        // the file for these texts. Indexes count from 0 here and from 1 in the file, where this
        // multiplier is called GainMultipliers3.
        set->SetGainMultiplier(2, 3.5 + s);
        set->SetAut_width_abs(0.5 * s);
        set->SetValid(true);
        set->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->SetADCValue(uint16_t(100 + s));
        set->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->SetDistValue(2.5 + s);
    }
    return d;
}

QByteArray ThCDRead(const QString &Path)
{
    QFile f(Path);
    // ASSERT macros need a function that returns void, so none stands here. A file that does not
    // open reads as an empty array.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void ThCDWrite(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    // A failed ASSERT leaves this helper but not the test that called it. The file is closed when
    // f goes out of scope, so the bytes are written out before the caller loads them.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

// Compares what a file carries.
void ThCDExpectEqual(TBaseThresholdCurveDescriptorSettings &A, TBaseThresholdCurveDescriptorSettings &B)
{
    // The fields compared are those ThCDFilled sets. A test that changes another field, such as
    // the distance of main item 1, has to check it separately.
    EXPECT_EQ(A.Gain(), B.Gain());
    EXPECT_EQ(A.InitedValue(), B.InitedValue());
    EXPECT_EQ(A.ThresholdOffsetValue(), B.ThresholdOffsetValue());
    EXPECT_EQ(A.Valid(), B.Valid());
    EXPECT_EQ(A.DistanceUnitCode(), B.DistanceUnitCode());
    for (int32_t s = 0; s < 4; ++s) {
        TTHSettingsType *a = A.Set(TSetType(s)), *b = B.Set(TSetType(s));
        EXPECT_EQ(a->GainMultiplier(2), b->GainMultiplier(2)) << s;
        EXPECT_EQ(a->Aut_width_abs(), b->Aut_width_abs()) << s;
        EXPECT_EQ(a->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->ADCValue(),
                  b->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->ADCValue())
            << s;
        EXPECT_EQ(a->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->DistValue(),
                  b->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->DistValue())
            << s;
    }
}

// The file without what differs from one save to the next: its creation time and checksum.
QString ThCDWithoutTimeAndChecksum(const QByteArray &File)
{
    // Both patterns stop at the first closing character, so each match covers a single element and
    // the rest of the file stays comparable.
    static const QRegularExpression creation(QStringLiteral("<Creation [^>]*>"));
    static const QRegularExpression crc(QStringLiteral("<CRC>[^<]*</CRC>"));
    return QString::fromUtf8(File).replace(creation, QString()).replace(crc, QString());
}

} // namespace

TEST(ThresholdCurveDescriptor, NewSetHasItsItemsLimitsAndGroup)
{
    TThCDPtr d = ThCDNew();
    TTHSettingsType *set = d->UserSettingsSet();
    EXPECT_EQ(set->CaptionName(), QStringLiteral("UserSet"));
    EXPECT_EQ(set->THGroupID(), 2);
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    TThresholdSettingsItems *mask = set->MaskThresholdSettings()->ThresholdSettingsItems();
    // The loops below index into both lists, so a wrong count ends the test here.
    ASSERT_EQ(main->Count(), 3);
    ASSERT_EQ(mask->Count(), 4);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(main->GetItem(i)->TSItemID(), i + 1);
        EXPECT_EQ(main->GetItem(i)->ThGroupID(), 1);
    }
    EXPECT_EQ(main->GetItem(0)->CaptionName(), QStringLiteral("Main threshold - Start Point"));
    for (int32_t i = 0; i < 4; ++i) {
        // The numbers run on across the two lists: 1 to 3 for the main items, 4 to 7 for the mask
        // items. One number therefore names one item within a set.
        EXPECT_EQ(mask->GetItem(i)->TSItemID(), i + 4);
        EXPECT_EQ(mask->GetItem(i)->ThGroupID(), 2);
        EXPECT_EQ(mask->GetItem(i)->Max_ADC_Value(), 4095);
        EXPECT_TRUE(mask->GetItem(i)->Max_ADC_ValueCheckOn());
        EXPECT_TRUE(mask->GetItem(i)->Min_DistCoarseValueCheckOn());
        // The upper distance limit is not switched on, so a large distance is not stopped by the
        // item itself; the file tests below rely on value ranges for that.
        EXPECT_FALSE(mask->GetItem(i)->Max_DistValueCheckOn());
    }
    EXPECT_FALSE(main->IsItemAddingEnabled());
    EXPECT_FALSE(mask->IsItemAddingEnabled());
}

TEST(ThresholdCurveDescriptor, GainStatusBitsAndSetCopies)
{
    TThCDPtr d = ThCDNew();
    d->SetGain(2);
    // The gain is an index into the multipliers. A multiplier of 0 gives 1.0, and so does gain 7,
    // which lies beyond the four there are.
    EXPECT_EQ(d->GetAktUserGainValue(), 1.0); // multiplier 0
    d->UserSettingsSet()->SetGainMultiplier(2, 3.0);
    EXPECT_EQ(d->GetAktUserGainValue(), 3.0);
    d->SetGain(7);
    EXPECT_EQ(d->GetAktUserGainValue(), 1.0);
    // 5 is 101 in binary. The inited part reads as 1, and the source part as 2, which is 101
    // shifted right by one bit.
    d->SetInitedValue(0x0005);
    EXPECT_EQ(d->GetOnlyInitedValue(), 1);
    EXPECT_EQ(d->GetOnlySourceValue(), 2);

    d->CurrentActiveSet()->SetGainMultiplier(0, 9.0);
    d->CurrentActiveSet()->SetValid(true);
    d->CurrentActiveSet()->SetEnabled(true);
    // The copy takes the values but not the identity: the user set keeps its caption, comes out
    // neither valid nor enabled although the source was both, and still has three main items, so
    // the list is replaced and not added to.
    EXPECT_TRUE(d->CopyCurrentActiveSetToUser());
    EXPECT_EQ(d->UserSettingsSet()->GainMultiplier(0), 9.0);
    EXPECT_FALSE(d->UserSettingsSet()->Valid());
    EXPECT_FALSE(d->UserSettingsSet()->Enabled());
    EXPECT_EQ(d->UserSettingsSet()->CaptionName(), QStringLiteral("UserSet"));
    EXPECT_EQ(d->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->Count(), 3);
}

// A multiplier is known once something gave it: a setter (a device read), a file that
// holds it, or a copy of a set that knew it. One no file gives stays as it was.
TEST(ThresholdCurveDescriptor, AGainMultiplierIsKnownOnceAReadAFileOrACopyGaveIt)
{
    // Collects the four marks into one array, so a failed comparison shows the whole pattern at
    // once.
    const auto known = [](const TTHSettingsType *aSet) {
        std::array<bool, 4> k{};
        for (int32_t i = 0; i < 4; ++i)
            k[size_t(i)] = aSet->GainMultiplierKnown(i);
        return k;
    };
    using K = std::array<bool, 4>;
    TThCDPtr d = ThCDNew();
    EXPECT_EQ(known(d->CurrentActiveSet()), (K{false, false, false, false}));
    d->CurrentActiveSet()->SetGainMultiplier(1, 0.0); // the value it had: given all the same
    EXPECT_EQ(known(d->CurrentActiveSet()), (K{false, true, false, false}));
    // Gives the target a mark the source lacks. It is gone after the copy, so the marks are
    // replaced by the source's and not merged with them.
    d->UserSettingsSet()->SetGainMultiplier(3, 8.0);
    ASSERT_TRUE(d->CopyCurrentActiveSetToUser());
    EXPECT_EQ(known(d->UserSettingsSet()), (K{false, true, false, false})) << "a copy takes the source's";
    TThCDPtr copy = ThCDNew();
    copy->Assign(d.get());
    EXPECT_EQ(known(copy->UserSettingsSet()), (K{false, true, false, false}));

    // A file whose user set holds multipliers 1 and 3 only.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ths"));
    TThCDPtr saved = ThCDFilled();
    // The arguments after the path are the mask of sets to write (0 writes all four), whether an
    // existing file may be overwritten, and whether the data are packed. The result is the number
    // of sets written.
    ASSERT_EQ(saved->SaveToFile(path, SetTypeBit(tSType_UserSet), false, false), 1);
    QByteArray bytes = ThCDRead(path);
    for (const char *name : {"GainMultipliers2", "GainMultipliers4"}) {
        // The search includes the leading space, so the attribute goes together with its
        // separator. The inner indexOf finds the opening quote and the outer one the closing
        // quote: for GainMultipliers2="0" that is 21 bytes with the space.
        const qsizetype at = bytes.indexOf(QByteArray(" ") + name + "=\"");
        ASSERT_GE(at, 0) << name;
        bytes.remove(at, bytes.indexOf('"', bytes.indexOf('"', at) + 1) + 1 - at);
    }
    ThCDWrite(path, bytes);
    TThCDPtr loaded = ThCDNew();
    ASSERT_EQ(loaded->LoadFromFile(path, false), 1);
    // Attributes 2 and 4 were cut out, which are indexes 1 and 3. The new descriptor had no marks
    // there, so they stay unknown, while the 0 that the file holds for index 0 makes that one
    // known.
    EXPECT_EQ(known(loaded->UserSettingsSet()), (K{true, false, true, false}));
    EXPECT_EQ(loaded->UserSettingsSet()->GainMultiplier(2), 3.5 + static_cast<int>(tSType_UserSet));
}

TEST(ThresholdCurveDescriptor, SaveUserSetOnlyAndAllSetsInOrder)
{
    QTemporaryDir dir;
    TThCDPtr d = ThCDFilled();
    const QString user = dir.filePath(QStringLiteral("user.ths"));
    EXPECT_EQ(d->SaveToFile(user, SetTypeBit(tSType_UserSet), false, false), 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(user.toLocal8Bit().constData()));
    pugi::xml_node block = doc.child("ThresholdCurveDSettingsDataBlock").child("THCDSRoot").child(
        "ThresholdCurveDescriptorSettings");
    EXPECT_STREQ(block.attribute("DataCount").value(), "1");
    pugi::xml_node data = block.child("ThCDSettingsData");
    EXPECT_STREQ(data.first_child().name(), "UserSettingsSet");
    // A file with one set has no elements for the other three, not even empty ones.
    EXPECT_FALSE(data.first_child().next_sibling());

    const QString all = dir.filePath(QStringLiteral("all.ths"));
    EXPECT_EQ(d->SaveToFile(all, 0, false, false), 4);
    // Loading into the same document drops the old tree, so block and data from above must not be
    // used after this line.
    ASSERT_TRUE(doc.load_file(all.toLocal8Bit().constData()));
    QStringList names;
    for (pugi::xml_node n : doc.child("ThresholdCurveDSettingsDataBlock").child("THCDSRoot").first_child().first_child().children())
        names << QString::fromUtf8(n.name());
    // The order in the file is not the order of the set numbers: the user set is number 3 but
    // comes second.
    EXPECT_EQ(names, QStringList({"CalSettingsSet", "UserSettingsSet", "FactoryDefaultSettingsSet", "CurrentActiveSet"}));
    EXPECT_TRUE(ThCDRead(all).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The outside parser is an extra check that is skipped where xmllint is not installed. With
    // --noout it prints no document, and exit code 0 means that the file is well formed.
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), all}), 0);
    }
}

TEST(ThresholdCurveDescriptor, SavedFileLoadsBackWithOneChangeAndCRCGuardsContent)
{
    QTemporaryDir dir;
    TThCDPtr d = ThCDFilled();
    const QString path = dir.filePath(QStringLiteral("a.ths"));
    ASSERT_EQ(d->SaveToFile(path, 0, true, false), 4);
    TThCDPtr e = ThCDNew();
    int changes = 0;
    e->SetOnChanged([&](QObject *) { ++changes; });
    EXPECT_EQ(e->LoadFromFile(path, true), 4);
    // Four sets with all their values arrive as a single notice, so a listener does not see a half
    // loaded descriptor through it.
    EXPECT_EQ(changes, 1);
    ThCDExpectEqual(*d, *e);
    EXPECT_EQ(e->LastLoadedModuleVersionStr(), QStringLiteral("1.2.0"));

    const QByteArray good = ThCDRead(path);
    // Indentation is not guarded.
    QByteArray reindented = good;
    // Turns each indent of two or more spaces into one that is two spaces deeper. The checksum
    // still holds, so it does not cover the white space between elements.
    reindented.replace("\n  ", "\n    ");
    ThCDWrite(path, reindented);
    EXPECT_EQ(ThCDNew()->LoadFromFile(path, true), 4);
    // Any value or text is.
    const QList<QPair<QByteArray, QByteArray>> edits = {{"Gain=\"2\"", "Gain=\"3\""},
                                                        {"<VersionInfo>1.2.0", "<VersionInfo>1.2.1"},
                                                        {"CaptionName=\"UserSet\"", "CaptionName=\"UserSex\""}};
    for (const auto &edit : edits) {
        QByteArray changed = good;
        ASSERT_TRUE(changed.contains(edit.first)) << edit.first.constData();
        ThCDWrite(path, changed.replace(edit.first, edit.second));
        TThCDPtr f = ThCDFilled();
        // ThCDFilled has the same gain of 2 as the good file. With 1 in its place, a value that
        // slipped in from the refused file, 2 or 3, would show.
        f->SetGain(1);
        EXPECT_EQ(f->LoadFromFile(path, true), 0) << edit.first.constData();
        EXPECT_TRUE(f->LastLoadedCRCIsError());
        // A refused file leaves no version behind; the text falls back to zeros.
        EXPECT_EQ(f->LastLoadedModuleVersionStr(), QStringLiteral("0.0.0"));
        EXPECT_EQ(f->Gain(), 1);
    }
}

TEST(ThresholdCurveDescriptor, EncodedFileHidesDataAndLoadsEqual)
{
    QTemporaryDir dir;
    TThCDPtr d = ThCDFilled();
    const QString path = dir.filePath(QStringLiteral("enc.ths"));
    ASSERT_EQ(d->SaveToFile(path, 0, false, true), 4);
    const QByteArray bytes = ThCDRead(path);
    // The element name would stand in a plain file. Packed, it lies inside the base64 text, whose
    // lines end with CR LF.
    EXPECT_FALSE(bytes.contains("ThCDSettingsData"));
    EXPECT_TRUE(bytes.contains("\r\n"));
    TThCDPtr e = ThCDNew();
    // No argument says that the file is packed; the loader finds out from the file itself. The
    // checksum is checked here too.
    EXPECT_EQ(e->LoadFromFile(path, true), 4);
    ThCDExpectEqual(*d, *e);
    // None written, one accepted.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // The byte order mark is put in front after saving and the checksum still holds, so the mark
    // is not part of what it covers.
    ThCDWrite(path, "\xEF\xBB\xBF" + bytes);
    EXPECT_EQ(ThCDNew()->LoadFromFile(path, true), 4);
}

TEST(ThresholdCurveDescriptor, Base64LinesMatchTheStandardEncoder)
{
    const QByteArray data = "<THCDSRoot><ThresholdCurveDescriptorSettings DataCount=\"1\"><ThCDSettingsData "
                            "Gain=\"2\"/></ThresholdCurveDescriptorSettings></THCDSRoot>";
    // base64.encodebytes of the same bytes, its line breaks as CR LF between lines.
    const QByteArray expected = "PFRIQ0RTUm9vdD48VGhyZXNob2xkQ3VydmVEZXNjcmlwdG9yU2V0dGluZ3MgRGF0YUNvdW50PSIx\r\n"
                                "Ij48VGhDRFNldHRpbmdzRGF0YSBHYWluPSIyIi8+PC9UaHJlc2hvbGRDdXJ2ZURlc2NyaXB0b3JT\r\n"
                                "ZXR0aW5ncz48L1RIQ0RTUm9vdD4=";
    // Each full line holds 57 bytes as 76 characters, and no line break follows the last one.
    EXPECT_EQ(EchoBase64Lines(data), expected);

    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("THCDSRoot");
    node.append_child("Bad").text().set("x");
    // The node now has a child and a text that is no base64. Decoding must report false before it
    // replaces anything, so the child is still there.
    node.text().set("!!not base64!!");
    EXPECT_FALSE(DecodeXmlNodeItems(node));
    EXPECT_TRUE(node.child("Bad"));
}

TEST(ThresholdCurveDescriptor, RefusedFilesChangeNothing)
{
    QTemporaryDir dir;
    TThCDPtr d = ThCDFilled();
    const QString path = dir.filePath(QStringLiteral("a.ths"));
    ASSERT_EQ(d->SaveToFile(path, 0, false, false), 4);
    const QByteArray good = ThCDRead(path);

    // Existing file, overwrite off: untouched.
    TThCDPtr other = ThCDNew();
    // The descriptor saved here is a new one with other values, so a file overwritten by mistake
    // would differ from the bytes kept in good.
    EXPECT_EQ(other->SaveToFile(path, 0, false, false), 0);
    EXPECT_EQ(ThCDRead(path), good);
    // A target below a regular file.
    EXPECT_EQ(d->SaveToFile(path + QStringLiteral("/x.ths"), 0, true, false), 0);

    // "DataCount" 0 without data.
    QByteArray empty = good;
    const qsizetype from = empty.indexOf("<ThresholdCurveDescriptorSettings");
    // 35 is the length of the closing tag, so the whole element goes, both tags included. The
    // search for its start does not hit the closing tag, as that has a slash after the bracket.
    const qsizetype to = empty.indexOf("</ThresholdCurveDescriptorSettings>") + 35;
    empty.replace(from, to - from, "<ThresholdCurveDescriptorSettings DataCount=\"0\" />");
    ThCDWrite(path, empty);
    TThCDPtr e = ThCDFilled();
    EXPECT_EQ(e->LoadFromFile(path, false), 0);
    ThCDExpectEqual(*d, *e);

    // A value that is no number.
    QByteArray bad = good;
    ASSERT_TRUE(bad.contains("GainMultipliers1=\"0\""));
    bad.replace("GainMultipliers1=\"0\"", "GainMultipliers1=\"zz\"");
    ThCDWrite(path, bad);
    TThCDPtr fresh = ThCDNew();
    // The load goes into a new descriptor and is compared with another new one, so a set read
    // before the bad value was met would show as a difference from the defaults.
    EXPECT_EQ(fresh->LoadFromFile(path, false), 0);
    ThCDExpectEqual(*ThCDNew(), *fresh);

    // Cut anywhere before the last '>'.
    const qsizetype last = good.lastIndexOf('>');
    TThCDPtr t = ThCDNew();
    // The same descriptor takes each of the cut files, beginning with an empty one. A value left
    // behind by one of them would still be there in the comparison after the loop.
    for (qsizetype cut = 0; cut < last; ++cut) {
        QBuffer buffer;
        buffer.setData(good.left(cut));
        buffer.open(QIODevice::ReadOnly);
        ASSERT_EQ(t->LoadFromStream(&buffer, false, true), 0) << cut;
    }
    ThCDExpectEqual(*ThCDNew(), *t);
}

TEST(ThresholdCurveDescriptor, AFileSavedLoadedAndSavedAgainIsTheSameButItsTimeAndChecksum)
{
    for (const bool encoded : {false, true}) {
        SCOPED_TRACE(encoded ? "packed" : "plain");
        QTemporaryDir dir;
        TThCDPtr d = ThCDFilled();
        QStringList saved;
        for (int i = 0; i < 3; ++i) {
            const QString path = dir.filePath(QStringLiteral("%1.ths").arg(i));
            ASSERT_EQ(d->SaveToFile(path, SetTypeBit(tSType_UserSet), false, encoded), 1);
            // The descriptor takes its own file back before the next save, so a value that shifts
            // a little per round trip would add up over the three passes. Each pass has a new file
            // name, which is why overwriting can stay off.
            ASSERT_EQ(d->LoadFromFile(path, true), 1);
            saved << ThCDWithoutTimeAndChecksum(ThCDRead(path));
        }
        // This holds for the packed form too, so the creation time and the checksum can be removed
        // there without unpacking the data.
        EXPECT_EQ(saved[1], saved[0]);
        EXPECT_EQ(saved[2], saved[0]);
    }
}

// Each damage a threshold settings file can come with is refused with its reason, the
// descriptor as it was; so is a value the file cannot mean.
TEST(ThresholdCurveDescriptor, ARefusedFileSaysWhyAndChangesNothing)
{
    QTemporaryDir dir;
    TThCDPtr d = ThCDFilled();
    const QString path = dir.filePath(QStringLiteral("a.ths"));
    ASSERT_EQ(d->SaveToFile(path, SetTypeBit(tSType_UserSet), false, true), 1);
    const QByteArray packed = ThCDRead(path);
    // Overwriting is on because the packed file already stands under this name; its bytes were
    // read before.
    ASSERT_EQ(d->SaveToFile(path, SetTypeBit(tSType_UserSet), true, false), 1);
    const QByteArray plain = ThCDRead(path);

    QByteArray flipped = packed; // three bytes of the packed data with their top bit flipped
    // The root tag is 11 characters long, so an offset of 40 lies well inside the packed text. A
    // byte with its top bit flipped is no ASCII character any more and so cannot belong to base64.
    const qsizetype data = flipped.indexOf("<THCDSRoot>") + 40;
    for (qsizetype at : {data, data + 77, data + 300})
        flipped[at] = char(flipped[at] ^ 0x80);
    QByteArray nul = plain;
    // Three characters in, the NUL falls inside the tag name itself.
    nul.insert(plain.indexOf("<Header>") + 3, '\0');
    QByteArray random(50 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(165);
    // The fixed seed gives the same bytes on each run. fillRange counts in 32-bit words, and the
    // size divides by 4, so no byte stays uninitialised.
    generator.fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const QByteArray otherKind = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VMT_Settings_File><Header>"
                                 "<Title>VMT (Linarisation table)</Title></Header><VMT_Data/></VMT_Settings_File>";
    // The check that the text is there keeps an edit from matching nothing and leaving a good
    // file. The replacement covers each place where the text occurs.
    const auto edited = [&](const char *from, const char *to) {
        EXPECT_TRUE(plain.contains(from)) << from;
        return QByteArray(plain).replace(from, to);
    };
    // 2,000,000,000 still fits a signed 32-bit number, so it reads as a count and is refused for
    // not matching the three items of the list, before the distance is named.
    const QByteArray manyRecords =
        QByteArray(plain).replace("RecordNumber=\"3\"", "RecordNumber=\"2000000000\"").replace("DistValue=\"0\"", "DistValue=\"1e300\"");
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Reason;
    } cases[] = {
        {"empty", QByteArray(), "The file is empty."},
        {"cut", packed.left(packed.size() / 2), "The file is damaged: "},
        {"bit flips", flipped, "The packed data of the file do not unpack: the file is damaged."},
        {"a NUL", nul, "The file is damaged: "},
        {"another kind of file", otherKind, "The file is no threshold settings file."},
        {"50 MB of random bytes", random, "The file is damaged: "},
        {"a record number of 2,000,000,000 and a distance of 1e300", manyRecords,
         "where its RecordNumber says 2000000000"},
        {"an ADC value of -999999", edited("ADCValue=\"103\"", "ADCValue=\"-999999\""),
         "the value ADCValue=\"-999999\" does not read: <Item ID=\"1\""},
        {"an ADC value above its limit", edited("ADCValue=\"103\"", "ADCValue=\"5000\""),
         "the value ADCValue=\"5000\" lies outside the item's limits: <Item ID=\"1\""},
        {"a limit that is no number", edited("Max_ADC_Value=\"4095\"", "Max_ADC_Value=\"lots\""),
         "the value Max_ADC_Value=\"lots\" does not read"},
        {"a set value that is no number", edited("GainMultipliers3=\"6.5\"", "GainMultipliers3=\"x\""),
         "UserSettingsSet: the value GainMultipliers3=\"x\" does not read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ThCDWrite(path, c.Bytes);
        TThCDPtr t = ThCDFilled();
        EXPECT_EQ(t->LoadFromFile(path, false), 0);
        // The target was filled just as d was, so being equal to d means that the load changed
        // none of the compared values.
        ThCDExpectEqual(*d, *t);
        // The reasons in the table are parts of the message, so text around them may change
        // without breaking the test.
        EXPECT_TRUE(t->LastLoadError().contains(QString::fromUtf8(c.Reason))) << t->LastLoadError().toStdString();
    }
    // The file as saved loads, and nothing is left to tell.
    ThCDWrite(path, packed);
    TThCDPtr t = ThCDNew();
    EXPECT_EQ(t->LoadFromFile(path, false), 1);
    EXPECT_TRUE(t->LastLoadError().isEmpty());
}

// A file whose descriptor is not valid holds sets nobody read (a save before the device's
// were read): it is refused with that reason and the descriptor keeps what it held.
TEST(ThresholdCurveDescriptor, AFileOfSetsNotValidIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("not-valid.ths"));
    TThCDPtr saved = ThCDFilled();
    saved->SetValid(false);
    // Saving does not ask for the valid mark and writes all four sets; the refusal comes on
    // loading.
    ASSERT_EQ(saved->SaveToFile(path, 0, false, false), 4);

    TThCDPtr d = ThCDFilled();
    // A gain of 3 differs from the 2 in the file, so a descriptor that took the file's value would
    // not match before.
    d->SetGain(3);
    TThCDPtr before = ThCDFilled();
    before->SetGain(3);
    EXPECT_EQ(d->LoadFromFile(path, true), 0);
    EXPECT_TRUE(d->LastLoadError().contains(QLatin1String("not valid"))) << d->LastLoadError().toStdString();
    EXPECT_TRUE(d->Valid());
    ThCDExpectEqual(*before, *d);
}

// Every value a threshold settings file brings is checked against what its item may hold
// (the item's own limits as the program has them, and the range the device takes), with
// the checksum checked or not: a file with a value the device could not take is refused
// with the element and value named, and the descriptor keeps what it held. So is a set
// count that is not the sets the file holds.
TEST(ThresholdCurveDescriptor, AFileValueOutsideWhatTheItemMayHoldIsRefusedWithItsElementChecksumOrNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ths"));
    // Builds a filled descriptor that also knows what a device takes: distances from -10 to 250 m,
    // AD values up to 4095 and multipliers above 0 up to 30. The file is saved from one and loaded
    // into others of the same make.
    const auto deviceLike = [] {
        TThCDPtr d = ThCDFilled();
        TThresholdValueRanges ranges;
        ranges.DistMinMetres = -10.0;
        ranges.DistMaxMetres = 250.0;
        ranges.MaxAD = 4095;
        ranges.MultiplierAcceptable = [](int, double m) { return m > 0.0 && m <= 30.0; };
        d->SetValueRanges(ranges);
        return d;
    };
    TThCDPtr d = deviceLike();
    ASSERT_EQ(d->SaveToFile(path, SetTypeBit(tSType_UserSet), false, false), 1);
    const QByteArray plain = ThCDRead(path);
    const auto edited = [&](const char *from, const char *to) {
        EXPECT_TRUE(plain.contains(from)) << from;
        return QByteArray(plain).replace(from, to);
    };
    // The mid point (TSItemID 2) of the user set's main list, as the file has it.
    const qsizetype mid = plain.indexOf("TSItemID=\"2\"");
    ASSERT_GT(mid, 0);
    // The search starts at the mid point's number and replaces one match, so the same attribute in
    // the other items stays as it was. The reasons below can therefore name this item.
    const auto midPoint = [&](const char *from, const char *to) {
        QByteArray bytes = plain;
        const qsizetype at = bytes.indexOf(from, mid);
        EXPECT_GT(at, 0) << from;
        return bytes.replace(at, qsizetype(qstrlen(from)), to);
    };
    // Two messages differ by who sets the limit: the device's range, or the item's own limits. The
    // case with Max_ADC_ValueCheckOn false shows that a file cannot lift the item's limit by
    // switching its own off. Values are printed from the number read, so 1e300 appears as 1e+300,
    // and an edit that hits several items is reported for the first.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Reason;
    } cases[] = {
        {"a distance of 1e300", midPoint("DistValue=\"0\"", "DistValue=\"1e300\""),
         "The value DistValue=\"1e+300\" of UserSettingsSet > MainThresholdSettings > <Item TSItemID=\"2\"> lies "
         "outside what the device takes (-10 to 250 m)."},
        {"a distance of 250.01 m", midPoint("DistValue=\"0\"", "DistValue=\"250.01\""),
         "DistValue=\"250.01\" of UserSettingsSet > MainThresholdSettings > <Item TSItemID=\"2\">"},
        {"a mask width of -11 m", edited("DistWidthValue=\"0\"", "DistWidthValue=\"-11\""),
         "DistWidthValue=\"-11\" of UserSettingsSet > MainThresholdSettings > <Item TSItemID=\"1\">"},
        {"a device AD value of 5000", midPoint("DevADCValue=\"0\"", "DevADCValue=\"5000\""),
         "The value DevADCValue=\"5000\" of UserSettingsSet > MainThresholdSettings > <Item TSItemID=\"2\"> lies "
         "outside what the device takes (0 to 4095)."},
        {"an AD value above the item's own limit, the file's limit switched off",
         midPoint("ADCValue=\"103\"", "ADCValue=\"5000\"").replace("Max_ADC_ValueCheckOn=\"true\"",
                                                                    "Max_ADC_ValueCheckOn=\"false\""),
         "The value ADCValue=\"5000\" of UserSettingsSet > MainThresholdSettings > <Item TSItemID=\"2\"> lies "
         "outside the item's limits 0 to 4095."},
        {"an amplitude of 1e300", midPoint("AmplValue=\"0\"", "AmplValue=\"1e300\""), "AmplValue=\"1e+300\""},
        {"a gain multiplier of 1e300", edited("GainMultipliers3=\"6.5\"", "GainMultipliers3=\"1e300\""),
         "The value GainMultipliers3=\"1e+300\" of UserSettingsSet lies outside what the device takes as gain "
         "multiplier 3."},
        {"a threshold offset of 1e300", edited("ThresholdOffset=\"1.25\"", "ThresholdOffset=\"1e300\""),
         "ThresholdOffset=\"1e+300\" of ThCDSettingsData"},
        {"an automatic width of -1e300", edited("Aut_width_abs=\"1.5\"", "Aut_width_abs=\"-1e300\""),
         "Aut_width_abs=\"-1e+300\" of UserSettingsSet"},
        {"a set count of 2147483647", edited("DataCount=\"1\"", "DataCount=\"2147483647\""),
         "The value DataCount=\"2147483647\" of ThresholdCurveDescriptorSettings does not match the 1 sets the "
         "file holds."},
        {"a set count of -1", edited("DataCount=\"1\"", "DataCount=\"-1\""), "DataCount=\"-1\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ThCDWrite(path, c.Bytes);
        TThCDPtr t = deviceLike();
        EXPECT_EQ(t->LoadFromFile(path, false), 0);
        ThCDExpectEqual(*d, *t);
        // ThCDExpectEqual does not look at this distance, which several cases edit, so it is
        // checked here against the 0 that ThCDFilled leaves.
        EXPECT_EQ(t->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->DistValue(), 0.0);
        EXPECT_TRUE(t->LastLoadError().contains(QString::fromUtf8(c.Reason))) << t->LastLoadError().toStdString();
    }
    // A file the program itself wrote, with a whole checksum, is checked as well.
    TThCDPtr far = deviceLike();
    // The setter takes the value, as the item's upper distance limit is off. That gives a file
    // with a matching checksum and a value out of range, so the refusal below cannot come from the
    // checksum.
    far->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->SetDistValue(1e300);
    ASSERT_EQ(far->SaveToFile(path, SetTypeBit(tSType_UserSet), true, true), 1);
    TThCDPtr t = deviceLike();
    EXPECT_EQ(t->LoadFromFile(path, true), 0);
    EXPECT_FALSE(t->LastLoadedCRCIsError());
    EXPECT_TRUE(t->LastLoadError().contains(QLatin1String("DistValue=\"1e+300\""))) << t->LastLoadError().toStdString();
    ThCDExpectEqual(*d, *t);
    // Values at the ends of what the device takes load.
    ThCDWrite(path, midPoint("DistValue=\"0\"", "DistValue=\"250\""));
    // The end of the range belongs to it: 250 loads where 250.01 was refused. The descriptor that
    // refused the file before takes this one, and its error text from then does not stand in the
    // way.
    EXPECT_EQ(t->LoadFromFile(path, false), 1) << t->LastLoadError().toStdString();
    EXPECT_EQ(t->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->DistValue(), 250.0);
}

// A file's distances in another unit than metres are checked in metres against what the
// device takes: a file in millimetres, centimetres or feet within -10 to 250 m loads, one
// beyond is refused.
TEST(ThresholdCurveDescriptor, DistancesInAnotherUnitAreCheckedInMetres)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.ths"));
    const auto deviceLike = [] {
        TThCDPtr d = ThCDFilled();
        TThresholdValueRanges ranges;
        ranges.DistMinMetres = -10.0;
        ranges.DistMaxMetres = 250.0;
        ranges.MaxAD = 4095;
        d->SetValueRanges(ranges);
        return d;
    };
    // The factors are 1000 for mm, 100 for cm and 0.3048 m per foot. So 250010 mm is 250.01 m and
    // just too far, 830 ft is 252.98 m, and -33 ft is -10.06 m, just below -10. Compared without
    // conversion, even 5000 mm would fail.
    const struct
    {
        const char *Name;
        uint8_t Unit;
        double Distance;
        bool Loads;
    } cases[] = {
        {"5000 mm", 49, 5000.0, true},          {"250000 mm", 49, 250000.0, true},
        {"250010 mm", 49, 250010.0, false},     {"-10000 mm", 49, -10000.0, true},
        {"-10010 mm", 49, -10010.0, false},     {"24000 cm", 48, 24000.0, true},
        {"25100 cm", 48, 25100.0, false},       {"800 ft (243.84 m)", 44, 800.0, true},
        {"830 ft (252.98 m)", 44, 830.0, false}, {"-32 ft (-9.75 m)", 44, -32.0, true},
        {"-33 ft (-10.06 m)", 44, -33.0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TThCDPtr written = deviceLike();
        written->SetDistanceUnitCode(c.Unit);
        TThresholdSettingsItems *main = written->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems();
        // Each item has a unit code of its own beside the descriptor's, so both are set to match
        // the distance written next.
        for (int32_t i = 0; i < main->Count(); ++i)
            main->GetItem(i)->SetDistValueUnitCode(c.Unit);
        main->GetItem(1)->SetDistValue(c.Distance);
        ASSERT_EQ(written->SaveToFile(path, SetTypeBit(tSType_UserSet), true, false), 1);
        TThCDPtr t = deviceLike();
        EXPECT_EQ(t->LoadFromFile(path, true), c.Loads ? 1 : 0) << t->LastLoadError().toStdString();
        const TThresholdSettingsItem *mid = t->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1);
        // The distance comes back in the file's unit, not converted to metres: 800 ft reads as
        // 800. A refused file leaves the 0 from ThCDFilled.
        EXPECT_EQ(mid->DistValue(), c.Loads ? c.Distance : 0.0);
        if (!c.Loads)
            EXPECT_TRUE(t->LastLoadError().contains(QLatin1String("lies outside what the device takes (-10 to 250 m)")))
                << t->LastLoadError().toStdString();
    }
}

// Where the values the device reports of itself stay the device's, a file loads only once
// they were read: a descriptor never read has none to keep, and refuses the file saying so.
TEST(ThresholdCurveDescriptor, WhereTheDevicesOwnValuesStayAFileLoadsOnlyOnceTheyWereRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ths"));
    TThCDPtr source = ThCDFilled();
    // These two stand for values the device reports of itself. The file gets 7 and 300 and the
    // reading descriptor below holds 3 and 200, so the result shows whose values were kept.
    source->SetFix(7);
    source->UserSettingsSet()->SetAut_height_abs(300);
    ASSERT_EQ(source->SaveToFile(path, SetTypeBit(tSType_UserSet), false, false), 1);
    TThresholdValueRanges ranges;
    ranges.DeviceReportedValuesStay = true;
    // A new descriptor is not valid, which is how the loader knows that nothing was read yet. Its
    // ADC value must stay 0 and not become the file's 103.
    TThCDPtr unread = ThCDNew();
    unread->SetValueRanges(ranges);
    EXPECT_EQ(unread->LoadFromFile(path, true), 0);
    EXPECT_TRUE(unread->LastLoadError().contains(QLatin1String("have not been read")))
        << unread->LastLoadError().toStdString();
    EXPECT_EQ(unread->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->ADCValue(), 0);
    TThCDPtr read = ThCDNew();
    read->SetValueRanges(ranges);
    // The valid mark stands for a finished read and lets the file in.
    read->SetValid(true);
    read->SetFix(3);
    read->UserSettingsSet()->SetAut_height_abs(200);
    ASSERT_EQ(read->LoadFromFile(path, true), 1) << read->LastLoadError().toStdString();
    // The file's own settings arrive, here the 103, while Fix and the automatic height stay at
    // what the descriptor held before the load.
    EXPECT_EQ(read->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1)->ADCValue(), 103);
    EXPECT_EQ(read->Fix(), 3);
    EXPECT_EQ(read->UserSettingsSet()->Aut_height_abs(), 200);
}
