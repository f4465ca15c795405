#pragma once

#include "DevErrorMasksHolder.h"

// The error masks of the 700-series error word: sixteen named bits (bytes 0 and 1),
// all enabled and used, adding locked afterwards. The three families' holders build
// the same table; other families' programming windows place the Kx700Pro one.
class TEcho700DevErrorMasksHolder : public TDevErrorMasksHolder
{
    Q_OBJECT
public:
    static constexpr int ItemCount = 16;

protected:
    explicit TEcho700DevErrorMasksHolder(QObject *AOwner);
};

class TKR700DevErrorMasksHolder : public TEcho700DevErrorMasksHolder
{
    Q_OBJECT
public:
    explicit TKR700DevErrorMasksHolder(QObject *AOwner = nullptr) : TEcho700DevErrorMasksHolder(AOwner) {}
};

class TKV700DevErrorMasksHolder : public TEcho700DevErrorMasksHolder
{
    Q_OBJECT
public:
    explicit TKV700DevErrorMasksHolder(QObject *AOwner = nullptr) : TEcho700DevErrorMasksHolder(AOwner) {}
};

class TKx700ProDevErrorMasksHolder : public TEcho700DevErrorMasksHolder
{
    Q_OBJECT
public:
    explicit TKx700ProDevErrorMasksHolder(QObject *AOwner = nullptr) : TEcho700DevErrorMasksHolder(AOwner) {}
};
