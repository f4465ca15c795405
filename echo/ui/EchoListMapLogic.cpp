/*
 * Pure calculations for an echo chart: access level, axis titles, menu shortcuts, scroll positions
 * and the placing of extra vertical axes. The functions keep no state between calls and touch no
 * widget, so each result depends on the arguments alone. The two scroll functions are inverses up
 * to rounding. The axis arrangement first counts the used axes per side, then derives margins and
 * positions from those counts.
 */
#include "EchoListMapLogic.h"

#include <cmath>

TUserTypeAccessLevel EchoInfoAccessLevelOf(uint8_t userSecurityLevel)
{
    // The tests run in ascending order, each relying on the ones before it. Levels do not rise
    // steadily: 120 to 126 drop back to normal, so that range cannot be merged with its
    // neighbours.
    if (userSecurityLevel <= 17)
        return uALev_NUser;
    if (userSecurityLevel <= 51)
        return uALev_SUser;
    if (userSecurityLevel <= 119)
        return uALev_CalUser;
    if (userSecurityLevel <= 126)
        return uALev_NUser;
    return uALev_ServiceUser;
}

QString EchoAxisTitleWithUnit(const QString &title, const QString &unit)
{
    if (unit.isEmpty())
        return title;
    QString base = title;
    std::optional<QString> oldUnit;
    const qsizetype open = title.indexOf(u'[');
    if (open >= 0) {
        base = title.left(open);
        const qsizetype close = title.indexOf(u']', open + 1);
        if (close >= 0) {
            oldUnit = title.mid(open + 1, close - open - 1);
            // The return below adds its own space before the bracket, so "Distance [m]" must first
            // shrink to "Distance".
            if (base.endsWith(u' '))
                base.chop(1);
        }
    }
    if (oldUnit && *oldUnit == unit)
        return title;
    return base + QStringLiteral(" [") + unit + u']';
}

QKeySequence EchoSeriesMenuShortCut(int seriesIndex)
{
    if (seriesIndex >= 0 && seriesIndex <= 9)
        return QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_0 + seriesIndex));
    // Relies on Qt's letter key codes being consecutive: index 12 gives Key_A + 2, Shift+C.
    if (seriesIndex >= 10 && seriesIndex <= 35)
        return QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_A + seriesIndex - 10));
    return QKeySequence();
}

std::optional<int> EchoScrollBarPosition(double axisMinimum, double dataMinimum, double dataSpan)
{
    // Written as a negation so that NaN is refused along with zero and negative spans.
    if (!(dataSpan > 0))
        return std::nullopt;
    // Not clamped: a start below dataMinimum gives a negative position. With minimum 0, span 200
    // and start 25, 12.5 becomes 12.
    return static_cast<int>(std::nearbyint((axisMinimum - dataMinimum) * 100.0 / dataSpan));
}

bool EchoHorizScrollTarget(int position, double dataMinimum, double dataSpan, double visibleWidth, double &newMinimum,
                           double &newMaximum)
{
    const double minimum = dataMinimum + position * dataSpan / 100.0;
    const double maximum = minimum + visibleWidth;
    // On refusal both outputs keep their old values. Position 50 over 0 to 200 with width 40
    // passes, giving 100 to 140.
    if (!(maximum > minimum) || minimum < 0)
        return false;
    newMinimum = minimum;
    newMaximum = maximum;
    return true;
}

namespace {
constexpr int EchoArrangeTracked = 5;
constexpr int EchoArrangeAxisWidth = 55;

// Position table entry of the k-th vertical custom axis on one side, or -1.
int EchoArrangeKthEntry(const std::vector<TEchoArrangeAxis> &axes, bool otherSide, int k)
{
    // The && chain lowers k only on an axis of the wanted side.
    for (int i = 0; i < static_cast<int>(axes.size()) && i < EchoArrangeTracked; ++i)
        if (axes[i].Vertical && axes[i].OtherSide == otherSide && k-- == 0)
            return i;
    return -1;
}
} // namespace

TEchoAxisArrangement ArrangeEchoExtraAxes(const std::vector<TEchoArrangeAxis> &axes,
                                          const std::vector<TEchoArrangeSeries> &series, int leftMarginBase,
                                          int rightMarginBase)
{
    TEchoAxisArrangement out;
    out.Positions.resize(axes.size());
    bool anyActive = false, anyOnLeft = false;
    int existing[2] = {0, 0}, usedCount[2] = {0, 0};
    std::vector<bool> used(axes.size(), false), placed(axes.size(), false);
    for (const TEchoArrangeAxis &a : axes)
        if (a.Vertical)
            ++existing[a.OtherSide ? 1 : 0];
    for (size_t s = 0; s < series.size(); ++s) {
        const TEchoArrangeSeries &sr = series[s];
        anyActive = anyActive || sr.Active;
        anyOnLeft = anyOnLeft || (sr.Active && sr.OnLeftAxis);
        const int a = sr.CustomAxis;
        // The first two series never widen a margin.
        if (!sr.Active || s < 2 || a < 0 || a >= static_cast<int>(axes.size()) || a >= EchoArrangeTracked)
            continue;
        // Series sharing an axis count it once.
        if (axes[a].Vertical && !used[a]) {
            used[a] = true;
            ++usedCount[axes[a].OtherSide ? 1 : 0];
        }
    }
    out.LeftMargin = leftMarginBase + EchoArrangeAxisWidth * usedCount[0];
    out.RightMargin = rightMarginBase + EchoArrangeAxisWidth * usedCount[1];
    const int offset[2] = {anyOnLeft ? 0 : 50, 45};
    int placedCount[2] = {0, 0};
    for (const TEchoArrangeSeries &sr : series) {
        const int a = sr.CustomAxis;
        if (!sr.Active || a < 0 || a >= static_cast<int>(axes.size()) || !axes[a].Vertical || placed[a])
            continue;
        const int side = axes[a].OtherSide ? 1 : 0;
        if (placedCount[side] >= usedCount[side])
            continue;
        // A partly used side is packed from its first entries: if only the third of three left
        // axes is used, it takes the first one's position.
        const int entry = usedCount[side] == existing[side] ? a : EchoArrangeKthEntry(axes, side == 1, placedCount[side]);
        placed[a] = true;
        ++placedCount[side];
        if (entry >= 0)
            out.Positions[a] = axes[entry].TablePosition + offset[side];
    }
    out.VerticalAxesVisible = anyActive;
    return out;
}
