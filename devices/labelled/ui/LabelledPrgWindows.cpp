/*
 * Gives the base programming windows a partner's names from one static table keyed by window class
 * name. TPartnerPrgWForm::Init lets the base build its pages, then passes the window and its table
 * entry to ApplyPartnerWindowTexts. The KR800 windows need their texts earlier, in the
 * constructor, and get them through PartnerKR800Description. Table and descriptions are
 * function-local statics made on first use, so pointers and references into them stay valid while
 * the program runs.
 */
#include "LabelledPrgWindows.h"

#include "DevIdentFrames.h"
#include "Kx800Members.h"

#include <QTreeWidget>
#include <map>

void ApplyPartnerWindowTexts(THARTOstGenericPrgWForm &aWindow, const TPartnerWindowTexts &aTexts)
{
    aWindow.setWindowTitle(aTexts.Caption);
    if (QWidget *device = aWindow.Page(THARTGenericPrgWForm::pg_Device)) {
        // The page tree took the page's caption when it was filled.
        const QString before = device->windowTitle();
        device->setWindowTitle(aTexts.DeviceTabCaption());
        // Tree items are found by the old caption, which is why it is read before the title is
        // replaced; an item with another text keeps it.
        for (QTreeWidgetItem *item : aWindow.PageTree()->findItems(before, Qt::MatchExactly | Qt::MatchRecursive))
            item->setText(0, aTexts.DeviceTabCaption());
    }
    aWindow.DeviceInfoBox()->SetDeviceName(aTexts.DeviceName);
    aWindow.DeviceInfoBox()->SetDeviceFactoryName(aTexts.FactoryName);
}

const std::vector<TPartnerWindow> &PartnerWindows()
{
    static const std::vector<TPartnerWindow> windows = [] {
        const QString brannick = QStringLiteral("Brannick");
        const QString carrowFenn = QStringLiteral("Carrow Fenn");
        // The inner braces fill TPartnerWindowTexts by position: caption, device, factory,
        // picture. All four are QString, so a swapped pair would still compile. Brannick with
        // "HBN" gives the caption "Brannick - HBN".
        const auto row = [](const char *aClass, const QString &aFactory, const char *aDevice, const char *aPicture) {
            const QString device = QString::fromLatin1(aDevice);
            return TPartnerWindow{QString::fromLatin1(aClass),
                                  {aFactory + QStringLiteral(" - ") + device, device, aFactory,
                                   QString::fromLatin1(aPicture)}};
        };
        return std::vector<TPartnerWindow>{
            row("THARTOstT600BrannickPrgWForm", brannick, "HBN", "BrannickHBNDevice"),
            row("THARTOstKV800BrannickPrgWForm", brannick, "HAK-2", "BrannickHAK2Device"),
            row("THARTOstKR800BrannickPrgWForm", brannick, "HAK-9", "BrannickHAK9Device"),
            row("THARTOstHR200BrannickPrgWForm", brannick, "HLF", "BrannickHLFDevice"),
            row("THARTOstNL700BrannickPrgWForm", brannick, "HNF", "BrannickHNFDevice"),
            row("THARTOstNOU700BrannickPrgWForm", brannick, "HNK", "BrannickHNKDevice"),
            row("THARTOstKV800CarrowFennPrgWForm", carrowFenn, "QNKR200/700", "CarrowFennQNKR200Device"),
            row("THARTOstKR800CarrowFennPrgWForm", carrowFenn, "QNKR10", "CarrowFennQNKR10Device"),
        };
    }();
    return windows;
}

const TPartnerWindowTexts *PartnerWindowTexts(const QString &aClassName)
{
    for (const TPartnerWindow &w : PartnerWindows())
        if (w.ClassName == aClassName)
            return &w.Texts;
    return nullptr;
}

// The KR800 windows call this while building their base, before the virtual PartnerTexts can serve
// them, so the texts are looked up by class name.
const TKx800MemberDescription &PartnerKR800Description(const QString &aClassName)
{
    // One description a partner, made once: the window keeps a reference to it.
    static std::map<QString, TKx800MemberDescription> descriptions;
    auto it = descriptions.find(aClassName);
    if (it == descriptions.end()) {
        // The changes go into a copy, so the KR800's own description keeps its texts and units.
        TKx800MemberDescription d = *Kx800Member(QStringLiteral("KR800"));
        if (const TPartnerWindowTexts *texts = PartnerWindowTexts(aClassName)) {
            d.Caption = texts->Caption;
            d.DeviceName = texts->DeviceName;
        }
        d.VolumeMetric = {QStringLiteral("m3\\tons"), QStringLiteral("liter\\tons")};
        d.FlowMetric = {QStringLiteral("m3/time"), QStringLiteral("liter/time")};
        // std::map leaves its nodes in place on later inserts, so a reference handed out for one
        // partner survives the making of the next.
        it = descriptions.emplace(aClassName, std::move(d)).first;
    }
    return it->second;
}
