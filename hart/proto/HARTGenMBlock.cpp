/*
 * Holds a device's measured values, tells observers about changes and converts the values to and
 * from XML. Setters go through the Store... helpers, which write a differing value and call
 * NotifyChanged; that either delivers at once or, while an update is open, only leaves a mark for
 * EndUpdate. Loading parses all the elements into temporary records first and then runs the
 * ordinary setters inside one update, so observers see a load like any other change. The update
 * counter and the change mark are shared by all these paths, and each BeginUpdate needs its
 * EndUpdate.
 */
#include "HARTGenMBlock.h"

#include "Format.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// The loop current and percent of range carry fixed units in the XML form.
constexpr uint8_t CurrentUnitCode = 39; // mA
constexpr uint8_t PercentUnitCode = 57; // %

// One element of the XML form as read, before anything is stored.
struct TXmlMeasVar
{
    float Value = 0;
    QString Unit;
    uint8_t UnitCode = 0;
    uint8_t ClassCode = 0;
};

QString AttrText(const pugi::xml_attribute &a)
{
    return QString::fromUtf8(a.value());
}

// Parses into a wider integer first, so that 256 or -1 is refused instead of wrapping into a byte.
// On failure aValue keeps its former content.
bool ReadByteAttr(const pugi::xml_attribute &a, uint8_t &aValue)
{
    int32_t v = 0;
    if (!TryStrToInt(AttrText(a), v) || v < 0 || v > 255)
        return false;
    aValue = static_cast<uint8_t>(v);
    return true;
}

// False when the element or one of Value, Unit, UnitCode is missing or unreadable,
// or when a present ClassCode is unreadable.
bool ReadVar(const pugi::xml_node &aRoot, const char *aName, TXmlMeasVar &aVar)
{
    const pugi::xml_node node = aRoot.child(aName);
    if (!node)
        return false;
    const pugi::xml_attribute value = node.attribute("Value");
    const pugi::xml_attribute unit = node.attribute("Unit");
    const pugi::xml_attribute unitCode = node.attribute("UnitCode");
    if (!value || !unit || !unitCode)
        return false;
    // The invariant format matches the one WriteVar uses, so a stored file reads the same under
    // any regional setting.
    double d = 0;
    if (!TryStrToFloat(AttrText(value), d, TFormatSettings::Invariant()))
        return false;
    // NaN and infinities are kept (a failed measurement is stored that way); a finite
    // value beyond the single range is not a value this block ever wrote.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    aVar.Value = static_cast<float>(d);
    aVar.Unit = AttrText(unit);
    if (!ReadByteAttr(unitCode, aVar.UnitCode))
        return false;
    // A missing ClassCode means class 0, because WriteVar leaves the attribute out for that class.
    aVar.ClassCode = 0;
    if (const pugi::xml_attribute classCode = node.attribute("ClassCode"))
        if (!ReadByteAttr(classCode, aVar.ClassCode))
            return false;
    return true;
}

// Appends one element and stops at the first failure; what was added up to then stays in the tree.
bool WriteVar(pugi::xml_node &aRoot, const char *aName, float aValue, const QString &aUnit, uint8_t aUnitCode,
              uint8_t aClassCode)
{
    pugi::xml_node node = aRoot.append_child(aName);
    if (!node)
        return false;
    // The UTF-8 copies are kept in locals because constData points into them and must stay valid
    // during set_value.
    const QByteArray value = FloatToStr(aValue, TFormatSettings::Invariant()).toUtf8();
    const QByteArray unit = aUnit.toUtf8();
    if (!node.append_attribute("Value").set_value(value.constData()))
        return false;
    if (!node.append_attribute("Unit").set_value(unit.constData()))
        return false;
    if (!node.append_attribute("UnitCode").set_value(static_cast<unsigned int>(aUnitCode)))
        return false;
    if (aClassCode != 0 && !node.append_attribute("ClassCode").set_value(static_cast<unsigned int>(aClassCode)))
        return false;
    return true;
}

} // namespace

THART_GenericMeasBlock::THART_GenericMeasBlock(QObject *AOwner) : QObject(AOwner) {}

THART_GenericMeasBlock::~THART_GenericMeasBlock()
{
    // The links belong to their observers.
    FEventLinks.Free();
}

void THART_GenericMeasBlock::AfterConstruction()
{
    ClearValues();
}

void THART_GenericMeasBlock::ClearValues()
{
    FValid = false;
    FChanged = false;
    // Dropping the count abandons an open update: the EndUpdate that belongs to it then finds 0
    // and returns without notifying.
    FUpdateCount = 0;
    FLastUpdateTime = 0;
    FPV = FSV = FTV = FQV = 0;
    FPVUnit.clear();
    FSVUnit.clear();
    FTVUnit.clear();
    FQVUnit.clear();
    FPVUnitCode = FSVUnitCode = FTVUnitCode = FQVUnitCode = 0;
    FCurrent = 0;
    FPercent = 0;
    FPVClass = FSVClass = FTVClass = FQVClass = 0;
    FVariablesOfCmd3 = 4;
    FPVCame = FSVCame = FCurrentCame = false;
}

void THART_GenericMeasBlock::ForgetWhatCame()
{
    FPVCame = FSVCame = FCurrentCame = false;
}

void THART_GenericMeasBlock::NotifyChanged()
{
    // The mark is set even when the notification goes out at once; the next outermost BeginUpdate
    // resets it.
    FChanged = true;
    if (FUpdateCount > 0)
        return;
    FEventLinks.Deliver(&TMeasBlockEventsLink::OnChanged, this);
    if (FOnChanged) {
        // The handler is called through a copy, so it may replace or clear FOnChanged while it
        // runs.
        TNotifyEvent handler = FOnChanged;
        handler(this);
    }
}

// Updates nest, and only the outermost one notifies. With two nested updates and two differing
// SetPV calls inside, the count goes 1, 2, 1, 0 and OnChanged is delivered once, at the last
// EndUpdate.
void THART_GenericMeasBlock::BeginUpdate()
{
    if (FUpdateCount == 0) {
        FChanged = false;
        FEventLinks.Deliver(&TMeasBlockEventsLink::OnBeginUpdate, this);
        if (FOnBeginUpdate) {
            TNotifyEvent handler = FOnBeginUpdate;
            handler(this);
        }
    }
    // Counted only after the begin handlers have run, so a value they change is still notified at
    // once, and its mark brings another notification at the end.
    ++FUpdateCount;
}

void THART_GenericMeasBlock::EndUpdate()
{
    // An EndUpdate without an open update is ignored, which keeps the count from going negative.
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount != 0)
        return;
    // Set before the handlers so that they read the new time; it advances even when no value
    // changed.
    FLastUpdateTime = Now();
    FEventLinks.Deliver(&TMeasBlockEventsLink::OnEndUpdate, this);
    if (FOnEndUpdate) {
        TNotifyEvent handler = FOnEndUpdate;
        handler(this);
    }
    // The count is already 0 here, so NotifyChanged delivers instead of only marking. It sets
    // FChanged again, hence the reset after it.
    if (FChanged)
        NotifyChanged();
    FChanged = false;
}

void THART_GenericMeasBlock::RegisterLink(TMeasBlockEventsLink *aLink)
{
    FEventLinks.Register(aLink);
}

void THART_GenericMeasBlock::UnRegisterLink(TMeasBlockEventsLink *aLink)
{
    FEventLinks.Unregister(aLink);
}

void THART_GenericMeasBlock::StoreFloat(float &aField, float aValue)
{
    if (aValue == aField) // a NaN on either side never compares equal
        return;
    aField = aValue;
    NotifyChanged();
}

void THART_GenericMeasBlock::StoreByte(uint8_t &aField, uint8_t aValue)
{
    if (aValue == aField)
        return;
    aField = aValue;
    NotifyChanged();
}

void THART_GenericMeasBlock::StoreText(QString &aField, const QString &aValue)
{
    if (aValue == aField)
        return;
    aField = aValue;
    NotifyChanged();
}

void THART_GenericMeasBlock::SetPVUnitCode(uint8_t Value) { StoreByte(FPVUnitCode, Value); }
void THART_GenericMeasBlock::SetSVUnitCode(uint8_t Value) { StoreByte(FSVUnitCode, Value); }
void THART_GenericMeasBlock::SetTVUnitCode(uint8_t Value) { StoreByte(FTVUnitCode, Value); }
void THART_GenericMeasBlock::SetQVUnitCode(uint8_t Value) { StoreByte(FQVUnitCode, Value); }

void THART_GenericMeasBlock::SetPV(float Value)
{
    // Set before storing, so that an observer notified by StoreFloat already sees the PV as come,
    // and set even when the value equals the stored one and nothing is notified.
    FPVCame = true;
    StoreFloat(FPV, Value);
}

void THART_GenericMeasBlock::SetSV(float Value)
{
    FSVCame = true;
    StoreFloat(FSV, Value);
}
void THART_GenericMeasBlock::SetTV(float Value) { StoreFloat(FTV, Value); }
void THART_GenericMeasBlock::SetQV(float Value) { StoreFloat(FQV, Value); }
void THART_GenericMeasBlock::SetCurrent(float Value)
{
    FCurrentCame = true;
    StoreFloat(FCurrent, Value);
}

void THART_GenericMeasBlock::SetPercent(float Value) { StoreFloat(FPercent, Value); }

// PV and SV share the one valid flag of the block, so the later of the two calls decides.
void THART_GenericMeasBlock::SetPVValidStateNonNAN(bool Value) { SetValidState(Value); }
void THART_GenericMeasBlock::SetSVValidStateNonNAN(bool Value) { SetValidState(Value); }

void THART_GenericMeasBlock::SetPVUnit(const QString &Value) { StoreText(FPVUnit, Value); }
void THART_GenericMeasBlock::SetSVUnit(const QString &Value) { StoreText(FSVUnit, Value); }
void THART_GenericMeasBlock::SetTVUnit(const QString &Value) { StoreText(FTVUnit, Value); }
void THART_GenericMeasBlock::SetQVUnit(const QString &Value) { StoreText(FQVUnit, Value); }

// Outside an update, a change of both text and code gives two notifications, and at the first one
// the new text still stands beside the old code. Enclose the call in BeginUpdate and EndUpdate to
// have observers see the pair together.
void THART_GenericMeasBlock::SetPVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    SetPVUnit(aUnit);
    SetPVUnitCode(aUnitCode);
}

void THART_GenericMeasBlock::SetSVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    SetSVUnit(aUnit);
    SetSVUnitCode(aUnitCode);
}

void THART_GenericMeasBlock::SetTVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    SetTVUnit(aUnit);
    SetTVUnitCode(aUnitCode);
}

void THART_GenericMeasBlock::SetQVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    SetQVUnit(aUnit);
    SetQVUnitCode(aUnitCode);
}

void THART_GenericMeasBlock::SetPVClass(uint8_t Value) { StoreByte(FPVClass, Value); }
void THART_GenericMeasBlock::SetSVClass(uint8_t Value) { StoreByte(FSVClass, Value); }
void THART_GenericMeasBlock::SetTVClass(uint8_t Value) { StoreByte(FTVClass, Value); }
void THART_GenericMeasBlock::SetQVClass(uint8_t Value) { StoreByte(FQVClass, Value); }

// Elements are appended, never replaced. Writing twice under the same root leaves two sets, and
// loading takes the first, older one. The chain stops at the first failure, so a false result can
// leave some elements behind.
bool THART_GenericMeasBlock::GetMeasValuesInXmlNode(pugi::xml_node aXmlRootItem) const
{
    if (!aXmlRootItem)
        return false;
    return WriteVar(aXmlRootItem, "PV", FPV, FPVUnit, FPVUnitCode, FPVClass)
        && WriteVar(aXmlRootItem, "SV", FSV, FSVUnit, FSVUnitCode, FSVClass)
        && WriteVar(aXmlRootItem, "TV", FTV, FTVUnit, FTVUnitCode, FTVClass)
        && WriteVar(aXmlRootItem, "QV", FQV, FQVUnit, FQVUnitCode, FQVClass)
        && WriteVar(aXmlRootItem, "Current", FCurrent, QStringLiteral("mA"), CurrentUnitCode, 0)
        && WriteVar(aXmlRootItem, "Percent", FPercent, QStringLiteral("%"), PercentUnitCode, 0);
}

bool THART_GenericMeasBlock::LoadMeasValuesFromXmlNode(pugi::xml_node aXmlRootItem)
{
    // Cleared before any check, so every early return leaves the block marked not valid. This is
    // not notified.
    SetValidState(false);
    if (!aXmlRootItem)
        return false;

    // Everything is read before anything is stored: a node that lacks an element or
    // holds an unreadable one leaves the values as they were.
    static const std::array<const char *, 6> names = {"PV", "SV", "TV", "QV", "Current", "Percent"};
    std::array<TXmlMeasVar, 6> vars;
    for (size_t i = 0; i < names.size(); ++i)
        if (!ReadVar(aXmlRootItem, names[i], vars[i]))
            return false;

    // Joins the changes of all the setters into one changed notification. If the caller already
    // has an update open, it waits for the caller's EndUpdate.
    BeginUpdate();
    SetPV(vars[0].Value);
    SetPVUnit(vars[0].Unit);
    SetPVUnitCode(vars[0].UnitCode);
    SetPVClass(vars[0].ClassCode);
    SetSV(vars[1].Value);
    SetSVUnit(vars[1].Unit);
    SetSVUnitCode(vars[1].UnitCode);
    SetSVClass(vars[1].ClassCode);
    SetTV(vars[2].Value);
    SetTVUnit(vars[2].Unit);
    SetTVUnitCode(vars[2].UnitCode);
    SetTVClass(vars[2].ClassCode);
    SetQV(vars[3].Value);
    SetQVUnit(vars[3].Unit);
    SetQVUnitCode(vars[3].UnitCode);
    SetQVClass(vars[3].ClassCode);
    // Only the numbers of Current and Percent are stored. Their Unit and UnitCode must be readable
    // for ReadVar to succeed, but they are not compared with the fixed units.
    SetCurrent(vars[4].Value);
    SetPercent(vars[5].Value);
    // Valid before the update closes, so that the observers see it.
    SetValidState(true);
    EndUpdate();
    return true;
}
