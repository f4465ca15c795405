#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QTableView;
#include "RQJLogItems.h"

// The rows of the record viewer: one per value set of the holder's flat list,
// built only when the view asks for them.
class TLogItemsViewerModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int32_t UnitStrTag = 1000;
    static constexpr int32_t UnitCodeTag = 2000;

    struct TColumn
    {
        QString Caption;
        int32_t Tag = 0;
    };

    explicit TLogItemsViewerModel(QObject *aParent = nullptr);

    int rowCount(const QModelIndex &aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

    TRQJLogItemsTableHolder *Holder() const { return FHolder.data(); }
    void SetHolder(TRQJLogItemsTableHolder *aHolder) { FHolder = aHolder; }
    // The holder rebuilds its flat list; the row count follows it.
    void Reload();
    const QList<TColumn> &Columns() const { return FColumns; }
    // Deletes every column with the tag.
    void RemoveColumnsTagged(int32_t aTag);

    bool ShowUnitStrOn = true;
    bool ShowUnitCodeOn = true;
    bool TotForcedShow4ByteModeOn = true;
    QString DateTimeFormat = QStringLiteral("YYYY.MM.DD hh:nn:ss");
    uint8_t DecimalNumCount = 0;

    // The texts of row aRow: the running number, then the cells in column order.
    QStringList RowTexts(int aRow) const;
    // How many rows were built (rows are built only when shown).
    int32_t RowBuildCount() const { return FRowBuildCount; }

private:
    QPointer<TRQJLogItemsTableHolder> FHolder;
    QList<TColumn> FColumns;
    int FRowCount = 0;
    mutable int32_t FRowBuildCount = 0;
};

// The read records in a list that holds no items of its own.
class TLogItemsViewerFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TLogItemsViewerFrame(QWidget *aParent = nullptr);

    QTableView *LoggerItemsLV() const { return FView; }
    TLogItemsViewerModel *Model() const { return FModel; }

    TRQJLogItemsTableHolder *RQJLogItemsTableHolder() const { return FModel->Holder(); }
    // Binds the holder and reloads even when it did not change.
    void SetRQJLogItemsTableHolder(TRQJLogItemsTableHolder *aHolder);
    void UpdateTableHolderItems();

    bool ShowUnitStrOn() const { return FModel->ShowUnitStrOn; }
    // Off deletes the unit-text columns; on adds none back.
    void SetShowUnitStrOn(bool aValue);
    bool ShowUnitCodeOn() const { return FModel->ShowUnitCodeOn; }
    void SetShowUnitCodeOn(bool aValue);
    void SetTotForcedShow4ByteModeOn(bool aValue);

private:
    QTableView *FView = nullptr;
    TLogItemsViewerModel *FModel = nullptr;
};
