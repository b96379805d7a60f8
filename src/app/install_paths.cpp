/*
 * Tests two folders relative to the program's own, the installed layout first, for one language's
 * manual; a build-tree manual counts only where the installed one is not a regular file.
 */
#include "app/install_paths.h"

#include <QDir>
#include <QFileInfo>

#include "app/main_window.h"

namespace kelvarn::app {

QString help_folder(const QString& program_folder, Language language) {
  const QDir program(program_folder);
  const QString installed = QDir::cleanPath(program.filePath(QStringLiteral("../share/kelvarn/help")));
  const QString build_tree = QDir::cleanPath(program.filePath(QStringLiteral("help")));
  for (const QString& folder : {installed, build_tree}) {
    if (QFileInfo(help_file_path(folder, language)).isFile()) return folder;
  }
  return installed;
}

}  // namespace kelvarn::app
