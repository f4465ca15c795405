/*
 * Hosts the additional status frame in a collapsible section, above a strip with a collapse check
 * box and a refresh button. The form keeps no holder of its own: setting and reading it go
 * straight to the frame, which does the following and the drawing. Folding is likewise left to one
 * helper object shared by the check box and the roll methods.
 */
#include "H7GenAStatusForm.h"
#include "ShownValue.h"

#include "H7DevAStatusErrorFrame.h"
#include "RollOutSection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TH7GenAStatusForm::TH7GenAStatusForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID)
    : TGenDeviceStatusANDErrorForm(AOwner, aNodeID, aDeviceID)
{
    FRollOut = new TRollOutSection(tr("Additional Device Status"), this);
    FRollOut->setObjectName(QStringLiteral("AdditionalStatusRollOut"));
    FFrame = new TH7DevAStatusErrorFrame(FRollOut->Content());
    FRollOut->ContentLayout()->addWidget(FFrame);

    FCollapseAll = new QCheckBox(tr("Collapse all"), this);
    FCollapseAll->setObjectName(QStringLiteral("CollapseAllCheckBox"));
    shownvalue::ShowsNoDeviceValue(FCollapseAll, QStringLiteral("folds the window's lists for the user"));
    FRefreshButton = new QPushButton(tr("Refresh"), this);
    FRefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    connect(FRefreshButton, &QPushButton::clicked, this, [this] { DoRefresh(); });
    FCollapseAllLogic = std::make_unique<TRollOutCollapseAll>(FCollapseAll, this);
    // The collapse logic acts on the roll-outs added to it, so a further section would have to be
    // added here too.
    FCollapseAllLogic->Add(FRollOut);

    auto *strip = new QHBoxLayout;
    strip->addWidget(FCollapseAll);
    strip->addStretch(1);
    strip->addWidget(FRefreshButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FRollOut, 1);
    layout->addLayout(strip);
}

TH7GenAStatusForm::~TH7GenAStatusForm()
{
    // The frame is a child widget and outlives this destructor body. Unbinding here ends its link
    // to the holder while the whole form still exists.
    FFrame->SetDeviceErrorAndStatus(nullptr);
}

TBaseStatusAndErrorHolder *TH7GenAStatusForm::AdditionalStatusHolder() const
{
    return FFrame->DeviceErrorAndStatus();
}

void TH7GenAStatusForm::SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder)
{
    FFrame->SetDeviceErrorAndStatus(aHolder);
}

void TH7GenAStatusForm::RefreshEnabledChanged(bool aEnabled)
{
    FRefreshButton->setEnabled(aEnabled);
}

void TH7GenAStatusForm::SetAllRollsCollapsed(bool Value)
{
    FCollapseAllLogic->SetAllCollapsed(Value);
}

bool TH7GenAStatusForm::IsAllRollsCollapsed() const
{
    return FCollapseAllLogic->AllCollapsed();
}

bool TH7GenAStatusForm::IsAllRollsExpanded() const
{
    return FCollapseAllLogic->AllExpanded();
}
