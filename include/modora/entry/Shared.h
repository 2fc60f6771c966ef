// The small routines every window uses, working on this thread's session.
// None of them throws.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/ado/Value.h>

#include <QString>
#include <memory>

namespace modora::entry {

// The information box: gPub.MsgBox(text, 64, <"Ledra.AA.SysStart.Information">).
// The older build shows it with the platform box, titled "提示信息".
void ShowMsg(const QString& text);

// Fills gMsgArgs by mode — 1: (p1, p2, p2, p1); 2: as the caller left it;
// any other: (p1, p2) — and shows GetResFormatString(key, gMsgArgs).
void ShowFmtMsg(int mode, const QString& key, QString& p1, QString& p2);

// gPub.GetResString(key); the key itself when there is no gPub.
QString GetResString(const QString& key);
// gPub.GetResFormatString(key, args); the key when there is no gPub.
QString GetResFormatString(const QString& key, QStringList& args);

using ado::Null2Str;

// A new ADO connection from the host ("ADODB.Connection"); null when the host
// cannot create one.
std::shared_ptr<ado::Connection> NewConnection();

// Closes an open connection and releases it; a reference never set is left alone.
void CloseConn(std::shared_ptr<ado::Connection>& conn);

// gComputerName = the workstation name, or "kelvorzhuanyong" when it cannot be read.
void InitComputerName();

// (Re)creates gSubFields/gSubCaptions and gAccFields/gAccCaptions.
void InitColumnDefs();

// Older build: the account-database connection text of an account set and
// year, derived from gSysConnStr (empty when "KLSystem" does not occur in it
// as written).
QString GetAccConnStr(const QString& acc, const QString& year);

}  // namespace modora::entry
