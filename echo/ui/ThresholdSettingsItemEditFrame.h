#pragma once

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "ThresholdSettingsItem.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class TMySpinEdit;

// What the edit frame and the edit form write into a threshold item.
struct TThresholdItemEditValues
{
    bool Enabled = false;
    bool Locked = false;
    double DistCoarse = 0;
    double ADCValue = 0;
    double WidthCoarse = 0;
    double DistValue = 0;
    double AmplValue = 0;
    double DistWidthValue = 0;
};

// Within one update of Item: Enabled, Locked, CaptionName (when given), the three
// integer values truncated toward zero and held within 0..65535, the three floating
// values, then Modified on. The item's own limits still drop a value outside them.
// False, nothing written, without an item.
bool WriteThresholdItemEdits(TThresholdSettingsItem *Item, const TThresholdItemEditValues &Values,
                             const QString *CaptionName = nullptr);

// A value edit of the threshold item editors: integer with a maximum (0: none), or
// floating with 3 decimals and the given step.
TMySpinEdit *NewThresholdValueSpinEdit(QWidget *aParent, const char *aName, bool aFloat, double aMax = 0,
                                       double aStep = 1);

// The interface threshold offset as P35 counts it: the offset divided by the second
// auxiliary value, to the nearest integer with halves to the even one. False, P35
// untouched, when that value is 0, not a number or infinite.
bool InterfaceOffsetToP35(double aInterfaceOffset, double aDivisor, double &aP35);

// The side panel of a device echo window that edits the threshold item selected in the
// diagram: every edit goes into the item at once and asks the echo storage to
// recompute the threshold maps. While no item is set it offers the main threshold
// offset (P34) and the two device parameters P04 and P05 instead.
//
// The item, the storage and the six info parameters are watched, never owned: one
// that is freed is dropped (a freed item leaves the frame "not selected", a freed
// parameter counts as absent). The buttons carry no caption or handler: the hosting
// window binds them.
class TThresholdSettingsItemEditFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TThresholdSettingsItemEditFrame(QWidget *Parent = nullptr);
    // Clears the item (which unselects it) and the storage (which unregisters the
    // parameter links).
    ~TThresholdSettingsItemEditFrame() override;

    // The height the frame needs at Width in its tallest state (no point selected, or a
    // point selected): a host that keeps this height does not move what lies beside the
    // frame when a point is picked.
    int TallestStateHeight(int Width) const;

    TThresholdSettingsItem *ThresholdSettingsItem() const { return FThresholdSettingsItem.data(); }
    // The old item loses Selected and the link; the new one gets both.
    void SetThresholdSettingsItem(TThresholdSettingsItem *Value);
    bool EditAllFieldsEnabled() const { return FEditAllFieldsEnabled; }
    void SetEditAllFieldsEnabled(bool Value);
    TEchoInfoStorageHolder *EchoInfoStorageHolder() const { return FEchoInfoStorageHolder.data(); }
    // Picks P04, P05, P34 (positions 0, 1, 5), P35 and its auxiliary parameters 4000
    // and 4001 of the storage's info parameters and watches them.
    void SetEchoInfoStorageHolder(TEchoInfoStorageHolder *Value);
    bool MainThresholdOffsetEditEnabled() const { return FMainThresholdOffsetEditEnabled; }
    void SetMainThresholdOffsetEditEnabled(bool Value);

    // Writes the offset edits into P04, P05, P34 and P35 (each when present and used)
    // and marks them for download: all with aAllItem, else those whose value changed.
    // True when any was written.
    bool ApplyToParamItemsTo(bool aAllItem);

    // The change handler of the six value edits and the two check boxes.
    void DistCoarseValueSPEChange();
    void EnabledCheckBoxClick() { DistCoarseValueSPEChange(); }
    void LockedOnCheckBoxClick() { DistCoarseValueSPEChange(); }

    // The watched info parameters, null when absent.
    enum TInfoParam { ipP04, ipP05, ipP34, ipP35, ipP35Aux1, ipP35Aux2, ipCount };
    TEchoMapInfoParamItem *InfoParam(TInfoParam Which) const { return FParams[Which].Item.data(); }

    // Controls, for the hosting window and tests.
    QWidget *TopTopPanel = nullptr;
    QLabel *ThresholdPontNotSelectedLabel = nullptr;
    QPushButton *ReadThSettingFromDevGomb2 = nullptr;
    QPushButton *AddNewThMPointGomb2 = nullptr;
    QPushButton *ResetThresholdGomb2 = nullptr;
    QLabel *MainTHOffsetValueCaptionLabel = nullptr;
    TMySpinEdit *MainTHOffsetValueSPE = nullptr;
    QLabel *MaxDistP04CaptionLabel = nullptr;
    TMySpinEdit *DevP04ParamValueSPE = nullptr;
    QLabel *MinDistP05CaptionLabel = nullptr;
    TMySpinEdit *DevP05ParamValueSPE = nullptr;
    QPushButton *MainTHOffsetValueApplyGomb = nullptr;
    QLabel *InterfaceOffsetValueCaptionLabel = nullptr;
    TMySpinEdit *IntfMainTHOffsetValueSPE = nullptr;

    QWidget *TopPanel1 = nullptr;
    QCheckBox *EnabledCheckBox = nullptr;
    QCheckBox *LockedOnCheckBox = nullptr;
    QLabel *SelectedThresholdItemNameCaptionLabel = nullptr;
    QLabel *SelectedThresholdItemNameValueLabel = nullptr;

    QWidget *TopPanel2 = nullptr;
    QLabel *DistanceCaptionLabel = nullptr;
    TMySpinEdit *DistanceSPE = nullptr;
    QLabel *ADCValueCaptionLabel = nullptr;
    TMySpinEdit *ADCValueSPE = nullptr;
    QLabel *DistWidthCaptionLabel = nullptr;
    TMySpinEdit *DistWidthSPE = nullptr;
    QPushButton *ApplyAndSendToGomb = nullptr;
    QPushButton *ReadThSettingFromDevGomb = nullptr;
    QPushButton *ResetThresholdGomb = nullptr;
    QPushButton *AddNewThMPointGomb = nullptr;

    QWidget *TopPanel3 = nullptr;
    QLabel *DistCoarseCaptionLabel = nullptr;
    TMySpinEdit *DistCoarseValueSPE = nullptr;
    QLabel *AmplitudeCaptionLabel = nullptr;
    TMySpinEdit *AmplitudeSPE = nullptr;
    QLabel *WidthCoarseValueCaptionLabel = nullptr;
    TMySpinEdit *WithCoarseValueSPE = nullptr;

protected:
    // Keeps the interface offset caption with its edit.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TWatchedParam
    {
        QPointer<TEchoMapInfoParamItem> Item;
        TEchomapInfoParamItemEventLink *Link = nullptr; // owned (Qt child)
    };

    void CreateControls();
    QWidget *CreateTopTopPanel();
    QWidget *CreateTopPanel1();
    QWidget *CreateTopPanel2();
    QWidget *CreateTopPanel3();
    // The item panels as the current item and EditAllFieldsEnabled say.
    void ShowPanels();
    void FillFields();
    void ItemGone();
    void DropParams();
    void ParamGone(int Which);
    void RefreshParamEdits();
    // Writes the value and marks it for download as ApplyToParamItemsTo says.
    static void WriteParam(TEchoMapInfoParamItem *aParam, double aValue, bool aAllItem);
    static bool PresentAndUsed(const TEchoMapInfoParamItem *aParam) { return aParam && aParam->UsedOn(); }

    QPointer<TThresholdSettingsItem> FThresholdSettingsItem;        // not owned
    TThresholdSettingsItemEventLink *FItemLink = nullptr;           // owned (Qt child)
    QPointer<TEchoInfoStorageHolder> FEchoInfoStorageHolder;        // not owned
    bool FEditAllFieldsEnabled = false;
    bool FUpdateInProgress = false;
    bool FInfoParamUpdateInProgress = false;
    bool FMainThresholdOffsetEditEnabled = false;
    std::array<TWatchedParam, ipCount> FParams;
};
