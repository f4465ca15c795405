#pragma once

#include "BaseCalWinForms.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TIniFile;

// The page wizard on the calibration window base: pages in a tab control (a
// disabled tab is a page the wizard skips), a header showing the active page's
// caption, and Back, Next, Apply and Help buttons. Back and Next move to the
// nearest enabled page; Help runs Back, as the families expect. A family with
// its own page flow takes the buttons over and polls its one device while it runs.
class TWizardBaseCalWin : public TBaseCalWin
{
    Q_OBJECT
public:
    explicit TWizardBaseCalWin(QObject *AOwner, TDev_HartGeneric *ADevice = nullptr, QWidget *parent = nullptr);

    virtual void SetActivePage(QWidget *TabSheet);
    virtual void SetActivePageIndex(int Index);
    // The header shows the page caption as the tab does: "&&" is one "&".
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

    // The family's own page flow: the tab bar hidden, aPageShown after every page
    // change, and Next, Back, Help (as Back) and Apply on the family's handlers.
    void UseOwnPageFlow(std::function<void(QWidget *)> aPageShown, std::function<void()> aNext,
                        std::function<void()> aBack, std::function<void()> aApply);
    void SetWizardButtons(bool aNext, bool aBack, bool aApply);
    // The section of the settings file, when the file has it: AutoStepNextOn into
    // aAutoStepNextOn and aBox, then aMore for the family's own keys.
    void ReadWizardSettings(const QString &aSection, bool &aAutoStepNextOn, QCheckBox *aBox,
                            const std::function<void(TIniFile &, const QString &)> &aMore = {});
    void WriteWizardSettings(const QString &aSection, bool aAutoStepNextOn,
                             const std::function<void(TIniFile &, const QString &)> &aMore = {});
    // Leaving a calibration that saved nothing: Yes quits.
    bool ConfirmQuitUnsavedCalibration();
    // The save's outcomes, shown after the exchange.
    void QueueVerifyErrorMessage();
    void QueueSaveFailedMessage();

private:
    QWidget *FTopPanel = nullptr;                // child
    QTabWidget *FCalibrationPageControl = nullptr; // child
    QLabel *FCaptionHeader = nullptr;            // child
    QPushButton *FBackGomb = nullptr;            // child
    QPushButton *FNextGomb = nullptr;            // child
    QPushButton *FApplyGomb = nullptr;           // child
    QPushButton *FHelpGomb = nullptr;            // child
    std::function<void(QWidget *)> FPageShown;   // the family's page flow, when it has its own
};

// The header of the calibration pages: white text on a gradient ending in aqua.
QLabel *NewCalPageHeader(const QString &Caption, QWidget *parent);
// Activates the nearest enabled page before (Step -1) or after (Step 1) the
// active one; no change when there is none.
void StepToEnabledCalPage(QTabWidget *Pages, int Step);
