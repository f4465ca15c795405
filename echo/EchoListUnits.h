#pragma once

#include "UnitCodeTableComp.h"
#include "WithinUpdate.h"

#include <QString>
#include <array>
#include <cstdint>

// Stores a differing value and answers whether it differed. A NaN never equals,
// so it always counts as a change.
template <class T>
bool EchoStoreIfChanged(T &Field, const T &Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

// The two values with a unit that echo rows and samples carry.
enum TEchoUnitKind : uint8_t { euk_Dist = 0, euk_Ampl = 1 };

// Amplitudes default to "dB" with HART code 244, distances to no text and code 0.
inline constexpr uint8_t EchoAmplDefaultUnitCode = 244;
inline QString EchoAmplDefaultUnitStr()
{
    return QStringLiteral("dB");
}

// The distance and amplitude units of a list of echo rows (the echo list, an echo
// map), as a second base of the list: the units a new row gets, and the units
// every row shows.
//
// Reading answers the first row's unit and remembers it, so an emptied list keeps
// the last unit its rows had. Setting a text is refused while the list's unit
// texts follow the codes; a code is always stored and, on an empty list with a
// unit-code table and texts following codes, brings the list's text too. Both go
// to every row within one update of the list; the two-part forms run within one
// update, text before code, distance before amplitude.
//
// TList derives from TEchoListUnits<TList> and has Count(), GetItem(i) (a row with
// UnitStr/UnitCode/SetUnitStr/SetUnitCode by kind), BeginUpdate/EndUpdate,
// AutoUnitDimByUnitCode() and UnitCodeTableComp().
template <class TList>
class TEchoListUnits
{
public:
    QString DistUnitStr() const { return ListUnitStr(euk_Dist); }
    void SetDistUnitStr(const QString &Value) { SetListUnitStr(euk_Dist, Value); }
    uint8_t DistUnitCode() const { return ListUnitCode(euk_Dist); }
    void SetDistUnitCode(uint8_t Value) { SetListUnitCode(euk_Dist, Value); }
    QString AmplUnitStr() const { return ListUnitStr(euk_Ampl); }
    void SetAmplUnitStr(const QString &Value) { SetListUnitStr(euk_Ampl, Value); }
    uint8_t AmplUnitCode() const { return ListUnitCode(euk_Ampl); }
    void SetAmplUnitCode(uint8_t Value) { SetListUnitCode(euk_Ampl, Value); }

    void SetDistValueUnit(const QString &aDimStr, uint8_t aDimCode) { SetListUnit(euk_Dist, aDimStr, aDimCode); }
    void SetDistValueUnit(const QString &aDimStr) { SetDistUnitStr(aDimStr); }
    void SetDistValueUnit(uint8_t aDimCode) { SetDistUnitCode(aDimCode); }
    void SetAmplValueUnit(const QString &aDimStr, uint8_t aDimCode) { SetListUnit(euk_Ampl, aDimStr, aDimCode); }
    void SetAmplValueUnit(const QString &aDimStr) { SetAmplUnitStr(aDimStr); }
    void SetAmplValueUnit(uint8_t aDimCode) { SetAmplUnitCode(aDimCode); }
    void SetDistAndAmplUnit(const QString &dist_aDimStr, uint8_t dist_aDimCode, const QString &ampl_aDimStr,
                            uint8_t ampl_aDimCode)
    {
        WithinUpdate(List(), [&] {
            SetListUnit(euk_Dist, dist_aDimStr, dist_aDimCode);
            SetListUnit(euk_Ampl, ampl_aDimStr, ampl_aDimCode);
        });
    }
    void SetDistAndAmplUnit(const QString &dist_aDimStr, const QString &ampl_aDimStr)
    {
        WithinUpdate(List(), [&] {
            SetListUnitStr(euk_Dist, dist_aDimStr);
            SetListUnitStr(euk_Ampl, ampl_aDimStr);
        });
    }
    void SetDistAndAmplUnit(uint8_t dist_aDimCode, uint8_t ampl_aDimCode)
    {
        WithinUpdate(List(), [&] {
            SetListUnitCode(euk_Dist, dist_aDimCode);
            SetListUnitCode(euk_Ampl, ampl_aDimCode);
        });
    }

protected:
    TEchoListUnits() { FUnits[euk_Ampl] = {EchoAmplDefaultUnitStr(), EchoAmplDefaultUnitCode}; }
    ~TEchoListUnits() = default;

    QString ListUnitStr(TEchoUnitKind Kind) const
    {
        if (auto *row = List().GetItem(0))
            FUnits[Kind].Str = row->UnitStr(Kind);
        return FUnits[Kind].Str;
    }
    uint8_t ListUnitCode(TEchoUnitKind Kind) const
    {
        if (auto *row = List().GetItem(0))
            FUnits[Kind].Code = row->UnitCode(Kind);
        return FUnits[Kind].Code;
    }
    void SetListUnitStr(TEchoUnitKind Kind, const QString &Value)
    {
        if (List().AutoUnitDimByUnitCode())
            return;
        FUnits[Kind].Str = Value;
        ForEachRow([&](auto *row) { row->SetUnitStr(Kind, Value); });
    }
    void SetListUnitCode(TEchoUnitKind Kind, uint8_t Value)
    {
        FUnits[Kind].Code = Value;
        TCustomUnitCodeTableComp *table = List().UnitCodeTableComp();
        if (List().AutoUnitDimByUnitCode() && table && List().Count() == 0)
            FUnits[Kind].Str = table->GetUnitStrByUnitCode(Value);
        ForEachRow([&](auto *row) { row->SetUnitCode(Kind, Value); });
    }
    void SetListUnit(TEchoUnitKind Kind, const QString &Str, uint8_t Code)
    {
        WithinUpdate(List(), [&] {
            SetListUnitStr(Kind, Str);
            SetListUnitCode(Kind, Code);
        });
    }

    // The list's units into a new row, within the row's update: distance text and
    // code, then amplitude text and code. False for no row.
    template <class TRow>
    bool ApplyListUnitsTo(TRow *Row) const
    {
        if (!Row)
            return false;
        WithinUpdate(*Row, [&] {
            for (TEchoUnitKind kind : {euk_Dist, euk_Ampl}) {
                Row->SetUnitStr(kind, FUnits[kind].Str);
                Row->SetUnitCode(kind, FUnits[kind].Code);
            }
        });
        return true;
    }

    // The other list's units as its getters answer them, without notification.
    void CopyListUnitsFrom(const TEchoListUnits &Source)
    {
        for (TEchoUnitKind kind : {euk_Dist, euk_Ampl})
            FUnits[kind] = {Source.ListUnitStr(kind), Source.ListUnitCode(kind)};
    }

private:
    struct TUnit
    {
        QString Str;
        uint8_t Code = 0;
    };

    TList &List() { return static_cast<TList &>(*this); }
    const TList &List() const { return static_cast<const TList &>(*this); }

    template <class F>
    void ForEachRow(F &&Visit)
    {
        WithinUpdate(List(), [&] {
            for (int32_t i = 0; i < List().Count(); ++i)
                Visit(List().GetItem(i));
        });
    }

    mutable std::array<TUnit, 2> FUnits;
};
