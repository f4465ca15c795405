#pragma once

// Record files for the viewer's tests: written by the recording writer, with samples
// made from the real holders (measured values, status bytes, echo curve, parameters),
// and the means to change one thing in them and seal the checksum again.

#include "RecordingTestUtil.h"

#include "CRC32Generator.h"
#include "GL200AdditionalStatus.h"
#include "HARTOstGL200.h"
#include "MarkersFile.h"
#include "myLocalSettingsInfo.h"
#include "OscilloscopeDataHolderForDorvex.h"

#include <functional>
#include <memory>
#include <vector>

namespace recordingtest {

struct TFixtureSample
{
    float Level = 1.0f;
    bool Config = false;    // this sample writes a configuration block
    uint8_t LevelStatus = 0; // additional status byte 6
};

struct TFixtureRecording
{
    std::vector<TFixtureSample> Samples;
    bool Oscilloscope = false;
    TDateTime Start = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
    int SecondsApart = 60;
    bool Checksum = true;
    bool Append = false; // behind what the file holds, as a recording into an existing file
};

// The parameters of a configuration block: two items, the first carrying aValue.
inline void AppendFixtureParameters(pugi::xml_node aBlock, float aValue)
{
    pugi::xml_node p = aBlock.append_child("Parameters");
    p.append_attribute("Record_Number") = 2;
    pugi::xml_node a = p.append_child("Item");
    a.append_attribute("ID") = 5;
    a.append_attribute("Type") = 0;
    a.append_attribute("Value") = QByteArray::number(double(aValue)).constData();
    pugi::xml_node b = p.append_child("Item");
    b.append_attribute("ID") = 9;
    b.append_attribute("Type") = 1;
    b.append_attribute("Value") = 3;
    aBlock.append_child("VolumeMassTable");
}

// Writes the recording to aPath as the recording window does; false when the writer failed.
inline bool WriteFixtureRecording(const QString &aPath, const TFixtureRecording &aRec)
{
    TDeviceIdentData ident;
    FillIdent(ident);
    ident.SetTag(QStringLiteral("TANK-4"));
    TRecordFileWriter writer;
    writer.SetClock([t = aRec.Start] { return t; });
    writer.SetFilePath(aPath);
    writer.SetFileOverwrite(!aRec.Append);
    if (!writer.OpenRecordFile())
        return false;
    TRecordHeaderInput h;
    h.Device = &ident;
    h.Start = aRec.Start;
    h.End = aRec.Start + 1.0 / 24;
    h.Comments = QStringLiteral("fixture");
    h.WriteOptions = [osc = aRec.Oscilloscope](pugi::xml_node o) {
        o.append_child("OscilloscopeOn").text().set(osc ? "1" : "0");
        return true;
    };
    if (!writer.WriteRecordFileHeader(h))
        return false;
    const std::unique_ptr<THART_OstGL200MeasBlock> meas(NewObject<THART_OstGL200MeasBlock>());
    const std::unique_ptr<TAdditionalTransmitterStatusAndErrorGL200> status(
        NewObject<TAdditionalTransmitterStatusAndErrorGL200>());
    const std::unique_ptr<TOscilloscopeDataHolderForDorvex> osc(NewObject<TOscilloscopeDataHolderForDorvex>());
    for (int i = 0; i < int(aRec.Samples.size()); ++i) {
        const TFixtureSample &s = aRec.Samples[size_t(i)];
        const TDateTime t = aRec.Start + double(i * aRec.SecondsApart) / 86400.0;
        if (s.Config)
            AppendFixtureParameters(writer.AddConfigBlocksItem(t), s.Level * 1000);
        pugi::xml_node d = writer.AddDataBlocksItem(t);
        meas->SetPV(s.Level);
        meas->SetPVUnit(QStringLiteral("m"));
        meas->SetPVUnitCode(45);
        meas->GetMeasValuesInXmlNode(d.append_child("MeasureValues"));
        if (aRec.Oscilloscope)
            osc->GetOscDataInXmlNode(d.append_child("OscilloData"));
        status->BeginUpdate();
        status->SetUsedByteNum(0);
        for (int b = 0; b < TBaseStatusAndErrorHolder::StatusByteCount; ++b)
            status->SetValueAndIncUsedByteNum(b, b == 6 ? s.LevelStatus : 0);
        status->EndUpdate();
        status->GetAStatusAndErrorValuesInXmlNode(d.append_child("AdditionalStatusData"));
        if (!writer.SaveRecordFile())
            return false;
    }
    if (aRec.Checksum && !writer.WriteRecordFileChecksum())
        return false;
    writer.CloseRecordFile();
    return true;
}

// A recording of aCount samples, a configuration with the first one.
inline TFixtureRecording FixtureRecording(int aCount, bool aOscilloscope = false)
{
    TFixtureRecording r;
    r.Oscilloscope = aOscilloscope;
    for (int i = 0; i < aCount; ++i)
        r.Samples.push_back({1.0f + 0.5f * float(i), i == 0, 0});
    return r;
}

// Loads aPath, lets aChange alter it and saves it again; with aSeal the checksum is
// recomputed as the writer would, else the old one stays.
inline bool ChangeRecordFile(const QString &aPath, const std::function<void(pugi::xml_document &)> &aChange,
                             bool aSeal = true)
{
    pugi::xml_document doc;
    const QByteArray bytes = FileBytes(aPath);
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_declaration))
        return false;
    aChange(doc);
    if (aSeal) {
        pugi::xml_node crc = doc.document_element().child("Header").child("CRC_Checksum");
        crc.text().set("");
        const TCRC_Generator generator;
        crc.text().set(generator.GetXmlCRC32InHex(&doc, QString()).toUtf8().constData());
    }
    WriteBytes(aPath, TRecordFileWriter::DocumentBytes(doc));
    return true;
}

// The markers file as the markers window writes it: aWritten samples one second apart,
// every other one with "level lost", and a Record_Number of aClaimed.
inline void WriteFixtureMarkers(const QString &aPath, int aWritten, int aClaimed)
{
    TMarkersFileSamples samples;
    TMarkersFileColumn col;
    col.Tag = 6 * 8 + 2; // level lost
    for (int i = 0; i < aWritten; ++i) {
        samples.Times.push_back(EncodeDateTime(2026, 3, 4, uint16_t(10 + i / 3600), uint16_t(i / 60 % 60), uint16_t(i % 60), 0));
        col.Values.push_back(i % 2);
    }
    samples.Columns.push_back(col);
    samples.SampleCount = aWritten;
    samples.RecordSizeInByte = 25;
    TMarkersDiagramSaveLoadSettingsClass settings;
    TMyLocalSettingsInfo local;
    local.SetLocalSettingsMode(LSMode_Manual);
    local.InitDefaultLocalSettings();
    TDeviceIdentData ident;
    FillIdent(ident);
    TMarkersFileWriteInput in;
    in.Samples = &samples;
    in.Settings = &settings;
    in.LocalSettings = &local;
    in.DeviceInfo = &ident;
    in.Creation = EncodeDateTime(2026, 3, 4, 9, 0, 0, 0);
    WriteBytes(aPath, BuildMarkersFileDocument(in).Bytes);
    ChangeRecordFile(aPath, [aClaimed](pugi::xml_document &d) {
        d.document_element().child("Header").child("Record_Number").text().set(aClaimed);
    }, false);
}

inline pugi::xml_node HeaderNode(pugi::xml_document &aDoc, const char *aPath)
{
    return aDoc.document_element().child("Header").first_element_by_path(aPath);
}

} // namespace recordingtest
