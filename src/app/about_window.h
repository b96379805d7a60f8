// The About window (aboutfrm), shown modally by the more-software command:
// the maker's name as its title, a header with the program's icon and a
// one-line slogan, the four labelled lines of the maker, the program's
// version ("版 本：" V2.0, from project() through app/version_info.h), and
// the buttons "  确  定" (closes the window) and "取    消" (no action).  Clicking the
// header, its icon, the slogan or the download address opens the maker's
// web site; clicking the e-mail address starts a new mail to it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

namespace kelvarn::app {

class WindowServices;

// Who made the program and where to find them.  The defaults are neutral
// placeholders (the example.org domain is reserved for documentation); a
// distribution sets its own.
struct MakerInfo {
  QString name = QStringLiteral("Kelvarn");
  QString slogan = QStringLiteral("公路桥梁上部构造平面布置计算");
  QString organisation = QStringLiteral("Kelvarn 开发组");
  QString author = QStringLiteral("Kelvarn 开发组");
  QString site = QStringLiteral("https://example.org/kelvarn/");
  QString mail = QStringLiteral("kelvarn@example.org");
};

// The program's icon: a girder on two piers, drawn at the given size.
QPixmap program_icon(int size);

class AboutWindow : public QDialog {
 public:
  AboutWindow(const MakerInfo& maker, WindowServices& services, QWidget* parent = nullptr);

 private:
  void open_site();
  void open_mail();

  MakerInfo maker_;
  WindowServices& services_;
};

}  // namespace kelvarn::app
