// The program's other data files (help pages, sounds), found where its help
// file is: beside the program in a build tree, under PREFIX/share/qingshi/
// when installed (ui/app_paths.h makes that choice).
#pragma once

#include <QString>
#include <QStringList>

#include "ui/app_paths.h"

namespace qingshi::ui {

// The sounds' folder and the help pages, relative to the data folder.
inline constexpr const char* SOUNDS_FOLDER = "sounds";
inline constexpr const char* HELP_FOLDER = "help";

// The places `relative` (a path inside the data folder) may be, best first:
// the folders of help_file_candidates, in their order.
QStringList data_file_candidates(const ProgramPlace& place, const QStringList& data_folders,
                                 const QString& relative);

// The first of those that exists (a file or a folder), for the program in
// `program_folder`; the first candidate when none does.
QString data_file_path(const QString& program_folder, const QString& relative);
// For the running program (a QCoreApplication must exist).
QString data_file_path(const QString& relative);

}  // namespace qingshi::ui
