/*
 * Keeps the state of a device's measurement window and draws it. The base class holds the
 * connection, the box flags and the error mode; its setters store a value first and then call a
 * refresh hook, which the graphic class turns into labels, colours and check marks. The graphic
 * class builds its controls in its constructor, and AfterConstruction must run after that, as its
 * refreshes need them. Device data is read from the owner engine, while the status window is
 * switched through a separate handle that may disappear earlier than this window.
 */
#include "GenericMeasWForm.h"

#include "ShownValue.h"
#include "ChartColors.h"
#include "Format.h"
#include "HARTGeneric.h"
#include "StatusLed.h"
#include "TrendWindowLogic.h"
#include "WindowValueLabel.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// ================================================================ TGenericMeasWForm

TGenericMeasWForm::TGenericMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft,
                                     int32_t mwTop, int32_t, int32_t)
    : QWidget(nullptr, InFrontWindowFlags), FOwnerEngine(AOwner)
{
    // A device window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    FMyConnectID.MyNodeID = MyNodeID;
    FMyConnectID.MyDevID = MyDevID;
    // The left value is an offset from the window's initial x, while the top is absolute. The
    // width and height parameters are not used here.
    move(x() + mwLeft, mwTop);
}

TGenericMeasWForm::~TGenericMeasWForm() = default;

// Kept apart from the constructor because virtual calls made while the base is being constructed
// do not reach the derived class, whose controls do not exist yet at that point.
void TGenericMeasWForm::AfterConstruction()
{
    RefreshMeasWindowCaption();
    FDeviceInfoOn = false;
    FDeviceErrOn = false;
    FDeviceStatusOn = false;
    DeviceErrorStatPanelRefresh(false);
    DeviceStatusStatPanelRefresh(false);
    FDeviceErrorMsg.clear();
    FDeviceErrorModeOn = false;
}

void TGenericMeasWForm::ShowAndRaise()
{
    ShowWindowInFront(this);
}

void TGenericMeasWForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Applies the stored flag again on each showing, which also reads the device data anew when
    // the info box is on.
    DeviceInfoPanelRefresh(FDeviceInfoOn);
}

void TGenericMeasWForm::SetDeviceInfoBoxOn(bool Value)
{
    FDeviceInfoOn = Value;
    DeviceInfoPanelRefresh(Value);
}

void TGenericMeasWForm::SetDeviceErrorBoxOn(bool Value)
{
    FDeviceErrOn = Value;
    DeviceErrorStatPanelRefresh(Value);
}

void TGenericMeasWForm::SetDevieStatusBoxOn(bool Value)
{
    FDeviceStatusOn = Value;
    DeviceStatusStatPanelRefresh(Value);
}

void TGenericMeasWForm::SetDevieStatusANDErrorBoxOn(bool Value)
{
    FDeviceErrOn = Value;
    FDeviceStatusOn = Value;
    DeviceErrorStatPanelRefresh(Value);
    DeviceStatusStatPanelRefresh(Value);
}

void TGenericMeasWForm::SetMyDevHandleID(IDevStatusWinSwitch *aSwitch)
{
    FMyConnectID.MyDevHandleID = aSwitch;
    // The interface itself is not a QObject, so the cast looks for one behind it. FHandleIsObject
    // remembers whether there was one, which later tells "the object is gone" from "it never was a
    // QObject".
    FHandleObject = dynamic_cast<QObject *>(aSwitch);
    FHandleIsObject = FHandleObject != nullptr;
    DeviceStatusWinOn(); // the box as the new controller offers it
}

// Go through this instead of reading the stored pointer: once a tracked QObject has been destroyed
// it returns null. A handle that is no QObject cannot be tracked and is returned as stored, so its
// owner must replace it in time.
IDevStatusWinSwitch *TGenericMeasWForm::MyDevHandle() const
{
    if (FHandleIsObject && !FHandleObject)
        return nullptr;
    return FMyConnectID.MyDevHandleID;
}

// More than a query: it also brings the check box in line with the answer. Without a handle, or
// with any answer other than 1, the window counts as closed.
bool TGenericMeasWForm::DeviceStatusWinOn()
{
    IDevStatusWinSwitch *handle = MyDevHandle();
    const bool on = handle && handle->StatusWinShowingQuery() == 1;
    ShowDeviceStatusWinState(on);
    return on;
}

bool TGenericMeasWForm::DeviceHasStatusWindow() const
{
    const IDevStatusWinSwitch *handle = MyDevHandle();
    return handle && handle->IsDeviceHasStatusWindow();
}

void TGenericMeasWForm::SetDeviceStatusWinOn(bool Value)
{
    IDevStatusWinSwitch *handle = MyDevHandle();
    // With no handle or no status window there is nothing to switch, so the box is set back to
    // unchecked, undoing the user's click.
    if (!handle || !handle->IsDeviceHasStatusWindow()) {
        ShowDeviceStatusWinState(false);
        return;
    }
    handle->StatusWinSwitch(Value ? 1 : 0);
    ShowDeviceStatusWinState(Value);
}

void TGenericMeasWForm::SetDeviceErrorModeOn(bool Value)
{
    if (FDeviceErrorModeOn == Value)
        return;
    FDeviceErrorModeOn = Value;
    DeviceErrorModeRefresh(Value);
}

void TGenericMeasWForm::SetDeviceErrorMsg(const QString &Value)
{
    if (FDeviceErrorMsg == Value)
        return;
    FDeviceErrorMsg = Value;
    DeviceErrorModeRefresh(FDeviceErrorModeOn);
}

// Sets the mode and the message together with one refresh. Calling the two single setters could
// refresh twice and briefly pair the new mode with the old message.
void TGenericMeasWForm::SetDeviceErrorModeAndRefresh(bool error_on, const QString &error_msg)
{
    if (FDeviceErrorModeOn == error_on && FDeviceErrorMsg == error_msg)
        return;
    FDeviceErrorModeOn = error_on;
    FDeviceErrorMsg = error_msg;
    DeviceErrorModeRefresh(error_on);
}

// ================================================================ TGenericMeasWFormGenGraphic

namespace {

// A group box coloured as a whole (red while the device reports an error).
void MeasWinFillGroup(QGroupBox *aGroup, TColor aColor)
{
    QPalette p = aGroup->palette();
    // clBtnFace stands for the normal look and is taken from the parent's palette, not from the
    // group's own, which may still hold the red. The group must therefore have a parent.
    p.setColor(QPalette::Window, aColor == clBtnFace ? aGroup->parentWidget()->palette().color(QPalette::Button)
                                                     : ColorToQColor(aColor));
    aGroup->setPalette(p);
    // Without this Qt would not fill the group with the Window colour set above.
    aGroup->setAutoFillBackground(true);
}

} // namespace

TGenericMeasWFormGenGraphic::TGenericMeasWFormGenGraphic(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                         int32_t mwLeft, int32_t mwTop, int32_t mwWidth,
                                                         int32_t mwHeight)
    : TGenericMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    CreateControls();
}

void TGenericMeasWFormGenGraphic::CreateControls()
{
    EszkozInfo = CreateDeviceGroup();
    MeresiErtek = CreateMeasurementsGroup();
    RelayGroupBox = new QGroupBox(tr("Relay"), this);
    RelayGroupBox->setObjectName(QStringLiteral("RelayGroupBox"));
    RelayStateLabel = WindowValueLabel(RelayGroupBox, "RelayStateLabel");
    auto *relay = new QHBoxLayout(RelayGroupBox);
    relay->addWidget(RelayStateLabel);
    // Stays hidden until SetRelayBoxOn asks for it, so devices without relay data show no empty
    // group.
    RelayGroupBox->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(EszkozInfo);
    // The stretch gives spare height to the measurements; the other two groups keep their natural
    // size.
    layout->addWidget(MeresiErtek, 1);
    layout->addWidget(RelayGroupBox);
    EszkozInfo->hide();
}

QGroupBox *TGenericMeasWFormGenGraphic::CreateDeviceGroup()
{
    auto *group = new QGroupBox(tr("Device:"), this);
    group->setObjectName(QStringLiteral("EszkozInfo"));
    DeviceIDValueLabel = WindowValueLabel(group, "DeviceIDValueLabel");
    FactoryIDValueLabel = WindowValueLabel(group, "FactoryIDValueLabel");
    DeviceTypeValueLabel = WindowValueLabel(group, "DeviceTypeValueLabel");
    TagValueLabel = WindowValueLabel(group, "TagValueLabel");
    DescriptorValueLabel = WindowValueLabel(group, "DescriptorValueLabel");
    LastUpdateValueLabel = WindowValueLabel(group, "LastUpdateValueLabel");
    auto *form = new QFormLayout(group);
    form->addRow(tr("Device ID:"), DeviceIDValueLabel);
    form->addRow(tr("Factory ID:"), FactoryIDValueLabel);
    form->addRow(tr("Device Type:"), DeviceTypeValueLabel);
    form->addRow(tr("Tag:"), TagValueLabel);
    form->addRow(tr("Descriptor:"), DescriptorValueLabel);
    form->addRow(tr("Last update:"), LastUpdateValueLabel);
    return group;
}

QGroupBox *TGenericMeasWFormGenGraphic::CreateMeasurementsGroup()
{
    auto *group = new QGroupBox(tr("Measurements:"), this);
    group->setObjectName(QStringLiteral("MeresiErtek"));
    auto *fields = new QWidget(group);
    // Nothing is added to this layout here; it is kept in a member so that value rows can be
    // placed in it later.
    FMeasurementsLayout = new QVBoxLayout(fields);
    FMeasurementsLayout->setContentsMargins(0, 0, 0, 0);

    auto *strip = new QWidget(group);
    PollingLed = new TStatusLed(strip);
    PollingLed->setObjectName(QStringLiteral("PollingLed"));
    PollingLed->SetOn(true);
    PollingLed->setToolTip(tr("Polling status"));
    ShowDeviceInfoCheckBox = new QCheckBox(tr("Show Device info window"), strip);
    ShowDeviceStatusCheckBox = new QCheckBox(tr("Show Device Status window"), strip);
    for (QCheckBox *box : {ShowDeviceInfoCheckBox, ShowDeviceStatusCheckBox})
        shownvalue::ShowsNoDeviceValue(box, QStringLiteral("opens or closes a window of the user's"));
    // clicked comes only from the user, whereas toggled would also follow setChecked. The refresh
    // methods call setChecked, so with toggled they would call back into these setters.
    connect(ShowDeviceInfoCheckBox, &QCheckBox::clicked, this, [this](bool On) { SetDeviceInfoBoxOn(On); });
    connect(ShowDeviceStatusCheckBox, &QCheckBox::clicked, this, [this](bool On) { SetDeviceStatusWinOn(On); });
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addWidget(PollingLed);
    stripLayout->addWidget(ShowDeviceInfoCheckBox);
    stripLayout->addWidget(ShowDeviceStatusCheckBox);
    stripLayout->addStretch(1);

    auto *layout = new QVBoxLayout(group);
    layout->addWidget(fields, 1);
    layout->addWidget(strip);
    PaintLed(clBtnFace);
    return group;
}

// The lamp repaints only when its colour changes (several times an exchange while polling).
void TGenericMeasWFormGenGraphic::PaintLed(TColor Color)
{
    FLedColor = Color;
    // The lamp was switched on when created and stays so; the neutral state is shown by painting
    // it in the button colour.
    PollingLed->SetOnColor(Color == clBtnFace ? palette().color(QPalette::Button) : ColorToQColor(Color));
}

// The box offers the status window only where the device has one.
void TGenericMeasWFormGenGraphic::ShowDeviceStatusWinState(bool on)
{
    // The enabled state is asked again each time, so a replaced or vanished handle disables the
    // box at the next refresh.
    ShowDeviceStatusCheckBox->setEnabled(DeviceHasStatusWindow());
    ShowDeviceStatusCheckBox->setChecked(on);
}

void TGenericMeasWFormGenGraphic::DeviceInfoPanelRefresh(bool state_on)
{
    EszkozInfo->setVisible(state_on);
    ShowDeviceInfoCheckBox->setChecked(state_on);
    // The caption refresh fills the info labels only while the box is on, so they may be out of
    // date when it opens. SetDeviceInfoBoxOn stores its flag before coming here, which lets that
    // refresh reach them.
    if (state_on)
        RefreshMeasWindowCaption();
}

void TGenericMeasWFormGenGraphic::DeviceErrorModeRefresh(bool error_on)
{
    FMeasurementsColor = error_on ? clRed : clBtnFace;
    MeasWinFillGroup(MeresiErtek, FMeasurementsColor);
}

void TGenericMeasWFormGenGraphic::RefreshPollingState(uint32_t p_state)
{
    PaintLed(PollingStateToLedColor(int(p_state)));
}

// Does nothing without an engine, leaving the last title in place. The info labels are filled only
// when the info box is on.
void TGenericMeasWFormGenGraphic::RefreshMeasWindowCaption()
{
    THART_Generic *engine = OwnerEngine();
    if (!engine)
        return;
    const TFormatSettings &fs = TFormatSettings::Invariant();
    const TDevice id = engine->GetDeviceIDData();
    // The numbers after the node are hexadecimal with leading zeros. Node 5 with factory 16, type
    // 2, device 4660 and tag LT1 gives "Node [05] - [10.02.001234] LT1".
    setWindowTitle(Format(tr("Node [%0.2d] - [%0.2x.%0.2x.%0.6x] %s"),
                          {FMyConnectID.MyNodeID, id.DevFactID, id.DevTypeID, id.DevID, engine->GetTag()}, fs));
    if (!DeviceInfoBoxOn())
        return;
    DeviceIDValueLabel->setText(Format(QStringLiteral("%0.6x"), {id.DevID}, fs));
    FactoryIDValueLabel->setText(Format(QStringLiteral("%0.4x"), {id.DevFactID}, fs));
    DeviceTypeValueLabel->setText(Format(QStringLiteral("%0.4x"), {id.DevTypeID}, fs));
    TagValueLabel->setText(engine->GetTag());
    DescriptorValueLabel->setText(engine->GetDescriptor());
}

bool TGenericMeasWFormGenGraphic::RelayBoxOn() const
{
    // isHidden reflects the group's own setting. isVisible would also be false while the whole
    // window is not shown and would report the box as off.
    return !RelayGroupBox->isHidden();
}

void TGenericMeasWFormGenGraphic::SetRelayBoxOn(bool Value)
{
    // Must be read before setVisible: hidden and wanted shown, or shown and wanted hidden, both
    // make the comparison true. A repeated call gives false, which keeps a size chosen by the
    // user.
    const bool changed = RelayGroupBox->isHidden() == Value;
    RelayGroupBox->setVisible(Value);
    // The window takes the group's room or gives it back: a hidden group leaves no gap.
    if (changed)
        adjustSize();
    // Called even when nothing changed, so what it does must bear being repeated.
    RelayBoxChanged(Value);
}
