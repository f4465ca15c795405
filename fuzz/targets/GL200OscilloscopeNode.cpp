// The GL200 echo curve's XML node: a refused node leaves no half curve behind (not
// valid, and its blocks either untouched or all gone), and an accepted one writes
// back a node that loads again to the same text.
//
// Input: the XML document; its root element is the node.

#include "FuzzSupport.h"
#include "FuzzXml.h"

#include "OscilloscopeDataHolderForDorvex.h"

#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(aData, aSize))
        return 0;
    TOscilloscopeDataHolderForDorvex osc;
    TPoints_OscFncDorvex held{};
    held.fill(0x5A);
    osc.AddOneBlockData(0, held);
    const bool loaded = osc.LoadOscDataFromXmlNode(doc.document_element());
    FUZZ_CHECK(osc.Valid() == loaded);
    FUZZ_CHECK(!osc.IsRefreshingProgress());
    if (!loaded) {
        FUZZ_CHECK(osc.BlocksNumber() <= 1);
        return 0;
    }
    pugi::xml_document out;
    FUZZ_CHECK(osc.GetOscDataInXmlNode(out.append_child("OscilloData")));
    TOscilloscopeDataHolderForDorvex again;
    FUZZ_CHECK(again.LoadOscDataFromXmlNode(out.document_element()));
    pugi::xml_document back;
    FUZZ_CHECK(again.GetOscDataInXmlNode(back.append_child("OscilloData")));
    FUZZ_CHECK(fuzz::XmlText(back.document_element()) == fuzz::XmlText(out.document_element()));
    return 0;
}
