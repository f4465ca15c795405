/*
 * Hands a network's transport engine in and out of its record and passes log window requests on to
 * the device list window, answering false or an empty caption once that window is gone.
 */
#include "OneNetworksNodeItem.h"

#include "ComEngine.h"
#include "LogForm.h"
#include "NodeListForm.h"

#include <QAction>
#include <QDockWidget>

TOneNetworksNodeItem::TOneNetworksNodeItem(QObject *AOwner) : QObject(AOwner) {}

TOneNetworksNodeItem::~TOneNetworksNodeItem() = default;

void TOneNetworksNodeItem::SetComEngine(std::unique_ptr<TComEngine> Value)
{
    FComEngine = std::move(Value);
}

// ComEngine() returns null from here on; a caller that drops the result destroys the engine at
// once.
std::unique_ptr<TComEngine> TOneNetworksNodeItem::TakeComEngine()
{
    return std::move(FComEngine);
}

bool TOneNetworksNodeItem::NodeLogFormVisible() const
{
    return FNodeForm ? FNodeForm->IsLogWindowOn() : false;
}

void TOneNetworksNodeItem::SetNodeLogFormVisible(bool Value)
{
    if (FNodeForm && FNodeForm->IsLogWindowEnabled())
        FNodeForm->SetLogWindowOnOffState(Value);
}

bool TOneNetworksNodeItem::NodeLogFormEnabled() const
{
    return FNodeForm ? FNodeForm->IsLogWindowEnabled() : false;
}

QString TOneNetworksNodeItem::NodeLogFormCaption() const
{
    return FNodeForm && FNodeForm->LogForm() ? FNodeForm->LogForm()->windowTitle() : QString();
}
