#pragma once

// What the pages of a programming window show of the device's parameters, as numbers: a
// reading per control that shows a parameter (or a part of one), per error mask box and
// per row of the advanced view's parameter list, taken in both views. The checks compare
// them with what the simulated device holds and with what the window knows it read.

#include "ShownValues.h"

#include <QComboBox>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

struct THartSimDevice;
class THARTGenericPrgWForm;

namespace acceptanceshowntest {

using namespace acceptance;

// Which part of a device parameter a control shows: the whole value, one decimal digit
// (1 the units, 2 the tens, ...), the two low digits (11) or the two above them (1100).
constexpr int WholeValue = 0;
constexpr int LowTwoDigits = 11;
constexpr int HighTwoDigits = 1100;

// One reading: a control (or a parameter list row) and the part of a parameter it shows,
// as a number: a spin edit's or an edit's value, the value of a list's chosen line, a
// mask box's bit.
struct TReading
{
    QString Where;
    int Param = -1;
    int Digit = WholeValue;
    bool PartKnown = true; // false: the control names its parameter only, not the part it shows
    bool Bound = false; // bound to an item of the window's parameter model
    int Bit = -1; // a mask box: the bit it shows
    bool OnOff = false; // a check box: on for a part other than 0
    bool NotValid = false; // the control marks what it shows as not valid
    bool Basic = false; // read in the basic view
    QComboBox *Lines = nullptr; // a list: its lines say which values it can show
    QWidget *Control = nullptr; // null for a parameter list row
    QString Text; // the text as shown
    std::optional<double> Shown; // none: nothing a number reads from
    int Decimals = 0;
    std::string ShownText() const
    {
        return (Shown ? QString::number(*Shown) : QStringLiteral("nothing")).toStdString() + " (\""
               + Text.toStdString() + "\")";
    }
    std::string Describe() const
    {
        return ((Basic ? QStringLiteral("basic: ") : QStringLiteral("advanced: ")) + Where
                + QStringLiteral(" (P%1").arg(Param)
                + (Digit == WholeValue ? QString() : QStringLiteral(" digit %1").arg(Digit))
                + (Bit < 0 ? QString() : QStringLiteral(" bit %1").arg(Bit)) + QStringLiteral(")"))
            .toStdString();
    }
};

// The readings of every offered page, the basic view's first (a profile window's), then
// the advanced view's with its parameter list; the window is left in the advanced view.
std::vector<TReading> ReadingsOfBothViews(THARTGenericPrgWForm *aWindow, const QString &aPersonality);
// The parameters the simulated device holds: the maker's table, or the GL200's own.
std::map<int, double> DeviceParameters(const THartSimDevice &aDevice);
// What a reading expects of a whole value: the digit, or the bit.
double ExpectedPart(const TReading &aReading, double aWhole);
// Whether a reading shows a part: equal as far as its decimals tell; a list without a line
// of the part shows nothing, or its line marked not valid.
bool ShowsPart(const TReading &aReading, double aPart);
// The one comparison: a reading shows its part of a whole value, which aSource names.
void ExpectShows(const TReading &aReading, double aWhole, const std::string &aSource);

} // namespace acceptanceshowntest
