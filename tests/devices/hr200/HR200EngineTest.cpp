// The HR200 engine, table-driven: the access-code packing, command 128, the mode and
// status texts, the command 200 names and refusals, the command 48 holder kept at
// identification, and the calibrated flag.

#include "CalTableContainer3.h"
#include "DevHartOstHR200.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstHR200.h"
#include "HARTOstTypes.h"
#include "HR200Devices.h"
#include "HR200StatusErrors.h"
#include "HR200SubCommandEngine.h"
#include "HartEngineTestUtil.h"
#include "ParameterNItems.h"
#include "SubCommandDataHolders.h"

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

const TDevice HR200Key{true, 0, 0x123456, 151, THART_OstHR200::DeviceTypeID, 1, 5};

// The engine with the identification step that a test may run by hand.
class THR200Probe : public THART_OstHR200
{
public:
    using THART_OstHR200::THART_OstHR200;
    void ReallocByRev(int32_t aRev) { ReallocStatusHolderByHARTRev(aRev); }
};

std::unique_ptr<THR200Probe> NewHR200()
{
    std::unique_ptr<THR200Probe> e(NewObject<THR200Probe>(nullptr));
    e->SetDeviceIDData(HR200Key);
    return e;
}

// ES (error word, status word), PV unit and PV, temperature unit and value, 4 bytes
// not read, the loop current: 22 bytes.
QByteArray Reply128(uint16_t aError, uint8_t aPVUnit, float aPV, uint8_t aTempUnit, float aTemp, float aCurrent)
{
    // Both words go high byte first, and the status word is fixed at 0x0001. The four filler bytes
    // further down are not zero, so a value read at a wrong offset shows up as a wrong number and
    // not as a harmless 0.
    QByteArray d;
    d.append(char(aError >> 8)).append(char(aError & 0xFF)).append('\0').append('\x01');
    d.append(char(aPVUnit)).append(F(aPV)).append(char(aTempUnit)).append(F(aTemp));
    d.append(QByteArray(4, '\x7F')).append(F(aCurrent));
    return d;
}

} // namespace

TEST(HR200Engine, AccessCodesPackTheFirstFourCharactersLowByteFirst)
{
    const struct
    {
        // "AB" gives 0x41 in the low byte and 0x42 above it, so 0x4241. Characters after the
        // fourth are dropped, which makes "ABCDEF" equal to "ABCD". Just the low byte of a
        // character counts: U+0141 packs to 0x41, the same as "A".
        std::u16string_view Text;
        uint32_t Code;
    } cases[] = {{u"", 0}, {u"AB", 0x4241}, {u"ABCD", 0x44434241}, {u"ABCDEF", 0x44434241}, {u"\u0141", 0x41}};
    for (const auto &c : cases)
        EXPECT_EQ(hartost::PackAccessCode(c.Text), c.Code);
    auto e = NewHR200();
    EXPECT_EQ(e->SubCommandEngine()->FactoryEnterPassword(), hartost::HR200FactoryEnterCode);
    EXPECT_EQ(e->SubCommandEngine()->FactorySavePassword(), hartost::HR200FactorySaveCode);
    EXPECT_NE(hartost::HR200FactoryEnterCode, hartost::HR200FactorySaveCode);
}

TEST(HR200Engine, Command128FillsPressureTemperatureAndCurrentInOneUpdate)
{
    auto e = NewHR200();
    THART_OstHR200MeasBlock *m = e->MeasBlock();
    ASSERT_NE(m, nullptr);
    m->SetSensorTempValueUnitStr(QStringLiteral("stored"));
    int updates = 0, changes = 0;
    m->SetOnEndUpdate([&](QObject *) { ++updates; });
    e->SetOnChange([&](QObject *, uint8_t) { ++changes; });
    // The request is built first, so that the reply that follows answers a command the engine has
    // sent.
    e->RdDevVar_Vol();
    ASSERT_EQ(ReplyLong(*e, 128, Reply128(0, 241, 2.5f, 32, 21.5f, 12.0f)), cerr_OK);
    // Several values are stored, but the block reports one update and the engine one change, so a
    // listener sees the complete set and never half of it.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m->PV(), 2.5f);
    EXPECT_EQ(m->PVUnit(), QStringLiteral("mH2O"));
    EXPECT_EQ(m->SensorTemp(), 21.5f);
    // The temperature is kept in two places, and SV must follow the sensor temperature.
    EXPECT_EQ(m->SV(), 21.5f);
    EXPECT_EQ(m->SensorTempUnit(), QStringLiteral("°C"));
    EXPECT_EQ(m->Current(), 12.0f);

    // One byte short: refused, nothing stored.
    e->RdDevVar_Vol();
    // The reply is cut from 22 to 21 bytes, and its numbers differ from the stored ones. If the
    // engine stored fields before checking the length, PV would be 9.0 and the temperature 1.0.
    EXPECT_EQ(ReplyLong(*e, 128, Reply128(0, 240, 9.0f, 33, 1.0f, 4.0f).left(21)), cerr_SLAVEERROR);
    EXPECT_EQ(m->PV(), 2.5f);
    EXPECT_EQ(m->SensorTemp(), 21.5f);
    EXPECT_EQ(e->GetDim(240), QStringLiteral("cmH2O"));
}

TEST(HR200Engine, TheLowestErrorBitGivesBothStatusTexts)
{
    const struct
    {
        // The lowest set bit decides: 0x1001 has bits 0 and 12 and gives the text of bit 0, while
        // 0x1000 alone gives that of bit 12. Bit 4 has no text, so both strings are empty. With no
        // error the long text is "Ok" and the short one is empty.
        uint16_t Error;
        const char *Long;
        const char *Short;
    } cases[] = {{0x1000, "Parameter Error", "Parameter Error"}, {0x0010, "", ""}, {0, "Ok", ""},
                 {0x1001, "Sensor Error", "Sensor Error"}, {0x4000, "Value Error", "Value Error"}};
    auto e = NewHR200();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Error);
        e->MeasBlock()->SetES(THART_ERRSTAT{c.Error, 1});
        EXPECT_EQ(e->MeasBlock()->GetStatusStateInStr(), QString::fromUtf8(c.Long));
        EXPECT_EQ(e->MeasBlock()->GetShortStatusStateInStr(), QString::fromUtf8(c.Short));
        // The status word is 1 in each row, so the mode stays "Level" whatever the error word
        // holds.
        EXPECT_EQ(e->MeasBlock()->GetModeStateInStr(), QStringLiteral("Level"));
    }
}

TEST(HR200Engine, Command200IsNamedBySubCommandAndARefusedReplyChangesNothing)
{
    auto e = NewHR200();
    ASSERT_TRUE(e->HR200_FactoryCalibrationCommands(4, 0, 0));
    EXPECT_EQ(e->FCmdTransmitted, 200);
    // A negative index means that the sub-command has none, and the name then leaves that part
    // out. Otherwise it is padded to two digits: 3 would read "Index: 03".
    const int32_t index = e->SubCommandEngine()->LastRWIndex();
    EXPECT_EQ(e->GetCommandNameStr(200), index < 0 ? QStringLiteral("D. F. C. Cmd (SubCommand : 04)")
                                                   : QStringLiteral("D. F. C. Cmd (SubCommand : 04; Index: %1)")
                                                         .arg(index, 2, 10, QLatin1Char('0')));
    TErrorCountersHolderToSubCommandEngine *counters = e->SubCommandDataStorage()->DeviceErrorCounters();
    ASSERT_NE(counters, nullptr);
    // Too short for a sub-command frame, and an echo with a spoilt CRC: refused.
    EXPECT_EQ(ReplyLong(*e, 200, Bytes("0000")), cerr_SLAVEERROR);
    // The command is built again so that the second bad reply also has a request of its own. That
    // reply repeats sub-command 04, which leaves the check sum FFFF as the reason for the refusal.
    ASSERT_TRUE(e->HR200_FactoryCalibrationCommands(4, 0, 0));
    EXPECT_EQ(ReplyLong(*e, 200, Bytes("0000000004020000FFFF")), cerr_SLAVEERROR);
    // Any other command the maker layer leaves is refused too.
    e->SetReceivedTransmittedCmdNum(0, 199);
    EXPECT_EQ(ReplyLong(*e, 199, Bytes("00")), cerr_SLAVEERROR);
}

TEST(HR200Engine, EveryHartRevisionKeepsTheHR200StatusHolder)
{
    auto e = NewHR200();
    TAdditionalTransmitterStatusAndErrorHR200 *holder = e->AdditionalTransmitterStatusAndError();
    ASSERT_NE(holder, nullptr);
    // The list ends with 5 again, so going back to a lower revision is covered too. The holder
    // must stay the same object, not just the same type, because callers may keep the pointer.
    for (int32_t rev : {5, 6, 7, 5}) {
        SCOPED_TRACE(rev);
        e->ReallocByRev(rev);
        ASSERT_EQ(e->AdditionalTransmitterStatusAndError(), holder);
    }
    holder->SetByte(0, 0x02);
    holder->SetByte(1, 0x80);
    holder->SetByte(2, 0x01);
    holder->SetByte(3, 0x02);
    EXPECT_TRUE(holder->Byte00Bit(TAdditionalTransmitterStatusAndErrorHR200::ErrorU0U1Fail));
    EXPECT_FALSE(holder->Byte00Bit(TAdditionalTransmitterStatusAndErrorHR200::ErrorF0F1Fail));
    EXPECT_TRUE(holder->Byte01Bit(TAdditionalTransmitterStatusAndErrorHR200::ErrorU1To0));
    // Bytes 2 and 3 form the error code, high byte first: 0x01 and 0x02 give 0x0102. Bytes 0 and 1
    // were set as well and must not leak into it.
    EXPECT_EQ(holder->GetErrorCodes(), 0x0102);
}

TEST(HR200Engine, TheStorageIsSetUpAndCalibratedOkIsBit15OfParameter1)
{
    auto e = NewHR200();
    TBaseSubCommandEngineDataHoldersStorage *s = e->SubCommandDataStorage();
    TParameterNItems *parameters = s->DeviceParameters()->ParameterNTable();
    ASSERT_EQ(parameters->Count(), 2);
    EXPECT_FALSE(e->SubCommandEngine()->IsCalibratedOk());
    // The item is looked up by its parameter number, not by its place in the table. 0x8000 sets
    // bit 15 alone, which is enough to turn the flag from false to true.
    parameters->FoundItemByParameterNum(1)->SetValue(0x8000);
    EXPECT_TRUE(e->SubCommandEngine()->IsCalibratedOk());
    EXPECT_FALSE(e->DeviceIdentData()->DevSerialNumberEQDevID());
    const TCalTableHolder_V3 *points = s->DeviceCalibrationData()->CalibrationPointsTable();
    // The limits of 2 and 5 points are set at once, but the table itself starts empty: a count of
    // 0 is allowed until points are loaded.
    EXPECT_EQ(points->CalTable()->TableMinSize(), 2);
    EXPECT_EQ(points->CalTable()->TableMaxSize(), 5);
    EXPECT_EQ(points->CalTable()->Count(), 0);
    EXPECT_EQ(points->CalTable()->TargetUnitStr(), QStringLiteral("mBar"));
    EXPECT_EQ(points->CalTable()->TargetUnitCode(), 8);
    EXPECT_EQ(points->CalTable()->ExtraUnitStr(), QStringLiteral("mmH2O"));
    EXPECT_EQ(points->CalTable()->ExtraUnitCode(), 239);
}

TEST(HR200Devices, TheRegistryGivesRow151x1ETheHR200ControllerWithItsEngine)
{
    RegisterHR200Devices();
    TDevice ident = HR200Key;
    // No network is passed here, so the controller must be able to make its engine without one.
    std::unique_ptr<TDev_HartGeneric> c(TDeviceRegistry::Create(ident, nullptr, 1, 0));
    auto *hr200 = qobject_cast<TDev_HartOstHR200 *>(c.get());
    ASSERT_NE(hr200, nullptr);
    EXPECT_NE(hr200->Engine(), nullptr);
}

TEST(HR200Engine, TheModeTextsFollowTheLowThreeBitsOfTheStatusWord)
{
    const struct
    {
        // The higher bits must be masked off: 0x0009 leaves 1 (Level), 0x00F8 leaves 0 (Pressure)
        // and 0x0012 leaves 2 (Temperature). The values 3 and 7 have no mode, and both texts are
        // empty.
        uint16_t Status;
        const char *Long;
        const char *Short;
    } cases[] = {{0, "Pressure", "Pres."}, {1, "Level", "Lev"},       {2, "Temperature", "Temp."},
                 {3, "", ""},              {7, "", ""},               {0x0009, "Level", "Lev"},
                 {0x00F8, "Pressure", "Pres."}, {0x0012, "Temperature", "Temp."}};
    auto e = NewHR200();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Status);
        e->MeasBlock()->SetES(THART_ERRSTAT{0, c.Status});
        EXPECT_EQ(e->MeasBlock()->GetModeStateInStr(), QString::fromLatin1(c.Long));
        EXPECT_EQ(e->MeasBlock()->GetShortModeStateInStr(), QString::fromLatin1(c.Short));
    }
}

TEST(HR200Engine, Command128MakesTheBlockValidAndARefusedReplyDoesNot)
{
    auto e = NewHR200();
    THART_OstHR200MeasBlock *m = e->MeasBlock();
    // The block is made invalid first, so a true at the end can come only from the accepted reply.
    m->SetValidState(false);
    e->RdDevVar_Vol();
    // Both replies carry the same data and differ only in the missing last byte, so the length
    // alone decides whether the block becomes valid.
    ASSERT_EQ(ReplyLong(*e, 128, Reply128(0, 240, 1.0f, 32, 20.0f, 4.0f).left(21)), cerr_SLAVEERROR);
    EXPECT_FALSE(m->Valid());
    e->RdDevVar_Vol();
    ASSERT_EQ(ReplyLong(*e, 128, Reply128(0, 240, 1.0f, 32, 20.0f, 4.0f)), cerr_OK);
    EXPECT_TRUE(m->Valid());
}
