// The component's windows measure in twips (1440 per inch) and name colours
// as the suite's BGR numbers; widgets measure in pixels and QColor.
#pragma once

#include <QColor>

class QWidget;

namespace modora::ui {

constexpr int kTwipsPerInch = 1440;

// Pixels of `twips` on the screen of `widget` (96 dots per inch without one).
int TwipsToPixels(int twips, const QWidget* widget);
int PixelsToTwips(int pixels, const QWidget* widget);

// &HBBGGRR -> QColor.
QColor FromBgr(int bgr);

}  // namespace modora::ui
