/*
 * Builds three gallery pages from one made-up echo set: a full window and two states of a frame.
 * Each factory makes its widget first, so that the storage can take it as parent and live as long
 * as it does. The window's series are filled here point by point from that storage, except series
 * 1 and 3, which get fixed numbers.
 */
#ifdef GALLERY_HAS_ECHO_UI

#include "BaseListMapWForm.h"
#include "Chart.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoListMapFrame.h"
#include "EchoMapItems.h"
#include "GalleryPages.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A storage with five echoes (the third selected) and an echo map, owned by parent.
TEchoInfoStorageHolder *GalleryEchoStorage(QObject *parent)
{
    auto *storage = new TEchoInfoStorageHolder(parent);
    TEchoListItems *list = storage->EchoList();
    list->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    const double echoes[5][2] = {{0.85, 42.5}, {2.4, 31.0}, {4.72, 55.25}, {6.1, 18.4}, {9.35, 12.75}};
    for (const auto &e : echoes)
        list->AddNewItem(e[0], e[1], QString());
    list->GetItem(2)->SetSelectedPeak(true);
    // Indexes count from 0, so 4 is the echo at 9.35 m. It exists only once the loop above has
    // run.
    list->GetItem(4)->SetDistValueValid(false);
    // Gives 201 points from 0 to 10 m: a floor of 10 with a bell of height 45 round 4.72 m, where
    // the third echo lies. The nearest point, k = 94 at 4.70 m, gets about 54.8.
    for (int k = 0; k <= 200; ++k)
        storage->EchoMap(0)->AddNewItem(0.05 * k, 10 + 45 * std::exp(-std::pow((0.05 * k - 4.72) / 0.3, 2)));
    return storage;
}

// The window with every panel shown and its series drawn from sample values.
QWidget *GalleryEchoWindow()
{
    auto *w = new TBaseListMapWForm;
    w->Init();
    TEchoInfoStorageHolder *storage = GalleryEchoStorage(w);
    w->SetEchoInfoStorageHolder(storage);
    const struct { QWidget *Panel; const char *Text; } panels[] = {
        {w->BalPanel(), "Left panel"}, {w->JobbPanel(), "Right panel"}, {w->BottomPanel(), "Bottom panel"},
        {w->TopCPanel(), "Top panel"}};
    // A layout constructed on a panel installs itself there, which works only while the panel has
    // no layout yet.
    for (const auto &p : panels)
        (new QVBoxLayout(p.Panel))->addWidget(new QLabel(QString::fromLatin1(p.Text), p.Panel));
    w->SetPossibleUseLeftPanel(true);
    w->SetPossibleUseRightPanel(true);
    w->SetPossibleUseBottomPanel(true);
    w->SetPossibleUseTopCPanel(true);
    w->SetAllPanelsVisible(true);
    w->SetRefreshEnabled(true);
    w->SetTopLeftInfoText(QStringLiteral("Selected echo: 4.72 m"));
    w->SetTopLeftInfoVisible(true);
    TEchoMapItems *map = storage->EchoMap(0);
    for (int k = 0; k < map->Count(); ++k)
        w->AddSeriesXY(2, map->GetItem(k)->DistValue(), map->GetItem(k)->AmplValue(), QString(), clDefault);
    TEchoListItems *list = storage->EchoList();
    // The echo with the invalid distance is not skipped, so series 0 and 5 get five points each;
    // series 5 also labels them 1 to 5.
    for (int i = 0; i < list->Count(); ++i) {
        TEchoListItem *e = list->GetItem(i);
        w->AddSeriesXY(0, e->DistValue(), e->AmplValue(), QString(), clDefault);
        w->AddSeriesXY(5, e->DistValue(), e->AmplValue(), QStringLiteral("%1").arg(i + 1), clDefault);
    }
    w->AddSeriesXY(1, 4.72, 55.25, QString(), clDefault);
    // Eleven points in steps of 60, from 800 to 1400.
    for (int k = 0; k <= 10; ++k)
        w->AddSeriesXY(3, k, 800 + 60 * k, QString(), clDefault);
    w->SetSeriesActive(3, true);
    w->SetSeriesActive(5, true);
    w->ArrangeExtraAxes();
    w->resize(1000, 640);
    return w;
}

QWidget *GalleryEchoFrame()
{
    auto *frame = new TEchoListMapFrame;
    frame->SetEchoInfoStorageHolder(GalleryEchoStorage(frame));
    frame->SetEchoMapPossibleUseEnabled(true);
    return frame;
}

QWidget *GalleryEchoFrameNoMaps()
{
    auto *frame = new TEchoListMapFrame;
    frame->SetEchoInfoStorageHolder(GalleryEchoStorage(frame));
    frame->SetEchoMapPossibleUseEnabled(true);
    // Switching on first makes this a real change from on to off, so the page shows the frame
    // after its maps are taken away.
    frame->SetEchoMapPossibleUseEnabled(false);
    return frame;
}

const bool EchoWindowGalleryRegistered = AddGalleryPages({{QStringLiteral("echo-list-map-window"), GalleryEchoWindow},
                                                          {QStringLiteral("echo-list-map-frame"), GalleryEchoFrame},
                                                          {QStringLiteral("echo-list-map-frame-no-maps"),
                                                           GalleryEchoFrameNoMaps}});

} // namespace

#endif
