// The acceptance suite's values a field marks not valid: typed into a page's field of the
// programming window on the simulator, a value outside what the field's parameter takes
// never reaches the device. Leaving the field refuses it: the user is told which field and
// what it takes, the field keeps the focus and the parameter its value. Send then writes
// nothing and says why, naming the field; once the value is mended, Send writes it.

#include "AcceptanceFixture.h"
#include "ShownValues.h"

#include "BaseParamItem.h"
#include "DialogService.h"
#include "HARTEncoding.h"

#include <QPushButton>
#include <QTest>

#include <set>

namespace acceptanceinvalidvaluetest {

using namespace acceptance;

// A field by its page and caption, its parameter, a value outside what it takes, the
// possible values the user is told of, and a value it takes.
struct TInvalidRow
{
    const char *File;
    const char *Tag;
    const char *Page;
    const char *Caption;
    int Param;
    const char *Invalid;
    const char *Possible;
    const char *Valid;
};

const std::vector<TInvalidRow> &InvalidRows()
{
    static const std::vector<TInvalidRow> rows = {
        // A float the item limits to -4000..4000, typed far beyond the single's precision.
        {"t400.json", "TR-400", "Measurement optimization", "Threshold offset:", 34, "99999999999", "-4000..4000",
         "12.5"},
        // An integer the item limits to 0..999.
        {"kx700pro.json", "KR-721", "Measurement optimization", "Damping time:", 20, "5000", "0..999", "50"},
    };
    return rows;
}

std::vector<std::string> InvalidFiles()
{
    std::vector<std::string> files;
    for (const TInvalidRow &r : InvalidRows())
        if (std::find(files.begin(), files.end(), r.File) == files.end())
            files.push_back(r.File);
    return files;
}

// Answers every box as a user who confirms: Yes to the upload question, OK to what tells;
// records each text.
struct TConfirmingDialogs : IDialogService
{
    QStringList Texts;
    IDialogService *Previous = SetDialogService(this);
    ~TConfirmingDialogs() override { SetDialogService(Previous); }

    TModalResult MessageDlg(const QString &text, TMsgDlgType, const TMsgDlgButtons &buttons,
                            std::optional<TMsgDlgBtn>) override
    {
        Texts << text;
        if (buttons.Contains(mbYes))
            return mrYes;
        return ModalResultOfButton(DefaultButtonOf(buttons));
    }
    void ShowMessage(const QString &text) override { Texts << text; }
    TFileDialogResult OpenFileDialog(const TFileDialogOptions &) override { return {}; }
    TFileDialogResult SaveFileDialog(const TFileDialogOptions &) override { return {}; }
    QStringList Take() { return std::exchange(Texts, {}); }
};

// The parameter writes (132) a device received: parameter number and value.
std::vector<std::pair<int, float>> ParameterWrites(const std::vector<TReceivedRequest> &aRequests, int aSimIndex)
{
    std::vector<std::pair<int, float>> writes;
    for (const TReceivedRequest &r : aRequests)
        if (r.SimIndex == aSimIndex && r.Command == 132 && r.Data.size() >= 5)
            writes.emplace_back(uint8_t(r.Data[0]), SwapFloat(reinterpret_cast<const uint8_t *>(r.Data.constData()) + 1));
    return writes;
}

std::string Describe(const std::vector<std::pair<int, float>> &aWrites)
{
    std::string text;
    for (const auto &[param, value] : aWrites)
        text += " P" + std::to_string(param) + "=" + QString::number(double(value), 'g', 9).toStdString();
    return text.empty() ? " none" : text;
}

bool Mentions(const QStringList &aTexts, const QString &aPart)
{
    for (const QString &t : aTexts)
        if (t.contains(aPart))
            return true;
    return false;
}

struct InvalidValue : TAcceptanceOnSim
{
    // The field on its page, shown and focused, aText typed over its value.
    void TypeInto(THARTGenericPrgWForm *aWindow, QWidget *aField, const QString &aText)
    {
        if (QWidget *page = PageOf(aWindow, aField))
            aWindow->SelectTreeItem(THARTGenericPrgWForm::PageTag(page));
        QCoreApplication::processEvents();
        aWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(aWindow));
        aField->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(aField->hasFocus());
        auto *edit = qobject_cast<QLineEdit *>(aField);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, aText);
    }

    void CheckRow(const TInvalidRow &aRow)
    {
        const auto device = DeviceOfRow(aRow.Tag);
        ASSERT_NE(device, Devices.end()) << aRow.Tag;
        const QString key = QLatin1String(aRow.Page) + QStringLiteral(" / ") + QLatin1String(aRow.Caption);
        const QString field = QStringLiteral("(P%1)").arg(aRow.Param);
        InProgrammingWindow(*device, [&](THARTGenericPrgWForm *w) {
            w->SetUserSecurityLevel(127);
            QCoreApplication::processEvents();
            const std::map<QString, TShownValue> shown = ShownValuesByKey(w);
            ASSERT_TRUE(shown.count(key)) << key.toStdString();
            QWidget *control = shown.at(key).Control;
            auto *bound = dynamic_cast<IParamHolderComponent *>(control);
            ASSERT_TRUE(bound && bound->GetParameterItem());
            TBaseParamItem *item = bound->GetParameterItem();
            ASSERT_EQ(item->ParameterNumberID(), aRow.Param);
            double read = 0;
            ASSERT_TRUE(item->GetValueAsFloat(read));
            {
                TConfirmingDialogs dialogs;
                TypeInto(w, control, QLatin1String(aRow.Invalid));
                ASSERT_FALSE(HasFatalFailure());
                // Leaving: refused, told, the field keeps the focus and the parameter its value.
                QTest::keyClick(control, Qt::Key_Tab);
                QCoreApplication::processEvents();
                const QStringList left = dialogs.Take();
                EXPECT_TRUE(Mentions(left, field) && Mentions(left, QLatin1String(aRow.Possible))
                            && Mentions(left, QLatin1String(aRow.Invalid)))
                    << "leaving told: " << left.join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(control->hasFocus());
                double held = 0;
                item->GetValueAsFloat(held);
                EXPECT_EQ(held, read);
                // Send: nothing written, the field named.
                ClearRequests();
                w->SendGomb()->click();
                ASSERT_TRUE(Idle(30000));
                QCoreApplication::processEvents();
                const QStringList sent = dialogs.Take();
                EXPECT_TRUE(ParameterWrites(Requests(), device->SimIndex).empty())
                    << "written:" << Describe(ParameterWrites(Requests(), device->SimIndex));
                EXPECT_FALSE(Mentions(sent, QStringLiteral("Are you sure upload")))
                    << sent.join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(Mentions(sent, field) && Mentions(sent, QLatin1String(aRow.Possible)))
                    << "Send told: " << sent.join(QStringLiteral(" | ")).toStdString();
            }
            // Mended: Send writes the value typed, and only it.
            TypeInto(w, control, QLatin1String(aRow.Valid));
            ASSERT_FALSE(HasFatalFailure());
            QTest::keyClick(control, Qt::Key_Tab);
            QCoreApplication::processEvents();
            ClearRequests();
            Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
            w->SendGomb()->click();
            ASSERT_TRUE(Idle(30000));
            QCoreApplication::processEvents();
            const auto writes = ParameterWrites(Requests(), device->SimIndex);
            ASSERT_EQ(writes.size(), 1u) << "written:" << Describe(writes);
            EXPECT_EQ(writes[0].first, aRow.Param);
            EXPECT_FLOAT_EQ(writes[0].second, QString::fromLatin1(aRow.Valid).toFloat());
        });
    }
};

TEST_P(InvalidValue, AValueTheFieldDoesNotTakeIsRefusedAndNeverSentUntilMended)
{
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    for (const TInvalidRow &row : InvalidRows()) {
        if (GetParam() != row.File)
            continue;
        SCOPED_TRACE(std::string(row.Tag) + " " + row.Page + " / " + row.Caption + " " + row.Invalid);
        CheckRow(row);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(Dialogs.PendingCount(), 0u);
    ExpectNoUnexpectedDialogs();
}

INSTANTIATE_TEST_SUITE_P(Examples, InvalidValue, ::testing::ValuesIn(InvalidFiles()), ExampleTestName);

} // namespace acceptanceinvalidvaluetest
