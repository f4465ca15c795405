/*
 * Keeps a record of status bytes, whose storage a subclass supplies through BytePtr, and tells
 * observer links when it changes. SetByte and GetByte both take their bounds from BytePtr, and the
 * other operations here build on these two. Setters report through NotifyChanged, which only marks
 * the change while an update is open; the outermost EndUpdate then sends a single OnChanged.
 * Operations of several steps, such as assigning and loading from XML, open an update through
 * TUpdateScope, so observers hear of the finished result once.
 */
#include "BaseAStatusErrors.h"

#include "Exceptions.h"
#include "HexDigit.h"

namespace {

// Closes an update on every way out.
class TUpdateScope
{
public:
    explicit TUpdateScope(TBaseStatusAndErrorHolder *aHolder) : FHolder(aHolder) { FHolder->BeginUpdate(); }
    ~TUpdateScope() { FHolder->EndUpdate(); }
    // A copy would call EndUpdate a second time for one BeginUpdate, so copying is ruled out.
    TUpdateScope(const TUpdateScope &) = delete;
    TUpdateScope &operator=(const TUpdateScope &) = delete;

private:
    TBaseStatusAndErrorHolder *FHolder;
};

} // namespace

TBaseStatusAndErrorHolder::TBaseStatusAndErrorHolder(QObject *AOwner) : TPersistent(AOwner) {}

TBaseStatusAndErrorHolder::~TBaseStatusAndErrorHolder()
{
    // The links belong to their observers.
    FEventLinks.Free();
}

void TBaseStatusAndErrorHolder::AfterConstruction()
{
    // The virtual call reaches the subclass's override here; from the constructor it would run
    // only this class's version.
    InitValues();
}

bool TBaseStatusAndErrorHolder::IsByteUsed(int32_t aByteIndex) const
{
    // Asks the count, not the record: with 3 bytes in use, index 3 answers false although GetByte
    // may still read it.
    return aByteIndex >= 0 && aByteIndex < FUsesByteNum;
}

void TBaseStatusAndErrorHolder::InitValues()
{
    // The valid and in-use flags keep their values.
    FUsesByteNum = 0;
}

void TBaseStatusAndErrorHolder::NotifyBeginUpdate()
{
    FEventLinks.Deliver(&TAdditionalTransStatusErrorEventLink::OnBeginUpdate, this);
}

void TBaseStatusAndErrorHolder::NotifyEndUpdate()
{
    FEventLinks.Deliver(&TAdditionalTransStatusErrorEventLink::OnEndUpdate, this);
}

void TBaseStatusAndErrorHolder::NotifyChanged()
{
    // Set even outside an update, where it has no effect, because the next outermost BeginUpdate
    // clears it.
    FChanged = true;
    if (FUpdateCount > 0)
        return;
    FEventLinks.Deliver(&TAdditionalTransStatusErrorEventLink::OnChanged, this);
}

void TBaseStatusAndErrorHolder::BeginUpdate()
{
    // Only the outermost call clears the mark; a nested one would otherwise lose changes already
    // made. OnBeginUpdate goes out before the count rises, so its handlers still see
    // IsUpdatingProgress as false.
    if (FUpdateCount == 0) {
        FChanged = false;
        NotifyBeginUpdate();
    }
    ++FUpdateCount;
}

void TBaseStatusAndErrorHolder::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, which keeps the count from going negative.
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    // The count is already 0 here, so the NotifyChanged below delivers instead of just marking.
    // Observers get OnEndUpdate first and OnChanged after it.
    NotifyEndUpdate();
    if (FChanged)
        NotifyChanged();
    FChanged = false;
}

bool TBaseStatusAndErrorHolder::SetByte(int32_t aByteIndex, uint8_t aValue)
{
    // BytePtr is const so that reading and writing share one lookup; the cast opens the subclass's
    // own storage for this non-const method.
    auto *field = const_cast<uint8_t *>(BytePtr(aByteIndex));
    if (!field)
        return false;
    if (*field != aValue) {
        *field = aValue;
        NotifyChanged();
    }
    return true;
}

bool TBaseStatusAndErrorHolder::GetByte(int32_t aByteIndex, uint8_t &aValue) const
{
    const uint8_t *field = BytePtr(aByteIndex);
    if (!field)
        return false;
    aValue = *field;
    return true;
}

uint8_t TBaseStatusAndErrorHolder::GetByteValue(int32_t aByteIndex) const
{
    uint8_t value = 0;
    return GetByte(aByteIndex, value) ? value : 0;
}

bool TBaseStatusAndErrorHolder::GetValue(int32_t aByteIndex, int32_t aBitIndexAtByte, bool &aBitValue) const
{
    // A bad bit index leaves aBitValue untouched, while a byte outside the record sets it to
    // false.
    if (aBitIndexAtByte < 0 || aBitIndexAtByte > 7)
        return false;
    uint8_t value = 0;
    const bool ok = GetByte(aByteIndex, value);
    // For the byte 0x05, bit 2 gives 5 >> 2 = 1, so true; bit 1 gives 2, whose lowest bit is 0, so
    // false.
    aBitValue = ((value >> aBitIndexAtByte) & 1) != 0;
    return ok;
}

bool TBaseStatusAndErrorHolder::SetValueAndIncUsedByteNum(int32_t aByteIndex, uint8_t aByteValue)
{
    TUpdateScope update(this);
    if (!SetByte(aByteIndex, aByteValue))
        return false;
    // The count rises by one whatever the index, and also when the byte already had this value.
    // Storing index 0 twice therefore counts two bytes.
    SetUsedByteNum(static_cast<uint8_t>(FUsesByteNum + 1));
    return true;
}

void TBaseStatusAndErrorHolder::SetUsedByteNum(uint8_t Value)
{
    if (Value == FUsesByteNum)
        return;
    FUsesByteNum = Value;
    NotifyChanged();
}

void TBaseStatusAndErrorHolder::SetValidState(bool Value)
{
    if (Value == FValid)
        return;
    FValid = Value;
    NotifyChanged();
}

void TBaseStatusAndErrorHolder::SetUsedOn(bool Value)
{
    if (Value == FUsedOn)
        return;
    FUsedOn = Value;
    NotifyChanged();
}

void TBaseStatusAndErrorHolder::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseStatusAndErrorHolder *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // The update is opened on the destination, since its observers are the ones to be told.
    TUpdateScope update(dest);
    if (dest->FUsesByteNum != FUsesByteNum || dest->FValid != FValid || dest->FUsedOn != FUsedOn) {
        dest->FUsesByteNum = FUsesByteNum;
        dest->FValid = FValid;
        dest->FUsedOn = FUsedOn;
        dest->NotifyChanged();
    }
    // Only the used bytes are copied; destination bytes at or above the count keep their old
    // values.
    for (int32_t i = 0; i < FUsesByteNum; ++i)
        dest->SetByte(i, GetByteValue(i));
}

void TBaseStatusAndErrorHolder::RegisterLink(TAdditionalTransStatusErrorEventLink *aLink)
{
    FEventLinks.Register(aLink);
}

void TBaseStatusAndErrorHolder::UnRegisterLink(TAdditionalTransStatusErrorEventLink *aLink)
{
    FEventLinks.Unregister(aLink);
}

bool TBaseStatusAndErrorHolder::GetAStatusAndErrorValuesInXmlNode(pugi::xml_node aXmlRootItem) const
{
    if (!aXmlRootItem || FUsesByteNum == 0)
        return false;
    QByteArray bytes;
    // All bytes are gathered before the tree is touched, so an unreadable byte leaves the XML as
    // it was.
    for (int32_t i = 0; i < FUsesByteNum; ++i) {
        uint8_t value = 0;
        if (!GetByte(i, value))
            return false;
        bytes.append(static_cast<char>(value));
    }
    pugi::xml_node item = aXmlRootItem.append_child("Item");
    if (!item)
        return false;
    // The bytes 0x0A and 0xFF become "0AFF".
    const QByteArray text = bytes.toHex().toUpper();
    if (!item.append_attribute("Values").set_value(text.constData())) {
        aXmlRootItem.remove_child(item);
        return false;
    }
    return true;
}

bool TBaseStatusAndErrorHolder::LoadAStatusAndErrorValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    if (!aXmlRootItem)
        return false;
    const pugi::xml_node item =
        QByteArray(aXmlRootItem.name()) == "Item" ? aXmlRootItem : aXmlRootItem.child("Item");
    if (!item)
        return false;

    // The whole text is checked before anything is stored.
    const QByteArray text(item.attribute("Values").value());
    QByteArray bytes;
    // A missing Values attribute reads as empty text and is refused here too. The upper limit is 2
    // * 25 = 50 digits.
    bool ok = !text.isEmpty() && text.size() % 2 == 0 && text.size() <= 2 * StatusByteCount;
    for (qsizetype i = 0; ok && i < text.size(); i += 2) {
        const int high = HexDigit(text.at(i));
        const int low = HexDigit(text.at(i + 1));
        if (high < 0 || low < 0)
            ok = false;
        else
            bytes.append(static_cast<char>(high * 16 + low));
    }
    if (!ok) {
        SetValidState(false);
        return false;
    }

    TUpdateScope update(this);
    // The count must restart at 0, because each store below adds one to it; three bytes loaded
    // over five then end with a count of 3.
    InitValues();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        SetValueAndIncUsedByteNum(static_cast<int32_t>(i), static_cast<uint8_t>(bytes.at(i)));
    // Valid before the update closes, so that the observers see it.
    SetValidState(true);
    return true;
}

int32_t TBaseStatusAndErrorHolder::DevSpecificStatusByte(int32_t aByteIndex)
{
    if (aByteIndex >= 0 && aByteIndex <= 5)
        return aByteIndex;
    // Skips record bytes 6 to 13: index 6 maps to 14 and index 16 to 24.
    if (aByteIndex >= 6 && aByteIndex <= 16)
        return aByteIndex + 8;
    return -1;
}

void TBaseStatusAndErrorHolder::RaiseByteIndexOutOfRange()
{
    throw Exception(QString::fromLatin1(SByteIndexOutOfRange));
}

uint8_t TBaseStatusAndErrorHolder::MappedByteValue(int32_t aRecordIndex) const
{
    // Only negative indexes raise; one past the end of the record reads as 0.
    if (aRecordIndex < 0)
        RaiseByteIndexOutOfRange();
    return GetByteValue(aRecordIndex);
}

void TBaseStatusAndErrorHolder::SetMappedByte(int32_t aRecordIndex, uint8_t aValue)
{
    if (aRecordIndex < 0)
        RaiseByteIndexOutOfRange();
    // The result is dropped, so an index past the end of the record stores nothing and raises
    // nothing.
    SetByte(aRecordIndex, aValue);
}
