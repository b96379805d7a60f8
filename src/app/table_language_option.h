// The --table-lang option of "kelvarn run" and "kelvarn demo": the
// language of the texts written into the tables and the drawing
// (output/table_language.h), apart from the interface language (--lang).
#pragma once

#include <QString>

#include <optional>

#include "output/table_language.h"

namespace kelvarn::app {

// "zh" or "en" (any case, surrounding blanks ignored); nothing for any
// other text, which the command reports as a usage error.
std::optional<output::TableLanguage> table_language_named(const QString& name);

}  // namespace kelvarn::app
