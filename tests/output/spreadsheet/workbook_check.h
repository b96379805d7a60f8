// What a table test expects of a written workbook, and the independent check
// of the workbook against it: check_workbook.py beside this file reads the
// workbook with openpyxl and from its XML, with Debian's own Python.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "common/failure.h"

namespace kelvarn::test {

namespace fs = std::filesystem;

inline constexpr const char* kSystemPython = KELVARN_PYTHON;
inline constexpr const char* kSymbolFont = "Times New Roman";

// Rows and columns from 1, as on the sheet.
struct ExpectedTable {
  using Block = std::array<int, 4>;  // r1, c1, r2, c2
  std::string sheet;
  int rows = 0, cols = 0;  // the table, framed, is A1 to (rows, cols)
  std::vector<Block> merges;
  std::vector<std::tuple<int, int, std::variant<std::string, double>>> cells;
  std::vector<std::tuple<int, int, int, int, std::string>> runs;  // r, c, start, length, font
  std::vector<Block> formatted;                                    // shown as "0.000"
  std::vector<std::pair<int, double>> widths;

  void text(int r, int c, std::string value) { cells.emplace_back(r, c, std::move(value)); }
  void number(int r, int c, double value) { cells.emplace_back(r, c, value); }
  void merge(int r1, int c1, int r2, int c2) { merges.push_back({r1, c1, r2, c2}); }
  // A label with its degree sign, character `at`, in the symbol font.
  void degree_label(int r, int c, std::string value, int at) {
    text(r, c, std::move(value));
    runs.emplace_back(r, c, at, 1, kSymbolFont);
  }

  std::string json() const;
};

inline std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

inline std::string json_number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

inline std::string json_blocks(const std::vector<ExpectedTable::Block>& blocks) {
  std::string out = "[";
  for (const auto& b : blocks)
    out += (out.size() > 1 ? "," : "") + ("[" + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," +
                                          std::to_string(b[2]) + "," + std::to_string(b[3]) + "]");
  return out + "]";
}

inline std::string ExpectedTable::json() const {
  std::string out = "{\"sheet\":" + json_string(sheet) + ",\"rows\":" + std::to_string(rows) +
                    ",\"cols\":" + std::to_string(cols) + ",\"merges\":" + json_blocks(merges) +
                    ",\"formatted\":" + json_blocks(formatted) + ",\"cells\":[";
  bool first = true;
  for (const auto& [r, c, value] : cells) {
    out += first ? "" : ",";
    first = false;
    out += "[" + std::to_string(r) + "," + std::to_string(c) + ",";
    out += std::holds_alternative<double>(value) ? json_number(std::get<double>(value))
                                                 : json_string(std::get<std::string>(value));
    out += "]";
  }
  out += "],\"runs\":[";
  first = true;
  for (const auto& [r, c, start, length, font] : runs) {
    out += first ? "" : ",";
    first = false;
    out += "[" + std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(start) + "," +
           std::to_string(length) + "," + json_string(font) + "]";
  }
  out += "],\"widths\":[";
  first = true;
  for (const auto& [c, w] : widths) {
    out += first ? "" : ",";
    first = false;
    out += "[" + std::to_string(c) + "," + json_number(w) + "]";
  }
  return out + "]}";
}

struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs a command through the shell, its output captured.
inline Outcome run_command(const std::string& command) {
  Outcome outcome;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, n);
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Checks the workbook against the table; the checker's findings are in the
// output, its status is 0 when nothing differs.
inline Outcome check_workbook(const fs::path& workbook, const ExpectedTable& table) {
  const fs::path expected = fs::path(workbook).replace_extension(".expected.json");
  std::ofstream(expected, std::ios::binary) << table.json();
  const fs::path checker = fs::path(KELVARN_SOURCE_DIR) / "tests/output/spreadsheet/check_workbook.py";
  return run_command(std::string(kSystemPython) + " " + quoted(checker) + " " + quoted(workbook) + " " +
                     quoted(expected));
}

// `soffice --headless --convert-to pdf`: the workbook opens without a repair.
// LibreOffice is one of the readers ./build.sh installs, so a missing soffice
// is a failure (status 127), not a reason to skip.
inline Outcome convert_with_soffice(const fs::path& workbook) {
  if (run_command("command -v soffice").status != 0) {
    return Outcome{127, "soffice is not installed (./build.sh installs libreoffice-calc-nogui)"};
  }
  const fs::path folder = workbook.parent_path();
  Outcome outcome = run_command("cd " + quoted(folder) + " && HOME=" + quoted(folder) +
                                " soffice --headless --convert-to pdf --outdir " + quoted(folder) + " " +
                                quoted(workbook));
  if (outcome.status == 0 && !fs::exists(fs::path(workbook).replace_extension(".pdf"))) outcome.status = 1;
  return outcome;
}

// The text of the PDF LibreOffice made of a workbook, as pdftotext lays it
// out: what a reader of the printed table sees, the numbers in their
// display format.
inline Outcome pdf_text(const fs::path& workbook) {
  const fs::path pdf = fs::path(workbook).replace_extension(".pdf");
  return run_command("pdftotext -layout " + quoted(pdf) + " - 2>&1");
}

// A fresh folder of the test's own under the temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() /
            ("kelvarn-sheet-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000u));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in a folder, to see that nothing is left behind.
inline std::vector<std::string> folder_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The detail of the kelvarn::Failure that `write` throws.
template <class F>
std::string failure_detail(F write) {
  try {
    write();
  } catch (const kelvarn::Failure& failure) {
    return failure.detail();
  }
  return "no failure";
}

}  // namespace kelvarn::test
