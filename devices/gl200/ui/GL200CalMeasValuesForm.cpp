/*
 * Builds a small measurement window and keeps it in step with one device through two links, one on
 * the device's measurement block and one on its network. A finished block update runs the settling
 * logic first, paints the distance, colour and trend marks from its result, and raises the
 * attention callback last. Polling progress of the same device drives the lamp. The offset and
 * attention setters write into the settling object, so their effect on the distance shows at the
 * next update, while their notice labels change at once.
 */
#include "GL200CalMeasValuesForm.h"

#include "ChartColors.h"
#include "Format.h"
#include "GL200AdditionalStatus.h"
#include "HARTGenMBlock.h"
#include "HARTNetwork.h"
#include "HARTOstGL200.h"
#include "MyTriangle.h"
#include "StatusLed.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *NewLabel(QWidget *aParent, const QString &aName, const QString &aText = QString())
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    return label;
}

} // namespace

TGL200CalMeasValuesForm::TGL200CalMeasValuesForm(QWidget *aOwner) : QDialog(aOwner)
{
    setObjectName(QStringLiteral("GL200CalMeasValuesForm"));
    setWindowTitle(tr("Measured values..."));
    // No border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    FDistancePanel = new QWidget(this);
    FDistanceCaption = NewLabel(FDistancePanel, QStringLiteral("MeasuredDistanceCaptionLabel"),
                                tr("Measured distance (avg):"));
    FDistanceValue = NewLabel(FDistancePanel, QStringLiteral("MeasuredDistanceValueLabel"), QStringLiteral("-"));
    // SetDistanceColor changes the palette's Window colour, which a label paints only when it
    // fills its own background.
    FDistanceValue->setAutoFillBackground(true);
    FDistanceValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FDistanceValue->setMinimumWidth(110);
    FDistanceUnit = NewLabel(FDistancePanel, QStringLiteral("MeasuredDistanceValueUnitLabel"), QStringLiteral("mm"));
    FUp = new TTriangle(FDistancePanel);
    FUp->setObjectName(QStringLiteral("UpTriangle"));
    FUp->SetTriangleDirection(tdTriangleUp);
    FDown = new TTriangle(FDistancePanel);
    FDown->setObjectName(QStringLiteral("DownTriangle"));
    FDown->SetTriangleDirection(tdTriangleDown);
    FStable = new TRectangle(FDistancePanel);
    FStable->setObjectName(QStringLiteral("StableRectangle"));
    FStable->setToolTip(tr("Stabil"));
    for (QWidget *w : {static_cast<QWidget *>(FUp), static_cast<QWidget *>(FDown), static_cast<QWidget *>(FStable)})
        w->setFixedSize(14, 14);
    FLed = new TStatusLed(this);
    FLed->setObjectName(QStringLiteral("DeviceStatusLed"));
    FLed->SetOffColor(ColorToQColor(clBtnFace, palette()));
    auto *distance = new QHBoxLayout(FDistancePanel);
    distance->setContentsMargins(0, 0, 0, 0);
    distance->addWidget(FDistanceCaption);
    distance->addWidget(FDistanceValue, 1);
    distance->addWidget(FDistanceUnit);
    distance->addWidget(FUp);
    distance->addWidget(FDown);
    distance->addWidget(FStable);

    FRealPanel = new QWidget(this);
    FRealValue = NewLabel(FRealPanel, QStringLiteral("RealDistanceValueLabel"), QStringLiteral("-"));
    FRealValue->setToolTip(tr("Készülék által mért valós távolság (korrekció nélküli nyers érték)"));
    FRealUnit = NewLabel(FRealPanel, QStringLiteral("RealDistanceUnitLabel"), QStringLiteral("mm"));
    auto *real = new QHBoxLayout(FRealPanel);
    real->setContentsMargins(0, 0, 0, 0);
    real->addWidget(new QLabel(tr("Real measured distance:"), FRealPanel));
    real->addWidget(FRealValue, 1);
    real->addWidget(FRealUnit);

    FOffsetLabel = NewLabel(this, QStringLiteral("OffsetCorrectionLabel"), tr("Offset Correction Active!"));
    FOffsetLabel->setToolTip(tr("A fentebb mutatott érték az \"Ofszet\" értékével korrigálva van!"));
    FOffsetLabel->hide();
    FAutoStartLabel = NewLabel(this, QStringLiteral("AutoStartLabel"), tr("Auto start active!"));
    FAutoStartLabel->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(FDistancePanel, 1);
    top->addWidget(FLed);
    auto *flags = new QHBoxLayout;
    flags->addWidget(FOffsetLabel);
    flags->addWidget(FAutoStartLabel);
    flags->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    // The distance row must stay item 0 and the layout a box layout: the subclass inserts its
    // group at index 1, right under it.
    layout->addLayout(top);
    layout->addWidget(FRealPanel);
    layout->addLayout(flags);
    layout->addStretch(1);
    setMinimumSize(385, 85);

    FMeasBlockLink = new TMeasBlockEventsLink(this);
    // The call is virtual, so a subclass's override receives the update.
    FMeasBlockLink->SetOnEndUpdate([this](QObject *) { MeasValuesUpdated(); });
    FHARTNetworkLink = new THARTNetworkEventLinks(this);
    // The index check drops progress reported for other devices on the same network, so the lamp
    // follows this device alone.
    FHARTNetworkLink->FOnPollingProgress = [this](QObject *, int32_t aDevIndex, int32_t, int32_t aState) {
        if (FDeviceHart && aDevIndex == FDeviceHart->Index())
            ShowPollingState(uint32_t(aState));
    };
    FHARTNetworkLink->FOnPollingError = [this](QObject *, const QString &aMessage, int32_t) { PollingError(aMessage); };
    FHARTNetworkLink->FOnNoMorePollingError = [this](QObject *, int32_t) { NoMorePollingError(); };
    // During construction the virtual call stops at this class, so a subclass has to bring its own
    // widgets to their start state itself.
    Init();
}

// Clearing the device leaves the network link registered, so both calls are needed. The links are
// children, deleted after this body, and so are still alive while they are unregistered.
TGL200CalMeasValuesForm::~TGL200CalMeasValuesForm()
{
    SetDeviceHART(nullptr);
    SetDeviceHARTNetwork(nullptr);
}

// The old block is reachable only through the old pointer, so the link leaves it before the
// pointer changes. A null engine, or one whose parent is not a network, keeps the current network.
// The pointer is a QPointer: an engine deleted elsewhere reads as null here and is not touched.
void TGL200CalMeasValuesForm::SetDeviceHART(THART_OstGL200 *aEngine)
{
    if (FDeviceHart == aEngine)
        return;
    if (FDeviceHart && FDeviceHart->MeasBlock())
        FDeviceHart->MeasBlock()->UnRegisterLink(FMeasBlockLink);
    FDeviceHart = aEngine;
    if (!aEngine)
        return;
    if (aEngine->MeasBlock())
        aEngine->MeasBlock()->RegisterLink(FMeasBlockLink);
    if (auto *network = qobject_cast<TBaseHARTNetwork *>(aEngine->parent()))
        SetDeviceHARTNetwork(network);
}

// Null only detaches the link. Setting the same network again does nothing, which keeps the link
// from being registered twice.
void TGL200CalMeasValuesForm::SetDeviceHARTNetwork(TBaseHARTNetwork *aNetwork)
{
    if (FHartNetwork == aNetwork)
        return;
    if (FHartNetwork)
        FHartNetwork->UnRegisterLink(FHARTNetworkLink);
    FHartNetwork = aNetwork;
    if (aNetwork)
        aNetwork->RegisterLink(FHARTNetworkLink);
}

// Resets the settling logic as well as the display, which ClearScreenValues does not. With
// aColorNotChanged the distance keeps its background, but a ClearScreenValues afterwards sets it
// back anyway.
void TGL200CalMeasValuesForm::Init(bool aColorNotChanged)
{
    FSettling.Init();
    if (!aColorNotChanged)
        SetDistanceColor(clBtnFace);
    FDistanceValue->setText(QStringLiteral("-"));
    FRealValue->setText(QStringLiteral("-"));
    FDistanceUnit->setText(QStringLiteral("mm"));
    FUp->SetStateOn(false);
    FDown->SetStateOn(false);
    FStable->SetStateOn(false);
}

// Clears what is shown and leaves the settling state and the unit text alone, so the next update
// carries on from the earlier measurements.
void TGL200CalMeasValuesForm::ClearScreenValues()
{
    FDistanceValue->setText(QStringLiteral("-"));
    SetDistanceColor(clBtnFace);
    FRealValue->setText(QStringLiteral("-"));
    FUp->SetStateOn(false);
    FDown->SetStateOn(false);
    FStable->SetStateOn(false);
}

void TGL200CalMeasValuesForm::SetOffsetValue(float aValue)
{
    FSettling.OffsetValue = aValue;
    UpdateOffsetLabel();
}

void TGL200CalMeasValuesForm::SetOffsetUsedOn(bool aValue)
{
    FSettling.OffsetUsedOn = aValue;
    UpdateOffsetLabel();
}

// The label's enabled flag serves as a permit: a subclass that disables the label never gets it
// shown. An offset of zero or below keeps it hidden too.
void TGL200CalMeasValuesForm::UpdateOffsetLabel()
{
    FOffsetLabel->setVisible(FSettling.OffsetUsedOn && FSettling.OffsetValue > 0 && FOffsetLabel->isEnabled());
}

// Here too a disabled label stays hidden, while the settling logic takes the flag either way.
void TGL200CalMeasValuesForm::SetBeallasOkDoEventAtAttention(bool aValue)
{
    FSettling.CheckAndEvent = aValue;
    FAutoStartLabel->setVisible(aValue && FAutoStartLabel->isEnabled());
}

// Reads as not lost when there is no engine or it has no additional status.
bool TGL200CalMeasValuesForm::LevelLost() const
{
    const TAdditionalTransmitterStatusAndErrorGL200 *status =
        FDeviceHart ? FDeviceHart->GetAdditionalTransmitterStatusAndErrorGL200() : nullptr;
    return status && status->LevelStatus().LevelLost;
}

QString TGL200CalMeasValuesForm::AktUnitCodeStr() const { return FDistanceUnit->text(); }

// The words come in a fixed order and can add up: lost and full together give "Level Lost Tank
// Full". With no flag set the text is empty.
QString TGL200CalMeasValuesForm::LevelStatusText() const
{
    const TAdditionalTransmitterStatusAndErrorGL200 *status =
        FDeviceHart ? FDeviceHart->GetAdditionalTransmitterStatusAndErrorGL200() : nullptr;
    if (!status)
        return QString();
    const TTransAddST_LevelStatus level = status->LevelStatus();
    QStringList words;
    if (level.LevelLost)
        words << tr("Level Lost");
    if (level.TankFull)
        words << tr("Tank Full");
    if (level.TankEmpty)
        words << tr("Tank Empty");
    return words.join(u' ');
}

// The TColor is kept beside the palette so that DistanceColor returns the value as it was set, not
// a converted one.
void TGL200CalMeasValuesForm::SetDistanceColor(TColor aColor)
{
    FDistanceColor = aColor;
    QPalette p = FDistanceValue->palette();
    p.setColor(QPalette::Window, ColorToQColor(aColor, palette()));
    FDistanceValue->setPalette(p);
}

void TGL200CalMeasValuesForm::ShowDistance() { FDistanceValue->setText(FSettling.DistanceText(FFloatSzamFormatum)); }

// The settling update must come first, because the text, colour and marks below are read from its
// new state. Without an engine or block nothing changes on the screen.
void TGL200CalMeasValuesForm::MeasValuesUpdated()
{
    const THART_GenericMeasBlock *block = FDeviceHart ? FDeviceHart->MeasBlock() : nullptr;
    if (block) {
        const bool attention = FSettling.Update({block->SV(), block->SVUnitCode(), LevelLost()});
        FDistanceUnit->setText(block->SVUnit());
        ShowDistance();
        // A negative raw distance is shown as "-", while the settling logic has still received it.
        FRealValue->setText(block->SV() < 0 ? QStringLiteral("-")
                                            : Format(FFloatSzamFormatum, {double(block->SV())},
                                                     TFormatSettings::Current()));
        FRealUnit->setText(block->SVUnit());
        FDistanceValue->setToolTip(LevelStatusText());
        SetDistanceColor(FSettling.DistanceColor());
        FUp->SetStateOn(FSettling.TrendUp());
        FDown->SetStateOn(FSettling.TrendDown());
        FStable->SetStateOn(FSettling.Settled());
        // Raised last, so the handler finds this window's distance, colour and marks already up to
        // date.
        if (attention && OnBeallasOkAttention)
            OnBeallasOkAttention(this);
    }
}

// A state without a colour switches the lamp off and leaves its last on colour in place.
void TGL200CalMeasValuesForm::ShowPollingState(uint32_t aState)
{
    const std::optional<TColor> color = GL200PollingLedColor(aState);
    if (color)
        FLed->SetOnColor(ColorToQColor(*color, palette()));
    FLed->SetOn(color.has_value());
}

// The plain window shows no polling errors; this and the next method are hooks for a subclass.
void TGL200CalMeasValuesForm::PollingError(const QString &) {}

void TGL200CalMeasValuesForm::NoMorePollingError() {}
