#pragma once

#include "HARTOstGenericPrgWForm.h"

#include <map>
#include <vector>


class QShortcut;
class TBaseParamItem;
class THARTUnitCodeTableComp;
class TOstDefHMSUnitCodeTableOneDevice;
class TOstHARTValueConverter;
class TParameterHolderEventLinks;
class TParameterHolderV3;
class TParameterItemsPHV3EventLink;
class TRealParamItem;

// The programming window of the echo transmitters whose pages bind to a V3 parameter
// model (T400, GL900, Kx700Pro, KMQ700): the model with the maker's unit table and
// value converter, kept in step with the device's flat parameters both ways; the
// version texts and the relay presence from the read parameters; the user type by
// level; the maker's unit conversions of the older volume table; and the fast page
// and table conversion keys. The family adds its pages and says, by its hooks, where
// it differs. Made by THARTGenericPrgWForm::Create.
class THARTOstEchoV3PrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    ~THARTOstEchoV3PrgWForm() override;

    TParameterHolderV3 *ParameterHolderV3() const { return FHolderV3; }
    THARTUnitCodeTableComp *UnitCodeTable() const { return FUnitCodeTable; }
    TOstDefHMSUnitCodeTableOneDevice *MakerUnitTable() const { return FMakerUnits; }
    TOstHARTValueConverter *ValueConverter() const { return FValueConverter; }

    bool EnabledAutoValueConvertByUnitCodeVMT() const { return FEnabledAutoValueConvertByUnitCodeVMT; }
    void SetEnabledAutoValueConvertByUnitCodeVMT(bool aValue) { FEnabledAutoValueConvertByUnitCodeVMT = aValue; }

    // --- the bridge between the V3 model and the flat parameters
    // A V3 item changed: parameters below 256 go to the flat value (marked for upload
    // when it changed), P0 digit C sets the calculation system, the hardware code the
    // relay presence; the optional unit name (510) renames unit 249.
    void ParameterHolderV3ParametersItemChanged(TBaseParamItem *aItem);
    // A flat item changed: copied into the V3 record in the advanced view only, and into
    // the records that repeat it in both views.
    void FlatParameterItemChanged(TParameterItem *aItem);
    // The parameter a record shows again on another page (RepeatParameter); -1 for a
    // record of its own.
    int32_t RepeatedParameter(int32_t aRecord) const;
    // Whether such a record shows the parameter's value too, not only its state.
    bool RepeatsValue(int32_t aRecord) const;
    // The firmware version in hundredths from the main software version (the V3
    // definition binds it to item 396 with selector 2).
    bool ParameterHolderV3Parameters130MySpecValueConvertFunction(TBaseParamItem *aItem, TBaseParamItem *aDepItem,
                                                                  int aWhichValue);
    virtual void NHValueConverterManufacturerSpecificValueConvert(double aOldValue, uint16_t aOldCode,
                                                                  uint16_t aNewCode, double &aNewValue,
                                                                  bool &aConverted);

    // Ctrl+Alt+Shift+F: on a device with the fast page mode, toggles the user's choice
    // and shows the engine's state text.
    void ToggleUserFastPageMode();
    // Ctrl+Alt+Shift+V: toggles the table conversion by unit code and says so.
    void ToggleAutoValueConvertVMT();
    static QString AutoValueConvertVMTText(bool aEnabled);

    // The unit texts that follow P4 (volume table input, simulation values, marked
    // labels) and P10 (volume table output).
    virtual void RefreshUnitDependentTexts();

protected:
    friend class THARTGenericPrgWForm;
    THARTOstEchoV3PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    // --- what a family says
    // The name of the family's V3 definition.
    virtual QString V3DefinitionName() const = 0;
    // The maker's unit table: its caption, device type and whether it has the optional
    // unit name (249).
    struct TMakerUnits
    {
        QString Caption;
        uint16_t TypeID;
        bool OptionalName;
    };
    virtual TMakerUnits MakerUnits() const { return {QStringLiteral("GL900 specific units"), 38716, true}; }
    // Whether the model checks the firmware version (item 396 in hundredths).
    virtual bool ChecksFirmwareVersion() const { return true; }
    // Whether a read parameter of attribute 17 is read as a hexadecimal code.
    virtual bool ReadsHexCodes() const { return true; }
    // Whether the relay presence falls back to the model's hardware code digit when
    // no flat item tells it.
    virtual bool RelayFromModelWithoutFlatItem() const { return true; }
    // The software version text with the co-processor's version (P95).
    virtual QString CoProcVersionText(const QString &aCurrent, double aP95) const;
    // Whether the per-item reactions pause while a settings file loads.
    virtual bool SkipV3ReactionsDuringLoadSection() const { return false; }
    // Whether the hardware code's second digit says the device has a relay.
    virtual bool RelayShownForHwDigit(int32_t aDigit) const;
    // The relay box of the family's outputs page.
    virtual void SetRelayBoxVisible(bool) {}
    virtual bool RelayBoxVisible() const { return false; }
    // A simulation parameter (84..88) as read; false when not of the group.
    virtual bool ShowSimulationParameter(int, double) { return false; }
    // The main software version was read (the echo page may use maps again).
    virtual void MainFirmwareRead() {}
    // The length unit of the simulation values.
    virtual void SimulationUnitChanged(const QString &) {}

    // --- the base window's hooks
    void ApplyUserSecurityLevel(uint8_t Value) override;
    void SetVMTInputUnit(const QString &aText, uint8_t aCode) override;
    void SetVMTOutputUnit(const QString &aText, uint8_t aCode) override;
    void LoadDevSettingsFromFile() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;
    void HwCodeParameterChanged(TParameterItem *aItem) override;
    void UpdateParameterItem(int aIndex) override;
    void UpdateParameterItemsATError(int aIndex, const QString &aError) override;
    // A parameter an item of the model takes its unit from (the length and volume units).
    bool UnitsFollow(int aParameter) const override;
    // The record of a parameter the device does not hold shows so: "-", greyed.
    void UpdateParameterItemNotHeld(int aIndex, const QString &aText) override;
    // The record shows the value the device kept.
    void WriteRefused(int aIndex, const QString &aFault) override;
    void WMParametersSynchronized(TParametersSyncKind aKind, TParametersSyncMarks aMarks) override;
    // The pages show as not read what the cut read left out and this window has not read
    // before: an earlier value of the window's own read is still the device's.
    void ParametersMarkedNotRead() override;

    bool ReactionsPaused() const { return SkipV3ReactionsDuringLoadSection() && IsLoadFileUpdating(); }

    // Record aRecord shows flat parameter aParameter again on another page (the flow page's
    // P41 and P42, the table page's total volume): whether it was read and whether the device
    // holds it follow the parameter, and with aWithValue its value and unit too. The record
    // is no parameter of the device's: nothing of it goes to the device.
    void RepeatParameter(int32_t aRecord, int32_t aParameter, bool aWithValue = true);

private:
    void ConvertOldVMTUnit(bool aInput, const QString &aText, uint8_t aCode);
    // The flat item's unit (where it has one), value, value text, attribute and status
    // into its V3 record.
    void CopyFlatToRecord(TParameterItem *aItem, TRealParamItem *aRecord);
    // A parameter the device did not report (the read left its attribute 0) has no value
    // of the device's: its record takes the flat parameter's, so that the window shows
    // one value of it, on the pages and in the parameter list alike.
    void TakeUnreportedFromFlat();
    void OptionalUnitNameChanged(TBaseParamItem *aItem);
    // The optional unit name (510) the flat parameters hold, and whether it was read, into
    // the model: the model's own is its definition's empty default.
    void TakeUnitNameFromFlat();
    // The model's items marked not read now.
    std::vector<TBaseParamItem *> NotReadItems() const;
    // The model's rules may move a value while the window copies another in (P1 chosen
    // moves P30 into its list's range), which ends the moved item's not-read mark though
    // the device gave it nothing: every item of aNotRead but the copied parameter's is
    // marked not read again.
    void KeepNotRead(const std::vector<TBaseParamItem *> &aNotRead, int32_t aCopied);
    // The flat parameter's state (and value) into the records that repeat it.
    void CopyIntoRepeats(const TParameterItem &aItem);

    struct TRepeat
    {
        int32_t Record;
        int32_t Parameter;
        bool WithValue;
    };
    std::vector<TRepeat> FRepeats;

    TParameterHolderV3 *FHolderV3 = nullptr;                   // child
    THARTUnitCodeTableComp *FUnitCodeTable = nullptr;          // child
    TOstDefHMSUnitCodeTableOneDevice *FMakerUnits = nullptr;   // child
    TOstHARTValueConverter *FValueConverter = nullptr;         // child
    TParameterItemsPHV3EventLink *FV3Link = nullptr;           // child
    TParameterHolderEventLinks *FOldParameterHolderEventLinks = nullptr; // child
    bool FEnabledAutoValueConvertByUnitCodeVMT = false;
    // Set while the model's values are marked as the device's after a read or a write.
    bool FMarkingValuesSaved = false;
    // Set while a settings file loads: the flat parameters are the source of the model's
    // values then, and nothing the load sets off in the model goes back to them.
    bool FLoadingFileIntoModel = false;
    // Set while the window copies a read value or a flat parameter into the model: what
    // the model's own rules set off then (a list chosen again, a value moved into a
    // list's range) is no edit of the user's and goes nowhere.
    bool FCopyingIntoModel = false;
    // Each record's value and not-read mark as the window last saw them: a record's
    // signal that changes neither (a new level, a list chosen again) is no edit, also
    // when the record still holds the model's default while the flat parameter holds
    // another value.
    struct TSeenRecord
    {
        double Value = 0;
        bool NotRead = false;
    };
    std::map<int32_t, TSeenRecord> FSeenRecords;
    QString FSeenUnitName; // the optional unit name (510) as the window last saw it
    // Whether the record's signal is an edit, and the record seen as it is now.
    bool RecordEdited(int32_t aNumber, const TRealParamItem &aRecord);
    // Every record seen as it is now: after the window's own copies, whose signals come
    // together at the end of an update.
    void SeeAllRecords();
};
