#include "FuzzParameters.h"

#include "FuzzSupport.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"

#include <QMap>
#include <QStringList>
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
    // and the read-only flag follows its read-only bit.
    QString text;
    const auto bits = [](float aValue) {
        if (aValue == 0)
            aValue = 0; // the sign of a zero carries nothing
        uint32_t b = 0;
        std::memcpy(&b, &aValue, sizeof b);
        return QString::number(b, 16);
    };
    const auto value = [&](const TParameterItem *p) {
        if (p->ValueType() == t_pvalue_string)
            return QString(); // a text's float field holds no value
        if (aValueDecimals < 0)
            return bits(p->Value());
        QString rounded = QString::number(double(p->Value()), 'f', aValueDecimals);
        if (rounded.startsWith(QLatin1Char('-')) && rounded.count(QLatin1Char('0')) == rounded.size() - 2)
            rounded.remove(0, 1); // a tiny negative rounds to a zero that carries no sign
        return rounded;
    };
    const auto valueText = [](const TParameterItem *p) {
        return p->ValueType() == t_pvalue_string || p->ValueType() == t_pvalue_string4 ? p->ValueInStr() : QString();
    };
    const TParameterItems *items = aHolder.Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TParameterItem *p = items->GetItem(i);
        text += QStringList{QString::number(p->ParameterNumberID()), QString::number(int(p->ValueType())),
                            QString::number(p->Used()), p->Name(), p->Description(),
                            QString::number(int(p->DigitSegmentedType())), QString::number(int(p->ParamGroup())),
                            bits(p->DefaultValue()), p->DefaultValueInStr(), bits(p->MaxValue()),
                            QString::number(p->MaxValueCheck()), bits(p->MinValue()),
                            QString::number(p->MinValueCheck()), value(p), valueText(p),
                            QString::number(p->ValueInStrMaxLength()), QString::number(p->ValueDecimalNum()),
                            p->ValueUnitDim(), QString::number(p->ValueUnitDimCode()),
                            QString::number(p->ValueUnitDimVisible()), QString::number(p->SecurityLevel() & 0xFF), QString::number(p->ReadOnlyParameter())}
                    .join(QLatin1Char('|'));
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace fuzz
