#pragma once

#include "DateTimeUtils.h"

#include <pugixml.hpp>

class TDev_HartGeneric;
class THART_OstGL200;
class TRecordFileWriter;

// What one GL200 sample stores: a configuration block when the parameters or the
// volume table changed since the last one (both lists in it), and a data block with
// the measured values, the echo curve when aOscilloscope is on, and the additional
// status. The data are what the engine holds at that moment. Nothing for another
// controller. The document is saved at the end.
void WriteGL200SampleBlocks(TRecordFileWriter &aWriter, TDev_HartGeneric *aDevice, bool aOscilloscope,
                            TDateTime aSampleTime);
// The same from the engine itself.
void WriteGL200EngineSampleBlocks(TRecordFileWriter &aWriter, THART_OstGL200 *aEngine, bool aOscilloscope,
                                  TDateTime aSampleTime);
// The blocks into the document only, without the save.
void AddGL200SampleBlocks(TRecordFileWriter &aWriter, THART_OstGL200 *aEngine, bool aOscilloscope,
                          TDateTime aSampleTime);

// The header's option of a GL200 recording: OscilloscopeOn "1" or "0".
bool WriteGL200OptionsNode(pugi::xml_node aOptions, bool aOscilloscope);
