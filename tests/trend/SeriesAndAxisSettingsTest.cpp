/*
 * Checks the list of paired series and axis settings that a holder owns: the range of the bit
 * number, the default names, and copying between objects. Each test builds its own holder and adds
 * items through SeriesAndAxisSettings(), which returns pointers to objects that stay in the list.
 * The copying tests change the source after the copy, or compare addresses, to show that nothing
 * is shared between the two sides.
 */
#include "Exceptions.h"
#include "SeriesAndAxisSettings.h"

#include <gtest/gtest.h>

TEST(SeriesAndAxisSettings, BitIDTakesOnlyZeroToSeven)
{
    TSeriesAndAxisSettingsHolder holder;
    TSeriesAndAxisSettingsItem *item = holder.SeriesAndAxisSettings()->Add();
    item->SetBitID(5);
    // 8 and 9 lie just above the range and 255 is the largest value the parameter type can hold. A
    // refused value raises nothing and leaves the earlier 5 in place.
    for (int bad : {8, 9, 255}) {
        item->SetBitID(uint8_t(bad));
        EXPECT_EQ(item->BitID(), 5) << bad;
    }
    item->SetBitID(0);
    EXPECT_EQ(item->BitID(), 0);
    item->SetByteID(1);
    item->SetBitID(3);
    // The position counts bits across bytes: 1 * 8 + 3 = 11.
    EXPECT_EQ(item->BitPosition(), 11);
}

TEST(SeriesAndAxisSettings, NewItemsAreNamedAfterTheirPlace)
{
    TSeriesAndAxisSettingsHolder holder;
    TSeriesAndAxisSettingsItems *items = holder.SeriesAndAxisSettings();
    for (int i = 0; i < 3; ++i)
        items->Add();
    const TSeriesAndAxisSettingsItem *fourth = items->Add();
    // The number in the name is the zero-based place, so the fourth item gets 3.
    EXPECT_EQ(fourth->AxisSettings()->Name(), QStringLiteral("Axis_3"));
    EXPECT_EQ(fourth->SeriesSettings()->Name(), QStringLiteral("Series_3"));
    EXPECT_EQ(fourth->SeriesSettings()->Color(), 255);
    EXPECT_EQ(fourth->SeriesSettings()->Width(), 1);
    EXPECT_EQ(fourth->AxisSettings()->Color(), 0);
    EXPECT_EQ(fourth->ByteID(), 0);
    EXPECT_EQ(items->GetItem(0)->AxisSettings()->Name(), QStringLiteral("Axis_0"));

    // Filling up to 124 items makes 123 the last index, which gives a place with three digits. The
    // display name pads to two digits and lets longer numbers grow: 5 becomes 05, while 123 stays
    // as it is.
    while (items->Count() < 124)
        items->Add();
    EXPECT_EQ(items->GetItem(5)->GetDisplayName(), QStringLiteral("SeriesAndAxisSettingsItem_05"));
    EXPECT_EQ(items->GetItem(123)->GetDisplayName(), QStringLiteral("SeriesAndAxisSettingsItem_123"));

    // Insert appends, then moves: the new item keeps the name of its place at creation.
    const TSeriesAndAxisSettingsItem *inserted = items->Insert(0);
    EXPECT_EQ(items->GetItem(0), inserted);
    // There were 124 items before the insertion, so the new one was created at place 124 although
    // it now stands at 0.
    EXPECT_EQ(inserted->SeriesSettings()->Name(), QStringLiteral("Series_124"));
}

TEST(SeriesAndAxisSettings, HolderAssignmentCopiesAndStaysApart)
{
    TSeriesAndAxisSettingsHolder source, target;
    // The target starts with an item of its own. The count of 2 after the assignment shows that
    // the old content is replaced; appending would give 3.
    target.SeriesAndAxisSettings()->Add();
    TSeriesAndAxisSettingsItem *a = source.SeriesAndAxisSettings()->Add();
    a->AxisSettings()->SetCaption(QStringLiteral("Echo lost"));
    a->AxisSettings()->SetColor(0x00FF00);
    a->AxisSettings()->SetAxisID(4);
    a->SeriesSettings()->SetName(QStringLiteral("EchoLost"));
    a->SeriesSettings()->SetTitle(QStringLiteral("Echo lost"));
    a->SeriesSettings()->SetWidth(2);
    a->SeriesSettings()->SetSeriesID(9);
    a->SetByteID(2);
    a->SetBitID(6);
    source.SeriesAndAxisSettings()->Add();

    target.Assign(&source);
    ASSERT_EQ(target.SeriesAndAxisSettings()->Count(), 2);
    const TSeriesAndAxisSettingsItem *b = target.SeriesAndAxisSettings()->GetItem(0);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->AxisSettings()->Caption(), QStringLiteral("Echo lost"));
    EXPECT_EQ(b->AxisSettings()->Color(), 0x00FF00);
    EXPECT_EQ(b->AxisSettings()->AxisID(), 4);
    EXPECT_EQ(b->SeriesSettings()->Name(), QStringLiteral("EchoLost"));
    EXPECT_EQ(b->SeriesSettings()->Width(), 2);
    EXPECT_EQ(b->SeriesSettings()->SeriesID(), 9);
    // Byte 2 and bit 6 were copied, which gives 2 * 8 + 6 = 22.
    EXPECT_EQ(b->BitPosition(), 22);

    // Later changes to the source, both to a copied item and to the length of its list, must not
    // show in the target.
    a->SeriesSettings()->SetName(QStringLiteral("Changed"));
    a->SetBitID(1);
    source.SeriesAndAxisSettings()->Add();
    EXPECT_EQ(b->SeriesSettings()->Name(), QStringLiteral("EchoLost"));
    EXPECT_EQ(b->BitID(), 6);
    EXPECT_EQ(target.SeriesAndAxisSettings()->Count(), 2);
}

TEST(SeriesAndAxisSettings, SettersCopyAndForeignDestinationsRaise)
{
    TSeriesAndAxisSettingsHolder holder;
    TSeriesAndAxisSettingsItem *item = holder.SeriesAndAxisSettings()->Add();
    TAxisSettings axis;
    axis.SetName(QStringLiteral("Level"));
    // The setter takes over the content and not the pointer. The local axis is destroyed before
    // the holder, so a stored pointer would be left dangling.
    item->SetAxisSettings(&axis);
    EXPECT_NE(item->AxisSettings(), &axis);
    EXPECT_EQ(item->AxisSettings()->Name(), QStringLiteral("Level"));

    TSeriesSettings series;
    // An object can only be assigned to one of a fitting class. The mismatch raises whether the
    // call starts from the source with AssignTo or from the destination with Assign.
    EXPECT_THROW(axis.AssignTo(&series), EAssignError);
    EXPECT_THROW(series.AssignTo(&axis), EAssignError);
    EXPECT_THROW(item->AssignTo(&axis), EAssignError);
    EXPECT_THROW(holder.Assign(&axis), EAssignError);
}
