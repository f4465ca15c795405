// The QL_QF and LL_LF programming windows on the scripted line, on the devices of the
// simulator's example file: the digits of P11 their lists show and write.

#include "../FamilyPrgWindowFixture.h"
#include "DevHartOstQL_LL.h"
#include "HARTOstQL_LLWindows.h"
#include "MyBaseComboBox.h"
#include "ParameterItem.h"
#include "QL_LLFrames.h"
#include "QL_LLUiWindows.h"

#include <gtest/gtest.h>

namespace {

template <class TCtrl, class TForm> struct TQL_LLWindow : devicetest::TFamilyPrgWindow<TCtrl, TForm>
{
    explicit TQL_LLWindow(int aExampleIndex)
        : devicetest::TFamilyPrgWindow<TCtrl, TForm>(QL_LL_EXAMPLE_FILE, aExampleIndex, RegisterQL_LLUiWindows)
    {
    }
};

// The noise suppression list of a member's window: it shows digit 3 of P11 whatever the
// other digits hold, and a choice in it changes that digit only.
template <class TCtrl, class TForm> void CheckNoiseSuppressionIsDigit3OfP11(int aExampleIndex)
{
    TQL_LLWindow<TCtrl, TForm> f(aExampleIndex);
    TForm *w = f.Make();
    TMyBaseComboBox *noise = w->MeasureOptimalizeFrm()->Noise_ComboBox;
    const struct
    {
        float P11;
        const char *Shown;
    } fills[] = {{1021, "50 Hz"}, {1121, "60 Hz"}, {101, "60 Hz"}, {1011, "50 Hz"}, {1110, "60 Hz"}};
    for (const auto &c : fills) {
        SCOPED_TRACE(testing::Message() << "P11 " << c.P11);
        ASSERT_TRUE(f.Items()->SetPValueATDigit(11, 0, c.P11));
        w->UpdateDeviceAllFields();
        EXPECT_EQ(noise->currentText(), QString::fromUtf8(c.Shown));
    }
    const struct
    {
        float P11;
        int Picked;
        float Written;
    } picks[] = {{1021, 1, 1121}, {1121, 0, 1021}, {11, 1, 111}};
    for (const auto &c : picks) {
        SCOPED_TRACE(testing::Message() << "P11 " << c.P11 << ", picked " << c.Picked);
        ASSERT_TRUE(f.Items()->SetPValueATDigit(11, 0, c.P11));
        w->UpdateDeviceAllFields();
        noise->setCurrentIndex(c.Picked);
        emit noise->activated(c.Picked);
        EXPECT_FLOAT_EQ(float(f.Items()->GetItemByPID(11)->Value()), c.Written);
    }
}

} // namespace

TEST(QL_LLPrgWForm, TheQL_QFNoiseSuppressionListIsDigit3OfP11)
{
    CheckNoiseSuppressionIsDigit3OfP11<TDev_HartOstQL_QF, THARTOstQL_QFPrgWForm>(0);
}

TEST(QL_LLPrgWForm, TheLL_LFNoiseSuppressionListIsDigit3OfP11)
{
    CheckNoiseSuppressionIsDigit3OfP11<TDev_HartOstLL_LF, THARTOstLL_LFPrgWForm>(1);
}
