#include "GL900Frames.h"

#include "MyBaseControlForDTM.h"
#include "MyPHComboBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

// Outside any namespace: the resource's initialiser is a global function.
static void InitGL900Pictures() { Q_INIT_RESOURCE(devices_gl900_ui); }

TOutputsFrameGL900::TOutputsFrameGL900(QWidget *parent)
    : TEchoRelayOutputsFrame(QLatin1String(GL900RelayDiagramPrefix), parent)
{
    InitGL900Pictures();
    for (QWidget *row : {static_cast<QWidget *>(RecoveryMode()), static_cast<QWidget *>(RelayPulseFactorValue()),
                         static_cast<QWidget *>(RelayPulseFactorUnits())})
        row->hide();
    // The frame names digit C; the programming window binds the row to P13 digit D.
    FRelayInverted = echoparamframes::EchoListRow(ReleSettingsGroupBox(), "RelayInvertedValue", tr("Relay inverted:"),
                                                  13, pdst_DigitC, 120);
    FRelayInverted->ValueComboBox()->SetOnChange([this](QObject *) { RelayInvertedValueValueObjChange(); });
    // Under the function row: the diagram and the parameters move down one row.
    auto *grid = static_cast<QGridLayout *>(ReleSettingsGroupBox()->layout());
    QWidget *diagram = RelayDiagramImage()->parentWidget();
    QWidget *params = RelayParamValueEn()->parentWidget();
    grid->removeWidget(diagram);
    grid->removeWidget(params);
    grid->addWidget(FRelayInverted, 2, 0);
    grid->addWidget(diagram, 3, 0);
    grid->addWidget(params, 0, 1, 4, 1);
}
