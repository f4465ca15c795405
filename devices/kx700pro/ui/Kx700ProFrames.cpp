/*
 * Builds two programming pages: the relay outputs with fixed mode and function lists, and the
 * measurement optimisation page, which is laid out wholly in code. The rows get their parameter
 * numbers here, but no parameter holder; the window that uses the page binds them later. The sound
 * velocity button ties two rows together: it reads the hidden calculation system row and writes
 * the chosen speed into the velocity row.
 */
#include "Kx700ProFrames.h"

#include "EchoFrames.h"
#include "MyBaseControlForDTM.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using echoparamframes::EchoListRow;
using echoparamframes::EchoSpinRow;

// ---- outputs

void ShowWholeKx700RelayModes(TEchoRelayOutputsFrame &aFrame)
{
    constexpr int captionWidth = 120;
    constexpr int valueWidth = 300;
    TMyPHComboBoxForDTM *row = aFrame.RelayModeValue();
    row->ValueObject()->setFixedWidth(valueWidth);
    // The row is fixed at 510 pixels: 120 for the caption, 300 for the value and 90 beyond them.
    row->setFixedWidth(captionWidth + valueWidth + 90);
    // The widened row takes the whole first line of the relay group: beside the relay
    // parameters it would run under them at the window's normal width.
    auto *grid = qobject_cast<QGridLayout *>(row->parentWidget()->layout());
    QWidget *paramsBox = aFrame.RelayParamValueEn()->parentWidget();
    // indexOf() gives -1 for a widget that is not in the grid. Unless both widgets sit in this one
    // grid, the arrangement is left alone and only the new widths stay.
    if (!grid || grid->indexOf(row) < 0 || grid->indexOf(paramsBox) < 0)
        return;
    // removeWidget() takes a widget out of the layout without deleting it, so both can be added
    // again at their new cells.
    grid->removeWidget(row);
    grid->removeWidget(paramsBox);
    // The mode row spans both columns of row 0; the parameter box starts one row lower, in column
    // 1, and spans rows 1 and 2.
    grid->addWidget(row, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(paramsBox, 1, 1, 2, 1);
}

TOutputsFrameKx700Pro::TOutputsFrameKx700Pro(QWidget *parent)
    : TEchoRelayOutputsFrame(QLatin1String(Kx700RelayDiagramPrefix),
                             TEchoRelayOutputsRows{.StartupMode = false, .RelayDelay = false, .PulseConstant = true},
                             parent)
{
    const std::pair<TMyPHComboBoxForDTM *, QStringList> fixed[] = {{RelayModeValue(), RelayModeLines()},
                                                                   {RelayFunctionValue(), RelayFunctionLines()}};
    for (const auto &[row, lines] : fixed) {
        // The model's value names are switched off before the lines are set, so that the box
        // offers these lines.
        row->ValueComboBox()->SetUseValueNameList(false);
        row->ValueComboBox()->SetItems(lines);
    }
    ShowWholeKx700RelayModes(*this);
}

QStringList TOutputsFrameKx700Pro::RelayModeLines()
{
    // Each line is a text, "=" and the value. The number is joined on outside tr(), so a
    // translation cannot alter it. The blank at the end of the third text is part of the key Qt
    // looks up, and dropping it would lose the translation.
    return {tr("Primary value (PV)") + QStringLiteral("=0"),
            tr("Relay is de-energised in case of Echo Loss") + QStringLiteral("=1"),
            tr("Relay is energised in case of Echo Loss ") + QStringLiteral("=2"), tr("FLOW pulse") + QStringLiteral("=3")};
}

QStringList TOutputsFrameKx700Pro::RelayFunctionLines() { return {tr("Hysteresis") + QStringLiteral("=0")}; }

// ---- measure optimisation

namespace {
constexpr int OptimiseCaptionWidth = 300;
constexpr int OptimiseListWidth = 250;
} // namespace

TMeasureOptimalizeFrameKx700Pro::TMeasureOptimalizeFrameKx700Pro(QWidget *parent) : QWidget(parent)
{
    auto *echo = new QWidget(this);
    // Each row made by this helper stands for digit A of its parameter, and the common caption
    // width lines the values up in one column.
    auto list = [echo](const char *aName, const QString &aCaption, int32_t aParameter) {
        TMyPHComboBoxForDTM *row = EchoListRow(echo, aName, aCaption, aParameter, pdst_DigitA, OptimiseCaptionWidth);
        // Wide enough for the longest list text ("Immediate indication No Echo").
        echoparamframes::SetRowCaption(row, aCaption, OptimiseCaptionWidth, OptimiseListWidth);
        return row;
    };
    // The default width suits the rows of the upper block; the temperature and level groups pass
    // 80 and 260 for their narrower boxes.
    auto spin = [](QWidget *aParent, const char *aName, const QString &aCaption, int32_t aParameter,
                   int aCaptionWidth = OptimiseCaptionWidth) {
        return EchoSpinRow(aParent, aName, aCaption, aParameter, aCaptionWidth);
    };
    FDomeTop = list("DomeTopTankCompensation", tr("Dome top tank compensation"), 22);
    FRepose = list("Repose", tr("Repose"), 23);
    FTracking = list("TargetTrackingSpeed", tr("Target tracking speed"), 24);
    FEchoSelection = list("EchoSelectionMode", tr("Selection of Echo within the measuring window:"), 25);
    FEchoLoss = list("EchoLossHandling", tr("Echo loss handling:"), 28);
    FSoundVelocity = spin(echo, "SoundVelocity", tr("Sound velocity:"), 31);
    FSoundTable = new QPushButton(QStringLiteral("..."), echo);
    FSoundTable->setObjectName(QStringLiteral("HangTerjedesSpeedGomb"));
    FSoundTable->setToolTip(tr("Sound velocity - material selection table"));
    FSoundTable->setFixedWidth(32);
    auto *soundRow = new QHBoxLayout;
    // Without margins the velocity row lines up with the rows above and below, and the stretch
    // keeps the button next to it.
    soundRow->setContentsMargins(0, 0, 0, 0);
    soundRow->addWidget(FSoundVelocity);
    soundRow->addWidget(FSoundTable);
    soundRow->addStretch();
    FNoEchoDelay = spin(echo, "NoEchoDelayTime", tr("No echo delay time:"), 29);
    FDamping = spin(echo, "DampingTime", tr("Damping time:"), 20);
    FGravity = spin(echo, "SpecificGravity", tr("Specific gravity:"), 32);
    // Bound for the table's unit only.
    FCalcSystem = EchoListRow(echo, "CalcSystemPHComboBox", QString(), 0, pdst_DigitC);
    // Not shown even when its item is used: the binding must not bring it back.
    FCalcSystem->CPHSettings()->SetCheckUsedState(false);
    FCalcSystem->hide();
    auto *echoLayout = new QVBoxLayout(echo);
    echoLayout->setContentsMargins(0, 0, 0, 0);
    // FCalcSystem is in neither of the two loops: it stays a hidden child of the echo widget and
    // takes no room in the layout.
    for (QWidget *row : std::initializer_list<QWidget *>{FDomeTop, FRepose, FTracking, FEchoSelection, FEchoLoss})
        echoLayout->addWidget(row);
    echoLayout->addLayout(soundRow);
    for (QWidget *row : std::initializer_list<QWidget *>{FNoEchoDelay, FDamping, FGravity})
        echoLayout->addWidget(row);
    echoLayout->addStretch();

    auto *temperature = new QGroupBox(tr("Temperature Compensation"), this);
    FTemperatureValue = spin(temperature, "TemperatureCompensationValue", tr("Value:"), 7, 80);
    FTemperatureMode = EchoListRow(temperature, "TemperatureCompensationMode", tr("Mode"), 3, pdst_DigitA, 80);
    auto *temperatureLayout = new QVBoxLayout(temperature);
    // The order of these calls, not that of creation, puts the mode above the value.
    temperatureLayout->addWidget(FTemperatureMode);
    temperatureLayout->addWidget(FTemperatureValue);

    auto *level = new QGroupBox(tr("Level"), this);
    FRise = spin(level, "LevelElevationRate", tr("Level elevation rate (filling speed):"), 26, 260);
    FDescent = spin(level, "LevelDescentRate", tr("Level descent rate (emptying speed):"), 27, 260);
    auto *levelLayout = new QVBoxLayout(level);
    levelLayout->addWidget(FRise);
    levelLayout->addWidget(FDescent);

    // The groups go under the echo rows, not beside them: side by side the page is too
    // narrow for the long captions and the list texts at the window's normal width.
    auto *groups = new QHBoxLayout;
    groups->addWidget(temperature, 0, Qt::AlignTop);
    groups->addWidget(level, 0, Qt::AlignTop);
    groups->addStretch();
    auto *layout = new QGridLayout(this);
    layout->addWidget(echo, 0, 0);
    layout->addLayout(groups, 1, 0);
    // Row 2 and column 1 hold nothing, so they take up the spare space and the contents stay
    // together at the top left.
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);

    connect(FSoundTable, &QPushButton::clicked, this, &TMeasureOptimalizeFrameKx700Pro::HangTerjedesSpeedGombClick);
}

void TMeasureOptimalizeFrameKx700Pro::HangTerjedesSpeedGombClick()
{
    // Value 0 is the metric system; any other result asks for the table in the other unit.
    const bool metric = echoparamframes::SelectedValue(FCalcSystem) == 0;
    // The test is for the presence of a choice, not for its number, so a chosen value of 0 would
    // be written too.
    if (const std::optional<float> value =
            echoframes::ChooseSoundVelocity(window(), metric, FSoundVelocity->ValueSpinEdit()->Value()))
        FSoundVelocity->ValueSpinEdit()->SetValue(*value);
}
