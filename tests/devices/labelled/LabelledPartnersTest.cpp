// The partner-labelled devices: each registry row makes its partner controller, which
// opens the partner's programming window over the base device's engine, parameter
// list and other windows.

#include "../DeviceRegistryGuard.h"
#include "DevHartWindows.h"
#include "DevIdentDataHolder.h"
#include "DevIdentFrames.h"
#include "DeviceFamilies.h"
#include "DeviceRegistry.h"
#include "FamilyWindowHooks.h"
#include "HARTNameTables.h"
#include "HartNetworkTestUtil.h"
#include "HartSimPersonality.h"
#include "Kx800Frames.h"
#include "LabelledDevices.h"
#include "LabelledPrgWindows.h"
#include "MyBaseComboBox.h"
#include "PrgWindowTestUtil.h"
#include "ScriptedDialogService.h"

#include <QImage>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace hartnettest;

namespace {

struct TLabelledFixture
{
    TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    IDialogService *PreviousDialogs = nullptr;
    // Last, so that the registration goes first at the end.
    const devicetest::TRegistrationGuard Registration{devicetest::AllRegistryClassNames(),
                                                      devicetest::TRegistrationGuard::EmptyFactoryAndHooks};

    TLabelledFixture() : PreviousDialogs(SetDialogService(&Dialogs)) { RegisterDeviceFamilies(); }
    ~TLabelledFixture() { SetDialogService(PreviousDialogs); }
    bool WaitIdle(int aMs = 3000) { return Fix.WaitIdle(aMs); }
};

template <class T> TDev_HartGeneric *AddAs(TTestNetwork &aNet, const TDevice &aKey)
{
    return aNet.AddController<T>(aKey);
}

// One partner row: the base device's simulated model and type, the controller class.
struct TPartnerCase
{
    const char *Controller;
    const char *Personality;
    uint16_t BaseType;
    const char *BaseWindow; // the base window's class, which the partner's derives from
    TDev_HartGeneric *(*Add)(TTestNetwork &, const TDevice &);
};

const TPartnerCase Cases[] = {
    {"TDev_HartOstBrannickT600", "t600", 12, "THARTOstT600PrgWForm", &AddAs<TDev_HartOstBrannickT600>},
    {"TDev_HartOstBrannickKV800", "kx800", 3, "THARTOstKV800PrgWForm", &AddAs<TDev_HartOstBrannickKV800>},
    {"TDev_HartOstBrannickKR800", "kx800", 4, "THARTOstKR800PrgWForm", &AddAs<TDev_HartOstBrannickKR800>},
    {"TDev_HartOstBrannickHR200", "hr200", 30, "THARTOstHR200PrgWForm", &AddAs<TDev_HartOstBrannickHR200>},
    {"TDev_HartOstBrannickNL700", "nlxxx", 11, "THARTOstNL700PrgWForm", &AddAs<TDev_HartOstBrannickNL700>},
    {"TDev_HartOstBrannickNOU700", "nou700", 32, "THARTOstNOU700PrgWForm", &AddAs<TDev_HartOstBrannickNOU700>},
    {"TDev_HartOstCarrowFennKV800", "kx800", 3, "THARTOstKV800PrgWForm", &AddAs<TDev_HartOstCarrowFennKV800>},
    {"TDev_HartOstCarrowFennKR800", "kx800", 4, "THARTOstKR800PrgWForm", &AddAs<TDev_HartOstCarrowFennKR800>},
};

const TLabelledPartner *Partner(const QString &aController)
{
    for (const TLabelledPartner &p : LabelledPartners())
        if (p.ControllerClass == aController)
            return &p;
    return nullptr;
}

} // namespace

// The registry's partner rows make the partner controllers, which keep the base device's
// class name and parameter list; the same manufacturers with another type get none.
TEST(LabelledPartners, TheRegistrysPartnerRowsMakeThePartnerControllers)
{
    TLabelledFixture f;
    ASSERT_EQ(LabelledPartners().size(), std::size(Cases));
    for (const TPartnerCase &c : Cases) {
        SCOPED_TRACE(c.Controller);
        const TLabelledPartner *p = Partner(QString::fromLatin1(c.Controller));
        ASSERT_NE(p, nullptr);
        const TDevice key{true, 1, 0x1234, p->Manufacturer, p->DeviceType, 1, 5};
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(key), p->ControllerClass);
        std::unique_ptr<TDev_HartGeneric> made(TDeviceRegistry::Create(key, &f.Fix.Net, 7, 0));
        ASSERT_NE(made, nullptr);
        // The base's class by its meta object: the partner adds no class of its own there.
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), p->BaseController);
        const TDevice baseKey{true, 1, 0x1234, 151, c.BaseType, 1, 5};
        std::unique_ptr<TDev_HartGeneric> base(TDeviceRegistry::Create(baseKey, &f.Fix.Net, 7, 1));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(made->GetClassName(), base->GetClassName());
        EXPECT_EQ(made->GetParameterListResName(), base->GetParameterListResName());
    }
    for (uint16_t manufacturer : {211, 14}) {
        const TDevice other{true, 1, 0x1234, manufacturer, 0x55, 1, 5};
        std::unique_ptr<TDev_HartGeneric> made(TDeviceRegistry::Create(other, &f.Fix.Net, 7, 0));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), QStringLiteral("TDev_HartGeneric"))
            << manufacturer;
    }
}

// Device Settings on a partner device opens the partner's window over the base engine:
// its caption, device page, device and factory names and its own picture.
TEST(LabelledPartners, EachPartnerOpensItsOwnWindowOverTheBaseEngine)
{
    for (const TPartnerCase &c : Cases) {
        SCOPED_TRACE(c.Controller);
        const TLabelledPartner *p = Partner(QString::fromLatin1(c.Controller));
        ASSERT_NE(p, nullptr);
        TLabelledFixture f;
        ASSERT_TRUE(ApplyHartSimPersonality(f.Fix.Sim, QString::fromLatin1(c.Personality)));
        // The base model under the partner's manufacturer and type.
        f.Fix.Sim.ManufacturerID = p->Manufacturer;
        f.Fix.Sim.DeviceType = p->DeviceType;
        f.Fix.Sim.PlayedMemberType = c.BaseType;
        const TDevice baseKey{true, f.Fix.Sim.PollingAddress, f.Fix.Sim.DeviceID, 151, c.BaseType, 1, 5};
        const TPartnerWindowTexts *texts = PartnerWindowTexts(p->ProgWindowClass);
        ASSERT_NE(texts, nullptr);
        const TDevice key{true, f.Fix.Sim.PollingAddress, f.Fix.Sim.DeviceID, p->Manufacturer, p->DeviceType, 1, 5};
        TDev_HartGeneric *controller = c.Add(f.Fix.Net, key);
        ASSERT_NE(controller, nullptr);
        // The engine is the base device's.
        std::unique_ptr<TDev_HartGeneric> base(TDeviceRegistry::Create(baseKey, nullptr, 7, 9));
        ASSERT_NE(base, nullptr);
        EXPECT_STREQ(controller->DeviceHARTEngine()->metaObject()->className(),
                     base->DeviceHARTEngine()->metaObject()->className());
        ASSERT_TRUE(devicetest::ShowPrgWindow<THARTOstGenericPrgWForm>(f, controller, [&](THARTOstGenericPrgWForm *w) {
            EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), p->ProgWindowClass);
            EXPECT_TRUE(w->inherits(c.BaseWindow));
            EXPECT_TRUE(f.Dialogs.Unexpected().empty());
            EXPECT_EQ(w->windowTitle(), texts->Caption);
            EXPECT_EQ(w->Page(THARTGenericPrgWForm::pg_Device)->windowTitle(), texts->DeviceTabCaption());
            EXPECT_EQ(w->PageTree()->topLevelItem(0)->text(0), texts->DeviceTabCaption());
            EXPECT_EQ(w->DeviceInfoBox()->DeviceName(), texts->DeviceName);
            // The factory name read from the device stands, as in the base window.
            EXPECT_EQ(w->DeviceInfoBox()->DeviceFactoryName(),
                      controller->DeviceHARTEngine()->DeviceIdentData()->FactoryName());
            EXPECT_FALSE(w->DeviceInfoBox()->DevicePicture().isNull());
            EXPECT_EQ(TFamilyWindowHooks::Instance().DevicePictureName(w->metaObject()), texts->Picture);
            if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty()) {
                w->SetBasicAdvancedMode(false);
                w->PageControl()->setCurrentWidget(w->Page(THARTGenericPrgWForm::pg_Device));
                QCoreApplication::processEvents();
                w->grab().save(QStringLiteral("%1/labelled_%2.png").arg(dir, p->ControllerClass));
            }
        }));
    }
}

// The KR800 partners spell the metric volume unit "liter\tons"; the KR800 keeps "litre".
TEST(LabelledPartners, TheKR800PartnersOfferLiterWhereTheKR800OffersLitre)
{
    EXPECT_EQ(PartnerKR800Description(QStringLiteral("THARTOstKR800BrannickPrgWForm")).VolumeMetric.at(1),
              QStringLiteral("liter\\tons"));
    EXPECT_EQ(PartnerKR800Description(QStringLiteral("THARTOstKR800CarrowFennPrgWForm")).FlowMetric.at(1),
              QStringLiteral("liter/time"));
    const TMultiStrings partner =
        Kx800MeasureModeAndUnitsTable(PartnerKR800Description(QStringLiteral("THARTOstKR800CarrowFennPrgWForm")));
    const TMultiStrings base = Kx800MeasureModeAndUnitsTable(*Kx800Member(QStringLiteral("KR800")));
    bool partnerLiter = false, baseLitre = false;
    for (const QStringList &list : partner)
        partnerLiter = partnerLiter || list.contains(QStringLiteral("liter\\tons"));
    for (const QStringList &list : base)
        baseLitre = baseLitre || list.contains(QStringLiteral("litre\\tons"));
    EXPECT_TRUE(partnerLiter);
    EXPECT_TRUE(baseLitre);
}

// The device-type names know the partners' own ids beside the older ones.
TEST(LabelledPartners, ThePartnerTypesHaveTheirNames)
{
    for (const TPartnerCase &c : Cases) {
        const TLabelledPartner *p = Partner(QString::fromLatin1(c.Controller));
        ASSERT_NE(p, nullptr);
        const TPartnerWindowTexts *texts = PartnerWindowTexts(p->ProgWindowClass);
        ASSERT_NE(texts, nullptr);
        EXPECT_EQ(GetLabelingDevTypeStrByID(p->DeviceType, p->Manufacturer), texts->DeviceName) << c.Controller;
    }
}
