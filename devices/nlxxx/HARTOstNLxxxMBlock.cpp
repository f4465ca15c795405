/*
 * Turns an NL device's error word into a long or a short text and resets the values the NL blocks
 * add to the maker block. Each member has its own table, built on first use and then shared by all
 * blocks of that member. The getters read the error word from GetES at each call, so the text
 * follows the last status stored.
 */
#include "HARTOstNLxxxMBlock.h"

#include "OstErrorTextTable.h"

#include <QCoreApplication>

namespace {

// A slot is found by its position, not by its code, so the order must stay and an unused slot is
// held open by an empty pair. Each pair is the short text, then the long one. QT_TRANSLATE_NOOP
// only marks the long text for translation and returns it unchanged, so its context has to match
// the name given to the table.
const TOstErrorTextTable &NL700Errors()
{
    static const TOstErrorTextTable table(
        "THART_OstNL700MeasBlock",
        {{{"Err2", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Probe error")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Hardware error (EEPROM communication error)")},
          {"Err16", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Parameter checksum error")},
          {"Err13", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock",
                                      "Linearization table error: monotonicity error in the input (level) side of "
                                      "the table")},
          {"Err14", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock",
                                      "Linearization table error: monotonicity error in the output (volume or mass) "
                                      "side of the table")},
          {"Err12", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock",
                                      "Linearization error: Less than two items are in the table")},
          {"Err15", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock",
                                      "Linearization table error: The measured level is greater than the highest "
                                      "level of the table\u2019s input side")},
          {"Err18", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Hardware error (Analogue card failure)")},
          {"Err7", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock",
                                     "Probe or calibration error (Signal is in far dead band)")},
          {"Err5", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock",
                                     "Probe or calibration error (Signal is in near dead band)")},
          {},
          {"Temp. Error", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Temperature sensor error")},
          {"Err4", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Display overflow")},
          {"Err19", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Relay error (hardware error)")},
          {"Err17", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock",
                                      "Parameter consistency error (error corrected automatically)")},
          {"Calibration error", QT_TRANSLATE_NOOP("THART_OstNL700MeasBlock", "Sensor calibration error")}}});
    return table;
}

// The first eight slots have the same error numbers as the NL700 table, but the later ones part:
// counted from 0, slot 8 is Err6 here and Err7 there, and Err4 is in slot 10 here and slot 12
// there. The long texts differ as well, so one table cannot serve both members.
const TOstErrorTextTable &NL800Errors()
{
    static const TOstErrorTextTable table(
        "THART_OstNL800MeasBlock",
        {{{"No Echo (Err2)", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock", "Probe failure")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock", "Hardware error (EEPROM communication error)")},
          {"Err16", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock",
                                      "The check sum of the program in the EEPROM is wrong")},
          {"Err13", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock",
                                      "Linearisation error: there are two identical L(i) data in the table")},
          {"Err14", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock",
                                      "Linearisation table error: the r(i) values are not monotone increasing")},
          {"Err12", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock",
                                      "Linearisation error: both L(1) and L(2) are zero (no valid data-pairs)")},
          {"Err15", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock",
                                      "Linearisation error: no value assigned to the measured value")},
          {"Err18", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock", "Hardware failure (failure of the master PCB)")},
          {"Err6", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock",
                                     "The measurement is at the reliability threshold. No clear signal for "
                                     "evaluation (noise, electromagnetic disturbance)")},
          {"Err5", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock", "Probe or calibration error (level in the dead band)")},
          {"Err4", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock", "Display overflow")},
          {"Pt. Err", QT_TRANSLATE_NOOP("THART_OstNL800MeasBlock", "Pt. Error")},
          {},
          {},
          {},
          {}}});
    return table;
}

} // namespace

void THART_OstNLxxxMeasBlock::ClearValues()
{
    THART_OstGenericMeasBlock::ClearValues();
    // The fields are written directly and not through the setters, so these four resets send no
    // change notice of their own.
    FTempValue = 0;
    FTempUnit.clear();
    FTempUnitCode = 0;
    FSensPRange = 0;
}

void THART_OstNLxxxMeasBlock::SetTempUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    // The text goes first so that an override of the virtual SetTempUnitCode already finds the new
    // unit text in place.
    SetTempUnit(aUnit);
    SetTempUnitCode(aUnitCode);
}

THART_OstNL700MeasBlock::THART_OstNL700MeasBlock(QObject *AOwner) : THART_OstNLxxxMeasBlock(AOwner)
{
    // Set here as well as in ClearValues, because a call to ClearValues from a base constructor
    // would not reach this class's override.
    SetRelayPresentState(true);
}

void THART_OstNL700MeasBlock::ClearValues()
{
    THART_OstNLxxxMeasBlock::ClearValues();
    // Comes after the inherited clearing, so the relay stays present whatever that clearing does
    // to the flag.
    SetRelayPresentState(true);
}

QString THART_OstNL700MeasBlock::GetStatusStateInStr() const { return NL700Errors().LongText(GetES().error); }
QString THART_OstNL700MeasBlock::GetShortStatusStateInStr() const { return NL700Errors().ShortText(GetES().error); }
QString THART_OstNL800MeasBlock::GetStatusStateInStr() const { return NL800Errors().LongText(GetES().error); }
QString THART_OstNL800MeasBlock::GetShortStatusStateInStr() const { return NL800Errors().ShortText(GetES().error); }
