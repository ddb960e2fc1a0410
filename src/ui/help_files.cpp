/*
 * Builds the help page's name from HELP_FOLDER and the language's file, then resolves it through
 * data_file_path against a given program folder or the running program.
 */
#include "ui/help_files.h"

#include "ui/data_files.h"

namespace qingshi::ui {

QString help_page_name(bool english) {
  return QString::fromLatin1(HELP_FOLDER) +
         (english ? QStringLiteral("/help_en.html") : QStringLiteral("/help_zh.html"));
}

QString help_page_path(bool english, const QString& program_folder) {
  return data_file_path(program_folder, help_page_name(english));
}

QString help_page_path(bool english) {
  return data_file_path(help_page_name(english));
}

}  // namespace qingshi::ui
