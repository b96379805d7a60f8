#include "app/plan_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "output/cad/plan_painter.h"
#include "output/cad/plan_picture.h"

namespace kelvarn::app {

namespace {

using layout::CantileverGrid;
using layout::GirderTable;
using layout::LayoutResult;

// How near the cursor must come to a line to hover it, in pixels.
constexpr double kHoverReach = 6;
// The share of the view the fitted extents fill.
constexpr double kFitShare = 0.92;
constexpr double kMinScale = 1e-6, kMaxScale = 1e6;

std::optional<double> entry(const std::vector<double>& values, std::size_t k) {
  if (k < values.size()) return values[k];
  return std::nullopt;
}
std::optional<double> entry(const GirderTable& table, std::size_t i, std::size_t j) {
  if (i < table.size() && j < table[i].size()) return table[i][j];
  return std::nullopt;
}
std::optional<double> entry(const CantileverGrid& grid, std::size_t i, std::size_t m, std::size_t k) {
  if (i < grid.size() && m < grid[i].size() && k < grid[i][m].size()) return grid[i][m][k];
  return std::nullopt;
}

QString three_decimals(double value) { return QString::number(value, 'f', 3); }

// The tables of one deck, as the plan drawing and the two tables read them.
struct Deck {
  const char* name;  // 左幅, 右幅
  char letter;       // L, R
  bool (*holds)(const std::string& side_flag);
  int girder_count;
  const GirderTable &start_x, &start_y, &end_x, &end_y, &length, &angle_start, &angle_end;
  const std::vector<double>&px_angle_start, &px_angle_end;
  std::size_t first_edge_line;  // of the cantilever grid: 0 left, 2 right
};

bool left_deck(const std::string& flag) { return flag == "Z" || flag == "ZY"; }
bool right_deck(const std::string& flag) { return flag == "ZY" || flag == "Y"; }

class TargetCollector {
 public:
  explicit TargetCollector(const ProgramState& state) : state_(state), result_(state.layout) {}

  std::vector<HoverTarget> collect(bool cantilever_lines) {
    const LayoutResult& r = result_;
    const Deck decks[] = {
        {"左幅", 'L', left_deck, r.girder_count_l, r.girder_start_x_l, r.girder_start_y_l, r.girder_end_x_l,
         r.girder_end_y_l, r.girder_length_l, r.girder_angle_start_l, r.girder_angle_end_l, r.px_angle_start_l,
         r.px_angle_end_l, 0},
        {"右幅", 'R', right_deck, r.girder_count_r, r.girder_start_x_r, r.girder_start_y_r, r.girder_end_x_r,
         r.girder_end_y_r, r.girder_length_r, r.girder_angle_start_r, r.girder_angle_end_r, r.px_angle_start_r,
         r.px_angle_end_r, 2},
    };
    const std::size_t spans = std::min(static_cast<std::size_t>(std::max(state_.girders.span_count, 0)),
                                       state_.girders.side_flag.size());
    for (std::size_t i = 0; i < spans; ++i) {
      for (const Deck& deck : decks) {
        if (!deck.holds(state_.girders.side_flag[i])) continue;
        for (std::size_t j = 0; j < static_cast<std::size_t>(std::max(deck.girder_count, 0)); ++j) girder(deck, i, j);
        if (cantilever_lines)
          for (std::size_t e = 0; e < 2; ++e) cantilevers(deck, i, e);
      }
    }
    return std::move(targets_);
  }

 private:
  const ProgramState& state_;
  const LayoutResult& result_;
  std::vector<HoverTarget> targets_;

  QString span(std::size_t i) const {
    return i < state_.girders.span_name.size() ? QString::fromStdString(state_.girders.span_name[i]) : QString();
  }

  std::optional<std::pair<cad::WorldPoint, cad::WorldPoint>> ends(const Deck& deck, std::size_t i,
                                                                  std::size_t j) const {
    const auto sx = entry(deck.start_x, i, j), sy = entry(deck.start_y, i, j);
    const auto ex = entry(deck.end_x, i, j), ey = entry(deck.end_y, i, j);
    if (!sx || !sy || !ex || !ey) return std::nullopt;
    // plane (X north, Y east) at world (Y, X)
    return std::make_pair(cad::WorldPoint{*sy, *sx, 0}, cad::WorldPoint{*ey, *ex, 0});
  }

  void girder(const Deck& deck, std::size_t i, std::size_t j) {
    const auto points = ends(deck, i, j);
    const auto length = entry(deck.length, i, j);
    const bool jx = result_.layout_mode == "JX";
    const auto alpha = jx ? entry(deck.angle_start, i, j) : entry(deck.px_angle_start, i);
    const auto beta = jx ? entry(deck.angle_end, i, j) : entry(deck.px_angle_end, i);
    if (!points || !length || !alpha || !beta) return;
    const QString text = QStringLiteral("%1  %2 %3%4  梁长 %5 m  α %6°  β %7°")
                             .arg(span(i), QString::fromUtf8(deck.name), QChar::fromLatin1(deck.letter))
                             .arg(j + 1)
                             .arg(three_decimals(*length), three_decimals(*alpha), three_decimals(*beta));
    targets_.push_back({points->first, points->second, text});
  }

  // The cantilever lines of edge-girder edge line e (0, 1) of the deck: one
  // at every segment point, floor(L / (segment length + 1e-7)) + 2 of them,
  // as the drawing has them.
  void cantilevers(const Deck& deck, std::size_t i, std::size_t e) {
    const std::size_t column = static_cast<std::size_t>(std::max(deck.girder_count, 0)) + e;
    const auto length = entry(deck.length, i, column);
    const auto segment = entry(state_.girders.segment_length, i);
    if (!length || !segment) return;
    const double points = std::floor(*length / (*segment + 0.0000001)) + 2;
    if (!std::isfinite(points) || points < 0) return;
    const std::size_t m = deck.first_edge_line + e;
    // A point beyond the grid ends the line's targets.
    for (std::size_t k = 0; static_cast<double>(k) < points; ++k) {
      const auto bx = entry(result_.cantilever_base_x, i, m, k), by = entry(result_.cantilever_base_y, i, m, k);
      const auto ex = entry(result_.cantilever_edge_x, i, m, k), ey = entry(result_.cantilever_edge_y, i, m, k);
      const auto overhang = entry(result_.cantilever_length, i, m, k);
      if (!bx || !by || !ex || !ey || !overhang) return;
      const QString text = QStringLiteral("%1  %2 边线%3 点%4  悬臂长 %5 m")
                               .arg(span(i), QString::fromUtf8(deck.name))
                               .arg(e + 1)
                               .arg(k + 1)
                               .arg(three_decimals(*overhang));
      targets_.push_back({{*by, *bx, 0}, {*ey, *ex, 0}, text});
    }
  }
};

// The distance in pixels from a point to a segment.
double distance_to_segment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double squared = QPointF::dotProduct(ab, ab);
  const double t = squared > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0) : 0.0;
  const QPointF foot = a + t * ab;
  return std::hypot(p.x() - foot.x(), p.y() - foot.y());
}

}  // namespace

std::vector<HoverTarget> hover_targets(const ProgramState& state, bool cantilever_lines) {
  return TargetCollector(state).collect(cantilever_lines);
}

PlanView::PlanView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanView"));
  setMouseTracking(true);
  setMinimumSize(480, 360);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

void PlanView::show_plan(cad::Drawing drawing, std::vector<HoverTarget> targets, bool fit) {
  drawing_ = std::move(drawing);
  targets_ = std::move(targets);
  hover_text_.clear();
  if (fit) fit_to_extents();
  update();
}

void PlanView::fit_to_extents() {
  const cad::Extents box = cad::extents(drawing_);
  if (box.empty || width() <= 0 || height() <= 0) {
    fit_pending_ = true;
    return;
  }
  fit_pending_ = false;
  const double w = std::max(box.max.x - box.min.x, 1e-3), h = std::max(box.max.y - box.min.y, 1e-3);
  scale_ = std::clamp(kFitShare * std::min(width() / w, height() / h), kMinScale, kMaxScale);
  centre_ = QPointF((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
  update();
}

QTransform PlanView::world_to_widget() const {
  // x' = (x - cx) s + W/2, y' = (cy - y) s + H/2
  return QTransform(scale_, 0, 0, -scale_, width() / 2.0 - centre_.x() * scale_,
                    height() / 2.0 + centre_.y() * scale_);
}

QPointF PlanView::to_world(QPointF widget_point) const {
  return {centre_.x() + (widget_point.x() - width() / 2.0) / scale_,
          centre_.y() - (widget_point.y() - height() / 2.0) / scale_};
}

QRectF PlanView::visible_world() const {
  const QPointF top_left = to_world(QPointF(0, 0)), bottom_right = to_world(QPointF(width(), height()));
  return QRectF(QPointF(top_left.x(), bottom_right.y()), QPointF(bottom_right.x(), top_left.y()));
}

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
  if (box.right() > width()) box.moveRight(static_cast<int>(hover_point_.x()) - 8);
  if (box.bottom() > height()) box.moveBottom(static_cast<int>(hover_point_.y()) - 8);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.setBrush(QColor(0xFF, 0xFF, 0xE1));
  painter.drawRect(box);
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, hover_text_);
}

void PlanView::paintEvent(QPaintEvent*) {
  if (fit_pending_) fit_to_extents();
  QPainter painter(this);
  painter.fillRect(rect(), QColor(cad::kPictureGround.red, cad::kPictureGround.green, cad::kPictureGround.blue));
  const QTransform to_widget = world_to_widget();
  cad::paint_drawing(painter, drawing_, to_widget, 1.0);
  // The marks of the part of the plan in view, in its corners.
  const QRectF seen = visible_world();
  cad::PictureFrame frame;
  frame.left = seen.left();
  frame.top = seen.bottom();
  frame.width = seen.width();
  frame.height = seen.height();
  frame.unit = 0.03 * std::max(seen.width(), seen.height());
  if (frame.unit > 0 && std::isfinite(frame.unit)) cad::paint_marks(painter, cad::picture_marks(frame), to_widget, 1.0);
  paint_hover_text(painter);
}

void PlanView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fit_pending_) fit_to_extents();
}

// The wheel zooms about the world point under the cursor, which stays there.
void PlanView::wheelEvent(QWheelEvent* event) {
  const QPointF at = event->position();
  const QPointF anchor = to_world(at);
  const double factor = std::pow(1.0015, event->angleDelta().y());
  scale_ = std::clamp(scale_ * factor, kMinScale, kMaxScale);
  centre_ = QPointF(anchor.x() - (at.x() - width() / 2.0) / scale_, anchor.y() + (at.y() - height() / 2.0) / scale_);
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
    centre_ -= QPointF(moved.x() / scale_, -moved.y() / scale_);
    fit_pending_ = false;
    update();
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

void PlanView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) fit_to_extents();
}

void PlanView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!hover_text_.isEmpty()) {
    hover_text_.clear();
    update();
    if (on_hover_) on_hover_(hover_text_);
  }
}

}  // namespace kelvarn::app
