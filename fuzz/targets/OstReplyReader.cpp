// The bounds-checked reader of maker reply data on a fuzzed reply that reaches a maker
// parser through the engine's Process (by the engine-reply helper): a read inside the
// received count gives the reply's own bytes, a read reaching past it is refused.
//
// Input: as fuzz::ReadEngineReply (FuzzEngineReply.h); the reply to command 250 reaches
// the reading parser, and the index byte is the offset of its reads.

#include "FuzzEngineReply.h"

#include "HARTEncoding.h"
#include "HARTOstGeneric.h"
#include "OstReplyReader.h"

#include <optional>
#include <vector>

namespace {

constexpr uint16_t OstReplyReaderFuzzCommand = 250;
constexpr int OstReplyReaderFuzzWidths[] = {1, 2, 3, 4, 8, 0, 33};

// What the parser read at the index: per width the bytes it answered (nothing when it
// refused the field), and the count it saw.
struct TOstReplyReaderFuzzSeen
{
    int Count = -1;
    std::vector<std::optional<QByteArray>> Fields;
};

class TOstReplyReaderFuzzEngine : public THART_OstGeneric
{
public:
    using THART_OstGeneric::THART_OstGeneric;
    TOstReplyReaderFuzzSeen Seen;

protected:
    void RegisterMakerReplyParsers() override
    {
        THART_OstGeneric::RegisterMakerReplyParsers();
        RegisterMakerReplyParser(OstReplyReaderFuzzCommand, [this] { return ReadFields(); });
    }

private:
    bool ReadFields()
    {
        const TOstReplyReader r(ReplyData(), ReplyDataCount());
        const int at = FLastRDWRIndex;
        Seen.Count = r.Count();
        for (int width : OstReplyReaderFuzzWidths) {
            Seen.Fields.push_back(r.Bytes(at, width));
            // Every typed read agrees with the bytes on whether the field is there.
            const bool has = Seen.Fields.back().has_value() && width > 0;
            if (width >= 1 && width <= 4) {
                FUZZ_CHECK(r.UInt(at, width).has_value() == has);
                FUZZ_CHECK(r.IntLE(at, width).has_value() == has);
            }
            if (width == 4) {
                FUZZ_CHECK(r.Float(at).has_value() == has);
                FUZZ_CHECK(r.FloatLEIsNaN(at).has_value() == has);
            }
            if (width == 8)
                FUZZ_CHECK(r.U64LE(at).has_value() == has);
            if (width == 33)
                FUZZ_CHECK(r.PackedText(at, width).has_value() == has && r.Latin1Text(at, width).has_value() == has);
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput peek(aData, aSize);
    const fuzz::TEngineReply reply = fuzz::ReadEngineReply(peek);
    return fuzz::RunEngineReply<TOstReplyReaderFuzzEngine>(
        aData, aSize,
        // The engine serves many inputs: what it saw is this reply's only.
        [](TOstReplyReaderFuzzEngine &aEngine, const fuzz::TEngineReply &) { aEngine.Seen = {}; },
        [&reply](TOstReplyReaderFuzzEngine &aEngine) {
            const TOstReplyReaderFuzzSeen &seen = aEngine.Seen;
            if (seen.Count < 0)
                return; // the reply did not reach the parser
            FUZZ_CHECK(seen.Count <= fuzz::EngineReplyMaxData);
            if (!reply.WholeBlock && reply.Command <= 0xFF)
                FUZZ_CHECK_EQ(seen.Count, int(reply.Data.size()));
            for (size_t i = 0; i < seen.Fields.size(); ++i) {
                const int width = OstReplyReaderFuzzWidths[i];
                const bool inside = reply.Index + width <= seen.Count;
                FUZZ_CHECK(seen.Fields[i].has_value() == inside);
                if (inside && !reply.WholeBlock && reply.Command <= 0xFF)
                    FUZZ_CHECK_EQ(*seen.Fields[i], reply.Data.mid(reply.Index, width));
            }
        });
}
