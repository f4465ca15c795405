/*
 * Holds the trend window's calculations as plain functions that depend only on their arguments. A
 * polling state becomes an LED colour, and a byte count becomes a text with a binary unit. Axis
 * titles are taken apart into base, unit and mode and put together again in that fixed order, so
 * the text itself is the only place where unit and mode are stored. The axis packing works out
 * margins and pixel positions from a description of the series, and the caller hands in the
 * previous active count so that an unchanged count costs no new layout.
 */
#include "TrendWindowLogic.h"

#include "PollingState.h"

std::optional<TColor> PollingLedColor(int32_t aState, TPollingLedStates aStates)
{
    const bool pass = aStates == TPollingLedStates::ExchangeAndPass;
    switch (TPollingState(aState)) {
    case TPollingState::RequestSent: return clYellow;
    case TPollingState::Receiving: return clGreen;
    case TPollingState::Answered: return clLime;
    case TPollingState::NoAnswer:
    case TPollingState::AnsweredWithError: return clRed;
    // The two end-of-pass states light the LED only for ExchangeAndPass; with Exchange they give
    // no colour, the same as an unlisted state.
    case TPollingState::AllAnswered: return pass ? std::optional<TColor>(clLime) : std::nullopt;
    case TPollingState::TransportError: return pass ? std::optional<TColor>(clRed) : std::nullopt;
    default: return std::nullopt;
    }
}

TColor PollingStateToLedColor(int state)
{
    return PollingLedColor(state).value_or(PollingLedOffColor);
}

#include "Format.h"

QString FormatFileSize(int64_t Value, const TFormatSettings &Settings)
{
    if (Value == -1)
        return QString();
    static const char *const units[] = {" Bytes", " KiB", " MiB", " GiB", " TiB", " PiB"};
    double v = double(Value);
    int divisions = 0;
    // Stops after five divisions, which keeps the index inside the six units: 1536 is divided once
    // to 1.5 KiB, while 1023 stays in bytes.
    while (divisions < 5 && v / 1024 >= 1) {
        v /= 1024;
        ++divisions;
    }
    // Decimals appear only when the fraction is above a tenth: 1536 gives "1.50 KiB", 2048 gives
    // "2 KiB".
    const double fraction = v - double(int64_t(v));
    const QString number = fraction * 10 > 1 ? Format(QStringLiteral("%.2n"), {v}, Settings)
                                             : Format(QStringLiteral("%.0n"), {v}, Settings);
    return number + QLatin1String(units[divisions]);
}

namespace {
QString TextBetween(const QString &Title, const QString &Open, QChar Close)
{
    const int a = Title.indexOf(Open);
    const int b = Title.indexOf(Close);
    // A missing part, or a closing character ahead of the opening text's end, gives an empty text,
    // which the callers read as "no such part".
    if (a < 0 || b < 0 || b < a + Open.size())
        return QString();
    return Title.mid(a + Open.size(), b - a - Open.size());
}

QString RemoveFirst(QString Text, const QString &Part)
{
    const int at = Text.indexOf(Part);
    if (at >= 0)
        Text.remove(at, Part.size());
    return Text;
}

// These must spell the brackets and leading blanks exactly as the two title readers search for
// them, or RemoveFirst would not find the old part.
QString UnitPart(const QString &Unit) { return Unit.isEmpty() ? QString() : QStringLiteral(" [") + Unit + QLatin1Char(']'); }
QString ModePart(const QString &Mode) { return Mode.isEmpty() ? QString() : QStringLiteral(" - (") + Mode + QLatin1Char(')'); }
} // namespace

QString AxisTitleUnitText(const QString &Title)
{
    return TextBetween(Title, QStringLiteral(" ["), QLatin1Char(']'));
}

QString AxisTitleModeText(const QString &Title)
{
    return TextBetween(Title, QStringLiteral(" - ("), QLatin1Char(')'));
}

QString AxisTitleWithUnit(const QString &Title, const QString &Unit)
{
    const QString unit = AxisTitleUnitText(Title);
    if (unit == Unit)
        return Title;
    const QString mode = AxisTitleModeText(Title);
    QString rest = Title;
    // Both parts are taken out and appended again, which keeps the unit ahead of the mode. "Flow
    // [l/s] - (Avg)" with the unit "l/h" shrinks to "Flow", then grows to "Flow [l/h] - (Avg)".
    if (!unit.isEmpty())
        rest = RemoveFirst(rest, UnitPart(unit));
    if (!mode.isEmpty())
        rest = RemoveFirst(rest, ModePart(mode));
    return rest + UnitPart(Unit) + ModePart(mode);
}

QString AxisTitleWithMode(const QString &Title, const QString &Mode)
{
    const QString mode = AxisTitleModeText(Title);
    if (mode == Mode)
        return Title;
    const QString unit = AxisTitleUnitText(Title);
    QString rest = Title;
    if (!unit.isEmpty())
        rest = RemoveFirst(rest, UnitPart(unit));
    if (!mode.isEmpty())
        rest = RemoveFirst(rest, ModePart(mode));
    return rest + UnitPart(unit) + ModePart(Mode);
}

QString TrendDeviceIdText(int32_t NodeID, int32_t FactoryID, int32_t TypeID, int64_t DevID, const QString &Tag)
{
    return Format(QStringLiteral("Node [%0.2d] Device: ([%0.2x.%0.2x.%0.6x] - %s)"), {NodeID, FactoryID, TypeID, DevID, Tag},
                  TFormatSettings::Invariant());
}

TTrendArrangement ArrangeTrendExtraAxes(const TTrendArrangeInput &Input)
{
    TTrendArrangement r;
    const auto &series = Input.Series;
    bool leftUsed = false;
    for (const TTrendSeriesAxis &s : series)
        leftUsed = leftUsed || (s.Active && s.OnLeftAxis);
    const int leftShift = leftUsed ? 0 : 50;
    // The size test comes first because the second series may not exist.
    const int rightShift = series.size() > 1 && series[1].Active ? 0 : 45;
    if (series.size() <= 2)
        return r;
    int active = 0;
    for (const TTrendSeriesAxis &s : series)
        active += s.Active ? 1 : 0;
    // Changed stays false here, so the caller must leave its margins and axes as they are.
    if (active == Input.LastActiveCount)
        return r;
    r.Changed = true;
    r.ActiveCount = active;
    const int axes = int(Input.CustomAxisOnRight.size());
    int totalRight = 0, totalLeft = 0;
    for (bool right : Input.CustomAxisOnRight)
        (right ? totalRight : totalLeft) += 1;
    std::vector<bool> used(size_t(axes), false);
    // The first two series are skipped: only extras reserve a custom axis, and an index outside
    // the list is ignored.
    for (size_t i = 2; i < series.size(); ++i)
        if (series[i].Active && series[i].CustomAxis >= 0 && series[i].CustomAxis < axes)
            used[size_t(series[i].CustomAxis)] = true;
    int usedRight = 0, usedLeft = 0;
    for (int a = 0; a < axes; ++a)
        if (used[size_t(a)])
            (Input.CustomAxisOnRight[size_t(a)] ? usedRight : usedLeft) += 1;
    // Each used axis widens its side by 55 pixels: a left margin of 10 with two used left axes
    // becomes 120.
    r.MarginLeft = Input.LeftMargin + 55 * usedLeft;
    r.MarginRight = Input.RightMargin + 55 * usedRight;
    r.AxisPositions.assign(size_t(axes), TrendAxisKeepsPlace);
    auto position = [&](int slot) { return slot >= 0 && slot < 5 ? Input.ExtraAxisPositions[size_t(slot)] : 0; };
    int placedRight = 0, placedLeft = 0;
    for (const TTrendSeriesAxis &s : series) {
        if (!s.Active || s.CustomAxis < 0 || s.CustomAxis >= axes)
            continue;
        if (Input.CustomAxisOnRight[size_t(s.CustomAxis)]) {
            if (placedRight < usedRight) {
                // With an unused axis on this side, the used ones move up into the first slots in
                // series order; with all in use, each takes the slot of its own index. If three
                // right axes exist and only axis 2 is used, it gets slot 0 plus the shift.
                r.AxisPositions[size_t(s.CustomAxis)] =
                    position(usedRight < totalRight ? placedRight : s.CustomAxis) + rightShift;
                ++placedRight;
            }
        } else if (placedLeft < usedLeft) {
            r.AxisPositions[size_t(s.CustomAxis)] = position(usedLeft < totalLeft ? placedLeft : s.CustomAxis) + leftShift;
            ++placedLeft;
        }
    }
    r.AxesVisible = active > 0;
    r.AxisUsed = used;
    return r;
}
