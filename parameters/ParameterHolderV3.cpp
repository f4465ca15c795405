/*
 * Holds a V3 parameter collection together with the user level and the firmware version that
 * filter it, and saves or loads the whole as an XML definition. Changes of level or version go
 * first to the collection and then to the outside handler. Saving builds the document in memory
 * and writes it in one step. Loading reads into a temporary collection and copies it over the real
 * one only when the record counts agree, so a refused document leaves the parameters as they were.
 * The file methods wrap the stream methods, which raise the start, progress and complete events.
 */
#include "ParameterHolderV3.h"

#include "BaseParamItem.h"
#include "DateTimeUtils.h"
#include "Exceptions.h"
#include "HARTValueConverter.h"
#include "PHV3BindingSettings.h"
#include "RealParamItems.h"
#include "UnitCodeTableComp.h"
#include "V3XmlValues.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cstring>
#include <memory>

namespace {

// Replaces the stream's whole content with aBytes; false when the stream does not
// take them.
bool ReplaceStreamContent(QIODevice *aStream, const QByteArray &aBytes)
{
    if (!aStream->isWritable())
        return false;
    // A file is positioned at 0 before it is cut to length 0, because resizing alone would leave
    // the write position at its old offset and the new text would not start at the first byte.
    if (auto *file = qobject_cast<QFileDevice *>(aStream)) {
        if (!file->seek(0) || !file->resize(0))
            return false;
    } else if (auto *buffer = qobject_cast<QBuffer *>(aStream)) {
        // Clearing the byte array does not move the buffer's position, so the seek has to follow.
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (!aStream->isSequential()) {
        aStream->seek(0);
    }
    // A short write counts as a failure as well as an error result, which is -1.
    return aStream->write(aBytes) == aBytes.size();
}

// "true" or "false" as the text of an element.
bool ReadBoolText(const pugi::xml_node &aNode, bool &aValue)
{
    const char *text = aNode.text().get();
    if (std::strcmp(text, "true") == 0) {
        aValue = true;
        return true;
    }
    if (std::strcmp(text, "false") == 0) {
        aValue = false;
        return true;
    }
    // The match is exact: "True", "1" or an empty element is refused, and aValue keeps what it
    // held.
    return false;
}

// Reads a whole decimal number with both limits inclusive. Empty text, "12x" or a number outside
// the limits returns false and leaves aValue alone, so a caller can cast an accepted value to an
// enum of that range.
bool ReadIntText(const pugi::xml_node &aNode, int64_t aLow, int64_t aHigh, int64_t &aValue)
{
    bool ok = false;
    const qlonglong v = QByteArray(aNode.text().get()).toLongLong(&ok, 10);
    if (!ok || v < aLow || v > aHigh)
        return false;
    aValue = v;
    return true;
}

} // namespace

TParameterHolderV3::TParameterHolderV3(QObject *AOwner) : TMyComponent(AOwner)
{
    FLastLoadedPHModuleVersion = TPHVersionType{};
    FParameters = new TParameterItemsPHV3(this, TMyCollectionItemClass::Of<TBaseParamItem>());
    FCheckOnUserSecurityLevel = false;
    FActualUserTypeAccessLevel = uALev_NUser;
    // The mask is derived from the level here just as in SetActualUserTypeAccessLevel, so the two
    // agree from the start.
    FActualUserSecurityLevel = GetUserTypeSecurityMask(uALev_NUser);
    FCheckOnVersionCInfo = false;
    FVersionCInfoCompPHSettings = new TParameterHolderCompPHSettings(this);
    // The version settings report their own changes through this handler. It is the path by which
    // a new version number reaches the collection, since SetActualVersion does not notify by
    // itself.
    FVersionCInfoCompPHSettings->SetOnChanged([this](QObject *) { DoVersionCInfoChanged(); });
}

TParameterHolderV3::~TParameterHolderV3()
{
    // The version settings go first and the pointer is cleared, so ActualVersion answers 0 while
    // the collection is being destroyed.
    delete FVersionCInfoCompPHSettings;
    FVersionCInfoCompPHSettings = nullptr;
    TParameterItemsPHV3 *items = FParameters;
    FParameters = nullptr; // bindings of others find no collection while it goes
    delete items;
}

void TParameterHolderV3::Assign(TPersistent *Source)
{
    // A null Source or one of another type gives a null cast and is left to the base class.
    auto *source = dynamic_cast<TParameterHolderV3 *>(Source);
    if (!source) {
        TMyComponent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // The level, mask and switches are copied straight into the fields, without the setters and so
    // without their notifications. Going through SetActualUserSecurityLevel would also drop the
    // mask unless the level is uALev_Special.
    FActualUserTypeAccessLevel = source->FActualUserTypeAccessLevel;
    FActualUserSecurityLevel = source->FActualUserSecurityLevel;
    FCheckOnUserSecurityLevel = source->FCheckOnUserSecurityLevel;
    FCheckOnVersionCInfo = source->FCheckOnVersionCInfo;
    // Contents are copied, not pointers: each holder keeps and deletes its own collection and
    // version settings.
    if (FParameters && source->FParameters)
        FParameters->Assign(source->FParameters);
    if (FVersionCInfoCompPHSettings && source->FVersionCInfoCompPHSettings)
        FVersionCInfoCompPHSettings->Assign(source->FVersionCInfoCompPHSettings);
}

TPHVersionType TParameterHolderV3::GetPHModuleVersion() const
{
    return TPHVersionType{4, 7, 0, 0};
}

// ---------------------------------------------------------------- collection settings

void TParameterHolderV3::SetParameters(TParameterItemsPHV3 *Value)
{
    // The caller keeps ownership of Value, as only its contents are taken over. Null and the
    // holder's own collection are ignored.
    if (Value && FParameters && Value != FParameters)
        FParameters->Assign(Value);
}

void TParameterHolderV3::SetEnabled(bool Value)
{
    // The collection pointer is null while the destructor deletes it, so this and the other
    // forwarding methods test it and then do nothing or return a neutral value.
    if (FParameters)
        FParameters->SetEnabled(Value);
}

void TParameterHolderV3::SetDuplicates(TDuplicates Value)
{
    if (FParameters)
        FParameters->SetDuplicates(Value);
}

bool TParameterHolderV3::AutoValueConvertByUnitCodeEnabled() const
{
    return FParameters ? FParameters->AutoValueConvertByUnitCodeEnabled() : false;
}

void TParameterHolderV3::SetAutoValueConvertByUnitCodeEnabled(bool Value)
{
    if (FParameters)
        FParameters->SetAutoValueConvertByUnitCodeEnabled(Value);
}

TCustomUnitCodeTableComp *TParameterHolderV3::UnitCodeTableComp() const
{
    return FParameters ? FParameters->UnitCodeTableComp() : nullptr;
}

void TParameterHolderV3::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    if (FParameters)
        FParameters->SetUnitCodeTableComp(Value);
}

THARTValueConverter *TParameterHolderV3::ValueConverterComp() const
{
    return FParameters ? FParameters->ValueConverterComp() : nullptr;
}

void TParameterHolderV3::SetValueConverterComp(THARTValueConverter *Value)
{
    if (FParameters)
        FParameters->SetValueConverterComp(Value);
}

void TParameterHolderV3::RegisterLink(TParameterItemsPHV3EventLink *aEventLink)
{
    if (FParameters)
        FParameters->RegisterLink(aEventLink);
}

void TParameterHolderV3::UnRegisterLink(TParameterItemsPHV3EventLink *aEventLink)
{
    if (FParameters)
        FParameters->UnRegisterLink(aEventLink);
}

// ---------------------------------------------------------------- user level

void TParameterHolderV3::SetActualUserTypeAccessLevel(TUserTypeAccessLevel Value)
{
    if (Value == FActualUserTypeAccessLevel)
        return;
    FActualUserTypeAccessLevel = Value;
    // uALev_Special has no mask of its own here and keeps the one in force. Going from uALev_NUser
    // to uALev_Special leaves the uALev_NUser mask active until SetActualUserSecurityLevel sets
    // another.
    if (Value != uALev_Special)
        FActualUserSecurityLevel = GetUserTypeSecurityMask(Value);
    DoUserSecurityLevelChanged();
}

void TParameterHolderV3::SetActualUserSecurityLevel(uint16_t Value)
{
    // The mask can be set directly only at uALev_Special; at other levels it follows from the
    // level, and the call is silently ignored.
    if (FActualUserTypeAccessLevel != uALev_Special || Value == FActualUserSecurityLevel)
        return;
    FActualUserSecurityLevel = Value;
    DoUserSecurityLevelChanged();
}

void TParameterHolderV3::SetCheckOnUserSecurityLevel(bool Value)
{
    if (Value == FCheckOnUserSecurityLevel)
        return;
    FCheckOnUserSecurityLevel = Value;
    DoUserSecurityLevelChanged();
}

void TParameterHolderV3::DoUserSecurityLevelChanged()
{
    // The collection is updated before the outside handler runs, so a handler that queries the
    // items sees them after the change.
    if (FParameters)
        FParameters->DoUserSecurityLevelChanged();
    FireNotify(FOnUserSecurityLevelChanged);
}

// ---------------------------------------------------------------- firmware version

uint32_t TParameterHolderV3::ActualVersion() const
{
    return FVersionCInfoCompPHSettings ? static_cast<uint32_t>(FVersionCInfoCompPHSettings->ActualVersion()) : 0;
}

void TParameterHolderV3::SetActualVersion(uint32_t Value)
{
    // Notification is left to the settings object, whose change handler leads to
    // DoVersionCInfoChanged. The settings take a signed number, so the value is cast here and cast
    // back in ActualVersion; 307 stays 307.
    if (FVersionCInfoCompPHSettings)
        FVersionCInfoCompPHSettings->SetActualVersion(static_cast<int32_t>(Value));
}

void TParameterHolderV3::SetCheckOnActualVersion(bool Value)
{
    if (Value == FCheckOnVersionCInfo)
        return;
    FCheckOnVersionCInfo = Value;
    // Switching the check alters the answers of the GetVersion methods even though the version
    // stays the same, so it takes the same path as a version change.
    DoVersionCInfoChanged();
}

void TParameterHolderV3::SetActualVersionCPHSettings(TParameterHolderCompPHSettings *Value)
{
    if (Value && FVersionCInfoCompPHSettings && Value != FVersionCInfoCompPHSettings)
        FVersionCInfoCompPHSettings->Assign(Value);
}

void TParameterHolderV3::DoVersionCInfoChanged()
{
    if (FParameters)
        FParameters->DoVersionCInfoChanged();
    FireNotify(FOnVersionCInfoChanged);
}

bool TParameterHolderV3::GetVersionUseable(TBaseParamItem *aParamItem) const
{
    // No item, or a switched-off check, means no restriction. The item's own rules are asked only
    // when the check is on.
    return !aParamItem || !FCheckOnVersionCInfo || aParamItem->IsVersionVisibleMe(ActualVersion());
}

bool TParameterHolderV3::GetVersionEditable(TBaseParamItem *aParamItem) const
{
    return !aParamItem || !FCheckOnVersionCInfo || aParamItem->IsVersionEditableMe(ActualVersion());
}

bool TParameterHolderV3::GetVersionUseAndEditable(TBaseParamItem *aParamItem) const
{
    return !aParamItem || !FCheckOnVersionCInfo || aParamItem->IsVersionEditAndVisibleMe(ActualVersion());
}

bool TParameterHolderV3::RealItemPasses(TRealParamItem *aRParamItem,
                                        bool (TBaseParamItem::*aTest)(uint32_t) const) const
{
    // Runs one test, passed as a member pointer, over the sub-items of a device parameter, and
    // each one present must pass. Empty slots are skipped, so if slots 0 and 1 are filled and slot
    // 1 refuses version 307, the result is false, while a parameter with four empty slots passes.
    if (!aRParamItem || !FCheckOnVersionCInfo)
        return true;
    const uint32_t version = ActualVersion();
    // Segments A to D in order; a not-segmented device parameter has its item first.
    for (int32_t slot = 0; slot < 4; ++slot)
        if (TBaseParamItem *sub = aRParamItem->GetParamSubItem(slot); sub && !(sub->*aTest)(version))
            return false;
    return true;
}

bool TParameterHolderV3::GetVersionUseable(TRealParamItem *aRParamItem) const
{
    return RealItemPasses(aRParamItem, &TBaseParamItem::IsVersionVisibleMe);
}

bool TParameterHolderV3::GetVersionEditable(TRealParamItem *aRParamItem) const
{
    return RealItemPasses(aRParamItem, &TBaseParamItem::IsVersionEditableMe);
}

bool TParameterHolderV3::GetVersionUseAndEditable(TRealParamItem *aRParamItem) const
{
    return RealItemPasses(aRParamItem, &TBaseParamItem::IsVersionEditAndVisibleMe);
}

// ---------------------------------------------------------------- events

void TParameterHolderV3::FireNotify(const TNotifyEvent &aEvent)
{
    if (aEvent) {
        // The handler is copied before the call, so one that replaces or clears this event while
        // running does not destroy the function being executed. The other two Fire methods do the
        // same.
        const TNotifyEvent handler = aEvent;
        handler(this);
    }
}

void TParameterHolderV3::FireProgress(const TParameterHolderProgressEvent &aEvent, int32_t aTotal, int32_t aPosition)
{
    if (aEvent) {
        const TParameterHolderProgressEvent handler = aEvent;
        handler(this, aTotal, aPosition);
    }
}

void TParameterHolderV3::FireComplete(const TParameterHolderLoadSavedCompleteEvent &aEvent, int32_t aCount)
{
    if (aEvent) {
        const TParameterHolderLoadSavedCompleteEvent handler = aEvent;
        handler(this, aCount);
    }
}

TDateTime TParameterHolderV3::CreationDateTime() const
{
    return Now();
}

// ---------------------------------------------------------------- the definition document

int32_t TParameterHolderV3::SaveToStream(QIODevice *aStream)
{
    if (!aStream || !FParameters)
        return 0;
    // The start event is raised only after the null checks, and from here on the complete event
    // follows on both the normal and the exception path.
    FireNotify(FOnSaveStart);
    int32_t count = 0;
    try {
        pugi::xml_document doc;
        InitParametersDataDocument(doc);
        pugi::xml_node root = doc.append_child("Parameter_Settings_Data_Block");
        pugi::xml_node header = root.append_child("Header");
        header.append_child("HModuleVersion").text().set(PHModuleVersionStr().toUtf8().constData());
        // The clock is read once, so the date and time elements describe the same instant even
        // around midnight.
        const TDateTime now = CreationDateTime();
        uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        DecodeDateTime(now, y, mo, d, h, mi, s, ms);
        pugi::xml_node creation = header.append_child("Creation");
        V3Xml::SetText(creation, "Date", QString::asprintf("%04u.%02u.%02u", unsigned(y), unsigned(mo), unsigned(d)));
        // The hour is not padded but minutes and seconds are: five past nine and seven seconds
        // becomes "9:05:07".
        V3Xml::SetText(creation, "Time", QString::asprintf("%u:%02u:%02u", unsigned(h), unsigned(mi), unsigned(s)));

        pugi::xml_node data = root.append_child("Parameters_Data");
        data.append_child("LastChangedTimeMode").text().set(static_cast<int>(FParameters->LastChangedTimeMode()));
        data.append_child("Modified").text().set(FParameters->Modified() ? "true" : "false");
        data.append_child("AutoConvertEnabledByUnitCode")
            .text()
            .set(FParameters->AutoValueConvertByUnitCodeEnabled() ? "true" : "false");

        const int32_t itemTotal = FParameters->Count();
        const int32_t realTotal = FParameters->ParameterItemsCount();
        const int32_t total = itemTotal + realTotal;
        pugi::xml_node items = data.append_child("ParameterItems");
        V3Xml::SetInt(items, "Record_Number", 0);
        for (int32_t i = 0; i < itemTotal; ++i) {
            // Only items that were really written are counted, because ReadDefinition compares
            // Record_Number with the number of items it can read back.
            if (AddParamItemToXMLNode(FParameters->GetItem(i), items))
                ++count;
            FireProgress(FOnSaveProgressParamItems, total, i);
        }
        V3Xml::SetInt(items, "Record_Number", count);

        pugi::xml_node reals = data.append_child("RealParameterItems");
        V3Xml::SetInt(reals, "Record_Number", 0);
        int32_t realCount = 0;
        for (int32_t j = 0; j < realTotal; ++j) {
            if (AddRealParamItemToXMLNode(FParameters->GetRealParameterItem(j), reals))
                ++realCount;
            // Both loops share one progress scale. With 10 items and 4 device parameters the total
            // is 14, the first loop reports 0 to 9 and this one 10 to 13.
            FireProgress(FOnSaveProgressParamItems, total, j + itemTotal);
        }
        V3Xml::SetInt(reals, "Record_Number", realCount);

        // The stream is first touched here, after the document is complete, so an exception while
        // building it leaves the old content in place.
        if (!ReplaceStreamContent(aStream, ParametersDataDocumentBytes(doc)))
            throw EFileError(QStringLiteral("Cannot write the parameter definition: %1").arg(aStream->errorString()));
    } catch (...) {
        // Listeners get the complete event on failure too, with the count reached so far, before
        // the exception goes on to the caller.
        FireComplete(FOnSaveComplete, count);
        throw;
    }
    FireComplete(FOnSaveComplete, count);
    // The result counts parameter items only; device parameters are not included.
    return count;
}

// Returns the number of items applied, or 0 when the document is refused, while aLoaded reports
// how many items were read in either case. With Record_Number 10 and 9 readable items it returns 0
// with aLoaded 9. A well-formed document holding no records also returns 0, although it is
// applied.
int32_t TParameterHolderV3::ReadDefinition(const QByteArray &aBytes, int32_t &aLoaded)
{
    aLoaded = 0;
    pugi::xml_document doc;
    if (!doc.load_buffer(aBytes.constData(), static_cast<size_t>(aBytes.size()), pugi::parse_default,
                         pugi::encoding_auto))
        return 0;
    pugi::xml_node root = doc.child("Parameter_Settings_Data_Block");
    pugi::xml_node header = root.child("Header");
    if (!root || !header)
        return 0;
    TPHVersionType version;
    // A missing or unreadable version does not stop the load; it is recorded as the default
    // version value.
    if (pugi::xml_node v = header.child("HModuleVersion");
        !v || !StrToPHVersion(QString::fromUtf8(v.text().get()), version))
        version = TPHVersionType{};
    // Stored before the data is checked, so it describes the last document whose header was found,
    // even if that document is refused further down.
    FLastLoadedPHModuleVersion = version;

    pugi::xml_node data = root.child("Parameters_Data");
    if (!data)
        return 0;
    // Owned by the holder, so that it answers the version filter like the real one.
    std::unique_ptr<TParameterItemsPHV3> temp(
        new TParameterItemsPHV3(this, TMyCollectionItemClass::Of<TBaseParamItem>()));
    // These three settings are optional: a missing or invalid one leaves the temporary
    // collection's initial value. The range check comes before the enum cast, so an out-of-range
    // number never becomes a mode.
    int64_t number = 0;
    bool flag = false;
    if (pugi::xml_node n = data.child("LastChangedTimeMode"); n && ReadIntText(n, 0, tsmt_ExceptManualValue, number))
        temp->SetLastChangedTimeMode(static_cast<TTimeStampModeType>(number));
    if (pugi::xml_node n = data.child("Modified"); n && ReadBoolText(n, flag))
        temp->SetModified(flag);
    if (pugi::xml_node n = data.child("AutoConvertEnabledByUnitCode"); n && ReadBoolText(n, flag))
        temp->SetAutoValueConvertByUnitCodeEnabled(flag);

    pugi::xml_node items = data.child("ParameterItems");
    pugi::xml_node reals = data.child("RealParameterItems");
    // Both lists must be present, even when one has no records.
    if (!items || !reals)
        return 0;
    int32_t itemRecords = 0;
    int32_t realRecords = 0;
    V3Xml::ReadInt(items, "Record_Number", itemRecords);
    V3Xml::ReadInt(reals, "Record_Number", realRecords);
    const int32_t total = itemRecords + realRecords;
    temp->DelAllParameters();
    FireProgress(FOnLoadProgressParamItems, total, 0);

    // The stamps as the document gives them: copying the items moves them.
    QHash<int32_t, QPair<TDateTime, TDateTime>> stamps;
    for (pugi::xml_node node = items.first_child(); node; node = node.next_sibling()) {
        TBaseParamItem *item = nullptr;
        // A node that gives no item is skipped without an error here; the count comparison after
        // both loops decides whether the document is accepted.
        if (GetParamItemFromXMLNode(temp.get(), node, item)) {
            ++aLoaded;
            // Keyed by ParameterID rather than position, so the stamps can be found again after
            // the copy. Should an ID occur twice, the later node's stamps are kept.
            stamps.insert(item->ParameterID(), qMakePair(item->LastChangedTime(), item->LastValueChangedTime()));
        }
        FireProgress(FOnLoadProgressParamItems, total, aLoaded);
    }
    FireProgress(FOnLoadProgressParamItems, total, aLoaded);
    int32_t realLoaded = 0;
    for (pugi::xml_node node = reals.first_child(); node; node = node.next_sibling()) {
        TRealParamItem *real = nullptr;
        if (GetRealParamItemFromXMLNode(temp.get(), node, real))
            ++realLoaded;
        FireProgress(FOnLoadProgressParamItems, total, aLoaded + realLoaded);
    }

    // Acts as the commit point: up to here only the temporary collection has been filled, and a
    // mismatch in either list drops it and leaves FParameters untouched.
    if (aLoaded != itemRecords || realLoaded != realRecords)
        return 0;
    FParameters->Assign(temp.get());
    FParameters->ReApplyUnitCodeTableComp();
    FParameters->ReApplyValueConverterComp();
    // The stamps are restored last, after the copy and both reapply steps, so a time set by any of
    // these is overwritten with the one from the document.
    for (int32_t i = 0; i < FParameters->Count(); ++i) {
        TBaseParamItem *item = FParameters->GetItem(i);
        const auto it = stamps.constFind(item->ParameterID());
        if (it != stamps.constEnd()) {
            item->SetLastChangedTimeStamp(it->first);
            item->SetLastValueChangedTimeStamp(it->second);
        }
    }
    return aLoaded;
}

int32_t TParameterHolderV3::LoadFromStream(QIODevice *aStream)
{
    if (!aStream || !FParameters)
        return 0;
    FireNotify(FOnLoadStart);
    int32_t loaded = 0;
    int32_t result = 0;
    try {
        // A random-access stream is read from its beginning wherever it stood; a sequential one is
        // read from its current position.
        if (!aStream->isSequential())
            aStream->seek(0);
        result = ReadDefinition(aStream->readAll(), loaded);
    } catch (...) {
        FireComplete(FOnLoadComplete, loaded);
        throw;
    }
    // The event carries the number of items read, which can be above 0 even when the result is 0
    // because the document was refused.
    FireComplete(FOnLoadComplete, loaded);
    return result;
}

int32_t TParameterHolderV3::SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite)
{
    if (aFileNameWithPath.isEmpty())
        return 0;
    // An existing file is left alone unless overwriting was asked for; the caller sees only a
    // result of 0.
    if (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite)
        return 0;
    // QSaveFile writes to a temporary file and replaces the target only in commit. If SaveToStream
    // throws, commit is not reached and the previous file survives.
    QSaveFile file(aFileNameWithPath);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create %1: %2").arg(aFileNameWithPath, file.errorString()));
    const int32_t written = SaveToStream(&file);
    if (!file.commit())
        throw EFileError(QStringLiteral("Cannot write %1: %2").arg(aFileNameWithPath, file.errorString()));
    return written;
}

int32_t TParameterHolderV3::LoadFromFile(const QString &aFileNameWithPath)
{
    // An empty name or a missing file is answered with 0 and raises no event, whereas a file that
    // exists but cannot be opened throws.
    if (aFileNameWithPath.isEmpty() || !QFileInfo::exists(aFileNameWithPath))
        return 0;
    QFile file(aFileNameWithPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open %1: %2").arg(aFileNameWithPath, file.errorString()));
    return LoadFromStream(&file);
}

QString TParameterHolderV3::OldFileFullName(const QString &aFileName, const QString &aFilePath)
{
    if (aFileName.isEmpty())
        return QString();
    // Adds a separator only where one is needed: "data" and "data/" with "a.xml" both give
    // "data/a.xml", and an empty path gives just the name.
    if (aFilePath.isEmpty() || aFilePath.endsWith(QLatin1Char('/')))
        return aFilePath + aFileName;
    return aFilePath + QLatin1Char('/') + aFileName;
}

void TParameterHolderV3::LoadData(QIODevice *Stream)
{
    if (LoadFromStream(Stream) < 0)
        throw Exception(QStringLiteral("Nem sikerült stream-ból betölteni! @LoadData fv."));
}

void TParameterHolderV3::SaveData(QIODevice *Stream)
{
    if (SaveToStream(Stream) < 0)
        throw Exception(QStringLiteral("Nem sikerült stream-be elmenteni! @SaveData fv."));
}

void TParameterHolderV3::Loaded()
{
    if (FParameters) {
        // The dependence settings are rebuilt before the values are refreshed from them, so the
        // order of these two calls matters.
        FParameters->ReBuildAllItemsDepencenceSettings();
        FParameters->ReRefreshAllParamsValuesFromDepencence();
    }
    // Comes last, so that a version change reported from here meets a collection that has already
    // been rebuilt.
    if (FVersionCInfoCompPHSettings)
        FVersionCInfoCompPHSettings->Loaded();
}
