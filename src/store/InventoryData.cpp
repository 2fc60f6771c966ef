/*
 * Generates a repeatable inventory for one account database from an InventoryPlan: warehouses,
 * items, opening entries in IA_Subsidiary, and stock documents in RdRecord and RdRecords, some
 * also booked into IA_Subsidiary. WriteInventory checks the plan's ranges and runs a Generator,
 * whose run() writes the tables in a fixed order. The warehouse and item steps fill the vectors
 * that later steps index by position, so that order is required. Every random choice comes from
 * one Random seeded with plan.seed and drawn in a fixed sequence, so the same plan gives the same
 * rows, while adding or removing a single draw changes every row after it.
 */
#include "store/InventoryData.h"

#include "store/AccountSet.h"
#include "store/Random.h"

#include <modora/ado/Error.h>

#include <QDate>
#include <algorithm>
#include <cmath>
#include <optional>

namespace modora::store {
namespace {

using ado::Value;

const Table kWarehouse{QStringLiteral("Warehouse"), {QStringLiteral("cWhCode"), QStringLiteral("cWhName")}};
const Table kInventory{QStringLiteral("Inventory"),
                       {QStringLiteral("cInvCode"), QStringLiteral("cInvName"), QStringLiteral("iInvExchRate")}};
const Table kSubsidiary{QStringLiteral("IA_Subsidiary"),
                        {QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("cFree1"),
                         QStringLiteral("cFree2"), QStringLiteral("IAInQuantity"), QStringLiteral("cVouType"),
                         QStringLiteral("dKeepDate")}};
const Table kRdRecord{QStringLiteral("RdRecord"),
                      {QStringLiteral("ID"), QStringLiteral("cWhCode"), QStringLiteral("bRdFlag"),
                       QStringLiteral("cVouchType"), QStringLiteral("dDate"), QStringLiteral("cAccounter")}};
const Table kRdRecords{QStringLiteral("RdRecords"),
                       {QStringLiteral("ID"), QStringLiteral("cInvCode"), QStringLiteral("cFree1"),
                        QStringLiteral("cFree2"), QStringLiteral("cBatch"), QStringLiteral("iQuantity"),
                        QStringLiteral("iNum")}};

// Only the first five warehouses take these names; the others are named '仓库' followed by their
// code.
const char* const kWarehouseNames[] = {"原料库", "成品库", "半成品库", "配件库", "废品库"};
const char* const kCategories[] = {"钢板", "圆钢", "电机", "轴承", "螺栓", "电缆", "阀门", "油漆", "包装箱", "控制柜"};
const char* const kColours[] = {"红", "蓝", "绿"};
const char* const kSizes[] = {"S", "M", "L"};

// How an item's free attributes look: both NULL, both '', a colour, a colour
// and a size, or '' and NULL.
enum class FreeStyle { Null, Empty, Colour, ColourSize, EmptyNull };

// One item's fixed traits, all derived from its index in writeItems, without random draws.
struct Item {
  QString code;
  std::optional<double> rate;  // nullopt: iInvExchRate NULL
  FreeStyle style;
  bool batches;
  bool opening;  // has opening entries at all
};

struct Free {
  Value f1, f2;
};

// Holds references to the plan and the sink, so it must not outlive either; WriteInventory uses it
// as a temporary.
class Generator {
 public:
  // The colour, size and '' Values are built once here, and every row reuses them.
  Generator(const InventoryPlan& plan, RowSink& sink) : plan_(plan), sink_(sink), rng_(plan.seed) {
    for (const char* c : kColours) colours_.push_back(Value::text(QString::fromUtf8(c)));
    for (const char* s : kSizes) sizes_.push_back(Value::text(QString::fromLatin1(s)));
    empty_ = Value::text(QStringLiteral(""));
    accounter_ = Value::text(plan.accounter);
  }

  void run() {
    writeWarehouses();
    writeItems();
    writeOpenings();
    writeDocuments();
  }

 private:
  // Null appears twice in this list. Styles change every six items and repeat every 36, so 12 of
  // every 36 items have Null style.
  static constexpr FreeStyle kStyles[] = {FreeStyle::Null,       FreeStyle::Empty, FreeStyle::Colour,
                                          FreeStyle::ColourSize, FreeStyle::Null,  FreeStyle::EmptyNull};

  void writeWarehouses() {
    // Two digits cover up to 99 warehouses: warehouse 7 gets '07', or '007' once the plan has 100
    // or more.
    const int width = plan_.warehouses > 99 ? 3 : 2;
    for (int w = 0; w < plan_.warehouses; ++w) {
      const QString code = QStringLiteral("%1").arg(w + 1, width, 10, QLatin1Char('0'));
      warehouses_.push_back(Value::text(code));
      const QString name = w < 5 ? QString::fromUtf8(kWarehouseNames[w]) : QStringLiteral("仓库") + code;
      sink_.add(kWarehouse, {warehouses_.back(), Value::text(name)});
    }
  }

  void writeItems() {
    // The rate cycles with the item index, so index 2 gets 12.0, and every sixth item, starting
    // with index 0, has a NULL rate.
    static const std::optional<double> kRates[] = {std::nullopt, 0.0, 12.0, 10.0, 24.0, 6.0};
    for (int i = 0; i < plan_.items; ++i) {
      Item item;
      // Item index 0 gets code '000001', and the six digits match the 999999-item limit.
      item.code = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
      item.rate = kRates[i % 6];
      item.style = kStyles[(i / 6) % 6];
      // Batch items are indexes 3, 10, 17 and so on. Indexes 16, 33 and so on have no opening
      // entries in any warehouse.
      item.batches = i % 7 == 3;
      item.opening = i % 17 != 16;
      const QString name = QString::fromUtf8(kCategories[i % 10]) + QLatin1Char('-') + item.code;
      sink_.add(kInventory, {Value::text(item.code), Value::text(name),
                             item.rate ? Value::real(*item.rate) : Value()});
      items_.push_back(std::move(item));
      codes_.push_back(Value::text(items_.back().code));
    }
  }

  // Besides the item's own flag, a pair is also skipped when (i + w) % 11 == 0: warehouse 0 with
  // item 0, or warehouse 1 with item 10.
  bool hasOpening(int w, int i) const { return items_[static_cast<size_t>(i)].opening && (i + w) % 11 != 0; }

  // The attributes of the opening entry of item i in warehouse w.
  Free openingFree(int w, int i) const {
    // Depends only on the positions and draws nothing, so the document steps can call it again and
    // get the same values. For a Colour item at index 13 in warehouse 1 this is colour (14 % 3) =
    // 2.
    switch (items_[static_cast<size_t>(i)].style) {
      case FreeStyle::Null: return {Value(), Value()};
      case FreeStyle::Empty: return {empty_, empty_};
      case FreeStyle::Colour: return {colours_[static_cast<size_t>((i + w) % 3)], Value()};
      case FreeStyle::ColourSize:
        return {colours_[static_cast<size_t>((i + w) % 3)], sizes_[static_cast<size_t>((i + 2 * w) % 3)]};
      case FreeStyle::EmptyNull: return {empty_, Value()};
    }
    return {};
  }

  // A document line's attributes: mostly the opening's, sometimes another
  // value, and now and then '' where the opening has NULL or the reverse.
  Free lineFree(int w, int i) {
    // The roll is drawn for every line whatever the style, and the extra colour draw happens only
    // when the roll is under 15, which keeps the draw sequence tied to the style.
    Free f = openingFree(w, i);
    const int roll = rng_.below(100);
    const FreeStyle style = items_[static_cast<size_t>(i)].style;
    if (style == FreeStyle::Colour || style == FreeStyle::ColourSize) {
      if (roll < 15) f.f1 = colours_[static_cast<size_t>(rng_.below(3))];
    } else if (roll < 3) {
      // Swaps NULL and '' in the first attribute only; the second keeps the opening's value.
      f.f1 = f.f1.isNull() ? empty_ : Value();
    }
    return f;
  }

  // The day must exist in the month; the callers use day 1 or a day drawn from 1..28.
  Value date(int month, int day) const { return DateValue(QDate(plan_.year, month, day)); }

  // A quantity between lo and hi; with hundredths when the plan asks for them
  // (drawn only then, so that whole-number plans keep their rows).
  double drawQuantity(int lo, int hi) {
    const double whole = rng_.between(lo, hi);
    // A whole part of 137 with a draw of 37 gives 137.37.
    return plan_.fractional ? whole + rng_.below(100) / 100.0 : whole;
  }

  Value num(const Item& item, double quantity) const {
    if (!item.rate) return Value();
    if (*item.rate == 0) return Value::real(0);
    // Divides the quantity by the rate and rounds to four decimals: 25 at a rate of 12 gives
    // 2.0833. A NULL rate gives NULL, and a zero rate gives 0 instead of dividing.
    return Value::real(std::round(quantity / *item.rate * 10000.0) / 10000.0);
  }

  // Warehouses form the outer loop and items the inner one; this fixes the order of the quantity
  // draws. Every opening is type '34', dated 1 January.
  void writeOpenings() {
    const Value type = Value::text(QStringLiteral("34"));
    const Value day = date(1, 1);
    for (int w = 0; w < plan_.warehouses; ++w)
      for (int i = 0; i < plan_.items; ++i) {
        if (!hasOpening(w, i)) continue;
        const Free f = openingFree(w, i);
        sink_.add(kSubsidiary, {warehouses_[static_cast<size_t>(w)], codes_[static_cast<size_t>(i)], f.f1, f.f2,
                                Value::real(drawQuantity(20, 500)), type, day});
      }
  }

  // A batch item gets a code such as 'L200503B' for month 3 of 2005; only batch items draw the
  // letter.
  void writeLine(int id, int i, const Free& f, double quantity, int month) {
    const Item& item = items_[static_cast<size_t>(i)];
    Value batch;
    if (item.batches)
      batch = Value::text(QStringLiteral("L%1%2%3")
                              .arg(plan_.year)
                              .arg(month, 2, 10, QLatin1Char('0'))
                              .arg(QChar(u'A' + rng_.below(3))));
    sink_.add(kRdRecords, {Value::integer(id), codes_[static_cast<size_t>(i)], f.f1, f.f2, batch,
                           Value::real(quantity), num(item, quantity)});
  }

  // First writes up to three unbooked opening-type issues, then spreads the remaining line budget
  // over plan_.months of random documents.
  void writeDocuments() {
    int id = 0;
    int left = plan_.documentLines;
    // The opening-type issues: up to three documents of three lines, dated on
    // the first day, not yet booked.
    for (int w = 0; w < std::min(3, plan_.warehouses) && left > 0; ++w) {
      ++id;
      sink_.add(kRdRecord, {Value::integer(id), warehouses_[static_cast<size_t>(w)], Value::integer(0),
                            Value::text(QStringLiteral("34")), date(1, 1), w == 2 ? Value() : empty_});
      int written = 0;
      for (int k = 0; written < 3 && k < plan_.items && left > 0; ++k) {
        // With 200 items, warehouse 1 tries indexes 7, 20 and 33, skips 33 for having no opening
        // and takes 46. The bound k < items ends the loop when too few items qualify.
        const int i = (w * 7 + k * 13) % plan_.items;
        if (!hasOpening(w, i)) continue;
        writeLine(id, i, openingFree(w, i), drawQuantity(1, 10), 1);
        ++written;
        --left;
      }
    }
    // The remaining lines are split over the months by cumulative integer division, so the monthly
    // counts add up to exactly the total. For 2991 lines over 6 months, month 1 gets 498 and month
    // 2 gets 997 - 498 = 499.
    const int total = left;
    for (int m = 1; m <= plan_.months; ++m) {
      // The product is taken in qint64 so that total * m does not overflow int.
      const qint64 until = static_cast<qint64>(total) * m / plan_.months;
      qint64 monthLines = until - (static_cast<qint64>(total) * (m - 1) / plan_.months);
      while (monthLines > 0) {
        // Each document's size is drawn around linesPerDocument and capped by what is left of the
        // month, so the month's last document may be shorter.
        const int size = static_cast<int>(std::min<qint64>(monthLines, rng_.between(1, 2 * plan_.linesPerDocument - 1)));
        monthLines -= size;
        writeDocument(++id, m, size);
      }
    }
  }

  void writeDocument(int id, int month, int lines) {
    // Draws in a fixed order: warehouse, receipt or issue, type, day, accounter roll (open months
    // only), then per line the item, attributes, quantity and batch.
    const int w = rng_.below(plan_.warehouses);
    const bool receipt = rng_.chance(45);
    // Receipts (bRdFlag 1) are type '01' or '10', and issues (bRdFlag 0) are '32' or '11'.
    const char* type = receipt ? (rng_.chance(60) ? "01" : "10") : (rng_.chance(50) ? "32" : "11");
    const Value day = date(month, rng_.between(1, 28));
    Value accounter = accounter_;
    // Only months after the closed ones can lack an accounter, as '' or as NULL; closed months
    // always carry plan.accounter.
    if (month > plan_.closedMonths) {
      const int roll = rng_.below(100);
      if (roll < 10) accounter = empty_;
      else if (roll < 15) accounter = Value();
    }
    const Value vouchType = Value::text(QString::fromLatin1(type));
    sink_.add(kRdRecord, {Value::integer(id), warehouses_[static_cast<size_t>(w)], Value::integer(receipt ? 1 : 0),
                          vouchType, day, accounter});
    // Inventory accounting has booked some receipts of the closed months.
    const bool booked = receipt && month <= plan_.closedMonths && id % 10 == 0;
    for (int k = 0; k < lines; ++k) {
      const int i = rng_.below(plan_.items);
      const Free f = lineFree(w, i);
      const double q = receipt ? drawQuantity(1, 200) : drawQuantity(1, 60);
      writeLine(id, i, f, q, month);
      if (booked)
        sink_.add(kSubsidiary, {warehouses_[static_cast<size_t>(w)], codes_[static_cast<size_t>(i)], f.f1, f.f2,
                                Value::real(q), vouchType, day});
    }
  }

  const InventoryPlan& plan_;
  RowSink& sink_;
  Random rng_;
  std::vector<Item> items_;
  std::vector<Value> codes_, warehouses_, colours_, sizes_;
  Value empty_, accounter_;
};

}  // namespace

void WriteInventory(const InventoryPlan& plan, RowSink& sink) {
  auto refuse = [](const QString& why) { throw ado::Error(ado::Error::kCommandError, why); };
  // The upper limits match the code widths: 999 warehouses fit three digits and 999999 items fit
  // six.
  if (plan.warehouses < 1 || plan.warehouses > 999) refuse(QStringLiteral("An inventory needs 1 to 999 warehouses."));
  if (plan.items < 1 || plan.items > 999999) refuse(QStringLiteral("An inventory needs 1 to 999999 items."));
  // Zero lines is allowed: then only warehouses, items and openings are written, since both
  // document loops need lines left.
  if (plan.documentLines < 0) refuse(QStringLiteral("The number of document lines cannot be negative."));
  if (plan.months < 1 || plan.months > 12) refuse(QStringLiteral("Documents are dated in months 1 to 12."));
  if (plan.linesPerDocument < 1) refuse(QStringLiteral("A document has at least one line."));
  Generator(plan, sink).run();
}

}  // namespace modora::store
