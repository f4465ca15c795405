#include "MyPHComboBox.h"

#include "CaptionValueLines.h"
#include "FlagScope.h"
#include "ValueNameLists.h"

#include <QFocusEvent>
#include <QHash>
#include <QScopeGuard>

#include <cmath>

QStringList PHValueNameLines(TValueNameList *List, QChar Separator, const QString &MultiSeparator)
{
    QStringList lines;
    if (!List)
        return lines;
    QHash<QString, qsizetype> lineOfCaption;
    for (int32_t i = 0; i < List->Count(); ++i) {
        TValueNameListItem *entry = List->GetItem(i);
        const QString caption = entry->Caption().isEmpty() ? QStringLiteral(" ") : entry->Caption();
        const QString value = CaptionValueTextOfFloat(entry->Value());
        const auto seen = lineOfCaption.constFind(caption);
        const bool merge = !MultiSeparator.isEmpty() && seen != lineOfCaption.cend();
        entry->SetSpecTag(merge);
        if (merge) {
            lines[*seen] += MultiSeparator + value;
            continue;
        }
        lineOfCaption.insert(caption, lines.size());
        lines.append(caption + Separator + value);
    }
    return lines;
}

TPHCustomComboBox::TPHCustomComboBox(QWidget *parent) : TPHBoundControlT<TMyBaseCustomComboBox>(parent)
{
    FBinding.OnRefresh = [this] { UpdateFromParameter(); };
    SetCaptionValueMode(true);
    SetCaptionValueSeparator(QLatin1Char('='));
}

TPHCustomComboBox::~TPHCustomComboBox()
{
    FBinding.Release();
}

// ---- refresh --------------------------------------------------------------------

void TPHCustomComboBox::UpdateFromParameter()
{
    TBaseParamItem *item = FBinding.Item();
    if (!FBinding.Holder() || !item)
        return;
    FBinding.SetEventLocked(true);
    const auto finish = qScopeGuard([this] {
        FBinding.SetEventLocked(false);
        if (hasFocus())
            ShowNotValidHint();
        if (TBaseParamItem *bound = FBinding.Item())
            FBinding.SetAssigmentValueWrong(!bound->ValueValid());
    });
    SetReadOnly(item->IsReadOnly());
    if (FBinding.Settings()) {
        FBinding.ApplyFont(item->ValueValid());
        FBinding.ApplyStateRules(item, true);
    }
    // A box without a list of entries is emptied and disabled at every refresh,
    // or the state rules above would enable it; so is one whose item lost its list
    // (none selected any more, or emptied), or the old lines would still show a value.
    const TValueNameList *list = item->SelectedValueNameList();
    if (FUseValueNameList &&
        (NeedsValueNameListReload() || !FHasValueNameLines || !list || list->Count() == 0))
        LoadItemsFromValueNameList();
    SelectItemValue(item);
    FValueNotReadShown = item->NoDeviceValue();
    if (FValueNotReadShown)
        SetItemIndex(-1);
    update();
}

QString TPHCustomComboBox::EmptyText() const
{
    if (FValueNotReadShown)
        return QStringLiteral("-");
    if (!FValueWithoutLine.isEmpty())
        return FValueWithoutLine;
    return TPHBoundControlT<TMyBaseCustomComboBox>::EmptyText();
}

void TPHCustomComboBox::SelectItemValue(TBaseParamItem *Item)
{
    double value = -1;
    QString text;
    switch (Item->ParameterType()) {
    case pvt_Float:
        Item->GetValueAsFloat(value);
        text = CaptionValueTextOfFloat(value);
        break;
    case pvt_Integer:
    case pvt_Byte:
        Item->GetValueAsFloat(value);
        text = QString::number(static_cast<int32_t>(std::trunc(value)));
        break;
    case pvt_String:
        text = Item->ValueInStr();
        break;
    }
    SetCaptionValue(text);
    // A value no line has leaves no line of an earlier value chosen: the field shows the
    // value itself, what the item holds (also in a box that has no lines at all).
    FValueWithoutLine.clear();
    if (!text.isEmpty()
        && IndexOfLineWithValue(Items(), text, CaptionValueSeparator(), CaptionValueMultiValueSeparator()) < 0) {
        SetItemIndex(-1);
        FValueWithoutLine = text;
    }
}

bool TPHCustomComboBox::NeedsValueNameListReload() const
{
    const TBaseParamItem *item = FBinding.Item();
    const TValueNameList *list = FBinding.Holder() && item ? item->SelectedValueNameList() : nullptr;
    if (!list)
        return false;
    if (item->SelectedValueNameListIndex() != FLoadedValueNameListIndex)
        return true;
    return count() != list->Count();
}

void TPHCustomComboBox::LoadItemsFromValueNameList()
{
    TBaseParamItem *item = FBinding.Item();
    if (!FBinding.Holder() || !item)
        return;
    // Selecting the kept value again is no choice of the user.
    const TFlagScope lock(FBinding.EventLockedFlag());
    TValueNameList *list = item->SelectedValueNameList();
    if (!list || list->Count() == 0) {
        FHasValueNameLines = false;
        SetItems({});
        setEnabled(false);
        return;
    }
    const QString kept = CaptionValue();
    SetItems(PHValueNameLines(list, CaptionValueSeparator(), CaptionValueMultiValueSeparator()));
    FHasValueNameLines = true;
    ApplyEnabledAfterLoad(item);
    FLoadedValueNameListIndex = item->SelectedValueNameListIndex();
    if (kept.isEmpty())
        return;
    SetCaptionValue(kept);
    if (CaptionValue() != kept)
        SetItemIndex(-1);
}

// Enabled by the refresh's whole rule (the user's write rights included), not by
// the item's enabled state alone: a user who may not write keeps a disabled box.
void TPHCustomComboBox::ApplyEnabledAfterLoad(TBaseParamItem *Item)
{
    setEnabled(true);
    if (FBinding.Settings())
        FBinding.ApplyStateRules(Item, true);
}

void TPHCustomComboBox::SetUseValueNameList(bool Value)
{
    if (FUseValueNameList == Value)
        return;
    FUseValueNameList = Value;
    if (!Value)
        return;
    FLoadedValueNameListIndex = -1;
    LoadItemsFromValueNameList();
}

// ---- write ----------------------------------------------------------------------

void TPHCustomComboBox::AssignValueFromEditor()
{
    TBaseParamItem *item = FBinding.Item();
    if (!WriteAllowed(item) || ItemIndex() < 0)
        return;
    FBinding.SetAssigmentValueWrong(false);
    if (item->DisabledWrongValueAssigment() && !item->NewValueIsPossibleAssignIn(CaptionValue())) {
        FBinding.SetAssigmentValueWrong(true);
        FBinding.ApplyFont(false);
        if (hasFocus())
            ShowNotAssignedHint();
        return;
    }
    HideNotAssignedHint();
    WriteSelected(item);
    // The user's choice is an edit, also one equal to the value that was not read (after
    // the write: the refresh this sets off shows the item's value).
    TPHControlBinding::ValueEntered(item);
}

void TPHCustomComboBox::WriteSelected(TBaseParamItem *Item)
{
    switch (Item->ParameterType()) {
    case pvt_Float:
        Item->SetValueAsFloat(GetCaptionValueInFloat());
        break;
    case pvt_Integer:
    case pvt_Byte:
        Item->SetValueAsFloat(GetCaptionValueInInteger());
        break;
    case pvt_String:
        Item->SetValueInStr(CaptionValue());
        break;
    }
}

// ---- events ---------------------------------------------------------------------

void TPHCustomComboBox::Change()
{
    const TCompPHSettings *s = FBinding.Settings();
    if (!s || s->ImmediatelyRefreshFromEdit())
        AssignValueFromEditor();
    TPHBoundControlT<TMyBaseCustomComboBox>::Change();
}

void TPHCustomComboBox::FocusReceived(QFocusEvent *e)
{
    TPHBoundControlT<TMyBaseCustomComboBox>::FocusReceived(e);
    ShowNotValidHint();
}

// The box's own list taking the focus is no leaving.
void TPHCustomComboBox::FocusLost(QFocusEvent *e)
{
    TPHBoundControlT<TMyBaseCustomComboBox>::FocusLost(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    HideNotValidHint();
    HideNotAssignedHint();
    const TCompPHSettings *s = FBinding.Settings();
    if (s && !s->ImmediatelyRefreshFromEdit())
        AssignValueFromEditor();
    UpdateFromParameter();
}

void TPHCustomComboBox::MouseEntered()
{
    TPHBoundControlT<TMyBaseCustomComboBox>::MouseEntered();
    if (!hasFocus())
        ShowNotValidHint();
}

void TPHCustomComboBox::MouseLeft()
{
    TPHBoundControlT<TMyBaseCustomComboBox>::MouseLeft();
    if (!hasFocus())
        HideNotValidHint();
}

TValueComboBox::TValueComboBox(QWidget *parent) : TPHCustomComboBox(parent)
{
    SetUseExternalCPHSettings(true);
}
