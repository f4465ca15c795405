#pragma once

#include "MyComponent.h"

#include <QString>
#include <cstdint>

// The file type a save asks for, the one a load asks for, and the types of the
// files actually written and read last.
enum TDefaultSaveFajlTypes : uint8_t {
    dsft_AutoByExt = 0,
    dsft_SysDefFile = 1,
    dsft_XMLFile = 2,
    dsft_CSVFile = 3,
    dsft_TEXTFile = 4,
};
enum TDefaultLoadFajlTypes : uint8_t {
    dlft_AutoByExt = 0,
    dlft_SysDefFile = 1,
    dlft_XMLFile = 2,
    dlft_CSVFile = 3,
    dlft_TEXTFile = 4,
};
enum TSavedFajlTypes : uint8_t {
    sft_NotDefined = 0,
    sft_SysDefFile = 1,
    sft_XMLFile = 2,
    sft_CSVFile = 3,
    sft_TEXTFile = 4,
};
enum TLoadedFajlTypes : uint8_t {
    lft_Unknown = 0,
    lft_SysDefFile = 1,
    lft_XMLFile = 2,
    lft_CSVFile = 3,
    lft_TEXTFile = 4,
};

// What every file saver and loader carries as a sub-component: the title and
// version written into files, whether a CRC is written and checked, the default
// file types with the system file's extension, and the type of the last file
// saved and loaded. The savers and loaders read it; it only keeps the values.
class TDeviceFajlSaveLoadSettings : public TMyComponent
{
    Q_OBJECT
public:
    explicit TDeviceFajlSaveLoadSettings(QObject *AOwner = nullptr);

    // Copies Title, the default file types, DefaultFileExt and CRCCheckSumOn into
    // another TDeviceFajlSaveLoadSettings; any other destination raises the
    // cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    // Subclasses narrow the types they support; the base takes values below 5.
    virtual bool CheckDefaultSaveFileType(TDefaultSaveFajlTypes Value) const;
    virtual bool CheckDefaultLoadFileType(TDefaultLoadFajlTypes Value) const;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    // The program's own version with the automatic version on, else the stored text.
    QString VersionNum() const;
    // Ignored while the automatic version is on.
    void SetVersionNum(const QString &Value);
    bool AutoVersionNum() const { return FAutoVersionNum; }
    void SetAutoVersionNum(bool Value) { FAutoVersionNum = Value; }
    bool IncludeVersionNumberOn() const { return FIncludeVersionNumberOn; }
    void SetIncludeVersionNumberOn(bool Value) { FIncludeVersionNumberOn = Value; }
    bool CRCCheckSumOn() const { return FCRCCheckSumOn; }
    void SetCRCCheckSumOn(bool Value) { FCRCCheckSumOn = Value; }
    TDefaultSaveFajlTypes DefaultSaveFileType() const { return FDefaultSaveFileType; }
    void SetDefaultSaveFileType(TDefaultSaveFajlTypes Value);
    TDefaultLoadFajlTypes DefaultLoadFileType() const { return FDefaultLoadFileType; }
    void SetDefaultLoadFileType(TDefaultLoadFajlTypes Value);
    QString DefaultFileExt() const { return FSysDefFileExt; }
    void SetDefaultFileExt(const QString &Value);

    void SetSavedFileType(TSavedFajlTypes new_file_type) { FAktSaveFileType = new_file_type; }
    TSavedFajlTypes GetSavedFileType() const { return FAktSaveFileType; }
    void SetLoadedFileType(TLoadedFajlTypes new_file_type) { FAktLoadFileType = new_file_type; }
    TLoadedFajlTypes GetLoadedFileType() const { return FAktLoadFileType; }

private:
    QString FTitle;
    QString FVersionNum;
    bool FAutoVersionNum = true;
    bool FIncludeVersionNumberOn = true;
    bool FCRCCheckSumOn = false;
    TDefaultSaveFajlTypes FDefaultSaveFileType = dsft_AutoByExt;
    TDefaultLoadFajlTypes FDefaultLoadFileType = dlft_AutoByExt;
    TSavedFajlTypes FAktSaveFileType = sft_NotDefined;
    TLoadedFajlTypes FAktLoadFileType = lft_Unknown;
    QString FSysDefFileExt = QStringLiteral(".xml");
};
