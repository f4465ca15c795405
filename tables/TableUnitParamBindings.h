#pragma once

#include "ParamItemBinding.h"
#include "ParameterHolderV3.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TBaseParamItem;

// The V3 parameter holder a table follows, with one item binding per unit group.
// The holder's collection is watched through an owned link: a change looks every
// group up again, the holder's end forgets it (and the items that go with it).
// A group that binds a new item, and every later change of that item, hands the
// item to ApplyUnit. Owners with further bindings of the same holder hang them on
// the three hooks. Not a QObject: a member of its table. Main thread only.
class TTableUnitParamBindings
{
public:
    using TApplyUnit = std::function<void(int Group, TBaseParamItem *Item)>;

    TTableUnitParamBindings(QObject *Owner, int GroupCount, TApplyUnit ApplyUnit);
    // Leaves the holder and every item.
    ~TTableUnitParamBindings();
    TTableUnitParamBindings(const TTableUnitParamBindings &) = delete;
    TTableUnitParamBindings &operator=(const TTableUnitParamBindings &) = delete;

    TParameterHolderV3 *Holder() const { return FHolder.data(); }
    // Nothing for the same holder. The old one loses the link and every binding
    // is released; with a new one every group is looked up, then the link joins it.
    void SetHolder(TParameterHolderV3 *Holder);
    // Every group looked up again (then OnResolveAll).
    void ResolveAll();

    int32_t ParamID(int Group) const { return FBindings.at(Group)->ParameterNumberID(); }
    // A changed number or digit is stored and that group looked up again.
    void SetParamID(int Group, int32_t Value);
    TParamDigitSType ParamDigit(int Group) const { return FBindings.at(Group)->ParameterDigit(); }
    void SetParamDigit(int Group, TParamDigitSType Value);
    TBaseParamItem *Item(int Group) const { return FBindings.at(Group)->Item(); }

    // Run after the groups were looked up again / released / forgotten.
    std::function<void()> OnResolveAll;
    std::function<void()> OnRelease;
    std::function<void()> OnForget;

private:
    void Resolve(int Group);
    void Release();
    void Forget();

    QPointer<TParameterHolderV3> FHolder;
    std::unique_ptr<TParameterItemsPHV3EventLink> FHolderLink;
    std::vector<std::unique_ptr<TParamItemBinding>> FBindings;
    TApplyUnit FApplyUnit;
};
