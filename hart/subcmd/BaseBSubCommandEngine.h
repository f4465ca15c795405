#pragma once

#include "MyComponent.h"
#include "SubCommandEngineTypes.h"

#include <QPointer>
#include <QString>
#include <cstdint>

class TBaseBSubCommandEngineDataHoldersStorage;
class TLogModel;

// The frame machinery of a byte-framed sub-command protocol carried in a HART command:
// request and reply buffers, byte order, CRC-16, value writers and readers, the reply
// check and processing, and the log lines. A protocol derives from it and gives the
// framing (BeginFrame, EndFrame, CheckInboundFrame, ProcessReceivedData) and the
// request builders (SubCommandExecute).
//
// Create it with NewObject<T>(owner): the CRC settings and the byte order are set by
// the constructor, Init runs in AfterConstruction (a subclass may change the three there).
//
// The engine owns neither the storage nor the log: both are watched and forgotten when
// they go. GUI thread only; one exchange at a time.
class TBaseBSubCommandEngine : public TMyComponent
{
    Q_OBJECT
public:
    explicit TBaseBSubCommandEngine(QObject *AOwner = nullptr);
    ~TBaseBSubCommandEngine() override;

    void AfterConstruction() override;

    // One CRC step over a byte (reflected, no final inversion in the base).
    virtual uint16_t CRC16Step(uint8_t Value, uint16_t CRC, uint16_t Polynomial) const;
    // CRC16Step over Count bytes from Start, from FCRC16_InitValue; Count 0 gives it.
    uint16_t CalcCRC16(const uint8_t *Buffer, int Start, int Count) const;
    // Appends the CRC of the whole request in the order FLowByteFirst gives.
    virtual void AddCRC16();
    // Both buffers and lengths cleared, the last index -1, error and status 0.
    virtual void Init();
    virtual void BeginFrame(uint8_t Code);
    virtual void EndFrame();
    // The base knows no framing: scfErr_NoFrame without bytes, else scfErr_UnknownFrameError.
    virtual subcmd::TSubCommandFrameError CheckInboundFrame();
    virtual subcmd::TSubCommError ProcessReceivedData(const uint8_t *Buffer, int Count);
    // Build the request of a sub-command; true when it is ready in OutgoingFrame.
    virtual bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex) = 0;
    virtual bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB) = 0;
    virtual bool SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, float aParamB) = 0;

    // Processes a reply (the data after the HART response code and status byte) and
    // logs the result; true exactly when it was accepted. Nothing is raised from here.
    bool ExecuteProcessData(const uint8_t *aBuffer, int aCount);

    // --- writers: append and answer the new length; data that would leave no room for
    // the CRC is refused (nothing written) and the request cannot be finished ---
    uint16_t PutByte(uint8_t Value);
    uint16_t PutWord(uint16_t Value);
    uint16_t Put3Bytes(uint32_t Value);
    uint16_t PutLongWord(uint32_t Value);
    uint16_t PutFloat(float Value);
    // The length as one byte; nothing appended for Count 0.
    uint8_t PutNBytes(const uint8_t *Buffer, uint8_t Count);
    // Each character as one byte (its low 8 bits), padded with blanks or cut to Length.
    uint16_t PutText(const QString &Text, int Length);
    // Packed ASCII of the text padded with blanks or cut to Length characters.
    uint16_t PutPackedText(const QString &Text, int Length);

    // --- readers of values as they lie in a frame, in the engine's byte order ---
    uint16_t SwapWord(const uint8_t *p) const;
    uint32_t SwapLongWord(const uint8_t *p) const;
    uint32_t SwapLong24(const uint8_t *p) const;
    // A NaN, or any fault converting, gives 0.0 in the swapped order.
    float SwapFloat(const uint8_t *p) const;
    TSubCommandErrStatus SwapErrStat(const uint8_t *p) const;

    static QString PadStrWithSpaces(const QString &Text, int Length);
    static QString TrimTrailingSpaces(const QString &Text);

    // False while no finished request exists; else copies it (aBuffer holds 257 bytes).
    bool GetOutgoingFrame(uint8_t *aBuffer, uint8_t &aCount) const;
    const TSubCommandFrameBufferType &OutgoingFrame() const { return FOutgoingFrame; }
    uint8_t OutgoingFrameActualSize() const { return uint8_t(FOutgoingIndex); }
    bool OutgoingFrameAssembledComplete() const { return FFrameAssmebledComplete; }
    // The reply's data after a successful check (InboundCount bytes).
    const TSubCommandFrameBufferType &InboundFrame() const { return FInboundFrame; }
    uint16_t InboundCount() const { return FInboundIndex; }

    TSubCommandErrStatus ErrorAndStatus() const { return FErrStat; }
    int32_t LastRWIndex() const { return FLastRDRWIndex; }
    uint8_t TransmittedCmd() const { return FCmdTransmitted; }
    uint8_t ReceivedCmd() const { return FCmdReceived; }
    subcmd::TSubCommandFrameError LastFrameError() const { return FLastFrameError; }
    subcmd::TSubCommError LastCommError() const { return FLastCommError; }
    uint16_t LastReceivedCRC() const { return FLastReceivedCRC; }
    uint16_t LastCalcCRC() const { return FLastCalcCRC; }
    bool LowByteFirst() const { return FLowByteFirst; }
    void SetLowByteFirst(bool Value) { FLowByteFirst = Value; }

    TBaseBSubCommandEngineDataHoldersStorage *DataHolderStorage() const;
    void SetDataHolderStorage(TBaseBSubCommandEngineDataHoldersStorage *Value);
    TLogModel *LogForm() const;
    void SetLogForm(TLogModel *Value);

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TSubCommandEngineFrameAssembledCompletEvent &OnOutgoingFrameAssembledComplete() const
    {
        return FOnOutFrameAssembled;
    }
    void SetOnOutgoingFrameAssembledComplete(TSubCommandEngineFrameAssembledCompletEvent Value)
    {
        FOnOutFrameAssembled = std::move(Value);
    }

    // The text of a processing result and of a check result (the CRC one with both CRCs).
    static QString CommErrorText(subcmd::TSubCommError aError);
    QString FrameErrorText(subcmd::TSubCommandFrameError aError) const;

    // --- fields (declaration order of the design) ---
    bool FLowByteFirst = true;
    TSubCommandFrameBufferType FOutgoingFrame{};
    TSubCommandFrameBufferType FInboundFrame{};
    uint16_t FOutgoingIndex = 0;
    uint16_t FInboundIndex = 0;
    uint8_t FCmdReceived = 0;
    uint8_t FCmdTransmitted = 0;
    uint8_t FByteCountReceived = 0;
    uint16_t FCRC16_Polinom = 0xA001;
    uint16_t FCRC16_InitValue = 0xFFFF;

protected:
    // Fires OnChanged with the engine as sender.
    void DoChanged();
    // A line of class "SUB_CMD" when a log is set.
    void AddLog(const QString &aMessage, uint8_t aClassType) const;
    // The base part of BeginFrame and EndFrame.
    void ResetOutgoing();
    void FinishOutgoing();
    // Whether Count more bytes fit before the CRC; marks the request as overflowing when not.
    bool Reserve(int Count);
    // Writes Count bytes of Value in the engine's byte order.
    uint16_t PutOrdered(uint32_t Value, int Count);
    // Copies the received bytes in (at most 255) and logs them.
    void TakeInbound(const uint8_t *Buffer, int Count);
    // The base result rule after the check.
    subcmd::TSubCommError BaseResult() const;

    TNotifyEvent FOnChanged;
    TSubCommandEngineFrameAssembledCompletEvent FOnOutFrameAssembled;
    bool FFrameAssmebledComplete = false;
    bool FOutgoingOverflow = false; // a writer refused data of the open request
    subcmd::TSubCommandFrameError FLastFrameError = subcmd::scfErr_None;
    subcmd::TSubCommError FLastCommError = subcmd::SCmErr_OK;
    int32_t FLastRDRWIndex = -1;
    uint16_t FLastReceivedCRC = 0;
    uint16_t FLastCalcCRC = 0;
    TSubCommandErrStatus FErrStat;
    QPointer<TBaseBSubCommandEngineDataHoldersStorage> FDataHolderStorage; // not owned
    QPointer<TLogModel> FLogForm;                                          // not owned

private:
    QString ProcessingLogText() const;
};
