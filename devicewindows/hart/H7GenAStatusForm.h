#pragma once

#include "GenDeviceStatusANDErrorForm.h"

#include <memory>

class QCheckBox;
class QPushButton;
class TBaseStatusAndErrorHolder;
class TH7DevAStatusErrorFrame;
class TRollOutCollapseAll;
class TRollOutSection;

// The status window of a HART 7 device under the generic controller: its additional
// device status (command 48) in one roll-out, read again by "Refresh" while the
// network is idle. Create it, then AfterConstruction.
class TH7GenAStatusForm : public TGenDeviceStatusANDErrorForm, public IDevAdditionalStatusWindow
{
    Q_OBJECT
public:
    TH7GenAStatusForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID);
    ~TH7GenAStatusForm() override;

    TBaseStatusAndErrorHolder *AdditionalStatusHolder() const;
    void SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder);
    // IDevAdditionalStatusWindow
    void SetAdditionalStatus(TBaseStatusAndErrorHolder *aHolder) override { SetAdditionalStatusHolder(aHolder); }

    // The word of a generic device is not shown here.
    void ShowDeviceStatusAndErrors(const THART_ERRSTAT &) override {}
    void RefreshEnabledChanged(bool aEnabled) override;
    virtual void SetAllRollsCollapsed(bool Value);
    virtual bool IsAllRollsCollapsed() const;
    virtual bool IsAllRollsExpanded() const;

    TH7DevAStatusErrorFrame *StatusFrame() const { return FFrame; }
    TRollOutSection *AdditionalStatusRollOut() const { return FRollOut; }
    QCheckBox *CollapseAllCheckBox() const { return FCollapseAll; }
    QPushButton *RefreshButton() const { return FRefreshButton; }

private:
    TRollOutSection *FRollOut = nullptr;
    TH7DevAStatusErrorFrame *FFrame = nullptr;
    QCheckBox *FCollapseAll = nullptr;
    QPushButton *FRefreshButton = nullptr;
    std::unique_ptr<TRollOutCollapseAll> FCollapseAllLogic;
};
