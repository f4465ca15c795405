/*
 * Owns a collection of V3 parameters and the settings that supply the firmware version, and moves
 * the collection to and from XML. Setters forward to the collection; a changed user level or
 * version reaches the collection first and then the holder's own event. Three XML forms are
 * handled: the full definition, the older value file and a bare value exchange. Their readers fill
 * a temporary collection or a pending list and touch the live parameters only after the checks
 * have passed. The collection pointer is null while the holder is being destroyed, so code using
 * it tests it first or relies on a caller that did.
 */
#include "ParameterHolderV3.h"

#include "AtomicFile.h"
#include "BaseParamItem.h"
#include "DateTimeUtils.h"
#include "Exceptions.h"
#include "FileHeaderXml.h"
#include "Format.h"
#include "HARTValueConverter.h"
#include "PHV3BindingSettings.h"
#include "ParameterValuesXml.h"
#include "RealParamItems.h"
#include "UnitCodeTableComp.h"
#include "V3XmlValues.h"
#include "XmlDocumentBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Replaces the stream's whole content with aBytes; false when the stream does not
// take them.
// "true" or "false" as the text of an element.
bool ReadBoolText(const pugi::xml_node &aNode, bool &aValue)
{
    // An element without text gives an empty string here and is refused like any other word. The
    // match is exact and case-sensitive: "true" passes, "True" and "1" do not. On refusal aValue
    // keeps its old content, so a caller must look at the answer before using it.
    const char *text = aNode.text().get();
    if (std::strcmp(text, "true") == 0) {
        aValue = true;
        return true;
    }
    if (std::strcmp(text, "false") == 0) {
        aValue = false;
        return true;
    }
    return false;
}

bool ReadIntText(const pugi::xml_node &aNode, int64_t aLow, int64_t aHigh, int64_t &aValue)
{
    bool ok = false;
    // The whole text has to be one decimal number: "12" reads, "12x" and an empty text do not.
    // Both limits are inclusive, and aValue is written only on success.
    const qlonglong v = QByteArray(aNode.text().get()).toLongLong(&ok, 10);
    if (!ok || v < aLow || v > aHigh)
        return false;
    aValue = v;
    return true;
}

// The text of an element that holds only text; false when it holds elements.
bool ReadElementText(const pugi::xml_node &aNode, QString &aText)
{
    // An empty element passes and gives an empty text; a single nested element is enough to refuse
    // it.
    for (pugi::xml_node child = aNode.first_child(); child; child = child.next_sibling())
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            return false;
    aText = QString::fromUtf8(aNode.child_value());
    return true;
}

} // namespace

TParameterHolderV3::TParameterHolderV3(QObject *AOwner) : TMyComponent(AOwner)
{
    FLastLoadedPHModuleVersion = TPHVersionType{};
    // The collection has to exist before the version settings are made: their constructor takes
    // this object as its holder and at once looks for an item in Parameters().
    FParameters = new TParameterItemsPHV3(this, TMyCollectionItemClass::Of<TBaseParamItem>());
    FCheckOnUserSecurityLevel = false;
    FCheckOnVersionCInfo = false;
    FVersionCInfoCompPHSettings = new TParameterHolderCompPHSettings(this);
    // The handler is attached after construction, so building the settings raises no version
    // event. From then on a Changed of the settings, whether from a new fixed version or from a
    // new value of the bound item, reaches DoVersionCInfoChanged.
    FVersionCInfoCompPHSettings->SetOnChanged([this](QObject *) { DoVersionCInfoChanged(); });
}

TParameterHolderV3::~TParameterHolderV3()
{
    // The settings go first, while the collection and its items still exist, so their link can
    // leave the bound item in the ordinary way. With the pointer cleared, ActualVersion answers 0
    // for whatever asks during the rest of the destruction.
    delete FVersionCInfoCompPHSettings;
    FVersionCInfoCompPHSettings = nullptr;
    TParameterItemsPHV3 *items = FParameters;
    FParameters = nullptr; // bindings of others find no collection while it goes
    delete items;
}

void TParameterHolderV3::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TParameterHolderV3 *>(Source);
    if (!source) {
        TMyComponent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // The user and the two switches go straight into the fields, without running the two change
    // methods.
    FActualUser = source->FActualUser;
    FCheckOnUserSecurityLevel = source->FCheckOnUserSecurityLevel;
    FCheckOnVersionCInfo = source->FCheckOnVersionCInfo;
    // The parameters have to be copied before the version settings. Assigning the settings ends in
    // Changed on this holder's settings, which looks the parameter number up in this holder's own
    // collection and takes the version from the item found there.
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
    // The content is copied and the holder keeps its own collection object, so Value stays with
    // the caller. Null and the holder's own collection are ignored.
    if (Value && FParameters && Value != FParameters)
        FParameters->Assign(Value);
}

void TParameterHolderV3::SetEnabled(bool Value)
{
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
    if (FActualUser.SetUserType(Value))
        DoUserSecurityLevelChanged();
}

void TParameterHolderV3::SetActualUserSecurityLevel(uint16_t Value)
{
    if (FActualUser.SetSecurityLevel(Value))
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
    // The parameters are told before the holder's event fires, so a handler that looks at them
    // finds them already informed of the new level. DoVersionCInfoChanged keeps the same order.
    if (FParameters)
        FParameters->DoUserSecurityLevelChanged();
    FireNotify(FOnUserSecurityLevelChanged);
}

// ---------------------------------------------------------------- firmware version

uint32_t TParameterHolderV3::ActualVersion() const
{
    // The settings hold a signed number, and the casts here and in SetActualVersion undo each
    // other: a fixed version of 4294967295 is stored as -1 and comes back as 4294967295.
    return FVersionCInfoCompPHSettings ? static_cast<uint32_t>(FVersionCInfoCompPHSettings->ActualVersion()) : 0;
}

void TParameterHolderV3::SetActualVersion(uint32_t Value)
{
    // The value only becomes the fixed version. While the settings have a parameter item bound,
    // ActualVersion keeps answering the version taken from that item. The notification comes by
    // way of the settings' OnChanged, so none is raised here.
    if (FVersionCInfoCompPHSettings)
        FVersionCInfoCompPHSettings->SetActualVersion(static_cast<int32_t>(Value));
}

void TParameterHolderV3::SetCheckOnActualVersion(bool Value)
{
    if (Value == FCheckOnVersionCInfo)
        return;
    FCheckOnVersionCInfo = Value;
    // Switching the check changes the answers of the version tests below although the version
    // stays the same, so the same notification runs.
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
    // With no item, or with the check switched off, nothing is held back and the answer is true;
    // the item's own rules are asked only in the remaining case. The next two tests follow the
    // same pattern with a different question.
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
    if (!aRParamItem || !FCheckOnVersionCInfo)
        return true;
    // Every segment present has to pass, all against the version read once here: if slots 0 and 1
    // hold items and only the second fails the test, the whole device parameter fails. Empty slots
    // are skipped, so a device parameter with no items at all passes.
    const uint32_t version = ActualVersion();
    // Segments A to D in order; a not-segmented device parameter has its item first.
    for (int32_t slot = 0; slot < 4; ++slot)
        if (TBaseParamItem *sub = aRParamItem->GetParamSubItem(slot); sub && !(sub->*aTest)(version))
            return false;
    return true;
}

bool TParameterHolderV3::GetVersionUseable(TRealParamItem *aRParamItem) const
{
    // The member pointer picks the question put to each segment, so the three tests share a single
    // walk over the slots.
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
        // The call goes through a copy, because a handler may replace or clear the event while it
        // runs, and that would destroy the function object being executed. FireProgress and
        // FireComplete do the same.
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
    // Without a stream or a collection neither the start nor the complete event fires. Once the
    // start event has returned, the complete event follows on success and on an exception alike,
    // so a handler may pair the two.
    if (!aStream || !FParameters)
        return 0;
    FireNotify(FOnSaveStart);
    int32_t count = 0;
    try {
        pugi::xml_document doc;
        InitParametersDataDocument(doc);
        pugi::xml_node root = doc.append_child("Parameter_Settings_Data_Block");
        pugi::xml_node header = root.append_child("Header");
        header.append_child("HModuleVersion").text().set(PHModuleVersionStr().toUtf8().constData());
        const TDateTime now = CreationDateTime();
        uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        DecodeDateTime(now, y, mo, d, h, mi, s, ms);
        pugi::xml_node creation = header.append_child("Creation");
        V3Xml::SetText(creation, "Date", QString::asprintf("%04u.%02u.%02u", unsigned(y), unsigned(mo), unsigned(d)));
        // The hour is the one part without padding: five minutes and three seconds past nine gives
        // "9:05:03".
        V3Xml::SetText(creation, "Time", QString::asprintf("%u:%02u:%02u", unsigned(h), unsigned(mi), unsigned(s)));

        pugi::xml_node data = root.append_child("Parameters_Data");
        data.append_child("LastChangedTimeMode").text().set(static_cast<int>(FParameters->LastChangedTimeMode()));
        data.append_child("Modified").text().set(FParameters->Modified() ? "true" : "false");
        data.append_child("AutoConvertEnabledByUnitCode")
            .text()
            .set(FParameters->AutoValueConvertByUnitCodeEnabled() ? "true" : "false");

        const int32_t itemTotal = FParameters->Count();
        const int32_t realTotal = FParameters->ParameterItemsCount();
        // Progress runs over both lists as one: with 10 items and 4 device parameters the total is
        // 14, the first loop reports 0 to 9 and the second 10 to 13.
        const int32_t total = itemTotal + realTotal;
        pugi::xml_node items = data.append_child("ParameterItems");
        V3Xml::SetInt(items, "Record_Number", 0);
        for (int32_t i = 0; i < itemTotal; ++i) {
            if (AddParamItemToXMLNode(FParameters->GetItem(i), items))
                ++count;
            FireProgress(FOnSaveProgressParamItems, total, i);
        }
        // The final number counts the nodes actually written, not the items present.
        // ReadDefinition compares it with the number of nodes it could read and refuses the
        // document on a difference, so itemTotal would not do here once an item had not been
        // written.
        V3Xml::SetInt(items, "Record_Number", count);

        pugi::xml_node reals = data.append_child("RealParameterItems");
        V3Xml::SetInt(reals, "Record_Number", 0);
        int32_t realCount = 0;
        for (int32_t j = 0; j < realTotal; ++j) {
            if (AddRealParamItemToXMLNode(FParameters->GetRealParameterItem(j), reals))
                ++realCount;
            FireProgress(FOnSaveProgressParamItems, total, j + itemTotal);
        }
        V3Xml::SetInt(reals, "Record_Number", realCount);

        // The document is finished in memory before the stream is touched, so an exception while
        // building it leaves the old content of the stream as it was.
        if (!ReplaceStreamContent(aStream, ParametersDataDocumentBytes(doc)))
            throw EFileError(QStringLiteral("Cannot write the parameter definition: %1").arg(aStream->errorString()));
    } catch (...) {
        FireComplete(FOnSaveComplete, count);
        throw;
    }
    FireComplete(FOnSaveComplete, count);
    // Only the parameter items are counted, in the answer and in the complete event; the number of
    // device parameters written appears in their own Record_Number alone.
    return count;
}

// Reads the definition into a temporary collection and copies it over the live one at the end, so
// an early return of 0 leaves the live parameters as they were. aLoaded is filled along the way
// for the complete event and may be above 0 although the answer is 0.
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
    if (pugi::xml_node v = header.child("HModuleVersion");
        !v || !StrToPHVersion(QString::fromUtf8(v.text().get()), version))
        version = TPHVersionType{};
    // Stored before the rest is checked, so the last loaded version also changes when the document
    // is refused further down. A missing or unreadable version gives the default one.
    FLastLoadedPHModuleVersion = version;

    pugi::xml_node data = root.child("Parameters_Data");
    if (!data)
        return 0;
    // Owned by the holder, so that it answers the version filter like the real one.
    std::unique_ptr<TParameterItemsPHV3> temp(
        new TParameterItemsPHV3(this, TMyCollectionItemClass::Of<TBaseParamItem>()));
    int64_t number = 0;
    bool flag = false;
    // These three settings are optional: a missing or unreadable element leaves the temporary
    // collection's own value in place. The limits keep the cast to modes from 0 to
    // tsmt_ExceptManualValue.
    if (pugi::xml_node n = data.child("LastChangedTimeMode"); n && ReadIntText(n, 0, tsmt_ExceptManualValue, number))
        temp->SetLastChangedTimeMode(static_cast<TTimeStampModeType>(number));
    if (pugi::xml_node n = data.child("Modified"); n && ReadBoolText(n, flag))
        temp->SetModified(flag);
    if (pugi::xml_node n = data.child("AutoConvertEnabledByUnitCode"); n && ReadBoolText(n, flag))
        temp->SetAutoValueConvertByUnitCodeEnabled(flag);

    pugi::xml_node items = data.child("ParameterItems");
    pugi::xml_node reals = data.child("RealParameterItems");
    // Both lists have to be present, even when they are empty.
    if (!items || !reals)
        return 0;
    int32_t itemRecords = 0;
    int32_t realRecords = 0;
    V3Xml::ReadInt(items, "Record_Number", itemRecords);
    V3Xml::ReadInt(reals, "Record_Number", realRecords);
    // The record numbers are the document's word: their sum only sizes the progress.
    const auto total = int32_t(std::clamp<int64_t>(int64_t(itemRecords) + realRecords, 0, INT32_MAX));
    temp->DelAllParameters();
    FireProgress(FOnLoadProgressParamItems, total, 0);

    // The stamps as the document gives them: copying the items moves them.
    QHash<int32_t, QPair<TDateTime, TDateTime>> stamps;
    for (pugi::xml_node node = items.first_child(); node; node = node.next_sibling()) {
        TBaseParamItem *item = nullptr;
        if (GetParamItemFromXMLNode(temp.get(), node, item)) {
            ++aLoaded;
            // Keyed by ParameterID; should two items carry the same one, the later entry replaces
            // the earlier.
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

    // An unreadable node does not stop the loops, it is merely not counted, and this comparison
    // decides. With Record_Number 12 and 11 readable nodes the answer is 0 and the live collection
    // is untouched, while aLoaded keeps 11. The device parameters are held to their own number in
    // the same way.
    if (aLoaded != itemRecords || realLoaded != realRecords)
        return 0;
    FParameters->Assign(temp.get());
    FParameters->ReApplyUnitCodeTableComp();
    FParameters->ReApplyValueConverterComp();
    // The stamps are put back last, after the copy and both re-apply calls, so whatever those do
    // to the times is overwritten by what the document said. Items are matched by ParameterID, not
    // by position.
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
        // A random-access stream is read from its beginning wherever it stands; a sequential one
        // cannot seek and is read from its present position.
        if (!aStream->isSequential())
            aStream->seek(0);
        result = ReadDefinition(aStream->readAll(), loaded);
    } catch (...) {
        FireComplete(FOnLoadComplete, loaded);
        throw;
    }
    // The event gets the number of items read and the caller gets the verdict, so a refused
    // document can report 11 here and still return 0.
    FireComplete(FOnLoadComplete, loaded);
    return result;
}

int32_t TParameterHolderV3::SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite)
{
    if (aFileNameWithPath.isEmpty())
        return 0;
    if (QFileInfo::exists(aFileNameWithPath) && !aIfFileExitOwerWrite)
        return 0;
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit. When
    // SaveToStream throws, commit is never reached and an existing file keeps its content.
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
    // A missing file is an ordinary 0, whereas one that exists but cannot be opened throws.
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
    // Exactly one slash ends up between the two parts: "values" and "values/" with "a.xml" both
    // give "values/a.xml". An empty path gives the name alone, and an empty name was answered with
    // an empty string above.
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
        // The order matters: the dependences are rebuilt before values are refreshed from them,
        // and the version settings resolve their item last, when the value they take the version
        // from is in place.
        FParameters->ReBuildAllItemsDepencenceSettings();
        FParameters->ReRefreshAllParamsValuesFromDepencence();
    }
    if (FVersionCInfoCompPHSettings)
        FVersionCInfoCompPHSettings->Loaded();
}

// ---------------------------------------------------------------- the older value file

int32_t TParameterHolderV3::SaveToStreamOld(QIODevice *aStream, int32_t aTypeID, const QString &aTypeName)
{
    if (!aStream || !FParameters)
        return 0;
    FireNotify(FOnSaveStart);
    int32_t count = 0;
    try {
        pugi::xml_document doc;
        InitParametersDataDocument(doc);
        pugi::xml_node root = doc.append_child("Parameter_Settings_File");
        TOlderFileHeaderSettings head;
        head.Title = QStringLiteral("parameter list");
        head.ModuleVersion = PHModuleVersionStr();
        head.TimeFormat = QStringLiteral("h:mm:ss");
        head.CreationOn = true;
        head.Creation = CreationDateTime();
        head.TypeID = aTypeID;
        head.TypeName = aTypeName;
        head.DeviceDate = FParameters->LastChanged();
        // The header is written before the entries, so it carries the number of device parameters
        // in the collection, not the number written. ReadOldValues requires it to be an integer
        // when present but uses it just as the total of its progress events.
        head.RecordNumber = FParameters->ParameterItemsCount();
        head.CrcOn = true;
        WriteOlderFileHeader(root, head);
        const int32_t total = head.RecordNumber;

        pugi::xml_node data = root.append_child("Parameters_Data");
        for (int32_t j = 0; j < total; ++j) {
            if (AddRealParamItemToOldXMLNode(FParameters->GetRealParameterItem(j), data))
                ++count;
            FireProgress(FOnSaveProgressParamItems, total, j);
        }
        if (!ReplaceStreamContent(aStream, ParametersDataDocumentBytes(doc)))
            throw EFileError(QStringLiteral("Cannot write the parameter values: %1").arg(aStream->errorString()));
    } catch (...) {
        FireComplete(FOnSaveComplete, count);
        throw;
    }
    FireComplete(FOnSaveComplete, count);
    return count;
}

int32_t TParameterHolderV3::ReadOldValues(const QByteArray &aBytes, int32_t aTypeID, const QString &aTypeName,
                                          int32_t &aApplied)
{
    aApplied = 0;
    // Every refusal goes through here, which keeps message and code together. The suffix holds
    // because refuse is called only before the loop that applies the values; a new check has to
    // stay in front of that loop too.
    const auto refuse = [this](int32_t aCode, const QString &aWhy) {
        FLastOldLoadMessage = aWhy + QStringLiteral("; no value was changed");
        return aCode;
    };
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(aBytes.constData(), static_cast<size_t>(aBytes.size()), pugi::parse_default,
                        pugi::encoding_auto);
    if (!parsed)
        return refuse(0, QStringLiteral("The value file is not well-formed XML (%1 at offset %2)")
                             .arg(QString::fromUtf8(parsed.description()))
                             .arg(qint64(parsed.offset)));
    const pugi::xml_node root = doc.child("Parameter_Settings_File");
    if (!root)
        return refuse(0, QStringLiteral("The value file has no \"Parameter_Settings_File\" element"));
    const pugi::xml_node header = root.child("Header");
    if (!header)
        return refuse(0, QStringLiteral("The value file has no \"Header\" element"));

    TPHVersionType version;
    // A module version that holds elements refuses the file, but one that is missing or does not
    // parse just gives the default version.
    if (const pugi::xml_node moduleVersion = header.child("ModuleVersion")) {
        QString text;
        if (!ReadElementText(moduleVersion, text))
            return refuse(-1, QStringLiteral("The value file's ModuleVersion is not a text"));
        if (!StrToPHVersion(text, version))
            version = TPHVersionType{};
    }
    FLastLoadedPHModuleVersion = version;

    // The file's own decimal separator reads its numbers, whatever the user's is.
    TFormatSettings settings = OldValueFileFormatSettings();
    int32_t recordNumber = 0;
    // The checks of separator, device type and record number belong to a header with a Creation
    // element. Without one the format settings stay as OldValueFileFormatSettings gave them and
    // recordNumber stays 0.
    if (header.child("Creation")) {
        for (const char *name : {"Date", "Time"}) {
            QString text;
            if (const pugi::xml_node n = header.child(name); n && !ReadElementText(n, text))
                return refuse(0, QStringLiteral("The value file's %1 is not a text").arg(QLatin1String(name)));
        }
        const QString decimal = QString::fromUtf8(header.child("LocalSettings").attribute("DecimalSeparator").value());
        if (decimal.isEmpty())
            return refuse(0, QStringLiteral("The value file names no decimal separator"));
        // Only the first character of the attribute is used. The entry reader below gets these
        // settings, so they have to be complete before the first entry is read.
        settings.DecimalSeparator = decimal.at(0);
        const pugi::xml_node typeInfo = header.child("DeviceDatas").child("TypeInfo");
        if (!typeInfo)
            return refuse(0, QStringLiteral("The value file names no device type"));
        const QString typeID = QString::fromUtf8(typeInfo.attribute("TypeID").value());
        // The ids are compared as texts: for aTypeID 7 the file has to say "7", and "07" is
        // refused. Separate codes let the caller tell a wrong id (-2) from a wrong name (-3), and
        // the name is compared without regard to case.
        if (typeID.compare(QString::number(aTypeID), Qt::CaseInsensitive) != 0)
            return refuse(-2, QStringLiteral("The value file is for device type %1, not %2").arg(typeID).arg(aTypeID));
        const QString typeName = QString::fromUtf8(typeInfo.attribute("TypeName").value());
        if (typeName.compare(aTypeName, Qt::CaseInsensitive) != 0)
            return refuse(-3, QStringLiteral("The value file is for device type \"%1\", not \"%2\"")
                                  .arg(typeName, aTypeName));
        if (const pugi::xml_node records = header.child("Record_Number")) {
            QString text;
            if (!ReadElementText(records, text) || !TryStrToInt(text, recordNumber))
                return refuse(-4, QStringLiteral("The value file's Record_Number is not an integer"));
        }
    }

    const pugi::xml_node data = root.child("Parameters_Data");
    if (!data)
        return refuse(0, QStringLiteral("The value file has no \"Parameters_Data\" element"));

    // Every node is read and checked before any value is applied.
    struct TPending
    {
        TOldParamValue Value;
        bool Counted = false;
    };
    std::vector<TPending> pending;
    for (pugi::xml_node node = data.first_child(); node; node = node.next_sibling()) {
        TPending p;
        QString error;
        // The first unreadable entry refuses the whole file. pending.size() is the number read so
        // far, so with two good entries in front of it the message names entry 3.
        if (!ReadRealParamValueFromOldXMLNode(FParameters, node, settings, p.Value, error))
            return refuse(-1, QStringLiteral("Entry %1 of the value file does not read: %2")
                                  .arg(qint64(pending.size()) + 1)
                                  .arg(error));
        // An entry under another name is applied as well, but stays out of the count that is
        // returned and shown as progress.
        p.Counted = std::strcmp(node.name(), "Item") == 0;
        pending.push_back(std::move(p));
    }

    FLastOldLoadMessage.clear();
    FireProgress(FOnLoadProgressParamItems, recordNumber, 0);
    // From here on live values change. If applying one throws, the earlier ones stay applied and
    // aApplied tells how many counted entries that were.
    for (const TPending &p : pending) {
        ApplyOldParamValue(p.Value);
        if (p.Counted)
            ++aApplied;
        FireProgress(FOnLoadProgressParamItems, recordNumber, aApplied);
    }
    return aApplied;
}

int32_t TParameterHolderV3::LoadFromStreamOld(QIODevice *aStream, int32_t aTypeID, const QString &aTypeName)
{
    FLastOldLoadMessage.clear();
    if (!aStream || !FParameters) {
        FLastOldLoadMessage = QStringLiteral("No value file to read");
        return 0;
    }
    FireNotify(FOnLoadStart);
    int32_t applied = 0;
    int32_t result = 0;
    try {
        if (!aStream->isSequential())
            aStream->seek(0);
        result = ReadOldValues(aStream->readAll(), aTypeID, aTypeName, applied);
    } catch (const std::exception &e) {
        // Unlike LoadFromStream, this method does not pass a standard exception from reading on:
        // the caller gets -1 and finds the reason in FLastOldLoadMessage. The complete event still
        // fires below, with the number applied so far.
        FLastOldLoadMessage = QStringLiteral("Loading the value file failed: %1").arg(QString::fromUtf8(e.what()));
        result = -1;
    }
    FireComplete(FOnLoadComplete, applied);
    return result;
}

int32_t TParameterHolderV3::SaveToFileOld(const QString &aFileName, const QString &aFilePath, int32_t aTypeID,
                                          const QString &aTypeName, bool aIfFileExitOwerWrite)
{
    const QString name = OldFileFullName(aFileName, aFilePath);
    if (name.isEmpty())
        return 0;
    if (QFileInfo::exists(name) && !aIfFileExitOwerWrite)
        return 0;
    // mkpath also succeeds for a folder that is already there, so only a real failure throws. It
    // runs before the save, so no save event fires for a file that has no place to go.
    if (!aFilePath.isEmpty() && !QDir().mkpath(aFilePath))
        throw EFileError(QStringLiteral("Cannot create the folder %1").arg(aFilePath));
    // The values are rendered into memory first, so a save that throws never reaches the file and
    // an existing one keeps its content.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const int32_t written = SaveToStreamOld(&buffer, aTypeID, aTypeName);
    QString error;
    if (!WriteFileAtomic(name, buffer.data(), &error))
        throw EFileError(QStringLiteral("Cannot write %1: %2").arg(name, error));
    return written;
}

int32_t TParameterHolderV3::LoadFromFileOld(const QString &aFileName, const QString &aFilePath, int32_t aTypeID,
                                            const QString &aTypeName)
{
    FLastOldLoadMessage.clear();
    const QString name = OldFileFullName(aFileName, aFilePath);
    // No message is left for an empty name or a missing file. A 0 with an empty message therefore
    // means either this or a file that held no counted entry.
    if (name.isEmpty() || !QFileInfo::exists(name))
        return 0;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        FLastOldLoadMessage = QStringLiteral("Cannot open %1: %2").arg(name, file.errorString());
        return -24;
    }
    try {
        return LoadFromStreamOld(&file, aTypeID, aTypeName);
    } catch (...) {
        // LoadFromStreamOld handles standard exceptions from its reading itself, so what arrives
        // here is of another kind or came from a start or complete handler, which run outside its
        // try block. The code is the same as for a file that cannot be opened; the message tells
        // the two apart.
        FLastOldLoadMessage = QStringLiteral("Loading %1 failed").arg(name);
        return -24;
    }
}

// ---------------------------------------------------------------- value exchange

bool TParameterHolderV3::GetParameterValuesInXmlNode(pugi::xml_node aXmlRootItem, const QString &aRNodeName)
{
    if (!aXmlRootItem || aRNodeName.isEmpty() || !FParameters)
        return false;
    // The node is appended without looking for an older one of the same name, and
    // LoadParameterValuesFromXmlNode reads the first such child. The caller should therefore pass
    // an element that does not have one yet.
    pugi::xml_node values = aXmlRootItem.append_child(aRNodeName.toUtf8().constData());
    if (!values)
        return false;
    V3Xml::SetInt(values, "Record_Number", 0);
    int32_t count = 0;
    for (int32_t j = 0; j < FParameters->ParameterItemsCount(); ++j)
        if (AddRealParamValueToXMLNode(FParameters->GetRealParameterItem(j), values))
            ++count;
    // Only the values written are counted, because strict reading demands exactly as many readable
    // entries as this number says. The answer is true even when the number is 0.
    V3Xml::SetInt(values, "Record_Number", count);
    return true;
}

bool TParameterHolderV3::LoadParameterValuesFromXmlNode(pugi::xml_node aXmlRootItem, const QString &aRNodeName,
                                                        bool aSkipErrorAndStepNext)
{
    if (!aXmlRootItem || aRNodeName.isEmpty() || !FParameters)
        return false;
    const pugi::xml_node values = aXmlRootItem.child(aRNodeName.toUtf8().constData());
    if (!values)
        return false;
    int32_t records = 0;
    // The number has to be there in both modes, although the comparison below uses it only in the
    // strict one.
    if (!V3Xml::ReadInt(values, "Record_Number", records))
        return false;

    // The values go into a copy first, taken as written (no unit conversion).
    std::unique_ptr<TParameterItemsPHV3> temp(
        new TParameterItemsPHV3(this, TMyCollectionItemClass::Of<TBaseParamItem>()));
    // The copy starts with the present parameters, so the entries are read against the same set of
    // items and a rejected node never reaches the live ones.
    temp->Assign(FParameters);
    temp->SetAutoValueConvertByUnitCodeEnabled(false);

    int32_t read = 0;
    QSet<int32_t> numbers;
    for (pugi::xml_node node = values.first_child(); node; node = node.next_sibling()) {
        TRealParamItem *item = nullptr;
        if (GetRealParamValueFromXMLNode(temp.get(), node, item)) {
            // A number that occurs twice counts twice here but stands once in the set, so its
            // parameter is copied over a single time.
            ++read;
            numbers.insert(item->ParameterNumberID());
        } else if (!aSkipErrorAndStepNext) {
            break;
        }
    }
    // Strict reading stops at the first bad entry and needs the full number; skipping needs just
    // one good entry. With Record_Number 5 and the third entry unreadable, strict reading has read
    // 2 and answers false, while skipping has read 4 and goes on.
    if (aSkipErrorAndStepNext ? read < 1 : read != records)
        return false;

    for (int32_t j = 0; j < FParameters->ParameterItemsCount(); ++j) {
        TRealParamItem *to = FParameters->GetRealParameterItem(j);
        // Parameters whose number did not occur in the node are passed over, so they keep their
        // present unit and value.
        if (!to || !numbers.contains(to->ParameterNumberID()))
            continue;
        const TRealParamItem *from = temp->RealParameterItems()->GetItemByParamNumberID(to->ParameterNumberID());
        if (!from)
            continue;
        // Unit, unit code and value belong together, so the three changes are bracketed as one
        // update. EndUpdate has to run on an exception too, otherwise the item would stay in its
        // update state.
        to->BeginUpdate();
        try {
            to->SetValueUnit(from->ValueUnit());
            to->SetValueUnitCode(from->ValueUnitCode());
            // Text parameters are copied as text, the others through their numeric value.
            if (to->ParameterType() == ptype_String)
                to->SetValueInStr(from->ValueInStr());
            else
                to->SetValue(from->Value());
        } catch (...) {
            to->EndUpdate();
            throw;
        }
        to->EndUpdate();
    }
    FParameters->ReApplyUnitCodeTableComp();
    FParameters->ReApplyValueConverterComp();
    return true;
}

QString TParameterHolderV3::GetParameterValuesInXmlStr(const QString &aRootName, const QString &aNodeName)
{
    const QString rootName = aRootName.isEmpty() ? DefaultValuesRootName() : aRootName;
    const QString nodeName = aNodeName.isEmpty() ? DefaultValuesNodeName() : aNodeName;
    pugi::xml_document doc;
    // aNodeName names the outer element and aRootName the one inside it that holds the values.
    // LoadParameterValuesFromXmlStr takes the names the same way, so both calls need the same
    // pair; an empty name falls back to its default on either side.
    pugi::xml_node top = doc.append_child(nodeName.toUtf8().constData());
    if (!GetParameterValuesInXmlNode(top, rootName))
        return QString();
    // The text has neither indentation nor an XML declaration. An empty string, returned above,
    // means that the values could not be put into the document.
    return QString::fromUtf8(XmlDocumentBytes(doc, "", pugi::format_raw | pugi::format_no_declaration));
}

bool TParameterHolderV3::LoadParameterValuesFromXmlStr(const QString &aXmlStr, bool aSkipErrorAndStepNext,
                                                       const QString &aRootName, const QString &aNodeName)
{
    if (aXmlStr.isEmpty())
        return false;
    const QString rootName = aRootName.isEmpty() ? DefaultValuesRootName() : aRootName;
    const QString nodeName = aNodeName.isEmpty() ? DefaultValuesNodeName() : aNodeName;
    const QByteArray bytes = aXmlStr.toUtf8();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    // Text that is not well-formed throws, while well-formed text without the expected elements
    // just answers false, so a caller has to handle both.
    if (!parsed)
        throw EConvertError(QStringLiteral("Parameter values text is not well-formed XML: %1 at offset %2")
                                .arg(QString::fromUtf8(parsed.description()))
                                .arg(qint64(parsed.offset)));
    const pugi::xml_node top = doc.child(nodeName.toUtf8().constData());
    if (!top)
        return false;
    return LoadParameterValuesFromXmlNode(top, rootName, aSkipErrorAndStepNext);
}
