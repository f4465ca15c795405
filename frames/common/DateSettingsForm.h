#pragma once

#include <QDateTime>
#include <QDialog>

class QCalendarWidget;

// Asks for a date: OK takes the calendar's date, any other close is Cancel.
class TDateSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDateSettingsForm(QWidget *AOwner = nullptr);

    // The chosen date (now, until OK takes the calendar's).
    QDateTime Date() const { return FDate; }
    QCalendarWidget *Calendar() const { return FCalendar; }
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCalendarWidget *FCalendar = nullptr;
    QDateTime FDate;
};
