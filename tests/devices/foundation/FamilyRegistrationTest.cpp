// The program's family registration as a whole: after RegisterDeviceFamilies() every
// row of the device registry builds a controller of the row's own class (the generic
// rows excepted, which no family registers), and every window class name such a
// controller gives has a maker in the window factory's map of its kind. A class or
// window name typed wrong on either side fails here, not first on a user's device.

#include "DevHartGeneric.h"
#include "DevHartOstEchoTransmitter.h"
#include "DevHartOstGL200.h"
#include "DevHartOstKx700Pro.h"
#include "DevHartOstLNG700.h"
#include "DevHartOstT400.h"
#include "DevHartOstWMZ4xx.h"
#include "DevHartOstWxxxxx.h"
#include "DevHartWindows.h"
#include "DeviceFamilies.h"
#include "DeviceRegistry.h"
#include "FamilyWindowHooks.h"
#include "HARTGeneric.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// The C++ class of an object as written in the source (the registry's rows name the
// classes so; the partner-labelled controllers have no meta-object of their own).
QString SourceClassName(const QObject &aObject)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(aObject).name(), nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : typeid(aObject).name());
    std::free(name);
    return result;
}

// The rows no family registers: their devices get the generic controllers.
bool IsGenericRow(const TDeviceRegistryRow &aRow)
{
    return aRow.ClassName == QStringLiteral("TDev_HartGeneric") ||
           aRow.ClassName == QStringLiteral("TDev_HartOstGeneric");
}

// A device the row stands for: its manufacturer and type (for a catch-all row a type no
// row names) and the first software revision its test takes; none when an earlier row
// always wins.
std::optional<TDevice> DeviceOfRow(const TDeviceRegistryRow &aRow)
{
    for (int rev = 0; rev < 256; ++rev) {
        TDevice ident;
        ident.DevFactID = aRow.FactID;
        ident.DevTypeID = aRow.TypeID.value_or(0xFFFF);
        ident.DevSWRev = uint8_t(rev);
        if (&TDeviceRegistry::Lookup(ident) == &aRow)
            return ident;
    }
    return std::nullopt;
}

// The program's registration for one test; what it changed is put back at the end.
class FamilyRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const TDeviceRegistryRow &row : TDeviceRegistry::Rows())
            FMakers.insert(row.ClassName, TDeviceRegistry::RegisteredMaker(row.ClassName));
        FFactory = TDevWindowFactory::Instance();
        FHooks = TFamilyWindowHooks::Instance();
        RegisterDeviceFamilies();
    }
    void TearDown() override
    {
        for (auto it = FMakers.cbegin(); it != FMakers.cend(); ++it)
            TDeviceRegistry::RegisterClass(it.key(), it.value());
        TDevWindowFactory::Instance() = FFactory;
        TFamilyWindowHooks::Instance() = FHooks;
    }

    // The controller every family row builds, with its row's class name.
    static std::vector<std::pair<QString, std::unique_ptr<TDev_HartGeneric>>> FamilyControllers()
    {
        std::vector<std::pair<QString, std::unique_ptr<TDev_HartGeneric>>> made;
        for (const TDeviceRegistryRow &row : TDeviceRegistry::Rows())
            if (const std::optional<TDevice> ident = DeviceOfRow(row); ident && !IsGenericRow(row))
                made.emplace_back(row.ClassName, TDeviceRegistry::Create(*ident, nullptr, 0, 0));
        return made;
    }

private:
    QHash<QString, TDeviceControllerMaker> FMakers;
    TDevWindowFactory FFactory;
    TFamilyWindowHooks FHooks;
};

TEST_F(FamilyRegistration, EveryRowBuildsTheControllerOfItsOwnClass)
{
    int familyRows = 0;
    for (const TDeviceRegistryRow &row : TDeviceRegistry::Rows()) {
        const std::optional<TDevice> ident = DeviceOfRow(row);
        ASSERT_TRUE(ident) << row.ClassName.toStdString() << ": an earlier row always wins";
        std::unique_ptr<TDev_HartGeneric> made(TDeviceRegistry::Create(*ident, nullptr, 0, 0));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(SourceClassName(*made), row.ClassName) << "row " << row.FactID << "/" << ident->DevTypeID;
        if (IsGenericRow(row)) {
            EXPECT_FALSE(TDeviceRegistry::IsClassRegistered(row.ClassName)) << row.ClassName.toStdString();
        } else {
            EXPECT_TRUE(TDeviceRegistry::IsClassRegistered(row.ClassName)) << row.ClassName.toStdString();
            ++familyRows;
        }
    }
    EXPECT_GT(familyRows, 30);
}

TEST_F(FamilyRegistration, EveryWindowAFamilyControllerNamesHasItsMaker)
{
    const TDevWindowFactory &factory = TDevWindowFactory::Instance();
    int named = 0;
    auto expectIn = [&named](const auto &aMap, const QString &aName, const QString &aController, const char *aKind) {
        if (aName.isEmpty())
            return; // the maker-generic window
        ++named;
        EXPECT_TRUE(aMap.contains(aName) && aMap.value(aName))
            << aController.toStdString() << " names the " << aKind << " window " << aName.toStdString()
            << ", which no family registered";
    };
    for (const auto &[className, controller] : FamilyControllers()) {
        auto *maker = dynamic_cast<TDev_HartOstGeneric *>(controller.get());
        if (!maker)
            continue; // the GL200: its windows are named below
        expectIn(factory.ProgWins, maker->ProgWindowClassName(), className, "programming");
        expectIn(factory.MeasWins, maker->MeasWindowClassName(), className, "measurement");
        expectIn(factory.TrendWins, maker->TrendWindowClassName(), className, "trend");
        expectIn(factory.StatusWins, maker->StatusWindowClassName(), className, "status");
        if (auto *echo = dynamic_cast<TDev_HartOstEchoTransmitter *>(maker))
            expectIn(factory.EchoMapWins, echo->EchoMapWindowClassName(), className, "echo");
    }

    // The windows a controller names by its device's state or opens through a Create…
    // of its own.
    const QString none;
    const struct
    {
        uint16_t FeatureSubCode, SubType;
    } t400Models[] = {{0x0120, 0}, {0, 1}, {0, 0}}; // the TL800, T400 and TV400 forms
    for (TT400Label label : {TT400Label::Ostrand, TT400Label::Brannick, TT400Label::Graniel})
        for (const auto &model : t400Models)
            expectIn(factory.ProgWins, T400ProgWindowClassName(label, true, model.FeatureSubCode, model.SubType),
                     none, "T400 programming");
    for (uint16_t subType : {uint16_t(0), uint16_t(1)})
        expectIn(factory.ProgWins, Kx700ProProgWindowClassName(subType), none, "Kx700Pro programming");
    expectIn(factory.ProgWins, TDev_HartOstGL200::ProgWindowName(), none, "GL200 programming");
    expectIn(factory.MeasWins, TDev_HartOstGL200::MeasWindowName(), none, "GL200 measurement");
    expectIn(factory.StatusWins, TDev_HartOstGL200::StatusWindowName(), none, "GL200 status");
    expectIn(factory.MarkersWins, TDev_HartOstGL200::MarkersWindowName(), none, "GL200 markers");
    expectIn(factory.EchoMapWins, TDev_HartOstGL200::OscilloscopeWindowName(), none, "GL200 oscilloscope");
    expectIn(factory.UserCalWins, TDev_HartOstWMZ4xx::UserCalWindowName(), none, "WMZ4xx calibration");
    expectIn(factory.UserCalWins, TDev_HartOstLNG700_2Wire::UserCalWindowName(), none, "LNG700 calibration");
    for (const char *member : {"WVR600", "WVB600"})
        expectIn(factory.UserCalWins, TDev_HartOstWxxxxx::UserCalWindowName(QString::fromLatin1(member)), none,
                 "WVxxxx calibration");
    EXPECT_GT(named, 100);
}

} // namespace
