/*
 * Feeds the echo file viewer with made-up measurements that take the same path as real ones: a
 * storage holder is filled, saved to a temporary file and loaded by the viewer. GalleryViewerMap
 * computes the echo curve and the matching echo list, and GalleryViewer adds parameters,
 * thresholds and header data for one of two variants. The holder must be complete before
 * SaveToFile, since the viewer gets its data only from that file.
 */
#ifdef GALLERY_HAS_ECHO_UI

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "GalleryPages.h"
#include "ListMapViewerForm.h"
#include "ThresholdMapItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace {

// An echo map of 400 samples of 0.01 m: noise with echoes at the given distances.
void GalleryViewerMap(TEchoInfoStorageHolder &h, int zeroIndex, std::initializer_list<std::pair<double, double>> echoes)
{
    TEchoMapItems *map = h.EchoMap(0);
    map->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    map->SetOneSampleDistanceValue(0.01);
    map->SetOneSampleDistanceValueUnitCode(45);
    map->SetIndexOfSampleAtZeroDistance(zeroIndex);
    for (int k = 0; k < 400; ++k) {
        // With zeroIndex 5 the first five samples lie before the zero point, from -0.05 m to -0.01
        // m, and the last one at 3.94 m.
        const double d = 0.01 * (k - zeroIndex);
        // The base is 260 with a ripple of 40. Below 0.25 m a decaying near-zone signal is added,
        // 2600 at zero distance and about 129 at the end of that range.
        double ad = 260 + 40 * std::sin(k * 0.7) + (d < 0.25 ? 2600 * std::exp(-d * 12) : 0);
        for (const auto &[at, height] : echoes)
            ad += height * std::exp(-std::pow((d - at) / 0.06, 2));
        // At -0.05 m the near-zone signal alone is about 4737, so the value is clamped to 4095
        // before it is narrowed. The lower bound of 1 keeps the logarithm defined and its result
        // from going below 0 dB.
        map->AddNewItem(uint16_t(std::clamp(ad, 0.0, 4095.0)), d, 20 * std::log10(std::max(ad, 1.0)));
    }
    TEchoListItems *list = h.EchoList();
    list->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    // Adding the base of 260 brings the listed amplitude close to the curve's peak: an echo of
    // 1900 is listed as 2160. The dB value uses the height alone.
    for (const auto &[at, height] : echoes)
        list->AddNewItem(at, 20 * std::log10(height), QString())->SetAmplADValue(uint16_t(height + 260));
    // Needs at least one echo; the first one given becomes the selected peak.
    list->GetItem(0)->SetSelectedPeak(true);
}

// The viewer loaded from a file the storage's writer made, as the user opens it.
QWidget *GalleryViewer(bool adInc)
{
    TEchoInfoStorageHolder h;
    TEchoMapInfoParamItems *p = h.EchoInfoParameters();
    if (adInc) {
        GalleryViewerMap(h, 5, {{1.35, 1900}, {2.8, 700}});
        TThresholdMapItems *th = h.ThresholdMap();
        const double points[][2] = {{0.1, 2400}, {0.6, 1500}, {1.2, 1100}, {2.0, 800}, {3.2, 650}, {3.9, 600}};
        for (const auto &pt : points)
            th->AddNewItem(pt[0], QStringLiteral("m"), 45, pt[1], QStringLiteral("ADInc."), 0, uint16_t(pt[1]),
                           nullptr, 1, 0, false, false);
        // The values go in by position. Entries 7 and 8 repeat the first echo, 1.35 and 1900, so a
        // change of that echo belongs here too.
        const double values[13] = {0.9, 3.1, 0.1, 0.5, 3.8, 1200, 2, 1.35, 1900, 1, 24, 0.45, 343.2};
        for (int i = 0; i < 13; ++i)
            p->GetItem(i)->SetValue(values[i]);
    } else {
        GalleryViewerMap(h, 0, {{2.35, 2100}, {3.1, 600}});
        const double values[13] = {3.8, 0.4, 0.1, 0.5, 3.8, 2410, 2, 2.35, 40, 1, 30, 0.45, 343.2};
        for (int i = 0; i < 13; ++i)
            p->GetItem(i)->SetValue(values[i]);
        p->AddNew(67, pdst_NotSegmented, true, nullptr, QStringLiteral("Threshold minimum"), 1, 0xC0FF)->SetValue(150);
        p->AddNew(68, pdst_NotSegmented, true, nullptr, QStringLiteral("Threshold maximum"), 1, 0xC0FF)
            ->SetValue(4200);
        p->AddNew(82, pdst_NotSegmented, true, nullptr, QStringLiteral("Gain"), 1, 0xC0FF)->SetValue(1);
        h.SetMDistValue(2.35);
        h.SetMDistValueValid(true);
        h.SetMDistValueUnitStr(QStringLiteral("m"));
    }
    for (int i : {0, 1, 4, 7, 11})
        p->GetItem(i)->SetValueUnit(QStringLiteral("m"));
    // Goes by Count and not by 13, so that the parameters appended in the other branch become
    // valid as well.
    for (int i = 0; i < p->Count(); ++i)
        p->GetItem(i)->SetValueValid(true);
    // Must be set before SaveToFile. The flag is captured by value, and it gives the two variants
    // different device type numbers.
    h.SetOnAddExtendedDataToXMLHeader([adInc](QObject *, pugi::xml_node node) {
        pugi::xml_node info = node.append_child("DeviceIdentifyInfo");
        info.append_child("DevTypeID").text().set(adInc ? 38718 : 38669);
        info.append_child("DevID").text().set(4660);
        return true;
    });
    // The directory is deleted when this function returns, so the file has to be written and
    // loaded before that.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("echo.dat"));
    h.SaveToFile(file, true, false);
    auto *viewer = TListMapViewerForm::Create(nullptr);
    viewer->LoadDataFromFile(file, false);
    viewer->resize(1100, 600);
    return viewer;
}

const bool ListMapViewerGalleryRegistered =
    AddGalleryPages({{QStringLiteral("echo-file-viewer-microvolt"), [] { return GalleryViewer(false); }},
                     {QStringLiteral("echo-file-viewer-ad-increments"), [] { return GalleryViewer(true); }}});

} // namespace

#endif
