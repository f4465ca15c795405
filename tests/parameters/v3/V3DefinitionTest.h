#pragma once

// What the V3 definition tests share: a definition loaded from the program's resources,
// its items by id, and the check of the limits a service engineer relies on.

#include "BaseParamItem.h"
#include "ParameterHolderV3.h"
#include "V3DefinitionResources.h"

#include <gtest/gtest.h>

#include <QString>
#include <initializer_list>

// A value an item takes and a neighbouring one it refuses.
struct TV3LimitCase
{
    int32_t Id;
    double Inside;
    double Outside;
};

// A test over one loaded definition; TTestBase is ::testing::Test or a parameterised
// test's base.
template <class TTestBase = ::testing::Test> class TV3DefinitionTest : public TTestBase
{
protected:
    void Load(const QString &aDefinition) { Loaded = TV3DefinitionResources::LoadInto(&Holder, aDefinition); }
    TBaseParamItem *Item(int32_t aId) const { return Holder.Parameters()->GetItemByParamID(aId); }
    void ExpectLimits(std::initializer_list<TV3LimitCase> aCases) const
    {
        for (const TV3LimitCase &c : aCases) {
            TBaseParamItem *item = Item(c.Id);
            ASSERT_NE(item, nullptr) << c.Id;
            EXPECT_TRUE(item->NewValueIsPossibleAssignIn(c.Inside)) << c.Id << " " << c.Inside;
            EXPECT_FALSE(item->NewValueIsPossibleAssignIn(c.Outside)) << c.Id << " " << c.Outside;
        }
    }

    TParameterHolderV3 Holder;
    int32_t Loaded = 0;
};
