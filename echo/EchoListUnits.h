#pragma once

#include "UnitCodeTableComp.h"
#include "WithinUpdate.h"

#include <QString>
#include <array>
#include <cstdint>

// The two values with a unit that echo rows and samples carry.
enum TEchoUnitKind : uint8_t { euk_Dist = 0, euk_Ampl = 1 };

// Amplitudes default to "dB" with HART code 244, distances to no text and code 0.
inline constexpr uint8_t EchoAmplDefaultUnitCode = 244;
inline QString EchoAmplDefaultUnitStr()
{
    return QStringLiteral("dB");
}

// The distance and amplitude units of a list of echo rows (the echo list, an echo
// map): the units a new row gets, and the units every row shows.
//
// Reading answers the first row's unit and remembers it, so an emptied list keeps
// the last unit its rows had. Setting a text is refused while the list's unit
// texts follow the codes; a code is always stored and, on an empty list with a
// unit-code table and texts following codes, brings the list's text too. Both go
// to every row within one update of the list.
//
// TList has Count(), GetItem(i) (a row with UnitStr/UnitCode/SetUnitStr/SetUnitCode
// by kind), BeginUpdate/EndUpdate, AutoUnitDimByUnitCode() and UnitCodeTableComp().
template <class TList>
class TEchoListUnits
{
public:
    explicit TEchoListUnits(TList &List) : FList(List)
    {
        FUnits[euk_Ampl] = {EchoAmplDefaultUnitStr(), EchoAmplDefaultUnitCode};
    }

    QString Str(TEchoUnitKind Kind) const
    {
        if (auto *row = FList.GetItem(0))
            FUnits[Kind].Str = row->UnitStr(Kind);
        return FUnits[Kind].Str;
    }
    uint8_t Code(TEchoUnitKind Kind) const
    {
        if (auto *row = FList.GetItem(0))
            FUnits[Kind].Code = row->UnitCode(Kind);
        return FUnits[Kind].Code;
    }

    void SetStr(TEchoUnitKind Kind, const QString &Value)
    {
        if (FList.AutoUnitDimByUnitCode())
            return;
        FUnits[Kind].Str = Value;
        ForEachRow([&](auto *row) { row->SetUnitStr(Kind, Value); });
    }
    void SetCode(TEchoUnitKind Kind, uint8_t Value)
    {
        FUnits[Kind].Code = Value;
        WithinUpdate(FList, [&] {
            TCustomUnitCodeTableComp *table = FList.UnitCodeTableComp();
            if (FList.AutoUnitDimByUnitCode() && table && FList.Count() == 0)
                FUnits[Kind].Str = table->GetUnitStrByUnitCode(Value);
            for (int32_t i = 0; i < FList.Count(); ++i)
                FList.GetItem(i)->SetUnitCode(Kind, Value);
        });
    }
    // Text before code, within one update.
    void Set(TEchoUnitKind Kind, const QString &Str, uint8_t Code)
    {
        WithinUpdate(FList, [&] {
            SetStr(Kind, Str);
            SetCode(Kind, Code);
        });
    }
    // Distance before amplitude, within one update.
    void SetBoth(const QString &DistStr, uint8_t DistCode, const QString &AmplStr, uint8_t AmplCode)
    {
        WithinUpdate(FList, [&] {
            Set(euk_Dist, DistStr, DistCode);
            Set(euk_Ampl, AmplStr, AmplCode);
        });
    }
    void SetBothStr(const QString &DistStr, const QString &AmplStr)
    {
        WithinUpdate(FList, [&] {
            SetStr(euk_Dist, DistStr);
            SetStr(euk_Ampl, AmplStr);
        });
    }
    void SetBothCode(uint8_t DistCode, uint8_t AmplCode)
    {
        WithinUpdate(FList, [&] {
            SetCode(euk_Dist, DistCode);
            SetCode(euk_Ampl, AmplCode);
        });
    }

    // The list's units into a new row, within the row's update: distance text and
    // code, then amplitude text and code. False for no row.
    template <class TRow>
    bool ApplyTo(TRow *Row) const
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
    void CopyFrom(const TEchoListUnits &Source)
    {
        for (TEchoUnitKind kind : {euk_Dist, euk_Ampl})
            FUnits[kind] = {Source.Str(kind), Source.Code(kind)};
    }

private:
    struct TUnit
    {
        QString Str;
        uint8_t Code = 0;
    };

    template <class F>
    void ForEachRow(F &&Visit)
    {
        WithinUpdate(FList, [&] {
            for (int32_t i = 0; i < FList.Count(); ++i)
                Visit(FList.GetItem(i));
        });
    }

    TList &FList;
    mutable std::array<TUnit, 2> FUnits;
};
