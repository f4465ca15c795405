#pragma once

#include "BaseSubCommandEngine.h"
#include "HARTOstGenMBlock.h"
#include "HARTOstGeneric.h"
#include "HR200StatusErrors.h"
#include "SubCommandDataHolders.h"

#include <memory>

class TParameterHolder;
class TSubCommand200Carriage;

// The measured values of the NOU700: the maker block without a relay, its modes
// "Distance" and "Level" and the texts of its error word.
class THART_OstNOU700MeasBlock : public THART_OstGenericMeasBlock
{
    Q_OBJECT
public:
    explicit THART_OstNOU700MeasBlock(QObject *AOwner = nullptr);

    QString GetModeStateInStr() const override;
    QString GetShortModeStateInStr() const override;
    // "Ok" for a word of 0; else the short text, " -> " and the long text, also when
    // the short text is empty (" -> Error: 2").
    QString GetStatusStateInStr() const override;
    // Empty for a word of 0; else the text of the lowest set bit (may be empty).
    QString GetShortStatusStateInStr() const override;

    // The long text of an error word: the first of bits 0, 2, 3, 11, 15 that is set,
    // else "Error: " and the word.
    static QString ErrorLongText(uint16_t aErrorWord);
    static QString ErrorShortText(uint16_t aErrorWord);
};

// The NOU700's command 48 status: the bits and error code of the HR200's holder.
class TAdditionalTransmitterStatusAndErrorNOU700 : public TAdditionalTransmitterStatusAndErrorHR200
{
    Q_OBJECT
public:
    using TAdditionalTransmitterStatusAndErrorHR200::TAdditionalTransmitterStatusAndErrorHR200;
};

// The data holders of the NOU700's user sub-commands (nothing added to the base).
class TNOU700USubCommandEngineDataHoldersStorage : public TBaseSubCommandEngineDataHoldersStorage
{
    Q_OBJECT
public:
    using TBaseSubCommandEngineDataHoldersStorage::TBaseSubCommandEngineDataHoldersStorage;
};

// The NOU700's user sub-command layer: the base layer without factory codes.
class TOstNOU700UserSubCommandEngine : public TBaseSubCommandEngine
{
    Q_OBJECT
public:
    using TBaseSubCommandEngine::TBaseSubCommandEngine;
    void SetDataHolderStorage(TNOU700USubCommandEngineDataHoldersStorage *aStorage)
    {
        TBaseSubCommandEngine::SetDataHolderStorage(aStorage);
    }
    TNOU700USubCommandEngineDataHoldersStorage *GetDataHolderStorage() const
    {
        return qobject_cast<TNOU700USubCommandEngineDataHoldersStorage *>(Storage());
    }
};

// The HART engine of the NOU700 level transmitter (device type 32): commands 128, 2, 3
// and 48 in its measurement batch (48 and 128 only in the calibration operating mode),
// the command 48 holder always in use, and the user sub-commands in command 200, with
// which identification reads the maker serial number. Create it with
// NewObject<THART_OstNOU700>(owner, parameter holder): the holder is the controller's
// and may still be empty.
//
// Replies: the maker-generic processing first; a command 200 reply it leaves goes to the
// sub-command layer (accepted: cerr_OK); every other reply it leaves is cerr_SLAVEERROR.
class THART_OstNOU700 : public THART_OstGeneric
{
    Q_OBJECT
public:
    static constexpr uint16_t DeviceTypeID = 32;

    THART_OstNOU700(QObject *AOwner, TParameterHolder *aParameterHolder);
    ~THART_OstNOU700() override;
    void AfterConstruction() override;

    void PrepareIdentBatch() override;
    void PrepareMeasBatch() override;
    // Command 128, then command 48.
    void AddBatchTo_GetDeviceStatusBatch() override;
    void AddBatchTo_GetInfosAfterParamRDBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstNOU700"); }
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;

    bool DeviceCalUzemModOn() const { return FDeviceCalUzemModOn; }
    void SetDeviceCalUzemMod(bool aValue) { FDeviceCalUzemModOn = aValue; }
    // Sub-command aSubCommand in a command 200; false, nothing to send, without a
    // usable long address or when the layer builds nothing.
    bool UserSubCommandRequest(uint8_t aSubCommand, int32_t aIndex, int32_t aParam);
    // The serial-number steps, appended only while no maker serial number is held.
    void AddBatchTo_ReadOstSerialNumber();

    TParameterHolder *DeviceParametersHolder() const { return FDeviceParametersHolder; }
    TOstNOU700UserSubCommandEngine *UserSubCommandEngine() const { return FUserSubCommandEngine; }
    TNOU700USubCommandEngineDataHoldersStorage *UserSubCommandDataStorage() const { return FUserSubCommandDataStorage; }
    TAdditionalTransmitterStatusAndErrorNOU700 *GetAdditionalDevStatusAndError() const;
    THART_OstNOU700MeasBlock *MeasBlock() const;

protected:
    void AllocMeasBlock() override;
    void AllocAdditionalTransmitterStatusHolder(int32_t aHARTRev) override;

private:
    uint8_t TakeOstSerialNumber();

    bool FDeviceCalUzemModOn = false;
    TParameterHolder *FDeviceParametersHolder = nullptr;                       // the controller's
    TOstNOU700UserSubCommandEngine *FUserSubCommandEngine = nullptr;           // owned (child)
    TNOU700USubCommandEngineDataHoldersStorage *FUserSubCommandDataStorage = nullptr; // owned (child)
    std::unique_ptr<TSubCommand200Carriage> FCarriage;
};
