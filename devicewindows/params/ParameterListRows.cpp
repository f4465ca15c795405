/*
 * Prepares, fills and arranges the tree list that shows parameters. SetMarks stores a row's hidden
 * marks as data of column 0; Paint reads the change mark from there and LayOut the group.
 * TParameterGroupHeaders owns the header items and lends them to the list while group view is on.
 * The free functions derive caption, value text and edit rights from the item, and the warnings go
 * out through the dialog service.
 */
#include "ParameterListRows.h"

#include "DialogService.h"
#include "Format.h"
#include "ParameterDeviceReply.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <cmath>

int32_t TParameterListRow::Number() const
{
    bool ok = false;
    // Empty text and text such as "12a" fail the conversion and give -1.
    const int32_t number = NumberText().toInt(&ok);
    return ok ? number : -1;
}

void TParameterListRow::SetMarks(bool aRdo, const QString &aChangedMark, int32_t aNumber, int aGroupId)
{
    setData(0, RoleRdo, aRdo ? QStringLiteral("RDO") : QString());
    setData(0, RoleChangedMark, aChangedMark);
    setData(0, RoleNumber, QString::number(aNumber));
    setData(0, RoleGroup, aGroupId);
}

void TParameterListRow::Paint(bool aAlarm, const QPalette &)
{
    QFont font = treeWidget() ? treeWidget()->font() : QFont();
    font.setBold(aAlarm || !ChangedMark().isEmpty());
    const bool service = Item() && Item()->ParamGroup() == pt_Service;
    // An alarm outranks the service colour, so a service parameter in alarm is red.
    const QBrush brush = aAlarm ? QBrush(Qt::red) : QBrush(Qt::blue);
    for (int c = 0; c < 4; ++c) {
        setFont(c, font);
        // Plain rows take the list's own text colour when painted, so a row written
        // while the list was disabled does not stay grey.
        if (aAlarm || service)
            setForeground(c, brush);
        else
            setData(c, Qt::ForegroundRole, QVariant());
    }
}

TParameterGroupHeaders::TParameterGroupHeaders()
{
    // The position in this table is the group id that rows carry in RoleGroup, so reordering it
    // moves rows under other headers.
    static const char *const names[Count] = {"Parameters", "Info parameters (Read only!)", "Calibration parameters",
                                             "Service parameters", "Other..."};
    for (int g = 0; g < Count; ++g) {
        FHeaders[g] = new QTreeWidgetItem({QCoreApplication::translate("TParameterList_Frame", names[g])});
        // Enabled but not selectable: the user cannot pick a header as if it were a parameter.
        FHeaders[g]->setFlags(Qt::ItemIsEnabled);
        QFont bold = FHeaders[g]->font(0);
        bold.setBold(true);
        FHeaders[g]->setFont(0, bold);
    }
}

TParameterGroupHeaders::~TParameterGroupHeaders()
{
    for (QTreeWidgetItem *header : FHeaders) {
        // The header leaves the list before it is deleted. Rows still under it are deleted with
        // it, as Qt items own their children. A list that is cleared or destroyed deletes the
        // items it holds, so the headers must be out of it by then.
        if (QTreeWidget *list = header->treeWidget())
            list->takeTopLevelItem(list->indexOfTopLevelItem(header));
        delete header;
    }
}

QTreeWidgetItem *TParameterGroupHeaders::Header(int aGroupId) const
{
    // Null for ids such as -1 or 5, which LayOut uses to find the rows without a group.
    return aGroupId >= 0 && aGroupId < Count ? FHeaders[aGroupId] : nullptr;
}

void TParameterGroupHeaders::TakeOut(QTreeWidget *aList)
{
    for (QTreeWidgetItem *header : FHeaders) {
        // removeChild hands the row back without deleting it, and the remaining rows move up, so
        // index 0 is taken until none is left.
        while (header->childCount() > 0)
            header->removeChild(header->child(0));
        if (const int at = aList->indexOfTopLevelItem(header); at >= 0)
            aList->takeTopLevelItem(at);
    }
}

void TParameterGroupHeaders::LayOut(QTreeWidget *aList, const std::vector<TParameterListRow *> &aRows, bool aGroupView)
{
    // Each row is detached first, because Qt does not add an item that still has a parent or a
    // place in a list. A row may sit under a header or at the top level, depending on the view
    // before.
    for (TParameterListRow *row : aRows) {
        if (QTreeWidgetItem *parent = row->parent())
            parent->removeChild(row);
        else if (const int at = aList->indexOfTopLevelItem(row); at >= 0)
            aList->takeTopLevelItem(at);
    }
    TakeOut(aList);
    if (aGroupView) {
        // Going through aRows once per group keeps their order within it. Rows of groups 0, 2, 0
        // and -1 end up as header 0 with two rows, header 2 with one, then the last row alone.
        for (int g = 0; g < Count; ++g) {
            for (TParameterListRow *row : aRows)
                if (row->GroupId() == g)
                    FHeaders[g]->addChild(row);
            // A header without rows stays out of the list.
            if (FHeaders[g]->childCount() == 0)
                continue;
            aList->addTopLevelItem(FHeaders[g]);
            // Spanning and expanding are states of the view, so they take effect only after the
            // header has been added to the list.
            FHeaders[g]->setFirstColumnSpanned(true);
            FHeaders[g]->setExpanded(true);
        }
    }
    for (TParameterListRow *row : aRows)
        if (!aGroupView || !Header(row->GroupId()))
            aList->addTopLevelItem(row);
    // Captions are not cut: the first column grows to its longest caption.
    const int captionWidth = aList->columnWidth(0);
    // Fitting to the contents may give less than the width before, so the larger of the two is
    // requested: 150 before and 120 after asks for 150, while 200 after asks for 200.
    aList->resizeColumnToContents(0);
    aList->setColumnWidth(0, std::max(captionWidth, aList->columnWidth(0)));
}

QString ParameterRowCaption(const TParameterItem *aItem)
{
    return aItem->Name().isEmpty() ? aItem->NumStr() : aItem->NumStr() + u' ' + aItem->Name();
}

QString ParameterRowValueText(const TParameterItem *aItem)
{
    // Tested before the type, so that a stored number the device did not confirm is not shown as
    // its value.
    if (ParameterValueUnknown(*aItem))
        return QStringLiteral("-");
    if (aItem->ValueType() != t_pvalue_integer)
        return aItem->ValueInStr();
    const float value = aItem->Value();
    // Truncated toward zero, so 7.9 shows as "0007". The clamp comes before the cast because
    // converting a number outside the int32 range is undefined: 3e9 becomes 2147483647. It works
    // in double, which holds both limits exactly; float cannot hold the upper one.
    const double cut = value == value ? std::trunc(double(value)) : 0.0; // NaN reads as 0
    const auto number = static_cast<int32_t>(std::clamp(cut, double(INT32_MIN), double(INT32_MAX)));
    return Format(QStringLiteral("%0.4d"), {number}, TFormatSettings::Invariant());
}

bool ParameterRowReadOnly(const TParameterItem *aItem, uint8_t aUserLevel)
{
    // Security level 0 switches the mark off altogether, even for a read-only parameter.
    return aItem->SecurityLevel() != 0 && (aItem->ReadOnlyParameter() || !aItem->IsEditableMe(aUserLevel));
}

void SetUpParameterListView(QTreeWidget *aList, const QString &aUnitCaption, int aUnitWidth)
{
    aList->setColumnCount(4);
    aList->setHeaderLabels({QCoreApplication::translate("TParameterList_Frame", "P.No."),
                            QCoreApplication::translate("TParameterList_Frame", "Value"), aUnitCaption,
                            QCoreApplication::translate("TParameterList_Frame", "Status")});
    aList->setSelectionMode(QAbstractItemView::SingleSelection);
    aList->setSelectionBehavior(QAbstractItemView::SelectRows);
    aList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aList->setRootIsDecorated(false);
    aList->setUniformRowHeights(true);
    aList->setContextMenuPolicy(Qt::CustomContextMenu);
    aList->header()->setMinimumSectionSize(40);
    aList->setColumnWidth(0, 150);
    aList->setColumnWidth(1, 60);
    aList->setColumnWidth(2, aUnitWidth);
    // Names and values are never cut: those columns follow their longest text.
    aList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    aList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The status column takes the width left over, so the unit column is the only one that keeps
    // the width given above and can be dragged by the user.
    aList->header()->setStretchLastSection(true);
}

bool IsPlainEnterKeyPress(const QEvent *aEvent)
{
    // The type check must come first: the cast below is valid only for a key event.
    if (aEvent->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(aEvent);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The Enter key of the number pad arrives with KeypadModifier set, so that flag is masked out
    // before the test.
    return enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

TParameterListRow *SelectedParameterRow(const QTreeWidget *aList)
{
    const QList<QTreeWidgetItem *> selected = aList->selectedItems();
    // Selection is single, so the first entry is the only one. The cast gives null for an item
    // that is not a parameter row, such as a group header.
    return selected.isEmpty() ? nullptr : dynamic_cast<TParameterListRow *>(selected.first());
}

bool WarnParameterNotEditable(const TParameterItem *aItem, uint8_t aUserLevel)
{
    // IsEditableMe alone decides whether to warn; ReadOnlyParameter below only picks the wording.
    // Parameter 7 is named "P07" in the message.
    if (aItem->IsEditableMe(aUserLevel))
        return false;
    const QString format =
        aItem->ReadOnlyParameter()
            ? QCoreApplication::translate("TParameterList_Frame", "The selected parameter (P%0.2d) is read only!")
            : QCoreApplication::translate("TParameterList_Frame",
                                          "The selected parameters (P%0.2d) can not be edited!\nCheck your eligibility level!");
    DialogService().MessageDlg(Format(format, {aItem->ParameterNumberID()}, TFormatSettings::Invariant()), mtWarning,
                               {mbOK});
    return true;
}

void ReportNotWritableParameters(const QStringList &aCaptions)
{
    // Callers can pass their list unchecked: an empty one opens no dialog.
    if (aCaptions.isEmpty())
        return;
    DialogService().MessageDlg(
        QCoreApplication::translate("TParameterList_Frame",
                                    "Your user level may not change these parameters; they are left unchanged and "
                                    "are not written to the device:\n%1")
            .arg(aCaptions.join(QStringLiteral(", "))),
        mtWarning, {mbOK});
}
