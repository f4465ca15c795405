/*
 * Clears and copies the extra fields of the device's variable holder, and supplies the table that
 * pairs short error codes with translatable texts. Both holder methods let the base class do its
 * part first and then treat the same ten fields. The error table belongs to the measurement block
 * and is handed out by reference.
 */
#include "Kx700ProDeviceData.h"

#include "OstErrorTextTable.h"

// QT_TRANSLATE_NOOP only marks the literal for Qt's translation tools and leaves it as it is, so a
// later lookup has to use this same context string.
#define KX_TR(text) QT_TRANSLATE_NOOP("THART_OstKx700ProMeasBlock", text)

void TOstKx700ProVariablesExtHolder::Init()
{
    TOstEcho700VariablesExtHolder::Init();
    FTOT1 = FTOT2 = 0;
    FTOTUnitCodeParam = 0;
    FTOT1_P77 = FTOT2_P78 = 0;
    FSysTick = FPORCounter = FEXTRCounter = FSWRCounter = FWDTRCounter = 0;
}

void TOstKx700ProVariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    TOstEcho700VariablesExtHolder::CopyFieldsTo(Dest);
    using T = TOstKx700ProVariablesExtHolder;
    // A field added to the class has to be added here and in Init(), or a copy leaves it behind.
    CopyOwnFields(*this, Dest, &T::FTOT1, &T::FTOT2, &T::FTOTUnitCodeParam, &T::FTOT1_P77, &T::FTOT2_P78, &T::FSysTick,
                  &T::FPORCounter, &T::FEXTRCounter, &T::FSWRCounter, &T::FWDTRCounter);
}

const TOstErrorTextTable &THART_OstKx700ProMeasBlock::ErrorTexts() const
{
    // Built at the first call and shared by later ones. Fourteen codes are followed by two null
    // pairs, which bring the list to sixteen entries.
    static const TOstErrorTextTable table(
        "THART_OstKx700ProMeasBlock",
        {{
            {"No Echo (Err2)", KX_TR("Echo loss (No echo received (no reflection))")},
            {"Err3", KX_TR("Hardware error (EEPROM communication error)")},
            {"Err16", KX_TR("The checksum of the program in the EEPROM is wrong")},
            {"Err13", KX_TR("Linearisation table error: there are two same L(i) data in the table")},
            {"Err14", KX_TR("Linearisation table error: the r(i) values are not monotone increasing")},
            {"Err12", KX_TR("Linearisation table error: L(1) and L(2) are both zero (no valid data-pairs)")},
            {"Err15", KX_TR("Linearisation table error: measured Level is higher than the last Volume or Flow "
                            "data-pair")},
            {"Err18", KX_TR("EEPROM Uninitialized")},
            {"Err7", KX_TR("„Long” ringdown")},
            {"Err5", KX_TR("Sensor error or improper installation/mounting, level in the dead band")},
            {"Sub0", KX_TR("Sub0")},
            {"Pt. Err", KX_TR("Break in the temperature sensor circuit")},
            {"Err4", KX_TR("Display overflow")},
            {"Err19", KX_TR("Range adjustment failure")},
            {nullptr, nullptr},
            {nullptr, nullptr},
        }});
    return table;
}
