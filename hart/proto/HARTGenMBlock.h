#pragma once

#include "BaseEventLink.h"
#include "DateTimeUtils.h" // TDateTime
#include "EventLinkList.h"

#include <QObject>
#include <QString>
#include <cstdint>

#include <pugixml.hpp>

// Observer link of a measured-value block (OnBeginUpdate, OnEndUpdate, OnChanged).
// The observer creates it (as its Qt child), assigns the callbacks it wants, registers
// it, and unregisters it before it goes; the block only keeps the pointer. Callbacks
// get the block as sender.
class TMeasBlockEventsLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TMeasBlockEventsLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};

// The measured values of one HART device as commands 1, 2, 3 and 8 report them:
// PV, SV, TV, QV with unit texts, unit codes and classes, loop current, percent of
// range, a valid flag and the time of the last update.
//
// Every setter stores a differing value and notifies (a NaN always differs). Inside
// BeginUpdate/EndUpdate the notifications collect into one changed notification after
// the outermost EndUpdate's end-update handlers. Links are notified before the
// block's own handlers. Create blocks with NewObject<T>() so that a derived block's
// ClearValues runs; the base's fields are valid without it.
class THART_GenericMeasBlock : public QObject
{
    Q_OBJECT
public:
    explicit THART_GenericMeasBlock(QObject *AOwner = nullptr);
    ~THART_GenericMeasBlock() override;

    // Second construction phase: ClearValues.
    virtual void AfterConstruction();

    // Mode and status texts for the windows; empty here, filled by derived blocks.
    virtual QString GetModeStateInStr() const { return QString(); }
    virtual QString GetShortModeStateInStr() const { return QString(); }
    virtual QString GetStatusStateInStr() const { return QString(); }
    virtual QString GetShortStatusStateInStr() const { return QString(); }

    // Every value back to its initial state (not valid, no open update, zero values,
    // empty units); links and events stay. No notification.
    virtual void ClearValues();

    virtual void SetPVUnitCode(uint8_t Value);
    virtual void SetSVUnitCode(uint8_t Value);
    virtual void SetTVUnitCode(uint8_t Value);
    virtual void SetQVUnitCode(uint8_t Value);

    virtual void SetPV(float Value);
    // Sets the block's valid flag to Value (the reply parsers pass "PV is not a NaN").
    virtual void SetPVValidStateNonNAN(bool Value);
    virtual void SetSV(float Value);
    virtual void SetSVValidStateNonNAN(bool Value);

    // Adds PV, SV, TV, QV, Current and Percent elements under aXmlRootItem; false for a
    // null node or when the node cannot take children.
    virtual bool GetMeasValuesInXmlNode(pugi::xml_node aXmlRootItem) const;
    // Reads the six elements back. All six must be present and readable, otherwise the
    // result is false, the block is marked not valid and keeps its values.
    virtual bool LoadMeasValuesFromXmlNode(pugi::xml_node aXmlRootItem);

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdatingProgress() const { return FUpdateCount > 0; }

    // Adds the link once; removes it when present.
    void RegisterLink(TMeasBlockEventsLink *aLink);
    void UnRegisterLink(TMeasBlockEventsLink *aLink);

    void SetTV(float Value);
    void SetQV(float Value);
    void SetCurrent(float Value);
    void SetPercent(float Value);
    void SetPVUnit(const QString &Value);
    void SetSVUnit(const QString &Value);
    void SetTVUnit(const QString &Value);
    void SetQVUnit(const QString &Value);
    // Text first, then code, each notifying on its own change.
    void SetPVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetSVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetTVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetQVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode);
    void SetPVClass(uint8_t Value);
    void SetSVClass(uint8_t Value);
    void SetTVClass(uint8_t Value);
    void SetQVClass(uint8_t Value);
    // Stores the flag without notification.
    void SetValidState(bool Value) { FValid = Value; }
    // How many of PV, SV, TV and QV the last answer to command 3 carried (a device may end
    // it after the PV): a variable beyond them holds no value of the device's. Stored
    // without notification.
    void SetVariablesOfCmd3(int Value) { FVariablesOfCmd3 = Value; }
    int VariablesOfCmd3() const { return FVariablesOfCmd3; }
    // Whether a value was given since the block was cleared or the values were last
    // forgotten as come (also one equal to the initial zero): until then the windows
    // show none.
    bool PVCame() const { return FPVCame; }
    // Likewise the SV: the PV also comes alone (command 1) and brings none.
    bool SVCame() const { return FSVCame; }
    // The values stay, but none counts as come: a window opened now shows only what the
    // device's answers give it from now on. No notification.
    virtual void ForgetWhatCame();
    bool CurrentCame() const { return FCurrentCame; }

    bool Valid() const { return FValid; }
    TDateTime LastUpdateTime() const { return FLastUpdateTime; }
    float PV() const { return FPV; }
    float SV() const { return FSV; }
    float TV() const { return FTV; }
    float QV() const { return FQV; }
    QString PVUnit() const { return FPVUnit; }
    QString SVUnit() const { return FSVUnit; }
    QString TVUnit() const { return FTVUnit; }
    QString QVUnit() const { return FQVUnit; }
    uint8_t PVUnitCode() const { return FPVUnitCode; }
    uint8_t SVUnitCode() const { return FSVUnitCode; }
    uint8_t TVUnitCode() const { return FTVUnitCode; }
    uint8_t QPVUnitCode() const { return FQVUnitCode; }
    float Current() const { return FCurrent; }
    float Percent() const { return FPercent; }
    uint8_t PVClass() const { return FPVClass; }
    uint8_t SVClass() const { return FSVClass; }
    uint8_t TVClass() const { return FTVClass; }
    uint8_t QVClass() const { return FQVClass; }

    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
    // Marks the change; outside an update tells the links, then OnChanged.
    void NotifyChanged();
    void StoreFloat(float &aField, float aValue);
    void StoreByte(uint8_t &aField, uint8_t aValue);
    void StoreText(QString &aField, const QString &aValue);

    int32_t FUpdateCount = 0;
    bool FChanged = false;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TNotifyEvent FOnChanged;
    bool FValid = false;
    TEventLinkList<TMeasBlockEventsLink> FEventLinks;
    TDateTime FLastUpdateTime = 0;
    float FPV = 0;
    QString FPVUnit;
    uint8_t FPVUnitCode = 0;
    float FSV = 0;
    QString FSVUnit;
    uint8_t FSVUnitCode = 0;
    float FTV = 0;
    QString FTVUnit;
    uint8_t FTVUnitCode = 0;
    float FQV = 0;
    QString FQVUnit;
    uint8_t FQVUnitCode = 0;
    float FCurrent = 0;
    float FPercent = 0;
    uint8_t FPVClass = 0;
    uint8_t FSVClass = 0;
    uint8_t FTVClass = 0;
    uint8_t FQVClass = 0;
    int FVariablesOfCmd3 = 4;
    bool FPVCame = false;
    bool FSVCame = false;
    bool FCurrentCame = false;
};
