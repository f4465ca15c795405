#pragma once

#include "BaseBSubCommandEngine.h"

class TBaseSubCommandEngineDataHoldersStorage;

// The sub-command layer of HART command 200: a request is code, length, data and a
// CRC-16; a reply is error word, status word, echoed code, length, data and a CRC-16
// (most significant byte first whatever the byte order). Sub-commands 0 to 58 and 72
// each have a request builder and a reply processor over the holders of the assigned
// storage (a TBaseSubCommandEngineDataHoldersStorage).
//
// Replies: the frame check and the base result rule of TBaseBSubCommandEngine, then
// the processor of the echoed code for a valid reply. A processor refuses (changing
// nothing) a reply with fewer data bytes than it needs; without a storage it still
// accepts and fires OnChanged. Bytes that were not received are never read.
//
// Init (run by NewObject after the constructors) clears the access codes: a family
// sets its codes in its AfterConstruction override, after this class's.
class TBaseSubCommandEngine : public TBaseBSubCommandEngine
{
    Q_OBJECT
public:
    // Bits of the status word.
    static constexpr uint16_t StatusCalibrationMode = 0x0001;
    static constexpr uint16_t StatusLoopCurrentPWMForced = 0x0002;
    static constexpr uint16_t StatusCalibrationCleared = 0x0004;

    explicit TBaseSubCommandEngine(QObject *AOwner = nullptr);

    // The base reset, then both access codes 0 (the clear mask stays).
    void Init() override;
    void BeginFrame(uint8_t Code) override;
    void EndFrame() override;
    subcmd::TSubCommandFrameError CheckInboundFrame() override;
    subcmd::TSubCommError ProcessReceivedData(const uint8_t *Buffer, int Count) override;

    // False, building nothing, without a storage, for a code outside 0..58 and 72, and
    // for sub-command 7 when the points table has no point aIndex.
    bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex) override;
    // 51: frequency select aIndex and delay aParamB; 72: aIndex and the mask aParamB
    // (stored first); other codes: the first form.
    bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB) override;
    // 52, 53 and 56 with aParamB as the value; other codes: the first form.
    bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, float aParamB) override;

    // Reply processors a family may replace: 3 accepts, 4 fills the counters (26
    // bytes: 13 of them, 42: all 21), 58 refuses.
    virtual bool ProcessSubCommand003();
    virtual bool ProcessSubCommand004_ErrorCounters();
    virtual bool ProcessSubCommand058();
    virtual bool IsCalibratedOk() const { return false; }

    // Bits of the last reply's status word.
    bool IsCalibrationModeOn() const { return (FErrStat.Status & StatusCalibrationMode) != 0; }
    bool IsLoopCurrentPWMForcedModeOn() const { return (FErrStat.Status & StatusLoopCurrentPWMForced) != 0; }
    bool IsCalibrationCleared() const { return (FErrStat.Status & StatusCalibrationCleared) != 0; }

    // The storage when it is a full one; null otherwise.
    TBaseSubCommandEngineDataHoldersStorage *Storage() const;

    uint32_t FactoryEnterPassword() const { return FFactoryPSWEnter.DWord; }
    void SetFactoryEnterPassword(uint32_t Value) { FFactoryPSWEnter.DWord = Value; }
    uint32_t FactorySavePassword() const { return FFactoryPSWSave.DWord; }
    void SetFactorySavePassword(uint32_t Value) { FFactoryPSWSave.DWord = Value; }
    uint16_t ClearCalibrationMask() const { return FClearCalibrationMask; }
    void SetClearCalibrationMask(uint16_t Value) { FClearCalibrationMask = Value; }

    // The data of the reply being processed.
    const uint8_t *ReplyData() const { return FInboundFrame.data(); }
    int ReplyDataCount() const { return FInboundIndex; }

protected:
    // The request of one code (BeginFrame, data, EndFrame); false when it cannot be built.
    bool BuildRequest(uint8_t aCode, uint8_t aIndex);
    // Requests that only read a holder value, by code group.
    void PutIdentificationData(uint8_t aCode);
    void PutCalibrationData(uint8_t aCode, uint8_t aIndex);
    void PutFactoryDefaults(uint8_t aCode);
    void PutOtherData(uint8_t aCode, uint8_t aIndex);
    // Runs the processor of the echoed code; false when it has none or it refuses.
    bool DispatchReply(uint8_t aCode);
    // Processor groups; each answers whether it took the code's reply.
    bool ProcessIdentification(uint8_t aCode);
    bool ProcessCalibration(uint8_t aCode);
    bool ProcessFactoryDefaults(uint8_t aCode);
    bool ProcessOther(uint8_t aCode);
    bool ProcessCalibrationUser();
    bool ProcessBuildInfo();
    bool ProcessPointUpdate();
    // Accepts a reply of at least aMinimum bytes: Store runs only with a storage.
    template <class F>
    bool Accept(int aMinimum, F &&Store);
    // Text of Count reply bytes from Offset, one character per byte.
    QString ReplyText(int Offset, int Count, bool Trim) const;

    TSubCommand32Bits FFactoryPSWEnter;
    TSubCommand32Bits FFactoryPSWSave;
    uint16_t FClearCalibrationMask = 0;
    bool FRequestBuilt = false; // the builder of the code ran
};

template <class F>
bool TBaseSubCommandEngine::Accept(int aMinimum, F &&Store)
{
    if (ReplyDataCount() < aMinimum)
        return false;
    if (TBaseSubCommandEngineDataHoldersStorage *s = Storage())
        Store(*s);
    DoChanged();
    return true;
}
