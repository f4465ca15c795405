#include "FuzzParameters.h"

#include "FuzzSupport.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"

#include <QMap>
#include <QStringList>
#include <charconv>
#include <cstring>

namespace {

TParameterItem *FuzzParametersAdd(TParameterItems *aItems, int32_t aNumber, TParamValueType aType, float aValue,
                                  const QString &aText = QString())
{
    TParameterItem *p = aItems->AddUsed();
    p->SetParameterNumberID(aNumber);
    p->SetValueType(aType);
    if (aType == t_pvalue_string || aType == t_pvalue_string4)
        p->SetValueInStr(aText);
    else
        p->SetValue(aValue);
    return p;
}

} // namespace

namespace fuzz {

void ResetParameters(TParameterHolder &aTarget, const TParameterHolder &aPristine)
{
    TParameterItems *target = aTarget.Parameters();
    TParameterItems *pristine = aPristine.Parameters();
    if (target->Count() != pristine->Count()) {
        aTarget.SetParameters(pristine);
        return;
    }
    for (int32_t i = 0; i < pristine->Count(); ++i)
        target->Items(i)->Assign(pristine->Items(i));
}

TParameterHolder *ParameterListOnce(const QString &aResource)
{
    // One list per resource, kept (and reachable) for the process's life.
    static auto *lists = new QMap<QString, TParameterHolder *>;
    TParameterHolder *&list = (*lists)[aResource];
    if (!list) {
        list = new TParameterHolder;
        const auto stream = TParameterListResources::Open(aResource);
        FUZZ_CHECK(stream && list->LoadFromStream(stream.get()) > 0);
    }
    return list;
}

void FillSampleParameters(TParameterHolder &aHolder)
{
    TParameterItems *items = aHolder.Parameters();
    TParameterItem *first = FuzzParametersAdd(items, 1, t_pvalue_single, 12.25f);
    first->SetMaxValue(100);
    first->SetMaxValueCheck(true);
    FuzzParametersAdd(items, 2, t_pvalue_integer, 42);
    FuzzParametersAdd(items, 3, t_pvalue_string4, 0, QStringLiteral("ABCD"));
    FuzzParametersAdd(items, 4, t_pvalue_string, 0, QStringLiteral("text"));
    FuzzParametersAdd(items, 5, t_pvalue_single, -0.1f);
    items->ValuesChangedOK();
}

QByteArray ParameterSnapshot(const TParameterHolder &aHolder, int aValueDecimals)
{
    // What the parameter list carries of each parameter, as text (floats by their bits,
    // so that NaN compares as it is). The value text of a number is only its
    // display form and is left out; the list carries the low byte of the security level,
    // and the read-only flag follows its read-only bit. Written into one buffer: the
    // targets take a snapshot per input.
    QString text;
    const TParameterItems *items = aHolder.Parameters();
    text.reserve(qsizetype(items->Count()) * 160);
    const auto field = [&text](const QString &aField) {
        text += aField;
        text += QLatin1Char('|');
    };
    const auto number = [&text](long long aNumber, int aBase = 10) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, aNumber, aBase).ptr;
        text += QLatin1StringView(digits, end - digits);
        text += QLatin1Char('|');
    };
    const auto bits = [&number](float aValue) {
        if (aValue == 0)
            aValue = 0; // the sign of a zero carries nothing
        uint32_t b = 0;
        std::memcpy(&b, &aValue, sizeof b);
        number(b, 16);
    };
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TParameterItem *p = items->GetItem(i);
        number(p->ParameterNumberID());
        number(int(p->ValueType()));
        number(p->Used());
        field(p->Name());
        field(p->Description());
        number(int(p->DigitSegmentedType()));
        number(int(p->ParamGroup()));
        bits(p->DefaultValue());
        field(p->DefaultValueInStr());
        bits(p->MaxValue());
        number(p->MaxValueCheck());
        bits(p->MinValue());
        number(p->MinValueCheck());
        if (p->ValueType() == t_pvalue_string) {
            field(QString()); // a text's float field holds no value
        } else if (aValueDecimals < 0) {
            bits(p->Value());
        } else {
            QString rounded = QString::number(double(p->Value()), 'f', aValueDecimals);
            if (rounded.startsWith(QLatin1Char('-')) && rounded.count(QLatin1Char('0')) == rounded.size() - 2)
                rounded.remove(0, 1); // a tiny negative rounds to a zero that carries no sign
            field(rounded);
        }
        field(p->ValueType() == t_pvalue_string || p->ValueType() == t_pvalue_string4 ? p->ValueInStr() : QString());
        number(p->ValueInStrMaxLength());
        number(p->ValueDecimalNum());
        field(p->ValueUnitDim());
        number(p->ValueUnitDimCode());
        number(p->ValueUnitDimVisible());
        number(p->SecurityLevel() & 0xFF);
        number(p->ReadOnlyParameter());
        text.back() = QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace fuzz
