#include "BaseWizardCalWinForms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QLabel *NewCalPageHeader(const QString &Caption, QWidget *parent)
{
    auto *label = new QLabel(Caption, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 4px 8px;"
                                        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                        " stop:0 #1c4f9c, stop:1 #00ffff); }"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMinimumHeight(26);
    return label;
}

void StepToEnabledCalPage(QTabWidget *Pages, int Step)
{
    const int current = Pages->currentIndex();
    for (int i = current + Step; i >= 0 && i < Pages->count(); i += Step)
        if (Pages->isTabEnabled(i)) {
            Pages->setCurrentIndex(i);
            return;
        }
}

TWizardBaseCalWin::TWizardBaseCalWin(QObject *AOwner, TDev_HartGeneric *ADevice, QWidget *parent)
    : TBaseCalWin(AOwner, ADevice, parent)
{
    setObjectName(QStringLiteral("TWizardBaseCalWin"));
    FTopPanel = new QWidget(this);
    FTopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QVBoxLayout(FTopPanel);
    top->setContentsMargins(4, 4, 4, 4);
    FCaptionHeader = NewCalPageHeader(QString(), FTopPanel);
    FCaptionHeader->setObjectName(QStringLiteral("TopPanelPageControlCaptionGHP"));
    FCalibrationPageControl = new QTabWidget(FTopPanel);
    FCalibrationPageControl->setObjectName(QStringLiteral("CalibrationPageControl"));
    top->addWidget(FCaptionHeader);
    top->addWidget(FCalibrationPageControl, 1);
    ContentLayout()->addWidget(FTopPanel);

    auto *bottom = new QHBoxLayout(BottomPanel());
    bottom->setContentsMargins(6, 4, 6, 4);
    FBackGomb = new QPushButton(tr("<< Back"), BottomPanel());
    FNextGomb = new QPushButton(tr("Next >>"), BottomPanel());
    FApplyGomb = new QPushButton(tr("Apply"), BottomPanel());
    FHelpGomb = new QPushButton(tr("Help"), BottomPanel());
    for (QPushButton *b : {FBackGomb, FNextGomb, FApplyGomb, FHelpGomb})
        b->setAutoDefault(false);
    bottom->addWidget(FHelpGomb);
    bottom->addStretch(1);
    bottom->addWidget(FBackGomb);
    bottom->addWidget(FNextGomb);
    bottom->addWidget(FApplyGomb);
    connect(FBackGomb, &QPushButton::clicked, this, [this] { BackGombClick(); });
    connect(FHelpGomb, &QPushButton::clicked, this, [this] { BackGombClick(); });
    connect(FNextGomb, &QPushButton::clicked, this, [this] { NextGombClick(); });
}

void TWizardBaseCalWin::FormShow()
{
    SetActivePageIndex(0);
}

void TWizardBaseCalWin::SetActivePage(QWidget *TabSheet)
{
    FCalibrationPageControl->setCurrentWidget(TabSheet);
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::SetActivePageIndex(int Index)
{
    FCalibrationPageControl->setCurrentIndex(Index);
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::ShowPageCaption(QWidget *Page)
{
    const int index = Page ? FCalibrationPageControl->indexOf(Page) : -1;
    if (index >= 0)
        FCaptionHeader->setText(FCalibrationPageControl->tabText(index));
}

void TWizardBaseCalWin::BackGombClick()
{
    StepToEnabledCalPage(FCalibrationPageControl, -1);
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}

void TWizardBaseCalWin::NextGombClick()
{
    StepToEnabledCalPage(FCalibrationPageControl, 1);
    ShowPageCaption(FCalibrationPageControl->currentWidget());
}
