// The record viewer's markers page after a markers file, and the status window following
// the selected record.

#include "RecordFileFixtures.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "GL200RecordingViewerForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "Persistent.h"
#include "ProgramSettingsFile.h"
#include "RecordingViewerForms.h"
#include "RecordingViewerSubWindows.h"
#include "ScriptedDialogService.h"
#include "StatusBitCheckList.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QCryptographicHash>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using namespace recordingtest;

namespace {

struct GL200RecordViewerPages : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs; // installed while it lives
    std::unique_ptr<TGL200RecordingViewerForm> Viewer;

    GL200RecordViewerPages()
    {
        SetSettingsFileNameWithPath(Dir.filePath(QStringLiteral("verimo.ini")));
        TRecordingVStartLoadingForm::SetMinimumShowTime(0);
        Viewer = std::make_unique<TGL200RecordingViewerForm>();
        Viewer->InfoShowAutoCheckBox->setChecked(false);
        Viewer->show();
    }
    ~GL200RecordViewerPages() override
    {
        Viewer.reset();
        SetSettingsFileNameWithPath(QString());
        TRecordingVStartLoadingForm::SetMinimumShowTime(1000);
    }
};

constexpr int LevelStatusGroup = 6;

// A recording longer than the markers diagram keeps (1,000 samples): every sample with
// an echo curve of its own and a level status of its own; every 17th without status bytes
// (it gives the markers no point, yet counts as a sample the diagram holds).
QString WriteLongRecording(const QString &aPath)
{
    TFixtureRecording rec = FixtureRecording(1207, true);
    for (size_t i = 0; i < rec.Samples.size(); ++i)
        rec.Samples[i].LevelStatus = uint8_t((i * 7 + i / 13) % 8);
    if (!WriteFixtureRecording(aPath, rec))
        return QStringLiteral("not written");
    const bool changed = ChangeRecordFile(aPath, [](pugi::xml_document &d) {
        int i = 0;
        for (pugi::xml_node block : d.document_element().child("DataBlocks").children()) {
            pugi::xml_node osc = block.child("OscilloData");
            const int blocks = 1 + i % 5;
            osc.child("BlockNumber").text().set(blocks);
            pugi::xml_node items = osc.child("BlockDatas");
            for (int b = 0; b < blocks; ++b) {
                pugi::xml_node item = items.append_child("BlockItem");
                item.append_attribute("ID").set_value(b + 1);
                QByteArray hex;
                for (int p = 0; p < 20; ++p)
                    hex += QByteArray::number((i * 31 + b * 7 + p * 13) % 256, 16).rightJustified(2, '0').toUpper();
                item.append_attribute("Values").set_value(hex.constData());
            }
            if (i % 17 == 5)
                block.remove_child("AdditionalStatusData");
            ++i;
        }
    });
    return changed ? QString() : QStringLiteral("not changed");
}

// What the markers diagram shows: every series' points, times and labels.
void AddMarkersShown(const TChart *aChart, QByteArray &aText)
{
    for (int s = 0; s < aChart->SeriesCount(); ++s) {
        const TChartSeries *series = aChart->Series(s);
        aText += series->Title().toUtf8() + ' ' + QByteArray::number(series->Count()) + '\n';
        for (int i = 0; i < series->Count(); ++i)
            aText += QByteArray::number(series->XValue(i), 'g', 17) + ' ' + QByteArray::number(series->YValue(i)) + ' '
                + series->Label(i).toUtf8() + '\n';
    }
}

} // namespace

TEST_F(GL200RecordViewerPages, AMarkersFileOpensTheMarkersPageWithItsButtonEnabled)
{
    EXPECT_FALSE(Viewer->ShowMarkersDiagramButton->isEnabled());
    const QString path = Dir.filePath(QStringLiteral("markers.dat"));
    WriteFixtureMarkers(path, 4, 4);
    Viewer->OpenAndLoadFile(path);
    ASSERT_EQ(Viewer->LoadedFileType(), ft_MarkersFile);
    EXPECT_TRUE(Viewer->ShowMarkersDiagramButton->isEnabled());
    EXPECT_TRUE(Viewer->MoreInfoButton->isEnabled());
    EXPECT_TRUE(Viewer->IsMarkesWindowVisible());

    // A markers file that fails to load leaves the button disabled.
    const QString broken = Dir.filePath(QStringLiteral("broken.dat"));
    WriteFixtureMarkers(broken, 4, 5);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Markers data load error!"));
    Viewer->OpenAndLoadFile(broken);
    EXPECT_FALSE(Viewer->ShowMarkersDiagramButton->isEnabled());
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(GL200RecordViewerPages, TheStatusWindowShowsTheStatusOfEachSelectedRecord)
{
    TFixtureRecording rec = FixtureRecording(3);
    rec.Samples[1].LevelStatus = 0x01; // tank full
    rec.Samples[2].LevelStatus = 0x06; // tank empty, level lost
    const QString path = Dir.filePath(QStringLiteral("rec.dat"));
    ASSERT_TRUE(WriteFixtureRecording(path, rec));
    Viewer->OpenAndLoadFile(path);
    ASSERT_EQ(Viewer->LoadedFileType(), ft_RecordFile);
    Viewer->Action_ShowStatus->trigger();
    ASSERT_TRUE(Viewer->IsStatusWindowVisible());
    TRecordingVOstGL200DeviceStatusANDErrorForm *status = Viewer->StatusForm();
    EXPECT_EQ(status->CheckList(LevelStatusGroup)->Bits(), 0u);
    const struct
    {
        int Row;
        uint32_t Bits;
    } cases[] = {{2, 0x06}, {1, 0x01}, {0, 0x00}, {2, 0x06}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        Viewer->SelectRecord(c.Row);
        EXPECT_EQ(status->CheckList(LevelStatusGroup)->Bits(), c.Bits);
    }
}

// The rows, the echo blocks of every record and the markers diagram of a long recording,
// and the markers diagram of a long markers file, as the viewer showed them before its
// load was made faster (a digest of all of them).
TEST_F(GL200RecordViewerPages, ALongRecordingAndMarkersFileShowWhatTheyShowedBefore)
{
    const QString path = Dir.filePath(QStringLiteral("long.dat"));
    ASSERT_EQ(WriteLongRecording(path), QString());
    Viewer->OpenAndLoadFile(path);
    ASSERT_EQ(Viewer->LoadedFileType(), ft_RecordFile);
    QByteArray shown;
    const QAbstractItemModel *rows = Viewer->RecordDataListView->model();
    for (int r = 0; r < rows->rowCount(); ++r)
        for (int c = 0; c < rows->columnCount(); ++c)
            shown += rows->index(r, c).data().toString().toUtf8() + (c + 1 < rows->columnCount() ? ' ' : '\n');
    for (int r = 0; r < Viewer->Records().GetCount(); ++r) {
        const TOscilloscopeDataHolderForDorvex *osc = Viewer->Records().GetItem(r)->Data()->OscilloData();
        shown += QByteArray::number(osc->BlocksNumber()) + ':';
        for (int b = 0; b < osc->BlocksNumber(); ++b) {
            shown += ' ' + QByteArray::number(osc->GetBlocks(b)->BlockIndexNum) + '=';
            for (uint8_t p : osc->GetBlocks(b)->Points)
                shown += QByteArray::number(p) + ',';
        }
        shown += '\n';
    }
    ASSERT_NE(Viewer->MarkersForm(), nullptr);
    AddMarkersShown(Viewer->MarkersForm()->MarkersChart(), shown);

    const QString markers = Dir.filePath(QStringLiteral("markers.dat"));
    WriteFixtureMarkers(markers, 1100, 1100);
    Viewer->OpenAndLoadFile(markers);
    ASSERT_EQ(Viewer->LoadedFileType(), ft_MarkersFile);
    AddMarkersShown(Viewer->MarkersForm()->MarkersChart(), shown);

    EXPECT_EQ(QCryptographicHash::hash(shown, QCryptographicHash::Sha1).toHex(),
              QByteArray("85401fedbb68cdcf0b5a8bf8b49a8ca39f82d359"));
}

// The markers diagram of a recording longer than it keeps shows what adding every record
// in turn shows, records without status bytes among them.
TEST_F(GL200RecordViewerPages, TheMarkersOfALongRecordingAreThoseOfAddingEveryRecord)
{
    const QString path = Dir.filePath(QStringLiteral("long.dat"));
    ASSERT_EQ(WriteLongRecording(path), QString());
    Viewer->OpenAndLoadFile(path);
    ASSERT_EQ(Viewer->LoadedFileType(), ft_RecordFile);
    TRecordingVOstGL200MarkersForm *shown = Viewer->MarkersForm();
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(Viewer->Records().GetCount(), shown->MaxElemSzam());

    const std::unique_ptr<TRecordingVOstGL200MarkersForm> every(
        NewObject<TRecordingVOstGL200MarkersForm>(nullptr, -1, -1));
    for (int i = 0; i < Viewer->Records().GetCount(); ++i) {
        const TRecordingRecordItem *r = Viewer->Records().GetItem(i);
        every->AddNewStatusAndErrorsFields(r->Data()->MarkersValues(), r->RecordingDateTime());
    }
    every->SetStatusANDErrorFields(nullptr);
    QByteArray a, b;
    AddMarkersShown(shown->MarkersChart(), a);
    AddMarkersShown(every->MarkersChart(), b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(shown->AktElemSzam(), every->AktElemSzam());
    EXPECT_GT(a.count('\n'), 23 * 900);
}
