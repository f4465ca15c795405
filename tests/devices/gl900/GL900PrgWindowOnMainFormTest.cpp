// The GL900 programming window end to end: the main window over gl900.json on the pty;
// after Detect All the GL900 row opens its programming window by a double-click and by
// Device Settings; a custom unit factor (P7) typed on its page goes to the device with
// Send, and the window opened again reads it back. The custom unit's name (P510) typed
// beside it stays in the window: the device has no parameter of that number, and no
// other parameter is written in its place. Every value the window reads from the example
// device is one its definitions accept, so no row is drawn as not valid after the read.

#include "MainFormOnSimRows.h"
#include "../echo_common/EchoPrgWindowTestFixture.h"

#include "DevHartOstGL900.h"
#include "GL900Frames.h"
#include "GL900PrgWindows.h"
#include "HARTOstGL900.h"
#include "HartSimMaker.h"
#include "MyBaseControlForDTM.h"
#include "MyPHEdit.h"
#include "MyPHSpinEdit.h"
#include "ParamHolderComponent.h"
#include "ParameterHolderV3.h"

#include <QStackedWidget>
#include <QTreeWidget>

#include <map>

namespace gl900prgwindowonmainformtest {

constexpr int GL900Row = 0;
constexpr int32_t ItemCustomUnitFactor = 118; // the window's model item of P7
constexpr int32_t ItemCustomUnitName = 129;   // the window's model item of P510

struct GL900PrgWindowOnMainForm : mainformsim::TMainFormOnSimRows
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL900_EXAMPLE_FILE)));
    }
    // The device list with the GL900 found and identified, the line idle.
    void OpenIdentified()
    {
        Create();
        AddNetwork();
        DetectAll(1);
        ASSERT_TRUE(Idle(30000));
        auto *gl900 = dynamic_cast<TDev_HARTOstGL900 *>(Controller(GL900Row));
        ASSERT_NE(gl900, nullptr) << Controller(GL900Row)->metaObject()->className();
        EXPECT_EQ(gl900->ProgWindowClassName(), QStringLiteral("THARTOstGL900PrgWForm"));
    }
    void InWindow(bool aByDoubleClick, const std::function<void(THARTOstGL900PrgWForm *)> &aBody)
    {
        InPrgWindow<THARTOstGL900PrgWForm>(GL900Row, aByDoubleClick, aBody);
    }
    static double ModelP7(THARTOstGL900PrgWForm *w) { return echoprgwindowtest::ModelValue(w, ItemCustomUnitFactor); }
    // The user brings up the page of the custom unit and types a factor there.
    static void TypeP7(THARTOstGL900PrgWForm *w, double aValue)
    {
        TMyPHSpinEditForDTM *row = w->ApplicationFrm()->CustomUnitFactor();
        ASSERT_NE(row, nullptr);
        QStackedWidget *pages = w->BasicPageControl();
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(row))
                pages->setCurrentIndex(i);
        ASSERT_TRUE(row->Enabled()); // gl900.json measures in the custom unit
        echoprgwindowtest::TypeValue(row->ValueSpinEdit(), aValue);
    }
    static void TypeUnitName(THARTOstGL900PrgWForm *w, const QString &aName)
    {
        TValueEdit *edit = w->ApplicationFrm()->OptionalUnitName()->ValueEdit();
        ASSERT_TRUE(edit->isEnabled());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, aName);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    double DeviceP7() const { return Sim.Device(GL900Row).Maker->Parameters.at(7).Value; }
};

TEST_F(GL900PrgWindowOnMainForm, AFactorTypedAndSentIsHeldByTheDeviceAndReadBackOnReopening)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    const double before = DeviceP7();
    const double typed = before + 1.25;
    const int writes = Asked(GL900Row, 132);
    const std::map<uint8_t, THartSimMakerParam> held = Sim.Device(GL900Row).Maker->Parameters;
    InWindow(true, [&](THARTOstGL900PrgWForm *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - GL900 QuillonVANE"));
        EXPECT_NEAR(ModelP7(w), before, 1e-4);
        w->SetUserSecurityLevel(127);
        TypeP7(w, typed);
        EXPECT_NEAR(ModelP7(w), typed, 1e-4);
        TypeUnitName(w, QStringLiteral("dm3"));
        TBaseParamItem *name = w->ParameterHolderV3()->Parameters()->GetItemByParamID(ItemCustomUnitName);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->ValueInStr(), QStringLiteral("dm3"));
        ASSERT_TRUE(w->SendGomb()->isEnabled());
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        w->SendGomb()->click();
        ASSERT_TRUE(Idle(30000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    });
    EXPECT_GT(Asked(GL900Row, 132), writes);
    EXPECT_NEAR(DeviceP7(), typed, 1e-4);
    // Only P7 changed on the device: the name went nowhere (no wrapped number, 510 - 256).
    const std::map<uint8_t, THartSimMakerParam> after = Sim.Device(GL900Row).Maker->Parameters;
    ASSERT_EQ(after.size(), held.size());
    for (const auto &[number, param] : held)
        if (number != 7) {
            EXPECT_EQ(after.at(number).Value, param.Value) << int(number);
        }
    InWindow(false, [&](THARTOstGL900PrgWForm *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ostrand - GL900 QuillonVANE"));
        EXPECT_NEAR(ModelP7(w), typed, 1e-4);
        EXPECT_NEAR(w->ApplicationFrm()->CustomUnitFactor()->ValueSpinEdit()->Value(), typed, 1e-4);
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
}

// A real GL900 holds values its own definitions accept: right after the window's read no
// row of the profile pages shows its value as not valid (not read, out of range, or out
// of the list of choices).
TEST_F(GL900PrgWindowOnMainForm, EveryRowReadFromTheDeviceIsValid)
{
    OpenIdentified();
    ASSERT_FALSE(HasFatalFailure());
    InWindow(true, [&](THARTOstGL900PrgWForm *w) {
        const std::vector<std::pair<const char *, TGL900RowsFrame *>> pages = {
            {"application", w->ApplicationFrm()},
            {"measurement configuration", w->MeasureConfigFrm()},
            {"outputs - SV", w->Outputs2Frm()},
            {"measurement optimization", w->MeasureOptimalizeFrm()},
        };
        for (const auto &[page, frame] : pages) {
            for (QWidget *row : frame->Rows()) {
                auto *bound = dynamic_cast<IParamHolderComponent *>(row);
                ASSERT_NE(bound, nullptr) << row->objectName().toStdString();
                const TBaseParamItem *item = bound->GetParameterItem();
                if (!item || !row->isEnabled())
                    continue; // not bound on this device or disabled by its settings
                EXPECT_TRUE(item->ValueValid())
                    << page << ": " << row->objectName().toStdString() << " = " << item->ValueInStr().toStdString();
            }
        }
        const QList<QTreeWidgetItem *> found =
            w->PageTree()->findItems(QStringLiteral("Measurement configuration"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        w->PageTree()->setCurrentItem(found.front());
        QCoreApplication::processEvents();
        Shot(w, QStringLiteral("gl900_meascfg_after_read.png"));
    });
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

} // namespace gl900prgwindowonmainformtest
