#pragma once

#include <QObject>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Size rules of the older record tables: a maximum below 0 means no limit, 0
// refuses every record, above 0 is the most records the table takes.
inline bool RecordTableIsFull(int32_t MaxSize, int32_t Size)
{
    return !(MaxSize < 0 || (MaxSize > 0 && MaxSize > Size));
}
// Whether the table may be resized to Size under MaxSize.
inline bool RecordTableSizeFits(int32_t MaxSize, int32_t Size)
{
    return Size >= 0 && (MaxSize < 0 || (MaxSize > 0 && MaxSize >= Size));
}

// The nesting of a record's own BeginUpdate/EndUpdate with its changed flag.
struct TRecordUpdateBracket
{
    int32_t Count = 0;
    bool Changed = false;

    void Begin()
    {
        if (Count++ == 0)
            Changed = false;
    }
    // True when this End closes the outermost level after a change.
    bool End()
    {
        if (Count == 0)
            return false;
        return --Count == 0 && Changed;
    }
    bool Open() const { return Count > 0; }
};

// "<table name>[<index>]" of a record in a table; the record's class name without one.
inline QString OwnedRecordNamePath(const QObject *Table, int32_t Index, const char *ClassName)
{
    if (!Table)
        return QString::fromLatin1(ClassName);
    return QStringLiteral("%1[%2]").arg(Table->objectName()).arg(Index);
}

// The records an older table owns, in list order. It only keeps them: the table
// does the notices and wires each record to itself. Main thread only.
template <class TRecord>
class TOwnedRecordList
{
public:
    int32_t Size() const { return int32_t(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    // Null out of range.
    TRecord *At(int32_t Index) const
    {
        return Index >= 0 && Index < Size() ? FItems[size_t(Index)].get() : nullptr;
    }
    // -1 when the record is not in the list.
    int32_t IndexOf(const TRecord *Record) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == Record)
                return int32_t(i);
        return -1;
    }
    // Index is clamped to 0..Size().
    void Insert(std::unique_ptr<TRecord> Record, int32_t Index)
    {
        FItems.insert(FItems.begin() + std::clamp(Index, 0, Size()), std::move(Record));
    }
    // Takes the record at Index out of the list (a valid index).
    std::unique_ptr<TRecord> Take(int32_t Index)
    {
        std::unique_ptr<TRecord> record = std::move(FItems[size_t(Index)]);
        FItems.erase(FItems.begin() + Index);
        return record;
    }
    // Drops a record that is freeing itself, without freeing it again; its former
    // index, -1 when it is not in the list.
    int32_t Release(const TRecord *Record)
    {
        const int32_t index = IndexOf(Record);
        if (index >= 0) {
            (void)FItems[size_t(index)].release();
            FItems.erase(FItems.begin() + index);
        }
        return index;
    }
    // Moves the record to NewIndex clamped to the list; false when it is not in the
    // list or stays where it is.
    bool Move(const TRecord *Record, int32_t NewIndex)
    {
        const int32_t from = IndexOf(Record);
        if (from < 0)
            return false;
        const int32_t to = std::clamp(NewIndex, 0, Size() - 1);
        if (to == from)
            return false;
        if (from < to)
            std::rotate(FItems.begin() + from, FItems.begin() + from + 1, FItems.begin() + to + 1);
        else
            std::rotate(FItems.begin() + to, FItems.begin() + from, FItems.begin() + from + 1);
        return true;
    }
    // Moves the record by Delta places, clamped to the list.
    bool MoveBy(const TRecord *Record, int32_t Delta)
    {
        const int32_t from = IndexOf(Record);
        return from >= 0 && Move(Record, from + Delta);
    }
    template <class F>
    void ForEach(F &&Visit) const
    {
        for (const std::unique_ptr<TRecord> &record : FItems)
            Visit(record.get());
    }
    // The first record Match accepts, or null.
    template <class P>
    TRecord *FindFirst(P &&Match) const
    {
        for (const std::unique_ptr<TRecord> &record : FItems)
            if (Match(record.get()))
                return record.get();
        return nullptr;
    }
    template <class P>
    int32_t CountIf(P &&Match) const
    {
        return int32_t(std::count_if(FItems.begin(), FItems.end(),
                                     [&](const std::unique_ptr<TRecord> &record) { return Match(record.get()); }));
    }

private:
    std::vector<std::unique_ptr<TRecord>> FItems;
};
