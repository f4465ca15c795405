#pragma once

// What the echo transmitters' measurement and trend window tests share: a measured value
// in the engine's block, a network whose polling state a test sets, and a trend fixture
// with the totaliser (77) and amplitude (72) polled.

#include "HARTOstGenMBlock.h"
#include "HartNetworkTestUtil.h"
#include "PollingParameterHolder.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace echowindowtest {

// A network whose polling state a test sets.
class TPollingNet : public hartnettest::TTestNetwork
{
public:
    void SetPolling(bool aOn, int32_t aState)
    {
        FPollingInProgress = aOn;
        FLastPollingState = aState;
    }
};

// A valid measurement in metres at 12.5 mA, with the totalisers in m3 where given.
inline void FillMeasBlock(THART_OstGenericMeasBlock *aBlock, float aPV, float aLevel,
                          std::optional<std::pair<float, float>> aTotalisers = std::nullopt)
{
    aBlock->SetPVUnit(QStringLiteral("m"));
    aBlock->SetPV(aPV);
    aBlock->SetCurrent(12.5f);
    aBlock->SetLEVUnitANDUnitCode(QStringLiteral("m"), 45);
    aBlock->SetLEV(aLevel);
    if (aTotalisers) {
        aBlock->SetTOTUnitANDUnitCode(QStringLiteral("m3"), 43);
        aBlock->SetTOT1(aTotalisers->first);
        aBlock->SetTOT2(aTotalisers->second);
    }
    aBlock->SetES({0, 0x4000}); // measured value valid
}

// An engine of TEngine on a polling network, its measurement filled, the totaliser (77)
// and amplitude (72) marked, checked and read at ten times their number.
template <class TEngine> struct TEchoTrendTest : ::testing::Test
{
    TPollingNet Net;
    TEngine *Engine = NewObject<TEngine>(&Net);
    TPollingParamItems *Items = Engine->PollingParameterHolder()->PollingParameterTable();

    TEchoTrendTest(float aPV, float aLevel, std::optional<std::pair<float, float>> aTotalisers = std::nullopt)
    {
        QLocale::setDefault(QLocale::c());
        FillMeasBlock(Engine->GetMeasBlock(), aPV, aLevel, aTotalisers);
        for (int number : {72, 77}) {
            TPollingParamItem *item = Items->FoundItem(number);
            item->SetUplDwnl(true);
            item->SetChecked(true);
            item->SetValue(number * 10.0);
            item->SetValidValue(true);
        }
    }
    ~TEchoTrendTest() override { delete Engine; }

    // A trend window over the engine, both construction phases run.
    template <class TWindow> std::unique_ptr<TWindow> NewWindow(int32_t aDevice)
    {
        return std::unique_ptr<TWindow>(NewObject<TWindow>(Engine, 0, aDevice));
    }
};

} // namespace echowindowtest
