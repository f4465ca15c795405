#pragma once

#include "Colors.h"
#include "GenDeviceStatusANDErrorForm.h"
#include "StatusHolderFollower.h"

#include <QVector>
#include <memory>

class QCheckBox;
class QPushButton;
class TAdditionalTransmitterStatusAndErrorGL200;
class TRollOutCollapseAll;
class TRollOutSection;
class TStatusBitCheckList;

// The status and error window of a GL200: the seven groups of its command 48 bytes,
// one roll-out with a check list each. A collapsed roll-out with a ticked item shows
// its group's alarm colour on its header. "Refresh" reads the status again while the
// network is idle. Create it, then AfterConstruction.
class TOstGL200DeviceStatusANDErrorForm : public TGenDeviceStatusANDErrorForm, public IDevAdditionalStatusWindow
{
    Q_OBJECT
public:
    TOstGL200DeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID);
    ~TOstGL200DeviceStatusANDErrorForm() override;

    // The GL200 holder (another kind of holder is shown as none); not owned.
    void SetAdditionalStatus(TBaseStatusAndErrorHolder *aHolder) override;
    TBaseStatusAndErrorHolder *StatusANDErrorFields() const { return FStatusANDErrorFields.Holder(); }
    // Every list from the holder's groups (cleared without a holder), then the colours.
    void RefreshAllFields();

    void ShowDeviceStatusAndErrors(const THART_ERRSTAT &) override {}
    void RefreshEnabledChanged(bool aEnabled) override;

    int RollOutCount() const { return int(FRollOuts.size()); }
    TRollOutSection *RollOut(int aGroup) const { return FRollOuts.value(aGroup); }
    TStatusBitCheckList *CheckList(int aGroup) const { return FCheckLists.value(aGroup); }
    QCheckBox *CollapseAllCheckBox() const { return FCollapseAll; }
    QPushButton *RefreshButton() const { return FRefreshButton; }

    // The group texts, in the order of the status bytes: the roll-out caption and the
    // items of bit 0 up. The markers window names its series after them.
    struct TGroup
    {
        QString Caption;
        QStringList Items;
        TColor AlarmColor;
    };
    static QVector<TGroup> Groups();

private:
    void AddGroup(const TGroup &aGroup);
    void SetRollOutColor(int aGroup);
    void ClearAllFields();

    TStatusHolderFollower FStatusANDErrorFields{this, [this] { RefreshAllFields(); }, [this] { ClearAllFields(); }};
    QVector<TRollOutSection *> FRollOuts;
    QVector<TStatusBitCheckList *> FCheckLists;
    QVector<TColor> FAlarmColors;
    QCheckBox *FCollapseAll = nullptr;
    QPushButton *FRefreshButton = nullptr;
    std::unique_ptr<TRollOutCollapseAll> FCollapseAllLogic;
};
