/*
 * Registers eleven gallery entries for device pages: application, tank, flow, logger, simulation,
 * identification, device info, a sound velocity dialog and an overview of pictures. The builders
 * create a frame without a parent, set sample values through its setters, give it a size and
 * return it to the caller. Most stand alone, but the device tank page also needs a parameter
 * holder whose items are bound to its dimension fields, and the picture overview reads its
 * contents from the Qt resources.
 */
#include "BaseFrames.h"
#include "DevIdentFrames.h"
#include "DevTankSiloFrame.h"
#include "GalleryPages.h"
#include "GalleryParams.h"
#include "LoggerFrames.h"
#include "MyBaseControlForDTM.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"
#include "SoundVelocitySelectForm.h"
#include "StringHolder.h"
#include "TankFlowFrames.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace {

// The application page with two calculation systems and a two-mode table,
// both owned by the page as a family window owns them.
QWidget *GalleryApplicationPage()
{
    auto *frame = new TApplication_Frame;
    // The frame is given the address of this table, so it is static to outlast the function and
    // any frame using it. The first row names the systems, and each later row lists the units of
    // one system in the same order.
    static const TMultiStrings table{{QStringLiteral("Metric"), QStringLiteral("Imperial")},
                                     {QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("mm")},
                                     {QStringLiteral("ft"), QStringLiteral("in")}};
    // Created with the frame as owner, so the mode list goes away together with the page.
    auto *modes = new TStringHolder(frame);
    modes->SetStrings({QStringLiteral("Level measurement"), QStringLiteral("Open channel flow measurement")});
    frame->SetCalcSystemAndEngUnitsTable(&table);
    frame->SetOperatingModeTable(modes);
    frame->resize(420, 330);
    return frame;
}

QWidget *GalleryTankPage()
{
    auto *frame = new TTankSiloAlakFrame;
    frame->SetTartalyAlak_ItemIndex(1);
    // Five different sizes, 2.5 to 6.5, make it visible which value lands in which field.
    for (int i = 0; i < 5; ++i)
        frame->SetTartalySiloMeret(i, 2.5f + float(i));
    frame->resize(640, 330);
    return frame;
}

// The method index is passed on unchecked; the registrations below use 0 and 18 to show two
// different flow methods.
QWidget *GalleryFlowPage(int Method)
{
    auto *frame = new TAramlasMeresFrame;
    frame->SetAramlasMeresModszerei_ItemIndex(Method);
    frame->SetP46_Value(1.2f);
    frame->resize(640, 330);
    return frame;
}

QWidget *GalleryDevTankPage()
{
    auto *frame = new TDevTankSiloFrame;
    // The lists are filled before an index is chosen, since a combo box can only select an entry
    // it already has. The picture is refreshed last, once both selections (lying cylinder, domed
    // end) are in place.
    frame->TartalyAlakzat()->ValueComboBox()->SetItems(
        {QStringLiteral("Lying cylindrical=4"), QStringLiteral("Standing cylindrical=1")});
    frame->TartalyAlakzatBValue()->ValueComboBox()->SetItems({QStringLiteral("Flat=0"), QStringLiteral("Domed=2")});
    frame->TartalyAlakzat()->ValueComboBox()->setCurrentIndex(0);
    frame->TartalyAlakzatBValue()->ValueComboBox()->setCurrentIndex(1);
    frame->UpdateTankPicture();
    // The dimensions bound to P41..P45 in metres, as a family page binds them.
    auto *holder = new TParameterHolderV3(frame);
    // Item and field meet through the parameter number: pass 0 creates item 41 with value 2.5 and
    // gives field 0 the number 41, and pass 4 ends at 45 with 6.5. The number is set before the
    // holder is attached, when the matching item already exists.
    for (int i = 0; i < 5; ++i) {
        TFloatParamItem *item = GalleryDistanceItem(holder, 41 + i, 41 + i, 2.5 + i);
        item->SetAutoValueUnitByValueUnitCodeOn(true);
        item->SetUsed(true);
        item->SetSecurityLevel(0xC000);
        // Comes after GalleryDistanceItem has set the value, so the saved state applies to the
        // value on show.
        item->SetValueOkSaved();
        frame->TartalyDimenzio(i)->CPHSettings()->SetParameterNumberID(41 + i);
        frame->TartalyDimenzio(i)->SetParameterHolder(holder);
    }
    frame->resize(760, 380);
    return frame;
}

QWidget *GallerySoundVelocityPage()
{
    auto *form = new THangTerjedeseSelectForm;
    form->SetSelectedValue(328.6);
    // Takes the size from the form's own layout instead of a fixed number as the frames do.
    form->resize(form->sizeHint());
    return form;
}

QWidget *GalleryLoggerPage()
{
    auto *frame = new TLoggerFrame;
    frame->SetNaplozasMod_ItemIndex(4);
    // A leap day, which is a valid date in 2024 but would not be in 2023.
    frame->SetRTC_Value({2024, 2, 29, 14, 5, 0, 0});
    frame->resize(640, 330);
    return frame;
}

QWidget *GallerySimulationPage()
{
    auto *frame = new TSzimulaciosSettingsFrame;
    frame->SetSimMode(1);
    frame->SetSimParamsUnitsStr(QStringLiteral("m"));
    frame->resize(420, 240);
    return frame;
}

QWidget *GalleryIdentPage()
{
    auto *frame = new TDevIDAndInfo_Frame;
    frame->SetDevAddress(3);
    frame->SetDevTag(QStringLiteral("LT-101"));
    frame->SetDevDesctription(QStringLiteral("Buffer tank"));
    frame->SetDevMessage(QStringLiteral("Calibrated on site"));
    frame->SetDevLongTag(QStringLiteral("Plant 2 / buffer tank / level"));
    frame->SetDevDate(EncodeDate(2024, 2, 29));
    frame->resize(480, 330);
    return frame;
}

QWidget *GalleryInfoBoxPage()
{
    auto *box = new TDeviceInfoBox;
    box->SetDeviceName(QStringLiteral("Level transmitter 300"));
    box->SetDeviceFactoryName(QStringLiteral("Sample maker"));
    box->SetDeviceSerialNumber(QStringLiteral("12345678"));
    box->SetDeviceDate(EncodeDate(2024, 2, 29));
    box->SetDeviceHW_Version(QStringLiteral("2.1"));
    box->SetDeviceSW_Version(QStringLiteral("1.04"));
    // A temporary label that just receives the loaded image. If loading fails, the box is shown
    // without a picture being set.
    QLabel picture;
    if (LoadBitmapFromResource(&picture, QStringLiteral("Device")))
        box->SetDevicePicture(picture.pixmap());
    box->resize(440, 220);
    return box;
}

// Every picture of the device pages with its name, half size.
QWidget *GalleryPicturesPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    QLabel probe; // loads the frames resources
    // Must run before the directory is listed, because this call brings in the resources. The
    // image itself is not used.
    LoadBitmapFromResource(&probe, QStringLiteral("Device"));
    const QStringList names = QDir(QStringLiteral(":/frames")).entryList(QDir::Files, QDir::Name);
    // Six pictures per row, each taking two grid rows, image above name. For i = 7 the image goes
    // to row 2, column 1 and its name to row 3, column 1.
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *cell = new QLabel(page);
        QLabel image;
        LoadBitmapFromResource(&image, names[i]);
        // The width is fixed at 150 and the height follows, so columns line up while proportions
        // are kept.
        cell->setPixmap(image.pixmap().scaledToWidth(150, Qt::SmoothTransformation));
        grid->addWidget(cell, int(i / 6) * 2, int(i % 6));
        grid->addWidget(new QLabel(names[i], page), int(i / 6) * 2 + 1, int(i % 6));
    }
    page->resize(960, 720);
    return page;
}

// Builders without parameters are registered directly; the flow page needs lambdas to supply its
// method index.
const bool DevicePagesGalleryRegistered = AddGalleryPages({
    {QStringLiteral("page-application"), GalleryApplicationPage},
    {QStringLiteral("page-tank-silo"), GalleryTankPage},
    {QStringLiteral("page-flow-parshall"), [] { return GalleryFlowPage(0); }},
    {QStringLiteral("page-flow-vnotch"), [] { return GalleryFlowPage(18); }},
    {QStringLiteral("page-dev-tank-silo"), GalleryDevTankPage},
    {QStringLiteral("dialog-sound-velocity"), GallerySoundVelocityPage},
    {QStringLiteral("page-logger"), GalleryLoggerPage},
    {QStringLiteral("page-simulation"), GallerySimulationPage},
    {QStringLiteral("page-identification"), GalleryIdentPage},
    {QStringLiteral("page-device-info"), GalleryInfoBoxPage},
    {QStringLiteral("page-device-pictures"), GalleryPicturesPage},
});

} // namespace
