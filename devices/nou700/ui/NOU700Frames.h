#pragma once

#include "NLxxxFrames.h"

// The pages of the NOU700 programming window, on the NL pages.

// Mode and unit (P1, P2) and the level offset P4.
class TMeasureConfigFrame_NOU700 : public TModeUnitConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_NOU700(QWidget *parent = nullptr);

    float P4_Value() const;
    void SetP4_Value(float Value);
    TMySpinEdit *P4_SpinEdit() const { return FP4; }

private:
    TMySpinEdit *FP4;
};

// The NL700's current output page without its relay: generator mode, fixed current
// (0-22 mA), 4 mA and 20 mA and the error indication.
class TOutputsFrame_NOU700 : public TOutputsFrame_NL700
{
    Q_OBJECT
public:
    explicit TOutputsFrame_NOU700(QWidget *parent = nullptr);
};

// The damping time alone, in whole seconds (0-99).
class TMeasureOptimalizeFrame_NOU700 : public TMeasureOptimalizeFrame_NL700
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_NOU700(QWidget *parent = nullptr);
};

// The NOU700 window's value lists: two modes, no tank pages.
const TNLxxxMemberTables &NOU700MemberTables();
// The software version of P96: the value / 100 with two decimals and "." whatever the
// user's locale.
QString NOU700SoftwareVersionText(double aValue);
