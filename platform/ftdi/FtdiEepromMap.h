#pragma once

#include "FtdiProgramData.h"

#include <QString>

struct ftdi_context;

// Between libftdi's decoded EEPROM and the programming record. The context is one that
// libftdi's EEPROM coder accepts: opened on a chip (or, in tests, prepared for a chip type).

// libftdi's chip type for the vendor's chip type code; -1 for a code libftdi has none for.
int FtdiLibChipType(uint8_t aChipTypeCode);

// Checks an EEPROM image before libftdi decodes it: a power-of-two size of at least 128
// bytes, and the three string descriptors inside the image (libftdi's decoder trusts
// them and would read past its buffer). False with a reason otherwise.
bool FtdiCheckEepromImage(const QByteArray &aImage, QString *aError);

// After ftdi_eeprom_decode on aImage: fills the record (fields of other chip families
// stay 0) and the texts through libftdi's sized getter; an absent string gives an empty text.
bool FtdiEepromToProgramData(ftdi_context *aContext, const QByteArray &aImage, TFTDI_Program_Data &aData,
                             TFtdiEepromTexts &aTexts, QString *aError);

// Before ftdi_eeprom_build: stores the record's fields for the context's chip type and the texts.
bool FtdiProgramDataToEeprom(ftdi_context *aContext, const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts,
                             QString *aError);
