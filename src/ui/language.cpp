/*
 * Keeps one process-wide language state and puts it in force by installing or removing two Qt
 * translators: the program's English translation, read from a resource, and Qt's own Chinese
 * translation, read from Qt's translations folder. start_language records the system locale and
 * applies the choice read from the view settings file. set_language loads each translator the
 * first time it is needed and swaps the two. It then gives the application, and each top-level
 * window that set its own pixel-sized font, a face that suits the language. Actions registered
 * through set_action_texts carry their source texts as dynamic properties, so retranslate_actions
 * can translate them again after a LanguageChange.
 */
#include "ui/language.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPointer>
#include <QSettings>
#include <QTranslator>
#include <QWidget>
#include <optional>

#include "ui/app_paths.h"

namespace qingshi::ui {

namespace {

// Key in the view settings file that holds language_key's text.
const char* const LANGUAGE_SETTING = "Language";
// A Qt resource path, so this translation is read from inside the executable.
const char* const ENGLISH_TRANSLATION = ":/i18n/qingshi_en.qm";
// Only a file name; set_language joins it to Qt's translations folder with a '/'.
const char* const QT_CHINESE_TRANSLATION = "qtbase_zh_CN.qm";

// Where an action keeps its source texts.
const char* const TEXT_CONTEXT = "qingshi_text_context";
// Dynamic property names. They hold QByteArray copies of the untranslated texts, which
// QCoreApplication::translate takes as its source keys.
const char* const TEXT_SOURCE = "qingshi_text_source";
const char* const TIP_SOURCE = "qingshi_tip_source";

// Reached only through state(). The translators stay null until first needed. The installed flags
// record whether each translator is in Qt's list, so put_in_force removes only what it installed.
struct LanguageState {
  LanguageChoice choice = LanguageChoice::System;
  // While empty, set_language and english_chosen ask QLocale::system() at each call.
  std::optional<QLocale> system;  // QLocale::system() until start_language says otherwise
  // Owned by the application; loaded on first use.
  QPointer<QTranslator> english;
  QPointer<QTranslator> qt_chinese;
  // Set from installTranslator's result, so an install that fails stays false and is tried again
  // by the next set_language.
  bool english_installed = false;
  bool qt_chinese_installed = false;
};

LanguageState& state() {
  // Created on the first call and kept for the life of the process.
  static LanguageState s;
  return s;
}

// A translator loaded from `file`, owned by the application; null, with a
// warning, when the file cannot be loaded.
QTranslator* load_translator(const QString& file) {
  // Parented to the application, which deletes it; the QPointer fields then read null. This needs
  // a QCoreApplication, which is why set_language returns before loading when there is none.
  auto* t = new QTranslator(QCoreApplication::instance());
  if (t->load(file)) return t;
  qWarning("qingshi: cannot load the translation %s", qPrintable(file));
  // A failed load leaves no object and hands back null, so set_language finds the pointer still
  // null and tries the load again on its next call.
  delete t;
  return nullptr;
}

// Installs or removes `t` as `on` says; `installed` follows.
void put_in_force(QTranslator* t, bool on, bool& installed) {
  // Installs only a loaded translator that is not yet installed; with t null, installed stays
  // false.
  if (on && t && !installed) installed = QCoreApplication::installTranslator(t);
  // Removal is decided by the flag alone, so a translator that was never installed is never
  // removed.
  if (!on && installed) {
    QCoreApplication::removeTranslator(t);
    installed = false;
  }
}

void retranslate_action(QAction* a) {
  const QByteArray context = a->property(TEXT_CONTEXT).toByteArray();
  // Only actions given texts through set_action_texts carry a context; all other actions are left
  // untouched.
  if (context.isEmpty()) return;
  a->setText(
      QCoreApplication::translate(context.constData(), a->property(TEXT_SOURCE).toByteArray().constData()));
  const QByteArray tip = a->property(TIP_SOURCE).toByteArray();
  // With no tip stored, the tooltip and status tip keep what they had; a stored tip goes to both.
  if (tip.isEmpty()) return;
  const QString translated = QCoreApplication::translate(context.constData(), tip.constData());
  a->setToolTip(translated);
  a->setStatusTip(translated);
}

}  // namespace

QString language_key(LanguageChoice choice) {
  switch (choice) {
    case LanguageChoice::Chinese: return QStringLiteral("zh_CN");
    case LanguageChoice::English: return QStringLiteral("en");
    case LanguageChoice::System: break;
  }
  // Reached for System, and for any value outside the three named cases.
  return QStringLiteral("system");
}

// Exact, case-sensitive match. An empty or unknown key, as when nothing is stored, gives System,
// so stored_language needs no separate check for a missing key.
LanguageChoice language_from_key(const QString& key) {
  if (key == QLatin1String("zh_CN")) return LanguageChoice::Chinese;
  if (key == QLatin1String("en")) return LanguageChoice::English;
  return LanguageChoice::System;
}

LanguageChoice stored_language(const QString& config_folder) {
  // The path is plain concatenation, so config_folder must end in '/'. A missing file or key reads
  // as an empty string, and so as System.
  const QSettings view(config_folder + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  return language_from_key(view.value(LANGUAGE_SETTING).toString());
}

void store_language(const QString& config_folder, LanguageChoice choice) {
  QSettings view(config_folder + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  // QSettings writes the change out at the latest when view is destroyed, at the end of this
  // function.
  view.setValue(LANGUAGE_SETTING, language_key(choice));
}

bool shows_english(LanguageChoice choice, const QLocale& system) {
  // Example: System under a zh_CN or zh_TW locale gives false (the Chinese source texts), and
  // under de_DE gives true. Chinese and English ignore the locale.
  if (choice == LanguageChoice::System) return system.language() != QLocale::Chinese;
  return choice == LanguageChoice::English;
}

void start_language(const QString& config_folder, const QLocale& system) {
  // Must run once the QApplication exists; otherwise set_language only records the choice and
  // installs nothing.
  state().system = system;
  set_language(stored_language(config_folder));
}

void set_language(LanguageChoice choice) {
  LanguageState& s = state();
  s.choice = choice;
  // The choice is kept even without an application, so language_choice reports it, but no
  // translator can be loaded yet.
  if (!QCoreApplication::instance()) return;
  const bool english = shows_english(choice, s.system ? *s.system : QLocale::system());
  // Only the translator that the new language needs is loaded. The other one stays unloaded until
  // a later switch asks for it.
  if (english && !s.english) s.english = load_translator(ENGLISH_TRANSLATION);
  if (!english && !s.qt_chinese)
    s.qt_chinese =
        load_translator(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + '/' + QT_CHINESE_TRANSLATION);
  // Each change sends every window a LanguageChange event.
  put_in_force(s.qt_chinese, !english, s.qt_chinese_installed);
  put_in_force(s.english, english, s.english_installed);
  // The faces follow: the application's, and those windows set themselves
  // (their size kept).
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // The program's name as window titles end with it.
  QApplication::setApplicationDisplayName(QCoreApplication::translate("qingshi::ui::MainWindow", "青石跳棋"));
  // 12 px for the application default. Windows that set their own size keep it and change only
  // their face.
  QApplication::setFont(interface_font(12, english));
  // A font sized in points reports pixelSize() -1, so such windows, and windows without their own
  // font, are skipped.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->testAttribute(Qt::WA_SetFont) && w->font().pixelSize() > 0)
      w->setFont(interface_font(w->font().pixelSize(), english));
}

bool english_chosen() {
  const LanguageState& s = state();
  // Reads the stored choice rather than the installed translator, so the answer is already right
  // while set_language is still switching.
  return shows_english(s.choice, s.system ? *s.system : QLocale::system());
}

QFont interface_font(int pixel_size, bool english) {
  // Song-style faces come first, then more general CJK fallbacks.
  static const QStringList CJK_FACES{"SimSun",
                                     "宋体",
                                     "AR PL UMing CN",
                                     "AR PL UMing TW",
                                     "AR PL SungtiL GB",
                                     "Noto Serif CJK SC",
                                     "Noto Sans CJK SC",
                                     "WenQuanYi Zen Hei",
                                     "Droid Sans Fallback"};
  QFont f;
  if (english) {
    // English starts from the platform's general font and appends sans faces after it as
    // fallbacks.
    f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QStringList faces = f.families();
    // Some platforms leave families() empty; the single family then heads the list.
    if (faces.isEmpty()) faces << f.family();
    faces << "DejaVu Sans"
          << "Liberation Sans"
          << "Noto Sans CJK SC"
          << "WenQuanYi Zen Hei"
          << "Droid Sans Fallback";
    f.setFamilies(faces);
    f.setStyleHint(QFont::SansSerif);
  } else {
    f.setFamilies(CJK_FACES);
    f.setStyleHint(QFont::Serif);
  }
  // Set last, so it replaces the system font's own size.
  f.setPixelSize(pixel_size);
  return f;
}

QFont interface_font(int pixel_size) {
  // Follows the choice, not whether the English translator actually loaded.
  return interface_font(pixel_size, english_chosen());
}

LanguageChoice language_choice() { return state().choice; }

// False when English is chosen but its file failed to load, because the flag is set only by a
// successful install.
bool english_in_force() { return state().english_installed; }

void set_action_texts(QAction* action, const char* context, const char* text, const char* tip) {
  action->setProperty(TEXT_CONTEXT, QByteArray(context));
  action->setProperty(TEXT_SOURCE, QByteArray(text));
  // A null tip stores an empty array, which retranslate_action reads as no tip.
  action->setProperty(TIP_SOURCE, tip ? QByteArray(tip) : QByteArray());
  // Translated at once, so the action shows the right language before any LanguageChange arrives.
  retranslate_action(action);
}

void retranslate_actions(const QObject* root) {
  // findChildren searches recursively by default, so actions held by nested menus and widgets
  // under root are included.
  for (QAction* a : root->findChildren<QAction*>()) retranslate_action(a);
}

// --- The submenu ----------------------------------------------------------------

LanguageMenu::LanguageMenu(QWidget* parent) : QMenu(parent), group_(new QActionGroup(this)) {
  setObjectName("LanguageMenu");
  menuAction()->setObjectName("miLanguage");
  group_->setObjectName("LanguageGroup");
  // Exactly one entry is checked at a time; clicking the checked entry leaves it checked.
  group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  const std::array<std::pair<LanguageChoice, const char*>, 3> names{
      {{LanguageChoice::System, "LangSystem"}, {LanguageChoice::Chinese, "LangChinese"},
       {LanguageChoice::English, "LangEnglish"}}};
  for (auto [choice, name] : names) {
    QAction* a = addAction(QString());
    a->setObjectName(name);
    a->setCheckable(true);
    group_->addAction(a);
    // items_ is indexed by the enum's value: System 0, Chinese 1, English 2, the same order as
    // names.
    items_[static_cast<size_t>(choice)] = a;
    // An init-capture copies the structured binding, which a C++17 lambda cannot capture directly.
    // Triggering only emits; the menu applies nothing itself.
    connect(a, &QAction::triggered, this, [this, choice = choice] { emit languageChosen(choice); });
  }
  // The separator sits before the Chinese entry, setting the system entry apart from the two fixed
  // languages.
  insertSeparator(items_[static_cast<size_t>(LanguageChoice::Chinese)]);
  retranslate();
}

// setChecked does not emit triggered, so marking the choice sends no languageChosen signal.
void LanguageMenu::show_choice(LanguageChoice choice) { item(choice)->setChecked(true); }

void LanguageMenu::changeEvent(QEvent* event) {
  // The labels are set again before the base class sees the event.
  if (event->type() == QEvent::LanguageChange) retranslate();
  QMenu::changeEvent(event);
}

void LanguageMenu::retranslate() {
  // Both words, so that either reader finds the menu.
  setTitle(tr("语言/Language(&A)"));
  item(LanguageChoice::System)->setText(tr("跟随系统"));
  // Each language by its own name, whatever the language in force.
  item(LanguageChoice::Chinese)->setText(QStringLiteral("中文"));
  item(LanguageChoice::English)->setText(QStringLiteral("English"));
}

}  // namespace qingshi::ui
