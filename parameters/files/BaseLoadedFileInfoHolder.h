#pragma once

#include "DateTimeUtils.h"
#include "MyComponent.h"

#include <QString>

// The header read from the last loaded file: title, version, file layout version
// and creation time. ValidOk turns true once any of them was set from a file.
class TBaseLoadedFileInfo : public TMyComponent
{
    Q_OBJECT
public:
    explicit TBaseLoadedFileInfo(QObject *AOwner = nullptr);

    // Empties the texts, zeroes the date-time and clears ValidOk, silently.
    virtual void InitValues();
    // Copies all five values into another TBaseLoadedFileInfo; other destinations
    // go to the inherited assignment.
    void AssignTo(TPersistent *Dest) override;

    bool ValidOk() const { return FValidOk; }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
    void DoChanged();

    QString FTitle;
    QString FVersionNum;
    QString FModuleVersionNum;
    TDateTime FCreateDateTime = 0;
    bool FValidOk = false;
    TNotifyEvent FOnChanged;
};

// Each setter stores a differing value, sets ValidOk and calls OnChanged.
class TLoadedFileInfo : public TBaseLoadedFileInfo
{
    Q_OBJECT
public:
    explicit TLoadedFileInfo(QObject *AOwner = nullptr) : TBaseLoadedFileInfo(AOwner) {}

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    QString VersionNumber() const { return FVersionNum; }
    void SetVersionNumber(const QString &Value);
    QString ModuleVersionNumber() const { return FModuleVersionNum; }
    void SetModuleVersionNumber(const QString &Value);
    TDateTime CreateDate() const { return FCreateDateTime; }
    // Compared as doubles; an unordered comparison (NaN) counts as different.
    void SetCreateDate(TDateTime Value);
};
