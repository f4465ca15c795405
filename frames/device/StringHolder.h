#pragma once

#include "DateTimeUtils.h"
#include "ManufacturerUnitTable.h" // TDuplicates
#include "Persistent.h"

#include <QObject>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QPixmap;

// A component that holds one string list and forwards its changes. Duplicates
// apply only while the list is sorted (dupError refuses a copy with a repeat).
class TStringHolder : public QObject
{
    Q_OBJECT
public:
    explicit TStringHolder(QObject *parent = nullptr) : QObject(parent) {}
    ~TStringHolder() override;

    const QStringList &Strings() const { return FStrings; }
    // Copies the list (OnChanging, then OnChange).
    void SetStrings(const QStringList &Value);
    QString CommaText() const;
    void SetCommaText(const QString &Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    void Assign(const TStringHolder &Source) { SetStrings(Source.Strings()); }
    void Assign(const QStringList &Source) { SetStrings(Source); }
    void AssignTo(QStringList &Dest) const { Dest = FStrings; }
    void Clear() { SetStrings(QStringList()); }

    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    const TNotifyEvent &OnChanging() const { return FOnChanging; }
    void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

private:
    QStringList Normalised(QStringList List) const;

    QStringList FStrings;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};

// The multi-string collection of the pages: an ordered list of string lists.
// Item 0 lists the calculation systems (or measurement modes), item k+1 the
// units of entry k.
using TMultiStrings = std::vector<QStringList>;

// The list marker after which a unit combo shows a fixed text, disabled.
inline constexpr QLatin1String EmptyFixText{"$EMPTY_FIX_TEXT$"};

// Combo filling routines; each does nothing when the table or holder is missing.
void FillCalcSystemAndUnitCombos(int32_t Index, const TMultiStrings *Table, QComboBox *First, QComboBox *Second);
void FillCalcSystemAndUnitCombosLimited(int32_t Index, const TMultiStrings *Table, QComboBox *First,
                                        QComboBox *Second, int32_t MaxCount, int32_t SecondIndex);
void FillModeAndUnitCombos(int32_t Index, const TMultiStrings *Table, QComboBox *First, QComboBox *Second,
                           int32_t Block, const QString &FixText, int32_t BlockSize, int32_t SecondIndex);
// A list that is missing (a short table) clears and disables the combo.
void FillUnitCombo(int32_t Index, const TMultiStrings *Table, QComboBox *Combo, int32_t Block, int32_t BlockSize);
void FillComboFromStringHolder(int32_t Index, const TStringHolder *Holder, QComboBox *Combo);

// The picture of that name (":/frames/<Name>", SVG) drawn at its own size; null for an
// empty name or one that does not load.
QPixmap PictureFromResource(const QString &Name);
// The picture of that name (a resource of the frames library) into the label;
// false for an empty name or one that does not load, the label unchanged.
bool LoadBitmapFromResource(QLabel *Image, const QString &Name);
// "TartalyKep_00" .. "TartalyKep_40" for shapes 0..4, else empty.
QString TankPictureResourceName(int32_t Shape);
// The same moment with the milliseconds dropped.
TDateTime TruncateToWholeSeconds(TDateTime Time);
