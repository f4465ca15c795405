#pragma once

#include <QDialog>
#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;

// One gas of the sound velocity table (velocity at 20 °C in m/s).
struct TSoundVelocityGas
{
    QString Name;
    QString Formula;
    float Velocity = 0;
};

// Offers the sound velocity of 23 gases and returns the chosen one in m/s or
// ft/s ("meter/ft" checked = metres).
class THangTerjedeseSelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit THangTerjedeseSelectForm(QWidget *AOwner = nullptr);

    // -1 with no row selected or after Cancel; else the row's velocity in the
    // unit shown.
    float GetSelectedValue() const;
    // Selects the first row whose velocity, as shown (one decimal, current
    // unit), equals Value rounded likewise; row 0 when none does.
    void SetSelectedValue(double Value);
    bool DisplayMeterMode() const;
    void SetDisplayMeterMode(bool Value);

    const std::vector<TSoundVelocityGas> &AnyagLista() const { return FAnyagLista; }
    QTreeWidget *HangTerjedeseListView() const { return FList; }
    QCheckBox *FeetMeterValto() const { return FFeetMeter; }
    QPushButton *OkGomb() const { return FOk; }
    QPushButton *CancelGomb() const { return FCancel; }

    void FeetMeterValtoClick();

    static constexpr double FeetPerMetre = 3.2808398950131233596;

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FillList();
    float ShownVelocity(size_t Row) const;

    bool FMeterORFtMode = true;
    bool FCancelled = false;
    std::vector<TSoundVelocityGas> FAnyagLista;
    // The controls below are owned (children).
    QTreeWidget *FList;
    QCheckBox *FFeetMeter;
    QPushButton *FOk;
    QPushButton *FCancel;
};
