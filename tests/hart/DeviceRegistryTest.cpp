// The device registry: every row's intended class, what is built until the families
// register theirs, and the base network's two cases.

#include "HartNetworkTestUtil.h"

#include "DevHartGeneric.h"
#include "DeviceRegistry.h"
#include "HARTNetwork.h"
#include "HARTOstGeneric.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Intended is compared as a name alone and needs no class of that name to exist, so it can differ
// from Built.
struct TRegistryCase
{
    uint16_t Fact;
    uint16_t Type;
    uint8_t SWRev;
    const char *Intended;
    const char *Built; // the class made while no family is registered
};

constexpr const char *kRegGeneric = "TDev_HartGeneric";
constexpr const char *kRegOst = "TDev_HartOstGeneric";

// Manufacturer 151 falls back to the maker generic for types without a class of their own, such as
// 13 or 0x970F; the other manufacturers fall back to the plain generic. Type 0x970D is split by
// software revision: 0 and 1 give KR700, 2 and 255 give Kx700Pro. For type 236 the built class is
// the plain generic one, even with manufacturer 151. A type code counts only together with its
// manufacturer: 0x970D under 38 gives the plain generic class.
const TRegistryCase kRegistryCases[] = {
    {151, 1, 0, "TDev_HartOstKL800", kRegOst},
    {151, 2, 0, "TDev_HartOstKM800", kRegOst},
    {151, 3, 0, "TDev_HartOstKV800", kRegOst},
    {151, 4, 0, "TDev_HartOstKR800", kRegOst},
    {151, 5, 0, "TDev_HartOstML400", kRegOst},
    {151, 6, 0, "TDev_HartOstNL800", kRegOst},
    {151, 7, 0, "TDev_HartOstWVR600", kRegOst},
    {151, 8, 0, "TDev_HartOstWVB600", kRegOst},
    {151, 9, 0, "TDev_HartOstWVQ600", kRegOst},
    {151, 10, 0, kRegOst, kRegOst},
    {151, 11, 0, "TDev_HartOstNL700", kRegOst},
    {151, 12, 0, "TDev_HartOstT600", kRegOst},
    {151, 0x12, 0, "TDev_HartOstLNG700_2Wire", kRegOst},
    {151, 0x13, 0, "TDev_HartOstLNG700_3Wire", kRegOst},
    {151, 0x14, 0, "TDev_HartOstLL_LF", kRegOst},
    {151, 0x15, 0, "TDev_HartOstQL_QF", kRegOst},
    {151, 0x1E, 0, "TDev_HartOstHR200", kRegOst},
    {151, 0x1F, 0, "TDev_HartOstWMZ4xx", kRegOst},
    {151, 0x20, 0, "TDev_HartOstNOU700", kRegOst},
    {151, 236, 0, "TDev_HartOstGL200", kRegGeneric},
    {151, 0x970D, 0, "TDev_HARTOstKR700", kRegOst},
    {151, 0x970D, 1, "TDev_HARTOstKR700", kRegOst},
    {151, 0x970D, 2, "TDev_HARTOstKx700Pro", kRegOst},
    {151, 0x970D, 255, "TDev_HARTOstKx700Pro", kRegOst},
    {151, 0x970E, 0, "TDev_HARTOstKV700", kRegOst},
    {151, 0x9710, 0, "TDev_HARTOstKMQ700", kRegOst},
    {151, 0x973C, 0, "TDev_HARTOstT400", kRegOst},
    {151, 0x973E, 0, "TDev_HARTOstGL900", kRegOst},
    {151, 13, 0, kRegOst, kRegOst},
    {151, 17, 0, kRegOst, kRegOst},
    {151, 33, 0, kRegOst, kRegOst},
    {151, 0x970F, 0, kRegOst, kRegOst},
    {211, 0x70, 0, "TDev_HartOstBrannickT600", kRegOst},
    {211, 0x71, 0, "TDev_HartOstBrannickKV800", kRegOst},
    {211, 0x72, 0, "TDev_HartOstBrannickKR800", kRegOst},
    {211, 0x73, 0, "TDev_HartOstBrannickHR200", kRegOst},
    {211, 0x85, 0, "TDev_HartOstBrannickNL700", kRegOst},
    {211, 0x86, 0, "TDev_HartOstBrannickNOU700", kRegOst},
    {211, 0xD374, 0, "TDev_HARTOstBrannickT400", kRegOst},
    {211, 0xD375, 0, "TDev_HARTOstBrannickT400", kRegOst},
    {211, 1, 0, kRegGeneric, kRegGeneric},
    {14, 0xD1, 0, "TDev_HartOstCarrowFennKV800", kRegOst},
    {14, 0xD2, 0, "TDev_HartOstCarrowFennKR800", kRegOst},
    {14, 0xD3, 0, kRegGeneric, kRegGeneric},
    {121, 0x7974, 0, "TDev_HARTOstGranielT400", kRegOst},
    {121, 0x7975, 0, "TDev_HARTOstGranielT400", kRegOst},
    {121, 0x7976, 0, kRegGeneric, kRegGeneric},
    {69, 236, 0, "TDev_HartOstGL200", kRegGeneric},
    {69, 1, 0, kRegGeneric, kRegGeneric},
    {38, 0x970D, 2, kRegGeneric, kRegGeneric},
    {0, 0, 0, kRegGeneric, kRegGeneric},
};

TDevice RegistryKey(uint16_t fact, uint16_t type, uint8_t swRev)
{
    TDevice key;
    key.DevFactID = fact;
    key.DevTypeID = type;
    key.DevSWRev = swRev;
    return key;
}

// A family controller standing in for a registered class.
class TRegistryFamilyController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    // The class has no Q_OBJECT, so its meta-object would name the base; this override is what
    // lets the test tell it from the fallback.
    QString GetClassName() const override { return QStringLiteral("T400_Device"); }
};

} // namespace

// Relies on a registry with no family class in it. Registrations outlive the test that makes them,
// so a test that registers a maker has to remove it again.
TEST(DeviceRegistry, EveryRowGivesItsIntendedClassAndBuildsTheNearestOne)
{
    THARTNetwork network(nullptr, 3);
    for (const TRegistryCase &c : kRegistryCases) {
        // The revision goes through int because a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << c.Fact << "/" << std::hex << c.Type << " rev " << std::dec << int(c.SWRev));
        const TDevice key = RegistryKey(c.Fact, c.Type, c.SWRev);
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(key), QLatin1String(c.Intended));
        // The controller is held by this pointer and is also a child of the network. The pointer
        // deletes it first, at the end of the pass, and a deleted QObject leaves its parent's
        // child list, so the network does not delete it again.
        std::unique_ptr<TDev_HartGeneric> controller(network.CreateDeviceController(key, 4));
        ASSERT_NE(controller, nullptr);
        EXPECT_STREQ(controller->metaObject()->className(), c.Built);
        EXPECT_EQ(controller->MyNodeID(), 3);
        EXPECT_EQ(controller->MyDevID(), 4);
        EXPECT_EQ(controller->parent(), &network);
    }
}

TEST(DeviceRegistry, ARegisteredMakerReplacesTheFallbackAndANullOneFallsBack)
{
    THARTNetwork network(nullptr, 0);
    const TDevice t400 = RegistryKey(151, 0x973C, 0);
    const QString name = QStringLiteral("TDev_HARTOstT400");
    // The name must be the one the registry gives for the key, here 151 with 0x973C, or the maker
    // would not be found.
    TDeviceRegistry::RegisterClass(name, [](QObject *owner, int32_t node, int32_t dev) -> TDev_HartGeneric * {
        return NewObject<TRegistryFamilyController>(owner, node, dev);
    });
    std::unique_ptr<TDev_HartGeneric> family(network.CreateDeviceController(t400, 0));
    EXPECT_EQ(family->GetClassName(), QLatin1String("T400_Device"));
    // Another row of the same manufacturer is not affected.
    std::unique_ptr<TDev_HartGeneric> other(network.CreateDeviceController(RegistryKey(151, 0x973E, 0), 1));
    EXPECT_EQ(other->GetClassName(), QLatin1String("OstGeneric_Device"));

    // Registering under the same name replaces the maker above. A null result is not passed on to
    // the caller: the maker generic is built instead.
    TDeviceRegistry::RegisterClass(name, [](QObject *, int32_t, int32_t) -> TDev_HartGeneric * { return nullptr; });
    std::unique_ptr<TDev_HartGeneric> fallback(network.CreateDeviceController(t400, 2));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetClassName(), QLatin1String("OstGeneric_Device"));

    // An empty maker removes the entry, which leaves the registry as the row test needs it.
    TDeviceRegistry::RegisterClass(name, {});
    EXPECT_FALSE(TDeviceRegistry::IsClassRegistered(name));
}

// The manufacturer decides here, not the type: 151 gives the maker generic for 0x973C and for 236
// alike, although THARTNetwork above builds the plain generic one for 236. 69 and 38 give the
// plain generic.
TEST(DeviceRegistry, TheBaseNetworkKnowsOnlyTheMakerGenericAndTheGenericController)
{
    hartnettest::TTestNetwork network;
    const struct
    {
        uint16_t Fact, Type;
        const char *Class;
    } cases[] = {{151, 0x973C, "OstGeneric_Device"}, {151, 236, "OstGeneric_Device"}, {69, 236, "Generic_Device"},
                 {38, 1, "Generic_Device"}};
    for (const auto &c : cases) {
        std::unique_ptr<TDev_HartGeneric> controller(network.CreateDeviceController(RegistryKey(c.Fact, c.Type, 0), 0));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetClassName(), QLatin1String(c.Class)) << c.Fact << "/" << c.Type;
    }
    // The class name does not show which engine the controller carries; qobject_cast gives null if
    // it is not the maker's own.
    std::unique_ptr<TDev_HartGeneric> ost(network.CreateDeviceController(RegistryKey(151, 1, 0), 0));
    EXPECT_NE(qobject_cast<THART_OstGeneric *>(ost->DeviceHARTEngine()), nullptr);
}
