// The GL200 current-output test frames: what each choice outputs and how the buttons
// of the button frame follow the output.

#include "CurrentOutTesztSettingsFrame.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Collects the frame's output events in the order they come, so a test can compare the whole list
// and notice an extra or missing output. The handler captures this, so a TFrame must stay where it
// was built: a copy would still write into the first one.
struct TFrame
{
    TCurrentOutTesztSettingsFrame Frame;
    QList<float> Outputs;
    TFrame()
    {
        Frame.FOnAramKiadChangedEvent = [this](QObject *, float aValue) { Outputs << aValue; };
    }
    // The user picks the line of that index.
    void Choose(int aIndex)
    {
        // ComboChange is called by hand after the index is set, as the step that handles the pick.
        // The exact lists in the tests also show that one pick gives one output, not two.
        Frame.KimenetiAramValasztoCB()->SetItemIndex(aIndex);
        Frame.ComboChange();
    }
};

} // namespace

TEST(GL200CurrentTestFrame, EveryChoiceButTheManualOneIsOutputAtOnceOffIncluded)
{
    TFrame f;
    EXPECT_FALSE(f.Frame.TesztAramKiadGomb()->isEnabled());
    EXPECT_FALSE(f.Frame.KimenetiAramManualValueSPE()->isEnabled());
    // The indexes used in these tests are 0 for off, 1 for 4 mA, 2 for 12 mA, 3 for 20 mA and 4
    // for the manual value.
    f.Choose(2);
    EXPECT_EQ(f.Outputs, QList<float>({12}));
    EXPECT_TRUE(f.Frame.TesztAramKiadGomb()->isEnabled());
    f.Choose(0);
    // Off disables the button but still reports an output of 0, so the list grows to two entries.
    EXPECT_FALSE(f.Frame.TesztAramKiadGomb()->isEnabled());
    EXPECT_EQ(f.Outputs, QList<float>({12, 0}));
    f.Choose(3);
    EXPECT_EQ(f.Outputs.last(), 20);
}

TEST(GL200CurrentTestFrame, TheManualChoiceWaitsForItsValueAndEnterSendsIt)
{
    TFrame f;
    f.Frame.show();
    f.Choose(4);
    EXPECT_TRUE(f.Outputs.isEmpty());
    TMySpinEdit *manual = f.Frame.KimenetiAramManualValueSPE();
    ASSERT_TRUE(manual->isEnabled());
    // 3.9 is only offered in the edit. Choosing the manual line has not sent it.
    EXPECT_DOUBLE_EQ(manual->Value(), 3.9);
    manual->SetValue(7.25);
    QTest::keyClick(manual, Qt::Key_Return);
    // 7.25 has an exact float form, so the list can be compared without a tolerance.
    EXPECT_EQ(f.Outputs, QList<float>({7.25f}));
    // The button sends the same value again although it has not changed.
    f.Frame.TesztAramKiadGomb()->click();
    EXPECT_EQ(f.Outputs.size(), 2);
}

TEST(GL200CurrentTestFrame, InitStateGoesBackToOffWithoutAnOutput)
{
    TFrame f;
    f.Choose(1);
    f.Frame.InitState();
    EXPECT_EQ(f.Frame.KimenetiAramValasztoCB()->GetCaptionValueInInteger(), 0);
    // The list still ends with the 4 of the choice. A reset that reported off would have added a
    // 0.
    EXPECT_EQ(f.Outputs, QList<float>({4}));
}

TEST(GL200CurrentTestButtonsFrame, TheButtonOfTheOutputStaysDownAndResetOutputsZero)
{
    TCurrentOutTesztSettingsWButtonsFrame frame;
    QList<float> outputs;
    frame.FOnAramKiadChangedEvent = [&](QObject *, float aValue) { outputs << aValue; };
    // The tags are the current in microamperes: 12000 is the button of 12 mA, and the event
    // carries 12.
    QToolButton *b12 = frame.SpeedButton(12000);
    QToolButton *b4 = frame.SpeedButton(4000);
    ASSERT_NE(b12, nullptr);
    ASSERT_NE(b4, nullptr);
    EXPECT_EQ(b12->text(), QStringLiteral("Select 12.0 mA"));
    b12->click();
    EXPECT_EQ(outputs, QList<float>({12}));
    EXPECT_TRUE(b12->isChecked());
    b4->click();
    EXPECT_EQ(outputs.last(), 4);
    EXPECT_TRUE(b4->isChecked());
    EXPECT_FALSE(b12->isChecked());
    // Tag -1 belongs to the reset button, which outputs 0 and leaves no current button down.
    frame.SpeedButton(-1)->click();
    EXPECT_EQ(outputs.last(), 0);
    for (int tag : {4000, 12000, 20000})
        EXPECT_FALSE(frame.SpeedButton(tag)->isChecked()) << tag;
}
