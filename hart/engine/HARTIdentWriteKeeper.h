#pragma once

#include "DateTimeUtils.h" // TDateTime

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

class TDeviceIdentData;
class THART_Generic;

// The identification values a write to the device changes.
enum THARTIdentWriteField : uint8_t {
    iwf_PollingAddress = 0,      // command 6
    iwf_FinalAssemblyNumber = 1, // command 19
    iwf_Tag = 2,                 // command 18
    iwf_Descriptor = 3,          // command 18
    iwf_Date = 4,                // command 18
    iwf_Message = 5,             // command 17
    iwf_LongTag = 6,             // command 22
    iwf_Count = 7,
};

// Writes of the identification build their requests from the engine's identification,
// so the new value has to be set there before the request goes out. This keeper makes
// such a value provisional: it holds what the identification had before, and a field
// keeps its new value only once the device's reply to its write confirms it (the
// reply's echo is stored by the engine as usual). A write that is refused, fails or is
// cancelled gets the held value back through RestoreUnconfirmed, so the program never
// shows a value the device did not take.
//
// Use: Write... (or Hold, then set) for each field of a batch or single command, then
// Confirm with each successfully processed reply, and RestoreUnconfirmed when the batch
// ends, whatever its end. A field held twice keeps the first value held.
class THARTIdentWriteKeeper
{
public:
    explicit THARTIdentWriteKeeper(THART_Generic *aEngine = nullptr);

    // Null once the engine is gone.
    THART_Generic *Engine() const { return FEngineGuard ? FEngine : nullptr; }
    // Forgets anything held.
    void SetEngine(THART_Generic *aEngine);

    // Keeps the identification's current value of the field for a coming write.
    void Hold(THARTIdentWriteField aField);
    // Hold, then the new value into the identification.
    void WritePollingAddress(uint8_t aValue);
    void WriteFinalAssemblyNumber(uint32_t aValue);
    void WriteTag(const QString &aValue);
    void WriteDescriptor(const QString &aValue);
    void WriteDate(TDateTime aValue);
    void WriteMessage(const QString &aValue);
    void WriteLongTag(const QString &aValue);

    // A reply to the command was processed without error: the fields it writes keep
    // the device's echo and are no longer held.
    void Confirm(uint16_t aCommand);
    // Puts the held values back into the identification; answers whether any was.
    bool RestoreUnconfirmed();
    // Forgets what is held without restoring it.
    void Clear();

    bool IsHeld(THARTIdentWriteField aField) const { return FHeld[aField]; }
    bool AnyHeld() const;

private:
    struct TValues
    {
        uint8_t PollingAddress = 0;
        uint32_t FinalAssemblyNumber = 0;
        QString Tag;
        QString Descriptor;
        TDateTime Date = 0;
        QString Message;
        QString LongTag;
    };

    TDeviceIdentData *Ident() const;

    THART_Generic *FEngine = nullptr;
    QPointer<QObject> FEngineGuard;
    TValues FValues;
    std::array<bool, iwf_Count> FHeld{};
};
