/*
 * Builds the side panel's controls and keeps them in step with one threshold item and six info
 * parameters, through link objects that report changes and destruction. A user edit of an item
 * field runs one handler, which collects all the item controls, writes them through
 * WriteThresholdItemEdits and asks the storage to recompute the threshold maps. Changes in the
 * other direction arrive through the item link and refill the fields, with FUpdateInProgress
 * keeping that refill from being written back. The parameter edits work differently: they reach
 * the parameters only when ApplyToParamItemsTo is called, and FInfoParamUpdateInProgress holds
 * back their refill meanwhile.
 */
#include "ThresholdSettingsItemEditFrame.h"

#include "MySpinEdit.h"
#include "WithinUpdate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Threshold items of this group are mask items: only they have widths.
constexpr int32_t ThsEditMaskGroupID = 2;

// The info parameter numbers P35 and its two auxiliary values.
constexpr int32_t ThsEditP35 = 35;
// The interface offset edit is filled from this parameter, not from P35 itself.
constexpr int32_t ThsEditP35Aux1 = 4000;
// The divisor that turns the interface offset into the P35 count.
constexpr int32_t ThsEditP35Aux2 = 4001;

// Brings an edit's number into the 16-bit range of the item's integer fields: 12.9 gives 12, -3
// gives 0 and 70000 gives 65535.
uint16_t ThsEditWord(double aValue)
{
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // ends as 0.
    if (!(aValue > 0))
        return 0;
    // The cap has to come before the cast, since converting a double beyond the target's range is
    // undefined behaviour.
    return uint16_t(std::min(std::trunc(aValue), 65535.0));
}

// Shows aValue unless the edit already stands for it, so a refill after the user's own
// edit leaves the text being typed alone.
void ThsEditShow(TMySpinEdit *aSpin, double aValue)
{
    // The comparison is exact, so a value the item has dropped or altered differs from the edit
    // and is shown again.
    if (aSpin->Value() != aValue)
        aSpin->SetValue(aValue);
}

// Gives the button an object name only; its text and click handler are left to the hosting window.
QPushButton *ThsEditButton(QWidget *aParent, const char *aName)
{
    auto *button = new QPushButton(aParent);
    button->setObjectName(QString::fromLatin1(aName));
    return button;
}

} // namespace

// The step counts only for floating edits; an integer edit keeps the control's own increment. With
// aMax 0 no maximum is set here, so callers that want just a step pass 0 before it.
TMySpinEdit *NewThresholdValueSpinEdit(QWidget *aParent, const char *aName, bool aFloat, double aMax, double aStep)
{
    auto *spin = new TMySpinEdit(aParent);
    spin->setObjectName(QString::fromLatin1(aName));
    if (aFloat) {
        spin->SetValueType(vtFloat);
        spin->SetDecimal(3);
        spin->SetIncrement(aStep);
    }
    if (aMax > 0)
        spin->SetMaxValue(aMax);
    spin->setMinimumWidth(90);
    return spin;
}

// Shared write path of the item editors. The values are taken as given apart from the three
// integer ones, which pass through ThsEditWord first.
bool WriteThresholdItemEdits(TThresholdSettingsItem *Item, const TThresholdItemEditValues &Values,
                             const QString *CaptionName)
{
    if (!Item)
        return false;
    // Grouping the setters lets the frame's end-of-update handler refill the fields from an item
    // that already holds the complete set, not a mix of old and new values.
    WithinUpdate(*Item, [&] {
        Item->SetEnabled(Values.Enabled);
        Item->SetLocked(Values.Locked);
        // A null pointer leaves the item's name as it is. The frame passes none, because it shows
        // the name in a label that cannot be edited.
        if (CaptionName)
            Item->SetCaptionName(*CaptionName);
        Item->SetDistCoarse(ThsEditWord(Values.DistCoarse));
        Item->SetADCValue(ThsEditWord(Values.ADCValue));
        Item->SetWidthCoarse(ThsEditWord(Values.WidthCoarse));
        Item->SetDistValue(Values.DistValue);
        Item->SetAmplValue(Values.AmplValue);
        Item->SetDistWidthValue(Values.DistWidthValue);
        // Set on each write, without comparing the new values with the old ones.
        Item->SetModified(true);
    });
    return true;
}

// Example: an offset of 120 with divisor 50 is 2.4 and gives 2; 125 is 2.5 and also gives 2, while
// 175 is 3.5 and gives 4.
bool InterfaceOffsetToP35(double aInterfaceOffset, double aDivisor, double &aP35)
{
    // Tested before aP35 is assigned, so the caller's variable keeps its value on failure.
    if (aDivisor == 0 || !std::isfinite(aDivisor))
        return false;
    // nearbyint follows the current rounding mode; halves go to the even neighbour under the
    // default one.
    aP35 = std::nearbyint(aInterfaceOffset / aDivisor);
    return true;
}

// The controls must exist before the handlers are set and the first refresh runs, because both
// FillFields and RefreshParamEdits use them without null checks. Each link is a Qt child of the
// frame and is reused for successive items or parameters.
TThresholdSettingsItemEditFrame::TThresholdSettingsItemEditFrame(QWidget *Parent)
    : QWidget(Parent), FItemLink(new TThresholdSettingsItemEventLink(this))
{
    CreateControls();
    FItemLink->SetOnChanged([this](QObject *) { FillFields(); });
    FItemLink->SetOnEndUpdate([this](QObject *) { FillFields(); });
    FItemLink->SetOnBeforeDestroy([this](QObject *) { ItemGone(); });
    for (int i = 0; i < ipCount; ++i) {
        auto *link = new TEchomapInfoParamItemEventLink(this);
        link->SetOnChanged([this](QObject *) { RefreshParamEdits(); });
        link->SetOnValueChanged([this](QObject *) { RefreshParamEdits(); });
        // The index is captured by value, so each link keeps its own slot number after the loop
        // has moved on.
        link->SetOnBeforeDestroy([this, i](QObject *) { ParamGone(i); });
        FParams[i].Link = link;
    }
    // Brings up the empty state: no item, so only the top panel shows and the item fields are
    // disabled, and no parameters, so the offset edits are disabled too.
    ShowPanels();
    FillFields();
    RefreshParamEdits();
}

// Both setters refresh the controls, which works here because Qt deletes the child widgets and
// links only after this body has finished.
TThresholdSettingsItemEditFrame::~TThresholdSettingsItemEditFrame()
{
    SetThresholdSettingsItem(nullptr);
    SetEchoInfoStorageHolder(nullptr);
}

// ---------------------------------------------------------------- layout
void TThresholdSettingsItemEditFrame::CreateControls()
{
    // TallestStateHeight reads its margins and spacing back from this layout, so changes here
    // carry over to it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(TopTopPanel = CreateTopTopPanel());
    layout->addWidget(TopPanel1 = CreateTopPanel1());
    layout->addWidget(TopPanel2 = CreateTopPanel2());
    layout->addWidget(TopPanel3 = CreateTopPanel3());
    layout->addStretch(1);
    // Connected after the panels are built, as the pointers in this list are set by the
    // CreateTopPanel calls. All six edits share one handler because each edit writes the whole set
    // of fields.
    for (TMySpinEdit *spin : {DistanceSPE, ADCValueSPE, DistWidthSPE, DistCoarseValueSPE, AmplitudeSPE, WithCoarseValueSPE})
        spin->SetOnChange([this](QObject *) { DistCoarseValueSPEChange(); });
    // toggled is also emitted when code changes the check mark, as FillFields does; the handler
    // relies on FUpdateInProgress to ignore that.
    connect(EnabledCheckBox, &QCheckBox::toggled, this, [this] { EnabledCheckBoxClick(); });
    connect(LockedOnCheckBox, &QCheckBox::toggled, this, [this] { LockedOnCheckBoxClick(); });
}

// Builds the panel shown while no item is set, with the message, a row of buttons and the device
// parameter edits.
QWidget *TThresholdSettingsItemEditFrame::CreateTopTopPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopTopPanel"));
    ThresholdPontNotSelectedLabel = new QLabel(
        tr("The threshold point to be edited is not selected! Please select the threshold point you want to edit."),
        panel);
    QFont bold = ThresholdPontNotSelectedLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    ThresholdPontNotSelectedLabel->setFont(bold);
    ThresholdPontNotSelectedLabel->setAlignment(Qt::AlignCenter);
    // Wrapping makes the panel's height depend on its width, which is why TallestStateHeight asks
    // for a height at a given width.
    ThresholdPontNotSelectedLabel->setWordWrap(true);
    ReadThSettingFromDevGomb2 = ThsEditButton(panel, "ReadThSettingFromDevGomb2");
    AddNewThMPointGomb2 = ThsEditButton(panel, "AddNewThMPointGomb2");
    ResetThresholdGomb2 = ThsEditButton(panel, "ResetThresholdGomb2");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ReadThSettingFromDevGomb2, AddNewThMPointGomb2, ResetThresholdGomb2})
        buttons->addWidget(b);

    MainTHOffsetValueCaptionLabel = new QLabel(tr("Threshold offset:"), panel);
    MainTHOffsetValueCaptionLabel->setToolTip(tr("Threshold offset (P34)"));
    MainTHOffsetValueSPE = NewThresholdValueSpinEdit(panel, "MainTHOffsetValueSPE", false);
    MaxDistP04CaptionLabel = new QLabel(tr("Max. Dist. (P04):"), panel);
    MaxDistP04CaptionLabel->setToolTip(tr("Max. measuring distance (P04)"));
    DevP04ParamValueSPE = NewThresholdValueSpinEdit(panel, "DevP04ParamValueSPE", true);
    MinDistP05CaptionLabel = new QLabel(tr("Min. Dist. (P05):"), panel);
    MinDistP05CaptionLabel->setToolTip(tr("Min. measuring distance, Close-end blocking (P05)"));
    DevP05ParamValueSPE = NewThresholdValueSpinEdit(panel, "DevP05ParamValueSPE", true);
    MainTHOffsetValueApplyGomb = ThsEditButton(panel, "MainTHOffsetValueApplyGomb");
    InterfaceOffsetValueCaptionLabel = new QLabel(tr("Intferface offset:"), panel);
    InterfaceOffsetValueCaptionLabel->setToolTip(tr("Interface Threshold offset (P35)"));
    IntfMainTHOffsetValueSPE = NewThresholdValueSpinEdit(panel, "IntfMainTHOffsetValueSPE", false);
    // An explicit hide makes isHidden() tell the edit's own state even while the panel around it
    // is invisible. RefreshParamEdits depends on that for the caption.
    IntfMainTHOffsetValueSPE->hide();
    // The family window shows the edit when its device has an interface threshold.
    IntfMainTHOffsetValueSPE->installEventFilter(this);

    auto *grid = new QGridLayout;
    grid->addWidget(MainTHOffsetValueCaptionLabel, 0, 0);
    grid->addWidget(MainTHOffsetValueSPE, 0, 1);
    grid->addWidget(MaxDistP04CaptionLabel, 1, 0);
    grid->addWidget(DevP04ParamValueSPE, 1, 1);
    grid->addWidget(MinDistP05CaptionLabel, 2, 0);
    grid->addWidget(DevP05ParamValueSPE, 2, 1);
    grid->addWidget(MainTHOffsetValueApplyGomb, 2, 2);
    grid->addWidget(InterfaceOffsetValueCaptionLabel, 3, 0);
    grid->addWidget(IntfMainTHOffsetValueSPE, 3, 1);
    grid->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ThresholdPontNotSelectedLabel);
    layout->addLayout(buttons);
    layout->addLayout(grid);
    return panel;
}

QWidget *TThresholdSettingsItemEditFrame::CreateTopPanel1()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPanel1"));
    EnabledCheckBox = new QCheckBox(tr("Enabled"), panel);
    LockedOnCheckBox = new QCheckBox(tr("Locked"), panel);
    LockedOnCheckBox->setToolTip(tr("The specified item cannot be moved in any direction when it is locked."));
    SelectedThresholdItemNameCaptionLabel = new QLabel(tr("Selected threshold item:"), panel);
    SelectedThresholdItemNameValueLabel = new QLabel(QStringLiteral("-"), panel);
    QFont bold = SelectedThresholdItemNameValueLabel->font();
    bold.setBold(true);
    SelectedThresholdItemNameValueLabel->setFont(bold);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(EnabledCheckBox);
    layout->addWidget(LockedOnCheckBox);
    layout->addSpacing(12);
    layout->addWidget(SelectedThresholdItemNameCaptionLabel);
    layout->addWidget(SelectedThresholdItemNameValueLabel, 1);
    return panel;
}

// Builds the position, ADC value and width rows with the action buttons. It is visible whenever an
// item is set.
QWidget *TThresholdSettingsItemEditFrame::CreateTopPanel2()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPanel2"));
    DistanceCaptionLabel = new QLabel(tr("Distance:"), panel);
    DistanceSPE = NewThresholdValueSpinEdit(panel, "DistanceSPE", true, 0, 0.1);
    ADCValueCaptionLabel = new QLabel(tr("ADC value:"), panel);
    // This limit is tighter than the 65535 at which ThsEditWord would cap the value.
    ADCValueSPE = NewThresholdValueSpinEdit(panel, "ADCValueSPE", false, 4095);
    DistWidthCaptionLabel = new QLabel(tr("Width:"), panel);
    DistWidthSPE = NewThresholdValueSpinEdit(panel, "DistWidthSPE", true, 0, 0.01);
    ApplyAndSendToGomb = ThsEditButton(panel, "ApplyAndSendToGomb");
    ReadThSettingFromDevGomb = ThsEditButton(panel, "ReadThSettingFromDevGomb");
    ResetThresholdGomb = ThsEditButton(panel, "ResetThresholdGomb");
    AddNewThMPointGomb = ThsEditButton(panel, "AddNewThMPointGomb");
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->addWidget(DistanceCaptionLabel, 0, 0);
    grid->addWidget(DistanceSPE, 0, 1);
    grid->addWidget(ADCValueCaptionLabel, 1, 0);
    grid->addWidget(ADCValueSPE, 1, 1);
    grid->addWidget(DistWidthCaptionLabel, 2, 0);
    grid->addWidget(DistWidthSPE, 2, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ApplyAndSendToGomb, ReadThSettingFromDevGomb, ResetThresholdGomb, AddNewThMPointGomb})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return panel;
}

// Builds the rows that show only with EditAllFieldsEnabled. The maximum of both coarse edits
// matches the cap in ThsEditWord, so a number within it is not cut on writing.
QWidget *TThresholdSettingsItemEditFrame::CreateTopPanel3()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPanel3"));
    DistCoarseCaptionLabel = new QLabel(tr("Dist coarse:"), panel);
    DistCoarseValueSPE = NewThresholdValueSpinEdit(panel, "DistCoarseValueSPE", false, 65535);
    AmplitudeCaptionLabel = new QLabel(tr("Amplitude:"), panel);
    AmplitudeSPE = NewThresholdValueSpinEdit(panel, "AmplitudeSPE", true);
    WidthCoarseValueCaptionLabel = new QLabel(tr("Width coarse:"), panel);
    WithCoarseValueSPE = NewThresholdValueSpinEdit(panel, "WithCoarseValueSPE", false, 65535);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->addWidget(DistCoarseCaptionLabel, 0, 0);
    grid->addWidget(DistCoarseValueSPE, 0, 1);
    grid->addWidget(AmplitudeCaptionLabel, 1, 0);
    grid->addWidget(AmplitudeSPE, 1, 1);
    grid->addWidget(WidthCoarseValueCaptionLabel, 2, 0);
    grid->addWidget(WithCoarseValueSPE, 2, 1);
    grid->setColumnStretch(2, 1);
    return panel;
}

// The top panel and the item panels exclude each other. Callers change the item or the flag first,
// as only the stored state is read here.
void TThresholdSettingsItemEditFrame::ShowPanels()
{
    const bool item = FThresholdSettingsItem != nullptr;
    TopTopPanel->setVisible(!item);
    TopPanel1->setVisible(item);
    TopPanel2->setVisible(item);
    TopPanel3->setVisible(item && FEditAllFieldsEnabled);
    // Tells the surrounding layout that the frame's size needs may have changed.
    updateGeometry();
}

// Example with margins and spacing of 2: for panel heights of 120 (top), 30 and 150, the item
// state needs 30 + 2 + 150 = 182 and the result is 2 + 182 + 2 = 186. A third panel of 90 raises
// the item state to 274 and the result to 278.
int TThresholdSettingsItemEditFrame::TallestStateHeight(int Width) const
{
    const QMargins m = layout()->contentsMargins();
    const int inner = Width - m.left() - m.right();
    const int spacing = layout()->spacing();
    // A hidden panel still measures its rows; its layout is asked directly, as a hidden
    // widget's own size hint is empty. A panel never shown yet is polished first, so that
    // its rows measure as they will show.
    auto height = [inner](const QWidget *panel) {
        panel->ensurePolished();
        const QLayout *rows = panel->layout();
        return rows->hasHeightForWidth() ? rows->totalHeightForWidth(inner) : rows->totalSizeHint().height();
    };
    int itemState = height(TopPanel1) + spacing + height(TopPanel2);
    if (FEditAllFieldsEnabled)
        itemState += spacing + height(TopPanel3);
    // The two states never show together, so the larger one counts and not their sum.
    return m.top() + std::max(height(TopTopPanel), itemState) + m.bottom();
}

// Reacts to the edit being shown or hidden relative to its parent, which also happens while the
// panel itself is invisible. The event is only observed and goes on to the edit.
bool TThresholdSettingsItemEditFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == IntfMainTHOffsetValueSPE &&
        (Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent))
        InterfaceOffsetValueCaptionLabel->setVisible(Event->type() == QEvent::ShowToParent);
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- item
void TThresholdSettingsItemEditFrame::SetThresholdSettingsItem(TThresholdSettingsItem *Value)
{
    if (FThresholdSettingsItem != Value) {
        if (TThresholdSettingsItem *old = FThresholdSettingsItem) {
            // Cleared and unlinked before the old item is unselected, so that this last change
            // does not come back through the link and refill the fields from an item being left.
            FThresholdSettingsItem = nullptr;
            old->UnRegisterLink(FItemLink);
            old->SetSelected(false);
        }
        FThresholdSettingsItem = Value;
        if (Value) {
            Value->RegisterLink(FItemLink);
            Value->SetSelected(true);
        }
    }
    // Runs for an unchanged item as well, so setting the same item again refreshes the display.
    ShowPanels();
    FillFields();
}

// The item goes (a new set replaced it): forget it without touching it.
void TThresholdSettingsItemEditFrame::ItemGone()
{
    FThresholdSettingsItem = nullptr;
    ShowPanels();
    FillFields();
}

// Changes visibility only. The third panel's edits are filled and written along with the others
// even while hidden.
void TThresholdSettingsItemEditFrame::SetEditAllFieldsEnabled(bool Value)
{
    FEditAllFieldsEnabled = Value;
    ShowPanels();
}

// Copies the item into the controls and decides which of them can be edited. Without an item the
// value edits keep their last numbers but are disabled.
void TThresholdSettingsItemEditFrame::FillFields()
{
    // The previous state is put back at the end instead of plain false, so a fill nested in
    // another one does not lift the outer guard early.
    const bool old = std::exchange(FUpdateInProgress, true);
    TThresholdSettingsItem *item = FThresholdSettingsItem;
    if (item) {
        EnabledCheckBox->setEnabled(true);
        EnabledCheckBox->setChecked(item->Enabled());
        LockedOnCheckBox->setChecked(item->Locked());
        SelectedThresholdItemNameValueLabel->setText(item->CaptionName().isEmpty() ? QStringLiteral("-")
                                                                                    : item->CaptionName());
        ThsEditShow(DistCoarseValueSPE, item->DistCoarse());
        ThsEditShow(ADCValueSPE, item->ADCValue());
        ThsEditShow(WithCoarseValueSPE, item->WidthCoarse());
        ThsEditShow(DistanceSPE, item->DistValue());
        ThsEditShow(AmplitudeSPE, item->AmplValue());
        ThsEditShow(DistWidthSPE, item->DistWidthValue());
        // For an item of any other group the width captions are disabled, and the two width edits
        // follow their captions below.
        const bool mask = item->ThGroupID() == ThsEditMaskGroupID;
        WidthCoarseValueCaptionLabel->setEnabled(mask);
        DistWidthCaptionLabel->setEnabled(mask);
    } else {
        SelectedThresholdItemNameValueLabel->setText(QStringLiteral("-"));
        EnabledCheckBox->setEnabled(false);
        WidthCoarseValueCaptionLabel->setEnabled(false);
        DistWidthCaptionLabel->setEnabled(false);
    }
    const bool enabled = EnabledCheckBox->isEnabled();
    LockedOnCheckBox->setEnabled(enabled);
    for (TMySpinEdit *spin : {DistCoarseValueSPE, ADCValueSPE, WithCoarseValueSPE, DistanceSPE, AmplitudeSPE, DistWidthSPE})
        spin->setEnabled(enabled);
    // Must come after the loop, which has just enabled all six edits; these two lines then take
    // the widths back for items that are not masks.
    WithCoarseValueSPE->setEnabled(WidthCoarseValueCaptionLabel->isEnabled());
    DistWidthSPE->setEnabled(DistWidthCaptionLabel->isEnabled());
    FUpdateInProgress = old;
}

// Reads all eight controls, not just the one that changed, so they must already mirror the item.
// FillFields sees to that whenever the item is set or reports a change.
void TThresholdSettingsItemEditFrame::DistCoarseValueSPEChange()
{
    if (FUpdateInProgress)
        return;
    TThresholdItemEditValues v;
    v.Enabled = EnabledCheckBox->isChecked();
    v.Locked = LockedOnCheckBox->isChecked();
    v.DistCoarse = DistCoarseValueSPE->Value();
    v.ADCValue = ADCValueSPE->Value();
    v.WidthCoarse = WithCoarseValueSPE->Value();
    v.DistValue = DistanceSPE->Value();
    v.AmplValue = AmplitudeSPE->Value();
    v.DistWidthValue = DistWidthSPE->Value();
    // The item is written first and even without a storage; the recomputation needs both a
    // successful write and a storage.
    if (WriteThresholdItemEdits(FThresholdSettingsItem, v) && FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->StartReCalcThresholdMaps();
}

// ---------------------------------------------------------------- info parameters
void TThresholdSettingsItemEditFrame::DropParams()
{
    // A parameter already freed has become null in its QPointer and is skipped. The links
    // themselves stay for the next storage.
    for (TWatchedParam &p : FParams) {
        if (p.Item)
            p.Item->UnRegisterLink(p.Link);
        p.Item = nullptr;
    }
}

void TThresholdSettingsItemEditFrame::SetEchoInfoStorageHolder(TEchoInfoStorageHolder *Value)
{
    if (FEchoInfoStorageHolder != Value) {
        // The links must leave the old parameters before the slots are overwritten, since the
        // slots are the only record of where each link is registered.
        DropParams();
        FEchoInfoStorageHolder = Value;
        // Without a storage or a parameter list the six slots stay null, which the refresh below
        // treats as absent parameters.
        if (TEchoMapInfoParamItems *params = Value ? Value->EchoInfoParameters() : nullptr) {
            FParams[ipP04].Item = params->GetItem(0);
            FParams[ipP05].Item = params->GetItem(1);
            FParams[ipP34].Item = params->GetItem(5);
            FParams[ipP35].Item = params->FindItemByParamNumberID(ThsEditP35);
            FParams[ipP35Aux1].Item = params->FindItemByParamNumberID(ThsEditP35Aux1);
            FParams[ipP35Aux2].Item = params->FindItemByParamNumberID(ThsEditP35Aux2);
            // Registered only after all six slots are filled; a parameter that was not found is
            // simply not watched.
            for (TWatchedParam &p : FParams)
                if (p.Item)
                    p.Item->RegisterLink(p.Link);
        }
    }
    RefreshParamEdits();
}

// Which is the slot index bound to the link in the constructor. The slot is emptied first so that
// the refresh no longer reads the parameter being destroyed.
void TThresholdSettingsItemEditFrame::ParamGone(int Which)
{
    FParams[Which].Item = nullptr;
    RefreshParamEdits();
}

// Called on each parameter change. The enabled states are always renewed, the values only while
// ApplyToParamItemsTo is not writing.
void TThresholdSettingsItemEditFrame::RefreshParamEdits()
{
    SetMainThresholdOffsetEditEnabled(FMainThresholdOffsetEditEnabled);
    // Without this stop, writing P04 would refill the P05 edit from the old parameter before
    // ApplyToParamItemsTo had read it, and the user's number would be lost.
    if (FInfoParamUpdateInProgress)
        return;
    if (TEchoMapInfoParamItem *p = InfoParam(ipP04))
        DevP04ParamValueSPE->SetValue(p->GetValueInFloat());
    if (TEchoMapInfoParamItem *p = InfoParam(ipP05))
        DevP05ParamValueSPE->SetValue(p->GetValueInFloat());
    if (TEchoMapInfoParamItem *p = InfoParam(ipP34))
        MainTHOffsetValueSPE->SetValue(p->GetValueInFloat());
    // P35 must exist for the edit to be filled, though the number shown comes from the first
    // auxiliary parameter. An absent parameter leaves its edit unchanged.
    if (InfoParam(ipP35) && InfoParam(ipP35Aux1))
        IntfMainTHOffsetValueSPE->SetValue(InfoParam(ipP35Aux1)->GetValueInFloat());
    InterfaceOffsetValueCaptionLabel->setVisible(!IntfMainTHOffsetValueSPE->isHidden());
}

// P04 and P05 can be edited only when P34 can. The flag is stored so that RefreshParamEdits can
// apply it again when parameters appear, change or go.
void TThresholdSettingsItemEditFrame::SetMainThresholdOffsetEditEnabled(bool Value)
{
    FMainThresholdOffsetEditEnabled = Value;
    const bool offset = Value && PresentAndUsed(InfoParam(ipP34));
    const bool p04 = offset && PresentAndUsed(InfoParam(ipP04));
    const bool p05 = offset && PresentAndUsed(InfoParam(ipP05));
    MainTHOffsetValueSPE->setEnabled(offset);
    DevP04ParamValueSPE->setEnabled(p04);
    DevP05ParamValueSPE->setEnabled(p05);
    // As p04 and p05 both require offset, the button is enabled exactly when the P34 edit is.
    MainTHOffsetValueApplyGomb->setEnabled(Value && (offset || p04 || p05));
    ShowPanels();
}

// The value goes in before GetValueChanged is asked, so that the answer takes the new value into
// account.
void TThresholdSettingsItemEditFrame::WriteParam(TEchoMapInfoParamItem *aParam, double aValue, bool aAllItem)
{
    aParam->SetValue(aValue);
    aParam->SetSelectedToDownload(aAllItem ? true : aParam->GetValueChanged());
}

// Takes the edits as they stand, whether or not they are enabled; what decides is that the
// parameter is present and used.
bool TThresholdSettingsItemEditFrame::ApplyToParamItemsTo(bool aAllItem)
{
    // Each SetValue below can call back into RefreshParamEdits through the links, so the refill is
    // held off until all edits have been read.
    const bool old = std::exchange(FInfoParamUpdateInProgress, true);
    bool written = false;
    const std::pair<TInfoParam, TMySpinEdit *> plain[] = {
        {ipP04, DevP04ParamValueSPE}, {ipP05, DevP05ParamValueSPE}, {ipP34, MainTHOffsetValueSPE}};
    for (const auto &[which, spin] : plain) {
        TEchoMapInfoParamItem *p = InfoParam(which);
        if (PresentAndUsed(p)) {
            WriteParam(p, spin->Value(), aAllItem);
            written = true;
        }
    }
    TEchoMapInfoParamItem *p35 = InfoParam(ipP35);
    // The two auxiliary parameters only have to be present; the used flag is checked for P35
    // alone.
    if (PresentAndUsed(p35) && InfoParam(ipP35Aux1) && InfoParam(ipP35Aux2)) {
        double value = 0;
        // The edit holds the offset itself while P35 takes the divided count, so it cannot go
        // through WriteParam with the plain parameters above.
        if (InterfaceOffsetToP35(IntfMainTHOffsetValueSPE->Value(), InfoParam(ipP35Aux2)->GetValueInFloat(), value))
            p35->SetValue(value);
        p35->SetSelectedToDownload(aAllItem ? true : p35->GetValueChanged());
        written = true;
    }
    FInfoParamUpdateInProgress = old;
    return written;
}
