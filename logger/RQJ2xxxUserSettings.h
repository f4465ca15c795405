#pragma once

#include "BasePropertyHolder.h"

#include <QString>
#include <cstdint>

// Read positions and the logger's identity kept between reads.
class TUserSettings_RQJ2xxx : public TBasePropertyHolder
{
    Q_OBJECT
public:
    explicit TUserSettings_RQJ2xxx(QObject *AOwner = nullptr) : TBasePropertyHolder(AOwner) {}

    // Empty texts, addresses 0, not changed.
    void Init() override;
    // Marks the settings changed first, then the usual notification.
    void Changed() override;
    // Only into another TUserSettings_RQJ2xxx: texts and addresses, then one Changed there.
    void AssignTo(TPersistent *Dest) override;

    bool SettingsChanged() const { return FSettingsChanged; }
    void SettingsChangedOk() { FSettingsChanged = false; }

    QString DevTypeCode() const { return FDevTypeCodePartNumber; }
    // Stored cut to 16 characters.
    void SetDevTypeCode(const QString &Value);
    QString DevSerialNumber() const { return FDevSerialNumber; }
    void SetDevSerialNumber(const QString &Value);
    uint32_t LoggerReadAddress() const { return FLoggerReadAddress; }
    void SetLoggerReadAddress(uint32_t Value) { SetField(FLoggerReadAddress, Value); }
    uint32_t LoggerWriteAddress() const { return FLoggerWriteAddress; }
    void SetLoggerWriteAddress(uint32_t Value) { SetField(FLoggerWriteAddress, Value); }
    uint32_t LoggerPrevStartAddress() const { return FLoggerPrevStartAddress; }
    void SetLoggerPrevStartAddress(uint32_t Value) { SetField(FLoggerPrevStartAddress, Value); }
    uint32_t LoggerPrevEndAddress() const { return FLoggerPrevEndAddress; }
    void SetLoggerPrevEndAddress(uint32_t Value) { SetField(FLoggerPrevEndAddress, Value); }
    // The page being read.
    uint32_t AktRDLoggerPageAddress() const { return FAktRDLoggerPageAddress; }
    void SetAktRDLoggerPageAddress(uint32_t Value) { SetField(FAktRDLoggerPageAddress, Value); }
    // The last page read.
    uint32_t LastRDLoggerPageAddress() const { return FLastRDLoggerPageAddress; }
    void SetLastRDLoggerPageAddress(uint32_t Value) { SetField(FLastRDLoggerPageAddress, Value); }

    using TBasePropertyHolder::BeginUpdate;
    using TBasePropertyHolder::EndUpdate;

private:
    bool FSettingsChanged = false;
    QString FDevTypeCodePartNumber;
    QString FDevSerialNumber;
    uint32_t FLoggerReadAddress = 0;
    uint32_t FLoggerWriteAddress = 0;
    uint32_t FLoggerPrevStartAddress = 0;
    uint32_t FLoggerPrevEndAddress = 0;
    uint32_t FAktRDLoggerPageAddress = 0;
    uint32_t FLastRDLoggerPageAddress = 0;
};
