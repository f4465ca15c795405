/*
 * Exercises the port list collection and its Bluetooth counterpart with GoogleTest, using made-up
 * port names rather than real devices. Entries go in through AddNewItem, flags are set on the
 * returned pointers, and the results are then checked through lookups, visibility filters,
 * free-modem queries or bulk deletes. Names turns a list into plain strings so that membership and
 * order are compared together. The filter, free-modem and bulk tests start from TFilterList, a
 * six-entry list built anew for each test, so a change to its contents or order shifts their
 * expected values.
 */
#include "CommPortListItems.h"
#include "Exceptions.h"
#include "KUL702BTPortListItems.h"

#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Walks the collection by index, so the result also shows list order. With aVisibleOnly set,
// hidden entries are left out, which is how the filter cases read their outcome.
QStringList Names(const TCommunicationPortListItems &aItems, bool aVisibleOnly = false)
{
    QStringList names;
    for (int32_t i = 0; i < aItems.Count(); ++i)
        if (!aVisibleOnly || aItems.Items(i)->Visible())
            names << aItems.Items(i)->ComportNev();
    return names;
}

// The device name decides both the bracketed part of the caption and the kind flags.
// PortDeviceName_Serial gives "[serial port]" and RealComport, PortDeviceName_Bluetooth gives
// "[rfcomm]" and BluetoothModem, and another name such as "usbserial" appears as it is and sets
// neither flag.
TEST(CommunicationPortListItems, AddNewItemCaptionsFromTheDeviceName)
{
    TCommunicationPortListItems items;
    TCommunicationPortListItem *serial = items.AddNewItem("ttyS3", PortDeviceName_Serial, QString());
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->Caption(), QStringLiteral("ttyS3 [serial port]"));
    EXPECT_TRUE(serial->RealComport());
    EXPECT_FALSE(serial->BluetoothModem());
    EXPECT_TRUE(serial->ItemIsNew());

    TCommunicationPortListItem *bt = items.AddNewItem("rfcomm7", PortDeviceName_Bluetooth, QStringLiteral("short"));
    ASSERT_TRUE(bt);
    EXPECT_EQ(bt->Caption(), QStringLiteral("rfcomm7 [rfcomm]"));
    EXPECT_TRUE(bt->BluetoothModem());
    EXPECT_FALSE(bt->RealComport());
    EXPECT_EQ(bt->ShortCaption(), QStringLiteral("short"));

    TCommunicationPortListItem *usb = items.AddNewItem("ttyUSB0", "usbserial", QString());
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->Caption(), QStringLiteral("ttyUSB0 [usbserial]"));
    EXPECT_FALSE(usb->RealComport());
    EXPECT_FALSE(usb->BluetoothModem());
}

TEST(CommunicationPortListItems, AddNewItemRefusesDuplicatesAndEmptyNames)
{
    TCommunicationPortListItems items;
    ASSERT_TRUE(items.AddNewItem("ttyS0", PortDeviceName_Serial, QString()));
    // The port name alone makes a duplicate: a different device name does not help. The refused
    // call returns null and leaves the first entry's caption untouched, as the last check
    // confirms.
    EXPECT_EQ(items.AddNewItem("ttyS0", "usbserial", QString()), nullptr);
    EXPECT_EQ(items.AddNewItem(QString(), "usbserial", QString()), nullptr);
    EXPECT_EQ(items.AddNewItem("ttyUSB0", QString(), QString()), nullptr);
    EXPECT_EQ(Names(items), QStringList{"ttyS0"});
    EXPECT_EQ(items.Items(0)->Caption(), QStringLiteral("ttyS0 [serial port]"));
}

TEST(CommunicationPortListItems, LookupIsCaseSensitiveWhileTheSortIgnoresAsciiCase)
{
    TCommunicationPortListItems items;
    // The device name "x" only has to be non-empty, because AddNewItem refuses an empty one.
    for (const char *name : {"COM2", "com10", "COM1"})
        items.AddNewItem(name, "x", QString());
    EXPECT_EQ(items.FoundItemByComportNev("com2"), nullptr);
    EXPECT_TRUE(items.FoundItemByComportNev("COM2"));
    items.Sort();
    // A case-sensitive sort would give COM1, COM2, com10. Ignoring case puts com10 second, and it
    // precedes COM2 because the comparison is by character, not by number: '1' sorts before '2'.
    EXPECT_EQ(Names(items), QStringList({"COM1", "com10", "COM2"}));
}

TEST(CommunicationPortListItems, SiblingAndSearches)
{
    TCommunicationPortListItems items;
    TCommunicationPortListItem *usb = items.AddNewItem("ttyUSB0", "usbserial", QString());
    TCommunicationPortListItem *bt = items.AddNewItem("rfcomm0", PortDeviceName_Bluetooth, QString());
    EXPECT_EQ(usb->SiblingItem(), nullptr);
    usb->SetSiblingComportNev("rfcomm0");
    EXPECT_EQ(usb->SiblingItem(), bt);
    EXPECT_EQ(items.FoundItemBySiblingComportNev("rfcomm0"), usb);
    // The rfcomm0 entry was never given a sibling name, yet searching for an empty one must not
    // match it.
    EXPECT_EQ(items.FoundItemBySiblingComportNev(QString()), nullptr);
    EXPECT_EQ(items.FoundUsedItemByComportNev("ttyUSB0"), nullptr);
    usb->SetUsed(true);
    EXPECT_EQ(items.FoundUsedItemByComportNev("ttyUSB0"), usb);
    EXPECT_TRUE(items.DelItemByComportNev("rfcomm0"));
    EXPECT_FALSE(items.DelItemByComportNev("rfcomm0"));
    // The sibling is known by port name, so once rfcomm0 has been deleted the lookup gives null
    // instead of a pointer to the removed entry.
    EXPECT_EQ(usb->SiblingItem(), nullptr);
}

// Source values are chosen to differ from what a new entry holds, for example ItemIsNew, which
// AddNewItem leaves true, so a field that Assign skipped would show up.
TEST(CommunicationPortListItems, AssignToCopiesEveryFieldAndRefusesOtherClasses)
{
    TCommunicationPortListItems items;
    TCommunicationPortListItem *source = items.AddNewItem("ttyUSB0", "usbserial", "s");
    source->SetUsed(true);
    source->SetOutUsed(true);
    source->SetTypeID(100);
    source->SetSubTypeID(3);
    source->SetGroupID(6000);
    source->SetBLEIdentifier("id");
    source->SetVisible(false);
    source->SetItemIsNew(false);
    source->SetOstSpecInterfaceType(5061);
    // Add creates an entry without a name, and Assign then gives it the source's. The list ends up
    // with two ttyUSB0 entries, so the duplicate check belongs to AddNewItem and not to Assign.
    TCommunicationPortListItem *copy = items.Add();
    copy->Assign(source);
    EXPECT_EQ(copy->ComportNev(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(copy->Caption(), source->Caption());
    EXPECT_EQ(copy->ShortCaption(), QStringLiteral("s"));
    EXPECT_TRUE(copy->Used() && copy->OutUsed());
    EXPECT_EQ(copy->TypeID(), 100);
    EXPECT_EQ(copy->SubTypeID(), 3);
    EXPECT_EQ(copy->GroupID(), 6000);
    EXPECT_EQ(copy->BLEIdentifier(), QStringLiteral("id"));
    EXPECT_FALSE(copy->Visible());
    EXPECT_FALSE(copy->ItemIsNew());
    EXPECT_EQ(copy->OstSpecInterfaceType(), 5061);

    TKUL702BTPortListItems other;
    EXPECT_THROW(other.Add()->Assign(source), EConvertError);
}

// A list like a build leaves it: two built-in ports, a plain USB port, the maker's
// USB and Bluetooth serial modems, a KUL703 adapter and a Bluetooth LE modem.
struct TFilterList
{
    TCommunicationPortListItems Items;

    // The order of these calls is the list order that the expected names in the tests rely on.
    TFilterList()
    {
        Add("ttyS0", PortDeviceName_Serial, 1000, nullptr);
        Add("ttyUSB0", "usbserial", 1000, nullptr);
        Add("ttyUSB1", "usbserial", 1000, [](TCommunicationPortListItem *i) { i->SetOstUSBModem(true); });
        Add("rfcomm0", PortDeviceName_Bluetooth, 1000, [](TCommunicationPortListItem *i) { i->SetOstBTModem(true); });
        Add("ttyUSB2", "ttyUSB2", 6000, [](TCommunicationPortListItem *i) { i->SetOstSpecInterface(true); });
        Add("AA:BB", "AA:BB", 2000, [](TCommunicationPortListItem *i) { i->SetOstBLEModem(true); });
    }

    // Names must be unique and non-empty within the list, since AddNewItem returns null otherwise
    // and the result is used directly.
    void Add(const char *aName, const QString &aDevice, int32_t aGroup,
             const std::function<void(TCommunicationPortListItem *)> &aSetUp)
    {
        TCommunicationPortListItem *item = Items.AddNewItem(aName, aDevice, QString());
        item->SetGroupID(aGroup);
        // A nullptr argument makes an empty std::function, which tests false, so plain ports need
        // no set-up callback.
        if (aSetUp)
            aSetUp(item);
    }
};

struct TFilterCase
{
    // Becomes the last part of the generated test name, so it must be unique among the cases and
    // keep to characters GoogleTest accepts there, such as letters and digits.
    const char *Name;
    std::function<void(TCommunicationPortListItems &)> Filter;
    // Expected names in list order, as the comparison is order-sensitive.
    QStringList Visible;
};

class VisibilityFilterTest : public ::testing::TestWithParam<TFilterCase>
{
};

TEST_P(VisibilityFilterTest, ShowsOnlyTheMatchingEntries)
{
    TFilterList list;
    GetParam().Filter(list.Items);
    EXPECT_EQ(Names(list.Items, true), GetParam().Visible);
}

// Group -1 stands for any group; another value also drops entries outside that group. For group
// 1000 the compatible filter keeps ttyS0 and the two flagged modems but drops the plain ttyUSB0,
// while the opposite filter keeps ttyUSB0 and drops the modems. The built-in port ttyS0 passes
// both. The Ost filter is stricter and leaves out ttyS0 as well, keeping only the four entries
// with a maker flag.
INSTANTIATE_TEST_SUITE_P(
    Filters, VisibilityFilterTest,
    ::testing::Values(
        TFilterCase{"CompatibleOfSerialGroup", [](auto &i) { i.SetVisibleOnOnlyCompatible(1000); },
                    {"ttyS0", "ttyUSB1", "rfcomm0"}},
        TFilterCase{"NotCompatibleOfSerialGroup", [](auto &i) { i.SetVisibleOnOnlyNotCompatible(1000); },
                    {"ttyS0", "ttyUSB0"}},
        TFilterCase{"OstCompatibleOfAnyGroup", [](auto &i) { i.SetVisibleOnOnlyOstCompatible(-1); },
                    {"ttyUSB1", "rfcomm0", "ttyUSB2", "AA:BB"}},
        TFilterCase{"AllOfBleGroup", [](auto &i) { i.SetVisibleOnAll(2000); }, {"AA:BB"}},
        TFilterCase{"AllOfAnyGroup", [](auto &i) { i.SetVisibleOnAll(-1); },
                    {"ttyS0", "ttyUSB0", "ttyUSB1", "rfcomm0", "ttyUSB2", "AA:BB"}},
        TFilterCase{"NoneWhenHidden", [](auto &i) { i.SetAllItemVisibleState(false, -1); }, {}}),
    [](const ::testing::TestParamInfo<TFilterCase> &info) { return std::string(info.param.Name); });

TEST(CommunicationPortListItems, FreeModemQueriesPreferUsbAndBleModemsAndSkipHiddenOrTakenEntries)
{
    TFilterList list;
    TCommunicationPortListItems &items = list.Items;
    // The Bluetooth modem is listed before the USB one; the USB modem still comes first.
    items.FoundItemByComportNev("rfcomm0")->SetIndex(0);
    EXPECT_EQ(items.GetFirstUnUsedOstrandModemItem()->ComportNev(), QStringLiteral("ttyUSB1"));
    items.FoundItemByComportNev("ttyUSB1")->SetUsed(true);
    // AA:BB stands last in the list and rfcomm0 first, so the kind of modem outweighs position
    // here too.
    EXPECT_EQ(items.GetFirstUnUsedOstrandModemItem()->ComportNev(), QStringLiteral("AA:BB"));
    items.FoundItemByComportNev("AA:BB")->SetVisible(false);
    EXPECT_EQ(items.GetFirstUnUsedOstrandModemItem()->ComportNev(), QStringLiteral("rfcomm0"));
    items.FoundItemByComportNev("rfcomm0")->SetOutUsed(true);
    // ttyUSB2 is still free, but it carries only the spec interface flag, which this query ignores
    // and the next one looks for.
    EXPECT_EQ(items.GetFirstUnUsedOstrandModemItem(), nullptr);
    EXPECT_EQ(items.GetFirstUnUsedOstrandSpecInterfaceItem()->ComportNev(), QStringLiteral("ttyUSB2"));
    items.FoundItemByComportNev("ttyS0")->SetDisabled(true);
    // This query needs no maker flag. Going from the front, rfcomm0 is skipped as out-used and
    // ttyS0 as disabled, which leaves ttyUSB0.
    EXPECT_EQ(items.GetFirstUnUsedModemItem()->ComportNev(), QStringLiteral("ttyUSB0"));
    items.FoundItemByComportNev("ttyUSB2")->SetSubTypeID(1);
    EXPECT_EQ(items.GetFirstUnUsedModemItemBySubTypeID(1)->ComportNev(), QStringLiteral("ttyUSB2"));
    EXPECT_EQ(items.GetFirstUnUsedModemItemBySubTypeID(2), nullptr);
}

TEST(CommunicationPortListItems, BulkFlagsAndDeletes)
{
    TFilterList list;
    TCommunicationPortListItems &items = list.Items;
    items.FoundItemByComportNev("AA:BB")->SetBLEPaired(true);
    EXPECT_EQ(items.BLEPairedCount(), 1);
    // Marks only Bluetooth LE entries. ttyUSB0 is then marked by hand, so the delete removes two
    // of the six entries and the rest keep their order.
    items.SetAllBLEItemTorlendoState(true);
    EXPECT_TRUE(items.FoundItemByComportNev("AA:BB")->Torlendo());
    EXPECT_FALSE(items.FoundItemByComportNev("ttyS0")->Torlendo());
    items.FoundItemByComportNev("ttyUSB0")->SetTorlendo(true);
    items.DelAllTorlendoItem();
    EXPECT_EQ(Names(items), QStringList({"ttyS0", "ttyUSB1", "rfcomm0", "ttyUSB2"}));
    items.SetAllItemNewAddState(false);
    items.SetAllItemTestRefreshCompletedState(true);
    for (int32_t i = 0; i < items.Count(); ++i) {
        EXPECT_FALSE(items.Items(i)->ItemIsNew());
        EXPECT_TRUE(items.Items(i)->TestRefreshCompleted());
    }
}

// A QObject belongs to the thread that creates it, and Qt does not allow a parent in a different
// thread. An entry made on the worker therefore has to end up with the collection's thread before
// it can be its child.
TEST(CommunicationPortListItems, EntriesMadeOnAnotherThreadBelongToTheCollectionsThread)
{
    TCommunicationPortListItems items;
    TCommunicationPortListItem *added = nullptr;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { added = items.AddNewItem("ttyUSB9", "usbserial", QString()); }));
    worker->start();
    // The wait also makes it correct to read added here, since the worker has finished writing it.
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->thread(), items.thread());
    EXPECT_EQ(added->parent(), &items);
}

TEST(KUL702BTPortListItems, BTNameByUserAndSearches)
{
    TKUL702BTPortListItems items;
    TKUL702BTPortListItem *tank = items.AddNewItem("KUL702-BT Tank", "1A7DDA7113", "rfcomm0");
    TKUL702BTPortListItem *other = items.AddNewItem("Headset", "00AA", QString());
    // Only the leading "KUL702-BT" is cut off, so the space before Tank stays. A name without that
    // prefix gives an empty string.
    EXPECT_EQ(tank->BTNameByUser(), QStringLiteral(" Tank"));
    EXPECT_EQ(other->BTNameByUser(), QString());
    EXPECT_EQ(items.FindItemByBTName("Headset"), other);
    EXPECT_EQ(items.FindItemByBTAssocBdAddr("1A7DDA7113"), tank);
    EXPECT_EQ(items.FindItemByBTComportName("rfcomm0"), tank);
    EXPECT_EQ(items.FindItemByBTComportName("rfcomm1"), nullptr);
    // Marking everything and then clearing one entry shows that the delete goes by the flag:
    // Headset goes and tank, still the same object, remains.
    items.SetAllItemSelDelState(true);
    tank->SetSelDel(false);
    items.DelAllSelDelItem();
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.FirstItem(), tank);

    TKUL702BTPortListItems copy;
    copy.Assign(&items);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.FirstItem()->BTComPortName(), QStringLiteral("rfcomm0"));
    EXPECT_EQ(copy.FirstItem()->BTAssocBdAddr(), QStringLiteral("1A7DDA7113"));
}

} // namespace
