#include <QCoreApplication>

#include <cmath>
#include <exception>
#include <iostream>

#include "app/commands.h"
#include "app/messages.h"
#include "common/failure.h"
#include "common/fp_net.h"
#include "common/text_input.h"

namespace kelvarn::app {

QString usage_style(QString message) {
  // Qt's own errors, in the language of Qt's translations (Chinese ones are
  // installed for a Chinese interface): an unknown option named without its
  // dashes ('foo' for --foo, 'x' for -x), a missing or an unexpected value
  // named with them.  Each is told by Qt's own pattern and said again in
  // the catalogue's words.
  const struct {
    const char* qt;
    MessageId id;
    bool dashes;
  } known[] = {{"Unknown option '%1'.", MessageId::cli_unknown_option, true},
               {"Missing value after '%1'.", MessageId::cli_missing_value, false},
               {"Unexpected value after '%1'.", MessageId::cli_unexpected_value, false}};
  for (const auto& k : known) {
    const QString pattern = QCoreApplication::translate("QCommandLineParser", k.qt);
    const qsizetype at = pattern.indexOf(QLatin1String("%1"));
    if (at < 0) continue;
    const QString before = pattern.left(at), after = pattern.mid(at + 2);
    if (message.size() <= before.size() + after.size() || !message.startsWith(before) || !message.endsWith(after))
      continue;
    QString name = message.mid(before.size(), message.size() - before.size() - after.size());
    if (k.dashes) name.prepend(name.size() == 1 ? "-" : "--");
    return QString::fromStdString(say(k.id, {name.toStdString()}));
  }
  message = message.trimmed();
  if (message.endsWith('.')) message.chop(1);
  message.replace('\'', '"');
  if (!message.isEmpty() && message.front().isUpper() && !(message.size() > 1 && message[1].isUpper()))
    message.front() = message.front().toLower();
  return message;
}

int usage_error(const QString& command, const QString& message, const std::string& usage) {
  std::cerr << say(MessageId::cli_usage_error, {command.toStdString(), usage_style(message).toStdString()}) << "\n\n"
            << usage << say(MessageId::cli_usage_more, {command.toStdString()}) << '\n';
  return kExitUsage;
}

namespace {

// The text of the failed command above its detail, as the window's message
// box shows them.
int report_failure(const std::string& text, const std::string& detail) {
  std::cout.flush();
  std::cerr << text << '\n' << detail << '\n';
  return kExitFailed;
}

}  // namespace

int run_guarded(const std::string& command, const std::function<std::string()>& compute) {
  try {
    const FloatingPointNet net;
    const std::string output = compute();
    net.check(command);
    std::cout << output;
    std::cout.flush();
    return kExitDone;
  } catch (const CheckFailed& failure) {
    const Message message = check_message(failure);
    return report_failure(message.text, message.detail);
  } catch (const Failure& failure) {
    return report_failure(say(MessageId::data_format_text), detail_of(failure));
  } catch (const std::exception& failure) {
    return report_failure(say(MessageId::data_format_text), failure.what());
  }
}

std::optional<double> argument_number(const QString& text) {
  const std::optional<double> value = strict_number(text.toStdString());
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

namespace {

bool takes_value(const QString& argument, const QList<QCommandLineOption>& options) {
  for (const QCommandLineOption& option : options) {
    if (option.valueName().isEmpty()) continue;
    for (const QString& name : option.names()) {
      if (argument == (name.size() == 1 ? "-" : "--") + name) return true;
    }
  }
  return false;
}

bool is_option(const QString& argument) {
  return argument.size() > 1 && argument.startsWith('-') && !argument_number(argument);
}

}  // namespace

QStringList numbers_as_positional(const QStringList& arguments,
                                  const QList<QCommandLineOption>& options) {
  QStringList in_front, positional;
  if (!arguments.isEmpty()) in_front << arguments.first();
  bool after_double_dash = false;
  for (qsizetype k = 1; k < arguments.size(); ++k) {
    const QString& argument = arguments[k];
    if (after_double_dash) {
      positional << argument;
    } else if (argument == "--") {
      after_double_dash = true;
    } else if (is_option(argument)) {
      if (takes_value(argument, options) && k + 1 == arguments.size()) {
        return arguments;  // its value is missing: the parser reports that
      }
      in_front << argument;
      if (takes_value(argument, options)) in_front << arguments[++k];
    } else {
      positional << argument;
    }
  }
  return in_front << "--" << positional;
}

}  // namespace kelvarn::app
