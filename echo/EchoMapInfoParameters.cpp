/*
 * Keeps a list of echo info items tied to the parameter items of a V3 holder and reports changes
 * to its owner. Holder, list and item changes meet in ReLinkParamItem, which looks an item up by
 * number and digit and binds the result. Collection changes arrive through FItemsLink, re-link at
 * once, then reach OnChanged, which BeginUpdate and EndUpdate hold back and merge. User level
 * changes take a separate path that ignores the update count.
 */
#include "EchoMapInfoParameters.h"

#include "ParamItemBinding.h"
#include "ParameterHolderV3.h"

TEchoMapInfoParameters::TEchoMapInfoParameters(QObject *AOwner)
    : TMyComponent(AOwner), FHolderLink(std::make_unique<TParameterItemsPHV3EventLink>(this))
{
    FHolderLink->SetOnChanged([this](QObject *) { ReLinkAllParamItems(); });
    FHolderLink->SetOnBeforeDestroy([this](QObject *) { HolderFreed(); });
    FEchoMapInfoParameters = new TEchoMapInfoParamItems(this);
    // Through a link of our own, so the collection's published OnChanged stays free.
    FItemsLink = new TEchoMapInfoParamItemsEventLink(this);
    FItemsLink->SetOnChanged([this](QObject *) { ItemsChanged(); });
    // Registered before the default items are added, so their change notices already run
    // ItemsChanged; with no holder set yet, the items stay unlinked.
    FEchoMapInfoParameters->RegisterLink(FItemsLink);
    CreateDefaultItems();
}

TEchoMapInfoParameters::~TEchoMapInfoParameters()
{
    // Items must leave the holder's parameter items, and the holder must drop FHolderLink, while
    // the collection and the link still exist.
    SetParameterHolder(nullptr);
    delete FEchoMapInfoParameters;
    FEchoMapInfoParameters = nullptr;
}

// Group 1: values of the device's settings; group 2: values the device reports
// with its echo data.
void TEchoMapInfoParameters::CreateDefaultItems()
{
    struct TDefault
    {
        int32_t NumberID;
        const char *Caption;
        int32_t GroupID;
        bool UsedOn;
    };
    // Row order is the contract: the named accessors read by position, not number. Number 70 is
    // row 6, which EchoNumber() returns; number 31 stays last because SoundVelocity() reads row
    // 12. Insert or reorder rows only together with those accessors.
    static const TDefault defaults[] = {
        {4, "Max. distance", 1, true},
        {5, "Dead zone", 1, true},
        {6, "Far block", 1, true},
        {10, "4mA value", 1, true},
        {11, "20mA value", 1, true},
        {29, "Treshold", 1, true},
        {70, "Echo count", 2, true},
        {71, "Measured window", 2, true},
        {72, "Echo ampl. in window", 2, true},
        {73, "Echo position in window", 2, true},
        {74, "SNR", 2, true},
        {75, "Block value", 2, true},
        {31, "Sound velocity at 20 degC", 1, false},
    };
    for (const TDefault &item : defaults)
        FEchoMapInfoParameters->AddNew(item.NumberID, pdst_NotSegmented, item.UsedOn, nullptr,
                                       QString::fromLatin1(item.Caption), item.GroupID, 0xC0FF);
}

void TEchoMapInfoParameters::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TEchoMapInfoParameters *>(Source);
    if (!source) {
        TMyComponent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // The holder goes first, so the re-link set off by the collection's change resolves against
    // the new one. User level, check flag and handlers are not copied.
    SetParameterHolder(source->ParameterHolder());
    FEchoMapInfoParameters->Assign(source->FEchoMapInfoParameters);
}

// ---------------------------------------------------------------- updates and changes

void TEchoMapInfoParameters::BeginUpdate()
{
    // Only the outermost call clears the marks; a nested one would lose changes already noted.
    if (FUpdateCount == 0) {
        FChanged = false;
        FParamInfoChanged = false;
    }
    ++FUpdateCount;
}

void TEchoMapInfoParameters::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    // The count drops before DoChanged, which calls the handler only at zero. With two nested
    // updates and three changes, the count goes 2, 1, 0 and OnChanged fires once.
    if (--FUpdateCount > 0)
        return;
    if (FChanged) {
        DoChanged();
    } else if (FParamInfoChanged) {
        ReLinkAllParamItems();
        DoChanged();
    }
    // DoChanged sets FChanged again, so the marks are cleared after it.
    FChanged = false;
    FParamInfoChanged = false;
}

void TEchoMapInfoParameters::ItemsChanged()
{
    ReLinkAllParamItems();
    FParamInfoChanged = true;
    DoChanged();
}

void TEchoMapInfoParameters::DoChanged()
{
    FChanged = true;
    if (FUpdateCount == 0 && FOnChanged) {
        // The copy keeps the running function alive if the handler replaces OnChanged.
        const TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

// ---------------------------------------------------------------- the holder and linking

void TEchoMapInfoParameters::SetParameterHolder(TParameterHolderV3 *Value)
{
    if (Value == FParameterHolder.data())
        return;
    if (TParameterHolderV3 *old = FParameterHolder.data()) {
        old->UnRegisterLink(FHolderLink.get());
        // Cleared before unlinking, so a re-link requested meanwhile cannot find the old holder.
        FParameterHolder = nullptr;
        UnLinkAllParamItems();
    }
    FParameterHolder = Value;
    if (Value) {
        Value->RegisterLink(FHolderLink.get());
        ReLinkAllParamItems();
    }
}

void TEchoMapInfoParameters::HolderFreed()
{
    // The holder's list goes, with its items: forget the holder, read own values.
    FParameterHolder = nullptr;
    // The holder is still being destroyed here, and a QPointer clears itself only in the QObject
    // destructor, hence the reset by hand above.
    UnLinkAllParamItems();
}

void TEchoMapInfoParameters::ReLinkParamItem(TEchoMapInfoParamItem *aItem)
{
    if (aItem)
        aItem->SetParamItem(
            TParamItemBinding::Lookup(FParameterHolder.data(), aItem->ItemNumberID(), aItem->ItemDigit()));
}

void TEchoMapInfoParameters::ReLinkAllParamItems()
{
    if (!FEchoMapInfoParameters)
        return;
    for (int32_t i = 0; i < FEchoMapInfoParameters->Count(); ++i)
        ReLinkParamItem(FEchoMapInfoParameters->GetItem(i));
}

void TEchoMapInfoParameters::UnLinkAllParamItems()
{
    if (!FEchoMapInfoParameters)
        return;
    for (int32_t i = 0; i < FEchoMapInfoParameters->Count(); ++i)
        FEchoMapInfoParameters->GetItem(i)->SetParamItem(nullptr);
}

// ---------------------------------------------------------------- the collection and its items

void TEchoMapInfoParameters::SetEchoMapInfoParameters(TEchoMapInfoParamItems *Value)
{
    // The owned object stays, so FItemsLink remains registered; copying onto itself is skipped
    // because Assign clears the target first.
    if (Value && Value != FEchoMapInfoParameters)
        FEchoMapInfoParameters->Assign(Value);
}

bool TEchoMapInfoParameters::GetEnabled() const
{
    return FEchoMapInfoParameters ? FEchoMapInfoParameters->Enabled() : false;
}

void TEchoMapInfoParameters::SetEnabled(bool Value)
{
    if (FEchoMapInfoParameters)
        FEchoMapInfoParameters->SetEnabled(Value);
}

TEchoMapInfoParamItem *TEchoMapInfoParameters::GetParamItem(int32_t aPosition) const
{
    return FEchoMapInfoParameters ? FEchoMapInfoParameters->GetItem(aPosition) : nullptr;
}

void TEchoMapInfoParameters::SetParamItem(int32_t aPosition, TEchoMapInfoParamItem *aValue)
{
    TEchoMapInfoParamItem *item = GetParamItem(aPosition);
    if (item && aValue && item != aValue)
        item->Assign(aValue);
}

// ---------------------------------------------------------------- user level

void TEchoMapInfoParameters::SetActualUserTypeAccessLevel(TUserTypeAccessLevel Value)
{
    if (FActualUser.SetUserType(Value))
        UserSecurityLevelChanged();
}

void TEchoMapInfoParameters::SetActualUserSecurityLevel(uint16_t Value)
{
    if (FActualUser.SetSecurityLevel(Value))
        UserSecurityLevelChanged();
}

void TEchoMapInfoParameters::SetCheckOnUserSecurityLevel(bool Value)
{
    if (Value == FCheckOnUserSecurityLevel)
        return;
    FCheckOnUserSecurityLevel = Value;
    // Shares one notice with both level setters, so listeners must read level and flag afresh.
    UserSecurityLevelChanged();
}

void TEchoMapInfoParameters::UserSecurityLevelChanged()
{
    if (FEchoMapInfoParameters)
        FEchoMapInfoParameters->DoUserSecurityLevelChanged();
    if (FOnUserSecurityLevelChanged) {
        const TNotifyEvent handler = FOnUserSecurityLevelChanged;
        handler(this);
    }
}
