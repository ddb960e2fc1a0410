/*
 * Works out where readme.txt is looked for, and which folder holds the settings, starting from the
 * executable's folder. program_place reads the file system once into a ProgramPlace.
 * runs_installed, help_file_candidates and settings_folder_for then decide from that value alone.
 * first_existing picks a candidate through an existence test it is handed, and the functions at
 * the end connect all of these to the real file system.
 */
#include "ui/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qingshi::ui {

const char* const APP_ID = QINGSHI_APP_ID;

namespace {

const QString HELP_FILE = QStringLiteral("readme.txt");

QString with_slash(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

// Paths are compared after cleanPath, so one spelled with '..' or a doubled '/' is not listed
// twice; the second add of beside below is dropped this way when beside is already first.
void add_once(QStringList& list, const QString& path) {
  const QString clean = QDir::cleanPath(path);
  if (!list.contains(clean)) list << clean;
}

}  // namespace

bool runs_installed(const ProgramPlace& place) {
  return !place.help_beside && QFileInfo(QDir::cleanPath(place.folder)).fileName() == QLatin1String("bin");
}

QStringList help_file_candidates(const ProgramPlace& place, const QStringList& data_folders) {
  QStringList list;
  const QString beside = place.folder + '/' + HELP_FILE;
  if (!runs_installed(place)) add_once(list, beside);
  // Tests the folder name alone, not runs_installed: a bin folder with readme.txt beside it lists
  // beside first and the prefix's share/qingshi/ second.
  if (QFileInfo(QDir::cleanPath(place.folder)).fileName() == QLatin1String("bin"))
    add_once(list, place.folder + "/../share/qingshi/" + HELP_FILE);
  for (const QString& data : data_folders) add_once(list, data + "/qingshi/" + HELP_FILE);
  add_once(list, beside);  // installed: last, for a copy someone put there
  return list;
}

QString first_existing(const QStringList& candidates, const std::function<bool(const QString&)>& exists) {
  for (const QString& path : candidates)
    if (exists(path)) return path;
  // An empty list gives an empty QString.
  return candidates.isEmpty() ? QString() : candidates.front();
}

QString settings_folder_for(const ProgramPlace& place, const QString& config_folder) {
  // cleanPath drops any trailing '/', so with_slash puts back exactly one: "/x/build/" becomes
  // "/x/build" and then "/x/build/" again.
  if (!runs_installed(place) && place.writable) return with_slash(QDir::cleanPath(place.folder));
  return with_slash(config_folder);
}

ProgramPlace program_place(const QString& folder) {
  ProgramPlace place;
  place.folder = QDir::cleanPath(folder);
  place.help_beside = QFileInfo(place.folder + '/' + HELP_FILE).isFile();
  const QFileInfo info(place.folder);
  place.writable = info.isDir() && info.isWritable();
  return place;
}

QString help_file_path(const QString& program_folder) {
  const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  return first_existing(help_file_candidates(program_place(program_folder), data),
                        [](const QString& path) { return QFileInfo(path).isFile(); });
}

QString settings_folder(const QString& program_folder) {
  return settings_folder_for(program_place(program_folder), user_config_folder());
}

QString user_config_folder() {
  return with_slash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + "qingshi/";
}

QString help_file_path() { return help_file_path(QCoreApplication::applicationDirPath()); }

QString settings_folder() { return settings_folder(QCoreApplication::applicationDirPath()); }

}  // namespace qingshi::ui
