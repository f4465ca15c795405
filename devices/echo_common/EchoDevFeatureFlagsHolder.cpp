/*
 * Builds a device's feature fields from a table of rows given by the caller, then answers
 * questions about their values. Each row becomes one digit item with its named values, translated
 * on the way in. No single-bit features are used, and both collections end up locked against
 * further items.
 */
#include "EchoDevFeatureFlagsHolder.h"

#include <QCoreApplication>
#include <array>

namespace {

QString FeatureTr(const char *aText)
{
    return QCoreApplication::translate("TEchoDevFeatureFlagsHolder", aText);
}

// The flow field counts the other way round from its caption: 0 is enabled and 1 is disabled.
const std::array<TEchoFeatureDigit, 1> K700Digits{{
    {TEchoDevFeatureFlagsHolder::FlowMeasureDigitID, 1,
     QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "Disable/Enable flow measurement"), 0, 3, 2,
     {{0, QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "Enabled flow")},
      {1, QT_TRANSLATE_NOOP("TEchoDevFeatureFlagsHolder", "Disabled flow")}}},
}};

// Locks both collections when it goes, however the building ends.
struct TAddingLock
{
    TFeatureBitsItems *Bits;
    TFeatureDigitsItems *Digits;
    ~TAddingLock()
    {
        Bits->LockAddingNewItem();
        Digits->LockAddingNewItem();
    }
};

} // namespace

TEchoDevFeatureFlagsHolder::TEchoDevFeatureFlagsHolder(QObject *AOwner, std::span<const TEchoFeatureDigit> aDigits)
    : TDevFeatureFlagsHolder(AOwner)
{
    TFeatureBitsItems *bits = FeatureFlagsBits();
    TFeatureDigitsItems *digits = FeatureFlagsDigits();
    // Declared before the update guard and so destroyed after it: EndUpdate runs first, then the
    // locking.
    TAddingLock lock{bits, digits};
    bits->SetMaxItemCount(0);
    digits->SetMaxItemCount(int32_t(aDigits.size()));
    digits->BeginUpdate();
    struct TEndUpdate
    {
        TFeatureDigitsItems *Items;
        ~TEndUpdate() { Items->EndUpdate(); }
    } endUpdate{digits};
    for (const TEchoFeatureDigit &row : aDigits) {
        TFeatureDigitsItem *item = digits->AddNewItem(row.DigitID, row.RWIndex, row.ByteIndex, row.FirstBit,
                                                      row.BitsWidth, true, true, FeatureTr(row.Caption));
        // A row whose item could not be added is passed over together with its value names; the
        // remaining rows are still built.
        if (!item)
            continue;
        for (const TEchoFeatureDigit::TValueName &name : row.Values)
            item->AddNewValueNameListItemTo(0, FeatureTr(name.Caption), name.Value);
    }
    SetByteCounts(4);
}

std::span<const TEchoFeatureDigit> TEchoDevFeatureFlagsHolder::Series700Digits()
{
    // The span points into a static table, so it stays valid for as long as the program runs.
    return K700Digits;
}

bool TEchoDevFeatureFlagsHolder::IsFlowMeasureModeEnabled() const
{
    const TFeatureDigitsItems *digits = FeatureFlagsDigits();
    const TFeatureDigitsItem *item = digits ? digits->FoundItemByDigitID(FlowMeasureDigitID) : nullptr;
    // Only 1 switches flow measurement off, so 0 and the unnamed values count as enabled. Without
    // the digit, as with an empty table, the answer is false.
    return item && item->Value() != 1;
}
