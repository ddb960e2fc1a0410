// The help pages: rich text (HTML) in Chinese and in English, with their
// pictures beside them in the data folder's help/ (ui/data_files.h).
#pragma once

#include <QString>

namespace qingshi::ui {

// The page for the window's language, relative to the data folder:
// "help/help_en.html" for English, "help/help_zh.html" otherwise.
QString help_page_name(bool english);

// Where that page is for the program in `program_folder`; for the running
// program when no folder is given (a QCoreApplication must exist).
QString help_page_path(bool english, const QString& program_folder);
QString help_page_path(bool english);

}  // namespace qingshi::ui
