/*
 * Adds the GL900's own behaviour to the echo page table transmitter: a device-defined unit, a
 * second current output (SV), co-processor commands, a hardware diagnostic page and echo import
 * from CSV. AfterConstruction builds the holders and hooks the rest depends on. Requests are sent
 * directly or queued as batch steps; replies come back through the Process methods, which check
 * the length first and then fill the holders inside update brackets. The hardware configuration
 * parameter must be read before the SV parameters, because it decides whether they apply. CSV
 * import needs no device reply and rebuilds echo map 0 from text.
 */
#include "HARTOstGL900.h"

#include "DevIdentDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "Format.h"
#include "GL900DeviceData.h"
#include "GL900HRPManagementDataHolders.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "HWDiagnosticDataHolders.h"
#include "ManufacturerUnitTable.h"
#include "OstReplyReader.h"
#include "PollingParameterHolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>
#include <cmath>
#include <limits>

using namespace hartbatch;

namespace {

constexpr uint8_t GlUnitCodeMetre = 45;
constexpr uint8_t GlPageTableReadCmd = 144;
constexpr int GlHWDiagnosticPageBytes = 65; // offsets 0..64 of the page
constexpr qint64 GlMaxImportFileBytes = 64LL * 1024 * 1024;
constexpr std::array<uint8_t, 5> GlSVParams{108, 110, 111, 112, 180};

#define INFO_TR(text) QT_TRANSLATE_NOOP("THART_OstEchoPageTableTransmitter", text)
// LeadingInfoRows returns a span over this array, so it needs static storage.
const std::array<THART_OstEchoPageTableTransmitter::TEchoInfoRow, 3> GlGL900InfoRows{{
    {35, 1, INFO_TR("Interface Threshold offset")},
    {4000, 3, "Interface Threshold offset normalized value"},
    {4001, 3, "AktGainFor Interface treshold"},
}};
const std::array<THART_OstEchoPageTableTransmitter::TEchoInfoCaption, 7> GlGL900Captions{{
    {5, INFO_TR("Min. distance")},
    {70, INFO_TR("Number of lost since the last start")},
    {71, INFO_TR("Level window number")},
    {72, INFO_TR("Level Amplitude")},
    {73, INFO_TR("Level position in the window")},
    {74, INFO_TR("Number of lost since the last start")},
    {75, INFO_TR("Flange window number")},
}};
#undef INFO_TR

// Closes an update however the parse ends.
template <class T> struct GlTUpdateBracket
{
    T *Holder;
    explicit GlTUpdateBracket(T *aHolder) : Holder(aHolder) { Holder->BeginUpdate(); }
    ~GlTUpdateBracket() { Holder->EndUpdate(); }
    GlTUpdateBracket(const GlTUpdateBracket &) = delete;
    GlTUpdateBracket &operator=(const GlTUpdateBracket &) = delete;
};

bool GlIsFlagsAlias(uint8_t aCode)
{
    switch (aCode) {
    case 0x80:
    case 0x85:
    case 0x8A:
    case 0xF5:
    case 0xF6:
    case 0xFA: return true;
    default: return false;
    }
}

bool GlIsCountersCode(uint8_t aCode)
{
    return aCode == THART_OstGL900::HRPReadCounters || aCode == 0x55 || aCode == 0xAA;
}

} // namespace

// The handler captures this and the unit table is a child of this object, so both are unhooked
// before the base class destructors run. Otherwise a late conversion or lookup could reach parts
// already destroyed.
THART_OstGL900::~THART_OstGL900()
{
    if (FValueUnitConverter)
        FValueUnitConverter->SetOnManufacturerSpecificValueConvert({});
    if (FUnitCodeTable)
        FUnitCodeTable->SetManufacturerSpecificUnitCodeTable(nullptr);
}

void THART_OstGL900::AfterConstruction()
{
    // The inherited part runs first, as the lines below use FUnitCodeTable and FValueUnitConverter
    // without testing them.
    THART_OstEchoPageTableTransmitter::AfterConstruction();
    FHMSUnitCodeTableOneDevice = NewObject<TOstDefHMSUnitCodeTableOneDevice>(this);
    FHMSUnitCodeTableOneDevice->UnitCodeTable()->SetDevTypeID(GL900TypeID);
    // This entry is what gives CustomUnitCode a name; GetDim finds it when the inherited lookup
    // has none.
    FHMSUnitCodeTableOneDevice->UnitCodeTable()->TableItems()->AddNew(CustomUnitCode, QStringLiteral("unit"),
                                                                       QString(), QString());
    FUnitCodeTable->SetManufacturerSpecificUnitCodeTable(FHMSUnitCodeTableOneDevice);
    FValueUnitConverter->SetOnManufacturerSpecificValueConvert(
        [this](QObject *, double aValue, uint16_t aFrom, uint16_t aTo, double &aOut, bool &aDone) {
            aDone = DoManufacturerSpecificValueConvert(aValue, aFrom, aTo, aOut);
        });
    FHWDiagnosticDataHolder = NewObject<THWDiagnosticDataHolder>(this);
    FHWDiagnosticDataHolder->SetDeviceIdentData(FDeviceIdentificationData);
    FHWDiagnosticDataHolder->SetMeasBlock(GetGL900MeasBlock());
    FHRPManagementDataHolder = NewObject<THRPManagementDataHolder_GL900>(this);
}

std::span<const THART_OstEchoPageTableTransmitter::TEchoInfoRow> THART_OstGL900::LeadingInfoRows() const
{
    return GlGL900InfoRows;
}

std::span<const THART_OstEchoPageTableTransmitter::TEchoInfoCaption> THART_OstGL900::BaseInfoCaptions() const
{
    return GlGL900Captions;
}

void THART_OstGL900::SetUpPollingParameters()
{
    SetEnabledReadPollingParametersAtPolling(true);
    PollingParameterHolder()->PollingParameterTable()->Clear();
}

TOstEchoPageTableVariablesExtHolder *THART_OstGL900::CreateVariablesExtHolder()
{
    return NewObject<TOstGL900VariablesExtHolder>(this);
}

void THART_OstGL900::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstGL900MeasBlock>(this);
}

void THART_OstGL900::AllocAdditionalTransmitterStatusHolder(int32_t /*aHARTRev*/)
{
    FAdditionalTransmitterStatus = NewObject<TAdditionalDevStatusAndErrorGL900>(this);
}

THART_OstGL900MeasBlock *THART_OstGL900::GetGL900MeasBlock() const
{
    return dynamic_cast<THART_OstGL900MeasBlock *>(FMeasBlock);
}

TOstGL900VariablesExtHolder *THART_OstGL900::VariablesExtHolder() const
{
    return static_cast<TOstGL900VariablesExtHolder *>(FRecordHolder);
}

TAdditionalDevStatusAndErrorGL900 *THART_OstGL900::AdditionalDevStatusAndError() const
{
    return dynamic_cast<TAdditionalDevStatusAndErrorGL900 *>(FAdditionalTransmitterStatus);
}

QString THART_OstGL900::GetCommandNameStr(uint8_t command_code) const
{
    // Command 144 reads pages of several tables, so the table last asked for decides the name. The
    // total is shown only once the page count is known.
    if (command_code == GlPageTableReadCmd && FLastTableIndex == tTSupM_OT20_HWDiagnosticData)
        return FAllReadableWriteablePageCount > 0
                   ? NumberedName(tr("Read HW Diagnostic data pages (%1/%2)"), FAllReadableWriteablePageCount,
                                  FLastTableRWPageIndex)
                   : NumberedName(tr("Read HW Diagnostic data page (%1)"), FLastTableRWPageIndex);
    return THART_OstEchoPageTableTransmitter::GetCommandNameStr(command_code);
}

QString THART_OstGL900::GetDim(uint8_t Code) const
{
    const QString name = THART_OstEchoPageTableTransmitter::GetDim(Code);
    if (!name.isEmpty() || !FHMSUnitCodeTableOneDevice)
        return name;
    QString own;
    return FHMSUnitCodeTableOneDevice->GetUnitStrByUnitCode(Code, own) ? own : QString();
}

bool THART_OstGL900::DoManufacturerSpecificValueConvert(double aValue, uint16_t aFromUnitCode, uint16_t aToUnitCode,
                                                        double &aConverted) const
{
    // The factor is read on each call, so a changed parameter counts at once. It is the number of
    // custom units per metre: with 2.5, 4 m become 10 units, and 10 units become 4 m again.
    const double factor = FParamTable[ParCustomUnitFactor].Value;
    if (aFromUnitCode == GlUnitCodeMetre && aToUnitCode == CustomUnitCode) {
        aConverted = aValue * factor;
        return true;
    }
    if (aFromUnitCode == CustomUnitCode && aToUnitCode == GlUnitCodeMetre) {
        // Dividing by zero or a non-finite factor gives no usable length, so the conversion is
        // reported as not done.
        if (factor == 0 || !std::isfinite(factor))
            return false;
        aConverted = aValue / factor;
        return true;
    }
    return false;
}

// --- batches ---

void THART_OstGL900::AddBatchTo_RdFactoryIDTablesAtStart()
{
    AddBatchItem({}, {}, [this] { return GoOnIfFwAbove315Control(); });
    THART_OstEchoPageTableTransmitter::AddBatchTo_RdFactoryIDTablesAtStart();
}

void THART_OstGL900::AddBatchTo_MeasRecordReads()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return RdDevVar_Flow(); });
    AddBatchItem([this] { return ReadDeviceVariablesExtCmd141(); });
}

void THART_OstGL900::AddBatchTo_ParamsRDBatch()
{
    // The order matters: UncheckSVParamsControl judges by the hardware configuration value this
    // step fetches, and must clear the marks before the inherited steps deal with the parameters.
    AddBatchItem([this] { return RdHWConfigParamForBatch(); });
    AddBatchItem({}, {}, [this] { return UncheckSVParamsControl(); });
    THART_OstEchoPageTableTransmitter::AddBatchTo_ParamsRDBatch();
}

void THART_OstGL900::AddBatchTo_ParamsWRBatch()
{
    AddBatchItem([this] { return RdHWConfigParamForBatch(); });
    AddBatchItem({}, {}, [this] { return UncheckSVParamsControl(); });
    THART_OstGeneric::AddBatchTo_ParamsWRBatch();
}

uint8_t THART_OstGL900::UncheckSVParamsControl()
{
    // Marks are only cleared here, never set, so a device with the second output keeps whatever
    // was selected. The batch goes on in both cases.
    if (!IsDeviceHasSecondCurrentOutput())
        for (uint8_t param : GlSVParams)
            SetParamChecked(param, false);
    return bcNext;
}

bool THART_OstGL900::IsDeviceHasSecondCurrentOutput() const
{
    // The range is tested before the cast below, because converting a double that does not fit
    // into int32_t is undefined behaviour. NaN and infinity count as no second output.
    const double p98 = std::trunc(FParamTable[ParHWConfig].Value);
    if (!std::isfinite(p98) || p98 < std::numeric_limits<int32_t>::min() ||
        p98 > std::numeric_limits<int32_t>::max())
        return false;
    const QString hex = Format(QStringLiteral("%0.4x"), {int32_t(p98)}, TFormatSettings::Invariant());
    if (hex.size() < 4)
        return false;
    // The second hex digit from the right tells: 4 to 7 means bit 6 is set and bit 7 is clear. A
    // value of 64 gives "0040" and digit 4, so the output exists; 128 gives "0080" and digit 8, so
    // it does not.
    const QChar digit = hex.at(hex.size() - 2);
    return digit >= QLatin1Char('4') && digit <= QLatin1Char('7');
}

// --- second current output ---

double THART_OstGL900::GetFixedCurrentValueSV() const
{
    const THRPCalibrationDataHolder_GL900 *cal = FHRPManagementDataHolder->CalibrationsSettings();
    return cal->SVFixedCurrentModeOff() ? 0.0 : cal->SVFixedCurrentValue();
}

bool THART_OstGL900::PrepareEnterFixCurrentModeSVWithClearBatch(float aFixCurrentValue)
{
    ClearBatchList();
    // The queued steps take no arguments and run after this method returns, so the value is kept
    // in a field.
    FFixedCurrentModeValueSV = aFixCurrentValue;
    AddBatchItem([this] { return CmdForEnterFixCurrentModeSVWithClearForBatch(); });
    // 4 and 20 are exact in float, so the comparison holds for just those values; 4.01 queues the
    // general step alone.
    if (aFixCurrentValue == 4.0f)
        AddBatchItem([this] { return CmdForEnterFixCurrentModeSVWithClearForBatch4mA(); });
    else if (aFixCurrentValue == 20.0f)
        AddBatchItem([this] { return CmdForEnterFixCurrentModeSVWithClearForBatch20mA(); });
    return !IsBatchListEmpty();
}

// --- command 229 ---

bool THART_OstGL900::SendHRPManagementCmd_CMD229(uint8_t aFunctionCode, float aParamA, float /*aParamB*/)
{
    if (!BeginLongRequest(229))
        return false;
    FLastRDWRIndex = aFunctionCode;
    Put8bit(aFunctionCode);
    if (aFunctionCode == HRPFixCurrentSV || aFunctionCode == HRPTrimZeroSV || aFunctionCode == HRPTrimGainSV)
        PutFloat(aParamA);
    return EndRequest(true);
}

// Each minimum is the highest offset the parser reads plus the width of that field, so the parser
// can dereference fields without further tests. For the voltages the last 16-bit word is at 18,
// giving 20; nine counters after the code byte give 1 + 9 * 2 = 19. Change both places together.
int THART_OstGL900::HRPReplyMinimumBytes(uint8_t aFunctionCode)
{
    if (aFunctionCode == HRPReadVoltages)
        return 20;
    if (GlIsCountersCode(aFunctionCode))
        return 19;
    if (aFunctionCode == HRPReadCalibrationPV || aFunctionCode == HRPReadCalibrationSV)
        return 21;
    if (aFunctionCode == HRPReadStatusAndControl || GlIsFlagsAlias(aFunctionCode) || aFunctionCode == HRPFixCurrentSV ||
        aFunctionCode == HRPTrimZeroSV || aFunctionCode == HRPTrimGainSV)
        return 5;
    return 2;
}

void THART_OstGL900::RegisterMakerReplyParsers()
{
    THART_OstEchoPageTableTransmitter::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(229, [this] { return Process_SendHRPManagementCmd_CMD229(); });
}

bool THART_OstGL900::Process_SendHRPManagementCmd_CMD229()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    if (!r.Has(0, 2))
        return false;
    const uint8_t code = *r.U8(0);
    if (!r.Has(0, HRPReplyMinimumBytes(code)))
        return false;
    THRPManagementDataHolder_GL900 *m = FHRPManagementDataHolder;
    if (code == HRPReadVoltages) {
        // Brackets close in reverse order, so the counters and measured values finish their
        // updates before the management holder does.
        GlTUpdateBracket mu(m);
        THRPMeasedValuesDataHolder_GL900 *v = m->MeasedValues();
        GlTUpdateBracket vu(v);
        THRPCountersDataHolder_GL900 *c = m->Counters();
        GlTUpdateBracket cu(c);
        m->SetFWVersionValue(*r.U8(1));
        // The cast through int16_t restores the sign: 0xFFF6 is stored as -10, not 65526.
        v->SetTemperature(double(int16_t(*r.U16(2))));
        v->SetLoopVoltageInmV(*r.U16(4));
        v->SetInternalSupplyVoltageInmV(*r.U16(6));
        v->SetVrefVoltageInmV(*r.U16(8));
        v->SetVrefVoltageREF1V5InmV(*r.U16(10));
        v->SetCurrentOutSenseInmV(*r.U16(12));
        v->SetRelaySenseInmV(*r.U16(14));
        c->SetHARTRxCounter(*r.U16(16));
        c->SetHARTTxCounter(*r.U16(18));
        v->SetValid(true);
        c->SetValid(true);
        m->SetValid(true);
    } else if (GlIsCountersCode(code)) {
        GlTUpdateBracket mu(m);
        THRPCountersDataHolder_GL900 *c = m->Counters();
        GlTUpdateBracket cu(c);
        for (int i = 0; i < THRPCountersDataHolder_GL900::CounterCount; ++i)
            c->SetCounter(i, *r.U16(1 + 2 * i));
        c->SetValid(true);
        m->SetValid(true);
    } else if (code == HRPReadCalibrationPV || code == HRPReadCalibrationSV) {
        GlTUpdateBracket mu(m);
        THRPCalibrationDataHolder_GL900 *cal = m->CalibrationsSettings();
        GlTUpdateBracket calu(cal);
        THRPCurrentCalibrationDataHolder *rec =
            code == HRPReadCalibrationPV ? cal->PVCurrentOutCal() : cal->SVCurrentOutCal();
        {
            GlTUpdateBracket ru(rec);
            rec->SetSetPoint4mA(*r.Float(1));
            rec->SetSetPoint20mA(*r.Float(5));
            rec->SetCurrentByHART(*r.Float(9));
            rec->SetCurrentBySPI(*r.Float(13));
            rec->Setus4mA(*r.U16(17));
            rec->Setus20mA(*r.U16(19));
            rec->SetValid(true);
        }
        m->SetValid(true);
    } else if (code == HRPReadStatusAndControl || GlIsFlagsAlias(code)) {
        GlTUpdateBracket mu(m);
        m->SetStatusAndControlFlagsValues(*r.U16(1), *r.U16(3));
        m->SetValid(true);
    } else if (code == HRPFixCurrentSV || code == HRPTrimZeroSV || code == HRPTrimGainSV) {
        GlTUpdateBracket mu(m);
        THRPCalibrationDataHolder_GL900 *cal = m->CalibrationsSettings();
        GlTUpdateBracket calu(cal);
        const double v = *r.Float(1);
        if (code == HRPFixCurrentSV) {
            cal->SetSVFixedCurrentModeOff(cal->SVFixedCurrentValue() == 0 || v == 0);
            cal->SetSVFixedCurrentValue(v);
        } else if (code == HRPTrimZeroSV) {
            cal->SetSV4mAValue(v);
        } else {
            cal->SetSV20mAValue(v);
        }
        cal->SetValid(true);
        m->SetValid(true);
    }
    // Called after the brackets of the branches have closed, so the holders are complete by then.
    // A code no branch knows stores nothing but still counts as processed.
    DoOnChange();
    return true;
}

// --- command 141 ---

void THART_OstGL900::StoreRecordFields(const TOstReplyReader &r)
{
    TOstGL900VariablesExtHolder *h = VariablesExtHolder();
    // Nothing is tested here, so the caller must have made sure of at least 42 bytes: the last
    // total is a 32-bit word at 38.
    h->SetTOT1Int(*r.U32(26));
    h->SetTOT1Fract(*r.U32(30));
    h->SetTOT2Int(*r.U32(34));
    h->SetTOT2Fract(*r.U32(38));
    // The restart and watchdog fields are an optional tail. When a reply ends before them, the old
    // numbers stay and only the valid mark drops.
    if (r.Has(0, Record141Counters)) {
        h->SetRestartCounter(*r.U16(57));
        h->SetWatchdogCounter(*r.U16(59));
        h->SetLastWatchdogReason(*r.U8(61));
        h->SetRCWCLWRValid(true);
    } else {
        h->SetRCWCLWRValid(false);
    }
}

void THART_OstGL900::AfterRecordStored(const TOstReplyReader &r)
{
    // NaN in the float at offset 12 is how the reply marks SV as having no value; a block of
    // another class is skipped.
    if (THART_OstGL900MeasBlock *block = GetGL900MeasBlock())
        block->SetSVValidStateNonNAN(!*r.FloatIsNaN(12));
}

// --- table 20 ---

bool THART_OstGL900::PrepareReadHWDiagnosticPageBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return ReadHWDiagnosticPageForBatch(); });
    return !IsBatchListEmpty();
}

bool THART_OstGL900::ReadHWDiagnosticPageForBatch()
{
    FPossibleTablePageCount = 1;
    return ReadTableByPageCmd144(HWDiagnosticTable, 0);
}

bool THART_OstGL900::Process_RdExtTablePageCmd144(uint8_t aTableIndex)
{
    if (aTableIndex == HWDiagnosticTable)
        return Process_RdHWDiagnosticPage();
    return THART_OstEchoPageTableTransmitter::Process_RdExtTablePageCmd144(aTableIndex);
}

bool THART_OstGL900::Process_RdHWDiagnosticPage()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // Both tests come before any store, so a refused reply leaves the previous diagnostic data
    // untouched.
    if (!r.Has(0, GlHWDiagnosticPageBytes) || *r.U8(5) != 0)
        return false;
    THWDiagnosticDataHolder *h = FHWDiagnosticDataHolder;
    FErrStat = THART_ERRSTAT::FromSwapped(*r.U32(0));
    {
        GlTUpdateBracket hu(h);
        h->SetErrorBitsValue(*r.U16(0));
        h->SetStatusBitsValue(*r.U16(2));
        // Voltages are consecutive floats from offset 6, at 6, 10, 14 and so on; the temperature
        // at 50 leaves room for eleven. A larger hwvCount would run into it.
        for (int v = 0; v < THWDiagnosticDataHolder::hwvCount; ++v)
            h->SetVoltage(THWDiagnosticDataHolder::TVoltage(v), *r.Float(6 + 4 * v));
        h->SetBoardTemperature(*r.Float(50));
        for (int w = 0; w < THWDiagnosticDataHolder::hwwCount; ++w)
            h->SetWord(THWDiagnosticDataHolder::TWord(w), *r.U16(54 + 2 * w));
        h->SetValid(true);
    }
    // Cleared after the update has closed, so data just read from the device does not count as an
    // edit.
    h->SetModified(false);
    return true;
}

// --- echo import ---

QString THART_OstGL900::CsvFieldOf(const QString &aLine, int k)
{
    // Without a separator, section would return the whole line as field 0, so a bare number would
    // pass as a sample. With "12;340", field 0 is "12", field 1 is "340" and field 2 is empty.
    if (k < 0 || !aLine.contains(QLatin1Char(';')))
        return {};
    return aLine.section(QLatin1Char(';'), k, k);
}

namespace {
// Text a person or a spreadsheet wrote: valid UTF-8 without control characters other
// than tabs and line ends.
bool GlIsPlainText(const QByteArray &aBytes, QString &aText)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    aText = decoder(aBytes);
    if (decoder.hasError())
        return false;
    // This also stops UTF-16 text without a byte order mark: its "1" is the bytes 31 00, valid as
    // UTF-8 but holding a null character.
    for (const QChar c : aText)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    return true;
}
} // namespace

bool THART_OstGL900::LoadEchoFromCsvFile(const QString &aFilenameWithPath, double aCoarseTXRise, double aRatio,
                                         double aOffset, const TFormatSettings &aFs)
{
    if (aFilenameWithPath.isEmpty() || !FEchoInfoStorageHolder)
        return false;
    QFile in(aFilenameWithPath);
    // Text mode turns CR LF into LF, which keeps a CR from landing in the middle of the extended
    // lines.
    if (in.size() > GlMaxImportFileBytes || !in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    QByteArray newFile;
    if (!ImportEchoFromCsvBytes(bytes, aCoarseTXRise, aRatio, aOffset, aFs, newFile))
        return false;
    const QFileInfo source(aFilenameWithPath);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an older copy intact. The result does not affect the return value, since the
    // echo is already loaded.
    QSaveFile save(source.dir().filePath(QStringLiteral("new_") + source.fileName() + QStringLiteral(".csv")));
    if (save.open(QIODevice::WriteOnly)) {
        save.write(newFile);
        save.commit();
    }
    return true;
}

bool THART_OstGL900::ImportEchoFromCsvBytes(const QByteArray &aBytes, double aCoarseTXRise, double aRatio,
                                            double aOffset, const TFormatSettings &aFs, QByteArray &aNewFile)
{
    TEchoInfoStorageHolder *storage = FEchoInfoStorageHolder;
    if (!storage)
        return false;
    QString text;
    // A damaged file must not cost the user the echo map on the screen.
    if (!GlIsPlainText(aBytes, text))
        return false;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool anySampleLine = false;
    bool anyDataLine = false;
    for (qsizetype i = 1; i < lines.size() && !anySampleLine; ++i) {
        double index = 0;
        anyDataLine = anyDataLine || !lines.at(i).trimmed().isEmpty();
        anySampleLine = TryStrToFloat(CsvFieldOf(lines.at(i), 0).trimmed(), index, aFs) && std::isfinite(index) &&
                        std::abs(index) <= 1e9;
    }
    if (anyDataLine && !anySampleLine)
        return false;

    if (TEchoMapInfoParamItems *info = storage->EchoInfoParameters()) {
        info->BeginUpdate();
        const std::pair<int32_t, double> values[] = {{2026, aCoarseTXRise}, {2027, aRatio}, {2029, aOffset}};
        for (const auto &[param, value] : values)
            if (TEchoMapInfoParamItem *item = info->FindItemByParamNumberID(param))
                item->SetValue(value);
        info->EndUpdate();
        // Must run after the three values are stored and before the loop below converts indexes to
        // distances.
        CalcOneSampleDistance();
    }

    QStringList out;
    out << (lines.isEmpty() ? QString() : lines.first()) + QStringLiteral(";CalcDist");
    TEchoMapItems *map = storage->EchoMap(0);
    const uint8_t distUnit = storage->EchoList()->DistUnitCode();
    map->BeginUpdate();
    map->DelAllItems();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        double index = 0;
        double ad = 0;
        // The limit of 1e9 keeps the index inside int32_t, whose maximum is 2147483647, for the
        // cast below.
        if (!TryStrToFloat(CsvFieldOf(line, 0).trimmed(), index, aFs) || !std::isfinite(index) ||
            std::abs(index) > 1e9)
            continue;
        const double dist = SampleIndexToDistance(int32_t(std::trunc(index)), distUnit);
        // For the line "10;512" and a distance of 1.5, with a point as decimal separator, the new
        // file gets "10;512;1.5". Lines without an index appear in neither the file nor the map.
        out << line + QLatin1Char(';') + Format(QStringLiteral("%g"), {dist}, aFs);
        // The map takes the second field as uint16_t, so 511.7 becomes 511, and values outside 0
        // to 65535 add no item, though their line stays in the new file.
        if (TryStrToFloat(CsvFieldOf(line, 1).trimmed(), ad, aFs) && std::isfinite(ad) && ad >= 0 && ad <= 65535)
            map->AddNewItem(uint16_t(std::trunc(ad)), dist, 0.0);
    }
    map->EndUpdate();
    aNewFile = (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    return true;
}
