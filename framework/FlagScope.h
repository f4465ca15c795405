#pragma once

// Sets a flag for the life of the scope and puts the old value back, also when
// the scope is left by an exception: guards against re-entry.
class TFlagScope
{
public:
    explicit TFlagScope(bool &flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &FFlag;
    bool FOld;
};
