#pragma once

// What the engine tests of the echo transmitter layer share: the T400 they take, an
// engine made for a device, a member's engine answering as the GL900, and an info
// parameter set on an engine.

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMemberTraits.h"
#include "HARTGeneric.h"
#include "HARTOstEchoTransmitter.h"
#include "Persistent.h"

#include <QString>

#include <memory>

namespace echoenginetest {

inline const TDevice T400Key{true, 2, 0x000400, 0x97, 0x973C, 1, 7};

// An engine of class TEngine, made as the network makes it, for aKey.
template <class TEngine> std::unique_ptr<TEngine> MakeEngine(const TDevice &aKey)
{
    std::unique_ptr<TEngine> e(NewObject<TEngine>(nullptr));
    e->SetDeviceIDData(aKey);
    return e;
}

// A member's engine (TBase) answering as the layer's GL900 member.
template <class TBase> class TAsGL900 : public TBase
{
public:
    using TBase::TBase;
    TEchoTransmitterMember EchoMember() const override { return TEchoTransmitterMember::GL900; }
};

// Info parameter aNumber set to aValue, added where the engine has none.
inline void SetInfo(THART_OstEchoTransmitter &e, int32_t aNumber, double aValue)
{
    TEchoMapInfoParamItems *items = e.EchoInfoStorageHolder()->EchoInfoParameters();
    TEchoMapInfoParamItem *p = items->FindItemByParamNumberID(aNumber);
    if (!p)
        p = items->AddNew(aNumber, pdst_NotSegmented, true, nullptr, QStringLiteral("P%1").arg(aNumber), 1, 0xC0FF);
    p->SetValue(aValue);
}

} // namespace echoenginetest
