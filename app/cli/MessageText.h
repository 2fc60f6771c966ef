// Values as the command line's messages quote them: the store's error as its
// driver's text, and a user's value cut to a readable length.
#pragma once

#include <QString>

namespace modora::ado {
class Error;
}

namespace modora::app {

// What the store's error says, for a message: the driver's text alone, the
// error number only when there is no text.
QString ErrorText(const ado::Error& e);

// `value` as a message quotes it: a value longer than `most` characters is cut
// to its first `most` and "…", so a pasted blob never floods the terminal.
QString Shortened(const QString& value, int most = 200);

}  // namespace modora::app
