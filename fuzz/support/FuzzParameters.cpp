#include "FuzzParameters.h"

#include "FuzzSupport.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"

#include <QHashFunctions>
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

namespace {

// Every attribute the parameter list carries of each parameter, handed to aSink as
// numbers (Number) and texts (Field), each parameter closed by EndItem: floats by their
// bits, so that NaN compares as it is. The value text of a number is only its display
// form and is left out; the list carries the low byte of the security level, and the
// read-only flag follows its read-only bit.
template <class TSink> void VisitParameterFields(const TParameterHolder &aHolder, int aValueDecimals, TSink &aSink)
{
    const auto bits = [&aSink](float aValue) {
        if (aValue == 0)
            aValue = 0; // the sign of a zero carries nothing
        uint32_t b = 0;
        std::memcpy(&b, &aValue, sizeof b);
        aSink.Number(b, 16);
    };
    const TParameterItems *items = aHolder.Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TParameterItem *p = items->GetItem(i);
        aSink.Number(p->ParameterNumberID());
        aSink.Number(int(p->ValueType()));
        aSink.Number(p->Used());
        aSink.Field(p->Name());
        aSink.Field(p->Description());
        aSink.Number(int(p->DigitSegmentedType()));
        aSink.Number(int(p->ParamGroup()));
        bits(p->DefaultValue());
        aSink.Field(p->DefaultValueInStr());
        bits(p->MaxValue());
        aSink.Number(p->MaxValueCheck());
        bits(p->MinValue());
        aSink.Number(p->MinValueCheck());
        if (p->ValueType() == t_pvalue_string) {
            aSink.Field(QString()); // a text's float field holds no value
        } else if (aValueDecimals < 0) {
            bits(p->Value());
        } else {
            QString rounded = QString::number(double(p->Value()), 'f', aValueDecimals);
            if (rounded.startsWith(QLatin1Char('-')) && rounded.count(QLatin1Char('0')) == rounded.size() - 2)
                rounded.remove(0, 1); // a tiny negative rounds to a zero that carries no sign
            aSink.Field(rounded);
        }
        aSink.Field(p->ValueType() == t_pvalue_string || p->ValueType() == t_pvalue_string4 ? p->ValueInStr()
                                                                                             : QString());
        aSink.Number(p->ValueInStrMaxLength());
        aSink.Number(p->ValueDecimalNum());
        aSink.Field(p->ValueUnitDim());
        aSink.Number(p->ValueUnitDimCode());
        aSink.Number(p->ValueUnitDimVisible());
        aSink.Number(p->SecurityLevel() & 0xFF);
        aSink.Number(p->ReadOnlyParameter());
        aSink.EndItem();
    }
}

// The fields as text, one line per parameter, '|' after each field.
struct TSnapshotSink
{
    QString Text;
    void Number(long long aNumber, int aBase = 10)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, aNumber, aBase).ptr;
        Text += QLatin1StringView(digits, end - digits);
        Text += QLatin1Char('|');
    }
    void Field(const QString &aField)
    {
        Text += aField;
        Text += QLatin1Char('|');
    }
    void EndItem() { Text.back() = QLatin1Char('\n'); }
};

// The fields folded into one hash, each field's hash seeding the next (Qt's string hash,
// which is not instrumented: a byte loop here would cost what the text did).
struct TDigestSink
{
    size_t Hash = 0x5A17;
    void Number(long long aNumber, int = 10) { Hash = qHash(aNumber, Hash); }
    void Field(const QString &aField) { Hash = qHash(aField, Hash); }
    void EndItem() { Hash = qHash(-1LL, Hash); }
};

} // namespace

QByteArray ParameterSnapshot(const TParameterHolder &aHolder, int aValueDecimals)
{
    // Written into one buffer: the targets take a snapshot per input.
    TSnapshotSink sink;
    sink.Text.reserve(qsizetype(aHolder.Parameters()->Count()) * 160);
    VisitParameterFields(aHolder, aValueDecimals, sink);
    return sink.Text.toUtf8();
}

size_t ParameterDigest(const TParameterHolder &aHolder, int aValueDecimals)
{
    TDigestSink sink;
    VisitParameterFields(aHolder, aValueDecimals, sink);
    return sink.Hash;
}

} // namespace fuzz
