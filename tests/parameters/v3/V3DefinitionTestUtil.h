#pragma once

// What the V3 definition tests share: the documented item table read into rows, and
// the checks of items and dependences against it.

#include "DependenceSettings.h"
#include "ParameterHolderV3.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace v3definitiontest {

struct TDocumentedItem
{
    int32_t Id = 0;
    int32_t Pid = 0;
    TParamSegmentedType Segment = pst_NotSegmented;
    QString Caption;
    bool Used = true;
};

// Rows of the form: id P<parameter>[.<digit>] "caption" [-], "-" for an item not used.
inline std::vector<TDocumentedItem> Documented(const char *aDocumentedItems)
{
    static const QRegularExpression line(QStringLiteral("^(\\d+) P(\\d+)(?:\\.([A-D]))? \"(.*)\"( -)?$"));
    std::vector<TDocumentedItem> rows;
    for (const QString &text : QString::fromUtf8(aDocumentedItems).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        TDocumentedItem row;
        row.Id = m.captured(1).toInt();
        row.Pid = m.captured(2).toInt();
        if (!m.captured(3).isEmpty())
            row.Segment = TParamSegmentedType(pst_SegmentedA + (m.captured(3)[0].unicode() - 'A'));
        row.Caption = m.captured(4);
        row.Used = m.captured(5).isEmpty();
        rows.push_back(row);
    }
    return rows;
}

// Every item's parameter, digit, caption and used flag as documented.
inline void ExpectItemsAsDocumented(TParameterHolderV3 &aHolder, const std::vector<TDocumentedItem> &aRows)
{
    for (const TDocumentedItem &row : aRows) {
        TBaseParamItem *item = aHolder.Parameters()->GetItemByParamID(row.Id);
        ASSERT_NE(item, nullptr) << row.Id;
        EXPECT_EQ(item->ParameterNumberID(), row.Pid) << row.Id;
        EXPECT_EQ(item->ParameterSegmentedType(), row.Segment) << row.Id;
        EXPECT_EQ(item->Caption(), row.Caption) << row.Id;
        EXPECT_EQ(item->Used(), row.Used) << row.Id;
    }
}

// The number of dependences; each names an existing item.
inline int32_t ExpectDependencesResolve(TParameterHolderV3 &aHolder)
{
    int32_t dependences = 0;
    for (int32_t i = 0; i < aHolder.Parameters()->Count(); ++i) {
        TBaseParamItem *item = aHolder.Parameters()->GetItem(i);
        auto *deps = static_cast<TBaseParamItemDependenceSettings *>(item->DependenceSettings());
        for (int k = 0; k < TBaseParamItemDependenceSettings::SettingCount; ++k) {
            const int32_t id = deps->Setting(k)->DependenceParamItemID();
            if (id < 0)
                continue;
            ++dependences;
            EXPECT_NE(aHolder.Parameters()->GetItemByParamID(id), nullptr)
                << "item " << item->ParameterID() << " depends on " << id;
        }
    }
    return dependences;
}

} // namespace v3definitiontest
