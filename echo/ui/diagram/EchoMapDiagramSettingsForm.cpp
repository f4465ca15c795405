/*
 * Adds a page for the colour of the selected echo to the general chart settings dialog. Each
 * override handles that colour first and then calls the base class, which clears the changed flag
 * and does the rest. The colour lives in a series found by its tag; as the tag is negative, the
 * base class gives that series no page of its own.
 */
#include "EchoMapDiagramSettingsForm.h"

#include "Chart.h"
#include "ColorComboBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

TEchoMapDiagramSettingsForm::TEchoMapDiagramSettingsForm(QWidget *owner) : TGenDiagramSettingsForm(owner)
{
    SetSelectedItemOn(true);
    auto *node = new QTreeWidgetItem(SeriesNode(), QStringList{tr("Selected Echo")});
    QWidget *page = PageFrame(AddPage(tr("Diagram - Selected Echo Settings"), node));
    auto *format = new QGroupBox(tr("Format"), page);
    auto *form = new QFormLayout(format);
    FSelectedEchoColor = new TColorComboBox(format);
    FSelectedEchoColor->setObjectName(QStringLiteral("SelectedEchoColor_ColorComboBox"));
    form->addRow(tr("Colour:"), FSelectedEchoColor);
    page->layout()->addWidget(format);
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    FSelectedEchoColor->OnChange = [this](QObject *) { MarkSettingsChanged(); };
    ExpandTree();
}

// Returns the first series with the tag, or null without a chart or such a series; callers test
// for null.
TChartSeries *TEchoMapDiagramSettingsForm::SelectedEchoSeries() const
{
    if (!MyChart())
        return nullptr;
    for (int i = 0; i < MyChart()->SeriesCount(); ++i)
        if (MyChart()->Series(i)->Tag() == SelectedEchoSeriesTag)
            return MyChart()->Series(i);
    return nullptr;
}

void TEchoMapDiagramSettingsForm::ReadSelectedEcho()
{
    if (TChartSeries *s = SelectedEchoSeries())
        FSelectedEchoColor->SetSelected(s->Color());
    ClearSettingsChanged();
}

void TEchoMapDiagramSettingsForm::ReadFromChart()
{
    ReadSelectedEcho();
    TGenDiagramSettingsForm::ReadFromChart();
}

void TEchoMapDiagramSettingsForm::ReadFromChartWithDefaults()
{
    ReadSelectedEcho();
    TGenDiagramSettingsForm::ReadFromChartWithDefaults();
}

void TEchoMapDiagramSettingsForm::ApplySettingsToChart()
{
    // The flag has to be tested before the base call, which clears it. The colour is also in place
    // by the time the base class notifies and saves.
    if (SettingsChanged()) {
        if (TChartSeries *s = SelectedEchoSeries())
            s->SetColor(FSelectedEchoColor->Selected());
        SetSelectedItemColor(FSelectedEchoColor->Selected());
    }
    TGenDiagramSettingsForm::ApplySettingsToChart();
}
