/*
 * Lets several borrowers replace a network's exchange handlers and leave in any order. Borrow
 * saves the installed set in a list held by the network, then installs its own; GiveBack finds the
 * borrower's latest entry there and either reinstalls the saved set or passes it to the entry
 * above. Each stack also remembers its networks through guarded pointers, so a network that was
 * destroyed first is noticed.
 */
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
    h.RepeatTimerProgress = aNetwork->OnRepeatTimerProgress();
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
    aNetwork->SetOnRepeatTimerProgress(aHandlers.RepeatTimerProgress);
}

namespace {

struct TBorrowEntry
{
    const THARTNetworkHandlerStack *Owner = nullptr;
    THARTNetworkExchangeHandlers Saved; // what was installed when it borrowed
};

// The borrowers of one network in borrowing order; a child of the network, so
// it goes with it.
class THARTNetworkBorrowers : public QObject
{
public:
    explicit THARTNetworkBorrowers(QObject *aNetwork) : QObject(aNetwork) { setObjectName(Name()); }
    static QString Name() { return QStringLiteral("HARTNetworkHandlerBorrowers"); }
    std::vector<TBorrowEntry> Entries;
};

THARTNetworkBorrowers *BorrowersOf(TBaseHARTNetwork *aNetwork, bool aCreate)
{
    // The class has no Q_OBJECT, so findChild cannot look for it by type; it is found by object
    // name among the direct children and then checked with dynamic_cast.
    auto *found = dynamic_cast<THARTNetworkBorrowers *>(
        aNetwork->findChild<QObject *>(THARTNetworkBorrowers::Name(), Qt::FindDirectChildrenOnly));
    return found || !aCreate ? found : new THARTNetworkBorrowers(aNetwork);
}

// Removes the owner's latest entry; installs its saved set only when it was on top.
bool Leave(TBaseHARTNetwork *aNetwork, const THARTNetworkHandlerStack *aOwner, bool aRestore)
{
    THARTNetworkBorrowers *b = BorrowersOf(aNetwork, false);
    if (!b)
        return false;
    std::vector<TBorrowEntry> &e = b->Entries;
    for (size_t i = e.size(); i-- > 0;) {
        if (e[i].Owner != aOwner)
            continue;
        // Example: A borrows over set S, then B borrows over A's handlers. If A leaves first, B's
        // entry takes S and B's handlers stay installed; when B leaves, S is installed. Without
        // the hand-over B would bring back the handlers of A, which is gone.
        if (i + 1 < e.size())
            e[i + 1].Saved = std::move(e[i].Saved);
        else if (aRestore)
            THARTNetworkHandlerStack::Install(aNetwork, e[i].Saved);
        e.erase(e.begin() + std::ptrdiff_t(i));
        return true;
    }
    return false;
}

} // namespace

THARTNetworkHandlerStack::~THARTNetworkHandlerStack()
{
    // GiveBack removes one element of FNetworks per call, and a pointer that has become null is
    // popped here, so the loop ends.
    while (!FNetworks.empty()) {
        if (TBaseHARTNetwork *net = FNetworks.back())
            GiveBack(net);
        else
            FNetworks.pop_back();
    }
}

void THARTNetworkHandlerStack::Borrow(TBaseHARTNetwork *aNetwork, const THARTNetworkExchangeHandlers &aOwn)
{
    if (!aNetwork)
        return;
    // The installed set must be read before Install overwrites it, or the borrower would save its
    // own handlers.
    BorrowersOf(aNetwork, true)->Entries.push_back({this, Installed(aNetwork)});
    FNetworks.emplace_back(aNetwork);
    Install(aNetwork, aOwn);
}

bool THARTNetworkHandlerStack::GiveBack(TBaseHARTNetwork *aNetwork)
{
    if (!aNetwork)
        return false;
    for (size_t i = FNetworks.size(); i-- > 0;)
        if (FNetworks[i] == aNetwork) {
            FNetworks.erase(FNetworks.begin() + std::ptrdiff_t(i));
            return Leave(aNetwork, this, true);
        }
    return false;
}

void THARTNetworkHandlerStack::Clear()
{
    // Even without restoring, a borrower above still receives the saved set. A network already
    // destroyed took its list with it, so there is nothing to leave.
    for (const QPointer<TBaseHARTNetwork> &net : FNetworks)
        if (net)
            Leave(net, this, false);
    FNetworks.clear();
}
