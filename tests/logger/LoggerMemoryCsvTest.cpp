// A read of the logger's memory exports the same CSV, byte for byte, as the files in
// data/ that the record table wrote when each value set was an object of its own: pages
// of every kind of source settings, unit texts from the HART unit table, four- and
// eight-byte totalisers, error bits, records without values, in the export's settings.

#include "HARTUnitCodeTable.h"
#include "LoggerTestFrames.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJLogItems.h"
#include "TestUtil.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace LoggerTestFrames;

namespace {

QByteArray U64BE(uint64_t v)
{
    return U32BE(uint32_t(v >> 32)) + U32BE(uint32_t(v));
}

// The memory of a read: kPages pages, each a head record of its own settings and as
// many log records as fit, with values and units that differ from record to record.
QByteArray Memory(bool aEightByteTotalisers)
{
    constexpr int kPages = 24;
    const uint8_t settings[] = {0x01, 0x11, 0x7F, 0xFF, 0x80, 0x31, 0x4A, 0x90, 0x12, 0x64, 0xC3, 0x3C};
    const uint8_t units[] = {45, 41, 7, 32, 39, 57, 12, 44, 43, 250};
    QByteArray memory;
    uint32_t time = 1600000000u;
    uint32_t headTime = time;
    for (int p = 0; p < kPages; ++p) {
        const uint8_t set = settings[p % std::size(settings)];
        // Some pages start at the time of the page before: equal page times too.
        if (p % 8 != 3)
            headTime = time;
        QByteArray records = Head(headTime, set);
        for (int r = 0;; ++r) {
            // Every third record carries two value sets of one time: the sorted export
            // keeps the order they had among equal times.
            QByteArray values;
            for (int set2 = 0; set2 < (r % 3 == 1 ? 2 : 1); ++set2)
                for (int s = 0; s <= RQJLogErrorBitsSourceBit; ++s) {
                    if (!((set >> s) & 1u))
                        continue;
                    const uint8_t unit = units[(p + r + s) % std::size(units)];
                    if (s == RQJLogErrorBitsSourceBit)
                        values += Bytes({(r * 7 + set2) & 0xFF, (p * 3 + r) & 0xFF});
                    else if ((s == rqjsTOT1 || s == rqjsTOT2) && aEightByteTotalisers)
                        values += U64BE(uint64_t(p) * 1000003u + uint64_t(r) * 977u + uint64_t(s) + uint64_t(set2) * 7u)
                                  + Bytes({unit});
                    else
                        values += Value(float(p * 10.5 - r * 0.375 + s / 8.0 + set2 * 2.25), unit);
                }
            // Every fifth record carries no values.
            const QByteArray record = r % 5 == 4 ? Log(time, QByteArray()) : Log(time, values);
            if (1 + records.size() + record.size() > 256)
                break;
            records += record;
            time += 60 + uint32_t(r % 3);
        }
        memory += Page(records);
        // The pages do not follow each other in time: the sorted export reorders them.
        time += p % 4 == 1 ? 86400u * 3u : 600u;
        if (p % 6 == 5)
            time -= 86400u * 5u;
    }
    return memory;
}

struct TExport
{
    const char *File;
    bool EightByteTotalisers;
    bool Sorted;
    QChar Decimal;
    uint8_t Decimals;
    bool SettingsLine;
    bool UnitText;
    bool UnitCode;
    bool FourByteTotalisers;
};

class LoggerMemoryCsv : public ::testing::TestWithParam<TExport>
{
};

TEST_P(LoggerMemoryCsv, ExportIsTheSameAsBefore)
{
    const TExport &e = GetParam();
    THARTUnitCodeTableComp units;
    std::unique_ptr<TRQJ2xxxCommandEngine> engine(NewObject<TRQJ2xxxCommandEngine>());
    engine->TransmitterDevInfo()->SetDevTypeCode(e.EightByteTotalisers ? 13 : 20);
    engine->SetUnitCodeTableComp(&units);
    const QByteArray memory = Memory(e.EightByteTotalisers);
    // A sector at a time, as a read delivers them.
    for (int at = 0; at < memory.size(); at += 16 * 256) {
        const QByteArray sector = memory.mid(at, 16 * 256);
        engine->ProcessLogSectorTLV(reinterpret_cast<const uint8_t *>(sector.constData()), int32_t(sector.size()));
    }
    TRQJLogItemsTableHolder *holder = engine->LogItemsTableHolder();
    holder->SetDecimalSeparator(e.Decimal);
    holder->SetDecimalNumCount(e.Decimals);
    holder->SetIncludeSettingsToFileFirstLine(e.SettingsLine);
    holder->SetShowUnitStrOn(e.UnitText);
    holder->SetSHowUnitCodeOn(e.UnitCode);
    holder->SetTotForcedShow4ByteModeOn(e.FourByteTotalisers);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_GT(holder->SaveToStreamCSV(&buffer, e.Sorted), 200);

    const QString expectedFile =
        QDir(QString::fromLocal8Bit(qgetenv("VERIMO_TEST_DATA"))).filePath(QString::fromLatin1(e.File));
    const QByteArray expected = testutil::readFile(expectedFile);
    ASSERT_FALSE(expected.isEmpty()) << expectedFile.toStdString();
    if (buffer.data() != expected) {
        const QList<QByteArray> got = buffer.data().split('\n');
        const QList<QByteArray> want = expected.split('\n');
        int line = 0;
        while (line < got.size() && line < want.size() && got[line] == want[line])
            ++line;
        ADD_FAILURE() << e.File << " differs from line " << line + 1 << ":\n  got:  "
                      << (line < got.size() ? got[line].toStdString() : "(end)")
                      << "\n  want: " << (line < want.size() ? want[line].toStdString() : "(end)");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exports, LoggerMemoryCsv,
    ::testing::Values(TExport{"memory-4byte.csv", false, false, QLatin1Char(','), 0, false, true, true, true},
                      TExport{"memory-8byte-raw.csv", true, false, QLatin1Char(','), 0, false, true, true, false},
                      TExport{"memory-8byte-sorted.csv", true, true, QLatin1Char('.'), 3, true, false, true, true}),
    [](const ::testing::TestParamInfo<TExport> &aInfo) {
        QString name = QString::fromLatin1(aInfo.param.File).section(QLatin1Char('.'), 0, 0);
        return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

} // namespace
