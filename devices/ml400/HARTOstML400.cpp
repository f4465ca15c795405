/*
 * Supplies what sets the ML400 apart from the maker's generic engine: its type ID, its
 * measured-value block and its measurement batch. The engine allocates the block, whose text
 * methods turn the mode and error state it holds into words. Mode 0 and the error texts are
 * answered here; other modes fall through to the generic block.
 */
#include "HARTOstML400.h"

#include "DevIdentDataHolder.h"
#include "OstErrorTextTable.h"

#include <QCoreApplication>

namespace {

const TOstErrorTextTable &ML400Errors()
{
    // The position of an entry is its error bit, in the same order as the status window's
    // ErrorBitNames. The two empty entries hold places 10 and 15, so "Err4" stays at 11; dropping
    // one would shift the texts after it. The context string must match the one in the
    // QT_TRANSLATE_NOOP marks, or translations are not found. The table is built on the first call
    // and shared by every block.
    static const TOstErrorTextTable table(
        "THART_OstML400MeasBlock",
        {{{"Err2", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                     "Capacitance to be measured is too high or damaged probe insulation (Level over "
                                     "the upper limit)")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock", "Hardware failure (EEPROM communication failure)")},
          // The bit the status window names "Incorrect checksum (EEPROM CRC Err.)".
          {"Err16", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock", "Incorrect checksum (EEPROM CRC error)")},
          {"Err13", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock", "Linearisation table failure: two L(i) in the table")},
          {"Err14", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                      "Linearisation table failure: r(i) values are not increasing continuously")},
          {"Err12", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                      "Linearisation failure: L(1) and L(2) zero (no valid data pair)")},
          {"Err15", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                      "Linearisation table failure: no value assigned to the measured one")},
          {"Err18", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock", "Hardware failure (Analogue card failure)")},
          {"Err6", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                     "Measuring at the limit of reliability. No legible signal (Noise, "
                                     "Electromagnetic disturbance)")},
          {"Err5", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                     "Capacitance to be measured is too small or no signal from the probe "
                                     "(short-circuit)")},
          {},
          {"Err4", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock", "Display overflow")},
          {"Pt. Err.", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock", "Pt. Error")},
          {"unCAL", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                      "Incorrect programming (or teaching) of the max and min levels")},
          {"Err19", QT_TRANSLATE_NOOP("THART_OstML400MeasBlock",
                                      "Range adjustment failure (Capacitance to be measured is outside of the range "
                                      "available)")},
          {}}});
    return table;
}

} // namespace

QString THART_OstML400MeasBlock::GetModeStateInStr() const
{
    return GetModeState() == 0 ? tr("Relativ %") : THART_OstGenericMeasBlock::GetModeStateInStr();
}

QString THART_OstML400MeasBlock::GetShortModeStateInStr() const
{
    return GetModeState() == 0 ? tr("Rel%") : THART_OstGenericMeasBlock::GetShortModeStateInStr();
}

QString THART_OstML400MeasBlock::GetStatusStateInStr() const { return ML400Errors().LongText(GetES().error); }
QString THART_OstML400MeasBlock::GetShortStatusStateInStr() const { return ML400Errors().ShortText(GetES().error); }

void THART_OstML400::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    // Set after the base call, so nothing done there can replace these values.
    FDeviceIdentificationData->SetTypeID(5);
    // P00 goes alone, between its own enter and exit remote, ahead of the others.
    FP00NumberID = 0;
}

void THART_OstML400::AllocMeasBlock() { FMeasBlock = NewObject<THART_OstML400MeasBlock>(this); }

THART_OstML400MeasBlock *THART_OstML400::GetMeasBlock() const
{
    // The cast is unchecked: it relies on AllocMeasBlock having filled FMeasBlock with the ML400
    // type. A null block stays null.
    return static_cast<THART_OstML400MeasBlock *>(FMeasBlock);
}

void THART_OstML400::PrepareMeasBatch()
{
    // Emptied first, so that preparing again leaves two items and not four. The items capture this
    // engine and are queued in the order volume, flow.
    ClearBatchList();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return RdDevVar_Flow(); });
}
