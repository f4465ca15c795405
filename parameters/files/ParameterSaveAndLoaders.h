#pragma once

#include "CRC32Generator.h"
#include "DevFajlSaveLoadSettings.h"
#include "ParameterHolder.h"
#include "SaveAndLoaders.h"

#include <QByteArray>
#include <QPointer>
#include <functional>

// Which used parameters a writer takes.
enum TParamSLSSet : uint8_t {
    SL_All_param = 0,
    SL_All_NotReadOnly_param = 1,
    SL_Checked_param = 2,
    SL_Changed_param = 3,
    SL_DownloadUploadSelected_param = 4,
    SL_SortedParamByGroupType_param = 5,
};

using TParamSortedGroupTypeSet = TParamItemBesorolasTypes;

// Optional attributes of an XML parameter element.
enum TFieldType : uint8_t {
    ftParameterNames = 0,      // "Name"
    ftParameterDescriptor = 1, // "Description"
    ftParameterUnit = 2,       // "Unit"
    ftParameterUnitCode = 3,   // "UnitCode"
};
using TFieldTypes = TParamSet<TFieldType, uint8_t>;

// The status matching leaves on a loaded parameter (-1: none).
enum TParamStatusIndexek : int32_t {
    pstOk = 0,
    pstNotFound = 1,
    pstTooLow = 2,
    pstTooHigh = 3,
    pstValueError = 4,
    pstTypeNotMatch = 5,
    pstClassNotMatch = 6,
    pstReadOnly = 7,
    pstValidated = 8,
    pstSavedOk = 9,
    pstDeviceError = 10, // the device refused the parameter's exchange, or its reply was damaged
    pstNotRead = 11,     // a read that ended early did not bring the parameter's value
    pstNotHeld = 12,     // the device refused the parameter's read as one it does not hold
};

// The value is to be shown as not read: a read that ended early left it out, or a window
// that reads no parameter on opening found it untouched by any read, file or user, and the
// user has not changed it since. No save writes it.
bool ParameterValueNotRead(const TParameterItem &aItem);
// The device refused the parameter's read as one it does not hold: it has no value.
bool ParameterNotHeld(const TParameterItem &aItem);
// The value is shown as "-": not read, or not held by the device. No save writes it.
bool ParameterValueUnknown(const TParameterItem &aItem);

// The answer to a failed match.
enum TApplyParameters : uint8_t { mApplyParameter = 0, mCancelParameter = 1, mEmptyParameter = 2 };

// Error codes of the parameter files (LastErrorCodeATSave / LastErrorCodeATLoad).
class TParameterSaveAndLoader;

namespace parfile {
inline constexpr int32_t ErrNone = 0;
// load
inline constexpr int32_t ErrFileMissing = -1;
inline constexpr int32_t ErrParse = -2;
inline constexpr int32_t ErrHeaderNotRecognised = -3;
inline constexpr int32_t ErrNoneReadWithRecords = -4;
inline constexpr int32_t ErrNoneReadZeroRecords = -5;
inline constexpr int32_t ErrMoreThanRecords = -6;
inline constexpr int32_t ErrFewerThanRecords = -7;
inline constexpr int32_t ErrNothingAdded = -9;
inline constexpr int32_t ErrNoParametersData = -12;
inline constexpr int32_t ErrNoRoot = -13;
inline constexpr int32_t ErrNoneReadNoRecordNumber = -14;
// A value or line of the file does not read: nothing is loaded.
inline constexpr int32_t ErrUnreadableValue = -15;
// The file's last line has no line end, so it was cut off: nothing is loaded.
inline constexpr int32_t ErrCutLine = -16;
inline constexpr int32_t ErrHeader = -200;
inline constexpr int32_t ErrFileType = -201;
inline constexpr int32_t ErrNoFileName = -202;
inline constexpr int32_t ErrChecksum = -1000;
// The file carries no checksum (its element was deleted or emptied): every file this
// program writes carries one, so one without it was changed by hand.
inline constexpr int32_t ErrNoChecksum = -1001;
inline constexpr int32_t ErrOtherDevice = -2000;
inline constexpr int32_t ErrCheckBeforeApply = -3000;
// save
inline constexpr int32_t ErrNoContainer = -500;
inline constexpr int32_t ErrContainerEmpty = -502;
inline constexpr int32_t ErrNothingSelected = -503;
inline constexpr int32_t ErrFewerWritten = -504;
inline constexpr int32_t ErrMoreWritten = -505;
inline constexpr int32_t ErrFileExists = -506;
// The file could not be written (nothing replaced).
inline constexpr int32_t ErrWriteFailed = -507;
// A text of a line-oriented layout (CSV, text) holds a line break: nothing written.
inline constexpr int32_t ErrLineBreakInText = -508;
// A text holds a NUL character, which XML cannot carry: nothing written.
inline constexpr int32_t ErrNulInText = -509;
// Every parameter chosen for the file holds a value not read from the device: nothing
// written (NotReadLeftOut names them).
inline constexpr int32_t ErrNothingRead = -510;
// The reason a load was refused, for the user; empty for codes without one.
QString LoadErrorText(int32_t aCode);
// The reason of a file whose header gives a record count that is missing, no number or
// negative (refused with -6 or -7 as a count that disagrees).
QString RecordNumberNotValidText();
// The question a window asks before it takes a file that carries no checksum
// (TSaveAndLoader::OnLoadWithoutChecksum); Yes takes it.
QString NoChecksumQuestionText();
// The reason aLoader's last load was refused, with the place that refused it when the
// loader names one; empty for codes without a reason.
QString LoadErrorText(const TSaveAndLoader &aLoader);
// Why the last save of aLoader failed, for the user: the system's reason when the file
// could not be written, else the reason of its error code; empty for codes without one.
QString SaveErrorText(const TSaveAndLoader &aLoader);
// The line that names the parameters aLoader's last save left out because their values
// were not read; empty when it left none out.
QString NotReadLeftOutText(const TParameterSaveAndLoader &aLoader);
// What a check found wrong with a loaded parameter aDevice's parameter refuses, for the
// user: the parameter, the file's value and what the device takes ("P05 (Tank height) =
// 9000000: the device takes 0 to 60000.").
QString RefusedValueText(const TParameterItem *aDevice, const TParameterItem *aLoaded);
// A parameter as the texts above name it: "P05 (Tank height)", or "P05" without a name.
QString ParameterNameText(const TParameterItem *aItem);
} // namespace parfile

// The settings of the parameter files: which parameters are written, the groups
// of the group rule, and the optional XML attributes.
class TParamSaveLoadSettingsClass : public TDeviceFajlSaveLoadSettings
{
    Q_OBJECT
public:
    explicit TParamSaveLoadSettingsClass(QObject *AOwner = nullptr);

    // Also copies SavedModeSettings and SortedParamByGroupSettings into another
    // TParamSaveLoadSettingsClass (not SaveExtraFields).
    void AssignTo(TPersistent *Dest) override;

    TParamSLSSet SavedModeSettings() const { return FSavedLoadSelect; }
    void SetSavedModeSettings(TParamSLSSet Value) { FSavedLoadSelect = Value; }
    TParamSortedGroupTypeSet SortedParamByGroupSettings() const { return FSavedParamSortedGrouptSettings; }
    void SetSortedParamByGroupSettings(TParamSortedGroupTypeSet Value) { FSavedParamSortedGrouptSettings = Value; }
    TFieldTypes SaveExtraFields() const { return FAddExtraFields; }
    void SetSaveExtraFields(TFieldTypes Value) { FAddExtraFields = Value; }

private:
    TParamSLSSet FSavedLoadSelect = SL_Checked_param;
    TParamSortedGroupTypeSet FSavedParamSortedGrouptSettings{pt_Normal};
    TFieldTypes FAddExtraFields;
};

using TParamItemsStartMatchingCheckEvent = std::function<void(QObject *Sender, int32_t ElemekMaxSzama)>;
using TParamItemMatchingCheckProgressEvent =
    std::function<void(QObject *Sender, int32_t ElemekMaxSzama, int32_t AktPosIndex)>;
using TParamItemsEndMatchingCheckEvent = std::function<void(QObject *Sender, bool SuccessedOK)>;
using TParamItemMatchingCheckEvent = std::function<void(QObject *Sender, TParameterItem *aParamItem,
                                                        TParameterItem *bParamItem,
                                                        TParamStatusIndexek &ParamItemMathingState)>;
using TParamItemsUserMachingEvent =
    std::function<void(QObject *Sender, TParameterHolder *AktDeviceParameterHolder,
                       TParameterHolder *LoadedParametersHolder, bool &ParametersOK)>;
using TParameterMatchingErrorEvent =
    std::function<void(QObject *Sender, TParameterHolder *SaveLoadParameterHolder,
                       TParameterHolder *FoundParametersHolder, TApplyParameters &ApplyParameters)>;

// Saves the parameters of a flat parameter container to a parameter file and
// loads one back. Layouts: the system file (XML with the device's identity, the
// DefaultFileExt extension), plain XML, CSV and text.
//
// A save writes the whole file at once and only when there is something to
// write; on any failure an existing file stays as it was. A load reads the file
// into the temporary container, matches every loaded parameter against the
// target container, and only then applies the accepted values.
class TParameterSaveAndLoader : public TSaveAndLoader
{
    Q_OBJECT
public:
    explicit TParameterSaveAndLoader(QObject *AOwner = nullptr);
    ~TParameterSaveAndLoader() override;

    // Number of parameters written, 0 on failure (see LastErrorCodeATSave).
    int32_t SaveToFile(const QString &File_Name, bool IfFileExitOwerride);
    // Number of parameters applied to the target, 0 on failure or when nothing was
    // applied (see LastErrorCodeATLoad).
    int32_t LoadFromFile(const QString &File_Name);

    // ---- matching and applying
    // Copies the descriptive attributes of Source onto Dest (name, description,
    // default value and text, unit visibility, decimals, limits with their checks,
    // group, security byte) and sets Dest's last accepted value to Source's default.
    static void CopyParamItemAttributes(TParameterItem *Dest, TParameterItem *Source);
    // The status of a value the target refuses: too high or too low by an enabled
    // limit, else a value error.
    static int32_t RangeStatus(const TParameterItem *Target, float Value);
    bool CheckParamItemsMatching();
    bool CheckParamItemsBeforeApply();
    int32_t CopyCheckedParamItems();
    int32_t ApplyParameter();
    int32_t ApplyParameterWithoutCheck();
    void EmptyParameter();
    int32_t GetFirstWrongCheckedItemIndex() const;
    TParameterItem *GetFirstWrongCheckedItem() const;

    // ---- properties
    TParameterHolder *SaveLoadParameterHolder() const { return FDiderozeParametersHolder; }
    void SetSaveLoadParameterHolder(TParameterHolder *Value) { FDiderozeParametersHolder = Value; }
    // Null when a borrowed temporary container was freed.
    TParameterHolder *TemporaryParameterHolder() const { return FTempParameterHolder; }
    // Null installs a fresh owned container; a previous owned one is freed.
    void SetTemporaryParameterHolder(TParameterHolder *Value);
    TParamSaveLoadSettingsClass *SaveAndLoadSettings() const { return FParamSaveLoadSettingsClass; }
    // Copies the given settings into the owned settings object.
    void SetSaveAndLoadSettings(TParamSaveLoadSettingsClass *Value);
    // The user's level the matching checks every loaded parameter against (-1: none),
    // a family's own matching too. What the level may not write stays unticked, without
    // failing the match, and is listed in NotWritableParameters.
    int32_t WriteSecurityLevel() const { return FWriteSecurityLevel; }
    void SetWriteSecurityLevel(int32_t Value) { FWriteSecurityLevel = Value; }
    const QStringList &NotWritableParameters() const { return FNotWritableParameters; }
    // The parameters the last save's rule chose but left out, as their values were not
    // read (ParameterValueNotRead); their short captions.
    const QStringList &NotReadLeftOut() const { return FNotReadLeftOut; }
    bool ReportOnParameterMatching() const { return FReportParameterMatching; }
    void SetReportOnParameterMatching(bool Value) { FReportParameterMatching = Value; }
    TCRC_Generator *CrcGenerator() const { return FCrcGenerator; }

    // ---- matching events
    const TParamItemsStartMatchingCheckEvent &OnStartCheckParametersMatching() const { return FOnStartCheckParametersMatching; }
    void SetOnStartCheckParametersMatching(TParamItemsStartMatchingCheckEvent Value) { FOnStartCheckParametersMatching = std::move(Value); }
    const TParamItemMatchingCheckProgressEvent &OnProgressParametersMatching() const { return FOnProgressParametersMatching; }
    void SetOnProgressParametersMatching(TParamItemMatchingCheckProgressEvent Value) { FOnProgressParametersMatching = std::move(Value); }
    const TParamItemsEndMatchingCheckEvent &OnEndCheckParametersMatching() const { return FOnEndCheckParametersMatching; }
    void SetOnEndCheckParametersMatching(TParamItemsEndMatchingCheckEvent Value) { FOnEndCheckParametersMatching = std::move(Value); }
    const TParamItemsStartMatchingCheckEvent &OnStartParamCheckingATApply() const { return FOnStartParamCheckingATApply; }
    void SetOnStartParamCheckingATApply(TParamItemsStartMatchingCheckEvent Value) { FOnStartParamCheckingATApply = std::move(Value); }
    const TParamItemMatchingCheckProgressEvent &OnProgressParamCheckingATApply() const { return FOnProgressParamCheckingATApply; }
    void SetOnProgressParamCheckingATApply(TParamItemMatchingCheckProgressEvent Value) { FOnProgressParamCheckingATApply = std::move(Value); }
    const TParamItemsEndMatchingCheckEvent &OnEndParamCheckingATApply() const { return FOnEndParamCheckingATApply; }
    void SetOnEndParamCheckingATApply(TParamItemsEndMatchingCheckEvent Value) { FOnEndParamCheckingATApply = std::move(Value); }
    const TParamItemMatchingCheckEvent &OnParameterMatchingCheck() const { return FOnParameterMatchingCheck; }
    void SetOnParameterMatchingCheck(TParamItemMatchingCheckEvent Value) { FOnParameterMatchingCheck = std::move(Value); }
    const TParamItemsUserMachingEvent &OnCustomParameterMatchingAfterLoad() const { return FOnCustomParameterMatchingAfterLoad; }
    void SetOnCustomParameterMatchingAfterLoad(TParamItemsUserMachingEvent Value) { FOnCustomParameterMatchingAfterLoad = std::move(Value); }
    const TParamItemsUserMachingEvent &OnCustomParameterMatchingBeforeApply() const { return FOnCustomParameterMatchingBeforeApply; }
    void SetOnCustomParameterMatchingBeforeApply(TParamItemsUserMachingEvent Value) { FOnCustomParameterMatchingBeforeApply = std::move(Value); }
    const TParameterMatchingErrorEvent &OnParameterMatchingError() const { return FOnParameterMatchingError; }
    void SetOnParameterMatchingError(TParameterMatchingErrorEvent Value) { FOnParameterMatchingError = std::move(Value); }

    // ---- file type and selection
    // 0 unknown, 1 system file (DefaultFileExt, tested first), 2 ".XML", 3 ".CSV", 4 ".TXT".
    int32_t GetFileTypeByExt(const QString &File_Name) const;
    // From the first 1024 bytes: 1 system XML, 2 plain XML, 3 CSV, 4 text, 0 none.
    static int32_t DetectFileTypeByContent(const QByteArray &Content);
    // -1 without a target container, 0 for an empty one, else the number of used
    // parameters that pass SavedModeSettings.
    int32_t GetSavedParamNum() const;
    // Feeds the number and float value of a parameter (8 bytes, little-endian) into
    // a running CRC; number -1 is skipped.
    uint32_t ReCountParamItemCRC(const TParameterItem *Item, uint32_t crc) const;

protected:
    // ---- the common writer frame, shared by every layout
    // Counts the parameters to write; below 1 sets the save error (-500, -502,
    // -503) and answers 0. Then OnSaveProgress(container size, 0).
    int32_t BeginParamWriter();
    // Calls WriteItem for each selected parameter in index order with
    // OnSaveProgress after each index; answers the number written.
    int32_t WriteSelectedParams(const std::function<void(TParameterItem *)> &WriteItem);
    // Written = selected: code 0 (no event); fewer -504; more -505.
    void EndParamWriter(int32_t Selected, int32_t Written);
    // The parameter lines of a line layout (CSV, text) after the header already in
    // Out, one per selected parameter through WriteLine, then the writer's end and
    // Out into Bytes. A text with a line break would break the layout: the whole
    // file is refused (line-break save error, Bytes empty) and 0 is answered.
    int32_t WriteParamLines(QByteArray &Bytes, QString &Out, int32_t Selected, const char *FileKind,
                            const std::function<bool(QString &Out, const TParameterItem *Item)> &WriteLine);
    // The save mode's rule, and a value read: what a writer writes.
    bool PassesSaveRule(const TParameterItem *Item) const;
    bool PassesSaveModeRule(const TParameterItem *Item) const;

    // ---- writers: fill Bytes with the whole file, answer the number written
    int32_t SaveParamsToXML(QByteArray &Bytes, bool SystemFile);
    int32_t SaveParamsToCSV(QByteArray &Bytes);
    int32_t SaveParamsToTXT(QByteArray &Bytes);
    // False when the value holds a NUL character (XML would cut the text there).
    bool WriteParamItemToXMLNode(pugi::xml_node Node, TParameterItem *Item, const TFormatSettings &Settings) const;

    // ---- readers: parse the whole file, answer the number applied
    int32_t LoadParamsFromXML(const QByteArray &Bytes, bool SystemFile);
    int32_t LoadParamsFromCSV(const QByteArray &Bytes);
    int32_t LoadParamsFromTXT(const QByteArray &Bytes);

    // The temporary container, a fresh owned one when the borrowed one was freed.
    TParameterHolder *EnsureTempHolder();
    // A refused load: the load error, then the load's end with nothing applied; answers 0.
    // Sets the load error (with the place that refused the file, when known), fires the
    // completion with 0 and answers 0.
    int32_t FailLoad(int32_t Code, const QString &Place = QString(), const QString &Reason = QString());
    // The verdict on the counts of a loaded file: true when Read = Added = RecordNumber;
    // otherwise the load fails with -6 or -7 (a count that is missing, no number or
    // negative, -1, refuses the file with its own reason and the header's element).
    bool AcceptRecordCounts(int32_t Read, int32_t Added, int32_t RecordNumber, const QString &RecordNumberPlace);
    // After a family's own matching: the write level's rule of the loader's matching.
    void LeaveOutNotWritable(TParameterHolder *aTarget, TParameterHolder *aLoaded);
    // The steps after reading, shared by every reader: -9 when nothing was added;
    // otherwise matching and applying. Answers the number applied.
    int32_t ProcessLoadedParameters();
    // The value the checksum carries for a parameter: what the file holds for its
    // type (an integer cut toward zero, 0 for a text).
    static float ChecksumValueOf(const TParameterItem *Item);

private:
    TCRC_Generator *FCrcGenerator = nullptr;
    QPointer<TParameterHolder> FDiderozeParametersHolder;
    QPointer<TParameterHolder> FTempParameterHolder;
    TParamSaveLoadSettingsClass *FParamSaveLoadSettingsClass = nullptr;
    bool FReportParameterMatching = true;
    int32_t FWriteSecurityLevel = -1;
    QStringList FNotWritableParameters;
    QStringList FNotReadLeftOut;

    TParamItemsStartMatchingCheckEvent FOnStartCheckParametersMatching;
    TParamItemMatchingCheckProgressEvent FOnProgressParametersMatching;
    TParamItemsEndMatchingCheckEvent FOnEndCheckParametersMatching;
    TParamItemsStartMatchingCheckEvent FOnStartParamCheckingATApply;
    TParamItemMatchingCheckProgressEvent FOnProgressParamCheckingATApply;
    TParamItemsEndMatchingCheckEvent FOnEndParamCheckingATApply;
    TParamItemMatchingCheckEvent FOnParameterMatchingCheck;
    TParamItemsUserMachingEvent FOnCustomParameterMatchingAfterLoad;
    TParamItemsUserMachingEvent FOnCustomParameterMatchingBeforeApply;
    TParameterMatchingErrorEvent FOnParameterMatchingError;
};
