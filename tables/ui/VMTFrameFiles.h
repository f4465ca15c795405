#pragma once

#include "SaveFileChoice.h"

#include <QFileInfo>
#include <QString>
#include <cstdint>

// What the table frames of both generations share when they load and save their
// table files.
namespace vmtframefiles {

inline constexpr const char *SaveFilter = "VMT table file|*.lin|*.csv file|*.csv";
inline constexpr const char *OpenFilter =
    "VMT table file|*.lin|*.csv file|*.csv|All Supported file|*.lin;*.csv|Any file|*.*";

// The name with the extension the chosen filter stands for (the second entry
// ".csv", any other ".lin") in place of its own.
inline QString ForcedName(const QString &Name, int32_t FilterIndex)
{
    const QString ext = FilterIndex == 2 ? QStringLiteral(".csv") : QStringLiteral(".lin");
    const QString suffix = QFileInfo(Name).suffix();
    const QString base = suffix.isEmpty() ? Name : Name.left(Name.size() - suffix.size() - 1);
    return base + ext;
}

// The save dialog until a name is chosen that may be written: the chosen filter forces
// the extension; an existing file asks Yes or Cancel, Cancel shows the dialog again.
// Empty when the dialog is cancelled; Overwrite tells whether the file is there.
inline QString ChooseSaveFile(const QString &Title, const QString &ExistsText, bool &Overwrite)
{
    TFileDialogOptions options;
    options.Title = Title;
    options.Filter = QString::fromLatin1(SaveFilter);
    options.DefaultExt = QStringLiteral("lin");
    const TSaveFileChoice choice =
        ChooseFileToSave(options, OverwriteOrChooseAgain(ExistsText),
                         [](const TFileDialogResult &Chosen) { return ForcedName(Chosen.FileName, Chosen.FilterIndex); });
    Overwrite = choice.Overwrite;
    return choice.FileName;
}

// Lets the loader go of the table whichever way the command ends.
template <class TLoader>
struct TLoaderRelease
{
    TLoader *Loader;
    ~TLoaderRelease() { Loader->SetSavingVMTHolder(nullptr); }
};

} // namespace vmtframefiles
