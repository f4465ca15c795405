#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One device type of the catalogue the user sees in "Supported devices...": a
// manufacturer, a type, two descriptions and a picture. Ids are 16-bit so the
// expanded device types (0x970D and others) keep their names.
class TSupportedDeviceItem
{
public:
    TSupportedDeviceItem();

    uint16_t FactoryID() const { return FDeviceFactoryID; }
    void SetFactoryID(uint16_t Value);
    QString FactoryName() const { return FDeviceFactoryName; }
    void SetFactoryName(const QString &Value);
    uint16_t TypeID() const { return FDeviceTypeID; }
    void SetTypeID(uint16_t Value);
    QString TypeName() const { return FDeviceTypeName; }
    void SetTypeName(const QString &Value);
    const QStringList &ShortDescriptor() const { return FDeviceShortDescript; }
    void SetShortDescriptor(const QStringList &Value);
    const QStringList &LongDescriptor() const { return FDeviceLongDescript; }
    void SetLongDescriptor(const QStringList &Value);
    const QImage &Image() const { return FDeviceImage; }
    void SetImage(const QImage &Value);
    // "Device_<manufacturer>_<type>", with "xxx" and "yyy" for empty names.
    QString DisplayName() const;
    void Assign(const TSupportedDeviceItem &Source);

    std::function<void(TSupportedDeviceItem *)> OnChanged;

private:
    void Changed();

    uint16_t FDeviceFactoryID;
    QString FDeviceFactoryName;
    uint16_t FDeviceTypeID = 0;
    QString FDeviceTypeName;
    QStringList FDeviceShortDescript;
    QStringList FDeviceLongDescript;
    QImage FDeviceImage;
};

// The owned, ordered collection of catalogue entries.
class TSupportedDeviceItems
{
public:
    TSupportedDeviceItems() = default;
    ~TSupportedDeviceItems() { Clear(); }
    TSupportedDeviceItem *Add();
    TSupportedDeviceItem *Insert(int Index);
    void Delete(int Index);
    void Clear();
    TSupportedDeviceItem *GetItem(int Index) const;
    void SetItem(int Index, const TSupportedDeviceItem &Value);
    int Count() const { return static_cast<int>(FItems.size()); }
    TSupportedDeviceItem *operator[](int Index) const { return GetItem(Index); }
    void Assign(const TSupportedDeviceItems &Source);

private:
    void ItemChanged(TSupportedDeviceItem *) {}
    std::vector<std::unique_ptr<TSupportedDeviceItem>> FItems;
};

// Holds the catalogue of the supported-devices window.
class TSupportedDeviceListHolder
{
public:
    TSupportedDeviceItems &SupportedDevices() { return FSupportedDevices; }
    const TSupportedDeviceItems &SupportedDevices() const { return FSupportedDevices; }
    void SetSupportedDevices(const TSupportedDeviceItems &Value);
    // Loads the compiled-in catalogue; answers false (and keeps the list) when it
    // cannot be read.
    bool LoadCatalogue(const QString &aResourcePath = QStringLiteral(":/shell/SupportedDevices.json"));

private:
    TSupportedDeviceItems FSupportedDevices;
};
