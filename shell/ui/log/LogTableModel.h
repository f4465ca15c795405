#pragma once

#include "LogModel.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

class QPalette;

// Background and text colour of a log line's class. Classes above LogClass_Warning
// (and the never-stored LogClass_AutoByClassName) look like LogClass_None.
struct TLogClassColors
{
    QColor Background;
    QColor Text;
};
TLogClassColors LogClassColors(uint8_t aClassType, const QPalette &aPalette);

// One list of a TLogModel as a three-column table for the log window's views:
// time, class word, message. The owner forwards the log model's list change
// events with ListChanging / ListChanged.
class TLogTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int32_t ClassTypeRole = Qt::UserRole; // the line's class number

    TLogTableModel(TLogModel *aLog, TLogModel::TLogList aList, const QStringList &aHeaders, QObject *AOwner = nullptr);

    TLogModel::TLogList List() const { return FList; }
    void ListChanging(TLogModel::TLogListChange aChange, int32_t aFirst, int32_t aLast);
    void ListChanged(TLogModel::TLogListChange aChange);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TLogModel *FLog;
    TLogModel::TLogList FList;
    QStringList FHeaders;
};
