/*
 * Builds the test data for the table frames: a parameter set with its unit converter, and a table
 * of user rows. FrameParam registers one parameter as used and sets its security level, and
 * TUserDataParams calls it for each parameter before giving them units and values. UserRowsHolder
 * makes the table on its own, so a test joins the two itself, by handing both to a frame or to the
 * conversion function.
 */
#pragma once

#include "HARTValueConverter.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"
#include "ValueNameLists.h"
#include "VMTContainerV3.h"

#include <memory>

namespace vmtframetest {

inline constexpr uint16_t FrameOpenSecurity = 0xC000;
inline constexpr uint8_t UnitM = 45, UnitMM = 49, UnitLitre = 41;

template <class T>
T *FrameParam(TParameterHolderV3 &Holder, int32_t Id, TRParamType Type, int32_t Number)
{
    // The cast is unchecked: T has to be the class that Add creates for Type, such as
    // TFloatParamItem for ptype_Float.
    auto *item = static_cast<T *>(Holder.Parameters()->Add(Id, Type, Number, pst_NotSegmented));
    item->SetUsed(true);
    item->SetSecurityLevel(FrameOpenSecurity);
    return item;
}

// A V3 holder with the user-data parameters: 700 and 701 (column relations),
// 702 (m or mm, with a value list) and 703 (litres), 4 = 10 m, 47 = 1000 l.
struct TUserDataParams
{
    std::unique_ptr<TParameterHolderV3> Params = std::make_unique<TParameterHolderV3>();
    std::unique_ptr<THARTValueConverter> Converter{NewObject<THARTValueConverter>()};
    TIntegerParamItem *InSet, *OutSet, *InUnit, *OutUnit;
    // Volume stays null when the constructor is called with false, which gives a test a set
    // without parameter 47; check it before use.
    TFloatParamItem *Dist = nullptr, *Volume = nullptr;

    explicit TUserDataParams(bool WithVolume = true)
    {
        InSet = FrameParam<TIntegerParamItem>(*Params, 1, ptype_Integer, 700);
        OutSet = FrameParam<TIntegerParamItem>(*Params, 2, ptype_Integer, 701);
        InUnit = FrameParam<TIntegerParamItem>(*Params, 3, ptype_Integer, 702);
        OutUnit = FrameParam<TIntegerParamItem>(*Params, 4, ptype_Integer, 703);
        Dist = FrameParam<TFloatParamItem>(*Params, 5, ptype_Float, 4);
        Dist->SetValueUnitCode(UnitM);
        Dist->SetValue(10.0);
        if (WithVolume) {
            Volume = FrameParam<TFloatParamItem>(*Params, 6, ptype_Float, 47);
            Volume->SetValueUnitCode(UnitLitre);
            Volume->SetValue(1000.0);
        }
        InSet->SetValue(1);
        OutSet->SetValue(1);
        InUnit->SetValue(UnitM);
        OutUnit->SetValue(UnitLitre);
        TValueNameList *list = InUnit->ValueNameListsTable()->Add()->ValueNameList();
        // Both braced pairs deduce to std::pair<const char *, int>, which lets the loop run over
        // one initializer list although the literals differ in length.
        for (auto [caption, value] : {std::pair{"m", int(UnitM)}, std::pair{"mm", int(UnitMM)}}) {
            TValueNameListItem *entry = list->Add();
            entry->SetCaption(QString::fromLatin1(caption));
            entry->SetValue(value);
        }
        InUnit->Changed(false);
    }
};

// An enabled table in metres and litres (device and user pair) with user rows.
inline std::unique_ptr<TVMTableHolder_V3> UserRowsHolder(std::initializer_list<std::pair<double, double>> UserRows)
{
    std::unique_ptr<TVMTableHolder_V3> h(NewObject<TVMTableHolder_V3>());
    h->SetEnabled(true);
    TVMTableItems_V3 *t = h->VMTable();
    t->SetInputAndOutputValueUnit(UnitM, UnitLitre);
    t->SetUserInputAndOutputValueUnit(UnitM, UnitLitre);
    // Three user rows get the device inputs 0.5, 1.0 and 1.5, each with an equal output, so a test
    // can tell these start values from converted ones.
    double device = 0;
    for (auto [in, out] : UserRows) {
        device += 0.5; // distinct device inputs pass the duplicate rule
        t->AddNewItemWithUserData(device, device, in, out, QString());
    }
    return h;
}

} // namespace vmtframetest
