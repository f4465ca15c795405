#pragma once

#include "FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TCRC_Generator;

// File types of the linearisation table files, as the extension or the content
// tells them.
enum TVMTFileType : int32_t {
    vmtft_NotDefined = 0,
    vmtft_SysDefFile = 1,
    vmtft_XMLFile = 2,
    vmtft_CSVFile = 3,
    vmtft_TEXTFile = 4,
};

// The type the first 1024 bytes show (read as UTF-8): "VMT_Settings_File" is the
// system file with "DeviceDatas", else XML; "Source" with "Output" is CSV;
// ";Verimo Linarisation table" is text; anything else is not defined.
TVMTFileType SniffVMTFileType(const QByteArray &Bytes);

// The unit texts of a CSV header line "Source [in];Output [out]": the input unit
// ends at the "]" followed by ';' or by ListSeparator (empty without "Source ["
// before it), the output unit at the "]" after "Output [" (empty without one).
// False when the line lacks "Source" or "Output".
bool ReadVMTCsvHeader(const QString &Line, QChar ListSeparator, QString &InputUnit, QString &OutputUnit);
// The first two ';' fields of a CSV value line: non-empty numbers with Format's
// decimal separator or '.', finite and within single precision, returned rounded
// to single precision.
bool ReadVMTCsvLine(const QString &Line, const TFormatSettings &Format, double &Input, double &Output);
// The same for a text value line whose fields are separated by one space.
bool ReadVMTTextLine(const QString &Line, const TFormatSettings &Format, double &Input, double &Output);

// "Source [in];Output [out]".
QString VMTCsvHeader(const QString &InputUnit, const QString &OutputUnit);
// "%f;%f" (two decimals) with Format's decimal separator ('.' where that is ';').
QString VMTCsvLine(double Input, double Output, const TFormatSettings &Format);

// The checksum step of one point: its input and then its output as IEEE single
// precision, least significant byte first, fed into the raw register Crc.
uint32_t VMTPointCrc(const TCRC_Generator &Generator, double Input, double Output, uint32_t Crc);
