#pragma once

#include "BaseParamItem.h"
#include "ParamItemComponent.h"

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QString>

class TBaseNotValidHintSettings;

// Where a hint of the size r (as CalcHintRect gives it, r.topLeft() normally 0)
// goes beside its owner, whose bottom-right corner is at ownerBottomRight on the
// screen and which is ownerWidth wide: AlignLeft under the owner with the left
// edges aligned, AlignRight starting at the owner's bottom-right corner,
// AlignHCenter centred under the owner (a wider hint is shifted right by half
// the difference).
QRect OwnerHintPlacement(Qt::Alignment align, QPoint ownerBottomRight, int ownerWidth, const QRect &r);
// The rectangle moved, not resized, so that it lies within available as far as it fits.
QRect KeepHintOnScreen(const QRect &rect, const QRect &available);

// A frameless tool-tip window beside its owner control (its Qt parent), wrapped
// at MaxWidth. Hidden until asked; the owner frees it.
class TMyHintWindow : public QLabel
{
    Q_OBJECT
public:
    explicit TMyHintWindow(QWidget *owner);

    QWidget *OwnerControl() const { return parentWidget(); }
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value) { FMaxWidth = Value; }
    Qt::Alignment AlignToOwner() const { return FAlignToOwner; }
    void SetAlignToOwner(Qt::Alignment Value) { FAlignToOwner = Value; }
    void SetColor(const QColor &Value);
    QColor Color() const;
    // The text shown last (line breaks as carriage return and line feed).
    QString HintText() const { return FHintText; }

    // The size the text needs wrapped at maxWidth, at (0, 0).
    QRect CalcHintRect(int maxWidth, const QString &text) const;
    // GetOwnerHintText beside the owner; nothing for an empty text.
    void ShowOwnerHint();
    // The message at a screen point, placed as beside an owner of the window's
    // width whose corner is there (with align, or AlignToOwner when none is
    // given); nothing for an empty message.
    void ShowHint(const QString &Message, QPoint Point, Qt::Alignment align = {});
    void ReleaseHint() { hide(); }
    void ReleaseOwnerHint() { hide(); }
    // Colour, font, maximum width and alignment from the settings; none changes nothing.
    virtual void ApplySettingsFromHintSettings(const TBaseNotValidHintSettings *Settings);

protected:
    virtual QString GetOwnerHintText() { return QString(); }
    // A placement hook: true when it supplies the rectangle for a hint of the size r.
    virtual bool CalcOwnerHintRect(const QRect &r, QRect &placed) { return false; }
    // The owner placement of text (empty without an owner).
    QRect OwnerHintRect(const QString &text);
    // Shows text in rect, kept within the screen.
    void ActivateHint(const QRect &rect, const QString &text);

private:
    int FMaxWidth = 200;
    Qt::Alignment FAlignToOwner = Qt::AlignRight;
    QString FHintText;
};

// The hint that explains why the bound item's value is not valid: the values
// its limit list allows. The text follows every change of the item, also while
// the window is hidden, and the window hides when the value becomes valid.
class TMyParamItemHintWindow : public TMyHintWindow, public IParamItemComponent
{
    Q_OBJECT
public:
    explicit TMyParamItemHintWindow(QWidget *owner);
    ~TMyParamItemHintWindow() override;

    TBaseParamItem *GetParameterItem() const override { return FParameterItem; }
    // Moves the observer link to the new item and rebuilds the text.
    void SetParameterItem(TBaseParamItem *Value) override;
    QObject *GetComponent() override { return this; }

    bool ShowUnitStr() const { return FShowUnitStr; }
    void SetShowUnitStr(bool Value) { FShowUnitStr = Value; }
    bool ShowUnitInParamItemUnit() const { return FShowUnitInParamItemUnit; }
    void SetShowUnitInParamItemUnit(bool Value) { FShowUnitInParamItemUnit = Value; }

    // Also the two unit switches.
    void ApplySettingsFromHintSettings(const TBaseNotValidHintSettings *Settings) override;
    // The not-valid text beside the owner (empty while the value is valid).
    void ShowOwnerParamHint();
    // The possible values and "Not assigned to parameter item!", also for a valid value.
    void ShowNotValidValueNotAssignedHint();
    void ReleaseOwnerParamHint() { hide(); }
    void ReleaseNotValidHint() { hide(); }

    // The possible values of the item's limits; empty without item or limits.
    virtual QString BuildNotValidText();
    // BuildNotValidText while the item's value is not valid, else empty.
    virtual QString BuildHintText();
    // The text as last rebuilt on an item change.
    QString CurrentHintText() const { return FCurrentHintText; }

protected:
    QString GetOwnerHintText() override { return BuildHintText(); }

private:
    void ItemChanged();

    QPointer<TBaseParamItem> FParameterItem;
    TParamItemEventLink *FParameterItemLink = nullptr; // owned (child)
    bool FShowUnitStr = true;
    bool FShowUnitInParamItemUnit = true;
    QString FCurrentHintText;
};
