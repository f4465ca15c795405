#pragma once

#include "MyBaseComboBox.h"
#include "PHBoundControlT.h"

class TValueNameList;

// The caption=value lines of a value name list, in list order: the value in the
// program's number format (CaptionValueTextOfFloat), a blank for an empty
// caption. With a MultiSeparator, later entries of a caption already seen join
// that caption's line ("Off=0;2") and are marked (SpecTag); the marks of the
// others are cleared.
QStringList PHValueNameLines(TValueNameList *List, QChar Separator, const QString &MultiSeparator);

// A combo box bound to one item of a V3 holder: its lines come from the value
// name list the item selects (UseValueNameList), the line holding the item's
// value is shown, and choosing a line writes that line's (first) value. An item
// without a list, or with an empty one (also one that loses its list at a refresh),
// leaves the box without lines and disabled, showing the item's value.
// A refused choice stays shown in the not-valid font and the parent hears of it.
// An item whose value was not read selects no line and shows "-"; one whose value no
// line has selects no line and shows the value.
class TPHCustomComboBox : public TPHBoundControlT<TMyBaseCustomComboBox>
{
    Q_OBJECT
public:
    explicit TPHCustomComboBox(QWidget *parent = nullptr);
    ~TPHCustomComboBox() override;

    bool GetAssigmentValueWrong() const override { return FBinding.AssigmentValueWrong(); }
    void SetAssigmentValueWrong(bool Value) override { FBinding.SetAssigmentValueWrong(Value); }

    bool UseValueNameList() const { return FUseValueNameList; }
    // Switching on reloads the lines at once; switching off keeps them.
    void SetUseValueNameList(bool Value);
    int32_t LoadedValueNameListIndex() const { return FLoadedValueNameListIndex; }
    // Whether the lines came from a list with entries (else the box is empty).
    bool HasValueNameLines() const { return FHasValueNameLines; }

    virtual void UpdateFromParameter();
    // Writes the selected line's value unless the item refuses it.
    void AssignValueFromEditor();
    // Rebuilds the lines from the item's list; keeps the selected value when a
    // line still has it. Enabled state as the refresh decides it.
    void LoadItemsFromValueNameList();
    // The item selects another list than the lines came from, or the count of
    // lines differs from the list's entries (merged lines: at every refresh).
    bool NeedsValueNameListReload() const;

protected:
    QString EmptyText() const override;
    void Change() override;
    void FocusReceived(QFocusEvent *e) override;
    void FocusLost(QFocusEvent *e) override;
    void MouseEntered() override;
    void MouseLeft() override;

private:
    void SelectItemValue(TBaseParamItem *Item);
    void WriteSelected(TBaseParamItem *Item);
    void ApplyEnabledAfterLoad(TBaseParamItem *Item);

    bool FUseValueNameList = true;
    bool FHasValueNameLines = false;
    int32_t FLoadedValueNameListIndex = -1;
    bool FValueNotReadShown = false;
    QString FValueWithoutLine; // the value shown while no line has it
};

class TMyPHComboBox : public TPHCustomComboBox
{
    Q_OBJECT
public:
    explicit TMyPHComboBox(QWidget *parent = nullptr) : TPHCustomComboBox(parent) {}
};

// The value combo box of the composite parameter row: the row's settings
// (external from the start), the unit and the hints are the row's.
class TValueComboBox : public TPHCustomComboBox
{
    Q_OBJECT
public:
    explicit TValueComboBox(QWidget *parent = nullptr);

    // The first value of the selected line; empty when none.
    QString GetCaptionValue() const { return CaptionValue(); }
    // The shown text: the selected line's caption.
    QString GetTextOut() const { return Caption(); }
};
