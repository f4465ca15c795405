// Life, copies and the parameter binding of the second-generation linearisation
// table, and its holder.
#include "VMTContainerV3.h"

#include "CompPHSettings.h"
#include "EnabledUsedModeEvaluator.h"
#include "EnabledUsedModeLink.h"
#include "HARTValueConverter.h"
#include "ParameterHolderV3.h"
#include "WithinUpdate.h"

// ---------------------------------------------------------------- table life

TVMTableItems_V3::TVMTableItems_V3(QObject *AOwner)
    : TBaseTableItems(AOwner, TMyCollectionItemClass::Of<TVMTableItem_V3>()), FEnabledParamBinding(this),
      FUnitParams(this, VMTValueKindCount, [this](int k, TBaseParamItem *item) {
          // The slot index is cast straight to TVMTValueKind, so slot k always feeds the unit of
          // value kind k; the two orders must stay the same.
          SetValueUnit(TVMTValueKind(k), item->ValueUnit(), item->ValueUnitCode());
      })
{
    // The enabled parameter belongs to the same holder: looked up, released and
    // forgotten with the unit groups.
    FUnitParams.OnResolveAll = [this] { ResolveEnabledParam(); };
    FUnitParams.OnRelease = [this] { FEnabledParamBinding.Release(); };
    FUnitParams.OnForget = [this] { FEnabledParamBinding.Forget(); };
    // A change of the parameter and a change of the settings end in the same evaluation, which
    // reads the current state afresh and ignores the sender.
    FEnabledParamBinding.Link()->SetOnChanged([this](QObject *) { EvaluateEnabledState(); });
    FEnabledUsedModeSettingsLink = new TCompPHSettingsEventLink(this);
    FEnabledUsedModeSettingsLink->SetOnChanged([this](QObject *) { EvaluateEnabledState(); });
    FEnabledUsedModeSettingsLink->SetOnBeforeDestroy([this](QObject *Sender) {
        // A notice from a settings object that has already been replaced must not clear the
        // pointer to the current one.
        if (Sender == FEnabledUsedModeSettings.data())
            FEnabledUsedModeSettings = nullptr;
    });
}

TVMTableItems_V3::~TVMTableItems_V3()
{
    // Listeners are told first, while the parameter holder and the settings are still attached.
    DeliverBeforeDestroy();
    SetParameterHolder(nullptr);
    // The link's callbacks capture this table, so a settings object that outlives it must not keep
    // the link.
    if (TCompPHSEnabledUsedMode *settings = FEnabledUsedModeSettings.data())
        settings->UnRegisterLink(FEnabledUsedModeSettingsLink);
    FEnabledUsedModeSettings = nullptr;
    FMyValueConverter = nullptr;
}

// Copies units, modes and settings values, then hands the source to the base in every case, even
// for another type or for itself. The parameter holder and the value converter are not copied
// here.
void TVMTableItems_V3::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TVMTableItems_V3 *>(Source); source && source != this) {
        FUserValueModeUsedOn = source->FUserValueModeUsedOn;
        for (int k = 0; k < VMTValueKindCount; ++k)
            FDims[k] = TVMTDim{source->UnitStr(TVMTValueKind(k)), source->UnitCode(TVMTValueKind(k))};
        FDuplicatesRange = source->FDuplicatesRange;
        // A table made outside a holder has no settings object; then there is nothing to copy.
        if (FEnabledUsedModeSettings && source->FEnabledUsedModeSettings)
            FEnabledUsedModeSettings->Assign(source->FEnabledUsedModeSettings.data());
        FAutoConvertByUnitCodeOn = source->FAutoConvertByUnitCodeOn;
        FValueAutoConvertOn = source->FValueAutoConvertOn;
    }
    TBaseTableItems::Assign(Source);
}

// Takes effect only without settings or with the mode Off. In any other mode the call is dropped
// silently: SetEnabled(false) leaves an enabled table enabled.
void TVMTableItems_V3::SetEnabled(bool Value)
{
    if (FEnabledUsedModeSettings && FEnabledUsedModeSettings->UsedMode() != tcpeUMode_Off)
        return; // the parameter alone decides
    TBaseTableItems::SetEnabled(Value);
}

// ---------------------------------------------------------------- binding

void TVMTableItems_V3::ResolveEnabledParam()
{
    TBaseParamItem *item = nullptr;
    // Without settings the item stays null, and Bind is still called with that null so the binding
    // does not keep an earlier parameter.
    if (TCompPHSEnabledUsedMode *settings = FEnabledUsedModeSettings.data())
        item = TParamItemBinding::Lookup(FUnitParams.Holder(), settings->ParameterNumberID(),
                                         settings->ParameterDigit());
    if (FEnabledParamBinding.Bind(item))
        EvaluateEnabledState();
}

void TVMTableItems_V3::SetEnabledUsedModeSettings(TCompPHSEnabledUsedMode *Value)
{
    if (RelinkEnabledUsedModeSettings(FEnabledUsedModeSettings, Value, FEnabledUsedModeSettingsLink))
        EvaluateEnabledState();
}

void TVMTableItems_V3::EvaluateEnabledState()
{
    // An empty result means no decision and leaves the state as it is, unlike false, which
    // disables. The base setter is called directly because this class's own SetEnabled returns
    // early in every mode but Off.
    if (const std::optional<bool> on = EnabledUsedModeTarget(FEnabledUsedModeSettings.data(), FUnitParams.Holder(), FEnabledParamBinding.Item()))
        TBaseTableItems::SetEnabled(*on);
}

// ================================================================ holder

TVMTableHolder_V3::TVMTableHolder_V3(QObject *AOwner) : TBaseTableHolder(AOwner) {}

// Both setters work through the table, so it is freed last.
TVMTableHolder_V3::~TVMTableHolder_V3()
{
    SetParameterHolder(nullptr);
    SetEnabledUsedModeSettings(nullptr);
    FreeTableItems();
}

// The base call comes first because the table is used right after it without a null check.
void TVMTableHolder_V3::AfterConstruction()
{
    TBaseTableHolder::AfterConstruction();
    FEnabledUsedModeSettings = new TCompPHSEnabledUsedMode(this);
    VMTable()->SetEnabledUsedModeSettings(FEnabledUsedModeSettings.data());
}

TBaseTableItems *TVMTableHolder_V3::CreateTableItems()
{
    return new TVMTableItems_V3(this);
}

// Copies the table only; the parameter holder, its used flag and the converter stay as they are.
// Settings values still arrive, since the table's Assign writes into the settings object it shares
// with this holder.
void TVMTableHolder_V3::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TVMTableHolder_V3 *>(Source)) {
        if (source != this)
            VMTable()->Assign(source->VMTable());
        return;
    }
    TBaseTableHolder::Assign(Source);
}

// The table sees the parameter holder only while the used flag is on. With the flag off, setting A
// just stores it, and SetParameterHolderUsedOn(true) passes A on later. Replacing A by B with the
// flag on gives the table null, then B.
void TVMTableHolder_V3::SetParameterHolder(TParameterHolderV3 *Value)
{
    if (Value == FParameterHolder.data())
        return;
    if (FParameterHolder && VMTable())
        VMTable()->SetParameterHolder(nullptr);
    FParameterHolder = Value;
    if (Value && FUsedParameterHolder && VMTable())
        VMTable()->SetParameterHolder(Value);
}

// Switching off detaches the table but keeps FParameterHolder, so switching on again binds the
// same one.
void TVMTableHolder_V3::SetParameterHolderUsedOn(bool Value)
{
    if (Value == FUsedParameterHolder)
        return;
    FUsedParameterHolder = Value;
    if (VMTable())
        VMTable()->SetParameterHolder(Value ? FParameterHolder.data() : nullptr);
}

// A passed object is never adopted: its values are copied into the holder's own settings, which
// are created anew if an earlier null call dropped them.
void TVMTableHolder_V3::SetEnabledUsedModeSettings(TCompPHSEnabledUsedMode *Value)
{
    if (!Value) {
        FEnabledUsedModeSettings = nullptr; // forgotten; it stays a child until the holder goes
    } else if (Value != FEnabledUsedModeSettings.data()) {
        if (!FEnabledUsedModeSettings)
            FEnabledUsedModeSettings = new TCompPHSEnabledUsedMode(this);
        FEnabledUsedModeSettings->Assign(Value);
    }
    // Runs even when the pointer is unchanged; the table re-evaluates only if its relinking
    // reports true.
    if (VMTable())
        VMTable()->SetEnabledUsedModeSettings(FEnabledUsedModeSettings.data());
}

void TVMTableHolder_V3::SetValueConverterComp(THARTValueConverter *Value)
{
    if (Value == FValueConverter.data())
        return;
    FValueConverter = Value;
    if (VMTable())
        VMTable()->SetValueConverter(Value);
}

// The flag lives in the table alone, so without a table it reads as false.
bool TVMTableHolder_V3::UserValueModeUsedOn() const
{
    return VMTable() ? VMTable()->UserValueModeUsedOn() : false;
}

void TVMTableHolder_V3::SetUserValueModeUsedOn(bool Value)
{
    // Without a table the value is dropped, not kept for later, so the table must exist before
    // this is set.
    if (VMTable())
        VMTable()->SetUserValueModeUsedOn(Value);
}

bool TVMTableHolder_V3::AutoConvertByUnitCodeEnabled() const
{
    return VMTable() ? VMTable()->AutoConvertByUnitCodeEnabled() : false;
}

// Needs an existing table too, since the holder keeps no copy of the flag.
void TVMTableHolder_V3::SetAutoConvertByUnitCodeEnabled(bool Value)
{
    if (VMTable())
        VMTable()->SetAutoConvertByUnitCodeEnabled(Value);
}
