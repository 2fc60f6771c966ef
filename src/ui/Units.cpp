/*
 * Converts between twips and pixels through a widget's logical horizontal DPI, and unpacks the
 * suite's BGR colour numbers.
 */
#include "ui/Units.h"

#include <QWidget>
#include <cmath>

namespace modora::ui {
namespace {

int Dpi(const QWidget* widget) {
  const int dpi = widget != nullptr ? widget->logicalDpiX() : 0;
  // A missing widget or a non-positive DPI falls back to 96, so 1440 twips give 96 pixels.
  return dpi > 0 ? dpi : 96;
}

}  // namespace

int TwipsToPixels(int twips, const QWidget* widget) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * Dpi(widget) / kTwipsPerInch));
}

int PixelsToTwips(int pixels, const QWidget* widget) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * kTwipsPerInch / Dpi(widget)));
}

QColor FromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace modora::ui
