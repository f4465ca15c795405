/*
 * Tests how parameters travel to and from XML by three routes: the full list (SaveToStream,
 * LoadFromStream and the file forms), the value node that GetParameterValuesInXmlNode fills and
 * LoadParameterValuesFromXmlNode applies, and the one-line text of SaveParametersToXML_STR and
 * LoadParametersFromXML_STR. The routes treat bad input differently: a list load reports single
 * faults and goes on, a value node is applied whole or not at all, and value text that is not
 * well-formed raises. Numbers in the XML use a decimal comma.
 */
#include "Exceptions.h"
#include "ParameterHolder.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// Puts Items into an otherwise complete list. Record_Number is a fixed 99 that matches none of the
// tests, so a load that returns 2 or 9 shows that the items themselves are counted and that this
// field is not held against them.
QByteArray ListDocument(const QByteArray &Items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Verimo_Parameter_Settings_Data_Block>\n"
           "  <Version>2.0.0.0</Version>\n"
           "  <Creation Date=\"2021.09.21\" Time=\"10:00:00\"/>\n"
           "  <DeviceDatas><FactoryInfo FactoryID=\"151\" FactoryName=\"OSTRAND\"/>"
           "<TypeInfo TypeID=\"5\" TypeName=\"X\"/></DeviceDatas>\n"
           "  <Record_Number>99</Record_Number>\n"
           "  <Parameters_Data>\n" +
           Items + "  </Parameters_Data>\n</Verimo_Parameter_Settings_Data_Block>\n";
}

// setData() has to come before open(), because QBuffer ignores new data while it is open. The
// return value is the number of items read, which can be more than the number of parameters held.
int32_t Load(TParameterHolder &Holder, const QByteArray &Document)
{
    QBuffer buffer;
    buffer.setData(Document);
    buffer.open(QIODevice::ReadOnly);
    return Holder.LoadFromStream(&buffer);
}

// Returns the bytes written, and puts the count into Written when the caller passes a pointer. A
// holder with no parameters gives an empty array.
QByteArray Save(const TParameterHolder &Holder, int32_t *Written = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int32_t n = Holder.SaveToStream(&buffer);
    if (Written)
        *Written = n;
    return buffer.data();
}

bool MessagesMention(const TParameterHolder &Holder, const QString &Text)
{
    for (const QString &m : Holder.LastLoadMessages())
        if (m.contains(Text))
            return true;
    return false;
}

// A holder with two parameters, to see that failed loads leave it alone.
void FillTwo(TParameterHolder &Holder)
{
    Holder.Parameters()->AddUsed()->SetParameterNumberID(1);
    Holder.Parameters()->AddUsed()->SetParameterNumberID(2);
}

} // namespace

// Parameters of different kinds go through a save and a load into a second holder. A field missing
// from the comparing loop could be lost on the way unnoticed, so new saved fields belong there
// too.
TEST(ParameterList, SavedCollectionLoadsBackTheSame)
{
    TParameterHolder holder;
    TParameterItems *ps = holder.Parameters();

    TParameterItem *p = ps->AddUsed();
    p->SetParameterNumberID(4);
    p->SetName(QStringLiteral("Maximum measuring distance"));
    p->SetDescription(QStringLiteral("Tank \"A\" & <B>"));
    p->SetParamGroup(pt_Normal);
    p->SetMaxValue(60);
    p->SetMaxValueCheck(true);
    p->SetMinValue(-2.5f);
    p->SetDefaultValue(3.8f);
    p->SetValue(12.25f);
    p->SetValueDecimalNum(2);
    p->SetValueUnitDim(QStringLiteral("m"));
    p->SetValueUnitDimCode(45);
    p->SetSecurityLevel(72);
    p->SetLastChangedExcludedOn(true);

    p = ps->AddUsed();
    p->SetParameterNumberID(39);
    p->SetValueType(t_pvalue_integer);
    p->SetDefaultValue(4223);
    p->SetValue(65535.7f);
    p->SetParamGroup(pt_Info);
    p->SetSecurityLevel(143);
    p->SetValueUnitDimVisible(false);

    p = ps->Add(); // not used
    p->SetParameterNumberID(510);
    p->SetValueType(t_pvalue_string);
    p->SetValueInStrMaxLength(4);
    p->SetDefaultValueInStr(QStringLiteral("unit"));
    p->SetValueInStr(QStringLiteral("mm3"));
    p->SetParamGroup(pt_Hidden);

    p = ps->AddUsed();
    p->SetParameterNumberID(98);
    p->SetValueInStr(QStringLiteral("ignored")); // a number parameter takes no text
    // Switches the parameter to t_pvalue_string4 without a SetValueType() call. XML 1.0 cannot
    // hold control character 1 as it is, so this value also shows that writer and reader agree on
    // how to carry it.
    p->SetValueAsString4Text(QStringLiteral("HW\x01Z"));
    p->SetParamGroup(pt_Szimulacios);

    int32_t written = 0;
    // All four are written, the unused P510 included; the value routes further down leave unused
    // parameters out.
    const QByteArray document = Save(holder, &written);
    EXPECT_EQ(written, 4);
    // The list's number form: single precision widened, 15 digits, "," decimals.
    EXPECT_TRUE(document.contains("DefaultValue=\"3,79999995231628\"")) << document.constData();
    EXPECT_TRUE(document.contains("Value=\"65535\""));
    EXPECT_TRUE(document.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(document.contains("<Record_Number>4</Record_Number>"));
    EXPECT_FALSE(document.contains("DeviceDatas"));

    TParameterHolder loaded;
    EXPECT_EQ(Load(loaded, document), 4);
    EXPECT_TRUE(loaded.LastLoadMessages().isEmpty()) << loaded.LastLoadMessages().join('\n').toStdString();
    ASSERT_EQ(loaded.Parameters()->Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const TParameterItem *a = ps->Items(i);
        const TParameterItem *b = loaded.Parameters()->Items(i);
        SCOPED_TRACE(a->NumStr().toStdString());
        EXPECT_EQ(b->ParameterNumberID(), a->ParameterNumberID());
        EXPECT_EQ(b->Used(), a->Used());
        EXPECT_EQ(b->Name(), a->Name());
        EXPECT_EQ(b->Description(), a->Description());
        EXPECT_EQ(b->ValueType(), a->ValueType());
        EXPECT_EQ(b->ParamGroup(), a->ParamGroup());
        EXPECT_EQ(b->MaxValue(), a->MaxValue());
        EXPECT_EQ(b->MaxValueCheck(), a->MaxValueCheck());
        EXPECT_EQ(b->MinValue(), a->MinValue());
        EXPECT_EQ(b->MinValueCheck(), a->MinValueCheck());
        EXPECT_EQ(b->DefaultValue(), a->DefaultValue());
        EXPECT_EQ(b->ValueUnitDim(), a->ValueUnitDim());
        EXPECT_EQ(b->ValueUnitDimCode(), a->ValueUnitDimCode());
        EXPECT_EQ(b->ValueUnitDimVisible(), a->ValueUnitDimVisible());
        EXPECT_EQ(b->ValueDecimalNum(), a->ValueDecimalNum());
        EXPECT_EQ(b->SecurityLevel(), a->SecurityLevel());
        EXPECT_EQ(b->ReadOnlyParameter(), a->ReadOnlyParameter());
        EXPECT_EQ(b->LastChangedExcludedOn(), a->LastChangedExcludedOn());
        EXPECT_EQ(b->ValueInStrMaxLength(), a->ValueInStrMaxLength());
        // Loaded values are the new base, so nothing counts as changed after a load.
        EXPECT_EQ(b->ValueChanged(), false);
        EXPECT_EQ(b->LastValue(), b->Value());
    }
    EXPECT_EQ(loaded.Parameters()->Items(0)->Value(), 12.25f);
    EXPECT_EQ(loaded.Parameters()->Items(1)->Value(), 65535.0f);
    EXPECT_EQ(loaded.Parameters()->Items(2)->DefaultValueInStr(), "unit");
    EXPECT_EQ(loaded.Parameters()->Items(2)->ValueInStr(), "mm3");
    EXPECT_EQ(loaded.Parameters()->Items(3)->ValueInStr(), QStringLiteral("HW\x01Z"));
    EXPECT_EQ(loaded.Parameters()->Items(3)->ValueType(), t_pvalue_string4);
}

TEST(ParameterList, FractionsAreReadWithTheListsSeparator)
{
    TParameterHolder holder;
    // P8 has 3,5 below its MinValue of 3,8 but no MinValueCheck, so the value is taken.
    EXPECT_EQ(Load(holder, ListDocument(R"(<Item ID="8" Type="0" Value="3,5" MaxValue="22" MinValue="3,8"/>
<Item ID="9" Type="0" Value="3.5"/>
)")),
              2);
    EXPECT_EQ(holder.Parameters()->Items(0)->Value(), 3.5f);
    EXPECT_EQ(holder.Parameters()->Items(0)->MinValue(), 3.8f);
    // A point is not accepted as the separator. Only the attribute is dropped: the item still
    // counts, its value stays 0 and a message names it.
    EXPECT_EQ(holder.Parameters()->Items(1)->Value(), 0.0f);
    EXPECT_TRUE(MessagesMention(holder, QStringLiteral("P9: attribute \"Value\" has the unreadable value \"3.5\"")));
}

TEST(ParameterList, AnEmptyTextValueIsAnEmptyText)
{
    TParameterHolder holder;
    EXPECT_EQ(Load(holder, ListDocument(R"(<Item ID="75" Type="3" Value="" MaxStrLength="11" Decimal="3"/>
<Item ID="77" Type="3" Value="V1.0" MaxStrLength="11"/>
)")),
              2);
    // QString compares null and empty as equal, so this does not tell the two apart. It does show
    // that an empty Value is not turned into a zero with the three decimals asked for.
    EXPECT_EQ(holder.Parameters()->Items(0)->ValueInStr(), QString());
    EXPECT_EQ(holder.Parameters()->Items(1)->ValueInStr(), QStringLiteral("V1.0"));
}

TEST(ParameterList, ReaderAppliesTheListOrderAndTheInformationRule)
{
    TParameterHolder holder;
    const QByteArray items = R"(
<Item ID="1" Used="true" Name="Too big" Type="0" MaxValue="10" MaxValueCheck="true" Value="20" DefaultValue="5"/>
<Item ID="2" Used="true" Group="Information" SLCode="0" Type="1" Value="17,9"/>
<Item ID="3" Used="true" Group="information" SLCode="0"/>
<Item ID="4" Group="2" SLCode="204"/>
<Item ID="5" Type="1" DefaultValue="7" Decimal="1" Value="3"/>
<Item ID="6" Type="0" Value="1,25" Decimal="1"/>
<Item ID="7" Used="false" ExceptTimeStampON="yes"/>
<Item ID="8" ExceptTimeStampON="true" DigitSegmentedType="7" Type="1"/>
<Comment/>
<Item Name="no number"/>
<Item ID="x" Name="bad number"/>
)";
    // P1 to P8 make eight and the item without an ID is the ninth. Comment and the item with ID x
    // are passed over, each with a message.
    EXPECT_EQ(Load(holder, ListDocument(items)), 9);
    TParameterItems *ps = holder.Parameters();
    ASSERT_EQ(ps->Count(), 9);

    // 20 is above the checked maximum of 10. The parameter takes neither the limit nor its
    // DefaultValue of 5 but keeps the 0 it was created with.
    EXPECT_EQ(ps->GetItemByPID(1)->Value(), 0.0f);
    EXPECT_FALSE(ps->GetItemByPID(1)->ValueChanged());
    EXPECT_TRUE(MessagesMention(holder, QStringLiteral("P1: the value 20 is outside the limits")));

    // P2 has SLCode 0, so it is the group that makes it read-only. "Information" and the number 2
    // both give pt_Info, while "information" in lower case is not recognised and gives
    // pt_NotDefined.
    EXPECT_EQ(ps->GetItemByPID(2)->ParamGroup(), pt_Info);
    EXPECT_TRUE(ps->GetItemByPID(2)->ReadOnlyParameter());
    EXPECT_EQ(ps->GetItemByPID(2)->Value(), 17.0f);
    EXPECT_EQ(ps->GetItemByPID(3)->ParamGroup(), pt_NotDefined);
    EXPECT_FALSE(ps->GetItemByPID(3)->ReadOnlyParameter());
    EXPECT_EQ(ps->GetItemByPID(4)->ParamGroup(), pt_Info);
    EXPECT_TRUE(ps->GetItemByPID(4)->ReadOnlyParameter());
    EXPECT_FALSE(ps->GetItemByPID(4)->Used()); // "Used" missing: not used

    // "Decimal" comes after the value: texts keep the decimals in force before.
    EXPECT_EQ(ps->GetItemByPID(5)->DefaultValueInStr(), "0007");
    // The decimals end at 1, yet the text was made while 3 were in force, so 1.25 reads as 1.250
    // in the current locale's form.
    EXPECT_EQ(ps->GetItemByPID(6)->ValueDecimalNum(), 1);
    EXPECT_EQ(ps->GetItemByPID(6)->ValueInStr(), QLocale().toString(1.25, 'f', 3));

    EXPECT_FALSE(ps->GetItemByPID(7)->LastChangedExcludedOn());
    EXPECT_TRUE(ps->GetItemByPID(8)->LastChangedExcludedOn());
    // The digit type is read before the type: still a single then.
    EXPECT_EQ(ps->GetItemByPID(8)->DigitSegmentedType(), pdst_single_not_segmented);

    // The item without an ID is kept under -1 and sits at index 8, right after P8, since the
    // skipped Comment takes no place.
    EXPECT_EQ(ps->Items(8)->ParameterNumberID(), -1);
    EXPECT_EQ(ps->Items(8)->Name(), "no number");
    EXPECT_TRUE(MessagesMention(holder, QStringLiteral("\"Comment\"")));
    EXPECT_TRUE(MessagesMention(holder, QStringLiteral("\"x\" skipped")));
}

TEST(ParameterList, RepeatedNumberKeepsOneParameterWithTheLaterData)
{
    TParameterHolder holder;
    EXPECT_EQ(Load(holder, ListDocument(R"(<Item ID="5" Used="true" Name="first" Group="2" Type="0" Value="1" Unit="m"/>
<Item ID="6" Used="true" Name="six"/>
<Item ID="5" Used="true" Name="second" Value="2"/>
)")),
              3);
    ASSERT_EQ(holder.Parameters()->Count(), 2);
    // P5 keeps its first place before P6 but takes its data wholly from the later item: the unit
    // m, which that item does not give, is gone and not inherited.
    const TParameterItem *p = holder.Parameters()->Items(0);
    EXPECT_EQ(p->Name(), "second");
    EXPECT_EQ(p->Value(), 2.0f);
    EXPECT_TRUE(p->ValueUnitDim().isEmpty());
    // The earlier entry made an information parameter read-only; the later one is not.
    EXPECT_FALSE(p->ReadOnlyParameter());
    EXPECT_EQ(p->SecurityLevel(), 0);
    EXPECT_TRUE(MessagesMention(holder, QStringLiteral("P5 appears more than once")));
}

TEST(ParameterList, EmptyDataClearsButBrokenDocumentsChangeNothing)
{
    struct Case
    {
        const char *What;
        QByteArray Document;
        bool Clears;
        const char *Message;
    };
    // A well-formed list with no items is a valid empty list and clears. The first 200 bytes of
    // the truncated one end inside the FactoryInfo tag, and the binary one passes its length of 5
    // because its first byte is zero and would end a C string.
    const Case cases[] = {
        {"empty data", ListDocument(""), true, nullptr},
        {"not XML", QByteArray("this is not a list"), false, "not well-formed"},
        {"truncated", ListDocument("<Item ID=\"1\"/>").left(200), false, "not well-formed"},
        {"binary", QByteArray("\x00\xff\xfe<\x01", 5), false, "not well-formed"},
        {"empty", QByteArray(), false, "not well-formed"},
        {"wrong root", QByteArray("<Other><Parameters_Data><Item ID=\"1\"/></Parameters_Data></Other>"), false,
         "Verimo_Parameter_Settings_Data_Block"},
        {"no data", QByteArray("<Verimo_Parameter_Settings_Data_Block><Version>2.0.0.0</Version>"
                               "</Verimo_Parameter_Settings_Data_Block>"),
         false, "Parameters_Data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TParameterHolder holder;
        FillTwo(holder);
        // 0 is returned both for an empty list and for a refused document, so only the messages
        // and the parameters tell them apart.
        EXPECT_EQ(Load(holder, c.Document), 0);
        EXPECT_EQ(holder.Parameters()->Count(), c.Clears ? 0 : 2);
        if (c.Message)
            EXPECT_TRUE(MessagesMention(holder, QString::fromLatin1(c.Message)))
                << holder.LastLoadMessages().join('\n').toStdString();
        else
            EXPECT_TRUE(holder.LastLoadMessages().isEmpty());
    }
    TParameterHolder holder;
    // A null stream is answered with 0 by both methods, and an empty holder writes no bytes at
    // all, not even an empty list.
    EXPECT_EQ(holder.LoadFromStream(nullptr), 0);
    EXPECT_EQ(holder.SaveToStream(nullptr), 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(holder.SaveToStream(&buffer), 0);
    EXPECT_TRUE(buffer.data().isEmpty());
}

TEST(ParameterList, StreamThatRefusesTheDataRaises)
{
    TParameterHolder holder;
    // Without parameters SaveToStream would return 0 and write nothing, so there would be nothing
    // to refuse.
    FillTwo(holder);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A read-only QBuffer rejects write(), which has to surface as EFileError because 0 already
    // means that there was nothing to write.
    EXPECT_THROW(holder.SaveToStream(&readOnly), EFileError);
}

TEST(ParameterList, FilesAreReplacedWholeAndOnlyWhenAllowed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xml"));
    TParameterHolder holder;
    EXPECT_EQ(holder.SaveToFile(QString(), true), 0);
    EXPECT_EQ(holder.LoadFromFile(QString()), 0);
    EXPECT_EQ(holder.LoadFromFile(path), 0);

    ASSERT_TRUE(testutil::writeFile(path, "old"));
    EXPECT_EQ(holder.SaveToFile(path, true), 0); // nothing to write: the file stays
    EXPECT_EQ(testutil::readFile(path), "old");

    FillTwo(holder);
    // The second argument permits replacing an existing file. Without it the call returns 0 and
    // the old content stays.
    EXPECT_EQ(holder.SaveToFile(path, false), 0);
    EXPECT_EQ(testutil::readFile(path), "old");
    EXPECT_EQ(holder.SaveToFile(path, true), 2);

    TParameterHolder loaded;
    EXPECT_EQ(loaded.LoadFromFile(path), 2);
    EXPECT_EQ(loaded.Parameters()->Items(1)->ParameterNumberID(), 2);
}

TEST(ParameterList, ValueNodeCarriesVisibleUsedParametersOnly)
{
    TParameterHolder holder;
    TParameterItems *ps = holder.Parameters();
    struct Row
    {
        int32_t Id;
        bool Used;
        uint8_t SL;
        TParamItemBesorolasType Group;
    };
    // Level 17 sees a byte of 0 or one with bit 0; 0x0E and 72 lack it.
    const Row rows[] = {{1, true, 0, pt_Normal},  {2, true, 0x0E, pt_Info}, {3, true, 72, pt_Calibrate},
                        {4, false, 0, pt_Normal}, {5, true, 0, pt_Hidden},  {6, true, 0x8F, pt_Normal}};
    // Each row but the first and last fails one condition: P2 and P3 the level, P4 the use, P5 the
    // hidden group. 0x8F has bit 0 set, so P6 passes with P1.
    for (const Row &r : rows) {
        TParameterItem *p = r.Used ? ps->AddUsed() : ps->Add();
        p->SetParameterNumberID(r.Id);
        p->SetSecurityLevel(r.SL);
        p->SetParamGroup(r.Group);
        p->SetValue(float(r.Id) + 0.5f);
    }
    // Changing the type after 6.5 was stored cuts it to 6, which is why the node shows 6:1:6.
    ps->GetItemByPID(6)->SetValueType(t_pvalue_integer);

    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("Parameters");
    EXPECT_TRUE(holder.GetParameterValuesInXmlNode(node, UserSecurityLevel_Normal));
    // Record_Number gives the items written, 2, not the six parameters held.
    // LoadParameterValuesFromXmlNode refuses a node whose number does not match.
    EXPECT_EQ(node.attribute("Record_Number").as_int(), 2);
    QStringList written;
    for (pugi::xml_node item : node.children("Item"))
        written << QStringLiteral("%1:%2:%3")
                       .arg(QString::fromUtf8(item.attribute("ID").value()),
                            QString::fromUtf8(item.attribute("Type").value()),
                            QString::fromUtf8(item.attribute("Value").value()));
    EXPECT_EQ(written, QStringList({"1:0:1,5", "6:1:6"}));
    EXPECT_FALSE(holder.GetParameterValuesInXmlNode(pugi::xml_node(), 17));
}

TEST(ParameterList, ValueNodeAppliesAllOrNothing)
{
    TParameterHolder holder;
    TParameterItems *ps = holder.Parameters();
    for (int32_t id : {1, 2, 3}) {
        TParameterItem *p = ps->AddUsed();
        p->SetParameterNumberID(id);
        p->SetValue(float(id));
    }
    ps->GetItemByPID(3)->SetValueType(t_pvalue_string);
    ps->GetItemByPID(3)->SetValueInStr(QStringLiteral("before"));
    // Takes the present values as the base, so GetParamChangedNum() starts from 0 and later counts
    // only what a node leaves behind.
    ps->ValuesChangedOK();
    QStringList notes;
    TParameterHolderEventLinks link;
    link.SetOnBeginUpdate([&](QObject *) { notes << "begin"; });
    link.SetOnChanged([&](QObject *) { notes << "changed"; });
    link.SetOnEndUpdate([&](QObject *) { notes << "end"; });
    link.SetOnItemChanged([&](QObject *, int32_t, TParameterItem *) { notes << "item"; });
    // Registered only now, so the setup above leaves no notes.
    ps->RegisterLink(&link);

    auto apply = [&](const char *Xml, bool Create) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(Xml));
        return holder.LoadParameterValuesFromXmlNode(doc.first_child(), Create);
    };
    auto values = [&] {
        return QStringList({QString::number(ps->GetItemByPID(1)->Value()),
                            QString::number(ps->GetItemByPID(2)->Value()), ps->GetItemByPID(3)->ValueInStr()});
    };
    const QStringList before = values();

    // In turn: two items where 3 are announced, an unreadable value, a missing ID, a count that is
    // not a number, one item where 2 are announced, and a Type of 9. Several begin with a good
    // value for P1, and that 10 must not remain.
    const char *failing[] = {
        R"(<P Record_Number="3"><Item ID="1" Type="0" Value="10"/><Item ID="3" Type="3" Value="after"/></P>)",
        R"(<P Record_Number="2"><Item ID="1" Type="0" Value="10"/><Item ID="3" Type="0" Value="x"/></P>)",
        R"(<P Record_Number="2"><Item ID="1" Type="0" Value="10"/><Item Type="0" Value="1"/></P>)",
        R"(<P Record_Number="two"><Item ID="1" Type="0" Value="10"/></P>)",
        R"(<P Record_Number="2"><Item ID="3" Type="0" Value="10"/></P>)",
        R"(<P Record_Number="1"><Item ID="1" Type="9" Value="10"/></P>)",
    };
    for (const char *xml : failing) {
        SCOPED_TRACE(xml);
        notes.clear();
        EXPECT_FALSE(apply(xml, false));
        EXPECT_EQ(values(), before);
        EXPECT_EQ(ps->GetItemByPID(3)->ValueType(), t_pvalue_string);
        EXPECT_EQ(ps->GetParamChangedNum(), 0);
        // A refused node still sends a complete begin, changed, end sequence, so a listener that
        // pauses on begin is released again, but no single item is reported.
        EXPECT_EQ(notes, QStringList({"begin", "changed", "end"}));
    }
    // A refused node that was allowed to add parameters takes them out again.
    EXPECT_FALSE(apply(R"(<P Record_Number="3"><Item ID="8" Type="0" Value="1"/><Item ID="9" Type="1" Value="2"/></P>)",
                       true));
    EXPECT_EQ(ps->Count(), 3);
    EXPECT_EQ(ps->GetItemByPID(8), nullptr);
    EXPECT_EQ(values(), before);
    // Nor does one that names a parameter by a negative number, which no parameter has.
    EXPECT_FALSE(apply(R"(<P Record_Number="1"><Item ID="-2" Type="0" Value="1"/></P>)", true));
    EXPECT_EQ(ps->Count(), 3);

    // P2 is not named and keeps its 2; P7 does not exist yet and is created because the second
    // argument is true.
    EXPECT_TRUE(apply(R"(<P Record_Number="3"><Item ID="1" Type="0" Value="10,5"/>
        <Item ID="3" Type="3" Value="after"/><Item ID="7" Type="1" Value="4"/></P>)",
                      true));
    EXPECT_EQ(values(), QStringList({"10.5", "2", "after"}));
    ASSERT_NE(ps->GetItemByPID(7), nullptr);
    EXPECT_EQ(ps->GetItemByPID(7)->Value(), 4.0f);
    // Applied values also become the base, so they do not count as changed.
    EXPECT_EQ(ps->GetParamChangedNum(), 0);
    EXPECT_FALSE(holder.LoadParameterValuesFromXmlNode(pugi::xml_node(), false));

    // Parameter 2 holds an integer: a fraction is cut toward zero, never stored.
    ps->GetItemByPID(2)->SetValueType(t_pvalue_integer);
    // Rounding down would give -4, so a negative value shows that the fraction is really cut.
    EXPECT_TRUE(apply(R"(<P Record_Number="1"><Item ID="2" Type="1" Value="-3,75"/></P>)", false));
    EXPECT_EQ(ps->GetItemByPID(2)->Value(), -3.0f);
    // The text route cuts as well: 6,5 becomes 6. This text has no Record_Number and is read all
    // the same.
    EXPECT_EQ(ps->LoadParametersFromXML_STR(
                  QStringLiteral(R"(<Values><Parameters_Data><Item ID="2" Type="1" Value="6,5"/></Parameters_Data></Values>)"),
                  QStringLiteral("Values")),
              1);
    EXPECT_EQ(ps->GetItemByPID(2)->Value(), 6.0f);

    // A node that turns a fraction-holding parameter into an integer with a value beyond
    // its limit: the kept value loses its fraction too.
    ps->GetItemByPID(1)->SetMaxValue(100);
    ps->GetItemByPID(1)->SetMaxValueCheck(true);
    // The value is over the limit of 100 and is not stored, yet the node is accepted and the type
    // changes. 10.5 is left from the earlier node and becomes 10.
    EXPECT_TRUE(apply(R"(<P Record_Number="1"><Item ID="1" Type="1" Value="1201490116"/></P>)", false));
    EXPECT_EQ(ps->GetItemByPID(1)->ValueType(), t_pvalue_integer);
    EXPECT_EQ(ps->GetItemByPID(1)->Value(), 10.0f);
}

TEST(ParameterList, ValueTextCarriesWritableParameters)
{
    TParameterItems source(nullptr);
    QString text;
    EXPECT_EQ(source.SaveParametersToXML_STR(text, QStringLiteral("Values")), 0);
    // P1 to P4 first hold 1.5, 3, 4.5 and 6. P4 is not used and P2 becomes read-only below, so
    // only P1 and P3 are written.
    for (int32_t id : {1, 2, 3, 4}) {
        TParameterItem *p = id == 4 ? source.Add() : source.AddUsed();
        p->SetParameterNumberID(id);
        p->SetValue(float(id) * 1.5f);
    }
    source.GetItemByPID(2)->SetReadOnlyParameter(true);
    source.GetItemByPID(3)->SetValueType(t_pvalue_string);
    source.GetItemByPID(3)->SetValueInStr(QStringLiteral("tag"));

    EXPECT_EQ(source.SaveParametersToXML_STR(text, QString()), 0);
    // A name with a space cannot be an XML element name, so nothing is written and text stays
    // empty.
    EXPECT_EQ(source.SaveParametersToXML_STR(text, QStringLiteral("bad name")), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(source.SaveParametersToXML_STR(text, QStringLiteral("Values")), 2);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    // Here Record_Number is the size of the collection, 4, although only 2 items follow; do not
    // take it for a number of items as in the value node.
    EXPECT_TRUE(text.contains(QStringLiteral("<Record_Number>4</Record_Number>")));

    TParameterItems target(nullptr);
    for (int32_t id : {1, 2, 3, 9}) {
        TParameterItem *p = target.AddUsed();
        p->SetParameterNumberID(id);
    }
    target.GetItemByPID(3)->SetValueType(t_pvalue_string);
    target.GetItemByPID(9)->SetParameterNumberID(2);
    target.GetItemByPID(2)->SetReadOnlyParameter(true);
    const QString extra = QString(text).replace(QStringLiteral("</Parameters_Data>"),
                                                QStringLiteral("<Item ID=\"2\" Type=\"0\" Value=\"8\"/>"
                                                               "<Item ID=\"44\" Type=\"0\" Value=\"8\"/>"
                                                               "</Parameters_Data>"));
    EXPECT_EQ(target.LoadParametersFromXML_STR(extra, QStringLiteral("Values")), 3);
    EXPECT_EQ(target.GetItemByPID(1)->Value(), 1.5f);
    // Taking a value over also sets CheckedForDownloadUpload(); the read-only P2 below keeps both
    // its 0 and its cleared mark.
    EXPECT_TRUE(target.GetItemByPID(1)->CheckedForDownloadUpload());
    EXPECT_EQ(target.GetItemByPID(3)->ValueInStr(), "tag");
    EXPECT_EQ(target.GetItemByPID(2)->Value(), 0.0f);
    EXPECT_FALSE(target.GetItemByPID(2)->CheckedForDownloadUpload());

    // A root of another name and an empty text give 0, but text that is not well-formed raises,
    // unlike LoadFromStream, which returns 0 and leaves a message.
    EXPECT_EQ(target.LoadParametersFromXML_STR(text, QStringLiteral("Other")), 0);
    EXPECT_EQ(target.LoadParametersFromXML_STR(QString(), QStringLiteral("Values")), 0);
    EXPECT_THROW(target.LoadParametersFromXML_STR(QStringLiteral("<Values><Parameters_Data>"), QStringLiteral("Values")),
                 EConvertError);
}

TEST(ParameterList, ValueItemReaderAcceptsOnlyCompleteReadableItems)
{
    struct Case
    {
        const char *Xml;
        bool Ok;
        int32_t Id, Group, SL, Type;
        const char *Text;
        double Value;
    };
    // Type and Value are required, and a given ID must be a number, but a missing ID gives -1 and
    // is left to the caller to refuse. A missing or unreadable SLCode gives 0, except that
    // "Information" without SLCode gives 128. For Type 3 the text is kept and the number is 0; for
    // Type 6 it is the other way round.
    const Case cases[] = {
        {R"(<Item ID="4" Group="1" SLCode="72" Type="0" Value="2,5"/>)", true, 4, 1, 72, 0, "2,5", 2.5},
        {R"(<Item ID="4" Group="Information" Type="1" Value="7"/>)", true, 4, 2, 128, 1, "7", 7},
        {R"(<Item Group="Hidden" SLCode="x" Type="3" Value="abc"/>)", true, -1, 8, 0, 3, "abc", 0},
        {R"(<Item ID="1" Type="6" Value="1"/>)", true, 1, 0, 0, 6, "", 1},
        {R"(<Item ID="1" Type="0"/>)", false, -1, 0, 0, 0, "", 0},
        {R"(<Item ID="1" Value="1"/>)", false, -1, 0, 0, 0, "", 0},
        {R"(<Item ID="z" Type="0" Value="1"/>)", false, -1, 0, 0, 0, "", 0},
        {R"(<Item ID="1" Type="0" Value="NAN"/>)", false, -1, 0, 0, 0, "", 0},
        {R"(<Row ID="1" Type="0" Value="1"/>)", false, -1, 0, 0, 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Xml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.Xml));
        TParamValueItemData d;
        // The settings bring the decimal comma, with which "2,5" reads as 2.5. After a refusal d
        // is not looked at, so the remaining columns of those rows are mere fillers.
        EXPECT_EQ(ReadValueItem(doc.first_child(), d, ParameterListFormatSettings()), c.Ok);
        if (!c.Ok)
            continue;
        EXPECT_EQ(d.ParamNumberID, c.Id);
        EXPECT_EQ(d.Group, c.Group);
        EXPECT_EQ(d.SLCode, c.SL);
        EXPECT_EQ(d.ValueType, c.Type);
        EXPECT_EQ(d.ValueStr, QString::fromUtf8(c.Text));
        EXPECT_EQ(d.Value, c.Value);
    }
}
