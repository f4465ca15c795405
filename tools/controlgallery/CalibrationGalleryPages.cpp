/*
 * Registers five calibration pages: a wizard, a graph window, two table frames and a point editor,
 * filled with sample data instead of a device's. GalleryCalTable is the common source of points
 * for the graph window and both table frames, while FillCalStatusBar gives the wizard and the
 * graph window the same status texts. The table frames show the sample holder directly, whereas
 * the graph window copies the values into the holder it already has.
 */
#include "GalleryPages.h"

#include "BaseWizardCalWinForms.h"
#include "CalTableContainer.h"
#include "CalibrationTableBTframeU.h"
#include "DeviceStatusBar.h"
#include "EditCalItemForms.h"
#include "GenCalWinGraphForms.h"
#include "Persistent.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Points in every state: downloaded, changed, new, and one without a valid value.
TCalTableHolder *GalleryCalTable(QObject *owner)
{
    auto *holder = new TCalTableHolder(owner);
    // The units go into the holder first because the loop below reads them back for each item.
    holder->InitSourceAndTargetUnitStr(QStringLiteral("mV"), QStringLiteral("pH"));
    holder->SetExtraUnitStr(QStringLiteral("°C"));
    const float points[][3] = {{177.5f, 4.01f, 25.0f}, {0.4f, 7.0f, 25.0f}, {-170.2f, 10.01f, 24.5f}};
    for (const auto &p : points) {
        holder->AddNewItem(p[0], p[1], p[2]);
        // Relies on AddNewItem appending, so the newest item is at Count() - 1.
        TCalTableOneItem *item = holder->GetItem(holder->Count() - 1);
        item->SetSourceUnitStr(holder->SourceUnitStr());
        item->SetTargetUnitStr(holder->TargetUnitStr());
        item->SetExtraUnitStr(holder->ExtraUnitStr());
    }
    holder->GetItem(0)->SetItemOkDownloaded();
    // The order matters for item 1: it is marked as downloaded with target 7.0 and then set to
    // 6.86, which makes it the changed point. Item 2 is never marked and stays new.
    holder->GetItem(1)->SetItemOkDownloaded();
    holder->GetItem(1)->SetTargetValue(6.86f);
    // This becomes index 3, after the three points of the array. Clearing it gives the point
    // without a valid value, which zeros alone would not express. Adding a row to the array would
    // shift this index.
    holder->AddNewItem(0, 0, 0);
    holder->GetItem(3)->ClearValues();
    return holder;
}

void FillCalStatusBar(TDeviceStatusBar *bar)
{
    bar->SetPanelText(TDeviceStatusBar::ConnectionPanel, QStringLiteral("Connected"));
    bar->SetPanelText(TDeviceStatusBar::PortPanel, QStringLiteral("ttyUSB0 Opened."));
    bar->SetPanelText(TDeviceStatusBar::ExchangePanel, QStringLiteral("RX"));
}

QWidget *CreateCalWizardPage()
{
    auto *w = NewObject<TWizardBaseCalWin>(nullptr, nullptr, nullptr);
    w->setWindowTitle(QStringLiteral("Sensor calibration"));
    const char *captions[] = {"Select the calibration method", "First buffer solution", "Second buffer solution",
                              "Save the calibration"};
    for (const char *caption : captions) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(QString::fromLatin1(caption), page));
        layout->addStretch(1);
        w->CalibrationPageControl()->addTab(page, QString::fromLatin1(caption));
    }
    // Index 2 is the third tab, "Second buffer solution". It stays in the tab bar but cannot be
    // selected, so the page shows an enabled and a disabled tab side by side.
    w->CalibrationPageControl()->setTabEnabled(2, false);
    w->SetActivePageIndex(0);
    FillCalStatusBar(w->FormStatusBar());
    // Wide enough for every page's tab.
    w->resize(std::max(560, w->CalibrationPageControl()->tabBar()->sizeHint().width() + 24), 380);
    return w;
}

// The graph window has no device here: its opening status read finds no engine.
class TGalleryGraphCalWin : public TGenericCalWGraphForm
{
public:
    // Fills the areas the base form provides: sensor data in its group box, a table tab in its
    // page control, and the status bar. Both base constructor arguments are null, so nothing here
    // may count on the objects they would normally pass.
    TGalleryGraphCalWin() : TGenericCalWGraphForm(nullptr, nullptr)
    {
        auto *info = new QFormLayout(SensorInfoGroupBox());
        info->addRow(QStringLiteral("Sensor type:"), new QLabel(QStringLiteral("pH glass electrode")));
        info->addRow(QStringLiteral("Slope:"), new QLabel(QStringLiteral("98.6 %")));
        info->addRow(QStringLiteral("Zero point:"), new QLabel(QStringLiteral("7.02 pH")));
        auto *tablePage = new QWidget;
        auto *layout = new QVBoxLayout(tablePage);
        auto *frame = new TCalibrationTableBTFrame(tablePage);
        // The sample holder belongs to the tab page and serves as a source to copy from. The loop
        // passes on source, target and extra values, but not the downloaded marks or the unit
        // strings set in GalleryCalTable.
        TCalTableHolder *source = GalleryCalTable(tablePage);
        for (int i = 0; i < source->Count(); ++i) {
            const TCalTableOneItem *p = source->GetItem(i);
            CalTableHolder()->AddNewItem(p->SourceValue(), p->TargetValue(), p->ExtraValue());
        }
        frame->SetCalTableHolder(CalTableHolder());
        layout->addWidget(frame);
        Calibration_PageControl()->addTab(tablePage, QStringLiteral("Calibration table"));
        FillCalStatusBar(DeviceStatusBar());
        resize(600, 420);
    }

protected:
    // These overrides give fixed answers: the data counts as saved, the calibration as complete,
    // and no question is asked on exit. None of them opens a dialog or needs a device.
    void ContinueAfterStatusRead() override {}
    bool CheckCalDataSaved() override { return true; }
    bool CanCloseAfterRemoteExit() override { return true; }
    bool AskBeforeModifiedExit() override { return false; }
    bool IsCalibrationIncomplete() override { return false; }
    void DoRemoteModeEntered() override {}
};

// Works for a frame class that takes a parent widget and offers SetShowExtraValues and
// SetCalTableHolder. Frame and holder are both created with the page as owner, so the table data
// lasts as long as the page that shows it.
template <class TFrame>
QWidget *CreateCalTableFramePage(bool extra)
{
    auto *page = new QWidget;
    auto *frame = new TFrame(page);
    frame->SetShowExtraValues(extra);
    frame->SetCalTableHolder(GalleryCalTable(page));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    page->resize(extra ? 560 : 520, 300);
    return page;
}

QWidget *CreateCalItemEditPage()
{
    auto *form = new TCalItemEditForm;
    form->setWindowTitle(QStringLiteral("Edit Calibration Item... (No. 01)"));
    form->SetManualEditMode(true);
    form->SetCalItemSourceValueUnit(QStringLiteral("mV"));
    // The same pair as the second point of GalleryCalTable before its target is changed to 6.86.
    form->SetCalItemSourceValue(0.4f);
    form->SetCalItemTargetValue(7.0f);
    return form;
}

// The lambdas delay construction until a page is asked for, and each call makes a new widget
// without a parent.
const bool CalibrationGalleryPagesAdded = AddGalleryPages({
    {QStringLiteral("calibration-wizard"), [] { return CreateCalWizardPage(); }},
    {QStringLiteral("calibration-graph-window"), [] { return new TGalleryGraphCalWin; }},
    {QStringLiteral("calibration-table-frame"), [] { return CreateCalTableFramePage<TCalibrationTableFrame>(true); }},
    {QStringLiteral("calibration-table-bt-frame"),
     [] { return CreateCalTableFramePage<TCalibrationTableBTFrame>(false); }},
    {QStringLiteral("dialog-calibration-point-editor"), [] { return CreateCalItemEditPage(); }},
});

} // namespace
