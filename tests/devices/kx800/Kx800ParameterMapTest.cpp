// The members' descriptions and the parameter-to-control map against the members'
// parameter lists.

#include "DevHartOstKx800.h"
#include "HartNetworkTestUtil.h"
#include "HartSimConfig.h"
#include "Kx800Members.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// The controller is given the address of the fixture's network, so the fixture has to be declared
// first: locals are destroyed in reverse order, and the controller then goes before the network.
template <class TCtrl> std::unique_ptr<TDev_HartOstKx800> MakeController(TNetFixture &aFix)
{
    return std::unique_ptr<TDev_HartOstKx800>(NewObject<TCtrl>(&aFix.Net, 0, 0));
}

// Any bit other than the first three ends in the default, so a new member needs its own case.
std::unique_ptr<TDev_HartOstKx800> MakeMember(TNetFixture &aFix, TKx800MemberBit aBit)
{
    switch (aBit) {
    case kmKL800: return MakeController<TDev_HartOstKL800>(aFix);
    case kmKM800: return MakeController<TDev_HartOstKM800>(aFix);
    case kmKV800: return MakeController<TDev_HartOstKV800>(aFix);
    default: return MakeController<TDev_HartOstKR800>(aFix);
    }
}

} // namespace

TEST(Kx800Members, TheDescriptionsFollowTheControllersInDeviceTypeOrder)
{
    const auto &members = Kx800Members();
    // Has to stop the test on a wrong size, because the next check indexes all four entries.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(QStringList({members[0].Name, members[1].Name, members[2].Name, members[3].Name}),
              TDev_HartOstKx800::MemberNames());
    EXPECT_EQ(Kx800Member(QStringLiteral("KV800"))->DeviceTabCaption(), QStringLiteral("Device (KV800 - Sorrel VANE)"));
    // The family's name is not a member's name, and an unknown name gives null, so callers have to
    // check the pointer before using it.
    EXPECT_EQ(Kx800Member(QStringLiteral("KX800")), nullptr);
}

// Each member's list holds every parameter its rows address, and a value written at a
// row's digit reads back through the row without touching the parameter's other digits.
TEST(Kx800ParameterMap, EveryRowOfAMemberReadsBackWhatWasWrittenAtItsDigit)
{
    for (const TKx800MemberDescription &m : Kx800Members()) {
        SCOPED_TRACE(m.Name.toStdString());
        TNetFixture fix(false);
        std::unique_ptr<TDev_HartOstKx800> c = MakeMember(fix, m.Bit);
        ASSERT_EQ(c->MemberName(), m.Name);
        TParameterItems *items = c->DeviceParameterHolder()->Parameters();
        for (const TKx800MapRow &row : Kx800ParameterMapOf(m.Bit)) {
            // Puts parameter and digit into one number: digit 1 of P13 is traced as 1301.
            SCOPED_TRACE(row.Param * 100 + row.Digit);
            TParameterItem *item = items->GetItemByPID(row.Param);
            ASSERT_NE(item, nullptr);
            // Digit 0 means the whole value. For the others, 1111 has the same figure in every
            // place, so a changed neighbour would stand out.
            item->SetValue(row.Digit == 0 ? 0.0f : 1111.0f);
            // A fraction is tried only on whole values. Digit 11 takes the two-figure value 47 and
            // a single digit takes 7: at digit 1 this turns 1111 into 1117, at digit 3 into 1711.
            const float written = row.Digit == 0 ? 12.5f : row.Digit == 11 ? 47.0f : 7.0f;
            ASSERT_TRUE(items->SetPValueATDigit(row.Param, row.Digit, written));
            // No row writes -1, so a read that reports success without setting the value is
            // caught.
            double read = -1;
            ASSERT_TRUE(Kx800MapRead(*items, row, read));
            EXPECT_DOUBLE_EQ(read, written);
            if (row.Digit == 1) {
                EXPECT_FLOAT_EQ(item->Value(), 1117.0f);
            }
            if (row.Digit == 3) {
                EXPECT_FLOAT_EQ(item->Value(), 1711.0f);
            }
        }
    }
}

TEST(Kx800ParameterMap, MemberRowsAreOnlyInTheirMembersMaps)
{
    auto has = [](TKx800MemberBit aMember, TKx800Control aControl) {
        for (const TKx800MapRow &row : Kx800ParameterMapOf(aMember))
            if (row.Control == aControl)
                return true;
        return false;
    };
    const struct
    {
        TKx800Control Control;
        // The members that must have the control, as a mask. Each member outside it must not have
        // the control, so a row added for one member too many fails as well.
        uint8_t Members;
    } cases[] = {
        {TKx800Control::BargraphMode, kmKL800 | kmKV800},  {TKx800Control::FixedOutputCurrent, kmKM800 | kmKR800},
        {TKx800Control::SlopeAngle, kmKL800 | kmKM800},    {TKx800Control::Object2Distance, kmKL800},
        {TKx800Control::LoggingMode, kmKV800 | kmKR800},   {TKx800Control::Linearisation, kmAll},
    };
    for (const auto &c : cases)
        for (TKx800MemberBit m : {kmKL800, kmKM800, kmKV800, kmKR800})
            EXPECT_EQ(has(m, c.Control), (c.Members & m) != 0) << int(c.Control) << " " << int(m);
}

TEST(Kx800ParameterMap, AMissingParameterOrAnUnreadableDigitReadsNothing)
{
    TParameterHolder holder;
    // A value that must survive both failed reads, since callers may rely on their variable
    // staying as it was.
    double value = 5;
    // The holder is still empty here, so the parameter itself is missing.
    EXPECT_FALSE(Kx800MapRead(*holder.Parameters(), TKx800MapRow{1, 1, kmAll, TKx800Control::MeasurementMode}, value));
    TParameterItem *item = holder.Parameters()->AddUsed();
    item->SetParameterNumberID(1);
    // The parameter now exists, but a NaN has no digits to take one from.
    item->SetValue(std::nanf(""));
    EXPECT_FALSE(Kx800MapRead(*holder.Parameters(), TKx800MapRow{1, 1, kmAll, TKx800Control::MeasurementMode}, value));
    EXPECT_EQ(value, 5);
}

// The example file's KM800 and KV800 answer every parameter their windows address.
TEST(Kx800ParameterMap, TheExampleFilesKM800AndKV800HoldEveryMappedParameter)
{
    THartSimConfig config;
    QString error;
    ASSERT_TRUE(LoadHartSimConfig(QStringLiteral(KX800_EXAMPLE_FILE), config, &error)) << error.toStdString();
    // Pairs the device type in the example file with the member whose map applies to it.
    for (const auto &[type, member] : {std::pair{uint16_t(2), kmKM800}, std::pair{uint16_t(3), kmKV800}}) {
        SCOPED_TRACE(type);
        const auto device = std::find_if(config.Devices.begin(), config.Devices.end(),
                                         [type](const THartSimDevice &d) { return d.DeviceType == type; });
        // Has to end the test when no device has the type, because the iterator is dereferenced
        // below.
        ASSERT_NE(device, config.Devices.end());
        // The maker's data is optional in a configured device and must be present before its
        // parameters are looked up.
        ASSERT_TRUE(device->Maker.has_value());
        for (const TKx800MapRow &row : Kx800ParameterMapOf(member))
            EXPECT_EQ(device->Maker->Parameters.count(uint8_t(row.Param)), 1u) << row.Param;
        EXPECT_EQ(device->Maker->Parameters.count(98), 1u); // the hardware code
    }
}
