/*
 * Copies the engine's current state into a recording document through three layers: the first
 * finds the engine behind the device, the second adds the save, and the third fills the blocks.
 * The writer keeps the time stamp of the last configuration saved, which decides whether a sample
 * carries the configuration again. Both blocks of a sample get the same aSampleTime.
 */
#include "GL200SampleBlocks.h"

#include "DevHartOstGL200.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "RecordFileWriter.h"
#include "VMTContainer.h"

namespace {
// The normal user's level: the parameters a normal user sees are recorded.
constexpr uint8_t RecordedSecurityLevel = 17;
} // namespace

void WriteGL200SampleBlocks(TRecordFileWriter &aWriter, TDev_HartGeneric *aDevice, bool aOscilloscope,
                            TDateTime aSampleTime)
{
    // qobject_cast gives null for a null pointer as well as for another class; then nothing is
    // added and nothing is saved.
    if (auto *device = qobject_cast<TDev_HartOstGL200 *>(aDevice))
        WriteGL200EngineSampleBlocks(aWriter, device->Engine(), aOscilloscope, aSampleTime);
}

void WriteGL200EngineSampleBlocks(TRecordFileWriter &aWriter, THART_OstGL200 *aEngine, bool aOscilloscope,
                                  TDateTime aSampleTime)
{
    if (!aEngine)
        return;
    AddGL200SampleBlocks(aWriter, aEngine, aOscilloscope, aSampleTime);
    aWriter.SaveRecordFile();
}

void AddGL200SampleBlocks(TRecordFileWriter &aWriter, THART_OstGL200 *engine, bool aOscilloscope,
                          TDateTime aSampleTime)
{
    if (!engine)
        return;
    TParameterHolder *params = engine->ParameterData();
    TVMTHolder *table = engine->VMTTable();
    // A missing holder contributes 0, so the stamp of the other one is the one saved below.
    const TDateTime paramStamp = params ? params->Parameters()->LastChangedTimeStamp() : 0;
    const TDateTime tableStamp = table ? table->ValuesChangedTimeStamp() : 0;
    if (aWriter.IsNewerThanLastConfigBlock(paramStamp) || aWriter.IsNewerThanLastConfigBlock(tableStamp)) {
        if (pugi::xml_node block = aWriter.AddConfigBlocksItem(aSampleTime)) {
            pugi::xml_node p = block.append_child("Parameters");
            if (params)
                params->GetParameterValuesInXmlNode(p, RecordedSecurityLevel);
            pugi::xml_node t = block.append_child("VolumeMassTable");
            if (table)
                table->GetValuesInXmlNode(t);
        }
        // The later of the two stamps is kept, so both lists count as saved up to it: 10.5 and
        // 12.25 store 12.25.
        aWriter.SetLastConfigBlocksSaveDateTime(paramStamp >= tableStamp ? paramStamp : tableStamp);
    }
    if (pugi::xml_node block = aWriter.AddDataBlocksItem(aSampleTime)) {
        if (auto *meas = engine->GetMeasBlock())
            meas->GetMeasValuesInXmlNode(block.append_child("MeasureValues"));
        if (aOscilloscope)
            if (auto *osc = engine->OscilloscopeDORVEX())
                osc->GetOscDataInXmlNode(block.append_child("OscilloData"));
        // Added even when the engine has no status object; the node then stays empty.
        pugi::xml_node status = block.append_child("AdditionalStatusData");
        if (auto *a = engine->GetAdditionalTransmitterStatusAndErrorGL200())
            a->GetAStatusAndErrorValuesInXmlNode(status);
    }
}

bool WriteGL200OptionsNode(pugi::xml_node aOptions, bool aOscilloscope)
{
    if (!aOptions)
        return false;
    pugi::xml_node osc = aOptions.child("OscilloscopeOn");
    // An existing node is reused, so a repeated call updates the option and does not add a second
    // node that a lookup by name would miss.
    if (!osc)
        osc = aOptions.append_child("OscilloscopeOn");
    return osc.text().set(aOscilloscope ? "1" : "0");
}
