// The interface language: which of Chinese and English the window, the
// message boxes and the command line speak.
//
// It is chosen once, before any Qt application object exists: the global
// option --lang zh|en (before or after the command), else KELVARN_LANG=zh|en,
// else the first of LC_ALL, LC_MESSAGES and LANG that is set: Chinese for
// zh_*, and for C/POSIX or none (the program's own language), English for
// any other language.  The texts of the JSON result stay English whatever
// the choice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"

namespace kelvarn::app {

// "zh" or "en" (any case); nothing for any other text.
std::optional<Language> language_named(std::string_view name);

// The language of the environment, read through `variable` (a getenv that
// gives nullptr for a variable that is not set).  A KELVARN_LANG that names
// no language is passed over, as an empty variable is.
Language environment_language(const std::function<const char*(const char*)>& variable);

// The command line without its --lang options: the arguments in their order
// (the program's name first), the language the last --lang named, and the
// usage error when a --lang has no value or names no language (the reading
// stops there).  Arguments after a "--" are the command's own and are left
// alone.
struct LanguageOption {
  std::vector<std::string> arguments;
  std::optional<Language> language;
  bool value_missing = false;          // "--lang" as the last argument
  std::optional<std::string> unknown;  // the value that names no language
  bool failed() const { return value_missing || unknown.has_value(); }
};
LanguageOption take_language_option(const std::vector<std::string>& arguments);

// Loads Qt's own translations (the buttons and captions of its dialogs:
// "Cancel", "Look in", "Show Details...") into the running application for
// the interface language; English needs none.  Returns whether they were
// found (Debian's qt6-translations-l10n holds them).
bool install_qt_translations(Language language);

}  // namespace kelvarn::app
