/*
 * Holds the T600's measured values and turns its error and status words into text. The setters
 * store what was received, and those that change a displayed value or text go through the base
 * class's store helpers or NotifyChanged, so that listeners hear of a change. The two status
 * getters read the words back through GetES() and look the error up in one shared text table. Unit
 * codes and unit texts travel in pairs, with the code written first.
 */
#include "HARTOstT600MBlock.h"

#include "OstErrorTextTable.h"

#include <QCoreApplication>

namespace {

const TOstErrorTextTable &T600Errors()
{
    // The position of an entry is its bit number in the error word, so the order must not change
    // and the unused bit 10 keeps its empty entry. For example, error word 0x0018 has bits 3 and 4
    // set; the lowest is 3, which gives "Err13". The table is built on the first call and then
    // shared by all blocks, and QT_TRANSLATE_NOOP marks the texts for translation under the
    // context named above them.
    static const TOstErrorTextTable table(
        "THART_OstT600MeasBlock",
        {{{"Err2", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "No Echo")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "Hardware error (EEPROM communication error)")},
          {"Err16", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "Parameter checksum error")},
          {"Err13", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock",
                                      "Linearization table error: monotonicity error in the input (level) side of "
                                      "the table")},
          {"Err14", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock",
                                      "Linearization table error: monotonicity error in the output (volume or mass) "
                                      "side of the table")},
          {"Err12", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock",
                                      "Linearization error: Less than two items are in the table")},
          {"Err15", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock",
                                      "Linearization table error: The measured level is greater than the highest "
                                      "level of the table's input side")},
          {"Err18", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "Hardware error (Analogue card failure)")},
          {"Err7", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock",
                                     "Sensor or calibration error (Measured value is in the far-blocking zone)")},
          {"Err5", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock",
                                     "Sensor or calibration error (Measured value is in the close-end dead-zone)")},
          {},
          {"Temp. Error", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "Temperature sensor error")},
          {"Err4", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "Display overflow")},
          {"Relay Error", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "Relay error (hardware error)")},
          {"Err17", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock",
                                      "Incorrect parameter values. Stored parameters are damaged (Automatically "
                                      "corrected internal error)")},
          {"Calibration error", QT_TRANSLATE_NOOP("THART_OstT600MeasBlock", "Sensor calibration error")}}});
    return table;
}

} // namespace

void THART_OstT600MeasBlock::ClearValues()
{
    // The fields are written directly and not through the setters, so this override itself sends
    // no notification for them.
    THART_OstGenericMeasBlock::ClearValues();
    FWarningBits = 0;
    FBaseUnitCode = 0;
    FBaseUnit.clear();
    FBaseValue = 0;
    FSensorTempUnitCode = 0;
    FSensorTempUnit.clear();
    FSensorTemp = 0;
    FSensorPercentRange = 0;
    FSensorPercentRangeExt = 0;
    FOutputPercentRangeExt = 0;
}

QString THART_OstT600MeasBlock::GetStatusStateInStr() const
{
    const QString text = T600Errors().LongText(GetES().error);
    // Hold is told only while no error is set, because an error text takes precedence: error 0
    // with status 0x1000 gives "Ok-Hold", while error 0x0001 with the same status gives the "No
    // Echo" text alone.
    if (GetES().error == 0 && (GetES().status & HoldStatusBit))
        return text + QStringLiteral("-") + tr("Hold");
    return text;
}

QString THART_OstT600MeasBlock::GetShortStatusStateInStr() const { return T600Errors().ShortText(GetES().error); }

QString THART_OstT600MeasBlock::GetSensorTemperatureUnit() const
{
    // For these two codes the sign comes from the code and the stored text is ignored, even if it
    // is empty.
    switch (FSensorTempUnitCode) {
    case 32: return QStringLiteral("\u00B0C");
    case 33: return QStringLiteral("\u00B0F");
    default: return FSensorTempUnit;
    }
}

void THART_OstT600MeasBlock::SetWarningBits(uint16_t Value)
{
    // An equal word returns early, so polling the same warnings again does not wake the listeners.
    if (Value == FWarningBits)
        return;
    FWarningBits = Value;
    NotifyChanged();
}

void THART_OstT600MeasBlock::SetBaseUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    // The code goes in before the text: StoreText may notify, and a listener that reads the block
    // then finds the code that belongs to the new text.
    FBaseUnitCode = aUnitCode;
    StoreText(FBaseUnit, aUnit);
}

void THART_OstT600MeasBlock::SetLEVDISTUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    SetLEVUnitANDUnitCode(aUnit, aUnitCode);
    SetDISTUnitANDUnitCode(aUnit, aUnitCode);
}

void THART_OstT600MeasBlock::SetSensorTempUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    // The same order as for the base unit, and it matters more here, as GetSensorTemperatureUnit
    // decides by the code first.
    FSensorTempUnitCode = aUnitCode;
    StoreText(FSensorTempUnit, aUnit);
}

void THART_OstT600MeasBlock::SetSensorPercentRangeExt(uint8_t Value) { StoreByte(FSensorPercentRangeExt, Value); }

void THART_OstT600MeasBlock::SetOutputPercentRangeExt(uint8_t Value) { StoreByte(FOutputPercentRangeExt, Value); }
