// Data holders of the sub-command engine and the numbered parameter tables.

#include "SubCommandTestUtil.h"

#include "CalTableContainer3.h"
#include "DateTimeUtils.h"
#include "Exceptions.h"
#include "ParameterNItems.h"

#include <gtest/gtest.h>

using namespace subcmdtest;

TEST(SubCommandHolders, UserNameAndDateText)
{
    std::unique_ptr<TCalibrationUserDataHolderToSubCommandEngine> u(
        NewObject<TCalibrationUserDataHolderToSubCommandEngine>(nullptr));
    // Twenty letters are cut to the first sixteen, A to P.
    u->SetUserName(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(u->UserName(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Fourteen digits: four for the year, then two each for month, day, hour, minute and second.
    u->SetDateInStr(QStringLiteral("20231231235959"));
    EXPECT_EQ(u->Date(), EncodeDateTime(2023, 12, 31, 23, 59, 59, 0));
    EXPECT_EQ(u->DateInStr(), QStringLiteral("20231231235959"));
    // Text that is one character short, or that holds letters, is dropped without an exception and
    // the date stays.
    for (const char *ignored : {"2023123123595", "202312312359xx"}) {
        u->SetDateInStr(QLatin1String(ignored));
        EXPECT_EQ(u->Date(), EncodeDateTime(2023, 12, 31, 23, 59, 59, 0)) << ignored;
    }
    // Fourteen digits with month 13 have the right form but name no date. This case throws, and
    // the date set before is kept.
    EXPECT_THROW(u->SetDateInStr(QStringLiteral("20231331235959")), EConvertError);
    EXPECT_EQ(u->Date(), EncodeDateTime(2023, 12, 31, 23, 59, 59, 0));
}

TEST(SubCommandHolders, PointNumberGrowsTheTableWithOneNotification)
{
    std::unique_ptr<TCalibrationDataHolderToSubCommandEngine> c(
        NewObject<TCalibrationDataHolderToSubCommandEngine>(nullptr));
    // Set before the handler is attached, so this first growth is not counted.
    c->SetCalibrationPointNumber(2);
    int changes = 0;
    c->SetOnChanged([&](QObject *) { ++changes; });
    // Three rows are added, but the owner hears of one change instead of one per row.
    c->SetCalibrationPointNumber(5);
    EXPECT_EQ(c->CalibrationPointsTable()->CalTable()->Count(), 5);
    EXPECT_EQ(c->CalibrationPointNumber(), 5);
    EXPECT_EQ(changes, 1);
}

TEST(SubCommandHolders, StorageAssignCopiesAllAndReportsModified)
{
    std::unique_ptr<TBaseSubCommandEngineDataHoldersStorage> a(NewObject<TBaseSubCommandEngineDataHoldersStorage>(nullptr));
    std::unique_ptr<TBaseSubCommandEngineDataHoldersStorage> b(NewObject<TBaseSubCommandEngineDataHoldersStorage>(nullptr));
    // One value in each of four holders, so a holder left out of the copy would show up below.
    a->DeviceIdentification()->SetTag(QStringLiteral("TAG1"));
    a->DeviceSensorInfo()->SetSensorType(4);
    a->DeviceParameters()->ParameterNTable()->AddNewItem(3, 0x55);
    // Index 20 is the last of the 21 counters, which shows that the copy runs to the end.
    a->DeviceErrorCounters()->SetCounter(20, 9);
    // Cleared first, so that the mark found after Assign can come only from the copy.
    b->SetModified(false);
    EXPECT_FALSE(b->Modified());
    b->Assign(a.get());
    EXPECT_EQ(b->DeviceIdentification()->Tag(), QStringLiteral("TAG1"));
    EXPECT_EQ(b->DeviceSensorInfo()->SensorType(), 4);
    EXPECT_EQ(b->DeviceParameters()->ParameterNTable()->FoundItemByParameterNum(3)->Value(), 0x55);
    EXPECT_EQ(b->DeviceErrorCounters()->Counter(20), 9);
    EXPECT_TRUE(b->Modified());
    EXPECT_EQ(b->DeviceIdentification()->LabeledFactoryName(), QStringLiteral("Ostrand"));
}

// ---- numbered tables

TEST(ParameterNItems, BitsOfAParameter)
{
    TParameterNItems t;
    TParameterNItem *p = t.AddNewItem(1, 0);
    int valueChanges = 0;
    t.SetOnItemChanged([&](QObject *, TBaseTableItem *) { ++valueChanges; });
    // Byte 1 is the high byte of the 16-bit value, so its bit 7 is bit 15, or 0x8000.
    EXPECT_TRUE(p->SetValue(1, 7, true));
    EXPECT_EQ(p->Value(), 0x8000);
    // The number of events for one set is left open; what counts is that it does not grow on the
    // next call.
    const int afterFirst = valueChanges;
    EXPECT_GT(afterFirst, 0);
    // Setting a bit to the value it already has succeeds but raises no event.
    EXPECT_TRUE(p->SetValue(1, 7, true)); // unchanged bit
    EXPECT_EQ(valueChanges, afterFirst);
    // Setting and clearing 0x0008 must leave bit 15 alone.
    EXPECT_TRUE(p->SetValue(0, 3, true));
    EXPECT_TRUE(p->SetValue(0, 3, false));
    EXPECT_EQ(p->Value(), 0x8000);
    uint8_t byte = 0;
    bool bit = false;
    // The value has bytes 0 and 1 with bits 0 to 7. An index beyond either range returns false.
    EXPECT_FALSE(p->GetValue(2, byte));
    EXPECT_FALSE(p->SetValue(0, 8, true));
    EXPECT_FALSE(p->GetValue(0, 8, bit));
}

TEST(ParameterNItems, UpdateAppendsOnlyWhenAllowedAndKeepsTheNumber)
{
    TParameterNItems t;
    TParameterNItem *first = t.AddNewItem(5, 100);
    // The position number counts from 1, not from 0.
    EXPECT_EQ(first->NoIndex(), 1);
    // Number 9 is not in the table yet. Appending at update is on by default, so it becomes the
    // second item.
    EXPECT_TRUE(t.UpdateItem(0, 9, 7));
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.FoundItemByParameterNum(9)->NoIndex(), 2);
    // Number 5 exists, so its value changes in place and it keeps both its object and its position
    // number.
    EXPECT_TRUE(t.UpdateItem(0, 5, 101));
    EXPECT_EQ(first->NoIndex(), 1);
    EXPECT_EQ(first->Value(), 101);
    t.SetAddNewItemAtUpdate(false);
    EXPECT_FALSE(t.UpdateItem(0, 11, 1));
    EXPECT_EQ(t.Count(), 2);
}

TEST(ParameterNBitsItems, ValuesThroughTheTableAndByteBitID)
{
    // The holder owns both tables and ties them together: the bit items store no value but read
    // and write the parameter with their number.
    std::unique_ptr<TParameterNHolderToSubCommandEngine> h(NewObject<TParameterNHolderToSubCommandEngine>(nullptr));
    TParameterNItems *t = h->ParameterNTable();
    TParameterNBitsItems *bits = h->ParameterNTableBits();
    t->AddNewItem(2, 0);
    TParameterNBitsItem *b = bits->AddNewItem(2, 1, 3, true, true, QStringLiteral("Flag"));
    ASSERT_NE(b, nullptr);
    // Parameter number times 16, plus byte times 8, plus bit: 32 + 8 + 3 = 43.
    EXPECT_EQ(b->ByteBitID(), 43);
    EXPECT_EQ(bits->FoundItemByByteBitID(43), b);
    b->SetValue(true);
    // Byte 1, bit 3 is bit 11 of the parameter, which is 0x0800.
    EXPECT_EQ(t->FoundItemByParameterNum(2)->Value(), 0x0800);
    EXPECT_TRUE(b->Modified());
    EXPECT_EQ(b->ValueInStr(), QStringLiteral("true"));
    b->SetValueInStr(QStringLiteral("false"));
    EXPECT_FALSE(b->Value());

    // The table has no parameter 8, so the write goes nowhere and the bit reads as false.
    TParameterNBitsItem *unbound = bits->AddNewItem(8, 0, 0, true, true, QString());
    unbound->SetValue(true);
    EXPECT_FALSE(unbound->Value());

    TParameterNBitsItem copy;
    // The item stands outside any table, so Create is called by hand with no owner.
    copy.Create(nullptr);
    copy.SetParamNum(7);
    // Assign takes over the bit index but leaves the parameter number, so 7 stays although the
    // source has 2.
    copy.Assign(b);
    EXPECT_EQ(copy.ParamNum(), 7);
    EXPECT_EQ(copy.BitIndex(), 3);
}

TEST(ParameterNBitsItems, TableReferenceClearsWhenTheTableGoes)
{
    // Allocated by hand because it has to be destroyed in the middle of the test, before the bits
    // that refer to it.
    auto *table = new TParameterNItems;
    TParameterNBitsItems bits;
    bits.SetParameterNItemsObj(table);
    table->AddNewItem(1, 0xFFFF);
    TParameterNBitsItem *b = bits.AddNewItem(1, 0, 0, true, true, QString());
    EXPECT_TRUE(b->Value());
    delete table;
    // Table and item both drop their reference when the parameter table is destroyed. Reading the
    // bit afterwards gives false instead of touching freed memory.
    EXPECT_EQ(bits.ParameterNItemsObj(), nullptr);
    EXPECT_EQ(b->ParameterNItemsObj(), nullptr);
    EXPECT_FALSE(b->Value());
}

TEST(ParameterNBitsItems, SizeLimitsAndDuplicates)
{
    TParameterNBitsItems bits;
    // A limit of 0 admits no item, while -1 further down lifts the limit.
    bits.SetMaxItemCount(0);
    EXPECT_EQ(bits.AddNewItem(1, 0, 0, true, true, QString()), nullptr);
    bits.SetMaxItemCount(-1);
    for (int i = 0; i < 20; ++i) {
        // Each pass gives a new pair of byte and bit: 19 becomes byte 2, bit 3. None of the twenty
        // is a duplicate.
        EXPECT_NE(bits.AddNewItem(1, uint8_t(i / 8), uint8_t(i % 8), true, true, QString()), nullptr);
    }
    // By default a duplicate is refused quietly with nullptr; the next two settings throw or
    // accept it.
    EXPECT_EQ(bits.AddNewItem(1, 0, 0, true, true, QString()), nullptr); // dupIgnore
    bits.SetDuplicates(dupError);
    EXPECT_THROW(bits.AddNewItem(1, 0, 0, true, true, QString()), EListError);
    bits.SetDuplicates(dupAccept);
    EXPECT_NE(bits.AddNewItem(1, 0, 0, true, true, QString()), nullptr);
    // Twenty from the loop and the one accepted duplicate. The refused one and the one that threw
    // left nothing behind.
    EXPECT_EQ(bits.Count(), 21);
}

TEST(ParameterNBitsItems, HolderCopyKeepsTheBitsOnTheirParameters)
{
    std::unique_ptr<TParameterNHolderToSubCommandEngine> a(NewObject<TParameterNHolderToSubCommandEngine>(nullptr));
    std::unique_ptr<TParameterNHolderToSubCommandEngine> b(NewObject<TParameterNHolderToSubCommandEngine>(nullptr));
    a->ParameterNTable()->AddNewItem(1, 0x8000);
    a->ParameterNTableBits()->AddNewItem(1, 1, 7, true, true, QStringLiteral("Calibrated"));
    // An item's own Assign does not carry the parameter number over, so the holder's copy has to
    // see to it that the bit belongs to parameter 1 again.
    b->Assign(a.get());
    TParameterNBitsItem *bit = b->ParameterNTableBits()->GetItem(0);
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(bit->ParamNum(), 1);
    // The copied bit must refer to the table of its own holder. Tied to the source's table, it
    // would follow changes made there.
    EXPECT_EQ(bit->ParameterNItemsObj(), b->ParameterNTable());
    EXPECT_TRUE(bit->Value());
}
