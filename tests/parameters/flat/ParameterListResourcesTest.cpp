/*
 * Loads each parameter list built into the program as a Qt resource and checks what arrives in a
 * TParameterHolder. Names() tells which lists there are, Open() turns a name into a stream,
 * LoadFromStream() fills the holder, and Parameters() gives the collection that is then
 * questioned. The first test measures each list against its own XML, the second covers the lookup
 * by name, and the third pins counts and single fields of particular devices.
 */
#include "ParameterHolder.h"
#include "ParameterListResources.h"

#include <QMap>
#include <gtest/gtest.h>

#include <pugixml.hpp>

// Every list the program carries must load whole: a refused, empty or damaged list
// would leave a device without parameters.
TEST(ParameterListResources, EveryShippedListLoadsCompletely)
{
    // Lists shipped as the devices carry them, with the load messages their data gives:
    // stored values below their checked minimums.
    const QString p8 = QStringLiteral("P8: the value 0 is outside the limits; the parameter keeps 0");
    // The messages are compared as whole lists, so order and wording count as well: the V2 list
    // must report P3 before P8.
    const QMap<QString, QStringList> knownMessages = {
        {QStringLiteral("DevOstLNG700_V2_ParameterList"),
         {QStringLiteral("P3: the value -1 is outside the limits; the parameter keeps 0"), p8}},
        {QStringLiteral("DevOstLNG700_V1_ParameterList"), {p8}},
    };
    const QStringList names = TParameterListResources::Names();
    // With no names the loop would check nothing and the test would pass.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.endsWith(QLatin1String("_ParameterList")));
        std::unique_ptr<QIODevice> stream = TParameterListResources::Open(name);
        ASSERT_NE(stream, nullptr);
        const QByteArray bytes = stream->readAll();

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
        // Counted by XPath straight from the XML, so the holder's own result is measured against a
        // number it had no part in.
        const size_t items = doc.select_nodes("/Verimo_Parameter_Settings_Data_Block/Parameters_Data/Item").size();
        EXPECT_GT(items, 0u);

        // readAll() left the position at the end; without going back the holder would find no
        // data.
        stream->seek(0);
        TParameterHolder holder;
        EXPECT_EQ(holder.LoadFromStream(stream.get()), int32_t(items));
        // QMap::value() gives an empty list for a name without an entry, so a list not named above
        // must load without a single message.
        EXPECT_EQ(holder.LastLoadMessages(), knownMessages.value(name)) << holder.LastLoadMessages().join('\n').toStdString();
        // The loader counts a repeated ID but keeps one parameter for it, so equal numbers here
        // also show that no ID is repeated in the list.
        EXPECT_EQ(holder.Parameters()->Count(), int32_t(items));
        EXPECT_GT(holder.Parameters()->GetUsedParamNum(), 0);
    }
}

TEST(ParameterListResources, NamesAreMatchedWithoutRegardToCase)
{
    EXPECT_TRUE(TParameterListResources::Exists(QStringLiteral("DEVOSTT400_PARAMETERLIST")));
    // The answer has the spelling of the stored resource, whatever the case of the request.
    EXPECT_EQ(TParameterListResources::ResourcePath(QStringLiteral("devostgl900_parameterlist")),
              ":/parameterlists/DevOstGL900_ParameterList.xml");
    EXPECT_FALSE(TParameterListResources::Exists(QStringLiteral("DevOstNothing_ParameterList")));
    EXPECT_FALSE(TParameterListResources::Exists(QString()));
    // An unknown name gives a null stream, not an exception, so a caller has to test the pointer
    // before reading.
    EXPECT_EQ(TParameterListResources::Open(QStringLiteral("DevOstNothing_ParameterList")), nullptr);
}

TEST(ParameterListResources, ListsCarryTheirDevicesRows)
{
    struct Case
    {
        const char *Name;
        int32_t Count;
        std::vector<int32_t> NotUsed;
    };
    const Case cases[] = {
        {"DevOstT400_ParameterList", 91, {7, 9, 24, 33, 82, 83, 99}},
        {"DevOstGL900_ParameterList", 94, {99, 510}},
        {"DevOstKx700Pro_ParameterList", 85, {16, 47, 79, 89, 93, 94, 97, 99}},
        {"DevOstGeneric_ParameterList", 3, {}},
        {"DevOstKMQ700_ParameterList", 87, {16, 17, 18, 34, 46, 47, 67, 68, 76, 77, 78, 79, 89, 97, 99}},
        {"DevOstKL800_ParameterList", 51, {8, 34, 35, 36, 37, 38, 39, 72, 77, 84, 85, 86, 87}},
        {"DevOstKM800_ParameterList", 51, {3, 30, 33, 34, 35, 36, 37, 38, 39, 72, 77, 84, 85, 86, 87}},
        {"DevOstKV800_ParameterList", 51, {8, 23, 30, 33}},
        {"DevOstKR800_ParameterList", 51, {3, 23, 30, 33, 84, 85, 86, 87}},
        {"DevOstWVR600_ParameterList", 30, {22, 23}},
        {"DevOstWVB600_ParameterList", 30, {22, 23}},
        {"DevOstWVQ600_ParameterList", 30, {}},
        {"DevOstLNG700_V2_ParameterList", 28, {13, 14, 16, 62, 63, 64, 65, 66}},
        {"DevOstLNG700_V1_ParameterList", 27, {1, 3, 13, 14, 16, 62, 63, 64, 65, 66}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TParameterHolder holder;
        std::unique_ptr<QIODevice> stream = TParameterListResources::Open(QString::fromLatin1(c.Name));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(holder.LoadFromStream(stream.get()), c.Count);
        const TParameterItems *ps = holder.Parameters();
        // Comparing the number catches an unused parameter that NotUsed fails to name, since the
        // loop below looks only at the named ones. For DevOstT400, 91 parameters less 84 used ones
        // leaves the 7 listed.
        EXPECT_EQ(ps->Count() - ps->GetUsedParamNum(), int32_t(c.NotUsed.size()));
        for (int32_t id : c.NotUsed) {
            EXPECT_FALSE(ps->GetItemByPID(id)->Used()) << id;
        }
    }

    TParameterHolder t400;
    // The temporary stream lives until the end of the full statement, so it still exists while the
    // holder reads.
    t400.LoadFromStream(TParameterListResources::Open(QStringLiteral("DevOstT400_ParameterList")).get());
    const TParameterItems *ps = t400.Parameters();
    EXPECT_EQ(ps->GetItemByPID(39)->Value(), 4223.0f);
    EXPECT_EQ(ps->GetItemByPID(39)->Name(), "Field comm. error AND mask");
    EXPECT_EQ(ps->GetItemByPID(21)->SecurityLevel(), 110);
    EXPECT_EQ(ps->GetItemByPID(67)->SecurityLevel(), 136);
    EXPECT_EQ(ps->GetItemByPID(85)->Name(), QStringLiteral("Simulation \u2013 cycle time"));
    EXPECT_TRUE(ps->GetItemByPID(60)->ReadOnlyParameter());
    EXPECT_EQ(ps->GetItemByPID(50)->ParamGroup(), pt_Calibrate);

    TParameterHolder gl900;
    gl900.LoadFromStream(TParameterListResources::Open(QStringLiteral("DevOstGL900_ParameterList")).get());
    const TParameterItem *unitName = gl900.Parameters()->GetItemByPID(510);
    EXPECT_EQ(unitName->ValueType(), t_pvalue_string);
    EXPECT_EQ(unitName->DefaultValueInStr(), "unit");
    EXPECT_EQ(unitName->ValueInStrMaxLength(), 4);
    EXPECT_EQ(unitName->SecurityLevel(), 76);

    TParameterHolder kx;
    kx.LoadFromStream(TParameterListResources::Open(QStringLiteral("DevOstKx700Pro_ParameterList")).get());
    const TParameterItem *timeOut = kx.Parameters()->GetItemByPID(88);
    EXPECT_EQ(timeOut->Value(), 30.0f);
    EXPECT_EQ(timeOut->ValueUnitDim(), "min");
    EXPECT_TRUE(timeOut->MaxValueCheck());
    EXPECT_EQ(timeOut->MaxValue(), 9999.0f);
    // A maximum is kept even where its check is off: P20 holds 999 with MaxValueCheck() false.
    EXPECT_FALSE(kx.Parameters()->GetItemByPID(20)->MaxValueCheck());
    EXPECT_EQ(kx.Parameters()->GetItemByPID(20)->MaxValue(), 999.0f);
}
