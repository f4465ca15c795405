// The acceptance suite's measured values: polling a device of every example file, its
// measurement window shows each value the simulated device reports, in the unit the
// device reports it in.

#include "AcceptanceFixture.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartGeneric.h"
#include "GenTrendWindow.h"

#include <QFormLayout>
#include <QLabel>
#include <QRegularExpression>

#include <cmath>
#include <limits>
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
        // The 700-series level line: the level of the device's command 141 record.
        {"k700.json", "KR-701", "Level:", 3.4, "m"},
        {"k700.json", "KV-702", "Level:", 5.1, "m"},
        {"k700.json", "KX-703", "Level:", 2.2, "m"},
        {"kx700pro.json", "KR-721", "Level:", 2.2, "m"},
        {"kx700pro.json", "KV-722", "Level:", 3.1, "m"},
        {"kmq700.json", "KMQ-710", "Level:", 1.8, "m"},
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
        // The GL200's device variables: level, distance, volume, ullage volume.
        {"gl200.json", "GL-200", "Primary Value:", 1250, "mm"},
        {"gl200.json", "GL-200", "Distance:", 1750, "mm"},
        // The write rows, which run first, leave the volume unit in litres.
        {"gl200.json", "GL-200", "Volume:", 3.375, "liter"},
        {"gl200.json", "GL-200", "Ullage volume:", 6.625, "liter"},
        {"kx800.json", "KL-801", "Primary value:", 2.5, "m"},
        {"kx800.json", "KL-801", "Level:", 2.5, "m"},
        {"kx800.json", "KL-801", "TOT1", 1250.5, ""},
        {"kx800.json", "KM-802", "Primary value:", 3.0, "m"},
        {"kx800.json", "KM-802", "TOT2", 98765, "CuMtr"},
        {"hr200.json", "PT-201", "Primary value:", 412.5, "mBar"},
        {"hr200.json", "PT-201", "Sensor temperature:", 21.5, "°C"},
        {"hr200.json", "LT-202", "Primary value:", 1530, "mmH2O"},
        {"hr200.json", "LT-202", "Sensor temperature:", 68, "°F"},
        {"lng700.json", "TT-702", "Primary Value:", 17.5, "°C"},
        // The current and the percent of range the device reports beside it: 17.5 °C of the
        // range -55..125 °C, the loop held at 4 mA at address 1.
        {"lng700.json", "TT-702", "Current:", 4.0, "mA"},
        {"lng700.json", "TT-702", "mA,", 40, "%"},
        {"t600.json", "T-600", "Primary value:", 2.5, "m"},
        {"t600.json", "T-600", "Temperature:", 21.5, "°C"},
        {"nou700.json", "LT-701", "Primary value:", 2.125, "m"},
        {"nou700.json", "LT-701", "Level:", 2.125, "m"},
        // The NLxxx level line shows the device's second value (here a temperature).
        {"nlxxx.json", "NL-701", "Primary value:", 1.75, "m"},
        {"nlxxx.json", "NL-701", "Level:", 21.5, "degC"},
        {"nlxxx.json", "NL-802", "Primary value:", 2.25, "m"},
        {"ml400.json", "ML-401", "Primary value:", 42.5, "%"},
        {"ql_ll.json", "PT-QL1", "Primary value:", 1.254, "Bar"},
        {"ql_ll.json", "TT-LL2", "Primary value:", 71.1, "degF"},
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

// The rows of a table for one example file.
template <class TRow> std::vector<TRow> RowsOfFile(const std::vector<TRow> &aTable, const std::string &aFile)
{
    std::vector<TRow> rows;
    for (const TRow &r : aTable)
        if (aFile == r.File)
            rows.push_back(r);
    return rows;
}
// One series the trend window's legend offers: its title and the value the simulated
// device reports for it (NaN: the device reports none, as a sensor in error; the series
// draws nothing).
struct TTrendRow
{
    const char *File;
    const char *Tag;
    const char *Series;
    double Value;
};

const std::vector<TTrendRow> &TrendRows()
{
    static const std::vector<TTrendRow> rows = {
        {"gl200.json", "GL-200", "SV", 1750},
        {"gl200.json", "GL-200", "TV", 3.375},
        {"gl200.json", "GL-200", "QV", 6.625},
        {"kx800.json", "KL-801", "LEV", 2.5},
        {"kx800.json", "KL-801", "LEV%", 25},
        {"hr200.json", "PT-201", "SV", 21.5},
        {"lng700.json", "TT-701", "Sensor 01", -48.2},
        {"lng700.json", "TT-701", "Sensor 04", -30},
        {"lng700.json", "TT-702", "Sensor 13", std::numeric_limits<double>::quiet_NaN()},
        {"t600.json", "T-600", "PV", 2.5},
        {"t600.json", "T-600", "P74-SNR", 18.5},
        {"nou700.json", "LT-701", "LEV", 2.125},
        // The NLxxx level (the level line's second value and its range).
        {"nlxxx.json", "NL-701", "LEV", 21.5},
        {"nlxxx.json", "NL-701", "LEV%", 35},
        {"ml400.json", "ML-401", "LEV", 42.5},
        {"ml400.json", "ML-401", "LEV%", 42.5},
        {"ql_ll.json", "PT-QL1", "PV", 1.254},
        {"ql_ll.json", "TT-LL2", "PV", 71.1},
    };
    return rows;
}

} // namespace acceptancemeasuredtest

void acceptance::TAcceptanceOnSim::CheckMeasured()
{
    using namespace acceptancemeasuredtest;
    const std::vector<TMeasuredRow> rows = RowsOfFile(MeasuredRows(), GetParam());
    if (rows.empty())
        return;
    std::set<int> opened;
    for (const TMeasuredRow &row : rows) {
        const std::string name = std::string(row.File) + " " + row.Tag + " " + row.Field;
        const auto device = DeviceOfRow(row.Tag);
        ASSERT_NE(device, Devices.end()) << row.Tag;
        SCOPED_TRACE(name);
        TDev_HartGeneric *controller = Controller(device->Row);
        if (!opened.count(device->Row)) {
            ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), device->Row));
            ASSERT_TRUE(PollUntil(device->Row, [&] { return controller->DeviceMeasWin() != nullptr; }));
            // Two whole cycles: every command of the window has answered.
            const int polled = Asked(device->SimIndex);
            ASSERT_TRUE(testutil::waitFor([&] { return Asked(device->SimIndex) > polled + 8; }, 20000));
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
        EXPECT_TRUE(rest.startsWith(QString::fromUtf8(row.Unit))) << lines.join(QStringLiteral(" | ")).toStdString();
    }
    StopPolling();
}

// A series ticked in the legend draws the device's value from that moment on; a point
// it holds from before the tick (a series that records while hidden) is that value too.
void acceptance::TAcceptanceOnSim::CheckTrends()
{
    using namespace acceptancemeasuredtest;
    const std::vector<TTrendRow> rows = RowsOfFile(TrendRows(), GetParam());
    if (rows.empty())
        return;
    for (const TTrendRow &row : rows) {
        const auto device = DeviceOfRow(row.Tag);
        ASSERT_NE(device, Devices.end()) << row.Tag;
        SCOPED_TRACE(std::string(row.File) + " " + row.Tag + " " + row.Series);
        TDev_HartGeneric *controller = Controller(device->Row);
        if (!controller->DeviceTrendWin()) {
            ASSERT_TRUE(RunRowCommand(QStringLiteral("Trend On"), device->Row));
        }
        auto *trend = dynamic_cast<TGenTrendWindow *>(controller->DeviceTrendWin());
        ASSERT_NE(trend, nullptr);
        TChart *chart = trend->TrendChart();
        // Polling cycles the window drew: each adds a point to the PV series.
        const auto cycles = [&](int aCycles) {
            const int points = chart->Series(0)->Count();
            ASSERT_TRUE(PollUntil(device->Row, [&] { return chart->Series(0)->Count() >= points + aCycles; }, 60000));
            QCoreApplication::processEvents();
        };
        cycles(2);
        ASSERT_FALSE(HasFatalFailure());
        int index = -1;
        QStringList titles;
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            titles << chart->Series(i)->Title();
            if (chart->Series(i)->Title() == QLatin1String(row.Series))
                index = i;
        }
        ASSERT_GE(index, 0) << titles.join(QStringLiteral(", ")).toStdString();
        TChartSeries *series = chart->Series(index);
        const int ticked = series->Active() ? 0 : series->Count();
        if (!series->Active()) {
            series->SetActive(true);
            chart->OnClickLegend(chart);
        }
        cycles(3);
        ASSERT_FALSE(HasFatalFailure());
        int drawn = 0;
        for (int i = 0; i < series->Count(); ++i) {
            if (series->IsNull(i) || !std::isfinite(series->YValue(i)))
                continue;
            drawn += i >= ticked;
            EXPECT_FALSE(std::isnan(row.Value)) << "point " << i << " drawn: " << series->YValue(i);
            if (!std::isnan(row.Value)) {
                EXPECT_NEAR(series->YValue(i), row.Value, std::max(1e-3, std::abs(row.Value) * 1e-4))
                    << "point " << i << (i < ticked ? " (before the tick)" : "");
            }
        }
        EXPECT_TRUE(std::isnan(row.Value) || drawn > 0);
    }
    StopPolling();
}
