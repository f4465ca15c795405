#pragma once

#include "DialogService.h"
#include "FlagScope.h"
#include "Format.h"
#include "FormatSettings.h"
#include "MyHintWindow.h"
#include "PHBoundControlT.h"
#include "PHValueText.h"

#include <QFocusEvent>
#include <QScopeGuard>

// What the two bound text editors (over the base edit and over the spin edit)
// share: the binding, the unit shown while unfocused, the refresh frame, the
// write frame with its refusal, the focus, mouse and text-change handling and
// the not-valid hints.
//
// What the user types is held to everything the item takes: its type and its limits,
// also where the item itself would take a value outside them and only mark it not
// valid, so that a value shown as not valid never goes to the device. A typing that ends
// refused (leaving, Enter) leaves the item its value from before it, keeps the text to
// be mended and tells the user once through the dialog service which field and what it
// takes; while the editor holds such a text, TakeTypedValue answers false (a Send writes
// nothing).
//
// The unit: unfocused, the editor appends a blank and the unit to the value
// (not with external settings: the composite row shows the unit itself). The
// text getter EditorText cuts exactly that suffix, and only while the text
// still ends with it, so the unit never reaches the item and a value that
// contains the unit text keeps it.
template <class TBase>
class TPHEditorT : public TPHBoundControlT<TBase>
{
    using TBound = TPHBoundControlT<TBase>;

public:
    explicit TPHEditorT(QWidget *parent) : TBound(parent)
    {
        FBinding.OnRefresh = [this] {
            if (!FRestoringTypingStart)
                UpdateFromParameter();
        };
    }
    ~TPHEditorT() override { FBinding.Release(); }

    bool GetAssigmentValueWrong() const override { return FBinding.AssigmentValueWrong(); }
    void SetAssigmentValueWrong(bool Value) override { FBinding.SetAssigmentValueWrong(Value); }
    using TBound::HideNotAssignedHint;
    using TBound::HideNotValidHint;
    using TBound::ShowNotAssignedHint;
    using TBound::ShowNotValidHint;

    // The text without the unit this editor appended.
    QString EditorText() const { return PHTextWithoutAppendedUnit(this->text(), FAppendedUnit); }

    // The refresh: value, font, visibility, enabled and read-only state from the item.
    virtual void UpdateFromParameter() = 0;
    // Writes the editor's value into the item unless it refuses it (then the
    // text stays, in the not-valid font, and the parent hears of it).
    // False when the item refused the text.
    virtual bool AssignValueFromEditor()
    {
        TBaseParamItem *item = FBinding.Item();
        if (!WriteAllowed(item))
            return true;
        // "-" of a value not read is no value: only what the user typed over it is.
        if (FValueNotReadShown && !this->isModified())
            return true;
        const int caret = this->cursorPosition();
        const auto restore = qScopeGuard([this, caret] { this->setCursorPosition(caret); });
        FBinding.SetAssigmentValueWrong(false);
        if (Refusal(item, EditorText()) != TPHRefusal::None) {
            // Written as it is typed, the text is refused at each key until it is whole: only
            // the end of the typing holds the refusal (EndTyping).
            if (!ImmediateWrite())
                FHoldsRefused = true;
            RefuseValue();
            return false;
        }
        FHoldsRefused = false;
        HideNotAssignedHint();
        WriteValue(item);
        // What the user typed is an edit, also one equal to the value that was not read
        // (after the write: the refresh this sets off shows the item's value).
        TPHControlBinding::ValueEntered(item);
        return true;
    }

    bool TakeTypedValue() override { return (!ImmediateWrite() || EndTyping()) && !FHoldsRefused; }
    QString RefusedValueText() const override
    {
        return FHoldsRefused ? PHRefusedValueText(this, FBinding.Item(), EditorText()) : QString();
    }
    void SetRefusalTold() override { FRefusalTold = true; }

protected:
    using TBound::FBinding;
    using TBound::WriteAllowed;

    // The item's value into the item (type by type).
    virtual void WriteValue(TBaseParamItem *Item) = 0;
    // After leaving, before the refresh.
    virtual void Left() {}
    // "-" in place of a value that was not read, without reading it as a value.
    virtual void ShowValueNotRead() { this->setText(QStringLiteral("-")); }

    bool ImmediateWrite() const
    {
        const TCompPHSettings *s = FBinding.Settings();
        return !s || s->ImmediatelyRefreshFromEdit();
    }

    // What the user typed (the modified flag) is held to the item's type and limits. A text
    // the program set: a number outside the item type's range would be stored wrapped and
    // is refused whatever the item's own rule; otherwise an item that refuses wrong values
    // is asked.
    TPHRefusal Refusal(TBaseParamItem *Item, const QString &Text) const
    {
        if (this->isModified())
            return PHTextRefusal(Item, Text);
        double number = 0;
        if (TryStrToFloat(Text, number, TFormatSettings::Current()) && !PHValueFitsType(Item->ParameterType(), number))
            return TPHRefusal::OutsideType;
        if (Item->DisabledWrongValueAssigment() && !Item->NewValueIsPossibleAssignIn(Text))
            return TPHRefusal::OutsideLimits;
        return TPHRefusal::None;
    }

    // Enter: the typing ends as leaving ends it, the user told of a refusal. False when refused.
    bool ConfirmTyped()
    {
        if ((ImmediateWrite() ? EndTyping() : AssignValueFromEditor()) && !FHoldsRefused)
            return true;
        FRefusalTold = false;
        TellRefusalLater();
        return false;
    }

    // The user is told of the refused text once the event that ended the typing is over,
    // unless a Send told it meanwhile or the text is mended by then.
    void TellRefusalLater()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!FHoldsRefused || FRefusalTold)
                    return;
                FRefusalTold = true;
                DialogService().MessageDlg(RefusedValueText(), mtError, TMsgDlgButtons{mbOK});
            },
            Qt::QueuedConnection);
    }

    // The text stays; the not-valid font; the parent hears of it; the hint while focused.
    void RefuseValue()
    {
        FBinding.SetAssigmentValueWrong(true);
        FBinding.ApplyFont(false);
        if (this->hasFocus())
            ShowNotAssignedHint();
    }

    // Runs Fill with FEventLocked set, then reports the item's validity. Without
    // a holder nothing; without an item, or for a value that was not read, the text
    // is "-".
    template <class F>
    void RefreshFrame(F &&Fill)
    {
        if (!FBinding.Holder())
            return;
        TBaseParamItem *item = FBinding.Item();
        if (!item) {
            const TFlagScope lock(FBinding.EventLockedFlag());
            FAppendedUnit.clear();
            this->setText(QStringLiteral("-"));
            FValueNotReadShown = false;
            return;
        }
        // The item's text replaces one that was refused.
        FHoldsRefused = false;
        FBinding.SetEventLocked(true);
        const auto finish = qScopeGuard([this] {
            FBinding.SetEventLocked(false);
            if (this->hasFocus())
                ShowNotValidHint();
            if (TBaseParamItem *bound = FBinding.Item())
                FBinding.SetAssigmentValueWrong(!bound->ValueValid());
        });
        StripAppendedUnit();
        this->setReadOnly(item->IsReadOnly());
        if (FBinding.Settings()) {
            FBinding.ApplyFont(item->ValueValid());
            FBinding.ApplyStateRules(item, true);
        }
        Fill(item);
        FValueNotReadShown = item->NoDeviceValue();
        if (FValueNotReadShown) {
            StripAppendedUnit();
            ShowValueNotRead();
        }
    }

    // The unit after a non-empty text, unfocused and with own settings only.
    void AppendUnit(TBaseParamItem *Item)
    {
        const TCompPHSettings *s = FBinding.Settings();
        if (!s || this->hasFocus() || FBinding.UseExternalSettings())
            return;
        const QString text = EditorText();
        const QString suffix = PHUnitSuffix(s->DimUnitShowMode(), Item->ValueUnitVisible(), Item->ValueUnit(),
                                            Item->GetValueUnitForced(), true);
        if (text.isEmpty() || suffix.isEmpty())
            return;
        FAppendedUnit = suffix;
        this->setText(text + suffix);
    }

    void StripAppendedUnit()
    {
        if (FAppendedUnit.isEmpty())
            return;
        const TFlagScope lock(FBinding.EventLockedFlag());
        const QString text = EditorText();
        FAppendedUnit.clear();
        this->setText(text);
    }

    // Typed text is written as it goes, so a text the item refuses would leave behind
    // what was accepted on the way (6000 typed into 300..2000 passes 600). The item's
    // value from before the typing is kept and put back when the typing ends refused.
    void TextChanged() override
    {
        if (ImmediateWrite()) {
            // The modified flag marks the user's edits; a text the program sets clears it.
            if (this->isModified()) {
                KeepTypingStart();
                FRefusalTold = false;
            }
            const bool accepted = AssignValueFromEditor();
            if (FTypingStart.Active)
                FTypedRefused = !accepted;
        }
        TBase::TextChanged();
    }

    // Enter or leaving ends the user's typing: with the typed text refused, the item
    // gets its value from before the typing back (held from refreshing: the text stays
    // to be mended). False when refused.
    bool EndTyping()
    {
        const bool refused = FTypingStart.Active && FTypedRefused;
        TBaseParamItem *item = FBinding.Item();
        if (refused && item && item == FTypingStart.Item) {
            const TFlagScope lock(FBinding.EventLockedFlag());
            const TFlagScope hold(FRestoringTypingStart);
            if (FTypingStart.Numeric)
                item->SetValueAsFloat(FTypingStart.Number);
            else
                item->SetValueInStr(FTypingStart.Text);
            if (FTypingStart.NotRead)
                item->SetValueNotRead(true);
        }
        // The item's hint heard the change: the refusal is told again.
        if (refused) {
            FHoldsRefused = true;
            RefuseValue();
        }
        FTypingStart = {};
        FTypedRefused = false;
        return !refused;
    }

    void FocusReceived(QFocusEvent *e) override
    {
        StripAppendedUnit();
        TBase::FocusReceived(e);
        ShowNotValidHint();
    }

    // Another window or a popup taking the focus is no leaving.
    void FocusLost(QFocusEvent *e) override
    {
        TBase::FocusLost(e);
        if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
            return;
        HideNotValidHint();
        HideNotAssignedHint();
        // Also a text refused before: it stays until it is mended.
        if (!(ImmediateWrite() ? EndTyping() : AssignValueFromEditor()) || FHoldsRefused) {
            RefuseLeave();
            return;
        }
        Left();
        UpdateFromParameter();
    }

    // A refused text keeps the focus: the control takes it back, the text selected, and
    // the not-assigned hint and a message say why, all after the focus change has finished.
    void RefuseLeave()
    {
        this->selectAll();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!this->isEnabled() || !this->isVisible())
                    return;
                this->setFocus(Qt::OtherFocusReason);
                RefuseValue();
            },
            Qt::QueuedConnection);
        FRefusalTold = false;
        TellRefusalLater();
    }

    void MouseEntered() override
    {
        TBase::MouseEntered();
        if (!this->hasFocus())
            ShowNotValidHint();
    }

    void MouseLeft() override
    {
        TBase::MouseLeft();
        if (!this->hasFocus())
            HideNotValidHint();
    }

    void changeEvent(QEvent *e) override
    {
        TBase::changeEvent(e);
        if (e->type() == QEvent::LayoutDirectionChange)
            FBinding.HintWindow()->setLayoutDirection(this->layoutDirection());
    }

    QString FAppendedUnit;
    bool FValueNotReadShown = false;

private:
    // The item's value when the user began typing, see TextChanged.
    struct TTypingStart {
        bool Active = false;
        TBaseParamItem *Item = nullptr;
        bool Numeric = false;
        double Number = 0;
        QString Text;
        bool NotRead = false;
    };

    void KeepTypingStart()
    {
        TBaseParamItem *item = FBinding.Item();
        if (FTypingStart.Active || !item)
            return;
        FTypingStart.Active = true;
        FTypingStart.Item = item;
        FTypingStart.Numeric = item->ParameterType() != pvt_String && item->GetValueAsFloat(FTypingStart.Number);
        FTypingStart.Text = item->ValueInStr();
        FTypingStart.NotRead = item->ValueNotRead();
    }

    TTypingStart FTypingStart;
    bool FTypedRefused = false;
    // The text the user typed was refused and still stands (the item kept its value).
    bool FHoldsRefused = false;
    // The user has been told of it since it was typed.
    bool FRefusalTold = false;
    bool FRestoringTypingStart = false;
};
