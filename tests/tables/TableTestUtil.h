#pragma once

#include "BaseTableHolder.h"
#include "VMTContainerV3.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace tabletest {

// A table whose pair relation a test scripts; rows count as valid once SetItemOk ran.
class TScriptedTableItems : public TBaseTableItems
{
public:
    explicit TScriptedTableItems(QObject *AOwner = nullptr)
        : TBaseTableItems(AOwner, TMyCollectionItemClass::Of<TBaseTableItem>())
    {
    }
    bool InitNewItem(TBaseTableItem *Item) override { return Item != nullptr; }
    int32_t GetItemsRelation(TBaseTableItem *Item, TBaseTableItem *NextItem) override
    {
        return Relation ? Relation(Item ? Item->Index() : -1, NextItem ? NextItem->Index() : -1) : 0;
    }
    // Row index and next row index (-1 when absent) to a relation code.
    std::function<int32_t(int32_t, int32_t)> Relation;
};

// Records every event of a table link as a line "<tag> <event>".
class TTableRecorder
{
public:
    TTableRecorder(TBaseTableItems &Table, QStringList &Log, const QString &Tag) : FLink(new TBaseTableEventLinks())
    {
        auto note = [&Log, Tag](const char *what) { Log << Tag + QLatin1Char(' ') + QLatin1String(what); };
        FLink->SetOnChanged([note](QObject *) { note("changed"); });
        FLink->SetOnBeginUpdate([note](QObject *) { note("begin"); });
        FLink->SetOnEndUpdate([note](QObject *) { note("end"); });
        FLink->SetOnEnabledChanged([note](QObject *) { note("enabled"); });
        FLink->SetOnItemChanged([note](QObject *, TBaseTableItem *) { note("item"); });
        FLink->SetOnAddOrInsertItem([note](QObject *, TBaseTableItem *) { note("add"); });
        FLink->SetOnDelItem([note](QObject *, TBaseTableItem *) { note("del"); });
        FLink->SetOnSelectedItem([note](QObject *, TBaseTableItem *) { note("selected"); });
        Table.RegisterLink(FLink.get());
    }
    TBaseTableEventLinks *Link() const { return FLink.get(); }

private:
    std::unique_ptr<TBaseTableEventLinks> FLink;
};

inline std::unique_ptr<TVMTableHolder_V3> NewVMTHolder()
{
    return std::unique_ptr<TVMTableHolder_V3>(NewObject<TVMTableHolder_V3>());
}

// Rows of (input, output) pairs, added valid and accepted as saved.
inline void FillVMT(TVMTableItems_V3 &Table, std::initializer_list<std::pair<double, double>> Pairs)
{
    Table.BeginUpdate();
    for (const auto &[in, out] : Pairs)
        Table.AddNewItem(in, out, QString());
    Table.EndUpdate();
}

} // namespace tabletest
