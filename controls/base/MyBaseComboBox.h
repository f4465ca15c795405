#pragma once

#include "MyStdCtrls.h"

#include <QColor>
#include <QStringList>

class TMyHintWindow;

// When item heights are measured; kept for forms that set it (Qt measures itself).
enum TMyComboMeasureStyle : uint8_t { cmsStandard, cmsAfterCreate, cmsBeforeDraw };

// The program's combo box (a drop-down list, never editable). Its lines may be
// caption=value lines (CaptionValueMode): the line is kept whole as the item's
// text, the list and the field show its caption part, and the program reads and
// writes the value part (see CaptionValueLines.h).
//
// Events: OnChange fires for a choice of the user (mouse, keys, wheel) and after
// OnCaptionValueChanged (when ChangedEventOnAfterCaptionValueChanged), never for
// a selection the program sets through SetItemIndex or SetCaption.
//
// EmptyValue is painted in EmptyFontColor while nothing is selected and the box
// is unfocused; it never becomes the text. ReadOnly keeps the selection from the
// user: no list, no keys that change it, no wheel; a press only takes the focus.
// ItemsHints give each line of the open list a hint while the mouse is over it
// (with ShowItemHint).
class TMyBaseCustomComboBox : public TMyCustomComboBoxEx
{
    Q_OBJECT
public:
    explicit TMyBaseCustomComboBox(QWidget *parent = nullptr);
    ~TMyBaseCustomComboBox() override;

    // ---- lines
    QStringList Items() const;
    // Replaces the lines; nothing is selected afterwards.
    void SetItems(const QStringList &Lines);
    int ItemIndex() const { return currentIndex(); }
    // A selection set by the program: no OnChange.
    void SetItemIndex(int Index) { setCurrentIndex(Index); }
    // The whole selected line; empty when none.
    QString Text() const { return currentText(); }

    // ---- caption/value
    bool CaptionValueMode() const { return FCaptionValueMode; }
    void SetCaptionValueMode(bool Value);
    QChar CaptionValueSeparator() const { return FSeparator; }
    void SetCaptionValueSeparator(QChar Value);
    QString CaptionValueMultiValueSeparator() const { return FMultiSeparator; }
    void SetCaptionValueMultiValueSeparator(const QString &Value);
    // The first value of the selected line; empty with the mode off or nothing selected.
    QString CaptionValue() const;
    // Selects the first line that has Value (none: the selection stays; an empty
    // value clears it), then DoCaptionValueChanged. Nothing with the mode off, an
    // empty list or the current value.
    void SetCaptionValue(const QString &Value);
    // -1 with the mode off, no value or no number (the user's number format).
    double GetCaptionValueInFloat() const;
    void SetCaptionValueInFloat(double Value);
    int32_t GetCaptionValueInInteger() const;
    void SetCaptionValueInInteger(int32_t Value);
    // The selected line cut before its separator (mode on), else the whole line.
    QString Caption() const;
    // Selects the first line of that caption (mode off: of that whole text); an
    // empty caption clears the selection. No event.
    void SetCaption(const QString &Value);
    bool ChangedEventOnAfterCaptionValueChanged() const { return FChangeAfterCaptionValue; }
    void SetChangedEventOnAfterCaptionValueChanged(bool Value) { FChangeAfterCaptionValue = Value; }

    // ---- the open list
    // The line the open list last highlighted; -1 while the list is closed.
    int GetDropDownFocusedItemIndex() const { return FPopupOpen ? FDropDownFocusedIndex : -1; }
    // The whole value part of that line (mode on), else empty.
    QString GetDropDownFocusedItemCaptionValue() const;
    double GetDropDownFocusedItemCaptionValueInFloat() const;
    int32_t GetDropDownFocusedItemCaptionValueInInteger() const;
    int DropDownWidth() const { return FDropDownWidth; }
    // Below 0 counts as 0 (the platform's width).
    void SetDropDownWidth(int Value) { FDropDownWidth = Value < 0 ? 0 : Value; }
    QStringList ItemsHints() const { return FItemsHints; }
    void SetItemsHints(const QStringList &Value) { FItemsHints = Value; }
    bool ShowItemHint() const { return FShowItemHint; }
    void SetShowItemHint(bool Value);
    // The window the item hints show in.
    TMyHintWindow *ItemHintWindow() const { return FItemHintWindow; }

    // ---- look and behaviour
    QString EmptyValue() const { return FEmptyValue; }
    void SetEmptyValue(const QString &Value);
    QColor EmptyFontColor() const { return FEmptyFontColor; }
    void SetEmptyFontColor(const QColor &Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool UseMouseWheelOn() const { return FUseMouseWheelOn; }
    void SetUseMouseWheelOn(bool Value) { FUseMouseWheelOn = Value; }
    TMyComboMeasureStyle MeasureStyle() const { return FMeasureStyle; }
    void SetMeasureStyle(TMyComboMeasureStyle Value) { FMeasureStyle = Value; }
    bool Flat() const { return !hasFrame(); }
    void SetFlat(bool Value) { setFrame(!Value); }
    bool ParentFlat() const { return FParentFlat; }
    void SetParentFlat(bool Value) { FParentFlat = Value; }
    // The whole text the field shows (the empty value, the caption or the line), and
    // that text as painted: with its middle left out where the field is too narrow
    // (the hint then gives it whole).
    QString FieldText() const;
    QString ShownFieldText() const;

    // ---- events
    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    const TNotifyEvent &OnCaptionValueChanged() const { return FOnCaptionValueChanged; }
    void SetOnCaptionValueChanged(TNotifyEvent Value) { FOnCaptionValueChanged = std::move(Value); }
    const TNotifyEvent &OnDropDownFocusedItemChanged() const { return FOnDropDownFocusedItemChanged; }
    void SetOnDropDownFocusedItemChanged(TNotifyEvent Value) { FOnDropDownFocusedItemChanged = std::move(Value); }

    // Nothing while ReadOnly.
    void showPopup() override;
    void hidePopup() override;

protected:
    // OnCaptionValueChanged, then Change when ChangedEventOnAfterCaptionValueChanged.
    virtual void DoCaptionValueChanged();
    virtual void DoDropDownFocusedItemChanged();
    // The change notification: OnChange.
    virtual void Change();
    // Whether the empty value is painted now.
    bool EmptyValueShown() const;
    // The text painted while nothing is selected: EmptyValue here.
    virtual QString EmptyText() const { return FEmptyValue; }

    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void SetDropDownFocusedIndex(int Index);
    void ShowItemHintAt(QPoint ListPos);
    void HideItemHint();
    static bool ReadOnlyBlocksKey(const QKeyEvent *e);
    int FieldTextRoom() const;

    bool FCaptionValueMode = false;
    QChar FSeparator = QLatin1Char('=');
    QString FMultiSeparator = QStringLiteral(";");
    bool FChangeAfterCaptionValue = true;
    QStringList FItemsHints;
    bool FShowItemHint = false;
    int FDropDownFocusedIndex = -1;
    bool FPopupOpen = false;
    int FDropDownWidth = 0;
    QString FEmptyValue;
    QColor FEmptyFontColor;
    bool FReadOnly = false;
    bool FUseMouseWheelOn = true;
    TMyComboMeasureStyle FMeasureStyle = cmsStandard;
    bool FParentFlat = true;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnCaptionValueChanged;
    TNotifyEvent FOnDropDownFocusedItemChanged;
    TMyHintWindow *FItemHintWindow = nullptr; // owned (child)
};

class TMyBaseComboBox : public TMyBaseCustomComboBox
{
    Q_OBJECT
public:
    explicit TMyBaseComboBox(QWidget *parent = nullptr) : TMyBaseCustomComboBox(parent) {}
};
