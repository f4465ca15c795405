/*
 * Adds a row of push buttons under the calibration table, one for each command of the base frame.
 * A click runs the same base method as the matching menu entry, so the buttons hold no logic of
 * their own. Their enabled state is copied from the menu actions whenever UpdateCommandStates
 * runs.
 */
#include "CalibrationTableBTframeU.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>

TCalibrationTableBTFrame::TCalibrationTableBTFrame(QWidget *parent) : TCalibrationTableFrame(parent)
{
    setObjectName(QStringLiteral("TCalibrationTableBTFrame"));
    QWidget *area = BottomArea();
    auto *areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    FRightPanel = new QWidget(area);
    areaLayout->addWidget(FRightPanel);
    auto *row = new QHBoxLayout(FRightPanel);
    row->setContentsMargins(4, 2, 4, 2);
    // Makes one button bound to a base frame method. It starts disabled, like the menu entries,
    // and stays so until UpdateCommandStates finds its action enabled.
    auto button = [this, row](const QString &caption, void (TCalibrationTableFrame::*run)()) {
        auto *b = new QPushButton(caption, FRightPanel);
        b->setEnabled(false);
        b->setAutoDefault(false);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    FTablazatDefaultraGomb = button(tr("Set Default"), &TCalibrationTableFrame::ResetCalibrationTable1Click);
    FElemTorleseGomb = button(tr("Delete Item"), &TCalibrationTableFrame::DeleteItem1Click);
    FUjElemGomb = button(tr("Add New Item"), &TCalibrationTableFrame::AddNewItem1Click);
    FEditGomb = button(tr("Edit Item"), &TCalibrationTableFrame::EditItem1Click);
    FRefreshTableGomb = button(tr("Refresh Calibration Table"), &TCalibrationTableFrame::RefreshCalibrationTable1Click);
    FRefreshTableGomb->setToolTip(tr("Load the current calibration table from the device"));
    // The base frame creates this area hidden, so the buttons would not appear without this call.
    area->setVisible(true);
}

void TCalibrationTableBTFrame::SetVisibleEditButtonsPanel(bool Value)
{
    if (Value == FVisibleEditButtonsPanel)
        return;
    FVisibleEditButtonsPanel = Value;
    FRightPanel->setVisible(Value);
}

void TCalibrationTableBTFrame::UpdateCommandStates()
{
    // The base must go first: it works out the action states that are copied below. In the other
    // order the buttons would lag one update behind the menu.
    TCalibrationTableFrame::UpdateCommandStates();
    if (!FEditGomb) // the base sets its entries while the buttons are not made yet
        return;
    FEditGomb->setEnabled(EditItem1()->isEnabled());
    FUjElemGomb->setEnabled(AddNewItem1()->isEnabled());
    FElemTorleseGomb->setEnabled(DeleteItem1()->isEnabled());
    FTablazatDefaultraGomb->setEnabled(ResetCalibrationTable1()->isEnabled());
    FRefreshTableGomb->setEnabled(RefreshCalibrationTable1()->isEnabled());
}
