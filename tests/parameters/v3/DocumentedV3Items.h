#pragma once

// The items of a V3 definition as the device documentation lists them, one a line:
// id, parameter with its digit, caption; "-" marks an item the windows do not use.

#include "BaseParamItem.h"
#include "DependenceSettings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <vector>

struct TDocumentedItem
{
    int32_t Id = 0;
    int32_t Pid = 0;
    TParamSegmentedType Segment = pst_NotSegmented;
    QString Caption;
    bool Used = true;
};

inline std::vector<TDocumentedItem> DocumentedItemsOf(const char *aLines)
{
    static const QRegularExpression line(QStringLiteral("^(\\d+) P(\\d+)(?:\\.([A-D]))? \"(.*)\"( -)?$"));
    std::vector<TDocumentedItem> rows;
    for (const QString &text : QString::fromUtf8(aLines).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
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

// Every item of aHolder's model carries the documented parameter, digit, caption and
// use mark, and the model has no other items.
template <class THolder> void ExpectDocumentedItems(const THolder &aHolder, const char *aLines)
{
    const std::vector<TDocumentedItem> rows = DocumentedItemsOf(aLines);
    EXPECT_EQ(int32_t(rows.size()), aHolder.Parameters()->Count());
    for (const TDocumentedItem &row : rows) {
        TBaseParamItem *item = aHolder.Parameters()->GetItemByParamID(row.Id);
        ASSERT_NE(item, nullptr) << row.Id;
        EXPECT_EQ(item->ParameterNumberID(), row.Pid) << row.Id;
        EXPECT_EQ(item->ParameterSegmentedType(), row.Segment) << row.Id;
        EXPECT_EQ(item->Caption(), row.Caption) << row.Id;
        EXPECT_EQ(item->Used(), row.Used) << row.Id;
    }
}

// Every dependence of aHolder's items names an item of the model; answers how many
// dependences there are.
template <class THolder> int32_t ExpectDependencesNameExistingItems(const THolder &aHolder)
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
