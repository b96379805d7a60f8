// Reading a written DXF file back through an independent reader: the
// Python script dxf_summary.py beside this file (ezdxf, Debian's
// python3-ezdxf, run by /usr/bin/python3) prints what it found as JSON.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace kelvarn::cad::testing {

// A fresh folder for the files of one test, removed with it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("kelvarn-cad-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The JSON object that a reader script of this folder prints for a file, or
// an empty object after a test failure that says why it could not give one.
inline QJsonObject read_script_summary(const char* script, const std::filesystem::path& file,
                                       const char* what) {
  const std::string command = std::string(KELVARN_PYTHON " '" KELVARN_SOURCE_DIR "/tests/output/cad/") +
                              script + "' '" + file.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  QByteArray output;
  std::array<char, 65536> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), static_cast<qsizetype>(got));
  const int status = ::pclose(pipe);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(output, &error);
  if (status != 0 || error.error != QJsonParseError::NoError || !document.isObject()) {
    ADD_FAILURE() << "the " << what << " failed on " << file << ":\n" << output.toStdString();
    return {};
  }
  return document.object();
}

// The summary of a DXF file, as ezdxf reads it.
inline QJsonObject read_dxf_summary(const std::filesystem::path& file) {
  return read_script_summary("dxf_summary.py", file, "DXF reader (is python3-ezdxf installed?)");
}

// The reader found nothing to complain about: no audit error or fix, no
// repair while loading, unique handles with existing owners, a handle seed
// beyond every handle, a file of code page ANSI_936 that reads as GBK.
inline void expect_clean(const QJsonObject& summary) {
  const QJsonObject audit = summary["audit"].toObject();
  EXPECT_TRUE(audit["errors"].toArray().isEmpty()) << QJsonDocument(audit).toJson().toStdString();
  EXPECT_TRUE(audit["fixes"].toArray().isEmpty()) << QJsonDocument(audit).toJson().toStdString();
  EXPECT_TRUE(summary["load_messages"].toArray().isEmpty())
      << QJsonDocument(summary["load_messages"].toArray()).toJson().toStdString();
  const QJsonObject handles = summary["handles"].toObject();
  EXPECT_TRUE(handles["duplicates"].toArray().isEmpty());
  EXPECT_TRUE(handles["bad_owners"].toArray().isEmpty())
      << QJsonDocument(handles["bad_owners"].toArray()).toJson().toStdString();
  EXPECT_EQ(handles["odd_line_count"].toInt(), 0);
  EXPECT_FALSE(handles["not_gbk"].toBool());
  EXPECT_EQ(summary["header"].toObject()["DWGCODEPAGE"].toString(), "ANSI_936");
  EXPECT_GT(summary["header"].toObject()["HANDSEED"].toInt(), handles["max"].toInt());
  EXPECT_EQ(summary["dxfversion"].toString(), "AC1015");
}

// How many entities of each kind and colour: {"LINE", 5} -> 7.
using KindColor = std::pair<std::string, int>;
inline std::map<KindColor, int> count_by_kind_and_color(const QJsonObject& summary) {
  std::map<KindColor, int> counts;
  for (const QJsonValue& value : summary["entities"].toArray()) {
    const QJsonObject entity = value.toObject();
    ++counts[{entity["type"].toString().toStdString(), entity["color"].toInt()}];
  }
  return counts;
}

inline std::array<double, 3> xyz(const QJsonValue& value) {
  const QJsonArray a = value.toArray();
  return {a.at(0).toDouble(), a.at(1).toDouble(), a.size() > 2 ? a.at(2).toDouble() : 0.0};
}

}  // namespace kelvarn::cad::testing
