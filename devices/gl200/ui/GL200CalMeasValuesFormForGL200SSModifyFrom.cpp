/*
 * Extends the distance window with a group of labels and two bars, filled after the base class has
 * handled the same measurement update. Polling states take a separate path: they set the device
 * status text, and a remembered silence decides whether the next answer is marked yellow. The
 * display mode shows either the group or the distance line, while the lamp stays in both. The base
 * constructor cannot reach the overrides here, so this constructor sets the mode and clears the
 * values once its widgets exist.
 */
#include "GL200CalMeasValuesFormForGL200SSModifyFrom.h"

#include "ChartColors.h"
#include "Format.h"
#include "HARTGenMBlock.h"
#include "HARTNetwork.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "PollingState.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTime>

#include <cmath>

namespace {

const QString NoAnswerText = QStringLiteral("No answer!");

// The text is switched off because the labels beside the bars carry the numbers; the caption is
// left as a tooltip.
QProgressBar *NewBar(QWidget *aParent, const QString &aName, const QString &aCaption, TColor aColor)
{
    auto *bar = new QProgressBar(aParent);
    bar->setObjectName(aName);
    bar->setOrientation(Qt::Vertical);
    bar->setTextVisible(false);
    bar->setToolTip(aCaption);
    bar->setFixedWidth(18);
    QPalette p = bar->palette();
    p.setColor(QPalette::Highlight, ColorToQColor(aColor));
    bar->setPalette(p);
    return bar;
}

// The integer part of a value for a bar; a value a bar cannot take leaves it as it is.
int BarValue(double aValue) { return std::isfinite(aValue) && std::fabs(aValue) < 1e9 ? int(aValue) : -1; }

} // namespace

TGL200CalMeasValuesFormForGL200SSModifyFrom::TGL200CalMeasValuesFormForGL200SSModifyFrom(QWidget *aOwner)
    : TGL200CalMeasValuesForm(aOwner)
{
    setObjectName(QStringLiteral("GL200CalMeasValuesFormForGL200SSModifyFrom"));
    RealDistancePanel()->hide();
    // Disabling these labels is what keeps them hidden: the base class shows them only while they
    // are enabled.
    OffsetCorrectionLabel()->setEnabled(false);
    AutoStartLabel()->setEnabled(false);

    FGroup = new QGroupBox(tr("Measured values"), this);
    FGroup->setObjectName(QStringLiteral("MeasuredValuesGroupBox"));
    const auto value = [this](const QString &aName) {
        auto *label = new QLabel(QStringLiteral("-"), FGroup);
        label->setObjectName(aName);
        // Needed for SetStatusColor, whose background would otherwise not be painted.
        label->setAutoFillBackground(true);
        return label;
    };
    FPV = value(QStringLiteral("PrimaryValueLabel"));
    FCurrent = value(QStringLiteral("CurrentValueLabel"));
    FSV = value(QStringLiteral("SecondaryValueLabel"));
    FTV = value(QStringLiteral("TVLabel"));
    FQV = value(QStringLiteral("QVLabel"));
    FStatus = value(QStringLiteral("StatusLabel"));
    FDeviceStatus = value(QStringLiteral("DeviceStatusLabel"));
    FLastUpdated = value(QStringLiteral("LastUpdatedLabel"));
    F4mA = value(QStringLiteral("Assigned4mALabel"));
    F20mA = value(QStringLiteral("Assigned20mALabel"));
    FPVBar = NewBar(FGroup, QStringLiteral("PVBar"), tr("PV"), clAqua);
    FCurrentBar = NewBar(FGroup, QStringLiteral("CurrentBar"), tr("Current"), clRed);
    FCurrentBar->setRange(4, 20);
    // Starts the bar empty, at the lower end of its 4 to 20 range.
    FCurrentBar->setValue(4);

    auto *grid = new QGridLayout(FGroup);
    const QStringList captions = {tr("Primary value:"), tr("Current:"), tr("Secondary value:"), tr("TV:"), tr("QV:"),
                                  tr("Status:"), tr("Device status:"), tr("Last updated:")};
    // Paired with the captions by index, so a new row needs its entry at the same place in both
    // lists.
    const QList<QLabel *> values = {FPV, FCurrent, FSV, FTV, FQV, FStatus, FDeviceStatus, FLastUpdated};
    for (int i = 0; i < captions.size(); ++i) {
        grid->addWidget(new QLabel(captions[i], FGroup), i, 0);
        grid->addWidget(values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(tr("PV"), FGroup), 0, 2, Qt::AlignHCenter);
    // The bars span rows 1 to 7. The 20 mA assignment stands at rows 1 and 2 and the 4 mA one at
    // rows 6 and 7, beside the upper and lower ends of the bar.
    grid->addWidget(FPVBar, 1, 2, 7, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(tr("Current"), FGroup), 0, 3, Qt::AlignHCenter);
    grid->addWidget(FCurrentBar, 1, 3, 7, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(tr("20mA->"), FGroup), 1, 4);
    grid->addWidget(F20mA, 2, 4);
    grid->addWidget(new QLabel(tr("4mA->"), FGroup), 6, 4);
    grid->addWidget(F4mA, 7, 4);
    // Under the distance line.
    static_cast<QBoxLayout *>(layout())->insertWidget(1, FGroup);
    // Both calls use the group and its labels, so they come after everything is built.
    SetDisplayMode(tDispMode_NormalMeasureMode);
    ClearScreenValues();
}

// Group and distance line are never visible together.
void TGL200CalMeasValuesFormForGL200SSModifyFrom::SetDisplayMode(TDisplayModeType aMode)
{
    FDisplayMode = aMode;
    const bool normal = aMode == tDispMode_NormalMeasureMode;
    FGroup->setVisible(normal);
    // The settling distance and its marks go with the caption.
    DistancePanel()->setVisible(!normal);
    // The sizes are the least the window takes; a larger font grows it.
    setMinimumSize(normal ? QSize(512, 275) : QSize(385, 85));
    // The size hint must count only the panels now shown, so the layout is recalculated before the
    // window is resized. This is also what lets the window shrink when the group goes.
    layout()->activate();
    resize(minimumSizeHint().expandedTo(minimumSize()));
}

void TGL200CalMeasValuesFormForGL200SSModifyFrom::SetStatusColor(QLabel *aLabel, TColor aColor)
{
    QPalette p = aLabel->palette();
    p.setColor(QPalette::Window, ColorToQColor(aColor, palette()));
    aLabel->setPalette(p);
}

// Resets the two status backgrounds whatever aColorNotChanged says, since that flag concerns the
// distance colour. The texts stay until ClearScreenValues.
void TGL200CalMeasValuesFormForGL200SSModifyFrom::Init(bool aColorNotChanged)
{
    TGL200CalMeasValuesForm::Init(aColorNotChanged);
    if (!FGroup)
        return;
    for (QLabel *label : {FStatus, FDeviceStatus})
        SetStatusColor(label, clBtnFace);
}

void TGL200CalMeasValuesFormForGL200SSModifyFrom::ClearScreenValues()
{
    TGL200CalMeasValuesForm::ClearScreenValues();
    if (!FGroup)
        return;
    for (QLabel *label : {FPV, FCurrent, FSV, FTV, FQV, FLastUpdated, FStatus, FDeviceStatus, F4mA, F20mA})
        label->setText(QStringLiteral("-"));
    FPVBar->setValue(FPVBar->minimum());
    FCurrentBar->setValue(FCurrentBar->minimum());
    FGroup->setToolTip(QString());
    // Forgets an earlier silence, so the first answer of a new run is not marked yellow because of
    // it.
    FNoAnswerShown = false;
    for (QLabel *label : {FStatus, FDeviceStatus})
        SetStatusColor(label, clBtnFace);
}

// The base call may raise the attention callback, so its handler runs before the group below is
// refilled. The engine is fetched after that call and is therefore the one in force once the
// handler has returned.
void TGL200CalMeasValuesFormForGL200SSModifyFrom::MeasValuesUpdated()
{
    TGL200CalMeasValuesForm::MeasValuesUpdated();
    THART_OstGL200 *engine = DeviceHART();
    const THART_GenericMeasBlock *block = engine ? engine->MeasBlock() : nullptr;
    if (!block)
        return;
    const TFormatSettings fs = TFormatSettings::Current();
    // With the default number format this gives "%0.0f %s", so 1250.4 in mm reads "1250 mm".
    const QString format = FloatSzamFormatum() + QStringLiteral(" %s");
    // A missing parameter table or item counts as 0, so the labels and the bar's range still get a
    // number.
    const auto param = [engine](int aP) {
        const TParameterItem *item = engine->ParameterData() && engine->ParameterData()->Parameters()
                                         ? engine->ParameterData()->Parameters()->GetItemByPID(aP)
                                         : nullptr;
        return item ? double(item->Value()) : 0.0;
    };
    // The range is set before the value, so that the value is judged against the current tank
    // height. A height of 15.8 gives 0 to 15; a negative or non-finite one gives an upper end of
    // 0.
    FPVBar->setRange(0, std::max(0, BarValue(param(gl200::PTankHeight))));
    FPV->setText(Format(format, {double(block->PV()), block->PVUnit()}, fs));
    F4mA->setText(Format(format, {param(gl200::PValueFor4mA), block->PVUnit()}, fs));
    F20mA->setText(Format(format, {param(gl200::PValueFor20mA), block->PVUnit()}, fs));
    FSV->setText(Format(format, {double(block->SV()), block->SVUnit()}, fs));
    FTV->setText(Format(format, {double(block->TV()), block->TVUnit()}, fs));
    FQV->setText(Format(format, {double(block->QV()), block->QVUnit()}, fs));
    FCurrent->setText(Format(QStringLiteral("%f mA"), {double(block->Current())}, fs));
    // This is the computer's clock at the moment of the update, not a time from the device.
    FLastUpdated->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    const QString status = LevelStatusText();
    FStatus->setText(status);
    FPV->setToolTip(status);
    // Only a lost level colours the status; a full or empty tank appears as text alone.
    SetStatusColor(FStatus, LevelLost() ? clYellow : clBtnFace);
    // QProgressBar leaves a value outside its range alone.
    FPVBar->setValue(BarValue(block->PV()));
    // The fraction is cut: 20.5 mA fills the bar at 20, while 21.2 mA becomes 21, lies outside the
    // range and leaves the bar where it was.
    FCurrentBar->setValue(BarValue(block->Current()));
}

// Yellow needs both a silence shown before and an error count still above 0. After "No answer!" an
// answer with a count of 2 turns the status yellow; the following answer finds the silence
// forgotten and restores the normal colour. States other than the answered and no-answer ones
// change only the lamp.
void TGL200CalMeasValuesFormForGL200SSModifyFrom::ShowPollingState(uint32_t aState)
{
    TGL200CalMeasValuesForm::ShowPollingState(aState);
    THART_OstGL200 *engine = DeviceHART();
    const auto state = TPollingState(aState);
    if (state == TPollingState::Answered || state == TPollingState::AllAnswered) {
        const TPollingListItem *item =
            DeviceHARTNetwork() && engine ? DeviceHARTNetwork()->FoundPollingListItemByDevIndexID(engine->Index())
                                          : nullptr;
        const bool erring = item && item->fErr_db > 0;
        // An answer after a silence the list still counts is yellow; whatever the
        // device's text reads.
        SetStatusColor(FDeviceStatus, FNoAnswerShown && erring ? clYellow : clBtnFace);
        FNoAnswerShown = false;
        FDeviceStatus->setText(engine ? engine->GetLastQueryErrorStr() : QString());
    } else if (state == TPollingState::NoAnswer) {
        // Remembered for the next answer. The background is left as it is, so only the text tells
        // of the silence.
        FNoAnswerShown = true;
        FDeviceStatus->setText(NoAnswerText);
    }
}

// The message is kept as the group's tooltip, so it takes no room in the window and lasts until
// the error ends or the values are cleared.
void TGL200CalMeasValuesFormForGL200SSModifyFrom::PollingError(const QString &aMessage) { FGroup->setToolTip(aMessage); }

void TGL200CalMeasValuesFormForGL200SSModifyFrom::NoMorePollingError() { FGroup->setToolTip(QString()); }
