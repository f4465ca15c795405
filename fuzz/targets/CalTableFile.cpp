// The calibration table's XML element and its semicolon text import: a refused
// import leaves the table as it was, an imported table exports and imports back
// to the same text, and an element read back from what the table wrote gives the
// same points.
//
// Input: one selector byte (even: the text import, odd: the XML element), then the
// text or the document whose document element is the table element.

#include "FuzzSupport.h"

#include "CalTableContainer3.h"

#include <QFile>
#include <memory>

namespace {

QByteArray CalFileSnapshot(const TCalTableItems_V3 &aTable)
{
    QByteArray out;
    for (int32_t i = 0; i < aTable.Count(); ++i)
        for (int g = 0; g < CalValueGroupCount; ++g)
            out += QByteArray::number(aTable.GetItem(i)->Value(TCalValueGroup(g)), 'g', 17) + (g + 1 < 5 ? ';' : '\n');
    return out;
}

std::unique_ptr<TCalTableHolder_V3> NewCalFuzzHolder()
{
    std::unique_ptr<TCalTableHolder_V3> holder(NewObject<TCalTableHolder_V3>());
    holder->CalTable()->AddNewItem(1.0, 10.0, 0.5, QString());
    holder->CalTable()->AddNewItem(2.0, 20.0, 0.5, QString());
    return holder;
}

void CalFuzzText(const QByteArray &aBytes)
{
    const QString path = fuzz::WriteScratchFile(QStringLiteral("in.csv"), aBytes);
    auto holder = NewCalFuzzHolder();
    const QByteArray before = CalFileSnapshot(*holder->CalTable());
    const int32_t read = holder->LoadFromCSVFile(path);
    if (read <= 0 || holder->CalTable()->Count() == 0) {
        FUZZ_CHECK_EQ(CalFileSnapshot(*holder->CalTable()), before);
        return;
    }
    const QString out = fuzz::ScratchPath(QStringLiteral("out.csv"));
    QFile::remove(out);
    FUZZ_CHECK(holder->SaveToCSVFile(out, true, false, true, true) == holder->CalTable()->Count());
    QFile first(out);
    FUZZ_CHECK(first.open(QIODevice::ReadOnly));
    const QByteArray exported = first.readAll();
    first.close();
    auto second = NewCalFuzzHolder();
    FUZZ_CHECK(second->LoadFromCSVFile(out) == holder->CalTable()->Count());
    QFile::remove(out);
    FUZZ_CHECK(second->SaveToCSVFile(out, true, false, true, true) == holder->CalTable()->Count());
    QFile again(out);
    FUZZ_CHECK(again.open(QIODevice::ReadOnly));
    FUZZ_CHECK_EQ(again.readAll(), exported);
}

void CalFuzzElement(const QByteArray &aBytes)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(aBytes.constData(), size_t(aBytes.size())))
        return;
    auto holder = NewCalFuzzHolder();
    holder->LoadValuesFromXmlNode(doc.document_element());
    pugi::xml_document out;
    pugi::xml_node node = out.append_child("Cal");
    if (!holder->GetValuesInXmlNode(node, false, true))
        return;
    auto second = NewCalFuzzHolder();
    FUZZ_CHECK(second->LoadValuesFromXmlNode(node));
    FUZZ_CHECK_EQ(CalFileSnapshot(*second->CalTable()), CalFileSnapshot(*holder->CalTable()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t selector = input.Byte();
    const QByteArray bytes = input.Rest();
    if (selector & 1)
        CalFuzzElement(bytes);
    else
        CalFuzzText(bytes);
    return 0;
}
