/*
 * Ties a controller to one of the two families: the value stored at construction decides both the
 * member name, from which the trend window's class name is built, and the type of engine created
 * later.
 */
#include "DevHartOstQL_LL.h"

TDev_HartOstQL_LL::TDev_HartOstQL_LL(QObject *AOwner, int32_t aNodeID, int32_t aDevID, TQL_LLFamily aFamily)
    : TDev_HartOstMember(AOwner, aNodeID, aDevID), FFamily(aFamily)
{
}

QString TDev_HartOstQL_LL::MemberName() const
{
    return FFamily == TQL_LLFamily::QL_QF ? QStringLiteral("QL_QF") : QStringLiteral("LL_LF");
}

THART_OstQL_LL *TDev_HartOstQL_LL::Engine() const
{
    return qobject_cast<THART_OstQL_LL *>(FDeviceHARTEngine.data());
}

void TDev_HartOstQL_LL::CreateDeviceHARTEngine(QObject *AOwner)
{
    if (FFamily == TQL_LLFamily::QL_QF)
        FDeviceHARTEngine = NewObject<THART_OstQL_QF>(AOwner);
    else
        FDeviceHARTEngine = NewObject<THART_OstLL_LF>(AOwner);
}
