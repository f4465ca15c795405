#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"

#include <QObject>
#include <QString>
#include <cstdint>

#include <pugixml.hpp>

// Message of the exception raised for a status byte index outside its record.
inline constexpr char SByteIndexOutOfRange[] = "\"ByteIndex\" out of range!";

// Observer link of a status holder (OnBeginUpdate, OnEndUpdate, OnChanged). The
// observer creates it (as its Qt child), registers it and unregisters it before it
// goes; the holder only keeps the pointer. Callbacks get the holder as sender.
class TAdditionalTransStatusErrorEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TAdditionalTransStatusErrorEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}
};

// The additional device status bytes of a device (command 48): a number of bytes in
// use, a valid flag, an in-use flag, nested updates with one changed notification per
// outermost update, observer links and an XML form. Subclasses store the bytes and
// give them their meaning. Create holders with NewObject<T>(owner) so that the
// subclass's InitValues runs; the owner is the Qt parent.
class TBaseStatusAndErrorHolder : public TPersistent
{
    Q_OBJECT
public:
    // Number of status bytes command 48 carries.
    static constexpr int32_t StatusByteCount = 25;

    explicit TBaseStatusAndErrorHolder(QObject *AOwner = nullptr);
    ~TBaseStatusAndErrorHolder() override;

    QObject *Owner() const { return parent(); }
    QObject *GetOwner() const override { return parent(); }
    // Second construction phase: InitValues.
    void AfterConstruction() override;

    // Stores a differing byte and notifies; false (nothing stored) for an index
    // outside the record.
    virtual bool SetByte(int32_t aByteIndex, uint8_t aValue);
    // The byte at the index; false outside the record.
    virtual bool GetByte(int32_t aByteIndex, uint8_t &aValue) const;
    // True when the index is below the number of bytes in use.
    virtual bool IsByteUsed(int32_t aByteIndex) const;
    // No byte in use (no notification); subclasses also zero their bytes.
    virtual void InitValues();

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdatingProgress() const { return FUpdateCount > 0; }

    // The byte, or 0 outside the record.
    uint8_t GetByteValue(int32_t aByteIndex) const;
    bool GetValue(int32_t aByteIndex, uint8_t &aByteValue) const { return GetByte(aByteIndex, aByteValue); }
    // One bit of a byte (bit 0 is the least significant); false for a bit index
    // outside 0..7 or a byte outside the record.
    bool GetValue(int32_t aByteIndex, int32_t aBitIndexAtByte, bool &aBitValue) const;
    bool SetValue(int32_t aByteIndex, uint8_t aByteValue) { return SetByte(aByteIndex, aByteValue); }
    // Inside one update: SetByte, and on success one more byte in use. Bytes are
    // meant to be stored in index order from 0.
    bool SetValueAndIncUsedByteNum(int32_t aByteIndex, uint8_t aByteValue);
    bool GetUsedOnEnabledValue(int32_t aByteIndex) const { return IsByteUsed(aByteIndex); }

    uint8_t UsedByteNum() const { return FUsesByteNum; }
    void SetUsedByteNum(uint8_t Value);
    bool Valid() const { return FValid; }
    void SetValidState(bool Value);
    bool UsedOn() const { return FUsedOn; }
    void SetUsedOn(bool Value);

    // Dest must be a TBaseStatusAndErrorHolder (else the cannot-assign error): takes
    // the number of used bytes, the valid and in-use flags and the used bytes, with
    // one changed notification on Dest when anything differed.
    void AssignTo(TPersistent *Dest) override;

    // Adds the link once; removes it when present.
    void RegisterLink(TAdditionalTransStatusErrorEventLink *aLink);
    void UnRegisterLink(TAdditionalTransStatusErrorEventLink *aLink);

    // Adds an Item element whose Values attribute holds two upper-case hex digits per
    // used byte, index 0 first. False (nothing written) for a null node, no used byte
    // or a node that cannot take children.
    bool GetAStatusAndErrorValuesInXmlNode(pugi::xml_node aXmlRootItem) const;
    // Reads the Item element (aXmlRootItem itself when it is named Item, else its
    // child). False and nothing changed without one. A Values text that is empty, of
    // odd length, longer than the record or not hexadecimal is refused: false, the
    // bytes stay and the holder is marked not valid. Otherwise the bytes replace the
    // old ones, the holder is valid and the result true. UsedOn is not touched.
    bool LoadAStatusAndErrorValuesFromXmlNode(pugi::xml_node aXmlRootItem);

protected:
    // Begin- / end-update handler of every link, in registration order.
    virtual void NotifyBeginUpdate();
    virtual void NotifyEndUpdate();
    // Marks the change; outside an update calls the changed handler of every link.
    virtual void NotifyChanged();

    // The storage of a status byte in the subclass's record; null outside the record.
    virtual const uint8_t *BytePtr(int32_t aByteIndex) const = 0;

    // Index of the device-specific status byte aByteIndex (0..16) in the record:
    // 0..5 are bytes 0..5, 6..16 are bytes 14..24; -1 for any other index.
    static int32_t DevSpecificStatusByte(int32_t aByteIndex);
    // Raises Exception with SByteIndexOutOfRange.
    [[noreturn]] static void RaiseByteIndexOutOfRange();

    // Access through a record index that a subclass mapped from a numbering of its
    // own (such as DevSpecificStatusByte), -1 standing for an index without a byte:
    // reading and writing raise Exception(SByteIndexOutOfRange) for -1, the in-use
    // question answers false.
    uint8_t MappedByteValue(int32_t aRecordIndex) const;
    void SetMappedByte(int32_t aRecordIndex, uint8_t aValue);
    bool MappedByteUsed(int32_t aRecordIndex) const { return aRecordIndex >= 0 && IsByteUsed(aRecordIndex); }

    bool FChanged = false;
    int32_t FUpdateCount = 0;
    TEventLinkList<TAdditionalTransStatusErrorEventLink> FEventLinks;
    uint8_t FUsesByteNum = 0;
    bool FValid = false;
    bool FUsedOn = false;
};
