#pragma once

#include "FtdiChipBackend.h"

struct ftdi_context;

// The chip backend over libftdi. Opening detaches the kernel serial driver from the
// interface and closing attaches it again; a chip whose tty another program has open
// is refused, since detaching would pull the port from under it.
class TLibFtdiChipBackend final : public TFtdiChipBackend
{
public:
    TLibFtdiChipBackend();
    ~TLibFtdiChipBackend() override;
    TLibFtdiChipBackend(const TLibFtdiChipBackend &) = delete;
    TLibFtdiChipBackend &operator=(const TLibFtdiChipBackend &) = delete;

    bool Available() const override { return FContext != nullptr; }
    uint32_t LibraryVersion() const override;
    // The serial driver is part of the kernel: the kernel release.
    uint32_t DriverVersion() const override;

    bool Open(const TFtdiUsbDevice &aDevice) override;
    void Close() override;
    bool IsOpen() const override { return FOpen; }
    bool ResetDevice() override;
    bool CyclePort() override;
    bool SetBitMode(uint8_t aMask, uint8_t aMode) override;
    bool ReadPins(uint8_t &aPins) override;
    bool ReadEEPROM(TFTDI_Program_Data &aData, TFtdiEepromTexts &aTexts) override;
    bool ProgramEEPROM(const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts) override;
    QString LastError() const override { return FLastError; }

    // Whether a process of this user has the device node open (other users' processes
    // cannot be seen).
    static bool TtyInUse(const QString &aTtyName);

private:
    bool Fail(const QString &aText);
    bool LibFail(const char *aWhat);
    bool RequireOpen();
    bool ReadDecoded(QByteArray &aImage);

    ftdi_context *FContext = nullptr;
    bool FOpen = false;
    QString FLastError;
};
