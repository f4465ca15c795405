/*
 * Shows the older echo map in two pages, as a window and as a bare frame. Both call
 * GalleryOldEchoMapHolder, which builds a separate table for each of them, owned by the widget
 * that displays it. Table and parameter values are each filled between BeginUpdate and EndUpdate,
 * so every Begin needs its End.
 */
#ifdef GALLERY_HAS_ECHO_UI

#include "EchoMapFrame.h"
#include "EchoMapHolder.h"
#include "EchoMapWindowForm.h"
#include "GalleryPages.h"

namespace {

// An older echo map table of six echoes (the fourth selected) with its parameter values.
::EchoMapHolder::TEchoMapHolder *GalleryOldEchoMapHolder(QObject *parent)
{
    auto *holder = new ::EchoMapHolder::TEchoMapHolder(parent);
    const float echoes[6][2] = {{0.62f, -18.5f}, {1.35f, -24.0f}, {2.1f, -31.2f}, {3.48f, -8.75f},
                                {4.9f, -27.4f}, {5.6f, -35.0f}};
    holder->BeginUpdate();
    // Only the echo at index 3, which is the strongest at -8.75 dB, gets its own index and
    // "Selected"; the others get -1 and "Valid".
    for (int i = 0; i < 6; ++i)
        holder->AddNewItem(echoes[i][0], QStringLiteral("m"), 45, echoes[i][1], QStringLiteral("dB"), 244,
                           i == 3 ? 3 : -1, i == 3 ? QStringLiteral("Selected") : QStringLiteral("Valid"));
    holder->Add(); // a record not read
    holder->EndUpdate();
    auto *infos = holder->EchoMapParamInfos();
    infos->BeginUpdate();
    infos->SetDistanceUnit(45, QStringLiteral("m"));
    infos->SetMaxDistance(6);
    infos->SetValueByParamID(infos->BlockingValue1ID(), 2.6f);
    infos->SetAssigned4And20mAValueUnit(45, QStringLiteral("m"));
    // The 4 mA point lies farther away than the 20 mA point, so the current falls with distance.
    // On a linear scale the selected echo at 3.48 m would give about 14.7 mA.
    infos->SetAssigned4mAValue(6.5f);
    infos->SetAssigned20mAValue(2.0f);
    infos->SetSignalNosieRatio(6);
    infos->EndUpdate();
    return holder;
}

QWidget *GalleryOldEchoMapWindow()
{
    auto *w = new TEchoMapWindowForm;
    w->SetEchoMapHolder(GalleryOldEchoMapHolder(w));
    return w;
}

QWidget *GalleryOldEchoMapFrame()
{
    auto *frame = new TEchoMapFrame;
    frame->SetEchoMapHolder(GalleryOldEchoMapHolder(frame));
    return frame;
}

const bool OldEchoMapGalleryRegistered = AddGalleryPages(
    {{QStringLiteral("old-echo-map-window"), GalleryOldEchoMapWindow},
     {QStringLiteral("old-echo-map-frame"), GalleryOldEchoMapFrame}});

} // namespace

#endif
