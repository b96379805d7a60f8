#include "app/window_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace kelvarn::app {

namespace {

QMessageBox::Icon box_icon(Icon icon) {
  switch (icon) {
    case Icon::none:
      return QMessageBox::NoIcon;
    case Icon::information:
      return QMessageBox::Information;
    case Icon::warning:
      return QMessageBox::Warning;
    case Icon::critical:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// A description without the pattern list it ends with: "文本文件(*.txt;*.jdx)"
// gives "文本文件", "所有文件（*.*)" gives "所有文件".
QString bare_description(const QString& description) {
  const QString trimmed = description.trimmed();
  if (!trimmed.endsWith(u')') && !trimmed.endsWith(u'）')) return trimmed;
  const qsizetype open = std::max(trimmed.lastIndexOf(u'('), trimmed.lastIndexOf(u'（'));
  return open < 0 ? trimmed : trimmed.left(open).trimmed();
}

// The dialog shared by both directions: title, filters, the remembered file.
std::optional<QString> run_file_dialog(QWidget* parent, const FilePrompt& prompt,
                                       QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, prompt.title);
  dialog.setAcceptMode(mode);
  // An Open prompt takes any name, as the program's file prompts always
  // did: a name that does not exist fails when the run reads it.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(qt_name_filters(prompt.filter).split(QStringLiteral(";;")));
  if (!prompt.remembered.isEmpty())
    dialog.selectFile(prompt.remembered);
  else if (!prompt.folder.isEmpty())
    dialog.setDirectory(prompt.folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

QPoint center_form(const QSize& screen, const QSize& window) {
  return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 3);
}

QString qt_name_filters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
    const QStringList patterns = parts[k + 1].split(u';', Qt::SkipEmptyParts);
    filters << bare_description(parts[k]) + u'(' + patterns.join(u' ') + u')';
  }
  return filters.join(QStringLiteral(";;"));
}

std::optional<QString> DesktopServices::open_file(QWidget* parent, const FilePrompt& prompt) {
  return run_file_dialog(parent, prompt, QFileDialog::AcceptOpen);
}

std::optional<QString> DesktopServices::save_file(QWidget* parent, const FilePrompt& prompt) {
  return run_file_dialog(parent, prompt, QFileDialog::AcceptSave);
}

std::optional<QString> DesktopServices::choose_item(QWidget* parent, const QString& title, const QString& label,
                                                   const QStringList& items) {
  bool ok = false;
  const QString item = QInputDialog::getItem(parent, title, label, items, 0, false, &ok);
  if (!ok) return std::nullopt;
  return item;
}

void DesktopServices::show_message(QWidget* parent, const Message& message) {
  QMessageBox box(box_icon(message.icon), QString::fromStdString(message.title),
                  QString::fromStdString(message.text), QMessageBox::Ok, parent);
  if (!message.detail.empty()) box.setDetailedText(QString::fromStdString(message.detail));
  box.exec();
}

void WindowServices::show_notice(QWidget* parent, const Message& message) {
  static QPointer<QMessageBox> open;  // the notice still open, closed by the next
  if (open) open->close();
  auto* box = new QMessageBox(box_icon(message.icon), QString::fromStdString(message.title),
                              QString::fromStdString(message.text), QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  if (!message.detail.empty()) box->setDetailedText(QString::fromStdString(message.detail));
  open = box;
  box->show();
}

void DesktopServices::show_modal(QDialog& dialog) { dialog.exec(); }

void DesktopServices::open_url(const QUrl& url) { QDesktopServices::openUrl(url); }

QString default_application(const QString& mime_type) {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime_type});
  if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
    query.kill();
    return {};
  }
  return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

// Qt hands a file of a kind no application claims to xdg-open, which then
// tries the web browsers; asking for the default application first keeps
// that from happening and lets the window say so.
bool DesktopServices::open_file_in_application(const QString& path) {
  const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
  if (default_application(mime).isEmpty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopServices::exit_program() {
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

}  // namespace kelvarn::app
