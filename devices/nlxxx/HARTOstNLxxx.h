#pragma once

#include "HARTOstGeneric.h"

class THART_OstNLxxxMeasBlock;

// The PWM calibration record of command 154, as the device sends it.
struct THART_PWMBlock
{
    uint32_t upperpos = 0;
    uint16_t upperpwm = 0;
    uint32_t lowerpos = 0;
    uint16_t lowerpwm = 0;
    uint8_t stop = 0;
    bool operator==(const THART_PWMBlock &) const = default;
};

// The engine of the NL700 and NL800 level transmitters: the maker engine plus the PWM
// calibration table (154), the current test value (181), the HART signal test mode
// (182), the gain test value (183) and the program header (184), which no window sends;
// a measurement batch of command 128 only; and its own reading of 128 and 129 (the
// second value and the sensor-range percent). Every reply no layer takes, or a layer
// refuses, ends as cerr_SLAVEERROR, never cerr_UNKOWNCMD. Create with
// NewObject<THART_OstNL700>(owner) (or NL800).
class THART_OstNLxxx : public THART_OstGeneric
{
    Q_OBJECT
public:
    explicit THART_OstNLxxx(QObject *AOwner = nullptr);
    void AfterConstruction() override;

    // The maker engine's reset, then the PWM record zeroed.
    void Init() override;
    // One command 128.
    void PrepareMeasBatch() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstNLxxx"); }
    using THART_OstGeneric::Process;
    TComError Process(const uint8_t *Buffer, int Count) override;
    QString GetCommandNameStr(uint8_t command_code) const override;

    THART_OstNLxxxMeasBlock *GetMeasBlock() const;
    const THART_PWMBlock &PWMBlock() const { return FPWMBlock; }
    void SetPWMBlock(const THART_PWMBlock &Value) { FPWMBlock = Value; }

    // Builders; false, nothing built, without a usable long address.
    bool RdPWMTable() { return WrPWMTable(0); }
    bool WrPWMTable(uint8_t cmdbyte);
    bool WrCurrentTestValue(float test_value);
    bool WriteHARTSignalTestMode(uint8_t test_mode);
    bool WriteGainTestValue(uint8_t gain_value);
    bool ReadProgramHeader();

    static constexpr int PWMReplyBytes = 17;
    static constexpr int CurrentTestReplyBytes = 8;
    static constexpr int SignalTestReplyBytes = 4;
    static constexpr int GainTestReplyBytes = 1;
    static constexpr int ProgramHeaderReplyBytes = 64;

protected:
    void AllocMeasBlock() override;
    void RegisterMakerReplyParsers() override;
    bool Process_RDDEVVAR_VOL() override;
    bool Process_RDDEVVAR_FLOW() override;
    // The member's device type (0: none) and linearisation table size (0: the maker's).
    virtual uint16_t DeviceTypeID() const { return 0; }
    virtual int32_t VMTTableSize() const { return 0; }

private:
    // 128 and 129 share everything up to the second value; 128 also carries the range
    // and the loop current.
    bool StoreDevVarReply(int aMinimum, bool aRangeAndCurrent);
    bool Process_PWMTABLE();
    bool Process_ESOnly(int aMinimum);

    THART_PWMBlock FPWMBlock;
};

class THART_OstNL700 : public THART_OstNLxxx
{
    Q_OBJECT
public:
    using THART_OstNLxxx::THART_OstNLxxx;
    QString GetClassName() const override { return QStringLiteral("HART_OstNL700"); }
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

protected:
    void AllocMeasBlock() override;
    uint16_t DeviceTypeID() const override { return 11; }
    int32_t VMTTableSize() const override { return 99; }
};

class THART_OstNL800 : public THART_OstNLxxx
{
    Q_OBJECT
public:
    using THART_OstNLxxx::THART_OstNLxxx;
    QString GetClassName() const override { return QStringLiteral("HART_OstNL800"); }
    bool DeviceIsSupportedWriteDevIDCmd140() const override { return true; }

protected:
    void AllocMeasBlock() override;
    uint16_t DeviceTypeID() const override { return 6; }
};
