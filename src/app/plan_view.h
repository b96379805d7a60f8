// The plan view of the main window: the plan layout drawing of the last
// Initialize, the very entities the DXF file receives, painted north up in
// their CAD colours with a scale bar and a north arrow.
//
// The wheel zooms about the point under the cursor, dragging pans, a double
// click fits the drawing's extents into the view.  Hovering a girder shows
// its span, deck, number, length and end angles; hovering a cantilever line
// shows its length (the numbers of the girder length and cantilever tables).
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/initialize.h"
#include "output/cad/cad.h"

class QPainter;

namespace kelvarn::app {

// A drawn line that tells what it is when the cursor rests on it: its two
// ends in world coordinates (x east, y north) and its text.
struct HoverTarget {
  cad::WorldPoint start, end;
  QString text;
};

// The girders of every span and deck, and, when `cantilever_lines` (the
// check box 悬臂分段线) is ticked, the cantilever lines, with their texts:
// "1  左幅 L3  梁长 30.123 m  α 75.000°  β 75.000°" (the end angles of a
// "PX" layout are its deck's), "1  左幅 边线1 点2  悬臂长 1.234 m".  Lengths
// and angles carry three decimals, as the tables show them.  Entries the
// result does not hold are left out.
std::vector<HoverTarget> hover_targets(const ProgramState& state, bool cantilever_lines);

// The two arms of every bearing's cross, each with the bearing's span, deck,
// girder, end, station and offset and, with a profile, its elevations.
std::vector<HoverTarget> bearing_hover_targets(const ProgramState& state, const layout::BridgeBearings& bearings);

class PlanView : public QWidget {
 public:
  explicit PlanView(QWidget* parent = nullptr);

  // A new drawing with its hover targets; `fit` fits its extents into the
  // view, else the view keeps its zoom and centre (a change of a setting).
  void show_plan(cad::Drawing drawing, std::vector<HoverTarget> targets, bool fit);

  // The drawing's extents, with a small margin, fitted into the view.
  void fit_to_extents();

  const cad::Drawing& drawing() const { return drawing_; }

  // World metres to widget pixels, north up.
  QTransform world_to_widget() const;

  // The world box the widget shows (x east, y north; top() is the south edge).
  QRectF visible_world() const;

  // The text of the target nearest to a widget point within a few pixels;
  // empty when none is that near.
  QString hover_text_at(QPointF widget_point) const;

  // Called with the hover text whenever it changes (empty: nothing hovered).
  void on_hover(std::function<void(const QString&)> callback) { on_hover_ = std::move(callback); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPointF to_world(QPointF widget_point) const;
  void hover(QPointF widget_point);
  void paint_hover_text(QPainter& painter) const;

  cad::Drawing drawing_;
  std::vector<HoverTarget> targets_;
  double scale_ = 1;  // pixels per metre
  QPointF centre_;    // the world point at the middle of the widget
  bool fit_pending_ = true;
  std::optional<QPointF> drag_from_;
  QString hover_text_;
  QPointF hover_point_;
  std::function<void(const QString&)> on_hover_;
};

}  // namespace kelvarn::app
