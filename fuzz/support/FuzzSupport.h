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
// Two values that must be equal; where they first differ is printed when they are not.
#define FUZZ_CHECK_EQ(a, b)                                                                                          \
    do {                                                                                                             \
        const auto &fuzzA_ = (a);                                                                                    \
        const auto &fuzzB_ = (b);                                                                                    \
        if (!(fuzzA_ == fuzzB_))                                                                                     \
            ::fuzz::Fail(#a " == " #b, __FILE__, __LINE__, ::fuzz::DescribeDifference(fuzzA_, fuzzB_));             \
    } while (0)

// The texts around the first place where the two differ.
QString DescribeDifference(const QByteArray &a, const QByteArray &b);
QString DescribeDifference(const QString &a, const QString &b);
QString DescribeDifference(const QStringList &a, const QStringList &b);
template <class T>
QString DescribeDifference(const T &a, const T &b)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return QString::number(static_cast<double>(a), 'g', 17) + QStringLiteral(" vs ") +
               QString::number(static_cast<double>(b), 'g', 17);
    else
        return QString();
}
template <class T, class U>
QString DescribeDifference(const T &a, const U &b)
{
    if constexpr ((std::is_arithmetic_v<T> || std::is_enum_v<T>) && (std::is_arithmetic_v<U> || std::is_enum_v<U>))
        return DescribeDifference(static_cast<double>(a), static_cast<double>(b));
    else
        return QString();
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

// A folder of this process for loaders that only read files; emptied at exit
// (VERIMO_FUZZ_SCRATCH names a folder that is kept instead).
QString ScratchPath(const QString &aName);
// Writes the bytes to ScratchPath(aName) and answers the path.
QString WriteScratchFile(const QString &aName, const QByteArray &aBytes);

} // namespace fuzz
