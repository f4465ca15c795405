/*
 * Builds two device pages out of Qt widgets: an editable identification page and a read-only
 * information box. On the first, a setter puts a value into its control while FEventChangeDisabled
 * is raised, so the control's change signal reaches the frame's lambda but goes no further. A
 * user's edit takes the same route with the flag down and calls the window's handler. Refresh
 * buttons only pass a request to the window, which supplies the new values through the setters.
 * The information box reports nothing back; it copies values into labels.
 */
#include "DevIdentFrames.h"

#include "DeviceFrameEvents.h"
#include "FormatSettings.h"
#include "MyBaseEdit.h"
#include "MySpinEdit.h"
#include "ShownValue.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// MaxLength counts characters. QLineEdit cuts longer text even when it is set from code, so a
// ten-character tag put into the 8-character tag edit reads back as its first eight.
TMyBaseEdit *DevIdentEdit(QWidget *parent, const QString &Name, int MaxLength)
{
    auto *edit = new TMyBaseEdit(parent);
    edit->setObjectName(Name);
    edit->setMaxLength(MaxLength);
    return edit;
}

QPushButton *DevIdentRefresh(QWidget *parent, const QString &Name)
{
    auto *button = new QPushButton(QObject::tr("Refresh"), parent);
    button->setObjectName(Name);
    return button;
}

} // namespace

// ---- TDevIDAndInfo_Frame

TDevIDAndInfo_Frame::TDevIDAndInfo_Frame(QWidget *parent) : QWidget(parent)
{
    // The two Build calls also create FAddress, FTag, FDescriptor, FDate and FReadTag. They must
    // run before the event wiring further down, which uses those pointers.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildAddressGroup());
    layout->addWidget(BuildTagGroup());

    auto *messageGroup = new QGroupBox(this);
    messageGroup->setObjectName(QStringLiteral("MessageGroupBox"));
    FMessage = DevIdentEdit(messageGroup, QStringLiteral("MessageEdit"), 32);
    FReadMessage = DevIdentRefresh(messageGroup, QStringLiteral("ReadMessageGomb"));
    auto *messageLayout = new QHBoxLayout(messageGroup);
    messageLayout->addWidget(new QLabel(tr("Message:"), messageGroup));
    messageLayout->addWidget(FMessage, 1);
    messageLayout->addWidget(FReadMessage);
    shownvalue::ShowsVariable(FMessage, 12, QStringLiteral("message"));
    layout->addWidget(messageGroup);

    // Kept in a member, unlike the message group, because SetDevLongTagUseable shows and hides the
    // whole group later.
    FLongTagGroup = new QGroupBox(this);
    FLongTagGroup->setObjectName(QStringLiteral("DeviceLongTagGroupBox"));
    FLongTag = DevIdentEdit(FLongTagGroup, QStringLiteral("DeviceLongTagEdit"), 32);
    FReadLongTag = DevIdentRefresh(FLongTagGroup, QStringLiteral("ReadDevLongTagGomb"));
    auto *longLayout = new QHBoxLayout(FLongTagGroup);
    longLayout->addWidget(new QLabel(tr("Long Tag:"), FLongTagGroup));
    longLayout->addWidget(FLongTag, 1);
    shownvalue::ShowsVariable(FLongTag, 20, QStringLiteral("long tag"));
    longLayout->addWidget(FReadLongTag);
    layout->addWidget(FLongTagGroup);
    layout->addStretch();

    // Each edit is paired with the member that holds its handler, not with the handler itself. The
    // window can therefore install or replace handlers at any time after construction.
    ConnectEdit(FTag, &TDevIDAndInfo_Frame::FOnDevTagChanged);
    ConnectEdit(FDescriptor, &TDevIDAndInfo_Frame::FOnDevDestriptionChanged);
    ConnectEdit(FMessage, &TDevIDAndInfo_Frame::FOnDevMessageChanged);
    ConnectEdit(FLongTag, &TDevIDAndInfo_Frame::FOnDevLongTagChanged);
    // The handler gets the frame as Sender, not the spin edit, and the address is read back from
    // the control through DevAddress.
    FAddress->SetOnChange([this](QObject *) {
        if (FOnDevAddressChanged && !FEventChangeDisabled)
            FOnDevAddressChanged(this, DevAddress());
    });
    connect(FDate, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (FOnDevDateChanged && !FEventChangeDisabled)
            FOnDevDateChanged(this, QDateTimeToDateTime(value));
    });
    // Pairs each button with its handler member so that one loop can wire all three. FReadTag
    // serves the tag, descriptor and date together.
    const std::pair<QPushButton *, TNotifyEvent TDevIDAndInfo_Frame::*> refresh[] = {
        {FReadTag, &TDevIDAndInfo_Frame::FOnTagRefresh},
        {FReadMessage, &TDevIDAndInfo_Frame::FOnMessageRefresh},
        {FReadLongTag, &TDevIDAndInfo_Frame::FOnLongTagRefresh}};
    for (const auto &[button, event] : refresh) {
        // The lambda copies the member pointer, since the array and the loop variables are gone by
        // the time of a click. The handler is looked up at the click, and an empty one is skipped
        // because calling an empty std::function throws.
        connect(button, &QPushButton::clicked, this, [this, event] {
            if (this->*event)
                (this->*event)(this);
        });
    }
}

QGroupBox *TDevIDAndInfo_Frame::BuildAddressGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("PollingAddressGroupBox"));
    FAddress = new TMySpinEdit(group);
    FAddress->setObjectName(QStringLiteral("PollingAddress"));
    FAddress->SetValueType(vtInteger);
    // Only the starting limit: SetDevMaxPossibleAddress replaces it for devices with another
    // address range.
    FAddress->SetMaxValue(15);
    FAddress->SetCheckMinValue(true);
    FAddress->SetCheckMaxValue(true);
    FAddress->setMinimumWidth(60);
    shownvalue::ShowsVariable(FAddress, 0, QStringLiteral("polling address"));
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(tr("Device Short HART Address:"), group));
    row->addWidget(FAddress);
    row->addStretch();
    return group;
}

QGroupBox *TDevIDAndInfo_Frame::BuildTagGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("TagDateAndDescGroupBox"));
    FTag = DevIdentEdit(group, QStringLiteral("TagEdit"), 8);
    FDescriptor = DevIdentEdit(group, QStringLiteral("DesctriptorEdit"), 16);
    FDate = new QDateTimeEdit(QDateTime::currentDateTime(), group);
    FDate->setObjectName(QStringLiteral("DateTimePicker"));
    FDate->setCalendarPopup(true);
    FDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    FReadTag = DevIdentRefresh(group, QStringLiteral("ReadTagAndDescriptorGomb"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("Tag:"), group), 0, 0);
    grid->addWidget(FTag, 0, 1);
    grid->addWidget(new QLabel(tr("Descriptor:"), group), 1, 0);
    grid->addWidget(FDescriptor, 1, 1);
    grid->addWidget(new QLabel(tr("Date:"), group), 2, 0);
    grid->addWidget(FDate, 2, 1);
    grid->addWidget(FReadTag, 2, 2);
    // Tag, descriptor and date carry the same number, 13, in line with the single refresh button
    // they share.
    shownvalue::ShowsVariable(FTag, 13, QStringLiteral("tag"));
    shownvalue::ShowsVariable(FDescriptor, 13, QStringLiteral("descriptor"));
    shownvalue::ShowsVariable(FDate, 13, QStringLiteral("date"));
    grid->setColumnStretch(1, 1);
    return group;
}

void TDevIDAndInfo_Frame::ConnectEdit(TMyBaseEdit *Edit, TDevStringChangedEvent TDevIDAndInfo_Frame::*Event)
{
    // textChanged fires for setText as well as for typing, which is why the flag is tested here.
    // Typing reports after each changed character, so a handler sees partial text: entering "AB"
    // gives "A" and then "AB".
    connect(Edit, &QLineEdit::textChanged, this, [this, Event](const QString &text) {
        if (this->*Event && !FEventChangeDisabled)
            (this->*Event)(this, text);
    });
}

void TDevIDAndInfo_Frame::SetEditText(TMyBaseEdit *Edit, const QString &Value)
{
    // The guard must be in place before setText, because textChanged is emitted synchronously
    // inside that call. Text written directly through an accessor such as TagEdit() bypasses this
    // guard and is reported like an edit.
    TEventChangeGuard guard(FEventChangeDisabled);
    Edit->setText(Value);
}

uint8_t TDevIDAndInfo_Frame::DevAddress() const { return uint8_t(FAddress->IntegerValue()); }

void TDevIDAndInfo_Frame::SetDevAddress(uint8_t Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    FAddress->SetValue(Value);
}

// The control's limit is cut to a whole number before narrowing, so 15.0 gives 15.
uint8_t TDevIDAndInfo_Frame::DevMaxPossibleAddress() const { return uint8_t(std::trunc(FAddress->MaxValue())); }
void TDevIDAndInfo_Frame::SetDevMaxPossibleAddress(uint8_t Value) { FAddress->SetMaxValue(Value); }
QString TDevIDAndInfo_Frame::DevTag() const { return FTag->text(); }
void TDevIDAndInfo_Frame::SetDevTag(const QString &Value) { SetEditText(FTag, Value); }
QString TDevIDAndInfo_Frame::DevDesctription() const { return FDescriptor->text(); }
void TDevIDAndInfo_Frame::SetDevDesctription(const QString &Value) { SetEditText(FDescriptor, Value); }
QString TDevIDAndInfo_Frame::DevMessage() const { return FMessage->text(); }
void TDevIDAndInfo_Frame::SetDevMessage(const QString &Value) { SetEditText(FMessage, Value); }
QString TDevIDAndInfo_Frame::DevLongTag() const { return FLongTag->text(); }
void TDevIDAndInfo_Frame::SetDevLongTag(const QString &Value) { SetEditText(FLongTag, Value); }
TDateTime TDevIDAndInfo_Frame::DevDate() const { return QDateTimeToDateTime(FDate->dateTime()); }

void TDevIDAndInfo_Frame::SetDevDate(TDateTime Value)
{
    TEventChangeGuard guard(FEventChangeDisabled);
    // Starts out invalid and is filled only when the value is finite and within the picker's
    // limits. NaN, for instance, fails the first test, the conversion is skipped, and the current
    // date and time are used below.
    QDateTime shown;
    if (std::isfinite(Value) && Value >= QDateTimeToDateTime(FDate->minimumDateTime()) &&
        Value <= QDateTimeToDateTime(FDate->maximumDateTime()))
        shown = DateTimeToQDateTime(Value);
    // Still under the guard, so neither the requested date nor the substitute reaches
    // FOnDevDateChanged. DevDate then returns what the picker holds, which after a substitution is
    // not the value passed in.
    FDate->setDateTime(shown.isValid() ? shown : QDateTime::currentDateTime());
}

// isHidden reflects the group's own state. isVisible would also be false whenever the page itself
// is not on screen, for example on an unselected tab.
bool TDevIDAndInfo_Frame::DevLongTagUseable() const { return !FLongTagGroup->isHidden(); }
void TDevIDAndInfo_Frame::SetDevLongTagUseable(bool Value) { FLongTagGroup->setVisible(Value); }

// ---- TDeviceInfoBox

TDeviceInfoBox::TDeviceInfoBox(QWidget *parent) : QWidget(parent)
{
    auto *info = new QGroupBox(this);
    info->setObjectName(QStringLiteral("DeviceStandarInfoGroupBox"));
    auto *grid = new QGridLayout(info);
    // Holds addresses of the label members, so the loop below both creates each label and stores
    // it. The labels are uninitialised until then, and everything that uses them has to come after
    // the loop.
    const std::pair<QString, QLabel **> rows[] = {
        {tr("Device:"), &FNameText},       {tr("Manufacturer:"), &FManufacturerText},
        {tr("Serial Number:"), &FSerialText}, {tr("Date:"), &FDateText},
        {tr("HW Ver:"), &FHWText},         {tr("SW Ver:"), &FSWText}};
    // Advances once per entry, in the second addWidget call, so caption and value share a row:
    // "Device:" lands in row 0 and "SW Ver:" in row 5.
    int line = 0;
    for (const auto &[caption, text] : rows) {
        *text = new QLabel(info);
        (*text)->setFrameShape(QFrame::StyledPanel);
        (*text)->setMinimumWidth(160);
        grid->addWidget(new QLabel(caption, info), line, 0);
        grid->addWidget(*text, line++, 1);
    }
    FNameText->setObjectName(QStringLiteral("DeviceName_StaticText"));
    FManufacturerText->setObjectName(QStringLiteral("Devicemanufacturer_StaticText"));
    FSerialText->setObjectName(QStringLiteral("DeviceSerialNumber_StaticText"));
    FDateText->setObjectName(QStringLiteral("DeviceDate_StaticText"));
    FHWText->setObjectName(QStringLiteral("DeviceHWVer_StaticText"));
    FSWText->setObjectName(QStringLiteral("DeviceSWFWVer_StaticText"));
    shownvalue::ShowsVariable(FNameText, 0, QStringLiteral("device type"));
    shownvalue::ShowsVariable(FManufacturerText, 0, QStringLiteral("manufacturer"));
    shownvalue::ShowsVariable(FSerialText, 0, QStringLiteral("device id"));
    shownvalue::ShowsVariable(FDateText, 13, QStringLiteral("date"));
    auto *imageGroup = new QGroupBox(this);
    imageGroup->setObjectName(QStringLiteral("Image_GroupBox"));
    FImage = new QLabel(imageGroup);
    FImage->setObjectName(QStringLiteral("DeviceImage"));
    FImage->setAlignment(Qt::AlignCenter);
    FImage->setMinimumSize(96, 120);
    (new QVBoxLayout(imageGroup))->addWidget(FImage);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(info, 1);
    layout->addWidget(imageGroup);
}

void TDeviceInfoBox::SetDeviceName(const QString &Value)
{
    FDeviceName = Value;
    FNameText->setText(Value);
}

void TDeviceInfoBox::SetDeviceFactoryName(const QString &Value)
{
    FDeviceManufactory = Value;
    FManufacturerText->setText(Value);
}

void TDeviceInfoBox::SetDeviceSerialNumber(const QString &Value)
{
    FDeviceSerialNum = Value;
    FSerialText->setText(Value);
}

void TDeviceInfoBox::SetDeviceHW_Version(const QString &Value)
{
    FDeviceHWVerzio = Value;
    FHWText->setText(Value);
}

void TDeviceInfoBox::SetDeviceSW_Version(const QString &Value)
{
    FDeviceSWFWVerzio = Value;
    FSWText->setText(Value);
}

QString TDeviceInfoBox::DeviceDate() const { return FDateText->text(); }
// Changes the text only. FDeviceDate keeps its earlier value, so GetDeviceDate does not follow a
// date set as a string.
void TDeviceInfoBox::SetDeviceDate(const QString &Value) { FDateText->setText(Value); }

void TDeviceInfoBox::SetDeviceDate(TDateTime Value)
{
    // Stored before formatting, so GetDeviceDate returns the value even when DateToStr throws and
    // the label is left blank.
    FDeviceDate = Value;
    try {
        FDateText->setText(DateToStr(Value, TFormatSettings::Current()));
    } catch (const std::exception &) {
        FDateText->clear(); // a date that cannot be shown
    }
}

QPixmap TDeviceInfoBox::DevicePicture() const { return FImage->pixmap(); }
void TDeviceInfoBox::SetDevicePicture(const QPixmap &Value) { FImage->setPixmap(Value); }
