/*
 * Tracks changes to one collection item: a change sets flags, and outside an update bracket it is
 * also time-stamped and passed to the collection at once. Inside a bracket only the flags are
 * kept, and the outermost EndUpdate turns them into a single report. FUpdateCount decides between
 * the two paths, so a BeginUpdate needs its matching EndUpdate.
 */
#include "BaseItem.h"

#include "Exceptions.h"

#include <QScopedValueRollback>

TBaseItem::TBaseItem() = default;

TBaseItem::~TBaseItem()
{
    // Items freed without Free still run the base's part of the hook.
    if (!FValuesFreed) {
        FValuesFreed = true;
        TBaseItem::FreeValues();
    }
}

void TBaseItem::Create(TMyCollection *Collection)
{
    InitValues();
    TMyCollectionItem::Create(Collection);
    FUpdateCount = 0;
    FAnyChanged = false;
    FValueChanged = false;
    FValidChanged = false;
}

void TBaseItem::BeforeDestruction()
{
    if (FValuesFreed)
        return;
    // Set before the virtual call, so the destructor does not run FreeValues a second time.
    FValuesFreed = true;
    FreeValues();
}

void TBaseItem::InitValues()
{
    FValueOkValid = false;
    FLastChangedTimeStamp = 0;
    FLastValueChangedTimeStamp = 0;
}

void TBaseItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseItem *>(Dest);
    if (!dest) {
        TMyCollectionItem::AssignTo(Dest);
        return;
    }
    dest->FValueOkValid = FValueOkValid;
    dest->FLastChangedTimeStamp = FLastChangedTimeStamp;
    dest->FLastValueChangedTimeStamp = FLastValueChangedTimeStamp;
    dest->Changed(false);
}

QString TBaseItem::GetDisplayName() const
{
    const int32_t index = Index();
    if (index < 0)
        return QStringLiteral("Item_xx");
    return QStringLiteral("Item_%1").arg(index, 2, 10, QLatin1Char('0'));
}

void TBaseItem::Changed(bool AllItems)
{
    FAnyChanged = true;
    // Inside a bracket the stamp is taken once, by the change EndUpdate reports: reading
    // the clock for every setter was most of the cost of filling a large table.
    if (FUpdateCount != 0)
        return;
    FLastChangedTimeStamp = Now();
    TMyCollectionItem::Changed(AllItems);
}

void TBaseItem::ValueChanged()
{
    FValueChanged = true;
    Changed(false);
    // Inside a bracket Changed took no new stamp, so copying here would store an old time.
    if (FUpdateCount == 0)
        FLastValueChangedTimeStamp = FLastChangedTimeStamp;
}

void TBaseItem::ValidChanged()
{
    FValidChanged = true;
    Changed(false);
}

void TBaseItem::SetValueOkValid(bool Value)
{
    if (Value == FValueOkValid)
        return;
    FValueOkValid = Value;
    ValidChanged();
}

void TBaseItem::BeginUpdate()
{
    if (FUpdateCount == 0) {
        FAnyChanged = false;
        FValueChanged = false;
        FValidChanged = false;
        DoBeginUpdate();
    }
    ++FUpdateCount;
}

void TBaseItem::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    // Lowered before reporting, because Changed passes nothing on while the counter is above 0.
    // With two nested brackets, 2 to 1 returns and 1 to 0 reports.
    --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    if (FAnyChanged) {
        if (FValueChanged) {
            const QScopedValueRollback<bool> reporting(FReportingUpdate, true);
            ValueChanged();
        } else
            Changed(false);
        // Cleared after the report, since ValueChanged and Changed set the flags again.
        FAnyChanged = false;
        FValueChanged = false;
        FValidChanged = false;
    }
    DoEndUpdate();
}
