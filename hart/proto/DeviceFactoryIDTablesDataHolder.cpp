/*
 * Stores factory identification values, texts and two byte tables of a device. Both tables keep a
 * fixed length: the constructor and Init fill them with zeros, and the setters bring a given value
 * to size through FixedTable. Assigning copies every field first and then notifies the destination
 * once.
 */
#include "DeviceFactoryIDTablesDataHolder.h"

namespace {

// The first aSize bytes of aValue, zero-filled to aSize.
QByteArray FixedTable(const QByteArray &aValue, qsizetype aSize)
{
    QByteArray table = aValue.left(aSize);
    // Nothing is appended when the value was long enough. For a size of 8, 3 bytes get 5 zeros,
    // while 10 bytes are cut to 8.
    table.append(aSize - table.size(), '\0');
    return table;
}

} // namespace

TDeviceFactoryIDTablesDataHolder::TDeviceFactoryIDTablesDataHolder(QObject *AOwner)
    : TBasePropertyHolderToSubCommandEngine(AOwner),
      FProgramVersionTableBytes(ProgramVersionTableSize, '\0'),
      FFlashIDTableBytes(FlashIDTableSize, '\0')
{
}

void TDeviceFactoryIDTablesDataHolder::Init()
{
    TBasePropertyHolderToSubCommandEngine::Init();
    FValid = false;
    FP94WValue = 0;
    FP95WValue = 0;
    FP96WValue = 0;
    FP98WValue = 0;
    FP19Value = 0;
    FP18WValue = 0;
    FHWFeatureSubCode = 0;
    FFWFeatureSubCode = 0;
    FDeviceCikkszam.clear();
    FDeviceOstSerialNumber.clear();
    FDeviceElteroSzam.clear();
    FDeviceSensorSerialNumber.clear();
    FDeviceLabledName.clear();
    // A full table of zeros instead of an empty array, so that the length stays the same after a
    // reset.
    FProgramVersionTableBytes = QByteArray(ProgramVersionTableSize, '\0');
    FFlashIDTableBytes = QByteArray(FlashIDTableSize, '\0');
}

void TDeviceFactoryIDTablesDataHolder::SetProgramVersionTableBytes(const QByteArray &Value)
{
    // There is no comparison with the old table, so storing equal bytes also notifies.
    FProgramVersionTableBytes = FixedTable(Value, ProgramVersionTableSize);
    Changed();
}

void TDeviceFactoryIDTablesDataHolder::SetFlashIDTableBytes(const QByteArray &Value)
{
    FFlashIDTableBytes = FixedTable(Value, FlashIDTableSize);
    Changed();
}

void TDeviceFactoryIDTablesDataHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TDeviceFactoryIDTablesDataHolder *>(Dest);
    if (!dest) {
        TBasePropertyHolderToSubCommandEngine::AssignTo(Dest);
        return;
    }
    dest->FValid = FValid;
    dest->FP94WValue = FP94WValue;
    dest->FP95WValue = FP95WValue;
    dest->FP96WValue = FP96WValue;
    dest->FP98WValue = FP98WValue;
    dest->FP19Value = FP19Value;
    dest->FP18WValue = FP18WValue;
    dest->FHWFeatureSubCode = FHWFeatureSubCode;
    dest->FFWFeatureSubCode = FFWFeatureSubCode;
    dest->FDeviceCikkszam = FDeviceCikkszam;
    dest->FDeviceOstSerialNumber = FDeviceOstSerialNumber;
    dest->FDeviceElteroSzam = FDeviceElteroSzam;
    dest->FDeviceSensorSerialNumber = FDeviceSensorSerialNumber;
    dest->FDeviceLabledName = FDeviceLabledName;
    // The source tables already have their fixed length, so they are copied as they are.
    dest->FProgramVersionTableBytes = FProgramVersionTableBytes;
    dest->FFlashIDTableBytes = FFlashIDTableBytes;
    dest->Changed();
}
