// Internal: the conversion tool's fixed texts — the notices, its messages and
// titles, and the lines it writes to the conversion log.
#pragma once

#include <QString>

namespace modora::convert::texts {

// ---- The notices (lblProcess)
inline const QString kNoticeHeader =
    QStringLiteral("当前账套的存货核算模块已经期初记帐，启用购销存时需要阅读以下注意事项：");
// Shown under kNoticeHeader; each entry carries its own leading number, so the array order is the
// order shown.
inline const QString kNotices[] = {
    QStringLiteral("1、请确认已做好数据备份；"),
    QStringLiteral(
        "2、请确认已将上月存货系统的数据录入完整，并已月末结账，在本会计月，所有业务尚未处理；"),
    QStringLiteral(
        "3、购销存启用后，在原存货系统录入的期初数据以及出、入库单据将作为购销存产品的期初数据；"),
    QStringLiteral("4、购销存启用后：原存货系统录入的所有单据将不允许被修改、删除；"),
    QStringLiteral("5、购销存启用后：原存货系统录入的采购入库单在核算系统记账、生成凭证时，以采购结"
                   "算单的形式进行记账、"
                   "生成凭证；以后购销存系统新增的采购入库单在采购结算前，在核算系统记账、生成凭证"
                   "时，以暂估入库单形式"
                   "记账、生成凭证；暂估入库单在核算系统月末结帐或暂估处理时，根据核算系统的核算业"
                   "务范围设置中的暂估方式"
                   "的不同，将会在核算的明细帐中生成相应的红字回冲单、蓝字回冲单或者入库调整单。而"
                   "以采购结算单形式记账时"
                   "不会产生这些单据；"),
    QStringLiteral("6、购销存启用后，原存货系统提供的与总账系统对账功能将会取消，如果用户需要查询相"
                   "关科目的账表，请在总账"
                   "系统中查询相关科目账；"),
    QStringLiteral("7、购销存启用后，购销存模块将会置为启用状态，如果要取消购销存启用，核算系统将会"
                   "同时被反启用。"),
};

// ---- Messages and titles
inline const QString kTitleNotice = QStringLiteral("提示");
// Title of the box shown when the subsystems are not in the state a start needs, or when inventory
// has no opening booking.
inline const QString kTitleStartError = QStringLiteral("启用错误");
// Paired with kDone in the box finishCommitted shows after the commit.
inline const QString kTitleDone = QStringLiteral("完成启用");
// Title of the box fail shows, above kFailed and the reason.
inline const QString kTitleFailed = QStringLiteral("升级失败！");
inline const QString kTitleStock = QStringLiteral("库存管理");

inline const QString kNoStartDate = QStringLiteral("数据库可能有问题，不能取到存货启用日期！");
inline const QString kNoStartMonth = QStringLiteral("数据库可能有问题，不能获取存货启用月！");
// The CRLF splits the message over two lines in the box.
inline const QString kNotConvertible =
    QStringLiteral("没有启用存货模块或库存、销售、采购、应收、应付等") + QStringLiteral("\r\n") +
    QStringLiteral("模块已经启用或部分使用，不能使用本工具！");
inline const QString kNotBooked = QStringLiteral("存货没有期初记帐。");
inline const QString kDone = QStringLiteral("成功完成启用。");
// The reason is appended directly, both in the failure box and in the log line.
inline const QString kFailed = QStringLiteral("启用失败。原因：");
inline const QString kLedgerBusy =
    QStringLiteral("总账正在被其他人使用，请稍候在进行结账,重试吗？");
inline const QString kMonthClosed = QStringLiteral("该月已经结账!");
inline const QString kCloseBusy = QStringLiteral("总账正在被其他人使用，请稍候在进行结账");

// ---- Log lines
inline const QString kLogNotBooked = QStringLiteral("存货没有期初记帐，退出。");
// Followed in the log by the start month, one past the last closed inventory period.
inline const QString kLogMaxMonth = QStringLiteral("计算存货核算的最大帐月，结果：");
inline const QString kLogPurchaseMonth = QStringLiteral("设置采购启用月");
// Followed in the log by run_.startDate, written once the transaction has begun.
inline const QString kLogStartDate = QStringLiteral("取得系统帐套设置的会计帐月起止日作为启用日期");
inline const QString kLogStartRows =
    QStringLiteral("完成设置采购、销售、库存、应收、应付的会计帐月起止日作为启用日期。");
inline const QString kLogParameters =
    QStringLiteral("完成设置采购、销售、库存、应收、应付、购销链 的帐套信息。");
inline const QString kLogChainStarted = QStringLiteral("完成设置购销链启用。");
inline const QString kLogFlags = QStringLiteral("成功设置结转标志。");
// Logged with the month number before each month of closeMonths; LogMonthDone follows only when
// that month's step succeeds.
inline QString LogMonthBegin(int m) {
  return QStringLiteral("开始第") + QString::number(m) + QStringLiteral("月末结账......");
}
inline QString LogMonthDone(int m) {
  return QStringLiteral("成功完成") + QString::number(m) + QStringLiteral("月末结账。");
}
inline const QString kLogDone = QStringLiteral("完成启用。");

}  // namespace modora::convert::texts
