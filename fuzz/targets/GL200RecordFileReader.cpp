// Reading a file in the GL200 record viewer: whatever the bytes, the reader answers a
// file type, with the reason when it refuses the file; a record file either loads (its rows equal its data blocks) or is refused
// and leaves no record behind; a markers file either loads all the items its header
// counts or is refused with a message.
//
// Input: the file as it is.

#include "FuzzSupport.h"

#include "RecordFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString path = fuzz::WriteScratchFile(QStringLiteral("viewer.dat"), fuzz::Bytes(aData, aSize));
    pugi::xml_document doc;
    TFileRefusal why = TFileRefusal::Damaged;
    const TFileTypes type = IdentifyFile(path, &doc, &why);
    // Every refusal has its reason, and only a refusal has one.
    FUZZ_CHECK((type >= ft_VMTFile) == (why == TFileRefusal::None));
    TRecordFileReader reader;
    reader.SetClock([] { return EncodeDateTime(2026, 3, 4, 10, 0, 0, 0); });
    if (type == ft_RecordFile) {
        TRecordingRecordItems items;
        const TRecordFileReader::TLoadResult r = reader.LoadRecordFile(doc, items, [] { return true; });
        if (!r.Ok) {
            FUZZ_CHECK(items.GetCount() == 0);
            FUZZ_CHECK(r.Error.startsWith(QStringLiteral("Recording data load error!")));
            return 0;
        }
        int blocks = 0;
        for (pugi::xml_node b = doc.document_element().child("DataBlocks").first_child(); b; b = b.next_sibling())
            blocks += b.type() == pugi::node_element ? 1 : 0;
        FUZZ_CHECK(items.GetCount() == blocks);
        for (int i = 0; i < items.GetCount(); ++i)
            FUZZ_CHECK(items.GetItem(i)->IndexID() == i);
    } else if (type == ft_MarkersFile) {
        int added = 0;
        QString error;
        if (reader.LoadMarkersFile(doc, [&added](TAdditionalTransmitterStatusAndErrorGL200 &, TDateTime) { ++added; },
                                   error))
            FUZZ_CHECK(added == reader.MarkersFileRecordNumber());
        else
            FUZZ_CHECK(!error.isEmpty());
    } else {
        FUZZ_CHECK(!doc.document_element());
    }
    return 0;
}
