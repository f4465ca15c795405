// The acceptance suite's write: for every family, one ordinary value per page changed
// as a user does, Send, and the device receives the write of exactly that parameter
// (and those the family's rules say follow it); opened again, the window shows every
// other value as it was, units included.

#include "AcceptanceFixture.h"
#include "ShownValues.h"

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
        // GL200 ("Dead zone:" P06 travels in pair 2 with the detection delay P08) is pending:
        // the row's command and pair byte are not yet held against a run.
    };
    return rows;
}

// The writes among what a device received.
std::multiset<std::string> Writes(const std::vector<TReceivedRequest> &aRequests, int aSimIndex)
{
    static const std::set<int> standard = {6, 17, 18, 19, 22, 34, 35, 36, 37, 44, 47, 49, 53, 79};
    std::multiset<std::string> writes;
    for (const TReceivedRequest &r : aRequests) {
        if (r.SimIndex != aSimIndex)
            continue;
        if ((r.Command == 132 || r.Command == 134) && !r.Data.isEmpty())
            writes.insert(std::to_string(r.Command) + ":" + std::to_string(uint8_t(r.Data[0])));
        else if (standard.count(r.Command))
            writes.insert(std::to_string(r.Command));
    }
    return writes;
}

// The user's edit: a line chosen in a combo box, or the value typed into an edit and
// confirmed with Return.
void Edit(QWidget *aControl, const QString &aValue)
{
    if (auto *combo = qobject_cast<QComboBox *>(aControl)) {
        int index = combo->findText(aValue);
        for (int i = 0; index < 0 && i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(aValue))
                index = i;
        ASSERT_GE(index, 0) << aValue.toStdString();
        combo->setFocus();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else if (auto *edit = qobject_cast<QLineEdit *>(aControl)) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, aValue);
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        FAIL() << "no editable control";
    }
    QCoreApplication::processEvents();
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
    // The window shows the sent row's value and every other value as before it.
    const auto checkSent = [&](THARTGenericPrgWForm *w) {
        SCOPED_TRACE(Name(*sent.Device) + " after " + sent.Row->Page + " / " + sent.Row->Caption);
        const std::map<QString, TShownValue> after = ShownValuesByKey(w);
        for (const auto &[k, v] : sent.Before) {
            if (k == sent.Key || !after.count(k))
                continue;
            EXPECT_EQ(after.at(k).Text, v.Text) << v.Describe() << " -> " << after.at(k).Describe();
            EXPECT_EQ(after.at(k).Unit, v.Unit) << v.Describe() << " -> " << after.at(k).Describe();
        }
        ASSERT_TRUE(after.count(sent.Key));
        EXPECT_TRUE(after.at(sent.Key).Text.startsWith(QLatin1String(sent.Row->NewValue))) << after.at(sent.Key).Describe();
        sent = {};
    };
    for (const TWriteRow &row : rows) {
        const auto device = std::find_if(Devices.begin(), Devices.end(), [&](const TExampleDevice &d) {
            return !*row.Tag || d.Tag == QLatin1String(row.Tag);
        });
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
            w->SetUserSecurityLevel(127);
            QCoreApplication::processEvents();
            if (sent.Row)
                checkSent(w);
            ASSERT_FALSE(HasFatalFailure());
            sent = {&row, &*device, key, ShownValuesByKey(w)};
            Edit(sent.Before.at(key).Control, QLatin1String(row.NewValue));
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(w->SendGomb()->isEnabled());
            ClearRequests();
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(30000));
            QCoreApplication::processEvents();
            const std::multiset<std::string> expected(row.Writes.begin(), row.Writes.end());
            EXPECT_EQ(Writes(Requests(), device->SimIndex), expected);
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
