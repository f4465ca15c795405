/*
 * Checks the V3 definitions that the program carries in its resources. For each listed name the
 * raw text is read first, then loaded into a holder, and the two views of the same definition must
 * agree on the number of records.
 */
#include "V3DefinitionResources.h"

#include "ParameterHolderV3.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

// A definition the holder refused would leave its programming window silently
// empty: every definition the program carries must load whole and not be empty.
TEST(V3DefinitionResources, EveryShippedDefinitionLoads)
{
    for (const QString &name : TV3DefinitionResources::Names()) {
        const std::unique_ptr<QIODevice> stream = TV3DefinitionResources::Open(name);
        ASSERT_NE(stream, nullptr) << name.toStdString();
        const QByteArray bytes = stream->readAll();
        // The declared count is taken from the raw text, independently of the loader, so a load
        // that stops early shows up as a difference.
        const QRegularExpressionMatch records =
            QRegularExpression(QStringLiteral("<ParameterItems Record_Number=\"(\\d+)\""))
                .match(QString::fromUtf8(bytes));
        ASSERT_TRUE(records.hasMatch()) << name.toStdString();

        TParameterHolderV3 holder;
        const int32_t loaded = TV3DefinitionResources::LoadInto(&holder, name);
        EXPECT_GT(loaded, 0) << name.toStdString();
        EXPECT_EQ(loaded, records.captured(1).toInt()) << name.toStdString();
        EXPECT_EQ(holder.Parameters()->Count(), loaded) << name.toStdString();
        EXPECT_GT(holder.Parameters()->ParameterItemsCount(), 0) << name.toStdString();
        // Names are found whatever their case.
        EXPECT_TRUE(TV3DefinitionResources::Exists(name.toLower()));
    }
}

TEST(V3DefinitionResources, UnknownNameGivesNothing)
{
    TParameterHolderV3 holder;
    EXPECT_FALSE(TV3DefinitionResources::Exists(QStringLiteral("NoSuchWindow")));
    EXPECT_EQ(TV3DefinitionResources::Open(QStringLiteral("NoSuchWindow")), nullptr);
    EXPECT_EQ(TV3DefinitionResources::LoadInto(&holder, QStringLiteral("NoSuchWindow")), 0);
    // A null holder and an empty name are answered with 0, like an unknown name.
    EXPECT_EQ(TV3DefinitionResources::LoadInto(nullptr, QString()), 0);
}
