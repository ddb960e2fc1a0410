// The help pages: the one for the window's language is found, both load as
// rich text with headings, their picture resolves, and the two languages
// cover the same sections.
#include "ui/help_files.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

#include "ui/data_files.h"

using namespace qingshi::ui;

namespace {

QString page_path(bool english) {
  return help_page_path(english, QStringLiteral(QINGSHI_UI_BUILD_DIR));
}

QString read_text(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The id of each section heading, in order.
QStringList section_ids(const QString& html) {
  QStringList ids;
  static const QRegularExpression heading(R"re(<h2 id="([a-z]+)">)re");
  for (auto it = heading.globalMatch(html); it.hasNext();) ids << it.next().captured(1);
  return ids;
}

}  // namespace

class HelpFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void pageFollowsTheLanguage();
  void pagesLoadWithHeadingsAndPicture_data();
  void pagesLoadWithHeadingsAndPicture();
  void languagesCoverTheSameSections();
};

void HelpFilesTest::pageFollowsTheLanguage() {
  QCOMPARE(help_page_name(true), QString("help/help_en.html"));
  QCOMPARE(help_page_name(false), QString("help/help_zh.html"));
  // The expected paths are cleaned too, so help_page_path must return a cleaned path; a doubled or
  // trailing slash in the build folder would otherwise make the strings differ.
  QCOMPARE(page_path(true), QDir::cleanPath(QINGSHI_UI_BUILD_DIR "/help/help_en.html"));
  QCOMPARE(page_path(false), QDir::cleanPath(QINGSHI_UI_BUILD_DIR "/help/help_zh.html"));
  // Installed: beside the installed readme.txt, under the prefix first.
  const ProgramPlace installed{"/opt/q/bin", false, false};
  // The candidates come in a fixed order: the share/qingshi folder beside the program's bin
  // folder, then each given system data folder in the order given, and last the program's own
  // folder.
  QCOMPARE(
      data_file_candidates(installed, {"/usr/local/share", "/usr/share"}, help_page_name(true)),
      QStringList({"/opt/q/share/qingshi/help/help_en.html", "/usr/local/share/qingshi/help/help_en.html",
                   "/usr/share/qingshi/help/help_en.html", "/opt/q/bin/help/help_en.html"}));
}

// Because of the _data suffix, Qt Test runs pagesLoadWithHeadingsAndPicture once for each row
// added here: Chinese first, then English.
void HelpFilesTest::pagesLoadWithHeadingsAndPicture_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QStringList>("words");
  // A word or two from each section the help must have.
  QTest::newRow("Chinese") << false
                           << QStringList{"新游戏…",
                                          "座位",
                                          "红方",
                                          "蓝方",
                                          "绿方",
                                          "橙方",
                                          "紫方",
                                          "黄方",
                                          "逆时针",
                                          "2v2",
                                          "3p",
                                          "4p",
                                          "6p",
                                          "隔空跳",
                                          "一子跳",
                                          "新手",
                                          "入门",
                                          "20 毫秒",
                                          "100 毫秒",
                                          "500 毫秒",
                                          "2 秒",
                                          "10 秒",
                                          "自定义 (750 ms)",
                                          "Home",
                                          "End",
                                          "后面的着法被丢掉",
                                          "原样恢复",
                                          "分析棋局",
                                          "??",
                                          "教练模式",
                                          "声音",
                                          "战绩",
                                          "MORV.INI",
                                          "Ctrl+Q"};
  QTest::newRow("English") << true
                           << QStringList{"New Game…",
                                          "seat",
                                          "Red",
                                          "Blue",
                                          "Green",
                                          "Orange",
                                          "Purple",
                                          "Yellow",
                                          "counter-clockwise",
                                          "2v2",
                                          "3p",
                                          "4p",
                                          "6p",
                                          "Far jump",
                                          "near jump",
                                          "Beginner",
                                          "Novice",
                                          "20 ms",
                                          "100 ms",
                                          "500 ms",
                                          "2 s",
                                          "10 s",
                                          "Custom (750 ms)",
                                          "Home",
                                          "End",
                                          "later moves are dropped",
                                          "resumes it exactly",
                                          "Analyse Game",
                                          "??",
                                          "Coach",
                                          "Sound",
                                          "Statistics",
                                          "MORV.INI",
                                          "Ctrl+Q"};
}

void HelpFilesTest::pagesLoadWithHeadingsAndPicture() {
  QFETCH(bool, english);
  QFETCH(QStringList, words);
  const QString path = page_path(english);
  // The file must exist before it is loaded, because a missing page would load as an empty
  // document and the checks below would fail without naming the path.
  QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));

  // As the help window shows it: a text browser on the page's file, which
  // finds the picture beside the page.
  QTextBrowser browser;
  // Opening the page through a local-file URL lets the browser resolve relative image names
  // against the page's own folder, which is how jump.svg is found.
  browser.setSource(QUrl::fromLocalFile(path));
  const QTextDocument* doc = browser.document();
  const QString text = doc->toPlainText();
  // Pages with less than 3000 characters of plain text fail here, which catches a cut-short or
  // stub page.
  QVERIFY2(text.size() > 3000, qPrintable(QString::number(text.size())));
  // The words are matched in plain text, so markup does not get in the way, but the characters
  // must match exactly: "New Game…" needs the single ellipsis character, not three dots.
  for (const QString& word : words) QVERIFY2(text.contains(word), qPrintable(word));

  int titles = 0;
  int sections = 0;
  QStringList pictures;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    // Ordinary blocks report level 0, and <h1> and <h2> blocks report 1 and 2.
    const int level = block.blockFormat().headingLevel();
    // Each comparison adds 0 or 1, so the page needs exactly one <h1> title and at least 12 <h2>
    // sections.
    titles += level == 1;
    sections += level == 2;
    // The loop walks every fragment of the block; only image fragments are recorded, under the
    // source name the page gives them.
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        pictures << it.fragment().charFormat().toImageFormat().name();
  }
  QCOMPARE(titles, 1);
  QVERIFY2(sections >= 12, qPrintable(QString::number(sections)));
  // The page must hold exactly one picture, referenced once; a second reference to jump.svg would
  // make the list longer and fail.
  QCOMPARE(pictures, QStringList{"jump.svg"});
  // The picture is fetched through the document with the same relative name the page uses, so it
  // resolves the way the help window would resolve it.
  const QVariant picture = browser.document()->resource(QTextDocument::ImageResource, QUrl(pictures.front()));
  QImage image = picture.value<QImage>();
  // The resource can come back as raw bytes rather than a decoded image, so the bytes are decoded
  // here; for SVG that needs Qt's SVG image-format plugin.
  if (image.isNull()) image = QImage::fromData(picture.toByteArray());
  QVERIFY2(!image.isNull(), "the picture does not load");
  // Both sides must be over 100 pixels, which rules out a tiny or broken decode.
  QVERIFY(image.width() > 100 && image.height() > 100);
}

void HelpFilesTest::languagesCoverTheSameSections() {
  // The raw HTML is scanned here rather than the browser's document, so the ids are compared
  // exactly as written in the files.
  const QStringList chinese = section_ids(read_text(page_path(false)));
  const QStringList english = section_ids(read_text(page_path(true)));
  QVERIFY(chinese.size() >= 12);
  // Both pages need the same section ids in the same order, so a section added to one language
  // only, or moved in one, fails.
  QCOMPARE(english, chinese);
}

// QTEST_MAIN creates a QApplication for a widgets build, which QTextBrowser requires.
QTEST_MAIN(HelpFilesTest)
#include "help_files_test.moc"
