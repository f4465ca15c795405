/*
 * Shows a table whose texts, pictures and check marks are asked from virtual row methods when
 * cells are painted. FColumns gives the tag behind each model column; the model passes requests on
 * to the view, and the delegate draws the answers in the view's colour styles. After the row
 * source changes, UpdateItemCount, InvalidateItems or ResetItems has to be called, because Qt
 * knows just the row count last announced. Menu clicks and shortcuts arrive as actions, pass
 * through ExecutePopupCommand and end in the selection and check methods here or in the Do...
 * methods a subclass supplies. UpdatePopupMenuItems keeps the enabling of the entries in step with
 * edit mode.
 */
#include "MyListViewV2.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>

// ---------------------------------------------------------------- style
TBaseStyleColorSettings::TBaseStyleColorSettings(TMyCustomListViewV2 *View, TListViewStyleColors Defaults)
    : QObject(View), FMyListView(View), FColors(std::move(Defaults))
{
}

void TBaseStyleColorSettings::Store(QColor &Field, const QColor &Value, int Kind, int Which)
{
    // An equal value stops here, so setting the same colour again causes neither a repaint nor a
    // callback.
    if (Field == Value)
        return;
    Field = Value;
    if (FMyListView)
        FMyListView->StyleColorChanged(this, Kind);
    // The handler is copied before the call, so it may replace or clear OnChanged while it runs
    // without destroying the function being executed.
    if (auto handler = OnChanged)
        handler(this, Which);
}

void TBaseStyleColorSettings::SetTextStyle(uint8_t Value)
{
    if (FTextStyle == Value)
        return;
    FTextStyle = Value;
    if (FMyListView)
        FMyListView->StyleTextStyleChanged(this);
    if (auto handler = OnChanged)
        handler(this, 3);
}

// ---------------------------------------------------------------- model
// Serves the view's rows on demand; it holds nothing but the row count it told
// the view, so that row changes can be announced as inserts and removals.
class TListViewModel : public QAbstractTableModel
{
public:
    explicit TListViewModel(TMyCustomListViewV2 *View) : QAbstractTableModel(View), FView(View) {}

    // Reports the announced count, not ItemCount(), since Qt needs the count to change only
    // between the begin and end calls in SyncRows and Reset. A valid parent gets 0, which keeps
    // the tree flat.
    int rowCount(const QModelIndex &Parent = {}) const override { return Parent.isValid() ? 0 : FRows; }
    // Reads the columns live, so a change to FColumns has to be followed by Reset, as ApplyColumns
    // does.
    int columnCount(const QModelIndex &Parent = {}) const override
    {
        return Parent.isValid() ? 0 : int(FView->Columns().size());
    }
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        const int row = Index.row();
        // The source may have shrunk since the last SyncRows. A row that Qt still believes in then
        // yields empty data and doesn't reach ItemText with a number past the end.
        if (!Index.isValid() || row >= FView->ItemCount())
            return {};
        const TListViewColumn &col = FView->Columns().at(Index.column());
        switch (Role) {
        case Qt::DisplayRole:
            // Only a request for text counts as a fetch, and the set holds a row once however many
            // of its columns are read.
            FFetched.insert(row);
            return FView->ItemText(row, col.Tag);
        case Qt::DecorationRole:
            return Index.column() == 0 ? QVariant(Picture(row)) : QVariant();
        case Qt::CheckStateRole:
            if (FView->Checkboxes() && Index.column() == FView->CheckBoxColumn())
                return FView->ItemChecked(row) ? Qt::Checked : Qt::Unchecked;
            return {};
        default:
            return {};
        }
    }
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override
    {
        if (Role != Qt::CheckStateRole || !Index.isValid())
            return false;
        // Anything but Qt::Checked, a partial check included, is stored as unchecked.
        FView->SetItemChecked(Index.row(), Value.toInt() == Qt::Checked);
        emit dataChanged(Index, Index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &Index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (FView->Checkboxes() && Index.column() == FView->CheckBoxColumn())
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section < FView->Columns().size())
            return FView->Columns().at(Section).Caption;
        return {};
    }
    QIcon Picture(int Row) const
    {
        const int i = FView->ItemImageIndex(Row);
        // An index outside the picture list, such as the default -1, gives a null icon. The
        // delegate takes that as no picture and leaves no gap for it.
        return i >= 0 && i < FView->SmallImages().size() ? FView->SmallImages().at(i) : QIcon();
    }
    // Brings Qt's row count in line with the source while selection and current row stay with
    // their row numbers. The difference is announced at the end of the list, whichever rows really
    // changed: going from 5 to 8 inserts rows 5 to 7, going from 5 to 3 removes rows 3 and 4.
    void SyncRows()
    {
        const int want = FView->ItemCount();
        if (want > FRows) {
            beginInsertRows({}, FRows, want - 1);
            FRows = want;
            endInsertRows();
        } else if (want < FRows) {
            beginRemoveRows({}, want, FRows - 1);
            FRows = want;
            endRemoveRows();
        }
        // All cells are reported as changed, because a row taken out of the middle shifts the
        // contents of the rows after it even though the removal was announced at the end.
        if (FRows > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
    }
    // Unlike SyncRows, this makes the view drop its selection and current index, so a caller that
    // wants them kept has to restore them.
    void Reset()
    {
        beginResetModel();
        FRows = FView->ItemCount();
        FFetched.clear();
        endResetModel();
    }
    int Fetched() const { return int(FFetched.size()); }

private:
    TMyCustomListViewV2 *FView;
    int FRows = 0;
    mutable QSet<int> FFetched;
};

// ---------------------------------------------------------------- delegate
// Draws a cell in the view's styles with the cut-text rule.
class TListViewDelegate : public QStyledItemDelegate
{
public:
    explicit TListViewDelegate(TMyCustomListViewV2 *View) : QStyledItemDelegate(View), FView(View) {}

    // Used for drawing and for the hit test in mousePressEvent, so the clickable area is the drawn
    // box. In a cell 20 high starting at y 0 the centre is 9, and the box covers y 3 to 15.
    static QRect CheckBoxRect(const QRect &Cell) { return {Cell.left() + 4, Cell.center().y() - 6, 13, 13}; }

    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        TCellStyleInput in;
        in.RowSelected = FView->selectionModel()->isRowSelected(Index.row(), {});
        in.RowFocused = FView->currentIndex().row() == Index.row();
        in.ViewEnabled = FView->isEnabled();
        in.ViewFocused = FView->hasFocus();
        in.HideSelection = FView->HideSelection();
        in.Column = Index.column();
        TCellColors c = ResolveCellColors(in, [this](TListViewStyleKind k) { return FView->StyleColors(k); });
        QFont font = Option.font;
        // May change colours and font after the style has been resolved, so the text below is
        // measured with this font and not with Option.font; otherwise the cut could miss the width
        // really drawn.
        FView->AdjustCellStyle(Index.row(), in, c, font);
        P->save();
        P->fillRect(Option.rect, c.Brush);
        // A border in the fill colour would not show. Only the top and bottom lines are drawn, so
        // neighbouring cells join into one frame along the row.
        if (c.Pen.isValid() && c.Pen != c.Brush) {
            P->setPen(c.Pen);
            P->drawLine(Option.rect.topLeft(), Option.rect.topRight());
            P->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
        }
        // Comes after the fill and before the check box, picture and text, so those stay on top.
        // Pen and font are set again afterwards, and the final restore keeps other painter changes
        // out of the next cell.
        FView->DrawColumnExtra(P, Index.row(), Index.column(), Option.rect);
        QRect text = Option.rect.adjusted(4, 0, -4, 0);
        DrawCheckAndPicture(P, Index, Option.rect, text);
        P->setPen(c.Text);
        const QFontMetrics fm(font);
        const QString cut = CutCellText(Index.data(Qt::DisplayRole).toString(), text.width(),
                                        [&fm](const QString &s) { return fm.horizontalAdvance(s); });
        P->setFont(font);
        P->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cut);
        P->restore();
    }

private:
    // Moves the left edge of Text past whatever is drawn. With a cell starting at x 100, Text
    // starts at 104; the box covers 104 to 116 and moves it to 121, and a picture then covers 121
    // to 136 and moves it to 141. ShownWidth adds room for both, so the two must be changed
    // together.
    void DrawCheckAndPicture(QPainter *P, const QModelIndex &Index, const QRect &Cell, QRect &Text) const
    {
        const QVariant check = Index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            QStyleOptionViewItem box;
            box.rect = CheckBoxRect(Cell);
            box.state = (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off) |
                        (FView->isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
            FView->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, P, FView);
            Text.setLeft(box.rect.right() + 5);
        }
        const QIcon icon = qvariant_cast<QIcon>(Index.data(Qt::DecorationRole));
        if (!icon.isNull()) {
            const QRect r(Text.left(), Cell.center().y() - 8, 16, 16);
            icon.paint(P, r, Qt::AlignCenter, FView->isEnabled() ? QIcon::Normal : QIcon::Disabled);
            Text.setLeft(r.right() + 5);
        }
    }
    TMyCustomListViewV2 *FView;
};

// ---------------------------------------------------------------- view
TMyCustomListViewV2::TMyCustomListViewV2(QWidget *Parent)
    : QTreeView(Parent),
      FEnabledStyle(new TBaseStyleColorSettings(this, {palette().color(QPalette::Base), palette().color(QPalette::Text), {}})),
      FDisabledStyle(new TBaseStyleColorSettings(
          this, {palette().color(QPalette::Button), palette().color(QPalette::Disabled, QPalette::Text), {}})),
      FSelectedStyle(new TBaseStyleColorSettings(this, {palette().color(QPalette::Highlight),
                                                        palette().color(QPalette::HighlightedText),
                                                        palette().color(QPalette::Highlight)})),
      FFocusedStyle(new TBaseStyleColorSettings(this, {palette().color(QPalette::Highlight),
                                                       palette().color(QPalette::HighlightedText),
                                                       palette().color(QPalette::Highlight)})),
      FNotFocusedStyle(new TBaseStyleColorSettings(
          this, {QColor(128, 128, 128), palette().color(QPalette::Text), QColor(128, 128, 128)})),
      FModel(new TListViewModel(this))
{
    // The model has a single level, so the tree's branch decoration and expanding are switched
    // off.
    setRootIsDecorated(false);
    // Lets the tree use one row height for the whole list, so it need not ask for the size of row
    // after row.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection); // multi-select parked until edit mode
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TListViewDelegate(this));
    header()->setSectionsClickable(false);
    // Left on, the header would stretch the last column whatever its AutoSize says; ApplyColumns
    // makes that choice.
    header()->setStretchLastSection(false);
    setModel(FModel);
    connect(header(), &QHeaderView::sectionResized, this, &TMyCustomListViewV2::ColumnResized);
    FEditModeOnPopupMenu = new QMenu(this);
    FEditModeOnPopupMenu->setObjectName(QStringLiteral("PopupMenu_") + objectName());
}

TMyCustomListViewV2::~TMyCustomListViewV2() = default;

TListViewStyleColors TMyCustomListViewV2::StyleColors(TListViewStyleKind Kind) const
{
    switch (Kind) {
    case lvs_Enabled: return FEnabledStyle->Colors();
    case lvs_Disabled: return FDisabledStyle->Colors();
    case lvs_Selected: return FSelectedStyle->Colors();
    case lvs_Focused: return FFocusedStyle->Colors();
    case lvs_NotFocused: return FNotFocusedStyle->Colors();
    }
    return {};
}

void TMyCustomListViewV2::SetEditModeOn(bool Value)
{
    if (FEditModeOn == Value)
        return;
    FEditModeOn = Value;
    if (Value) {
        // Refreshes the entries each time the menu opens. Shortcuts work without opening it, so
        // for them currentChanged and selectionChanged do the refresh.
        connect(FEditModeOnPopupMenu, &QMenu::aboutToShow, this, &TMyCustomListViewV2::UpdatePopupMenuItems,
                Qt::UniqueConnection);
        setSelectionMode(FMyMultiSelectOn ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    } else {
        disconnect(FEditModeOnPopupMenu, &QMenu::aboutToShow, this, &TMyCustomListViewV2::UpdatePopupMenuItems);
        // The mode in force has to be remembered before the next line replaces it, or it would be
        // remembered as single each time. FMyMultiSelectOn starts as true, so the first switch to
        // edit mode allows several rows.
        FMyMultiSelectOn = selectionMode() == QAbstractItemView::ExtendedSelection;
        setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // When edit mode ends this disables the commands, and with them their shortcuts, since a
    // disabled QAction doesn't trigger.
    UpdatePopupMenuItems();
}

void TMyCustomListViewV2::SetOriginalSelectMode(bool Value)
{
    FOrigSelectFocusMode = Value;
    viewport()->update();
}

void TMyCustomListViewV2::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    viewport()->update();
}

void TMyCustomListViewV2::SetCheckboxes(bool Value)
{
    FCheckboxes = Value;
    // ShownWidth depends on the check box, so the columns are laid out again and not merely
    // redrawn.
    ApplyColumns();
}

void TMyCustomListViewV2::SetCheckBoxColumn(int Value)
{
    FCheckBoxPoz = Value;
    InvalidateItems();
}

void TMyCustomListViewV2::SetSmallImages(QList<QIcon> Images)
{
    FSmallImages = std::move(Images);
    InvalidateItems();
}

void TMyCustomListViewV2::SetViewEnabled(bool Value)
{
    if (isEnabled() == Value)
        return;
    // Has to come first, because ApplyBaseColour picks the style by isEnabled().
    setEnabled(Value);
    ApplyBaseColour();
}

// The delegate paints only cells. The free area below the rows takes the palette's Base colour, so
// the colour of the enabled or disabled style is copied there.
void TMyCustomListViewV2::ApplyBaseColour()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, (isEnabled() ? FEnabledStyle : FDisabledStyle)->Color());
    setPalette(p);
    viewport()->update();
}

void TMyCustomListViewV2::StyleColorChanged(TBaseStyleColorSettings *Style, int)
{
    if (Style == FEnabledStyle || Style == FDisabledStyle)
        ApplyBaseColour();
    viewport()->update();
}

// ---------------------------------------------------------------- columns
void TMyCustomListViewV2::AddOrUpdateColumn(int Tag, const QString &Caption, bool UpdateSizes, bool SetIndex, int Index,
                                            bool AutoSize, int MinWidth, int Width)
{
    // Caption and AutoSize are used when the tag is new; a known column keeps its own.
    int at = ColumnByTag(Tag);
    if (at < 0) {
        FColumns.append({Tag, Caption, MinWidth, Width, AutoSize});
        at = int(FColumns.size()) - 1;
    } else if (UpdateSizes) {
        FColumns[at].MinWidth = MinWidth;
        FColumns[at].Width = Width;
    }
    if (SetIndex && Index != -1) {
        // A position out of range is clamped: with three columns, 9 moves the column to position 2
        // and -5 to position 0, while -1 has already been taken as "don't move".
        const int to = qBound(0, Index, int(FColumns.size()) - 1);
        FColumns.move(at, to);
    }
    ApplyColumns();
}

void TMyCustomListViewV2::DeleteColumn(int Tag)
{
    const int at = ColumnByTag(Tag);
    if (at < 0)
        return;
    FColumns.removeAt(at);
    ApplyColumns();
}

void TMyCustomListViewV2::ClearColumns()
{
    FColumns.clear();
    ApplyColumns();
}

int TMyCustomListViewV2::ColumnByTag(int Tag) const
{
    for (int i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Tag == Tag)
            return i;
    return -1;
}

void TMyCustomListViewV2::SetColumnAutoSize(int Tag, bool AutoSize, int Width)
{
    const int at = ColumnByTag(Tag);
    if (at < 0)
        return;
    FColumns[at].AutoSize = AutoSize;
    // A negative Width means "not given". Turning auto size off then falls back to the minimum: a
    // column with MinWidth 30 and Width 120 gets 30. Turning it on keeps the stored width.
    if (Width >= 0)
        FColumns[at].Width = Width;
    else if (!AutoSize)
        FColumns[at].Width = FColumns[at].MinWidth;
    ApplyColumns();
}

// Lists the tags in display order, not the caption texts: columns tagged 3 and 7 give "3 7".
QString TMyCustomListViewV2::ColumnCaptions() const
{
    QStringList out;
    for (const TListViewColumn &c : FColumns)
        out << QString::number(c.Tag);
    return out.join(QLatin1Char(' '));
}

// Auto size: the last column stretches, others fit their contents; the header
// has one global minimum, so each column's own minimum is kept in ColumnResized.
void TMyCustomListViewV2::ApplyColumns()
{
    // resizeSection below makes the header emit sectionResized; the flag makes ColumnResized
    // ignore these changes.
    FApplyingColumns = true;
    // Reset drops the current index, so it is noted first and set again once the columns stand.
    // After the reset only its row number is used. The rest of a multiple selection is not
    // restored.
    const QModelIndex current = currentIndex();
    FModel->Reset();
    for (int i = 0; i < FColumns.size(); ++i) {
        const TListViewColumn &c = FColumns[i];
        const bool last = i == FColumns.size() - 1;
        header()->setSectionResizeMode(i, c.AutoSize && last ? QHeaderView::Stretch : QHeaderView::Interactive);
        header()->resizeSection(i, ShownWidth(i));
    }
    if (current.isValid() && current.row() < FModel->rowCount())
        setCurrentIndex(FModel->index(current.row(), 0));
    FApplyingColumns = false;
}

// The given width, at least the minimum and the caption; a column that also
// holds the check box or the row picture is wider by them, so its text is not cut.
int TMyCustomListViewV2::ShownWidth(int Column) const
{
    const TListViewColumn &c = FColumns[Column];
    // A column of width 50 with a short caption is shown at 50, at 71 with pictures in the list,
    // and at 89 if it also holds the check box. The additions leave one pixel more than the 20 and
    // 17 by which the delegate moves the text.
    int w = qMax(qMax(c.Width, c.MinWidth), header()->fontMetrics().horizontalAdvance(c.Caption) + 12);
    if (Column == 0 && !FSmallImages.isEmpty())
        w += 21;
    if (FCheckboxes && Column == FCheckBoxPoz)
        w += 18;
    return w;
}

void TMyCustomListViewV2::ColumnResized(int Logical, int, int NewSize)
{
    // The size test covers header signals that arrive for a section FColumns no longer has.
    if (FApplyingColumns || Logical >= FColumns.size())
        return;
    // Dragging a column with minimum 40 down to 25 sets it back to 40. That resize calls this
    // method again, but 40 is not below the minimum, so it ends there.
    if (NewSize < FColumns[Logical].MinWidth)
        header()->resizeSection(Logical, FColumns[Logical].MinWidth);
}

// ---------------------------------------------------------------- menu
QAction *TMyCustomListViewV2::FindMenuItem(int Tag) const
{
    std::function<QAction *(QMenu *)> find = [&](QMenu *m) -> QAction * {
        for (QAction *a : m->actions()) {
            // An entry without data is passed over, because an invalid QVariant converts to 0 and
            // would match tag 0.
            if (a->data().isValid() && a->data().toInt() == Tag)
                return a;
            if (a->menu())
                if (QAction *inner = find(a->menu()))
                    return inner;
        }
        return nullptr;
    };
    return FEditModeOnPopupMenu ? find(FEditModeOnPopupMenu) : nullptr;
}

void TMyCustomListViewV2::ShowMenuItem(int Tag, bool Visible)
{
    if (QAction *a = FindMenuItem(Tag))
        a->setVisible(Visible);
}

void TMyCustomListViewV2::EnableMenuItem(int Tag, bool Enabled)
{
    if (QAction *a = FindMenuItem(Tag))
        a->setEnabled(Enabled);
}

bool TMyCustomListViewV2::MenuItemEnabled(int Tag) const
{
    QAction *a = FindMenuItem(Tag);
    return a && a->isEnabled();
}

bool TMyCustomListViewV2::MenuItemVisible(int Tag) const
{
    QAction *a = FindMenuItem(Tag);
    return a && a->isVisible();
}

void TMyCustomListViewV2::DisableAllMenuItems()
{
    // Walks the numeric tag range, so a command is reached only if its tag lies between these two.
    // Numbers without an entry do nothing, as EnableMenuItem ignores a tag it can't find.
    for (int tag = lvtag::CheckInvert; tag <= lvtag::MoveDown; ++tag)
        EnableMenuItem(tag, false);
}

QAction *TMyCustomListViewV2::AddMenuItem(QMenu *Menu, int Tag, const QString &Caption, const QKeySequence &Shortcut,
                                          bool Visible, bool Enabled)
{
    // The search covers the edit-mode menu whatever Menu is, so a sub-menu has to be attached to
    // it before its entries can be recognised as already present. An entry that is found keeps its
    // caption, shortcut and state.
    QAction *a = FindMenuItem(Tag);
    if (!a) {
        a = Caption == QLatin1String("-") ? Menu->addSeparator() : Menu->addAction(Caption);
        a->setData(Tag);
        a->setShortcut(Shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setVisible(Visible);
        a->setEnabled(Enabled);
        if (!Shortcut.isEmpty())
            addAction(a); // the shortcut works while the view has the focus
    }
    // UniqueConnection keeps a repeated call from connecting twice, which would run the command
    // twice per click.
    connect(a, &QAction::triggered, this, &TMyCustomListViewV2::MenuActionTriggered, Qt::UniqueConnection);
    return a;
}

void TMyCustomListViewV2::BuildEditModePopupMenu()
{
    // The constructor only creates an empty menu, so a subclass has to call this or its own
    // override. Entries appear in the order of the calls, and a second run adds nothing, since the
    // tags are already there.
    QMenu *m = FEditModeOnPopupMenu;
    if (!m)
        return;
    using namespace lvtag;
    const QString sep = QStringLiteral("-");
    AddMenuItem(m, Edit, tr("Edit item"), QKeySequence(Qt::Key_Return), true, true);
    AddMenuItem(m, Add, tr("Add new item"), QKeySequence(Qt::CTRL | Qt::Key_Insert), true, false);
    AddMenuItem(m, Insert, tr("Insert new item"), QKeySequence(Qt::SHIFT | Qt::Key_Insert), true, false);
    AddMenuItem(m, DelItems, tr("Delete item(s)"), QKeySequence(Qt::CTRL | Qt::Key_Delete), true, false);
    AddMenuItem(m, DelContents, tr("Delete the item(s) contents"), QKeySequence(Qt::SHIFT | Qt::Key_Delete), true, false);
    AddMenuItem(m, Sep105, sep, {}, true, true);
    AddMenuItem(m, SelAll, tr("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A), true, false);
    AddMenuItem(m, DeSelAll, tr("Deselect all"), {}, true, false);
    AddMenuItem(m, SelInvert, tr("Select invert all"), {}, true, false);
    AddMenuItem(m, Sep99, sep, {}, false, true);
    AddMenuItem(m, CheckAll, tr("Check all"), {}, false, false);
    AddMenuItem(m, UnCheckAll, tr("Uncheck all"), {}, false, false);
    AddMenuItem(m, CheckInvert, tr("Check invert all"), {}, false, false);
    AddMenuItem(m, Sep109, sep, {}, true, true);
    AddMenuItem(m, DelEmpty, tr("Delete \"Empty\" items"), {}, true, false);
    AddMenuItem(m, Renumbering, tr("Renumbering"), {}, false, false);
    // The visibility of the file entries is taken from the flags at the time of this call;
    // UpdatePopupMenuItems later changes only their enabling.
    AddMenuItem(m, Sep112, sep, {}, FSaveModeOn || FLoadModeOn, true);
    AddMenuItem(m, LoadFromFile, tr("Load from file..."), {}, FLoadModeOn, FLoadModeEn);
    AddMenuItem(m, SaveToFile, tr("Save to file..."), {}, FSaveModeOn, FSaveModeEn);
}

void TMyCustomListViewV2::MenuActionTriggered()
{
    // sender() is set only while a signal is being delivered, so a direct call finds no action and
    // does nothing.
    if (auto *a = qobject_cast<QAction *>(sender()))
        ExecutePopupCommand(a);
}

void TMyCustomListViewV2::ExecutePopupCommand(QAction *Entry)
{
    // Repeated here because the method is public and may get an entry that no click or shortcut
    // would trigger. Tags without a command, such as those of the separators, end in the default
    // case.
    if (!Entry || !Entry->isEnabled() || !Entry->isVisible())
        return;
    using namespace lvtag;
    switch (Entry->data().toInt()) {
    case CheckInvert: InvertChecked(); break;
    case UnCheckAll: UnCheckedAll(); break;
    case CheckAll: CheckedAll(); break;
    case Edit: DoEditItem(); break;
    case Add: DoAddNewItem(); break;
    case Insert: DoInsertNewItem(); break;
    case DelItems: DoDeleteItems(); break;
    case DelContents: DoDeleteItemsContents(); break;
    case SelAll: SelectAllItems(); break;
    case DeSelAll: DeSelectAll(); break;
    case SelInvert: SelectInvert(); break;
    case DelEmpty: DoDeleteEmptyItems(); break;
    case Renumbering: DoRenumbering(); break;
    case LoadFromFile: DoLoadFromFile(); break;
    case SaveToFile: DoSaveToFile(); break;
    default: break;
    }
}

void TMyCustomListViewV2::UpdatePopupMenuItems()
{
    // Everything starts disabled and is enabled again by name, so Renumbering stays off unless a
    // subclass turns it on.
    DisableAllMenuItems();
    if (!FEditModeOn || !FEditModeOnPopupMenu)
        return;
    using namespace lvtag;
    for (int tag : {CheckInvert, UnCheckAll, CheckAll, Edit, Add, Insert, DelItems, DelContents, SelAll, DeSelAll,
                    SelInvert, DelEmpty})
        EnableMenuItem(tag, true);
    EnableMenuItem(LoadFromFile, FLoadModeEn && FLoadModeOn);
    EnableMenuItem(SaveToFile, FSaveModeEn && FSaveModeOn);
}

// ---------------------------------------------------------------- selection and marks
void TMyCustomListViewV2::SelectAllItems()
{
    selectAll();
}

void TMyCustomListViewV2::DeSelectAll()
{
    clearSelection();
}

void TMyCustomListViewV2::SelectInvert()
{
    // In an empty model these corners are invalid, so the test below keeps the range from being
    // used. Toggle flips whole rows: if rows 1 and 2 of 0 to 4 are selected, 0, 3 and 4 are
    // selected afterwards.
    QItemSelection all(FModel->index(0, 0), FModel->index(FModel->rowCount() - 1, FModel->columnCount() - 1));
    if (FModel->rowCount() > 0 && FModel->columnCount() > 0)
        selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TMyCustomListViewV2::SetSelected(int Index)
{
    if (Index < 0 || Index >= FModel->rowCount())
        return;
    selectionModel()->setCurrentIndex(FModel->index(Index, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TMyCustomListViewV2::ItemChecked(int Row) const
{
    return Row >= 0 && Row < FCheckMarks.size() && FCheckMarks[Row];
}

void TMyCustomListViewV2::SetItemChecked(int Row, bool Value)
{
    if (Row < 0)
        return;
    // The list grows on demand, with unchecked marks in the gap: with two marks stored, setting
    // row 4 first appends three. ItemChecked reads a row past the end as unchecked.
    while (FCheckMarks.size() <= Row)
        FCheckMarks.append(false);
    FCheckMarks[Row] = Value;
    // Called once the mark is stored, so an override that asks ItemChecked sees the new value.
    ItemCheckedChanged(Row, Value);
    InvalidateItems();
}

void TMyCustomListViewV2::CheckedAll()
{
    // Goes through the virtual SetItemChecked, so ItemCheckedChanged runs for each row.
    // ItemCount() is asked again at each step, so the loop also ends properly if a change shortens
    // the list.
    for (int r = 0; r < ItemCount(); ++r)
        SetItemChecked(r, true);
}

void TMyCustomListViewV2::UnCheckedAll()
{
    for (int r = 0; r < ItemCount(); ++r)
        SetItemChecked(r, false);
}

void TMyCustomListViewV2::InvertChecked()
{
    for (int r = 0; r < ItemCount(); ++r)
        SetItemChecked(r, !ItemChecked(r));
}

QList<int> TMyCustomListViewV2::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    // The selection model gives no row order: picking row 7 and then row 2 may list 7 first, while
    // callers get 2, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TMyCustomListViewV2::FocusedRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TMyCustomListViewV2::FetchedRowCount() const
{
    return FModel->Fetched();
}

void TMyCustomListViewV2::UpdateItemCount()
{
    FModel->SyncRows();
    viewport()->update();
}

void TMyCustomListViewV2::InvalidateItems()
{
    // Syncs the row count as well, so a source that has grown or shrunk is picked up even when
    // only changed values were meant.
    FModel->SyncRows();
    viewport()->update();
}

void TMyCustomListViewV2::ResetItems()
{
    // For a list with entirely new contents: selection, current row and the fetch count start
    // afresh.
    FModel->Reset();
    viewport()->update();
}

// ---------------------------------------------------------------- input
void TMyCustomListViewV2::keyPressEvent(QKeyEvent *Event)
{
    // Plain Delete clears contents only when that command is offered (enabled and
    // visible), so a window that hides it loses no values to one key press.
    if (FEditModeOn && Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::NoModifier) {
        // Refreshed first, so the decision rests on the present state under the subclass's own
        // rules.
        UpdatePopupMenuItems();
        QAction *a = FindMenuItem(lvtag::DelContents);
        if (a && a->isEnabled() && a->isVisible())
            DoDeleteItemsContents();
        // The key is used up even when the command is not offered, so it doesn't travel on to the
        // tree or a parent widget.
        Event->accept();
        return;
    }
    QTreeView::keyPressEvent(Event);
}

void TMyCustomListViewV2::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (FEditModeOn && FDbClickEditItemOn) {
        DoEditItem();
        Event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(Event);
}

void TMyCustomListViewV2::mousePressEvent(QMouseEvent *Event)
{
    const QModelIndex at = indexAt(Event->pos());
    // A press on the box itself toggles the mark and skips the tree's handling, so selection and
    // current row stay as they are. Elsewhere in the same cell the press selects as usual.
    if (FCheckboxes && Event->button() == Qt::LeftButton && at.isValid() && at.column() == FCheckBoxPoz &&
        TListViewDelegate::CheckBoxRect(visualRect(at)).contains(Event->pos())) {
        SetItemChecked(at.row(), !ItemChecked(at.row()));
        Event->accept();
        return;
    }
    QTreeView::mousePressEvent(Event);
}

void TMyCustomListViewV2::contextMenuEvent(QContextMenuEvent *Event)
{
    if (QMenu *m = CurrentPopupMenu()) {
        // popup returns at once and emits aboutToShow, which in edit mode refreshes the entries
        // before they are seen.
        m->popup(Event->globalPos());
        Event->accept();
    }
}

void TMyCustomListViewV2::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    QTreeView::currentChanged(Current, Previous);
    // The tree's own handling runs first, so an override of UpdatePopupMenuItems that reads the
    // current row or the selection finds it up to date.
    if (FEditModeOn)
        UpdatePopupMenuItems();
}

void TMyCustomListViewV2::selectionChanged(const QItemSelection &Selected, const QItemSelection &Deselected)
{
    QTreeView::selectionChanged(Selected, Deselected);
    if (FEditModeOn)
        UpdatePopupMenuItems();
}
