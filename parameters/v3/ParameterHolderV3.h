#pragma once

#include "ItemSecurityCode.h"
#include "MyComponent.h"
#include "ParameterItemsPHV3.h"
#include "ParametersDataXml.h"

#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;
class TBaseParamItem;
class TRealParamItem;
class TCustomUnitCodeTableComp;
class THARTValueConverter;
class TParameterHolderCompPHSettings;

using TParameterHolderProgressEvent = std::function<void(QObject *Sender, int32_t TotalSize, int32_t ProgressPoz)>;
using TParameterHolderLoadSavedCompleteEvent = std::function<void(QObject *Sender, int32_t NumberOfItems)>;

// The V3 parameter model of one programming window: it owns the item collection
// (filled from the window's stored definition, see ParametersDataXml.h) and adds
// the current user type with its security mask, the firmware version against which
// the items' version limits are tested (taken from a bound parameter or set
// directly), load and save of the definition, and the collection's observers.
//
// The holder never hides or locks anything itself: bound controls ask the items
// with ActualUserSecurityLevel and the version answers below, and hear of changes
// through TParameterItemsPHV3EventLink objects registered here.
//
// Life: construct, load the definition (LoadFromStream / LoadFromFile / the
// compiled-in definitions), then Loaded() ties every dependence to its item.
// Main thread only.
class TParameterHolderV3 : public TMyComponent, public TParameterItemsPHV3OwnerIntf
{
    Q_OBJECT
public:
    explicit TParameterHolderV3(QObject *AOwner = nullptr);
    // The version binding goes first (it leaves its item while the item exists),
    // then the collection (which tells its links and frees the items).
    ~TParameterHolderV3() override;

    // From another holder: user type, security mask and both checks (no
    // notification), the collection and the version binding. Any other source:
    // the persistent assignment.
    void Assign(TPersistent *Source) override;

    // The format version SaveToStream writes: 4.7.0.0.
    virtual TPHVersionType GetPHModuleVersion() const;
    TPHVersionType GetLastLoadedPHModuleVersion() const { return FLastLoadedPHModuleVersion; }
    QString PHModuleVersionStr() const { return PHVersionToStr(GetPHModuleVersion()); }
    QString LastLoadedPHModuleVersionStr() const { return PHVersionToStr(FLastLoadedPHModuleVersion); }

    // ---- the collection and its settings
    TParameterItemsPHV3 *Parameters() const { return FParameters; }
    // Copies the given collection into the own one (unless it is the own one).
    void SetParameters(TParameterItemsPHV3 *Value);
    bool Enabled() const { return FParameters ? FParameters->Enabled() : false; }
    void SetEnabled(bool Value);
    TDuplicates Duplicates() const { return FParameters ? FParameters->Duplicates() : dupIgnore; }
    void SetDuplicates(TDuplicates Value);
    bool AutoValueConvertByUnitCodeEnabled() const;
    void SetAutoValueConvertByUnitCodeEnabled(bool Value);
    // Not owned; when the component is freed the collection and every item lose it.
    TCustomUnitCodeTableComp *UnitCodeTableComp() const;
    void SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value);
    THARTValueConverter *ValueConverterComp() const;
    void SetValueConverterComp(THARTValueConverter *Value);

    void RegisterLink(TParameterItemsPHV3EventLink *aEventLink);
    void UnRegisterLink(TParameterItemsPHV3EventLink *aEventLink);

    // ---- user level
    TUserTypeAccessLevel ActualUserTypeAccessLevel() const { return FActualUser.UserType; }
    // A different type is stored; every type but uALev_Special also brings its own
    // mask; then the user-level notification.
    void SetActualUserTypeAccessLevel(TUserTypeAccessLevel Value);
    uint16_t ActualUserSecurityLevel() const { return FActualUser.SecurityLevel; }
    // Takes effect only under uALev_Special with a different value; ignored otherwise.
    void SetActualUserSecurityLevel(uint16_t Value);
    bool CheckOnUserSecurityLevel() const { return FCheckOnUserSecurityLevel; }
    void SetCheckOnUserSecurityLevel(bool Value);
    const TNotifyEvent &OnUserSecurityLevelChanged() const { return FOnUserSecurityLevelChanged; }
    void SetOnUserSecurityLevelChanged(TNotifyEvent Value) { FOnUserSecurityLevelChanged = std::move(Value); }
    // The collection's links hear OnUserSecurityLevelChanged, then the own event.
    void DoUserSecurityLevelChanged();

    // ---- firmware version
    // The version binding's answer: its parameter's value, or the fixed value.
    uint32_t ActualVersion() const override;
    // The binding's fixed value.
    void SetActualVersion(uint32_t Value);
    bool CheckOnActualVersion() const override { return FCheckOnVersionCInfo; }
    void SetCheckOnActualVersion(bool Value);
    const TNotifyEvent &OnActualVersionChanged() const { return FOnVersionCInfoChanged; }
    void SetOnActualVersionChanged(TNotifyEvent Value) { FOnVersionCInfoChanged = std::move(Value); }
    TParameterHolderCompPHSettings *ActualVersionCPHSettings() const { return FVersionCInfoCompPHSettings; }
    // Copies the given settings into the own binding; null is ignored.
    void SetActualVersionCPHSettings(TParameterHolderCompPHSettings *Value);
    // The collection's links hear OnVersionCInfoChanged, then the own event.
    void DoVersionCInfoChanged();

    // True for a null item or while the version check is off; else the item's answer
    // at ActualVersion.
    bool GetVersionUseable(TBaseParamItem *aParamItem) const;
    bool GetVersionEditable(TBaseParamItem *aParamItem) const;
    bool GetVersionUseAndEditable(TBaseParamItem *aParamItem) const;
    // The same for a device parameter: false as soon as one of its sub-items fails.
    bool GetVersionUseable(TRealParamItem *aRParamItem) const;
    bool GetVersionEditable(TRealParamItem *aRParamItem) const;
    bool GetVersionUseAndEditable(TRealParamItem *aRParamItem) const;

    // ---- the definition document
    // Replaces the stream's content with the definition; answers the number of
    // parameter items written (0 without a stream). A stream that takes no data
    // raises EFileError (after OnSaveComplete).
    int32_t SaveToStream(QIODevice *aStream);
    // Reads a definition from the stream's start. Answers the number of parameter
    // items loaded; 0 without a stream or when the document is refused, which
    // leaves the collection as it was.
    int32_t LoadFromStream(QIODevice *aStream);
    // 0 for an empty name, or an existing file that must not be overwritten;
    // otherwise replaces the file as a whole and answers SaveToStream's count.
    // A file that cannot be written raises EFileError (the old one stays).
    int32_t SaveToFile(const QString &aFileNameWithPath, bool aIfFileExitOwerWrite);
    // 0 for an empty name or a missing file; otherwise LoadFromStream's answer. A
    // file that cannot be opened raises EFileError.
    int32_t LoadFromFile(const QString &aFileNameWithPath);
    // The full name of a file of the older value layout: the folder and the file
    // name joined with one separator.
    static QString OldFileFullName(const QString &aFileName, const QString &aFilePath);

    // ---- the older value file: values only, bound to a device type
    // Replaces the stream's content with one Item per device parameter (numbers with
    // ',' whatever the user's settings, text parameters as their text). Answers the
    // number of Items written (0 without a stream); a stream that takes no data
    // raises EFileError after OnSaveComplete.
    int32_t SaveToStreamOld(QIODevice *aStream, int32_t aTypeID, const QString &aTypeName);
    // Reads the values from the stream's start into the device parameters of the
    // already loaded definition. Every Item is read and checked first; values are
    // applied only when the whole file is good, so a refused file changes no value.
    // Answers the number of Items applied, or 0 (no stream, not XML, a missing part,
    // no decimal separator), -1 (unreadable ModuleVersion, a node that does not read),
    // -2 (another device type number), -3 (another device type name), -4
    // (Record_Number not an integer). LastOldLoadMessage says why.
    int32_t LoadFromStreamOld(QIODevice *aStream, int32_t aTypeID, const QString &aTypeName);
    // 0 for an empty name, or an existing file that must not be overwritten;
    // otherwise makes the folder (with its parents) and replaces the file as a
    // whole; SaveToStreamOld's count. Failures raise EFileError (the old file stays).
    int32_t SaveToFileOld(const QString &aFileName, const QString &aFilePath, int32_t aTypeID,
                          const QString &aTypeName, bool aIfFileExitOwerWrite);
    // 0 for an empty name or a missing file; -24 when the file cannot be opened or
    // the load raises; otherwise LoadFromStreamOld's answer.
    int32_t LoadFromFileOld(const QString &aFileName, const QString &aFilePath, int32_t aTypeID,
                            const QString &aTypeName);
    // Why the last LoadFromStreamOld (or LoadFromFileOld) applied nothing; empty
    // after a load that applied its values.
    QString LastOldLoadMessage() const { return FLastOldLoadMessage; }

    // ---- value exchange: values and unit codes of the device parameters
    // Appends the element aRNodeName (Record_Number, one Item per device parameter)
    // under aXmlRootItem; false for a null node or an empty name.
    bool GetParameterValuesInXmlNode(pugi::xml_node aXmlRootItem, const QString &aRNodeName);
    // Reads the child aRNodeName of aXmlRootItem into a copy of the collection first.
    // Strict (aSkipErrorAndStepNext false): the first bad Item stops the walk and the
    // values are taken only when as many Items were read as Record_Number says.
    // Skip mode: bad Items are passed over and the values are taken when at least one
    // was read. Taken values go to the device parameters read, as written (no unit
    // conversion): unit, unit code, then value; answers whether they were taken.
    bool LoadParameterValuesFromXmlNode(pugi::xml_node aXmlRootItem, const QString &aRNodeName,
                                        bool aSkipErrorAndStepNext);
    // The values as a text: root aNodeName holding the element aRootName, without
    // declaration or indentation; empty names take the defaults. Empty when nothing
    // was written.
    QString GetParameterValuesInXmlStr(const QString &aRootName = DefaultValuesRootName(),
                                       const QString &aNodeName = DefaultValuesNodeName());
    // False for an empty text or when the top element aNodeName is missing; a text
    // that is not XML raises EConvertError with the parser's message.
    bool LoadParameterValuesFromXmlStr(const QString &aXmlStr, bool aSkipErrorAndStepNext,
                                       const QString &aRootName = DefaultValuesRootName(),
                                       const QString &aNodeName = DefaultValuesNodeName());
    static QString DefaultValuesRootName() { return QStringLiteral("ParamHSettingsInXMLStr"); }
    static QString DefaultValuesNodeName() { return QStringLiteral("PHSMainRoot"); }

    // LoadFromStream that raises for a negative answer (the definition reader of a
    // window's stored property).
    void LoadData(QIODevice *Stream);
    void SaveData(QIODevice *Stream);
    // After the definition and every other part of the window are in place: ties the
    // dependence settings to their items, refreshes the dependent values and lets
    // the version binding find its parameter.
    virtual void Loaded();

    // ---- events
    const TNotifyEvent &OnLoadStart() const { return FOnLoadStart; }
    void SetOnLoadStart(TNotifyEvent Value) { FOnLoadStart = std::move(Value); }
    const TNotifyEvent &OnSaveStart() const { return FOnSaveStart; }
    void SetOnSaveStart(TNotifyEvent Value) { FOnSaveStart = std::move(Value); }
    const TParameterHolderProgressEvent &OnLoadProgress() const { return FOnLoadProgressParamItems; }
    void SetOnLoadProgress(TParameterHolderProgressEvent Value) { FOnLoadProgressParamItems = std::move(Value); }
    const TParameterHolderProgressEvent &OnSaveProgress() const { return FOnSaveProgressParamItems; }
    void SetOnSaveProgress(TParameterHolderProgressEvent Value) { FOnSaveProgressParamItems = std::move(Value); }
    const TParameterHolderLoadSavedCompleteEvent &OnLoadComplete() const { return FOnLoadComplete; }
    void SetOnLoadComplete(TParameterHolderLoadSavedCompleteEvent Value) { FOnLoadComplete = std::move(Value); }
    const TParameterHolderLoadSavedCompleteEvent &OnSaveComplete() const { return FOnSaveComplete; }
    void SetOnSaveComplete(TParameterHolderLoadSavedCompleteEvent Value) { FOnSaveComplete = std::move(Value); }

protected:
    // The local date and time written as the document's creation time.
    virtual TDateTime CreationDateTime() const;

private:
    void FireNotify(const TNotifyEvent &aEvent);
    void FireProgress(const TParameterHolderProgressEvent &aEvent, int32_t aTotal, int32_t aPosition);
    void FireComplete(const TParameterHolderLoadSavedCompleteEvent &aEvent, int32_t aCount);
    bool RealItemPasses(TRealParamItem *aRParamItem, bool (TBaseParamItem::*aTest)(uint32_t) const) const;
    int32_t ReadDefinition(const QByteArray &aBytes, int32_t &aLoaded);
    int32_t ReadOldValues(const QByteArray &aBytes, int32_t aTypeID, const QString &aTypeName, int32_t &aApplied);

    TParameterItemsPHV3 *FParameters = nullptr; // owned
    TNotifyEvent FOnLoadStart;
    TNotifyEvent FOnSaveStart;
    TParameterHolderProgressEvent FOnLoadProgressParamItems;
    TParameterHolderProgressEvent FOnSaveProgressParamItems;
    TParameterHolderLoadSavedCompleteEvent FOnLoadComplete;
    TParameterHolderLoadSavedCompleteEvent FOnSaveComplete;
    TPHVersionType FLastLoadedPHModuleVersion;
    QString FLastOldLoadMessage;
    TActualUserSecurity FActualUser;
    bool FCheckOnUserSecurityLevel = false;
    TNotifyEvent FOnUserSecurityLevelChanged;
    bool FCheckOnVersionCInfo = false;
    TNotifyEvent FOnVersionCInfoChanged;
    TParameterHolderCompPHSettings *FVersionCInfoCompPHSettings = nullptr; // owned
};
