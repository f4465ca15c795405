#pragma once

#include "CRC32Generator.h"
#include "DevFajlSaveLoadSettings.h"
#include "FileHeaderXml.h"
#include "SaveAndLoaders.h"
#include "VMTFileLines.h"
#include "VMTPointLimits.h"

#include <QByteArray>
#include <pugixml.hpp>

// What a walk over the rows of a file gave.
struct TVMTReadCounts
{
    int32_t Read = 0;
    int32_t Appended = 0;
    uint32_t Crc = 0xFFFFFFFFu; // raw register over the appended rows
    // An item whose value does not read: the whole file is refused.
    bool Unreadable = false;
    // The first item that did not read, the first row the table did not take.
    pugi::xml_node UnreadableItem;
    pugi::xml_node NotTakenItem;
    // The first point outside what the device takes: the whole file is refused.
    QString OutsideReason;
    pugi::xml_node OutsideItem;
};

// One value row of a CSV or text file.
struct TVMTLineRow
{
    double Input = 0;
    double Output = 0;
    // A text file's (0, 0) row: read, but not a valid point.
    bool Valid = true;
};

// Settings both linearisation file generations share: the title, the system
// file's extension ".lin", and default types below the read-only text layout.
class TVMTFileSettings : public TDeviceFajlSaveLoadSettings
{
    Q_OBJECT
public:
    explicit TVMTFileSettings(QObject *AOwner = nullptr);

    bool CheckDefaultSaveFileType(TDefaultSaveFajlTypes Value) const override { return Value < dsft_TEXTFile; }
    bool CheckDefaultLoadFileType(TDefaultLoadFajlTypes Value) const override { return Value < dlft_TEXTFile; }
};

// The file handling both linearisation table generations share: the choice of
// layout by extension and content, the XML header with the device identity, the
// row counts and their error codes (parfile::), the CSV and text line readers.
// Subclasses bind a table, build the documents and read rows into a scratch table.
//
// Saves are built whole in memory and written atomically: a refused, empty or
// failed save leaves an existing file as it was. Loads replace the table only when
// the file passed its checks and at least one row was appended. Numbers use the
// formats the file records; nothing process-wide is switched. Main thread only.
class TVMTFileSaveAndLoaderBase : public TSaveAndLoader
{
    Q_OBJECT
public:
    explicit TVMTFileSaveAndLoaderBase(QObject *AOwner = nullptr);

    // The rows written (0 on failure). A name without extension gets the default
    // extension; an existing file of that name is -506 unless overwriting.
    int32_t SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerride);
    // The rows appended to the table (0 on failure).
    int32_t LoadFromFile(const QString &aFileNameWithPath);
    // Why the last load was refused, for the user, with the place in the file that
    // refused it on a line of its own when one is known; empty after a load that was not
    // refused and after a file of another device that was not to be loaded.
    QString LastLoadErrorText() const;

    // What the device takes as a point; a load that holds a valid point outside them is
    // refused (-3000) with the point named, and the table stays as it was.
    const TVMTPointLimits &PointLimits() const { return FPointLimits; }
    void SetPointLimits(const TVMTPointLimits &aLimits) { FPointLimits = aLimits; }

    // By extension, case-insensitive: DefaultFileExt 1, ".xml" 2, ".csv" 3, else 0.
    virtual TVMTFileType GetFileTypeByExt(const QString &aFileName) const;
    // Reads a document of the type into the table; the rows appended.
    virtual int32_t ReadFileBytes(const QByteArray &aBytes, TVMTFileType aType) = 0;
    // The CSV document a save writes; 0 when refused.
    int32_t BuildCsvFile(QByteArray &aBytes);

protected:
    virtual TDeviceFajlSaveLoadSettings *FileSettings() const = 0;
    virtual bool HasTable() const = 0;
    virtual int32_t TableCount() const = 0;
    // -1 without a table; the rows the save mode takes.
    virtual int32_t ItemsToSave() const = 0;
    // The table's input and output unit texts.
    virtual void TableUnitTexts(QString &aInput, QString &aOutput) const = 0;
    // The point at the index as written, false when the save mode leaves it out.
    virtual bool WrittenPoint(int32_t aIndex, double &aInput, double &aOutput) const = 0;
    // The layout a save to the name writes; the text layout is refused.
    virtual TVMTFileType ChooseSaveLayout(const QString &aFileName) const = 0;
    // The whole file of the layout; the rows written, 0 when refused.
    virtual int32_t BuildFile(TVMTFileType aLayout, QByteArray &aBytes) = 0;
    // The scratch table of a CSV or text read: opened, fed row by row (false when
    // the row is not appended), dropped or put in place of the table.
    virtual void BeginLinesScratch(const QString &aInputUnit, const QString &aOutputUnit) = 0;
    virtual bool AppendLinesRow(const TVMTLineRow &aRow) = 0;
    virtual void EndLinesScratch() = 0;
    virtual void ApplyLinesScratch() = 0;

    // The layout the settings' default save type asks for; vmtft_NotDefined for
    // "by extension".
    TVMTFileType RequestedSaveLayout() const;
    // The number to write, or 0 with the error set; then the first progress.
    int32_t BeginWriter();
    void EndWriter(int32_t aSelected, int32_t aWritten);
    // A new document with its declaration, the root and its "Header" (formats of
    // aFormat and the snapshot, the connected device when aDeviceDatasOn); answers
    // the root; aCrcNode receives the empty "CRC_Checksum".
    pugi::xml_node BeginXmlFile(pugi::xml_document &aDoc, const QString &aModuleVersion, bool aDeviceDatasOn,
                                int32_t aRecordNumber, const TFormatSettings &aFormat, pugi::xml_node &aCrcNode);
    // Fills "CRC_Checksum" when checksums are on.
    void FinishXmlFileCrc(pugi::xml_node aCrcNode, uint32_t aCrc) const;

    // Parses the document and reads its header into the loaded-file and device
    // information; answers "VMT_Data", or a null node with the load refused. A file
    // without "DeviceDatas" is refused when required.
    pugi::xml_node ReadXmlFileHeader(pugi::xml_document &aDoc, const QByteArray &aBytes, bool aDeviceDatasRequired,
                                     TFileHeaderInfo &aHead);
    // The verdict on the rows of an XML file read from aData; false with the load
    // refused (the table stays), true when the scratch rows may replace the table.
    bool AcceptXmlRows(const TVMTReadCounts &aCounts, const TFileHeaderInfo &aHead, const pugi::xml_node &aData);
    // Notes the point (aPoint 1-based in the file's order) in aCounts when it is the first
    // outside the limits; false then.
    bool NoteOutsidePoint(TVMTReadCounts &aCounts, int32_t aPoint, double aInput, double aOutput,
                          const pugi::xml_node &aItem) const;
    // Whether the rows of a file of another device may replace the table (the
    // question, when one is asked, comes only after the file passed its checks: a
    // damaged file is refused without it); false with the load refused.
    bool ConfirmLoadedDevice();
    // Reads a CSV (or text) file through the scratch hooks; the rows appended.
    int32_t ReadLines(const QByteArray &aBytes, bool aCsv);

    // The load ends with a code: the table stays; completion (0) when asked. aReason
    // stands for the code's own reason in LastLoadErrorText (empty: the code's), aPlace
    // tells where the file refused.
    int32_t RefuseLoad(int32_t aCode, bool aComplete, const QString &aReason = QString(),
                       const QString &aPlace = QString());
    // The loaded rows are in place: completion with their count.
    int32_t CompleteLoad(int32_t aAppended);

    TCRC_Generator *CRCGenerator() const { return FCRCGenerator; }

private:
    TCRC_Generator *FCRCGenerator = nullptr; // owned (Qt child)
    TVMTPointLimits FPointLimits;
};
