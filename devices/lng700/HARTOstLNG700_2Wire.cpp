/*
 * Talks to the 2-wire LNG700 through commands 141 (measured values), 142 (read a page of sensor
 * offsets) and 143 (write a page), and keeps the offset table used for calibration. A request
 * notes its page, and the reply is accepted only for that page. Page replies size and fill the
 * table; in calibration mode each 141 reply also refreshes the measured values in it and can
 * recompute learned offsets. Offsets are shown in the table's own unit but travel as whole tenths
 * of a degree Celsius. The write-mode flag keeps a reply or refresh from overwriting what the user
 * entered.
 */
#include "HARTOstLNG700_2Wire.h"

#include "HARTEncoding.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "LNG700Cmd141.h"
#include "LNG700MeasBlock.h"
#include "OstReplyReader.h"
#include "SensorOffsetCalTable.h"
#include "WithinUpdate.h"

#include <array>
#include <cmath>

namespace {

// The page index at byte 37 is the last one read, hence 38 bytes. Before it come the error, status
// and warning words (0 to 5), the sensor count (6) and the two-byte offsets from byte 7.
constexpr int PageReplyMinData = 38;

// The 2-wire rule: a sensor is in error with bit 0 or 11, or a value outside the range
// of its unit (a NaN counts as outside).
bool SensorInError(uint16_t aError, uint8_t aUnit, double aValue)
{
    if (aError & (lng700::ErrNoInputSignal | lng700::ErrSensorShortCircuit))
        return true;
    // The test is written as a negated "inside" because NaN fails both comparisons; the form
    // "below low or above high" would let NaN pass. The limits themselves are inside: 125.0 °C is
    // good, 125.1 °C is an error.
    auto outside = [aValue](double aLow, double aHigh) { return !(aValue >= aLow && aValue <= aHigh); };
    if (aUnit == THART_OstLNG700_2Wire::UnitCelsius)
        return outside(-55.0, 125.0);
    if (aUnit == THART_OstLNG700_2Wire::UnitFahrenheit)
        return outside(-55.0, 257.0);
    // In other units the value is not judged, and the two error bits alone decide.
    return false;
}

int RoundedCode(double aCode)
{
    // The bound keeps the rounded value within int; NaN, infinity and larger codes become 0 and so
    // print as zeros.
    if (!std::isfinite(aCode) || std::fabs(aCode) > 1e9)
        return 0;
    return int(std::lround(aCode));
}

} // namespace

THART_OstLNG700_2Wire::THART_OstLNG700_2Wire(QObject *AOwner) : THART_OstGeneric(AOwner)
{
    FSensorsOffsetTable_SCT = NewObject<TSensorOffsetCalTableHolder>(this);
    FSensorsOffsetTable_SCT->SetParameterHolderUsedOn(false);
    TSensorOffsetCalTableItems *table = OffsetTable();
    table->SetAutoUnitDimByUnitCode(false);
    table->SetAutoRemoveEmptyItemsBeforeCheck(false);
    // The handler captures this, so it must not outlive the engine; the destructor takes it off
    // before deleting the holder.
    table->SetOnCheckTableBeforeSelfCheck([this](QObject *Sender, bool &IsOk, TTableCheckError &State,
                                                 int32_t &Code, TBaseTableItem *&First) {
        SensorOffsetTableCheck(Sender, IsOk, State, Code, First);
    });
    FUnitCodeTable = new THARTUnitCodeTableComp(this);
    FValueUnitConverter = new TOstHARTValueConverter(this);
    FValueUnitConverter->SetUnitCodeTable(FUnitCodeTable);
}

THART_OstLNG700_2Wire::~THART_OstLNG700_2Wire()
{
    if (TSensorOffsetCalTableItems *table = OffsetTable())
        table->SetOnCheckTableBeforeSelfCheck(nullptr);
    delete FSensorsOffsetTable_SCT;
    // The converter was given the unit code table in the constructor, so it is deleted before that
    // table.
    delete FValueUnitConverter;
    delete FUnitCodeTable;
}

void THART_OstLNG700_2Wire::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstLNG700MeasBlock>(this);
}

THART_OstLNG700MeasBlock *THART_OstLNG700_2Wire::LNGMeasBlock() const
{
    // The cast is unchecked and relies on AllocMeasBlock having made the block with this type.
    return static_cast<THART_OstLNG700MeasBlock *>(FMeasBlock);
}

TSensorOffsetCalTableItems *THART_OstLNG700_2Wire::OffsetTable() const
{
    return FSensorsOffsetTable_SCT ? FSensorsOffsetTable_SCT->OffsetCalTable() : nullptr;
}

void THART_OstLNG700_2Wire::Init()
{
    THART_OstGeneric::Init();
    // -1 means no sensor count has been read yet; a page 0 reply sets it.
    FAktSensorNumber = -1;
    FWriteSensorOffsetTableEndSuccessful = false;
    if (TSensorOffsetCalTableItems *table = OffsetTable()) {
        WithinUpdate(*table, [&] {
            ClearOffsetTable();
            // Offsets are kept in Celsius, the unit they are sent in. Source and target have no
            // unit (code 0) until the sensors supply one.
            table->SetExtraValueUnit(QStringLiteral("°C"), UnitCelsius);
            table->SetSourceValueUnit(QString(), 0);
            table->SetTargetValueUnit(QString(), 0);
        });
    }
}

void THART_OstLNG700_2Wire::ClearOffsetTable()
{
    TSensorOffsetCalTableItems *table = OffsetTable();
    // The size a page reply set belongs to the device that sent it: unbounded again, as built.
    WithinUpdate(*table, [&] {
        table->SetTableMinSize(0);
        table->SetTableMaxSize(-1);
        table->DelAllItems();
    });
}

double THART_OstLNG700_2Wire::Convert(double aValue, uint8_t aFrom, uint8_t aTo) const
{
    // Code 0 stands for "no unit": the value then passes unchanged, as it does between equal
    // units.
    if (aFrom == aTo || aFrom == 0 || aTo == 0)
        return aValue;
    return FValueUnitConverter->ConvertValueByUnitCode(aValue, aFrom, aTo);
}

// ================================================================ replies

void THART_OstLNG700_2Wire::RegisterMakerReplyParsers()
{
    THART_OstGeneric::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(141, [this] { return Process_RDDEVICEVARIABLESEXT_LNG(); });
    RegisterMakerReplyParser(142, [this] { return Process_RDSENSOROFFSETTABLE(); });
    RegisterMakerReplyParser(143, [this] { return Process_WRSENSOROFFSETTABLE(); });
}

TComError THART_OstLNG700_2Wire::Process(const uint8_t *Buffer, int Count)
{
    ComError = THART_OstGeneric::Process(Buffer, Count);
    // A command the base does not know is reported as a slave error; other results pass through
    // unchanged.
    if (ComError == cerr_UNKOWNCMD)
        ComError = cerr_SLAVEERROR;
    return ComError;
}

bool THART_OstLNG700_2Wire::Process_RDDEVICEVARIABLESEXT_LNG()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const bool read = lng700::ReadCmd141Reply(r, FErrStat, *LNGMeasBlock(), FAktSensorNumber,
                                              [this, &r](const lng700::TCmd141Words &w, TTempSensorItemsMB &sensors) {
        const double p3 = GetParam(3).Value;
        const bool selectedMode = (w.status & hartost::stMeasModeMask) == 1;
        // Parameter 3 names the selected sensor only in measuring mode 1; otherwise the index is
        // -1. The finite and size checks come before the cast because converting NaN or a too
        // large double to int32_t is undefined.
        sensors.SetSelectedSensorIndex(selectedMode && std::isfinite(p3) && std::fabs(p3) < 1e6 ? int32_t(p3) : -1);
        for (int i = 0; i < sensors.Count() && i < PageRows; ++i) {
            // Values are two-byte tenths from byte 8 on: sensor 2 is at byte 12, and a raw 253 is
            // 25.3. The loop also stops at PageRows, so further sensors keep their old values.
            const double value = double(*r.Int(8 + 2 * i, 2)) / 10.0;
            TOneTempSensorItemMB *sensor = sensors.Items(i);
            sensor->SetValue(float(value));
            sensor->SetSensErrorOn(SensorInError(w.error, w.unit, value));
        }
    });
    if (!read)
        return false;

    TSensorOffsetCalTableItems *table = OffsetTable();
    // The table follows the sensors only in calibration mode and not while someone else is
    // updating it. In write mode the argument is false: measured values still refresh, but the
    // offsets being sent stay as they are.
    if (table && !table->UpdateInProgress() && FDeviceCalUzemModOn)
        RefreshSensorOffsetTableFromSensors(!FSOTWriteModeOn && FEnabledReCalcOffsetValueAtSensorValuesRead);
    DoOnChange();
    return true;
}

bool THART_OstLNG700_2Wire::Process_RDSENSOROFFSETTABLE()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    if (r.Count() < PageReplyMinData)
        return false;
    FErrStat.error = *r.U16(0);
    FErrStat.status = *r.U16(2);
    LNGMeasBlock()->SetWarningBits(*r.U16(4));
    const uint8_t count = *r.U8(6);
    const uint8_t page = *r.U8(37);
    // A reply for another page than the last one requested is refused before it touches the table.
    // Error, status and warning bits have been taken over by then.
    if (page != FLastTableRWPageIndex)
        return false;
    FLastTableSuccessRWPageIndex = page;
    if (page == 0) {
        FAktSensorNumber = count;
        // Rounds up to whole pages: 2 * PageRows + 1 sensors need 3 pages, and 0 sensors need
        // none.
        FPossibleTablePageCount = (count + PageRows - 1) / PageRows;
    }

    TSensorOffsetCalTableItems *table = OffsetTable();
    const TTempSensorItemsMB *sensors = LNGMeasBlock()->TempSensors();
    WithinUpdate(*table, [&] {
        const int32_t before = table->Count();
        // The old minimum is dropped first so that it cannot exceed the new maximum: going from 20
        // sensors to 8 would otherwise pass through a minimum of 20 with a maximum of 8.
        // Afterwards both limits equal the count, which fixes the number of rows.
        table->SetTableMinSize(0);
        table->SetTableMaxSize(count);
        table->SetTableSize(count);
        table->SetTableMinSize(count);
        // Page 0 starts a new pass, so it has to be read first: every offset becomes invalid until
        // its own page arrives. Units, targets and learned marks are set up only if the table was
        // empty, so reading again does not reset them here.
        if (page == 0) {
            if (before == 0)
                table->SetSourceValueUnit(sensors->GetTempUnitStrKonverted(), sensors->GetTempUnitCode());
            for (int32_t i = 0; i < table->Count(); ++i) {
                TSensorOffsetCalTableItem *row = table->GetItem(i);
                row->SetExtraValueValid(false);
                if (before == 0) {
                    row->SetTargetValueValid(false);
                    row->SetLearned(true);
                }
            }
        }
        const QString extraUnit = table->ExtraUnitStr();
        const uint8_t extraCode = table->ExtraUnitCode();
        for (int slot = 0; slot < PageRows; ++slot) {
            // Rows run on across pages: slot 0 of page 1 is row PageRows. Slots behind the last
            // sensor carry nothing for the table, so the loop ends there.
            const int32_t index = page * PageRows + slot;
            TSensorOffsetCalTableItem *row = table->GetItem(index);
            if (index >= table->Count() || !row)
                break;
            const double offset = double(*r.Int(7 + 2 * slot, 2)) / 10.0;
            WithinUpdate(*row, [&] {
                row->SetStatus(FHARTErrorStr);
                row->SetNoIndex(index + 1);
                row->SetExtraValue(offset);
                row->SetExtraValueUnit(extraUnit, extraCode);
                row->SetExtraValueValid(true);
                // On a plain read the row is checked again and a learned row loses its target. In
                // write mode the user's check marks and targets stay.
                if (!FSOTWriteModeOn) {
                    row->SetChecked(true);
                    if (row->Learned())
                        row->SetTargetValueValid(false);
                }
                row->SetItemOkDownloaded();
                row->SetToValueToSavedOffsetValue();
            });
        }
    });
    DoOnChange();
    return true;
}

// The reply to a write has the layout of a page read, so the same parser handles it with write
// mode forced on. The clear flag is lowered meanwhile, so that a SetDeviceCalUzemMod(false) from a
// change handler leaves the table standing. Both flags get their former values back whether or not
// the reply was accepted.
bool THART_OstLNG700_2Wire::Process_WRSENSOROFFSETTABLE()
{
    const bool writeMode = FSOTWriteModeOn;
    const bool clearTable = FEnabledClearSensorsOffsetTable;
    FSOTWriteModeOn = true;
    FEnabledClearSensorsOffsetTable = false;
    const bool accepted = Process_RDSENSOROFFSETTABLE();
    FSOTWriteModeOn = writeMode;
    FEnabledClearSensorsOffsetTable = clearTable;
    return accepted;
}

QString THART_OstLNG700_2Wire::GetCommandNameStr(uint8_t command_code) const
{
    switch (command_code) {
    case 141: return tr("Read LNG Device variables (EXT)");
    case 142: return tr("Read sensor offset page (%1)").arg(FLastTableRWPageIndex);
    case 143: return tr("Write sensor offset page (%1)").arg(FLastTableRWPageIndex);
    default: return THART_OstGeneric::GetCommandNameStr(command_code);
    }
}

bool THART_OstLNG700_2Wire::DeviceIsLocked() const
{
    return THART_OstGeneric::DeviceIsLocked();
}

// ================================================================ commands

bool THART_OstLNG700_2Wire::RdDeviceVariablesExt_LNG_CMD141()
{
    return BuildLongRequest(141);
}

bool THART_OstLNG700_2Wire::ReadSensorOffsetTable_Cmd142(uint8_t aPageIndex)
{
    if (!BeginLongRequest(142))
        return false;
    // Noted only once the request could be begun, so a refused one does not change which page
    // reply is awaited. The success index stays -1 until a reply for this page is accepted.
    FLastTableRWPageIndex = aPageIndex;
    FLastTableSuccessRWPageIndex = -1;
    Put8bit(aPageIndex);
    return EndRequest(true);
}

bool THART_OstLNG700_2Wire::OffsetTenths(const TSensorOffsetCalTableItem *aRow, int16_t &aTenths) const
{
    // A row already in Celsius passes through Convert unchanged.
    return CelsiusToOffsetTenths(Convert(aRow->ExtraValue(), aRow->ExtraUnitCode(), UnitCelsius), aTenths);
}

bool THART_OstLNG700_2Wire::CelsiusToOffsetTenths(double aCelsius, int16_t &aTenths)
{
    if (!std::isfinite(aCelsius))
        return false;
    // Truncated as the device takes it, but an offset computed as 0.19999999 is 0.2:
    // the noise of the subtraction must not cost a tenth.
    const double tenths = std::trunc(RoundValueToDecimals(aCelsius * 10.0, 6));
    // The largest offset is thus 3276.7 °C either way. On failure aTenths keeps its old value.
    if (tenths < -32767.0 || tenths > 32767.0)
        return false;
    aTenths = int16_t(tenths);
    return true;
}

bool THART_OstLNG700_2Wire::WriteSensorOffsetTable_Cmd143(uint8_t aPageIndex, bool aAllOffsetZero)
{
    const TSensorOffsetCalTableItems *table = OffsetTable();
    // Starts as all zeros, which serves both the all-zero write and the slots behind the last row.
    std::array<int16_t, PageRows> tenths{};
    if (!aAllOffsetZero) {
        // All offsets are converted before the request is begun, so one that cannot be sent
        // refuses the page without leaving a half-built request or a changed page index.
        for (int slot = 0; slot < PageRows; ++slot) {
            const TSensorOffsetCalTableItem *row = table->GetItem(aPageIndex * PageRows + slot);
            if (row && !OffsetTenths(row, tenths[size_t(slot)]))
                return QueryRefused(tr("The offset of sensor %1 cannot be sent!").arg(aPageIndex * PageRows + slot + 1));
        }
    }
    if (!BeginLongRequest(143))
        return false;
    FLastTableRWPageIndex = aPageIndex;
    FLastTableSuccessRWPageIndex = -1;
    Put8bit(aPageIndex);
    for (int16_t value : tenths)
        PutSmallInt(value);
    return EndRequest(true);
}

// Checks the whole table, where WriteSensorOffsetTable_Cmd143 sees just its own page. An empty
// text means that all offsets can be sent; an all-zero write needs no rows and passes at once.
QString THART_OstLNG700_2Wire::TableOffsetsNotSendableReason(bool aAllOffsetZero) const
{
    if (aAllOffsetZero)
        return {};
    const TSensorOffsetCalTableItems *table = OffsetTable();
    // A page carries a slot for each of its sensors: a sensor without a row would be
    // sent an offset of 0 that nobody read or gave.
    if (FAktSensorNumber > table->Count())
        return tr("The table holds offsets for %1 sensors; the device has %2.").arg(table->Count()).arg(FAktSensorNumber);
    int16_t tenths = 0;
    for (int32_t i = 0; i < table->Count(); ++i)
        if (!OffsetTenths(table->GetItem(i), tenths))
            return tr("The offset of sensor %1 cannot be sent!").arg(i + 1);
    return {};
}

// ================================================================ firmware

bool THART_OstLNG700_2Wire::IsSensorOffsetModifyCmdSupported() const
{
    // The firmware code is compared as a number; a NaN compares false and counts as not supported.
    return GetParam(97).Value >= MinFWVersionSensorOffsetCalMode;
}

QString THART_OstLNG700_2Wire::FirmwareVersionText(double aCode)
{
    // Padding to four digits guarantees places for both marks: 123 becomes "0123", then "01.23",
    // then "0:1.23".
    QString digits = QStringLiteral("%1").arg(RoundedCode(aCode), 4, 10, QLatin1Char('0'));
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    digits.insert(1, QLatin1Char(':'));
    return digits;
}

QString THART_OstLNG700_2Wire::ACardVersionText(double aCode)
{
    // Only the third and fourth digits are shown: 25 is padded to "0025" and gives "2.5".
    const QString digits = QStringLiteral("%1").arg(RoundedCode(aCode), 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1.%2").arg(digits.mid(2, 1), digits.mid(3, 1));
}

QString THART_OstLNG700_2Wire::GetMinFWVersionIsSensorOffsetCalModeInStr()
{
    return FirmwareVersionText(MinFWVersionSensorOffsetCalMode);
}

QString THART_OstLNG700_2Wire::GetFWVersionInStr() const { return FirmwareVersionText(GetParam(97).Value); }
QString THART_OstLNG700_2Wire::GetACardFWVersionInStr() const { return ACardVersionText(GetParam(96).Value); }

// ================================================================ calibration mode and table

void THART_OstLNG700_2Wire::SetDeviceCalUzemMod(bool aValue)
{
    // Setting the same mode again does nothing, so it neither clears the table nor turns
    // recalculation back on. Leaving the mode empties the table if that is enabled; entering it
    // lets sensor readings recompute learned offsets.
    if (FDeviceCalUzemModOn == aValue)
        return;
    FDeviceCalUzemModOn = aValue;
    if (!aValue) {
        if (FEnabledClearSensorsOffsetTable)
            ClearOffsetTable();
    } else {
        FEnabledReCalcOffsetValueAtSensorValuesRead = true;
    }
}

void THART_OstLNG700_2Wire::RefreshSensorOffsetTableFromSensors(bool aReCalcLearnedOffsets)
{
    TSensorOffsetCalTableItems *table = OffsetTable();
    if (!table || table->Count() == 0)
        return;
    const TTempSensorItemsMB *sensors = LNGMeasBlock()->TempSensors();
    const uint8_t sensorCode = sensors->GetTempUnitCode();
    const QString sensorUnit = sensors->GetTempUnitStrKonverted();
    WithinUpdate(*table, [&] {
        // The first row's units stand for the whole table, so the rows have to share them. They
        // are read before the table's source unit is changed below.
        const TSensorOffsetCalTableItem *first = table->GetItem(0);
        const uint8_t sourceCode = first->SourceUnitCode();
        const uint8_t targetCode = first->TargetUnitCode();
        if (sourceCode != sensorCode || targetCode != sensorCode) {
            table->SetSourceValueUnit(sensorUnit, sensorCode);
            for (int32_t i = 0; i < table->Count(); ++i) {
                TSensorOffsetCalTableItem *row = table->GetItem(i);
                // The downloaded state and the target's validity are noted and put back, so a mere
                // change of unit does not count as an edit. A target of 25 °C becomes 77 °F here;
                // measured values are not converted, as the loop below sets them from the sensors.
                const bool downloaded = row->GetItemStateDownloaded();
                const bool targetValid = row->TargetValueValid();
                WithinUpdate(*row, [&] {
                    row->SetTargetValue(Convert(row->TargetValue(), targetCode, sensorCode));
                    row->SetTargetValueValid(targetValid);
                    row->SetTargetValueUnit(sensorUnit, sensorCode);
                });
                if (downloaded)
                    row->SetItemOkDownloaded();
            }
        }
        for (int i = 0; i < sensors->Count(); ++i) {
            const TOneTempSensorItemMB *sensor = sensors->Items(i);
            // Rows are matched by sensor index and not by position; a sensor without a row is
            // skipped.
            auto *row = static_cast<TSensorOffsetCalTableItem *>(table->FoundItem(int32_t(sensor->SensorIndex())));
            if (!row)
                continue;
            const bool downloaded = row->GetItemStateDownloaded();
            WithinUpdate(*row, [&] {
                row->SetSourceValue(sensor->Value());
                // A sensor in error makes the source invalid, which also stops the recalculation
                // below, so the row keeps its last offset.
                row->SetSourceValueValid(!sensor->SensErrorOn());
                if (aReCalcLearnedOffsets && row->TargetValueValid() && row->Learned() && row->SourceValueValid()) {
                    const uint8_t extra = row->ExtraUnitCode();
                    const double target = Convert(row->TargetValue(), row->TargetUnitCode(), extra);
                    const double source = Convert(row->SourceValue(), row->SourceUnitCode(), extra);
                    // The reading already contains the saved offset, so that is taken off first.
                    // Target 25.0, reading 24.5 and saved 0.3 give 25.0 - 24.2 = 0.8.
                    row->SetExtraValue(target - (source - row->SavedOffsetValue()));
                    row->SetExtraValueValid(true);
                    row->SetItemOk();
                } else if (downloaded) {
                    row->SetItemOkDownloaded();
                }
            });
        }
    });
}

// Unlike the refresh from the sensors, this ignores the learned mark and takes rows with a valid
// target, or just the checked ones among them. Target 100.0, reading 100.4 and saved -0.1 give
// 100.0 - 100.5 = -0.5.
void THART_OstLNG700_2Wire::ReCalcAllSensorOffsetTableItemOffsetValuesByTargetValues(bool aOnlyChecked)
{
    TSensorOffsetCalTableItems *table = OffsetTable();
    const QString extraUnit = table->ExtraUnitStr();
    const uint8_t extraCode = table->ExtraUnitCode();
    WithinUpdate(*table, [&] {
        for (int32_t i = 0; i < table->Count(); ++i) {
            TSensorOffsetCalTableItem *row = table->GetItem(i);
            if ((aOnlyChecked && !row->Checked()) || !row->TargetValueValid())
                continue;
            WithinUpdate(*row, [&] {
                // Without a valid reading there is nothing to compare the target with, and the
                // offset becomes 0.
                double offset = 0;
                if (row->SourceValueValid()) {
                    const double target = Convert(row->TargetValue(), row->TargetUnitCode(), extraCode);
                    const double source = Convert(row->SourceValue(), row->SourceUnitCode(), extraCode);
                    offset = target - (source - row->SavedOffsetValue());
                }
                row->SetExtraValue(offset);
                row->SetExtraValueUnit(extraUnit, extraCode);
                row->SetExtraValueValid(true);
                row->SetItemOk();
            });
        }
    });
}

void THART_OstLNG700_2Wire::SensorOffsetTableCheck(QObject *, bool &TableIsOk, TTableCheckError &TableErrorState,
                                                   int32_t &TableErrorCode, TBaseTableItem *&FirstWrongItem)
{
    TSensorOffsetCalTableItems *table = OffsetTable();
    TableIsOk = true;
    TableErrorState = tce_NoError;
    TableErrorCode = 0;
    FirstWrongItem = nullptr;
    // The loop goes on after the first wrong row so that every wrong one is marked; the first is
    // kept for the caller. An offset of exactly MaxAbsOffset is still accepted, and an empty table
    // passes.
    for (int32_t i = 0; i < table->Count(); ++i) {
        TSensorOffsetCalTableItem *row = table->GetItem(i);
        if (std::fabs(row->ExtraValue()) <= MaxAbsOffset) // a NaN offset is wrong too
            continue;
        row->SetItemValueWrong();
        if (!FirstWrongItem)
            FirstWrongItem = row;
        TableIsOk = false;
    }
    if (!TableIsOk) {
        TableErrorState = tce_TableIsWrongShowErrorCode;
        TableErrorCode = TableCheckErrorCode;
    }
}
