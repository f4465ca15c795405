/*
 * Lets the user pick a gas from a fixed table and hands back its sound velocity in the unit shown.
 * FillList parses the table into FAnyagLista, always in m/s, and adds one list row per gas, so a
 * row's index serves both. Feet are worked out on demand by ShownVelocity, for display, selection
 * and result alike, so switching units back and forth adds no rounding error. Every way of closing
 * the dialog passes through done, which decides whether GetSelectedValue gives a velocity or -1.
 */
#include "SoundVelocitySelectForm.h"

#include "Format.h"
#include "FormatSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace {

// Name, formula and velocity text ('.' separated), in the order shown.
struct TSoundVelocityRow
{
    const char *Name;
    const char *Formula;
    const char *Velocity;
};
// The count is part of the type: a new row needs it raised, and a removed row needs it lowered, or
// the last element would hold null texts. The order matters too, since SetSelectedValue takes the
// first match.
constexpr std::array<TSoundVelocityRow, 23> SoundVelocityRows{{
    {"Acetaldehyde", "C2H4O", "252.8"},      {"Acetylene", "C2H2", "340.8"},
    {"Ammonia", "NH3", "429.9"},             {"Argon", "Ar", "319.1"},
    {"Bensol", "C6H6", "183.4"},             {"Carbon dioxide", "CO2", "268.3"},
    {"Carbon monoxide", "CO", "349.2"},      {"Carbon tetrachloride", "CCl4", "150.2"},
    {"Chlorine", "Cl2", "212.7"},            {"Dimethyl ether", "CH3OCH3", "213.4"},
    {"Ethane", "C2H6", "327.4"},             {"Ethanol", "C2H5OH", "267.3"},
    {"Ethylene", "C2H4", "329.4"},           {"Helium", "He", "994.5"},
    {"Hydrogen sulphide", "H2S", "321.1"},   {"Methane", "CH4", "445.5"},
    {"Methanol", "CH3OH", "347"},            {"Neon", "Ne", "449.6"},
    {"Nitrogen", "N2", "349.1"},             {"Nitrogen monoxide", "NO", "346"},
    {"Oxygen", "O2", "328.6"},               {"Propane", "C3H8", "246.5"},
    {"Sulphur hexafluoride", "SF6", "137.8"},
}};

// Uses the current format settings, so the decimal separator can differ from the '.' of the table;
// 347 is shown with one decimal, as 347.0 where '.' is the separator.
QString SoundVelocityText(double Value)
{
    return Format(QStringLiteral("%0.1f"), {Value}, TFormatSettings::Current());
}

} // namespace

THangTerjedeseSelectForm::THangTerjedeseSelectForm(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowTitle(tr("Sound Velocity..."));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *tableGroup = new QGroupBox(tr("Sound Velocity table"), this);
    FList = new QTreeWidget(tableGroup);
    FList->setObjectName(QStringLiteral("HangTerjedeseListView"));
    FList->setRootIsDecorated(false);
    FList->setColumnCount(3);
    FList->setHeaderLabels({tr("Material (Gas) Name"), tr("Formula"), QString()});
    FList->header()->setStretchLastSection(true); // the velocity column takes the rest of the width
    FList->header()->setMinimumSectionSize(80);
    FList->setColumnWidth(0, 175);
    FList->setColumnWidth(1, 85);
    FList->setColumnWidth(2, 140);
    FList->setMinimumSize(175 + 85 + 140 + 24, 300);
    (new QVBoxLayout(tableGroup))->addWidget(FList);

    auto *comment = new QGroupBox(tr("Comment"), this);
    auto *commentLayout = new QVBoxLayout(comment);
    commentLayout->addWidget(new QLabel(
        tr("The following table contains the sound velocity of various gases measured at 20°C !"), comment));
    commentLayout->addWidget(new QLabel(tr("1ft=0.3048 meter"), comment));
    FFeetMeter = new QCheckBox(tr("meter/ft"), comment);
    FFeetMeter->setObjectName(QStringLiteral("FeetMeterValto"));
    FFeetMeter->setChecked(true);
    commentLayout->addWidget(FFeetMeter);

    FOk = new QPushButton(tr("Ok"), this);
    FOk->setObjectName(QStringLiteral("OkGomb"));
    FCancel = new QPushButton(tr("Cancel"), this);
    FCancel->setObjectName(QStringLiteral("CancelGomb"));
    // Buttons in a dialog are auto-default in Qt, which would let Enter press one of them;
    // keyPressEvent gives Enter its own meaning.
    FOk->setAutoDefault(false);
    FCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tableGroup, 1);
    layout->addWidget(comment);
    layout->addLayout(buttons);

    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal is not sent by setChecked, which is why SetDisplayMeterMode calls
    // FeetMeterValtoClick itself.
    connect(FFeetMeter, &QCheckBox::clicked, this, &THangTerjedeseSelectForm::FeetMeterValtoClick);
    // A double click goes through the Ok button, so it ends in accept and done just as a press of
    // Ok does.
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->isSelected())
            FOk->click();
    });
    FillList();
}

// Writes m/s whatever the check box says. That fits the constructor, where the box has just been
// checked; a call at another time would need FeetMeterValtoClick after it.
void THangTerjedeseSelectForm::FillList()
{
    FList->clear();
    FAnyagLista.clear();
    FList->headerItem()->setText(2, tr("Sound Velocity") + QStringLiteral("[m/s]"));
    for (const TSoundVelocityRow &row : SoundVelocityRows) {
        // The table's texts use '.', so they are read with the invariant settings; under a locale
        // with a decimal comma the current ones could fail and give the default 0.
        TSoundVelocityGas gas{QString::fromUtf8(row.Name), QString::fromUtf8(row.Formula),
                              float(StrToFloatDef(QString::fromLatin1(row.Velocity), 0, TFormatSettings::Invariant()))};
        new QTreeWidgetItem(FList, {gas.Name, gas.Formula, SoundVelocityText(gas.Velocity)});
        // The gas is moved only after the list row has taken its texts.
        FAnyagLista.push_back(std::move(gas));
    }
}

// Row must be below the size of FAnyagLista, as it is not checked here. Argon's 319.1 m/s becomes
// about 1046.916 in feet, which the list shows with one decimal.
float THangTerjedeseSelectForm::ShownVelocity(size_t Row) const
{
    const float metres = FAnyagLista[Row].Velocity;
    return FFeetMeter->isChecked() ? metres : float(double(metres) * FeetPerMetre);
}

void THangTerjedeseSelectForm::FeetMeterValtoClick()
{
    // Rows are matched by index, so nothing is touched unless the list, the gases and the table
    // have the same count.
    if (FList->topLevelItemCount() != int(FAnyagLista.size()) || FAnyagLista.size() != SoundVelocityRows.size())
        return;
    FMeterORFtMode = FFeetMeter->isChecked();
    const QString unit = FMeterORFtMode ? QStringLiteral("[m/s]") : QStringLiteral("[ft/s]");
    FList->headerItem()->setText(2, tr("Sound Velocity") + unit);
    for (size_t row = 0; row < FAnyagLista.size(); ++row)
        FList->topLevelItem(int(row))->setText(2, SoundVelocityText(ShownVelocity(row)));
}

float THangTerjedeseSelectForm::GetSelectedValue() const
{
    if (FCancelled)
        return -1;
    const QTreeWidgetItem *item = FList->currentItem();
    // The current item of a tree can be unselected, so being current is not enough to count as a
    // choice.
    if (!item || !item->isSelected())
        return -1;
    const int row = FList->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    if (row < 0 || size_t(row) >= FAnyagLista.size())
        return -1;
    // The result is not rounded to the one decimal shown: for argon in feet it is about 1046.916,
    // not 1046.9.
    return ShownVelocity(size_t(row));
}

void THangTerjedeseSelectForm::SetSelectedValue(double Value)
{
    // Both sides are compared as whole tenths, which absorbs float error and the rounding of a
    // shown value. In feet, 1046.9 gives 10469, and argon's 1046.916 also rounds to 10469. The
    // unit matters, so SetDisplayMeterMode belongs before this call.
    const double wanted = std::round(Value * 10);
    int found = 0;
    for (size_t row = 0; row < FAnyagLista.size(); ++row) {
        if (std::round(double(ShownVelocity(row)) * 10) == wanted) {
            found = int(row);
            break;
        }
    }
    QTreeWidgetItem *item = FList->topLevelItem(found);
    FList->setCurrentItem(item);
    item->setSelected(true);
    FList->scrollToItem(item);
}

bool THangTerjedeseSelectForm::DisplayMeterMode() const { return FFeetMeter->isChecked(); }

void THangTerjedeseSelectForm::SetDisplayMeterMode(bool Value)
{
    FMeterORFtMode = Value;
    FFeetMeter->setChecked(Value);
    FeetMeterValtoClick();
}

void THangTerjedeseSelectForm::done(int r)
{
    // Set before QDialog::done, whose signals may lead a receiver to read GetSelectedValue.
    FCancelled = r != QDialog::Accepted;
    QDialog::done(r);
}

void THangTerjedeseSelectForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        FCancel->click();
        return;
    }
    // Enter moves the focus to Ok and does not accept the dialog; returning here keeps QDialog's
    // own handling out of it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        FOk->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}
