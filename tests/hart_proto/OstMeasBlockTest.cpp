// The maker's measured-value block: validity from the error word and NaN, the level
// mirrored into SV, mode and relay from the status word, the totaliser counts.

#include "HARTOstGenMBlock.h"
#include "Persistent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct TOstBlock
{
    // Created without a parent, so the unique_ptr is the only owner.
    std::unique_ptr<THART_OstGenericMeasBlock> Block{NewObject<THART_OstGenericMeasBlock>(nullptr)};
    int Changes = 0;

    TOstBlock()
    {
        // Counts change notifications, whichever value caused them.
        Block->SetOnChanged([this](QObject *) { ++Changes; });
    }
    THART_OstGenericMeasBlock *operator->() const { return Block.get(); }
};

} // namespace

TEST(OstMeasBlock, CreationDefaults)
{
    TOstBlock b;
    EXPECT_FALSE(b->PV_Valid());
    EXPECT_FALSE(b->SV_Valid());
    // The two user flags start as true, yet neither value is valid until one has been stored.
    EXPECT_TRUE(b->PV_UserValidNotNAN());
    EXPECT_TRUE(b->SV_UserValidNotNAN());
    EXPECT_EQ(b->LEVpercentUnit(), QStringLiteral("%"));
    EXPECT_TRUE(b->EnabledSetLevValueToSVValue());
    EXPECT_FALSE(b->RelayPresent());
    EXPECT_EQ(b->es(), THART_ERRSTAT{});
}

TEST(OstMeasBlock, PVValidNeedsErrorBitClearAndANumber)
{
    TOstBlock b;
    b->SetPV(1.0f);
    EXPECT_TRUE(b->PV_Valid());
    // The first number is the error word and the second the status word. Bit 0 of the error word
    // makes the PV invalid at once, without a new PV.
    b->SetES({1, 0});
    EXPECT_FALSE(b->PV_Valid());
    b->SetES({0, 0});
    EXPECT_TRUE(b->PV_Valid());
    // The caller's own verdict on the number counts as well: with the error word clear, false
    // alone makes the PV invalid.
    b->SetPVValidStateNonNAN(false);
    EXPECT_FALSE(b->PV_Valid());
    b->SetPVValidStateNonNAN(true);
    EXPECT_TRUE(b->PV_Valid());
}

TEST(OstMeasBlock, NewErrorWordLeavesSVValidityUntilTheNextSV)
{
    TOstBlock b;
    // Switches the mirroring off so that SV is fed by SetSV alone.
    b->SetEnabledSetLevValueToSVValue(false);
    b->SetSV(2.0f);
    EXPECT_TRUE(b->SV_Valid());
    b->SetES({1, 0});
    EXPECT_TRUE(b->SV_Valid());
    // The error bit set above is taken into account only now, when the next SV is stored, whereas
    // PV validity follows the error word directly.
    b->SetSV(3.0f);
    EXPECT_FALSE(b->SV_Valid());
}

TEST(OstMeasBlock, LevelIsMirroredIntoSVOnlyWhenItChanges)
{
    TOstBlock b;
    b->SetLEV(2.5f);
    EXPECT_EQ(b->SV(), 2.5f);
    const int changes = b.Changes;
    // An equal level sends no notification.
    b->SetLEV(2.5f);
    EXPECT_EQ(b.Changes, changes);
    b->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
    EXPECT_EQ(b->SVUnit(), QStringLiteral("m"));
    EXPECT_EQ(b->SVUnitCode(), 45);

    b->SetEnabledSetLevValueToSVValue(false);
    b->SetLEV(4.0f);
    b->SetLEVUnitANDUnitCode(QStringLiteral("ft"), 44);
    // With mirroring off the level moves on to 4.0 ft, while SV keeps the 2.5 and unit code 45
    // copied earlier.
    EXPECT_EQ(b->SV(), 2.5f);
    EXPECT_EQ(b->SVUnitCode(), 45);
    EXPECT_EQ(b->LEV(), 4.0f);
    b->SetLEV(std::nanf(""));
    const int afterNaN = b.Changes;
    b->SetLEV(std::nanf(""));
    EXPECT_EQ(b.Changes, afterNaN + 1); // a NaN always differs
}

TEST(OstMeasBlock, ModeAndRelayFromTheStatusWord)
{
    struct TCase
    {
        uint16_t Status;
        uint8_t Mode;
        const char *Text;
        const char *Short;
        bool Relay;
    };
    // 0x0085 is bit 7, the relay, plus 5, the mode. Mode 7 has no text, so both its strings are
    // empty.
    const TCase cases[] = {
        {0x0085, 5, "Flow", "Flow", true},
        {0x0007, 7, "", "", false},
        {0x0000, 0, "Distance", "Dist", false},
        {0x0002, 2, "Level %", "Lev%", false},
        {0x0006, 6, "Mass", "Mass", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Status);
        TOstBlock b;
        b->SetES({0, c.Status});
        EXPECT_EQ(b->ModeState(), c.Mode);
        EXPECT_EQ(b->GetModeStateInStr(), QString::fromLatin1(c.Text));
        EXPECT_EQ(b->GetShortModeStateInStr(), QString::fromLatin1(c.Short));
        EXPECT_EQ(b->RelayState(), c.Relay);
        EXPECT_EQ(b->RelayStateInStr(), c.Relay ? QStringLiteral("Relay energised") : QStringLiteral("Relay de-energised"));
    }
    TOstBlock b;
    b->SetES({0x8001, 0xFFFF});
    // Both words appear in decimal: 0x8001 is 32769 and 0xFFFF is 65535.
    EXPECT_EQ(b->GetStatusStateInStr(), QStringLiteral("Error: 32769, Status: 65535"));
    EXPECT_EQ(b->GetShortStatusStateInStr(), b->GetStatusStateInStr());
}

TEST(OstMeasBlock, TotaliserCountsCopyOnlyWhenTheyChange)
{
    TOstBlock b;
    // With true the count is also copied into the floating-point TOT1.
    b->SetTOT1UInt64(10, true);
    EXPECT_EQ(b->TOT1(), 10.0);
    b->SetTOT1(3.0);
    // The count is still 10, so nothing is copied and the 3.0 set directly remains.
    b->SetTOT1UInt64(10, true);
    EXPECT_EQ(b->TOT1(), 3.0);
    // With false the count is stored but TOT2 stays at 0. The value 2 to the power 40 also needs
    // more than 32 bits.
    b->SetTOT2UInt64(uint64_t(1) << 40, false);
    EXPECT_EQ(b->TOT2(), 0.0);
    EXPECT_EQ(b->TOT2UInt64(), uint64_t(1) << 40);
    b->SetTOTUInt64UnitANDUnitCode(QStringLiteral("m3"), 43, true);
    EXPECT_EQ(b->TOTUInt64UnitCode(), 43);
    EXPECT_EQ(b->TOTUnitCode(), 43);
    EXPECT_EQ(b->TOTunit(), QStringLiteral("m3"));
}

TEST(OstMeasBlock, ClearValuesRestoresTheDefaults)
{
    TOstBlock b;
    // This and the next calls move the settings away from their defaults, so the checks after
    // clearing cannot pass by themselves.
    b->SetES({1, 0x85});
    b->SetLEV(2.0f);
    b->SetLEVPercentUnit(QStringLiteral("x"));
    b->SetRelayPresentState(true);
    b->SetEnabledSetLevValueToSVValue(false);
    b->SetPVValidStateNonNAN(false);
    b->ClearValues();
    EXPECT_EQ(b->es(), THART_ERRSTAT{});
    EXPECT_EQ(b->LEV(), 0.0f);
    EXPECT_EQ(b->LEVpercentUnit(), QStringLiteral("%"));
    EXPECT_FALSE(b->RelayPresent());
    EXPECT_TRUE(b->EnabledSetLevValueToSVValue());
    EXPECT_TRUE(b->PV_UserValidNotNAN());
    // Although the user flag is true and the error word clear again, a cleared PV is not valid
    // until a new one is stored.
    EXPECT_FALSE(b->PV_Valid());
}
