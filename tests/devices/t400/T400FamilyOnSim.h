#pragma once

// The T400 family's main window on the simulator playing tools/hartsim/examples/t400.json
// (a TR400, a TV800, a Brannick HBV-2 and a Graniel K50 at addresses 0 to 3), through
// the program's own registration. VERIMO_SCREENSHOT_DIR, when set, receives pictures.

#include "MainFormOnSimRows.h"

#include "DevHartOstT400.h"

#include <QDir>

namespace t400familyonsim {

constexpr int TR400Row = 0;
constexpr int TV800Row = 1;
constexpr int BrannickRow = 2;
constexpr int GranielRow = 3;

struct T400FamilyOnSim : mainformsim::TMainFormOnSimRows
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(T400_EXAMPLE_FILE)));
    }
    void Open()
    {
        Create();
        AddNetwork();
        DetectAll(4);
        ASSERT_TRUE(Idle(30000));
    }
    TDev_HARTOstT400 *T400(int aRow) const { return dynamic_cast<TDev_HARTOstT400 *>(Controller(aRow)); }
};

} // namespace t400familyonsim
