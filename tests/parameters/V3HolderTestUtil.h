/*
 * Builds a small, repeatable parameter holder and moves its document to and from memory, so tests
 * can compare saved bytes without files. The creation time comes from a settable field instead of
 * the running clock, and the sample's time stamps are constants. A typical path fills one holder,
 * saves it to bytes and loads those into another.
 */
#pragma once

#include "DateTimeUtils.h"
#include "ParameterHolderV3.h"
#include "RealParamItems.h"
#include "TypedParamItems.h"

#include <QBuffer>
#include <QByteArray>

namespace v3holdertest {

// A holder whose documents carry a fixed creation time.
class TFixedClockHolder : public TParameterHolderV3
{
public:
    explicit TFixedClockHolder(QObject *AOwner = nullptr) : TParameterHolderV3(AOwner) {}
    // Public, so a test can set another time before it saves.
    TDateTime Clock = EncodeDateTime(2025, 11, 7, 9, 38, 35, 0);

protected:
    TDateTime CreationDateTime() const override { return Clock; }
};

// The document the holder writes.
inline QByteArray SaveToBytes(TParameterHolderV3 &aHolder)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aHolder.SaveToStream(&buffer);
    return buffer.data();
}

inline int32_t LoadFromBytes(TParameterHolderV3 &aHolder, const QByteArray &aBytes)
{
    // QBuffer takes a pointer to a non-const array, hence the local copy; it is declared first so
    // that it outlives the buffer.
    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return aHolder.LoadFromStream(&buffer);
}

// A float item P4 (id 12, "Max. measuring distance", 0.3 m, default 6, three
// decimals) and a byte item P0 digit A (id 124), both with empty limit lists.
inline void FillSample(TParameterHolderV3 &aHolder)
{
    TParameterItemsPHV3 *items = aHolder.Parameters();
    // The cast is unchecked, so the class has to match the type passed to Add.
    auto *f = static_cast<TFloatParamItem *>(items->Add(12, ptype_Float, 4, pst_NotSegmented));
    f->BeginUpdate();
    f->ValueLimits()->DelAllItems();
    f->SetCaption(QStringLiteral("Max. measuring distance"));
    f->SetParamGroup(pt_Normal);
    f->SetSecurityLevel(49407);
    f->SetDecimalNum(3);
    f->SetValue(0.3);
    f->SetValueUnit(QStringLiteral("m"));
    f->SetValueUnitCode(45);
    f->SetDefaultValue(6);
    f->SetDefaultValueUnit(QStringLiteral("m"));
    f->SetDefaultValueUnitCode(45);
    f->EndUpdate();
    // Both stamps are set after EndUpdate, so nothing in the batch above can replace them.
    f->SetLastChangedTimeStamp(0);
    f->SetLastValueChangedTimeStamp(EncodeDateTime(2026, 3, 9, 14, 20, 20, 0));

    auto *b = static_cast<TByteParamItem *>(items->Add(124, ptype_Segmented, 0, pst_SegmentedA));
    b->BeginUpdate();
    b->ValueLimits()->DelAllItems();
    // The & and <> take characters that markup must escape through a save and load.
    b->SetCaption(QStringLiteral("Operation Mode & <type>"));
    b->SetParamGroup(pt_Normal);
    b->SetSecurityLevel(49405);
    b->SetValue(1);
    b->EndUpdate();
    b->SetLastChangedExcludedOn(true);
    b->SetLastChangedTimeStamp(EncodeDateTime(2025, 1, 2, 3, 4, 5, 0));
    b->SetLastValueChangedTimeStamp(EncodeDateTime(2025, 1, 2, 3, 4, 5, 0));

    // Looked up by parameter number, 4 and 0, not by the item ids 12 and 124; the items must have
    // been added before.
    TRealParamItem *p4 = items->RealParameterItems()->GetItemByParamNumberID(4);
    p4->SetCaptionName(QStringLiteral("Maximum measuring distance"));
    TRealParamItem *p0 = items->RealParameterItems()->GetItemByParamNumberID(0);
    p0->SetCaptionName(QStringLiteral("Application"));
    p0->SetStatusStr(QStringLiteral("ok"));
    p0->SetStatusIndex(2);
}

} // namespace v3holdertest
