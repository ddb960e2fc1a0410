// Where the program finds its help and keeps MORV.INI: the decisions as
// tables of program places, then the same decisions on a real file system.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <ostream>

#include "ui/app_paths.h"

// gtest calls this to print a QString in a failed comparison, so the message shows the path in
// quotes instead of raw bytes.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qingshi::ui {
namespace {

// One row of the table below: a program place and whether runs_installed must call it installed.
struct PlaceCase {
  const char* name;
  ProgramPlace place;
  bool installed;
};

// Installed here means the folder's last name is exactly bin, a trailing slash allowed, and the
// second flag is clear. /usr/bin counts as installed whether or not it is writable, so writability
// does not decide. A build tree whose programs go to bin/ has the second flag set and is not
// installed. /home/u/binaries shows that a name merely starting with bin is not enough.
const PlaceCase PLACES[] = {
    {"Debian's /usr/bin", {"/usr/bin", false, false}, true},
    {"/usr/bin as root", {"/usr/bin", false, true}, true},
    {"a prefix of one's own", {"/home/u/.local/bin", false, true}, true},
    {"an /opt prefix, trailing slash", {"/opt/qingshi/bin/", false, false}, true},
    {"a build tree", {"/home/u/qingshi/build/release/src/ui", true, true}, false},
    {"a build tree whose programs go to bin/", {"/home/u/qingshi/build/bin", true, true}, false},
    {"a copied folder without its help", {"/home/u/games/qingshi", false, true}, false},
    {"a folder only starting with bin", {"/home/u/binaries", false, true}, false},
};

// SCOPED_TRACE puts the row's name into any failure, since every row goes through one EXPECT.
TEST(AppPaths, InstalledMeansABinFolderWithoutHelpBeside) {
  for (const PlaceCase& c : PLACES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runs_installed(c.place), c.installed);
  }
}

TEST(AppPaths, HelpCandidatesBestFirst) {
  // The data folders in their order, as the user's own folder comes before the system ones.
  const QStringList data = {"/home/u/.local/share", "/usr/local/share", "/usr/share"};
  struct Case {
    const char* name;
    ProgramPlace place;
    QStringList data_folders;
    QStringList expected;
  };
  // Rows to read: /usr/bin gives the prefix /usr, so /usr/share/qingshi comes first and is not
  // repeated when the data folders follow; beside the program is always last for an installed
  // place. A build tree puts beside first, and a build tree in bin/ then tries its parent as a
  // prefix (/w/build/share). The data folder "/usr/share/" with its slash still yields a single
  // slash. A place with no data folders keeps only the file beside it.
  const Case cases[] = {
      {"installed in /usr: its share folder first, no place twice",
       {"/usr/bin", false, false},
       data,
       {"/usr/share/qingshi/readme.txt", "/home/u/.local/share/qingshi/readme.txt",
        "/usr/local/share/qingshi/readme.txt", "/usr/bin/readme.txt"}},
      {"installed in /opt: the prefix before the data folders",
       {"/opt/qingshi/bin/", false, false},
       {"/usr/share"},
       {"/opt/qingshi/share/qingshi/readme.txt", "/usr/share/qingshi/readme.txt", "/opt/qingshi/bin/readme.txt"}},
      {"a build tree: beside the program first",
       {"/w/build/src/ui", true, true},
       {"/usr/share"},
       {"/w/build/src/ui/readme.txt", "/usr/share/qingshi/readme.txt"}},
      {"a build tree in bin/: beside, then as if installed",
       {"/w/build/bin", true, true},
       {"/usr/share/"},
       {"/w/build/bin/readme.txt", "/w/build/share/qingshi/readme.txt", "/usr/share/qingshi/readme.txt"}},
      {"a copied folder, no data folders", {"/home/u/games/qingshi", false, true}, {}, {"/home/u/games/qingshi/readme.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(help_file_candidates(c.place, c.data_folders), c.expected);
  }
}

// first_existing returns the first candidate the predicate accepts, and otherwise the first
// candidate, so a message can still name where the help belongs.
TEST(AppPaths, FirstExistingElseTheFirstCandidate) {
  const QStringList candidates = {"/a/readme.txt", "/b/readme.txt", "/c/readme.txt"};
  struct Case {
    const char* name;
    QSet<QString> existing;
    QString expected;
  };
  const Case cases[] = {
      {"all there", {"/a/readme.txt", "/b/readme.txt", "/c/readme.txt"}, "/a/readme.txt"},
      {"only the last", {"/c/readme.txt"}, "/c/readme.txt"},
      {"the middle and the last", {"/b/readme.txt", "/c/readme.txt"}, "/b/readme.txt"},
      {"none: the first names the place", {}, "/a/readme.txt"},
      {"another file only", {"/d/readme.txt"}, "/a/readme.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_existing(candidates, [&](const QString& path) { return c.existing.contains(path); }),
              c.expected);
  }
  // With no candidates there is nothing to fall back on, so the result is an empty string even
  // though the predicate accepts everything.
  EXPECT_EQ(first_existing({}, [](const QString&) { return true; }), QString());
}

// Settings stay beside the program only for a place that is not installed and can be written. An
// installed place uses the config folder even when writable, as for root or a prefix of one's own.
// Both results end in a slash, and the last row shows that the slash is added to a config folder
// given without one.
TEST(AppPaths, SettingsBesideAWritableBuildTreeElseInTheConfigFolder) {
  const QString config = "/home/u/.config/qingshi/";
  struct Case {
    const char* name;
    ProgramPlace place;
    QString config_folder;
    QString expected;
  };
  const Case cases[] = {
      {"installed, as a user", {"/usr/bin", false, false}, config, config},
      {"installed, as root who can write /usr/bin", {"/usr/bin", false, true}, config, config},
      {"installed in one's own prefix", {"/home/u/.local/bin", false, true}, config, config},
      {"a writable build tree, as before", {"/w/build/src/ui", true, true}, config, "/w/build/src/ui/"},
      {"a read-only build tree", {"/w/build/src/ui", true, false}, config, config},
      {"a writable copied folder, as before", {"/home/u/games/qingshi/", false, true}, config,
       "/home/u/games/qingshi/"},
      {"a read-only copied folder", {"/mnt/cd/qingshi", false, false}, config, config},
      {"the config folder gets its slash", {"/usr/bin", false, false}, "/home/u/.config/qingshi", config},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(settings_folder_for(c.place, c.config_folder), c.expected);
  }
}

// The same on disk: a prefix, a build tree and the XDG folders inside one
// temporary folder, so nothing installed on this machine takes part.
class AppPathsOnDisk : public ::testing::Test {
 protected:
  // Each variable's old value is saved, a null QByteArray when it was unset, before it is pointed
  // into the temporary folder.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"}) saved_.append({name, qgetenv(name)});
    qputenv("XDG_DATA_HOME", path("home-data").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", path("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      // A null value means the variable was unset before, so it is removed instead of being set to
      // an empty string.
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }
  QString path(const QString& relative) const { return root_.filePath(relative); }
  // The parent folders are made first, because opening the file does not create them.
  void make_file(const QString& relative) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("help\n");
  }
  void make_folder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(path(relative))); }

  QTemporaryDir root_;
  // The names point at string literals, so they outlive the fixture.
  QList<QPair<const char*, QByteArray>> saved_;
};

// The prefix's bin folder holds no readme, so the help is found through ../share/qingshi. The
// config folder is XDG_CONFIG_HOME with qingshi/ appended.
TEST_F(AppPathsOnDisk, InstalledFindsItsShareFolderAndKeepsSettingsInTheConfigFolder) {
  make_folder("prefix/bin");
  make_file("prefix/share/qingshi/readme.txt");
  EXPECT_EQ(help_file_path(path("prefix/bin")), path("prefix/share/qingshi/readme.txt"));
  EXPECT_EQ(user_config_folder(), path("config/qingshi/"));
  // The prefix can be written here, yet an installed program keeps out of it.
  EXPECT_EQ(settings_folder(path("prefix/bin")), path("config/qingshi/"));
}

// The help beside the build program wins over the copy in a data folder. Settings stay beside it
// because the temporary folder is writable and its name is not bin.
TEST_F(AppPathsOnDisk, BuildTreeUsesItsOwnFolder) {
  make_file("build/src/ui/readme.txt");
  make_file("data/qingshi/readme.txt");
  EXPECT_EQ(help_file_path(path("build/src/ui")), path("build/src/ui/readme.txt"));
  EXPECT_EQ(settings_folder(path("build/src/ui")), path("build/src/ui/"));
}

// With no file anywhere, the answer is the first candidate, the prefix's share path. A file under
// XDG_DATA_DIRS then wins, and a later file under XDG_DATA_HOME wins over that, because it comes
// earlier among the data folders.
TEST_F(AppPathsOnDisk, HelpFromADataFolderElseThePrefixPathForTheMessage) {
  make_folder("prefix/bin");
  EXPECT_EQ(help_file_path(path("prefix/bin")), path("prefix/share/qingshi/readme.txt"));
  make_file("data/qingshi/readme.txt");
  EXPECT_EQ(help_file_path(path("prefix/bin")), path("data/qingshi/readme.txt"));
  make_file("home-data/qingshi/readme.txt");
  EXPECT_EQ(help_file_path(path("prefix/bin")), path("home-data/qingshi/readme.txt"));
}

}  // namespace
}  // namespace qingshi::ui
