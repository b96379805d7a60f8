/*
 * Settles the interface language from two independent sources, the arguments and the environment,
 * and loads Qt's own texts to match. Both readers pass explicit names through language_named,
 * while locale names take the looser rule of locale_language, which yields a language for any
 * text. take_language_option only parses: it neither consults the environment nor applies what it
 * finds. install_qt_translations can work only once a QCoreApplication exists.
 */
#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cctype>

namespace kelvarn::app {

std::optional<Language> language_named(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "zh") return Language::zh;
  if (lower == "en") return Language::en;
  return std::nullopt;
}

namespace {

// A locale name as LC_ALL and its kind hold it: zh_CN.UTF-8, zh_TW, C,
// C.UTF-8, POSIX, en_GB@euro ...
Language locale_language(std::string_view locale) {
  // Encoding and modifier are cut off: zh_CN.UTF-8 becomes zh_CN, en_GB@euro becomes en_GB. With
  // neither mark find_first_of gives npos and the whole name remains.
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  if (base == "C" || base == "POSIX") return Language::zh;
  if (base == "zh" || base.rfind("zh_", 0) == 0) return Language::zh;
  return Language::en;
}

}  // namespace

Language environment_language(const std::function<const char*(const char*)>& variable) {
  if (const char* chosen = variable("KELVARN_LANG"); chosen != nullptr)
    if (const auto language = language_named(chosen)) return *language;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = variable(name);
    if (value != nullptr && *value != '\0') return locale_language(value);
  }
  return Language::zh;
}

LanguageOption take_language_option(const std::vector<std::string>& arguments) {
  LanguageOption taken;
  bool after_double_dash = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (k == 0 || after_double_dash) {
      taken.arguments.push_back(argument);
      continue;
    }
    // The -- itself still falls through to the kept arguments, so the command sees it too.
    if (argument == "--") after_double_dash = true;
    std::optional<std::string> value;
    if (argument == "--lang") {
      if (k + 1 == arguments.size()) {
        taken.value_missing = true;
        return taken;
      }
      // The next argument is the value whatever it looks like, even --, and stepping k keeps it
      // out of the kept arguments.
      value = arguments[++k];
    } else if (argument.rfind("--lang=", 0) == 0) {
      value = argument.substr(7);
    }
    if (!value) {
      taken.arguments.push_back(argument);
      continue;
    }
    taken.language = language_named(*value);
    if (!taken.language) {
      // An empty value, as in --lang=, ends here too: unknown then holds an empty string, which
      // still makes failed() true.
      taken.unknown = *value;
      return taken;
    }
  }
  return taken;
}

bool install_qt_translations(Language language) {
  if (language != Language::zh || QCoreApplication::instance() == nullptr) return false;
  // Owned by the application: it lives as long as the texts it gives.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace kelvarn::app
