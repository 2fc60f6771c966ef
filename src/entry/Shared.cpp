// The shared routines of the component: message boxes, resource texts, the
// connection helpers, the workstation name and the column tables. Each works
// on this thread's session and swallows every failure of a host service, so
// that none of them can throw into a caller's error trap.
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/entry/MessageCatalogue.h>

#include "entry/EntryTexts.h"

namespace modora::entry {

namespace {

constexpr int kInformationBox = host::msgbox::kInformation;  // icon with an OK button
// The workstation-name buffer the platform is told about.
constexpr int kComputerNameBuffer = 40;
const QString kComputerNameFallback = QStringLiteral("kelvorzhuanyong");

void PlatformBox(Session& s, const QString& text) {
  if (s.platform == nullptr) return;
  try {
    s.platform->MsgBox(text, kInformationBox, texts::kOlderTitle);
  } catch (...) {
  }
}

}  // namespace

void ShowMsg(const QString& text) {
  Session& s = CurrentSession();
  if (s.build == Build::Older || !s.gPub) {
    PlatformBox(s, text);
    return;
  }
  try {
    const QString title = GetResString(texts::kInformation);
    QString prompt = text;
    s.gPub->MsgBox(prompt, kInformationBox, title);
  } catch (...) {
  }
}

void ShowFmtMsg(int mode, const QString& key, QString& p1, QString& p2) {
  Session& s = CurrentSession();
  switch (mode) {
    case 1:
      s.gMsgArgs = QStringList{p1, p2, p2, p1};
      break;
    case 2:
      break;  // the caller filled gMsgArgs
    default:
      s.gMsgArgs = QStringList{p1, p2};
      break;
  }
  ShowMsg(GetResFormatString(key, s.gMsgArgs));
}

QString OlderBuildText(const QString& key) {
  static const MessageCatalogue chinese = MessageCatalogue::load(MessageCatalogue::Language::Chinese);
  if (key == QLatin1String("Ledra.AA.SysStart.Not_Enough_Restraint_Condition_and_Check_Receipt"))
    return QStringLiteral("不满足系统启用的约束条件！");
  return chinese.text(key);
}

QString GetResString(const QString& key) {
  const Session& s = CurrentSession();
  // The older build has no public services object: it shows the catalogue's
  // Chinese texts as fixed strings.
  if (!s.gPub && s.build == Build::Older) return OlderBuildText(key);
  if (!s.gPub) return key;
  try {
    return s.gPub->GetResString(key);
  } catch (...) {
    return key;
  }
}

QString GetResFormatString(const QString& key, QStringList& args) {
  const Session& s = CurrentSession();
  if (!s.gPub && s.build == Build::Older) return MessageCatalogue::fill(OlderBuildText(key), args);
  if (!s.gPub) return key;
  try {
    QString k = key;
    return s.gPub->GetResFormatString(k, args);
  } catch (...) {
    return key;
  }
}

std::shared_ptr<ado::Connection> NewConnection() {
  const Session& s = CurrentSession();
  if (s.factory == nullptr) return nullptr;
  return s.factory->create<ado::Connection>(host::progid::kAdoConnection);
}

void CloseConn(std::shared_ptr<ado::Connection>& conn) {
  if (!conn) return;
  try {
    if (conn->state() == ado::Connection::kStateOpen) conn->close();
  } catch (...) {
  }
  conn.reset();
}

void InitComputerName() {
  Session& s = CurrentSession();
  s.gComputerName = kComputerNameFallback;
  if (s.platform == nullptr) return;
  try {
    // Blanks, not NULs: a platform that writes nothing leaves no name behind.
    QString buffer(260, QLatin1Char(' '));
    if (!s.platform->GetComputerName(buffer, kComputerNameBuffer)) return;
    const qsizetype nul = buffer.indexOf(QChar(u'\0'));
    const QString name = nul < 0 ? buffer : buffer.left(nul);
    if (name.isEmpty() || name.size() >= kComputerNameBuffer) return;
    s.gComputerName = name;
  } catch (...) {
  }
}

void InitColumnDefs() {
  Session& s = CurrentSession();
  s.gSubFields = QStringList{QStringLiteral("cSub_Id"), QStringLiteral("cSub_Name"),
                             QStringLiteral("dSubSysUsed"), QStringLiteral("dSubOriDate"),
                             QStringLiteral("cUser_Id")};
  s.gAccFields =
      QStringList{QStringLiteral("cAcc_Id"), QStringLiteral("cAcc_Name"), QStringLiteral("iYear"),
                  QStringLiteral("iMonth"), QStringLiteral("cEntType")};
  QStringList subCaptions, accCaptions;
  for (const QString& key : texts::kSubCaptionKeys) subCaptions << GetResString(key);
  for (const QString& key : texts::kAccCaptionKeys) accCaptions << GetResString(key);
  s.gSubCaptions = subCaptions;
  s.gAccCaptions = accCaptions;
}

QString GetAccConnStr(const QString& acc, const QString& year) {
  static const QString kCatalog = QStringLiteral("KLSystem");
  const QString& sys = CurrentSession().gSysConnStr;
  const qsizetype p = sys.indexOf(kCatalog, 0, Qt::CaseSensitive);
  if (p < 0) return {};
  QString rest = sys.mid(p);
  const qsizetype q = rest.indexOf(kCatalog, 0, Qt::CaseInsensitive);
  rest.replace(q, kCatalog.size(), QStringLiteral("KLDATA_") + acc + QLatin1Char('_') + year);
  return sys.left(p) + rest;
}

}  // namespace modora::entry
