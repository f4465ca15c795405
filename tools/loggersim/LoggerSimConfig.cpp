/*
 * Turns a JSON set-up into a TLoggerSimConfig and puts such a set-up into a logger model. Loading
 * reads the file and hands its bytes to the parser, which fills a fresh result section by section.
 * The section readers share one failure text: the page and fill loops stop on it, and the parser
 * tests it once at the end, before the result replaces the caller's config. Applying is a separate
 * step whose order matters, since later writes may cover earlier ones.
 */
#include "LoggerSimConfig.h"

#include "HartSimObjectReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// A list of up to N integers (or a hex text of bytes for N bytes).
template <class T, size_t N>
void IntList(TObjectReader &r, const QString &key, std::array<T, N> &target, int64_t min, int64_t max)
{
    QJsonArray list;
    if (!r.ListKey(key, list))
        return;
    if (list.size() > qsizetype(N)) {
        r.Fail(key, QStringLiteral("at most %1 values were expected").arg(N));
        return;
    }
    // Work goes on in a copy that starts from the target. A short list therefore keeps the
    // remaining defaults, so "api": [2] over 1, 0, 0 gives 2, 0, 0, and a bad value halfway leaves
    // the target untouched.
    std::array<T, N> values = target;
    for (qsizetype i = 0; i < list.size(); ++i) {
        int64_t v = 0;
        // The range is checked on the 64-bit value, before the cast to T: 256 for a byte is
        // refused here, where the cast alone would make it 0. Positions in the message count from
        // 0.
        if (!TObjectReader::ToInt(list.at(i), v) || v < min || v > max) {
            r.Fail(key, QStringLiteral("value %1: an integer from %2 to %3 was expected").arg(i).arg(min).arg(max));
            return;
        }
        values[size_t(i)] = T(v);
    }
    target = values;
}

// Follows the same rules as IntList for short, overlong and bad lists, but sets no range on the
// numbers.
template <size_t N>
void FloatList(TObjectReader &r, const QString &key, std::array<double, N> &target)
{
    QJsonArray list;
    if (!r.ListKey(key, list))
        return;
    if (list.size() > qsizetype(N)) {
        r.Fail(key, QStringLiteral("at most %1 values were expected").arg(N));
        return;
    }
    std::array<double, N> values = target;
    for (qsizetype i = 0; i < list.size(); ++i) {
        double v = 0;
        if (!TObjectReader::ToDouble(list.at(i), v)) {
            r.Fail(key, QStringLiteral("value %1: a number was expected").arg(i));
            return;
        }
        values[size_t(i)] = v;
    }
    target = values;
}

// The write address goes out through a parameter of its own instead of into the state, because the
// fills move the state's address and ApplyTo must know whether one was written.
void ReadLogger(TObjectReader &r, TLoggerSimModel::TState &s, std::optional<uint32_t> &writeAddress)
{
    r.Text(QStringLiteral("typeCode"), s.TypeCode, 16);
    r.Text(QStringLiteral("serialNumber"), s.SerialNumber, 16);
    r.Int(QStringLiteral("softwareVersion"), s.SoftwareVersion, 0, 9999);
    r.Int(QStringLiteral("hardwareVersion"), s.HardwareVersion, 0, 0xFFFFFF);
    r.Int(QStringLiteral("transmitterType"), s.TransmitterType, 0, 255);
    IntList(r, QStringLiteral("classCodes"), s.ClassCodes, 0, 255);
    r.Int(QStringLiteral("p011"), s.P011, 0, 255);
    std::optional<QByteArray> longAddress;
    r.Bytes(QStringLiteral("longAddress"), longAddress, 5);
    if (longAddress) {
        // A shorter text must be refused before the copy, as the loop reads exactly five bytes.
        // Without the key the optional stays empty and the address keeps its default.
        if (longAddress->size() != 5)
            r.Fail(QStringLiteral("longAddress"), QStringLiteral("five bytes were expected"));
        else
            for (int i = 0; i < 5; ++i)
                s.LongAddress[size_t(i)] = uint8_t(longAddress->at(i));
    }
    r.Int(QStringLiteral("comStatus"), s.ComStatus, 0, 0xFFFF);
    r.Int(QStringLiteral("errorWord"), s.ErrorWord, 0, 0xFFFF);
    r.Int(QStringLiteral("statusWord"), s.StatusWord, 0, 0xFFFFFFFFll);
    r.Int(QStringLiteral("readAddress"), s.ReadAddress, 0, TLoggerSimModel::MemorySize - 1);
    // Marks an absent key, so that a written 0 still counts: "writeAddress": 0 yields an optional
    // holding 0, and no key leaves it empty.
    constexpr uint32_t NotGiven = 0xFFFFFFFFu;
    uint32_t write = NotGiven;
    r.Int(QStringLiteral("writeAddress"), write, 0, TLoggerSimModel::MemorySize - 1);
    if (write != NotGiven)
        writeAddress = write;
    r.Int(QStringLiteral("prevStartAddress"), s.PrevStartAddress, 0, TLoggerSimModel::MemorySize - 1);
    r.Int(QStringLiteral("prevEndAddress"), s.PrevEndAddress, 0, TLoggerSimModel::MemorySize - 1);
    // May equal MemorySize, one more than the other addresses allow.
    r.Int(QStringLiteral("highestAddress"), s.HighestAddress, 0, TLoggerSimModel::MemorySize);
    r.Bool(QStringLiteral("overrun"), s.OverRun);
}

} // namespace

void TLoggerSimConfig::ApplyTo(TLoggerSimModel &aModel) const
{
    aModel.Erase();
    // The whole state is replaced before the fills run; done after them, it would wipe out the
    // write address they leave behind.
    aModel.State() = Logger;
    for (const auto &[address, bytes] : Pages)
        aModel.SetPage(address, bytes);
    for (const TLoggerSimModel::TFill &fill : Fills)
        aModel.Fill(fill);
    // Comes last, as each fill would otherwise move the address again. With a fill of 100 samples
    // and a written address of 0, the samples are in memory but the address is 0.
    if (WriteAddress)
        aModel.State().WriteAddress = *WriteAddress;
    aModel.FragmentSize = FragmentSize;
}

bool ParseLoggerSimConfigJson(const QByteArray &json, TLoggerSimConfig &config, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Two cases end here: text that is not JSON, and valid JSON with another top level, such as
    // [1], which parses without an error and gets the second message.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                         ? QStringLiteral("JSON error at offset %1: %2").arg(parseError.offset).arg(parseError.errorString())
                         : QStringLiteral("the set-up must be a JSON object");
        return false;
    }
    // Starts from the defaults and not from the caller's config, so loading a second set-up does
    // not merge it with the first.
    TLoggerSimConfig result;
    QString failure;
    TObjectReader top(doc.object(), QStringLiteral("set-up"), failure);

    const QJsonValue logger = top.Take(QStringLiteral("logger"));
    if (!logger.isUndefined()) {
        TObjectReader r = top.Nested(logger, QStringLiteral("logger"));
        ReadLogger(r, result.Logger, result.WriteAddress);
        // Has to come after the last read of the section, when the known keys have been asked for;
        // what is left over is an error, so a misspelt key does not pass unnoticed.
        r.CheckUnknown();
    }

    QJsonArray pages;
    if (top.ListKey(QStringLiteral("pages"), pages))
        for (qsizetype i = 0; i < pages.size() && failure.isEmpty(); ++i) {
            TObjectReader r = top.Nested(pages.at(i), QStringLiteral("page %1").arg(i));
            uint32_t address = 0;
            std::optional<QByteArray> bytes;
            r.Int(QStringLiteral("address"), address, 0, TLoggerSimModel::MemorySize - 1);
            r.Bytes(QStringLiteral("hex"), bytes, TLoggerSimModel::PageSize);
            // Failed is tested first so that a bad address is reported as such and not as missing
            // bytes. The check also guarantees that bytes holds a value when it is dereferenced
            // below.
            if (!r.Failed() && !bytes)
                r.Fail(QStringLiteral("hex"), QStringLiteral("the page's bytes are missing"));
            r.CheckUnknown();
            if (!r.Failed())
                result.Pages.emplace_back(address, *bytes);
        }

    QJsonArray fills;
    if (top.ListKey(QStringLiteral("fill"), fills))
        for (qsizetype i = 0; i < fills.size() && failure.isEmpty(); ++i) {
            TObjectReader r = top.Nested(fills.at(i), QStringLiteral("fill %1").arg(i));
            // A new description for each entry, so a key left out gets its default and not the
            // previous fill's value.
            TLoggerSimModel::TFill f;
            r.Int(QStringLiteral("address"), f.Address, 0, TLoggerSimModel::MemorySize - 1);
            r.Int(QStringLiteral("sources"), f.Sources, 0, 255);
            FloatList(r, QStringLiteral("values"), f.Values);
            FloatList(r, QStringLiteral("steps"), f.Steps);
            IntList(r, QStringLiteral("units"), f.Units, 0, 255);
            r.Int(QStringLiteral("errorBits"), f.ErrorBits, 0, 0xFFFF);
            // A written start time of 0 is refused, while an interval or count of 0 is accepted.
            r.Int(QStringLiteral("startTime"), f.StartTime, 1, 0xFFFFFFFFll);
            r.Int(QStringLiteral("interval"), f.Interval, 0, 0xFFFFFFFFll);
            r.Int(QStringLiteral("count"), f.Count, 0, 2000000);
            r.CheckUnknown();
            if (!r.Failed())
                result.Fills.push_back(f);
        }

    const QJsonValue adapter = top.Take(QStringLiteral("adapter"));
    if (!adapter.isUndefined()) {
        TObjectReader r = top.Nested(adapter, QStringLiteral("adapter"));
        // Values are read straight into the result, so a set-up with no adapter section keeps the
        // defaults: present, firmware 30.
        TLoggerSimAdapterConfig &a = result.Adapter;
        r.Bool(QStringLiteral("present"), a.Present);
        r.Int(QStringLiteral("firmware"), a.Firmware, 0, 99);
        IntList(r, QStringLiteral("api"), a.Api, 0, 255);
        IntList(r, QStringLiteral("bootloader"), a.Bootloader, 0, 255);
        r.Bool(QStringLiteral("targetVoltage"), a.TargetVoltage);
        r.Bool(QStringLiteral("poweredFromAdapter"), a.PoweredFromAdapter);
        r.Bool(QStringLiteral("bridge"), a.Bridge);
        r.CheckUnknown();
    }
    top.Int(QStringLiteral("fragmentSize"), result.FragmentSize, 0, 8000);
    top.CheckUnknown();

    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    config = std::move(result);
    return true;
}

bool LoadLoggerSimConfig(const QString &fileName, TLoggerSimConfig &config, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    QString message;
    // The config can be passed straight through because the parser assigns it only on success. The
    // message is caught locally to put the file's name in front, as in "sim.json: the set-up must
    // be a JSON object".
    if (!ParseLoggerSimConfigJson(file.readAll(), config, &message)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, message);
        return false;
    }
    return true;
}
