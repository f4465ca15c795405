/*
 * Runs a composite row widget: it lays out and paints the parts, hands enabled state down to them,
 * and in the bound classes fills them from a parameter item. Changes to the parts, the row's size
 * or its settings end in Invalidate, which gathers a TDTMLayoutInput, lets DTMArrange compute the
 * places and moves the parts. A refresh from the binding goes through UpdateFromParameter, which
 * updates caption, value control, icon and unit and then arranges once more. Nothing is arranged
 * until SetValueObject has supplied the value control.
 */
#include "MyBaseControlForDTM.h"

#include "MyHintWindow.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QScopeGuard>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int DTMDefaultWidth = 180;
constexpr int DTMDefaultHeight = 22;

// Watches the value control and the unit label and raises the row's minimum width to their right
// edge. It is a child of the row, so it ends with it and nobody has to hold it.
class TDTMRowWidthKeeper : public QObject
{
public:
    explicit TDTMRowWidthKeeper(TMyBaseControlForDTM *Row) : QObject(Row), FRow(Row)
    {
        Row->UnitLabel()->installEventFilter(this);
        Row->ValueObject()->installEventFilter(this);
        Update();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        // The ToParent events also come while the row itself is not on screen, which suits the
        // isHidden test in Update.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            Update();
            break;
        default:
            break;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    void Update()
    {
        // QRect::right() is x + width - 1, hence the 1 added below. A value at x 107 and 100 wide
        // gives 206, so a row without insets needs 207. The left inset is added again for the
        // right side, since AdjustClientRect insets both sides equally. Widening the row does not
        // move the parts, because DTMArrange reads only the client's corner and height.
        int right = FRow->ValueObject()->geometry().right();
        if (!FRow->UnitLabel()->isHidden() && !FRow->UnitLabel()->text().isEmpty())
            right = std::max(right, FRow->UnitLabel()->geometry().right());
        FRow->setMinimumWidth(right + 1 + FRow->AdjustClientRect().left());
    }

    TMyBaseControlForDTM *FRow;
};

} // namespace

void KeepDTMRowWidthToParts(TMyBaseControlForDTM *Row)
{
    // Without a value control there is nothing to measure, so call this after SetValueObject.
    if (Row && Row->ValueObject())
        new TDTMRowWidthKeeper(Row);
}

// ---- the row --------------------------------------------------------------------

TMyBaseControlForDTM::TMyBaseControlForDTM(QWidget *parent)
    : QWidget(parent), FCaptionLabel(new TCaptionLabel(this)), FUnitLabel(new TUnitLabel(this)),
      FStateImage(new TMyStateImage(this))
{
    resize(DTMDefaultWidth, DTMDefaultHeight);
    FCaptionLabel->setObjectName(QStringLiteral("CaptionLabelName"));
    FCaptionLabel->SetCaption(QStringLiteral("CaptionValue"));
    FUnitLabel->setObjectName(QStringLiteral("UnitLabelName"));
    FUnitLabel->SetText(QStringLiteral("UnitValue"));
    // The parts report here when their size, space or position settings change. ArrangeControls
    // places them with plain move(), which does not report, so arranging cannot call itself
    // through this handler.
    const TNotifyEvent arrange = [this](QObject *) { Invalidate(); };
    FCaptionLabel->SetOnSettingsChanged(arrange);
    FUnitLabel->SetOnSettingsChanged(arrange);
    FStateImage->SetOnSettingsChanged(arrange);
}

// Value must not be null. The row passes its keyboard focus on to it and filters its events, which
// is how the bound row learns of focus changes.
void TMyBaseControlForDTM::SetValueObject(QWidget *Value)
{
    FValueObj = Value;
    setFocusProxy(Value);
    Value->installEventFilter(this);
    ArrangeControls();
}

void TMyBaseControlForDTM::SetStateImageList(TMyImageList *Value)
{
    FStateImageList = Value;
    // The call is virtual: a bound row picks its icon anew from the new list.
    UpdateFromParameter();
}

void TMyBaseControlForDTM::SetParentBackground(bool Value)
{
    FParentBackground = Value;
    update();
}

void TMyBaseControlForDTM::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    FStateImage->setEnabled(Value);
    // Goes through the virtual method so that a derived row can keep its value control disabled
    // although the row is enabled.
    EnableValueObject(Value);
    FUnitLabel->setEnabled(Value);
    if (!FCaptionLabel->ForcedEnabledPropertyOn())
        FCaptionLabel->setEnabled(Value);
    // Comes last so that a handler finds the parts in their new state.
    DoEnabledChanged();
}

void TMyBaseControlForDTM::EnableValueObject(bool Value)
{
    if (FValueObj)
        FValueObj->setEnabled(Value);
}

void TMyBaseControlForDTM::DoEnabledChanged()
{
    if (FOnEnabledChanged)
        FOnEnabledChanged(this);
}

void TMyBaseControlForDTM::DoVisibleChanged()
{
    if (FOnVisibleChanged)
        FOnVisibleChanged(this);
}

void TMyBaseControlForDTM::setVisible(bool visible)
{
    // isHidden tells the row's own state, whatever its parent's is, so showing or hiding the
    // parent is not reported as a change of the row.
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (wasHidden != isHidden())
        DoVisibleChanged();
}

// ---- layout and paint -----------------------------------------------------------

QRect TMyBaseControlForDTM::AdjustClientRect() const
{
    // A border of 2 and two bevels of width 1 give an inset of 4, which leaves 172 x 14 of a 180 x
    // 22 row. bvSpace counts like a drawn bevel.
    int inset = FBorderWidth;
    for (TBevelCut bevel : {FBevelInner, FBevelOuter})
        if (bevel != bvNone)
            inset += FBevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TMyBaseControlForDTM::Invalidate()
{
    // update() only queues the paint, so the parts are in their new places when it runs.
    update();
    ArrangeControls();
}

// Reads FValueObj without a test; ArrangeControls makes sure it is there.
TDTMLayoutInput TMyBaseControlForDTM::LayoutInput() const
{
    TDTMLayoutInput in;
    in.Client = AdjustClientRect();
    in.OffsetX = FOffsetX;
    in.OffsetY = FOffsetY;
    in.Alignment = FAlignment;
    in.RightToLeft = layoutDirection() == Qt::RightToLeft;
    in.VerticalAlignment = FVerticalAlignment;
    in.Position = FCaptionLabel->Position();
    in.Caption = FCaptionLabel->size();
    in.Image = FStateImage->size();
    in.Value = FValueObj->size();
    in.Unit = FUnitLabel->size();
    in.CaptionSpace = FCaptionLabel->Space();
    in.ImageSpace = FStateImage->Space();
    in.UnitSpace = FUnitLabel->Space();
    // Outside blpFloat these two return the label's current place, which DTMArrange then does not
    // read.
    in.FloatLeft = FCaptionLabel->FloatLeft();
    in.FloatTop = FCaptionLabel->FloatTop();
    in.AlignTo = FCaptionLabel->AlignTo();
    // isHidden rather than isVisible: a unit in a row not yet on screen must still count as shown.
    in.UnitShown = !FUnitLabel->isHidden();
    in.ImagePoz = FStateImage->VerticalPoz();
    return in;
}

void TMyBaseControlForDTM::ArrangeControls()
{
    if (!FValueObj)
        return;
    const TDTMLayout layout = DTMArrange(LayoutInput());
    FCaptionLabel->move(layout.Caption);
    FStateImage->move(layout.Image);
    FUnitLabel->move(layout.Unit);
    FValueObj->move(layout.Value);
}

void TMyBaseControlForDTM::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Invalidate();
}

void TMyBaseControlForDTM::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // r shrinks from the outside in, by outer bevel, border and inner bevel, and ends as the
    // rectangle AdjustClientRect returns. The two must stay in step, or the parts would stand on
    // the frame.
    QRect r = rect();
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        if (cut != bvSpace)
            qDrawShadePanel(&p, r, palette(), cut == bvLowered, FBevelWidth);
        r.adjust(FBevelWidth, FBevelWidth, -FBevelWidth, -FBevelWidth);
    };
    bevel(FBevelOuter);
    // The border is filled before the inner bevel is drawn, because this fill covers the whole of
    // r and would paint over the bevel.
    if (FBorderWidth > 0 && !FParentBackground) {
        p.fillRect(r, palette().color(QPalette::Window));
    }
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    bevel(FBevelInner);
    if (!FParentBackground)
        p.fillRect(r, palette().color(QPalette::Window));
}

void TMyBaseControlForDTM::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The direction exchanges left and right caption alignment without changing any size, so no
    // resize event would bring the new layout.
    if (e->type() == QEvent::LayoutDirectionChange)
        Invalidate();
}

// ---- the bound row --------------------------------------------------------------

TMyBaseControlWithPHForDTM::TMyBaseControlWithPHForDTM(QWidget *parent)
    : TPHBoundControlT<TMyBaseControlForDTM, IParamHolderComponent>(parent)
{
    FBinding.OnRefresh = [this] { UpdateFromParameter(); };
    FBinding.OnSetEnabled = [this](bool value) { SetEnabled(value); };
}

void TMyBaseControlWithPHForDTM::UpdateFromParameter()
{
    // Declared before the unlock guard and therefore run after it: the row is arranged with the
    // event lock released, and on the early return too.
    const auto arrange = qScopeGuard([this] { Invalidate(); });
    TBaseParamItem *item = FBinding.Item();
    // Without an item the caption, icon and unit last shown stay, except that the unit is cleared
    // when the settings switch it off.
    if (!FBinding.Holder() || !item) {
        const TCompPHSettings *s = FBinding.Settings();
        if (s && s->DimUnitShowMode() == pdum_ShowUnitOff)
            UnitLabel()->SetText(QString());
        return;
    }
    FBinding.SetEventLocked(true);
    const auto unlock = qScopeGuard([this] { FBinding.SetEventLocked(false); });
    FBinding.ApplyStateRules(item, true);
    // SetCaption would ignore the text here, as it does nothing while UsedParamItemCaption is on.
    if (CaptionLabel()->UsedParamItemCaption())
        CaptionLabel()->SetCaptionText(item->Caption());
    // Before the icon, since the combo-box row chooses its icon by the lines and enabled state of
    // its box.
    UpdateValueObject();
    ShowStateIcon(StateIconType(item));
    UpdateUnitLabel(item);
}

TMyImageIndexType TMyBaseControlWithPHForDTM::StateIconType(const TBaseParamItem *Item) const
{
    return DTMStateIconType(Item->ValueValid(), Item->GetValueChanged(), Item->ValueInsecure());
}

void TMyBaseControlWithPHForDTM::ShowStateIcon(TMyImageIndexType Type)
{
    const TMyImageList *list = StateImageList();
    if (!list) {
        StateImage()->SetPicture(QPixmap());
        return;
    }
    // Stays null if the list has no icon for Type; the picture is then null as well and nothing is
    // painted.
    QIcon icon;
    list->GetIcon(Type, icon);
    StateImage()->SetPicture(icon.pixmap(StateImage()->size()));
}

// Needs settings to be present. pdum_ShowOnlyUnitOn leaves this label empty just as the off mode
// does, and an empty unit stays empty instead of turning into the dash.
void TMyBaseControlWithPHForDTM::UpdateUnitLabel(const TBaseParamItem *Item)
{
    QString unit;
    switch (CPHSettings()->DimUnitShowMode()) {
    case pdum_ShowUnitAuto:
        if (Item->ValueUnitVisible())
            unit = Item->ValueUnit();
        break;
    case pdum_ShowUnitOn:
        unit = Item->GetValueUnitForced();
        break;
    case pdum_ShowUnitOff:
    case pdum_ShowOnlyUnitOn:
        break;
    }
    // A unit that follows another parameter is not known until the device gave that one: the
    // default, or what an earlier opening read, would stand for the device's.
    if (const TParamItemDependenceSettingsIntf *d = Item->DependenceSettings(); d && !unit.isEmpty())
        if (const TBaseParamItem *source = d->UnitSourceItem(); source && source->NoDeviceValue())
            unit = QStringLiteral("-");
    UnitLabel()->SetText(unit);
}

// ---- hints ----------------------------------------------------------------------

bool TMyBaseControlWithPHForDTM::ValueFocused() const
{
    return ValueObject() && ValueObject()->hasFocus();
}

// The value-wrong report of the value control: the not-assigned hint while it
// has the focus; an accepted value takes the hint away.
bool TMyBaseControlWithPHForDTM::event(QEvent *e)
{
    if (e->type() == TPHValueWrongEvent::EventType()) {
        if (!static_cast<TPHValueWrongEvent *>(e)->Wrong())
            HideNotAssignedHint();
        else if (ValueFocused())
            ShowNotAssignedHint();
        return true;
    }
    return TPHBoundControlT<TMyBaseControlForDTM, IParamHolderComponent>::event(e);
}

bool TMyBaseControlWithPHForDTM::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ValueObject()) {
        // Only focus events may be cast to QFocusEvent, so other events get a neutral reason.
        const auto reason = e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut
                                ? static_cast<QFocusEvent *>(e)->reason()
                                : Qt::OtherFocusReason;
        // Focus that goes to another window or to a popup, such as a drop-down list, does not
        // count as leaving the value, and the hints stay.
        const bool away = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (e->type() == QEvent::FocusIn)
            ShowNotValidHint();
        else if (e->type() == QEvent::FocusOut && !away) {
            HideNotValidHint();
            HideNotAssignedHint();
        }
    }
    return TPHBoundControlT<TMyBaseControlForDTM, IParamHolderComponent>::eventFilter(watched, e);
}

void TMyBaseControlWithPHForDTM::enterEvent(QEnterEvent *e)
{
    TPHBoundControlT<TMyBaseControlForDTM, IParamHolderComponent>::enterEvent(e);
    // While the value has the focus, the focus events govern the hint; the mouse shows and hides
    // it only otherwise.
    if (!ValueFocused())
        ShowNotValidHint();
}

void TMyBaseControlWithPHForDTM::leaveEvent(QEvent *e)
{
    TPHBoundControlT<TMyBaseControlForDTM, IParamHolderComponent>::leaveEvent(e);
    if (!ValueFocused())
        HideNotValidHint();
}

// ---- the combo-box row ----------------------------------------------------------

TMyPHComboBoxForDTM::TMyPHComboBoxForDTM(QWidget *parent) : TMyPHForDTMT<TValueComboBox>(parent)
{
    // The base constructor has already made the box, so it can be reached here.
    ValueComboBox()->SetOnEnabledChanged([this](QObject *) { ComboEnabledChanged(); });
}

bool TMyPHComboBoxForDTM::ComboEmptyAndDisabled() const
{
    const TValueComboBox *combo = ValueComboBox();
    return combo->count() == 0 && !combo->isEnabled();
}

TMyImageIndexType TMyPHComboBoxForDTM::StateIconType(const TBaseParamItem *Item) const
{
    return ComboEmptyAndDisabled() ? tmi_Empty : TMyPHForDTMT<TValueComboBox>::StateIconType(Item);
}

void TMyPHComboBoxForDTM::EnableValueObject(bool Value)
{
    const TValueComboBox *combo = ValueComboBox();
    // With a value name list in use but no lines in it, SetEnabled(true) still leaves the box
    // disabled. Without an item the box simply follows the row.
    const bool empty = combo->UseValueNameList() && !combo->HasValueNameLines() && GetParameterItem();
    TMyPHForDTMT<TValueComboBox>::EnableValueObject(Value && !empty);
}

// The box may refresh after the row (both hear the item): the icon follows
// the box's state either way.
void TMyPHComboBoxForDTM::ComboEnabledChanged()
{
    if (!StateImageList())
        return;
    // The empty icon needs no item. A box that is not empty and disabled, in a row without an
    // item, keeps the icon it has.
    if (ComboEmptyAndDisabled())
        ShowStateIcon(tmi_Empty);
    else if (const TBaseParamItem *item = GetParameterItem())
        ShowStateIcon(StateIconType(item));
}
