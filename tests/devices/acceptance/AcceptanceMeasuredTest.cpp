// The acceptance suite's measured values: polling a device of every example file, its
// measurement window shows each value the simulated device reports, in the unit the
// device reports it in.

#include "AcceptanceFixture.h"

#include "DevHartGeneric.h"

#include <QFormLayout>
#include <QLabel>
#include <QRegularExpression>

#include <set>

namespace acceptancemeasuredtest {

using namespace acceptance;

// One field of a device's measurement window: the text that names it (the caption of
// its row, or the name the value text carries, as "TOT1"), the value the simulated
// device reports and the unit text the window must show after it.
struct TMeasuredRow
{
    const char *File;
    const char *Tag;
    const char *Field;
    double Value;
    const char *Unit;
};

// The values of the example files, the units as the devices report them.
const std::vector<TMeasuredRow> &MeasuredRows()
{
    static const std::vector<TMeasuredRow> rows = {
        {"t400.json", "TR-400", "Primary value:", 6.4, "m"},
        {"t400.json", "TR-400", "Level:", 6.4, "m"},
        {"gl900.json", "GL-900", "Primary value:", 4.2, "m"},
        {"gl900.json", "GL-900", "Level:", 4.2, "m"},
        {"k700.json", "KR-701", "Primary value:", 3.4, "m"},
        {"kx700pro.json", "KR-721", "Primary value:", 2.2, "m"},
        {"kmq700.json", "KMQ-710", "Primary value:", 1.8, "m"},
        {"t400.json", "TR-400", "TOT1", 1520.5, ""},
        {"t400.json", "TR-400", "TOT2", 88, ""},
        {"k700.json", "KR-701", "TOT1", 1250.5, ""},
        {"k700.json", "KR-701", "TOT2", 80, ""},
        {"kx700pro.json", "KR-721", "TOT1", 42, ""},
        {"kmq700.json", "KMQ-710", "TOT1", 1500, ""},
        {"kmq700.json", "KMQ-710", "TOT2", 250, ""},
        {"ml400.json", "", "Level:", 42.5, "%"},
        // WMZ4xx, WVxxxx and the labelled partner devices. The WVxxxx devices share a
        // multidrop line (addresses 1 to 3), where a device holds its loop at 4 mA.
        {"wmz4xx.json", "CT-401", "Primary Value:", 1.25, "uSiemen"},
        {"wmz4xx.json", "CT-401", "Current:", 14.0, "mA"},
        {"wmz4xx.json", "CT-401", "Secondary value:", 21.5, "degC"},
        {"wvxxxx.json", "PH-607", "Primary Value:", 7.25, "pH"},
        {"wvxxxx.json", "PH-607", "Current:", 4.0, "mA"},
        {"wvxxxx.json", "PH-607", "Temperature:", 21.5, "degC"},
        {"wvxxxx.json", "ORP-608", "Primary Value:", 245.0, "mV"},
        {"wvxxxx.json", "ORP-608", "Current:", 4.0, "mA"},
        {"wvxxxx.json", "ORP-608", "Temperature:", 19.0, "degC"},
        {"wvxxxx.json", "DO-609", "Primary Value:", 82.5, "%"},
        {"wvxxxx.json", "DO-609", "Current:", 4.0, "mA"},
        {"wvxxxx.json", "DO-609", "Temperature:", 12.5, "degC"},
        {"labelled.json", "HBN-0", "Primary value:", 2.5, "m"},
        {"labelled.json", "HAK2-1", "Primary value:", 3.1, "m"},
        {"labelled.json", "QNKR2-5", "Primary value:", 5.5, "m"},
        // End of the WMZ4xx, WVxxxx and labelled rows.
    };
    return rows;
}

// "caption text" for every row of every form of the window.
QStringList FormLines(QWidget *aWindow)
{
    QStringList lines;
    for (QFormLayout *form : aWindow->findChildren<QFormLayout *>()) {
        for (int r = 0; r < form->rowCount(); ++r) {
            QString line;
            for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
                QLayoutItem *item = form->itemAt(r, role);
                auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
                if (label && label->isVisibleTo(aWindow))
                    line += label->text() + QLatin1Char(' ');
            }
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
    }
    return lines;
}

// The number after aField in the first line that names it, and the text after it.
bool FieldValue(const QStringList &aLines, const QString &aField, double &aValue, QString &aRest)
{
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9]+(?:[.,][0-9]+)?"));
    for (const QString &line : aLines) {
        const int at = line.indexOf(aField);
        if (at < 0)
            continue;
        const QRegularExpressionMatch m = number.match(line, at + aField.size());
        if (!m.hasMatch())
            return false;
        aValue = QString(m.captured()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        aRest = line.mid(m.capturedEnd()).trimmed();
        return true;
    }
    return false;
}

} // namespace acceptancemeasuredtest

void acceptance::TAcceptanceOnSim::CheckMeasured()
{
    using namespace acceptancemeasuredtest;
    std::vector<TMeasuredRow> rows;
    for (const TMeasuredRow &r : MeasuredRows())
        if (GetParam() == r.File)
            rows.push_back(r);
    if (rows.empty())
        return;
    std::set<int> opened;
    for (const TMeasuredRow &row : rows) {
        const std::string name = std::string(row.File) + " " + row.Tag + " " + row.Field;
        const auto device = std::find_if(Devices.begin(), Devices.end(), [&](const TExampleDevice &d) {
            return !*row.Tag || d.Tag == QLatin1String(row.Tag);
        });
        ASSERT_NE(device, Devices.end()) << row.Tag;
        SCOPED_TRACE(name);
        TDev_HartGeneric *controller = Controller(device->Row);
        if (!opened.count(device->Row)) {
            ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), device->Row));
            ASSERT_TRUE(PollUntil(device->Row, [&] { return controller->DeviceMeasWin() != nullptr; }));
            // Two whole cycles: every command of the window has answered.
            const int polled = Sim.RequestCount(device->SimIndex);
            ASSERT_TRUE(testutil::waitFor([&] { return Sim.RequestCount(device->SimIndex) > polled + 8; }, 20000));
            QCoreApplication::processEvents();
            opened.insert(device->Row);
        }
        auto *meas = dynamic_cast<QWidget *>(controller->DeviceMeasWin());
        ASSERT_NE(meas, nullptr);
        const QStringList lines = FormLines(meas);
        double value = 0;
        QString rest;
        ASSERT_TRUE(FieldValue(lines, QLatin1String(row.Field), value, rest)) << lines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_NEAR(value, row.Value, std::max(1e-3, std::abs(row.Value) * 1e-4)) << lines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(rest.startsWith(QLatin1String(row.Unit))) << lines.join(QStringLiteral(" | ")).toStdString();
    }
    StopPolling();
}
