/*
 * Checks how device status and error bits reach the status forms and frames, as ticked and
 * coloured list items, as hex labels and as roll-out header colours. The maker form tests push an
 * error word and a status word straight into the form. The HART 5 and HART 7 tests fill a holder
 * object and bind it to a frame, which then follows the holder's updates. The link must survive
 * either side going first, so tests free, replace and unbind holders while the frame lives, and
 * destroy a form while its holder lives.
 */
#include "H7DevAStatusErrorFrame.h"
#include "H7GenAStatusForm.h"
#include "HARTGenAStatusErrors.h"
#include "HARTV5AdditionalStatusErrorFrame.h"
#include "HARTV7GenAStatusErrors.h"
#include "OstGenDeviceStatusANDErrorForm.h"
#include "RollOutSection.h"
#include "StatusBitCheckList.h"

#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The arguments 2 and 0 come back as Node and Dev in the refresh callback, see
// RefreshFollowsTheSwitch. AfterConstruction has to run before a test touches the form.
template <class TForm>
std::unique_ptr<TForm> NewStatusForm()
{
    auto form = std::make_unique<TForm>(nullptr, 2, 0);
    form->AfterConstruction();
    return form;
}

// Bytes 0..n-1 in use, each holding aValue(i).
template <class THolder>
std::unique_ptr<THolder> FilledHolder(int aUsed, const std::function<uint8_t(int)> &aValue)
{
    // The unique_ptr owns the holder, so a test can end its life with reset() while a frame is
    // still bound to it.
    std::unique_ptr<THolder> h(NewObject<THolder>(nullptr));
    h->BeginUpdate();
    // Each call also counts the byte as used: aUsed = 11 leaves bytes 0 to 10 in use, and byte 11
    // and above show "-" in a frame.
    for (int i = 0; i < aUsed; ++i)
        h->SetValueAndIncUsedByteNum(i, aValue(i));
    h->EndUpdate();
    // Being in use as a whole is separate from the number of used bytes; the forms with an
    // additional status section show or hide that section by this switch.
    h->SetUsedOn(true);
    return h;
}

} // namespace

// ---------------------------------------------------------------- maker form

TEST(OstGenDeviceStatusANDErrorForm, ErrorBit15AloneIsYellowAndColoursTheCollapsedHeader)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorForm>();
    // The section has to be collapsed before the value arrives, because a header takes the alarm
    // colour only in that state.
    form->CollapseErrorFields();
    // The first member is the error word, the second the status word: 0x8000 is error bit 15
    // alone, with no status bit.
    form->SetDeviceStatusAndErrors(THART_ERRSTAT{0x8000, 0});
    EXPECT_TRUE(form->ErrorList()->IsChecked(15));
    EXPECT_EQ(form->ErrorList()->item(15)->text(), QStringLiteral("Sensor Cal. Error"));
    EXPECT_EQ(form->ErrorList()->Bits(), 0x8000u);
    EXPECT_EQ(form->ErrorList()->PaintedColor(15), clYellow);
    // The header is red although the one item set is yellow, so it does not copy the item's
    // colour.
    EXPECT_EQ(form->ErrorsRollOut()->HeaderColor(), clRed);
    EXPECT_EQ(form->StatusList()->Bits(), 0u);
    EXPECT_EQ(form->StatusRollOut()->HeaderColor(), clBtnFace);
    // Expanding later does not recolour: the colour is set when the value is given.
    form->ExpandErrorFields();
    EXPECT_EQ(form->ErrorsRollOut()->HeaderColor(), clRed);
}

TEST(OstGenDeviceStatusANDErrorForm, StatusFromTheStatusWordErrorsFromTheErrorWord)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorForm>();
    form->CollapseStatusFields();
    // As the maker controller pushes it: the status word in the high half.
    form->SetDeviceErrorAndStatus(0x40800001);
    // 0x40800001 splits into errors 0x0001, which is bit 0, and status 0x4080, which is bits 14
    // and 7. Swapped halves would fail both Bits() checks.
    EXPECT_EQ(form->ErrorList()->Bits(), 0x0001u);
    EXPECT_EQ(form->ErrorList()->PaintedColor(0), clRed);
    EXPECT_EQ(form->StatusList()->Bits(), 0x4080u);
    EXPECT_EQ(form->StatusList()->item(7)->text(), QStringLiteral("Relay"));
    EXPECT_EQ(form->StatusList()->PaintedColor(14), clLime);
    // A clear bit gets no colour, even while other bits in the same list are painted.
    EXPECT_EQ(form->StatusList()->PaintedColor(0), clNone);
    EXPECT_EQ(form->StatusRollOut()->HeaderColor(), clLime);
    // Expanded, the header keeps the button face.
    EXPECT_EQ(form->ErrorsRollOut()->HeaderColor(), clBtnFace);
}

TEST(OstGenDeviceStatusANDErrorForm, TheSameValueTwiceRepaintsNothing)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorForm>();
    form->SetDeviceStatusAndErrors(THART_ERRSTAT{0x0100, 0x0020});
    EXPECT_EQ(form->ValueRepaintCount(), 1);
    form->SetDeviceStatusAndErrors(THART_ERRSTAT{0x0100, 0x0020});
    EXPECT_EQ(form->ValueRepaintCount(), 1);
    // Differs from the value before in status bit 0 alone (0x0020 to 0x0021), so comparing just
    // the error word would miss this change.
    form->SetDeviceStatusAndErrors(THART_ERRSTAT{0x0100, 0x0021});
    EXPECT_EQ(form->ValueRepaintCount(), 2);
}

TEST(OstGenDeviceStatusANDErrorForm, AReplacedTableEntryWithoutColourLeavesTheBackground)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorForm>();
    // The table index is the bit number, and the entry must be replaced before the value is given:
    // 0x0008 below sets bit 3, which then looks up entry 3.
    form->FDeviceErrorArrayColor[3] = clNone;
    form->SetDeviceStatusAndErrors(THART_ERRSTAT{0x0008, 0});
    EXPECT_TRUE(form->ErrorList()->IsChecked(3));
    EXPECT_EQ(form->ErrorList()->PaintedColor(3), clNone);
    // Without a colour the item must have no brush at all; a brush of some default colour would
    // still cover the list's background.
    EXPECT_EQ(form->ErrorList()->item(3)->background().style(), Qt::NoBrush);
}

TEST(OstGenDeviceStatusANDErrorForm, CollapsingTheLastExpandedRollOutTicksCollapseAll)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorForm>();
    QCheckBox *all = form->CollapseAllCheckBox();
    form->StatusRollOut()->HeaderButton()->click();
    EXPECT_TRUE(form->StatusRollOut()->Collapsed());
    // One section is still expanded, so the box must stay unticked until the second click below.
    EXPECT_FALSE(all->isChecked());
    EXPECT_FALSE(form->ErrorsRollOut()->Collapsed());
    form->ErrorsRollOut()->HeaderButton()->click();
    EXPECT_TRUE(all->isChecked());
    EXPECT_TRUE(form->IsAllRollsCollapsed());
    // Expanding one unticks it and leaves the other collapsed.
    form->StatusRollOut()->HeaderButton()->click();
    // The box is unticked by the form here, not by a click. If that ran the expand-all action, the
    // errors section would open too and the next check would fail.
    EXPECT_FALSE(all->isChecked());
    EXPECT_TRUE(form->ErrorsRollOut()->Collapsed());
    // The box's click collapses and expands everything.
    all->click();
    EXPECT_TRUE(form->IsAllRollsCollapsed());
    // The click before ticked the box and collapsed both sections; this one unticks it and expands
    // both.
    all->click();
    EXPECT_TRUE(form->IsAllRollsExpanded());
}

TEST(OstGenDeviceStatusANDErrorForm, RefreshFollowsTheSwitch)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorForm>();
    int requests = 0;
    form->SetOnRefreshEvent([&](int32_t Node, int32_t Dev) {
        ++requests;
        EXPECT_EQ(Node, 2);
        EXPECT_EQ(Dev, 0);
    });
    EXPECT_TRUE(form->RefreshButton()->isEnabled());
    form->RefreshButton()->click();
    EXPECT_EQ(requests, 1);
    form->SetRefreshEnabled(false);
    EXPECT_FALSE(form->RefreshButton()->isEnabled());
}

// ---------------------------------------------------------------- HART 7 frame

TEST(H7DevAStatusErrorFrame, BytesInUseShowHexAndBits)
{
    // Locals are destroyed in reverse order, so at the end of the test the holder goes first,
    // while the frame is still bound to it.
    TH7DevAStatusErrorFrame frame;
    // Bytes 0..10 in use: 10 (analog channel saturated) is, 13 (fixed) is not.
    auto holder = FilledHolder<TAdditionalDevStatusAndErrorHV7>(11, [](int i) { return uint8_t(i == 10 ? 0x05 : i); });
    // Stores 0x02 in byte 13 without adding it to the used bytes. That gives a byte that has a
    // value but is not in use.
    holder->SetDeviceAnalogChannelFixed(0x02);
    frame.SetDeviceErrorAndStatus(holder.get());
    EXPECT_EQ(frame.ValueLabel(10)->text(), QStringLiteral("05"));
    EXPECT_TRUE(frame.ValueLabel(10)->isEnabled());
    EXPECT_EQ(frame.CheckList(10)->item(0)->text(), QStringLiteral("Secondary Analog Channel Saturated"));
    // 0x05 is bits 0 and 2, the items for the secondary and the quaternary channel.
    EXPECT_EQ(frame.CheckList(10)->Bits(), 0x05u);
    EXPECT_EQ(frame.ValueLabel(7)->text(), QStringLiteral("07"));
    EXPECT_EQ(frame.CheckList(8)->item(5)->text(), QStringLiteral("Enviromental Conditions Out of Range"));
    EXPECT_EQ(frame.CheckList(10)->item(2)->text(), QStringLiteral("Quatemary Analog Channel Saturated"));
    // A byte not in use keeps a disabled "-"; its list still shows the raw byte.
    EXPECT_EQ(frame.ValueLabel(13)->text(), QStringLiteral("-"));
    EXPECT_FALSE(frame.ValueLabel(13)->isEnabled());
    EXPECT_EQ(frame.CheckList(13)->Bits(), 0x02u);
    EXPECT_EQ(frame.ValueLabel(14)->text(), QStringLiteral("-"));
    // The items stay disabled, display only.
    EXPECT_FALSE(frame.CheckList(10)->item(0)->flags() & Qt::ItemIsEnabled);
    // Captions count the device's own bytes, not the raw index: bytes 0 to 5 take Status 0 to 5,
    // so byte 14 is Status 6.
    EXPECT_EQ(frame.RollOut(14)->Caption(), QStringLiteral("Status 6:"));
    EXPECT_EQ(frame.RollOut(12)->Caption(), QStringLiteral("Standardized Status 3:"));
}

TEST(H7DevAStatusErrorFrame, EveryDeviceSpecificByteHasItsOwnStatusSectionWithItsOwnValue)
{
    TH7DevAStatusErrorFrame frame;
    // 25 distinct values: a section showing another byte's value shows the wrong number.
    const auto valueOf = [](int i) { return uint8_t(0x30 + 7 * i); };
    // The largest value is 0x30 + 7 * 24 = 0xD8, so nothing wraps past a byte and the 25 values
    // stay distinct.
    auto holder = FilledHolder<TAdditionalDevStatusAndErrorHV7>(25, valueOf);
    frame.SetDeviceErrorAndStatus(holder.get());
    // Bytes 0 to 5 and 14 to 24 are the device's own; the others have standard names.
    QList<int> specific;
    for (int i = 0; i <= 5; ++i)
        specific << i;
    // The position in this list is the number in the caption: byte 14 is entry 6 and byte 24 is
    // entry 16.
    for (int i = 14; i <= 24; ++i)
        specific << i;
    // Collects the texts as a list per caption, so two sections with the same caption, or two
    // value labels in one section, give two entries and fail the comparison below.
    QMap<QString, QStringList> shownBySection;
    for (TRollOutSection *section : frame.findChildren<TRollOutSection *>())
        for (QLabel *label : section->Content()->findChildren<QLabel *>())
            if (label->objectName().startsWith(QStringLiteral("ValueLabel")))
                shownBySection[section->Caption()] << label->text();
    for (int n = 0; n < specific.size(); ++n) {
        const QString caption = QStringLiteral("Status %1:").arg(n);
        SCOPED_TRACE(caption.toStdString());
        // Two upper-case hex digits, padded with zero. For n = 6 the byte is 14, its value 0x30 +
        // 98 = 0x92 and the expected text "92".
        const QString expected = QStringLiteral("%1").arg(valueOf(specific[n]), 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(shownBySection.value(caption), QStringList{expected});
    }
    // The list has 17 entries, numbered 0 to 16, so a section "Status 17:" would be one too many.
    EXPECT_FALSE(shownBySection.contains(QStringLiteral("Status %1:").arg(specific.size())));
}

TEST(H7DevAStatusErrorFrame, EveryCompletedUpdateRefreshes)
{
    TH7DevAStatusErrorFrame frame;
    auto holder = FilledHolder<TAdditionalDevStatusAndErrorHV7>(2, [](int) { return uint8_t(0); });
    frame.SetDeviceErrorAndStatus(holder.get());
    EXPECT_EQ(frame.ValueLabel(1)->text(), QStringLiteral("00"));
    holder->BeginUpdate();
    holder->SetByte(1, 0xAB);
    // The update is still open, so the frame must keep the old text until EndUpdate.
    EXPECT_EQ(frame.ValueLabel(1)->text(), QStringLiteral("00"));
    holder->EndUpdate();
    EXPECT_EQ(frame.ValueLabel(1)->text(), QStringLiteral("AB"));
}

TEST(H7DevAStatusErrorFrame, AFreedHolderLeavesTheFrameEmpty)
{
    TH7DevAStatusErrorFrame frame;
    auto holder = FilledHolder<TAdditionalDevStatusAndErrorHV7>(25, [](int) { return uint8_t(0x11); });
    frame.SetDeviceErrorAndStatus(holder.get());
    EXPECT_EQ(frame.ValueLabel(6)->text(), QStringLiteral("11"));
    // The holder is freed while bound. The frame has to drop its pointer and blank the labels by
    // itself, since nobody calls it here.
    holder.reset();
    EXPECT_EQ(frame.DeviceErrorAndStatus(), nullptr);
    EXPECT_EQ(frame.ValueLabel(6)->text(), QStringLiteral("-"));
    // A refresh without a holder must not reach for the freed one and must leave "-" in place.
    frame.RefreshFrame();
    EXPECT_EQ(frame.ValueLabel(6)->text(), QStringLiteral("-"));
    // A new holder binds again.
    auto other = FilledHolder<TAdditionalDevStatusAndErrorHV7>(7, [](int) { return uint8_t(0x22); });
    frame.SetDeviceErrorAndStatus(other.get());
    EXPECT_EQ(frame.ValueLabel(6)->text(), QStringLiteral("22"));
    // Binding null unbinds. The holder lives on and is written to next, which must not bring a
    // value back into the label.
    frame.SetDeviceErrorAndStatus(nullptr);
    other->SetByte(6, 0x33);
    EXPECT_EQ(frame.ValueLabel(6)->text(), QStringLiteral("-"));
}

TEST(H7GenAStatusForm, TheHolderGoesToTheFrameAndRefreshNeedsTheSwitch)
{
    auto form = NewStatusForm<TH7GenAStatusForm>();
    auto holder = FilledHolder<TAdditionalDevStatusAndErrorHV7>(9, [](int i) { return uint8_t(i); });
    form->SetAdditionalStatus(holder.get());
    EXPECT_EQ(form->AdditionalStatusHolder(), holder.get());
    EXPECT_EQ(form->StatusFrame()->ValueLabel(8)->text(), QStringLiteral("08"));
    int requests = 0;
    form->SetOnRefreshEvent([&](int32_t, int32_t) { ++requests; });
    form->SetRefreshEnabled(false);
    EXPECT_FALSE(form->RefreshButton()->isEnabled());
    // Called directly, past the disabled button, so the switch has to be checked inside DoRefresh
    // as well.
    form->DoRefresh();
    EXPECT_EQ(requests, 0);
    form->SetRefreshEnabled(true);
    form->RefreshButton()->click();
    EXPECT_EQ(requests, 1);
    form->AdditionalStatusRollOut()->HeaderButton()->click();
    EXPECT_TRUE(form->CollapseAllCheckBox()->isChecked());
    form.reset(); // unbinds before the holder goes
    // The holder outlives the form here; a link left behind would make this write call into a
    // destroyed frame.
    holder->SetByte(0, 1);
}

// ---------------------------------------------------------------- HART 5 frame

TEST(HARTV5AdditionalStatusErrorFrame, LabelsInHex)
{
    THARTV5AdditionalStatusErrorFrame frame;
    // Each byte is 0xA0 plus its index, so a label's text tells which byte it shows: "AE" is byte
    // 14.
    auto holder = FilledHolder<TAdditionalTransmitterStatusAndError>(16, [](int i) { return uint8_t(0xA0 + i); });
    frame.SetDeviceErrorAndStatus(holder.get());
    EXPECT_EQ(frame.OperatingMode1Value->text(), QStringLiteral("A6"));
    EXPECT_EQ(frame.OperatingMode2Value->text(), QStringLiteral("A7"));
    // Three bytes are joined in one label, lowest index first: bytes 8 to 10 here, 11 to 13 in the
    // next.
    EXPECT_EQ(frame.AnalogOutputSaturatedValue->text(), QStringLiteral("A8A9AA"));
    EXPECT_EQ(frame.AnalogOutputFixedValue->text(), QStringLiteral("ABACAD"));
    EXPECT_EQ(frame.StatusValue(0)->text(), QStringLiteral("A0"));
    EXPECT_EQ(frame.StatusValue(5)->text(), QStringLiteral("A5"));
    // The status labels skip bytes 6 to 13, which have named labels. From 6 on, label n shows byte
    // n + 8, so label 6 is byte 14.
    EXPECT_EQ(frame.StatusValue(6)->text(), QStringLiteral("AE"));
    EXPECT_EQ(frame.StatusValue(7)->text(), QStringLiteral("AF"));
    // Label 8 would be byte 16, the first one past the 16 in use.
    EXPECT_EQ(frame.StatusValue(8)->text(), QStringLiteral("-"));
    EXPECT_FALSE(frame.StatusValue(8)->isEnabled());
    EXPECT_EQ(frame.OperatingMode1Value->property("tag").toInt(), THARTV5AdditionalStatusErrorFrame::NamedLabelTag);
    holder.reset();
    EXPECT_EQ(frame.OperatingMode1Value->text(), QStringLiteral("-"));
}

TEST(OstGenDeviceStatusANDErrorWithAStatusHV5Form, RollOutShowsWhenInUseAndTheWidthFollowsIt)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorWithAStatusHV5Form>();
    // Built by hand instead of with FilledHolder, because it has to be bound while not yet in use
    // to see the section appear later.
    std::unique_ptr<TAdditionalTransmitterStatusAndError> holder(NewObject<TAdditionalTransmitterStatusAndError>(nullptr));
    form->SetAdditionalStatusHolder(holder.get());
    // isHidden() tells whether the section itself was hidden. isVisible() would be false in both
    // cases, as the form is not shown yet.
    EXPECT_TRUE(form->AdditionalStatusRollOut()->isHidden());
    holder->BeginUpdate();
    for (int i = 0; i < 25; ++i)
        holder->SetValueAndIncUsedByteNum(i, uint8_t(i));
    holder->EndUpdate();
    holder->SetUsedOn(true);
    EXPECT_FALSE(form->AdditionalStatusRollOut()->isHidden());
    // Label 16 is byte 24, the last one filled: 24 is 0x18.
    EXPECT_EQ(form->StatusFrame()->StatusValue(16)->text(), QStringLiteral("18"));
    form->show();
    const int expanded = form->width();
    form->CollapseAdditionalStatusFields();
    const int collapsed = form->width();
    EXPECT_LT(collapsed, expanded);
    form->ExpandAdditionalStatusFields();
    // Expanding must give back exactly the width that collapsing took, or the form would drift
    // with each toggle.
    EXPECT_EQ(form->width(), expanded);
    // Collapse all covers the additional status too.
    form->CollapseAllCheckBox()->click();
    EXPECT_TRUE(form->AdditionalStatusRollOut()->Collapsed());
    EXPECT_TRUE(form->StatusRollOut()->Collapsed());
    holder.reset();
    EXPECT_TRUE(form->AdditionalStatusRollOut()->isHidden());
    EXPECT_EQ(form->GetAdditionalStatusHolder(), nullptr);
}

TEST(OstGenDeviceStatusANDErrorWithAStatusHV7Form, BindsItsFrameAndUnbindsOnReplace)
{
    auto form = NewStatusForm<TOstGenDeviceStatusANDErrorWithAStatusHV7Form>();
    auto first = FilledHolder<TAdditionalDevStatusAndErrorHV7>(7, [](int) { return uint8_t(0x44); });
    auto second = FilledHolder<TAdditionalDevStatusAndErrorHV7>(7, [](int) { return uint8_t(0x55); });
    form->SetAdditionalStatus(first.get());
    EXPECT_FALSE(form->AdditionalStatusRollOut()->isHidden());
    EXPECT_EQ(form->StatusFrame()->ValueLabel(6)->text(), QStringLiteral("44"));
    form->SetAdditionalStatus(second.get());
    EXPECT_EQ(form->StatusFrame()->ValueLabel(6)->text(), QStringLiteral("55"));
    // The replaced holder is still alive, so this write shows whether the form really let go of
    // it.
    first->SetByte(6, 0x66);
    EXPECT_EQ(form->StatusFrame()->ValueLabel(6)->text(), QStringLiteral("55"));
    // The section follows the switch of the bound holder, even though its bytes are still counted
    // as used.
    second->SetUsedOn(false);
    EXPECT_TRUE(form->AdditionalStatusRollOut()->isHidden());
}
