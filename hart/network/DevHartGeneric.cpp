#include "DevHartGeneric.h"

#include "HARTGeneric.h"

TDev_HartGeneric::TDev_HartGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID)
    : TMyComponent(AOwner), FMyNodeID(NodeID), FMyDevID(DevID)
{
}

TDev_HartGeneric::~TDev_HartGeneric()
{
    delete FDeviceHARTEngine.data();
}

void TDev_HartGeneric::AfterConstruction()
{
    TMyComponent::AfterConstruction();
    CreateDeviceHARTEngine(Owner());
}

void TDev_HartGeneric::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_Generic>(AOwner);
}
