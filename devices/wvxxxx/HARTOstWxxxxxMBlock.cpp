/*
 * Holds the measured values that this transmitter family adds to the generic block and turns the
 * device status into text. The engine writes the values through the setters, and a reset clears
 * them except for the relay flag. Both status texts come from one shared table, looked up with the
 * error part of the block's current status, so the long and the short form describe the same
 * state. The members add only the name of what they measure.
 */
#include "HARTOstWxxxxxMBlock.h"

#include "OstErrorTextTable.h"

#include <QCoreApplication>

namespace {

const TOstErrorTextTable &WxxxxxErrors()
{
    // Built once, on the first call, and shared by all blocks. QT_TRANSLATE_NOOP only marks a text
    // for translation and leaves it as it is, so the context named in the first argument has to be
    // the same one in each entry. Order matters here, not the Err numbers inside the texts: the
    // first three entries carry Err2, Err3 and Err16. The empty ninth entry holds its place so
    // that the seven after it do not move up.
    static const TOstErrorTextTable table(
        "THART_OstWxxxxxMeasBlock",
        {{{"No input signal (Err2)", QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "No input signal (Hardware error)")},
          {"EE COM Error (Err3)",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Hardware failure (EEPROM communication failure)")},
          {"EE Chk Error (Err16)", QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Parameter checksum error")},
          {"VTAB L Error (Err13)",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "There are two same L(i) data in the table")},
          {"VTAB R Error (Err14)",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "There r(i) values are not increasing continuously")},
          {"VTAB Size Error (Err12)", QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "No valid data pair")},
          {"VTAB Saturated (Err15)",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "The measured value is higher than the last data-pair")},
          {"AC Com Error (Err18)",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Hardware failure (Analogue card failure)")},
          {},
          {"Sens. Service (Err5)",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Sensor slope and offset are out of tolerance limit")},
          {"Temp Range Error (Err10)", QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Temperature sensor range error")},
          {"Temp Error", QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Temperature sensor error")},
          {"Math overload", QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Display overflow")},
          {"Relay Error (Err19)", QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Relay Error (Hardware error)")},
          {"Integrity Error (Err17)",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock", "Incorrect parameter values. Stored parameters are damaged")},
          {"Calibration error",
           QT_TRANSLATE_NOOP("THART_OstWxxxxxMeasBlock",
                             "Calibration Error (Logic error - Check the sensor calibration table)")}}});
    return table;
}

} // namespace

void THART_OstWxxxxxMeasBlock::ClearValues()
{
    // The relay is the device's hardware, known from its hardware code: no measured value.
    const bool relay = FRelayPresent;
    // The base reset runs between saving and restoring the flag; without the copy, a device known
    // to have a relay could lose it whenever its values are cleared.
    THART_OstGenericMeasBlock::ClearValues();
    FRelayPresent = relay;
    FTempValue = 0;
    FTempUnit.clear();
    FTempUnitCode = 0;
    FSensPRange = 0;
}

void THART_OstWxxxxxMeasBlock::SetTempUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    // Text and code change inside one update, so that they are reported as a pair. When the engine
    // stores a reply, this bracket lies within the one the engine has already opened.
    BeginUpdate();
    SetTempUnit(aUnit);
    SetTempUnitCode(aUnitCode);
    EndUpdate();
}

QString THART_OstWxxxxxMeasBlock::GetStatusStateInStr() const { return WxxxxxErrors().LongText(GetES().error); }

QString THART_OstWxxxxxMeasBlock::GetShortStatusStateInStr() const
{
    return WxxxxxErrors().ShortText(GetES().error);
}

// In these members the long mode text goes through tr() and follows the user's language, while the
// short one is a fixed literal that stays the same in every language.
QString THART_OstWVQ600MeasBlock::GetModeStateInStr() const { return tr("Dissolved oxygen measurement"); }
QString THART_OstWVQ600MeasBlock::GetShortModeStateInStr() const { return QStringLiteral("Dissolved oxygen"); }
QString THART_OstWVR600MeasBlock::GetModeStateInStr() const { return tr("pH measurement"); }
QString THART_OstWVR600MeasBlock::GetShortModeStateInStr() const { return QStringLiteral("pH"); }
QString THART_OstWVB600MeasBlock::GetModeStateInStr() const { return tr("Redox potential (ORP) measurement"); }
QString THART_OstWVB600MeasBlock::GetShortModeStateInStr() const { return QStringLiteral("QRP"); }
