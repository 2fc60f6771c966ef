// The small routines every window uses, working on this thread's session.
// None of them throws.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/ado/Value.h>

#include <QString>
#include <memory>

namespace modora::entry {

// The information box: gPub.MsgBox(text, 64, <"Ledra.AA.SysStart.Information">).
// The older build shows it with the platform box, titled "提示信息"; so does the
// keyed build when no gPub is bound (GetAllStartedSys runs without one), so that
// a failure is never swallowed. A box that fails is ignored.
void ShowMsg(const QString& text);

// Fills gMsgArgs by mode — 1: (p1, p2, p2, p1); 2: as the caller left it;
// any other: (p1, p2) — and shows GetResFormatString(key, gMsgArgs).
void ShowFmtMsg(int mode, const QString& key, QString& p1, QString& p2);

// gPub.GetResString(key); the key itself when there is no gPub. The older
// build, which has none, gets the fixed Chinese text of the key.
QString GetResString(const QString& key);
// gPub.GetResFormatString(key, args); the key when there is no gPub.
QString GetResFormatString(const QString& key, QStringList& args);
// The older build's fixed Chinese text of a key.
QString OlderBuildText(const QString& key);

using ado::Null2Str;

// A new ADO connection from the host ("ADODB.Connection"); null when the host
// cannot create one.
std::shared_ptr<ado::Connection> NewConnection();

// Closes an open connection (state 1) and releases it; a reference never set
// is left alone. A close that fails still releases the reference.
void CloseConn(std::shared_ptr<ado::Connection>& conn);

// gComputerName = the workstation name, or "kelvorzhuanyong" when it cannot be
// read. The platform is asked with a stated buffer of 40 characters; the name
// is the text before the first NUL it leaves. No platform, a failed call, an
// empty name, or a name that does not fit the stated buffer with its
// terminating NUL (39 characters at most) all give the fallback.
void InitComputerName();

// (Re)creates gSubFields/gSubCaptions and gAccFields/gAccCaptions; the captions
// are read through GetResString each time, so a change of language shows.
void InitColumnDefs();

// Older build: the account-database connection text of an account set and
// year, derived from gSysConnStr (empty when "KLSystem" does not occur in it
// as written).
QString GetAccConnStr(const QString& acc, const QString& year);

}  // namespace modora::entry
