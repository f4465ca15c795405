/*
 * Shows how far a save has come; the caller opens the window with Show and moves the bar with
 * UpdateForm.
 */
#include "SavingProgressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TSavingProgressForm::TSavingProgressForm(QWidget *AOwner) : QWidget(AOwner, Qt::Tool)
{
    setWindowTitle(tr("Saving progress..."));
    FProgressBar = new QProgressBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Saving progress..."), this));
    layout->addWidget(FProgressBar);
    layout->addWidget(new QLabel(tr("Please wait!"), this));
    setMinimumWidth(280);
}

void TSavingProgressForm::Show(int aMaximum, int aPosition)
{
    // The maximum goes first because QProgressBar ignores a value outside its range: 80 would be
    // lost while the maximum is still 50.
    FProgressBar->setMaximum(aMaximum);
    FProgressBar->setValue(aPosition);
    show();
}

void TSavingProgressForm::UpdateForm(int aPosition, int aMaximum)
{
    if (aMaximum != 0)
        FProgressBar->setMaximum(aMaximum);
    FProgressBar->setValue(aPosition);
}
