#pragma once

#include <QColor>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// Decisions of the table list views kept apart from painting and widgets.

// The five colour styles of a list view.
enum TListViewStyleKind { lvs_Enabled, lvs_Disabled, lvs_Selected, lvs_Focused, lvs_NotFocused };

// Colours of one style; an invalid colour means "none": leave the colour below.
struct TListViewStyleColors
{
    QColor Color;
    QColor TextColor;
    QColor BorderColor;
};

// What a cell's colours depend on.
struct TCellStyleInput
{
    bool RowSelected = false;
    bool RowFocused = false;    // the row is the current one
    bool ViewEnabled = true;
    bool ViewFocused = false;
    bool HideSelection = true;
    bool RowSelect = true;      // the whole row, else column 0 only
    int Column = 0;
};

// Brush, pen and text colour of a cell.
struct TCellColors
{
    QColor Brush;
    QColor Pen;
    QColor Text;
};

// The styles that apply to a cell, bottom first (enabled or disabled, then the
// selected or not-focused style, then the focused style).
QList<TListViewStyleKind> CellStyleLayers(const TCellStyleInput &In);
// The cell's colours: layers applied in order, each colour only when it is not "none".
TCellColors ResolveCellColors(const TCellStyleInput &In, const std::function<TListViewStyleColors(TListViewStyleKind)> &Style);

// A text cut to a cell: unchanged when it fits (or is empty); else the longest
// prefix narrower than the cell (at least one character) loses its tail for
// "...", ".." or "." by its length; a one-character prefix stays unchanged.
QString CutCellText(const QString &Text, int CellWidth, const std::function<int(const QString &)> &WidthOf);

// Popup command tags.
namespace lvtag {
inline constexpr int CheckInvert = 96, UnCheckAll = 97, CheckAll = 98, Sep99 = 99;
inline constexpr int Edit = 100, Add = 101, Insert = 102, DelItems = 103, DelContents = 104, Sep105 = 105;
inline constexpr int SelAll = 106, DeSelAll = 107, SelInvert = 108, Sep109 = 109, DelEmpty = 110;
inline constexpr int Renumbering = 111, Sep112 = 112, LoadFromFile = 113, SaveToFile = 114, Sep115 = 115;
inline constexpr int Move = 116, MoveUp = 117, MoveDown = 118;
} // namespace lvtag

// What the table list view's popup enabling depends on.
struct TTablePopupInput
{
    bool EditModeOn = false;
    bool HasTable = false;
    int Size = 0;
    bool TableIsFull = false;
    bool TableIsMinimalSize = false;
    bool ItemSelected = false;
    bool ItemMoveEnabled = false;
    bool LoadEn = false, LoadOn = false, LoadAccess = false;
    bool SaveEn = false, SaveOn = false, SaveAccess = false;
};

// The tags of the commands that are enabled; every other tagged entry is disabled.
QSet<int> EnabledTablePopupTags(const TTablePopupInput &In);

// Incremental search by row number: the first row from Start on (wrapping to the
// rows before Start when asked) whose plain decimal number begins with Typed;
// -1 when none. NumberOf answers nothing for a missing row, which ends the search.
int FindRowByNumberText(const QString &Typed, int Start, bool Wrap, int Count,
                        const std::function<std::optional<int>(int)> &NumberOf);

// "%0.<n>f" for n in 0..9.
QString DecimalFormat(int DecimalNum);
// Whether a new decimal count is taken: 0..9 and different from the current one.
bool AcceptDecimalNum(int Current, int Value);
// A number by a "%0.<n>f" format.
QString FormatValue(const QString &Format, double Value);

// Whether a value of a linearisation row is shown (else the replacement text):
// the row is valid as a whole, or the settings show not-valid values and the
// value's own flag is on, or the value itself is valid.
bool VMTValueShown(bool RowValid, bool SettingsShowNotValid, bool OwnFlag, bool ValueValid);
// Whether a value of a calibration row is shown. IsExtra: an extra value, which
// also shows when the row does not check its extra value (with the test failing).
bool CalValueShown(bool RowFullyValid, bool SettingsShowNotValid, bool OwnFlag, bool ValueValid, bool IsExtra,
                   bool RowChecksExtra);
