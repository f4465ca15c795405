#pragma once

#include "EchoParamFrames.h"
#include "EchoTransmitterPrgWForm.h"

#include <QList>
#include <QStringList>
#include <vector>

// The resource name prefix of the GL900's relay diagrams.
inline constexpr const char *GL900RelayDiagramPrefix = "GL900ReleFunkcio";

// The GL900's outputs page: the echo families' outputs frame with the GL900's relay
// diagrams and the relay's inverted setting, without the startup mode and the pulse
// rows. The inverted setting only redraws the diagram.
class TOutputsFrameGL900 : public TEchoRelayOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrameGL900(QWidget *parent = nullptr);

    TMyPHComboBoxForDTM *RelayInvertedValue() const { return FRelayInverted; }
    void RelayInvertedValueValueObjChange() { RelayModeValueValueObjChange(); }

private:
    TMyPHComboBoxForDTM *FRelayInverted; // owned (child)
};

// ---- the programming window's profile pages

class QLabel;
class TMyPHEditForDTM;

// A profile page of rows bound to the programming window's parameter model (the window
// gives them its holder); the rows are found by their object names.
class TGL900RowsFrame : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    const QList<QWidget *> &Rows() const { return FRows; }
    QWidget *Row(const QString &aName) const;
    TMyPHComboBoxForDTM *ListRow(const QString &aName) const;
    TMyPHSpinEditForDTM *SpinRow(const QString &aName) const;

protected:
    // A group of rows, added under the frame's earlier groups.
    QWidget *AddGroup(const QString &aGroup, const std::vector<echoprgpages::TProfileRow> &aRows);

    QList<QWidget *> FRows;
};

// The application page: operating mode (P0 digit A), calculation system (digit C),
// length unit (digit B) and the "Optional Unit" group, the custom unit's name (P510)
// and its factor to metres (P7). The parameter model enables the custom unit's rows
// only while the length unit is the custom unit.
class TApplication_Frame_GL900 : public TGL900RowsFrame
{
    Q_OBJECT
public:
    explicit TApplication_Frame_GL900(QWidget *parent = nullptr);

    TMyPHEditForDTM *OptionalUnitName() const { return FUnitName; }
    TMyPHSpinEditForDTM *CustomUnitFactor() const { return FUnitFactor; }

private:
    TMyPHEditForDTM *FUnitName;        // owned (child)
    TMyPHSpinEditForDTM *FUnitFactor;  // owned (child)
};

// The measurement configuration page: distances (P4-P6), the probe length (P3), the
// value sources (P1, P30) and the temperature, volume and mass units.
class TMeasureConfigFrameGL900 : public TGL900RowsFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrameGL900(QWidget *parent = nullptr);
    // The sources the PV, SV, TV and QV lists offer.
    static QStringList ValueSources();
};

// The second current output (SV): P110, P111, P108 and P112 digits A and B, all
// disabled.
class TOutputs2FrameGL900 : public TGL900RowsFrame
{
    Q_OBJECT
public:
    explicit TOutputs2FrameGL900(QWidget *parent = nullptr);
};

// The measurement optimisation page: level rates (P27, P26), specific gravities (P32,
// P33), damping (P20), threshold offset (P34), dielectric constant (P9) and the echo
// selection, error delay and echo loss lists (P25, P28).
class TMeasureOptimalizeFrameGL900 : public TGL900RowsFrame
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrameGL900(QWidget *parent = nullptr);
};
