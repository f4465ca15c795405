/*
 * Chooses the controller class for a detected device and builds it. Lookup finds the device's row
 * in a fixed table, the row gives a class name, and Create looks for a maker registered under that
 * name. If there is none, or it answers null, one of two built-in controllers is made instead.
 * Families therefore have to register their makers before the devices are created, or those
 * devices get the fallback.
 */
#include "DeviceRegistry.h"

#include "DevHartGeneric.h"
#include "HARTGeneric.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace {

// The manufacturer id whose unlisted types get the maker-generic controller; the catch-all rows of
// the other manufacturers name the plain generic one.
constexpr uint16_t RegMaker = 151;

// The classes that derive from the generic controller directly; every other class of
// the table derives from the maker-generic one.
const QStringList &DevRegGenericBased()
{
    // Create consults this list only for its fallback. A new table class that derives directly
    // from the generic controller has to be added here, or an unregistered one would be built as
    // maker-generic.
    static const QStringList names{QStringLiteral("TDev_HartGeneric"), QStringLiteral("TDev_HartOstGL200")};
    return names;
}

// Passing std::nullopt as type makes a catch-all row; leaving out swTest accepts any software
// revision.
TDeviceRegistryRow DevRegRow(uint16_t fact, std::optional<uint16_t> type, const char *name,
                             std::function<bool(uint8_t)> swTest = {})
{
    return TDeviceRegistryRow{fact, type, std::move(swTest), QString::fromLatin1(name)};
}

const std::vector<TDeviceRegistryRow> &DevRegTable()
{
    // Built once and never changed, so the row references that Lookup hands out stay valid. The
    // two rows for type 0x970D split it by revision without gap or overlap: revision 1 takes the
    // first, revision 2 the second.
    static const std::vector<TDeviceRegistryRow> rows{
        DevRegRow(RegMaker, 1, "TDev_HartOstKL800"),
        DevRegRow(RegMaker, 2, "TDev_HartOstKM800"),
        DevRegRow(RegMaker, 3, "TDev_HartOstKV800"),
        DevRegRow(RegMaker, 4, "TDev_HartOstKR800"),
        DevRegRow(RegMaker, 5, "TDev_HartOstML400"),
        DevRegRow(RegMaker, 6, "TDev_HartOstNL800"),
        DevRegRow(RegMaker, 7, "TDev_HartOstWVR600"),
        DevRegRow(RegMaker, 8, "TDev_HartOstWVB600"),
        DevRegRow(RegMaker, 9, "TDev_HartOstWVQ600"),
        DevRegRow(RegMaker, 10, "TDev_HartOstGeneric"),
        DevRegRow(RegMaker, 11, "TDev_HartOstNL700"),
        DevRegRow(RegMaker, 12, "TDev_HartOstT600"),
        DevRegRow(RegMaker, 0x12, "TDev_HartOstLNG700_2Wire"),
        DevRegRow(RegMaker, 0x13, "TDev_HartOstLNG700_3Wire"),
        DevRegRow(RegMaker, 0x14, "TDev_HartOstLL_LF"),
        DevRegRow(RegMaker, 0x15, "TDev_HartOstQL_QF"),
        DevRegRow(RegMaker, 0x1E, "TDev_HartOstHR200"),
        DevRegRow(RegMaker, 0x1F, "TDev_HartOstWMZ4xx"),
        DevRegRow(RegMaker, 0x20, "TDev_HartOstNOU700"),
        DevRegRow(RegMaker, 0xEC, "TDev_HartOstGL200"),
        DevRegRow(RegMaker, 0x970D, "TDev_HARTOstKR700", [](uint8_t rev) { return rev < 2; }),
        DevRegRow(RegMaker, 0x970D, "TDev_HARTOstKx700Pro", [](uint8_t rev) { return rev >= 2; }),
        DevRegRow(RegMaker, 0x970E, "TDev_HARTOstKV700"),
        DevRegRow(RegMaker, 0x9710, "TDev_HARTOstKMQ700"),
        DevRegRow(RegMaker, 0x973C, "TDev_HARTOstT400"),
        DevRegRow(RegMaker, 0x973E, "TDev_HARTOstGL900"),
        DevRegRow(RegMaker, std::nullopt, "TDev_HartOstGeneric"),
        DevRegRow(211, 0x70, "TDev_HartOstBrannickT600"),
        DevRegRow(211, 0x71, "TDev_HartOstBrannickKV800"),
        DevRegRow(211, 0x72, "TDev_HartOstBrannickKR800"),
        DevRegRow(211, 0x73, "TDev_HartOstBrannickHR200"),
        DevRegRow(211, 0x85, "TDev_HartOstBrannickNL700"),
        DevRegRow(211, 0x86, "TDev_HartOstBrannickNOU700"),
        DevRegRow(211, 0xD374, "TDev_HARTOstBrannickT400"),
        DevRegRow(211, 0xD375, "TDev_HARTOstBrannickT400"),
        DevRegRow(211, std::nullopt, "TDev_HartGeneric"),
        DevRegRow(14, 0xD1, "TDev_HartOstCarrowFennKV800"),
        DevRegRow(14, 0xD2, "TDev_HartOstCarrowFennKR800"),
        DevRegRow(14, std::nullopt, "TDev_HartGeneric"),
        DevRegRow(121, 0x7974, "TDev_HARTOstGranielT400"),
        DevRegRow(121, 0x7975, "TDev_HARTOstGranielT400"),
        DevRegRow(121, std::nullopt, "TDev_HartGeneric"),
        DevRegRow(69, 0xEC, "TDev_HartOstGL200"),
        DevRegRow(69, std::nullopt, "TDev_HartGeneric"),
    };
    return rows;
}

QHash<QString, TDeviceControllerMaker> &DevRegMakers()
{
    // Created on first use, so a registration made during static initialization already finds the
    // table.
    static QHash<QString, TDeviceControllerMaker> makers;
    return makers;
}

} // namespace

const TDeviceRegistryRow &TDeviceRegistry::Lookup(const TDevice &Ident)
{
    static const TDeviceRegistryRow generic = DevRegRow(0, std::nullopt, "TDev_HartGeneric");
    const TDeviceRegistryRow *catchAll = nullptr;
    for (const TDeviceRegistryRow &row : DevRegTable()) {
        if (row.FactID != Ident.DevFactID)
            continue;
        if (!row.TypeID) {
            // Only remembered, not returned, so an exact type wins wherever the catch-all stands
            // in the table.
            catchAll = &row;
            continue;
        }
        // A row whose revision test fails is passed over and the search goes on to later rows of
        // the same type.
        if (*row.TypeID == Ident.DevTypeID && (!row.SWRevTest || row.SWRevTest(Ident.DevSWRev)))
            return row;
    }
    // Type 0x99 of manufacturer 211 ends at that manufacturer's catch-all, whereas a manufacturer
    // without rows, such as 200, ends at the static generic row.
    return catchAll ? *catchAll : generic;
}

const std::vector<TDeviceRegistryRow> &TDeviceRegistry::Rows()
{
    return DevRegTable();
}

TDev_HartGeneric *TDeviceRegistry::Create(const TDevice &Ident, QObject *AOwner, int32_t NodeID, int32_t DevID)
{
    const QString &name = Lookup(Ident).ClassName;
    if (const TDeviceControllerMaker maker = DevRegMakers().value(name))
        if (TDev_HartGeneric *controller = maker(AOwner, NodeID, DevID))
            return controller;
    // Type 0xEC of manufacturer 151 names TDev_HartOstGL200, which is in the list, so without a
    // maker it becomes a generic controller; type 1 is not in it and becomes a maker-generic one.
    return DevRegGenericBased().contains(name) ? NewGeneric(AOwner, NodeID, DevID)
                                               : NewOstGeneric(AOwner, NodeID, DevID);
}

void TDeviceRegistry::RegisterClass(const QString &aClassName, TDeviceControllerMaker aMaker)
{
    // Registering a name again replaces its maker, and removing an unknown name does nothing.
    if (aMaker)
        DevRegMakers().insert(aClassName, std::move(aMaker));
    else
        DevRegMakers().remove(aClassName);
}

bool TDeviceRegistry::IsClassRegistered(const QString &aClassName)
{
    return DevRegMakers().contains(aClassName);
}

TDeviceControllerMaker TDeviceRegistry::RegisteredMaker(const QString &aClassName)
{
    return DevRegMakers().value(aClassName);
}

TDev_HartGeneric *TDeviceRegistry::NewGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID)
{
    return NewObject<TDev_HartGeneric>(AOwner, NodeID, DevID);
}

TDev_HartGeneric *TDeviceRegistry::NewOstGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID)
{
    return NewObject<TDev_HartOstGeneric>(AOwner, NodeID, DevID);
}
