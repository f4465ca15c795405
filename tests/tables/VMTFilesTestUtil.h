#pragma once

#include "ParametersDataXml.h"
#include "TableTestUtil.h"
#include "TestUtil.h"
#include "VMTSaveAndLoaderVMTV3.h"

#include <QDir>
#include <QTemporaryDir>
#include <vector>
#include <zlib.h>

namespace vmtfiletest {

// The checksum a save writes for the items of aData (a "VMT_Data" element): their input
// and output values as singles, in order (',' or '.' decimals), as eight upper-case
// hexadecimal digits.
inline QByteArray ChecksumOf(const QByteArray &aData)
{
    pugi::xml_document doc;
    QByteArray raw;
    if (doc.load_buffer(aData.constData(), size_t(aData.size())))
        for (const pugi::xml_node item : doc.document_element().children("Item"))
            for (const char *name : {"InputValue", "OutputValue"}) {
                const float value = QString::fromUtf8(item.attribute(name).value()).replace(u',', u'.').toFloat();
                raw.append(reinterpret_cast<const char *>(&value), sizeof value);
            }
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(raw.constData()), uInt(raw.size()));
    return QByteArray::number(qulonglong(crc), 16).toUpper().rightJustified(8, '0');
}

// Known local settings (',' decimals, ';' list separator, or '.' and ',') and
// a known device (151 "Maker", type 12 "Transmitter") for a table file saver.
inline void SetUpVMTFileSaver(TSaveAndLoader &aSaver, QChar aDecimal)
{
    TMyLocalSettingsInfo *local = aSaver.LocalSettings();
    local->SetLocalSettingsMode(LSMode_Manual);
    local->InitDefaultLocalSettings();
    local->SetDecimalSeparator(aDecimal);
    local->SetListItemSeparator(aDecimal == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(','));
    TDeviceIdentData *info = aSaver.DeviceInfo();
    info->SetFactoryNameAutoComplementByFactoryID(false);
    info->SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    info->SetFactoryID(151);
    info->SetFactoryName(QStringLiteral("Maker"));
    info->SetTypeID(12);
    info->SetTypeName(QStringLiteral("Transmitter"));
    info->SetDevSerialNumberEQDevID(false);
}

// A holder with a save/loader bound to it, a known device and known local
// settings (',' decimals, ';' list separator unless changed), and a folder.
struct TFilesFixture
{
    QTemporaryDir Dir;
    std::unique_ptr<TVMTableHolder_V3> Holder = tabletest::NewVMTHolder();
    TVMTSaveAndLoaderVMTV3 Saver;
    int32_t Completions = 0;
    int32_t LastCompletion = -1;

    explicit TFilesFixture(QChar aDecimal = QLatin1Char(','))
    {
        Saver.SetSavingVMTHolder(Holder.get());
        SetUpVMTFileSaver(Saver, aDecimal);
        Saver.SetOnLoadCompleted([this](QObject *, int32_t aCount, int32_t) {
            ++Completions;
            LastCompletion = aCount;
        });
    }
    TVMTableItems_V3 *Table() const { return Holder->VMTable(); }
    QString Path(const QString &aName) const { return Dir.filePath(aName); }
};

// The rows as (input, output, user input, user output) quadruples.
inline std::vector<std::array<double, 4>> Rows(const TVMTableItems_V3 &aTable)
{
    std::vector<std::array<double, 4>> rows;
    for (int32_t i = 0; i < aTable.Count(); ++i) {
        const TVMTableItem_V3 *r = aTable.GetItem(i);
        rows.push_back({r->InputValue(), r->OutputValue(), r->UserInputValue(), r->UserOutputValue()});
    }
    return rows;
}

inline QByteArray DocumentBytes(const pugi::xml_document &aDoc)
{
    return ParametersDataDocumentBytes(aDoc);
}

} // namespace vmtfiletest
