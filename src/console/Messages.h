// Internal: the console's texts in either build. The keyed build looks keys up
// through the public services object; the older build shows the same texts as
// fixed Chinese strings (the catalogue's Chinese text, with the few
// differences that build has).
#pragma once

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

}  // namespace modora::console::msg
