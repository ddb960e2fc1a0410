/*
 * Locates the program's data files next to its help file: each candidate help file's folder is
 * joined with the relative path, cleaned, duplicates kept out, and the first path that exists is
 * chosen.
 */
#include "ui/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qingshi::ui {

QStringList data_file_candidates(const ProgramPlace& place, const QStringList& data_folders,
                                 const QString& relative) {
  QStringList list;
  for (const QString& help : help_file_candidates(place, data_folders)) {
    // A help candidate a/b/help.html with relative "sounds" gives a/b/sounds.
    const QString path = QDir::cleanPath(QFileInfo(help).path() + '/' + relative);
    if (!list.contains(path)) list << path;
  }
  return list;
}

QString data_file_path(const QString& program_folder, const QString& relative) {
  const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  return first_existing(data_file_candidates(program_place(program_folder), data, relative),
                        [](const QString& path) { return QFileInfo::exists(path); });
}

QString data_file_path(const QString& relative) {
  return data_file_path(QCoreApplication::applicationDirPath(), relative);
}

}  // namespace qingshi::ui
