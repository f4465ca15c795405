// The acceptance suite's shown values: for every device of every example file, every
// control of the programming window that shows a device parameter shows the simulated
// device's value of it, in the basic and in the advanced view, and two controls of one
// parameter show the same. A control bound to the window's parameter model names its
// parameter through its binding settings; the parameter list of the advanced view names
// it in its row; the family frames' controls, which bind to nothing, are named by the
// table below, which follows the families' parameter maps.

#include "AcceptanceFixture.h"
#include "ShownReadings.h"
#include "ShownValues.h"

#include "CaptionValueLines.h"
#include "CompErrorMasksSettings.h"
#include "DevErrorMasksHolder.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstGenericPrgWForm.h"
#include "HartSimDevice.h"
#include "HartSimGL200.h"
#include "MyEMHCheckBox.h"
#include "MyPHComboBox.h"
#include "PageControls.h"
#include "Parameters_frame.h"
#include "PHBoundControlT.h"
#include "RealParamItems.h"

#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>
#include <optional>

namespace acceptanceshowntest {

using namespace acceptance;

double PartOf(double aValue, int aDigit)
{
    const auto whole = int64_t(std::trunc(aValue));
    switch (aDigit) {
    case WholeValue: return aValue;
    case LowTwoDigits: return double(whole % 100);
    case HighTwoDigits: return double((whole / 100) % 100);
    default: {
        int64_t v = whole;
        for (int i = 1; i < aDigit; ++i)
            v /= 10;
        return double(v % 10);
    }
    }
}

// The digit a model item's segment stands for in its device parameter's layout.
int DigitOfSegment(const TBaseParamItem *aItem)
{
    const auto *real = dynamic_cast<const TRealParamItem *>(aItem->MyRealParamItem());
    const TRParamType layout = real ? real->ParameterType() : ptype_Float;
    switch (aItem->ParameterSegmentedType()) {
    case pst_SegmentedA:
        return layout == ptype_Segmented_DC_BA || layout == ptype_Segmented_D_C_BA ? LowTwoDigits : 1;
    case pst_SegmentedB: return 2;
    case pst_SegmentedC: return layout == ptype_Segmented_DC_BA ? HighTwoDigits : 3;
    case pst_SegmentedD: return 4;
    default: return WholeValue;
    }
}

// A family frame's control and the part of the parameter it shows, as the family's
// parameter map gives it: the personalities of the devices whose windows have it, the
// control (its object name, or the caption beside it), the parameter, the part, and for a
// list the value of its first line (the line index plus it is the value).
struct TFrameControlRow
{
    const char *Personalities; // blank-separated
    const char *Control;
    int Param;
    int Digit = WholeValue;
    int FirstLineValue = 0;
};

const std::vector<TFrameControlRow> &FrameControlRows()
{
    static const std::vector<TFrameControlRow> rows = {
        // The pages the Kx800, NLxxx, ML400, T600 and KR700/KV700 windows share: the
        // calculation system (P0 digit 3) and length unit (P0 digit 2), the tank shape,
        // its variant and dimensions (P40 digits 1 and 2, P41 to P45), linearisation on
        // or off (P47 digit 1); the T600 keeps its system and unit in P0 digits 3 and 2 too.
        {"kx800 nlxxx ml400 t600 kr700 kv700", "CalculationSystem_ComboBox", 0, 3},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "EngineeringUnits_ComboBox", 0, 2},
        {"kx800 nlxxx kr700 kv700", "OperatingMode_ComboBox", 0, 1},
        {"t600", "OperatingMode_ComboBox", 0, 4},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "TartalyAlak_Combobox", 40, 1},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "TartalyAlak_b_Combobox", 40, 2},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "TartalyAlak_P41_SpinEdit", 41},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "TartalyAlak_P42_SpinEdit", 42},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "TartalyAlak_P43_SpinEdit", 43},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "TartalyAlak_P44_SpinEdit", 44},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "TartalyAlak_P45_SpinEdit", 45},
        {"kx800 nlxxx ml400 t600 kr700 kv700", "LinearizalasEnabled_Combobox", 47, 1},
        // The measurement mode (P1 digit 1), temperature (P2 digit 1), time (P2 digit 3).
        {"kx800 nlxxx ml400 t600 kr700 kv700", "MeasurementMode_ComboBox", 1, 1},
        {"kx800 nlxxx t600 kr700 kv700", "TemperatureMod_Combobox", 2, 1},
        {"kx800 t600 kr700 kv700", "TimeMode_Combobox", 2, 3},
        // Kx800: the pages' values (the members' own rows hide where a member lacks them).
        {"kx800", "Maximum (P4):", 4},
        {"kx800", "Minimum (P5):", 5},
        {"kx800", "Far end (P6):", 6},
        {"kx800", "Assignment of 4 mA:", 10},
        {"kx800", "Assignment of 20 mA:", 11},
        {"kx800", "Fix output current:", 8},
        {"kx800", "Error indication:", 12, 1},
        {"kx800", "RelayFunction_Combobox", 13, 1},
        {"kx800", "Energised value (EN):", 14},
        {"kx800", "De-Energised value (DEN):", 15},
        {"kx800", "Damping_Combobox", 20, 1},
        {"kx800", "DomeTopTankCompensation_Combobox", 22, 1},
        {"kx800", "TargetTrackingSpeed_Combobox", 24, 1},
        {"kx800", "EchoException_Combobox", 25, 1},
        {"kx800", "Level elevation rate (filling speed):", 26},
        {"kx800", "Level descent rate (emptying speed):", 27},
        {"kx800", "EchoLossHandling_Combobox", 28, 1},
        {"kx800", "Blocking out of object #1:", 29},
        {"kx800", "Blocking out of object #2:", 30},
        {"kx800", "SoundVelocityAt20C_SpinEdit", 31},
        {"kx800", "SpecificGravity_SpinEdit", 32},
        {"kx800", "AramlasMeresModszerei_Combobox", 40, LowTwoDigits},
        {"kx800", "AramlasMeresModszerei_P41_SpinEdit", 41},
        {"kx800", "AramlasMeresModszerei_P42_SpinEdit", 42},
        {"kx800", "AramlasMeresModszerei_P46_SpinEdit", 46},
        // The logger page: logging modes (P34 digits 1 to 3), P35, P36, and the clock
        // (year P37, month and day P38, hour and minute P39).
        {"kx800", "NaplozasMod_ComboBox", 34, 1},
        {"kx800", "HibakNaplozasa_ComboBox", 34, 2},
        {"kx800", "StatuszNaplozasa_ComboBox", 34, 3},
        {"kx800", "P35_SpinEdit", 35},
        {"kx800", "P36_SpinEdit", 36},
        {"kx800", "EvSzamSpinEdit", 37},
        {"kx800", "HonapSpinEdit", 38, HighTwoDigits},
        {"kx800", "NapSpinEdit", 38, LowTwoDigits},
        {"kx800", "OraSpinEdit", 39, HighTwoDigits},
        {"kx800", "PercSpinEdit", 39, LowTwoDigits},
        // NLxxx and ML400: offsets, outputs, gravity; the ML400 lists its error indications
        // from digit 1 = 1.
        {"nlxxx", "Level offset (P4)", 4},
        {"nlxxx", "Distance offset (P5)", 5},
        {"ml400", "Lower level (P5):", 5},
        {"ml400", "Upper level (P6):", 6},
        {"nlxxx", "Fix output current (P8)", 8},
        {"nlxxx", "Assignment of 4 mA (P10)", 10},
        {"nlxxx", "Assignment of 20 mA (P11)", 11},
        {"ml400 t600", "Assignment of 4 mA (P10):", 10},
        {"ml400 t600", "Assignment of 20 mA (P11):", 11},
        {"nlxxx", "Error indication by the current output:", 12, 1},
        {"ml400", "Error indication by the current output:", 12, 1, 1},
        {"nlxxx", "Relay mode:", 13, 1},
        {"nlxxx", "Relay function:", 13, 2},
        {"nlxxx", "Relay inverted:", 13, 3},
        {"nlxxx", "Energised value (EN):", 14},
        {"nlxxx", "De-Energised value (DEN):", 15},
        {"nlxxx ml400", "Specific gravity:", 32},
        // GL200: the customer settings of its frames (lengths in the length unit the
        // device holds them in, millimetres in the example).
        {"gl200", "Tank height:", 5},
        {"gl200", "Dead zone:", 6},
        {"gl200", "Probe length:", 7},
        {"gl200", "Detection delay:", 8},
        {"gl200", "Threshold value:", 9},
        {"gl200", "Distance: #2", 10},
        {"gl200", "Current generator mode:", 11},
        {"gl200", "Error indication:", 12},
        {"gl200", "Error delay:", 13},
        {"gl200", "Assignment of 4 mA:", 16},
        {"gl200", "Assignment of 20 mA:", 17},
        {"gl200", "Damping time", 18},
        // The simulation group of the echo families' "Special" page: mode (its first line
        // is 0), cycle time, lower and upper value, overall time.
        {"kr700 kv700 kx800 t400 kx700pro kmq700 gl900", "SimulationModeComboBox", 84},
        {"kr700 kv700 kx800 t400 kx700pro kmq700 gl900", "SimCycleTimeValueSPE", 85},
        {"kr700 kv700 kx800 t400 kx700pro kmq700 gl900", "SimLowerValueSPE", 86},
        {"kr700 kv700 kx800 t400 kx700pro kmq700 gl900", "SimUpperValueSPE", 87},
        {"kr700 kv700 kx800 t400 kx700pro kmq700 gl900", "SimOverAllTimeValueSPE", 88},
        // LNG700: the current generator mode (P12 digit 2) and the fixed current (P8).
        {"lng700", "CurrentGeneratorMode_ComboBox", 12, 2},
        {"lng700", "FixOutputCurrent_Edit", 8},
        // NOU700: the level offset; QL_QF: the 20 mA value (P1) and the specific gravity (P5).
        {"nou700", "Level offset (P4):", 4},
        {"ql_ll", "OutputValueFor20mA_SpinEdit", 1},
        {"ql_ll", "SpecificGravity_SpinEdit", 5},
        // T600: its pages' values.
        {"t600", "Maximum (P4):", 4},
        {"t600", "Dead Zone (P5):", 5},
        {"t600", "Fix output current (P8):", 8},
        {"t600", "Error indication:", 12, 1},
        {"t600", "Current generator mode:", 12, 2},
        {"t600", "Echo selection:", 25, 1},
        {"t600", "Level elevation rate (filling speed):", 26},
        {"t600", "Level descent rate (emptying speed):", 27},
        {"t600", "Threshold Value", 29},
        {"t600", "Specific gravity:", 32},
    };
    return rows;
}

const TFrameControlRow *FrameControlRow(const QString &aPersonality, const TShownValue &aValue)
{
    for (const TFrameControlRow &r : FrameControlRows())
        if (QString::fromLatin1(r.Personalities).split(QLatin1Char(' ')).contains(aPersonality)
            && (aValue.Caption == QLatin1String(r.Control) || aValue.Control->objectName() == QLatin1String(r.Control)))
            return &r;
    return nullptr;
}

// A number as a control shows it, with the count of its decimals.
std::optional<double> NumberOfText(const QString &aText, int &aDecimals)
{
    QString text = aText.trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank > 0)
        text = text.left(blank);
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    const int point = text.indexOf(QLatin1Char('.'));
    aDecimals = point < 0 ? 0 : int(text.size() - point - 1);
    return value;
}

// The value of a caption=value list's chosen line.
std::optional<double> ChosenLineValue(QComboBox *aCombo)
{
    auto *box = qobject_cast<TMyBaseCustomComboBox *>(aCombo);
    if (!box || box->currentIndex() < 0 || !box->CaptionValueMode())
        return std::nullopt;
    bool ok = false;
    const double value = box->CaptionValue().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Whether a caption=value list has a line of the value.
bool HasLineOf(QComboBox *aCombo, double aValue)
{
    auto *box = qobject_cast<TMyBaseCustomComboBox *>(aCombo);
    if (!box || !box->CaptionValueMode())
        return true;
    for (const QString &line : box->Items()) {
        bool ok = false;
        const double value =
            FirstValueOfLine(line, box->CaptionValueSeparator(), box->CaptionValueMultiValueSeparator()).toDouble(&ok);
        if (ok && value == aValue)
            return true;
    }
    return false;
}

// The readings of a shown control: bound to a model item through its settings, or named by
// the family table.
std::optional<TReading> ReadingOf(const TShownValue &aValue, const QString &aPersonality)
{
    TReading r;
    r.Where = aValue.Key();
    r.NotValid = aValue.NotValid;
    r.Control = aValue.Control;
    r.Text = aValue.Text;
    if (auto *bound = dynamic_cast<IParamHolderComponent *>(aValue.Control); bound && bound->GetParameterItem()) {
        const TBaseParamItem *item = bound->GetParameterItem();
        r.Bound = true;
        r.Param = item->ParameterNumberID();
        r.Digit = DigitOfSegment(item);
        if (auto *combo = qobject_cast<QComboBox *>(aValue.Control)) {
            r.Shown = ChosenLineValue(combo);
            r.Lines = combo;
        } else if (auto *box = qobject_cast<QAbstractButton *>(aValue.Control)) {
            r.OnOff = true;
            r.Shown = box->isChecked() ? 1.0 : 0.0;
        } else {
            r.Shown = NumberOfText(aValue.Text, r.Decimals);
        }
        return r;
    }
    if (const TFrameControlRow *row = FrameControlRow(aPersonality, aValue)) {
        r.Param = row->Param;
        r.Digit = row->Digit;
        if (auto *combo = qobject_cast<QComboBox *>(aValue.Control)) {
            if (combo->currentIndex() >= 0)
                r.Shown = double(combo->currentIndex() + row->FirstLineValue);
        } else {
            r.Shown = NumberOfText(aValue.Text, r.Decimals);
        }
        return r;
    }
    // A control of a family page that names only the parameter it shows (a part of it): it
    // can show the parameter not read, but no value is compared.
    if (const int number = pagecontrols::ShownParameter(aValue.Control); number >= 0) {
        r.Param = number;
        r.PartKnown = false;
        return r;
    }
    return std::nullopt;
}

// The rows of the advanced view's parameter list.
std::vector<TReading> ParameterListReadings(THARTGenericPrgWForm *aWindow)
{
    std::vector<TReading> readings;
    auto *ost = dynamic_cast<THARTOstGenericPrgWForm *>(aWindow);
    TParameters_Frame *frame = ost ? ost->ParametersFrame() : nullptr;
    if (!frame)
        return readings;
    QTreeWidget *list = frame->ParameterListView();
    int valueColumn = -1;
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->headerItem()->text(c) == QLatin1String("Value"))
            valueColumn = c;
    for (TParameterListRow *row : frame->Rows()) {
        if (!row->treeWidget() || row->Number() < 0)
            continue;
        TReading r;
        r.Where = QStringLiteral("Parameters / P%1").arg(row->Number());
        r.Param = row->Number();
        r.Text = row->text(valueColumn);
        r.Shown = NumberOfText(r.Text, r.Decimals);
        readings.push_back(r);
    }
    return readings;
}

// The error mask boxes of the offered pages: each shows one bit of its holder's parameter.
std::vector<TReading> MaskBoxReadings(THARTGenericPrgWForm *aWindow)
{
    std::vector<TReading> readings;
    for (auto *box : OfferedPages(aWindow)->findChildren<TMyErrorMasksCheckBoxCustom *>()) {
        QWidget *page = PageOf(aWindow, box);
        TDevErrorMasksHolder *holder = box->DevErrorMasksHolder();
        if (!page || !PageOffered(aWindow, page) || !ShownOnPage(box, page) || !holder)
            continue;
        TReading r;
        r.Where = page->windowTitle() + QStringLiteral(" / ") + box->text();
        // A holder of the window's own, bound to no parameter: the box names its parameter.
        r.Param = holder->ErrorMasksParamID() >= 0 ? holder->ErrorMasksParamID() : pagecontrols::ShownParameter(box);
        r.Bit = box->CEMHSettings()->BitID();
        r.Control = box;
        r.Text = box->checkState() == Qt::PartiallyChecked ? QStringLiteral("[-]")
                 : box->isChecked()                         ? QStringLiteral("[x]")
                                                            : QStringLiteral("[ ]");
        r.Shown = box->isChecked() ? 1.0 : 0.0;
        readings.push_back(r);
    }
    return readings;
}

// What a reading expects of a whole value: the digit, or the bit.
double ExpectedPart(const TReading &aReading, double aWhole)
{
    if (aReading.Bit >= 0)
        return double((uint64_t(std::trunc(aWhole)) >> aReading.Bit) & 1u);
    const double part = PartOf(aWhole, aReading.Digit);
    return aReading.OnOff ? double(part != 0) : part;
}

// Whether a reading shows a part: equal as far as its decimals tell; a list without a line
// of the part shows nothing, or its line marked not valid.
bool ShowsPart(const TReading &aReading, double aPart)
{
    if (aReading.Lines && !HasLineOf(aReading.Lines, aPart))
        return aReading.NotValid || aReading.Lines->currentIndex() < 0;
    return aReading.Shown && std::fabs(*aReading.Shown - aPart) <= 0.5 * std::pow(10.0, -aReading.Decimals) + 1e-6;
}

// Files whose windows read no parameters when they open (the maker's generic window reads
// the device's status only): the check presses "Refresh" first, as a user does to see them.
constexpr const char *ReadOnRefreshOnly[] = {"echo-and-subcommands.json"};

bool ReadsOnRefreshOnly(const std::string &aFile)
{
    return std::any_of(std::begin(ReadOnRefreshOnly), std::end(ReadOnRefreshOnly),
                       [&](const char *f) { return aFile == f; });
}

// The parameters the simulated device holds: the maker's table, or the GL200's own.
std::map<int, double> DeviceParameters(const THartSimDevice &aDevice)
{
    std::map<int, double> values;
    if (aDevice.Maker)
        for (const auto &[n, p] : aDevice.Maker->Parameters)
            values[n] = p.Value;
    else if (const auto *gl200 = aDevice.State<THartSimGL200State>())
        for (const auto &[n, v] : gl200->Params)
            values[n] = v;
    return values;
}

// The readings of every offered page, the basic view's first (a profile window's), then
// the advanced view's with its parameter list; the window is left in the advanced view.
std::vector<TReading> ReadingsOfBothViews(THARTGenericPrgWForm *aWindow, const QString &aPersonality)
{
    std::vector<TReading> readings;
    ForEachView(aWindow, [&](bool basic, bool) {
        const size_t first = readings.size();
        for (const TShownValue &v : ShownValues(aWindow))
            if (std::optional<TReading> r = ReadingOf(v, aPersonality))
                readings.push_back(*r);
        for (const TReading &r : MaskBoxReadings(aWindow))
            readings.push_back(r);
        if (!basic)
            for (const TReading &r : ParameterListReadings(aWindow))
                readings.push_back(r);
        for (size_t i = first; i < readings.size(); ++i)
            readings[i].Basic = basic;
    });
    return readings;
}

// The one comparison: a reading shows its part of a whole value, which aSource names.
void ExpectShows(const TReading &aReading, double aWhole, const std::string &aSource)
{
    EXPECT_TRUE(ShowsPart(aReading, ExpectedPart(aReading, aWhole)))
        << aReading.Describe() << " shows " << aReading.ShownText() << " where " << aSource << " " << aWhole;
}

} // namespace acceptanceshowntest

void acceptance::TAcceptanceOnSim::CheckShown(const TExampleDevice &aDevice, THARTGenericPrgWForm *aWindow)
{
    using namespace acceptanceshowntest;
    SCOPED_TRACE("shown");
    const std::map<int, double> held = DeviceParameters(Sim.Device(aDevice.SimIndex));
    if (held.empty())
        return;
    auto *profile = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
    if (profile && ReadsOnRefreshOnly(GetParam())) {
        ASSERT_TRUE(profile->RefreshGomb()->isVisible() && profile->RefreshGomb()->isEnabled());
        profile->RefreshGomb()->click();
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
    }
    const std::vector<TReading> readings = ReadingsOfBothViews(aWindow, aDevice.Personality);
    // Every reading of a parameter the device holds shows the device's value, and every
    // reading of a parameter shows what the first whole reading of it shows.
    std::map<int, const TReading *> firstWhole;
    for (const TReading &r : readings)
        if (r.PartKnown && r.Digit == WholeValue && r.Bit < 0 && !r.OnOff && !r.NotValid && r.Shown)
            firstWhole.emplace(r.Param, &r);
    for (const TReading &r : readings) {
        if (!r.PartKnown)
            continue;
        if (const auto it = held.find(r.Param); it != held.end())
            ExpectShows(r, it->second, "the device holds");
        if (const auto it = firstWhole.find(r.Param); it != firstWhole.end() && it->second != &r)
            ExpectShows(r, *it->second->Shown, it->second->Describe() + " shows");
    }
}
