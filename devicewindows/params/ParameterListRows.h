#pragma once

#include "ParameterItem.h"

#include <QPointer>
#include <QStringList>
#include <QTreeWidgetItem>
#include <array>
#include <memory>
#include <vector>

class QTreeWidget;

// One row of a parameter list. It holds a guarded pointer to its parameter,
// so the row of a parameter freed by its collection is found (null) and no
// freed parameter is ever reached through a row.
class TParameterListRow : public QTreeWidgetItem
{
public:
    // Hidden sub-items, kept as data of column 0.
    enum TRole { RoleRdo = Qt::UserRole + 1, RoleChangedMark, RoleNumber, RoleGroup, RoleIconIndex };

    TParameterItem *Item() const { return FItem.data(); }
    void SetItem(TParameterItem *aItem) { FItem = aItem; }
    QString RdoMark() const { return data(0, RoleRdo).toString(); }
    QString ChangedMark() const { return data(0, RoleChangedMark).toString(); }
    // The number sub-item as written ("" when none).
    QString NumberText() const { return data(0, RoleNumber).toString(); }
    // The number sub-item; -1 when missing or not a number.
    int32_t Number() const;
    // 0..4; -1: the row is shown outside the groups.
    int GroupId() const { return data(0, RoleGroup).toInt(); }

    // Writes the hidden sub-items.
    void SetMarks(bool aRdo, const QString &aChangedMark, int32_t aNumber, int aGroupId);
    // Draws the row's texts: bold red for an alarm, else bold when marked
    // changed; service parameters in blue.
    void Paint(bool aAlarm, const QPalette &aPalette);

private:
    QPointer<TParameterItem> FItem;
};

// The five group header rows of a parameter list, owned here whether or not
// they are in the list at the moment.
class TParameterGroupHeaders
{
public:
    static constexpr int Count = 5;
    TParameterGroupHeaders();
    ~TParameterGroupHeaders();
    TParameterGroupHeaders(const TParameterGroupHeaders &) = delete;
    TParameterGroupHeaders &operator=(const TParameterGroupHeaders &) = delete;

    QTreeWidgetItem *Header(int aGroupId) const;
    // Takes the headers (with no rows under them) out of aList.
    void TakeOut(QTreeWidget *aList);
    // Lays the rows out in their order: under the headers of their groups (group
    // view) or flat. Rows without a group follow the groups.
    void LayOut(QTreeWidget *aList, const std::vector<TParameterListRow *> &aRows, bool aGroupView);

private:
    std::array<QTreeWidgetItem *, Count> FHeaders{};
};

// "<NumStr> <Name>", or NumStr alone without a name.
QString ParameterRowCaption(const TParameterItem *aItem);
// ValueInStr; integers truncated and shown with four digits ("0007"); "-" for a value a
// read left out or the device does not hold (ParameterValueUnknown).
QString ParameterRowValueText(const TParameterItem *aItem);
// The "RDO" mark: a security level is set and the parameter is read-only or
// not editable at the user's level.
bool ParameterRowReadOnly(const TParameterItem *aItem, uint8_t aUserLevel);
// A Return or Enter key press without shift, control or alt.
bool IsPlainEnterKeyPress(const QEvent *aEvent);
// The selected row of a parameter list, or null.
TParameterListRow *SelectedParameterRow(const QTreeWidget *aList);
// Warns (through the dialog service) when the parameter may not be edited at
// the user's level: read-only, or not editable at that level. True when it warned.
bool WarnParameterNotEditable(const TParameterItem *aItem, uint8_t aUserLevel);
// Tells the user (through the dialog service) which parameters were left out of a
// load or a write because the user's level may not write them; nothing when none.
void ReportNotWritableParameters(const QStringList &aCaptions);
// Sets up a parameter list view: check boxes, row selection, the four columns.
void SetUpParameterListView(QTreeWidget *aList, const QString &aUnitCaption, int aUnitWidth);
