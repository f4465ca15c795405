/*
 * Keeps three status values, two of 16 bits and one of 32, that all start at 0. Each setter hands
 * its member to SetField of the base class, and BeginUpdate and EndUpdate are made public here so
 * that outside code can put several setter calls between them.
 */
#pragma once

#include "BasePropertyHolder.h"

#include <cstdint>

// The logger's communication status, error word and status word, as it reports them.
class TSolvaryErrorStatusInfo_RQJ2xxx : public TBasePropertyHolder
{
    Q_OBJECT
public:
    explicit TSolvaryErrorStatusInfo_RQJ2xxx(QObject *AOwner = nullptr) : TBasePropertyHolder(AOwner) {}

    uint16_t ComStatus() const { return FComStatus; }
    void SetComStaus(uint16_t Value) { SetField(FComStatus, Value); }
    uint16_t Error() const { return FSolvaryError; }
    void SetSolvaryError(uint16_t Value) { SetField(FSolvaryError, Value); }
    uint32_t Status() const { return FSolvaryStatus; }
    void SetSolvaryStatus(uint32_t Value) { SetField(FSolvaryStatus, Value); }

    using TBasePropertyHolder::BeginUpdate;
    using TBasePropertyHolder::EndUpdate;

private:
    uint16_t FComStatus = 0;
    uint16_t FSolvaryError = 0;
    uint32_t FSolvaryStatus = 0;
};
