// Reply side of the frame machinery: taking a reply in, the base result rule,
// ExecuteProcessData and its log line.

#include "BaseBSubCommandEngine.h"

#include "Format.h"
#include "LogModel.h"

#include <algorithm>
#include <cstring>
#include <exception>

using namespace subcmd;

void TBaseBSubCommandEngine::DoChanged()
{
    if (FOnChanged) {
        // Calling a copy lets the handler replace or clear FOnChanged without destroying the
        // callable that is running.
        const TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

void TBaseBSubCommandEngine::AddLog(const QString &aMessage, uint8_t aClassType) const
{
    if (FLogForm)
        FLogForm->Add_Log(QStringLiteral("SUB_CMD"), aMessage, TLogClassType(aClassType));
}

// With either answer BaseResult ends in SCmErr_FRAMEERROR, so a protocol that does not override
// this check accepts no reply.
TSubCommandFrameError TBaseBSubCommandEngine::CheckInboundFrame()
{
    return FInboundIndex == 0 ? scfErr_NoFrame : scfErr_UnknownFrameError;
}

void TBaseBSubCommandEngine::TakeInbound(const uint8_t *Buffer, int Count)
{
    // A HART reply carries at most 253 data bytes; anything longer is cut to what one
    // length byte can count.
    const int n = Buffer ? std::clamp(Count, 0, 255) : 0;
    // Bytes beyond n keep what an earlier reply left there, so readers must stay within
    // FInboundIndex. A null buffer or a negative count gives length 0.
    if (n > 0)
        std::memcpy(FInboundFrame.data(), Buffer, size_t(n));
    FInboundIndex = uint16_t(n);
    if (FLogForm) {
        QString dump;
        TLogModel::Dump_Log(FInboundFrame.data(), n, dump);
        AddLog(QStringLiteral("Sub command received frame: ") + dump, LogClass_AutoByClassName);
    }
}

// Relies on what CheckInboundFrame left behind: the frame error, the echoed code, the error word
// and the length, which by now may count data bytes only.
TSubCommError TBaseBSubCommandEngine::BaseResult() const
{
    const bool sameCode = FCmdReceived == FCmdTransmitted;
    if (FLastFrameError == scfErr_None && sameCode && FErrStat.Error != 0 && FInboundIndex == 0)
        return SCmErr_OK; // acknowledged with an error word and no data: nothing to process
    // SCmErr_UNKOWNCMD here means a usable reply to the code that was sent which nobody has
    // processed yet; a derived engine can turn it into SCmErr_OK. For example, code 9 sent, code 9
    // echoed and error word 0 ends here, while an echoed 10 gives SCmErr_WRONGCMD. A nonzero error
    // word together with data falls through to the frame error.
    if ((FLastFrameError == scfErr_None || FLastFrameError == scfErr_Length) && FErrStat.Error == 0)
        return sameCode ? SCmErr_UNKOWNCMD : SCmErr_WRONGCMD;
    return SCmErr_FRAMEERROR;
}

TSubCommError TBaseBSubCommandEngine::ProcessReceivedData(const uint8_t *Buffer, int Count)
{
    TakeInbound(Buffer, Count);
    FLastCommError = SCmErr_OK;
    // The check has to run between TakeInbound, which supplies its bytes, and BaseResult, which
    // judges its findings.
    FLastFrameError = CheckInboundFrame();
    FLastCommError = BaseResult();
    return FLastCommError;
}

bool TBaseBSubCommandEngine::ExecuteProcessData(const uint8_t *aBuffer, int aCount)
{
    // A reply never raises past here: a processor that fails on it refuses it.
    try {
        // OnChanged handlers that a processor fires also run inside this try, so a std::exception
        // from one of them refuses the reply too.
        FLastCommError = ProcessReceivedData(aBuffer, aCount);
    } catch (const std::exception &e) {
        qWarning("Sub-command reply %u not processed: %s", unsigned(FCmdReceived), e.what());
        FLastCommError = SCmErr_UNKOWNCMD;
    }
    if (FLogForm) {
        // A refused reply is logged as an error. An accepted one that still has a frame error,
        // such as scfErr_Length, is logged as a warning.
        const uint8_t level = FLastCommError != SCmErr_OK     ? LogClass_FERR
                              : FLastFrameError != scfErr_None ? LogClass_Warning
                                                               : LogClass_AutoByClassName;
        AddLog(ProcessingLogText(), level);
    }
    return FLastCommError == SCmErr_OK;
}

QString TBaseBSubCommandEngine::CommErrorText(TSubCommError aError)
{
    switch (aError) {
    case SCmErr_OK: return QStringLiteral("Ok - None");
    case SCmErr_WRONGCMD: return QStringLiteral("Wrong CMD");
    case SCmErr_UNKOWNCMD: return QStringLiteral("Unknown CMD");
    case SCmErr_FRAMEERROR: return QStringLiteral("Frame error");
    case SCmErr_SLAVEERROR: return QStringLiteral("Slave engine error");
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return QString();
}

// Not static because the CRC text reads FLastCalcCRC and FLastReceivedCRC; those figures belong to
// the last reply whose CRC was compared, whatever aError is passed.
QString TBaseBSubCommandEngine::FrameErrorText(TSubCommandFrameError aError) const
{
    switch (aError) {
    case scfErr_None: return QStringLiteral("None");
    case scfErr_NoFrame: return QStringLiteral("No frame");
    case scfErr_CRC:
        return QStringLiteral("CRC Error") + Format(QStringLiteral(" (Calculated: %0.4x; Received: %0.4x)"),
                                                   {int32_t(FLastCalcCRC), int32_t(FLastReceivedCRC)}, TFormatSettings::Invariant());
    case scfErr_Length: return QStringLiteral("Length Error");
    case scfErr_LengthTooShort:
        return QStringLiteral("Length Error too short (received byte lower than cmd header data length)");
    case scfErr_InvalidFrame: return QStringLiteral("Invalid frame");
    case scfErr_UnknownFrameError: return QStringLiteral("Unknown Error");
    }
    return QString();
}

// Reads the result fields, so it gives the right line only after ExecuteProcessData has settled
// FLastCommError.
QString TBaseBSubCommandEngine::ProcessingLogText() const
{
    return QStringLiteral("Processing Sub command... -> CommError: ") + CommErrorText(FLastCommError) +
           QStringLiteral("; FrameError: ") + FrameErrorText(FLastFrameError) + QStringLiteral("; ") +
           Format(QStringLiteral("SendCmd: %d; ReceivedCmd: %d; Response error codes: %d, %d"),
                  {int32_t(FCmdTransmitted), int32_t(FCmdReceived), int32_t(FErrStat.Error),
                   int32_t(FErrStat.Status)}, TFormatSettings::Invariant());
}
