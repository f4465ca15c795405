/*
 * Covers the list of FTDI device entries and the mapping from numeric type codes to chip types.
 * Entries are created by the list, either empty or from a full set of values, and the tests work
 * on the pointers it returns. From there they check cutting of long texts, resizing, lookup by
 * serial number or port name, and copying between two lists. Nothing here needs attached hardware,
 * since all the values are made up in the tests.
 */
#include "FTDINodeItems.h"

#include <gtest/gtest.h>

namespace {

TEST(FTDITypes, VendorTypeCodesMapToChipTypes)
{
    struct Case { uint32_t Code; ftdiDeviceChipType Type; };
    // The table includes the gaps as well as the known codes: 1, 3, 10, 12 and the largest 32-bit
    // value must all fall back to ftdiDeviceUnknown instead of being cast to some neighbouring
    // type.
    const Case cases[] = {{0, ftdiDevice232BM},    {1, ftdiDeviceUnknown}, {2, ftdiDevice100AX},
                          {3, ftdiDeviceUnknown},  {4, ftdiDevice2232C},   {5, ftdiDevice232R},
                          {6, ftdiDevice2232H},    {7, ftdiDevice4232H},   {8, ftdiDevice232H},
                          {9, ftdiDeviceXSeries},  {10, ftdiDeviceUnknown}, {12, ftdiDeviceUnknown},
                          {0xFFFFFFFF, ftdiDeviceUnknown}};
    for (const Case &c : cases) {
        EXPECT_EQ(FTDIChipTypeFromCode(c.Code), c.Type) << c.Code;
    }
}

TEST(FTDINodeItems, NewEntryHasInitialValues)
{
    TFTDI_DeviceNodeItems items;
    TFTDI_DeviceNodeItem *item = items.AddNewItem();
    EXPECT_EQ(item->Flags(), 0u);
    EXPECT_EQ(item->DeviceType(), ftdiDeviceUnknown);
    EXPECT_EQ(item->ID(), 0u);
    EXPECT_EQ(item->VID(), 0);
    EXPECT_TRUE(item->SerialNumber().isEmpty());
    EXPECT_TRUE(item->ComportName().isEmpty());
}

TEST(FTDINodeItems, TextsAreCutToTheirLength)
{
    TFTDI_DeviceNodeItems items;
    TFTDI_DeviceNodeItem *item = items.AddNewItem();
    item->SetSerialNumber(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // Twenty letters are cut to the first sixteen, A to P. The setter shortens the text here and
    // does not refuse it.
    EXPECT_EQ(item->SerialNumber(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    item->SetDescription(QString(70, QLatin1Char('d')));
    EXPECT_EQ(item->Description().size(), 64);
    EXPECT_TRUE(item->AnyChanged());
}

TEST(FTDINodeItems, CountGrowsAndShrinksAtTheEnd)
{
    TFTDI_DeviceNodeItems items;
    items.SetCount(3);
    ASSERT_EQ(items.Count(), 3);
    items.Items(0)->SetComportName(QStringLiteral("ttyUSB0"));
    items.Items(1)->SetComportName(QStringLiteral("ttyUSB1"));
    items.SetCount(1);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.FirstItem()->ComportName(), QStringLiteral("ttyUSB0"));
    // Growing again must create a fresh entry. The ttyUSB1 entry was dropped by the shrink to 1,
    // so its name may not reappear at index 1.
    items.SetCount(2);
    EXPECT_TRUE(items.LastItem()->ComportName().isEmpty());
    // A negative count is treated as zero and empties the list.
    items.SetCount(-1);
    EXPECT_EQ(items.Count(), 0);
}

TEST(FTDINodeItems, AddAndInsertSetEveryFieldAndFindByText)
{
    TFTDI_DeviceNodeItems items;
    // The second argument is the type code, so 5 is stored as ftdiDevice232R. The last one,
    // 0x04036001, holds the vendor ID 0x0403 in its upper half and the product ID 0x6001 in its
    // lower half.
    TFTDI_DeviceNodeItem *a = items.AddNewItem(0, 5, QStringLiteral("ttyUSB1"), 7, QStringLiteral("KUL702-6"),
                                               QStringLiteral("A1B2C3D4"), 0x0403, 0x6001, 0x114, 0x04036001);
    TFTDI_DeviceNodeItem *b = items.InsertNewItem(0, 1, QStringLiteral("ttyUSB0"), 0, QStringLiteral("USB <-> Serial"),
                                                  QStringLiteral("FT1"), 0x0403, 0x6001, 0x12, 0x04036001, 1);
    // Inserting at index 0 moves the earlier entry to index 1, while the pointer a stays usable.
    EXPECT_EQ(items.Items(0), b);
    EXPECT_EQ(items.Items(1), a);
    EXPECT_EQ(a->DeviceType(), ftdiDevice232R);
    EXPECT_EQ(a->DeviceHandle(), 7u);
    EXPECT_EQ(a->LocID(), 0x114u);
    EXPECT_EQ(a->ID(), 0x04036001u);
    EXPECT_EQ(a->PID(), 0x6001);
    EXPECT_EQ(b->DeviceType(), ftdiDeviceUnknown); // an AM chip
    EXPECT_EQ(b->Flags(), 1u);
    EXPECT_EQ(items.FoundItemBySerialNumber(QStringLiteral("A1B2C3D4")), a);
    EXPECT_EQ(items.FoundItemByComportName(QStringLiteral("ttyUSB0")), b);
    // The lookup is case sensitive, so ttyusb0 does not match ttyUSB0.
    EXPECT_EQ(items.FoundItemByComportName(QStringLiteral("ttyusb0")), nullptr);
    EXPECT_EQ(items.FoundItemBySerialNumber(QString()), nullptr);

    b->ClearSerialNumDescComportName();
    EXPECT_TRUE(b->SerialNumber().isEmpty());
    EXPECT_TRUE(b->ComportName().isEmpty());
    // Clearing touches the texts only; the numeric IDs survive it.
    EXPECT_EQ(b->VID(), 0x0403);
}

TEST(FTDINodeItems, CopiesCarryAllTenFields)
{
    TFTDI_DeviceNodeItems items;
    TFTDI_DeviceNodeItem *a = items.AddNewItem(1, 9, QStringLiteral("ttyUSB4"), 3, QStringLiteral("D"),
                                               QStringLiteral("S"), 1, 2, 3, 4);
    TFTDI_DeviceNodeItems other;
    EXPECT_TRUE(other.AddFromOtherItem(a));
    // A null source is refused without adding an entry, so the count checked next is still 1.
    EXPECT_FALSE(other.AddFromOtherItem(nullptr));
    ASSERT_EQ(other.Count(), 1);
    const TFTDI_DeviceNodeItem *copy = other.FirstItem();
    EXPECT_EQ(copy->Flags(), 1u);
    EXPECT_EQ(copy->DeviceType(), ftdiDeviceXSeries);
    EXPECT_EQ(copy->ComportName(), QStringLiteral("ttyUSB4"));
    EXPECT_EQ(copy->DeviceHandle(), 3u);
    EXPECT_EQ(copy->Description(), QStringLiteral("D"));
    EXPECT_EQ(copy->SerialNumber(), QStringLiteral("S"));
    EXPECT_EQ(copy->VID(), 1);
    EXPECT_EQ(copy->PID(), 2);
    EXPECT_EQ(copy->LocID(), 3u);
    EXPECT_EQ(copy->ID(), 4u);

    items.AddNewItem();
    other.Assign(&items);
    // Assign replaces the content: other held one entry and items two, and the result is two, not
    // three.
    ASSERT_EQ(other.Count(), 2);
    EXPECT_EQ(other.Items(0)->ComportName(), QStringLiteral("ttyUSB4"));
    EXPECT_TRUE(items.DelItem(0));
    EXPECT_FALSE(items.DelItem(5));
    EXPECT_EQ(items.Count(), 1);
}

} // namespace
