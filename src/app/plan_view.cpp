/*
 * Shows a plan drawing in a Qt widget and names the line under the cursor. Two free functions turn
 * a program state or its bearings into hover targets, world segments with a text, and show_plan
 * stores them beside the drawing. Painting, hit testing and mouse input share one view state, the
 * scale and the world point at the widget's centre, so zooming and panning change just these two
 * and ask for a repaint. A fit requested while the drawing is empty or the widget has no size
 * stays pending and is tried again on the next resize or paint.
 */
#include "app/plan_view.h"

#include "app/messages.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/messages.h"
#include "output/cad/plan_drawing.h"
#include "output/cad/plan_painter.h"
#include "output/cad/plan_picture.h"

namespace kelvarn::app {

namespace {

using layout::DeckSpanLayout;
using layout::GirderLayout;
using layout::LayoutResult;

// How near the cursor must come to a line to hover it, in pixels.
constexpr double kHoverReach = 6;
// The share of the view the fitted extents fill.
constexpr double kFitShare = 0.92;
// Limits of the scale in pixels per metre. They keep it above zero, which to_world needs because
// it divides by it.
constexpr double kMinScale = 1e-6, kMaxScale = 1e6;

QString three_decimals(double value) { return QString::number(value, 'f', 3); }

// A plane point (X north, Y east) at its world point (Y, X).
cad::WorldPoint world(alignment::Point p) { return {p.y, p.x, 0}; }

// The hover texts of the girders and cantilever lines, as the plan drawing
// and the two tables have them.
class TargetCollector {
 public:
  // result_ refers into the same state, so the state must outlive the collector.
  explicit TargetCollector(const ProgramState& state) : state_(state), result_(state.layout) {}

  // Targets are added deck by deck, girders before cantilever lines. The order matters where lines
  // coincide, since hover_text_at lets the later target win a tie.
  std::vector<HoverTarget> collect(bool cantilever_lines) {
    // The input spans and the computed spans are separate lists, so only indexes present in both
    // are visited.
    const std::size_t spans = std::min(state_.girders.spans.size(), result_.spans.size());
    for (std::size_t i = 0; i < spans; ++i) {
      for (Deck deck : kDecks) {
        if (!on_deck(state_.girders.spans[i].side, deck)) continue;
        const std::optional<DeckSpanLayout>& layout = result_.spans[i].deck(deck);
        if (!layout) continue;
        for (std::size_t j = 0; j < layout->girders.size(); ++j) girder(deck, i, j, layout->girders[j]);
        if (cantilever_lines)
          for (std::size_t e = 0; e < 2; ++e) cantilevers(deck, i, e, layout->edge_lines[e]);
      }
    }
    // Moves the list out, so a collector is good for one call.
    return std::move(targets_);
  }

 private:
  const ProgramState& state_;
  const LayoutResult& result_;
  std::vector<HoverTarget> targets_;

  QString span(std::size_t i) const { return QString::fromStdString(state_.girders.spans[i].name); }

  static QString deck_name(Deck deck) { return QString::fromStdString(say(deck == Deck::left ? MessageId::deck_left : MessageId::deck_right)); }

  // In a JX layout the end angles are the girder's own; otherwise they come from the span's
  // reference for this deck, so its girders all show the same pair.
  void girder(Deck deck, std::size_t i, std::size_t j, const GirderLayout& g) {
    const bool jx = result_.layout_mode == LayoutMode::jx;
    const layout::PxReference& px = result_.spans[i].px[deck_index(deck)];
    const double alpha = jx ? g.angle_start : px.angle_start;
    const double beta = jx ? g.angle_end : px.angle_end;
    // The message gets Qt's own markers as its arguments, and arg() then fills them. Each arg()
    // call replaces the lowest numbers left: %1 to %3 in one pass, then %4 for the girder number,
    // then %5 to %7. The order of the calls must follow that numbering.
    const QString text = QString::fromStdString(say(MessageId::hover_girder, {"%1", "%2", "%3", "%4", "%5", "%6", "%7"}))
                             .arg(span(i), deck_name(deck), QChar::fromLatin1(deck == Deck::left ? 'L' : 'R'))
                             .arg(j + 1)
                             .arg(three_decimals(g.length), three_decimals(alpha), three_decimals(beta));
    targets_.push_back({world(g.start), world(g.end), text});
  }

  // The cantilever lines of edge-girder edge line e (0, 1) of the deck: one
  // at every segment point, floor(L / (segment length + 1e-7)) + 2 of them,
  // as the drawing has them.
  void cantilevers(Deck deck, std::size_t i, std::size_t e, const layout::EdgeLineLayout& edge) {
    // The tiny addition keeps an exact multiple from gaining a point: 30 m in 5 m segments gives
    // floor(5.9999999) + 2 = 7, both ends and five between, where a plain 30 / 5 would give 8.
    const double points = std::floor(edge.line.length / (state_.girders.spans[i].segment_length + 0.0000001)) + 2;
    // A segment length of zero still gives a finite, huge count. The loop therefore compares k as
    // a double, without converting the count to an integer, and the size of the cantilever list
    // bounds it.
    if (!std::isfinite(points) || points < 0) return;
    // A point beyond the line's points ends its targets.
    for (std::size_t k = 0; static_cast<double>(k) < points && k < edge.cantilevers.size(); ++k) {
      const layout::CantileverPoint& c = edge.cantilevers[k];
      const QString text = QString::fromStdString(say(MessageId::hover_cantilever, {"%1", "%2", "%3", "%4", "%5"}))
                               .arg(span(i), deck_name(deck))
                               .arg(e + 1)
                               .arg(k + 1)
                               .arg(three_decimals(c.length));
      targets_.push_back({world(c.base), world(c.edge), text});
    }
  }
};

// The distance in pixels from a point to a segment.
double distance_to_segment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double squared = QPointF::dotProduct(ab, ab);
  // t is the place of the nearest point along a-b, held to the segment. With a (0,0) and b (10,0),
  // p (3,4) gives t = 0.3 and distance 4, while p (13,4) is clamped from 1.3 to 1 and gives 5. A
  // segment of no length takes t = 0, the distance to a.
  const double t = squared > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0) : 0.0;
  const QPointF foot = a + t * ab;
  return std::hypot(p.x() - foot.x(), p.y() - foot.y());
}

}  // namespace

std::vector<HoverTarget> hover_targets(const ProgramState& state, bool cantilever_lines) {
  return TargetCollector(state).collect(cantilever_lines);
}

// Each bearing gives two targets with the same text, the north-south arm first, as long as the
// drawn cross. The bearings must belong to this state: at() throws for a span index the state does
// not have.
std::vector<HoverTarget> bearing_hover_targets(const ProgramState& state, const layout::BridgeBearings& bearings) {
  std::vector<HoverTarget> targets;
  const auto fixed = [](double value) { return QString::number(value, 'f', 3).toStdString(); };
  for (const layout::GirderBearingRecord& g : bearings.girders)
    for (const bool at_start : {true, false}) {
      const layout::Bearing& b = at_start ? g.bearings.start : g.bearings.end;
      std::string text = say(MessageId::bearing_hover,
                             {state.girders.spans.at(g.span).name,
                              say(g.deck == Deck::left ? MessageId::deck_left : MessageId::deck_right),
                              std::to_string(g.girder), say(at_start ? MessageId::bearing_end_start : MessageId::bearing_end_end),
                              stationing::zx_station_text(state.chains(), b.foot.station), fixed(b.foot.offset)});
      if (b.has_elevation)
        text += "  " + say(MessageId::bearing_hover_elevations,
                           {fixed(b.surface), fixed(b.bearing_top), fixed(b.pad_top)});
      const QString shown = QString::fromStdString(text);
      constexpr double h = cad::kBearingCrossHalf;
      // World points are (Y, X): east to the right, north up.
      targets.push_back({{b.point.y, b.point.x - h, 0}, {b.point.y, b.point.x + h, 0}, shown});
      targets.push_back({{b.point.y - h, b.point.x, 0}, {b.point.y + h, b.point.x, 0}, shown});
    }
  return targets;
}

PlanView::PlanView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanView"));
  // Without tracking, Qt sends move events only while a button is held, and hovering would not
  // work.
  setMouseTracking(true);
  setMinimumSize(480, 360);
  // Tells Qt not to clear the background first, so paintEvent must go on filling the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void PlanView::show_plan(cad::Drawing drawing, std::vector<HoverTarget> targets, bool fit) {
  drawing_ = std::move(drawing);
  targets_ = std::move(targets);
  // The text belonged to a target that has just been replaced.
  hover_text_.clear();
  if (fit) fit_to_extents();
  update();
}

void PlanView::fit_to_extents() {
  const cad::Extents box = cad::extents(drawing_);
  // Leaves scale and centre alone and remembers the request, as there is nothing to divide by yet.
  if (box.empty || width() <= 0 || height() <= 0) {
    fit_pending_ = true;
    return;
  }
  fit_pending_ = false;
  // The lower bound keeps a drawing with no width or height, such as one straight line due east,
  // from dividing by zero.
  const double w = std::max(box.max.x - box.min.x, 1e-3), h = std::max(box.max.y - box.min.y, 1e-3);
  // The tighter direction decides: a 100 by 50 m box in a 1000 by 600 widget gives min(10, 12) *
  // 0.92 = 9.2 pixels per metre.
  scale_ = std::clamp(kFitShare * std::min(width() / w, height() / h), kMinScale, kMaxScale);
  centre_ = QPointF((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
  update();
}

// The y scale is negative because widget y grows downwards. With scale 2, centre (100, 50) and a
// 400 by 300 widget, the world point (110, 60) lands at (220, 130).
QTransform PlanView::world_to_widget() const {
  // x' = (x - cx) s + W/2, y' = (cy - y) s + H/2
  return QTransform(scale_, 0, 0, -scale_, width() / 2.0 - centre_.x() * scale_,
                    height() / 2.0 + centre_.y() * scale_);
}

// The inverse of world_to_widget; the two must be changed together.
QPointF PlanView::to_world(QPointF widget_point) const {
  return {centre_.x() + (widget_point.x() - width() / 2.0) / scale_,
          centre_.y() - (widget_point.y() - height() / 2.0) / scale_};
}

// The y values are swapped between the corners so that the rectangle has a positive height, which
// paintEvent relies on for its frame.
QRectF PlanView::visible_world() const {
  const QPointF top_left = to_world(QPointF(0, 0)), bottom_right = to_world(QPointF(width(), height()));
  return QRectF(QPointF(top_left.x(), bottom_right.y()), QPointF(bottom_right.x(), top_left.y()));
}

// Distances are measured after mapping to pixels, so the reach is the same at every zoom. A line
// exactly at the reach still counts, and of equally near lines the last in the list wins.
QString PlanView::hover_text_at(QPointF widget_point) const {
  const QTransform to_widget = world_to_widget();
  double nearest = kHoverReach;
  QString text;
  for (const HoverTarget& target : targets_) {
    const double d = distance_to_segment(widget_point, to_widget.map(QPointF(target.start.x, target.start.y)),
                                         to_widget.map(QPointF(target.end.x, target.end.y)));
    if (d <= nearest) {
      nearest = d;
      text = target.text;
    }
  }
  return text;
}

// Repaints on each move while there is a text, because the box follows the cursor, and once more
// when the text goes away. The callback runs only when the text differs from the last one.
void PlanView::hover(QPointF widget_point) {
  const QString text = hover_text_at(widget_point);
  const bool changed = text != hover_text_;
  hover_text_ = text;
  hover_point_ = widget_point;
  if (!text.isEmpty() || changed) update();
  if (changed && on_hover_) on_hover_(text);
}

// The hover text in a box beside the cursor, kept inside the view.
void PlanView::paint_hover_text(QPainter& painter) const {
  if (hover_text_.isEmpty()) return;
  const QFontMetrics metrics(font());
  const QRect text = metrics.boundingRect(hover_text_).adjusted(-6, -4, 6, 4);
  QRect box(QPoint(0, 0), text.size());
  box.moveTopLeft((hover_point_ + QPointF(14, 18)).toPoint());
  // A box that would cross the right or bottom edge is moved to the other side of the cursor
  // instead.
  if (box.right() > width()) box.moveRight(static_cast<int>(hover_point_.x()) - 8);
  if (box.bottom() > height()) box.moveBottom(static_cast<int>(hover_point_.y()) - 8);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.setBrush(QColor(0xFF, 0xFF, 0xE1));
  painter.drawRect(box);
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, hover_text_);
}

void PlanView::paintEvent(QPaintEvent*) {
  // The update() inside the fit asks for one more paint, but the flag is then clear, so this does
  // not repeat; an empty drawing returns before update().
  if (fit_pending_) fit_to_extents();
  QPainter painter(this);
  painter.fillRect(rect(), QColor(cad::kPictureGround.red, cad::kPictureGround.green, cad::kPictureGround.blue));
  const QTransform to_widget = world_to_widget();
  cad::paint_drawing(painter, drawing_, to_widget, 1.0);
  // The marks of the part of the plan in view, in its corners.
  const QRectF seen = visible_world();
  cad::PictureFrame frame;
  frame.left = seen.left();
  // bottom() is the larger y of a QRectF, here the north edge.
  frame.top = seen.bottom();
  frame.width = seen.width();
  frame.height = seen.height();
  // Tied to the visible size, so the marks keep their size on screen while zooming: a view of 200
  // by 100 m gives a unit of 6 m.
  frame.unit = 0.03 * std::max(seen.width(), seen.height());
  if (frame.unit > 0 && std::isfinite(frame.unit)) cad::paint_marks(painter, cad::picture_marks(frame), to_widget, 1.0);
  // Painted last so that the box lies over the plan and its marks.
  paint_hover_text(painter);
}

void PlanView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fit_pending_) fit_to_extents();
}

// The wheel zooms about the world point under the cursor, which stays there.
void PlanView::wheelEvent(QWheelEvent* event) {
  const QPointF at = event->position();
  // Must be taken before the scale changes, as it is the point to hold still.
  const QPointF anchor = to_world(at);
  // A usual wheel notch is 120 units, which makes a factor of about 1.2; turning back divides by
  // the same factor.
  const double factor = std::pow(1.0015, event->angleDelta().y());
  scale_ = std::clamp(scale_ * factor, kMinScale, kMaxScale);
  // Solves to_world(at) == anchor for the centre at the new scale, after clamping.
  centre_ = QPointF(anchor.x() - (at.x() - width() / 2.0) / scale_, anchor.y() + (at.y() - height() / 2.0) / scale_);
  // A fit still pending would otherwise undo this zoom on the next paint.
  fit_pending_ = false;
  update();
  event->accept();
}

void PlanView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    drag_from_ = event->position();
    setCursor(Qt::ClosedHandCursor);
  }
}

void PlanView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_from_) {
    const QPointF moved = event->position() - *drag_from_;
    drag_from_ = event->position();
    // The centre moves against the cursor so that the plan follows it: at scale 2, a drag of 10
    // right and 4 down moves the centre 5 m west and 2 m north.
    centre_ -= QPointF(moved.x() / scale_, -moved.y() / scale_);
    fit_pending_ = false;
    update();
    // No hover lookup while dragging.
    return;
  }
  hover(event->position());
}

void PlanView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    drag_from_.reset();
    setCursor(Qt::CrossCursor);
  }
}

// Qt sends this in place of the second press, so no drag starts with it.
void PlanView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) fit_to_extents();
}

void PlanView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // No move event follows once the cursor is outside, so the box would stay on the view if it were
  // not cleared here.
  if (!hover_text_.isEmpty()) {
    hover_text_.clear();
    update();
    if (on_hover_) on_hover_(hover_text_);
  }
}

}  // namespace kelvarn::app
