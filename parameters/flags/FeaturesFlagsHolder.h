#pragma once

#include "DevFlagsHolderBase.h"
#include "FlagItems.h"

#include <array>
#include <cstdint>

class TBaseDevFeatureFlagsHolder;
class TValueNameList;
class TValueNameLists;
class TValueNameListsItem;

// Feature byte layout: bytes 0..3 form one unsigned 32-bit word, byte 0 least
// significant; bytes 4 and up are kept in a 40-byte array at index byte - 4.
// A digit is the field of BitsWidth bits whose highest bit is BitStartIndex.

using TFeatureBitsItemEventLink = TBaseItemEventLink;
using TFeatureDigitsItemEventLink = TBaseItemEventLink;

// One named feature bit.
class TFeatureBitsItem : public TFlagBitItem
{
    Q_OBJECT
public:
    TBaseDevFeatureFlagsHolder *FeatureFlagsHolderObj() const;
    void SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value);
};

// One named feature field of 1..8 adjacent bits of one byte, with a table of the
// names of its values for display.
//
// A field reads -1 and ignores writes without a holder, when the holder refuses
// the byte, and when it is not a field of one byte: BitsWidth 0 or above 8,
// BitStartIndex above 7, or BitStartIndex below BitsWidth - 1.
class TFeatureDigitsItem : public TFlagItem
{
    Q_OBJECT
public:
    TFeatureDigitsItem();
    ~TFeatureDigitsItem() override;

    TBaseDevFeatureFlagsHolder *FeatureFlagsHolderObj() const;
    void SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value);

    uint8_t BitStartIndex() const { return FBitStartIndex; }
    void SetBitStartIndex(uint8_t Value) { Store(FBitStartIndex, Value); }
    uint8_t BitsWidth() const { return FBitsWidth; }
    void SetBitsWidth(uint8_t Value) { Store(FBitsWidth, Value); }
    // The id by which controls and device families find the field; -1 none.
    int32_t DigitID() const { return FDigitID; }
    void SetDigitID(int32_t Value) { Store(FDigitID, Value); }
    // The index under which the device's commands address the field; below 10 the
    // field's value is sent, from 10 on the whole byte (GetRealByteValue).
    uint8_t RWIndex() const { return FRWIndex; }
    void SetRWIndex(uint8_t Value) { Store(FRWIndex, Value); }

    // The field's value, -1 when it cannot be read.
    int32_t Value() const;
    // Nothing for the current value, a negative value or a refused field. Otherwise
    // (Value cut to the field's width) inside the item's bracket: DownloadedOk
    // cleared (no event of its own), the holder's byte write and, when accepted,
    // Modified := (Value differs from the value before) and ValueChanged.
    void SetValue(int32_t Value);
    int32_t SavedValue() const;
    // The same on the saved byte; Changed on success, Modified and DownloadedOk stay.
    void SetSavedValue(int32_t Value);
    double ValueInDouble() const { return Value(); }
    // Truncated toward zero, the low 8 bits written as the value. NaN, infinities and
    // numbers beyond the 64-bit range are ignored.
    void SetValueInDouble(double Value);
    double SavedValueInDouble() const { return SavedValue(); }
    void SetSavedValueInDouble(double Value);
    // The whole current byte that holds the field; 0 without a holder or when refused.
    uint8_t GetRealByteValue() const;

    TValueNameLists *ValueNameListsTable() const { return FValueNameTable; }
    // Copies Value into the owned table.
    void SetValueNameListsTable(TValueNameLists *Value);
    int32_t SelectedValueNameListIndex() const { return FMySelectedValueNameListIndexInTable; }
    void SetSelectedValueNameListIndex(int32_t Value) { Store(FMySelectedValueNameListIndexInTable, Value); }
    int32_t SelectedValueNameListGroupIndex() const { return FMySelectedVNLGroupIndexInTable; }
    void SetSelectedValueNameListGroupIndex(int32_t Value) { Store(FMySelectedVNLGroupIndexInTable, Value); }
    // Selects the group SelectedValueNameListGroupIndex in the table and answers the
    // entry SelectedValueNameListIndex of that group; nil when there is none.
    TValueNameListsItem *SelectedValueNameListsItem() const;
    TValueNameList *SelectedValueNameList() const;
    // The caption (code) of the first entry of the selected list with exactly that
    // value; empty (0) when none. The SelfValue forms use the field's own Value.
    QString GetNameFromSelectedVNListByValue(int32_t Value) const { return GetNameFromSelectedVNListByValue(double(Value)); }
    QString GetNameFromSelectedVNListByValue(double Value) const;
    QString GetNameFromSelectedVNListBySelfValue() const { return GetNameFromSelectedVNListByValue(Value()); }
    int32_t GetCodeFromSelectedVNListByValue(int32_t Value) const { return GetCodeFromSelectedVNListByValue(double(Value)); }
    int32_t GetCodeFromSelectedVNListByValue(double Value) const;
    int32_t GetCodeFromSelectedVNListBySelfValue() const { return GetCodeFromSelectedVNListByValue(Value()); }
    // Adds an entry to the list of group GroupID (a new list with ForcedNewGroup or
    // when the group has none); false without a table.
    bool AddNewValueNameListItemTo(int32_t GroupID, const QString &GroupCaption, bool ForcedNewGroup, double Value,
                                   int32_t Code, const QString &Caption);
    // Group 0 "Group0", not forced: the lists the default selections show.
    bool AddNewValueNameListItemTo(int32_t Code, const QString &Caption, double Value)
    {
        return AddNewValueNameListItemTo(0, QStringLiteral("Group0"), false, Value, Code, Caption);
    }

    TFlagPosition Position() const override { return {FByteIndex, FBitStartIndex, FBitsWidth}; }

protected:
    void InitValues() override;
    void CopyFieldsTo(TFlagItem *Dest) const override;

private:
    bool FieldIsValid() const;
    // The field of Byte; Byte with Value placed in the field.
    int32_t FieldOf(uint8_t Byte) const;
    uint8_t WithField(uint8_t Byte, int32_t Value) const;
    // Value cut to its low 8 bits, or -1 for a number that has no integer form.
    static int32_t ByteOfDouble(double Value);

    uint8_t FBitStartIndex = 0;
    uint8_t FBitsWidth = 4;
    int32_t FDigitID = -1;
    uint8_t FRWIndex = 0;
    TValueNameLists *FValueNameTable = nullptr; // owned (Qt child)
    int32_t FMySelectedValueNameListIndexInTable = 0;
    int32_t FMySelectedVNLGroupIndexInTable = 0;
};

class TFeatureBitsItemsEventLink : public TFlagItemsEventLink
{
    Q_OBJECT
public:
    explicit TFeatureBitsItemsEventLink(QObject *AOwner = nullptr) : TFlagItemsEventLink(AOwner) {}
};

class TFeatureDigitsItemsEventLink : public TFlagItemsEventLink
{
    Q_OBJECT
public:
    explicit TFeatureDigitsItemsEventLink(QObject *AOwner = nullptr) : TFlagItemsEventLink(AOwner) {}
};

// The named bits of a feature-flags holder; one item per byte and bit.
class TFeatureBitsItems : public TFlagBitItems
{
    Q_OBJECT
public:
    // The holder is AOwner when it is a feature-flags holder.
    explicit TFeatureBitsItems(QObject *AOwner);

    TBaseDevFeatureFlagsHolder *FeatureFlagsHolderObj() const;
    void SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value);

    TFeatureBitsItem *GetItem(int32_t Index) const { return static_cast<TFeatureBitsItem *>(TFlagItems::GetItem(Index)); }
    TFeatureBitsItem *Add() { return static_cast<TFeatureBitsItem *>(TFlagItems::Add()); }
    TFeatureBitsItem *Insert(int32_t Index) { return static_cast<TFeatureBitsItem *>(TFlagItems::Insert(Index)); }
    TFeatureBitsItem *FirstItem() const { return GetItem(0); }
    TFeatureBitsItem *LastItem() const { return GetItem(Count() - 1); }

    TFeatureBitsItem *AddNewItem(uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn, bool Enabled,
                                 const QString &CaptionName);
    TFeatureBitsItem *InsertNewItem(int32_t Index, uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn, bool Enabled,
                                    const QString &CaptionName);
    TFeatureBitsItem *FoundItemByByteAndBitIndex(uint8_t ByteIndex, uint8_t BitIndex) const;
    TFeatureBitsItem *FoundItemByByteBitID(int32_t ByteBitID) const;
};

// The named fields of a feature-flags holder; one item per byte, highest bit and width.
class TFeatureDigitsItems : public TFlagItems
{
    Q_OBJECT
public:
    explicit TFeatureDigitsItems(QObject *AOwner);

    TBaseDevFeatureFlagsHolder *FeatureFlagsHolderObj() const;
    void SetFeatureFlagsHolderObj(TBaseDevFeatureFlagsHolder *Value);

    TFeatureDigitsItem *GetItem(int32_t Index) const { return static_cast<TFeatureDigitsItem *>(TFlagItems::GetItem(Index)); }
    TFeatureDigitsItem *Add() { return static_cast<TFeatureDigitsItem *>(TFlagItems::Add()); }
    TFeatureDigitsItem *Insert(int32_t Index) { return static_cast<TFeatureDigitsItem *>(TFlagItems::Insert(Index)); }
    TFeatureDigitsItem *FirstItem() const { return GetItem(0); }
    TFeatureDigitsItem *LastItem() const { return GetItem(Count() - 1); }

    TFeatureDigitsItem *AddNewItem(int32_t DigitID, uint8_t RWIndex, uint8_t ByteIndex, uint8_t BitStartIndex,
                                   uint8_t BitsWidth, bool UsedOn, bool Enabled, const QString &CaptionName);
    // A field two bits wide.
    TFeatureDigitsItem *AddNewItem(int32_t DigitID, uint8_t RWIndex, uint8_t ByteIndex, uint8_t BitStartIndex,
                                   bool UsedOn, bool Enabled, const QString &CaptionName)
    {
        return AddNewItem(DigitID, RWIndex, ByteIndex, BitStartIndex, 2, UsedOn, Enabled, CaptionName);
    }
    TFeatureDigitsItem *InsertNewItem(int32_t Index, int32_t DigitID, uint8_t RWIndex, uint8_t ByteIndex,
                                      uint8_t BitStartIndex, uint8_t BitsWidth, bool UsedOn, bool Enabled,
                                      const QString &CaptionName);
    // A field four bits wide (the digit default).
    TFeatureDigitsItem *InsertNewItem(int32_t Index, int32_t DigitID, uint8_t RWIndex, uint8_t ByteIndex,
                                      uint8_t BitStartIndex, bool UsedOn, bool Enabled, const QString &CaptionName)
    {
        return InsertNewItem(Index, DigitID, RWIndex, ByteIndex, BitStartIndex, 4, UsedOn, Enabled, CaptionName);
    }

    TFeatureDigitsItem *FoundItemByByteAndBitStartIndexAndBitsWidth(uint8_t ByteIndex, uint8_t BitStartIndex,
                                                                    uint8_t BitsWidth) const;
    TFeatureDigitsItem *FoundItemByDigitID(int32_t DigitID) const;
    TFeatureDigitsItem *FoundItemByRWIndex(uint8_t RWIndex) const;
    // The first modified item after position Index; nil when empty, when Index is
    // at or past the last position, or when none follows.
    TFeatureDigitsItem *StepNextModifieditem(int32_t Index) const;
    TFeatureDigitsItem *StepNextModifieditem(TFeatureDigitsItem *LastItem) const;
    TFeatureDigitsItem *GetFirstModifiedItem() const { return StepNextModifieditem(-1); }

private:
    TFeatureDigitsItem *NewDigit(std::optional<int32_t> Index, int32_t DigitID, uint8_t RWIndex, uint8_t ByteIndex,
                                 uint8_t BitStartIndex, uint8_t BitsWidth, bool UsedOn, bool Enabled,
                                 const QString &CaptionName);
};

class TBaseDevFeatureFlagsEventLink : public TBaseDevFlagsEventLink
{
    Q_OBJECT
public:
    explicit TBaseDevFeatureFlagsEventLink(QObject *AOwner = nullptr) : TBaseDevFlagsEventLink(AOwner) {}
};

// The feature flags of one device: current, saved and default bytes, the byte
// count, the value and downloaded states, and the events of TBaseDevFlagsHolder.
// No I/O: the communication layer fills it from device replies
// (BeginUpdate; FeatureFlagsValue; SetValue(4 + i, ...); SetValueOkSavedAndDownloadedOk;
// UsedOn := true; EndUpdate) and writes changed bytes back.
class TBaseDevFeatureFlagsHolder : public TBaseDevFlagsHolder
{
    Q_OBJECT
public:
    // The byte count must stay below this.
    static constexpr uint16_t MaxByteCounts = 40;

    explicit TBaseDevFeatureFlagsHolder(QObject *AOwner = nullptr) : TBaseDevFlagsHolder(AOwner) {}

    // Into another feature-flags holder: the byte count and the five states, without
    // events. Other destinations: the component's assignment.
    void AssignTo(TPersistent *Dest) override;

    void RegisterLink(TBaseDevFeatureFlagsEventLink *Link) { RegisterFlagsLink(Link); }
    void UnRegisterLink(TBaseDevFeatureFlagsEventLink *Link) { UnRegisterFlagsLink(Link); }

    // Valid byte indices of the current value are 0 .. ByteCounts - 1.
    uint16_t ByteCounts() const { return FByteCounts; }
    // Stores a differing count below MaxByteCounts; anything else is ignored. No event.
    virtual void SetByteCounts(uint16_t Count);

    bool GetDefaultValue(uint8_t ByteIndex, uint8_t &ByteValue) const { return GetDefaultByteValue(ByteIndex, ByteValue); }
    bool GetDefaultValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool &BitValue) const;
    bool SetDefaultValue(uint8_t ByteIndex, uint8_t ByteValue);
    bool SetDefaultValue(uint8_t ByteIndex, uint8_t BitIndexAtByte, bool BitValue);

    virtual bool SetDefaultByteValue(uint8_t Index, uint8_t Value) = 0;
    virtual bool GetDefaultByteValue(uint8_t Index, uint8_t &Value) const = 0;
    virtual bool RefreshDefaultState() { return true; }

protected:
    TByteCopy DefaultCopy();

    uint16_t FByteCounts = 0;
};

// The feature-flags holder that stores the bytes and owns the named bits and
// fields. A new holder has 4 bytes (the 32-bit word); a device family that keeps
// fields in further bytes raises the count, then fills and locks the collections.
class TDevFeatureFlagsHolder : public TBaseDevFeatureFlagsHolder
{
    Q_OBJECT
public:
    using TUserFeaturesValuesType = std::array<uint8_t, MaxByteCounts>;

    explicit TDevFeatureFlagsHolder(QObject *AOwner = nullptr);
    ~TDevFeatureFlagsHolder() override;

    // Into another such holder: the three words, the three arrays, both collections,
    // then the base copy.
    void AssignTo(TPersistent *Dest) override;

    // Bytes 0..3 of the current value. A changed word, inside a bracket: DownloadedOk
    // := false, stored, DoValueChanged.
    uint32_t FeatureFlagsValue() const { return FFeatureFlagsValue; }
    void SetFeatureFlagsValue(uint32_t Value);
    // A changed word is stored, then DoChanged.
    uint32_t DefaultFeatureFlagsValue() const { return FDefaultFeatureFlagsValue; }
    void SetDefaultFeatureFlagsValue(uint32_t Value) { StoreWord(FDefaultFeatureFlagsValue, Value); }
    uint32_t SavedFeatureFlagsValue() const { return FSavedFeatureFlagsValue; }
    void SetSavedFeatureFlagsValue(uint32_t Value) { StoreWord(FSavedFeatureFlagsValue, Value); }

    TFeatureBitsItems *FeatureFlagsBits() const { return FFeatureFlagsBitsObj; }
    // Copies another, non-nil collection into the owned one.
    void SetFeatureFlagsBits(TFeatureBitsItems *Value);
    TFeatureDigitsItems *FeatureFlagsDigits() const { return FFeatureFlagsDigitsObj; }
    void SetFeatureFlagsDigits(TFeatureDigitsItems *Value);

    // Words and the value and default arrays zeroed; the saved array takes the value array.
    void ClearValues() override;
    // The current value: only bytes below ByteCounts. Bytes 4 and up are written
    // inside a bracket with DownloadedOk := false and DoValueChanged, changed or not.
    bool SetByteValue(uint8_t Index, uint8_t Value) override;
    bool GetByteValue(uint8_t Index, uint8_t &Value) const override;
    // Saved and default copies: bytes 0..3 always, 4 .. ByteCounts - 1 from the arrays
    // (written inside a bracket with DoValueChanged).
    bool SetSavedByteValue(uint8_t Index, uint8_t Value) override;
    bool GetSavedByteValue(uint8_t Index, uint8_t &Value) const override;
    bool SetDefaultByteValue(uint8_t Index, uint8_t Value) override;
    bool GetDefaultByteValue(uint8_t Index, uint8_t &Value) const override;
    void CopySavedToValue() override;
    void CopyDefaultToValue() override;
    // Also clears every item's Modified.
    void CopyValueToSaved() override;
    // ValueChanged compares the whole words and the array bytes 4 .. ByteCounts - 1.
    bool RefreshValueState() override;

protected:
    QList<TFlagItems *> ItemCollections() const override;

private:
    void StoreWord(uint32_t &Field, uint32_t Value);
    // Bytes 0..3 of Word, or of the arrays, through one of the three copies.
    bool ReadCopyByte(uint32_t Word, const TUserFeaturesValuesType &Array, uint8_t Index, uint8_t &Value) const;
    bool WriteArrayByte(TUserFeaturesValuesType &Array, uint8_t Index, uint8_t Value);
    void CopyToValue(uint32_t Word, const TUserFeaturesValuesType &Array);

    uint32_t FFeatureFlagsValue = 0;
    uint32_t FDefaultFeatureFlagsValue = 0;
    uint32_t FSavedFeatureFlagsValue = 0;
    TUserFeaturesValuesType FUserFeatureFlagsValues{};
    TUserFeaturesValuesType FDefaultUserFeatureFlagsValues{};
    TUserFeaturesValuesType FSavedUserFeatureFlagsValues{};
    TFeatureBitsItems *FFeatureFlagsBitsObj = nullptr;     // owned (Qt child)
    TFeatureDigitsItems *FFeatureFlagsDigitsObj = nullptr; // owned (Qt child)
};
