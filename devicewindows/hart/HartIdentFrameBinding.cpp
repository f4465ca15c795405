/*
 * Connects an identification frame with the edits of a programming window and fills the frame from
 * the device's data. Changes made in the frame go to the window through callbacks set once by
 * BindDevIDAndInfoFrame. The two show functions work the other way, from the identification data
 * to the frame, and do not touch the window.
 */
#include "HartIdentFrameBinding.h"

#include "DateTimeUtils.h"
#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "HARTGenericPrgWForm.h"
#include "HartPackedASCIIValidator.h"
#include "MyBaseEdit.h"
#include "MySpinEdit.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

void BindDevIDAndInfoFrame(THARTGenericPrgWForm *aWindow, TDevIDAndInfo_Frame *aFrame)
{
    // The casts give edits of different classes one type for the list. The edit is the validator's
    // parent and deletes it. The long tag edit is not in the list and gets no packed set check
    // here.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(aFrame->TagEdit()),
                            static_cast<QLineEdit *>(aFrame->DesctriptorEdit()),
                            static_cast<QLineEdit *>(aFrame->MessageEdit())})
        edit->setValidator(new THartPackedASCIIValidator(edit));
    // The callbacks hold the bare window pointer, so the window must live as long as the frame can
    // call them.
    aFrame->SetOnDevAddressChanged([aWindow](QObject *, uint8_t v) { aWindow->PollingAddressEdit()->SetValue(v); });
    aFrame->SetOnDevTagChanged([aWindow](QObject *, const QString &v) { aWindow->TagEdit()->setText(v); });
    aFrame->SetOnDevDestriptionChanged(
        [aWindow](QObject *, const QString &v) { aWindow->DescriptorEdit()->setText(v); });
    aFrame->SetOnDevDateChanged([aWindow](QObject *, TDateTime v) {
        QDateEdit *edit = aWindow->DateEdit();
        const QDate date = DateTimeToQDate(v);
        // A date that is invalid or outside the edit's range is dropped, and the edit keeps the
        // date it had.
        if (date.isValid() && date >= edit->minimumDate() && date <= edit->maximumDate())
            edit->setDate(date);
    });
    aFrame->SetOnDevMessageChanged([aWindow](QObject *, const QString &v) { aWindow->MessageEdit()->setText(v); });
    aFrame->SetOnDevLongTagChanged([aWindow](QObject *, const QString &v) { aWindow->LongTagEdit()->setText(v); });
    const auto clickRead = [aWindow](const char *aName) {
        // The button is found by its object name, so renaming it in the window ends the link
        // without a message. A disabled button ignores click().
        if (QPushButton *button = aWindow->FindButton(QLatin1String(aName)))
            button->click();
    };
    aFrame->SetOnTagDestrDateRefreshButtonClick([clickRead](QObject *) { clickRead("TagDescDateRdGomb"); });
    aFrame->SetOnMessageRefreshButtonClick([clickRead](QObject *) { clickRead("MessageRdGomb"); });
    aFrame->SetOnLongTagRefreshButtonClick([clickRead](QObject *) { clickRead("LongTagRdGomb"); });
}

void ShowAddressInDevIDAndInfoFrame(const TDeviceIdentData &aId, TDevIDAndInfo_Frame *aFrame)
{
    // The stricter limit wins: a device limit of 63 with a revision limit of 15 gives 15. It is
    // set before the address it applies to.
    aFrame->SetDevMaxPossibleAddress(std::min(aId.MaxPossibleDevShortAddress(),
                                              THARTGenericPrgWForm::MaxPollingAddressOfRevision(aId.DeviceHARTRev())));
    aFrame->SetDevAddress(aId.ShortAddress());
}

void ShowTagAndDateInDevIDAndInfoFrame(const TDeviceIdentData &aId, TDevIDAndInfo_Frame *aFrame)
{
    aFrame->SetDevTag(aId.Tag());
    aFrame->SetDevDate(aId.Date());
    aFrame->SetDevDesctription(aId.Descriptor());
    aFrame->SetDevLongTag(aId.LongTag());
    aFrame->SetDevLongTagUseable(aId.DeviceHARTRev() > 6);
}
