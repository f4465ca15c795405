#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Name tables of HART manufacturers and device types, and their lookups.
//
// The first version of the tables serves the automatic name completion of the
// identification data and the supported-device list; the labelling version
// serves the engines, which name labelled devices themselves.
//
// A GL200 labelled for Vantorre reports manufacturer 69 with device type 236:
// every lookup treats that pair as the maker's own device (manufacturer 151).

struct THARTNameTableEntry
{
    uint16_t ID;
    const char *Name; // UTF-8
};

namespace hartnames {
constexpr uint16_t MakerFactoryID = 151;      // the maker
constexpr uint16_t VantorreFactoryID = 69;    // labels the maker's GL200
constexpr uint16_t VantorreGL200TypeID = 236;
constexpr uint16_t BrannickFactoryID = 211;   // partner firm, not in the HART list
constexpr uint16_t CarrowFennFactoryID = 14;  // partner firm
} // namespace hartnames

// The tables themselves, in search order (first match wins).
std::span<const THARTNameTableEntry> HARTManufacturerTable();         // ids 1..166
std::span<const THARTNameTableEntry> HARTLabelingManufacturerTable(); // the same, then 211
std::span<const THARTNameTableEntry> MakerDevTypeTable();             // 21 entries
std::span<const THARTNameTableEntry> MakerLabelingDevTypeTable();     // 24 entries
std::span<const THARTNameTableEntry> BrannickDevTypeTable();          // 9 entries
std::span<const THARTNameTableEntry> CarrowFennDevTypeTable();        // 2 entries

// Manufacturer name from the first table; an unknown id gives an empty text when
// aDevTypeID is 0, else the id as at least two decimal digits.
QString GetFactoryStrByID(uint16_t aFactoryID, uint16_t aDevTypeID);
// Manufacturer id of a name (case ignored), 0 when not found.
uint16_t GetFactoryIDByStr(const QString &aName, uint16_t aDevTypeID);
// Device type name from the maker's first table; empty for any other manufacturer.
QString GetDevTypeStrByID(uint16_t aDevTypeID, uint16_t aFactoryID);
bool IsMakerDevTypeID(uint16_t aDevTypeID, uint16_t aFactoryID);
// Device type id of a name (case ignored) from the maker's first table, 0 when not found.
uint16_t GetDevTypeIDByStr(const QString &aName, uint16_t aFactoryID);

// Labelling versions: manufacturer 211 is known; device types of 151, 211 and 14.
QString GetLabelingFactoryStrByID(uint16_t aFactoryID, uint16_t aDevTypeID);
QString GetLabelingDevTypeStrByID(uint16_t aDevTypeID, uint16_t aFactoryID);
bool IsLabelingDevTypeIDKnown(uint16_t aDevTypeID, uint16_t aFactoryID);
