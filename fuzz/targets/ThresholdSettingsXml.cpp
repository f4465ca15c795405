// The threshold settings XML values: any document loads or is refused without harm,
// and what was loaded writes back and reloads to the same text.

#include "ThresholdSettings.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string ThsFuzzText(const pugi::xml_node &aNode)
{
    std::ostringstream out;
    aNode.print(out, "", pugi::format_raw);
    return out.str();
}

// Writes the collection of aSettings under a fresh node and answers its text.
std::string ThsFuzzWrite(TThresholdSettings &aSettings, pugi::xml_document &aDoc)
{
    pugi::xml_node root = aDoc.append_child("Main");
    if (!aSettings.GetThresholdSettingsItemsValuesInXmlNode(root, aSettings.ThresholdSettingsItems())
        && aSettings.ThresholdSettingsItems()->Count() > 0)
        std::abort();
    return ThsFuzzText(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(aData, aSize))
        return 0;
    const pugi::xml_node root = doc.document_element();

    // Direct copy into a set that has the main threshold points.
    TThresholdSettings direct;
    for (int32_t id = 1; id <= 3; ++id)
        direct.ThresholdSettingsItems()->AddNewItem(id, true, QStringLiteral("P%1").arg(id), 1);
    direct.LoadThresholdSettingsItemsValuesFromXmlNode(root, direct.ThresholdSettingsItems(), true);
    if (direct.ThresholdSettingsItems()->Count() != 3)
        std::abort(); // a direct copy never adds or removes items

    TThresholdSettings first;
    if (!first.LoadThresholdSettingsItemsValuesFromXmlNode(root, first.ThresholdSettingsItems(), false))
        return 0;
    pugi::xml_document written;
    const std::string text = ThsFuzzWrite(first, written);

    TThresholdSettings second;
    if (!second.LoadThresholdSettingsItemsValuesFromXmlNode(written.document_element(),
                                                            second.ThresholdSettingsItems(), false))
        std::abort();
    pugi::xml_document rewritten;
    if (ThsFuzzWrite(second, rewritten) != text)
        std::abort();
    return 0;
}
