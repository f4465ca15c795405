#pragma once

#include "BaseParamItem.h"
#include "HARTValueConverter.h"
#include "ParametersTestUtil.h"
#include "TypedParamItems.h"

#include <QLocale>
#include <QStringList>

#include <memory>

namespace v3test {

// A typed item outside any collection, built by its own constructor.
template <class T>
std::unique_ptr<T> MakeItem(int32_t aParamID = 1)
{
    std::unique_ptr<T> item(new T());
    item->Create(nullptr, aParamID);
    return item;
}

inline std::unique_ptr<THARTValueConverter> MakeConverter()
{
    return std::unique_ptr<THARTValueConverter>(NewObject<THARTValueConverter>());
}

// Records every link event of the items it is registered with, as short words.
class TLinkRecorder
{
public:
    TLinkRecorder() : Link(new TParamItemEventLink())
    {
        const auto rec = [this](const char *what) {
            return [this, what](QObject *) { Events << QString::fromLatin1(what); };
        };
        Link->SetOnChanged(rec("changed"));
        Link->SetOnValueChanged(rec("value"));
        Link->SetOnValidChanged(rec("valid"));
        Link->SetOnBeginUpdate(rec("begin"));
        Link->SetOnEndUpdate(rec("end"));
        Link->SetOnEnabledStateChanged(rec("enabled"));
        Link->SetOnValueUnitChanged(rec("unit"));
        Link->SetOnSelectedChanged(rec("selected"));
        Link->SetOnBeforeDestroy(rec("destroy"));
    }

    std::unique_ptr<TParamItemEventLink> Link;
    QStringList Events;

    int Count(const QString &what) const { return int(Events.count(what)); }
};

// Dependence settings that only report what the item asked of them.
class TFakeDependences : public TParamItemDependenceSettingsIntf
{
public:
    int ReBuildCalls = 0;
    int RefreshCalls = 0;
    int AssignCalls = 0;
    bool UnitActive = false;
    bool ValueLimitsMode = false;
    TMaxMinEqOffsetSettings Offsets[3];

    void ReBuild(const TParamItemCollectionIntf &) override { ++ReBuildCalls; }
    void RefreshAll() override { ++RefreshCalls; }
    void AssignDependenceSettingsTo(TParamItemDependenceSettingsIntf *aDest) override
    {
        ++AssignCalls;
        if (auto *dest = dynamic_cast<TFakeDependences *>(aDest))
            for (int i = 0; i < 3; ++i)
                dest->Offsets[i] = Offsets[i];
    }
    bool IsUnitDependenceActive() const override { return UnitActive; }
    bool IsValueLimitsDependenceModeOn() const override { return ValueLimitsMode; }
    TMaxMinEqOffsetSettings MaxMinEqOffsetSettings(TMaxMinEqDependenceKind aKind) const override
    {
        return Offsets[int(aKind)];
    }
};

// A typed item whose dependence settings are a TFakeDependences.
template <class TItem>
class TWithFakeDependences : public TItem
{
public:
    TFakeDependences *Deps() const { return static_cast<TFakeDependences *>(this->DependenceSettings()); }

protected:
    TParamItemDependenceSettingsIntf *CreateDependenceSettings() override { return new TFakeDependences(); }
};

using partest::TLocaleGuard;

// A two-sided range rule at position 1 of the item's limits, switched on.
template <class TItem, class TValue>
void SetRange1(TItem *item, TValue min, TValue max)
{
    auto *rule = item->MaxMinValueLimit1();
    rule->SetMinValue(min);
    rule->SetMaxValue(max);
    rule->SetMinValueCheckOn(true);
    rule->SetMaxValueCheckOn(true);
}

} // namespace v3test
