/*
 * Ties the echo map page to the engine and the network. AddEchoMapPage has to run first, because
 * BindEchoMapFrame and AutoUpdateStopped both use the frame it creates. From then on a press of
 * Get carries the frame's mode to EchoMapFrmOnGetButton, which stops the timer, runs one batch or
 * starts repeated batches.
 */
#include "EchoMapPrgWForm.h"

#include "EchoMapFrame.h"
#include "EchoTotalizerSimulationGroups.h"
#include "HARTNetwork.h"
#include "HARTOstGenWithEchoMap.h"


void THARTOstEchoMapPrgWForm::AddEchoMapPage()
{
    FEchoMapPage = AddPage(FPageControl, tr("Echo map"));
    FEchoMapFrm = new TEchoMapFrame(FEchoMapPage);
    FEchoMapFrm->setObjectName(QStringLiteral("EchoMapFrm"));
    FramePage(FEchoMapPage, FEchoMapFrm);
}

void THARTOstEchoMapPrgWForm::BindEchoMapFrame()
{
    // The mode is read when the button is pressed, not when the frame is bound.
    FEchoMapFrm->OnGetButton = [this](QObject *) { EchoMapFrmOnGetButton(FEchoMapFrm->AutoRefreshMode()); };
    if (auto *echo = qobject_cast<THART_OstGenWithEchoMap *>(Engine())) {
        FEchoMapFrm->SetEchoMapHolder(echo->EchoMap());
        FEchoMapFrm->SetDeviceInfo(echo->DeviceIdentData());
    }
}

void THARTOstEchoMapPrgWForm::EchoMapFrmOnGetButton(int aModeIndex)
{
    auto *echo = qobject_cast<THART_OstGenWithEchoMap *>(Engine());
    TBaseHARTNetwork *net = Network();
    if (!echo || !net)
        return;
    switch (aModeIndex) {
    case TEchoMapFrame::lmStop: net->StopAutoTimerRepeatMode(); break;
    case TEchoMapFrame::lmReadOnce:
        echo->PrepareEchomapReadBatch();
        StartDeviceBatch(sys_stat_ReadingDeviceData);
        break;
    case TEchoMapFrame::lmStartAuto:
        echo->PrepareEchomapReadBatch();
        // With nothing to send or no ready network the prepared commands are dropped, so they do
        // not wait in the list for a later batch.
        if (echo->IsBatchListEmpty() || !NetworkReadyForCommand()) {
            echo->ClearBatchList();
            FEchoMapFrm->StopLekeres();
            return;
        }
        net->StartSingleBatchCommandListAutoTimerRepeatMode(DevIndex(), FEchoMapFrm->AutoRefreshEchoMapTimeValue(),
                                                           sys_stat_ReadingDeviceData);
        break;
    default: break;
    }
}

void THARTOstEchoMapPrgWForm::AutoUpdateStopped() { FEchoMapFrm->StopLekeres(); }
