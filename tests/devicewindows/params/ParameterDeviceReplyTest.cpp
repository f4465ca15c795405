// The one path from a maker device's reply into a parameter item.

#include "HARTGeneric.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "ParameterStateView.h"

#include <gtest/gtest.h>

namespace {

// Starts each case from an item with a confirmed value of 10 and a pending edit of 20, so a test
// can tell a confirmed reply from an edit that is still open.
struct ParameterDeviceReply : ::testing::Test
{
    TParameterHolder Holder;
    TParameterItem *Item = nullptr;

    void SetUp() override
    {
        Item = Holder.Parameters()->AddUsed();
        Item->SetParameterNumberID(5);
        Item->SetValueType(t_pvalue_single);
        Item->SetMinValue(0);
        Item->SetMaxValue(100);
        Item->SetMinValueCheck(true);
        Item->SetMaxValueCheck(true);
        Item->SetValue(10);
        // Confirms 10 before 20 is set; in the other order the edit would be settled too and
        // ValueChanged could no longer tell the cases apart.
        Item->ValueChangeOK();
        Item->SetValue(20); // an edit not yet sent
    }
};

} // namespace

TEST_F(ParameterDeviceReply, AReplyIsStoredAndConfirmedOrFlaggedByTheLimits)
{
    struct Case { double value; int32_t state; bool confirmed; bool alarm; };
    // With limits 0 to 100, 42.5 is confirmed, while 150 and -3 are stored but stay unconfirmed
    // and raise the alarm.
    const Case cases[] = {
        {42.5, pstSavedOk, true, false},
        {150, pstTooHigh, false, true},
        {-3, pstTooLow, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Adds a fresh item and points Item at it, so the state left by the previous row cannot
        // affect this one.
        SetUp();
        THART_OstGenericParamItem reply;
        reply.Value = c.value;
        reply.Dim = QStringLiteral("m");
        reply.DimCode = 45;
        reply.Attrib = 1;
        reply.Status = QStringLiteral("OK!");
        ApplyDeviceReplyToItem(*Item, reply);
        EXPECT_FLOAT_EQ(Item->Value(), float(c.value)); // what the device holds, limits or not
        EXPECT_EQ(Item->ValueUnitDim(), QStringLiteral("m"));
        EXPECT_EQ(Item->Attrib(), 1);
        EXPECT_EQ(Item->StatusIndex(), c.state);
        EXPECT_EQ(!Item->ValueChanged(), c.confirmed);
        EXPECT_EQ(IsParameterStatusAlarm(Item->StatusIndex()), c.alarm);
        // The reply says OK! in every row, so for 150 and -3 the item must show some other text
        // than the device's.
        EXPECT_EQ(Item->Status() == QLatin1String("OK!"), c.confirmed);
    }
}

// The fault is decided by the reply's state; its text is only shown.
TEST_F(ParameterDeviceReply, AFaultIsDecidedByTheReplyState)
{
    // One engine serves all rows; the three fields the rows depend on are set again on each pass.
    THART_Generic engine;
    struct Case { THART_FRAMERROR frame; uint8_t code; const char *text; bool flagged; };
    const Case cases[] = {
        {hferr_NONE, 2, "INVALID SELECTION!", true},
        {hferr_NONE, 7, "INWRITE PROTECT!", true},
        {hferr_CRC, 0, "HART: CRC error", true},
        {hferr_NONE, 0, "", false}, // a good reply is no fault, whatever its text says
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        engine.FFerror = c.frame;
        engine.FHART_ErrorStatus = DecodeResponseCodes(c.code, 0);
        // The last two rows both carry code 0 and the text "Refused?", and differ only in the
        // frame error. The CRC row must still give its own message, and the good row an empty one,
        // so neither may take this text.
        engine.FHARTErrorStr = c.code ? GetHARTErrorMessage(c.code) : QStringLiteral("Refused?");
        EXPECT_EQ(DeviceFaultText(engine), QString::fromLatin1(c.text));
        ApplyDeviceFaultToItem(*Item, engine);
        EXPECT_EQ(Item->StatusIndex() == pstDeviceError, c.flagged);
        EXPECT_EQ(IsParameterStatusAlarm(Item->StatusIndex()), c.flagged);
        // The pending 20 survives in the good row as well, since no reply value is applied here.
        EXPECT_FLOAT_EQ(Item->Value(), 20.0f); // the value stays
    }
}
