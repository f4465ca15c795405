/*
 * Runs ChooseFileToSave against scripted dialogs and checks the name it settles on, the overwrite
 * flag and the answer it reports. Each row of Cases lists the dialog answers, which the test
 * queues before the call, and a TAsk that QuestionOf turns into the question for an existing file.
 * Choosing must not touch the disk, so old.txt is read again at the end. Separate tests cover what
 * the dialog proposes when it is shown again and how extensions are replaced.
 */
#include "SaveFileChoice.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <variant>
#include <vector>

namespace {

// One scripted step: the save dialog answers a name in the scratch folder ("" cancels
// it), or the overwrite question answers a result.
struct TSave { const char *Name; };
struct TAnswer { TModalResult Result; };
using TStep = std::variant<TSave, TAnswer>;

// Selects the question a window asks. SaveNothingSilent shows no message, and an existing file
// then counts as answered with No.
enum class TAsk { Default, YesCancel, SaveNothing, SaveNothingSilent, AppendOnNo };

struct TCase
{
    // Becomes part of the googletest name, so it must be unique and free of spaces and
    // punctuation.
    const char *Behaviour;
    TAsk Ask;
    const char *Preset; // "" for none
    std::vector<TStep> Script;
    const char *Expected; // "" when nothing is to be saved
    // True only after a Yes. A file to be appended to comes back with its name but with false
    // here.
    bool Overwrite;
    // The last answer given, which stays even if a new name follows: No and then new.txt still
    // reports mrNo. It is mrNone when the question never came up.
    TModalResult Answer;
};

TSaveFileQuestion QuestionOf(TAsk Ask)
{
    const QString text = QStringLiteral("The file already exists!\r\nOverwrite?");
    switch (Ask) {
    case TAsk::YesCancel:
        return OverwriteOrChooseAgain(text);
    case TAsk::SaveNothing:
        return OverwriteOrSaveNothing(text, true);
    case TAsk::SaveNothingSilent:
        return OverwriteOrSaveNothing(text, false);
    case TAsk::AppendOnNo: {
        TSaveFileQuestion question;
        question.Text = text;
        // On No the existing name is kept as the choice, so a log can continue that file.
        question.OnNo = TExistingFileAction::Keep;
        return question;
    }
    // Leaves the switch for a question with only its text set, so the defaults of
    // TSaveFileQuestion decide what No and Cancel do.
    case TAsk::Default:
        break;
    }
    TSaveFileQuestion question;
    question.Text = text;
    return question;
}

// "old.txt" exists; "blocked" is a file, so nothing can be written below it.
const TCase Cases[] = {
    {"ANewNameIsTakenWithoutAQuestion", TAsk::Default, "", {TSave{"new.log"}}, "new.txt", false, mrNone},
    {"YesOverwrites", TAsk::Default, "", {TSave{"old.txt"}, TAnswer{mrYes}}, "old.txt", true, mrYes},
    {"NoAsksForAnotherName", TAsk::Default, "", {TSave{"old.txt"}, TAnswer{mrNo}, TSave{"new.txt"}}, "new.txt", false,
     mrNo},
    {"CancelSavesNothing", TAsk::Default, "", {TSave{"old.txt"}, TAnswer{mrCancel}}, "", false, mrCancel},
    {"ACancelledDialogSavesNothing", TAsk::Default, "", {TSave{""}}, "", false, mrNone},
    // The save reports it (QSaveFile fails); the choice neither asks nor refuses.
    {"AnUnwritableFolderIsLeftToTheSave", TAsk::Default, "", {TSave{"blocked/new.txt"}}, "blocked/new.txt", false,
     mrNone},
    {"YesCancelWindowsChooseAgainOnCancel", TAsk::YesCancel, "", {TSave{"old.txt"}, TAnswer{mrCancel}, TSave{"new.txt"}},
     "new.txt", false, mrCancel},
    {"EchoDataWindowsSaveNothingOnNo", TAsk::SaveNothing, "", {TSave{"old.txt"}, TAnswer{mrNo}}, "", false, mrNo},
    {"EchoDataWindowsChooseAgainOnCancel", TAsk::SaveNothing, "",
     {TSave{"old.txt"}, TAnswer{mrCancel}, TSave{"old.txt"}, TAnswer{mrYes}}, "old.txt", true, mrYes},
    {"WithoutMessagesAnExistingPresetIsNo", TAsk::SaveNothingSilent, "old.txt", {}, "", false, mrNo},
    {"APresetNameNeedsNoDialog", TAsk::SaveNothing, "new.txt", {}, "new.txt", false, mrNone},
    {"AnAppendingLogContinuesTheFileOnNo", TAsk::AppendOnNo, "", {TSave{"old.txt"}, TAnswer{mrNo}}, "old.txt", false,
     mrNo},
};

class SaveFileChoiceTest : public testing::TestWithParam<TCase>
{
};

TEST_P(SaveFileChoiceTest, AnswersAsTheWindowAsks)
{
    const TCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testutil::writeFile(dir.filePath("old.txt"), "kept"));
    ASSERT_TRUE(testutil::writeFile(dir.filePath("blocked"), "a file, not a folder"));

    TScriptedDialogService dialogs;
    for (const TStep &step : c.Script) {
        // A cancelled dialog has to give an empty QString, because filePath with an empty name
        // would still return the path of the folder.
        if (const auto *save = std::get_if<TSave>(&step))
            dialogs.ExpectSaveFile(*save->Name ? dir.filePath(save->Name) : QString());
        else
            dialogs.ExpectMessageDlg(std::get<TAnswer>(step).Result, "Overwrite?");
    }
    TFileDialogOptions options;
    options.Filter = "Text file|*.txt";
    // The lambda turns the dialog's result into the final name, which is how "new.log" in the
    // first row ends as "new.txt". An empty preset means that the dialog is asked.
    const TSaveFileChoice choice =
        ChooseFileToSave(options, QuestionOf(c.Ask),
                         [](const TFileDialogResult &Chosen) { return WithExtension(Chosen.FileName, ".txt"); },
                         *c.Preset ? dir.filePath(c.Preset) : QString());

    EXPECT_EQ(choice.FileName, *c.Expected ? dir.filePath(c.Expected) : QString());
    EXPECT_EQ(choice.Overwrite, c.Overwrite);
    EXPECT_EQ(choice.Answer, c.Answer);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(testutil::readFile(dir.filePath("old.txt")), QByteArray("kept")) << "choosing writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFileChoiceTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase> &info) { return info.param.Behaviour; });

TEST(SaveFileChoice, AskedAgainTheDialogProposesTheLastChoice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testutil::writeFile(dir.filePath("old.csv"), "kept"));
    TScriptedDialogService dialogs;
    // The 2 is the chosen filter, counted from one, here Csv.
    dialogs.ExpectSaveFile(dir.filePath("old.csv"), 2);
    dialogs.ExpectMessageDlg(mrCancel);
    dialogs.ExpectSaveFile(QString());
    TFileDialogOptions options;
    options.Filter = "Lin|*.lin|Csv|*.csv";
    EXPECT_FALSE(ChooseFileToSave(options, OverwriteOrChooseAgain("Overwrite?")).Chosen());
    // Three requests: the dialog, the question answered with Cancel, and the dialog again, which
    // is index 2 below.
    ASSERT_EQ(dialogs.Requests().size(), 3u);
    EXPECT_EQ(dialogs.Requests()[2].FileOptions.FileName, dir.filePath("old.csv"));
    EXPECT_EQ(dialogs.Requests()[2].FileOptions.FilterIndex, 2);
}

TEST(SaveFileChoice, ExtensionsAreReplacedOrAdded)
{
    EXPECT_EQ(WithExtension("/a/b.log", ".txt"), "/a/b.txt");
    EXPECT_EQ(WithExtension("/a/b", ".txt"), "/a/b.txt");
    // Only the part after the last dot of the file name is replaced; the dot in the folder name
    // does not count.
    EXPECT_EQ(WithExtension("/a.d/b.c.dat", ".csv"), "/a.d/b.c.csv");
}

} // namespace
