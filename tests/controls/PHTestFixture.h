#pragma once

#include "ControlsTestUtil.h"
#include "HARTValueConverter.h"
#include "ParamHolderComponent.h"
#include "ParameterHolderV3.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <vector>

namespace phtest {

// Parameter numbers of the fixture holder.
enum : int32_t { PFloat = 4, PInteger = 5, PByte = 6, PString = 7, PSegmented = 8, PMissing = 99 };

// Every item readable and writable by every user.
inline constexpr uint16_t OpenSecurity = 0xC000;

// A parent that records the value-wrong events of its bound editors.
class TWrongRecorder : public QWidget
{
public:
    std::vector<bool> Events;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == TPHValueWrongEvent::EventType())
            Events.push_back(static_cast<TPHValueWrongEvent *>(e)->Wrong());
        return QWidget::event(e);
    }
};

// A holder with a float item (0..100 m, two decimals, wrong values refused,
// 12.5), an integer (42), a byte (7), a string (max. 8 characters, "abc") and
// a device parameter segmented in digits A and B (A 3, B 2, so 23), all used
// and open to every user; and a window for the controls.
struct TPHFixture
{
    TWrongRecorder Window;
    QPointer<TParameterHolderV3> Holder = new TParameterHolderV3(&Window);
    TFloatParamItem *Float = nullptr;
    TIntegerParamItem *Integer = nullptr;
    TByteParamItem *Byte = nullptr;
    TStringParamItem *String = nullptr;
    TRealParamItem *Segmented = nullptr;

    TPHFixture()
    {
        TParameterItemsPHV3 *items = Holder->Parameters();
        Float = static_cast<TFloatParamItem *>(items->Add(12, ptype_Float, PFloat, pst_NotSegmented));
        Integer = static_cast<TIntegerParamItem *>(items->Add(13, ptype_Integer, PInteger, pst_NotSegmented));
        Byte = static_cast<TByteParamItem *>(items->Add(14, ptype_Byte, PByte, pst_NotSegmented));
        String = static_cast<TStringParamItem *>(items->Add(15, ptype_String, PString, pst_NotSegmented));
        auto *a = static_cast<TByteParamItem *>(items->Add(16, ptype_Segmented, PSegmented, pst_SegmentedA));
        auto *b = static_cast<TByteParamItem *>(items->Add(17, ptype_Segmented, PSegmented, pst_SegmentedB));
        for (TBaseParamItem *item : {static_cast<TBaseParamItem *>(Float), static_cast<TBaseParamItem *>(Integer),
                                     static_cast<TBaseParamItem *>(Byte), static_cast<TBaseParamItem *>(String),
                                     static_cast<TBaseParamItem *>(a), static_cast<TBaseParamItem *>(b)}) {
            item->SetUsed(true);
            item->SetSecurityLevel(OpenSecurity);
        }
        SetUpFloat();
        Integer->SetValue(42);
        Byte->SetValue(7);
        String->SetStrMaxLength(8);
        String->SetValue(QStringLiteral("abc"));
        a->SetValue(3);
        b->SetValue(2);
        Segmented = items->RealParameterItems()->GetItemByParamNumberID(PSegmented);
    }

    void SetUpFloat()
    {
        auto *converter = NewObject<THARTValueConverter>(Holder.data());
        Float->BeginUpdate();
        Float->SetValueConverterComp(converter);
        Float->SetValueUnit(QStringLiteral("m"));
        Float->SetValueUnitCode(45);
        Float->SetDecimalNum(2);
        TFloatParamMaxMinLimitItem *range = Float->MaxMinValueLimit1();
        range->SetMinValueCheckOn(true);
        range->SetMaxValueCheckOn(true);
        range->SetMinValue(0.0);
        range->SetMaxValue(100.0);
        range->SetMinValueUnitCode(45);
        range->SetMaxValueUnitCode(45);
        Float->SetValue(12.5);
        Float->EndUpdate();
        Float->SetDisabledWrongValueAssigment(true);
    }

    // A control of class T in the window bound to the parameter (and digit).
    template <class T>
    T *Bound(int32_t Number, TParamDigitSType Digit = pdst_NotSegmented)
    {
        auto *control = new T(&Window);
        control->CPHSettings()->SetParameterNumberID(Number);
        control->CPHSettings()->SetParameterDigit(Digit);
        control->SetParameterHolder(Holder.data());
        return control;
    }
};

// Whether the control counts as shown within its window (the window may be hidden).
inline bool ShownInWindow(const QWidget *w)
{
    return !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// Shows the window active and gives Control the focus; answers whether it has it.
inline bool ShowFocused(QWidget &Window, QWidget *Control)
{
    Window.show();
    Window.activateWindow();
    if (!QTest::qWaitForWindowActive(&Window))
        return false;
    Control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return Control->hasFocus();
}

// The user level of the holder, with the level checks of the holder on.
inline void SetUser(TParameterHolderV3 &Holder, TUserTypeAccessLevel User)
{
    Holder.SetCheckOnUserSecurityLevel(true);
    // A type equal to the current one brings no mask; go through another.
    if (Holder.ActualUserTypeAccessLevel() == User)
        Holder.SetActualUserTypeAccessLevel(User == uALev_Special ? uALev_NUser : uALev_Special);
    Holder.SetActualUserTypeAccessLevel(User);
}

} // namespace phtest
