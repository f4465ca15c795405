#include "NLxxxUiWindows.h"

#include "DevHartOstNLxxx.h"
#include "DevHartWindows.h"
#include "HARTOstNLxxxPrgWForms.h"
#include "HARTOstNLxxxWindows.h"
#include "WindowPlacement.h"

namespace {

template <class TPrgForm, class TMeasForm, class TStatusForm> void RegisterNLxxxMemberWindows(const QString &aMember)
{
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.ProgWins.insert(TDev_HartOstNLxxx::ProgWindowName(aMember),
                            [](THART_Generic *Owner, int32_t, int32_t DevID, TParameterHolder *Parameters)
                                -> IDevProgWindow * {
                                return THARTGenericPrgWForm::Create<TPrgForm>(Owner, Parameters, uint8_t(DevID));
                            });
    // A measurement window comes up as it is asked for, while polling fills it.
    factory.MeasWins.insert(TDev_HartOstNLxxx::MeasWindowName(aMember),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new TMeasForm(Owner, NodeID, DevID, Left, Top, Width, Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.StatusWins.insert(TDev_HartOstNLxxx::StatusWindowName(aMember),
                              [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
                                  auto *form = new TStatusForm(Owner, NodeID, DevID);
                                  form->AfterConstruction();
                                  return form;
                              });
}

} // namespace

void RegisterNLxxxUiWindows()
{
    RegisterNLxxxMemberWindows<THARTOstNL700PrgWForm, THARTOstNL700MeasWForm, TOstNL700DeviceStatusANDErrorForm>(QStringLiteral("NL700"));
    RegisterNLxxxMemberWindows<THARTOstNL800PrgWForm, THARTOstNL800MeasWForm, TOstNL800DeviceStatusANDErrorForm>(QStringLiteral("NL800"));
}
