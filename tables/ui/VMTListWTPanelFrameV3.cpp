/*
 * Builds the panel above the table and carries values between the user's columns, the device's
 * columns and the bound parameters. Six parameter settings are the shared state: the panel
 * controls are bound from them, and UserDataParams gathers their items for the two conversions.
 * Control runs from the panel to the table when a unit is chosen or the calculation button is
 * pressed, and from the table to the parameters when a download ends. Two flags mark work in
 * progress, so that VMTEndDownloadProcess returns at once when it is reached from inside that
 * work. The converter and the table holder may arrive in either order.
 */
#include "VMTListWTPanelFrameV3.h"

#include "DialogService.h"
#include "HARTValueConverter.h"
#include "MyBaseControlForDTM.h"
#include "MyPHComboBox.h"
#include "PHV3BindingSettings.h"
#include "ShownValue.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"
#include "VMTUserValueConversion.h"
#include "VMTableListView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

TVMTListWTPanel_FrameV3::TVMTListWTPanel_FrameV3(QWidget *Parent) : TVMTList_FrameV3(Parent)
{
    for (int i = 0; i < 6; ++i) {
        FSettings[i] = new TParameterHolderOneParamSettings(this);
        // The number goes in before the callback, so this first assignment cannot run
        // BindPanelControls while the panel's controls are still null.
        FSettings[i]->SetParameterNumberID(VMTUserDataParamNumbers[i]);
        FSettings[i]->SetOnChanged([this](QObject *) { BindPanelControls(); });
    }
    // The panel has to exist before SetEnabledUserDataEditMode below, which sets the visibility of
    // FTopVMTPanel.
    BuildTopPanel();
    VMTableListView()->SetShowValuesSettings({tvmt_ShowValue_StatusField, tvmt_ShowValue_UserValues});
    VMTableListView()->SetVMTEditValueSettings(tvmtEdit_UserValues);
    SetVMTDataMode(tvmtd_UserData);
    SetEnabledUserDataEditMode(true);
}

TVMTListWTPanel_FrameV3::~TVMTListWTPanel_FrameV3()
{
    // The settings are children and outlive this destructor's body: QWidget deletes them later.
    // Without the callbacks, a late change cannot call into a frame that is already partly
    // destroyed.
    for (TParameterHolderOneParamSettings *s : FSettings)
        s->SetOnChanged(nullptr);
}

namespace {

TMyPHComboBox *VMTPanelCombo(QWidget *Parent, const char *Name)
{
    auto *combo = new TMyPHComboBox(Parent);
    combo->setObjectName(QLatin1String(Name));
    combo->setMinimumWidth(120);
    return combo;
}

// "Value:" and "Unit:" boxes with the auto-convert switch under them.
QGroupBox *VMTPanelColumnGroup(const QString &Caption, QWidget *Parent, TMyPHComboBox *Value, TMyPHComboBox *Unit,
                               QCheckBox *AutoConvert)
{
    auto *group = new QGroupBox(Caption, Parent);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QObject::tr("Value:"), group), 0, 0);
    grid->addWidget(Value, 0, 1);
    grid->addWidget(new QLabel(QObject::tr("Unit:"), group), 1, 0);
    grid->addWidget(Unit, 1, 1);
    grid->addWidget(AutoConvert, 2, 0, 1, 2);
    // The three widgets were created on the panel; the group is their parent from here on, so they
    // are hidden and deleted together with it.
    Value->setParent(group);
    Unit->setParent(group);
    AutoConvert->setParent(group);
    return group;
}

} // namespace

// The width is measured once, from the caption's text and font at the time of the call, plus 6
// pixels. Call it after SetCaption, and again if the text changes. A MinWidth of 0 sets no lower
// limit on the width; the height is kept at 26 or more.
void FitDTMCaption(TMyBaseControlForDTM *Row, int MinWidth)
{
    TCaptionLabel *caption = Row->CaptionLabel();
    caption->setFixedWidth(caption->fontMetrics().horizontalAdvance(caption->text()) + 6);
    Row->setMinimumSize(MinWidth, 26);
}

void TVMTListWTPanel_FrameV3::BuildTopPanel()
{
    FTopVMTPanel = new QWidget(VMTList_GroupBox());
    FTopVMTPanel->setObjectName(QStringLiteral("TopVMTPanel"));
    FSourceOszlop = VMTPanelCombo(FTopVMTPanel, "SourceOszlopSettingseComboBox");
    FSourceUnit = VMTPanelCombo(FTopVMTPanel, "SourceUnitPHComboBox");
    FOutputOszlop = VMTPanelCombo(FTopVMTPanel, "OutputOszlopSettingsComboBox");
    FOutputUnit = VMTPanelCombo(FTopVMTPanel, "OutputUnitPHComboBox");
    FAutoConvertSource = new QCheckBox(tr("Auto value converting On"), FTopVMTPanel);
    FAutoConvertOutput = new QCheckBox(tr("Auto value converting On"), FTopVMTPanel);
    FShowDevice = new QCheckBox(tr("Show device data fields values"), FTopVMTPanel);
    FAutoSend = new QCheckBox(tr("Auto send VMT after Calc"), FTopVMTPanel);
    // The page's own options, not the device's.
    using shownvalue::ShowsNoDeviceValue;
    ShowsNoDeviceValue(FAutoConvertSource, QStringLiteral("the user's choice: convert the input column with its unit"));
    ShowsNoDeviceValue(FAutoConvertOutput, QStringLiteral("the user's choice: convert the output column with its unit"));
    ShowsNoDeviceValue(FShowDevice, QStringLiteral("the user's choice: show the device's table fields"));
    ShowsNoDeviceValue(FAutoSend, QStringLiteral("the user's choice: send the table after a calculation"));
    FCalc = new QPushButton(tr("Calc. table values"), FTopVMTPanel);
    FTotalVolume = new TMyPHSpinEditForDTM(FTopVMTPanel);
    FTotalVolume->CaptionLabel()->SetCaption(tr("Total tank volume:"));
    FitDTMCaption(FTotalVolume, 0);
    FTotalVolume->ValueObject()->setFixedWidth(100);
    KeepDTMRowWidthToParts(FTotalVolume);

    auto *grid = new QGridLayout(FTopVMTPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(VMTPanelColumnGroup(tr("Source column settings (user)"), FTopVMTPanel, FSourceOszlop,
                                        FSourceUnit, FAutoConvertSource), 0, 0);
    grid->addWidget(VMTPanelColumnGroup(tr("Output column settings (user)"), FTopVMTPanel, FOutputOszlop,
                                        FOutputUnit, FAutoConvertOutput), 0, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(FTotalVolume);
    side->addWidget(FCalc);
    side->addWidget(FAutoSend);
    side->addWidget(FShowDevice);
    side->addStretch();
    grid->addLayout(side, 0, 2);
    // Index 0 puts the panel above whatever the group's layout already holds.
    ListGroupLayout()->insertWidget(0, FTopVMTPanel);

    // UnitChanged takes the new code from the bound parameter item, not from the combo's text or
    // index.
    FSourceUnit->SetOnChange([this](QObject *) { UnitChanged(vmtv_UserInput); });
    FOutputUnit->SetOnChange([this](QObject *) { UnitChanged(vmtv_UserOutput); });
    // clicked is raised by the user's action and not by setChecked, so code that ticks this box
    // must also set the shown values itself.
    connect(FShowDevice, &QCheckBox::clicked, this, &TVMTListWTPanel_FrameV3::ShowDeviceFieldsClicked);
    connect(FCalc, &QPushButton::clicked, this, &TVMTListWTPanel_FrameV3::VMTCalc);
}

// ---------------------------------------------------------------- properties
void TVMTListWTPanel_FrameV3::SetParameterHolder(TParameterHolderV3 *Value)
{
    // Stored before the settings are told, because their change callback runs BindPanelControls,
    // which reads this field. The call at the end binds the controls even if no setting reported a
    // change.
    FParameterHolder = Value;
    for (TParameterHolderOneParamSettings *s : FSettings)
        s->SetParameterHolder(Value);
    BindPanelControls();
}

// Runs again after each change of a setting, so a new parameter number or digit reaches the
// control. Number and digit are set before the holder, so the control already names its parameter
// when the holder arrives. A holder that is null or already deleted is passed on as null.
void TVMTListWTPanel_FrameV3::BindPanelControls()
{
    auto bind = [this](auto *Control, const TParameterHolderOneParamSettings *S) {
        Control->CPHSettings()->SetParameterNumberID(S->ParameterNumberID());
        Control->CPHSettings()->SetParameterDigit(S->ParameterDigit());
        Control->SetParameterHolder(FParameterHolder.data());
    };
    // The settings list both column relations first and then both units, so a column's pair is 0
    // and 2 for the source, 1 and 3 for the output. Setting 4 has no control on this panel and is
    // used only through UserDataParams.
    bind(FSourceOszlop, FSettings[0]);
    bind(FSourceUnit, FSettings[2]);
    bind(FOutputOszlop, FSettings[1]);
    bind(FOutputUnit, FSettings[3]);
    bind(FTotalVolume, FSettings[5]);
}

void TVMTListWTPanel_FrameV3::SetValueConverter(THARTValueConverter *Value)
{
    // Kept even when no table holder is bound yet; VMTHolderBound hands it over later.
    FValueConverter = Value;
    if (VMT_Holders())
        VMT_Holders()->SetValueConverterComp(Value);
}

// The other half of SetValueConverter, for a converter that was set first. Without one, the table
// holder keeps the converter it has. VMT_Holders() must already return the new holder here.
void TVMTListWTPanel_FrameV3::VMTHolderBound()
{
    if (FValueConverter)
        VMT_Holders()->SetValueConverterComp(FValueConverter.data());
}

void TVMTListWTPanel_FrameV3::SetEnabledUserDataEditMode(bool Value)
{
    // The flag does more than record the visibility: while it is false, UnitChanged leaves the
    // table alone.
    FEnabledUserDataEditMode = Value;
    FTopVMTPanel->setVisible(Value);
}

bool TVMTListWTPanel_FrameV3::AutoSendVMTAfterCalc() const
{
    return FAutoSend->isChecked();
}

void TVMTListWTPanel_FrameV3::VMTListEnabledChanged(bool Enabled)
{
    TVMTList_FrameV3::VMTListEnabledChanged(Enabled);
    // FAutoSend is not in this list and keeps its state. The total volume is handled apart because
    // the composite row has its own SetEnabled.
    for (QWidget *w : std::initializer_list<QWidget *>{FSourceUnit, FOutputUnit, FSourceOszlop, FOutputOszlop,
                                                       FAutoConvertSource, FAutoConvertOutput, FCalc, FShowDevice})
        w->setEnabled(Enabled);
    FTotalVolume->SetEnabled(Enabled);
}

void TVMTListWTPanel_FrameV3::ShowDeviceFieldsClicked(bool Checked)
{
    // Starts from the current set and changes one member, so the status field and the user values
    // stay as they were.
    TVMTShowValueSettings show = VMTableListView()->ShowValuesSettings();
    if (Checked)
        show.insert(tvmt_ShowValue_DevValues);
    else
        show.remove(tvmt_ShowValue_DevValues);
    VMTableListView()->SetShowValuesSettings(show);
}

// A unit box's choice becomes the unit of the user column: converted with the
// column's auto-convert switch, else only relabelled.
void TVMTListWTPanel_FrameV3::UnitChanged(TVMTValueKind Kind)
{
    const bool input = Kind == vmtv_UserInput;
    TMyPHComboBox *combo = input ? FSourceUnit : FOutputUnit;
    TIntegerParamItem *item = FSettings[input ? 2 : 3]->IntegerParamItem();
    TVMTableItems_V3 *table = VMT_Holders() ? VMT_Holders()->VMTable() : nullptr;
    // Nothing is changed without a table, a chosen line, the edit mode or a valid parameter value;
    // an index below 0 means the combo has no selection.
    if (!table || combo->currentIndex() < 0 || !FEnabledUserDataEditMode || !item || !item->ValueValid())
        return;
    // The parameter holds an integer, while the unit code is handled as one byte; 0 to 255 pass
    // unchanged.
    const auto code = static_cast<uint8_t>(item->Value());
    // If the table's change leads back to VMTEndDownloadProcess, that method returns at once
    // instead of writing the column settings again. The old flag value comes back on every way out
    // of the method.
    QScopedValueRollback<bool> self(FSelfUpdatingProgressing, true);
    if ((input ? FAutoConvertSource : FAutoConvertOutput)->isChecked()) {
        // The table's own unit list comes first, the converter's is the fallback. With neither,
        // the column's present unit text is passed along with the new code.
        TCustomUnitCodeTableComp *units = table->UnitCodeTableComp();
        if (!units && table->ValueConverter())
            units = table->ValueConverter()->UnitCodeTable();
        table->SetValueUnitToAndConvertValuesByUnitCode(Kind, units ? units->GetUnitStrByUnitCode(code)
                                                                    : table->UnitStr(Kind), code);
    } else {
        table->SetUnitCode(Kind, code);
    }
}

// ---------------------------------------------------------------- calculations
TVMTUserDataParams TVMTListWTPanel_FrameV3::UserDataParams() const
{
    // Collects pointers to the live parameter items, not copies: writing through them changes the
    // parameters. Build it afresh for each use, since another holder brings other items, and
    // expect null members when an item or the converter is absent.
    TVMTUserDataParams p;
    p.InputValSet = FSettings[0]->IntegerParamItem();
    p.OutputValSet = FSettings[1]->IntegerParamItem();
    p.InputValueUnit = FSettings[2]->IntegerParamItem();
    p.OutputVolumeValueUnit = FSettings[3]->IntegerParamItem();
    p.MaxDistValue = FSettings[4]->FloatParamItem();
    p.TotalVolumeValue = FSettings[5]->FloatParamItem();
    p.Converter = FValueConverter.data();
    return p;
}

bool TVMTListWTPanel_FrameV3::ConvertUserToDevValues(bool StopAtFirstError)
{
    if (!FParameterHolder || !VMT_Holders())
        return false;
    // Keeps VMTEndDownloadProcess from starting the opposite conversion while this one is writing
    // to the table.
    QScopedValueRollback<bool> running(FBelsoCalcProcessing, true);
    // The leading :: picks the free function; the bare name would find this member instead.
    return ::ConvertUserToDevValues(VMT_Holders()->VMTable(), UserDataParams(), StopAtFirstError);
}

// The opposite direction, under the same flag. VMTEndDownloadProcess stores its result as the
// table's calculated mark, so an override must return true only for a finished conversion.
bool TVMTListWTPanel_FrameV3::ConvertDevToUserValues(bool StopAtFirstError)
{
    if (!FParameterHolder || !VMT_Holders())
        return false;
    QScopedValueRollback<bool> running(FBelsoCalcProcessing, true);
    return ::ConvertDevToUserValues(VMT_Holders()->VMTable(), UserDataParams(), StopAtFirstError);
}

// Stops at the first row that fails. A missing parameter holder or table also returns false and so
// shows the same error message as a failed calculation.
void TVMTListWTPanel_FrameV3::VMTCalc()
{
    if (ConvertUserToDevValues(true))
        DialogService().MessageDlg(tr("The conversion of the table values has been completed successfully."),
                                   mtInformation, {mbOK});
    else
        DialogService().MessageDlg(tr("The table values could not be calculated based on the specified "
                                      "parameters!\r\nPlease check the parameter data you provided!"),
                                   mtError, {mbOK});
}

// After a download: the column settings take the table's state, and the user
// pair is computed once until the table marks it calculated.
void TVMTListWTPanel_FrameV3::VMTEndDownloadProcess()
{
    // Both flags are tested because a conversion and a unit change can each cause this call; going
    // on would overwrite the user's work in progress.
    if (FBelsoCalcProcessing || FSelfUpdatingProgressing)
        return;
    const TVMTUserDataParams p = UserDataParams();
    TVMTableItems_V3 *table = VMT_Holders() ? VMT_Holders()->VMTable() : nullptr;
    // The two relations, the two units and the converter are required; the maximum distance and
    // total volume items are not tested here and may be null.
    if (!table || !FParameterHolder || !p.Converter || !p.InputValSet || !p.OutputValSet || !p.InputValueUnit
        || !p.OutputVolumeValueUnit)
        return;
    {
        // The writes below change parameters the panel is bound to, so the flag covers all four
        // and ends with this block. The conversion that follows sets its own flag.
        QScopedValueRollback<bool> self(FSelfUpdatingProgressing, true);
        p.InputValSet->SetValue(2);
        p.OutputValSet->SetValue(1);
        p.InputValueUnit->SetValue(table->UserInputValueUnitCode());
        p.OutputVolumeValueUnit->SetValue(table->UserOutputValueUnitCode());
    }
    // A failed conversion stores false, so the next finished download tries again; after a success
    // the user pair is left as it is.
    if (!table->UserValuesCalculatedEndOk())
        table->SetUserValuesCalculatedEndOk(ConvertDevToUserValues(true));
}
