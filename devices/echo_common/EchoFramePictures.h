#pragma once

#include <QString>

#include <cstdint>

// The pictures the echo transmitters' programming frames choose by the user's settings:
// pure rules over the settings, the resource names as data, so that the frames of every
// member (T400, GL900, Kx700Pro, KMQ700) share them.
namespace echopictures {

// The relay diagram of relay mode aMode (the T400's P13 digit A) and function aFunction
// (digit B) with the energised (EN) and de-energised (DEN) values, as aPrefix + "_nn":
// the primary-value mode (the T400's 0) with function 0 (hysteresis) "_01" for EN above
// DEN or either not a number, else "_02"; with function 1 (window comparator) "_03" or
// "_04" alike; with another function "_00"; the flow-pulse mode (the T400's 3) "_07";
// any other mode no name. A family that numbers its modes otherwise names its two.
QString RelayDiagramName(const QString &aPrefix, int32_t aMode, int32_t aFunction, double aEN, double aDEN,
                         int32_t aPrimaryValueMode = 0, int32_t aFlowPulseMode = 3);

// The flume or weir picture of the open-channel flow type (P340): 0..8 share
// "PharshallCsatornaKepek_00_08", 9 and 11..20 have their own, 10 and the Palmer-Bowlus
// sizes 100..108 share "_10"; the general formulas 21 and 121, no selection (-1) and
// any other value have none.
QString FlumePictureName(int32_t aFlumeType);

} // namespace echopictures
