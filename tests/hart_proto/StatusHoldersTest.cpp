/*
 * Checks the additional device status record in its HART 5 and HART 7 forms, mostly through their
 * common base class. TStatus creates either form from a bool and logs what one registered link
 * hears; the parameterised tests run once for each form. The record has 25 bytes and a count of
 * those in use, and that count decides what the XML form contains. Two separate tests cover the
 * named bytes of each form. XML loading and Assign are also tried across the two forms.
 */
#include "Exceptions.h"
#include "HARTGenAStatusErrors.h"
#include "HARTV7GenAStatusErrors.h"

#include "HartTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

namespace {

// A holder of either revision with one registered link logging its notifications.
struct TStatus
{
    QObject owner;
    TBaseStatusAndErrorHolder *holder;
    TAdditionalTransStatusErrorEventLink *link = new TAdditionalTransStatusErrorEventLink(&owner);
    QStringList Log;

    // The cast gives both branches of the conditional a common pointer type, which two different
    // class pointers would otherwise lack.
    explicit TStatus(bool hart7)
        : holder(hart7 ? static_cast<TBaseStatusAndErrorHolder *>(NewObject<TAdditionalDevStatusAndErrorHV7>(&owner))
                       : NewObject<TAdditionalTransmitterStatusAndError>(&owner))
    {
        link->SetOnBeginUpdate([this](QObject *s) { Note(s, "begin"); });
        link->SetOnEndUpdate([this](QObject *s) { Note(s, "end"); });
        link->SetOnChanged([this](QObject *s) { Note(s, "changed"); });
        holder->RegisterLink(link);
    }
    void Note(QObject *sender, const char *what)
    {
        EXPECT_EQ(sender, holder);
        Log << QString::fromLatin1(what);
    }
    int Changes() const { return int(Log.count(QStringLiteral("changed"))); }
    TBaseStatusAndErrorHolder *operator->() const { return holder; }
    // Stores bytes from index 0 as a command 48 reply does.
    void Fill(const QByteArray &bytes)
    {
        // Going up from index 0 leaves the used count equal to the number of bytes. A failed
        // ASSERT ends this function only, not the test that called it.
        for (int i = 0; i < bytes.size(); ++i) {
            ASSERT_TRUE(holder->SetValueAndIncUsedByteNum(i, uint8_t(bytes.at(i))));
        }
    }
};

// The parameter is false for the HART 5 holder and true for the HART 7 one.
class StatusHolders : public ::testing::TestWithParam<bool>
{
};

QString OutOfRangeMessage(const std::function<void()> &call)
{
    // Returning the message lets a test compare the text; a call that does not throw gives "no
    // exception" and so fails that comparison.
    try {
        call();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

QString ValuesOf(const pugi::xml_node &root)
{
    // pugixml passes null nodes through such a chain, so a missing Item gives an empty text.
    return QString::fromUtf8(root.child("Item").attribute("Values").value());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothRevisions, StatusHolders, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Hart7" : "Hart5"; });

TEST_P(StatusHolders, ByteIndexIsBoundedByTheRecord)
{
    TStatus s(GetParam());
    // A marker value: after a refused read it must still be there, as GetByte may write its output
    // only on success.
    uint8_t value = 0xEE;
    EXPECT_TRUE(s->SetByte(24, 0x42));
    EXPECT_TRUE(s->GetByte(24, value));
    EXPECT_EQ(value, 0x42);
    EXPECT_TRUE(s->SetByte(0, 0x17));
    EXPECT_EQ(s->GetByteValue(0), 0x17);
    // 25 is the first index past the record, and 255 is what -1 becomes in a byte.
    for (int index : {25, -1, 255}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(s->SetByte(index, 1));
        value = 0xEE;
        EXPECT_FALSE(s->GetByte(index, value));
        EXPECT_EQ(value, 0xEE);
        // This getter has no success flag and answers 0 for a bad index.
        EXPECT_EQ(s->GetByteValue(index), 0);
    }
    // Only the two accepted writes count; refused ones send nothing.
    EXPECT_EQ(s.Changes(), 2);
}

TEST_P(StatusHolders, OneChangedNotificationPerOutermostUpdate)
{
    TStatus s(GetParam());
    s->SetByte(3, 7);
    // The byte already holds 7, so this call is silent.
    s->SetByte(3, 7);
    EXPECT_EQ(s.Log, QStringList({"changed"}));

    s.Log.clear();
    s->BeginUpdate();
    s->BeginUpdate();
    s->SetByte(3, 8);
    s->SetByte(4, 9);
    // The two flags belong to the same update as the bytes: four changes, one notification, sent
    // after the end.
    s->SetValidState(true);
    s->SetUsedOn(true);
    s->EndUpdate();
    EXPECT_EQ(s.Log, QStringList({"begin"}));
    s->EndUpdate();
    EXPECT_EQ(s.Log, QStringList({"begin", "end", "changed"}));

    s.Log.clear();
    s->BeginUpdate();
    // Byte 4 is already 9, so the bracket closes without a change notification.
    s->SetByte(4, 9);
    s->EndUpdate();
    s->EndUpdate(); // unmatched: ignored
    EXPECT_EQ(s.Log, QStringList({"begin", "end"}));
}

TEST_P(StatusHolders, StoredBytesCountAsUsedInOrder)
{
    TStatus s(GetParam());
    EXPECT_FALSE(s->IsByteUsed(0));
    // Storing the byte and raising the used count together send one notification.
    ASSERT_TRUE(s->SetValueAndIncUsedByteNum(0, 0x05));
    EXPECT_EQ(s.Changes(), 1);
    EXPECT_TRUE(s->IsByteUsed(0));
    EXPECT_TRUE(s->GetUsedOnEnabledValue(0));
    EXPECT_FALSE(s->IsByteUsed(1));
    // A refused index must not raise the used count, which stays at 1.
    EXPECT_FALSE(s->SetValueAndIncUsedByteNum(25, 1));
    EXPECT_EQ(s->UsedByteNum(), 1);
}

TEST_P(StatusHolders, BitsReadLeastSignificantFirst)
{
    TStatus s(GetParam());
    // 0x05 is binary 101, so bits 0 and 2 read true and bit 1 false.
    s->SetByte(6, 0x05);
    bool bit = false;
    EXPECT_TRUE(s->GetValue(6, 0, bit));
    EXPECT_TRUE(bit);
    EXPECT_TRUE(s->GetValue(6, 1, bit));
    EXPECT_FALSE(bit);
    EXPECT_TRUE(s->GetValue(6, 2, bit));
    EXPECT_TRUE(bit);
    // Bits run from 0 to 7. The return value tells whether byte and bit exist, the output
    // parameter what the bit is.
    EXPECT_FALSE(s->GetValue(6, 8, bit));
    EXPECT_FALSE(s->GetValue(6, -1, bit));
    EXPECT_FALSE(s->GetValue(25, 0, bit));
}

TEST_P(StatusHolders, DeviceSpecificIndexMapsAroundTheStandardBytes)
{
    TStatus s(GetParam());
    // Byte i holds 0x80 + i, so a value read back shows which byte it came from.
    for (int i = 0; i < 25; ++i)
        s->SetByte(i, uint8_t(0x80 + i));
    // Puts bytes 0 to 14 in use, which places the limit between device-specific indexes 6 and 7.
    s->SetUsedByteNum(15);
    auto *hart5 = dynamic_cast<TAdditionalTransmitterStatusAndError *>(s.holder);
    auto *hart7 = dynamic_cast<TAdditionalDevStatusAndErrorHV7 *>(s.holder);
    // The two classes name these calls differently; the lambdas use hart5 if its cast succeeded
    // and hart7 otherwise.
    auto get = [&](int i) { return hart5 ? hart5->GetStatusByteIndex(i) : hart7->GetDevStatusByteIndex(i); };
    auto set = [&](int i, uint8_t v) { hart5 ? hart5->SetStatusByteIndex(i, v) : hart7->SetDevStatusByteIndex(i, v); };
    auto used = [&](int i) {
        return hart5 ? hart5->GetStatusByteUseEnabled(i) : hart7->GetDevStatusByteIndexUseEnabled(i);
    };

    // Indexes 0 to 5 are the bytes of the same number, and from 6 on 8 is added: 6 is byte 14 and
    // 16 is byte 24. Bytes 6 to 13 are the standard ones and cannot be reached this way.
    const int bytes[17] = {0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(get(i), 0x80 + bytes[i]) << i;
    }
    set(6, 0x11);
    EXPECT_EQ(s->GetByteValue(14), 0x11);
    set(16, 0x12);
    EXPECT_EQ(s->GetByteValue(24), 0x12);
    EXPECT_TRUE(used(5));
    EXPECT_TRUE(used(6)); // byte 14
    EXPECT_FALSE(used(7)); // byte 15
    // Asking whether an index past the end is in use answers false, whereas reading or writing it
    // throws.
    EXPECT_FALSE(used(17));

    for (int i : {17, -1}) {
        EXPECT_EQ(OutOfRangeMessage([&] { get(i); }), QStringLiteral("\"ByteIndex\" out of range!"));
        EXPECT_EQ(OutOfRangeMessage([&] { set(i, 1); }), QStringLiteral("\"ByteIndex\" out of range!"));
    }
}

TEST(StatusHolders, Hart5StandardBytesAreModesAndSegmentedOutputs)
{
    TStatus s(false);
    auto *h = static_cast<TAdditionalTransmitterStatusAndError *>(s.holder);
    for (int i = 0; i < 25; ++i)
        h->SetByte(i, uint8_t(i + 1));
    // Byte i holds i + 1, so 9, 10, 11 come from bytes 8 to 10 and 12, 13, 14 from bytes 11 to 13.
    // The fourth segment has no byte in the record and reads as 0.
    EXPECT_EQ(h->GetAnalogOutputSaturated().Bytes, (std::array<uint8_t, 4>{9, 10, 11, 0}));
    EXPECT_EQ(h->GetAnalogOutputFixed().Bytes, (std::array<uint8_t, 4>{12, 13, 14, 0}));

    s.Log.clear();
    h->SetOperatingMode1(0xA1);
    h->SetOperatingMode2(0xA2);
    h->SetAnalogOutputSaturated(TSegmentedLongWord{{0xB0, 0xB1, 0xB2, 0}});
    h->SetAnalogOutputSaturated(TSegmentedLongWord{{0xB0, 0xB1, 0xB2, 0}});
    h->SetAnalogOutputFixed(TSegmentedLongWord{{0xC0, 0xC1, 0xC2, 0}});
    // One change for each mode and one for each output. The repeated saturated value adds none,
    // and three bytes written together count once.
    EXPECT_EQ(s.Changes(), 4);
    QByteArray all;
    for (int i = 0; i < 25; ++i)
        all.append(char(h->GetByteValue(i)));
    // Takes bytes 6 to 13: the two modes, then three bytes for each output.
    EXPECT_EQ(all.mid(6, 8), harttest::bytes("A1 A2 B0 B1 B2 C0 C1 C2"));

    // Bytes 0 to 10 are in use. That includes the last saturated byte, 10, but not the first fixed
    // one, 11.
    h->SetUsedByteNum(11);
    EXPECT_TRUE(h->GetUseEnabledOperatingMode1());
    EXPECT_TRUE(h->GetUseEnabledOperatingMode2());
    EXPECT_TRUE(h->GetUseEnabledAnalogOutputSaturated());
    EXPECT_FALSE(h->GetUseEnabledAnalogOutputFixed());
    // Byte 6 is now the last one in use, so the second mode in byte 7 falls outside.
    h->SetUsedByteNum(7);
    EXPECT_FALSE(h->GetUseEnabledOperatingMode2());
}

TEST(StatusHolders, Hart7StandardizedIndexAndBitRecords)
{
    TStatus s(true);
    auto *h = static_cast<TAdditionalDevStatusAndErrorHV7 *>(s.holder);
    for (int i = 0; i < 25; ++i)
        h->SetByte(i, uint8_t(0x40 + i));
    // With 0x40 + i in byte i, the four indexes turn out to be bytes 8, 9, 11 and 12. Byte 10 is
    // skipped, so the index cannot be computed by adding a fixed offset.
    EXPECT_EQ(h->GetDevStandardizedStatusByteIndex(0), 0x48);
    EXPECT_EQ(h->GetDevStandardizedStatusByteIndex(1), 0x49);
    EXPECT_EQ(h->GetDevStandardizedStatusByteIndex(2), 0x4B);
    EXPECT_EQ(h->GetDevStandardizedStatusByteIndex(3), 0x4C);
    h->SetDevStandardizedStatusByteIndex(2, 0x01);
    EXPECT_EQ(h->GetByteValue(11), 0x01);
    EXPECT_EQ(OutOfRangeMessage([&] { h->GetDevStandardizedStatusByteIndex(4); }),
              QStringLiteral("\"ByteIndex\" out of range!"));
    EXPECT_EQ(OutOfRangeMessage([&] { h->SetDevStandardizedStatusByteIndex(4, 0); }),
              QStringLiteral("\"ByteIndex\" out of range!"));

    // Bytes 0 to 11 are in use, which puts the limit between standardized indexes 2 and 3.
    h->SetUsedByteNum(12);
    EXPECT_TRUE(h->GetDevStandardizedStatusByteIndexUseEnabled(2)); // byte 11
    EXPECT_FALSE(h->GetDevStandardizedStatusByteIndexUseEnabled(3)); // byte 12
    // As with the device-specific bytes, an index past the end is simply not in use and does not
    // throw.
    EXPECT_FALSE(h->GetDevStandardizedStatusByteIndexUseEnabled(4));
    EXPECT_TRUE(h->GetUseEnabledDeviceExtendedStatus());
    EXPECT_TRUE(h->GetUseEnabledDeviceOperatingMode());
    EXPECT_TRUE(h->GetUseEnabledDeviceAnalogChannelSaturated());
    EXPECT_FALSE(h->GetUseEnabledDeviceAnalogChannelFixed());

    h->SetDeviceExtendedStatus(0x09);
    h->SetDeviceOperatingMode(0x00);
    h->SetDeviceAnalogChannelSaturated(0x12);
    h->SetDeviceAnalogChannelFixed(0x01);
    h->SetDevStandardizedStatusByteIndex(0, 0x81);
    h->SetDevStandardizedStatusByteIndex(1, 0x08);
    h->SetDevStandardizedStatusByteIndex(2, 0x10);
    h->SetDevStandardizedStatusByteIndex(3, 0x02);
    // The operating mode lives in byte 7, which held 0x47 before the call.
    EXPECT_EQ(h->GetByteValue(7), 0x00);

    const TDevAddST_ExtendedDevStatus ext = h->GetExtendedStatus();
    // 0x09 sets bits 0 and 3, which come out as the two true members; the record also keeps the
    // whole byte.
    EXPECT_EQ(ext.ByteValue, 9);
    EXPECT_TRUE(ext.MaintenanceRequired);
    EXPECT_FALSE(ext.DeviceVariableAlert);
    EXPECT_FALSE(ext.CriticalPowerFailure);
    EXPECT_TRUE(ext.Failure);
    EXPECT_FALSE(ext.OutOfSpecification);
    EXPECT_FALSE(ext.FunctionCheck);

    const TDevAddST_StandardizedStatus0 st0 = h->GetStandardizedStatus0();
    // 0x81 sets the lowest and the highest bit, so both ends of the byte are decoded.
    EXPECT_EQ(st0.ByteValue, 0x81);
    EXPECT_TRUE(st0.DeviceVariableSimulationActive);
    EXPECT_FALSE(st0.ElectronicDefect);
    EXPECT_TRUE(st0.DeviceCondfigurationLocked);
    EXPECT_TRUE(h->GetStandardizedStatus1().BatteryOrPowerSupplyNeedsMaintenance);
    EXPECT_FALSE(h->GetStandardizedStatus1().StatusSimulationActive);
    EXPECT_TRUE(h->GetStandardizedStatus2().StaleDataNotice);
    EXPECT_TRUE(h->GetStandardizedStatus3().Reserved);
    EXPECT_FALSE(h->GetStandardizedStatus3().CapacityDenied);
    const TDevAddST_AnalogChannelSaturated sat = h->GetAnalogChannelSaturated();
    // 0x12 sets bits 1 and 4, the second and the fifth channel. Bit 0 is clear, so the first is
    // not saturated.
    EXPECT_EQ(sat.ByteValue, 0x12);
    EXPECT_TRUE(sat.SecondaryAnalogChannelSaturated);
    EXPECT_TRUE(sat.QuinaryAnalogChannelSaturated);
    EXPECT_FALSE(sat.AnalogChannelSaturated);
    EXPECT_TRUE(h->GetAnalogChannelFixed().AnalogChannelFixed);
    EXPECT_FALSE(h->GetAnalogChannelFixed().TertiaryAnalogChannelFixed);
}

TEST_P(StatusHolders, XmlFormIsUpperCaseHexOfTheUsedBytes)
{
    TStatus s(GetParam());
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Record");
    // With a used count of 0 the writer returns false and adds no element.
    EXPECT_FALSE(s->GetAStatusAndErrorValuesInXmlNode(root)); // no byte in use
    EXPECT_FALSE(root.first_child());
    s.Fill(harttest::bytes("0A FF 00"));
    // SetByte stores without raising the used count, so the count stays at 3 and the text ends
    // after the third byte.
    s->SetByte(5, 0x77); // not in use: not written
    EXPECT_FALSE(s->GetAStatusAndErrorValuesInXmlNode(pugi::xml_node()));
    ASSERT_TRUE(s->GetAStatusAndErrorValuesInXmlNode(root));
    EXPECT_EQ(ValuesOf(root), "0AFF00");

    // Read back both from the parent and from the Item element itself.
    for (pugi::xml_node from : {root, root.child("Item")}) {
        // The reader is of the other form than the writer, as both use the same XML text.
        TStatus t(!GetParam());
        // Lies beyond the three bytes in the text, so it shows whether the load clears the rest of
        // the record.
        t->SetByte(7, 0x99);
        t.Log.clear();
        ASSERT_TRUE(t->LoadAStatusAndErrorValuesFromXmlNode(from));
        EXPECT_EQ(t.Log, QStringList({"begin", "end", "changed"}));
        EXPECT_EQ(t->UsedByteNum(), 3);
        // The source was never marked valid; a successful load sets the flag itself.
        EXPECT_TRUE(t->Valid());
        EXPECT_FALSE(t->UsedOn());
        EXPECT_EQ(t->GetByteValue(0), 0x0A);
        EXPECT_EQ(t->GetByteValue(1), 0xFF);
        EXPECT_EQ(t->GetByteValue(2), 0x00);
        EXPECT_EQ(t->GetByteValue(7), 0x00); // the old bytes are gone
    }
}

TEST_P(StatusHolders, MalformedXmlValuesAreRefusedAndKeepTheBytes)
{
    // "0AF" has an odd number of digits. "0A 1", "+1" and "0x" have an even length, so their
    // blank, sign and prefix must be refused for themselves. "0AZZ" starts with a good pair, which
    // must not be stored.
    const char *refused[] = {"0AF", "", "0AZZ", "0A 1", "+1", "0x",
                             "000102030405060708090A0B0C0D0E0F10111213141516171819"}; // 26 bytes
    for (const char *values : refused) {
        SCOPED_TRACE(values);
        TStatus s(GetParam());
        s.Fill(harttest::bytes("01 02"));
        // Starts from valid, so the refusal has a flag to clear and one notification to send.
        s->SetValidState(true);
        s.Log.clear();
        pugi::xml_document doc;
        doc.append_child("Item").append_attribute("Values").set_value(values);
        EXPECT_FALSE(s->LoadAStatusAndErrorValuesFromXmlNode(doc.child("Item")));
        EXPECT_FALSE(s->Valid());
        EXPECT_EQ(s.Log, QStringList({"changed"})); // the valid flag only
        EXPECT_EQ(s->UsedByteNum(), 2);
        EXPECT_EQ(s->GetByteValue(0), 0x01);
        EXPECT_EQ(s->GetByteValue(1), 0x02);
    }

    // Lower-case digits are hexadecimal too; a full record is accepted.
    TStatus s(GetParam());
    pugi::xml_document doc;
    // Fifty digits make exactly 25 bytes, the full record, where the 26 bytes above were one too
    // many.
    doc.append_child("Item").append_attribute("Values").set_value(
        "000102030405060708090a0b0c0d0e0f101112131415161718");
    // The document itself serves as the parent that contains Item.
    ASSERT_TRUE(s->LoadAStatusAndErrorValuesFromXmlNode(doc));
    EXPECT_EQ(s->UsedByteNum(), 25);
    EXPECT_EQ(s->GetByteValue(10), 0x0A);
    EXPECT_EQ(s->GetByteValue(24), 0x18);
}

TEST_P(StatusHolders, XmlWithoutItemChangesNothing)
{
    TStatus s(GetParam());
    s.Fill(harttest::bytes("01"));
    s->SetValidState(true);
    s.Log.clear();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Record");
    // An element of another name does not count as the record, even with a readable Values
    // attribute.
    root.append_child("Other").append_attribute("Values").set_value("02");
    EXPECT_FALSE(s->LoadAStatusAndErrorValuesFromXmlNode(root));
    EXPECT_FALSE(s->LoadAStatusAndErrorValuesFromXmlNode(pugi::xml_node()));
    // A missing Item leaves even the valid flag alone, while an Item with a bad text clears it.
    EXPECT_TRUE(s->Valid());
    EXPECT_EQ(s->UsedByteNum(), 1);
    EXPECT_TRUE(s.Log.isEmpty());
}

TEST_P(StatusHolders, AssignCopiesUsedBytesAndFlagsWithOneNotification)
{
    TStatus source(GetParam());
    source.Fill(harttest::bytes("0A FF 00 05"));
    source->SetValidState(true);
    source->SetUsedOn(true);

    // The target is of the other form and holds six bytes, so the copy must also bring its used
    // count down to four.
    TStatus dest(!GetParam());
    dest.Fill(harttest::bytes("01 02 03 04 05 06"));
    dest.Log.clear();
    dest->Assign(source.holder);
    // Bytes, count and both flags arrive inside one update.
    EXPECT_EQ(dest.Log, QStringList({"begin", "end", "changed"}));
    EXPECT_EQ(dest->UsedByteNum(), 4);
    EXPECT_TRUE(dest->Valid());
    EXPECT_TRUE(dest->UsedOn());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dest->GetByteValue(i), source->GetByteValue(i));
    }

    // A target that is not a status holder is refused with an exception.
    TPersistent other;
    EXPECT_THROW(source->AssignTo(&other), EAssignError);
}
