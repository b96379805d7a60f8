// The headless commands and what they share: the one error handler of a
// command, usage errors, and the reading of stations from the command line.
#pragma once

#include "output/cad/plan_drawing.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

#include "app/route_report.h"

namespace kelvarn::app {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// arguments[0] names the command ("station", "locate", "run", "demo", "diff"), the rest are its own.
int station_command(const QStringList& arguments);
int run_command(const QStringList& arguments);
int demo_command(const QStringList& arguments);
int diff_command(const QStringList& arguments);
int locate_command(const QStringList& arguments);

// The usage lines of a command (shown with a usage error too) and the rest of
// its help, in the interface language.
std::string station_usage();
std::string station_help();
std::string run_usage();
std::string run_help();
std::string demo_usage();
std::string demo_help();
std::string diff_usage();
std::string diff_help();
std::string locate_usage();
std::string locate_help();

// The input files and settings of one bridge run, as "kelvarn run" takes them.
struct BridgeRun {
  Engine engine = Engine::mainline;
  std::string alignment;  // the main-line or interchange alignment file
  std::string chains;     // the broken-chain file; empty: no broken chains
  std::string alignment_name;  // LandXML: the alignment to lay (--alignment); empty: the only one
  std::string girders;    // the girder data file
  std::string step_text = "0.1";   // the sampling step, as the step box holds it
  std::string segment_text = "2";  // the default cantilever segment length, likewise
  std::string json;       // where to write the result; empty: nowhere
  std::string out_dir;    // where to write the tables and the drawing; empty: nowhere
  cad::PlanSettings plan;  // the drawing's settings (its step is the run's own)
  std::string svg;        // where to write the plan as an SVG picture; empty: nowhere
  std::string png;        // where to write the plan as a PNG picture; empty: nowhere
  int png_width = 2000;   // the PNG's width in pixels
  // The folder the result names its input files from ("kelvarn demo": the
  // bridge's folder, which holds them beside the result); empty: each name
  // as given.
  std::string input_names_from;
  std::string elevations;  // the elevation data file (标高资料); empty: no bearings
  bool strict = false;    // any warning fails the run: nothing written, exit 1
  bool quiet = false;     // only warnings and errors on stderr: no summary, no progress bar
  bool verbose = false;   // also the stages and their times, and the drawing's completion, on stderr
  unsigned jobs = 0;      // the layout's threads; 0: the cores of the CPU affinity set
  std::string ifc;  // where to write the IFC 4.3 model; empty: nowhere (--out writes bridge.ifc too)
};

// Runs Initialize on the files, writes the result and prints the summary on
// stdout; a failure goes to stderr (its text, then its detail).  Returns the
// exit status.
int run_bridge(const BridgeRun& run);

// A usage error in the one style of the command line: lower case, no full
// stop, every option with its dashes (Qt's "Unknown option 'foo'." becomes
// unknown option "--foo").
QString usage_style(QString message);

// The message (in usage_style) and the usage on stderr, with a pointer to the
// help; returns kExitUsage.
int usage_error(const QString& command, const QString& message, const std::string& usage);

// The one error handler of a command.  It clears the floating-point flags,
// runs the computation, which returns the text to print, and tests the flags
// at its end; the text goes to stdout only when all went well.  A Failure,
// or any other exception as a last resort, prints the data-format text and
// the failure's detail (file, line and reason) on stderr and returns
// kExitFailed; a check that failed prints its own text instead.
int run_guarded(const std::string& command, const std::function<std::string()>& compute);

// QCommandLineParser reads "-10" as a cluster of short options, but a station
// before the route's start is negative.  Every argument that is a number and
// not the value of an option is therefore moved behind a "--", options first,
// in the order given; arguments behind a "--" of the user's stay positional.
// When the last argument is an option still waiting for its value, the
// arguments are left as they are, for the parser to report.
QStringList numbers_as_positional(const QStringList& arguments,
                                  const QList<QCommandLineOption>& options);

// A command-line number, read strictly (the whole text one finite decimal
// number); nothing otherwise.
std::optional<double> argument_number(const QString& text);

}  // namespace kelvarn::app
