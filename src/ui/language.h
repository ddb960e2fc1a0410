// The window's language. Every text is written in Chinese, the source
// language; English comes from the translation built into the program
// (qingshi_en.qm, a resource made from assets/translations/qingshi_en.ts).
// Qt's own dialogs follow: under Chinese, Qt's Chinese translation
// (qtbase_zh_CN.qm in Qt's translations folder) gives their buttons.
//
// The choice is 跟随系统 (English unless the system's language is Chinese),
// 中文 or English. It is kept in the view settings file of the configuration
// folder and put in force at once: every window gets a LanguageChange event
// and sets its texts again.
#pragma once

#include <QFont>
#include <QLocale>
#include <QMenu>
#include <QString>
#include <array>

class QAction;
class QActionGroup;

namespace qingshi::ui {

enum class LanguageChoice { System, Chinese, English };

// The choice as the view settings file keeps it: "system", "zh_CN", "en".
// Anything else reads as System.
QString language_key(LanguageChoice choice);
LanguageChoice language_from_key(const QString& key);

// The choice kept in `config_folder` (ending in '/'); System when none is.
LanguageChoice stored_language(const QString& config_folder);
void store_language(const QString& config_folder, LanguageChoice choice);

// Whether `choice` shows English on a system whose locale is `system`.
bool shows_english(LanguageChoice choice, const QLocale& system);

// At start, before the first window: remembers `system` as the system's
// locale and puts the choice kept in `config_folder` in force.
void start_language(const QString& config_folder, const QLocale& system = QLocale::system());
// Puts `choice` in force for the running application: installs or removes
// the English translation and Qt's Chinese one. A translation that cannot be
// loaded leaves its texts in the source language, with a warning.
void set_language(LanguageChoice choice);
// The choice in force; System before any was made.
LanguageChoice language_choice();
// The English translation is installed.
bool english_in_force();

// The language chosen shows English (known before its translation is in
// force, so LanguageChange handlers may ask).
bool english_chosen();

// The face of the window's text at `pixel_size`: in English the system's
// sans-serif interface font, with CJK faces after it for Chinese names; in
// Chinese a Song face. set_language gives it to the application and to every
// window that set its own font.
QFont interface_font(int pixel_size, bool english);
QFont interface_font(int pixel_size);

// An action whose caption (and tip: its tooltip and status tip) follow the
// language: the source texts, marked for translation in `context`, are kept
// on the action and translated now and by retranslate_actions.
void set_action_texts(QAction* action, const char* context, const char* text, const char* tip = nullptr);
// Translates again the texts of every such action under `root`.
void retranslate_actions(const QObject* root);

// The language submenu ("LanguageMenu", its entry "miLanguage"): 跟随系统
// ("LangSystem"), 中文 ("LangChinese") and English ("LangEnglish") as one
// exclusive group ("LanguageGroup"). Choosing only emits; the window keeps
// and applies the choice and calls show_choice.
class LanguageMenu : public QMenu {
  Q_OBJECT

 public:
  explicit LanguageMenu(QWidget* parent = nullptr);

  void show_choice(LanguageChoice choice);
  QAction* item(LanguageChoice choice) const { return items_[static_cast<size_t>(choice)]; }

 signals:
  void languageChosen(qingshi::ui::LanguageChoice choice);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  QActionGroup* group_;
  std::array<QAction*, 3> items_{};
};

}  // namespace qingshi::ui
