#pragma once

#include "MyControls.h"
#include "ParamHolderComponent.h"
#include "PHControlBinding.h"

#include <QPointer>
#include <vector>

class TRealParamItem;

// A label showing one item of a V3 holder: its value text with the unit as the
// settings ask, in the valid or not-valid font, visible and enabled as the
// item, the user level and the firmware version allow. Without a V3 item of a
// not-segmented number it falls back to the holder's device parameter of that
// number. Unbound (with a holder), or for a value that was not read, it shows "-".
//
// Life: construct, set CPHSettings and ParameterHolder (inside BeginLoading() ...
// Loaded() when built as part of a form).
class TMyPHLabelCustom : public TMyBaseLabel, public IParamHolderComponent
{
    Q_OBJECT
public:
    explicit TMyPHLabelCustom(QWidget *parent = nullptr);
    ~TMyPHLabelCustom() override;

    // ---- IParamHolderComponent
    TParameterHolderV3 *GetParameterHolder() const override { return FBinding.Holder(); }
    void SetParameterHolder(TParameterHolderV3 *Value) override { FBinding.SetHolder(Value); }
    void BindParameterItem(TBaseParamItem *Item) override;
    TBaseParamItem *GetParameterItem() const override { return FBinding.Item(); }
    // A V3 item for a digit or for an existing (number, digit); else the device
    // parameter of the number. Binding one kind drops the other.
    void ResolveParameterItem() override;
    bool GetEventLocked() const override { return FBinding.EventLocked(); }
    void SetEventLocked(bool Value) override { FBinding.SetEventLocked(Value); }

    // The own settings; assigning copies Value into them.
    TCompPHSettings *CPHSettings() const { return FBinding.Settings(); }
    void SetCPHSettings(TCompPHSettings *Value) { FBinding.SetSettings(Value); }
    TRealParamItem *RealParameterItem() const { return FRealParameterItem.data(); }
    // The link follows the device parameter's sub-items; refreshes unless loading.
    void BindRealParameterItem(TRealParamItem *Item);
    TMyParamItemHintWindow *HintWindow() const { return FBinding.HintWindow(); }

    void BeginLoading() { FBinding.BeginLoading(); }
    void Loaded() { FBinding.Loaded(); }
    // Repaints and refreshes.
    void Invalidate();
    virtual void UpdateFromParameter();

protected:
    void MouseEntered() override;
    void MouseLeft() override;
    void changeEvent(QEvent *e) override;

private:
    void UnhookRealSubItems();

    TPHControlBinding FBinding;
    QPointer<TRealParamItem> FRealParameterItem;
    std::vector<QPointer<TBaseParamItem>> FRealSubItems; // the link is registered with these
};

class TMyPHLabel : public TMyPHLabelCustom
{
    Q_OBJECT
public:
    explicit TMyPHLabel(QWidget *parent = nullptr) : TMyPHLabelCustom(parent) {}
};
