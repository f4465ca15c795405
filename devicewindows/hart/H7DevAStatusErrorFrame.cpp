/*
 * Shows the status bytes of a bound holder as roll-outs, each with a hexadecimal value and, where
 * bit names are known, a list of its bits. The constructor builds the controls and enters them in
 * three maps keyed by byte index; clearing and refreshing then walk those maps, so a byte takes
 * part in the display through its map entry alone. A refresh blanks everything first and fills in
 * what the holder delivers. It is started by the holder follower, or directly when a device's own
 * bit names arrive.
 */
#include "H7DevAStatusErrorFrame.h"

#include "BaseAStatusErrors.h"
#include "Format.h"
#include "RollOutSection.h"
#include "ShownValue.h"
#include "StatusBitCheckList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stands in for a bit without a name. It has to stay in the list because the position is the bit
// number: in "Standardized Status 3:" the "-" at position 1 keeps "Bandwidth allocation pending"
// on bit 2.
const QString H7NoBit = QStringLiteral("-");

// Captions, byte index and bit names (bit 0 first) of the bytes whose bits are named.
struct TH7NamedByte
{
    const char *Caption;
    int ByteIndex;
    QStringList Bits;
};

// The order of the entries is the order on the screen and is independent of the byte index. An
// entry with an empty bit list, such as "Operating Mode:", gets the value alone and no check list.
QList<TH7NamedByte> H7NamedBytes()
{
    const QString n = H7NoBit;
    return {
        {"Operating Mode:", 7, {}},
        {"Extended Status:", 6,
         {QStringLiteral("Maintenance Required"), QStringLiteral("Device Variable Alert"),
          QStringLiteral("Critical Power Failure"), QStringLiteral("Failure"), QStringLiteral("Out of Specification"),
          QStringLiteral("Function Check"), n, n}},
        {"Analog Channel Saturated:", 10,
         {QStringLiteral("Secondary Analog Channel Saturated"), QStringLiteral("Tertiary Analog Channel Saturated"),
          QStringLiteral("Quatemary Analog Channel Saturated"), QStringLiteral("Quinary Analog Channel Saturated"), n,
          n, n, n}},
        {"Analog Channel Fixed:", 13,
         {QStringLiteral("Secondary Analog Channel Fixed"), QStringLiteral("Tertiary Analog Channel Fixed"),
          QStringLiteral("Quatemary Analog Channel Fixed"), QStringLiteral("Quinary Analog Channel Fixed"), n, n, n,
          n}},
        {"Standardized Status 0:", 8,
         {QStringLiteral("Device Variable Simulation Active"), QStringLiteral("Non-Volatile Memory Defect"),
          QStringLiteral("Volatile Memory Defect"), QStringLiteral("Watchdog Reset Executed"),
          QStringLiteral("Power Supply Conditions Out of Range"),
          QStringLiteral("Enviromental Conditions Out of Range"), QStringLiteral("Electronic Defect"),
          QStringLiteral("Device Configuration Locked")}},
        {"Standardized Status 1:", 9,
         {QStringLiteral("Status Simulation Active"), QStringLiteral("Discrete Variable Simulation Active"),
          QStringLiteral("Event Notification Overflow"), QStringLiteral("Battery or Power Supply needs Maintenance"),
          n, n, n, n}},
        {"Standardized Status 2:", 11,
         {QStringLiteral("Sub-Device List Changed"), QStringLiteral("Duplicate Master Detected"),
          QStringLiteral("Sub-Device Mismatch"), QStringLiteral("Sub-Device with Duplicate IDs Found"),
          QStringLiteral("Stale Data Notice"), n, n, n}},
        {"Standardized Status 3:", 12,
         {QStringLiteral("Capacity Denied"), n, QStringLiteral("Bandwidth allocation pending"),
          QStringLiteral("Block Transfer Pending"), QStringLiteral("Radio Failure"), n, n, n}},
    };
}

} // namespace

TH7DevAStatusErrorFrame::TH7DevAStatusErrorFrame(QWidget *aParent) : QWidget(aParent)
{
    // The controls must exist before the clearing, which walks the maps filled here. With no
    // holder bound yet, every value then starts as a disabled "-".
    CreateControls();
    ClearFrame();
}

void TH7DevAStatusErrorFrame::CreateControls()
{
    // The named bytes in two columns, so the window stays on a screen.
    auto *named = new QWidget(this);
    auto *namedLayout = new QGridLayout(named);
    namedLayout->setContentsMargins(0, 0, 0, 0);
    namedLayout->setSpacing(2);
    const QList<TH7NamedByte> bytes = H7NamedBytes();
    // The entries fill the grid row by row: entry 5, "Standardized Status 1:", goes to row 5 / 2 =
    // 2 and column 5 % 2 = 1.
    for (int i = 0; i < bytes.size(); ++i)
        namedLayout->addWidget(AddByteRollOut(named, tr(bytes[i].Caption), bytes[i].ByteIndex, bytes[i].Bits), i / 2,
                               i % 2, Qt::AlignTop);
    // The first row below the entries takes the spare height, which keeps the roll-outs packed at
    // the top. Eight entries use rows 0 to 3 and (8 + 1) / 2 gives row 4; the added 1 rounds up
    // when the count is odd.
    namedLayout->setRowStretch(int(bytes.size() + 1) / 2, 1);

    // The device-specific bytes: "Status 0:" to "Status 5:" are bytes 0 to 5, the rest
    // bytes 14 to 24.
    auto *specific = new QWidget(this);
    auto *specificLayout = new QVBoxLayout(specific);
    specificLayout->setContentsMargins(0, 0, 0, 0);
    specificLayout->setSpacing(2);
    for (int i = 0; i <= 16; ++i) {
        // Bytes 6 to 13 belong to the named column, so the numbering jumps over these eight: i = 5
        // is byte 5, i = 6 is byte 14 and i = 16 is byte 24. The caption keeps counting with i, so
        // "Status 6:" shows byte 14.
        const int byteIndex = i <= 5 ? i : i + 8;
        specificLayout->addWidget(
            AddByteRollOut(specific, Format(tr("Status %d:"), {i}, TFormatSettings::Invariant()), byteIndex, {}));
    }
    specificLayout->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(named, 3);
    layout->addWidget(specific, 1);
}

// Builds the roll-out of one byte and enters its controls in the maps. The byte index must be
// unique among the calls, since a second insert under the same key would replace the first control
// in the map and leave it without refreshes.
TRollOutSection *TH7DevAStatusErrorFrame::AddByteRollOut(QWidget *aParent, const QString &aCaption, int aByteIndex,
                                                         const QStringList &aBits)
{
    auto *section = new TRollOutSection(aCaption, aParent);
    section->setProperty("tag", aByteIndex);
    auto *value = new QLabel(QStringLiteral("-"), section->Content());
    value->setObjectName(QStringLiteral("ValueLabel%1").arg(aByteIndex));
    value->setProperty("tag", aByteIndex);
    // The generic window reads it with command 48, a maker's window with its family's status read.
    shownvalue::ShowsVariable(value, -1, QStringLiteral("additional status byte %1").arg(aByteIndex));
    section->ContentLayout()->addWidget(value);
    FValueLabels.insert(aByteIndex, value);
    // Without bit names there is no entry in FCheckLists; SetDeviceSpecificBits uses that to
    // decide between renaming a list and creating one.
    if (!aBits.isEmpty())
        AddBitList(section, aByteIndex, aBits);
    FRollOuts.insert(aByteIndex, section);
    return section;
}

void TH7DevAStatusErrorFrame::AddBitList(TRollOutSection *aSection, int aByteIndex, const QStringList &aBits)
{
    auto *list = new TStatusBitCheckList(aBits, aSection->Content());
    list->setObjectName(QStringLiteral("CheckList%1").arg(aByteIndex));
    list->setProperty("tag", aByteIndex);
    aSection->ContentLayout()->addWidget(list);
    FCheckLists.insert(aByteIndex, list);
}

// An index without a roll-out is ignored. Empty bit names only enable the roll-out and leave a
// list that is already there untouched.
void TH7DevAStatusErrorFrame::SetDeviceSpecificBits(int aByteIndex, const QStringList &aBits)
{
    TRollOutSection *section = FRollOuts.value(aByteIndex);
    if (!section)
        return;
    section->setEnabled(true);
    if (aBits.isEmpty())
        return;
    if (TStatusBitCheckList *list = FCheckLists.value(aByteIndex))
        list->SetItemTexts(aBits);
    else
        AddBitList(section, aByteIndex, aBits);
    // A list created or renamed just now holds no current bits, so the bound holder's bytes are
    // shown at once instead of at its next update.
    RefreshFrame();
}

void TH7DevAStatusErrorFrame::SetDeviceErrorAndStatus(TBaseStatusAndErrorHolder *aHolder)
{
    FHolder.Set(aHolder);
}

void TH7DevAStatusErrorFrame::ClearFrame()
{
    // The const view keeps Qt's implicitly shared map from detaching, that is copying itself,
    // during the loop.
    for (QLabel *label : std::as_const(FValueLabels)) {
        label->setText(QStringLiteral("-"));
        label->setEnabled(false);
    }
    for (TStatusBitCheckList *list : std::as_const(FCheckLists)) {
        list->SetBits(0);
        list->SetItemsEnabled(false);
    }
}

void TH7DevAStatusErrorFrame::RefreshFrame()
{
    // Blanking first means a byte the holder no longer delivers falls back to "-" and does not
    // keep its earlier value.
    ClearFrame();
    const TBaseStatusAndErrorHolder *holder = FHolder.Holder();
    if (!holder)
        return;
    for (auto it = FValueLabels.cbegin(); it != FValueLabels.cend(); ++it) {
        uint8_t value = 0;
        if (it.key() < 0 || !holder->GetByte(it.key(), value))
            continue;
        // A byte can be readable and still not be in use; its label then stays a disabled "-". A
        // used byte is padded to two digits, so 5 appears as "05".
        const bool used = holder->IsByteUsed(it.key());
        it.value()->setEnabled(used);
        if (used)
            it.value()->setText(Format(QStringLiteral("%0.2x"), {value}, TFormatSettings::Invariant()));
    }
    // The lists show the bits only; their items stay disabled, display only.
    for (auto it = FCheckLists.cbegin(); it != FCheckLists.cend(); ++it) {
        // The used flag is not asked here: the bits follow whatever byte the holder returns, and a
        // failed read leaves the list at the 0 set by the clearing.
        uint8_t value = 0;
        if (it.key() >= 0 && holder->GetByte(it.key(), value))
            it.value()->SetBits(value);
    }
}
