// The picture of a drawing painted by Qt: into a PNG image of a chosen
// width, and into any QPainter (the window's plan view) through a
// world-to-device transform.  Colours, margins and marks are those of
// plan_picture.h, so the PNG shows what the SVG shows.
//
// Painting texts needs Qt's fonts, which only a QGuiApplication provides:
// plan_image and write_png fail with a Failure when none exists (a command
// line program creates one on the "offscreen" platform, which needs no
// display).
#pragma once

#include <QImage>
#include <QTransform>

#include <filesystem>
#include <string>

#include "output/cad/cad.h"
#include "output/cad/plan_picture.h"

class QPainter;

namespace kelvarn::cad {

inline constexpr int kDefaultPngWidth = 2000;

// World metres to device pixels for a frame shown `pixels_per_metre` large,
// its top-left corner at the device origin: north up.
QTransform picture_transform(const PictureFrame& frame, double pixels_per_metre);

// Every entity of the drawing in its colour, lines `line_width` pixels wide.
void paint_drawing(QPainter& painter, const Drawing& drawing, const QTransform& world_to_device, double line_width);

// The scale bar and the north arrow.
void paint_marks(QPainter& painter, const PictureMarks& marks, const QTransform& world_to_device, double line_width);

// The whole picture, `pixel_width` pixels wide (the height follows the
// frame).  A ComputeError for a width below 16 or above 20000 pixels or an
// image beyond 400 million pixels; a Failure without a QGuiApplication.
QImage plan_image(const Drawing& drawing, int pixel_width = kDefaultPngWidth);

// plan_image encoded as PNG; `shown` names the target in a Failure.
std::string png_bytes(const Drawing& drawing, const std::string& shown, int pixel_width = kDefaultPngWidth);

// plan_image as a PNG file, through a temporary file renamed into place.
void write_png(const Drawing& drawing, const std::filesystem::path& path, int pixel_width = kDefaultPngWidth);

}  // namespace kelvarn::cad
