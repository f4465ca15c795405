/*
 * Checks two data holders, one of communication counters and one of factory identity values,
 * through their setters, getters, update brackets and Assign. A TWatched wrapper creates the
 * holder with one registered link and writes the notifications it hears to a text log. The tests
 * act on the holder through operator-> and compare the log or its number of changes. They clear
 * the log after the set-up steps where only later notifications matter.
 */
#include "DeviceComStatisticDataHolders.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "Exceptions.h"

#include "HartTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdint>

namespace {

// A holder with one registered link; notifications are logged in order.
template <class THolder>
struct TWatched
{
    QObject owner;
    // Holder and link are created with owner as their parent and are not deleted here. owner is
    // declared before them because members are initialised in order of declaration.
    THolder *holder = NewObject<THolder>(&owner);
    TBPropHEventLink *link = new TBPropHEventLink(&owner);
    QStringList Log;

    TWatched()
    {
        // The handlers capture this, so the wrapper must stay at its address. Its QObject member
        // rules out copying.
        link->SetOnChanged([this](QObject *s) { Note(s, "link changed"); });
        link->SetOnBeginUpdate([this](QObject *s) { Note(s, "link begin"); });
        link->SetOnEndUpdate([this](QObject *s) { Note(s, "link end"); });
        holder->RegisterLink(link);
        holder->SetOnChanged([this](QObject *s) { Note(s, "changed"); });
    }
    void Note(QObject *sender, const char *what)
    {
        // The link handlers too must receive the holder as sender, not the link.
        EXPECT_EQ(sender, holder);
        Log << QString::fromLatin1(what);
    }
    // Counts entries that equal "changed" exactly, so "link changed" does not add to the number.
    int Changes() const { return int(Log.count(QStringLiteral("changed"))); }
    THolder *operator->() const { return holder; }
};

using TCounters = TWatched<TDeviceComStatisticDataHolder>;
using TTables = TWatched<TDeviceFactoryIDTablesDataHolder>;

} // namespace

TEST(ComStatistic, NewHolderCountsNothingAndHasNoTestResult)
{
    TCounters c;
    EXPECT_EQ(c->TxCount(), 0u);
    EXPECT_EQ(c->RxCount(), 0u);
    EXPECT_EQ(c->LostRxCount(), 0u);
    EXPECT_EQ(c->WrongCRCErrorRxCount(), 0u);
    EXPECT_EQ(c->BusyDevCount(), 0u);
    EXPECT_EQ(c->TestResult(), -1);

    // Writing the values a new holder already has must neither notify nor mark it modified.
    c->SetTxCount(0);
    c->SetTestResult(-1);
    EXPECT_TRUE(c.Log.isEmpty());
    EXPECT_FALSE(c->Modified());
}

TEST(ComStatistic, CountsCarryPastThirtyTwoBits)
{
    TCounters c;
    // Three different values are stored in turn, 0xFFFFFFFF, 0x100000000 and 0x100000001, which
    // gives the three changes expected below.
    c->SetRxCount(0xFFFFFFFFull);
    c->SetRxCount(c->RxCount() + 1); // as the engine counts a reply
    EXPECT_EQ(c->RxCount(), 0x100000000ull);
    c->SetRxCount(c->RxCount() + 1);
    EXPECT_EQ(c->RxCount(), 0x100000001ull);
    EXPECT_EQ(c.Changes(), 3);

    // Values equal in the lower 32 bits still differ.
    c->SetBusyDevCount(5);
    c.Log.clear();
    // The lower half of 0x500000005 is 5, the value already stored. A comparison cut to 32 bits
    // would take the two as equal and send nothing.
    c->SetBusyDevCount(0x500000005ull);
    EXPECT_EQ(c.Changes(), 1);
    EXPECT_EQ(c->BusyDevCount(), 0x500000005ull);
    c->SetBusyDevCount(0x500000005ull);
    EXPECT_EQ(c.Changes(), 1);
}

TEST(ComStatistic, OneNotificationPerOutermostBracket)
{
    TCounters c;
    c->BeginUpdate();
    c->BeginUpdate();
    c->SetTxCount(3);
    c->SetRxCount(2);
    // This closes the inner bracket only, so the next setter still runs inside the outer one and
    // the log stays at "link begin".
    c->EndUpdate();
    c->SetLostRxCount(1);
    EXPECT_EQ(c.Log, QStringList({"link begin"}));
    c->EndUpdate();
    // These holders report the change before the end of the bracket.
    EXPECT_EQ(c.Log, QStringList({"link begin", "link changed", "changed", "link end"}));
    EXPECT_TRUE(c->Modified());
}

TEST(ComStatistic, AssignCopiesEveryCountWithOneNotification)
{
    TCounters source;
    // Needs more than 32 bits, so a copy through a narrower type would arrive as 0x23456789.
    source->SetTxCount(0x123456789ull);
    source->SetRxCount(2);
    source->SetLostRxCount(3);
    source->SetWrongCRCErrorRxCount(4);
    source->SetBusyDevCount(5);
    source->SetTestResult(7);

    TCounters dest;
    dest->Assign(source.holder);
    // Six values differ, yet one pair of change entries appears and no begin or end entry.
    EXPECT_EQ(dest.Log, QStringList({"link changed", "changed"}));
    EXPECT_EQ(dest->TxCount(), 0x123456789ull);
    EXPECT_EQ(dest->RxCount(), 2u);
    EXPECT_EQ(dest->LostRxCount(), 3u);
    EXPECT_EQ(dest->WrongCRCErrorRxCount(), 4u);
    EXPECT_EQ(dest->BusyDevCount(), 5u);
    EXPECT_EQ(dest->TestResult(), 7);

    // The two holder types cannot be assigned to each other, in either direction.
    TTables other;
    EXPECT_THROW(source->AssignTo(other.holder), EAssignError);
    EXPECT_THROW(other->AssignTo(source.holder), EAssignError);
}

TEST(FactoryIDTables, NewHolderIsEmptyWithZeroedTables)
{
    TTables t;
    EXPECT_FALSE(t->Valid());
    EXPECT_TRUE(t->PartNumber().isEmpty());
    EXPECT_TRUE(t->OstrandSerialNumber().isEmpty());
    EXPECT_TRUE(t->ElteroSzam().isEmpty());
    EXPECT_TRUE(t->SensorSerialNumber().isEmpty());
    EXPECT_TRUE(t->LabeledName().isEmpty());
    EXPECT_EQ(t->P98WValue(), 0);
    // The tables have their full length of 76 and 16 bytes before anything is stored.
    EXPECT_EQ(t->ProgramVersionTableBytes(), QByteArray(76, '\0'));
    EXPECT_EQ(t->FlashIDTableBytes(), QByteArray(16, '\0'));
}

TEST(FactoryIDTables, EqualValueNotifiesOnceButTablesEveryTime)
{
    TTables t;
    t->SetPartNumber(QStringLiteral("PN-1"));
    t->SetPartNumber(QStringLiteral("PN-1"));
    t->SetP19Value(4);
    t->SetP19Value(4);
    // One change for the part number and one for P19; the two repeated calls add nothing.
    EXPECT_EQ(t.Changes(), 2);

    t.Log.clear();
    const QByteArray flash = harttest::bytes("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    t->SetFlashIDTableBytes(flash);
    // The same 16 bytes again still notify, because the table setters do not skip equal content as
    // the setters above do.
    t->SetFlashIDTableBytes(flash);
    EXPECT_EQ(t.Changes(), 2);
    EXPECT_EQ(t->FlashIDTableBytes(), flash);
}

TEST(FactoryIDTables, TablesKeepTheirFixedLength)
{
    TTables t;
    QByteArray longer(80, '\x5A');
    // Index 75 is the last byte that fits into 76. Its different value shows that the cut falls
    // after it, dropping bytes 76 to 79.
    longer[75] = '\x01';
    t->SetProgramVersionTableBytes(longer);
    EXPECT_EQ(t->ProgramVersionTableBytes(), longer.left(76));
    t->SetFlashIDTableBytes(harttest::bytes("01 02 03"));
    // Three bytes given, so 13 zero bytes fill the table up to 16.
    EXPECT_EQ(t->FlashIDTableBytes(), harttest::bytes("01 02 03") + QByteArray(13, '\0'));
}

TEST(FactoryIDTables, AssignCopiesEveryFieldWithOneNotification)
{
    TTables source;
    // The numbers and texts differ from field to field, so a copy that mixes up two of them fails
    // below.
    source->SetValid(true);
    source->SetP94WValue(94);
    source->SetP95WValue(95);
    source->SetP96WValue(96);
    source->SetP98WValue(98);
    source->SetP19Value(19);
    source->SetP18WValue(18);
    source->SetHWFeatureSubCode(0x1234);
    source->SetFWFeatureSubCode(0x5678);
    source->SetPartNumber(QStringLiteral("PN"));
    source->SetOstrandSerialNumber(QStringLiteral("SN"));
    source->SetElteroSzam(QStringLiteral("ES"));
    source->SetSensorSerialNumber(QStringLiteral("SSN"));
    source->SetLabeledName(QStringLiteral("Label"));
    source->SetProgramVersionTableBytes(QByteArray(76, '\x07'));
    source->SetFlashIDTableBytes(QByteArray(16, '\x08'));

    TTables dest;
    dest->Assign(source.holder);
    EXPECT_EQ(dest.Log, QStringList({"link changed", "changed"}));
    EXPECT_TRUE(dest->Valid());
    EXPECT_EQ(dest->P94WValue(), 94);
    EXPECT_EQ(dest->P95WValue(), 95);
    EXPECT_EQ(dest->P96WValue(), 96);
    EXPECT_EQ(dest->P98WValue(), 98);
    EXPECT_EQ(dest->P19Value(), 19);
    EXPECT_EQ(dest->P18WValue(), 18);
    EXPECT_EQ(dest->HWFeatureSubCode(), 0x1234);
    EXPECT_EQ(dest->FWFeatureSubCode(), 0x5678);
    EXPECT_EQ(dest->PartNumber(), "PN");
    EXPECT_EQ(dest->OstrandSerialNumber(), "SN");
    EXPECT_EQ(dest->ElteroSzam(), "ES");
    EXPECT_EQ(dest->SensorSerialNumber(), "SSN");
    EXPECT_EQ(dest->LabeledName(), "Label");
    EXPECT_EQ(dest->ProgramVersionTableBytes(), QByteArray(76, '\x07'));
    EXPECT_EQ(dest->FlashIDTableBytes(), QByteArray(16, '\x08'));
}
