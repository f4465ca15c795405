#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Shared by every fuzz target. A target defines LLVMFuzzerTestOneInput and uses these
// helpers; the support object also defines LLVMFuzzerInitialize, which starts the Qt
// core application every target runs under (libFuzzer and the corpus replay alike).

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace fuzz {

// A broken invariant: prints the check and the reason, then aborts, which libFuzzer
// reports as a finding and the replay as a failed test.
[[noreturn]] void Fail(const char *aCheck, const char *aFile, int aLine, const QString &aWhy = QString());

#define FUZZ_CHECK(cond)                                                                                             \
    do {                                                                                                             \
        if (!(cond))                                                                                                 \
            ::fuzz::Fail(#cond, __FILE__, __LINE__);                                                                 \
    } while (0)
#define FUZZ_CHECK_MSG(cond, why)                                                                                    \
    do {                                                                                                             \
        if (!(cond))                                                                                                 \
            ::fuzz::Fail(#cond, __FILE__, __LINE__, (why));                                                          \
    } while (0)
// Two values that must be equal; both are printed when they are not.
#define FUZZ_CHECK_EQ(a, b)                                                                                          \
    do {                                                                                                             \
        const auto &fuzzA_ = (a);                                                                                    \
        const auto &fuzzB_ = (b);                                                                                    \
        if (!(fuzzA_ == fuzzB_))                                                                                     \
            ::fuzz::Fail(#a " == " #b, __FILE__, __LINE__, ::fuzz::Describe(fuzzA_) + QStringLiteral("\n  vs\n") +  \
                                                               ::fuzz::Describe(fuzzB_));                            \
    } while (0)

QString Describe(const QByteArray &aBytes);
QString Describe(const QString &aText);
QString Describe(const QStringList &aLines);
template <class T>
QString Describe(const T &aValue)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return QString::number(static_cast<double>(aValue), 'g', 17);
    else
        return QStringLiteral("(value)");
}

// Reads the fuzz input from the front: a few steering bytes, then the rest as payload.
// Past the end every read answers 0, so any input is usable.
class TInput
{
public:
    TInput(const uint8_t *aData, size_t aSize) : FData(aData), FSize(aSize) {}

    uint8_t Byte();
    uint16_t Word(); // high byte first
    QByteArray Rest();
    size_t Remaining() const { return FSize - FPos; }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

inline QByteArray Bytes(const uint8_t *aData, size_t aSize)
{
    return QByteArray(reinterpret_cast<const char *>(aData), qsizetype(aSize));
}

// A folder of this process for loaders that only read files; emptied at exit.
QString ScratchPath(const QString &aName);
// Writes the bytes to ScratchPath(aName) and answers the path.
QString WriteScratchFile(const QString &aName, const QByteArray &aBytes);

} // namespace fuzz
