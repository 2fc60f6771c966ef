/*
 * Looks up account-calendar data for the console. Most methods build a T-SQL query against
 * klsystem or the account database, run it through db::Open and read only the first row.
 * GetCurAccDBName derives the account database name from the session's year and account id and
 * checks it with "use" on its own connection; GetMaxMendMonth and isExistFieldName call it when
 * they need a database. Errors are caught and become an empty string, false or -1, some with a
 * message shown. Several branches depend on db::Older(), and LoadCompanyVer writes its result back
 * into s_.
 */
#include <modora/console/CalendarQueries.h>

#include <modora/ado/Error.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include "console/Db.h"
#include "console/Messages.h"

namespace modora::console {

using entry::CurrentSession;
using entry::Null2Str;
using text::SqlEscape;
using text::SqlIdent;

namespace {

// QStringList::value gives an empty string for an index out of range, so a short gSubFields yields
// empty column names.
QString Field(const QStringList& fields, int i) { return fields.value(i); }

}  // namespace

QString CalendarQueries::GetCodeValue(const QString& keyField, const QString& resultField, const QString& keyValue,
                                      const QString& table) {
  // An empty key returns an empty result without running a query.
  if (keyValue.isEmpty()) return {};
  try {
    const QString sql = QStringLiteral("select top 1 ") + resultField + QStringLiteral("  from klsystem..") + table +
                        QStringLiteral(" where  ") + keyField + QStringLiteral("='") + SqlEscape(keyValue) +
                        QStringLiteral("'");
    bool ok = false;
    QString error;
    auto rs = db::Open(sql, ok, error);
    if (!ok || !rs) {
      entry::ShowMsg(error);
      return {};
    }
    // A missing code returns the not-found message as the result, not an empty string.
    if (rs->recordCount() <= 0) {
      return db::Older() ? QStringLiteral("编码不存在！") : entry::GetResString(msg::Key("Code_Not_Existed"));
    }
    rs->moveFirst();
    return Null2Str(rs->field(0));
  } catch (const ado::Error& e) {
    entry::ShowMsg(e.description() + QString::number(e.number()));
    return {};
  }
}

std::optional<int> CalendarQueries::DateCompare(const QString& a, const QString& b) {
  return text::CompareDates(a, b);
}

QString CalendarQueries::MendFlagColumn(const QString& code) const {
  const QString upper = code.toUpper();
  // On older systems only GL uses the plain column, while newer ones add GF. "gl" gives "bflag"
  // and "AP " gives "bflag_AP".
  const bool ledger = db::Older() ? upper == QLatin1String("GL")
                                  : (upper == QLatin1String("GL") || upper == QLatin1String("GF"));
  return ledger ? QStringLiteral("bflag") : QStringLiteral("bflag_") + code.trimmed();
}

int CalendarQueries::GetMaxMendMonth(const QString& code) {
  try {
    const QString database = GetCurAccDBName();
    // -1 means no account database or an error.
    if (database.isEmpty()) return -1;
    const QString sql = QStringLiteral("select max(iperiod) ") + QStringLiteral(" from ") + SqlIdent(database) +
                        QStringLiteral("..gl_mend where ") + SqlIdent(MendFlagColumn(code)) + QStringLiteral("='1'");
    auto rs = db::Open(sql);
    if (!rs) {
      if (!db::Older()) msg::Show(msg::Key("Maximum_Settled_Month_Error"));
      return -1;
    }
    if (rs->recordCount() <= 0) return 1;
    rs->moveFirst();
    const ado::Value& v = rs->field(0);
    // max() over no flagged rows gives NULL, which counts as 0, so the result is 1; a maximum of 3
    // gives 4.
    return static_cast<int>(v.isNull() ? 0 : v.toInt()) + 1;
  } catch (const ado::Error&) {
    return -1;
  }
}

QString CalendarQueries::GetCurAccDBName() {
  std::shared_ptr<ado::Connection> conn;
  QString result;
  try {
    const int year = text::YearOf(s_.m_strSysCurTime);
    // A year of 0 from YearOf ends the lookup with an empty name.
    if (year == 0) return {};
    const QString sql = QStringLiteral("select iyear ") + QStringLiteral(" from klsystem..UA_period where cAcc_Id='") +
                        SqlEscape(s_.mAcc_id) + QStringLiteral("'") + QStringLiteral(" and bIsdelete='0' and iyear=") +
                        QString::number(year);
    auto rs = db::Open(sql);
    if (!rs || rs->recordCount() <= 0) {
      if (rs) msg::Show(msg::Key("Database_Not_Existed_and_Choose_Start_Date_Again"));
      return {};
    }
    rs->moveFirst();
    const QString name = QStringLiteral("KLDATA") + QStringLiteral("_") + s_.mAcc_id + QStringLiteral("_") +
                         Null2Str(rs->field(0));
    // A failing "use" on this connection is taken to mean the database does not exist.
    conn = db::OpenFresh(0);
    bool exists = true;
    try {
      conn->execute(QStringLiteral("use ") + SqlIdent(name));
    } catch (const ado::Error&) {
      exists = false;
    }
    entry::CloseConn(conn);
    if (!exists) {
      msg::Show(msg::Key("Database_Not_Existed_and_Choose_Start_Date_Again"));
      return {};
    }
    result = name;
  } catch (const ado::Error&) {
    result.clear();
  }
  // Also reached when an exception is thrown after the connection was opened, before the close
  // above.
  entry::CloseConn(conn);
  return result;
}

bool CalendarQueries::isExistFieldName(const QString& field, const QString& table, const QString& database) {
  try {
    QString db = database;
    if (db.isEmpty()) db = GetCurAccDBName();
    if (db.isEmpty()) return false;
    // "where 1=2" returns no rows, so only the column names are read; the comparison with `field`
    // is case-sensitive.
    auto rs = db::Open(QStringLiteral("select * from ") + SqlIdent(db) + QStringLiteral("..") + SqlIdent(table) +
                       QStringLiteral(" where 1=2"));
    if (!rs) return false;
    for (const QString& name : rs->fieldNames())
      if (name == field) return true;
    return false;
  } catch (const ado::Error&) {
    return false;
  }
}

void CalendarQueries::GetMonthPeriod(const QString& date, QString& beginDate, QString& endDate) {
  beginDate.clear();
  endDate.clear();
  if (date.isEmpty()) return;
  try {
    const int year = text::YearOf(date);
    const int month = text::MonthOf(date);
    if (year == 0) return;
    const QString sql = QStringLiteral("select top 1 dBegin,dEnd ") +
                        QStringLiteral(" from klsystem..UA_period where cAcc_Id='") + SqlEscape(s_.mAcc_id) +
                        QStringLiteral("'") + QStringLiteral(" and bIsdelete='0' and iID=") + QString::number(month) +
                        QStringLiteral(" and iyear=") + QString::number(year);
    auto rs = db::Open(sql);
    if (!rs || rs->recordCount() <= 0) return;
    rs->moveFirst();
    beginDate = Null2Str(rs->field(0));
    endDate = Null2Str(rs->field(1));
  } catch (const ado::Error&) {
    beginDate.clear();
    endDate.clear();
  }
}

QString CalendarQueries::GetPeriodMonth(const QString& date) {
  try {
    const QString sql = QStringLiteral("select iyear,iid ") + QStringLiteral(" from klsystem..UA_period where cAcc_Id='") +
                        SqlEscape(s_.mAcc_id) + QStringLiteral("'") + QStringLiteral(" and bIsdelete='0' and dbegin<='") +
                        SqlEscape(date) + QStringLiteral("'") + QStringLiteral(" and dend>='") + SqlEscape(date) +
                        QStringLiteral("'");
    auto rs = db::Open(sql);
    if (!rs || rs->recordCount() <= 0) return {};
    rs->moveFirst();
    const QString year = Null2Str(rs->field(0));
    // On newer systems with system id GF, the period is always "01", whatever the row holds.
    const QString period = (!db::Older() && s_.m_SysID.toUpper() == QLatin1String("GF"))
                               ? QStringLiteral("01")
                               : Null2Str(rs->field(1));
    return text::FormatPeriod(year + QLatin1Char('-') + period);
  } catch (const ado::Error&) {
    return {};
  }
}

QString CalendarQueries::SubIDToName(const QString& code) {
  const QStringList& f = CurrentSession().gSubFields;
  QString name;
  try {
    const QString sql = QStringLiteral("Select  ") + Field(f, 0) + QStringLiteral(",") + Field(f, 1) +
                        QStringLiteral(" from klsystem..UA_SubSys where ") + Field(f, 0) + QStringLiteral("='") +
                        SqlEscape(code) + QStringLiteral("'");
    auto rs = db::Open(sql);
    if (rs && rs->recordCount() > 0) {
      rs->moveFirst();
      name = Null2Str(rs->field(1));
    }
  } catch (const ado::Error&) {
    name.clear();
  }
  // When no name is found or the query fails, the code itself is returned.
  return name.isEmpty() ? code : name;
}

bool CalendarQueries::isValidate850DB(const QString& database) {
  try {
    auto rs = db::Open(QStringLiteral(" select cvalue from ") + SqlIdent(database) +
                       QStringLiteral("..accinformation where csysid='aa' and cid='99'"));
    if (!rs) return false;
    rs->moveFirst();
    const QString value = Null2Str(rs->field(QStringLiteral("cvalue"))).trimmed();
    bool ok = false;
    const float version = value.toFloat(&ok);
    // An empty or non-numeric value gives false.
    return !value.isEmpty() && ok && version >= 8.5f;
  } catch (const ado::Error&) {
    return false;
  }
}

bool CalendarQueries::LoadCompanyVer(const QString& database, const QString& account) {
  // On older systems the method returns false without a query and leaves mCompanyVer unchanged.
  if (db::Older()) return false;
  try {
    auto rs = db::Open(QStringLiteral("SELECT top 1 cIsCompanyVer  FROM klsystem..UA_Account WHERE cAcc_Id = '") +
                       SqlEscape(account) + QStringLiteral("'"));
    if (!rs) return false;
    rs->moveFirst();
    const ado::Value& v = rs->field(QStringLiteral("cIsCompanyVer"));
    const QString flag = v.isNull() ? QStringLiteral("0") : Null2Str(v);
    rs->close();
    bool group = flag == QLatin1String("1");
    // When the account flag is not "1", any row in the database's company table still sets
    // mCompanyVer to true.
    if (!group) {
      auto company = db::Open(QStringLiteral("select top 1 ccomcode from ") + SqlIdent(database) +
                              QStringLiteral("..company "));
      if (!company) return false;
      group = company->recordCount() > 0;
      company->close();
    }
    s_.mCompanyVer = group;
    return true;
  } catch (const ado::Error&) {
    return false;
  }
}

bool CalendarQueries::GetSubStartInfo(const QString& code, QString& startDate, QString& starter, QString& natureDate,
                                      int& errorCode) {
  const QStringList& f = CurrentSession().gSubFields;
  try {
    const QString sql = QStringLiteral("select top 1 ") + Field(f, 2) + QStringLiteral(",") + Field(f, 3) +
                        QStringLiteral(",") + Field(f, 4) + QStringLiteral(" from klsystem..UA_Account_sub where cSub_Id='") +
                        SqlEscape(code) + QStringLiteral("'") + QStringLiteral(" and iyear='9999' and cAcc_Id='") +
                        SqlEscape(s_.mAcc_id) + QStringLiteral("'");
    bool ok = false;
    QString error;
    auto rs = db::Open(sql, ok, error);
    if (!ok || !rs) {
      // Only a failed open sets errorCode; the other false returns leave it as the caller passed
      // it.
      errorCode = 99;
      entry::ShowMsg(error);
      return false;
    }
    // With no row, or with an empty start date below, all outputs end up empty and false is
    // returned.
    if (rs->recordCount() <= 0) {
      startDate.clear();
      natureDate.clear();
      starter.clear();
      return false;
    }
    rs->moveFirst();
    startDate = Null2Str(rs->field(0));
    if (startDate.isEmpty()) {
      natureDate.clear();
      starter.clear();
      return false;
    }
    // Columns come from gSubFields entries 2 to 4 in that order: field 1 fills natureDate and
    // field 2 fills starter.
    natureDate = Null2Str(rs->field(1));
    starter = Null2Str(rs->field(2));
    return true;
  } catch (const ado::Error& e) {
    entry::ShowMsg(QString::number(e.number()) + e.description());
    return false;
  }
}

}  // namespace modora::console
