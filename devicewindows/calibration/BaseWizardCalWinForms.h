#pragma once

#include "BaseCalWinForms.h"

class QLabel;
class QPushButton;
class QTabWidget;

// The page wizard on the calibration window base: pages in a tab control (a
// disabled tab is a page the wizard skips), a header showing the active page's
// caption, and Back, Next, Apply and Help buttons. Back and Next move to the
// nearest enabled page; Help runs Back, as the families expect.
class TWizardBaseCalWin : public TBaseCalWin
{
    Q_OBJECT
public:
    explicit TWizardBaseCalWin(QObject *AOwner, TDev_HartGeneric *ADevice = nullptr, QWidget *parent = nullptr);

    virtual void SetActivePage(QWidget *TabSheet);
    virtual void SetActivePageIndex(int Index);
    virtual void ShowPageCaption(QWidget *Page);

    void BackGombClick();
    void NextGombClick();

    QTabWidget *CalibrationPageControl() const { return FCalibrationPageControl; }
    QLabel *TopPanelPageControlCaptionGHP() const { return FCaptionHeader; }
    QPushButton *BackGomb() const { return FBackGomb; }
    QPushButton *NextGomb() const { return FNextGomb; }
    QPushButton *ApplyGomb() const { return FApplyGomb; }
    QPushButton *HelpGomb() const { return FHelpGomb; }

protected:
    void FormShow() override;

private:
    QWidget *FTopPanel = nullptr;                // child
    QTabWidget *FCalibrationPageControl = nullptr; // child
    QLabel *FCaptionHeader = nullptr;            // child
    QPushButton *FBackGomb = nullptr;            // child
    QPushButton *FNextGomb = nullptr;            // child
    QPushButton *FApplyGomb = nullptr;           // child
    QPushButton *FHelpGomb = nullptr;            // child
};

// The header of the calibration pages: white text on a gradient ending in aqua.
QLabel *NewCalPageHeader(const QString &Caption, QWidget *parent);
// Activates the nearest enabled page before (Step -1) or after (Step 1) the
// active one; no change when there is none.
void StepToEnabledCalPage(QTabWidget *Pages, int Step);
