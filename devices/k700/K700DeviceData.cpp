/*
 * Resets and copies the four totaliser fields of the command 141 record, and supplies the error
 * wordings of the two measured-value blocks. Init and CopyFieldsTo let the base class do its share
 * first and then handle the fields added here. The two ErrorTexts methods each build a constant
 * table on first use and hand out a reference to it, under their own class name as translation
 * context.
 */
#include "K700DeviceData.h"

#include "OstErrorTextTable.h"

// QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for the translation tools under
// this context. The context is the same class name that the matching table gets as its first
// argument, so change the two together.
#define KR_TR(text) QT_TRANSLATE_NOOP("THART_OstKR700MeasBlock", text)
#define KV_TR(text) QT_TRANSLATE_NOOP("THART_OstKV700MeasBlock", text)

void TOstKR700VariablesExtHolder::Init()
{
    // The base is reset first, so that after this call the whole record is in its start state and
    // not just the totalisers.
    TOstEcho700VariablesExtHolder::Init();
    FTOT1Int = FTOT1Fract = FTOT2Int = FTOT2Fract = 0;
}

void TOstKR700VariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    TOstEcho700VariablesExtHolder::CopyFieldsTo(Dest);
    using T = TOstKR700VariablesExtHolder;
    // The fields to copy are named one by one as member pointers. A field added to the class has
    // to be added here and in Init, or a copy would leave it behind.
    CopyOwnFields(*this, Dest, &T::FTOT1Int, &T::FTOT1Fract, &T::FTOT2Int, &T::FTOT2Fract);
}

const TOstErrorTextTable &THART_OstKR700MeasBlock::ErrorTexts() const
{
    // A function-local static is built once, on the first call, and lives to the end of the
    // program, so the returned reference stays valid.
    static const TOstErrorTextTable table("THART_OstKR700MeasBlock",
                                          {{
                                              {"No Echo (Err2)", KR_TR("No echo")},
                                              {"Err3", KR_TR("EEProm comm. error, HW error")},
                                              {"Err16", KR_TR("EEProm checksum error, Logical error in any block")},
                                              {"Err13", KR_TR("VM table error: L values monotonicity error")},
                                              {"Err14", KR_TR("VM table error: R values monotonicity error")},
                                              {"Err12", KR_TR("VM table error: Item count < 2")},
                                              {"Err15", KR_TR("VM table error: table overloaded")},
                                              {"Err18", KR_TR("EEPROM was uninitialized, Factory defaulted")},
                                              {"Err7", KR_TR("Long fall, Long finish")},
                                              {"Err5", KR_TR("Echo in near blocking range")},
                                              {"Sub0", KR_TR("Echo in far blocking range")},
                                              {"t. Err", KR_TR("Temperature sensor error")},
                                              {"Err4", KR_TR("Calculation overflow or display formating error")},
                                              {"Err19", KR_TR("Relay state update error")},
                                              {"Err17", KR_TR("Internal integrity error")},
                                              {"", KR_TR("Sensor power faliure")},
                                          }});
    return table;
}

const TOstErrorTextTable &THART_OstKV700MeasBlock::ErrorTexts() const
{
    // The keys follow the KR700 table except the temperature one, which is "Pt. Err" here and "t.
    // Err" there. Two null pairs fill the table up to the same sixteen rows.
    static const TOstErrorTextTable table(
        "THART_OstKV700MeasBlock",
        {{
            {"No Echo (Err2)", KV_TR("Echo loss (No echo received (no reflection))")},
            {"Err3", KV_TR("Hardware error (EEPROM communication error)")},
            {"Err16", KV_TR("The checksum of the program in the EEPROM is wrong")},
            {"Err13", KV_TR("Linearisation table error: there are two same L(i) data in the table")},
            {"Err14", KV_TR("Linearisation table error: the r(i) values are not monotone increasing")},
            {"Err12", KV_TR("Linearisation table error: L(1) and L(2) are both zero (no valid data-pairs)")},
            {"Err15", KV_TR("Linearisation table error: measured Level is higher than the last Volume or Flow "
                            "data-pair")},
            {"Err18", KV_TR("EEPROM Uninitialized")},
            {"Err7", KV_TR("No signal received within the measuring range specified in P04 and P05")},
            {"Err5", KV_TR("Sensor error or improper installation/mounting, level in the dead band")},
            {"Sub0", KV_TR("Sub0")},
            {"Pt. Err", KV_TR("Break in the temperature sensor circuit")},
            {"Err4", KV_TR("Display overflow")},
            {"Err19", KV_TR("Range adjustment failure")},
            {nullptr, nullptr},
            {nullptr, nullptr},
        }});
    return table;
}
