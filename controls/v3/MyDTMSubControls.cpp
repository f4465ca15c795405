/*
 * Implements the labels, the state image and the icon list that a parameter row is built from.
 * Setters store a value, resize the part where needed and end in SettingsChanged, which calls the
 * one handler the owner has set, so that the owner can arrange its parts again. Pictures take
 * another path: SetPicture only repaints, because the widget keeps its size. The icon list maps a
 * state to an index and the index to an icon.
 */
#include "MyDTMSubControls.h"

#include <QPainter>

// The icons are linked in from a static library: their registration must be
// pulled in before the first use.
static void InitStateIconResources()
{
    // The static initializer runs once, however many lists are made. The function stands outside
    // the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(controls);
        return true;
    }();
    (void)done;
}

namespace {

constexpr int CaptionLabelDefaultWidth = 80;
constexpr int StateImageSize = 18;

} // namespace

// ---- bound label ----------------------------------------------------------------

TMyBoundLabelCustom::TMyBoundLabelCustom(QWidget *parent) : TMyBaseLabel(parent)
{
    setObjectName(QStringLiteral("SubLabel"));
    // Uses setText directly, so the label keeps its size and reports nothing.
    if (parent)
        setText(parent->objectName());
}

void TMyBoundLabelCustom::SetWidth(int Value)
{
    // On an auto-sizing label this width lasts only until the next AdjustSize.
    resize(Value, height());
    SettingsChanged();
}

void TMyBoundLabelCustom::SetHeight(int Value)
{
    resize(width(), Value);
    SettingsChanged();
}

void TMyBoundLabelCustom::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustSize();
}

void TMyBoundLabelCustom::SetText(const QString &Value)
{
    // A refresh that brings the same text ends here and costs the owner no new layout.
    if (text() == Value)
        return;
    setText(Value);
    AdjustSize();
}

void TMyBoundLabelCustom::FontChanged()
{
    // The size hint depends on the font, so the label is measured again after the base has handled
    // the change.
    TMyBaseLabel::FontChanged();
    AdjustSize();
}

void TMyBoundLabelCustom::AdjustSize()
{
    if (FAutoSize)
        resize(sizeHint());
    SettingsChanged();
}

void TMyBoundLabelCustom::SettingsChanged()
{
    // No handler is set yet while the constructors run, and TUnitLabel's already gets here through
    // SetAutoSize.
    if (FOnSettingsChanged)
        FOnSettingsChanged(this);
}

// ---- caption label --------------------------------------------------------------

TCaptionLabel::TCaptionLabel(QWidget *parent) : TMyBoundLabelCustom(parent)
{
    // Only the height comes from the text. The fixed width lets the values of rows below each
    // other line up whatever their captions say.
    resize(CaptionLabelDefaultWidth, sizeHint().height());
}

void TCaptionLabel::SetCaption(const QString &Value)
{
    if (!FUsedParamItemCaption)
        SetText(Value);
}

void TCaptionLabel::SetFloatLeft(int Value)
{
    if (FPosition != blpFloat || Value == FloatLeft())
        return;
    FFloatLeft = Value;
    // The owner's layout follows at once and adds its offsets: in a row with OffsetX 3 and no
    // insets, a value of 50 ends at x 53.
    move(Value, y());
    SettingsChanged();
}

void TCaptionLabel::SetFloatTop(int Value)
{
    if (FPosition != blpFloat || Value == FloatTop())
        return;
    FFloatTop = Value;
    move(x(), Value);
    SettingsChanged();
}

void TCaptionLabel::SetForcedEnabledPropertyOn(bool Value)
{
    Store(FForcedEnabledPropertyOn, Value);
    // Switching the property off leaves the label as it is until the row hands down its next
    // enabled state.
    ApplyForcedEnabled();
}

void TCaptionLabel::SetForcedEnabledState(bool Value)
{
    Store(FForcedEnabledState, Value);
    ApplyForcedEnabled();
}

void TCaptionLabel::ApplyForcedEnabled()
{
    if (FForcedEnabledPropertyOn)
        setEnabled(FForcedEnabledState);
}

// Takes over settings, text and font, but neither the label's size nor its auto-sizing.
void TCaptionLabel::Assign(const TCaptionLabel *Source)
{
    if (!Source || Source == this)
        return;
    SetSpace(Source->Space());
    // The float place is taken over in float position only (as its setters do).
    SetPosition(Source->Position());
    SetFloatTop(Source->FloatTop());
    SetFloatLeft(Source->FloatLeft());
    SetAlignTo(Source->AlignTo());
    SetUsedParamItemCaption(Source->UsedParamItemCaption());
    SetForcedEnabledPropertyOn(Source->ForcedEnabledPropertyOn());
    SetForcedEnabledState(Source->ForcedEnabledState());
    // SetCaption would drop the text if UsedParamItemCaption has just been taken over as on.
    SetText(Source->text());
    setFont(Source->font());
}

// ---- unit label -----------------------------------------------------------------

TUnitLabel::TUnitLabel(QWidget *parent) : TMyBoundLabelCustom(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // Comes after the bold font so that the first size already fits bold text.
    SetAutoSize(true);
}

void TUnitLabel::SetSpace(int Value)
{
    if (FSpace == Value)
        return;
    FSpace = Value;
    SettingsChanged();
}

// ---- images ---------------------------------------------------------------------

TMyCustomImage::TMyCustomImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageIcon"));
    resize(StateImageSize, StateImageSize);
}

void TMyCustomImage::SetPicture(const QPixmap &Value)
{
    FPicture = Value;
    update();
}

void TMyCustomImage::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    // A pixmap of 36 x 36 pixels with a device pixel ratio of 2 is drawn 18 x 18. It goes to the
    // top left corner and is not stretched to the widget.
    const QSize size = FPicture.deviceIndependentSize().toSize();
    p.drawPixmap(QRect(QPoint(0, 0), size), FPicture);
}

void TMyStateImage::SetSpace(int Value)
{
    if (FSpace == Value)
        return;
    FSpace = Value;
    SettingsChanged();
}

void TMyStateImage::SetVerticalPoz(TStateImageVertPoz Value)
{
    if (FVerticalPoz == Value)
        return;
    FVerticalPoz = Value;
    SettingsChanged();
}

void TMyStateImage::SettingsChanged()
{
    if (FOnSettingsChanged)
        FOnSettingsChanged(this);
}

// ---- image list -----------------------------------------------------------------

TMyImageList *TMyImageList::CreateStateImageList(QObject *parent)
{
    InitStateIconResources();
    auto *list = new TMyImageList(parent);
    // The order must match the default indexes in the class: StateChanged is added fourth and so
    // gets index 3.
    for (const char *name : {"StateEmpty", "StateValid", "StateNotValid", "StateChanged", "StateInsecure"})
        list->Add(QIcon(QStringLiteral(":/controls/%1.svg").arg(QLatin1String(name))));
    return list;
}

int TMyImageList::Add(const QIcon &Icon)
{
    FIcons.append(Icon);
    return int(FIcons.size()) - 1;
}

QIcon TMyImageList::Icon(int Index) const
{
    // A configured index outside the list, such as -1, thus shows no icon.
    return Index >= 0 && Index < FIcons.size() ? FIcons.at(Index) : QIcon();
}

void TMyImageList::GetIcon(TMyImageIndexType Type, QIcon &Icon) const
{
    switch (Type) {
    case tmi_Empty:
        // this-> is needed because the parameter Icon hides the method of that name.
        Icon = this->Icon(FEmptyImageIndex);
        break;
    case tmi_Valid:
        Icon = this->Icon(FValidImageIndex);
        break;
    case tmi_NotValid:
        Icon = this->Icon(FNotValidImageIndex);
        break;
    case tmi_Changed:
        Icon = this->Icon(FChangedImageIndex);
        break;
    case tmi_Insecure:
        Icon = this->Icon(FInsecureImageIndex);
        break;
    }
}
