#include "WVxxxxUiWindows.h"

#include "DevHartOstWxxxxx.h"
#include "DevHartWindows.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "HARTOstWxxxxxWindows.h"
#include "Persistent.h"
#include "WVxxxxMemberCalWForms.h"
#include "WindowPlacement.h"

namespace {

template <class TForm> void RegisterWVxxxxProgWindow(const char *aMember)
{
    devwindows::RegisterProgWindow<TForm>(TDev_HartOstWxxxxx::ProgWindowName(QString::fromLatin1(aMember)));
}

// A member's calibration wizard, made in its two steps.
template <class TForm> void RegisterWVxxxxCalWindow(const char *aMember)
{
    TDevWindowFactory::Instance().UserCalWins.insert(
        TDev_HartOstWxxxxx::UserCalWindowName(QString::fromLatin1(aMember)),
        [](THART_Generic *Owner, int32_t, int32_t, TParameterHolder *Parameters) -> IDevUserCalWindow * {
            auto *form = new TForm(Owner, Parameters);
            form->AfterConstruction();
            return form;
        });
}

} // namespace

void RegisterWVxxxxUiWindows()
{
    Q_INIT_RESOURCE(devices_wvxxxx_ui);
    // The three members' windows show the family picture.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstWxxxxxPrgWForm::staticMetaObject.className()), QStringLiteral("WVxxxxDevice"));
    RegisterWVxxxxProgWindow<THARTOstWVR600PrgWForm>("WVR600");
    RegisterWVxxxxProgWindow<THARTOstWVB600PrgWForm>("WVB600");
    RegisterWVxxxxProgWindow<THARTOstWVQ600PrgWForm>("WVQ600");
    // The WVQ600's controller opens no calibration window: its wizard is made directly.
    RegisterWVxxxxCalWindow<THARTOstWVR600CalWForm>("WVR600");
    RegisterWVxxxxCalWindow<THARTOstWVB600CalWForm>("WVB600");
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    // A measurement window comes up as it is asked for, while polling fills it.
    factory.MeasWins.insert(TDev_HartOstWxxxxx::MeasWindowName(),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new THARTOstWxxxxxMeasWForm(Owner, NodeID, DevID, Left, Top, Width,
                                                                         Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.TrendWins.insert(TDev_HartOstWxxxxx::TrendWindowName(),
                             [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
                                 return NewObject<THARTOstWxxxxxTrendWindow>(Owner, NodeID, DevID);
                             });
    factory.StatusWins.insert(TDev_HartOstWxxxxx::StatusWindowName(),
                              [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
                                  auto *form = new TOstWxxxxxDeviceStatusANDErrorForm(Owner, NodeID, DevID);
                                  form->AfterConstruction();
                                  return form;
                              });
}
