/*
 * Presents one list of a log to Qt views as a flat three-column table, reading each cell from the
 * log on request and keeping no copy of the lines. Colours follow from the line's class and the
 * current palette. The owner must call ListChanging before the log alters its list and ListChanged
 * with the same change afterwards, or the views lose track of their rows.
 */
#include "LogTableModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

TLogClassColors LogClassColors(uint8_t aClassType, const QPalette &aPalette)
{
    // These two follow the user's theme; the colours below are fixed.
    const QColor window = aPalette.color(QPalette::Base);
    const QColor buttonFace = aPalette.color(QPalette::Button);
    const QColor black(0x00, 0x00, 0x00);
    const QColor blue(0x00, 0x00, 0xFF);
    const QColor red(0xFF, 0x00, 0x00);
    const QColor green(0x00, 0x80, 0x00);
    const QColor maroon(0x80, 0x00, 0x00);
    const QColor yellow(0xFF, 0xFF, 0x00);
    switch (aClassType) {
    case LogClass_STX:
        return {window, blue};
    case LogClass_FERR:
    case LogClass_ERR:
        return {red, black};
    case LogClass_ACK:
        return {window, green};
    case LogClass_Retry:
        return {buttonFace, blue};
    case LogClass_Failure:
        return {buttonFace, maroon};
    case LogClass_Warning:
        return {yellow, black};
    default:
        return {window, black};
    }
}

// The log is not owned and is used without a null check, so it must exist for as long as views
// read this table.
TLogTableModel::TLogTableModel(TLogModel *aLog, TLogModel::TLogList aList, const QStringList &aHeaders,
                               QObject *AOwner)
    : QAbstractTableModel(AOwner), FLog(aLog), FList(aList), FHeaders(aHeaders)
{
}

void TLogTableModel::ListChanging(TLogModel::TLogListChange aChange, int32_t aFirst, int32_t aLast)
{
    switch (aChange) {
    case TLogModel::TLogListChange::Insert:
        // Both ends are inclusive and number the rows as they will be afterwards: appending one
        // line to five gives 5 and 5.
        beginInsertRows(QModelIndex(), aFirst, aLast);
        break;
    case TLogModel::TLogListChange::Remove:
        // Here the numbers are those before the removal: dropping the two oldest lines gives 0 and
        // 1.
        beginRemoveRows(QModelIndex(), aFirst, aLast);
        break;
    case TLogModel::TLogListChange::Reset:
        // A reset ignores the range and makes the views drop their selection and current row.
        beginResetModel();
        break;
    }
}

void TLogTableModel::ListChanged(TLogModel::TLogListChange aChange)
{
    switch (aChange) {
    case TLogModel::TLogListChange::Insert:
        endInsertRows();
        break;
    case TLogModel::TLogListChange::Remove:
        endRemoveRows();
        break;
    case TLogModel::TLogListChange::Reset:
        endResetModel();
        break;
    }
}

int TLogTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children; without the 0 a tree view would find the whole list again under each
    // row.
    return parent.isValid() ? 0 : FLog->ListCount(FList);
}

int TLogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TLogTableModel::data(const QModelIndex &index, int role) const
{
    // An index may be older than the last change, so a row past the end gets an empty value before
    // ListLine is asked.
    if (!index.isValid() || index.row() >= FLog->ListCount(FList))
        return {};
    const TLogLine &line = FLog->ListLine(FList, index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return line.TimeText;
        case 1:
            return line.ClassWord;
        default:
            return line.Message;
        }
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The palette is read on each request, so a changed theme shows at the next repaint.
        return QBrush(LogClassColors(line.ClassType, QGuiApplication::palette()).Background);
    case Qt::ForegroundRole:
        return QBrush(LogClassColors(line.ClassType, QGuiApplication::palette()).Text);
    case ClassTypeRole:
        return int(line.ClassType);
    default:
        return {};
    }
}

QVariant TLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A column without a caption gets an empty value, as at() must not be called outside the list.
    if (orientation != Qt::Horizontal || section < 0 || section >= FHeaders.size())
        return {};
    if (role == Qt::DisplayRole)
        return FHeaders.at(section);
    if (role == Qt::TextAlignmentRole)
        return section == 1 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
