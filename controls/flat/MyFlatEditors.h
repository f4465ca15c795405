#pragma once

#include "FlatParamBinding.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"

class TParameterHolder;

// A combo box choosing a parameter's value (or a digit of it) of a flat holder.
// Without CaptionValueMode the line index is the value; with it, the value part
// of the line ("On=1"). A selection, by the user or the program, writes the
// selected line's value; nothing is written for no selection nor while the box
// shows the parameter's own value. A value without a line leaves the selection.
class TMyCustomComboBox : public TFlatBoundT<TMyBaseCustomComboBox>
{
    Q_OBJECT
public:
    explicit TMyCustomComboBox(QWidget *parent = nullptr);

    // The last value shown or written (-1 at first).
    int32_t LastValue() const { return FLastValue; }
    // Index itself, or the line's value read as a decimal integer (Index when
    // it does not read) in caption/value mode.
    int32_t ValueOfItemIndex(int Index) const;
    // Value itself, or the first line with that value (-1 when none).
    int ItemIndexOfValue(int32_t Value) const;

    void RefreshFromParameter() override;

protected:
    void Change() override;

private:
    void SelectionChanged(int Index);

    int32_t FLastValue = -1;
};

class TMyComboBox : public TMyCustomComboBox
{
    Q_OBJECT
public:
    explicit TMyComboBox(QWidget *parent = nullptr) : TMyCustomComboBox(parent) {}
};

// A spin edit of a parameter of a flat holder: limits, limit checks and decimals
// from the parameter (0..9 or 0..99 and no decimals for a digit code), the value
// or the digit shown, and every change of the user written back.
class TMyCustomJediSpinEdit : public TFlatBoundT<TMyCustomSpinEdit>
{
    Q_OBJECT
public:
    explicit TMyCustomJediSpinEdit(QWidget *parent = nullptr);

    void RefreshFromParameter() override;
    // "-" for a value the device has not given yet; nothing is written into the
    // parameter. The next change of the parameter, or RefreshFromParameter, shows it.
    void ShowValueNotRead();

protected:
    void TextChanged() override;

private:
    void ApplyLimits(const TParameterItem *Item);
};

class TMySpinEditJedi : public TMyCustomJediSpinEdit
{
    Q_OBJECT
public:
    explicit TMySpinEditJedi(QWidget *parent = nullptr) : TMyCustomJediSpinEdit(parent) {}
};
