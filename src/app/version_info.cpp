#include "app/version_info.h"

#include <QtGlobal>
#include <xlsxwriter.h>

#include <pugixml.hpp>

#include <cstring>

namespace kelvarn::app {

std::string version_report() {
  std::string report = std::string("kelvarn ") + kVersion + '\n';
  report += "Qt " QT_VERSION_STR;
  if (std::strcmp(qVersion(), QT_VERSION_STR) != 0) report += std::string(" (running on ") + qVersion() + ")";
  report += "\nlibxlsxwriter " LXW_VERSION "\n";
  // The LandXML reader's parser, always linked.  PUGIXML_VERSION is
  // major * 1000 + minor * 10 (1130 for 1.13).
  report += "pugixml " + std::to_string(PUGIXML_VERSION / 1000) + '.' +
            std::to_string(PUGIXML_VERSION % 1000 / 10) + '\n';
  return report;
}

}  // namespace kelvarn::app
