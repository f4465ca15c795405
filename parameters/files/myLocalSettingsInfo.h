#pragma once

#include "FormatSettings.h"
#include "MyComponent.h"

#include <QChar>
#include <QString>
#include <pugixml.hpp>

enum TMyLocalSettingsMode : uint8_t {
    LSMode_Auto = 0,   // follows the user's regional settings; setters refuse
    LSMode_Manual = 1, // own values; setters take values that pass their check
};

// The number, date and time formatting of text files the program writes and
// reads: decimal and list separators, date format and separator, time format and
// separator. It is a value handed to the writers and readers (GetFormatSettings);
// nothing process-wide is switched.
class TMyLocalSettingsInfo : public TMyComponent
{
    Q_OBJECT
public:
    explicit TMyLocalSettingsInfo(QObject *AOwner = nullptr);

    // The user's current regional settings: short date format, long time format
    // and the four separators.
    void LoadSystemDefaultLocalSettings();
    // The user's current regional settings as a whole.
    static TFormatSettings GetUserActualFormatSettings();
    // The user's settings with this object's separators and formats over them.
    TFormatSettings GetFormatSettings() const;
    // LSMode_Auto: reloads the user's settings; LSMode_Manual: nothing.
    void RefreshValues();
    // The program's defaults ("yyyy.mm.dd", "h:mm:ss", ',', ';', '.', ':') in either mode.
    void InitDefaultLocalSettings();

    TMyLocalSettingsMode LocalSettingsMode() const { return FLocalSettingsMode; }
    // Back to LSMode_Auto reloads the user's settings; to LSMode_Manual keeps the values.
    void SetLocalSettingsMode(TMyLocalSettingsMode Value);

    QString DateFormat() const { return FDateFormat; }
    QString TimeFormat() const { return FTimeFormat; }
    QChar DecimalSeparator() const { return FDecimalSeparator; }
    QChar ListItemSeparator() const { return FListItemSeparator; }
    QChar DateSeparator() const { return FDateSeparator; }
    QChar TimeSeparator() const { return FTimeSeparator; }
    // Each takes a differing value only in LSMode_Manual and only when it passes
    // its check; answers whether it was taken.
    bool SetDateFormat(const QString &Value);
    bool SetTimeFormat(const QString &Value);
    bool SetDecimalSeparator(QChar Value);
    bool SetListItemSeparator(QChar Value);
    bool SetDateSeparator(QChar Value);
    bool SetTimeSeparator(QChar Value);

    static bool CheckDateFormatIsOk(const QString &Value);
    static bool CheckTimeFormatIsOk(const QString &Value);
    static bool CheckDecimalSeparatorIsOk(QChar Value);
    static bool CheckListItemSeparatorIsOk(QChar Value);
    static bool CheckDateSeparatorIsOk(QChar Value);
    static bool CheckTimeSeparatorIsOk(QChar Value);
    // The first character of the format that is a date (time) separator; false and
    // Separator unchanged when there is none.
    static bool GetDateSeparatorFromDateFormatStr(const QString &Format, QChar &Separator);
    static bool GetTimeSepratorFromTimeFormatStr(const QString &Format, QChar &Separator);

    // Appends a "LocalSettings" element with the six values to Node; false for a
    // null node or a failure.
    bool SaveSettingsToXMLNode(pugi::xml_node Node) const;
    bool GetSettingsInXMLNode(pugi::xml_node Node) const { return SaveSettingsToXMLNode(Node); }
    // Reads Node when it is a "LocalSettings" element, else its child of that name.
    // Switches to LSMode_Manual; values that fail their check are not taken; false
    // when the element or one of its four main attributes is missing.
    bool LoadSettingsFromXMLNode(const pugi::xml_node &Node);

private:
    TMyLocalSettingsMode FLocalSettingsMode = LSMode_Auto;
    QString FDateFormat;
    QString FTimeFormat;
    QChar FDecimalSeparator;
    QChar FListItemSeparator;
    QChar FDateSeparator;
    QChar FTimeSeparator;
};

// Finds the "LocalSettings" element as LoadSettingsFromXMLNode does and answers its
// separators (first character) and formats without touching any settings object;
// false when the element is missing or a value is missing or empty.
bool ReadLocalSettingsFromXMLNode(const pugi::xml_node &Node, QChar &DecimalSeparator, QChar &ListSeparator,
                                  QString &DateFormat, QString &TimeFormat);
