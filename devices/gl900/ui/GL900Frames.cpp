/*
 * Builds the GL900's parameter pages, mostly from tables in which a row gives an object name, a
 * caption, a parameter number and the digit it occupies. AddGroup turns a table into a group box,
 * stacks it on the page and has its rows recorded in FRows, where they are later found by object
 * name. The names in the tables are therefore keys, and the lookups in the constructors work only
 * after the group has been added. The relay page is different: it takes a finished base frame and
 * rearranges its grid to fit in one more row.
 */
#include "GL900Frames.h"

#include "CompPHSettings.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyPHComboBox.h"
#include "MyPHEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// Outside any namespace: the resource's initialiser is a global function.
static void InitGL900Pictures() { Q_INIT_RESOURCE(devices_gl900_ui); }

TOutputsFrameGL900::TOutputsFrameGL900(QWidget *parent)
    : TEchoRelayOutputsFrame(QLatin1String(GL900RelayDiagramPrefix),
                             // No startup mode, pulse constant or pulse unit: a hidden row would be
                             // shown again by its parameter's used state.
                             TEchoRelayOutputsRows{false, true, false, false}, parent)
{
    // Resources linked in from a static library may be left out unless they are initialised
    // explicitly; doing it again for a further frame does no harm.
    InitGL900Pictures();
    // The frame names digit C; the programming window binds the row to P13 digit D.
    FRelayInverted = echoparamframes::EchoListRow(ReleSettingsGroupBox(), "RelayInvertedValue", tr("Relay inverted:"),
                                                  13, pdst_DigitC, 120);
    FRelayInverted->ValueComboBox()->SetOnChange([this](QObject *) { RelayInvertedValueValueObjChange(); });
    // Under the function row: the diagram and the parameters move down one row.
    auto *grid = static_cast<QGridLayout *>(ReleSettingsGroupBox()->layout());
    // The grid holds the containers of the picture and of the parameter, not the controls
    // themselves, so the parents are what has to be moved.
    QWidget *diagram = RelayDiagramImage()->parentWidget();
    QWidget *params = RelayParamValueEn()->parentWidget();
    // Taking a widget out of a layout neither deletes it nor changes its parent, so both can go
    // back into other cells.
    grid->removeWidget(diagram);
    grid->removeWidget(params);
    grid->addWidget(FRelayInverted, 2, 0);
    grid->addWidget(diagram, 3, 0);
    // Starts at row 0 of column 1 and spans four rows, 0 to 3, so that it reaches down beside the
    // diagram in its new row 3.
    grid->addWidget(params, 0, 1, 4, 1);
}

// ---- the programming window's profile pages

using echoprgpages::Lines;
using echoprgpages::TProfileRow;

// Searches in the order of FRows and returns the first match, so a repeated name would hide the
// later row. An unknown name gives null.
QWidget *TGL900RowsFrame::Row(const QString &aName) const
{
    for (QWidget *row : FRows)
        if (row->objectName() == aName)
            return row;
    return nullptr;
}

// Null also when the row exists but isn't a list; SpinRow does the same for rows that aren't spin
// edits.
TMyPHComboBoxForDTM *TGL900RowsFrame::ListRow(const QString &aName) const
{
    return qobject_cast<TMyPHComboBoxForDTM *>(Row(aName));
}

TMyPHSpinEditForDTM *TGL900RowsFrame::SpinRow(const QString &aName) const
{
    return qobject_cast<TMyPHSpinEditForDTM *>(Row(aName));
}

// Groups appear on the page in the order of the calls. The group box is returned so that a page
// can add controls of its own to it, as the application page does with the unit name.
QWidget *TGL900RowsFrame::AddGroup(const QString &aGroup, const std::vector<TProfileRow> &aRows)
{
    // Only the first group creates the column; a widget can have just one layout, and later groups
    // are appended to it.
    if (!layout()) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }
    // FRows is passed along to collect the new rows for Row(). The widening that follows searches
    // this group only: over the whole page, the spin edits of earlier groups would grow by 60
    // again with each added group.
    QWidget *group = echoprgpages::AddRows(this, aGroup, aRows, FRows);
    // Room for a unit as long as "custom unit" beside the numbers.
    for (auto *spin : group->findChildren<TMyPHSpinEditForDTM *>())
        spin->setFixedWidth(spin->width() + 60);
    layout()->addWidget(group);
    return group;
}

// Three of these rows share parameter 0, each with its own digit: A for the operating mode, B for
// the engineering units, C for the calculation system. Digit D belongs to the temperature row of
// the measurement page, so no digit is left for another row.
TApplication_Frame_GL900::TApplication_Frame_GL900(QWidget *parent) : TGL900RowsFrame(parent)
{
    AddGroup(tr("Operating mode"),
             {{"OperatingMode", tr("Operating mode"), 0, pdst_DigitA, 0,
               Lines({"Liquid level measurement=0", "Solid level measurement=1", "Liquid interface (optional)=2"}),
               true}});
    AddGroup(tr("Calculation system"), {{"CalculationSystem", tr("Calculation system"), 0, pdst_DigitC, 0,
                                         Lines({"Metric (EU)=0", "Imperial (US)=1"}), true}});
    AddGroup(tr("Engineering units"), {{"EngineeringUnits", tr("Engineering units"), 0, pdst_DigitB, 0,
                                        Lines({"m=0", "cm=1", "mm=2", "custom unit=3"})}});
    QWidget *optional = AddGroup(tr("Optional Unit"), {{"CustomUnitFactor", tr("Conversion factor:"), 7,
                                                        pdst_NotSegmented, 3}});
    // The name has to match the table entry above exactly, or FUnitFactor becomes null.
    FUnitFactor = SpinRow(QStringLiteral("CustomUnitFactor"));
    // Not a table row, so its object name, caption, parameter number and place in the layout are
    // all set by hand.
    FUnitName = new TMyPHEditForDTM(optional);
    FUnitName->setObjectName(QStringLiteral("OptionalUnitName"));
    echoparamframes::SetRowCaption(FUnitName, tr("Units name:"), echoparamframes::EchoListCaptionWidth, 110);
    FUnitName->CPHSettings()->SetParameterNumberID(510);
    FUnitName->CPHSettings()->SetDimUnitShowMode(pdum_ShowUnitOff);
    // Index 0 puts the name above the conversion factor. The cast relies on the group box having a
    // vertical layout.
    static_cast<QVBoxLayout *>(optional->layout())->insertWidget(0, FUnitName);
    // Entered by hand so that Row() finds this edit too; AddGroup knows nothing of it.
    FRows.prepend(FUnitName);
    auto *attention = new QLabel(tr("Attention!") + QLatin1Char('\n') +
                                     tr("Any change in these parameters will result in resetting of all other user "
                                        "parameters!"),
                                 this);
    attention->setWordWrap(true);
    layout()->addWidget(attention);
}

// The number after the equals sign is the code of the choice, and it isn't the position in the
// list: "Ullage Volume" is the fifth entry but has code 15, as 14 is not used. New entries need
// their own code and must not shift the others.
QStringList TMeasureConfigFrameGL900::ValueSources()
{
    return Lines({"Distance=10", "Level=11", "Volume=12", "Mass=13", "Ullage Volume=15", "Dist2=20", "Level2=21",
                  "Volume2=22", "Mass2=23", "Delta-Level=31", "Delta-Volume=32", "Delta-Mass=33", "Temp=40"});
}

TMeasureConfigFrameGL900::TMeasureConfigFrameGL900(QWidget *parent) : TGL900RowsFrame(parent)
{
    // One list serves all four source rows, so a change to it reaches PV, SV, TV and QV alike.
    const QStringList sources = ValueSources();
    AddGroup(tr("Measurement configuration"),
             {
                 {"ZeroLevelDist", tr("Zero-level dist.   (P04):"), 4, pdst_NotSegmented, 3, {}, false, false,
                  tr("Zero-level distance (P04)")},
                 {"MinimumP05", tr("Minimum (P05):"), 5, pdst_NotSegmented},
                 {"FarEndP06", tr("Far end (P06):"), 6, pdst_NotSegmented},
             });
    // Added straight after the group so that the note stands below the far end row it explains.
    layout()->addWidget(new QLabel(tr("If the value is zero, then far end blocking is disabled."), this));
    AddGroup(tr("Probe length settings"), {{"ProbeLength", tr("Probe length:"), 3, pdst_NotSegmented}});
    // The sources sit in pairs: PV and SV in digits A and C of parameter 1, TV and QV in digits A
    // and C of parameter 30. The mass and volume units share parameter 2 as digits A and B.
    AddGroup(tr("Value sources and units"),
             {
                 {"MeasurementMode", tr("Measurement mode (PV source):"), 1, pdst_DigitA, 0, sources, true},
                 {"SecondaryValueSource", tr("Secondary value source (SV):"), 1, pdst_DigitC, 0, sources, true},
                 {"TertiaryValueSource", tr("Tertiary value source (TV):"), 30, pdst_DigitA, 0, sources, true, true},
                 {"QuaternaryValueSource", tr("Quaternary value source (QV):"), 30, pdst_DigitC, 0, sources, true,
                  true},
                 {"Temperature", tr("Temperature:"), 0, pdst_DigitD, 0, Lines({"°C=0", "°F=1"})},
                 {"VolumeUnits", tr("Volume units:"), 2, pdst_DigitB, 0,
                  Lines({"litre=0", "hl=1", "m3=2", "million litre=3"})},
                 {"MassUnits", tr("Mass units:"), 2, pdst_DigitA, 0, Lines({"kg=0", "tonne=1", "US tons=2"})},
             });
}

TOutputs2FrameGL900::TOutputs2FrameGL900(QWidget *parent) : TGL900RowsFrame(parent)
{
    // The two lists share parameter 112, error indication in digit A and generator mode in digit
    // B; the three current values each take a whole parameter.
    AddGroup(tr("Current output - SV"),
             {
                 {"Assignment4mAValueSV", tr("Assignment of 4 mA (P110):"), 110, pdst_NotSegmented, 3, {}, false,
                  true},
                 {"Assignment20mAValueSV", tr("Assignment of 20 mA (P111):"), 111, pdst_NotSegmented, 3, {}, false,
                  true},
                 {"FixOutputCurrentSV", tr("Fix output current  (P108):"), 108, pdst_NotSegmented, 3, {}, false,
                  true},
                 {"ErrorIndicationByCurrentOutputSV", tr("Error indication by the current output:"), 112, pdst_DigitA,
                  0, Lines({"Hold=0", "3.8mA=1", "22mA=2"}), true, true},
                 {"CurrentGeneratorModeSV", tr("Current generator mode:"), 112, pdst_DigitB, 0,
                  Lines({"Auto=0", "Manual=1"}), true, true},
             });
}

TMeasureOptimalizeFrameGL900::TMeasureOptimalizeFrameGL900(QWidget *parent) : TGL900RowsFrame(parent)
{
    // Error delay and echo loss handling are digits B and A of the same parameter, 28. The delay
    // choices are codes, not times: "30 sec" is 3 and "5 min." is 6.
    AddGroup(tr("Measurement optimization"),
             {
                 {"LevelDescentRate", tr("Level descent rate (emptying speed):"), 27, pdst_NotSegmented},
                 {"LevelElevationRate", tr("Level elevation rate (filling speed):"), 26, pdst_NotSegmented},
                 {"SpecificGravityUpper", tr("Specific gravity (upper medium):"), 32, pdst_NotSegmented},
                 {"SpecificGravityLower", tr("Specific gravity (lower medium):"), 33, pdst_NotSegmented},
                 {"DampingTime", tr("Damping time:"), 20, pdst_NotSegmented, 0},
                 {"ThresholdOffset", tr("Threshold offset:"), 34, pdst_NotSegmented},
                 {"DielectricConstant", tr("Dielectric constant, upper layer:"), 9, pdst_NotSegmented},
                 {"EchoSelection", tr("Selection of Echo:"), 25, pdst_DigitA, 0,
                  Lines({"Automatic=0", "First=1", "Second=2", "Highest amplitude=3", "Last=4"}), true},
                 {"ErrorDelay", tr("Error delay:"), 28, pdst_DigitB, 0,
                  Lines({"No delay=0", "10 sec=1", "20 sec=2", "30 sec=3", "1 min.=4", "2 min.=5", "5 min.=6",
                         "15 min.=7"}),
                  true},
                 {"EchoLossHandling", tr("Echo loss handling:"), 28, pdst_DigitA, 0,
                  Lines({"Hold(b+1)*P20-flashing (c+1)*P20-noEcho=0"}), true},
             });
    // The single echo loss choice whole.
    TMyPHComboBoxForDTM *echoLoss = ListRow(QStringLiteral("EchoLossHandling"));
    // The pointer is used unchecked, so the name looked up has to stay the same as in the table
    // and the row has to remain a list. The call takes caption and width together, which is why
    // the caption is given again.
    echoparamframes::SetRowCaption(echoLoss, tr("Echo loss handling:"), echoparamframes::EchoListCaptionWidth, 300);
    layout()->addWidget(new QLabel(tr("WARNING! Read the manual before changing these parameters."), this));
}
