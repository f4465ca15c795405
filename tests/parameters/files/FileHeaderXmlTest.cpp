// The device identity of a data file's header: what the program writes for a device it
// reads back as that device, whatever names the maker and type go by.

#include "DevIdentDataHolder.h"
#include "FileHeaderXml.h"
#include "FormatSettings.h"
#include "HARTNameTables.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace hartnames;

namespace {

// The identity a loader reads a header into: names kept as the file gives them.
void AsALoaderClearsIt(TDeviceIdentData &aInfo)
{
    aInfo.SetFactoryNameAutoComplementByFactoryID(false);
    aInfo.SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    aInfo.ClearInit();
}

struct TIdentityCase
{
    const char *Name;
    uint16_t Factory;
    uint16_t Type;
};

} // namespace

// A device's identity as its engine holds it (the names follow the ids), written to a
// header and read back: the same maker and type, for either the full and the short form.
TEST(FileHeaderDeviceDatas, TheIdentityTheProgramWritesReadsBackAsTheSameDevice)
{
    const TIdentityCase cases[] = {
        {"the labelled GL200 (maker 69, named after the maker of its type)", VantorreFactoryID, VantorreGL200TypeID},
        {"the maker's GL200", MakerFactoryID, VantorreGL200TypeID},
        {"the maker's T600", MakerFactoryID, 12},
        {"a partner's device", BrannickFactoryID, 12},
        {"another maker's device", 26, 5},
        {"a maker id of no name", 250, 7},
    };
    for (const TIdentityCase &c : cases)
        for (const bool shortForm : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (shortForm ? ", short form" : ""));
            TDeviceIdentData device;
            device.SetFactoryID(c.Factory);
            device.SetTypeID(c.Type);
            ASSERT_EQ(device.FactoryID(), c.Factory);
            pugi::xml_document doc;
            TFileHeaderWriteSettings settings;
            settings.Title = QStringLiteral("Test");
            settings.Version = QStringLiteral("1");
            settings.ModuleVersion = QStringLiteral("1.0.0.0");
            settings.Format = TFormatSettings::Invariant();
            settings.DeviceDatasOn = true;
            settings.DeviceInfo = &device;
            settings.ShortDeviceDatas = shortForm;
            WriteFileHeader(doc.append_child("Root"), settings);
            TDeviceIdentData loaded;
            AsALoaderClearsIt(loaded);
            ReadFileHeaderDeviceDatas(doc.child("Root").child("Header"), loaded, TFormatSettings::Invariant());
            EXPECT_EQ(loaded.FactoryID(), c.Factory) << "FactoryName \"" << device.FactoryName().toStdString() << "\"";
            EXPECT_EQ(loaded.TypeID(), c.Type) << "TypeName \"" << device.TypeName().toStdString() << "\"";
            EXPECT_EQ(loaded.FactoryName(), device.FactoryName());
            EXPECT_EQ(loaded.TypeName(), device.TypeName());
        }
}

// A hand-made file may name its device without ids: the names still tell it.
TEST(FileHeaderDeviceDatas, NamesWithoutIdsStillTellTheDevice)
{
    const struct {
        const char *Xml;
        uint16_t Factory;
        uint16_t Type;
    } cases[] = {
        {R"(<Header><DeviceDatas><FactoryInfo FactoryName="Ostrand"/><TypeInfo TypeName="T600"/></DeviceDatas></Header>)",
         MakerFactoryID, 12},
        {R"(<Header><DeviceDatas><FactoryInfo FactoryID="x" FactoryName="Ostrand"/><TypeInfo TypeID="70000" TypeName="GL200"/></DeviceDatas></Header>)",
         MakerFactoryID, VantorreGL200TypeID},
        {R"(<Header><DeviceDatas><FactoryInfo FactoryID="69" FactoryName="Ostrand"/><TypeInfo TypeName="GL200"/></DeviceDatas></Header>)",
         VantorreFactoryID, VantorreGL200TypeID},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Xml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.Xml));
        TDeviceIdentData loaded;
        AsALoaderClearsIt(loaded);
        ReadFileHeaderDeviceDatas(doc.child("Header"), loaded, TFormatSettings::Invariant());
        EXPECT_EQ(loaded.FactoryID(), c.Factory);
        EXPECT_EQ(loaded.TypeID(), c.Type);
    }
}
