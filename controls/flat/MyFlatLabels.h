#pragma once

#include "FlagScope.h"
#include "FlatParamBinding.h"
#include "MyControls.h"
#include "MyStdCtrls.h"
#include "ParameterItem.h"

class TParameterHolder;

// A label showing one parameter of a flat holder with its unit (see
// FlatParamLabelText); enabled exactly when the parameter is used.
template <class TBase>
class TFlatLabelT : public TFlatBoundT<TBase>
{
public:
    explicit TFlatLabelT(QWidget *parent) : TFlatBoundT<TBase>(parent) {}

    bool ParameterCustomFormatModeOn() const { return FSettings.CustomFormatModeOn; }
    void SetParameterCustomFormatModeOn(bool Value) { FSettings.CustomFormatModeOn = Value; }
    QString ParameterCustomFormatSettings() const { return FSettings.CustomFormat; }
    void SetParameterCustomFormatSettings(const QString &Value) { FSettings.CustomFormat = Value; }
    bool ParameterShowDimUnit() const { return FSettings.ShowDimUnit; }
    void SetParameterShowDimUnit(bool Value) { FSettings.ShowDimUnit = Value; }
    bool ParameterShowOnlyDimUnit() const { return FSettings.ShowOnlyDimUnit; }
    void SetParameterShowOnlyDimUnit(bool Value) { FSettings.ShowOnlyDimUnit = Value; }

    void RefreshFromParameter() override
    {
        if (!this->FBinding.Bound()) {
            this->update();
            return;
        }
        const TFlagScope guard(this->FBinding.GuardFlag());
        const TParameterItem *item = this->FBinding.Item();
        if (const std::optional<QString> text = FlatParamLabelText(item, this->ParameterDigitNum(), FSettings))
            this->setText(*text);
        if (item)
            this->setEnabled(item->Used());
    }

private:
    TFlatLabelSettings FSettings;
};

class TMyCustomLabel : public TFlatLabelT<TMyBaseLabel>
{
    Q_OBJECT
public:
    explicit TMyCustomLabel(QWidget *parent = nullptr) : TFlatLabelT<TMyBaseLabel>(parent) {}
};

class TMyLabel : public TMyCustomLabel
{
    Q_OBJECT
public:
    explicit TMyLabel(QWidget *parent = nullptr) : TMyCustomLabel(parent) {}
};

// The label in a sunken frame.
class TMyCustomStaticText : public TFlatLabelT<TMyBaseLabel>
{
    Q_OBJECT
public:
    explicit TMyCustomStaticText(QWidget *parent = nullptr);
};

class TMyStaticText : public TMyCustomStaticText
{
    Q_OBJECT
public:
    explicit TMyStaticText(QWidget *parent = nullptr) : TMyCustomStaticText(parent) {}
};

// An edit of one text parameter: shows its value text ("-" for a missing or
// unused parameter) and hands every typed change to the parameter (which takes
// it only for the two text value types).
class TMyCustomEdit : public TFlatBoundT<TMyCustomEditEx>
{
    Q_OBJECT
public:
    explicit TMyCustomEdit(QWidget *parent = nullptr) : TFlatBoundT<TMyCustomEditEx>(parent) {}

    void RefreshFromParameter() override;

protected:
    void TextChanged() override;
};

class TMyEdit : public TMyCustomEdit
{
    Q_OBJECT
public:
    explicit TMyEdit(QWidget *parent = nullptr) : TMyCustomEdit(parent) {}
};
