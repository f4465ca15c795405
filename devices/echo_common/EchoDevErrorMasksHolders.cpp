/*
 * Turns a constant table into the named bits of an error word, one item per row, when a holder is
 * constructed. The captions stay plain source text in the table and are translated as the items
 * are added, so they come out in the language active at that moment. The item list is open only
 * during construction and is locked at its end.
 */
#include "EchoDevErrorMasksHolders.h"

#include <QCoreApplication>
#include <array>

namespace {

// Marks the text for the translation tools without translating it, since the table is static. The
// context must equal the one in MaskTr, or the lookup finds no translation.
#define MASK_TR(text) QT_TRANSLATE_NOOP("TEcho700DevErrorMasksHolder", text)

struct TMaskRow
{
    uint8_t Byte;
    uint8_t Bit;
    int32_t ErrorClass;
    const char *Caption;
    const char *Hint; // null: none
};

// A row's place is Byte * 8 + Bit: the temperature sensor row, byte 1 and bit 3, is row 11.
// ItemCount must match the rows: too many do not compile, too few leave zeroed rows with null
// captions.
const std::array<TMaskRow, TEcho700DevErrorMasksHolder::ItemCount> MaskRows{{
    {0, 0, 2, MASK_TR("No echo"), nullptr},
    {0, 1, 2, MASK_TR("EEPROM comm. error (HW error)"),
     MASK_TR("Communication problems on SPI bus. EEPROM chip test failure!")},
    {0, 2, 2, MASK_TR("EEPROM checksum error, Logical error in any block"), MASK_TR("Logical (CRC16) error detected.")},
    {0, 3, 2, MASK_TR("VM Table: L values monotonicity error"), nullptr},
    {0, 4, 2, MASK_TR("VM Table: R values monotonicity error"), nullptr},
    {0, 5, 2, MASK_TR("VM Table: Item count <2"), nullptr},
    {0, 6, 2, MASK_TR("VM Table: Table overloaded"), nullptr},
    {0, 7, 1, MASK_TR("EEPROM was unitialized Factory defaulted"),
     MASK_TR("EEPROM signature was corrupted. Factory default loaded on all blocks.")},
    {1, 0, 1, MASK_TR("Long fall, Long finish"), nullptr},
    {1, 1, 1, MASK_TR("Echo in near blocking range"), nullptr},
    {1, 2, 1, MASK_TR("Echo in far blocking range"), nullptr},
    {1, 3, 1, MASK_TR("Temperature sensor error"),
     MASK_TR("Primary temperature sensor measuring failure. Secondary (not calibrated) temperature sensor is active")},
    {1, 4, 1, MASK_TR("Calculation overflow or display formating error"), nullptr},
    {1, 5, 1, MASK_TR("Relay state update error"),
     MASK_TR("Internal comm. error, Internal relay update (state change check back failure)")},
    {1, 6, 1, MASK_TR("Internal integrity error"), MASK_TR("Parameter, power, other")},
    {1, 7, 2, MASK_TR("Sensor power faliure"),
     MASK_TR("Sensor puffer voltage charge timed out. Supply voltage may be too low or other HW failure (ex.: no "
             "sensor attached)")},
}};

#undef MASK_TR

// Null gives an empty string, which is how a row without a hint is passed on.
QString MaskTr(const char *aText)
{
    return aText ? QCoreApplication::translate("TEcho700DevErrorMasksHolder", aText) : QString();
}

} // namespace

TEcho700DevErrorMasksHolder::TEcho700DevErrorMasksHolder(QObject *AOwner) : TDevErrorMasksHolder(AOwner)
{
    TErrorMasksBitsItems *bits = ErrorMasksBits();
    // Ends the update and then locks the list when the scope is left, also by an exception.
    struct TLock
    {
        TErrorMasksBitsItems *Items;
        ~TLock()
        {
            Items->EndUpdate();
            Items->LockAddingNewItem();
        }
    };
    bits->SetMaxItemCount(ItemCount);
    bits->BeginUpdate();
    // Made only after BeginUpdate, so the EndUpdate in its destructor has a matching begin.
    TLock lock{bits};
    for (const TMaskRow &row : MaskRows)
        bits->AddNewItem(row.Byte, row.Bit, true, true, MaskTr(row.Caption), MaskTr(row.Hint), row.ErrorClass);
}
