/*
 * Holds the settings that bind a control or table part to a parameter, reports their changes and
 * formats the parameter's value as text. Changes end in TCompPHSettingsBase::Changed, which tells
 * the registered links before the settings' own listener. The visual settings own style and hint
 * objects that pass their changes up to the same Changed. Copying writes fields directly and
 * leaves the single notification to the base copy, so derived classes copy their own fields first.
 * Destruction tells the links through BeforeDestroy before the link list is freed.
 */
#include "CompPHSettings.h"

#include "BaseParamItem.h"
#include "Exceptions.h"
#include "Format.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"

// ------------------------------------------------------------ TCompPHSettingsBase

TCompPHSettingsBase::TCompPHSettingsBase(QObject *AOwner) : TCompSettingsPBase(AOwner)
{
    setObjectName(QStringLiteral("CompPHSettings"));
}

TCompPHSettingsBase::~TCompPHSettingsBase()
{
    // For visual settings the derived destructor has already sent the notice and this call returns
    // at the flag. For the other kinds the links are told here, when the derived part is already
    // gone, so a link may use the sender only as a TCompPHSettingsBase.
    BeforeDestroy();
    FEventLinks.Free();
}

void TCompPHSettingsBase::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TCompPHSettingsBase *>(Dest);
    if (!dest) {
        TCompSettingsPBase::AssignTo(Dest);
        return;
    }
    // Writing the fields instead of calling the setters avoids a Changed for each differing value,
    // which would show links a half-copied binding. The parameter item pointer is not copied, so
    // the destination keeps its own.
    dest->FSParameterNumberID = FSParameterNumberID;
    dest->FSParameterID = FSParameterID;
    dest->FSParameterDigit = FSParameterDigit;
    dest->FSInitAtLoad = FSInitAtLoad;
    dest->FCheckUsedState = FCheckUsedState;
    dest->FCheckEnabledState = FCheckEnabledState;
    dest->FCheckUserSecurityLevel = FCheckUserSecurityLevel;
    dest->FCheckVersionCInfo = FCheckVersionCInfo;
    dest->Changed();
}

void TCompPHSettingsBase::Changed()
{
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
    TCompSettingsPBase::Changed();
}

void TCompPHSettingsBase::BeforeDestroy()
{
    if (FDestroyProgressing)
        return;
    // Set before the delivery, so that a link calling back into BeforeDestroy returns at once and
    // DestroyProgressing already reads true while the links are being told.
    FDestroyProgressing = true;
    FEventLinks.DeliverBeforeDestroy(this);
}

// ------------------------------------------------------------ style settings

void TCompPHSytleProperty::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TCompPHSytleProperty *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // Bypasses SetFont and so stays silent; whoever starts the copy must raise Changed, as
    // SetValid and SetNotValid do.
    dest->FFontSettings = FFontSettings;
}

void TCompPHSytleProperty::SetFont(const TFontInfo &Value)
{
    if (FFontSettings == Value)
        return;
    FFontSettings = Value;
    if (FOnChanged) {
        // The call runs on a copy because the handler may call SetOnChanged, which would otherwise
        // destroy the function while it is executing.
        const TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

void TCompPHSytleProperty::SetFontColor(const QColor &Value)
{
    // The colour is changed in a copy so that SetFont can still compare old with new; setting the
    // current colour again notifies nobody.
    TFontInfo font = FFontSettings;
    font.Color = Value;
    SetFont(font);
}

TCompPHSettingsStyleSettings::TCompPHSettingsStyleSettings(TCompPHSettingsVisualCustom *AOwner)
    : TPersistent(AOwner), FOwner(AOwner)
{
    FValidStyleSettings = new TCompPHSytleProperty(this);
    FNotValidStyleSettings = new TCompPHSytleProperty(this);
    TFontInfo valid;
    valid.Color = SystemWindowTextColor();
    FValidStyleSettings->SetFont(valid);
    TFontInfo notValid;
    notValid.Color = QColor(Qt::red);
    FNotValidStyleSettings->SetFont(notValid);
    // Connected only after the default fonts are set. The owner is still inside its own
    // constructor here, so an earlier connection would send Changed through an owner whose
    // FStyleSettings is not yet assigned.
    FValidStyleSettings->SetOnChanged([this](QObject *) { Changed(); });
    FNotValidStyleSettings->SetOnChanged([this](QObject *) { Changed(); });
}

QObject *TCompPHSettingsStyleSettings::GetOwner() const
{
    return FOwner;
}

void TCompPHSettingsStyleSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TCompPHSettingsStyleSettings *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->FValidStyleSettings->Assign(FValidStyleSettings);
    dest->FNotValidStyleSettings->Assign(FNotValidStyleSettings);
}

void TCompPHSettingsStyleSettings::Changed()
{
    if (FOwner)
        FOwner->Changed();
}

void TCompPHSettingsStyleSettings::SetValid(TCompPHSytleProperty *Value)
{
    // Null or the owned object itself copies nothing, yet Changed still follows. The copy is
    // silent, so a call gives one notification in either case.
    if (Value && Value != FValidStyleSettings)
        FValidStyleSettings->Assign(Value);
    Changed();
}

void TCompPHSettingsStyleSettings::SetNotValid(TCompPHSytleProperty *Value)
{
    if (Value && Value != FNotValidStyleSettings)
        FNotValidStyleSettings->Assign(Value);
    Changed();
}

TNotValidHintSettings::TNotValidHintSettings(TCompPHSettingsVisualCustom *AOwner)
    : TBaseNotValidHintSettings(AOwner), FOwner(AOwner)
{
}

QObject *TNotValidHintSettings::GetOwner() const
{
    return FOwner;
}

void TNotValidHintSettings::Changed()
{
    // The hint object's own change handling finishes before the owning settings pass the change on
    // to their links.
    TBaseNotValidHintSettings::Changed();
    if (FOwner)
        FOwner->Changed();
}

// ------------------------------------------------------------ visual settings

TCompPHSettingsVisualCustom::TCompPHSettingsVisualCustom(QObject *AOwner) : TCompPHSettingsBase(AOwner)
{
    FStyleSettings = new TCompPHSettingsStyleSettings(this);
    FNotValidHintSettings = new TNotValidHintSettings(this);
}

TCompPHSettingsVisualCustom::~TCompPHSettingsVisualCustom()
{
    // The links hear of the end while the style and hint settings still exist.
    BeforeDestroy();
}

void TCompPHSettingsVisualCustom::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TCompPHSettingsVisualCustom *>(Dest)) {
        dest->FSCustomFormatModeOn = FSCustomFormatModeOn;
        dest->FSCustomFormatSettings = FSCustomFormatSettings;
        dest->FCheckDecimalState = FCheckDecimalState;
        // Copied without their own notifications: the base copy ends with one Changed.
        dest->FStyleSettings->Assign(FStyleSettings);
        dest->FNotValidHintSettings->Assign(FNotValidHintSettings);
        dest->FOnSCustomFormat = FOnSCustomFormat;
    }
    // Called for every destination type: binding settings that are not visual skip the block above
    // and still receive the shared fields, with the one Changed coming after all copies.
    TCompPHSettingsBase::AssignTo(Dest);
}

void TCompPHSettingsVisualCustom::SetStyleSettings(TCompPHSettingsStyleSettings *Value)
{
    if (Value && Value != FStyleSettings)
        FStyleSettings->Assign(Value);
    Changed();
}

void TCompPHSettingsVisualCustom::SetNotValidHintSettings(TBaseNotValidHintSettings *Value)
{
    if (Value && Value != FNotValidHintSettings)
        FNotValidHintSettings->Assign(Value);
    Changed();
}

// True does not mean that a given format call will use a handler, because each
// ExecuteCustomFormatFunction overload looks only at its own. With just the real-item handler
// assigned this returns true, yet the TBaseParamItem overload applies the format text.
bool TCompPHSettingsVisualCustom::IsCustomFormatFunctionPresent() const
{
    return FOnSCustomFormat || FOnRealCustomFormat;
}

namespace {

// The format text applied to one argument; the fallback when it does not fit.
QString FormatOrFallback(const QString &aFormat, const TVarRec &aArg, const QString &aFallback)
{
    // Format reports a mismatch between text and argument by throwing, and the caller's input text
    // is then shown instead. Only types derived from Exception are absorbed; others pass through
    // to the caller.
    try {
        return Format(aFormat, {aArg}, TFormatSettings::Current());
    } catch (const Exception &) {
        return aFallback;
    }
}

} // namespace

QString TCompPHSettingsVisualCustom::ExecuteCustomFormatFunction(const QString &aInputValue, TBaseParamItem *aParamItem)
{
    // Starting from the input text means that a handler which leaves its argument alone, or an
    // item of a kind not listed below, yields aInputValue unchanged. The custom format switch is
    // not consulted here, so the caller decides whether to format.
    QString result = aInputValue;
    TBaseParamItem *item = aParamItem ? aParamItem : FSParameterItem.data();
    if (!item)
        return result;
    // Only the handler of the item's own kind is called; with just the real-item
    // handler assigned the format text applies.
    if (FOnSCustomFormat) {
        const TCustomFormatFunction handler = FOnSCustomFormat;
        handler(this, item, result);
        return result;
    }
    if (auto *f = dynamic_cast<TFloatParamItem *>(item))
        return FormatOrFallback(FSCustomFormatSettings, TVarRec(f->Value()), aInputValue);
    if (auto *i = dynamic_cast<TIntegerParamItem *>(item))
        return FormatOrFallback(FSCustomFormatSettings, TVarRec(i->Value()), aInputValue);
    // The explicit widening selects the int32_t argument kind instead of leaving a byte to
    // overload resolution.
    if (auto *b = dynamic_cast<TByteParamItem *>(item))
        return FormatOrFallback(FSCustomFormatSettings, TVarRec(int32_t(b->Value())), aInputValue);
    if (auto *s = dynamic_cast<TStringParamItem *>(item))
        return FormatOrFallback(FSCustomFormatSettings, TVarRec(s->Value()), aInputValue);
    return result;
}

QString TCompPHSettingsVisualCustom::ExecuteCustomFormatFunction(const QString &aInputValue,
                                                                 TRealParamItem *aRealParamItem)
{
    QString result = aInputValue;
    // Unlike the other overload, this one does not fall back to the settings' own item when given
    // null.
    if (!aRealParamItem)
        return result;
    if (FOnRealCustomFormat) {
        const TCustomFormatRealFunction handler = FOnRealCustomFormat;
        handler(this, aRealParamItem, result);
        return result;
    }
    // With the default text "%0.3f" a value of 1.5 becomes "1.500" where the user's decimal
    // separator is a point.
    return FormatOrFallback(FSCustomFormatSettings, TVarRec(aRealParamItem->Value()), aInputValue);
}

// ------------------------------------------------------------ enabled/used mode

void TCompPHSEnabledUsedMode::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TCompPHSEnabledUsedMode *>(Dest)) {
        dest->FUsedMode = FUsedMode;
        dest->FParamOnValue = FParamOnValue;
        dest->FParamOffValue = FParamOffValue;
    }
    // Comes after the mode and both values so that the Changed it raises finds them in place; a
    // destination of another kind gets just the base copy.
    TCompPHSettingsBase::AssignTo(Dest);
}
