/*
 * Test support for the limit lists: a fake owner that counts the change notices it receives, and
 * helpers that turn rules and whole lists into text. A test sets the owner's public fields to
 * choose its answers, lets a list call back into it, then reads the counters. Comparing snapshots
 * taken before and after an operation shows whether a stored field moved.
 */
#pragma once

#include "Exceptions.h"
#include "HARTValueConverter.h"
#include "ParamItemLimitsOwner.h"

#include <QObject>
#include <memory>

// Stands in for the V3 parameter item that owns limit lists.
class TLimitsTestOwner : public QObject, public TParamItemLimitsOwner
{
public:
    // Not owned: nothing here deletes it, so the converter has to outlive its use through this
    // owner.
    THARTValueConverter *Converter = nullptr;
    bool DependenceMode = false;
    bool Throw = false;
    int ValueLimitsCalls = 0;
    int VersionLimitsCalls = 0;

    THARTValueConverter *ValueConverterComp() const override { return Converter; }
    bool IsValueLimitsDependenceModeOn() const override { return DependenceMode; }
    void ValueLimitsChanged() override
    {
        // Counted before the throw, so a call that fails still shows: with Throw set, one notice
        // leaves the counter at 1.
        ++ValueLimitsCalls;
        if (Throw)
            throw Exception(QStringLiteral("re-check failed"));
    }
    void VersionLimitsChanged() override
    {
        ++VersionLimitsCalls;
        if (Throw)
            throw Exception(QStringLiteral("change failed"));
    }
};

inline std::unique_ptr<THARTValueConverter> NewTestConverter()
{
    return std::unique_ptr<THARTValueConverter>(NewObject<THARTValueConverter>());
}

#include "ValueLimitLists.h"

#include <string>

// Every stored field of a rule as one comparable text.
inline std::string RuleSnapshot(const TBaseMaxMinEqLimitItem *r)
{
    if (!r)
        return "null";
    // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order of the
    // numbers.
    QString s = QStringLiteral("%1 t%2 eq%3 cap[%4] en%5 uc%6 ac%7 max%8/%9 min%10/%11 no%12 dep%13/%14/%15")
                    .arg(QString::fromLatin1(r->metaObject()->className()))
                    .arg(int(r->ValueType()))
                    .arg(r->EqModeOn())
                    .arg(r->LimitCaption())
                    .arg(r->LimitCheckOnEnabled())
                    .arg(r->CheckUnitCodeOn())
                    .arg(r->AutoConvertAtUnitCodeOn())
                    .arg(r->MaxValueCheckOn())
                    .arg(r->MaxValueUnitCode())
                    .arg(r->MinValueCheckOn())
                    .arg(r->MinValueUnitCode())
                    .arg(r->NoIndex())
                    .arg(r->DependenceModeEnabled())
                    .arg(r->DependenceValueInFloat())
                    .arg(r->DependenceValueInStr());
    // 17 significant digits keep unequal doubles apart in the text; 0.1 prints as
    // 0.10000000000000001.
    if (auto *n = dynamic_cast<const TNumTypeMaxMinLimitItem *>(r))
        s += QStringLiteral(" [%1..%2]").arg(n->MinValueInFloat(), 0, 'g', 17).arg(n->MaxValueInFloat(), 0, 'g', 17);
    if (auto *t = dynamic_cast<const TStringParamMaxMinLimitItem *>(r))
        s += QStringLiteral(" [%1..%2]").arg(t->MinValue()).arg(t->MaxValue());
    if (auto *e = dynamic_cast<const TStringParamEqualLimitItem *>(r))
        s += QStringLiteral(" ='%1'").arg(e->EqualValue());
    return s.toStdString();
}

inline std::string ListSnapshot(const TBaseMaxMinEqLimitItems &list)
{
    std::string s = "type" + std::to_string(int(list.ValueType())) + " mod" + std::to_string(list.Modified()) +
                    " sel" + list.SelectedDependenceValueInStr().toStdString() + "\n";
    // Rules go in by index, so two lists with the same rules in a different order give different
    // texts.
    for (int32_t i = 0; i < list.Count(); ++i)
        s += RuleSnapshot(list.GetItem(i)) + "\n";
    return s;
}
