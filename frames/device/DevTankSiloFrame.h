#pragma once

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class TMyPHCheckBox;
class TMyPHComboBoxForDTM;
class TMyPHSpinEditForDTM;

// The newer tank page, built from parameter-bound controls that the family
// subclass binds to its items. It only picks the picture for the chosen shape
// and shows the "VMT mode" notice.
class TDevTankSiloFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDevTankSiloFrame(QWidget *parent = nullptr);

    bool MsgLabelVisible() const { return FMsgLabelVisible; }
    void SetMsgLabelVisible(bool Value);

    // Shape code to picture name ("allo_hengeres_kupos" for 20; empty for an
    // unknown code).
    virtual QString TankPictureName(int32_t Code) const;
    // 10 x the selected shape's value, plus the bottom's value when it is 0 or more.
    virtual int32_t GetTankShapeCode() const;
    // False for an empty name or no image; else loads the picture.
    static bool LoadPngFromResource(QLabel *Image, const QString &Name);

    TMyPHComboBoxForDTM *TartalyAlakzat() const { return FShape; }
    TMyPHComboBoxForDTM *TartalyAlakzatBValue() const { return FBottom; }
    TMyPHSpinEditForDTM *TartalyDimenzio(int Index) const { return FDims[size_t(Index)]; }
    TMyPHCheckBox *VMTOnStateCheckBox() const { return FVMTOn; }
    QGroupBox *Top0MsgGroupBox() const { return FMsgGroup; }
    QLabel *TartalyAlakzatImage() const { return FImage; }

    // Loads the picture of the current shape code (cleared when none loads).
    void UpdateTankPicture();
    void VMTOnStateCheckBoxClick();

private:
    bool FMsgLabelVisible = true;
    // The controls below are owned (children).
    TMyPHComboBoxForDTM *FShape;
    TMyPHComboBoxForDTM *FBottom;
    std::array<TMyPHSpinEditForDTM *, 5> FDims{};
    TMyPHCheckBox *FVMTOn;
    QGroupBox *FMsgGroup;
    QLabel *FImage;
};
