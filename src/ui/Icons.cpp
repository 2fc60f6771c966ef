/*
 * Draws every icon in code. Each drawing function paints on a 24 by 24 grid, and Make renders one
 * at several pixel sizes into a single QIcon. ToolbarIcon and ComponentIcon map a key or a
 * resource number to one of these drawings, and all drawings use the colour constants below.
 */
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace modora::ui {
namespace {

// The palette every image shares.
const QColor kInk(0x37, 0x47, 0x4F);
const QColor kBlue(0x1E, 0x6F, 0xD9);
const QColor kGreen(0x2E, 0x9D, 0x48);
const QColor kRed(0xD3, 0x3A, 0x32);
const QColor kPaper(0xFF, 0xFF, 0xFF);

using Draw = std::function<void(QPainter&)>;

// Draws on a 24 x 24 grid, at every size the icon is asked for.
QIcon Make(const Draw& draw) {
  QIcon icon;
  // One pixmap per size lets the icon pick the one closest to the size it is shown at. The scale
  // maps the grid onto it: at 16 the factor is 16/24, so a point at 12 lands at 8.
  for (const int size : {16, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so it is cleared first and only the drawn shapes
    // show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    draw(p);
    // The painter is ended before the pixmap is copied into the icon, so every stroke is finished
    // first.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPen Stroke(const QColor& colour, double width = 2.0) {
  // Round caps and joins keep line ends soft when the drawing is scaled down to 16 pixels.
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Save(QPainter& p) {
  p.setPen(Stroke(kBlue.darker(130), 1.5));
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(3, 3, 18, 18), 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawRect(QRectF(7, 4, 10, 6));  // the shutter
  p.setBrush(kBlue.darker(130));
  p.drawRect(QRectF(13, 5, 2.5, 4));
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(6, 13, 12, 7), 1, 1);  // the label
}

void Refresh(QPainter& p) {
  p.setPen(Stroke(kGreen, 2.6));
  p.setBrush(Qt::NoBrush);
  // Qt measures arc angles in sixteenths of a degree. The arc starts at 70° and sweeps 290°
  // counter-clockwise, leaving a 70° gap at the top where the arrow head is drawn.
  p.drawArc(QRectF(4.5, 4.5, 15, 15), 70 * 16, 290 * 16);
  QPainterPath head;
  head.moveTo(12.5, 1.5);
  head.lineTo(18, 5.2);
  head.lineTo(12.5, 9);
  head.closeSubpath();
  p.setPen(Stroke(kGreen, 1.2));
  p.setBrush(kGreen);
  p.drawPath(head);
}

void Help(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
  p.setPen(Stroke(kPaper, 2.4));
  p.setBrush(Qt::NoBrush);
  QPainterPath q;
  q.moveTo(9, 9.5);
  q.cubicTo(9, 5.5, 15.5, 5.5, 15.5, 9.5);
  q.cubicTo(15.5, 12, 12, 12, 12, 14.5);
  p.drawPath(q);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(12, 18), 1.5, 1.5);
}

void Exit(QPainter& p) {
  p.setPen(Stroke(kInk, 2));
  p.setBrush(Qt::NoBrush);
  QPainterPath door;  // a door frame open on the right
  door.moveTo(13, 7);
  door.lineTo(13, 3.5);
  door.lineTo(4, 3.5);
  door.lineTo(4, 20.5);
  door.lineTo(13, 20.5);
  door.lineTo(13, 17);
  p.drawPath(door);
  p.setPen(Stroke(kRed, 2.6));
  p.drawLine(QPointF(8.5, 12), QPointF(19.5, 12));
  QPainterPath head;
  head.moveTo(16, 8);
  head.lineTo(20.5, 12);
  head.lineTo(16, 16);
  p.drawPath(head);
}

void NewDocument(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(5, 2.5);
  sheet.lineTo(14, 2.5);
  sheet.lineTo(19, 7.5);
  sheet.lineTo(19, 21.5);
  sheet.lineTo(5, 21.5);
  sheet.closeSubpath();
  p.setPen(Stroke(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawPath(sheet);
  p.drawPolyline(QPolygonF({QPointF(14, 2.5), QPointF(14, 7.5), QPointF(19, 7.5)}));
}

// A triangle pointing left or right, with a bar before it when `bar`.
void Arrow(QPainter& p, bool right, bool bar) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // The right-pointing triangle runs from a base at x = 9 to its tip at 17, and the left one
  // mirrors it from 15 to 7.
  const double tip = right ? 17 : 7, back = right ? 9 : 15;
  p.drawPolygon(QPolygonF({QPointF(back, 5), QPointF(tip, 12), QPointF(back, 19)}));
  // The bar lies just beyond the tip, at x = 18 when pointing right and at x = 4 when pointing
  // left.
  if (bar) p.drawRect(QRectF(right ? 18 : 4, 5, 2.2, 14));
}

void Ledger(QPainter& p) {
  p.setPen(Stroke(kBlue.darker(130), 1.2));
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 2, 2);
  p.setPen(Stroke(kPaper, 1.3));
  for (const double y : {8.5, 12.5, 16.5}) p.drawLine(QPointF(5, y), QPointF(19, y));
  p.drawLine(QPointF(9, 6), QPointF(9, 18.5));
  p.setPen(Stroke(kGreen.lighter(150), 2));
  p.drawPolyline(QPolygonF({QPointF(12, 12.5), QPointF(14, 14.5), QPointF(18.5, 9)}));
}

}  // namespace

QIcon ToolbarIcon(const QString& key) {
  // Keys are matched without case, so "SaveRs" and "saveRS" give the same image. Each call draws a
  // fresh icon.
  const QString k = key.toLower();
  if (k == QLatin1String("savers")) return Make(Save);
  if (k == QLatin1String("refresh")) return Make(Refresh);
  if (k == QLatin1String("help")) return Make(Help);
  if (k == QLatin1String("exit")) return Make(Exit);
  if (k == QLatin1String("pnew")) return Make(NewDocument);
  if (k == QLatin1String("first")) return Make([](QPainter& p) { Arrow(p, false, true); });
  if (k == QLatin1String("previous")) return Make([](QPainter& p) { Arrow(p, false, false); });
  // NodeP and NodeL share the bitmaps of Next and Last.
  if (k == QLatin1String("next") || k == QLatin1String("nodep"))
    return Make([](QPainter& p) { Arrow(p, true, false); });
  if (k == QLatin1String("last") || k == QLatin1String("nodel"))
    return Make([](QPainter& p) { Arrow(p, true, true); });
  return {};
}

QIcon ComponentIcon(int resource) {
  // Any other resource number, including 0, falls through to a null icon.
  if (resource == 101) return Make(Ledger);
  return {};
}

}  // namespace modora::ui
