#pragma once

#include "ParameterHolderV3.h"
#include "RealParamItems.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <tuple>
#include <vector>

namespace v3values {

inline TParamDigitSegmentedSet Digits(const char *letters)
{
    TParamDigitSegmentedSet set;
    for (const char *p = letters; *p; ++p)
        set.Include(static_cast<TParamDigitSegmented>(*p - 'A'));
    return set;
}

// One device parameter of every layout, two of them text:
// P1 float, P2 integer, P3 byte, P4 text, P5 DC_BA (segments A and C),
// P6 plain segmented (A and B), P7 text.
inline void FillDevice(TParameterHolderV3 &aHolder)
{
    TParameterItemsPHV3 *items = aHolder.Parameters();
    items->AddNewParameters(1, ptype_Float, {});
    items->AddNewParameters(2, ptype_Integer, {});
    items->AddNewParameters(3, ptype_Byte, {});
    items->AddNewParameters(4, ptype_String, {});
    items->AddNewParameters(5, ptype_Segmented_DC_BA, Digits("AC"));
    items->AddNewParameters(6, ptype_Segmented, Digits("AB"));
    items->AddNewParameters(7, ptype_String, {});
}

inline TRealParamItem *P(TParameterHolderV3 &aHolder, int32_t aNumber)
{
    return aHolder.Parameters()->RealParameterItems()->GetItemByParamNumberID(aNumber);
}

// A text that reads as a number under a ',' user setting, and one that needs escaping.
inline const QString NumberLikeText = QStringLiteral("1,5");
inline const QString MarkupText = QStringLiteral("say \"hi\" <&> ';'");

inline void SetSampleValues(TParameterHolderV3 &aHolder)
{
    P(aHolder, 1)->SetValue(0.3);
    P(aHolder, 2)->SetValue(-42);
    P(aHolder, 3)->SetValue(200);
    P(aHolder, 4)->SetValueInStr(NumberLikeText);
    P(aHolder, 5)->SetValue(1205);
    P(aHolder, 6)->SetValue(21);
    P(aHolder, 7)->SetValueInStr(MarkupText);
}

inline void SetOtherValues(TParameterHolderV3 &aHolder)
{
    P(aHolder, 1)->SetValue(7.5);
    P(aHolder, 2)->SetValue(1);
    P(aHolder, 3)->SetValue(3);
    P(aHolder, 4)->SetValueInStr(QStringLiteral("zz"));
    P(aHolder, 5)->SetValue(301);
    P(aHolder, 6)->SetValue(5);
    P(aHolder, 7)->SetValueInStr(QString());
}

// Number, value, text and unit code of every device parameter (numbers without
// their display text, which follows the user's locale).
using TSnapshot = std::vector<std::tuple<int32_t, double, QString, int>>;

inline TSnapshot Snapshot(TParameterHolderV3 &aHolder)
{
    TSnapshot s;
    TParameterItemsPHV3 *items = aHolder.Parameters();
    for (int32_t j = 0; j < items->ParameterItemsCount(); ++j) {
        TRealParamItem *r = items->GetRealParameterItem(j);
        const bool text = r->ParameterType() == ptype_String;
        s.emplace_back(r->ParameterNumberID(), text ? 0.0 : r->Value(), text ? r->ValueInStr() : QString(),
                       int(r->ValueUnitCode()));
    }
    return s;
}

inline QByteArray SaveOld(TParameterHolderV3 &aHolder, int32_t aTypeID = 12,
                          const QString &aTypeName = QStringLiteral("LevelMeter"))
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aHolder.SaveToStreamOld(&buffer, aTypeID, aTypeName);
    return buffer.data();
}

inline int32_t LoadOld(TParameterHolderV3 &aHolder, const QByteArray &aBytes, int32_t aTypeID = 12,
                       const QString &aTypeName = QStringLiteral("LevelMeter"))
{
    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return aHolder.LoadFromStreamOld(&buffer, aTypeID, aTypeName);
}

// The user's number format for one test: '.' (English) or ',' (German).
inline QLocale UserLocale(QChar aDecimal)
{
    return aDecimal == QLatin1Char(',') ? QLocale(QLocale::German, QLocale::Germany)
                                        : QLocale(QLocale::English, QLocale::UnitedStates);
}

using testutil::TLocaleGuard;

} // namespace v3values
