/*
 * Base plumbing for saving and loading parameter files: it holds the device, locale and header
 * information, records the last error of each direction, and passes progress, errors and decisions
 * to optional callbacks. A counted save runs from BeginCountedSave, through the writing of the
 * items, to EndCountedSave, and DoSaveComplete then reports whatever error code is stored at that
 * moment. Decisions such as a device mismatch or an absent checksum have a default answer that
 * applies when no callback is set. The second half is a format-driven date parser that uses the
 * names and separators from the format settings, built on small matchers that advance a shared
 * text position.
 */
#include "SaveAndLoaders.h"

#include "AtomicFile.h"
#include "DevFajlSaveLoadSettings.h"
#include "ParameterSaveAndLoaders.h" // parfile:: error codes

#include <QFileInfo>

TSaveAndLoader::TSaveAndLoader(QObject *AOwner) : TMyComponent(AOwner)
{
    // Each helper gets this object as parent. Besides tying their lifetime to it, that parent is
    // what the setters below test to tell an owned object from a borrowed one.
    FLocalSettingsInfo = new TMyLocalSettingsInfo(this);
    FLocalSettingsInfo->RefreshValues();
    FDeviceInfo = new TDeviceIdentData(this);
    FLoadedDeviceInfo = new TDeviceIdentData(this);
    FLoadedFileInfo = new TLoadedFileInfo(this);
}

// Owned objects go with the Qt children; borrowed ones are only referenced.
TSaveAndLoader::~TSaveAndLoader() = default;

void TSaveAndLoader::Loaded()
{
    if (FLocalSettingsInfo)
        FLocalSettingsInfo->RefreshValues();
}

// Replaces the device description. Only an object parented to this one is deleted; a borrowed one
// is merely dropped. Passing null installs a fresh, owned default instead of leaving the pointer
// empty.
void TSaveAndLoader::SetDeviceInfo(TDeviceIdentData *Value)
{
    // Setting the current object again must stop here, or an owned object would be deleted and
    // then stored as a dangling pointer.
    if (Value && Value == FDeviceInfo)
        return;
    if (FDeviceInfo && FDeviceInfo->parent() == this)
        delete FDeviceInfo.data();
    FDeviceInfo = Value ? Value : new TDeviceIdentData(this);
}

// Follows the same ownership rule as SetDeviceInfo. Null also switches FCheckDeviceInfoEgyezes
// off, and whichever object ends up installed is refreshed before use.
void TSaveAndLoader::SetLocalSettings(TMyLocalSettingsInfo *Value)
{
    if (Value && Value == FLocalSettingsInfo)
        return;
    if (FLocalSettingsInfo && FLocalSettingsInfo->parent() == this)
        delete FLocalSettingsInfo.data();
    if (Value) {
        FLocalSettingsInfo = Value;
    } else {
        FLocalSettingsInfo = new TMyLocalSettingsInfo(this);
        FCheckDeviceInfoEgyezes = false;
    }
    FLocalSettingsInfo->RefreshValues();
}

// Prepares an empty record for the next load, recreating it if the pointer is null. Both automatic
// name complements are already off when ClearInit runs.
void TSaveAndLoader::ClearLoadedDeviceInfo()
{
    if (!FLoadedDeviceInfo)
        FLoadedDeviceInfo = new TDeviceIdentData(this);
    FLoadedDeviceInfo->SetFactoryNameAutoComplementByFactoryID(false);
    FLoadedDeviceInfo->SetDeviceTypeNameAutoComplementByDeviceTypeID(false);
    FLoadedDeviceInfo->ClearInit();
}

// Devices match when both factory ID and type ID are equal; no other field is compared. If either
// side is absent the answer is false and the callback is not run.
bool TSaveAndLoader::CheckLoadedDeviceIdentity(TDeviceIdentData *aLoadedDeviceInfo)
{
    if (!FDeviceInfo || !aLoadedDeviceInfo)
        return false;
    bool match = FDeviceInfo->FactoryID() == aLoadedDeviceInfo->FactoryID()
                 && FDeviceInfo->TypeID() == aLoadedDeviceInfo->TypeID();
    // The handler runs before the return, so one that takes the result by reference has the last
    // word.
    if (FOnLoadingDeviceInfoMatching)
        FOnLoadingDeviceInfoMatching(this, FDeviceInfo, aLoadedDeviceInfo, match);
    return match;
}

bool TSaveAndLoader::AskLoadedDevicesMismatch()
{
    // Without a handler, a mismatch does not stop the load.
    bool loadingContinue = true;
    if (FOnLoadedDeviceInfoMismatch)
        FOnLoadedDeviceInfoMismatch(this, FDeviceInfo, FLoadedDeviceInfo, loadingContinue);
    return loadingContinue;
}

bool TSaveAndLoader::AcceptFileWithoutChecksum(const TFileHeaderInfo &Head)
{
    if (FileHeaderPredatesChecksum(Head))
        return true;
    // The default is the opposite of the mismatch question: with no handler, a file that should
    // have had a checksum is refused.
    bool loadingContinue = false;
    if (FOnLoadWithoutChecksum)
        FOnLoadWithoutChecksum(this, loadingContinue);
    return loadingContinue;
}

// Stores the code before notifying, so a handler can already read it from the object. The reason
// text is cleared so that it cannot describe an earlier failure.
void TSaveAndLoader::SetSaveError(int32_t code)
{
    FLastErrCode_AT_Save = code;
    FLastSaveErrorReason.clear();
    if (FOnSaveError)
        FOnSaveError(this, code);
}

void TSaveAndLoader::SetLoadError(int32_t code)
{
    FLastErrCode_AT_Load = code;
    FLastLoadErrorPlace.clear();
    FLastLoadErrorReason.clear();
    if (FOnLoadError)
        FOnLoadError(this, code);
}

void TSaveAndLoader::DoSaveProgress(int32_t total, int32_t position)
{
    if (FOnSaveProgress)
        FOnSaveProgress(this, total, position);
}

bool TSaveAndLoader::WriteSavedFile(const QString &Target, const QByteArray &Bytes)
{
    QString why;
    if (WriteFileAtomic(Target, Bytes, &why))
        return true;
    SetSaveError(parfile::ErrWriteFailed);
    // Must come after SetSaveError, which clears the reason.
    FLastSaveErrorReason = why;
    return false;
}

// Returns the extension with its dot: "a.tar.gz" gives ".gz", and a name without a dot gives an
// empty string. The directory part is removed first, so a dot in a folder name is not mistaken for
// an extension.
QString ExtractFileExt(const QString &FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Returns the number of items to write, or 0 after recording why there is nothing to do. A
// negative Selected means there is no container; zero is split by Total into an empty container
// and one with nothing selected.
int32_t TSaveAndLoader::BeginCountedSave(int32_t Selected, int32_t Total)
{
    if (Selected < 1) {
        if (Selected < 0)
            SetSaveError(parfile::ErrNoContainer);
        else if (Total == 0)
            SetSaveError(parfile::ErrContainerEmpty);
        else
            SetSaveError(parfile::ErrNothingSelected);
        return 0;
    }
    DoSaveProgress(Total, 0);
    return Selected;
}

// Compares the promised count with the written one; only an exact match clears the error. With 5
// selected, 4 written gives ErrFewerWritten and 6 gives ErrMoreWritten.
void TSaveAndLoader::EndCountedSave(int32_t Selected, int32_t Written)
{
    if (Written == Selected)
        ResetSaveError(parfile::ErrNone);
    else if (Written < Selected)
        SetSaveError(parfile::ErrFewerWritten);
    else
        SetSaveError(parfile::ErrMoreWritten);
}

void TSaveAndLoader::DoLoadProgress(int32_t total, int32_t position)
{
    if (FOnLoadProgress)
        FOnLoadProgress(this, total, position);
}

void TSaveAndLoader::DoSaveComplete(int32_t count)
{
    if (FOnSaveCompleted)
        FOnSaveCompleted(this, count, FLastErrCode_AT_Save);
}

void TSaveAndLoader::DoLoadComplete(int32_t count)
{
    if (FOnLoadCompleted)
        FOnLoadCompleted(this, count, FLastErrCode_AT_Load);
}

void TSaveAndLoader::DoLoadedDeviceInfo()
{
    if (FOnLoadedDeviceInfo)
        FOnLoadedDeviceInfo(this, FLoadedDeviceInfo);
}

// Falls back to the user's current settings when no local settings object is present, so callers
// always get a usable format.
TFormatSettings TSaveAndLoader::SnapshotFormatSettings() const
{
    if (FLocalSettingsInfo)
        return FLocalSettingsInfo->GetFormatSettings();
    return TMyLocalSettingsInfo::GetUserActualFormatSettings();
}

TFileHeaderWriteSettings TSaveAndLoader::FileHeaderSettings(const TDeviceFajlSaveLoadSettings &Settings,
                                                            const QString &ModuleVersion) const
{
    TFileHeaderWriteSettings head;
    head.Title = Settings.Title();
    head.VersionOn = Settings.IncludeVersionNumberOn();
    head.Version = Settings.VersionNum();
    head.ModuleVersion = ModuleVersion;
    head.LocalSettings = LocalSettings();
    head.Format = SnapshotFormatSettings();
    head.Creation = Now();
    head.DeviceInfo = DeviceInfo();
    return head;
}

void TSaveAndLoader::TakeLoadedFileHeader(const TFileHeaderInfo &Info)
{
    FLoadedFileInfo->SetTitle(Info.Title);
    FLoadedFileInfo->SetVersionNumber(Info.Version);
    FLoadedFileInfo->SetModuleVersionNumber(Info.ModuleVersion);
    // A header without a creation time leaves the stored date as it was.
    if (Info.HasCreation)
        FLoadedFileInfo->SetCreateDate(Info.Creation);
}

// ---------------------------------------------------------------- reading formatted dates

namespace {

// Reads at most MaxDigits digits, stopping at the first other character. With a limit of 2, "1234"
// yields 12 and leaves Pos on the 3. With no digit it fails, and both Pos and Value stay
// unchanged. The small limits used by the parser keep the sum far from overflow.
bool ReadDigits(const QString &Text, qsizetype &Pos, int MaxDigits, int32_t &Value)
{
    const qsizetype start = Pos;
    int32_t v = 0;
    while (Pos < Text.size() && Pos - start < MaxDigits && Text.at(Pos) >= QLatin1Char('0')
           && Text.at(Pos) <= QLatin1Char('9')) {
        v = v * 10 + (Text.at(Pos).unicode() - '0');
        ++Pos;
    }
    if (Pos == start)
        return false;
    Value = v;
    return true;
}

// Case-insensitive match that moves Pos only on success. An empty word never matches, so blank
// entries in a name table cannot be taken as hits.
bool MatchWord(const QString &Text, qsizetype &Pos, const QString &Word)
{
    if (Word.isEmpty() || QStringView(Text).mid(Pos, Word.size()).compare(Word, Qt::CaseInsensitive) != 0)
        return false;
    Pos += Word.size();
    return true;
}

// The longest of the names that the text continues with; its index, or -1.
template <size_t N>
int MatchName(const QString &Text, qsizetype &Pos, const std::array<QString, N> &Names)
{
    int best = -1;
    qsizetype bestLen = 0;
    for (size_t i = 0; i < N; ++i) {
        qsizetype p = Pos;
        // Each try uses a copy of Pos, so failed or shorter candidates consume nothing. If a table
        // held both "Ma" and "Mar", the text "Mar" would select the second; among equal lengths
        // the first wins.
        if (Names[i].size() > bestLen && MatchWord(Text, p, Names[i])) {
            best = int(i);
            bestLen = Names[i].size();
        }
    }
    Pos += bestLen;
    return best;
}

bool MatchChar(const QString &Text, qsizetype &Pos, QChar C)
{
    if (Pos < Text.size() && Text.at(Pos) == C) {
        ++Pos;
        return true;
    }
    return false;
}

} // namespace

// Walks Format token by token while pos advances through Text, and any disagreement returns false.
// Value is written only at the very end, so it is untouched on failure. For "yyyy.mm.dd hh:nn",
// the text "2024.03.05 14:30" fills year, month, day, hour and minute in turn, with the dots
// matched literally.
bool TryStrToDateTimeByFormat(const QString &Text, const QString &Format, const TFormatSettings &Settings,
                              TDateTime &Value)
{
    // Here -1 marks a field that was never read. Minute, second and msec start at 0 instead, so an
    // hour alone is a complete time.
    int32_t year = -1, month = -1, day = -1, hour = -1, minute = 0, second = 0, msec = 0;
    int32_t ampm = 0; // 1 AM, 2 PM
    bool afterHour = false;
    qsizetype pos = 0;
    const qsizetype n = Format.size();
    for (qsizetype j = 0; j < n;) {
        const QChar c = Format.at(j);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = Format.indexOf(c, j + 1);
            const QString literal = Format.mid(j + 1, close < 0 ? -1 : close - j - 1);
            // An empty quoted literal is accepted although MatchWord rejects empty words. An
            // unclosed quote takes the rest of the format as its literal.
            if (!MatchWord(Text, pos, literal) && !literal.isEmpty())
                return false;
            j = close < 0 ? n : close + 1;
            continue;
        }
        const QChar l = c.toLower();
        qsizetype count = 1;
        // A run of the same letter in either case forms one token, and its length selects the
        // variant, such as "mm" or "mmm".
        while (j + count < n && Format.at(j + count).toLower() == l)
            ++count;
        bool hourToken = false;
        if (l == QLatin1Char('a')) {
            const QStringView rest = QStringView(Format).mid(j);
            qsizetype len = 0;
            QString am, pm;
            // The first two forms expect fixed English markers; "ampm" takes its strings from the
            // settings. If none fits, the letter is an ordinary character to be matched exactly.
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                len = 5, am = QStringLiteral("am"), pm = QStringLiteral("pm");
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                len = 3, am = QStringLiteral("a"), pm = QStringLiteral("p");
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                len = 4, am = Settings.TimeAMString, pm = Settings.TimePMString;
            }
            if (len > 0) {
                if (MatchWord(Text, pos, pm))
                    ampm = 2;
                else if (MatchWord(Text, pos, am))
                    ampm = 1;
                else
                    return false;
                j += len;
                continue;
            }
            if (!MatchChar(Text, pos, c))
                return false;
            ++j;
            continue;
        }
        if (l == QLatin1Char('y')) {
            if (!ReadDigits(Text, pos, count <= 2 ? 2 : 4, year))
                return false;
            // Short years always land in 2000 to 2099: "25" becomes 2025.
            if (count <= 2)
                year += 2000;
        } else if (l == QLatin1Char('m') && count >= 3) {
            const int i = count == 3 ? MatchName(Text, pos, Settings.ShortMonthNames)
                                     : MatchName(Text, pos, Settings.LongMonthNames);
            if (i < 0)
                return false;
            // Table indexes start at 0, months at 1.
            month = i + 1;
        } else if (l == QLatin1Char('m') && afterHour) {
            // An "m" token following an hour means minutes: in "hh:mm" the second token is
            // minutes, while in "dd.mm" it is the month.
            if (!ReadDigits(Text, pos, 2, minute))
                return false;
        } else if (l == QLatin1Char('m')) {
            if (!ReadDigits(Text, pos, 2, month))
                return false;
        } else if (l == QLatin1Char('n')) {
            if (!ReadDigits(Text, pos, 2, minute))
                return false;
        } else if (l == QLatin1Char('d')) {
            if (count <= 2) {
                if (!ReadDigits(Text, pos, 2, day))
                    return false;
            } else if (count <= 4) {
                // A weekday name must be present and known, but it is not checked against the
                // date.
                if ((count == 3 ? MatchName(Text, pos, Settings.ShortDayNames)
                                : MatchName(Text, pos, Settings.LongDayNames)) < 0)
                    return false;
            } else {
                return false;
            }
        } else if (l == QLatin1Char('h')) {
            if (!ReadDigits(Text, pos, 2, hour))
                return false;
            hourToken = true;
        } else if (l == QLatin1Char('s')) {
            if (!ReadDigits(Text, pos, 2, second))
                return false;
        } else if (l == QLatin1Char('z')) {
            // The digits are a plain count of milliseconds, so "5" is 5 ms, not half a second.
            if (!ReadDigits(Text, pos, 3, msec))
                return false;
        } else if (l == QLatin1Char('t') || l == QLatin1Char('c')) {
            return false; // composite formats are not read back
        } else if (c == QLatin1Char('/')) {
            for (qsizetype k = 0; k < count; ++k)
                if (!MatchChar(Text, pos, Settings.DateSeparator))
                    return false;
        } else if (c == QLatin1Char(':')) {
            for (qsizetype k = 0; k < count; ++k)
                if (!MatchChar(Text, pos, Settings.TimeSeparator))
                    return false;
        } else if (c.isSpace()) {
            // A run of spaces in the format accepts any amount of white space in the text,
            // including none.
            while (pos < Text.size() && Text.at(pos).isSpace())
                ++pos;
        } else {
            for (qsizetype k = 0; k < count; ++k)
                if (!MatchChar(Text, pos, c))
                    return false;
        }
        // Only letter tokens update the flag, so the separator in "hh:mm" does not make the parser
        // forget the hour.
        if (c.isLetter())
            afterHour = hourToken;
        j += count;
    }
    while (pos < Text.size() && Text.at(pos).isSpace())
        ++pos;
    // Leftover text means the format did not describe all of the input.
    if (pos != Text.size())
        return false;

    const bool hasDate = year >= 0 || month >= 0 || day >= 0;
    const bool hasTime = hour >= 0;
    if (!hasDate && !hasTime)
        return false;
    TDateTime date = 0;
    TDateTime time = 0;
    if (hasDate) {
        // A date needs year, month and day together. The range tests come before the casts, since
        // a missing field of -1 would turn into 65535 as uint16_t.
        if (year < 0 || month < 0 || day < 0 || year > 9999 || month > 12 || day > 31
            || !TryEncodeDate(uint16_t(year), uint16_t(month), uint16_t(day), date))
            return false;
    }
    if (hasTime) {
        // Converts to the 24-hour clock: 1 PM becomes 13, 12 PM stays 12 and 12 AM becomes 0.
        if (ampm == 2 && hour < 12)
            hour += 12;
        else if (ampm == 1 && hour == 12)
            hour = 0;
        if (hour > 23 || minute > 59 || second > 59 || msec > 999
            || !TryEncodeTime(uint16_t(hour), uint16_t(minute), uint16_t(second), uint16_t(msec), time))
            return false;
    }
    // In this date format the fraction counts forward within the day even when the day number is
    // negative, so day -2 at 06:00 is -2.25, not -1.75.
    Value = date < 0 ? date - time : date + time;
    return true;
}
