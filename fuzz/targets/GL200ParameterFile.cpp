// GL200 parameter files loaded into a GL200's image (its own parameter list) through the
// GL200's checks, then the volume table rebuilt from P21 and the pairs P200..P239: a
// refused file changes no value, leaves the table alone and (unless only a parameter did
// not fit) says why, and the GL200's check names each parameter it refuses; an accepted one carried its checksum (unless older than checksums) and record count, every number
// it changed in the image lies within its parameter's limits, and it gives a table of at
// most 20 points that holds the pairs the image now has.
//
// Saved again as the editor saves it, what the file brought in loads back equal.
//
// Input: one steering byte (bit 0: the device's maker, 69 or 151; bits 1-2: the user's
// level, 17, 51, 119 or 127), then the .par file.

#include "FuzzSupport.h"
#include "FuzzParameters.h"

#include "DevIdentDataHolder.h"
#include "GL200Defaults.h"
#include "GL200ParameterFile.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "VMTContainer.h"

#include <array>
#include <cmath>
#include <pugixml.hpp>

namespace {

const std::array<uint8_t, 4> UserLevels{17, 51, 119, 127};

void FillImage(TParameterItems *aItems)
{
    for (int32_t i = 0; i < aItems->Count(); ++i) {
        TParameterItem *item = aItems->Items(i);
        if (item->ValueType() != t_pvalue_string && item->ValueType() != t_pvalue_string4)
            item->AssignValueFromDevice(0);
    }
    if (TParameterItem *p21 = aItems->GetItemByPID(gl200::VMTPointCountP))
        p21->AssignValueFromDevice(3);
    for (int32_t p = gl200::VMTPairFirstP; p < gl200::VMTPairFirstP + 6; ++p)
        if (TParameterItem *item = aItems->GetItemByPID(p))
            item->AssignValueFromDevice(float(p));
    aItems->ValuesChangedOK();
}

// The loader as the GL200's parameter editor sets it up: the device's identity, the
// user's level, the GL200's two checks, and nothing applied that does not fit.
void BindLoader(TParameterSaveAndLoader &aLoader, TParameterHolder &aDevice, TDeviceIdentData &aInfo, uint8_t aLevel)
{
    aLoader.SetSaveLoadParameterHolder(&aDevice);
    aLoader.SetDeviceInfo(&aInfo);
    aLoader.SetWriteSecurityLevel(aLevel);
    aLoader.SetOnLoadingDeviceInfoMatching([](QObject *, TDeviceIdentData *aDevice, TDeviceIdentData *aLoaded,
                                              bool &aMatch) {
        if (!aMatch && aDevice && aLoaded)
            aMatch = gl200::ParameterFileMatchesDevice(aDevice->FactoryID(), aLoaded->FactoryID(), aLoaded->TypeID());
    });
    aLoader.SetOnLoadedDeviceInfoMismatch(
        [](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &aContinue) { aContinue = false; });
    aLoader.SetOnCustomParameterMatchingAfterLoad(
        [aLevel](QObject *, TParameterHolder *aTarget, TParameterHolder *aLoaded, bool &aOk) {
            // A refused file names what the device refuses.
            QStringList refusals;
            aOk = gl200::CheckLoadedAfterLoad(aTarget->Parameters(), aLoaded->Parameters(), aLevel, {}, &refusals);
            FUZZ_CHECK(aOk || !refusals.isEmpty());
            for (const QString &refusal : refusals)
                FUZZ_CHECK(refusal.startsWith(QLatin1Char('P')) && refusal.contains(QLatin1String(" = ")));
        });
    aLoader.SetOnCustomParameterMatchingBeforeApply(
        [](QObject *, TParameterHolder *aTarget, TParameterHolder *aLoaded, bool &aOk) {
            aOk = gl200::CheckLoadedBeforeApply(aTarget->Parameters(), aLoaded->Parameters());
        });
    // What does not fit is never applied.
    aLoader.SetOnParameterMatchingError(
        [](QObject *, TParameterHolder *, TParameterHolder *, TApplyParameters &aAnswer) { aAnswer = mCancelParameter; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t steer = input.Byte();
    const uint16_t maker = steer & 1 ? 151 : gl200::ManufacturerID;
    const uint8_t level = UserLevels[(steer >> 1) & 3];
    const QByteArray file = input.Rest();
    const QString path = fuzz::WriteScratchFile(QStringLiteral("in.par"), file);

    // The filled image made once; two containers for every input, put back to it before each.
    static TParameterHolder *image = [] {
        auto *holder = new TParameterHolder;
        holder->SetParameters(fuzz::ParameterListOnce(QStringLiteral("DevOstGL200_ParameterList"))->Parameters());
        FillImage(holder->Parameters());
        return holder;
    }();
    static TParameterHolder &device = *new TParameterHolder;
    fuzz::ResetParameters(device, *image);
    TDeviceIdentData info;
    info.SetFactoryID(maker);
    info.SetTypeID(gl200::DeviceType);
    TParameterSaveAndLoader loader;
    BindLoader(loader, device, info, level);

    TVMTHolder table;
    table.SetTableSize(2);
    // The same image before every input: its snapshot and digest are taken once.
    static const QByteArray before = fuzz::ParameterSnapshot(device);
    static const size_t digestBefore = fuzz::ParameterDigest(device);
    if (loader.LoadFromFile(path) <= 0) {
        if (fuzz::ParameterDigest(device) != digestBefore)
            FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(device), before);
        const int32_t code = loader.LastErrorCodeATLoad();
        if (code != parfile::ErrNone && code != parfile::ErrOtherDevice && code != parfile::ErrCheckBeforeApply)
            FUZZ_CHECK(!parfile::LoadErrorText(loader).isEmpty());
        return 0;
    }

    const TParameterItems *items = device.Parameters();
    {
        pugi::xml_document doc;
        FUZZ_CHECK(doc.load_buffer(file.constData(), size_t(file.size())));
        const pugi::xml_node header = doc.document_element().child("Header");
        // Without a checksum only a file older than checksums is taken unasked.
        const QByteArray version = header.child("Version").child_value();
        FUZZ_CHECK(!QByteArray(header.child("CRC_Checksum").child_value()).trimmed().isEmpty()
                   || version == OlderLayoutVersion || version == PreLocalSettingsVersion);
        bool ok = false;
        FUZZ_CHECK(QByteArray(header.child("Record_Number").child_value()).trimmed().toInt(&ok) >= 0 && ok);
    }
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TParameterItem *p = items->GetItem(i);
        const TParameterItem *was = image->Parameters()->GetItemByPID(p->ParameterNumberID());
        if ((p->ValueType() != t_pvalue_single && p->ValueType() != t_pvalue_integer)
            || (was && was->Value() == p->Value() && !std::signbit(was->Value()) == !std::signbit(p->Value())))
            continue; // what the file did not change
        FUZZ_CHECK(std::isfinite(p->Value()));
        FUZZ_CHECK(!p->MaxValueCheck() || p->Value() <= p->MaxValue());
        FUZZ_CHECK(!p->MinValueCheck() || p->Value() >= p->MinValue());
    }
    const TParameterItem *p21 = items->GetItemByPID(gl200::VMTPointCountP);
    FUZZ_CHECK(p21 != nullptr);
    const bool filled = gl200::FillVMTFromParameters(items, &table, QStringLiteral("mm"), QStringLiteral("m3"));
    const float points = p21->Value();
    FUZZ_CHECK_EQ(filled, points > 0);
    if (!filled) {
        FUZZ_CHECK_EQ(table.GetTableSize(), 0);
    } else {
        const int expected = int(std::min<double>(std::floor(double(points)), gl200::VMTMaxPoints));
        FUZZ_CHECK_EQ(table.GetTableSize(), expected);
        for (int k = 0; k < expected; ++k) {
            const TParameterItem *in = items->GetItemByPID(gl200::VMTPairFirstP + 2 * k);
            const TParameterItem *out = items->GetItemByPID(gl200::VMTPairFirstP + 2 * k + 1);
            if (!in || !out)
                break;
            FUZZ_CHECK_EQ(table.GetItem(k)->InputValue(), in->Value());
            FUZZ_CHECK_EQ(table.GetItem(k)->OutputValue(), out->Value());
        }
    }

    // Saved as the editor saves it (the user's groups and the table's pairs) and loaded
    // into the image again, the file gives the same values. Of the pairs a save carries
    // only the table's: a pair the file gave beyond the table's points (P21) has no place
    // in it, so both sides leave it as the image had it.
    const int tablePairs = table.GetTableSize();
    const auto pairsOutsideTheTableAsTheImage = [tablePairs](TParameterItems *aItems) {
        for (int32_t p = gl200::VMTPairFirstP + 2 * tablePairs; p <= gl200::VMTPairLastP; ++p)
            if (TParameterItem *item = aItems->GetItemByPID(p))
                if (const TParameterItem *was = image->Parameters()->GetItemByPID(p))
                    item->AssignValueFromDevice(was->Value());
    };
    pairsOutsideTheTableAsTheImage(device.Parameters());
    const QByteArray loaded = fuzz::ParameterSnapshot(device);
    gl200::PutVMTIntoParameters(&table, device.Parameters());
    loader.SaveAndLoadSettings()->SetSavedModeSettings(SL_DownloadUploadSelected_param);
    const QString outPath = fuzz::ScratchPath(QStringLiteral("out.par"));
    const int32_t saved = loader.SaveToFile(outPath, true);
    gl200::ClearVMTPairsAfterSave(device.Parameters());
    if (saved <= 0)
        return 0; // a value the file cannot carry refuses the whole save
    static TParameterHolder &second = *new TParameterHolder;
    fuzz::ResetParameters(second, *image);
    TParameterSaveAndLoader secondLoader;
    BindLoader(secondLoader, second, info, level);
    FUZZ_CHECK(secondLoader.LoadFromFile(outPath) > 0);
    pairsOutsideTheTableAsTheImage(second.Parameters());
    FUZZ_CHECK_EQ(fuzz::ParameterSnapshot(second), loaded);
    return 0;
}
