/*
 * Turns an error word into display text by picking one deciding bit and looking up its table row.
 */
#include "OstErrorTextTable.h"

#include <QCoreApplication>
#include <bit>

// Only the pointers are kept, so the context and entry strings must outlive the table.
TOstErrorTextTable::TOstErrorTextTable(const char *aContext, const TEntries &aEntries)
    : FContext(aContext), FEntries(aEntries)
{
}

int TOstErrorTextTable::DecidingBit(uint16_t aErrorWord)
{
    // The lowest bit wins: 0x000C has bits 2 and 3 set and gives 2.
    return aErrorWord == 0 ? -1 : std::countr_zero(aErrorWord);
}

QString TOstErrorTextTable::ShortText(uint16_t aErrorWord) const
{
    const int bit = DecidingBit(aErrorWord);
    if (bit < 0)
        return QString();
    return QString::fromUtf8(FEntries[size_t(bit)].Short);
}

QString TOstErrorTextTable::LongText(uint16_t aErrorWord) const
{
    const int bit = DecidingBit(aErrorWord);
    if (bit < 0)
        return QCoreApplication::translate("TOstErrorTextTable", "Ok");
    const TEntry &e = FEntries[size_t(bit)];
    // Without a long text the short code is dropped too.
    if (!e.Long || !*e.Long)
        return QString();
    return QString::fromUtf8(e.Short) + QStringLiteral(" -> ") + QCoreApplication::translate(FContext, e.Long);
}
