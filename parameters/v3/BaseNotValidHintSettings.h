#pragma once

#include "Persistent.h"

#include <QColor>
#include <QFont>

// A font together with its colour: what a control paints a text with.
struct TFontInfo
{
    QFont Font;
    QColor Color = QColor(Qt::black);

    bool operator==(const TFontInfo &Other) const { return Font == Other.Font && Color == Other.Color; }
    bool operator!=(const TFontInfo &Other) const { return !(*this == Other); }
};

// The system's window-text colour (black without a GUI application).
QColor SystemWindowTextColor();

// How the hint for a not-valid value looks: whether it is shown, its background,
// font, width and alignment, and whether the unit is added to it.
// Every setter stores a differing value and calls Changed.
class TBaseNotValidHintSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TBaseNotValidHintSettings(QObject *AOwner = nullptr);

    // Into another hint setting: all seven settings, without notification.
    void AssignTo(TPersistent *Dest) override;

    // Calls OnChanged (sender: the settings) when assigned.
    virtual void Changed();

    bool ShowNotValidHint() const { return FShowOnNotValidHint; }
    void SetShowNotValidHint(bool Value) { Store(FShowOnNotValidHint, Value); }
    QColor Color() const { return FColor; }
    void SetColor(const QColor &Value) { Store(FColor, Value); }
    const TFontInfo &Font() const { return FFont; }
    void SetFont(const TFontInfo &Value) { Store(FFont, Value); }
    int32_t MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int32_t Value) { Store(FMaxWidth, Value); }
    Qt::Alignment AlignTo() const { return FAlignTo; }
    void SetAlignTo(Qt::Alignment Value) { Store(FAlignTo, Value); }
    bool ShowUnitStrEnabled() const { return FShowUnitStr; }
    void SetShowUnitStrEnabled(bool Value) { Store(FShowUnitStr, Value); }
    bool ShowUnitInParamItemUnit() const { return FShowUnitStrInParamItemUnit; }
    void SetShowUnitInParamItemUnit(bool Value) { Store(FShowUnitStrInParamItemUnit, Value); }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
    TNotifyEvent FOnChanged;
    bool FShowOnNotValidHint = false;
    QColor FColor = QColor(255, 255, 128);
    TFontInfo FFont;
    int32_t FMaxWidth = 200;
    Qt::Alignment FAlignTo = Qt::AlignRight;
    bool FShowUnitStr = true;
    bool FShowUnitStrInParamItemUnit = true;

private:
    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
};
