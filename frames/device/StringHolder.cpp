/*
 * Holds string lists that announce their changes, fills pairs of combo boxes from a table of such
 * lists, and loads pictures from the resources. Changes to a TStringHolder's text go through
 * SetStrings, which applies the sorting and duplicate rules first. The fill functions share one
 * table layout: list 0 feeds the first combo, and the lists after it feed the second, picked by
 * the first combo's index and, where used, a block. A missing or empty unit list leaves the second
 * combo cleared and disabled.
 */
#include "StringHolder.h"

#include "Exceptions.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

TStringHolder::~TStringHolder()
{
    FOnChange = nullptr;
    FOnChanging = nullptr;
}

// Duplicates matter only in a sorted list; an unsorted one is returned as given. Sorting ignores
// case but removeDuplicates does not, so "ab" and "AB" both stay. A real duplicate throws under
// dupError and is otherwise dropped, unless dupAccept keeps it.
QStringList TStringHolder::Normalised(QStringList List) const
{
    if (!FSorted)
        return List;
    List.sort(Qt::CaseInsensitive);
    if (FDuplicates == dupAccept)
        return List;
    const qsizetype before = List.size();
    List.removeDuplicates();
    if (List.size() != before && FDuplicates == dupError)
        throw Exception(QStringLiteral("String list does not allow duplicates"));
    return List;
}

void TStringHolder::SetStrings(const QStringList &Value)
{
    if (&Value == &FStrings)
        return;
    QStringList next = Normalised(Value); // refuses before anything changes
    // FOnChanging still sees the old strings, and FOnChange below sees the new ones.
    if (FOnChanging)
        FOnChanging(this);
    FStrings = std::move(next);
    if (FOnChange)
        FOnChange(this);
}

// Items that are empty or contain a comma, space or quote are quoted, with inner quotes doubled,
// so SetCommaText can split them again. The items a, b c and an empty one give a,"b c","".
QString TStringHolder::CommaText() const
{
    QStringList quoted;
    for (const QString &s : FStrings) {
        const bool plain = !s.isEmpty() && !s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char(' ')) &&
                           !s.contains(QLatin1Char('"'));
        quoted << (plain ? s : QLatin1Char('"') + QString(s).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                                   QLatin1Char('"'));
    }
    return quoted.join(QLatin1Char(','));
}

void TStringHolder::SetCommaText(const QString &Value)
{
    QStringList list;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the index skips
            // its second half; a single one ends the quoted part.
            if (c == QLatin1Char('"') && i + 1 < Value.size() && Value[i + 1] == QLatin1Char('"'))
                cur += Value[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cur += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(' ')) {
            list << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last item has no separator after it, so it is added here. An empty text gives an empty
    // list, not a list with one empty item.
    if (!Value.isEmpty())
        list << cur;
    SetStrings(list);
}

void TStringHolder::SetSorted(bool Value)
{
    FSorted = Value;
    // The copy is needed because SetStrings returns at once when it is handed FStrings itself.
    if (Value)
        SetStrings(QStringList(FStrings));
}

namespace {

void StringHolderFill(QComboBox *Combo, const QStringList &Items)
{
    Combo->clear();
    Combo->addItems(Items);
}

// The index is 64 bits wide so that callers can multiply block and size without 32-bit overflow; a
// result outside the table gives null.
const QStringList *StringHolderItem(const TMultiStrings *Table, int64_t Index)
{
    if (!Table || Index < 0 || Index >= int64_t(Table->size()))
        return nullptr;
    return &(*Table)[size_t(Index)];
}

void StringHolderDisable(QComboBox *Combo)
{
    Combo->setEnabled(false);
    Combo->setCurrentIndex(-1);
}

} // namespace

void FillCalcSystemAndUnitCombos(int32_t Index, const TMultiStrings *Table, QComboBox *First, QComboBox *Second)
{
    FillCalcSystemAndUnitCombosLimited(Index, Table, First, Second, -1, -1);
}

void FillCalcSystemAndUnitCombosLimited(int32_t Index, const TMultiStrings *Table, QComboBox *First,
                                        QComboBox *Second, int32_t MaxCount, int32_t SecondIndex)
{
    if (!Table || Table->empty())
        return;
    StringHolderFill(First, Table->front());
    First->setCurrentIndex(Index);
    // A single entry leaves nothing to choose, so the combo is disabled.
    First->setEnabled(First->count() != 1);
    Second->clear();
    const QStringList *units = StringHolderItem(Table, int64_t(Index) + 1);
    if (!units || units->isEmpty()) {
        StringHolderDisable(Second);
        return;
    }
    // A limit of 0 or less, or one above the list's size, means the whole list: of 5 units, a
    // limit of 3 offers the first three and a limit of 9 all five.
    const qsizetype count = MaxCount <= 0 || MaxCount > units->size() ? units->size() : MaxCount;
    Second->setEnabled(true);
    Second->addItems(units->mid(0, count));
    Second->setCurrentIndex(SecondIndex == -1 ? 0 : SecondIndex);
}

void FillModeAndUnitCombos(int32_t Index, const TMultiStrings *Table, QComboBox *First, QComboBox *Second,
                           int32_t Block, const QString &FixText, int32_t BlockSize, int32_t SecondIndex)
{
    if (!Table || Table->empty() || Block < 0)
        return;
    StringHolderFill(First, Table->front());
    First->setCurrentIndex(Index);
    First->setEnabled(true);
    Second->clear();
    // The unit lists lie block after block behind list 0. With 5 lists to a block, Index 2 in
    // Block 1 reads list 2 + 5 * 1 + 1 = 8.
    const QStringList *units = StringHolderItem(Table, int64_t(Index) + int64_t(BlockSize) * Block + 1);
    if (!units || units->isEmpty()) {
        StringHolderDisable(Second);
        return;
    }
    Second->setEnabled(true);
    for (const QString &entry : *units) {
        // The marker ends the list: FixText takes its place if there is one, entries after it are
        // ignored, and the combo is disabled because the unit is fixed.
        if (entry == EmptyFixText) {
            if (!FixText.isEmpty())
                Second->addItem(FixText);
            Second->setEnabled(false);
            break;
        }
        Second->addItem(entry);
    }
    Second->setCurrentIndex(SecondIndex == -1 ? 0 : SecondIndex);
}

void FillUnitCombo(int32_t Index, const TMultiStrings *Table, QComboBox *Combo, int32_t Block, int32_t BlockSize)
{
    if (!Table)
        return;
    Combo->clear();
    const QStringList *units = StringHolderItem(Table, int64_t(Index) + int64_t(Block) * BlockSize + 1);
    if (!units || units->isEmpty()) {
        StringHolderDisable(Combo);
        return;
    }
    Combo->addItems(*units);
    Combo->setCurrentIndex(0);
    Combo->setEnabled(true);
}

void FillComboFromStringHolder(int32_t Index, const TStringHolder *Holder, QComboBox *Combo)
{
    if (!Holder)
        return;
    StringHolderFill(Combo, Holder->Strings());
    Combo->setCurrentIndex(Index);
    // Only disables; a longer list leaves the enabled state as the caller had it.
    if (Combo->count() <= 1)
        Combo->setEnabled(false);
}

// Q_INIT_RESOURCE works only outside namespaces.
static void InitFramesPictureResource() { Q_INIT_RESOURCE(frames); }

// Gives a null pixmap for an empty name, a missing resource or an SVG that does not load, which
// LoadBitmapFromResource turns into false while the label keeps its picture.
QPixmap PictureFromResource(const QString &Name)
{
    if (Name.isEmpty())
        return {};
    static const bool initialised = (InitFramesPictureResource(), true); // a static library's resources
    Q_UNUSED(initialised);
    const QString path = QStringLiteral(":/frames/") + Name;
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(renderer.defaultSize());
    // A new pixmap has undefined content, so it is cleared before the SVG is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return pixmap;
}

bool LoadBitmapFromResource(QLabel *Image, const QString &Name)
{
    if (!Image)
        return false;
    const QPixmap pixmap = PictureFromResource(Name);
    if (pixmap.isNull())
        return false;
    Image->setPixmap(pixmap);
    return true;
}

QString TankPictureResourceName(int32_t Shape)
{
    if (Shape < 0 || Shape > 4)
        return {};
    // The number is ten times the shape, padded to two digits: shape 0 gives TartalyKep_00 and
    // shape 3 gives TartalyKep_30.
    return QStringLiteral("TartalyKep_%1").arg(Shape * 10, 2, 10, QLatin1Char('0'));
}

// Cuts the milliseconds off without rounding, so 12:30:45.900 becomes 12:30:45.
TDateTime TruncateToWholeSeconds(TDateTime Time)
{
    uint16_t y, mo, d, h, mi, s, ms;
    DecodeDateTime(Time, y, mo, d, h, mi, s, ms);
    return EncodeDateTime(y, mo, d, h, mi, s, 0);
}
