/*
 * Shows and loads device parameters in a window that makes its own device controller instead of
 * being handed one. The controller comes either from a type the user picks and applies or, in
 * automatic mode, from the identity found in a loaded file. Both ways end in
 * CreateDeviceController and then ReplaceCurrentDevice, which swaps the form's device and deletes
 * the former one. FAutomaticSelection decides whether a load may change the device or only the
 * text about the loaded type.
 */
#include "DeviceParameterEditorAndViewerForms.h"

#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTGeneric.h"
#include "MyBaseComboBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr uint16_t ViewerMaker = 151;
constexpr uint16_t ViewerGL200Label = 69;
constexpr uint16_t ViewerGL200Type = 236;

// One line of the type box: Name stands before the '=' and TypeId after it.
struct TViewerDeviceType
{
    const char *Name;
    uint16_t TypeId;
};

// The types the viewer offers, in the order of its type box.
constexpr TViewerDeviceType ViewerDeviceTypes[] = {
    {"KL800", 1},      {"KM800", 2},      {"KV800", 3},       {"KR800", 4},      {"ML400", 5},   {"NL800", 6},
    {"WVR600", 7},     {"WVB600", 8},     {"WVQ600", 9},      {"WVZ600", 10},    {"NL700", 11},  {"T600", 12},
    {"LNG700_V2", 18}, {"LNG700_V1", 19}, {"LL/LF", 20},      {"QL/QF", 21},     {"HR200", 30},  {"WMZ-400", 31},
    {"GL200", 236},    {"KR700", 38669},  {"NOU700", 32},
};

// Returns a pointer into the constant table, or null when the type has no line there. Type 38718,
// for example, has a controller class below but no entry here.
const TViewerDeviceType *ViewerTypeOf(uint16_t aTypeId)
{
    for (const TViewerDeviceType &t : ViewerDeviceTypes)
        if (t.TypeId == aTypeId)
            return &t;
    return nullptr;
}

// ViewerGL200Label counts only together with ViewerGL200Type, while ViewerMaker counts with any
// type.
bool ViewerMakerOrLabel(uint16_t aFactoryId, uint16_t aTypeId)
{
    return aFactoryId == ViewerMaker || (aFactoryId == ViewerGL200Label && aTypeId == ViewerGL200Type);
}

} // namespace

// An unlisted type of ViewerMaker falls back to the generic class, but a foreign maker gives an
// empty name. So (151, 99) yields TDev_HartOstGeneric and (69, 99) yields nothing.
QString ViewerDeviceControllerClass(uint16_t aFactoryId, uint16_t aTypeId)
{
    static const struct
    {
        uint16_t TypeId;
        const char *Class;
    } makerTypes[] = {
        {1, "TDev_HartOstKL800"},         {2, "TDev_HartOstKM800"},         {3, "TDev_HartOstKV800"},
        {4, "TDev_HartOstKR800"},         {5, "TDev_HartOstML400"},         {6, "TDev_HartOstNL800"},
        {7, "TDev_HartOstWVR600"},        {8, "TDev_HartOstWVB600"},        {9, "TDev_HartOstWVQ600"},
        {10, "TDev_HartOstGeneric"},      {11, "TDev_HartOstNL700"},        {12, "TDev_HartOstT600"},
        {18, "TDev_HartOstLNG700_2Wire"}, {19, "TDev_HartOstLNG700_3Wire"}, {20, "TDev_HartOstLL_LF"},
        {21, "TDev_HartOstQL_QF"},        {30, "TDev_HartOstHR200"},        {31, "TDev_HartOstWMZ4xx"},
        {32, "TDev_HartOstNOU700"},       {236, "TDev_HartOstGL200"},       {38669, "TDev_HARTOstKR700"},
        {38718, "TDev_HARTOstGL900"},
    };
    if (aFactoryId == ViewerMaker) {
        for (const auto &t : makerTypes)
            if (t.TypeId == aTypeId)
                return QString::fromLatin1(t.Class);
        return QStringLiteral("TDev_HartOstGeneric");
    }
    if (aFactoryId == ViewerGL200Label && aTypeId == ViewerGL200Type)
        return QStringLiteral("TDev_HartOstGL200");
    return {};
}

QStringList TDeviceParameterEditorViewerForm::DeviceTypeLines()
{
    QStringList lines;
    for (const TViewerDeviceType &t : ViewerDeviceTypes)
        lines << QString::fromLatin1(t.Name) + u'=' + QString::number(t.TypeId);
    return lines;
}

TDeviceParameterEditorViewerForm::TDeviceParameterEditorViewerForm(QWidget *parent)
    : TDeviceParameterEditorForm(nullptr, nullptr, parent)
{
    setWindowTitle(tr("Device parameter Editor and Viewer"));
    // The automatic line takes index 0 with the value -1, so the real types start at index 1.
    // ShowDeviceType and ApplyDeviceTypeSelection both rely on this.
    DeviceType_ComboBox->SetItems(QStringList{tr("Automatic device model selection") + QStringLiteral("=-1")}
                                  + DeviceTypeLines());
    DeviceType_ComboBox->SetItemIndex(0);
    // Qt emits activated only for a choice made by the user, so an index set from code does not
    // enable the button.
    connect(DeviceType_ComboBox, &QComboBox::activated, this, [this] {
        if (FUserSelectDeviceTypeEnabled)
            ApplyGomb->setEnabled(true);
    });
    connect(ApplyGomb, &QPushButton::clicked, this, &TDeviceParameterEditorViewerForm::ApplyDeviceTypeSelection);
}

void TDeviceParameterEditorViewerForm::AfterConstruction()
{
    TDeviceParameterEditorForm::AfterConstruction();
    SetQuickMode(true);
    SetDownloadModeEnabled(false);
    DownloadToDeviceGomb->setVisible(false);
    FAutomaticSelection = true;
    // Cleared first because the setter returns early when the value is unchanged; the next call
    // then really updates the box and the button.
    FUserSelectDeviceTypeEnabled = false;
    SetUserSelectDeviceTypeEnabled(true);
    ShowDeviceType(DeviceInfo());
}

void TDeviceParameterEditorViewerForm::SetUserSelectDeviceTypeEnabled(bool aOn)
{
    if (aOn == FUserSelectDeviceTypeEnabled)
        return;
    FUserSelectDeviceTypeEnabled = aOn;
    DeviceType_ComboBox->setEnabled(aOn);
    ApplyGomb->setVisible(aOn);
    if (aOn)
        return;
    // Taking the choice away from the user also drops a type picked by hand. Index 0 must be set
    // before applying, since the apply step reads the box.
    if (FTypeChosenByHand) {
        DeviceType_ComboBox->SetItemIndex(0);
        ApplyDeviceTypeSelection();
    }
}

void TDeviceParameterEditorViewerForm::ApplyDeviceTypeSelection()
{
    const int index = DeviceType_ComboBox->ItemIndex();
    // An empty selection counts as automatic. The signed 32-bit type holds both -1 and ids such as
    // 38669, which would not fit in 16 signed bits.
    const int32_t type = index < 0 ? -1 : DeviceType_ComboBox->GetCaptionValueInInteger();
    if (type < 0) {
        FAutomaticSelection = true;
        FTypeChosenByHand = false;
        // Automatic mode starts with no device; the next load with an identity creates one.
        ReplaceCurrentDevice(nullptr);
        SetLoadedTypeText(QStringLiteral("-"), false);
    } else {
        FAutomaticSelection = false;
        FTypeChosenByHand = true;
        const QString caption = DeviceType_ComboBox->Caption();
        ReplaceCurrentDevice(CreateDeviceController(ViewerMaker, uint16_t(type)));
        SetLoadedTypeText(caption, false);
    }
    ApplyGomb->setEnabled(false);
}

// Returns null for a maker without a controller class. That exit comes before ShowWait, so no wait
// display is left open.
TDev_HartGeneric *TDeviceParameterEditorViewerForm::CreateDeviceController(uint16_t aFactoryId, uint16_t aTypeId)
{
    const QString className = ViewerDeviceControllerClass(aFactoryId, aTypeId);
    if (className.isEmpty())
        return nullptr;
    ShowWait(tr("Loading device type..."), 0, false);
    TDevice ident;
    ident.DevFactID = aFactoryId;
    ident.DevTypeID = aTypeId;
    // The registry's rows are the same for these types; where they differ (the maker's
    // types the viewer does not list) the viewer's maker-generic controller stands.
    TDev_HartGeneric *device = TDeviceRegistry::IntendedClassName(ident) == className
                                   ? TDeviceRegistry::Create(ident, this, -1, -1)
                                   : TDeviceRegistry::NewOstGeneric(this, -1, -1);
    // The requested ids go into the engine even when the generic controller was taken.
    if (THART_Generic *engine = device->DeviceHARTEngine())
        engine->SetDeviceIDData(ident);
    CloseWait();
    return device;
}

// The form gets the new device before the old one is deleted, so it never holds a dangling
// pointer. The early return keeps the device in use from being deleted when it is passed in again.
// Null is allowed and leaves the form without a device.
void TDeviceParameterEditorViewerForm::ReplaceCurrentDevice(TDev_HartGeneric *aDevice)
{
    TDev_HartGeneric *previous = Device();
    if (previous == aDevice)
        return;
    SetDevice(aDevice);
    delete previous;
}

void TDeviceParameterEditorViewerForm::ShowDeviceType(TDeviceIdentData *aInfo)
{
    if (FAutomaticSelection) {
        DeviceType_ComboBox->SetItemIndex(0);
        ApplyGomb->setEnabled(false);
        return;
    }
    const int wanted = aInfo ? aInfo->TypeID() : -1;
    const QStringList lines = DeviceType_ComboBox->Items();
    // Starts at 1 because missing info gives -1, which would otherwise match the automatic line.
    // The number is read after the last '=', so "WMZ-400=31" gives 31.
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].section(u'=', -1).toInt() == wanted) {
            DeviceType_ComboBox->SetItemIndex(i);
            return;
        }
    DeviceType_ComboBox->SetItemIndex(-1);
}

// The maker is checked first: (69, 1) gives an empty name although type 1 is in the table.
QString TDeviceParameterEditorViewerForm::KnownDeviceTypeName(uint16_t aFactoryId, uint16_t aTypeId) const
{
    const TViewerDeviceType *type = ViewerMakerOrLabel(aFactoryId, aTypeId) ? ViewerTypeOf(aTypeId) : nullptr;
    return type ? QString::fromLatin1(type->Name) : QString();
}

void TDeviceParameterEditorViewerForm::ShowLoadedDeviceInfo(TDeviceIdentData *aLoaded)
{
    // Two zero ids mean that the file told no identity.
    const bool identity = aLoaded && (aLoaded->FactoryID() != 0 || aLoaded->TypeID() != 0);
    if (!identity) {
        SetLoadedTypeText(QStringLiteral("-"), false);
    } else {
        const QString known = KnownDeviceTypeName(aLoaded->FactoryID(), aLoaded->TypeID());
        if (!known.isEmpty())
            SetLoadedTypeText(aLoaded->TypeName().isEmpty() ? known : aLoaded->TypeName(), false);
        else
            SetLoadedTypeText(UnknownLoadedTypeText(aLoaded->TypeName(), aLoaded->TypeID()), true);
    }
    // With a type chosen by hand the load changes only the text above, never the device.
    if (!FAutomaticSelection || !identity)
        return;
    TDev_HartGeneric *current = Device();
    const TDeviceIdentData *currentInfo =
        current && current->DeviceHARTEngine() ? current->DeviceHARTEngine()->DeviceIdentData() : nullptr;
    const bool reuse = currentInfo && currentInfo->FactoryID() == aLoaded->FactoryID()
                       && currentInfo->TypeID() == aLoaded->TypeID();
    // For a foreign maker the new device is null, so the old one goes and the check below skips
    // the assignment.
    if (!reuse)
        ReplaceCurrentDevice(CreateDeviceController(aLoaded->FactoryID(), aLoaded->TypeID()));
    // A new controller knows only its two ids; this brings over the loaded identification, also
    // into a reused one.
    if (Device() && Device()->DeviceHARTEngine())
        Device()->DeviceHARTEngine()->DeviceIdentData()->Assign(aLoaded);
    ShowDeviceType(DeviceInfo());
}

// Only turns a mismatch into a match, never the reverse. Type 236 under maker 151 and under maker
// 69 count as the same device, in either direction.
void TDeviceParameterEditorViewerForm::MatchLoadedDeviceInfo(TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded,
                                                             bool &aMatch)
{
    if (!aDevice || !aLoaded || aMatch)
        return;
    const auto gl200 = [](const TDeviceIdentData *d) {
        return d->TypeID() == ViewerGL200Type
               && (d->FactoryID() == ViewerMaker || d->FactoryID() == ViewerGL200Label);
    };
    aMatch = gl200(aDevice) && gl200(aLoaded);
}

// Returns 1 when the new parameters loaded without any error, otherwise 3.
int TDeviceParameterEditorViewerForm::LoadFromFile(bool, const QString &aFileName)
{
    SetQuickMode(true);
    SetLoadFilename(aFileName);
    RunLoad();
    return NewParamHolderLoadedOk() && !AnyError() ? 1 : 3;
}

// Writes nothing and returns 0 whatever the name.
int TDeviceParameterEditorViewerForm::SaveToFile(const QString &)
{
    return 0;
}

// The viewer deletes itself on closing, so the caller must not delete it or use the pointer
// afterwards. It is shown even when loading failed; aLoaded, which may be null, receives 0 for an
// empty file name, else the result of LoadFromFile.
TDeviceParameterEditorViewerForm *ShowParameterFileViewer(QWidget *aParent, const QString &aFileName, int *aLoaded)
{
    auto *viewer = NewObject<TDeviceParameterEditorViewerForm>(aParent);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    const int loaded = aFileName.isEmpty() ? 0 : viewer->LoadFromFile(false, aFileName);
    if (aLoaded)
        *aLoaded = loaded;
    viewer->show();
    return viewer;
}
