/*
 * Judges one hardware diagnostic record against OK ranges and logs a series of such records as CSV
 * rows. Voltages are held here, while distance and counters are read live from the bound
 * measurement block on each call. Saving starts a new file and restarts the learning; appending
 * derives the row number from the file's line count. For a data row the learning step has to run
 * before the row is built, because the verdicts in the row depend on the learned average and
 * counter references. Header and row builder must stay in step, column by column.
 */
#include "HWDiagnosticDataHolders.h"

#include "AtomicFile.h"
#include "DevIdentDataHolder.h"
#include "Format.h"
#include "GL900DeviceData.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Appending reads the whole file into memory and writes it all back, so this bounds the cost of
// adding one row. A file of exactly 64 MB is still accepted.
constexpr qint64 GlMaxCsvFileBytes = 64LL * 1024 * 1024;
const QString GlCrlf = QStringLiteral("\r\n");
const QChar GlSep = QLatin1Char(';');

// Entries follow the order of TVoltage. The closing 0/0 pair leaves V_loop unjudged until a range
// is set for it.
constexpr std::array<THWDiagnosticDataHolder::TRange, THWDiagnosticDataHolder::hwvCount> GlDefaultRanges{{
    {2.95f, 3.05f},
    {9.0f, 10.0f},
    {1.7f, 2.2f},
    {1.4f, 1.9f},
    {1.15f, 1.25f},
    {2.9f, 3.1f},
    {2.9f, 3.1f},
    {-3.1f, -2.9f},
    {-3.1f, -2.9f},
    {-0.05f, 0.05f},
    {0.0f, 0.0f},
}};

// Indexed like TVoltage: the header takes its captions from here and the row builder takes its
// values by enum, so a changed order would put captions over the wrong values.
const char *const GlVoltageNames[THWDiagnosticDataHolder::hwvCount] = {
    "VRef", "VPuffer", "V_MP01_PLL2", "V_MP02_PLL1", "V_MP03_P1V2", "V_MP04_P3VP",
    "V_MP05_PP3V0", "V_MP06_M3V0", "V_MP07_M3VP", "V_MP08_GND", "V_loop"};

QString GlTrueFalse(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Null both without a block and when the block's holder is of another type; the counter getters
// turn that null into 0 or false.
const TOstGL900VariablesExtHolder *GlBlockVariables(const THART_OstGL900MeasBlock *aBlock)
{
    return aBlock ? dynamic_cast<const TOstGL900VariablesExtHolder *>(aBlock->VariablesExtHolder()) : nullptr;
}

} // namespace

void THWDiagnosticDataHolder::AfterConstruction()
{
    // Ranges are set here and not in Init, so clearing the values later keeps limits the user has
    // changed. Without this step all ranges would be 0/0 and accept everything.
    TBasePropertyHolderObj::AfterConstruction();
    FRanges = GlDefaultRanges;
    InitOkRangeV2_DistValueCounters();
    InitRCWCLWCounters();
}

// Writes the fields directly, without the notification path of the setters. The verdicts do not
// look at FValid: after Init VRef is 0, which is outside the default 2.95 to 3.05 and so is judged
// not OK.
void THWDiagnosticDataHolder::Init()
{
    FValid = false;
    FVoltages.fill(0);
    FBoardTemperature = 0;
    FWords.fill(0);
    FErrorBitsValue = FStatusBitsValue = 0;
}

void THWDiagnosticDataHolder::AssignTo(TPersistent *Dest)
{
    auto *d = dynamic_cast<THWDiagnosticDataHolder *>(Dest);
    if (!d) {
        TBasePropertyHolderObj::AssignTo(Dest);
        return;
    }
    d->BeginUpdate();
    d->FValid = FValid;
    d->FVoltages = FVoltages;
    d->FBoardTemperature = FBoardTemperature;
    d->FWords = FWords;
    d->FErrorBitsValue = FErrorBitsValue;
    d->FStatusBitsValue = FStatusBitsValue;
    // The limits travel but the learned average does not, so the target applies the copied offsets
    // around its own average, or uses the absolute limits if it has learned none.
    d->FRanges = FRanges;
    d->FOkRangeA_DistValue = FOkRangeA_DistValue;
    d->FOkRangeB_DistValue = FOkRangeB_DistValue;
    d->FOkRangeA2_DistValue = FOkRangeA2_DistValue;
    d->FOkRangeB2_DistValue = FOkRangeB2_DistValue;
    d->Changed();
    d->EndUpdate();
}

// --- ranges ---

bool THWDiagnosticDataHolder::InRange(double aValue, double aA, double aB)
{
    if (aA == 0 && aB == 0)
        return true;
    // NaN would fail both comparisons below, so it needs its own test to count as in range.
    if (std::isnan(aValue))
        return true;
    return aA <= aValue && aValue <= aB;
}

void THWDiagnosticDataHolder::SetOkRange(TVoltage v, float aValueA, float aValueB)
{
    // Both limits change inside one update, so a listener is not notified with a new lower and an
    // old upper limit.
    ChangeInOneUpdate([&] { FRanges[v] = {aValueA, aValueB}; });
}

void THWDiagnosticDataHolder::SetOkRangeV_DistValue(double aValueA, double aValueB)
{
    ChangeInOneUpdate([&] {
        FOkRangeA_DistValue = aValueA;
        FOkRangeB_DistValue = aValueB;
    });
}

void THWDiagnosticDataHolder::SetOkRangeV2_DistValue(double aValueA, double aValueB)
{
    ChangeInOneUpdate([&] {
        FOkRangeA2_DistValue = aValueA;
        FOkRangeB2_DistValue = aValueB;
    });
}

bool THWDiagnosticDataHolder::IsVoltage_Ok(TVoltage v) const
{
    // Single precision on both sides: 3.05 is the single nearest to 3.05.
    const float value = FVoltages[v];
    const TRange r = FRanges[v];
    if (r.A == 0.0f && r.B == 0.0f)
        return true;
    if (std::isnan(value))
        return true;
    return r.A <= value && value <= r.B;
}

// With the default offsets of -0.03 and 0.03, a learned average of 5.12 accepts 5.09 to 5.15.
// Before that the absolute limits 5.0 to 5.5 apply.
bool THWDiagnosticDataHolder::IsDistValue_Ok() const
{
    const double dist = DistValue();
    if (!FOkCalcedOkRangeAB2Success || !FOKRange2AB_AutoCalcEnabled)
        return InRange(dist, FOkRangeA_DistValue, FOkRangeB_DistValue);
    // The 0/0 test has to look at the offsets before the average is added; afterwards the limits
    // would be 5.12 and 5.12, and InRange would no longer see them as switched off.
    if (FOkRangeA2_DistValue == 0 && FOkRangeB2_DistValue == 0)
        return true;
    return InRange(dist, FOkRange2ABAvrValue + FOkRangeA2_DistValue, FOkRange2ABAvrValue + FOkRangeB2_DistValue);
}

bool THWDiagnosticDataHolder::IsRestartCounter_Ok() const
{
    // Until the reference is learned, or while the counters are not valid, there is nothing to
    // compare with and the answer is true.
    if (!FCheckEnabledRCWCLWR || !FCalcedRCWCLWRSuccess || !RCWCLWRValid())
        return true;
    return RestartCounter() == FLastBeforeValue_RestartCounter && !FRestartCounterForcedWrong;
}

bool THWDiagnosticDataHolder::IsWatchdogCounter_Ok() const
{
    if (!FCheckEnabledRCWCLWR || !FCalcedRCWCLWRSuccess || !RCWCLWRValid())
        return true;
    return WatchdogCounter() == FLastBeforeValue_WatchdogCounter && !FWatchdogCounterForcedWrong;
}

// --- learning ---

void THWDiagnosticDataHolder::InitOkRangeV2_DistValueCounters()
{
    FOkRange2ABSumValue = FOkRange2ABAvrValue = 0;
    FOkRange2Dist_DBCount = 0;
    FOkCalcedOkRangeAB2Success = false;
}

void THWDiagnosticDataHolder::InitRCWCLWCounters()
{
    // A provisional reference, 0 when no block is bound; learning row 1 replaces it with the
    // counters of that row.
    FLastBeforeValue_RestartCounter = RestartCounter();
    FLastBeforeValue_WatchdogCounter = WatchdogCounter();
    FRestartCounterForcedWrong = FWatchdogCounterForcedWrong = false;
    FRCWCLWR_DBCount = 0;
    FCalcedRCWCLWRSuccess = false;
}

void THWDiagnosticDataHolder::InitAllCounters()
{
    InitOkRangeV2_DistValueCounters();
    InitRCWCLWCounters();
}

void THWDiagnosticDataHolder::LearnFromDataRow(int n)
{
    if (FOKRange2AB_AutoCalcEnabled && !FOkCalcedOkRangeAB2Success && n <= FOkRange2Dist_CalcPoint &&
        InRange(DistValue(), FOkRangeA_DistValue, FOkRangeB_DistValue)) {
        FOkRange2ABSumValue += DistValue();
        ++FOkRange2Dist_DBCount;
        if (FOkRange2Dist_DBCount >= FOkRange2Dist_CalcPoint) {
            FOkRange2ABAvrValue = FOkRange2ABSumValue / FOkRange2Dist_DBCount;
            FOkCalcedOkRangeAB2Success = true;
        }
    }
    if (RCWCLWRValid() && FCheckEnabledRCWCLWR && !FCalcedRCWCLWRSuccess && n >= 1 &&
        uint32_t(n) <= FRCWCLWR_CalcPoint) {
        ++FRCWCLWR_DBCount;
        if (n == 1) {
            FLastBeforeValue_RestartCounter = RestartCounter();
            FLastBeforeValue_WatchdogCounter = WatchdogCounter();
        }
        // A counter that moves during the learning rows sets a flag that stays until the next
        // initialisation, so the verdict remains false afterwards even if the counter returns to
        // its reference.
        if (RestartCounter() != FLastBeforeValue_RestartCounter)
            FRestartCounterForcedWrong = true;
        if (WatchdogCounter() != FLastBeforeValue_WatchdogCounter)
            FWatchdogCounterForcedWrong = true;
        if (FRCWCLWR_DBCount >= FRCWCLWR_CalcPoint)
            FCalcedRCWCLWRSuccess = true;
    }
}

// --- bound sources ---

double THWDiagnosticDataHolder::DistValue() const
{
    // The reference to the block clears itself when the block is destroyed, so this falls back to
    // -1.0. With the default limits that is out of range and is not learned.
    return FMeasBlock ? double(FMeasBlock->Dist()) : -1.0;
}

uint8_t THWDiagnosticDataHolder::DistValueUnitCode() const
{
    return FMeasBlock ? FMeasBlock->GetDistUnitCode() : 0;
}

QString THWDiagnosticDataHolder::DistValueUnitStr() const
{
    return FMeasBlock ? FMeasBlock->LEVDistUnit() : QString();
}

uint16_t THWDiagnosticDataHolder::RestartCounter() const
{
    const TOstGL900VariablesExtHolder *h = GlBlockVariables(FMeasBlock);
    return h ? h->RestartCounter() : 0;
}

uint16_t THWDiagnosticDataHolder::WatchdogCounter() const
{
    const TOstGL900VariablesExtHolder *h = GlBlockVariables(FMeasBlock);
    return h ? h->WatchdogCounter() : 0;
}

uint8_t THWDiagnosticDataHolder::LastWatchdogReason() const
{
    const TOstGL900VariablesExtHolder *h = GlBlockVariables(FMeasBlock);
    return h ? h->LastWatchdogReason() : 0;
}

bool THWDiagnosticDataHolder::RCWCLWRValid() const
{
    const TOstGL900VariablesExtHolder *h = GlBlockVariables(FMeasBlock);
    return h && h->RCWCLWRValid();
}

// --- CSV ---

QString THWDiagnosticDataHolder::CsvHeader()
{
    // 6 leading captions, 2 for each of the 11 voltages and 13 closing ones make the 41 of
    // CsvFieldCount.
    QStringList f{QStringLiteral("Device ID Info:"), QStringLiteral("No.:"), QStringLiteral("Time stamp"),
                  QStringLiteral("Board Temperature"), QStringLiteral("Distance value"),
                  QStringLiteral("Distance value is ok?")};
    for (const char *name : GlVoltageNames)
        f << QString::fromLatin1(name) << QStringLiteral("Value is ok?");
    f << QStringLiteral("Auto Bias Value") << QStringLiteral("Bias Signed Samples Avg")
      << QStringLiteral("Bias Rectified Samples Avg") << QStringLiteral("Not USED") << QStringLiteral("Amplifier Gain")
      << QStringLiteral("Error Bits") << QStringLiteral("Value is ok?") << QStringLiteral("Status Bits")
      << QStringLiteral("Restart counter") << QStringLiteral("Value is ok?") << QStringLiteral("Watchdog counter")
      << QStringLiteral("Value is ok?") << QStringLiteral("Last watchdog reason");
    return f.join(GlSep);
}

QString THWDiagnosticDataHolder::DeviceInfoText() const
{
    const TDeviceIdentData *id = FDeviceIdentData.data();
    if (!id)
        return {};
    // Invariant settings keep the version text independent of the user's number format. Versions
    // 1, 3, 5 and build 12 give "V1:3.05 (0012)".
    const TFormatSettings &inv = TFormatSettings::Invariant();
    const auto fw = id->DevFwInfo();
    const TDevInfoFwVersionType &m = fw.MainCFwVer;
    return QStringLiteral("Device ID: ") + QString::number(id->DevID()) + QStringLiteral(" Fw. verzió infok: ") +
           Format(QStringLiteral("V%d:%d.%0.2d (%0.4d)"), {m.SpecVer, m.MajorVer, m.MinorVer, m.BuildVer}, inv) +
           QStringLiteral(" Fpga: ") +
           Format(QStringLiteral("%d.%0.2d"), {fw.SubC03FwVer.MajorVer, fw.SubC03FwVer.MinorVer}, inv) +
           QStringLiteral(" HART proc: ") +
           Format(QStringLiteral("%d.%0.2d"), {fw.SubC01FwVer.MajorVer, fw.SubC01FwVer.MinorVer}, inv);
}

QStringList HWDiagnosticCsvRow(const THWDiagnosticDataHolder &h, int n, TDateTime aTimeStamp, bool aWithDeviceInfo,
                               bool aErrorRow, const QString &aErrorText, const TFormatSettings &aFs)
{
    using H = THWDiagnosticDataHolder;
    QStringList f;
    f.reserve(H::CsvFieldCount);
    f << (aWithDeviceInfo ? h.DeviceInfoText() : QString());
    f << Format(QStringLiteral("%0.5d"), {n}, aFs);
    f << FormatDateTime(QStringLiteral("yyyy.mm.dd hh:nn:ss"), aTimeStamp, aFs);
    if (aErrorRow) {
        // The message lands in the seventh column, under VRef, and the rest is padded with empty
        // fields so an error row also has 41.
        f << QStringLiteral("Error") << QString() << QString() << QStringLiteral("Error: ") + aErrorText;
        while (f.size() < H::CsvFieldCount)
            f << QString();
        return f;
    }
    f << Format(QStringLiteral("%0.1f °C"), {h.BoardTemperature()}, aFs);
    f << Format(QStringLiteral("%0.3f %s"), {h.DistValue(), h.DistValueUnitStr()}, aFs);
    f << GlTrueFalse(h.IsDistValue_Ok());
    for (int v = 0; v < H::hwvCount; ++v) {
        f << Format(QStringLiteral("%0.2f V"), {h.Voltage(H::TVoltage(v))}, aFs);
        f << GlTrueFalse(h.IsVoltage_Ok(H::TVoltage(v)));
    }
    for (int w = 0; w < H::hwwCount; ++w)
        f << Format(QStringLiteral("%0.2d"), {h.Word(H::TWord(w))}, aFs);
    f << Format(QStringLiteral("%0.2x"), {h.ErrorBitsValue()}, aFs);
    f << GlTrueFalse(h.IsErrorBitsValue_Ok());
    f << Format(QStringLiteral("%0.2x"), {h.StatusBitsValue()}, aFs);
    if (h.RCWCLWRValid()) {
        f << Format(QStringLiteral("%0.4d"), {h.RestartCounter()}, aFs) << GlTrueFalse(h.IsRestartCounter_Ok());
        f << Format(QStringLiteral("%0.4d"), {h.WatchdogCounter()}, aFs) << GlTrueFalse(h.IsWatchdogCounter_Ok());
        f << Format(QStringLiteral("%0.2d"), {h.LastWatchdogReason()}, aFs);
    } else {
        // Five dashes replace two counters, their two verdicts and the watchdog reason, which
        // keeps the column count.
        for (int i = 0; i < 5; ++i)
            f << QStringLiteral("-");
    }
    return f;
}

bool THWDiagnosticDataHolder::SaveToCSVFile(const QString &aFileNameWithPath, bool aIfExisFileOverWrite,
                                            const TFormatSettings &aFs)
{
    if (aFileNameWithPath.isEmpty() || (QFileInfo::exists(aFileNameWithPath) && !aIfExisFileOverWrite))
        return false;
    // The restart must precede learning row 1, and both must precede building the row, or its
    // verdicts would rest on the previous series.
    InitAllCounters();
    LearnFromDataRow(1);
    const QString text =
        CsvHeader() + GlCrlf + HWDiagnosticCsvRow(*this, 1, Now(), true, false, QString(), aFs).join(GlSep) + GlCrlf;
    return WriteFileAtomic(aFileNameWithPath, text.toUtf8());
}

bool THWDiagnosticDataHolder::AppendToCSVFile(const QString &aFileNameWithPath, TDateTime aTimeStamp,
                                              bool aErrorLineAdd, const QString &aErrorMsg, const TFormatSettings &aFs)
{
    if (aFileNameWithPath.isEmpty())
        return false;
    // The new file begins with a data row stamped with the current time; aTimeStamp and the error
    // arguments are not used in this case.
    if (!QFileInfo::exists(aFileNameWithPath))
        return SaveToCSVFile(aFileNameWithPath, true, aFs);
    QFile file(aFileNameWithPath);
    if (file.size() > GlMaxCsvFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray old = file.readAll();
    file.close();
    QString text = QString::fromUtf8(old);
    QStringList lines = text.split(QLatin1Char('\n'));
    // The closing line end leaves one empty piece, which is not a row. An empty file also yields
    // one empty piece, so it ends with n = 0 and is refused below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The header counts as a line, so the line count is already the next row number: a header and
    // 4 rows give n = 5.
    const int n = int(lines.size());
    if (n < 1)
        return false;
    // An error row still takes up a number, though its values are not learned.
    if (!aErrorLineAdd)
        LearnFromDataRow(n);
    // Without this a last line lacking its line end would run together with the new row.
    if (!text.endsWith(QLatin1Char('\n')))
        text += GlCrlf;
    text += HWDiagnosticCsvRow(*this, n, aTimeStamp, n == 1, aErrorLineAdd, aErrorMsg, aFs).join(GlSep) + GlCrlf;
    return WriteFileAtomic(aFileNameWithPath, text.toUtf8());
}
