#include "FuzzV3.h"

#include "RealParamItems.h"
#include "TypedParamItems.h"

#include <QBuffer>
#include <QRegularExpression>

namespace fuzz {

void FillSampleV3(TParameterHolderV3 &aHolder)
{
    TParameterItemsPHV3 *items = aHolder.Parameters();
    auto *f = static_cast<TFloatParamItem *>(items->Add(12, ptype_Float, 4, pst_NotSegmented));
    f->BeginUpdate();
    f->ValueLimits()->DelAllItems();
    f->SetCaption(QStringLiteral("Max. measuring distance"));
    f->SetParamGroup(pt_Normal);
    f->SetDecimalNum(3);
    f->SetValue(0.3);
    f->SetValueUnit(QStringLiteral("m"));
    f->SetValueUnitCode(45);
    f->SetDefaultValue(6);
    f->EndUpdate();

    auto *b = static_cast<TByteParamItem *>(items->Add(124, ptype_Segmented, 0, pst_SegmentedA));
    b->BeginUpdate();
    b->ValueLimits()->DelAllItems();
    b->SetCaption(QStringLiteral("Operation Mode"));
    b->SetParamGroup(pt_Normal);
    b->SetValue(1);
    b->EndUpdate();
    items->RealParameterItems()->GetItemByParamNumberID(4)->SetCaptionName(QStringLiteral("Maximum distance"));
}

QByteArray SaveV3(TParameterHolderV3 &aHolder)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aHolder.SaveToStream(&buffer);
    return buffer.data();
}

QByteArray SnapshotV3(TParameterHolderV3 &aHolder)
{
    static const QRegularExpression stamps(QStringLiteral(" Last(Value)?ChangedTime=\"[^\"]*\""));
    return QString::fromUtf8(SaveV3(aHolder)).remove(stamps).toUtf8();
}

int32_t LoadV3(TParameterHolderV3 &aHolder, const QByteArray &aBytes)
{
    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return aHolder.LoadFromStream(&buffer);
}

} // namespace fuzz
