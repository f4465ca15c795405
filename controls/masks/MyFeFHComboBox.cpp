/*
 * Shows a feature digit of a holder as one line of a caption=value combo box and writes the chosen
 * value back. Changes of the holder, its collections or the settings look up the digit and the bit
 * again and then refresh; a change of the digit only refreshes. A refresh rebuilds the lines if
 * the value name list differs and then selects the digit's value. Writes happen on each change or
 * when focus is lost, depending on the settings. FEventLocked keeps a refresh from being written
 * back and a write from being refreshed halfway.
 */
#include "MyFeFHComboBox.h"

#include "FlagScope.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ValueNameLists.h"

TFeFHCustomComboBox::TFeFHCustomComboBox(QWidget *parent)
    : TMyBaseCustomComboBox(parent), FFeFHLink(new TBaseDevFeatureFlagsEventLink(this)), FDigit(this), FBit(this),
      FDigitsLink(new TFeatureDigitsItemsEventLink(this)), FBitsLink(new TFeatureBitsItemsEventLink(this)),
      FCFeFSettings(new TCompFeFlagsSettings(this)), FCFeFSettingsEventLink(new TCompFeFlagsSettingsEventLink(this))
{
    SetCaptionValueMode(true);
    SetCaptionValueSeparator(QLatin1Char('='));
    FFeFHLink->SetOnChanged([this](QObject *) { HolderChanged(); });
    FDigitsLink->SetOnChanged([this](QObject *) { HolderChanged(); });
    FBitsLink->SetOnChanged([this](QObject *) { HolderChanged(); });
    // Only the digit's link gets a handler here; the bit's link has none, as nothing of the bit is
    // displayed.
    FDigit.Link()->SetOnChanged([this](QObject *) { UpdateFromFeatureDigit(); });
    FCFeFSettingsEventLink->SetOnChanged([this](QObject *) { SettingsChanged(); });
    FCFeFSettings->RegisterLink(FCFeFSettingsEventLink);
}

TFeFHCustomComboBox::~TFeFHCustomComboBox()
{
    // Unregisters from the holder, the items and both collections while the links still exist;
    // QObject deletes them later as children.
    SetDevFeaturesFlagsHolder(nullptr);
    FCFeFSettings->UnRegisterLink(FCFeFSettingsEventLink);
}

// ---- binding ------------------------------------------------------------------

void TFeFHCustomComboBox::SetDevFeaturesFlagsHolder(TDevFeatureFlagsHolder *Value)
{
    if (Value == FFeaturesFlagsHolder.data())
        return;
    if (TDevFeatureFlagsHolder *old = FFeaturesFlagsHolder.data()) {
        old->UnRegisterLink(FFeFHLink);
        FBit.Bind(nullptr);
        // Done while FFeaturesFlagsHolder still names the old holder: outside loading, unbinding a
        // digit refreshes, finds none and disables the box. The bit above is unbound without a
        // refresh.
        BindFeatureDigitsItem(nullptr);
    }
    FFeaturesFlagsHolder = Value;
    WatchCollections();
    if (Value) {
        ResolveFeatureDigitsItem();
        ResolveFeatureBitsItem();
        Value->RegisterLink(FFeFHLink);
    }
}

// The collections the holder owns now (it may replace them when assigned).
void TFeFHCustomComboBox::WatchCollections()
{
    // The holder may now own other collections, so each link moves only if its collection differs
    // from the watched one. With no holder both are null and the links are just taken out.
    if (TFeatureDigitsItems *digits = DigitItems(); digits != FWatchedDigits.data()) {
        if (FWatchedDigits)
            FWatchedDigits->UnRegisterLink(FDigitsLink);
        FWatchedDigits = digits;
        if (digits)
            digits->RegisterLink(FDigitsLink);
    }
    if (TFeatureBitsItems *bits = BitItems(); bits != FWatchedBits.data()) {
        if (FWatchedBits)
            FWatchedBits->UnRegisterLink(FBitsLink);
        FWatchedBits = bits;
        if (bits)
            bits->RegisterLink(FBitsLink);
    }
}

TFeatureDigitsItems *TFeFHCustomComboBox::DigitItems() const
{
    return FFeaturesFlagsHolder ? FFeaturesFlagsHolder->FeatureFlagsDigits() : nullptr;
}

TFeatureBitsItems *TFeFHCustomComboBox::BitItems() const
{
    return FFeaturesFlagsHolder ? FFeaturesFlagsHolder->FeatureFlagsBits() : nullptr;
}

void TFeFHCustomComboBox::BindFeatureDigitsItem(TFeatureDigitsItem *Item)
{
    if (FDigit.Bind(Item) && !FLoading)
        UpdateFromFeatureDigit();
}

void TFeFHCustomComboBox::ResolveFeatureDigitsItem()
{
    if (TFeatureDigitsItems *digits = DigitItems())
        BindFeatureDigitsItem(digits->FoundItemByDigitID(FCFeFSettings->DigitID()));
}

void TFeFHCustomComboBox::ResolveFeatureBitsItem()
{
    if (TFeatureBitsItems *bits = BitItems())
        FBit.Bind(bits->FoundItemByByteBitID(FCFeFSettings->BitID()));
}

void TFeFHCustomComboBox::HolderChanged()
{
    if (!FFeaturesFlagsHolder)
        return;
    WatchCollections();
    ResolveFeatureDigitsItem();
    ResolveFeatureBitsItem();
    // Needed even when the lookups find the same items, because Bind then returns false and
    // BindFeatureDigitsItem does not refresh.
    if (!FLoading)
        UpdateFromFeatureDigit();
}

void TFeFHCustomComboBox::SetCFeatureFlagsSettings(TCompFeFlagsSettings *Value)
{
    if (Value && Value != FCFeFSettings)
        FCFeFSettings->Assign(Value);
    update();
}

void TFeFHCustomComboBox::SettingsChanged()
{
    HolderChanged();
    update();
}

void TFeFHCustomComboBox::Loaded()
{
    // Cleared first, so a digit newly bound below refreshes at once; one already bound during
    // loading waits for the InitAtLoad test.
    FLoading = false;
    if (!FFeaturesFlagsHolder)
        return;
    ResolveFeatureDigitsItem();
    ResolveFeatureBitsItem();
    if (FCFeFSettings->InitAtLoad())
        UpdateFromFeatureDigit();
}

void TFeFHCustomComboBox::SetUseValueNameList(bool Value)
{
    if (Value == FUseValueNameList)
        return;
    FUseValueNameList = Value;
    if (Value) {
        // Forgets which list was loaded. If no digit is bound yet, the load below returns early
        // and a later refresh still sees a differing index and loads the lines.
        FLoadedValueNameListIndex = -1;
        LoadItemsFromValueNameList();
    }
}

// ---- refresh ------------------------------------------------------------------

void TFeFHCustomComboBox::UpdateFromFeatureDigit()
{
    if (!FFeaturesFlagsHolder || FEventLocked || FLoading)
        return;
    TFeatureDigitsItem *digit = FDigit.Item();
    if (!digit) {
        setEnabled(false);
        return;
    }
    // While this is set WriteToFeatureDigit returns at once, so a selection made by the refresh is
    // not taken for a user's choice.
    const TFlagScope lock(FEventLocked);
    const bool saved = FCFeFSettings->SavedValueModeOn();
    // The saved value is for display only: the box is read-only here, and WriteToFeatureDigit
    // refuses this mode too.
    SetReadOnly(saved);
    if (FCFeFSettings->CheckUsedState() && isHidden() == digit->UsedOn())
        setVisible(digit->UsedOn());
    if (FCFeFSettings->CheckEnabledState())
        setEnabled(digit->Enabled());
    SetFlagControlBold(this, digit->Modified());
    // Lines come before the selection, since the digit's value has to be found among the new ones.
    if (FUseValueNameList && NeedsValueNameListReload())
        LoadItemsFromValueNameList();
    SetCaptionValueInInteger(saved ? digit->SavedValue() : digit->Value());
}

bool TFeFHCustomComboBox::NeedsValueNameListReload() const
{
    TFeatureDigitsItem *digit = FDigit.Item();
    TValueNameListsItem *entry = FFeaturesFlagsHolder && digit ? digit->SelectedValueNameListsItem() : nullptr;
    if (!entry)
        return false;
    // With list 2 loaded and the digit now selecting list 3, the lines are rebuilt whatever their
    // number.
    if (entry->Index() != FLoadedValueNameListIndex)
        return true;
    const TValueNameList *names = entry->ValueNameList();
    // For the same list only the number of lines is compared: 4 names against 3 lines reload, and
    // a missing list counts as 0.
    return count() != (names ? names->Count() : 0);
}

void TFeFHCustomComboBox::LoadItemsFromValueNameList()
{
    TFeatureDigitsItem *digit = FDigit.Item();
    if (!FFeaturesFlagsHolder || !digit)
        return;
    TValueNameListsItem *entry = digit->SelectedValueNameListsItem();
    const TValueNameList *names = entry ? entry->ValueNameList() : nullptr;
    if (!names || names->Count() == 0) {
        SetItems({});
        setEnabled(false);
        return;
    }
    // Read before SetItems replaces the lines, to put the selection back afterwards.
    const QString remembered = CaptionValue();
    // With CheckEnabledState off, this is the only place where the class enables the box again
    // after an empty list or a missing digit disabled it.
    setEnabled(FCFeFSettings->CheckEnabledState() ? digit->Enabled() : true);
    QStringList lines;
    for (int32_t i = 0; i < names->Count(); ++i) {
        const TValueNameListItem *name = names->GetItem(i);
        // An empty caption with value 3 gives the line " =3", so there is still text before the
        // separator.
        const QString caption = name->Caption().isEmpty() ? QStringLiteral(" ") : name->Caption();
        lines.append(caption + CaptionValueSeparator() + FloatToStr(name->Value(), TFormatSettings::Current()));
    }
    SetItems(lines);
    FLoadedValueNameListIndex = entry->Index();
    // Putting the selection back is no choice of the user: nothing is written.
    const TFlagScope lock(FEventLocked);
    // Reading the value back tells whether the new lines contain it. If not, the selection is
    // cleared instead of staying on an unrelated line.
    SetCaptionValue(remembered);
    if (CaptionValue() != remembered)
        SetItemIndex(-1);
}

// ---- write --------------------------------------------------------------------

bool TFeFHCustomComboBox::WritesImmediately() const { return FCFeFSettings->ImmediatelyRefreshFromEdit(); }

void TFeFHCustomComboBox::WriteToFeatureDigit()
{
    TFeatureDigitsItem *digit = FDigit.Item();
    if (!FFeaturesFlagsHolder || !digit || FEventLocked || FCFeFSettings->SavedValueModeOn())
        return;
    {
        // Holds back the refresh that the digit's own notification would start inside SetValue;
        // the one after this block runs once the value is in.
        const TFlagScope lock(FEventLocked);
        digit->SetValue(GetCaptionValueInInteger());
    }
    // The holder's events came while locked: show the outcome (bold) now.
    UpdateFromFeatureDigit();
}

void TFeFHCustomComboBox::Change()
{
    // The digit is written before the base class handles the change, so whatever runs from there
    // finds the value already passed on.
    if (WritesImmediately())
        WriteToFeatureDigit();
    TMyBaseCustomComboBox::Change();
}

void TFeFHCustomComboBox::FocusLost(QFocusEvent *e)
{
    TMyBaseCustomComboBox::FocusLost(e);
    if (!WritesImmediately())
        WriteToFeatureDigit();
    // Also runs when nothing was written, for example in the saved-value mode, so the box returns
    // to what the digit holds.
    UpdateFromFeatureDigit();
}
