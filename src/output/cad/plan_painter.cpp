/*
 * Paints a drawing with QPainter, either onto a caller's painter or into an image that is then
 * encoded as PNG. World points are mapped to pixels by the given transform before they reach the
 * painter, so pen widths are in pixels and texts are scaled separately. plan_image checks the
 * size, takes the frame, paints the entities and then the marks, so the marks lie on top.
 * png_bytes encodes that image, and write_png hands over the finished bytes to be written.
 */
#include "output/cad/plan_painter.h"

#include "common/output_transaction.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <cmath>
#include <string>
#include <variant>

#include "common/angles.h"
#include "common/failure.h"

namespace kelvarn::cad {

namespace {

// Height has two bounds in plan_image: the pixel total and ten times kMaxWidth. At 20000 pixels
// wide the total allows a height of 20000; below a width of 2000 the height limit of 200000 is
// reached first.
constexpr int kMinWidth = 16, kMaxWidth = 20000;
constexpr double kMaxPixels = 4e8;
// Texts are shaped at this pixel size and scaled to their height.
constexpr int kShapingSize = 100;

QColor qt_color(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// A cosmetic pen keeps its width in device pixels whatever transform the painter carries. Round
// joins avoid miter spikes where a sampled curve bends.
QPen pen(int index, double width) {
  QPen p(qt_color(aci_rgb(index)), width);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  p.setCosmetic(true);
  return p;
}

QFont text_font() {
  QFont font;
  font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setPixelSize(kShapingSize);
  return font;
}

QPointF device(const QTransform& to_device, double x, double y) { return to_device.map(QPointF(x, y)); }

// A text at its justification point: shaped at kShapingSize pixels, scaled
// so that its capitals are as high as the text height, turned by its
// rotation (counter-clockwise on the picture, whose y axis points down) and
// narrowed by its width factor.
void paint_text(QPainter& painter, const Text& text, const QTransform& to_device, const QColor& color) {
  // The offsets x and y are in shaping pixels, before any scaling. With an advance of 200 a
  // centred text starts at -100; a top-justified one has its baseline one capital height below the
  // point, since y grows downward.
  const QFont font = text_font();
  const QFontMetricsF metrics(font);
  const double cap = metrics.capHeight() > 0 ? metrics.capHeight() : kCapHeightShare * kShapingSize;
  const QString label = QString::fromStdString(text.text);
  const double advance = metrics.horizontalAdvance(label);
  const double x = text.horizontal == HorizontalAlignment::center  ? -advance / 2
                   : text.horizontal == HorizontalAlignment::right ? -advance
                                                                   : 0.0;
  const double y = text.vertical == VerticalAlignment::top      ? cap
                   : text.vertical == VerticalAlignment::middle ? cap / 2
                   : text.vertical == VerticalAlignment::bottom ? -metrics.descent()
                                                                : 0.0;
  // Metres to pixels along the picture's axes at this point.
  const double pixels_per_metre = std::hypot(to_device.m11(), to_device.m12());
  // With capitals 70 pixels high at the shaping size, a text of height 1 at 20 pixels per metre is
  // scaled by 20/70, which makes its capitals 20 pixels high.
  const double size = text.height * pixels_per_metre / cap;
  painter.save();
  // Painter transforms act on the glyphs in reverse order of these calls: scaled first, then
  // turned, then moved to the point. The width factor therefore narrows the text along its own
  // baseline, whatever its rotation.
  painter.translate(device(to_device, text.position.x, text.position.y));
  painter.rotate(-rad_to_deg(text.rotation));
  painter.scale(size * text.width_factor, size);
  painter.setFont(font);
  painter.setPen(color);
  QPainterPath path;
  path.addText(QPointF(x, y), font, label);
  painter.fillPath(path, color);
  painter.restore();
}

// Visitor for std::visit, with one overload per kind of entity; a kind without an overload does
// not compile. It keeps references to the painter and the transform, so it must not outlive the
// call that supplied them.
class EntityPainter {
 public:
  EntityPainter(QPainter& painter, const QTransform& to_device, double width)
      : painter_(painter), to_device_(to_device), width_(width) {}

  void operator()(const Line& line) const {
    painter_.setPen(pen(line.color, width_));
    painter_.drawLine(device(to_device_, line.start.x, line.start.y), device(to_device_, line.end.x, line.end.y));
  }

  void operator()(const LightweightPolyline& polyline) const {
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(polyline.vertices.size()));
    for (const Vertex& v : polyline.vertices) points << device(to_device_, v.x, v.y);
    painter_.setPen(pen(polyline.color, width_));
    painter_.drawPolyline(points);
  }

  void operator()(const Text& text) const { paint_text(painter_, text, to_device_, qt_color(aci_rgb(text.color))); }

 private:
  QPainter& painter_;
  const QTransform& to_device_;
  double width_;
};

// qobject_cast gives null both when no application exists and when it is a plain QCoreApplication,
// so both end in a Failure. plan_image calls this before it touches fonts; paint_drawing and
// paint_marks leave that condition to their caller.
void require_gui(const char* what) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    throw Failure(std::string(what) + " needs Qt's fonts, and no QGuiApplication exists");
}

}  // namespace

// With left -9, top 29 and 10 pixels per metre, the world point (0, 20) lands on pixel (90, 90).
// The negative y factor turns north up.
QTransform picture_transform(const PictureFrame& frame, double pixels_per_metre) {
  // x' = (x - left) s, y' = (top - y) s
  return QTransform(pixels_per_metre, 0, 0, -pixels_per_metre, -frame.left * pixels_per_metre,
                    frame.top * pixels_per_metre);
}

void paint_drawing(QPainter& painter, const Drawing& drawing, const QTransform& world_to_device, double line_width) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const EntityPainter entity_painter(painter, world_to_device, line_width);
  for (const Entity& entity : drawing.entities) std::visit(entity_painter, entity);
  painter.restore();
}

void paint_marks(QPainter& painter, const PictureMarks& marks, const QTransform& world_to_device, double line_width) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QColor foreground = qt_color(kPictureForeground);
  for (const MarkShape& shape : marks.shapes) {
    QPolygonF outline;
    for (const Vertex& v : shape.outline) outline << device(world_to_device, v.x, v.y);
    painter.setPen(QPen(foreground, line_width));
    // The brush is set for every shape, because an unfilled outline would otherwise keep the fill
    // of the shape before it.
    painter.setBrush(shape.filled ? QBrush(foreground) : QBrush(Qt::NoBrush));
    painter.drawPolygon(outline);
  }
  for (const Text& text : marks.texts) paint_text(painter, text, world_to_device, foreground);
  painter.restore();
}

QImage plan_image(const Drawing& drawing, int pixel_width) {
  if (pixel_width < kMinWidth || pixel_width > kMaxWidth)
    throw ComputeError("a picture width of " + std::to_string(pixel_width) + " pixels lies outside " +
                       std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth));
  require_gui("painting the plan");
  const PictureFrame frame = picture_frame(drawing);
  const double pixels_per_metre = pixel_width / frame.width;
  // The height stays a double until both limits are checked, so an extreme frame cannot overflow
  // the conversion to int. A frame of 118 by 38 metres at 2000 pixels gives 644.07, rounded up to
  // 645.
  const double height = std::ceil(frame.height * pixels_per_metre);
  if (height * pixel_width > kMaxPixels || height > kMaxWidth * 10.0)
    throw ComputeError("the picture would be " + std::to_string(pixel_width) + " by " +
                       std::to_string(static_cast<long long>(height)) + " pixels");
  QImage image(pixel_width, static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) throw ComputeError("no memory for a picture of that size");
  // A new QImage holds uninitialised pixels, so the ground must be filled in before painting.
  image.fill(qt_color(kPictureGround));
  QPainter painter(&image);
  const QTransform to_device = picture_transform(frame, pixels_per_metre);
  // Lines grow with the picture: 1 pixel up to a width of 1400, about 1.43 at 2000.
  const double line_width = std::max(1.0, pixel_width / 1400.0);
  paint_drawing(painter, drawing, to_device, line_width);
  paint_marks(painter, picture_marks(frame), to_device, line_width);
  // Painting ends before the image is returned, since a paint device must not go away under an
  // active painter.
  painter.end();
  return image;
}

std::string png_bytes(const Drawing& drawing, const std::string& shown, int pixel_width) {
  const QImage image = plan_image(drawing, pixel_width);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw Failure(shown + ": the picture cannot be encoded as PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void write_png(const Drawing& drawing, const std::filesystem::path& path, int pixel_width) {
  write_file_atomically(path, png_bytes(drawing, path.string(), pixel_width));
}

}  // namespace kelvarn::cad
