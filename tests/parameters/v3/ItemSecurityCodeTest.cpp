/*
 * Checks how a 16-bit security code decides what each class of user may do with a parameter item.
 * A user type is first turned into a mask, and the item then compares that mask with its own code
 * to answer whether it is visible, editable, readable or writeable. The top two bits grant read
 * (0x8000) and write (0x4000) access, and the low byte holds a visible bit and an editable bit for
 * each of four classes. The later tests change the code through the setters and count the change
 * events that linked listeners receive. The last test covers the order in which an item reports
 * its modification state.
 */
#include "ParamItemTestUtil.h"

#include <gtest/gtest.h>

using namespace v3test;

TEST(ItemSecurityCode, UserTypeMasks)
{
    struct Case { uint8_t type; uint16_t mask; };
    const Case cases[] = {
        {uALev_NUser, 0xC003}, {uALev_SUser, 0xC00C},   {uALev_CalUser, 0xC030}, {uALev_ServiceUser, 0xC0C0},
        {uALev_Special, 0},    {128 + uALev_SUser, 0xC00C}, {127, 0},            {17, 0},
    };
    // Adding 128 to a type does not alter its mask, as the super user row shows, while the unknown
    // types 17 and 127 give 0. The type is printed through int because a uint8_t would be streamed
    // as a character.
    for (const Case &c : cases) {
        EXPECT_EQ(GetUserTypeSecurityMask(c.type), c.mask) << int(c.type);
    }
}

// Each answer string has one character per user mask, in the order normal ($C003),
// super ($C00C), calibration ($C030), service ($C0C0) and none (0).
TEST(ItemSecurityCode, CodeAgainstTheUserMasks)
{
    const uint16_t masks[] = {GetUserTypeSecurityMask(uALev_NUser), GetUserTypeSecurityMask(uALev_SUser),
                              GetUserTypeSecurityMask(uALev_CalUser), GetUserTypeSecurityMask(uALev_ServiceUser),
                              0};
    struct Case { uint16_t code; const char *visible, *editable, *readable, *writeable; };
    // In each pair of user bits the lower one shows the item and the upper one lets it be edited.
    // Reading also needs 0x8000 and writing 0x4000. For 0xC005, bits 0 and 2 show the item to
    // normal and super users, but no edit bit is set, so nobody can write despite the write
    // access.
    const Case cases[] = {
        {0x8000, "11111", "11111", "11111", "00000"}, // no user bit: everyone, read access only
        {0xC000, "11111", "11111", "11111", "11111"},
        {0xC005, "11000", "00000", "11000", "00000"}, // super user sees it, nobody edits it
        {0xC001, "10000", "00000", "10000", "00000"}, // the normal user's bits are not the super user's
        {0x0100, "00000", "00000", "00000", "00000"}, // an unused bit still counts as a user bit
        {0xC0FF, "11110", "11110", "11110", "11110"},
        {0x40AA, "00000", "11110", "00000", "11110"}, // write-only, editable by all four classes
        {0x80C0, "00010", "00010", "00010", "00000"}, // service user only, read-only
        {0x0030, "00100", "00100", "00000", "00000"}, // calibration user, no device access
    };
    auto item = MakeItem<TFloatParamItem>();
    for (const Case &c : cases) {
        // One item serves all cases, which works because this call replaces the whole code and
        // leaves nothing from the case before.
        item->SetSecurityLevel(c.code);
        for (int m = 0; m < 5; ++m) {
            const auto flag = [m](const char *s) { return s[m] == '1'; };
            EXPECT_EQ(item->IsVisibleMe(masks[m]), flag(c.visible)) << std::hex << c.code << " mask " << masks[m];
            EXPECT_EQ(item->IsEditableMe(masks[m]), flag(c.editable)) << std::hex << c.code << " mask " << masks[m];
            EXPECT_EQ(item->IsReadableMe(masks[m]), flag(c.readable)) << std::hex << c.code << " mask " << masks[m];
            EXPECT_EQ(item->IsWriteableMe(masks[m]), flag(c.writeable)) << std::hex << c.code << " mask " << masks[m];
        }
    }
}

TEST(ItemSecurityCode, DefaultCodeIsReadOnly)
{
    auto item = MakeItem<TByteParamItem>();
    EXPECT_EQ(item->SecurityLevel(), 0x8000);
    EXPECT_TRUE(item->ReadOnly());
    EXPECT_FALSE(item->WriteOnly());
    EXPECT_TRUE(item->IsReadAccess());
    EXPECT_FALSE(item->IsWriteAccess());
}

TEST(ItemSecurityCode, AccessSetWritesItsBitsAndKeepsTheUnusedOnes)
{
    auto item = MakeItem<TFloatParamItem>();
    // This start value has both access bits clear and all the lower bits set. The set then
    // rewrites the low byte to 01 and turns on 0x8000, while the unused bits 0x3F00 stay, which
    // gives 0xBF01.
    item->SetSecurityLevel(0x3FFF);
    TLinkRecorder rec;
    // The recorder is linked after the start code is in place, so its count covers only the calls
    // that follow.
    item->RegisterLink(rec.Link.get());
    item->SetSecurityAccessLevel(TParamAccessLevels{pALev_NUserVisible, paLev_AllUserReadAccess});
    EXPECT_EQ(item->SecurityLevel(), 0xBF01);
    EXPECT_EQ(rec.Count(QStringLiteral("changed")), 1);
    item->SetSecurityAccessLevel(TParamAccessLevels{pALev_NUserVisible, paLev_AllUserReadAccess});
    EXPECT_EQ(rec.Count(QStringLiteral("changed")), 1) << "an equal set changes nothing";

    item->SetSecurityLevel(0xC005);
    const TParamAccessLevels set = item->SecurityAccessLevel();
    EXPECT_EQ(set, (TParamAccessLevels{pALev_NUserVisible, pALev_SUserVisible, paLev_AllUserWriteAccess,
                                       paLev_AllUserReadAccess}));
}

TEST(ItemSecurityCode, ReadOnlyAndWriteOnlySetters)
{
    // Switching a mode on leaves just its own access bit: 0xC000 becomes 0x8000 or 0x4000.
    // Switching it off removes that bit without granting the other, so 0x8003 becomes 0x0003. If
    // the mode was not active, the code stays as it was.
    struct Case { uint16_t code; bool readOnlyOp; bool value; uint16_t result; };
    const Case cases[] = {
        {0xC000, true, true, 0x8000},  {0x8000, true, true, 0x8000},   {0x8003, true, false, 0x0003},
        {0xC000, true, false, 0xC000}, {0xC000, false, true, 0x4000},  {0x4000, false, true, 0x4000},
        {0x40FF, false, false, 0x00FF}, {0x8000, false, false, 0x8000},
    };
    auto item = MakeItem<TFloatParamItem>();
    for (const Case &c : cases) {
        item->SetSecurityLevel(c.code);
        TLinkRecorder rec;
        item->RegisterLink(rec.Link.get());
        if (c.readOnlyOp) {
            item->SetReadOnly(c.value);
            EXPECT_EQ(item->ReadOnly(), c.value);
        } else {
            item->SetWriteOnly(c.value);
            EXPECT_EQ(item->WriteOnly(), c.value);
        }
        EXPECT_EQ(item->SecurityLevel(), c.result) << std::hex << c.code;
        // A setter that leaves the code as it was must raise no event, and one that alters it must
        // raise exactly one.
        EXPECT_EQ(rec.Count(QStringLiteral("changed")), c.result == c.code ? 0 : 1) << std::hex << c.code;
        // The item outlives the recorder, which is created anew for each case, so the link is
        // taken off before the recorder goes out of scope.
        item->UnRegisterLink(rec.Link.get());
    }
}

TEST(ItemSecurityCode, ModificationStateOrder)
{
    struct Case { bool insecure, invalid, modified; TParameterModificationStates state; };
    // Insecure outranks invalid, and invalid outranks modified. The first row sets all three and
    // must still report insecure.
    const Case cases[] = {
        {true, true, true, pMSt_Insecure},     {true, false, false, pMSt_Insecure},
        {false, true, true, pMSt_Invalid},     {false, true, false, pMSt_Invalid},
        {false, false, true, pMSt_Modified},   {false, false, false, pMSt_NoIndication},
    };
    for (const Case &c : cases) {
        auto item = MakeItem<TFloatParamItem>();
        SetRange1(item.get(), 0.0, 100.0);
        // With the range 0 to 100, a value of 150 makes the item invalid and 50 keeps it valid.
        item->SetValue(c.invalid ? 150 : 50);
        // Setting the value leaves the item marked as modified, so the cases without that mark
        // have to clear it as saved.
        if (!c.modified)
            item->SetValueOkSaved();
        item->SetValueInsecure(c.insecure);
        EXPECT_EQ(item->ModificationStates(), c.state) << c.insecure << c.invalid << c.modified;
    }
}
