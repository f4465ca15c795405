#pragma once

#include "MyControls.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <cstdint>

// The parts a composite parameter row owns and places: caption and unit label,
// state image, and the image list the state icons come from. A part reports
// every change that moves the row's layout through its settings-changed event.

enum TBoundLabelPosition : uint8_t { blpAbove, blpBelow, blpLeft, blpRight, blpFloat };
enum TStateImageVertPoz : uint8_t { stImgVPoz_Center, stImgVPoz_Top, stImgVPoz_Bottom };
enum TMyImageIndexType : uint8_t { tmi_Empty, tmi_Valid, tmi_NotValid, tmi_Changed, tmi_Insecure };

// A label placed by its owner. Resizing it, and every automatic size
// adjustment, fires OnSettingsChanged.
class TMyBoundLabelCustom : public TMyBaseLabel
{
    Q_OBJECT
public:
    explicit TMyBoundLabelCustom(QWidget *parent = nullptr);

    int Left() const { return x(); }
    void SetLeft(int Value) { move(Value, y()); }
    int Top() const { return y(); }
    void SetTop(int Value) { move(x(), Value); }
    int Width() const { return width(); }
    void SetWidth(int Value);
    int Height() const { return height(); }
    void SetHeight(int Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // The text; an auto-sizing label then takes the text's size.
    QString Text() const { return text(); }
    void SetText(const QString &Value);

    const TNotifyEvent &OnSettingsChanged() const { return FOnSettingsChanged; }
    void SetOnSettingsChanged(TNotifyEvent Value) { FOnSettingsChanged = std::move(Value); }

protected:
    virtual void SettingsChanged();
    void FontChanged() override;

private:
    void AdjustSize();

    bool FAutoSize = false;
    TNotifyEvent FOnSettingsChanged;
};

// The caption of a row: 80 pixels wide, left of the row by default.
class TCaptionLabel : public TMyBoundLabelCustom
{
    Q_OBJECT
public:
    explicit TCaptionLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    // Ignored while UsedParamItemCaption is on (the item gives the caption).
    void SetCaption(const QString &Value);
    // Sets the text in any case (the row's caption from the item).
    void SetCaptionText(const QString &Value) { SetText(Value); }
    int Space() const { return FSpace; }
    void SetSpace(int Value) { Store(FSpace, Value); }
    TBoundLabelPosition Position() const { return FPosition; }
    void SetPosition(TBoundLabelPosition Value) { Store(FPosition, Value); }
    bool AlignTo() const { return FAlignTo; }
    void SetAlignTo(bool Value) { Store(FAlignTo, Value); }
    bool UsedParamItemCaption() const { return FUsedParamItemCaption; }
    void SetUsedParamItemCaption(bool Value) { Store(FUsedParamItemCaption, Value); }
    // In blpFloat the stored place; otherwise the label's current left or top.
    int FloatLeft() const { return FPosition == blpFloat ? FFloatLeft : x(); }
    // Only in blpFloat: stores, moves the label there, reports.
    void SetFloatLeft(int Value);
    int FloatTop() const { return FPosition == blpFloat ? FFloatTop : y(); }
    void SetFloatTop(int Value);
    // While on, the label's enabled state is ForcedEnabledState and the row
    // leaves it alone.
    bool ForcedEnabledPropertyOn() const { return FForcedEnabledPropertyOn; }
    void SetForcedEnabledPropertyOn(bool Value);
    bool ForcedEnabledState() const { return FForcedEnabledState; }
    void SetForcedEnabledState(bool Value);
    void Assign(const TCaptionLabel *Source);

private:
    template <class T>
    void Store(T &Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        SettingsChanged();
    }
    void ApplyForcedEnabled();

    int FSpace = 3;
    int FFloatTop = 0;
    int FFloatLeft = 0;
    TBoundLabelPosition FPosition = blpLeft;
    bool FAlignTo = true;
    bool FUsedParamItemCaption = false;
    bool FForcedEnabledPropertyOn = false;
    bool FForcedEnabledState = true;
};

// The unit of a row: bold and auto-sizing.
class TUnitLabel : public TMyBoundLabelCustom
{
    Q_OBJECT
public:
    explicit TUnitLabel(QWidget *parent = nullptr);

    int Space() const { return FSpace; }
    void SetSpace(int Value);
    void Assign(const TUnitLabel *Source) { SetSpace(Source->Space()); }

private:
    int FSpace = 3;
};

// An 18 x 18 picture.
class TMyCustomImage : public QWidget
{
    Q_OBJECT
public:
    explicit TMyCustomImage(QWidget *parent = nullptr);

    QPixmap Picture() const { return FPicture; }
    void SetPicture(const QPixmap &Value);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap FPicture;
};

// The state icon of a row.
class TMyStateImage : public TMyCustomImage
{
    Q_OBJECT
public:
    explicit TMyStateImage(QWidget *parent = nullptr) : TMyCustomImage(parent) {}

    int Space() const { return FSpace; }
    void SetSpace(int Value);
    TStateImageVertPoz VerticalPoz() const { return FVerticalPoz; }
    void SetVerticalPoz(TStateImageVertPoz Value);

    const TNotifyEvent &OnSettingsChanged() const { return FOnSettingsChanged; }
    void SetOnSettingsChanged(TNotifyEvent Value) { FOnSettingsChanged = std::move(Value); }

protected:
    virtual void SettingsChanged();

private:
    int FSpace = 3;
    TStateImageVertPoz FVerticalPoz = stImgVPoz_Center;
    TNotifyEvent FOnSettingsChanged;
};

// Icons, with the list index each row state takes (0 to 4 by default).
class TMyImageList : public QObject
{
    Q_OBJECT
public:
    explicit TMyImageList(QObject *parent = nullptr) : QObject(parent) {}
    // A list of the program's five state icons in the default order.
    static TMyImageList *CreateStateImageList(QObject *parent);

    int Add(const QIcon &Icon);
    int Count() const { return int(FIcons.size()); }
    // A null icon outside the list.
    QIcon Icon(int Index) const;

    int ImageIndexEmpty() const { return FEmptyImageIndex; }
    void SetImageIndexEmpty(int Value) { FEmptyImageIndex = Value; }
    int ImageIndexValid() const { return FValidImageIndex; }
    void SetImageIndexValid(int Value) { FValidImageIndex = Value; }
    int ImageIndexNotValid() const { return FNotValidImageIndex; }
    void SetImageIndexNotValid(int Value) { FNotValidImageIndex = Value; }
    int ImageIndexChanged() const { return FChangedImageIndex; }
    void SetImageIndexChanged(int Value) { FChangedImageIndex = Value; }
    int ImageIndexInsecure() const { return FInsecureImageIndex; }
    void SetImageIndexInsecure(int Value) { FInsecureImageIndex = Value; }

    // The icon of the index configured for Type into Icon; another type leaves it.
    void GetIcon(TMyImageIndexType Type, QIcon &Icon) const;

private:
    QList<QIcon> FIcons;
    int FEmptyImageIndex = 0;
    int FValidImageIndex = 1;
    int FNotValidImageIndex = 2;
    int FChangedImageIndex = 3;
    int FInsecureImageIndex = 4;
};
