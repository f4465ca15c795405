#pragma once

#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// What the controls bound to one parameter of a flat holder share: the holder
// (forgotten when it is freed), the parameter number and digit code, the owned
// observer link, and the guard set while the control writes its own display.
//
// ParameterIDNum and ParameterDigitNum are plain values: the link moves only
// when the holder is set or the form is loaded. The link hangs on the item it
// was registered with, so it is always taken off that item again.
//
// A member of its control; main thread only.
class TFlatParamBinding
{
public:
    explicit TFlatParamBinding(QWidget *Control);
    ~TFlatParamBinding();
    TFlatParamBinding(const TFlatParamBinding &) = delete;
    TFlatParamBinding &operator=(const TFlatParamBinding &) = delete;

    // The control's RefreshFromParameter.
    std::function<void()> OnRefresh;
    // The spin edit refreshes on a new holder only when its item exists, and
    // also after loading.
    bool RefreshOnlyWithItem = false;

    TParameterHolder *Holder() const { return FHolder.data(); }
    // A different holder: the link leaves the old item and joins the new
    // holder's item of ParameterIDNum; then the refresh with InitValueAtLoad.
    void SetHolder(TParameterHolder *Value);
    int32_t ParameterIDNum() const { return FIDNum; }
    void SetParameterIDNum(int32_t Value) { FIDNum = Value; }
    uint16_t ParameterDigitNum() const { return FDigitNum; }
    void SetParameterDigitNum(uint16_t Value) { FDigitNum = Value; }
    bool InitValueAtLoad() const { return FInitValueAtLoad; }
    void SetInitValueAtLoad(bool Value) { FInitValueAtLoad = Value; }
    // After the form is read: links to the item (once).
    void Loaded();

    // The holder's item of ParameterIDNum; null without holder, for -1 or when none.
    TParameterItem *Item() const;
    bool Bound() const { return FHolder && FIDNum != -1; }

    bool Guard() const { return FGuard; }
    bool &GuardFlag() { return FGuard; }

private:
    void Link();
    void Unlink();
    void Refresh();

    QWidget *FControl;
    QPointer<TParameterHolder> FHolder;
    QPointer<TParameterItem> FLinkedItem;
    TParamEventsLink *FLink; // owned (child of the control)
    int32_t FIDNum = -1;
    uint16_t FDigitNum = 0;
    bool FInitValueAtLoad = true;
    bool FGuard = false;
};

// A control over TBase bound to one parameter of a flat holder: the binding's
// properties; the control's RefreshFromParameter runs on every change of the item.
template <class TBase>
class TFlatBoundT : public TBase
{
public:
    explicit TFlatBoundT(QWidget *parent) : TBase(parent), FBinding(this)
    {
        FBinding.OnRefresh = [this] { RefreshFromParameter(); };
    }

    TParameterHolder *ParametersHolder() const { return FBinding.Holder(); }
    void SetParametersHolder(TParameterHolder *Value) { FBinding.SetHolder(Value); }
    int32_t ParameterIDNum() const { return FBinding.ParameterIDNum(); }
    void SetParameterIDNum(int32_t Value) { FBinding.SetParameterIDNum(Value); }
    uint16_t ParameterDigitNum() const { return FBinding.ParameterDigitNum(); }
    void SetParameterDigitNum(uint16_t Value) { FBinding.SetParameterDigitNum(Value); }
    bool InitValueAtLoad() const { return FBinding.InitValueAtLoad(); }
    void SetInitValueAtLoad(bool Value) { FBinding.SetInitValueAtLoad(Value); }
    void Loaded() { FBinding.Loaded(); }

    virtual void RefreshFromParameter() = 0;

protected:
    TFlatParamBinding FBinding;
};

// How the label and static text show a value.
struct TFlatLabelSettings
{
    bool CustomFormatModeOn = false;
    QString CustomFormat = QStringLiteral("%0.3f");
    bool ShowDimUnit = true;
    bool ShowOnlyDimUnit = false;
};

// The caption of a label bound to Item at Digit: the value text (or the custom
// format), a blank and the unit; "-" for a missing or unused item, a format that
// does not fit the value, or a value that is not a finite number. No value
// (nullopt) when a digit the item cannot give: the caption stays.
std::optional<QString> FlatParamLabelText(const TParameterItem *Item, uint16_t Digit, const TFlatLabelSettings &S);

// The limits a spin edit bound to a digit code takes: 0..9 for a single digit
// (1 to 4), 0..99 for the two-digit codes 11 and 1100; false for the value
// itself and the other codes (the item's limits hold).
bool FlatDigitLimits(uint16_t Digit, int &Max);
