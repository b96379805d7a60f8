/*
 * Matches the trimmed, lower-cased name against two codes, so " ZH " gives zh and an empty name
 * nothing.
 */
#include "app/table_language_option.h"

namespace kelvarn::app {

std::optional<output::TableLanguage> table_language_named(const QString& name) {
  const QString key = name.trimmed().toLower();
  if (key == QLatin1String("zh")) return output::TableLanguage::zh;
  if (key == QLatin1String("en")) return output::TableLanguage::en;
  return std::nullopt;
}

}  // namespace kelvarn::app
