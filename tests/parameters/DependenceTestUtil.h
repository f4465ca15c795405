#pragma once

#include "DependenceSettings.h"
#include "EnabledStateDependences.h"
#include "LimitDependences.h"
#include "ParameterItemsPHV3.h"
#include "TypedParamItems.h"
#include "UnitValueDependences.h"
#include "ValueNameLists.h"

#include <memory>

namespace deptest {

// A typed item that owns the real dependence settings container.
template <class TItem>
class TDep : public TItem
{
public:
    TBaseParamItemDependenceSettings *Deps() const
    {
        return static_cast<TBaseParamItemDependenceSettings *>(this->DependenceSettings());
    }

protected:
    TParamItemDependenceSettingsIntf *CreateDependenceSettings() override
    {
        return NewParamItemDependenceSettings(this);
    }
};

using TDepFloat = TDep<TFloatParamItem>;
using TDepInteger = TDep<TIntegerParamItem>;
using TDepByte = TDep<TByteParamItem>;
using TDepString = TDep<TStringParamItem>;

// A V3 item collection whose items carry real dependence settings.
class TDepItems
{
public:
    TDepItems() : Items(new TParameterItemsPHV3(nullptr)) {}

    // A new item of class T with that id at the end of the collection.
    template <class T>
    T *Add(int32_t aParamID)
    {
        return static_cast<T *>(CreateParamItemOfClass(TMyCollectionItemClass::Of<T>(), Items.get(), aParamID));
    }

    // Frees the item with that id (true when there was one).
    bool Delete(int32_t aParamID)
    {
        TBaseParamItem *item = Items->GetItemByParamID(aParamID);
        return item && Items->Delete(item->Index());
    }

    std::unique_ptr<TParameterItemsPHV3> Items;
};

// Appends a named-value list (group 0) to the item's table: one entry per value,
// captioned "N<value>", with the given codes.
inline TValueNameList *AddNameList(TBaseParamItem *aItem, std::initializer_list<std::pair<double, int32_t>> aEntries,
                                   int32_t aGroupID = 0)
{
    TValueNameListsItem *holder = aItem->ValueNameListsTable()->Add();
    TValueNameList *list = holder->ValueNameList();
    list->SetGroupID(aGroupID);
    for (const auto &[value, code] : aEntries) {
        TValueNameListItem *entry = list->Add();
        entry->SetValue(value);
        entry->SetCode(code);
        entry->SetCaption(QStringLiteral("N%1").arg(value));
    }
    return list;
}

} // namespace deptest
