// The acceptance suite's write: for every family, one ordinary value per page changed
// as a user does, Send, and the device receives the write of exactly that parameter
// (and those the family's rules say follow it); opened again, the window shows every
// other value as it was, units included.

#include "AcceptanceFixture.h"
#include "ShownValues.h"

#include "CompPHSettings.h"
#include "EchoV3PrgWForm.h"
#include "ShownValue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <set>

namespace acceptancewritetest {

using namespace acceptance;

// One edit: the control by its page and caption, the value the user types or
// chooses, and the writes the device must receive, as "command:first data byte" for
// the maker's parameter writes (132: the parameter number) and pair writes (134: the
// pair), "command" for the universal and common-practice writes.
struct TWriteRow
{
    const char *File;
    const char *Tag;
    const char *Page;
    const char *Caption;
    const char *NewValue;
    std::vector<std::string> Writes;
};

// Expected parameter numbers from each family's parameter pages.
const std::vector<TWriteRow> &WriteRows()
{
    static const std::vector<TWriteRow> rows = {
        // T400: "Operating mode" P0 digit A, "Damping time:" P20, "Assignment of 4 mA - PV
        // (P10):" P10, "Specific gravity:" P32, "DIM1 (P41):" P41, "Zero-level dist.:" P4.
        // "Measurement configuration 2" and "Flow measurement" hold only disabled values; the
        // OC-Table's total volume is the tank page's P47 too.
        {"t400.json", "TR-400", "Application", "Operating mode", "High sensitivity", {"132:0"}},
        {"t400.json", "TR-400", "Measurement configuration", "Damping time:", "15", {"132:20"}},
        {"t400.json", "TR-400", "Outputs", "Assignment of 4 mA - PV (P10):", "1.000", {"132:10"}},
        {"t400.json", "TR-400", "Measurement optimization", "Specific gravity:", "1.200", {"132:32"}},
        {"t400.json", "TR-400", "Tank/Silo parameters", "DIM1 (P41):", "2.000", {"132:41"}},
        {"t400.json", "TV-800", "Measurement configuration", "Zero-level dist.:", "8.500", {"132:4"}},
        // A changed tag, descriptor or date goes out with the long tag beside it (22) on a
        // device of HART revision 7 or above, the long tag as the device holds it.
        {"t400.json", "TR-400", "Device Identification", "DesctriptorEdit", "TR400 SILO 3", {"18", "22"}},
        // GL900: "Mass units:" P2 digit A, "Relay delay time:" P16, "Damping time:" P20 (on
        // Measurement optimization). A change on the Application page resets the value
        // sources that depend on it (the operating mode writes P1 and P30 with it), as the page
        // warns; "Outputs - SV" holds only disabled values; the tank page's shape is the
        // OC-Table's calculation mode too (P40 digit A).
        {"gl900.json", "GL-900", "Measurement configuration", "Mass units:", "tonne", {"132:2"}},
        {"gl900.json", "GL-900", "Outputs", "Relay delay time:", "5.000", {"132:16"}},
        {"gl900.json", "GL-900", "Measurement optimization", "Damping time:", "15", {"132:20"}},
        // Kx700Pro: "Maximum (P4):" P4, "Assignment of 4 mA - PV (P10):" P10, "Damping time:"
        // P20 on Measurement optimization, "DIM1 (P41):" P41. The Application page's values
        // change the units of every length (the operating mode is disabled); "Flow
        // measurement" is disabled; the OC-Table's total volume (P747) is no device parameter.
        {"kx700pro.json", "KR-721", "Measurement configuration", "Maximum (P4):", "9.000", {"132:4"}},
        {"kx700pro.json", "KR-721", "Outputs", "Assignment of 4 mA - PV (P10):", "1.000", {"132:10"}},
        {"kx700pro.json", "KR-721", "Measurement optimization", "Damping time:", "50", {"132:20"}},
        {"kx700pro.json", "KR-721", "Tank/Silo parameters", "DIM1 (P41):", "2.000", {"132:41"}},
        // KMQ700: "Maximum (P4):" P4, "Assignment of 4 mA - PV (P10):" P10, "Damping time:" P20,
        // "DIM1 (P41):" P41; its Application page changes the units of every length.
        {"kmq700.json", "KMQ-710", "Measurement configuration", "Maximum (P4):", "9.00", {"132:4"}},
        {"kmq700.json", "KMQ-710", "Outputs", "Assignment of 4 mA - PV (P10):", "1.000", {"132:10"}},
        {"kmq700.json", "KMQ-710", "Measurement optimization", "Damping time:", "50", {"132:20"}},
        {"kmq700.json", "KMQ-710", "Tank/Silo parameters", "DIM1 (P41):", "2.000", {"132:41"}},
        // KR700: "Maximum (P4):" P4, "Assignment of 4 mA:" P10, damping P20. Its Application
        // page changes the units of every length; tank and flow pages are disabled.
        {"k700.json", "KR-701", "Measurement configuration", "Maximum (P4):", "9.000", {"132:4"}},
        {"k700.json", "KR-701", "Outputs", "Assignment of 4 mA:", "1.000", {"132:10"}},
        {"k700.json", "KR-701", "Measurement optimalization", "Damping_SpinEdit", "30", {"132:20"}},
        // WMZ4xx, WVxxxx and the labelled partner devices. WMZ4xx: the message of the
        // identification page goes out with Send (command 17); it has no parameter pages.
        {"wmz4xx.json", "CT-401", "Device Identification", "MessageEdit", "CELL 2", {"17"}},
        // WVxxxx: the engineering unit P02 digit 2 (WVQ600), "Assignment of 20 mA (P11):"
        // P11, "Damping time:" P20.
        {"wvxxxx.json", "DO-609", "Application", "EngineeringUnits_ComboBox", "ppm", {"132:2"}},
        {"wvxxxx.json", "PH-607", "Outputs", "Assignment of 20 mA (P11):", "12", {"132:11"}},
        {"wvxxxx.json", "ORP-608", "Measurement optimalization", "Damping time:", "5", {"132:20"}},
        // The KV800 partner windows: "Assignment of 20 mA:" P11, "Level elevation rate
        // (filling speed):" P26.
        {"labelled.json", "HAK2-1", "Outputs", "Assignment of 20 mA:", "15", {"132:11"}},
        {"labelled.json", "QNKR2-5", "Measurement optimalization", "Level elevation rate (filling speed):", "2",
         {"132:26"}},
        // End of the WMZ4xx, WVxxxx and labelled rows.
        // GL200: its customer pairs go out as 135 with the pair (0: tank height P05 and probe
        // length P07; 2: dead zone P06 and detection delay P08; 3: threshold amplitude P09
        // and distance P10), P11..P13 as 133, the damping P18 as 34, the volume unit P02 as
        // 53 for variables 3 and 4. A dead zone typed above the delay leaves the delay as it is.
        {"gl200.json", "GL-200", "Measurement configuration", "Dead zone:", "250", {"135:2"}},
        {"gl200.json", "GL-200", "Measurement configuration", "Probe length:", "2900", {"135:0"}},
        {"gl200.json", "GL-200", "Measurement optimalization", "Damping time", "5", {"34"}},
        {"gl200.json", "GL-200", "Measurement optimalization", "Distance: #2", "350", {"135:3"}},
        {"gl200.json", "GL-200", "Outputs", "Error indication:", "22mA", {"133"}},
        {"gl200.json", "GL-200", "Application", "VolumeUnit_ComboBox", "litre", {"53", "53"}},
        {"gl200.json", "GL-200", "Identification", "DesctriptorEdit", "TANK 2", {"18"}},
        // Kx800: the pages' parameters P04, P11 (20 mA), P20 (damping, units digit), P26, P00
        // (operating mode, units digit) written one by one.
        {"kx800.json", "KL-801", "Application", "OperatingMode_ComboBox", "Free flowing solids", {"132:0"}},
        {"kx800.json", "KM-802", "Measurement configuration", "Maximum (P4):", "7.500", {"132:4"}},
        {"kx800.json", "KM-802", "Outputs", "Assignment of 20 mA:", "7.000", {"132:11"}},
        {"kx800.json", "KM-802", "Outputs", "Energised value (EN):", "6.000", {"132:14"}},
        {"kx800.json", "KM-802", "Measurement optimalization", "Damping_Combobox", "10 sec", {"132:20"}},
        {"kx800.json", "KM-802", "Measurement optimalization", "Level elevation rate (filling speed):", "2.000", {"132:26"}},
        {"kx800.json", "KM-802", "Device Identification", "DesctriptorEdit", "LEVEL 2", {"18"}},
        // HR200: in the new firmware (P97 2.14) the 4 and 20 mA values go out in mbar as P2 and
        // P3, never as P0 and P1; the temperature unit is P11, the temperature
        // compensation P10 digit 2 (the damping and the density show on two pages each, so
        // neither is a value of one page). The old firmware writes P1 and P12 as they stand.
        {"hr200.json", "PT-201", "Outputs", "OutputValueFor20mA_SpinEdit", "900.000", {"132:2", "132:3"}},
        {"hr200.json", "PT-201", "Temperature Sensor", "TempSensorUnitCodeCBox", "Fahrenheit", {"132:11"}},
        {"hr200.json", "PT-201", "Application", "TempCompModeComboBox", "On", {"132:10"}},
        {"hr200.json", "LT-202", "Outputs", "OutputValueFor20mA_SpinEdit", "10000.000", {"132:1"}},
        {"hr200.json", "LT-202", "Outputs", "ErrorIndication_Combobox", "21mA", {"132:12"}},
        {"hr200.json", "PT-201", "Device Identification", "DesctriptorEdit", "HR200 PT", {"18"}},
        // LNG700: 20 mA P11, damping P20, measurement mode P1.
        {"lng700.json", "TT-701", "Outputs", "Value20mA_Edit", "50.000", {"132:11"}},
        {"lng700.json", "TT-701", "Measurement optimalization", "DampingTime_SpinEdit", "5", {"132:20"}},
        {"lng700.json", "TT-701", "Measurement Configuration", "MeasureMode_ComboBox", "Maximum", {"132:1"}},
        {"lng700.json", "TT-703", "Outputs", "Value20mA_Edit", "60.000", {"132:11"}},
        {"lng700.json", "TT-701", "Device Identification", "DesctriptorEdit", "LNG TANK 9", {"18"}},
        // T600: dead zone P05, 20 mA P11, threshold P29, level rate P26, operating mode P00
        // (thousands digit), tank dimension P41.
        {"t600.json", "T-600", "Measurement Configuration", "Dead Zone (P5):", "0.400", {"132:5"}},
        {"t600.json", "T-600", "Outputs", "Assignment of 20 mA (P11):", "7.500", {"132:11"}},
        {"t600.json", "T-600", "Measurement Optimalization", "Threshold Value", "2.5", {"132:29"}},
        {"t600.json", "T-600", "Measurement Optimalization", "Level elevation rate (filling speed):", "3.000", {"132:26"}},
        {"t600.json", "T-600", "Application", "OperatingMode_ComboBox", "Demo Mode", {"132:0"}},
        {"t600.json", "T-600", "Tank parameters", "TartalyAlak_P41_SpinEdit", "2.000", {"132:41"}},
        {"t600.json", "T-600", "Device Identification", "DesctriptorEdit", "LEVEL T6", {"18"}},
        // NOU700: level offset P4, 20 mA P11, damping P20.
        {"nou700.json", "LT-701", "Measurement configuration", "Level offset (P4):", "0.750", {"132:4"}},
        {"nou700.json", "LT-701", "Outputs", "Assignment of 20 mA (P11)", "5.500", {"132:11"}},
        {"nou700.json", "LT-701", "Measurement optimalization", "Damping time:", "20", {"132:20"}},
        {"nou700.json", "LT-701", "Device Identification", "DesctriptorEdit", "LEVEL NOU", {"18"}},
        // NLxxx: level offset P4, temperature unit P2 digit 1, relay delay P16, fixed current
        // P8 (NL800), damping P20, tank dimension P41. The example NLxxx devices hold no
        // current output assignment (P10, P11), which their windows show greyed.
        {"nlxxx.json", "NL-701", "Measurement configuration", "Level offset (P4)", "0.250", {"132:4"}},
        {"nlxxx.json", "NL-701", "Measurement configuration", "TemperatureMod_Combobox", "Fahrenheit", {"132:2"}},
        {"nlxxx.json", "NL-701", "Outputs", "Relay delay time:", "5", {"132:16"}},
        {"nlxxx.json", "NL-701", "Measurement optimalization", "Damping time:", "15", {"132:20"}},
        {"nlxxx.json", "NL-701", "Tank parameters", "TartalyAlak_P41_SpinEdit", "2.000", {"132:41"}},
        {"nlxxx.json", "NL-802", "Outputs", "Fix output current (P8)", "12.000", {"132:8"}},
        {"nlxxx.json", "NL-802", "Measurement optimalization", "Damping time:", "6 sec", {"132:20"}},
        {"nlxxx.json", "NL-701", "Device Identification", "DesctriptorEdit", "LEVEL NL7", {"18"}},
        // ML400: upper level P6, error indication P12 (digit 1 = index + 1), damping P20 (the
        // list index), tank dimension P41. The example ML400 holds no current output
        // assignment (P10, P11), which its window shows greyed.
        {"ml400.json", "ML-401", "Measurement configuration", "Upper level (P6):", "1.500", {"132:6"}},
        {"ml400.json", "ML-401", "Outputs", "Error indication by the current output:", "3.8mA", {"132:12"}},
        {"ml400.json", "ML-401", "Measurement optimalization", "Damping time:", "30 sec", {"132:20"}},
        {"ml400.json", "ML-401", "Tank parameters", "TartalyAlak_P41_SpinEdit", "2.000", {"132:41"}},
        {"ml400.json", "ML-401", "Device Identification", "DesctriptorEdit", "LEVEL ML4", {"18"}},
        // QL_QF and LL_LF: offset P7, 20 mA P1, gravity P6, damping and noise suppression
        // P11 (digits 2 and 3).
        {"ql_ll.json", "PT-QL1", "Measurement Configuration", "P7_SpinEdit", "0.100", {"132:7"}},
        {"ql_ll.json", "PT-QL1", "Outputs", "Assignment of 20 mA (P01):", "8.000", {"132:1"}},
        {"ql_ll.json", "PT-QL1", "Measurement Optimalization", "Gravitational acceleration", "9.780", {"132:6"}},
        {"ql_ll.json", "PT-QL1", "Measurement Optimalization", "Damping time", "20 sec", {"132:11"}},
        {"ql_ll.json", "TT-LL2", "Outputs", "Assignment of 20 mA:", "100.000", {"132:1"}},
        {"ql_ll.json", "TT-LL2", "Measurement Configuration", "Value (P7):", "0.250", {"132:7"}},
        {"ql_ll.json", "TT-LL2", "Measurement Optimalization", "Noise suppression", "60 Hz", {"132:11"}},
        {"ql_ll.json", "PT-QL1", "Device Identification", "DesctriptorEdit", "PRESSURE 2", {"18"}},
    };
    return rows;
}

// Known pending: values a window shows on its read and no longer on its next opening
// (file, tag, "page / caption"), not yet mended; a row is removed as it is mended.
struct TReopenPending
{
    const char *File;
    const char *Tag;
    const char *Key;
};
constexpr TReopenPending ReopenPending[] = {
    {"", "", ""}, // none known now
};
bool IsReopenPending(const std::string &aFile, const QString &aTag, const QString &aKey)
{
    for (const auto &r : ReopenPending)
        if (aFile == r.File && aTag == QLatin1String(r.Tag) && aKey == QLatin1String(r.Key))
            return true;
    return false;
}

// The maker's writes whose first data byte names what is written: the parameter (132)
// and pair (134) writes of the maker-generic engine; the GL200's customer pairs (135:
// the pair), identification numbers (161) and factory pairs (165), where 132 and 134
// are reads. The GL200's parameter block (133) and service items (163) are writes of
// their own, told by the command alone.
std::set<int> MakerWrites(const QString &aPersonality)
{
    if (aPersonality == QLatin1String("gl200"))
        return {135, 161, 165};
    return {132, 134};
}
std::set<int> MakerPlainWrites(const QString &aPersonality)
{
    if (aPersonality == QLatin1String("gl200"))
        return {133, 163};
    return {};
}

// The writes among what a device received.
std::multiset<std::string> Writes(const std::vector<TReceivedRequest> &aRequests, int aSimIndex,
                                  const std::set<int> &aMakerWrites = {132, 134},
                                  const std::set<int> &aMakerPlainWrites = {})
{
    static const std::set<int> standard = {6, 17, 18, 19, 22, 34, 35, 36, 37, 44, 47, 49, 53, 79};
    std::multiset<std::string> writes;
    for (const TReceivedRequest &r : aRequests) {
        if (r.SimIndex != aSimIndex)
            continue;
        if (aMakerWrites.count(r.Command) && !r.Data.isEmpty())
            writes.insert(std::to_string(r.Command) + ":" + std::to_string(uint8_t(r.Data[0])));
        else if (standard.count(r.Command) || aMakerPlainWrites.count(r.Command))
            writes.insert(std::to_string(r.Command));
    }
    return writes;
}

// The parameter, and the digit of it, whose value a value control shows: its bound
// item's; a record of the window's own that shows a device parameter's value again (the
// echo windows' flow page) stands for that parameter. Number -1: none known.
struct TShownParameter
{
    int32_t Number = -1;
    int Digit = -1;
    bool operator==(const TShownParameter &aOther) const
    {
        return Number == aOther.Number && Digit == aOther.Digit;
    }
};
TShownParameter ShownParameterOf(THARTGenericPrgWForm *aWindow, const TShownValue &aValue)
{
    TShownParameter p;
    auto *row = qobject_cast<TMyBaseControlWithPHForDTM *>(aValue.Control->parentWidget());
    if (!row || aValue.ParamNumber < 0)
        return p;
    p.Number = aValue.ParamNumber;
    if (p.Number > 255) {
        auto *echo = dynamic_cast<THARTOstEchoV3PrgWForm *>(aWindow);
        p.Number = echo && echo->RepeatsValue(p.Number) ? echo->RepeatedParameter(p.Number) : -1;
    }
    p.Digit = int(row->CPHSettings()->ParameterDigit());
    return p;
}

} // namespace acceptancewritetest

// Each row in turn: the window opened, the value changed and sent; the next opening of
// the device's window (for its next row, or one of its own) first holds every other value
// of the row's opening, unit labels included, then takes its own row.
void acceptance::TAcceptanceOnSim::CheckWrites()
{
    using namespace acceptancewritetest;
    std::vector<TWriteRow> rows;
    for (const TWriteRow &r : WriteRows())
        if (GetParam() == r.File)
            rows.push_back(r);
    // The row sent last, the device it went to, and what its window showed before the edit.
    struct TSent
    {
        const TWriteRow *Row = nullptr;
        const TExampleDevice *Device = nullptr;
        QString Key;
        std::map<QString, TShownValue> Before;
    } sent;
    // The devices a row was sent to.
    std::set<int> written;
    // The window shows the sent row's value and every other value as before it.
    const auto checkSent = [&](THARTGenericPrgWForm *w) {
        SCOPED_TRACE(Name(*sent.Device) + " after " + sent.Row->Page + " / " + sent.Row->Caption);
        const std::map<QString, TShownValue> after = ShownValuesByKey(w);
        ASSERT_TRUE(after.count(sent.Key));
        // A control that shows the sent parameter's value again shows the sent value.
        const TShownParameter sentParameter = ShownParameterOf(w, after.at(sent.Key));
        // A page control declared to show the sent parameter too (another page's list of the
        // same unit) may show what the sent control shows now; one of another digit of it
        // shows what it showed.
        const int sentDeclared = shownvalue::ShownParameter(after.at(sent.Key).Control);
        for (const auto &[k, v] : sent.Before) {
            if (k == sent.Key || !after.count(k))
                continue;
            if (sentDeclared >= 0 && shownvalue::ShownParameter(after.at(k).Control) == sentDeclared
                && after.at(k).Text == after.at(sent.Key).Text)
                continue;
            if (sentParameter.Number >= 0 && ShownParameterOf(w, after.at(k)) == sentParameter) {
                EXPECT_TRUE(after.at(k).Text.startsWith(QLatin1String(sent.Row->NewValue)))
                    << "shows the sent parameter too: " << v.Describe() << " -> " << after.at(k).Describe();
                EXPECT_EQ(after.at(k).Unit, v.Unit) << v.Describe() << " -> " << after.at(k).Describe();
                continue;
            }
            EXPECT_EQ(after.at(k).Text, v.Text) << v.Describe() << " -> " << after.at(k).Describe();
            EXPECT_EQ(after.at(k).Unit, v.Unit) << v.Describe() << " -> " << after.at(k).Describe();
        }
        EXPECT_TRUE(after.at(sent.Key).Text.startsWith(QLatin1String(sent.Row->NewValue))) << after.at(sent.Key).Describe();
        EXPECT_EQ(after.at(sent.Key).Unit, sent.Before.at(sent.Key).Unit) << after.at(sent.Key).Describe();
        sent = {};
    };
    for (const TWriteRow &row : rows) {
        const auto device = DeviceOfRow(row.Tag);
        ASSERT_NE(device, Devices.end()) << row.Tag;
        if (sent.Row && sent.Device != &*device)
            InProgrammingWindow(*sent.Device, [&](THARTGenericPrgWForm *w) {
                w->SetUserSecurityLevel(127);
                QCoreApplication::processEvents();
                checkSent(w);
            });
        ASSERT_FALSE(HasFatalFailure());
        SCOPED_TRACE(Name(*device) + " " + row.Page + " / " + row.Caption);
        const QString key = QLatin1String(row.Page) + QStringLiteral(" / ") + QLatin1String(row.Caption);
        InProgrammingWindow(*device, [&](THARTGenericPrgWForm *w) {
            ASSERT_TRUE(ShownValuesByKey(w).count(key)) << key.toStdString();
            // Opened again with nothing sent to it since the read: every value and unit label
            // as the read showed them.
            if (!written.count(device->Row))
                for (const auto &[k, v] : ShownValuesByKey(w))
                    if (ReadShown[device->Row].count(k) && !IsReopenPending(GetParam(), device->Tag, k)) {
                        const auto &[text, unit] = ReadShown[device->Row].at(k);
                        EXPECT_EQ(v.Text, text) << "reopened: " << v.Describe();
                        EXPECT_EQ(v.Unit, unit) << "reopened: " << v.Describe();
                    }
            w->SetUserSecurityLevel(127);
            QCoreApplication::processEvents();
            if (sent.Row)
                checkSent(w);
            ASSERT_FALSE(HasFatalFailure());
            sent = {&row, &*device, key, ShownValuesByKey(w)};
            written.insert(device->Row);
            UserEdits(sent.Before.at(key).Control, QLatin1String(row.NewValue));
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(w->SendGomb()->isEnabled());
            ClearRequests();
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(30000));
            QCoreApplication::processEvents();
            const std::multiset<std::string> expected(row.Writes.begin(), row.Writes.end());
            EXPECT_EQ(Writes(Requests(), device->SimIndex, MakerWrites(device->Personality),
                             MakerPlainWrites(device->Personality)),
                      expected);
        });
        ASSERT_FALSE(HasFatalFailure());
    }
    if (sent.Row)
        InProgrammingWindow(*sent.Device, [&](THARTGenericPrgWForm *w) {
            w->SetUserSecurityLevel(127);
            QCoreApplication::processEvents();
            checkSent(w);
        });
    // Every upload question was asked (the unexpected dialogs are the whole test's check).
    EXPECT_EQ(Dialogs.PendingCount(), 0u);
}
