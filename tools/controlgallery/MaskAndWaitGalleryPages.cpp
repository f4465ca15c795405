/*
 * Collects pages for feature-flag and error-mask controls, for waiting windows and for password
 * dialogs. The two control pages build a holder, attach several controls to it and then change one
 * value, so that saved and changed states appear side by side. The waiting pages freeze a window
 * in the middle of its work by giving it a fixed progress or time. GalleryMaskAndWaitPages lists
 * them all, and the constant at the end registers that list.
 */
#include "DeviceServicePasswordUnlockForms.h"
#include "DeviceUserPasswordUnlockForms.h"
#include "DeviceWaitingAltForms.h"
#include "DeviceWaitingParametersForms.h"
#include "GalleryPages.h"
#include "MyEMHCheckBox.h"
#include "MyFeFHComboBox.h"
#include "SetSecurityPSWForms.h"
#include "StabilizingWaitForms.h"
#include "TimeOutMsgForms.h"
#include "UserSecurityLevelUnlockForms.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A flow-measurement digit (value 1 changed by the user, so bold) shown as
// the current and as the saved value.
QWidget *GalleryFeatureComboPage()
{
    auto *page = new QWidget;
    auto *holder = new TDevFeatureFlagsHolder(page);
    // The first argument, 1, is the digit id under which both combo boxes look the digit up
    // through SetDigitID.
    TFeatureDigitsItem *digit =
        holder->FeatureFlagsDigits()->AddNewItem(1, 0, 0, 3, 4, true, true, QStringLiteral("Flow measurement"));
    digit->AddNewValueNameListItemTo(0, QStringLiteral("Enabled flow"), 0);
    digit->AddNewValueNameListItemTo(1, QStringLiteral("Disabled flow"), 1);
    digit->AddNewValueNameListItemTo(2, QString(), 2);
    auto *layout = new QFormLayout(page);
    for (bool saved : {false, true}) {
        auto *combo = new TMyFeFHComboBox(page);
        combo->CFeatureFlagsSettings()->SetDigitID(1);
        // Both boxes share one digit and differ only in this switch, so after the change below one
        // shows the new value and the other the saved one.
        combo->CFeatureFlagsSettings()->SetSavedValueModeOn(saved);
        combo->SetDevFeaturesFlagsHolder(holder);
        layout->addRow(saved ? QStringLiteral("Saved value:") : QStringLiteral("Flow measurement:"), combo);
    }
    // Comes after both boxes have received the holder, so the change reaches controls that are
    // already attached.
    digit->SetValue(1);
    page->resize(360, 90);
    return page;
}

// Sixteen mask bits: some set, one changed (bold), two read-only, one unused.
QWidget *GalleryErrorMaskPage()
{
    auto *page = new QGroupBox(QStringLiteral("Error masks"));
    auto *holder = new TDevErrorMasksHolder(page);
    // 0x0025 sets bits 0, 2 and 5. Marking it as saved here gives the later change something to
    // differ from.
    holder->SetErrorMasksValue(0x0025);
    holder->SetValueOkSaved();
    auto *grid = new QGridLayout(page);
    for (int id = 0; id < 16; ++id) {
        const QString caption = QStringLiteral("Error %1: sensor fault class %2").arg(id).arg(id % 4 + 1);
        // The running id is split into byte and bit: id 13 becomes byte 1, bit 5, and is the one
        // entry that gets false as its third argument.
        TErrorMasksBitsItem *bit = holder->ErrorMasksBits()->AddNewItem(uint8_t(id / 8), uint8_t(id % 8), id != 13, true,
                                                                        caption, QString(), id % 4);
        bit->SetReadOnly(id == 6 || id == 7);
        auto *box = new TMyErrorMasksCheckBox(page);
        box->setText(caption);
        box->CEMHSettings()->SetBitID(id);
        box->SetDevErrorMasksHolder(holder);
        // Eight rows in two columns, one column for each byte of the mask.
        grid->addWidget(box, id % 8, id / 8);
    }
    // Must follow the loop that adds the bits and the SetValueOkSaved call, so that bit 9 stands
    // out as changed.
    holder->ErrorMasksBits()->FoundItemByByteBitID(9)->SetValue(true);
    return page;
}

// Shared by the two separate windows and the embedded one. The progress range of 10 is set before
// the update reports step 4, which leaves the bar at 4 of 10.
TDeviceHozzaferesForm *GalleryAccessForm(QWidget *owner, bool embedded, bool cancel)
{
    auto *form = new TDeviceHozzaferesForm(owner, embedded);
    form->SetMessageTitle(QString());
    form->SetCancelAbortGombVisible(cancel);
    form->SetProgressBarState(10, true);
    form->UpdateForm(QStringLiteral("Reading the parameters (4/10)..."), 4, 10);
    return form;
}

QWidget *GalleryEmbeddedAccessPage()
{
    auto *page = new QGroupBox(QStringLiteral("Add network"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Port: /dev/ttyUSB0"), page));
    TDeviceHozzaferesForm *form = GalleryAccessForm(page, true, false);
    // Replaces the title and message that GalleryAccessForm has just set; the progress stays as it
    // was.
    form->SetMessageTitle(QStringLiteral(" "));
    form->SetMessageStr(QStringLiteral("Open the communication port is in progress..."));
    layout->addWidget(form);
    page->resize(420, 220);
    return page;
}

QWidget *GalleryParameterWaitPage()
{
    auto *form = new TDeviceWaitingParameterForm;
    // Show starts the window with a total of 20 and Update moves it to 12. The hide afterwards
    // returns the page in that state without leaving it on the screen.
    form->Show(QStringLiteral("Reading the device"), QStringLiteral("Reading the parameter list..."), 20);
    form->Update(QString(), 12);
    form->hide();
    return form;
}

QWidget *GalleryTimeOutPage()
{
    auto *form = new TTimeOutMsgForm;
    // Set before Show, whose last text contains the <REMANING_TIME> placeholder. The placeholder
    // has to keep exactly this spelling.
    form->SetShowRemaningTimeOnInMsgText(true);
    form->Show(QStringLiteral("Device restart"), QStringLiteral("The device restarts!"), 3725,
               QStringLiteral("Please wait until the device is ready: <REMANING_TIME>"));
    form->hide();
    return form;
}

QWidget *GalleryStabilizingPage()
{
    auto *form = new TStabilizingWaitForm;
    form->UpdateTimerValue(90);
    return form;
}

// Functions that need arguments are wrapped in lambdas. Several lambdas return a pointer to a
// derived form, so the page entry must accept a callable whose result converts to QWidget*; a
// plain function pointer type would not take them.
std::vector<TGalleryPage> GalleryMaskAndWaitPages()
{
    return {
        {QStringLiteral("feature-flag-combo"), GalleryFeatureComboPage},
        {QStringLiteral("error-mask-checkboxes"), GalleryErrorMaskPage},
        {QStringLiteral("wait-device-access"), [] { return GalleryAccessForm(nullptr, false, true); }},
        {QStringLiteral("wait-device-access-no-cancel"), [] { return GalleryAccessForm(nullptr, false, false); }},
        {QStringLiteral("wait-device-access-embedded"), GalleryEmbeddedAccessPage},
        {QStringLiteral("wait-parameters"), GalleryParameterWaitPage},
        {QStringLiteral("wait-timeout-message"), GalleryTimeOutPage},
        {QStringLiteral("wait-stabilizing"), GalleryStabilizingPage},
        {QStringLiteral("dialog-device-password"), [] { return new TOpenDevicePasswordForm(nullptr, true); }},
        {QStringLiteral("dialog-set-device-password"), [] { return new TSetDeviceSecurityPSW(nullptr, false); }},
        {QStringLiteral("dialog-service-password"), [] { return new TOpenDeviceServicePasswordForm; }},
        {QStringLiteral("dialog-user-level"), [] { return new TUserSecurityLevelUnlockForm; }},
    };
}

const bool MaskAndWaitGalleryRegistered = AddGalleryPages(GalleryMaskAndWaitPages());

} // namespace
