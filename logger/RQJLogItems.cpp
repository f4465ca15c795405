#include "RQJLogItems.h"

#include "AtomicFile.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "FormatSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <cmath>

namespace {

int CompareTimes(double a, double b)
{
    const bool an = std::isnan(a);
    const bool bn = std::isnan(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Column texts of the export.
const char *const ColumnNo = "No.:";
const char *const ColumnDate = "Date";
const char *const ColumnError = "Error Value";
const char *const ColumnUnit = "Unit";
const char *const ColumnUnitCode = "Unit Code";
const char *const NoDataRecorded = "No Data Recorded!";
const std::array<const char *, RQJLogValueSourceCount> ColumnValue = {
    "PV Value", "SV Value", "TV Value", "QV Value", "TOT1 Value", "TOT2 Value", "Current Value"};

const QString LineEnd = QStringLiteral("\r\n");

} // namespace

// ------------------------------------------------------------ TOneRQJLogTypeItem

void TOneRQJLogTypeItem::InitValues()
{
    TBaseTableItem::InitValues();
    FData = TRQJLogValueSet();
}

void TOneRQJLogTypeItem::AssignTo(TPersistent *Dest)
{
    if (auto *d = qobject_cast<TOneRQJLogTypeItem *>(Dest)) {
        d->BeginUpdate();
        d->SetData(FData);
        TBaseTableItem::AssignTo(Dest);
        d->EndUpdate();
        return;
    }
    TBaseTableItem::AssignTo(Dest);
}

void TOneRQJLogTypeItem::InitAndClearValues()
{
    const bool timeChanged = FData.AktDateTime != 0;
    FData.AktDateTime = 0;
    for (TRQJLogValue &v : FData.Values)
        v = TRQJLogValue();
    FData.TOTsValueIs64Bit = false;
    FData.TOT1Value64Bit = 0;
    FData.TOT2Value64Bit = 0;
    FData.ErrorsBits = 0;
    FData.ErrorsBitsOn = false;
    if (timeChanged)
        TimeChanged();
    Changed(false);
}

void TOneRQJLogTypeItem::SetData(const TRQJLogValueSet &aData)
{
    const bool timeChanged = CompareTimes(FData.AktDateTime, aData.AktDateTime) != 0;
    FData = aData;
    if (timeChanged)
        TimeChanged();
    Changed(false);
}

void TOneRQJLogTypeItem::SetAktDateTime(double Value)
{
    if (!TableValuesDiffer(FData.AktDateTime, Value))
        return;
    FData.AktDateTime = Value;
    TimeChanged();
    Changed(false);
}

void TOneRQJLogTypeItem::SetValue(TRQJLogSource aSource, double Value)
{
    if (!TableValuesDiffer(FData.Values[aSource].Value, Value))
        return;
    FData.Values[aSource].Value = Value;
    Changed(false);
}

void TOneRQJLogTypeItem::TimeChanged()
{
    if (auto *items = qobject_cast<TOneRQJLogTypeItems *>(Collection()))
        if (TOneRQJPageLogItems *pages = items->PagesTable())
            pages->InvalidateTimeIndex();
}

// ----------------------------------------------------------- TOneRQJLogTypeItems

TOneRQJLogTypeItems::TOneRQJLogTypeItems(QObject *AOwner)
    : TBaseTableItems(AOwner, TMyCollectionItemClass::Of<TOneRQJLogTypeItem>())
{
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::GetItem(int32_t Index) const
{
    return static_cast<TOneRQJLogTypeItem *>(TBaseTableItems::GetItem(Index));
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::FoundItemByItemNoIndex(int32_t aNoIndex) const
{
    return static_cast<TOneRQJLogTypeItem *>(FoundItem(aNoIndex));
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::AddNewItem(int32_t aNoIndex, const TRQJLogValueSet &aData)
{
    auto *item = static_cast<TOneRQJLogTypeItem *>(Add());
    if (!item)
        return nullptr;
    WithinUpdate(*item, [&] {
        item->SetData(aData);
        item->SetNoIndex(aNoIndex);
        item->SetValueOkValid(true);
    });
    return item;
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::AddNewItem(const TRQJLogValueSet &aData)
{
    TRQJLogValueSet data = aData;
    FillUnitTexts(data);
    return AddNewItem(Count() + 1, data);
}

TOneRQJLogTypeItem *TOneRQJLogTypeItems::InsertNewItem(int32_t aIndex, const TRQJLogValueSet &aData)
{
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    TOneRQJLogTypeItem *item = AddNewItem(aData);
    if (item && aIndex < Count() - 1)
        MoveGivenItem(item, aIndex);
    return item;
}

bool TOneRQJLogTypeItems::UpdateItem(int32_t aNoIndex, const TRQJLogValueSet &aData)
{
    TOneRQJLogTypeItem *item = FoundItemByItemNoIndex(aNoIndex);
    if (!item)
        return false;
    TRQJLogValueSet data = aData;
    data.GroupID = item->GroupID();
    data.PageID = item->PageID();
    data.LogItemID = item->LogItemID();
    item->SetData(data);
    return true;
}

int32_t TOneRQJLogTypeItems::GetItemCount(int32_t aGroupID) const
{
    if (aGroupID == -1)
        return Count();
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->GroupID() == uint32_t(aGroupID))
            ++n;
    return n;
}

void TOneRQJLogTypeItems::FillUnitTexts(TRQJLogValueSet &aData) const
{
    TCustomUnitCodeTableComp *table = UnitCodeTableComp();
    for (TRQJLogValue &v : aData.Values) {
        v.UnitStr.clear();
        if (table)
            table->GetUnitStrByUnitCode(v.UnitCode, v.UnitStr);
    }
}

int TOneRQJLogTypeItems::CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2)
{
    return CompareTimes(static_cast<TOneRQJLogTypeItem *>(Item1)->AktDateTime(),
                        static_cast<TOneRQJLogTypeItem *>(Item2)->AktDateTime());
}

void TOneRQJLogTypeItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    TBaseTableItems::Notify(Item, Action);
    if (Action != TCollectionNotification::cnAdded)
        if (TOneRQJPageLogItems *pages = PagesTable())
            pages->InvalidateTimeIndex();
}

TOneRQJPageLogItems *TOneRQJLogTypeItems::PagesTable() const
{
    if (auto *page = qobject_cast<TOneRQJPageLogItem *>(Owner()))
        return qobject_cast<TOneRQJPageLogItems *>(page->Collection());
    return nullptr;
}

// ------------------------------------------------------------ TOneRQJPageLogItem

TOneRQJPageLogItem::TOneRQJPageLogItem()
{
    FLogItems = new TOneRQJLogTypeItems(this);
}

void TOneRQJPageLogItem::InitValues()
{
    TBaseTableItem::InitValues();
    FGroupID = 0xFFFFFFFFu;
    FPageID = -1;
    FAktDateTime = 0;
    FLogSourceSettings = 0;
}

void TOneRQJPageLogItem::UnitCodeTableChanged()
{
    FLogItems->SetUnitCodeTableComp(UnitCodeTableComp());
}

void TOneRQJPageLogItem::AssignTo(TPersistent *Dest)
{
    if (auto *d = qobject_cast<TOneRQJPageLogItem *>(Dest)) {
        d->BeginUpdate();
        d->SetGroupID(FGroupID);
        d->SetPageID(FPageID);
        d->SetAktDateTime(FAktDateTime);
        d->SetLogSourceSettings(FLogSourceSettings);
        d->FLogItems->Assign(FLogItems);
        TBaseTableItem::AssignTo(Dest);
        d->EndUpdate();
        return;
    }
    TBaseTableItem::AssignTo(Dest);
}

void TOneRQJPageLogItem::SetGroupID(uint32_t Value)
{
    if (FGroupID == Value)
        return;
    FGroupID = Value;
    Changed(false);
}

void TOneRQJPageLogItem::SetPageID(int32_t Value)
{
    if (FPageID == Value)
        return;
    FPageID = Value;
    Changed(false);
}

void TOneRQJPageLogItem::SetAktDateTime(double Value)
{
    if (!TableValuesDiffer(FAktDateTime, Value))
        return;
    FAktDateTime = Value;
    Changed(false);
}

void TOneRQJPageLogItem::SetLogSourceSettings(uint8_t Value)
{
    if (FLogSourceSettings == Value)
        return;
    FLogSourceSettings = Value;
    Changed(false);
}

// ----------------------------------------------------------- TOneRQJPageLogItems

TOneRQJPageLogItems::TOneRQJPageLogItems(QObject *AOwner)
    : TBaseTableItems(AOwner, TMyCollectionItemClass::Of<TOneRQJPageLogItem>())
{
}

void TOneRQJPageLogItems::Assign(TPersistent *Source)
{
    TBaseTableItems::Assign(Source);
    if (auto *s = qobject_cast<TOneRQJPageLogItems *>(Source)) {
        FLastPageID = s->FLastPageID;
        FAutoAddNewItemEnabled = s->FAutoAddNewItemEnabled;
    }
    InvalidateTimeIndex();
}

TOneRQJPageLogItem *TOneRQJPageLogItems::GetItem(int32_t Index) const
{
    return static_cast<TOneRQJPageLogItem *>(TBaseTableItems::GetItem(Index));
}

int32_t TOneRQJPageLogItems::GetNextLastPageID(bool aSaveAndIncNextValueTo)
{
    const int32_t next = FLastPageID + 1;
    if (aSaveAndIncNextValueTo)
        FLastPageID = next;
    return next;
}

TOneRQJPageLogItem *TOneRQJPageLogItems::FoundItemByPageID(int32_t aPageID) const
{
    // The page asked for is nearly always the newest one.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (GetItem(i)->PageID() == aPageID)
            return GetItem(i);
    return nullptr;
}

TOneRQJPageLogItem *TOneRQJPageLogItems::AddNewItem(int32_t aNoIndex, int32_t aPageID, uint32_t aGroupID,
                                                    uint8_t aSourceSettings, double aDateTime)
{
    auto *page = static_cast<TOneRQJPageLogItem *>(Add());
    if (!page)
        return nullptr;
    WithinUpdate(*page, [&] {
        page->SetNoIndex(aNoIndex);
        page->SetPageID(aPageID);
        page->SetGroupID(aGroupID);
        page->SetLogSourceSettings(aSourceSettings);
        page->SetAktDateTime(aDateTime);
        page->SetValueOkValid(true);
    });
    return page;
}

TOneRQJPageLogItem *TOneRQJPageLogItems::AddNewItem(int32_t aPageID, uint8_t aSourceSettings, uint32_t aGroupID,
                                                    double aDateTime)
{
    return AddNewItem(Count() + 1, aPageID, aGroupID, aSourceSettings, aDateTime);
}

TOneRQJPageLogItem *TOneRQJPageLogItems::InsertNewItem(int32_t aIndex, int32_t aPageID, uint32_t aGroupID,
                                                       uint8_t aSourceSettings, double aDateTime)
{
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    TOneRQJPageLogItem *page = AddNewItem(Count() + 1, aPageID, aGroupID, aSourceSettings, aDateTime);
    if (page && aIndex < Count() - 1)
        MoveGivenItem(page, aIndex);
    return page;
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::AddNewLogItem(int32_t aPageID, uint32_t aGroupID, double aDateTime)
{
    return AddNewLogItem(aPageID, TRQJLogValueSet(), aGroupID, aDateTime);
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::AddNewLogItem(int32_t aPageID, const TRQJLogValueSet &aData,
                                                       uint32_t aGroupID, double aDateTime)
{
    TOneRQJPageLogItem *page = FoundItemByPageID(aPageID);
    if (!page) {
        if (!FAutoAddNewItemEnabled)
            return nullptr;
        page = AddNewItem(aPageID, 0, aGroupID, aDateTime);
        if (!page)
            return nullptr;
    }
    TOneRQJLogTypeItems *items = page->LogItems();
    TRQJLogValueSet data = aData;
    data.GroupID = aGroupID;
    data.PageID = uint32_t(aPageID);
    data.LogItemID = uint32_t(items->Count() + 10 * aPageID + 1);
    data.AktDateTime = aDateTime;
    TOneRQJLogTypeItem *item = items->AddNewItem(data);
    if (item)
        IndexTime(item);
    return item;
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::AddNewLogItemFromLogTypeItem(int32_t aPageID, const TOneRQJLogTypeItem *aItem,
                                                                      uint32_t aGroupID, double aDateTime)
{
    if (!aItem)
        return nullptr;
    return AddNewLogItem(aPageID, aItem->Data(), aGroupID, aDateTime);
}

void TOneRQJPageLogItems::IndexTime(TOneRQJLogTypeItem *aItem) const
{
    if (!FTimeIndexValid)
        return; // rebuilt whole on the next look-up
    const double t = aItem->AktDateTime();
    if (!std::isnan(t))
        FTimeIndex.try_emplace(t == 0 ? 0.0 : t, aItem);
}

TOneRQJLogTypeItem *TOneRQJPageLogItems::FindLogItemByDateTime(double aDateTime) const
{
    if (std::isnan(aDateTime))
        return nullptr;
    if (!FTimeIndexValid) {
        FTimeIndex.clear();
        FTimeIndexValid = true;
        for (int32_t p = 0; p < Count(); ++p) {
            TOneRQJLogTypeItems *items = GetItem(p)->LogItems();
            for (int32_t i = 0; i < items->Count(); ++i)
                IndexTime(items->GetItem(i));
        }
    }
    const auto found = FTimeIndex.find(aDateTime == 0 ? 0.0 : aDateTime);
    return found == FTimeIndex.end() ? nullptr : found->second;
}

int32_t TOneRQJPageLogItems::GetItemCount(int32_t aGroupID) const
{
    int32_t n = 0;
    for (int32_t p = 0; p < Count(); ++p) {
        TOneRQJPageLogItem *page = GetItem(p);
        if (aGroupID == -1)
            n += 1 + page->LogItems()->Count();
        else if (page->GroupID() == uint32_t(aGroupID))
            n += 1 + page->LogItems()->GetItemCount(aGroupID);
    }
    return n;
}

void TOneRQJPageLogItems::Sort()
{
    for (int32_t p = 0; p < Count(); ++p)
        GetItem(p)->LogItems()->Sort();
    TBaseTableItems::Sort();
}

int TOneRQJPageLogItems::CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2)
{
    return CompareTimes(static_cast<TOneRQJPageLogItem *>(Item1)->AktDateTime(),
                        static_cast<TOneRQJPageLogItem *>(Item2)->AktDateTime());
}

void TOneRQJPageLogItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    TBaseTableItems::Notify(Item, Action);
    if (Action != TCollectionNotification::cnAdded)
        InvalidateTimeIndex();
}

// ------------------------------------------------------- TRQJLogItemsTableHolder

TBaseTableItems *TRQJLogItemsTableHolder::CreateTableItems()
{
    return new TOneRQJPageLogItems(this);
}

TOneRQJPageLogItems *TRQJLogItemsTableHolder::GetLogItemsTable() const
{
    return static_cast<TOneRQJPageLogItems *>(FBaseTableItems);
}

void TRQJLogItemsTableHolder::SetLogItemsTable(TOneRQJPageLogItems *aValue)
{
    if (aValue && GetLogItemsTable())
        GetLogItemsTable()->Assign(aValue);
}

void TRQJLogItemsTableHolder::SetDecimalSeparator(QChar aValue)
{
    if (aValue == QLatin1Char(',') || aValue == QLatin1Char('.'))
        FDecimalSeparator = aValue;
}

void TRQJLogItemsTableHolder::RefreshCollectedRQJLogTypeItems()
{
    FCollectedRQJLogTypeItems.clear();
    TOneRQJPageLogItems *table = GetLogItemsTable();
    if (!table)
        return;
    for (int32_t p = 0; p < table->Count(); ++p) {
        TOneRQJLogTypeItems *items = table->GetItem(p)->LogItems();
        for (int32_t i = 0; i < items->Count(); ++i)
            FCollectedRQJLogTypeItems.append(items->GetItem(i));
    }
}

QByteArray TRQJLogItemsTableHolder::ComposeCSV(bool aSorted, int32_t &aRowCount)
{
    aRowCount = 0;
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = FDecimalSeparator;
    DoSaveStart();
    TOneRQJPageLogItems *table = GetLogItemsTable();
    const int32_t total = table ? table->GetItemCount(-1) : 0;
    if (table && aSorted)
        table->Sort();
    const QString numberFormat =
        FDecimalNumCount > 0 ? QStringLiteral("%0.") + QString::number(FDecimalNumCount) + QStringLiteral("f")
                             : QStringLiteral("%f");
    const QString sep = FCSVItemSeparator;
    QString text;
    if (FIncludeSettingsToFileFirstLine)
        text += QStringLiteral("Settings: ") + QStringLiteral("Decimal separator: \"") + FDecimalSeparator
                + QStringLiteral("\" Item separator: \"") + sep + QStringLiteral("\"") + LineEnd;
    QString lastHeader;
    bool headerWritten = false;
    const QString noData = QString::fromLatin1(NoDataRecorded);
    for (int32_t p = 0; table && p < table->Count(); ++p) {
        TOneRQJPageLogItem *page = table->GetItem(p);
        QStringList header{QString::fromLatin1(ColumnNo), QString::fromLatin1(ColumnDate)};
        for (int s = 0; s < RQJLogValueSourceCount; ++s) {
            if (!page->IsSourceOn(s))
                continue;
            header << QString::fromLatin1(ColumnValue[s]);
            if (FShowUnitStrOn)
                header << QString::fromLatin1(ColumnUnit);
            if (FSHowUnitCodeOn)
                header << QString::fromLatin1(ColumnUnitCode);
        }
        if (page->IsErrorBitsSourceOn())
            header << QString::fromLatin1(ColumnError);
        const QString headerLine = header.join(sep);
        if (!headerWritten || headerLine != lastHeader) {
            text += headerLine + LineEnd;
            lastHeader = headerLine;
            headerWritten = true;
        }
        TOneRQJLogTypeItems *items = page->LogItems();
        for (int32_t i = 0; i < items->Count(); ++i) {
            const TRQJLogValueSet &d = items->GetItem(i)->Data();
            ++aRowCount;
            text += Format(QStringLiteral("%d"), {aRowCount}, fs);
            text += sep + FormatDateTime(FDateTimeFormat, d.AktDateTime, fs);
            for (int s = 0; s < RQJLogValueSourceCount; ++s) {
                if (!page->IsSourceOn(s))
                    continue;
                const TRQJLogValue &v = d.Values[s];
                if (!v.On) {
                    text += sep + noData;
                    if (FShowUnitStrOn)
                        text += sep + noData;
                    if (FSHowUnitCodeOn)
                        text += sep + noData;
                    continue;
                }
                const bool tot = s == rqjsTOT1 || s == rqjsTOT2;
                if (tot && d.TOTsValueIs64Bit && !FTotForcedShow4ByteModeOn)
                    text += sep + Format(QStringLiteral("%d"), {s == rqjsTOT1 ? d.TOT1Value64Bit : d.TOT2Value64Bit}, fs);
                else
                    text += sep + Format(numberFormat, {v.Value}, fs);
                if (FShowUnitStrOn)
                    text += sep + v.UnitStr;
                if (FSHowUnitCodeOn)
                    text += sep + Format(QStringLiteral("%d"), {v.UnitCode}, fs);
            }
            if (page->IsErrorBitsSourceOn())
                text += sep + (d.ErrorsBitsOn ? Format(QStringLiteral("%0.2d"), {d.ErrorsBits}, fs) : noData);
            text += LineEnd;
            DoSaveProgressItems(total, aRowCount);
        }
    }
    return text.toUtf8();
}

int32_t TRQJLogItemsTableHolder::SaveToStreamCSV(QIODevice *aStream, bool aSorted)
{
    if (!aStream)
        return 0;
    int32_t rows = 0;
    const QByteArray bytes = ComposeCSV(aSorted, rows);
    if (aStream->write(bytes) != bytes.size())
        return 0;
    DoSaveComplete(rows);
    return rows;
}

int32_t TRQJLogItemsTableHolder::SaveToCSVFile(const QString &aFileName, bool aOverwrite, bool aSorted)
{
    if (aFileName.isEmpty())
        return 0;
    if (QFileInfo::exists(aFileName) && !aOverwrite)
        return -1;
    int32_t rows = 0;
    const QByteArray bytes = ComposeCSV(aSorted, rows);
    if (!WriteFileAtomic(aFileName, bytes))
        return 0;
    DoSaveComplete(rows);
    return rows;
}

int32_t TRQJLogItemsTableHolder::AppendToCSVFile(const QString &aFileName, bool aSorted)
{
    if (aFileName.isEmpty())
        return 0;
    if (!QFileInfo::exists(aFileName))
        return SaveToCSVFile(aFileName, true, aSorted);
    QFile old(aFileName);
    if (!old.open(QIODevice::ReadOnly))
        return -1;
    QByteArray bytes = old.readAll();
    old.close();
    int32_t rows = 0;
    bytes += ComposeCSV(aSorted, rows);
    if (!WriteFileAtomic(aFileName, bytes))
        return -1;
    DoSaveComplete(rows);
    return rows;
}
