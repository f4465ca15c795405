#pragma once

#include "HARTOstGeneric.h"
#include "OstReplyReader.h"

#include <array>

class THART_OstWxxxxxMeasBlock;

// The reply of command 142 "Read Ostrand ID".
struct THART_RD_OstrandID
{
    THART_ERRSTAT ES;
    std::array<uint16_t, 5> Words{};
    std::array<uint8_t, 2> Bytes{};
    bool operator==(const THART_RD_OstrandID &) const = default;
};

// The reply of command 143 "Read Sensor Test Block".
struct THART_RD_SensorTestBlock
{
    THART_ERRSTAT ES;
    uint8_t SensorUnit = 0;          // HART unit code
    float TCompSensorWOCalib = 0;    // temperature-compensated sensor value without calibration
    float CalSensorWODamp = 0;       // calibrated sensor value without damping
    float SensorValuePV = 0;
    float TempValue = 0;
    uint8_t IndexOFUsedCalTableItem = 0;
    uint8_t TempUnit = 0;            // HART unit code
    float SensorTemp = 0;
    bool operator==(const THART_RD_SensorTestBlock &) const = default;
};

// The reply of the WVQ600's command 240 "Set Force test value".
struct THART_WVQ600_ForceTestValue
{
    THART_ERRSTAT ES;
    uint8_t ForceFlag = 0;
    uint16_t AD_Value = 0;
    uint16_t TempAD_Value = 0;
    float PV = 0;
    uint16_t Tassy100 = 0;
    uint16_t Tprogn100 = 0;
    uint16_t MaxCylceTime = 0;
    uint16_t MinCycleTime = 0;
    bool operator==(const THART_WVQ600_ForceTestValue &) const = default;
};

// The engine shared by the WVxxxx analytical transmitters: the maker engine with its
// own layout of the measured-variable commands 128 and 129 (PV, sensor temperature,
// sensor range value, loop current), command 142 "Read Ostrand ID" and command 143
// "Read Sensor Test Block". The sensor calibration table commands 150-153 and the
// identification write 140 are the maker engine's.
//
// Replies go through the maker's reply table; a reply no parser takes, or one a
// parser refuses as too short, stays cerr_UNKOWNCMD (the WVQ600 answers
// cerr_SLAVEERROR for it). Members set their device type and P00 when they are made
// (NewObject<THART_OstWVR600>(owner) ...).
class THART_OstWxxxxx : public THART_OstGeneric
{
    Q_OBJECT
public:
    explicit THART_OstWxxxxx(QObject *AOwner = nullptr);

    void AfterConstruction() override;
    // The maker engine's reset, then the Ostrand id, the sensor test block and what the
    // hardware code told.
    void Init() override;
    // Command 128, after the one read of the hardware code (P98, command 131) while the
    // device has not answered it: the step sends nothing once it has.
    void PrepareMeasBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstWxxxxx"); }
    QString GetCommandNameStr(uint8_t command_code) const override;

    // The hardware code (P98) holds the relay in its tens digit: 1 or 3 is a relay.
    static bool HwCodeDigitHasRelay(int32_t aTensDigit) { return aTensDigit == 1 || aTensDigit == 3; }
    bool HwCodeTellsRelay() const override { return true; }
    bool HwCodeTensDigitHasRelay(int32_t aTensDigit) const override { return HwCodeDigitHasRelay(aTensDigit); }

    // 142 / 143 without data; false, nothing built, without a usable long address.
    bool RDOstrandID() { return BuildLongRequest(142); }
    bool RDSensorTestBlock() { return BuildLongRequest(143); }
    THART_RD_OstrandID GetOstrandID() const { return FOstrandID; }
    THART_RD_SensorTestBlock GetSensorTestBlock() const { return FSensorTestBlock; }
    THART_OstWxxxxxMeasBlock *GetMeasBlock() const;

    // Data bytes of the replies after response code and device status.
    static constexpr int DevVarVolReplyBytes = 22;  // 128
    static constexpr int DevVarFlowReplyBytes = 23; // 129
    static constexpr int OstrandIDReplyBytes = 16;  // 142
    static constexpr int SensorTestReplyBytes = 27; // 143

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    bool Process_RDDEVVAR_VOL() override;
    bool Process_RDDEVVAR_FLOW() override;
    bool Process_RDOSTRANDID();
    bool Process_RDSENSORTESTBLOCK();
    // The member's device type, set on the identification when it is made (0: none).
    virtual uint16_t DeviceTypeID() const { return 0; }
    // A maker record of aBytes data bytes: aRead(reader, record) fills its fields; the
    // reply's status goes into the record and the engine, the record into aDest, and
    // the change is announced. A shorter reply changes nothing.
    template <class TRecord, class TRead>
    bool StoreMakerRecord(int aBytes, TRecord &aDest, TRead aRead)
    {
        TOstReplyReader r(ReplyData(), ReplyDataCount());
        if (!r.Has(0, aBytes))
            return false;
        TRecord record;
        record.ES = ReplyES(ReplyData());
        aRead(r, record);
        FErrStat = record.ES;
        aDest = record;
        DoOnChange();
        return true;
    }

    THART_RD_OstrandID FOstrandID;
    THART_RD_SensorTestBlock FSensorTestBlock;

private:
    // What 128 and 129 share: ES, PV with its unit and the temperature with its unit,
    // into the block inside its open update; the ES goes to the block by the caller,
    // last.
    void StoreDevVarHead(const uint8_t *d);
};

class THART_OstWVR600 : public THART_OstWxxxxx
{
    Q_OBJECT
public:
    using THART_OstWxxxxx::THART_OstWxxxxx;
    QString GetClassName() const override { return QStringLiteral("HART_OstWVR600"); }
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

protected:
    void AllocMeasBlock() override;
    uint16_t DeviceTypeID() const override { return 7; }
};

// The WVB600 reads the raw sensor signal with command 3 ahead of command 128.
class THART_OstWVB600 : public THART_OstWxxxxx
{
    Q_OBJECT
public:
    using THART_OstWxxxxx::THART_OstWxxxxx;
    void PrepareMeasBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstWVB600"); }
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

protected:
    void AllocMeasBlock() override;
    uint16_t DeviceTypeID() const override { return 8; }
};

// The WVQ600 adds command 240 "Set Force test value", its own form of command 151 and
// the unit "ppt" for code 243. A reply no layer takes, or one refused, is
// cerr_SLAVEERROR.
class THART_OstWVQ600 : public THART_OstWxxxxx
{
    Q_OBJECT
public:
    using THART_OstWxxxxx::THART_OstWxxxxx;
    void Init() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstWVQ600"); }
    QString GetDim(uint8_t Code) const override;
    using THART_OstWxxxxx::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

    // 151: the mode select (0..7 used; 0x80 added for learn), 0 and the target value of
    // the calibration table's item (mode select AND 7), which becomes the last index.
    bool WrSensCalTable(uint8_t aModeSelect, bool aLearn);
    // 240: the force flag and the two raw values.
    bool ForceTestValue(uint8_t aForceFlag, uint16_t aADValue, uint16_t aTempADValue);
    THART_WVQ600_ForceTestValue GetForceTestValue() const { return FForceTestValue; }

    static constexpr uint8_t PptUnitCode = 243;
    static constexpr int ForceTestReplyBytes = 21; // 240

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    uint16_t DeviceTypeID() const override { return 9; }
    bool Process_FORCETESTVALUE();

    THART_WVQ600_ForceTestValue FForceTestValue;
};
