/*
 * Offers the chart settings dialog as gallery pages, one for each row of a node table. Start-up
 * stores only factories; a dialog and its sample chart are built when a factory runs. The factory
 * hands the chart to the form, lets the form read it, and only then picks the node.
 */
#ifdef GALLERY_HAS_ECHO_UI_DIAGRAM

#include "Chart.h"
#include "EchoMapDiagramSettingsForm.h"
#include "GalleryCharts.h"
#include "GalleryPages.h"

namespace {

// The dialog on a sample chart (owned by the dialog, not shown), at one node.
QWidget *GalleryDiagramSettings(const QString &node, bool echo)
{
    TGenDiagramSettingsForm *form = echo ? new TEchoMapDiagramSettingsForm : new TGenDiagramSettingsForm;
    TChart *chart = echo ? GalleryEchoChart() : GalleryTrendChart();
    // Showing a parent also shows its children unless they were hidden explicitly, so without
    // hide() the chart would appear inside the dialog.
    chart->setParent(form);
    chart->hide();
    // Tagged before the form gets the chart, so the tag is there when the settings are read.
    if (echo)
        chart->Series(1)->SetTag(TEchoMapDiagramSettingsForm::SelectedEchoSeriesTag);
    form->SetSaveLoadSettingsEnabled(false);
    form->SetChart(chart);
    form->ReadFromChartWithDefaults();
    form->SelectNode(node);
    return form;
}

std::vector<TGalleryPage> GalleryDiagramPages()
{
    const struct { const char *File; const char *Node; bool Echo; } pages[] = {
        {"diagram-settings-general", "Diagram", false},
        {"diagram-settings-title", "Title", false},
        {"diagram-settings-background", "Background", false},
        {"diagram-settings-legend", "Legend", false},
        {"diagram-settings-horizontal-axis", "Horizontal Axis", false},
        {"diagram-settings-vertical-axis", "Vertical Axis", false},
        {"diagram-settings-axis-pv", "PV Axis", false},
        {"diagram-settings-all-series", "All Series", false},
        {"diagram-settings-series-pv", "PV Series", false},
        {"diagram-settings-series-noise", "Noise Series", true},
        {"diagram-settings-selected-echo", "Selected Echo", true},
    };
    std::vector<TGalleryPage> result;
    for (const auto &p : pages) {
        // The lambda outlives the local table, so it captures its own copies of the node and the
        // flag.
        const QString node = QString::fromLatin1(p.Node);
        const bool echo = p.Echo;
        result.push_back({QString::fromLatin1(p.File), [node, echo] { return GalleryDiagramSettings(node, echo); }});
    }
    return result;
}

const bool DiagramGalleryRegistered = AddGalleryPages(GalleryDiagramPages());

} // namespace

#endif
