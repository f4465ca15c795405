// The values of a V3 definition from outside: the older value file bound to a device
// type, and the value exchange text. A refused input changes no value; values taken in
// save and load back equal.
//
// Input: one selector byte (0: older value file, 1: exchange text, strict, 2: exchange
// text, skipping bad items), then the file or text.

#include "FuzzSupport.h"
#include "FuzzV3.h"
#include "FuzzXml.h"

#include "Exceptions.h"

#include <QBuffer>

namespace {

constexpr int32_t V3ValueFileTypeID = 5;
const QString V3ValueFileTypeName = QStringLiteral("KMQ700");

int32_t V3ValueFileLoadOld(TParameterHolderV3 &aHolder, const QByteArray &aBytes)
{
    return fuzz::LoadFromBytes(aBytes, [&](QIODevice *aStream) {
        return aHolder.LoadFromStreamOld(aStream, V3ValueFileTypeID, V3ValueFileTypeName);
    });
}

void V3ValueFileOld(const QByteArray &aBytes)
{
    fuzz::TFixedClockHolderV3 holder;
    fuzz::FillSampleV3(holder);
    const QByteArray before = fuzz::SaveV3(holder);
    // Entries not named "Item" are applied but not counted: whether anything was taken
    // is told by the message, which only a refused file leaves.
    const int32_t applied = V3ValueFileLoadOld(holder, aBytes);
    if (!holder.LastOldLoadMessage().isEmpty()) {
        FUZZ_CHECK(applied <= 0);
        FUZZ_CHECK_EQ(fuzz::SaveV3(holder), before);
        return;
    }
    if (applied <= 0)
        return; // nothing counted: the round trip below writes Items only
    const QByteArray loaded = fuzz::SnapshotV3(holder);
    QBuffer written;
    written.open(QIODevice::ReadWrite);
    FUZZ_CHECK(holder.SaveToStreamOld(&written, V3ValueFileTypeID, V3ValueFileTypeName) > 0);
    fuzz::TFixedClockHolderV3 second;
    fuzz::FillSampleV3(second);
    FUZZ_CHECK(V3ValueFileLoadOld(second, written.data()) > 0);
    FUZZ_CHECK_EQ(fuzz::SnapshotV3(second), loaded);
}

void V3ValueFileExchange(const QByteArray &aBytes, bool aSkip)
{
    fuzz::TFixedClockHolderV3 holder;
    fuzz::FillSampleV3(holder);
    const QByteArray before = fuzz::SaveV3(holder);
    bool taken = false;
    try {
        taken = holder.LoadParameterValuesFromXmlStr(QString::fromUtf8(aBytes), aSkip);
    } catch (const EConvertError &) {
        taken = false; // not XML: refused with the parser's message
    }
    if (!taken) {
        FUZZ_CHECK_EQ(fuzz::SaveV3(holder), before);
        return;
    }
    const QByteArray loaded = fuzz::SnapshotV3(holder);
    const QString text = holder.GetParameterValuesInXmlStr();
    fuzz::TFixedClockHolderV3 second;
    fuzz::FillSampleV3(second);
    FUZZ_CHECK(second.LoadParameterValuesFromXmlStr(text, false));
    FUZZ_CHECK_EQ(fuzz::SnapshotV3(second), loaded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t selector = input.Byte() % 3;
    const QByteArray bytes = input.Rest();
    if (selector == 0)
        V3ValueFileOld(bytes);
    else
        V3ValueFileExchange(bytes, selector == 2);
    return 0;
}
