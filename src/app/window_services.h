// What the main window asks of the desktop: file dialogs, message boxes,
// modal windows, opening an address or a file with the user's default
// application, and ending the program.
//
// The window reaches the desktop only through WindowServices, so that the
// whole window can be driven without anything blocking: the program uses
// DesktopServices, tests a recorder that answers each dialog as the test
// says.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "app/messages.h"

class QDialog;
class QWidget;

namespace kelvarn::app {

// One file prompt: its title, its filter (description and pattern pairs
// separated by "|", the first pair the initial filter) and the file the
// dialog remembers from its last use (empty the first time).  Without a
// remembered file the dialog opens in `folder` (empty: the working folder).
struct FilePrompt {
  QString title;
  QString filter;
  QString remembered;
  QString folder;
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // An Open-file dialog: the chosen file, or nothing when cancelled.
  virtual std::optional<QString> open_file(QWidget* parent, const FilePrompt& prompt) = 0;
  // A Save dialog proposing `prompt.remembered`: the chosen file, or nothing.
  virtual std::optional<QString> save_file(QWidget* parent, const FilePrompt& prompt) = 0;
  // A choice of one item of a list (the alignments of a LandXML file): the
  // chosen item, or nothing when cancelled.
  virtual std::optional<QString> choose_item(QWidget* parent, const QString& title, const QString& label,
                                             const QStringList& items) = 0;
  // A message box with its title, text and icon, an OK button and the
  // detail, when there is one, as the box's detailed text.
  virtual void show_message(QWidget* parent, const Message& message) = 0;
  // The same box, non-modal: it stays open beside the window, which goes on
  // working (the list of warnings of a successful Initialize).  A new one
  // replaces the one still open.
  virtual void show_notice(QWidget* parent, const Message& message);
  // Shows a window modally until it is closed.
  virtual void show_modal(QDialog& dialog) = 0;
  // Hands an address (a web page, a mailto: address, a local file) to the
  // desktop's default application; the result is not waited for.
  virtual void open_url(const QUrl& url) = 0;
  // Opens a local file in the desktop's application for its kind; false,
  // without trying anything else, when the desktop has none for it.
  virtual bool open_file_in_application(const QString& path) {
    open_url(QUrl::fromLocalFile(path));
    return true;
  }
  // Ends the program at once: every window closes.
  virtual void exit_program() = 0;
};

// The real desktop: Qt's file dialogs and message boxes, QDesktopServices.
class DesktopServices : public WindowServices {
 public:
  std::optional<QString> open_file(QWidget* parent, const FilePrompt& prompt) override;
  std::optional<QString> save_file(QWidget* parent, const FilePrompt& prompt) override;
  std::optional<QString> choose_item(QWidget* parent, const QString& title, const QString& label,
                                     const QStringList& items) override;
  void show_message(QWidget* parent, const Message& message) override;
  void show_modal(QDialog& dialog) override;
  void open_url(const QUrl& url) override;
  bool open_file_in_application(const QString& path) override;
  void exit_program() override;
};

// The desktop application (its .desktop entry) that opens files of the MIME
// type, as xdg-mime reports it; empty when there is none or xdg-mime is
// missing.
QString default_application(const QString& mime_type);

// center_form: where a window of the given size sits on a screen of the
// given size, half the free width from the left and a third of the free
// height from the top, so that it stands a little above the middle.  Not
// clamped: a window larger than the screen gets a negative position.
QPoint center_form(const QSize& screen, const QSize& window);

// A filter of description and pattern pairs separated by "|" as a Qt name
// filter list (";;" between filters, the patterns in parentheses separated
// by blanks): "文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*" gives
// "文本文件(*.txt *.jdx);;所有文件(*.*)".
QString qt_name_filters(const QString& filter);

}  // namespace kelvarn::app
