#pragma once

#include <QWidget>

class QProgressBar;

// "Saving progress...": a non-modal bar while a long save runs.
class TSavingProgressForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSavingProgressForm(QWidget *AOwner = nullptr);

    void Show(int aMaximum, int aPosition);
    // A maximum of 0 keeps the current one.
    void UpdateForm(int aPosition, int aMaximum);
    QProgressBar *ProgressBar() const { return FProgressBar; }

private:
    QProgressBar *FProgressBar = nullptr;
};
