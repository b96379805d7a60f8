/*
 * Builds a dialog with the maker's details under a clickable banner, and paints the program's icon
 * in code rather than loading it. The constructor assembles every widget; link-like ones carry a
 * callback that runs on a left click. Those callbacks capture the dialog and end in open_site or
 * open_mail, which pass a URL to the window services. The services are held by reference and must
 * outlive the dialog, while the maker's details are copied.
 */
#include "app/about_window.h"

#include "app/messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "app/version_info.h"
#include "app/window_services.h"

namespace kelvarn::app {

namespace {

// A widget that acts like a link: a left click on it runs its action.
template <class Widget>
class Clickable : public Widget {
 public:
  explicit Clickable(std::function<void()> action) : action_(std::move(action)) {
    this->setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Other buttons keep the base widget's behaviour. An empty action would throw
  // std::bad_function_call when run, so a caller must supply one.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return Widget::mouseReleaseEvent(event);
    // Taken here: the banner around a clickable label does not act again.
    event->accept();
    // Qt sends the release to the widget that was pressed, even if the pointer has since left it,
    // so dragging off before letting go cancels the click.
    if (this->rect().contains(event->position().toPoint())) action_();
  }

 private:
  // A stored callback takes the place of a signal, which a class template cannot declare through
  // Q_OBJECT.
  std::function<void()> action_;
};

using ClickLabel = Clickable<QLabel>;

// The label is created without a parent; the layout it is put into gives it one, and with that its
// owner.
ClickLabel* click_label(const QString& text, std::function<void()> action) {
  auto* label = new ClickLabel(std::move(action));
  label->setText(text);
  return label;
}

// A label that looks like a link and opens its address when clicked.
ClickLabel* link_label(const QString& text, const QString& object_name, std::function<void()> action) {
  auto* label = click_label(text, std::move(action));
  label->setObjectName(object_name);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  // The link colour comes from the label's own palette, so it suits the colour scheme in use when
  // the label is made.
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
  label->setPalette(palette);
  return label;
}

// The banner across the top: icon and slogan on a dark blue ground; the
// whole banner opens the maker's site.
QWidget* header(const MakerInfo& maker, const std::function<void()>& open_site) {
  // The banner, icon and slogan each get a copy of the action: the labels accept their own left
  // releases, so the banner never sees those.
  auto* banner = new Clickable<QFrame>(open_site);
  banner->setObjectName(QStringLiteral("header"));
  // Without this the banner would not paint the Window colour set below, and the white slogan
  // would lose its dark ground.
  banner->setAutoFillBackground(true);
  QPalette palette = banner->palette();
  palette.setColor(QPalette::Window, QColor(32, 64, 128));
  palette.setColor(QPalette::WindowText, Qt::white);
  banner->setPalette(palette);

  auto* icon = click_label(QString(), open_site);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(program_icon(48));
  auto* slogan = click_label(maker.slogan, open_site);
  slogan->setObjectName(QStringLiteral("slogan"));
  QFont font = slogan->font();
  font.setPointSizeF(font.pointSizeF() * 1.3);
  font.setBold(true);
  slogan->setFont(font);

  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(12, 10, 12, 10);
  row->addWidget(icon);
  row->addSpacing(8);
  // The stretch gives the slogan all the remaining width.
  row->addWidget(slogan, 1);
  return banner;
}

}  // namespace

QPixmap program_icon(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents, so it is cleared before the rounded corners are drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // All shapes are given on a 48-unit square. At size 24 the factor is 0.5 and the 40-unit girder
  // becomes 20 pixels wide; an integer division would give 0.
  painter.scale(size / 48.0, size / 48.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(240, 240, 240));
  painter.drawRoundedRect(QRectF(1, 1, 46, 46), 8, 8);
  painter.setBrush(QColor(200, 120, 40));  // the girder
  painter.drawRect(QRectF(4, 16, 40, 6));
  painter.setBrush(QColor(90, 90, 90));  // the two piers
  painter.drawRect(QRectF(10, 22, 6, 20));
  painter.drawRect(QRectF(32, 22, 6, 20));
  // Drawn last, so it covers the lowest 4 units of the piers, which reach down to 42.
  painter.setBrush(QColor(40, 120, 200));  // the water line
  painter.drawRect(QRectF(4, 38, 40, 4));
  return pixmap;
}

AboutWindow::AboutWindow(const MakerInfo& maker, WindowServices& services, QWidget* parent)
    : QDialog(parent), maker_(maker), services_(services) {
  setObjectName(QStringLiteral("aboutfrm"));
  setWindowTitle(maker_.name);

  auto* lines = new QGridLayout;
  lines->setHorizontalSpacing(10);
  const auto add_line = [lines](const QString& caption, QWidget* value) {
    // An empty QGridLayout already counts one row, so the first line lands in row 1.
    const int row = lines->rowCount();
    lines->addWidget(new QLabel(caption), row, 0, Qt::AlignRight);
    lines->addWidget(value, row, 1);
  };
  add_line(QString::fromStdString(say(MessageId::about_organisation)), new QLabel(maker_.organisation));
  add_line(QString::fromStdString(say(MessageId::about_author)), new QLabel(maker_.author));
  add_line(QString::fromStdString(say(MessageId::about_download)), link_label(maker_.site, QStringLiteral("download"), [this] { open_site(); }));
  add_line(QStringLiteral("E-mail："), link_label(maker_.mail, QStringLiteral("mail"), [this] { open_mail(); }));
  auto* version = new QLabel(QStringLiteral("V") + QString::fromLatin1(kVersion));
  version->setObjectName(QStringLiteral("version"));
  add_line(QString::fromStdString(say(MessageId::about_version)), version);

  auto* ok = new QPushButton(QString::fromStdString(say(MessageId::about_ok)));
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QString::fromStdString(say(MessageId::about_cancel)));  // has no action
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 12, 16, 12);
  body->addLayout(lines);
  body->addSpacing(8);
  body->addLayout(buttons);
  auto* page = new QVBoxLayout(this);
  // The page has no margins so that the banner reaches the window's edges; the body sets its own.
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(header(maker_, [this] { open_site(); }));
  page->addLayout(body);

  // The size must be settled before centring, which uses it.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(center_form(screen->geometry().size(), frameGeometry().size()));
  }
}

void AboutWindow::open_site() { services_.open_url(QUrl(maker_.site)); }

void AboutWindow::open_mail() { services_.open_url(QUrl(QStringLiteral("mailto:") + maker_.mail)); }

}  // namespace kelvarn::app
