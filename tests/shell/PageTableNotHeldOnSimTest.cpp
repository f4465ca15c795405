// The programming windows of the page-table families on example devices whose page table
// reports parameters their pages show without an attribute: the device does not hold
// them. Every control of such a parameter shows "-", greyed, and takes no typing, so
// nothing turns Send on. A write the device refuses is told, its control shows what the
// device holds again, and the Send goes on to the next parameter.

#include "MainFormOnSimRows.h"

#include "../devices/acceptance/ShownValues.h"

#include "HARTOstGenericPrgWForm.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <ostream>
#include <vector>

namespace pagetablenotheldonsimtest {

using acceptance::ShownValues;
using acceptance::TShownValue;

// A parameter the device does not hold, and the record a page shows it as where that is
// another (the KMQ700's table page shows P47 as 747).
struct TNotHeldParameter
{
    int Number;
    int ShownAs = -1;
};

struct TNotHeldCase
{
    const char *File; // in tools/hartsim/examples
    int Devices;      // the file's devices
    int Row;          // the device's, in the list and the simulator
    const char *Tag;
    std::vector<TNotHeldParameter> NotHeld;
};

void PrintTo(const TNotHeldCase &aCase, std::ostream *aOut) { *aOut << aCase.File << " " << aCase.Tag; }

// The value controls of the window's pages, in both views, that show parameter aNumber.
std::vector<TShownValue> ControlsOf(THARTGenericPrgWForm *aWindow, int aNumber)
{
    std::vector<TShownValue> controls;
    auto *profile = dynamic_cast<THARTGenericProfilePrgWForm *>(aWindow);
    for (const bool basic : {true, false}) {
        if (profile && profile->ProfileModeOn() && profile->BasicAdvancedMode() != basic)
            profile->ProfileSwitchGomb()->click();
        QCoreApplication::processEvents();
        for (const TShownValue &v : ShownValues(aWindow))
            if (v.ParamNumber == aNumber)
                controls.push_back(v);
    }
    return controls;
}

// The user types aText into the edit (or chooses the line of a list) and confirms it.
void UserTypes(QWidget *aControl, const QString &aText)
{
    if (auto *combo = qobject_cast<QComboBox *>(aControl)) {
        const int line = combo->count() > 0 ? combo->count() - 1 : -1;
        QTest::mouseClick(combo, Qt::LeftButton);
        combo->hidePopup();
        if (combo->isEnabled() && line >= 0) {
            combo->setCurrentIndex(line);
            emit combo->activated(line);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(aControl)) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, aText);
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(aControl)) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, aText);
        QTest::keyClick(spin, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
}

struct PageTableNotHeld : mainformsim::TMainFormOnSimRows, testing::WithParamInterface<TNotHeldCase>
{
};

TEST_P(PageTableNotHeld, AParameterThePageTableDoesNotReportShowsADashGreyedAndTakesNoTyping)
{
    const TNotHeldCase &c = GetParam();
    StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLES_DIR "/") + QLatin1String(c.File), c.Devices);
    ASSERT_FALSE(HasFatalFailure());
    const THartSimDevice device = Sim.Device(c.Row);
    ASSERT_EQ(device.Tag, QLatin1String(c.Tag));
    for (const TNotHeldParameter &p : c.NotHeld)
        ASSERT_EQ(device.Maker->Parameters.count(uint8_t(p.Number)), 0U) << "P" << p.Number << " is held";

    InPrgWindow<THARTOstGenericPrgWForm>(c.Row, false, [&](THARTOstGenericPrgWForm *w) {
        w->SetUserSecurityLevel(127);
        QCoreApplication::processEvents();
        for (const TNotHeldParameter &p : c.NotHeld) {
            const int n = p.Number;
            const int shown = p.ShownAs >= 0 ? p.ShownAs : n;
            SCOPED_TRACE("P" + std::to_string(n));
            const std::vector<TShownValue> controls = ControlsOf(w, shown);
            ASSERT_FALSE(controls.empty());
            for (const TShownValue &v : controls) {
                EXPECT_EQ(v.Text, QStringLiteral("-")) << v.Describe();
                EXPECT_FALSE(v.Enabled) << v.Describe();
                UserTypes(v.Control, QStringLiteral("5"));
            }
            for (const TShownValue &v : ControlsOf(w, shown))
                EXPECT_EQ(v.Text, QStringLiteral("-")) << "after typing: " << v.Describe();
            const TParameterItem *item = w->ParameterHolder()->Parameters()->GetItemByPID(n);
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->CheckedForDownloadUpload());
        }
        EXPECT_FALSE(w->ParameterItemChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());
    });
    EXPECT_EQ(LineAsked.Count(Sim, c.Row, 132), 0);
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

INSTANTIATE_TEST_SUITE_P(Families, PageTableNotHeld,
                         testing::Values(TNotHeldCase{"kmq700.json", 1, 0, "KMQ-710", {{28}, {29}, {32}, {47, 747}}},
                                         TNotHeldCase{"t400.json", 4, 0, "TR-400", {{47}}}),
                         [](const testing::TestParamInfo<TNotHeldCase> &aInfo) {
                             QString tag = QString::fromLatin1(aInfo.param.Tag);
                             tag.remove(u'-');
                             return tag.toStdString();
                         });

// The KMQ-710 refuses the write of its maximum (P4); the damping (P20) is typed beside it.
// Refused as an invalid selection, the Send goes on to the damping; refused as too large,
// the Send ends there with its box.
struct TRefusalCase
{
    int ResponseCode;
    int Writes;       // the 132 requests the Send makes
    bool DampingTaken;
};

void PrintTo(const TRefusalCase &aCase, std::ostream *aOut) { *aOut << "response code " << aCase.ResponseCode; }

struct RefusedWriteOnKMQ700 : mainformsim::TMainFormOnSimRows, testing::WithParamInterface<TRefusalCase>
{
    static constexpr int Row = 0;
    static constexpr int Refused = 4;
    static constexpr int Taken = 20;

    float SimParam(int aNumber) const
    {
        const THartSimDevice d = Sim.Device(Row);
        const auto found = d.Maker->Parameters.find(uint8_t(aNumber));
        return found == d.Maker->Parameters.end() ? NAN : float(found->second.Value);
    }
    // The first control on the window's pages that shows parameter aNumber, editable.
    static std::optional<TShownValue> EditorOf(THARTGenericPrgWForm *aWindow, int aNumber)
    {
        for (const TShownValue &v : ShownValues(aWindow))
            if (v.ParamNumber == aNumber && v.Enabled)
                return v;
        return std::nullopt;
    }
};

TEST_P(RefusedWriteOnKMQ700, TheUserIsToldWhichWriteWasRefusedAndItsControlShowsTheDevicesValue)
{
    const TRefusalCase &c = GetParam();
    StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLES_DIR "/kmq700.json"), 1);
    ASSERT_FALSE(HasFatalFailure());
    Sim.SetFaultScript([code = c.ResponseCode](int, const THARTFrame &r, int) -> std::optional<THartSimFault> {
        if (r.Command != 132 || r.Data.isEmpty() || uint8_t(r.Data[0]) != Refused)
            return std::nullopt;
        THartSimFault refusal;
        refusal.ResponseCode = code;
        return refusal;
    });
    const float heldMaximum = SimParam(Refused);
    const float heldDamping = SimParam(Taken);
    InPrgWindow<THARTOstGenericPrgWForm>(Row, false, [&](THARTOstGenericPrgWForm *w) {
        w->SetUserSecurityLevel(127);
        QCoreApplication::processEvents();
        const std::optional<TShownValue> maximum = EditorOf(w, Refused);
        const std::optional<TShownValue> damping = EditorOf(w, Taken);
        ASSERT_TRUE(maximum && damping);
        const QString shownBefore = maximum->Text;
        UserTypes(maximum->Control, QStringLiteral("9.5"));
        UserTypes(damping->Control, QStringLiteral("50"));
        ASSERT_TRUE(w->SendGomb()->isEnabled());
        ResetAsked();
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Value set for > P4 < not accapted by device!"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(30000));
        EXPECT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }, 5000));
        EXPECT_EQ(LineAsked.Count(Sim, Row, 132), c.Writes);
        const std::optional<TShownValue> after = EditorOf(w, Refused);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->Text, shownBefore) << after->Describe();
        const TParameterItem *item = w->ParameterHolder()->Parameters()->GetItemByPID(Refused);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->Value(), heldMaximum);
        EXPECT_FALSE(item->CheckedForDownloadUpload());
        if (c.DampingTaken)
            EXPECT_FALSE(w->SendGomb()->isEnabled());
    });
    EXPECT_FLOAT_EQ(SimParam(Refused), heldMaximum);
    EXPECT_FLOAT_EQ(SimParam(Taken), c.DampingTaken ? 50.0f : heldDamping);
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedWriteOnKMQ700,
                         testing::Values(TRefusalCase{2, 2, true}, TRefusalCase{3, 1, false}),
                         [](const testing::TestParamInfo<TRefusalCase> &aInfo) {
                             return "Code" + std::to_string(aInfo.param.ResponseCode);
                         });

} // namespace pagetablenotheldonsimtest
