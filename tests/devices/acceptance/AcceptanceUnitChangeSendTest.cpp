// The acceptance suite's Send of a new unit: after a Send that changed the engineering
// (length) unit, the pages show what the device gives in the new unit, not the values read
// before relabelled with it; and the device received the unit the user chose and nothing
// else.

#include "AcceptanceFixture.h"
#include "ShownValues.h"

#include "BaseParamItem.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HartSimDevice.h"
#include "MyBaseControlForDTM.h"
#include "ParamHolderComponent.h"

#include <QComboBox>
#include <QPushButton>

#include <cmath>
#include <set>

namespace acceptanceunitchangesendtest {

using namespace acceptance;

struct TUnitCase
{
    const char *Name;
    const char *File;
    const char *Tag;
    // The line chosen in the basic view's length unit list, and the unit text the lengths
    // then show.
    const char *Line;
    // Send from the basic view, or from the advanced one.
    bool SendInBasic;
    // The parameters that hold a length, shown on the pages.
    std::vector<int> Lengths;
};

const std::vector<TUnitCase> &UnitCases()
{
    static const std::vector<TUnitCase> cases = {
        {"t400_m_to_cm_basic_send", "t400.json", "TR-400", "cm", true, {4, 5, 6}},
        {"t400_m_to_mm_advanced_send", "t400.json", "TR-400", "mm", false, {4, 5, 6}},
    };
    return cases;
}

struct AcceptanceUnitChangeSend : TAcceptanceOnSim
{
    // What the device was asked since the last ClearRequests: its writes (132) as
    // "132:parameter", and whether a parameter read (131, 144) came after the first write.
    std::multiset<std::string> Writes(int aSimIndex, bool *aReadAfter = nullptr)
    {
        std::multiset<std::string> writes;
        bool readAfter = false;
        for (const TReceivedRequest &r : Requests()) {
            if (r.SimIndex != aSimIndex)
                continue;
            if ((r.Command == 132 || r.Command == 134) && !r.Data.isEmpty())
                writes.insert(std::to_string(r.Command) + ":" + std::to_string(uint8_t(r.Data[0])));
            else if ((r.Command == 131 || r.Command == 144) && !writes.empty())
                readAfter = true;
        }
        if (aReadAfter)
            *aReadAfter = readAfter;
        return writes;
    }

    static void SwitchView(THARTGenericPrgWForm *aWindow, bool aBasic)
    {
        auto *profile = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
        ASSERT_NE(profile, nullptr);
        if (profile->BasicAdvancedMode() != aBasic)
            profile->ProfileSwitchGomb()->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(profile->BasicAdvancedMode(), aBasic);
    }

    // The parameter a shown value is of: its own binding's, or its row's.
    static int ParamOf(const TShownValue &aValue)
    {
        if (aValue.ParamNumber >= 0)
            return aValue.ParamNumber;
        auto *row = dynamic_cast<IParamHolderComponent *>(aValue.Control->parentWidget());
        const TBaseParamItem *item = row ? row->GetParameterItem() : nullptr;
        return item ? item->ParameterNumberID() : -1;
    }

    // The list of P0 that offers the line: the length unit's.
    static QComboBox *LengthUnitList(THARTGenericPrgWForm *aWindow, const char *aLine)
    {
        for (const TShownValue &v : ShownValues(aWindow))
            if (auto *combo = qobject_cast<QComboBox *>(v.Control); combo && ParamOf(v) == 0 && v.Enabled)
                for (int i = 0; i < combo->count(); ++i)
                    if (combo->itemText(i).section(QLatin1Char('='), 0, 0) == QLatin1String(aLine))
                        return combo;
        return nullptr;
    }

    void Check()
    {
        const TUnitCase &c = acceptance::CaseOf(UnitCases(), GetParam());
        ASSERT_NE(c.Name, nullptr) << GetParam();
        OpenExample();
        ASSERT_FALSE(HasFatalFailure());
        const auto device = DeviceOfRow(c.Tag);
        ASSERT_NE(device, Devices.end()) << c.Tag;
        InProgrammingWindow(*device, [&](THARTGenericPrgWForm *w) {
            w->SetUserSecurityLevel(127);
            QCoreApplication::processEvents();
            SwitchView(w, true);
            ASSERT_FALSE(HasFatalFailure());
            QComboBox *units = LengthUnitList(w, c.Line);
            ASSERT_NE(units, nullptr) << "no length unit list offers " << c.Line;
            UserEdits(units, QLatin1String(c.Line));
            ASSERT_FALSE(HasFatalFailure());
            SwitchView(w, c.SendInBasic);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(w->SendGomb()->isEnabled());

            ClearRequests();
            Dialogs.OnRequest = [this](const TScriptedDialogService::TRequest &r) {
                if (Dialogs.PendingCount() == 0 && r.Kind == TScriptedDialogService::TKind::MessageDlg)
                    Dialogs.ExpectMessageDlg(r.Buttons.Contains(mbYes) ? mrYes : mrOk);
            };
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(30000));
            // The Send's batch, then what the window asks after it.
            bool readAfter = false;
            testutil::waitFor(
                [&] {
                    QCoreApplication::processEvents();
                    Writes(device->SimIndex, &readAfter);
                    return readAfter && !w->AblakTiltva() && Idle(10);
                },
                30000);
            QCoreApplication::processEvents();
            Dialogs.OnRequest = nullptr;

            EXPECT_EQ(Writes(device->SimIndex), std::multiset<std::string>{"132:0"})
                << "only the unit the user chose is written";
            EXPECT_TRUE(readAfter) << "the parameters are not read again after the unit changed";

            // Every page's length shows what the device gives now, in the new unit.
            SwitchView(w, true);
            ASSERT_FALSE(HasFatalFailure());
            const THartSimDevice sim = Sim.Device(device->SimIndex);
            ASSERT_TRUE(sim.Maker);
            const std::set<int> lengths(c.Lengths.begin(), c.Lengths.end());
            std::set<int> seen;
            for (const TShownValue &v : ShownValues(w)) {
                const int n = ParamOf(v);
                if (!lengths.count(n) || qobject_cast<QComboBox *>(v.Control))
                    continue;
                const auto held = sim.Maker->Parameters.find(uint8_t(n));
                ASSERT_NE(held, sim.Maker->Parameters.end()) << "P" << n;
                seen.insert(n);
                bool number = false;
                const double shown = QString(v.Text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
                EXPECT_TRUE(number && std::abs(shown - held->second.Value) <= 0.0005 + 1e-6 * std::abs(held->second.Value))
                    << v.Describe() << "; the device gives P" << n << " = " << held->second.Value << " "
                    << c.Line;
                EXPECT_EQ(v.Unit, QLatin1String(c.Line)) << v.Describe();
            }
            EXPECT_EQ(seen, lengths) << "not every length is shown on the pages";
            // Nothing is left to send.
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            EXPECT_FALSE(w->SendGomb()->isEnabled());
        });
        ExpectNoUnexpectedDialogs();
    }
};

TEST_P(AcceptanceUnitChangeSend, AfterASendOfANewUnitThePagesShowWhatTheDeviceGivesInItAndOnlyTheUnitIsWritten)
{
    Check();
}

INSTANTIATE_TEST_SUITE_P(Examples, AcceptanceUnitChangeSend, ::testing::ValuesIn(acceptance::CaseParams(UnitCases())),
                         acceptance::CaseTestName);

} // namespace acceptanceunitchangesendtest
