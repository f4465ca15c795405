// The acceptance suite's Send of what is ticked: a value edited in the advanced view's
// parameter list, on a page of the basic view, or in both, is ticked; one Send, from
// either view or from the close question answered Yes, writes every ticked parameter and
// nothing else; a Send that has nothing ticked to write writes nothing and says so.

#include "AcceptanceFixture.h"
#include "ShownValues.h"

#include "HARTGenericProfilePrgWForm.h"
#include "HARTOstGenericPrgWForm.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "ParameterEditForms.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListRows.h"
#include "Parameters_frame.h"

#include <QPushButton>
#include <QTreeWidget>

#include <set>

namespace acceptancesendtickedtest {

using namespace acceptance;

// How the user sends: "Send" in the basic or the advanced view, or closing the window
// (Escape) in the basic view and answering the question Yes.
enum class TSendBy { BasicSend, AdvancedSend, BasicClose };

struct TListEdit
{
    int Number;
    double Value;
};

struct TTickedCase
{
    const char *Name;
    const char *File;
    const char *Tag;
    // Values typed in the advanced view's parameter list, in turn.
    std::vector<TListEdit> ListEdits;
    // A value chosen on a basic page first ("page / caption"), or none.
    const char *PageKey;
    const char *PageValue;
    // The list's row of this parameter unticked (after the edits); -1: none.
    int Untick;
    TSendBy SendBy;
    // What the device receives, as "132:parameter"; empty: nothing, and a box says so.
    std::vector<std::string> Writes;
};

const std::vector<TTickedCase> &TickedCases()
{
    static const std::vector<TTickedCase> cases = {
        // The list's edits, sent from the basic view or by the close question.
        {"hr200_list_basic_send", "hr200.json", "PT-201", {{24, 2.5}, {5, 1.2}}, nullptr, nullptr, -1,
         TSendBy::BasicSend, {"132:24", "132:5"}},
        {"hr200_list_basic_close", "hr200.json", "PT-201", {{24, 2.5}}, nullptr, nullptr, -1, TSendBy::BasicClose,
         {"132:24"}},
        {"t600_list_basic_send", "t600.json", "T-600", {{5, 0.4}}, nullptr, nullptr, -1, TSendBy::BasicSend,
         {"132:5"}},
        {"t600_list_basic_close", "t600.json", "T-600", {{5, 0.4}}, nullptr, nullptr, -1, TSendBy::BasicClose,
         {"132:5"}},
        // A page's edit and a list's edit go together, from either view.
        {"hr200_page_and_list_basic_send", "hr200.json", "PT-201", {{24, 2.5}}, "Temperature Sensor / TempSensorUnitCodeCBox",
         "Fahrenheit", -1, TSendBy::BasicSend, {"132:11", "132:24"}},
        {"t600_page_and_list_advanced_send", "t600.json", "T-600", {{26, 3.0}},
         "Measurement Configuration / Dead Zone (P5):", "0.400", -1, TSendBy::AdvancedSend, {"132:5", "132:26"}},
        // A page's edit whose tick the user took off in the list: nothing to write.
        {"hr200_page_unticked_advanced_send", "hr200.json", "PT-201", {}, "Temperature Sensor / TempSensorUnitCodeCBox",
         "Fahrenheit", 11, TSendBy::AdvancedSend, {}},
        {"t600_page_unticked_basic_send", "t600.json", "T-600", {}, "Measurement Configuration / Dead Zone (P5):",
         "0.400", 5, TSendBy::BasicSend, {}},
        // The other families' windows take the same path.
        {"kx800_list_basic_send", "kx800.json", "KM-802", {{26, 2.0}}, nullptr, nullptr, -1, TSendBy::BasicSend,
         {"132:26"}},
        {"nlxxx_list_basic_close", "nlxxx.json", "NL-701", {{4, 0.25}}, nullptr, nullptr, -1, TSendBy::BasicClose,
         {"132:4"}},
        {"wvxxxx_list_basic_send", "wvxxxx.json", "PH-607", {{11, 12.0}}, nullptr, nullptr, -1, TSendBy::BasicSend,
         {"132:11"}},
        {"t400_list_basic_send", "t400.json", "TR-400", {{32, 1.2}}, nullptr, nullptr, -1, TSendBy::BasicSend,
         {"132:32"}},
    };
    return cases;
}

constexpr const char *NothingSentBox = "nothing was sent to the device";

struct AcceptanceSendTicked : TAcceptanceOnSim
{
    // The maker's parameter writes (132) a device received, as "132:parameter", and any
    // other maker write by its number.
    std::multiset<std::string> ParameterWrites(int aSimIndex)
    {
        std::multiset<std::string> writes;
        for (const TReceivedRequest &r : Requests())
            if (r.SimIndex == aSimIndex && (r.Command == 132 || r.Command == 134) && !r.Data.isEmpty())
                writes.insert(std::to_string(r.Command) + ":" + std::to_string(uint8_t(r.Data[0])));
        return writes;
    }

    static void SwitchView(THARTGenericPrgWForm *aWindow, bool aBasic)
    {
        auto *profile = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
        ASSERT_NE(profile, nullptr);
        ASSERT_TRUE(profile->ProfileModeOn());
        if (profile->BasicAdvancedMode() != aBasic)
            profile->ProfileSwitchGomb()->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(profile->BasicAdvancedMode(), aBasic);
    }

    // The user's edit of a row of the parameter list: the row chosen, Return, the value
    // typed into the editor and OK.
    static void EditListRow(TParameters_Frame *aFrame, int aNumber, double aValue)
    {
        TParameterListRow *row = aFrame->RowOfNumber(aNumber);
        ASSERT_NE(row, nullptr) << "no list row of P" << aNumber;
        aFrame->ParameterListView()->setCurrentItem(row);
        auto ran = testutil::DriveNextModal([aValue](QDialog *d) {
            auto *form = qobject_cast<TParameterEditForm *>(d);
            ASSERT_NE(form, nullptr) << d->metaObject()->className();
            form->ParameterValueSpinEdit->SetValue(aValue);
            form->OkClick();
        });
        QTest::keyClick(aFrame->ParameterListView(), Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_TRUE(*ran) << "no editor for P" << aNumber;
        EXPECT_EQ(row->checkState(0), Qt::Checked) << "P" << aNumber << " not ticked by its edit";
    }

    void Check()
    {
        const TTickedCase &c = acceptance::CaseOf(TickedCases(), GetParam());
        ASSERT_NE(c.Name, nullptr) << GetParam();
        OpenExample();
        ASSERT_FALSE(HasFatalFailure());
        const auto device = DeviceOfRow(c.Tag);
        ASSERT_NE(device, Devices.end()) << c.Tag;
        InProgrammingWindow(*device, [&](THARTGenericPrgWForm *w) {
            auto *ost = dynamic_cast<THARTOstGenericPrgWForm *>(w);
            ASSERT_NE(ost, nullptr);
            w->SetUserSecurityLevel(127);
            QCoreApplication::processEvents();
            if (c.PageKey) {
                SwitchView(w, true);
                ASSERT_FALSE(HasFatalFailure());
                const auto shown = ShownValuesByKey(w);
                ASSERT_TRUE(shown.count(QLatin1String(c.PageKey))) << c.PageKey;
                UserEdits(shown.at(QLatin1String(c.PageKey)).Control, QLatin1String(c.PageValue));
                ASSERT_FALSE(HasFatalFailure());
            }
            SwitchView(w, false);
            ASSERT_FALSE(HasFatalFailure());
            TParameters_Frame *frame = ost->ParametersFrame();
            for (const TListEdit &e : c.ListEdits) {
                EditListRow(frame, e.Number, e.Value);
                ASSERT_FALSE(HasFatalFailure());
            }
            if (c.Untick >= 0) {
                TParameterListRow *row = frame->RowOfNumber(c.Untick);
                ASSERT_NE(row, nullptr) << "no list row of P" << c.Untick;
                ASSERT_EQ(row->checkState(0), Qt::Checked) << "P" << c.Untick << " not ticked by its page's edit";
                row->setCheckState(0, Qt::Unchecked);
                QCoreApplication::processEvents();
            }
            SwitchView(w, c.SendBy != TSendBy::AdvancedSend);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(w->SendGomb()->isEnabled());

            // The user answers Yes to every question (OK to a box without Yes).
            ClearRequests();
            const size_t asked = Dialogs.Requests().size();
            Dialogs.OnRequest = [this](const TScriptedDialogService::TRequest &r) {
                if (Dialogs.PendingCount() == 0 && r.Kind == TScriptedDialogService::TKind::MessageDlg)
                    Dialogs.ExpectMessageDlg(r.Buttons.Contains(mbYes) ? mrYes : mrOk);
            };
            if (c.SendBy == TSendBy::BasicClose)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->SendGomb()->click();
            ASSERT_TRUE(Idle(30000));
            QCoreApplication::processEvents();
            ASSERT_TRUE(testutil::waitFor([&] { return !w->AblakTiltva() && Idle(10); }, 30000));
            QCoreApplication::processEvents();
            Dialogs.OnRequest = nullptr;
            QStringList boxes;
            for (size_t i = asked; i < Dialogs.Requests().size(); ++i)
                boxes << Dialogs.Requests()[i].Text;
            const std::string told = boxes.join(QStringLiteral(" | ")).toStdString();

            const std::multiset<std::string> expected(c.Writes.begin(), c.Writes.end());
            EXPECT_EQ(ParameterWrites(device->SimIndex), expected) << "boxes: " << told;
            const bool toldNothing = boxes.filter(QLatin1String(NothingSentBox)).size() == 1;
            if (c.Writes.empty()) {
                EXPECT_TRUE(toldNothing) << "boxes: " << told;
            } else {
                EXPECT_FALSE(toldNothing) << "boxes: " << told;
                EXPECT_EQ(boxes.filter(QStringLiteral("Are you sure upload")).size(), 1) << "boxes: " << told;
                if (c.SendBy == TSendBy::BasicClose) {
                    EXPECT_EQ(boxes.filter(QStringLiteral("The settings changed!")).size(), 1) << "boxes: " << told;
                }
            }
            // Nothing is left to send: no tick, no mark, Send off, and closing asks nothing.
            const TParameterItems *items = w->ParameterHolder()->Parameters();
            for (int32_t i = 0; i < items->Count(); ++i) {
                const TParameterItem *item = items->Items(i);
                if (!item->Used())
                    continue;
                EXPECT_FALSE(item->Checked()) << item->ShortCaption().toStdString() << " still ticked";
                EXPECT_FALSE(item->CheckedForDownloadUpload()) << item->ShortCaption().toStdString() << " still marked";
            }
            EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
            EXPECT_FALSE(w->SendGomb()->isEnabled());
        });
        ExpectNoUnexpectedDialogs();
    }
};

TEST_P(AcceptanceSendTicked, OneSendWritesEveryTickedParameterWhateverViewOrListAndSaysWhenItWritesNothing)
{
    Check();
}

INSTANTIATE_TEST_SUITE_P(Examples, AcceptanceSendTicked, ::testing::ValuesIn(acceptance::CaseParams(TickedCases())), acceptance::CaseTestName);

} // namespace acceptancesendtickedtest
