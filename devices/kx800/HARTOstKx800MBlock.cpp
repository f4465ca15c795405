/*
 * Turns the error word of a Kx800 measured-value block into text. Three tables hold a short code
 * and a long text per error, and the virtual ErrorTexts() picks the table, so the two status
 * methods are written once for the whole family. The KV800 and KR800 blocks supply their own
 * table, while the KL800 and KM800 blocks inherit the base's answer. The tables are function-local
 * statics, built on first use and then shared by the blocks that ask for them.
 */
#include "HARTOstKx800MBlock.h"

#include "OstErrorTextTable.h"

#include <QCoreApplication>

namespace {

// The texts of the KL800 and KM800 error bits.
const TOstErrorTextTable &KL800Errors()
{
    // The rows carry no bit number, so a row's place in the list is its link to an error bit. The
    // order does not follow the numbers in the short texts: Err16 is the third row and Err4 the
    // thirteenth. Inserting, sorting or dropping a row would shift the texts of the rows after it.
    // The three empty rows fill the table up to sixteen.
    static const TOstErrorTextTable table(
        "THART_OstKL800MeasBlock",
        {{{"No Echo (Err2)", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock", "Echo loss (No echo received (no reflection))")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock", "Hardware error (EEPROM communication error)")},
          {"Err16", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock", "The checksum of the program in the EEPROM is wrong")},
          {"Err13", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock",
                                      "Linearisation table error: there are two same L(i) data inthe table")},
          {"Err14", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock",
                                      "Linearisation table error: the r(i) values are not monotone increasing")},
          {"Err12", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock",
                                      "Linearisation table error: L(1) and L(2) are both zero (no valid data-pairs)")},
          {"Err15", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock",
                                      "Linearisation table error: measured Level is higher than the last Volume or "
                                      "Flow data-pair")},
          {"Err18", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock", "Hardware failure (failure of the master PCB)")},
          {"Err7", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock",
                                     "No signal received within the measuring range specified in P04 and P05")},
          {"Err5", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock",
                                     "Code referring to sensor error or improper installation/mounting, level in the "
                                     "dead band")},
          {"Sub0", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock", "Sub0")},
          {"Pt. Err", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock", "Break in the temperature sensor circuit")},
          {"Err4", QT_TRANSLATE_NOOP("THART_OstKL800MeasBlock", "Display overflow")},
          {},
          {},
          {}}});
    return table;
}

// The KR800 has the KL800's thirteen short texts in the same order and adds Err19 as the
// fourteenth row, which leaves two rows empty. It needs a table of its own for that row and for
// its own wording of Err5.
const TOstErrorTextTable &KR800Errors()
{
    // QT_TRANSLATE_NOOP marks a text for the translation tools and leaves it in English here, so
    // translating has to happen at lookup. The context in the first argument must equal the one in
    // each macro, and the English text is the key: rewording it loses its translation until the
    // catalogues follow.
    static const TOstErrorTextTable table(
        "THART_OstKR800MeasBlock",
        {{{"No Echo (Err2)", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "Echo loss (No echo received (no reflection))")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "Hardware error (EEPROM communication error)")},
          {"Err16", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "The checksum of the program in the EEPROM is wrong")},
          {"Err13", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock",
                                      "Linearisation table error: there are two same L(i) data in the table")},
          {"Err14", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock",
                                      "Linearisation table error: the r(i) values are not monotone increasing")},
          {"Err12", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock",
                                      "Linearisation table error: L(1) and L(2) are both zero (no valid data-pairs)")},
          {"Err15", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock",
                                      "Linearisation table error: measured Level is higher than the last Volume or "
                                      "Flow data-pair")},
          {"Err18", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "Hardware failure (failure of the master PCB)")},
          {"Err7", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock",
                                     "No signal received within the measuring range specified in P04 and P05")},
          {"Err5", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock",
                                     "Sensor error or improper installation/mounting, level in the dead band")},
          {"Sub0", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "Sub0")},
          {"Pt. Err", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "Break in the temperature sensor circuit")},
          {"Err4", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "Display overflow")},
          {"Err19", QT_TRANSLATE_NOOP("THART_OstKR800MeasBlock", "Range adjustment failure")},
          {},
          {}}});
    return table;
}

// The KV800 uses the same short codes for partly different causes: Err7 is "Long fall, Long
// finish" here, but a missing signal within the measuring range in the other two tables. A short
// code can therefore be explained only with the member's own table.
const TOstErrorTextTable &KV800Errors()
{
    static const TOstErrorTextTable table(
        "THART_OstKV800MeasBlock",
        {{{"No Echo (Err2)", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Echo loss (No echo received (no reflection))")},
          {"Err3", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Hardware error (EEPROM communication error)")},
          {"Err16", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "EEProm checksum error, Logical error in any block")},
          {"Err13", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Linearisation table error: L values monotonicity error")},
          {"Err14", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Linearisation table error: R values monotonicity error")},
          {"Err12", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Linearisation table error: Item count < 2")},
          {"Err15", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Linearisation table error: Table overloaded")},
          {"Err18", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Internal comm. error. Analog card error")},
          {"Err7", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Long fall, Long finish")},
          {"Err5", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Echo in blocking range")},
          {"Sub0", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Echo in far blocking range")},
          {"Pt. Err", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Break in the temperature sensor circuit")},
          {"Err4", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Calculation overflow or display error")},
          {"Err19", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock", "Relay state update error. Internal comm. error")},
          {"Er17", QT_TRANSLATE_NOOP("THART_OstKV800MeasBlock",
                                     "Parameter integrity error (error corrected automatically)")},
          {}}});
    return table;
}

} // namespace

// The virtual call lets a KV800 or KR800 block reach its own table from this one body.
QString THART_OstKx800MeasBlock::GetStatusStateInStr() const { return ErrorTexts().LongText(GetES().error); }

QString THART_OstKx800MeasBlock::GetShortStatusStateInStr() const { return ErrorTexts().ShortText(GetES().error); }

// A member class without an override shows the KL800 texts, as the KM800 class does on purpose.
const TOstErrorTextTable &THART_OstKx800MeasBlock::ErrorTexts() const { return KL800Errors(); }

const TOstErrorTextTable &THART_OstKV800MeasBlock::ErrorTexts() const { return KV800Errors(); }

const TOstErrorTextTable &THART_OstKR800MeasBlock::ErrorTexts() const { return KR800Errors(); }
