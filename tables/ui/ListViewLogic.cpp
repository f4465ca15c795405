/*
 * Stateless decisions for the list views: cell colours, text cutting, popup enabling, row search,
 * number formats and value visibility. Callers pass in the state, and callbacks supply styles,
 * text widths and row numbers, so nothing here touches a widget. ResolveCellColors builds on
 * CellStyleLayers, and FormatValue takes the formats DecimalFormat makes.
 */
#include "ListViewLogic.h"

QList<TListViewStyleKind> CellStyleLayers(const TCellStyleInput &In)
{
    QList<TListViewStyleKind> layers{In.ViewEnabled ? lvs_Enabled : lvs_Disabled};
    const bool inRowPart = In.RowSelect || In.Column == 0;
    if (In.RowSelected && In.ViewEnabled) {
        // With HideSelection on, a selected row in an unfocused view gets no extra layer. With it
        // off, the not-focused style covers every column, even when RowSelect is off.
        if (In.HideSelection || In.ViewFocused) {
            if (In.ViewFocused && inRowPart)
                layers << lvs_Selected;
        } else {
            layers << lvs_NotFocused;
        }
    }
    if (In.RowFocused && In.ViewEnabled && In.ViewFocused && inRowPart)
        layers << lvs_Focused;
    return layers;
}

TCellColors ResolveCellColors(const TCellStyleInput &In, const std::function<TListViewStyleColors(TListViewStyleKind)> &Style)
{
    TCellColors out;
    bool base = true;
    for (TListViewStyleKind kind : CellStyleLayers(In)) {
        const TListViewStyleColors s = Style(kind);
        // A layer may change a single colour: a focused style with only a border colour replaces
        // the pen and keeps the brush and text below.
        if (s.Color.isValid())
            out.Brush = s.Color;
        // The base styles draw their border in their fill colour.
        const QColor pen = base ? s.Color : s.BorderColor;
        if (pen.isValid())
            out.Pen = pen;
        if (s.TextColor.isValid())
            out.Text = s.TextColor;
        base = false;
    }
    return out;
}

QString CutCellText(const QString &Text, int CellWidth, const std::function<int(const QString &)> &WidthOf)
{
    if (Text.isEmpty() || WidthOf(Text) <= CellWidth)
        return Text;
    int n = 1;
    while (n < Text.size() && WidthOf(Text.left(n)) < CellWidth)
        ++n;
    QString prefix = Text.left(n);
    // Dots replace characters one for one, so the result keeps n characters: "ABCDE" becomes
    // "AB...", "ABC" becomes "A.." and "AB" becomes "A.".
    if (n >= 4)
        return prefix.left(n - 3) + QStringLiteral("...");
    if (n == 3)
        return prefix.left(1) + QStringLiteral("..");
    if (n == 2)
        return prefix.left(1) + QStringLiteral(".");
    return prefix;
}

QSet<int> EnabledTablePopupTags(const TTablePopupInput &In)
{
    using namespace lvtag;
    QSet<int> on;
    if (!In.EditModeOn || !In.HasTable)
        return on;
    const bool rows = In.Size > 0;
    if (rows && In.ItemSelected)
        on << Edit;
    // Needs no rows or selection: an empty table that is not full enables just these two.
    if (!In.TableIsFull)
        on << Add << Insert;
    if (In.ItemSelected)
        on << Move;
    if (rows && !In.TableIsMinimalSize)
        on << DelItems << DelContents;
    if (rows)
        on << SelAll << DeSelAll << SelInvert << DelEmpty << Renumbering << CheckInvert << UnCheckAll << CheckAll;
    if (rows && In.LoadEn && In.LoadOn && In.LoadAccess)
        on << LoadFromFile;
    if (rows && In.SaveEn && In.SaveOn && In.SaveAccess)
        on << SaveToFile;
    if (rows && In.ItemMoveEnabled && In.ItemSelected)
        on << MoveUp << MoveDown;
    return on;
}

int FindRowByNumberText(const QString &Typed, int Start, bool Wrap, int Count,
                        const std::function<std::optional<int>(int)> &NumberOf)
{
    const QString want = Typed.toUpper();
    // Must come first, since the clamp and the modulo below need a positive Count.
    if (Count <= 0 || want.isEmpty())
        return -1;
    Start = qBound(0, Start, Count - 1);
    // With Count 5 and Start 3, wrapping visits rows 3, 4, 0, 1, 2; without it only 3 and 4.
    const int steps = Wrap ? Count : Count - Start;
    for (int i = 0; i < steps; ++i) {
        const int row = (Start + i) % Count;
        const std::optional<int> number = NumberOf(row);
        if (!number)
            return -1;
        if (QString::number(*number).startsWith(want))
            return row;
    }
    return -1;
}

QString DecimalFormat(int DecimalNum)
{
    return QStringLiteral("%0.") + QString::number(DecimalNum) + QStringLiteral("f");
}

bool AcceptDecimalNum(int Current, int Value)
{
    return Value >= 0 && Value <= 9 && Value != Current;
}

QString FormatValue(const QString &Format, double Value)
{
    // The format must hold exactly one conversion for a double; "%0.2f" turns 3.14159 into "3.14".
    return QString::asprintf(Format.toLatin1().constData(), Value);
}

bool VMTValueShown(bool RowValid, bool SettingsShowNotValid, bool OwnFlag, bool ValueValid)
{
    return RowValid || (SettingsShowNotValid && OwnFlag) || ValueValid;
}

bool CalValueShown(bool RowFullyValid, bool SettingsShowNotValid, bool OwnFlag, bool ValueValid, bool IsExtra,
                   bool RowChecksExtra)
{
    if (RowFullyValid)
        return true;
    if (SettingsShowNotValid)
        return OwnFlag || ValueValid;
    // An extra value that is not valid, in a row that does not check it, shows here without a
    // flag; in the branch above it needs its own flag.
    return ValueValid || (IsExtra && !RowChecksExtra);
}
