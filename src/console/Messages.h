// Internal: the console's texts in either build. The keyed build looks keys up
// through the public services object; the older build shows the same texts as
// fixed Chinese strings (the catalogue's Chinese text, with the few
// differences that build has).
#pragma once

#include <modora/console/StartRules.h>

#include <QString>
#include <QStringList>

namespace modora::console::msg {

// "Ledra.AA.SysStart." + name.
QString Key(const char* name);

QString Text(const QString& key);
QString Format(const QString& key, const QStringList& args);

// ShowMsg of Text(key).
void Show(const QString& key);
// gMsgArgs = args, then ShowMsg of the formatted text (the "listed" form).
void ShowListed(const QString& key, const QStringList& args);

// The login the session's connections use: the connection text's user
// (UID / User ID), else, for a trusted or embedded connection, gUserId.
QString LoginName();
// Says which right the login lacks: No_Tempdb_Right(Param0) (login) or
// Permission_Denied(Param1) (login, the server's text).
void ShowMissingRight(const MissingRight& missing);

}  // namespace modora::console::msg
