// The Ost families' current-output page: the device's 4 mA and 20 mA assignments and its
// error indication land in their own controls without reporting anything, and each
// control the user edits reports its own parameter.

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "OstFrames.h"
#include "PageControls.h"

#include <QLabel>

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint8_t P4mA = 10;
constexpr uint8_t P20mA = 11;
constexpr uint8_t PErrorIndication = 12;

// The page as a family builds it: the controls into the members, then connected.
class TTestOutputsFrame : public TOstOutputsFrame
{
public:
    TTestOutputsFrame()
    {
        OutputValueFor4mA_SpinEdit = pagecontrols::Spin(this, "OutputValueFor4mA_SpinEdit", true);
        OutputValueFor20mA_SpinEdit = pagecontrols::Spin(this, "OutputValueFor20mA_SpinEdit", true);
        ErrorIndication_Combobox = new TMyBaseComboBox(this);
        ErrorIndication_Combobox->addItems({QStringLiteral("Hold"), QStringLiteral("3.8mA"), QStringLiteral("22mA")});
        Unit4mALabel = new QLabel(this);
        Unit20mALabel = new QLabel(this);
        ConnectCurrentOutput(P4mA, P20mA, PErrorIndication);
    }
};

struct TReported
{
    uint8_t Param;
    uint16_t Digit;
    float Value;
    bool operator==(const TReported &) const = default;
};

} // namespace

TEST(OstOutputsFrame, TheDeviceValuesFillTheirOwnFieldsAndEachEditReportsItsOwnParameter)
{
    TTestOutputsFrame frame;
    std::vector<TReported> reported;
    frame.SetOnChangeParamValue(
        [&](QObject *, uint8_t aParam, uint16_t aDigit, float aValue) { reported.push_back({aParam, aDigit, aValue}); });

    frame.SetOutputValueFor4mA(0.5f);
    frame.SetOutputValueFor20mA(4.5f);
    frame.SetErrorIndication_ItemIndex(2);
    frame.SetMertekegyseg(QStringLiteral("m"));
    EXPECT_DOUBLE_EQ(frame.OutputValueFor4mA_SpinEdit->Value(), 0.5);
    EXPECT_DOUBLE_EQ(frame.OutputValueFor20mA_SpinEdit->Value(), 4.5);
    EXPECT_EQ(frame.ErrorIndication_Combobox->currentIndex(), 2);
    EXPECT_EQ(frame.Unit4mALabel->text(), QStringLiteral("m"));
    EXPECT_EQ(frame.Unit20mALabel->text(), QStringLiteral("m"));
    EXPECT_TRUE(reported.empty());

    frame.OutputValueFor20mA_SpinEdit->SetValue(5.0);
    frame.OutputValueFor4mA_SpinEdit->SetValue(1.0);
    frame.ErrorIndication_Combobox->setCurrentIndex(1);
    emit frame.ErrorIndication_Combobox->activated(1);
    EXPECT_EQ(reported, (std::vector<TReported>{{P20mA, 0, 5.0f}, {P4mA, 0, 1.0f}, {PErrorIndication, 1, 1.0f}}));
    EXPECT_DOUBLE_EQ(frame.OutputValueFor4mA_SpinEdit->Value(), 1.0);
    EXPECT_DOUBLE_EQ(frame.OutputValueFor20mA_SpinEdit->Value(), 5.0);
}
