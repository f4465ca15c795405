/*
 * Turns the records and parameters of an echo map holder into plain values for a chart and a list:
 * labelled bars, a noise band, axis marks and the text cells of a row. The functions do not depend
 * on each other and keep no state. The one value that lives from drawing to drawing is the bar
 * origin, which the caller hands back to EchoMapBarsOf as previousOrigin.
 */
#include "EchoMapWindowLogic.h"

#include "EchoMapHolder.h"

#include <QCoreApplication>
#include <algorithm>


namespace {
QString EchoMapWinTr(const char *text) { return QCoreApplication::translate("TEchoMapWindowForm", text); }

QString EchoMapBarLabel(const ::EchoMapHolder::TEchoMapItem &item, bool millimetres)
{
    // The \r puts distance and amplitude on separate lines. A distance of 2 reads "2" in
    // millimetres and "2.000" in other units.
    const char *pattern = millimetres ? "%0.0f %s\r%0.1f %s" : "%0.3f %s\r%0.1f %s";
    // asprintf is variadic and %f reads a double, hence the casts.
    return QString::asprintf(pattern, double(item.DistValue()), qUtf8Printable(item.DistUnitStr()),
                             double(item.AmplValue()), qUtf8Printable(item.AmplUnitStr()));
}
} // namespace

TEchoMapBars EchoMapBarsOf(const ::EchoMapHolder::TEchoMapHolder &holder, bool offsetting, bool leftInverted,
                           double previousOrigin)
{
    TEchoMapBars bars;
    const int count = holder.GetTableSize();
    bars.HasRecords = count > 0;
    bars.Origin = previousOrigin;
    if (!bars.HasRecords)
        return bars;
    const ::EchoMapHolder::TEchoMapItem *first = holder.GetItem(0);
    // The first record's unit decides the label format and axis step for the whole drawing; later
    // records are not converted to it.
    const bool millimetres = first->DistUnitCode() == EchoMapMillimetreUnitCode;
    bars.DistUnit = first->DistUnitStr();
    bars.BottomIncrement = millimetres ? 1.0 : 0.001;
    // Starting at 0 means this drops below 0 only when some amplitude is negative, which the
    // origin test below relies on.
    double smallest = 0;
    for (int i = 0; i < count; ++i) {
        const ::EchoMapHolder::TEchoMapItem *item = holder.GetItem(i);
        TEchoMapBarPoint point{item->DistValue(), item->AmplValue(), EchoMapBarLabel(*item, millimetres),
                               item->IsSelectedPeak()};
        if (point.Selected)
            point.Label += QStringLiteral("\r") + EchoMapWinTr("Selected peak");
        smallest = std::min(smallest, point.Y);
        bars.Points.push_back(point);
    }
    // With a lowest amplitude of -40 the origin becomes -42, or 42 when leftInverted is set: 5 %
    // beyond the lowest bar.
    if (!offsetting)
        bars.Origin = 0;
    else if (smallest < 0)
        bars.Origin = leftInverted ? -1.05 * smallest : 1.05 * smallest;
    // A lone record gets a companion at x = 0. With an offset origin it sits at that origin,
    // otherwise at 0.
    if (count == 1) {
        if (bars.Origin != 0 && offsetting)
            bars.Points.push_back({0, bars.Origin, QStringLiteral(" "), false});
        else
            bars.Points.push_back({0, 0, QString(), false});
    }
    for (const TEchoMapBarPoint &p : bars.Points)
        bars.MaxX = std::max(bars.MaxX, p.X);
    return bars;
}

std::optional<QRectF> EchoMapNoiseBandOf(const ::EchoMapHolder::TEchoMapHolder &holder)
{
    const auto *infos = holder.EchoMapParamInfos();
    const ::EchoMapHolder::TEchoMapItem *peak = holder.GetSelectedPeakItem();
    // Writing the test as !(ratio > 0) also turns away a NaN ratio.
    if (holder.TableIsEmpty() || !infos || !(infos->SignalNosieRatio() > 0) || !peak)
        return std::nullopt;
    // A peak of 60 with a ratio of 20 gives a top of 40; a ratio larger than the peak gives a
    // negative top.
    const double top = double(peak->AmplValue()) - double(infos->SignalNosieRatio());
    return QRectF(QPointF(0, 0), QPointF(infos->MaxDistance(), top));
}

std::vector<TEchoMapMark> EchoMapMarksOf(const ::EchoMapHolder::TEchoMapHolder &holder)
{
    const auto *infos = holder.EchoMapParamInfos();
    if (holder.TableIsEmpty() || !infos)
        return {};
    // The pattern is translated before it is filled, so a translation must keep the number, value
    // and unit placeholders in that order.
    auto text = [](const char *pattern, int id, double value, const QString &unit) {
        return QString::asprintf(qUtf8Printable(EchoMapWinTr(pattern)), id, value, qUtf8Printable(unit));
    };
    const QString dist = infos->DistanceUnit(), current = infos->Assigned4And20mAValueUnit();
    return {
        {0, infos->MaxDistance(),
         text("Max. Distance (P%0.2d=%0.3f%s)", infos->MaxDistanceID(), infos->MaxDistance(), dist)},
        {0, infos->BlockingValue1(),
         text("Dead zone\r(Close-end blocking, Min. Distance, P%0.2d=%0.3f%s)", infos->BlockingValue1ID(),
              infos->BlockingValue1(), dist)},
        {1, infos->Assigned4mAValue(),
         text("Assignment of 4 mA (P%0.2d=%0.3f%s)", infos->Assigned4mAValueID(), infos->Assigned4mAValue(), current)},
        {1, infos->Assigned20mAValue(),
         text("Assignment of 20 mA (P%0.2d=%0.3f%s)", infos->Assigned20mAValueID(), infos->Assigned20mAValue(),
              current)},
    };
}

std::vector<QString> EchoMapRowOf(const ::EchoMapHolder::TEchoMapItem &item)
{
    // The row has its full number of cells from the start, so callers can index each column even
    // for a record that is not valid.
    std::vector<QString> row(EchoMapRowCells);
    row[0] = QString::asprintf("%.2d", int(item.NoIndex()));
    if (!item.ValueValidOk())
        return row;
    row[1] = QString::asprintf("%0.2f", double(item.DistValue()));
    row[2] = item.DistUnitStr();
    row[3] = QString::asprintf("%0.2f", double(item.AmplValue()));
    row[4] = item.AmplUnitStr();
    row[5] = item.Status();
    row[6] = item.IsSelectedPeak() ? QStringLiteral("*") : QString();
    return row;
}
