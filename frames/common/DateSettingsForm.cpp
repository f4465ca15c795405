/*
 * Lets the user pick a day in a calendar and joins it to a time of day. Each show starts again
 * from the present moment, and only OkClick changes the date after that.
 */
#include "DateSettingsForm.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TDateSettingsForm::TDateSettingsForm(QWidget *AOwner) : QDialog(AOwner), FDate(QDateTime::currentDateTime())
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *group = new QGroupBox(tr("Date settings"), this);
    FCalendar = new QCalendarWidget(group);
    (new QVBoxLayout(group))->addWidget(FCalendar);
    auto *ok = new QPushButton(tr("Ok"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TDateSettingsForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void TDateSettingsForm::OkClick()
{
    // The calendar yields a day without a time, so the time noted at the last show is kept.
    FDate = QDateTime(FCalendar->selectedDate(), FDate.time());
    accept();
}

void TDateSettingsForm::showEvent(QShowEvent *event)
{
    // An earlier choice is dropped here, so callers must read Date() before showing the dialog
    // again.
    FDate = QDateTime::currentDateTime();
    FCalendar->setSelectedDate(FDate.date());
    QDialog::showEvent(event);
}
