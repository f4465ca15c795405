#pragma once

#include "EchoFileListMapWForm.h"
#include "ThresholdMapItems.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TEchoInfoParamListView;
class TEchoMapItem;
class TThresholdSettingsItem;
class TThresholdSettingsItemEditFrame;
class TThresholdSettingsListView;

// How far (in amplitude units) a left click may lie from an editable threshold point
// and still pick it for a drag.
inline constexpr double EchoThresholdPickRange = 200.5;
// Whether a click at amplitude aCursorY picks the threshold point at aPointY.
bool EchoThresholdPickWithinRange(double aCursorY, double aPointY);

// The echo diagram of the T400 radar transmitters, with the threshold curve editable on
// the chart: with editing on, a left click near an editable point of the threshold line
// picks it, and the edit frame above the chart shows its settings item. The main and
// mask threshold settings are listed on the left, the echo info parameters on the right.
// The GL900 and the 700-series windows derive it. It only asks for device work: read,
// apply and reset of the threshold settings and the write of changed info parameters
// go to its owner through the four events, which an owner that does not set them
// leaves without effect.
//
// Create it, then Init() (the base's second phase); the owner then attaches the storage.
class TT400EchoListMapWForm : public TEchoFileListMapWForm
{
    Q_OBJECT
public:
    explicit TT400EchoListMapWForm(QWidget *owner = nullptr);
    ~TT400EchoListMapWForm() override;

    // What a member's echo window leaves out or does otherwise than the T400's; fixed at
    // creation.
    struct TVariant
    {
        int LeftPanelWidth = 250;
        // The echo info parameter list in the right panel.
        bool InfoParamList = true;
        // Echo list rows without a valid distance are left out of the triangles.
        bool OnlyValidEchoListRows = true;
        // The threshold line is drawn only with a threshold curve descriptor, which also
        // decides the invalid-settings label.
        bool ThresholdLineNeedsDescriptor = true;
        // On release a locked point is not skipped, and a mask middle point moved
        // sideways takes the carried width.
        bool ReleaseWritesLockedAndMiddleWidth = true;
        // On release a locked point is left as it is, whatever the other release rules.
        bool ReleaseSkipsLocked = false;
        // An info parameter write has the curve recomputed once refreshing is possible again.
        bool InfoApplyRecomputes = true;
        // The threshold lists, edit frame, actions and submenus. Without them the window
        // only draws: the threshold line and the echo list triangles start inactive, and
        // switching ClickEditOn on only shows the line's markers and the top panel.
        bool EditingUi = true;
        // The selected echo also as a bar of the "Selected Echo" series, which starts
        // inactive; without it that series stays empty.
        bool SelectedEchoBar = false;
    };
    const TVariant &Variant() const { return FVariant; }

    // Threshold editing switched on (edit frame shown, editable points red with markers).
    bool ClickEditOn() const { return FClickEditOn; }
    void SetClickEditOn(bool value);
    // Whether threshold editing may be switched on at all.
    bool EditEnabled() const { return FEditEnabled; }
    void SetEditEnabled(bool value);
    // ClickEditOn and EditEnabled.
    bool Editing() const { return FClickEditOn && FEditEnabled; }

    // The security level above which the AD-increment drawing is asked for follows the
    // user's level while this is on.
    bool CheckUserSecurityOn() const { return FCheckUserSecurityOn; }
    void SetCheckUserSecurityOn(bool value) { FCheckUserSecurityOn = value; }
    void SetEnableShowADIncremensSerieses(bool value);
    // Ignores its argument: redraws from the storage.
    virtual void RedrawDiagram(bool value);

    // Add mode: the next click on the chart places a new mask point there.
    bool AddNewThMPointProcessing() const { return FAddNewThMPointProcessing; }

    // The picked point while a drag is in progress (-1 otherwise).
    bool ClickProgress() const { return FClickProgress; }
    int ClickValueIndex() const { return FClickValueIndex; }
    double ClickWidthValue() const { return FClickWidthValue; }
    int SelectedThresholdPointIndex() const { return FClickSelectedThresholdPointIndex; }

    // On the point chosen by a right click (a mask point): disables its mask, or flips its
    // lock; either clears the choice.
    void Action_DelCurrentThresholdMaskPointExecute();
    void Action_LockedCurrentThresholdPointExecute();
    // A new mask point at the place of the last pop-up.
    void Action_AddNewThresholdMaskPointExecute();
    // Enters the add mode (after an explaining box).
    void Action_AddNewThresholdMaskPoint2Execute();
    void Action_ApplyAndSendThresholdSettingsToDeviceExecute();
    void Action_ReadThresholdSettingsFromDeviceExecute();
    // Asks first; the settings are reset in the device at once.
    void Action_ResetThresholdSettingsToDeviceExecute();
    // The edit frame's "Apply": the changed info parameters go to the device.
    void Action_ApplyThresholdOffsetParamAndOtherExecute();
    void Action_LoadTHSettingsFromFileExecute();
    void Action_SaveTHSettingsToFileExecute();
    // Before the pop-up opens at chartPos (chart coordinates): the point under it is the
    // one delete and lock act on, and a new mask point goes there.
    void EchoMapWinPopupMenuPopup(const QPoint &chartPos);
    void PopupAboutToShow() override;

    // The device requests (sender = the window).
    TEchoWinNotifyEvent OnApplyThresholdSettingsToDevice;
    TEchoWinNotifyEvent OnReadThresholdSettingsFromDevice;
    TEchoWinNotifyEvent OnResetThresholdSettingsFromDevice;
    TEchoWinNotifyEvent OnWriteEchoInfoParamsToDevice;
    // The same four as a device controller sets them (IDevEchoMapWindow).
    void SetOnApplyThresholdSettingsToDevice(TDevWinNotify Value) override;
    void ShowThresholdSettingsNotSent(const QString &aReason) override;
    void SetOnReadThresholdSettingsFromDevice(TDevWinNotify Value) override;
    void SetOnResetThresholdSettingsFromDevice(TDevWinNotify Value) override;
    void SetOnWriteEchoInfoParamsToDevice(TDevWinNotify Value) override;
    // Edits a settings item modally; true when confirmed (the item dialog unless replaced).
    std::function<bool(QWidget *owner, TThresholdSettingsItem *item)> EditThresholdSettingsItem;

    void RefreshDiagramFromStorage() override;
    // Redraws the threshold line from the storage's threshold map.
    void RefreshThresholdSeries();

    TThresholdSettingsListView *MainThresholdSettingsLV() const { return FMainThresholdSettingsLV; }
    TThresholdSettingsListView *MaskThresholdSettingsLV() const { return FMaskThresholdSettingsLV; }
    TEchoInfoParamListView *EchoInfoParamLV() const { return FEchoInfoParamLV; }
    TThresholdSettingsItemEditFrame *ThresholdSettingsItemEditFrm() const { return FEditFrame; }
    QToolButton *ThresholdEditEnabledGomb() const { return FThresholdEditEnabledGomb; }
    QPushButton *ApplyThresholdSettingsGomb() const { return FApplyGomb; }
    QMenu *ThresholdSettingsMenu() const { return FThresholdSettingsMenu; }

protected:
    TT400EchoListMapWForm(QWidget *owner, const TVariant &variant);

    void BeforeEchoInfoStorageHolderChange() override;
    void AfterEchoInfoStorageHolderChange() override;
    void RefreshEnabledChanged() override;
    void CreateADIncAndUVSeries() override {}
    void UserSecurityLevelChanged(uint8_t level) override;
    void DiagramSettingsApplied() override;
    void EchoInfoParamsChanged() override;
    // In add mode a click on the chart places the new mask point.
    void ChartClick() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The chart's mouse on a series point (the threshold line's points are picked here).
    virtual void EchoListMapChartClickSeries(TChartSeries *series, int valueIndex, Qt::MouseButton button, int x,
                                             int y);
    // While a point is picked: moves it within its limits, the mask's other points with it.
    void ChartMouseMove(Qt::KeyboardModifiers modifiers, int x, int y) override;
    // Ends a drag: the point's values go back to its settings item, then the curve is recomputed.
    virtual void EchoListMapChartMouseUp();
    // The colour of an echo map sample; clDefault takes the series colour.
    virtual TColor EchoMapSampleColor(const TEchoMapItem &) const { return clDefault; }
    // After every threshold line redraw, also when there was nothing to draw.
    virtual void ThresholdSeriesRedrawn() {}
    // A threshold point's mark: distance (whole millimetres or metres to 3 decimals) over amplitude.
    QString PointLabel(double distance, const QString &distUnit, uint8_t distUnitCode, double amplitude,
                       const QString &amplUnit) const;
    // The threshold map point at a series index (the computation drops hidden points,
    // so both indexes agree); null for none.
    TThresholdMapItem *ThresholdMapPoint(int index) const;

private:
    void FitTopCPanel();
    void RedrawThresholdLine();
    void BuildThresholdActions();
    void BuildDialogs();
    void WarnMaskPointMaximum();
    void StartAddNewThMPoint();
    void StopAddNewThMPoint();
    // Leaves the add mode and adds the mask point at the echo map's value under the click.
    bool AddNewThMPointAtClick();
    // A mask point at (FClickX, FClickY) or the maximum warning; true when one was added.
    bool AddMaskPointAtClickPlace();
    // A storage, editing and the event set: the request may go out.
    bool DeviceRequestPossible(const TEchoWinNotifyEvent &event) const;
    void MainThresholdSettingsLVUserEditItem(TThresholdSettingsItem *item, bool &success);
    void BuildPanels();
    void BuildInfoParamList();
    // The availability of the threshold actions (refresh enabled, editing, storage).
    void UpdateThresholdActions();
    void UpdateAddMaskActions(bool withApplyCondition);
    void CoupleMaskPoints(int index, int32_t typeID);
    void RefreshThresholdPointLabel(int index);

    const TVariant FVariant;
    TThresholdSettingsListView *FMainThresholdSettingsLV = nullptr;
    TThresholdSettingsListView *FMaskThresholdSettingsLV = nullptr;
    TEchoInfoParamListView *FEchoInfoParamLV = nullptr;
    TThresholdSettingsItemEditFrame *FEditFrame = nullptr;
    QToolButton *FThresholdEditEnabledGomb = nullptr;
    QPushButton *FApplyGomb = nullptr;
    QMenu *FThresholdSettingsMenu = nullptr;
    std::unique_ptr<TThresholdMapItemsEventLinks> FThresholdMapItemsEventLinks;
    QPointer<TThresholdMapItems> FLinkedThresholdMap;

    bool FEditEnabled = true;
    bool FClickEditOn = false;
    int FTopCPanelFitWidth = -1; // the edit panel's width at its last fit
    double FClickX = 0, FClickY = 0;
    double FClickCursorValueX = 0, FClickCursorValueY = 0;
    bool FClickProgress = false;
    bool FClickDragged = false; // the picked point was moved (perhaps back) since the pick
    double FClickPointDist = 0, FClickPointAmpl = 0; // the picked map point's own place at the pick
    int FClickValueIndex = -1;
    double FClickWidthValue = 0;
    TColor FClickEditColor = clRed;
    int FClickSelectedThresholdPointIndex = -1;
    bool FReadThSettingsStarted = false;
    bool FCheckUserSecurityOn = true;
    QPoint FChartPressPos; // where the last press on the chart was (chart coordinates)
    bool FAddNewThMPointProcessing = false;
};
