#pragma once

#include "DevHartOstNLxxx.h"
#include "DevHartWindows.h"
#include "HARTGeneric.h"
#include "HARTGenericPrgWForm.h"
#include "WindowPlacement.h"

// Puts a member's three windows into the window factory under its names
// (TDev_HartOstMember). A measurement window comes up as it is asked for, while
// polling fills it.
template <class TPrgForm, class TMeasForm, class TStatusForm> void RegisterOstMemberWindows(const QString &aMember)
{
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.ProgWins.insert(TDev_HartOstMember::ProgWindowName(aMember),
                            [](THART_Generic *Owner, int32_t, int32_t DevID, TParameterHolder *Parameters)
                                -> IDevProgWindow * {
                                return THARTGenericPrgWForm::Create<TPrgForm>(Owner, Parameters, uint8_t(DevID));
                            });
    factory.MeasWins.insert(TDev_HartOstMember::MeasWindowName(aMember),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new TMeasForm(Owner, NodeID, DevID, Left, Top, Width, Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.StatusWins.insert(TDev_HartOstMember::StatusWindowName(aMember),
                              [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
                                  auto *form = new TStatusForm(Owner, NodeID, DevID);
                                  form->AfterConstruction();
                                  return form;
                              });
}
