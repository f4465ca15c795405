#pragma once

#include "BaseAStatusErrors.h"

#include "Colors.h"
#include "GenDeviceStatusANDErrorForm.h"

#include <QMetaObject>
#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class TAdditionalTransStatusErrorEventLink;

class TH7DevAStatusErrorFrame;
class THARTV5AdditionalStatusErrorFrame;
class TRollOutCollapseAll;
class TRollOutSection;
class TStatusBitCheckList;

// The status window of the maker's devices: the 16 bits of the status word in the
// "Status" roll-out, the 16 bits of the error word in "Errors", each checked bit
// painted with its colour. A collapsed roll-out with a checked bit shows its highlight
// colour on the header when the value is given. Create it, then AfterConstruction
// (which fills the colour tables; a family window may replace them in its InitWindow).
class TOstGenDeviceStatusANDErrorForm : public TGenDeviceStatusANDErrorForm
{
    Q_OBJECT
public:
    TOstGenDeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID);
    ~TOstGenDeviceStatusANDErrorForm() override;

    // The status list takes the status word, the error list the error word.
    void ShowDeviceStatusAndErrors(const THART_ERRSTAT &aWord) override;
    void RefreshEnabledChanged(bool aEnabled) override;
    // The colour tables: every status bit lime, error bits 0-7 red, 8-15 yellow.
    void InitWindow() override;
    virtual void SetAllRollsCollapsed(bool Value);
    virtual bool IsAllRollsCollapsed() const;
    virtual bool IsAllRollsExpanded() const;

    void SetStatusFieldsCollapsedState(bool aCollapsed);
    void SetErrorFieldsCollapsedState(bool aCollapsed);
    void SetAllFieldsCollapsedState(bool aCollapsed) { SetAllRollsCollapsed(aCollapsed); }
    void ExpandStatusFields() { SetStatusFieldsCollapsedState(false); }
    void CollapseStatusFields() { SetStatusFieldsCollapsedState(true); }
    void ExpandErrorFields() { SetErrorFieldsCollapsedState(false); }
    void CollapseErrorFields() { SetErrorFieldsCollapsedState(true); }
    void ExpandAllFields() { SetAllFieldsCollapsedState(false); }
    void CollapseAllFields() { SetAllFieldsCollapsedState(true); }

    TRollOutSection *StatusRollOut() const { return FStatusRollOut; }
    TRollOutSection *ErrorsRollOut() const { return FErrorsRollOut; }
    TStatusBitCheckList *StatusList() const { return FStatusList; }
    TStatusBitCheckList *ErrorList() const { return FErrorList; }
    QCheckBox *CollapseAllCheckBox() const { return FCollapseAll; }
    QPushButton *RefreshButton() const { return FRefreshButton; }
    // How often the lists were repainted for a new value.
    int ValueRepaintCount() const { return FValueRepaintCount; }

    std::array<TColor, 16> FDeviceStatusArrayColor{};
    std::array<TColor, 16> FDeviceErrorArrayColor{};

    // Every status bit lime, as most of the maker's status windows colour them.
    static const std::array<TColor, 16> &LimeStatusColors();

protected:
    // A family window's InitWindow: its colour tables (FDeviceStatusArrayColor,
    // FDeviceErrorArrayColor) onto the lists, and its bit names (item n for bit n).
    void ApplyFamilyBitTables(const QStringList &aStatusNames, const QStringList &aErrorNames);
    // The same for a family with fixed colour tables, which become the window's first;
    // no names keep the maker's.
    void ApplyFamilyBitTables(const std::array<TColor, 16> &aStatusColors, const std::array<TColor, 16> &aErrorColors,
                              const QStringList &aStatusNames = {}, const QStringList &aErrorNames = {});
    // Where a derived window places a roll-out beside the two lists.
    QVBoxLayout *SideLayout() const { return FSideLayout; }
    TRollOutCollapseAll *CollapseAllLogic() const { return FCollapseAllLogic.get(); }

private:
    void ApplyColors();

    TRollOutSection *FStatusRollOut = nullptr;
    TRollOutSection *FErrorsRollOut = nullptr;
    TStatusBitCheckList *FStatusList = nullptr;
    TStatusBitCheckList *FErrorList = nullptr;
    QCheckBox *FCollapseAll = nullptr;
    QPushButton *FRefreshButton = nullptr;
    QVBoxLayout *FSideLayout = nullptr;
    std::unique_ptr<TRollOutCollapseAll> FCollapseAllLogic;
    int FValueRepaintCount = 0;
};

// The maker's status window with an "Additional Device Status" roll-out bound to an
// additional status holder (not owned, forgotten when it goes). The roll-out shows
// only while the holder is in use.
class TOstGenDeviceStatusANDErrorWithBaseAStatusForm : public TOstGenDeviceStatusANDErrorForm,
                                                       public IDevAdditionalStatusWindow
{
    Q_OBJECT
public:
    TOstGenDeviceStatusANDErrorWithBaseAStatusForm(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID);
    ~TOstGenDeviceStatusANDErrorWithBaseAStatusForm() override;

    virtual void SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder);
    TBaseStatusAndErrorHolder *GetAdditionalStatusHolder() const { return FAddDevStErrHolder.data(); }
    TBaseStatusAndErrorHolder *AdditionalStatusHolder() const { return GetAdditionalStatusHolder(); }
    // IDevAdditionalStatusWindow
    void SetAdditionalStatus(TBaseStatusAndErrorHolder *aHolder) override { SetAdditionalStatusHolder(aHolder); }

    void SetAdditionaStatuslFieldsCollapsedState(bool aCollapsed);
    void ExpandAdditionalStatusFields() { SetAdditionaStatuslFieldsCollapsedState(false); }
    void CollapseAdditionalStatusFields() { SetAdditionaStatuslFieldsCollapsedState(true); }
    TRollOutSection *AdditionalStatusRollOut() const { return FAdditionalRollOut; }

protected:
    virtual void RefreshAdditionalStatusFields() {}
    virtual void AdditionalStatusLayoutChanged() {}

private:
    void HolderUpdated();
    void HolderDestroyed();

    TRollOutSection *FAdditionalRollOut = nullptr;
    QPointer<TBaseStatusAndErrorHolder> FAddDevStErrHolder; // not owned
    TAdditionalTransStatusErrorEventLink *FAddDevStErrEventLink = nullptr; // child
    QMetaObject::Connection FHolderGoes;
};

// The maker's status window with the HART 7 additional status.
class TOstGenDeviceStatusANDErrorWithAStatusHV7Form : public TOstGenDeviceStatusANDErrorWithBaseAStatusForm
{
    Q_OBJECT
public:
    TOstGenDeviceStatusANDErrorWithAStatusHV7Form(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID);
    ~TOstGenDeviceStatusANDErrorWithAStatusHV7Form() override;

    void SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder) override;
    TH7DevAStatusErrorFrame *StatusFrame() const { return FFrame; }

private:
    TH7DevAStatusErrorFrame *FFrame = nullptr;
};

// The maker's status window with the HART 5 additional status; its width follows the
// roll-out.
class TOstGenDeviceStatusANDErrorWithAStatusHV5Form : public TOstGenDeviceStatusANDErrorWithBaseAStatusForm
{
    Q_OBJECT
public:
    TOstGenDeviceStatusANDErrorWithAStatusHV5Form(QObject *AOwner, int32_t aNodeID, int32_t aDeviceID);
    ~TOstGenDeviceStatusANDErrorWithAStatusHV5Form() override;

    void SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder) override;
    THARTV5AdditionalStatusErrorFrame *StatusFrame() const { return FFrame; }

protected:
    void AdditionalStatusLayoutChanged() override;

private:
    THARTV5AdditionalStatusErrorFrame *FFrame = nullptr;
};
