// Where the program finds its help file and keeps MORV.INI: beside itself in
// a build tree, or under its prefix and the user's configuration folder when
// installed (PREFIX/bin/qingshi with PREFIX/share/qingshi/readme.txt).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qingshi::ui {

// The application's reverse-DNS id. The desktop entry, the icons, the
// AppStream file and the MIME type file are named after it; the program gives
// it to QGuiApplication::setDesktopFileName.
extern const char* const APP_ID;

// The view settings (move list, animation, language), kept apart from
// MORV.INI in the configuration folder.
inline constexpr const char* VIEW_SETTINGS_FILE = "view.ini";

// What the decisions below depend on. The file-system functions at the end
// fill it in; tests give it directly.
struct ProgramPlace {
  QString folder;            // the executable's folder, without a trailing '/'
  bool help_beside = false;  // readme.txt lies in that folder, as in a build tree
  bool writable = false;     // that folder can be written
};

// True when the program runs installed: from a folder named bin with no help
// file beside it.
bool runs_installed(const ProgramPlace& place);

// The places readme.txt may be, best first. Installed: the prefix's
// share/qingshi/ (bin/../share/qingshi/), then qingshi/ in each of
// `data_folders`. Otherwise the program's own folder comes first. No place
// appears twice.
QStringList help_file_candidates(const ProgramPlace& place, const QStringList& data_folders);

// The first of `candidates` for which `exists` holds; when none does, the
// first candidate, so that a message can name where the help was expected.
QString first_existing(const QStringList& candidates, const std::function<bool(const QString&)>& exists);

// The folder that holds MORV.INI, ending in '/': the program's own folder when
// it is not installed and can be written; otherwise `config_folder`.
QString settings_folder_for(const ProgramPlace& place, const QString& config_folder);

// The same decisions on the real file system.
ProgramPlace program_place(const QString& folder);
QString help_file_path(const QString& program_folder);
QString settings_folder(const QString& program_folder);

// The user's configuration folder for this program, ending in '/':
// $XDG_CONFIG_HOME/qingshi/, by default ~/.config/qingshi/. Not created here.
QString user_config_folder();

// For the running program (a QCoreApplication must exist): its help file, and
// the folder for MORV.INI.
QString help_file_path();
QString settings_folder();

}  // namespace qingshi::ui
