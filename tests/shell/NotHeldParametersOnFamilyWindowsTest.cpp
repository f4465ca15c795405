// The maker families' programming windows on example devices that refuse the read of
// some of the parameters their pages show ("invalid selection": the device does not hold
// them). Each such control shows "-", greyed, as the parameter's row in the Parameters
// list does; the row takes no tick, a value given to the parameter is not taken, so
// nothing marks it for a Send.

#include "MainFormOnSimRows.h"

#include "EchoFrames.h"
#include "HARTOstGenericPrgWForm.h"
#include "Kx800Frames.h"
#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "OstFrames.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "Parameters_frame.h"
#include "ParameterListRows.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <vector>

namespace notheldparametersonfamilywindowstest {

using TControlOf = std::function<QWidget *(THARTOstGenericPrgWForm *)>;

// A parameter the device refuses and the control of the window's pages that shows it.
struct TShownParameter
{
    int Parameter;
    // A function rather than a pointer, because the window does not exist yet when the test cases
    // are built.
    TControlOf Control;
};

struct TNotHeldCase
{
    const char *File; // in tools/hartsim/examples
    int Devices;      // the file's devices
    int Row;          // the device's, in the list and the simulator
    // Guards the row number: the test stops if the simulator's device at Row carries another tag.
    const char *Tag;
    std::vector<TShownParameter> NotHeld;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TNotHeldCase. Failures then name the file and tag instead of dumping the bytes of the struct.
void PrintTo(const TNotHeldCase &aCase, std::ostream *aOut) { *aOut << aCase.File << " " << aCase.Tag; }

// Searches the window's children at any depth by type and gives nullptr when it has no such frame.
// The getters below pass that nullptr on, so the test fails at its own assertion instead of
// dereferencing it.
template <class TFrame> TFrame *FrameOf(THARTOstGenericPrgWForm *w) { return w->findChild<TFrame *>(); }

QWidget *Ost4mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = FrameOf<TOstOutputsFrame>(w);
    return frame ? frame->OutputValueFor4mA_SpinEdit : nullptr;
}

QWidget *Ost20mA(THARTOstGenericPrgWForm *w)
{
    auto *frame = FrameOf<TOstOutputsFrame>(w);
    return frame ? frame->OutputValueFor20mA_SpinEdit : nullptr;
}

QWidget *OstErrorIndication(THARTOstGenericPrgWForm *w)
{
    auto *frame = FrameOf<TOstOutputsFrame>(w);
    return frame ? frame->ErrorIndication_Combobox : nullptr;
}

QWidget *Kx800MeasurementMode(THARTOstGenericPrgWForm *w)
{
    auto *frame = FrameOf<TMeasureConfigFrame_Kx800>(w);
    return frame ? frame->MeasurementMode_ComboBox() : nullptr;
}

QWidget *Kx800Maximum(THARTOstGenericPrgWForm *w)
{
    auto *frame = FrameOf<TMeasureConfigFrame_Kx800>(w);
    return frame ? frame->MaximalisMeresiTavolsagSpinEdit() : nullptr;
}

QWidget *Kx800Minimum(THARTOstGenericPrgWForm *w)
{
    auto *frame = FrameOf<TMeasureConfigFrame_Kx800>(w);
    return frame ? frame->MinimalisMeresiTavolsagSpinEdit() : nullptr;
}

QWidget *Kx800FarEnd(THARTOstGenericPrgWForm *w)
{
    auto *frame = FrameOf<TMeasureConfigFrame_Kx800>(w);
    return frame ? frame->TavoliBlokkolasSpinEdit() : nullptr;
}

// "-" in an edit, nothing chosen in a list.
bool ShowsNoValue(const QWidget *aControl)
{
    // A control that is neither of the two types counts as showing a value, so an unexpected kind
    // of control fails the test rather than slipping through.
    if (const auto *spin = qobject_cast<const TMyBaseSpinEdit *>(aControl))
        return spin->text() == QLatin1String("-");
    if (const auto *combo = qobject_cast<const QComboBox *>(aControl))
        return combo->currentIndex() == -1;
    return false;
}

// Text for the failure messages only; "?" marks a control type that is not handled here.
QString Shown(const QWidget *aControl)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(aControl))
        return combo->currentText();
    if (const auto *spin = qobject_cast<const TMyBaseSpinEdit *>(aControl))
        return spin->text();
    return QStringLiteral("?");
}

struct NotHeldParametersOnFamilyWindows : mainformsim::TMainFormOnSimRows,
                                          testing::WithParamInterface<TNotHeldCase>
{
};

TEST_P(NotHeldParametersOnFamilyWindows, AParameterTheDeviceRefusesShowsADashGreyedAndIsNeverMarked)
{
    const TNotHeldCase &c = GetParam();
    StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLES_DIR "/") + QLatin1String(c.File), c.Devices);
    // A fatal assertion inside a helper ends only that helper, so the test has to ask before it
    // goes on.
    ASSERT_FALSE(HasFatalFailure());
    const THartSimDevice device = Sim.Device(c.Row);
    ASSERT_EQ(device.Tag, QLatin1String(c.Tag));
    // Checks the precondition in the simulator's own data: if the device held the parameter, a
    // dash would be the wrong thing to expect.
    for (const TShownParameter &p : c.NotHeld)
        ASSERT_EQ(device.Maker->Parameters.count(p.Parameter), 0U) << "P" << p.Parameter << " is held";

    // Assertions inside the lambda return from the lambda alone; the dialog checks and the form's
    // release after it still run.
    InPrgWindow<THARTOstGenericPrgWForm>(c.Row, false, [&](THARTOstGenericPrgWForm *w) {
        TParameterItems *items = w->ParameterHolder()->Parameters();
        TParameters_Frame *list = w->ParametersFrame();
        for (const TShownParameter &p : c.NotHeld) {
            SCOPED_TRACE(QStringLiteral("P%1").arg(p.Parameter).toStdString());
            // The parameter still has its item in the window although the device refuses it; what
            // must be missing is a shown value, not the item.
            TParameterItem *item = items->GetItemByPID(p.Parameter);
            ASSERT_NE(item, nullptr);
            QWidget *control = p.Control(w);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(ShowsNoValue(control)) << "shows " << Shown(control).toStdString();
            EXPECT_FALSE(control->isEnabled());
            TParameterListRow *row = list->RowOfNumber(p.Parameter);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->text(1), QStringLiteral("-"));
            // Without this flag the user cannot tick the row, which is how a parameter would
            // otherwise be chosen from the list.
            EXPECT_FALSE(row->flags() & Qt::ItemIsUserCheckable);

            // A value given to it (as a page's control gives one) is not taken.
            const float underneath = item->Value();
            w->SetParamValueAtDigit(uint16_t(p.Parameter), 0, underneath + 12.5f);
            // Lets queued updates run first, so that a late change to the item or its control is
            // caught by the checks below.
            QCoreApplication::processEvents();
            EXPECT_FLOAT_EQ(item->Value(), underneath);
            EXPECT_FALSE(item->Checked());
            EXPECT_FALSE(item->CheckedForDownloadUpload());
            EXPECT_TRUE(ShowsNoValue(control)) << "shows " << Shown(control).toStdString();
            EXPECT_FALSE(control->isEnabled());
        }
        // Asked once after all the refused parameters were tried: none of them may have left the
        // window with something to send.
        EXPECT_FALSE(w->ParameterItemChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());

        // "Select all" of the list leaves their rows without a tick.
        const QList<QAction *> entries = list->findChild<QMenu *>()->actions();
        // The next step takes the first entry, which is undefined on an empty list. It also relies
        // on "Select all" standing first in the menu.
        ASSERT_FALSE(entries.isEmpty());
        entries.front()->trigger();
        for (const TShownParameter &p : c.NotHeld)
            EXPECT_EQ(list->RowOfNumber(p.Parameter)->checkState(0), Qt::Unchecked) << "P" << p.Parameter;
        Shot(w, QStringLiteral("not_held_%1.png").arg(QLatin1String(c.Tag)));
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    // Names the text of any dialog the script did not foresee, so that the failure tells what
    // popped up.
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    // Destroys the form while the test body is still running, before the fixture is torn down.
    Form.reset();
}

// Rows count from zero, so KR-804 is the last of the four devices in its file, and the two NL
// devices share one file at rows 0 and 1. ML-401 lists just the two current limits, without the
// error indication.
INSTANTIATE_TEST_SUITE_P(
    Families, NotHeldParametersOnFamilyWindows,
    testing::Values(TNotHeldCase{"nlxxx.json", 2, 0, "NL-701", {{10, Ost4mA}, {11, Ost20mA}, {12, OstErrorIndication}}},
                    TNotHeldCase{"nlxxx.json", 2, 1, "NL-802", {{10, Ost4mA}, {11, Ost20mA}, {12, OstErrorIndication}}},
                    TNotHeldCase{"ml400.json", 1, 0, "ML-401", {{10, Ost4mA}, {11, Ost20mA}}},
                    TNotHeldCase{"kx800.json",
                                 4,
                                 3,
                                 "KR-804",
                                 {{1, Kx800MeasurementMode}, {4, Kx800Maximum}, {5, Kx800Minimum}, {6, Kx800FarEnd}}}),
    [](const testing::TestParamInfo<TNotHeldCase> &aInfo) {
        // GoogleTest allows only letters, digits and underscores in these names, so "NL-701"
        // becomes "NL701". Tags must still differ once the hyphen is gone, as the names have to be
        // unique.
        QString tag = QString::fromLatin1(aInfo.param.Tag);
        tag.remove(u'-');
        return tag.toStdString();
    });

} // namespace notheldparametersonfamilywindowstest
