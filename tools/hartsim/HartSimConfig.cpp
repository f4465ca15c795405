/*
 * Turns a set-up written as JSON or INI into a THartSimConfig, supplies a built-in one, and hands
 * a finished one to a simulator. Both text forms become the same JSON object, which ParseRoot
 * walks from devices down to variables, faults and maker tables. The readers at every level write
 * to one shared error string, and a non-empty string means the whole set-up is refused. Values are
 * read in a deliberate order, because a later key may override what an earlier one or the device
 * model has set. The caller's config is replaced only after everything has been read and the
 * devices have been compared with each other.
 */
#include "HartSimConfig.h"

#include "HARTEncoding.h"
#include "HartSimConfigKeys.h"
#include "HartSimObjectReader.h"
#include "HartSimulator.h"
#include "IniFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>

namespace {

THartSimVariable ReadVariable(const QJsonValue &value, const QString &place, QString &error)
{
    // Starts from the defaults of THartSimVariable, so a key the entry leaves out keeps its
    // default value.
    THartSimVariable v;
    TObjectReader r(value.toObject(), place, error);
    // toObject() gives an empty object for any other JSON type, so the reader can be built first
    // and the wrong type is reported here, with the place in the message.
    if (!value.isObject()) {
        r.Fail(QString(), QStringLiteral("an object was expected"));
        return v;
    }
    // Asked for separately because Int with a default would let a missing code pass as the default
    // one, and the code is what the dynamic variables refer to.
    if (r.Take(QStringLiteral("code")).isUndefined())
        r.Fail(QString(), QStringLiteral("\"code\" is missing"));
    r.Int(QStringLiteral("code"), v.Code, 0, 243);
    r.Int(QStringLiteral("unit"), v.Unit, 0, 255);
    r.Float(QStringLiteral("value"), v.Value);
    r.Int(QStringLiteral("classification"), v.Classification, 0, 255);
    r.Int(QStringLiteral("family"), v.Family, 0, 255);
    r.Int(QStringLiteral("status"), v.Status, 0, 255);
    r.Int(QStringLiteral("serialNumber"), v.SensorSerialNumber, 0, 0xFFFFFF);
    r.Float(QStringLiteral("upperLimit"), v.UpperLimit);
    r.Float(QStringLiteral("lowerLimit"), v.LowerLimit);
    r.Float(QStringLiteral("minimumSpan"), v.MinimumSpan);
    r.Float(QStringLiteral("damping"), v.Damping);
    r.Int(QStringLiteral("acquisitionPeriod"), v.AcquisitionPeriod, 0, 0xFFFFFFFFLL);
    r.Int(QStringLiteral("properties"), v.Properties, 0, 255);
    r.CheckUnknown();
    return v;
}

void ReadFault(const QJsonValue &value, const QString &place, THartSimDevice &device, QString &error)
{
    TObjectReader r(value.toObject(), place, error);
    if (!value.isObject()) {
        r.Fail(QString(), QStringLiteral("an object was expected"));
        return;
    }
    // A fault without a command applies to any command, the same as the words "any" and "*".
    int command = hartsim::AnyCommand;
    const QJsonValue c = r.Take(QStringLiteral("command"));
    // toString() gives an empty text for a JSON number, so "command": 1 matches neither word and
    // goes on to ToInt, while a number written as text, as INI gives it, takes the same way.
    const QString word = c.toString().trimmed().toLower();
    if (c.isUndefined() || word == u"any" || word == u"*") {
        command = hartsim::AnyCommand;
    } else {
        int64_t n = 0;
        if (TObjectReader::ToInt(c, n) && n >= 0 && n <= 0xFFFF)
            command = int(n);
        else
            r.Fail(QStringLiteral("command"), QStringLiteral("a command number or \"any\" was expected"));
    }
    THartSimFault f;
    // Read into an optional so that f.Garbage changes only when the key is there.
    std::optional<QByteArray> garbage;
    r.Bool(QStringLiteral("silent"), f.Silent);
    r.Int(QStringLiteral("delayMs"), f.DelayMs, 0, 600000);
    r.Bool(QStringLiteral("corruptChecksum"), f.CorruptChecksum);
    r.Int(QStringLiteral("truncate"), f.TruncateBytes, 0, 300);
    r.Bytes(QStringLiteral("garbage"), garbage, 256);
    r.Int(QStringLiteral("responseCode"), f.ResponseCode, 0, 255);
    r.Int(QStringLiteral("dropFirst"), f.DropFirst, 0, std::numeric_limits<int>::max());
    r.Int(QStringLiteral("times"), f.Times, 0, std::numeric_limits<int>::max());
    r.CheckUnknown();
    if (garbage)
        f.Garbage = *garbage;
    // Faults holds one entry per command. A fault for any command has a key of its own, so it can
    // stand beside one for command 1, but an entry without a command and one that says "any"
    // clash.
    if (device.Faults.count(command))
        r.Fail(QString(), QStringLiteral("a second fault for the same command"));
    device.Faults[command] = f;
}

void ReadMakerParameters(TObjectReader &r, THartSimMaker &m, const QString &place, QString &error)
{
    // Works on the maker copy that ReadMaker holds, and takes its key from the same reader, so
    // that ReadMaker's final CheckUnknown knows the key.
    QJsonArray list;
    if (!r.ListKey(QStringLiteral("parameters"), list))
        return;
    // A listed parameter replaces that number only; a personality's others stay. Its
    // unit and attribute stay the personality's unless the entry gives them, so a
    // firmware number listed as a value keeps the form the model sends it in.
    std::set<uint8_t> listed;
    // The loop ends at the first failure, so the message that reaches the user belongs to the
    // first bad entry.
    for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
        TObjectReader p(list[i].toObject(), QStringLiteral("%1, parameter %2").arg(place).arg(i), error);
        if (!list[i].isObject())
            p.Fail(QString(), QStringLiteral("an object was expected"));
        if (p.Take(QStringLiteral("number")).isUndefined())
            p.Fail(QString(), QStringLiteral("\"number\" is missing"));
        // The number is read before the lookup below, which needs it to find the entry whose unit
        // and attribute are carried over.
        uint8_t number = 0;
        float value = 0;
        p.Int(QStringLiteral("number"), number, 0, 201);
        const auto known = m.Parameters.find(number);
        THartSimMakerParam param = known != m.Parameters.end() ? known->second : THartSimMakerParam{};
        // Unlike the unit and attribute, the value is not carried over: an entry { "number": 3,
        // "unit": 43 } sets parameter 3 to 0 in unit 43, whatever value the model had there.
        p.Float(QStringLiteral("value"), value);
        p.Int(QStringLiteral("unit"), param.Unit, 0, 255);
        p.Int(QStringLiteral("attribute"), param.Attribute, 0, 255);
        p.CheckUnknown();
        param.Value = value;
        // Only numbers listed in this entry are in the set, so replacing a parameter of the model
        // is allowed and naming the same number twice is not.
        if (!p.Failed() && !listed.insert(number).second)
            p.Fail(QString(), QStringLiteral("parameter %1 twice").arg(number));
        m.Parameters[number] = param;
        // The defaults get the same entry, otherwise a later reset would bring back the model's
        // value instead of the one written in the set-up.
        m.DefaultParameters[number] = param;
    }
}

void ReadMakerVMTable(TObjectReader &r, THartSimMaker &m, const QString &place, QString &error)
{
    QJsonArray list;
    if (!r.ListKey(QStringLiteral("vmTable"), list))
        return;
    // VMTable has a fixed number of places and the loop below indexes it by list position. Failing
    // here keeps the loop from starting, so a list that is too long never writes past the end.
    if (list.size() > THartSimMaker::VMTPairs)
        r.Fail(QStringLiteral("vmTable"), QStringLiteral("at most %1 pairs were expected").arg(THartSimMaker::VMTPairs));
    m.VMTable = {}; // the listed pairs are the whole table
    for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
        TObjectReader p(list[i].toObject(), QStringLiteral("%1, pair %2").arg(place).arg(i), error);
        if (!list[i].isObject())
            p.Fail(QString(), QStringLiteral("an object was expected"));
        // Pairs go in by position, and places after the last one listed stay (0, 0), which is what
        // ends the table: two listed pairs fill places 0 and 1, and place 2 ends it.
        p.Float(QStringLiteral("input"), m.VMTable[size_t(i)].Input);
        p.Float(QStringLiteral("output"), m.VMTable[size_t(i)].Output);
        p.CheckUnknown();
        // The device's table ends at its first (0, 0) pair: pairs listed after one would
        // never be read.
        if (!p.Failed() && m.VMTable[size_t(i)].IsZero() && i + 1 < list.size())
            p.Fail(QString(), QStringLiteral("a (0, 0) pair ends the table, so it can only be the last one listed"));
    }
}

void ReadMakerSensorTable(TObjectReader &r, THartSimMaker &m, const QString &place, QString &error)
{
    QJsonArray list;
    if (!r.ListKey(QStringLiteral("sensorTable"), list))
        return;
    // The limit is checked before any point is read, so a list that is too long is reported as
    // such and not by an error in one of its points.
    if (list.size() > THartSimMaker::MaxSensorPoints)
        r.Fail(QStringLiteral("sensorTable"),
               QStringLiteral("at most %1 points were expected").arg(THartSimMaker::MaxSensorPoints));
    // Collected apart and handed over in one call below, so the listed points are not merged one
    // by one with those of the model.
    std::vector<THartSimSensorPoint> points;
    for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
        TObjectReader p(list[i].toObject(), QStringLiteral("%1, point %2").arg(place).arg(i), error);
        if (!list[i].isObject())
            p.Fail(QString(), QStringLiteral("an object was expected"));
        THartSimSensorPoint point;
        p.Float(QStringLiteral("uncal"), point.UnCal);
        p.Float(QStringLiteral("output"), point.Output);
        p.Int(QStringLiteral("unit"), point.Unit, 0, 255);
        p.Int(QStringLiteral("extraUnit"), point.ExtraUnit, 0, 255);
        p.Float(QStringLiteral("extra"), point.Extra);
        p.CheckUnknown();
        points.push_back(point);
    }
    m.SetSensorTable(points);
}

// The "maker" object of a device: the maker's own state and tables, over what the
// device has already (a personality's maker).
void ReadMaker(const QJsonValue &value, const QString &place, THartSimDevice &device, QString &error)
{
    TObjectReader r(value.toObject(), place, error);
    if (!value.isObject()) {
        r.Fail(QString(), QStringLiteral("an object was expected"));
        return;
    }
    // Starts from a copy of the model's maker, or from a plain one when the device has none, so
    // keys left out keep what the model gave.
    THartSimMaker m = device.Maker.value_or(THartSimMaker{});
    r.Int(QStringLiteral("password"), m.Password, 0, 9999);
    r.Int(QStringLiteral("errorWord"), m.ErrorWord, 0, 0xFFFF);
    r.Int(QStringLiteral("statusWord"), m.StatusBits, 0, 0xFFFF);
    r.Float(QStringLiteral("level"), m.Level);
    r.Int(QStringLiteral("levelUnit"), m.LevelUnit, 0, 255);
    r.Int(QStringLiteral("totalizerUnit"), m.TotalizerUnit, 0, 255);
    r.Float(QStringLiteral("totalizer1"), m.Totalizer1);
    r.Float(QStringLiteral("totalizer2"), m.Totalizer2);
    r.Int(QStringLiteral("vmtInputUnit"), m.VMTInputUnit, 0, 255);
    r.Int(QStringLiteral("vmtOutputUnit"), m.VMTOutputUnit, 0, 255);
    r.Int(QStringLiteral("factoryResetResult"), m.FactoryResetResult, 0, 255);
    r.Bool(QStringLiteral("writeDeviceId"), m.WriteDevIDSupported);
    // The three tables and the echo are read through the same reader r, and must come before
    // CheckUnknown, or their keys would be refused as unknown.
    ReadMakerParameters(r, m, place, error);
    ReadMakerVMTable(r, m, place, error);
    ReadMakerSensorTable(r, m, place, error);
    ReadHartSimEcho(r, m.Echo);
    r.CheckUnknown();
    // Set whenever the entry has a maker object, so even an empty "maker": {} makes the device one
    // that has a maker.
    device.Maker = m;
}

// Reads one device. The order of the steps matters: model, revision, identification, variables,
// dynamic variables, range, maker, sub-commands, faults and last the model's own state. After a
// failure the device returned may be half filled, and ParseRoot throws it away with the rest.
THartSimDevice ReadDevice(const QJsonValue &value, const QString &place, QString &error)
{
    THartSimDevice d;
    TObjectReader r(value.toObject(), place, error);
    if (!value.isObject()) {
        r.Fail(QString(), QStringLiteral("an object was expected"));
        return d;
    }
    // The model first: its defaults are what the entry's keys override. Then the
    // revision: it decides the ranges of the identification.
    ReadHartSimPersonality(r, d);
    r.Int(QStringLiteral("hartRevision"), d.HARTRevision, 5, 7);
    // The range 5 to 7 lets 6 through, so it is refused on its own.
    if (!r.Failed() && d.HARTRevision == 6)
        r.Fail(QStringLiteral("hartRevision"), QStringLiteral("5 or 7 was expected"));
    // Identification numbers take two bytes in HART 7 and one in HART 5: a device type of 0x97A0
    // is accepted for revision 7 and out of range for revision 5.
    const int64_t idMax = d.IsHART7() ? 0xFFFF : 0xFF;
    r.Bool(QStringLiteral("enabled"), d.Enabled);
    // A given address also picks the loop current mode: 0 gives mode 1, an address from 1 to 63
    // gives mode 0. Without the key the mode stays as the defaults or the model set it.
    if (!r.Take(QStringLiteral("address")).isUndefined()) {
        r.Int(QStringLiteral("address"), d.PollingAddress, 0, 63);
        d.LoopCurrentMode = d.PollingAddress == 0 ? 1 : 0;
    }
    r.Int(QStringLiteral("manufacturerId"), d.ManufacturerID, 0, idMax);
    r.Int(QStringLiteral("deviceType"), d.DeviceType, 0, idMax);
    r.Int(QStringLiteral("deviceId"), d.DeviceID, 0, 0xFFFFFF);
    r.Int(QStringLiteral("privateLabelDistributor"), d.PrivateLabelDistributor, 0, idMax);
    r.Int(QStringLiteral("deviceRevision"), d.DeviceRevision, 0, 255);
    r.Int(QStringLiteral("softwareRevision"), d.SoftwareRevision, 0, 255);
    r.Int(QStringLiteral("hardwareRevision"), d.HardwareRevision, 0, 31);
    r.Int(QStringLiteral("physicalSignaling"), d.PhysicalSignaling, 0, 7);
    r.Int(QStringLiteral("flags"), d.Flags, 0, 255);
    r.Int(QStringLiteral("requestPreambles"), d.RequestPreambles, 0, 20);
    r.Int(QStringLiteral("responsePreambles"), d.ResponsePreambles, 2, 20);
    r.Int(QStringLiteral("configChangeCounter"), d.ConfigChangeCounter, 0, 0xFFFF);
    r.Int(QStringLiteral("extendedStatus"), d.ExtendedDeviceStatus, 0, 255);
    r.Int(QStringLiteral("deviceProfile"), d.DeviceProfile, 0, 255);
    // The lengths are those of the HART fields in packed ASCII, where four characters take three
    // bytes: 8, 16 and 32 characters fill 6, 12 and 24 bytes.
    r.Text(QStringLiteral("tag"), d.Tag, 8);
    r.Text(QStringLiteral("descriptor"), d.Descriptor, 16);
    r.Text(QStringLiteral("message"), d.Message, 32);
    r.Text(QStringLiteral("longTag"), d.LongTag, 32);
    // Runs on the final texts, so one that came from the model is checked too, not only those the
    // entry gives. Packed ASCII has no lower-case letters.
    for (const auto &[key, text] : {std::pair{"tag", &d.Tag}, {"descriptor", &d.Descriptor}, {"message", &d.Message}})
        if (!IsPackedASCIIStr(*text))
            r.Fail(QLatin1String(key), QStringLiteral("a character that packed ASCII cannot carry"));
    // The long tag is sent one byte per character, so a character above 0xFF has no place in it.
    if (std::any_of(d.LongTag.begin(), d.LongTag.end(), [](QChar c) { return c.unicode() > 0xFF; }))
        r.Fail(QStringLiteral("longTag"), QStringLiteral("a character outside Latin-1"));
    const QJsonValue date = r.Take(QStringLiteral("date"));
    if (!date.isUndefined()) {
        // A value that is not a text becomes an empty string here, which does not parse, so it
        // gets the same message as a badly written date.
        const QDate parsed = QDate::fromString(date.toString().trimmed(), Qt::ISODate);
        // HART carries the year as one byte counted from 1900, so 1900 + 255 = 2155 is the last
        // year it can hold.
        if (!parsed.isValid() || parsed.year() < 1900 || parsed.year() > 2155)
            r.Fail(QStringLiteral("date"), QStringLiteral("a date written yyyy-mm-dd (1900 to 2155) was expected"));
        else
            d.Date = parsed;
    }
    r.Int(QStringLiteral("finalAssemblyNumber"), d.FinalAssemblyNumber, 0, 0xFFFFFF);
    // Read after the address on purpose: an explicit mode wins over the one derived from the
    // address.
    r.Int(QStringLiteral("loopCurrentMode"), d.LoopCurrentMode, 0, 1);
    r.Float(QStringLiteral("loopCurrent"), d.LoopCurrentOverride);

    const QJsonValue variables = r.Take(QStringLiteral("variables"));
    if (!variables.isUndefined()) {
        QJsonArray list;
        // The list may not be empty, because the first variable is needed as primary variable
        // further down.
        if (!r.List(variables, list) || list.isEmpty())
            r.Fail(QStringLiteral("variables"), QStringLiteral("a list of at least one variable was expected"));
        // The listed variables replace those of the model as a whole; they are not merged by code.
        d.Variables.clear();
        for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i) {
            d.Variables.push_back(ReadVariable(list[i], QStringLiteral("%1, variable %2").arg(place).arg(i), error));
            // Compares the new variable with the ones before it. Dynamic variables are named by
            // code, so a code found twice would leave open which variable is meant.
            for (size_t k = 0; k + 1 < d.Variables.size(); ++k)
                if (d.Variables[k].Code == d.Variables.back().Code)
                    r.Fail(QStringLiteral("variables"), QStringLiteral("code %1 twice").arg(d.Variables.back().Code));
        }
        // The old choice may name codes that are gone, so it is rebuilt from the first four
        // variables: codes 0, 1, 5, 7, 9 give 0, 1, 5, 7. The "dynamicVariables" key can still
        // replace it.
        d.DynamicVariables.clear();
        for (size_t i = 0; i < std::min<size_t>(d.Variables.size(), 4); ++i)
            d.DynamicVariables.push_back(d.Variables[i].Code);
    }
    // Handled after the variables, since each code has to name a variable the device has by then,
    // be it from this entry or from the model.
    const QJsonValue dynamic = r.Take(QStringLiteral("dynamicVariables"));
    if (!dynamic.isUndefined() && !r.Failed()) {
        QJsonArray list;
        d.DynamicVariables.clear();
        if (!r.List(dynamic, list) || list.isEmpty() || list.size() > 4)
            r.Fail(QStringLiteral("dynamicVariables"), QStringLiteral("one to four variable codes were expected"));
        for (const QJsonValue &item : list) {
            // Starts at -1, a code no variable can have, so the search below does not match by
            // accident.
            int64_t code = -1;
            TObjectReader::ToInt(item, code);
            const bool known = std::any_of(d.Variables.begin(), d.Variables.end(),
                                           [code](const THartSimVariable &v) { return v.Code == code; });
            if (!known)
                r.Fail(QStringLiteral("dynamicVariables"), QStringLiteral("no variable with the code %1").arg(item.toVariant().toString()));
            d.DynamicVariables.push_back(uint8_t(code));
        }
    }
    // When the variables or their assignment were given, the range takes the unit of the resulting
    // primary variable. This has to come before "rangeUnit" is read, which can still set another
    // unit.
    if (!variables.isUndefined() || !dynamic.isUndefined())
        d.RangeUnit = d.PV().Unit;
    r.Int(QStringLiteral("rangeUnit"), d.RangeUnit, 0, 255);
    r.Float(QStringLiteral("upperRange"), d.UpperRange);
    r.Float(QStringLiteral("lowerRange"), d.LowerRange);
    r.Int(QStringLiteral("alarmSelection"), d.AlarmSelection, 0, 255);
    r.Int(QStringLiteral("transferFunction"), d.TransferFunction, 0, 255);
    r.Int(QStringLiteral("analogChannelFlags"), d.AnalogChannelFlags, 0, 255);
    r.Bool(QStringLiteral("writeProtected"), d.WriteProtected);
    r.Bytes(QStringLiteral("additionalStatus"), d.AdditionalStatus, 25);
    r.Bool(QStringLiteral("malfunction"), d.Malfunction);
    r.Int(QStringLiteral("statusBits"), d.ExtraStatusBits, 0, 255);
    bool coldStart = false;
    r.Bool(QStringLiteral("coldStart"), coldStart);
    // One key sets both flags of the pair. They are written even when the key is absent, so both
    // are then false, whatever the model had.
    d.ColdStart = {coldStart, coldStart};

    const QJsonValue maker = r.Take(QStringLiteral("maker"));
    // The maker's place extends the device's, so a message reads like "device 0, maker: ...".
    if (!maker.isUndefined() && !r.Failed())
        ReadMaker(maker, QStringLiteral("%1, maker").arg(place), d, error);
    ReadHartSimSubCommands(r, d);

    const QJsonValue faults = r.Take(QStringLiteral("faults"));
    if (!faults.isUndefined() && !r.Failed()) {
        QJsonArray list;
        if (!r.List(faults, list))
            r.Fail(QStringLiteral("faults"), QStringLiteral("a list of faults was expected"));
        // Each fault goes straight into d.Faults, where ReadFault finds it again when a later
        // entry names the same command.
        for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i)
            ReadFault(list[i], QStringLiteral("%1, fault %2").arg(place).arg(i), d, error);
    }
    // Comes last of the keys, so the model's reader sees the device with all overrides applied,
    // but before CheckUnknown, because it takes the key named after the model.
    ReadHartSimPersonalityState(r, d);
    r.CheckUnknown();
    return d;
}

// Both text forms end here. Everything is built in a local result, and config is touched only by
// the move at the end, so a failed load leaves the old set-up in use.
bool ParseRoot(const QJsonObject &root, THartSimConfig &config, QString *error)
{
    QString problem;
    THartSimConfig result;
    TObjectReader r(root, QStringLiteral("simulator"), problem);
    r.Bool(QStringLiteral("paced"), result.Paced);
    const QJsonValue devices = r.Take(QStringLiteral("devices"));
    QJsonArray list;
    // A missing key, a value that is no list and an empty list get the same message, since a
    // set-up without a device is refused.
    if (devices.isUndefined() || !r.List(devices, list) || list.isEmpty())
        r.Fail(QStringLiteral("devices"), QStringLiteral("a list of at least one device was expected"));
    r.CheckUnknown();
    for (qsizetype i = 0; i < list.size() && problem.isEmpty(); ++i) {
        const QString place = QStringLiteral("device %1").arg(i);
        THartSimDevice d = ReadDevice(list[i], place, problem);
        // Compares the new device with the earlier ones, so each pair is looked at once, and the
        // message names both by their index, counted from 0.
        for (size_t k = 0; k < result.Devices.size() && problem.isEmpty(); ++k) {
            const THartSimDevice &other = result.Devices[k];
            // A disabled device may share an address or unique id with another, so a spare can be
            // kept in the file.
            if (!d.Enabled || !other.Enabled)
                continue;
            if (other.PollingAddress == d.PollingAddress)
                problem = QStringLiteral("%1: polling address %2 is taken by device %3").arg(place).arg(d.PollingAddress).arg(k);
            else if (other.LongAddress() == d.LongAddress())
                problem = QStringLiteral("%1: the unique id is the one of device %2").arg(place).arg(k);
        }
        result.Devices.push_back(std::move(d));
    }
    if (!problem.isEmpty()) {
        // error may be null when the caller only wants to know whether it worked.
        if (error)
            *error = problem;
        return false;
    }
    config = std::move(result);
    return true;
}

// The most levels a dotted key names: the files use up to seven, and every level of a
// key is one more copy of the objects below it.
constexpr qsizetype MaxKeyLevels = 16;

// Puts value at the dotted path into object.
void InsertPath(QJsonObject &object, const QStringList &path, const QString &value)
{
    // The last level holds the text itself; the levels above it are objects.
    if (path.size() == 1) {
        object.insert(path.front(), value);
        return;
    }
    // A level that is missing, or holds a plain text, gives an empty object here.
    // "Variables.0.Value" with 1.25 becomes { "Variables": { "0": { "Value": "1.25" } } }.
    QJsonObject child = object.value(path.front()).toObject();
    InsertPath(child, path.mid(1), value);
    // QJsonObject is a value type, so child is a copy and has to be put back, or the change made
    // below would be lost.
    object.insert(path.front(), child);
}

} // namespace

bool ParseHartSimConfigJson(const QByteArray &json, THartSimConfig &config, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON may also be an array at the top, so that case is told apart from a syntax error
    // and has its own message.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                         ? QStringLiteral("JSON error at offset %1: %2").arg(parseError.offset).arg(parseError.errorString())
                         : QStringLiteral("the JSON text is not an object");
        return false;
    }
    return ParseRoot(doc.object(), config, error);
}

// Rebuilds the INI lines as the object the JSON form would give, with two differences the readers
// have to accept: each value is a text, and a list written with dotted indexes is an object keyed
// by those indexes.
bool ParseHartSimConfigIni(const QStringList &lines, THartSimConfig &config, QString *error)
{
    TIniFile ini;
    ini.SetStrings(lines);
    QJsonObject root;
    QJsonArray devices;
    for (const QString &section : ini.ReadSections()) {
        QJsonObject object;
        for (const QString &key : ini.ReadSection(section)) {
            const QStringList path = key.split(QLatin1Char('.'));
            // Checked before InsertPath, which calls itself once per level. The message shows only
            // the first 40 characters, as such a key may be very long.
            if (path.size() > MaxKeyLevels) {
                if (error)
                    *error = QStringLiteral("[%1]: a key of more than %2 levels (%3...)")
                                 .arg(section)
                                 .arg(MaxKeyLevels)
                                 .arg(key.left(40));
                return false;
            }
            InsertPath(object, path, ini.ReadString(section, key, QString()));
        }
        // These keys become top-level ones, the same place "paced" has in the JSON form.
        if (section.compare(QLatin1String("Simulator"), Qt::CaseInsensitive) == 0) {
            for (auto it = object.begin(); it != object.end(); ++it)
                root.insert(it.key(), it.value());
        } else if (section.startsWith(QLatin1String("Device"), Qt::CaseInsensitive)) {
            // Devices are numbered in the order of their sections, not by the digits in the names:
            // with [Device1] and [Device2], a message about "device 0" means [Device1].
            devices.append(object);
        } else {
            if (error)
                *error = QStringLiteral("unknown section [%1]").arg(section);
            return false;
        }
    }
    // Without any device section the key stays absent, and ParseRoot reports that devices are
    // missing.
    if (!devices.isEmpty())
        root.insert(QStringLiteral("devices"), devices);
    return ParseRoot(root, config, error);
}

bool LoadHartSimConfig(const QString &fileName, THartSimConfig &config, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    // A set-up is a few lines; a huge file is a mistake.
    constexpr qint64 maxSize = 1 << 20;
    // The limit is 1048576 bytes and is checked before readAll, so an oversized file is not loaded
    // into memory at all.
    if (file.size() > maxSize) {
        if (error)
            *error = QStringLiteral("%1: larger than %2 bytes").arg(fileName).arg(maxSize);
        return false;
    }
    const QByteArray content = file.readAll();
    // Collected in a local string, so the file name can be put in front of it and the parsers need
    // not care whether error is null.
    QString problem;
    bool ok;
    if (fileName.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        ok = ParseHartSimConfigIni(QString::fromUtf8(content).split(QLatin1Char('\n')), config, &problem);
    else
        ok = ParseHartSimConfigJson(content, config, &problem);
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(fileName, problem);
    return ok;
}

THartSimConfig DefaultHartSimConfig()
{
    // This set-up does not pass through ParseRoot, so nothing checks it: addresses, unique ids,
    // text lengths and packed ASCII characters have to be kept right by hand here.
    THartSimConfig config;
    THartSimDevice h5;
    h5.PollingAddress = 0;
    h5.HARTRevision = 5;
    h5.ManufacturerID = 151;
    h5.DeviceType = 0x10;
    h5.DeviceID = 0x000101;
    h5.Tag = QStringLiteral("LT-101");
    h5.Descriptor = QStringLiteral("LEVEL TANK 1");
    h5.Message = QStringLiteral("SIMULATED HART 5 DEVICE");
    h5.Variables = {THartSimVariable{}, THartSimVariable{}};
    h5.Variables[0].Value = 2.5f;
    h5.Variables[0].UpperLimit = 20.0f;
    h5.Variables[1].Code = 1;
    h5.Variables[1].Unit = 32; // degC
    h5.Variables[1].Value = 21.5f;
    h5.Variables[1].LowerLimit = -40.0f;
    h5.Variables[1].UpperLimit = 85.0f;
    h5.DynamicVariables = {0, 1};
    config.Devices.push_back(h5);

    // A copy of the first device, so the manufacturer, variables and dynamic variables are shared;
    // whatever must differ is set below.
    THartSimDevice h7 = h5;
    h7.PollingAddress = 1;
    // Set by hand to go with the address, since the rule that derives the mode from the address
    // lives in ReadDevice.
    h7.LoopCurrentMode = 0;
    h7.HARTRevision = 7;
    // Above 0xFF, so this type fits only the wider identification of HART 7.
    h7.DeviceType = 0x97A0;
    h7.DeviceID = 0x000702;
    h7.Tag = QStringLiteral("PT-202");
    h7.Descriptor = QStringLiteral("PRESSURE LINE 2");
    h7.Message = QStringLiteral("SIMULATED HART 7 DEVICE");
    h7.LongTag = QStringLiteral("Pressure transmitter, line 2");
    config.Devices.push_back(h7);
    return config;
}

void ApplyHartSimConfig(THartSimulator &simulator, const THartSimConfig &config)
{
    // Adds to what the simulator already holds, so calling it twice adds the devices twice.
    simulator.SetPaced(config.Paced);
    for (const THartSimDevice &d : config.Devices)
        simulator.AddDevice(d);
}
