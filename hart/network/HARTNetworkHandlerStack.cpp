#include "HARTNetworkHandlerStack.h"

#include "HARTNetwork.h"

THARTNetworkExchangeHandlers THARTNetworkHandlerStack::Installed(TBaseHARTNetwork *aNetwork)
{
    THARTNetworkExchangeHandlers h;
    if (auto *engine = dynamic_cast<TComEngine *>(aNetwork->ComEngine())) {
        h.StateChanged = engine->OnStateChanged();
        h.Message = engine->OnMessage();
    }
    h.DeviceChanged = aNetwork->OnDeviceChangedPrgWF();
    h.DeviceError = aNetwork->OnDeviceErrorPrgWF();
    h.CmdStart = aNetwork->OnOneDeviceCMDStart();
    h.CmdProgress = aNetwork->OnOneDeviceCMDProgress();
    h.CmdCancel = aNetwork->OnOneDeviceCMDCancel();
    h.CmdEnd = aNetwork->OnOneDeviceCMDEnd();
    h.CmdEndCancel = aNetwork->OnOneDeviceCMDEndCancel();
    h.CmdError = aNetwork->OnOneDeviceCMDError();
    return h;
}

void THARTNetworkHandlerStack::Install(TBaseHARTNetwork *aNetwork, const THARTNetworkExchangeHandlers &aHandlers)
{
    if (auto *engine = dynamic_cast<TComEngine *>(aNetwork->ComEngine())) {
        engine->SetOnStateChanged(aHandlers.StateChanged);
        engine->SetOnMessage(aHandlers.Message);
    }
    aNetwork->SetOnDeviceChangedPrgWF(aHandlers.DeviceChanged);
    aNetwork->SetOnDeviceErrorPrgWF(aHandlers.DeviceError);
    aNetwork->SetOnOneDeviceCMDStart(aHandlers.CmdStart);
    aNetwork->SetOnOneDeviceCMDProgress(aHandlers.CmdProgress);
    aNetwork->SetOnOneDeviceCMDCancel(aHandlers.CmdCancel);
    aNetwork->SetOnOneDeviceCMDEnd(aHandlers.CmdEnd);
    aNetwork->SetOnOneDeviceCMDEndCancel(aHandlers.CmdEndCancel);
    aNetwork->SetOnOneDeviceCMDError(aHandlers.CmdError);
}

void THARTNetworkHandlerStack::Borrow(TBaseHARTNetwork *aNetwork, const THARTNetworkExchangeHandlers &aOwn)
{
    if (!aNetwork)
        return;
    FStack.push_back(Installed(aNetwork));
    Install(aNetwork, aOwn);
}

bool THARTNetworkHandlerStack::GiveBack(TBaseHARTNetwork *aNetwork)
{
    if (!aNetwork || FStack.empty())
        return false;
    Install(aNetwork, FStack.back());
    FStack.pop_back();
    return true;
}
